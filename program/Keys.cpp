/*
 * Recognises keys among the arguments and fetches their values, both through one table whose order
 * must match KeyIndex. Descriptions stay empty until AttachKeyDescriptions has run, while the
 * letters can be matched from the start.
 */
#include "program/Keys.h"

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Text.h"
#include "rtl/Utf8.h"

namespace program {

std::array<TKey, kKeyCount> Keys = {{
    {'h', {}},
    {'t', {}},
    {'o', {}},
    {'e', {}},
    {'l', {}},
    {'b', {}},
    {'s', {}},
    {'u', {}},
}};

void AttachKeyDescriptions() {
  Keys[kKeyHelp].Description = msg::SKeyHelp;
  Keys[kKeySchema].Description = msg::SKeySchema;
  Keys[kKeyOutput].Description = msg::SKeyOutput;
  Keys[kKeyExtension].Description = msg::SKeyExtension;
  Keys[kKeyAddLink].Description = msg::SKeyAddLink;
  Keys[kKeyBatch].Description = msg::SKeyBatch;
  Keys[kKeyStrict].Description = msg::SKeyStrict;
  Keys[kKeyUpdate].Description = msg::SKeyUpdate;
}

int FindKey(const Arguments& args, int index) {
  if (index < 1 || index > static_cast<int>(args.size())) return kNoKey;
  const std::string& arg = args[index - 1];
  // Keys are measured in characters, not bytes: "/" and one Cyrillic letter
  // is an unknown key, not a source.
  if (arg.size() < 2 || arg[0] != '/') return kNoKey;
  const rtl::Utf8Char letter = rtl::DecodeUtf8(arg, 1);
  // A longer argument is no key, so a path such as "/tmp" (1 + 1 against 4 bytes) is passed over
  // without an error.
  if (1 + letter.length != arg.size()) return kNoKey;
  for (std::size_t i = 0; i < Keys.size(); ++i) {
    // The range check has to come before the cast: cut down to one byte, U+0168 would become 0x68
    // and pass for 'h'.
    if (letter.code < 0x80 &&
        rtl::AsciiUpper(static_cast<char>(letter.code)) == rtl::AsciiUpper(Keys[i].Letter)) {
      return static_cast<int>(i);
    }
  }
  throw rtl::Exception(rtl::Format(msg::SUnknownKey, {std::string_view(arg).substr(1)}));
}

std::string GetKeyValue(const Arguments& args, int& index) {
  if (index >= static_cast<int>(args.size())) {
    int key = FindKey(args, index);
    std::string letter(1, key >= 0 ? Keys[key].Letter : '?');
    throw rtl::Exception(rtl::Format(msg::SMissingKeyValue, {letter}));
  }
  // The index counts from 1: with two arguments and index 1 it becomes 2, and args[1] is returned.
  ++index;
  return args[index - 1];
}

}  // namespace program
