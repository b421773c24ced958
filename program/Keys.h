// The command-line keys: a slash and one letter, some followed by a value.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace program {

struct TKey {
  char Letter;
  std::string Description;
};

// The key's position in the table is its identity; entry 0 is the help key.
enum KeyIndex : int {
  kNoKey = -1,
  kKeyHelp = 0,
  kKeySchema,
  kKeyOutput,
  kKeyExtension,
  kKeyAddLink,
  kKeyBatch,
  kKeyStrict,
  kKeyUpdate
};

inline constexpr std::size_t kKeyCount = 8;
// The /h screen lists the first six keys and no more, so that it stays as it
// has always been; --help lists them all.
inline constexpr std::size_t kHelpScreenKeyCount = 6;
extern std::array<TKey, kKeyCount> Keys;

// Fills in the key descriptions from the message catalogue.
void AttachKeyDescriptions();

using Arguments = std::vector<std::string>;

// The key that argument `index` (counted from 1) names, or kNoKey when it is
// no key. A key is "/" and one more character (a UTF-8 code point, or a byte
// that is not UTF-8); only the Latin letters compare without regard to case.
// Throws rtl::Exception for "/" and a character that names no key.
int FindKey(const Arguments& args, int index);

// Moves `index` onto the next argument and returns it, whatever it is.
// Throws rtl::Exception when no argument follows.
std::string GetKeyValue(const Arguments& args, int& index);

}  // namespace program
