// The state file's layout: whatever happens to its bytes, what is read back
// is a prefix of what was written, or nothing.
#include <gtest/gtest.h>

#include "engine/UpdateState.h"

namespace {

using engine::DecodeState;
using engine::StateLoad;
using engine::UpdateRecord;
using engine::UpdateState;

// `a` as read back, its contribution still encoded; `b` as written.
bool SameRecord(const UpdateRecord& a, const UpdateRecord& b) {
  engine::RunContribution contribution;
  if (!engine::DecodeContribution(a.contributionBytes, contribution)) return false;
  const engine::RunContribution& c = contribution;
  return a.source == b.source && a.sourceStamp == b.sourceStamp && a.page == b.page &&
         a.pageStamp == b.pageStamp && a.usesPageList == b.usesPageList &&
         a.stylesheets == b.stylesheets && a.inputs == b.inputs &&
         c.made == b.contribution.made && c.parts.rest == b.contribution.parts.rest &&
         c.parts.parts.size() == b.contribution.parts.parts.size() &&
         (c.parts.parts.empty() ||
          (c.parts.parts[0].name == b.contribution.parts.parts[0].name &&
           c.parts.parts[0].head == b.contribution.parts.parts[0].head &&
           c.parts.parts[0].lead == b.contribution.parts.parts[0].lead &&
           c.parts.parts[0].text == b.contribution.parts.parts[0].text));
}

struct Written {
  UpdateState state;
  std::string bytes;
};

Written Sample() {
  Written w;
  w.state.head = {"build", "keys", 42};
  w.state.inputs = {{"s.xsl", rtl::FileStamp{1, 2, 3, 4, 5}, {}}, {"missing.xml", std::nullopt, {}}};
  w.state.records = {
      {"a.xml", rtl::FileStamp{10, -20, 30, 40, 50}, "a.html", rtl::FileStamp{6, 7, 8, 9, 10},
       true, 1, {0, 1}, {true, {{{"all.txt", "head", "lead", "a;"}}, "<n>a</n>"}}, {}, {}},
      {"b.xml", rtl::FileStamp{11, 21, 31, 41, 51}, "", std::nullopt, false, 0, {}, {}, {}, {}},
  };
  w.bytes = engine::EncodeHead(w.state.head);
  for (const auto& input : w.state.inputs) w.bytes += engine::EncodeInput(input);
  for (const auto& record : w.state.records) w.bytes += engine::EncodeRecord(record);
  return w;
}

// Read back, `state` holds the head as written and a prefix of the records.
void ExpectPrefix(const UpdateState& state, const Written& w) {
  EXPECT_EQ(state.head.build, w.state.head.build);
  EXPECT_EQ(state.head.keys, w.state.head.keys);
  EXPECT_EQ(state.head.pageList, w.state.head.pageList);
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
  EXPECT_EQ(state.records.size(), 2u);
  EXPECT_EQ(state.inputs.size(), 2u);
  EXPECT_FALSE(state.inputs[1].stamp);
}

TEST(UpdateState, ACutOrADamagedByteNeverGivesAWrongRecord) {
  const Written w = Sample();
  for (std::size_t cut = 0; cut < w.bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    // The records read back view the bytes they were read from.
    const std::string bytes = w.bytes.substr(0, cut);
    UpdateState state;
    if (DecodeState(bytes, state) == StateLoad::Loaded) ExpectPrefix(state, w);
    EXPECT_LT(state.records.size(), 2u);
  }
  for (std::size_t at = 0; at < w.bytes.size(); ++at) {
    SCOPED_TRACE(at);
    for (char flip : {'\x01', '\x80'}) {
      std::string bytes = w.bytes;
      bytes[at] = static_cast<char>(bytes[at] ^ flip);
      UpdateState state;
      if (DecodeState(bytes, state) == StateLoad::Loaded) {
        ExpectPrefix(state, w);
        EXPECT_LT(state.records.size(), 2u);
      }
    }
  }
}

TEST(UpdateState, AnotherLayoutOrNoStateAtAllIsToldApart) {
  std::string future = Sample().bytes;
  future[16] = 9;  // the layout version, after the 16-byte mark
  UpdateState state;
  EXPECT_EQ(DecodeState(future, state), StateLoad::OtherFormat);
  EXPECT_EQ(DecodeState("", state), StateLoad::Damaged);
  EXPECT_EQ(DecodeState("<html>not a state</html>", state), StateLoad::Damaged);
}

}  // namespace
