/*
 * Turns the record of an update run into bytes and back. The Encode functions gather a payload
 * with a Writer, and Block puts its kind, length and checksum before it. DecodeState goes the
 * other way: it checks mark and layout, takes the head block, then hands each later payload, by
 * its kind, to the function that adds it to the one UpdateState. Inputs must come before the
 * records that index them. Contributions have a form of their own without blocks: a table of
 * lengths and hashes, then the pieces it lists.
 */
#include "engine/UpdateState.h"

#include <cstring>
#include <map>

namespace engine {

namespace {

constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ull;

// FNV-1a over eight bytes at a time: each step is a bijection of the hash,
// so any one changed word changes the result, and a state of many
// megabytes is summed at the speed it is read.
std::uint64_t HashOn(std::uint64_t hash, std::string_view bytes) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    // memcpy, because the position need not be aligned for a 64-bit read.
    std::memcpy(&word, bytes.data() + i, 8);
    hash = (hash ^ word) * kPrime;
  }
  // The tail goes in byte by byte: 19 bytes make two words and three single steps.
  for (; i < bytes.size(); ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * kPrime;
  return hash;
}

}  // namespace

std::uint64_t HashBytes(std::string_view bytes) {
  return HashOn(kHashStart, bytes);
}

namespace {

constexpr std::string_view kMark("veltrane state\n\x1a", 16);
constexpr std::string_view kPartsMark("veltrane parts\n\x1a", 16);
// Must change with any change to what the Encode functions write: DecodeState compares this number
// before it reads a block, and would otherwise read the fields of an older file as if they were
// laid out as now.
constexpr std::uint32_t kLayout = 4;

// These numbers are stored in the file, so a kind keeps its number. DecodeState stops at a kind it
// does not know.
enum BlockKind : std::uint32_t {
  kHeadBlock = 1,
  kInputBlock = 2,
  kRecordBlock = 3,
  kRunFilesBlock = 4,
};

// Little-endian numbers, strings with their length before them.
class Writer {
 public:
  void U8(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  void U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void U64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Text(std::string_view text) {
    U32(static_cast<std::uint32_t>(text.size()));
    bytes_.append(text);
  }
  // A flag byte, then five 8-byte numbers when the stamp is there: 41 bytes, or 1 for a file that
  // was not found.
  void StampOf(const Stamp& stamp) {
    U8(stamp ? 1 : 0);
    if (!stamp) return;
    U64(stamp->size);
    U64(static_cast<std::uint64_t>(stamp->modified));
    U64(static_cast<std::uint64_t>(stamp->changed));
    U64(stamp->volume);
    U64(stamp->file);
  }
  // The buffer itself, so that a mark can be appended without a length before it and the result
  // moved out.
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Failure sticks: once ok_ is false, every later Take fails too. A decoder can therefore read its
// fields in a row and ask ok() afterwards, but must not use a count or an index for sizing or
// lookup before it has been checked.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  std::size_t Left() const { return bytes_.size() - pos_; }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Take(1)[0]); }
  std::uint32_t U32() {
    std::string_view b = Take(4);
    std::uint32_t value = 0;
    // The highest byte goes in first: the bytes 01 02 00 00 give 0x0201, which is 513. The cast
    // keeps a byte of 0x80 or more from being sign-extended.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(b[i]);
    return value;
  }
  std::uint64_t U64() {
    std::string_view b = Take(8);
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(b[i]);
    return value;
  }
  std::string_view Text() { return Take(U32()); }
  Stamp StampOf() {
    const std::uint8_t present = U8();
    if (present != 1) {
      if (present != 0) ok_ = false;
      return std::nullopt;
    }
    rtl::FileStamp stamp;
    stamp.size = U64();
    stamp.modified = static_cast<std::int64_t>(U64());
    stamp.changed = static_cast<std::int64_t>(U64());
    stamp.volume = U64();
    stamp.file = U64();
    return stamp;
  }
  std::string_view Take(std::size_t count) {
    static constexpr char kZeros[8] = {};
    // pos_ never passes the end, so Left() cannot wrap, and comparing with it avoids a sum that a
    // huge count could overflow.
    if (!ok_ || count > Left()) {
      ok_ = false;
      // U8, U32 and U64 index the view they get, so a failed read still has to give them up to
      // eight bytes, all zero. A longer request gets an empty view.
      return std::string_view(kZeros, count <= sizeof kZeros ? count : 0);
    }
    std::string_view part = bytes_.substr(pos_, count);
    pos_ += count;
    return part;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// The checksum of a block: over its kind's four bytes and its payload.
std::uint64_t BlockSum(std::string_view kind, std::string_view payload) {
  // Hashed in two runs, not as one joined string: the kind goes through the byte loop and the
  // payload starts a fresh word. Writing and reading must split it alike to get the same sum.
  return HashOn(HashOn(kHashStart, kind), payload);
}

// A block: its kind, the payload's length, the checksum of its kind and
// payload, and the payload.
std::string Block(BlockKind kind, const std::string& payload) {
  Writer block;
  block.U32(kind);
  block.U32(static_cast<std::uint32_t>(payload.size()));
  // Takes the kind as the four bytes already written, the same bytes that NextBlock sums when it
  // reads the block.
  block.U64(BlockSum(std::string_view(block.Bytes()).substr(0, 4), payload));
  block.Bytes() += payload;
  return std::move(block.Bytes());
}

// The next whole block with its checksum right, or false.
bool NextBlock(Reader& reader, std::uint32_t& kind, std::string_view& payload) {
  if (reader.Left() < 16) return false;
  // Taking nothing leaves the position alone but marks where the block starts. The size check
  // above ensures that the four kind bytes stand there when the checksum is compared below.
  const std::string_view kindBytes = reader.Take(0);
  kind = reader.U32();
  const std::uint32_t length = reader.U32();
  const std::uint64_t checksum = reader.U64();
  if (length > reader.Left()) return false;
  payload = reader.Take(length);
  return BlockSum(std::string_view(kindBytes.data(), 4), payload) == checksum;
}

// Appends only when the payload was read exactly to its end, so a refused input takes no index.
bool DecodeInput(std::string_view payload, UpdateState& state) {
  Reader reader(payload);
  StampedInput input;
  input.path = reader.Text();
  input.stamp = reader.StampOf();
  if (!reader.ok() || !reader.AtEnd()) return false;
  state.inputs.push_back(std::move(input));
  return true;
}

bool DecodeRecord(std::string_view payload, UpdateState& state) {
  Reader reader(payload);
  UpdateRecord record;
  record.source = reader.Text();
  record.sourceStamp = reader.StampOf();
  record.page = reader.Text();
  record.pageStamp = reader.StampOf();
  record.usesPageList = reader.U8() != 0;
  record.stylesheets = reader.U32();
  const std::uint32_t count = reader.U32();
  // Each index takes four bytes, so a count beyond a quarter of what is left cannot be true and is
  // refused before resize allocates for it. With 40 bytes left, at most 10 passes.
  if (!reader.ok() || count > reader.Left() / 4 || record.stylesheets > count) return false;
  record.inputs.resize(count);
  for (std::uint32_t& index : record.inputs) {
    index = reader.U32();
    // An index may name only an input already read, which is why an input's block has to precede
    // the records that use it.
    if (index >= state.inputs.size()) return false;
  }
  ContributionRef& given = record.contribution;
  given.offset = reader.U64();
  given.length = reader.U64();
  given.tableLength = reader.U32();
  given.tableHash = reader.U64();
  if (!reader.ok() || !reader.AtEnd() || given.tableLength > given.length) return false;
  state.records.push_back(std::move(record));
  return true;
}

bool DecodeRunFiles(std::string_view payload, UpdateState& state) {
  Reader reader(payload);
  RunFilesRecord runFiles;
  runFiles.present = true;
  runFiles.sequence = reader.U64();
  const std::uint32_t count = reader.U32();
  // An entry takes at least ten bytes, two lengths and two flags, so this bound refuses no true
  // count and keeps resize in proportion to the payload.
  if (!reader.ok() || count > reader.Left() / 9) return false;
  runFiles.files.resize(count);
  for (RunFileRecord& file : runFiles.files) {
    file.name = reader.Text();
    file.part = reader.Text();
    file.fromPart = reader.U8() != 0;
    file.stamp = reader.StampOf();
  }
  if (!reader.ok() || !reader.AtEnd()) return false;
  // Replaces what an earlier block gave, so the last one in the file stands.
  state.runFiles = std::move(runFiles);
  return true;
}

}  // namespace

EncodedContribution EncodeContribution(const RunContribution& contribution) {
  // One piece per part file, in the order the files first appear.
  std::vector<const xmlsvc::ResultPart*> firsts;
  // Keyed by views of the names in `contribution`. The map sorts by name, so `firsts` is what
  // keeps the order of appearance.
  std::map<std::string_view, std::string> texts;
  for (const xmlsvc::ResultPart& part : contribution.parts.parts) {
    auto [at, added] = texts.try_emplace(part.name);
    if (added) firsts.push_back(&part);
    at->second += part.text;
  }
  std::string pieces = contribution.parts.rest;
  Writer table;
  // The table opens with 20 bytes: the count, then the length and hash of the rest. It stores no
  // offsets; DecodeTable adds up the lengths.
  table.U32(static_cast<std::uint32_t>(firsts.size()));
  table.U64(pieces.size());
  table.U64(HashBytes(pieces));
  for (const xmlsvc::ResultPart* first : firsts) {
    Writer piece;
    piece.Text(first->head);
    piece.Text(first->lead);
    piece.Text(texts[first->name]);
    piece.Text(first->pageBytes);
    piece.Text(first->next);
    table.Text(first->name);
    table.U64(piece.Bytes().size());
    table.U64(HashBytes(piece.Bytes()));
    pieces += piece.Bytes();
  }
  EncodedContribution encoded;
  encoded.tableLength = static_cast<std::uint32_t>(table.Bytes().size());
  encoded.tableHash = HashBytes(table.Bytes());
  encoded.bytes = std::move(table.Bytes());
  encoded.bytes += pieces;
  return encoded;
}

// `bytes` must be exactly the table, since its size is taken as the place where the pieces begin.
// The names in `out` are views of `bytes`, which must outlive it.
bool DecodeTable(std::string_view bytes, ContributionTable& out) {
  Reader reader(bytes);
  out = ContributionTable();
  const std::uint32_t count = reader.U32();
  out.rest.offset = bytes.size();
  out.rest.length = reader.U64();
  out.rest.hash = reader.U64();
  // Each piece takes at least its three lengths.
  if (!reader.ok() || count > reader.Left() / 20) return false;
  out.parts.resize(count);
  // Pieces lie back to back after the rest: with a table of 45 bytes and a rest of 10, the first
  // part starts at 55, and if it is 30 long the next starts at 85.
  std::uint64_t at = out.rest.offset + out.rest.length;
  for (ContributionPiece& piece : out.parts) {
    piece.name = reader.Text();
    piece.offset = at;
    piece.length = reader.U64();
    piece.hash = reader.U64();
    at += piece.length;
  }
  return reader.ok() && reader.AtEnd();
}

// The piece does not hold its own name, so the caller passes the one from the table. The five
// strings are read in the order EncodeContribution wrote them.
bool DecodePart(std::string_view name, std::string_view bytes, xmlsvc::ResultPart& part) {
  Reader reader(bytes);
  part = xmlsvc::ResultPart();
  part.name = name;
  part.head = reader.Text();
  part.lead = reader.Text();
  part.text = reader.Text();
  part.pageBytes = reader.Text();
  part.next = reader.Text();
  return reader.ok() && reader.AtEnd();
}

std::string EncodePartsHead(std::uint64_t id) {
  Writer head;
  head.Bytes() += kPartsMark;
  head.U64(id);
  return std::move(head.Bytes());
}

bool DecodePartsHead(std::string_view bytes, std::uint64_t& id) {
  // Wants the head alone, 16 bytes of mark and 8 of id, not the whole parts file.
  if (bytes.size() != kPartsHeadSize || bytes.substr(0, kPartsMark.size()) != kPartsMark) {
    return false;
  }
  Reader reader(bytes.substr(kPartsMark.size()));
  id = reader.U64();
  return reader.ok();
}

StateLoad DecodeState(std::string_view bytes, UpdateState& state) {
  state = UpdateState();
  if (bytes.substr(0, kMark.size()) != kMark) return StateLoad::Damaged;
  Reader reader(bytes.substr(kMark.size()));
  const std::uint32_t layout = reader.U32();
  if (!reader.ok()) return StateLoad::Damaged;
  // The layout stands outside any block, so it can be judged before anything that depends on it is
  // read.
  if (layout != kLayout) return StateLoad::OtherFormat;
  std::uint32_t kind = 0;
  std::string_view payload;
  if (!NextBlock(reader, kind, payload) || kind != kHeadBlock) return StateLoad::Damaged;
  Reader head(payload);
  state.head.build = head.Text();
  state.head.keys = head.Text();
  state.head.pageList = head.U64();
  state.head.partsId = head.U64();
  if (!head.ok() || !head.AtEnd()) return StateLoad::Damaged;
  // Blocks touch, so the end of one payload is the start of the next block. The step also runs on
  // `continue`, which keeps `start` right after a run files block.
  for (const char* start = payload.data() + payload.size();; start = payload.data() + payload.size()) {
    if (reader.AtEnd()) {
      state.whole = true;
      break;
    }
    if (!NextBlock(reader, kind, payload)) break;
    const bool decoded = kind == kInputBlock      ? DecodeInput(payload, state)
                         : kind == kRecordBlock   ? DecodeRecord(payload, state)
                         : kind == kRunFilesBlock ? DecodeRunFiles(payload, state)
                                                  : false;
    // Stopping here leaves `whole` false, yet the result is still Loaded with what was read so
    // far.
    if (!decoded) break;
    if (kind == kRunFilesBlock) continue;
    // Header and payload together: a payload of 100 bytes gives a view of 116.
    const std::string_view block(start, static_cast<std::size_t>(payload.data() + payload.size() - start));
    if (kind == kInputBlock) {
      state.inputs.back().block = block;
    } else {
      state.records.back().block = block;
    }
  }
  return StateLoad::Loaded;
}

std::string EncodeHead(const StateHead& head) {
  Writer start;
  start.Bytes() += kMark;
  start.U32(kLayout);
  Writer payload;
  payload.Text(head.build);
  payload.Text(head.keys);
  payload.U64(head.pageList);
  payload.U64(head.partsId);
  return start.Bytes() + Block(kHeadBlock, payload.Bytes());
}

std::string EncodeInput(const StampedInput& input) {
  Writer payload;
  payload.Text(input.path);
  payload.StampOf(input.stamp);
  return Block(kInputBlock, payload.Bytes());
}

// The order of fields is the one DecodeRecord reads. `block` is not written, being only a view of
// bytes read back.
std::string EncodeRecord(const UpdateRecord& record) {
  Writer payload;
  payload.Text(record.source);
  payload.StampOf(record.sourceStamp);
  payload.Text(record.page);
  payload.StampOf(record.pageStamp);
  payload.U8(record.usesPageList ? 1 : 0);
  payload.U32(record.stylesheets);
  payload.U32(static_cast<std::uint32_t>(record.inputs.size()));
  for (std::uint32_t index : record.inputs) payload.U32(index);
  payload.U64(record.contribution.offset);
  payload.U64(record.contribution.length);
  payload.U32(record.contribution.tableLength);
  payload.U64(record.contribution.tableHash);
  return Block(kRecordBlock, payload.Bytes());
}

// `present` is not stored: finding the block is what sets it in DecodeRunFiles.
std::string EncodeRunFiles(const RunFilesRecord& runFiles) {
  Writer payload;
  payload.U64(runFiles.sequence);
  payload.U32(static_cast<std::uint32_t>(runFiles.files.size()));
  for (const RunFileRecord& file : runFiles.files) {
    payload.Text(file.name);
    payload.Text(file.part);
    payload.U8(file.fromPart ? 1 : 0);
    payload.StampOf(file.stamp);
  }
  return Block(kRunFilesBlock, payload.Bytes());
}

}  // namespace engine
