// What update runs keep about each page: the files it was made from, each
// with its stamp, and how that record is laid out on disk. The state file
// is a log of blocks, each with its length and checksum: a run writes the
// head and the records it keeps, then appends each page's record as the page
// is committed, so that a run killed midway loses only the records of the
// files it had not committed. What a page gave to the run's own files, the
// bulk, lies in a second file beside it (the parts file), appended to
// before the record that points into it, each piece with its checksum in
// the record's table: the state stays small and is read whole, the parts
// are read only when a run file is made again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RunOutput.h"
#include "rtl/FileStamp.h"

namespace engine {

// nullopt: the file was looked for and not found.
using Stamp = std::optional<rtl::FileStamp>;

struct StampedInput {
  std::string path;
  Stamp stamp;
  std::string_view block;  // read back: the whole block, a view of the bytes decoded
};

// A contribution in the parts file: its table (see ContributionTable), then
// the pieces that the table lists.
struct ContributionRef {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;  // table and pieces; 0: the page gave nothing
  std::uint32_t tableLength = 0;
  std::uint64_t tableHash = 0;  // the table holds each piece's checksum
  bool Given() const { return length != 0; }
  bool operator==(const ContributionRef& other) const {
    return length == other.length && tableLength == other.tableLength &&
           tableHash == other.tableHash;
  }
};

// A contribution's table: the rest (its run:data), then one piece per part
// file, each with its place after the table, length and checksum.
struct ContributionPiece {
  std::string_view name;  // the part file's; empty for the rest
  std::uint64_t offset = 0;  // from the contribution's start
  std::uint64_t length = 0;
  std::uint64_t hash = 0;
  bool Same(const ContributionPiece& other) const {
    return length == other.length && hash == other.hash;
  }
};
struct ContributionTable {
  ContributionPiece rest;
  std::vector<ContributionPiece> parts;
};

// A contribution as it is appended to the parts file. The parts of one
// file are joined into one piece: the first one's head, lead and paging,
// all of their texts in order, which the run's files take the same way.
struct EncodedContribution {
  std::string bytes;
  std::uint32_t tableLength = 0;
  std::uint64_t tableHash = 0;
};
EncodedContribution EncodeContribution(const RunContribution& contribution);
// The table at the start of a contribution; false when it does not read as
// one.
bool DecodeTable(std::string_view table, ContributionTable& out);
// One piece of a part file, read back; false when it does not read as one.
bool DecodePart(std::string_view name, std::string_view bytes, xmlsvc::ResultPart& part);

// The run's own files as the last update run left them: a run that finds
// them so, with the same contributions in the same order, makes none again.
struct RunFileRecord {
  std::string name;  // relative to the run's root, '/' between folders
  std::string part;  // the part file it pages; empty for the stylesheet's own
  bool fromPart = false;
  Stamp stamp;  // nullopt: not written as the run made it
};
struct RunFilesRecord {
  bool present = false;
  std::uint64_t sequence = 0;  // the hash of the contributions in walk order
  std::vector<RunFileRecord> files;
};

// The first bytes of the parts file: its mark and the id that the state's
// head names.
std::string EncodePartsHead(std::uint64_t id);
bool DecodePartsHead(std::string_view bytes, std::uint64_t& id);
inline constexpr std::size_t kPartsHeadSize = 24;

struct UpdateRecord {
  std::string source;  // as the walk delivered it
  Stamp sourceStamp;
  std::string page;  // empty when the run makes no pages
  Stamp pageStamp;
  // The transformation read the run's page list.
  bool usesPageList = false;
  // Indices into the state's inputs: first `stylesheets` of them for the
  // stylesheet and the modules it looked for, then the files that
  // document() looked for.
  std::uint32_t stylesheets = 0;
  std::vector<std::uint32_t> inputs;
  // Where what the page gave to the run's own files lies in the parts file.
  ContributionRef contribution;
  // Read back: the whole block, a view of the bytes decoded.
  std::string_view block;
};

// What the pages of a run depend on as a whole.
struct StateHead {
  std::string build;  // the program and the libraries it runs on
  std::string keys;   // the keys that shape the pages, the source folder and mask
  std::uint64_t pageList = 0;  // the hash of the run's page list
  std::uint64_t partsId = 0;   // the parts file that the records point into
};

struct UpdateState {
  StateHead head;
  std::vector<StampedInput> inputs;
  std::vector<UpdateRecord> records;
  RunFilesRecord runFiles;  // the last one appended
  // Every block was read: nothing damaged after them, so more may be
  // appended.
  bool whole = false;
};

enum class StateLoad {
  Loaded,
  // Not a state file, or its head is damaged.
  Damaged,
  // Written in another layout, by another version of the program.
  OtherFormat,
};

// A 64-bit checksum in the manner of FNV-1a: it notices damage, not malice.
std::uint64_t HashBytes(std::string_view bytes);

// Reads the bytes of a state file, which must outlive `state`: records and
// inputs keep views of them. The blocks after the first damaged one (the
// end of a run that was killed while writing) are left out.
StateLoad DecodeState(std::string_view bytes, UpdateState& state);


// The start of a state file: its mark, layout version and head.
std::string EncodeHead(const StateHead& head);
// One block each, appended in the order that their indices follow: an
// input's index is its place among the inputs of the file.
std::string EncodeInput(const StampedInput& input);
std::string EncodeRecord(const UpdateRecord& record);
std::string EncodeRunFiles(const RunFilesRecord& runFiles);

}  // namespace engine
