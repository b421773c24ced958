#include "engine/UpdateState.h"

#include <cstring>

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
    std::memcpy(&word, bytes.data() + i, 8);
    hash = (hash ^ word) * kPrime;
  }
  for (; i < bytes.size(); ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * kPrime;
  return hash;
}

}  // namespace

std::uint64_t HashBytes(std::string_view bytes) {
  return HashOn(kHashStart, bytes);
}

namespace {

constexpr std::string_view kMark("veltrane state\n\x1a", 16);
constexpr std::uint32_t kLayout = 3;

enum BlockKind : std::uint32_t { kHeadBlock = 1, kInputBlock = 2, kRecordBlock = 3 };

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
  void StampOf(const Stamp& stamp) {
    U8(stamp ? 1 : 0);
    if (!stamp) return;
    U64(stamp->size);
    U64(static_cast<std::uint64_t>(stamp->modified));
    U64(static_cast<std::uint64_t>(stamp->changed));
    U64(stamp->volume);
    U64(stamp->file);
  }
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
};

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
    if (!ok_ || count > Left()) {
      ok_ = false;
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
  return HashOn(HashOn(kHashStart, kind), payload);
}

// A block: its kind, the payload's length, the checksum of its kind and
// payload, and the payload.
std::string Block(BlockKind kind, const std::string& payload) {
  Writer block;
  block.U32(kind);
  block.U32(static_cast<std::uint32_t>(payload.size()));
  block.U64(BlockSum(std::string_view(block.Bytes()).substr(0, 4), payload));
  block.Bytes() += payload;
  return std::move(block.Bytes());
}

// The next whole block with its checksum right, or false.
bool NextBlock(Reader& reader, std::uint32_t& kind, std::string_view& payload) {
  if (reader.Left() < 16) return false;
  const std::string_view kindBytes = reader.Take(0);
  kind = reader.U32();
  const std::uint32_t length = reader.U32();
  const std::uint64_t checksum = reader.U64();
  if (length > reader.Left()) return false;
  payload = reader.Take(length);
  return BlockSum(std::string_view(kindBytes.data(), 4), payload) == checksum;
}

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
  if (!reader.ok() || count > reader.Left() / 4 || record.stylesheets > count) return false;
  record.inputs.resize(count);
  for (std::uint32_t& index : record.inputs) {
    index = reader.U32();
    if (index >= state.inputs.size()) return false;
  }
  // The contribution, the bulk of a record, is decoded when it is wanted.
  record.contributionBytes = reader.Take(reader.Left());
  if (!reader.ok() || record.contributionBytes.empty()) return false;
  state.records.push_back(std::move(record));
  return true;
}

}  // namespace

bool DecodeContribution(std::string_view bytes, RunContribution& contribution) {
  Reader reader(bytes);
  contribution = RunContribution();
  contribution.made = reader.U8() != 0;
  const std::uint32_t parts = reader.U32();
  // Each part takes at least its four lengths.
  if (!reader.ok() || parts > reader.Left() / 16) return false;
  contribution.parts.parts.resize(parts);
  for (xmlsvc::ResultPart& part : contribution.parts.parts) {
    part.name = reader.Text();
    part.head = reader.Text();
    part.lead = reader.Text();
    part.text = reader.Text();
  }
  contribution.parts.rest = reader.Text();
  if (!reader.ok() || !reader.AtEnd()) {
    contribution = RunContribution();
    return false;
  }
  return true;
}

StateLoad DecodeState(std::string_view bytes, UpdateState& state) {
  state = UpdateState();
  if (bytes.substr(0, kMark.size()) != kMark) return StateLoad::Damaged;
  Reader reader(bytes.substr(kMark.size()));
  const std::uint32_t layout = reader.U32();
  if (!reader.ok()) return StateLoad::Damaged;
  if (layout != kLayout) return StateLoad::OtherFormat;
  std::uint32_t kind = 0;
  std::string_view payload;
  if (!NextBlock(reader, kind, payload) || kind != kHeadBlock) return StateLoad::Damaged;
  Reader head(payload);
  state.head.build = head.Text();
  state.head.keys = head.Text();
  state.head.pageList = head.U64();
  if (!head.ok() || !head.AtEnd()) return StateLoad::Damaged;
  for (const char* start = payload.data() + payload.size(); NextBlock(reader, kind, payload);
       start = payload.data() + payload.size()) {
    const bool decoded = kind == kInputBlock    ? DecodeInput(payload, state)
                         : kind == kRecordBlock ? DecodeRecord(payload, state)
                                                : false;
    if (!decoded) break;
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
  return start.Bytes() + Block(kHeadBlock, payload.Bytes());
}

std::string EncodeInput(const StampedInput& input) {
  Writer payload;
  payload.Text(input.path);
  payload.StampOf(input.stamp);
  return Block(kInputBlock, payload.Bytes());
}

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
  const RunContribution& contribution = record.contribution;
  payload.U8(contribution.made ? 1 : 0);
  payload.U32(static_cast<std::uint32_t>(contribution.parts.parts.size()));
  for (const xmlsvc::ResultPart& part : contribution.parts.parts) {
    payload.Text(part.name);
    payload.Text(part.head);
    payload.Text(part.lead);
    payload.Text(part.text);
  }
  payload.Text(contribution.parts.rest);
  return Block(kRecordBlock, payload.Bytes());
}

}  // namespace engine
