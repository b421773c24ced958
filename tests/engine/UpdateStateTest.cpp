// The state file's layout: whatever happens to its bytes, what is read back
// is a prefix of what was written, or nothing.
#include <gtest/gtest.h>

#include "engine/UpdateState.h"

namespace {

using engine::DecodeState;
using engine::StateLoad;
using engine::UpdateRecord;
using engine::UpdateState;

// `a` as read back; `b` as written.
bool SameRecord(const UpdateRecord& a, const UpdateRecord& b) {
  // The offset is compared on its own as well, so a contribution read back with the right content
  // but another place in the parts file still counts as a difference.
  return a.source == b.source && a.sourceStamp == b.sourceStamp && a.page == b.page &&
         a.pageStamp == b.pageStamp && a.usesPageList == b.usesPageList &&
         a.stylesheets == b.stylesheets && a.inputs == b.inputs &&
         a.contribution == b.contribution && a.contribution.offset == b.contribution.offset;
}

// Pairs a state with its encoding, so a test can cut or alter the bytes and still have the values
// they came from.
struct Written {
  UpdateState state;
  std::string bytes;
};

// The two records take opposite cases: the first has a page, a page stamp, inputs and a
// contribution, the second leaves them all empty. The negative number in the first stamp checks
// that signs survive encoding.
Written Sample() {
  Written w;
  w.state.head = {"build", "keys", 42, 77};
  w.state.inputs = {{"s.xsl", rtl::FileStamp{1, 2, 3, 4, 5}, {}}, {"missing.xml", std::nullopt, {}}};
  w.state.records = {
      {"a.xml", rtl::FileStamp{10, -20, 30, 40, 50}, "a.html", rtl::FileStamp{6, 7, 8, 9, 10},
       true, 1, {0, 1}, {24, 100, 40, 0x1234}, {}},
      {"b.xml", rtl::FileStamp{11, 21, 31, 41, 51}, "", std::nullopt, false, 0, {}, {}, {}},
  };
  w.state.runFiles = {true, 99, {{"search/a.js", "search/a.js", true, rtl::FileStamp{1, 1, 1, 1, 1}},
                                 {"index.html", "", false, std::nullopt}}};
  // The order matters to the tests: the run files come last, so a shortened copy can't hold them
  // complete, while records ahead of the cut may still be readable.
  w.bytes = engine::EncodeHead(w.state.head);
  for (const auto& input : w.state.inputs) w.bytes += engine::EncodeInput(input);
  for (const auto& record : w.state.records) w.bytes += engine::EncodeRecord(record);
  w.bytes += engine::EncodeRunFiles(w.state.runFiles);
  return w;
}

// Read back, `state` holds the head as written and a prefix of the records.
void ExpectPrefix(const UpdateState& state, const Written& w) {
  EXPECT_EQ(state.head.build, w.state.head.build);
  EXPECT_EQ(state.head.keys, w.state.head.keys);
  EXPECT_EQ(state.head.pageList, w.state.head.pageList);
  EXPECT_EQ(state.head.partsId, w.state.head.partsId);
  // Run files that were read back imply that every record before them was too, so here a shorter
  // list is an error and not an acceptable prefix.
  if (state.runFiles.present) {
    ASSERT_EQ(state.records.size(), w.state.records.size());
    EXPECT_EQ(state.runFiles.sequence, w.state.runFiles.sequence);
    ASSERT_EQ(state.runFiles.files.size(), 2u);
    EXPECT_EQ(state.runFiles.files[0].stamp, w.state.runFiles.files[0].stamp);
    EXPECT_EQ(state.runFiles.files[1].name, "index.html");
    EXPECT_FALSE(state.runFiles.files[1].fromPart);
  }
  // Fewer records are accepted, more are not; the check also keeps the index into the written
  // records in range. A failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_LE(state.records.size(), w.state.records.size());
  for (std::size_t i = 0; i < state.records.size(); ++i) {
    EXPECT_TRUE(SameRecord(state.records[i], w.state.records[i])) << i;
  }
}

TEST(UpdateState, ReadsBackWhatWasWritten) {
  const Written w = Sample();
  UpdateState state;
  ASSERT_EQ(DecodeState(w.bytes, state), StateLoad::Loaded);
  ExpectPrefix(state, w);
  // ExpectPrefix would also pass with no records or run files, so the full counts are checked
  // separately for undamaged bytes.
  EXPECT_EQ(state.records.size(), 2u);
  EXPECT_EQ(state.inputs.size(), 2u);
  EXPECT_FALSE(state.inputs[1].stamp);
  EXPECT_TRUE(state.runFiles.present);
  EXPECT_TRUE(state.whole);
}

// A page's parts for one file become one piece, which the run files take
// as they took the parts; every piece is checked by its sum.
TEST(UpdateState, AContributionIsReadBackPieceByPiece) {
  engine::RunContribution given;
  given.made = true;
  // The two x.js parts stand on either side of y.js, so joining them has to work by name and not
  // just for neighbours.
  given.parts.parts = {{"x.js", "hx", "lx", "1;", "100", "N"}, {"y.js", "hy", "ly", "2;"}, {"x.js", "h2", "l2", "3;", "5", "M"}};
  given.parts.rest = "<u/>";
  const engine::EncodedContribution encoded = engine::EncodeContribution(given);
  engine::ContributionTable table;
  ASSERT_TRUE(engine::DecodeTable(std::string_view(encoded.bytes).substr(0, encoded.tableLength), table));
  EXPECT_EQ(engine::HashBytes(encoded.bytes.substr(0, encoded.tableLength)), encoded.tableHash);
  // Piece offsets count from the start of the encoded bytes, table included, not from the table's
  // end.
  const auto piece = [&](const engine::ContributionPiece& p) {
    return std::string_view(encoded.bytes).substr(p.offset, p.length);
  };
  EXPECT_EQ(piece(table.rest), "<u/>");
  ASSERT_EQ(table.parts.size(), 2u);
  xmlsvc::ResultPart x;
  // The name is handed in from the table; the piece supplies the other fields.
  ASSERT_TRUE(engine::DecodePart(table.parts[0].name, piece(table.parts[0]), x));
  EXPECT_EQ(x.name, "x.js");
  EXPECT_EQ(x.head, "hx");
  EXPECT_EQ(x.lead, "lx");
  // Texts are joined in the order given, "1;" then "3;", while head, lead, page bytes and next
  // come from the first x.js part: "N" stays and "M" is dropped.
  EXPECT_EQ(x.text, "1;3;");
  EXPECT_EQ(x.pageBytes, "100");
  EXPECT_EQ(x.next, "N");
  EXPECT_EQ(table.parts[1].name, "y.js");
  EXPECT_EQ(engine::HashBytes(piece(table.parts[1])), table.parts[1].hash);
  // The first piece ends where the second begins, and the second ends with the last byte, so no
  // stray bytes lie between or after them.
  EXPECT_EQ(table.parts[0].offset + table.parts[0].length, table.parts[1].offset);
  EXPECT_EQ(table.parts[1].offset + table.parts[1].length, encoded.bytes.size());
  // The same contribution gives the same bytes; another text another sum.
  EXPECT_EQ(engine::EncodeContribution(given).bytes, encoded.bytes);
  // This changes the second x.js part, so the joined text becomes "1;4;", as long as "1;3;" was.
  // Length can't reveal the change, and the y.js piece and the rest must still compare as the
  // same.
  given.parts.parts[2].text = "4;";
  const engine::EncodedContribution other = engine::EncodeContribution(given);
  engine::ContributionTable changed;
  ASSERT_TRUE(engine::DecodeTable(std::string_view(other.bytes).substr(0, other.tableLength), changed));
  EXPECT_FALSE(changed.parts[0].Same(table.parts[0]));
  EXPECT_TRUE(changed.parts[1].Same(table.parts[1]));
  EXPECT_TRUE(changed.rest.Same(table.rest));
}

TEST(UpdateState, ACutOrADamagedByteNeverGivesAWrongRecord) {
  const Written w = Sample();
  // Stops one short of the full size, since the uncut bytes would rightly give the run files.
  // Refusing to load is also a valid result for a cut.
  for (std::size_t cut = 0; cut < w.bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    // The records read back view the bytes they were read from.
    const std::string bytes = w.bytes.substr(0, cut);
    UpdateState state;
    if (DecodeState(bytes, state) == StateLoad::Loaded) ExpectPrefix(state, w);
    EXPECT_FALSE(state.runFiles.present);
  }
  for (std::size_t at = 0; at < w.bytes.size(); ++at) {
    SCOPED_TRACE(at);
    // Flips the lowest and then the highest bit, each time in a new copy, so exactly one byte
    // differs from what was written.
    for (char flip : {'\x01', '\x80'}) {
      std::string bytes = w.bytes;
      bytes[at] = static_cast<char>(bytes[at] ^ flip);
      UpdateState state;
      if (DecodeState(bytes, state) == StateLoad::Loaded) {
        ExpectPrefix(state, w);
        // Nothing may be appended after a damaged block.
        EXPECT_FALSE(state.whole);
      }
    }
  }
}

TEST(UpdateState, AnotherLayoutOrNoStateAtAllIsToldApart) {
  std::string future = Sample().bytes;
  // Nothing else is changed or recomputed, so the version alone must lead to OtherFormat, while
  // bytes without the mark count as Damaged.
  future[16] = 9;  // the layout version, after the 16-byte mark
  UpdateState state;
  EXPECT_EQ(DecodeState(future, state), StateLoad::OtherFormat);
  EXPECT_EQ(DecodeState("", state), StateLoad::Damaged);
  EXPECT_EQ(DecodeState("<html>not a state</html>", state), StateLoad::Damaged);
}

}  // namespace
