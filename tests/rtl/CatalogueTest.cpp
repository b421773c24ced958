// Reading compiled catalogues as msgfmt writes them, and refusing damaged ones.
#include <gtest/gtest.h>

#include <cstring>

#include "rtl/Catalogue.h"
#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

// A catalogue that msgfmt compiled from catalogues/NAME.po when the tests
// were built ("sample" or "latin1"), in either byte order.
std::string Compiled(const std::string& name, const std::string& endianness = "little") {
  const std::string mo =
      testsupport::ReadFile(VELTRANE_TEST_CATALOGUES "/" + name + "-" + endianness + ".mo");
  if (mo.empty()) ADD_FAILURE() << "no compiled catalogue " << name << "-" << endianness;
  return mo;
}

void ExpectTheSampleTexts(const rtl::Catalogue& catalogue) {
  EXPECT_EQ(catalogue.Find("Нет папки %s"), "Folder %s does not exist");
  EXPECT_EQ(catalogue.Find("две\nстроки"), "two\nlines");
  // Untranslated and fuzzy entries, entries with a context or plural forms,
  // and the header are not translations of a plain text.
  for (const char* absent : {"без перевода", "неточный", "Файл", "файл", "", "Нет папки"}) {
    EXPECT_EQ(catalogue.Find(absent), std::nullopt) << absent;
  }
}

class CatalogueByteOrder : public testing::TestWithParam<const char*> {};

TEST_P(CatalogueByteOrder, FindsEachTranslatedText) {
  auto catalogue = rtl::Catalogue::Parse(Compiled("sample", GetParam()));
  ASSERT_NE(catalogue, nullptr);
  ExpectTheSampleTexts(*catalogue);
}

INSTANTIATE_TEST_SUITE_P(Both, CatalogueByteOrder, testing::Values("little", "big"));

TEST(Catalogue, RefusesTextsThatAreNotUtf8) {
  EXPECT_EQ(rtl::Catalogue::Parse(Compiled("latin1")), nullptr);
}

TEST(Catalogue, ACutFileIsRefusedOrReadsOnlyWhatIsThere) {
  const std::string whole = Compiled("sample");
  for (std::size_t size = 0; size < whole.size(); ++size) {
    auto catalogue = rtl::Catalogue::Parse(whole.substr(0, size));
    if (catalogue) ExpectTheSampleTexts(*catalogue);
  }
}

struct Damage {
  const char* name;
  std::size_t offset;  // of a 32-bit word in the file
  std::uint32_t value;
};

class DamagedCatalogue : public testing::TestWithParam<Damage> {};

TEST_P(DamagedCatalogue, IsRefused) {
  std::string bytes = Compiled("sample");
  const Damage& d = GetParam();
  std::memcpy(bytes.data() + d.offset, &d.value, sizeof d.value);  // little-endian file and host
  EXPECT_EQ(rtl::Catalogue::Parse(bytes), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedCatalogue,
                         testing::Values(Damage{"Magic", 0, 0x12345678},
                                         Damage{"Revision", 4, 0x00020000},
                                         Damage{"CountBeyondTheFile", 8, 0x7fffffff},
                                         Damage{"OriginalsTableBeyondTheFile", 12, 0xfffffff0},
                                         Damage{"TranslationsTableBeyondTheFile", 16, 0xfffffff0},
                                         // The first entry of the originals table starts at 28.
                                         Damage{"StringLengthBeyondTheFile", 28, 0xffffffff},
                                         Damage{"StringOffsetBeyondTheFile", 32, 0xfffffff0}),
                         [](const testing::TestParamInfo<Damage>& info) {
                           return info.param.name;
                         });

TEST(Catalogue, EveryTranslatableTextHasAnEnglishTranslation) {
  if (testsupport::kPlatform.windows) {
    GTEST_SKIP() << "checks the sources with the build machine's msgcmp; the POSIX build does";
  }
  // msgcmp fails when the template holds a text that en.po leaves untranslated.
  testsupport::RunResult r = testsupport::RunBinary(
      VELTRANE_MSGCMP, {VELTRANE_SOURCE_DIR "/po/en.po", VELTRANE_MESSAGE_TEMPLATE});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
