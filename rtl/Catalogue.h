// One compiled gettext catalogue (a .mo file) in memory.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rtl {

class Catalogue {
 public:
  // Reads the bytes of a .mo file in either byte order. Returns null when
  // they are not a well-formed catalogue of UTF-8 texts. Entries with plural
  // forms or a context are left out: the program has none.
  static std::unique_ptr<const Catalogue> Parse(std::string bytes);

  // The translation of `original`, or nullopt when there is none.
  std::optional<std::string_view> Find(std::string_view original) const;

 private:
  Catalogue() = default;

  std::string bytes_;
  std::unordered_map<std::string_view, std::string_view> texts_;
};

}  // namespace rtl
