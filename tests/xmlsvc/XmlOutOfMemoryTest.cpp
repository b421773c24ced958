// Running out of memory inside an XML call fails that call with
// EOutOfMemory ("Out of memory"), whatever part ran out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "MemoryLimit.h"
#include "support/PlatformFacts.h"
#include "XmlTestHelpers.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "xmlsvc/XmlServices.h"

namespace {

// An endless document, made as it is read.
class EndlessDocument final : public rtl::TStream {
 public:
  // Hands out whole 43-byte items only, so a read can return less than `count`: a first read of
  // 4096 bytes gives 3 + 95 * 43 = 4088, the next one 4085. The root element opened by the first
  // read is never closed, so the text never becomes a complete document.
  std::size_t Read(void* buffer, std::size_t count) override {
    static constexpr char kItem[] = "<item kind=\"x\">some text of an item</item>\n";
    std::size_t written = 0;
    auto* out = static_cast<char*>(buffer);
    if (!started_) {
      std::memcpy(out, "<r>", 3);
      written = 3;
      started_ = true;
    }
    // `sizeof kItem - 1` leaves out the literal's terminating zero, which must not get into the
    // XML text.
    while (written + sizeof kItem - 1 <= count) {
      std::memcpy(out + written, kItem, sizeof kItem - 1);
      written += sizeof kItem - 1;
    }
    return written;
  }
  void Write(const void*, std::size_t) override {}

 private:
  bool started_ = false;
};

// 0: EOutOfMemory with its message; 1: no failure; 2: another failure.
[[maybe_unused]] int Outcome(const std::function<void()>& action) {
  try {
    action();
  } catch (const rtl::EOutOfMemory& e) {
    // The right class with another text counts as 2, so the message is tested along with the
    // class.
    return std::string(e.Message()) == "Out of memory" ? 0 : 2;
  } catch (...) {
    return 2;
  }
  return 1;
}

TEST(XmlOutOfMemory, EveryKindOfCallFailsWithEOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs its address space";
#else
  if (testsupport::kPlatform.windows) {
    GTEST_SKIP() << "needs a forked child of the test with a lowered address-space limit";
  }
  // Made before the limit: the services are set up and the stylesheet compiled.
  auto growing = xmlsvctest::Compile(xmlsvctest::Sheet(
      "<xsl:template match=\"/\"><xsl:call-template name=\"grow\"><xsl:with-param name=\"s\" "
      "select=\"'0123456789abcdef'\"/></xsl:call-template></xsl:template>"
      "<xsl:template name=\"grow\"><xsl:param name=\"s\"/><xsl:call-template name=\"grow\">"
      "<xsl:with-param name=\"s\" select=\"concat($s, $s)\"/></xsl:call-template></xsl:template>"));
  auto input = xmlsvctest::LoadText("<a/>");
  const struct {
    const char* name;
    std::function<void()> action;
  } cases[] = {
      {"loading a document that does not fit",
       [] {
         EndlessDocument endless;
         xmlsvc::XmlDocument::Create()->Load(endless);
       }},
      {"a transformation whose strings outgrow memory",
       [&] {
         // The template calls itself without an end condition and doubles its 16-character string
         // each time. After 22 doublings one copy alone takes 16 * 2^22 bytes = 64 MiB, the whole
         // headroom granted below.
         auto processor = growing->CreateProcessor();
         rtl::TMemoryStream output;
         processor->SetInput(*input);
         processor->SetOutput(output);
         processor->Transform();
       }},
  };
  for (const auto& c : cases) {
    // Outcome turns the exception into a number inside the limited call. A result of 1 would mean
    // that the case finished within the 64 MiB.
    EXPECT_EQ(xmlsvctest::RunWithMemoryHeadroom(64u << 20, [&] { return Outcome(c.action); }), 0)
        << c.name;
  }
#endif
}

}  // namespace
