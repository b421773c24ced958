// What update runs keep about each page: the files it was made from, each
// with its stamp, and how that record is laid out on disk. The state file
// is a log of blocks, each with its length and checksum: a run writes the
// head and the records it keeps, then appends each page's record as the page
// is committed, so that a run killed midway loses only the records of the
// files it had not committed.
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
  // What the page gave to the run's own files: a run that leaves the page
  // as it is adds it all the same. Read back, it stays encoded in
  // `contributionBytes` (see DecodeContribution) until it is wanted.
  RunContribution contribution;
  std::string_view contributionBytes;
  // Read back: the whole block, a view of the bytes decoded.
  std::string_view block;
};

// What the pages of a run depend on as a whole.
struct StateHead {
  std::string build;  // the program and the libraries it runs on
  std::string keys;   // the keys that shape the pages, the source folder and mask
  std::uint64_t pageList = 0;  // the hash of the run's page list
};

struct UpdateState {
  StateHead head;
  std::vector<StampedInput> inputs;
  std::vector<UpdateRecord> records;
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

// Decodes a record's contributionBytes; false when they do not read as one.
bool DecodeContribution(std::string_view bytes, RunContribution& contribution);

// The start of a state file: its mark, layout version and head.
std::string EncodeHead(const StateHead& head);
// One block each, appended in the order that their indices follow: an
// input's index is its place among the inputs of the file.
std::string EncodeInput(const StampedInput& input);
std::string EncodeRecord(const UpdateRecord& record);

}  // namespace engine
