// Translated message texts. The program's own texts are written in Russian;
// a compiled gettext catalogue holds their translation into the user's
// language, keyed by the Russian text itself.
//
// Thread safety: the active catalogue is set once, by the program entry,
// before any other thread exists and before the first text is shown; after
// that it never changes, and Translate may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace rtl {

class Catalogue;

// Makes `catalogue` (null: none) the one that Translate reads.
void UseCatalogue(std::unique_ptr<const Catalogue> catalogue);

// Chooses the catalogue that the environment asks for and makes it active;
// the original texts stay in use when there is none or it cannot be read.
void UseCatalogueFromEnvironment();

// `original` in the user's language: its translation in the active
// catalogue, or `original` itself.
std::string_view Translate(const char* original);

// A text of the program's own message catalogue. It converts to the text in
// the user's language wherever a string or a string_view is wanted.
class MessageText {
 public:
  explicit constexpr MessageText(const char* original) noexcept : original_(original) {}

  constexpr const char* Original() const noexcept { return original_; }
  std::string_view View() const { return Translate(original_); }

  operator std::string_view() const { return View(); }
  operator std::string() const { return std::string(View()); }

  friend bool operator==(const MessageText& text, std::string_view other) {
    return text.View() == other;
  }

 private:
  const char* original_;
};

// Marks a text for translation; the catalogue template is extracted from the
// sources by this name.
constexpr MessageText Translatable(const char* original) noexcept {
  return MessageText(original);
}

}  // namespace rtl
