/*
 * Checks and indexes a compiled gettext catalogue. Parse takes over the bytes, learns their byte
 * order from the magic number, then walks the parallel tables of originals and translations
 * through Words, whose bounds checks make an entry outside the file end in a null result. The map
 * holds views into bytes_, so what Find returns is valid only while the catalogue lives.
 */
#include "rtl/Catalogue.h"

#include <cstdint>

namespace rtl {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
// Seven 32-bit words, of which Parse reads the first five. Checking this size up front lets it
// dereference those words without testing them.
constexpr std::size_t kHeaderSize = 28;

std::uint32_t Swap(std::uint32_t v) {
  // 0x11223344 becomes 0x44332211.
  return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}

// Reads the file's 32-bit words in the byte order its magic number shows.
class Words {
 public:
  Words(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

  // The word at byte `offset`; nullopt when it lies outside the file.
  std::optional<std::uint32_t> At(std::uint64_t offset) const {
    // Subtracting after the first test keeps a huge offset from wrapping round, as offset + 4
    // could.
    if (offset > bytes_.size() || bytes_.size() - offset < 4) return std::nullopt;
    std::uint32_t v = 0;
    // Taking the highest byte first gives the little-endian value whatever the host's own byte
    // order.
    for (int i = 3; i >= 0; --i) {
      v = (v << 8) | static_cast<unsigned char>(bytes_[offset + i]);
    }
    return swapped_ ? Swap(v) : v;
  }

  // The string that a table entry (length, offset) at byte `entry` points at.
  std::optional<std::string_view> StringAt(std::uint64_t entry) const {
    std::optional<std::uint32_t> length = At(entry);
    std::optional<std::uint32_t> offset = At(entry + 4);
    if (!length || !offset) return std::nullopt;
    if (*offset > bytes_.size() || bytes_.size() - *offset < *length) return std::nullopt;
    return bytes_.substr(*offset, *length);
  }

 private:
  std::string_view bytes_;
  bool swapped_;
};

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The charset that the catalogue's header entry declares in its
// Content-Type line.
std::string_view DeclaredCharset(std::string_view header) {
  constexpr std::string_view kKey = "charset=";
  std::size_t at = header.find(kKey);
  // An empty result matches no charset name, so a header without the key makes Parse refuse the
  // catalogue.
  if (at == std::string_view::npos) return {};
  std::string_view rest = header.substr(at + kKey.size());
  return rest.substr(0, rest.find_first_of(" ;\n"));
}

}  // namespace

std::unique_ptr<const Catalogue> Catalogue::Parse(std::string bytes) {
  std::unique_ptr<Catalogue> catalogue(new Catalogue);
  // The bytes move in before any view is taken, since moving a short string can change where its
  // characters lie.
  catalogue->bytes_ = std::move(bytes);
  std::string_view all = catalogue->bytes_;
  if (all.size() < kHeaderSize) return nullptr;

  std::optional<std::uint32_t> magic = Words(all, false).At(0);
  if (magic != kMagic && magic != kSwappedMagic) return nullptr;
  const Words words(all, magic == kSwappedMagic);
  std::uint32_t revision = *words.At(4);
  // The upper half is the major revision; 0 and 1 are accepted with any minor one.
  if ((revision >> 16) > 1) return nullptr;
  std::uint32_t count = *words.At(8);
  // Held in 64 bits so that adding 8 * i cannot wrap, even at the largest count.
  std::uint64_t originals = *words.At(12);
  std::uint64_t translations = *words.At(16);

  bool utf8 = false;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::optional<std::string_view> original = words.StringAt(originals + 8 * i);
    std::optional<std::string_view> translation = words.StringAt(translations + 8 * i);
    if (!original || !translation) return nullptr;
    // The entry with the empty original is the header. Without one utf8 stays false and the
    // catalogue is refused.
    if (original->empty()) {
      utf8 = EqualsIgnoringAsciiCase(DeclaredCharset(*translation), "UTF-8");
      continue;
    }
    const bool pluralOrContext = original->find('\0') != std::string_view::npos ||
                                 original->find('\x04') != std::string_view::npos;
    // Skipping an untranslated entry makes Find return nullopt for it rather than an empty text.
    if (pluralOrContext || translation->empty()) continue;
    // When an original occurs twice, emplace keeps the first translation.
    catalogue->texts_.emplace(*original, *translation);
  }
  if (!utf8) return nullptr;
  return catalogue;
}

std::optional<std::string_view> Catalogue::Find(std::string_view original) const {
  auto it = texts_.find(original);
  if (it == texts_.end()) return std::nullopt;
  return it->second;
}

}  // namespace rtl
