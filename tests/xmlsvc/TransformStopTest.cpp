// A transformation that runs on one thread is stopped from another at its
// next instruction; once stopped, none starts until resumed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "XmlTestHelpers.h"
#include "rtl/Messages.h"
#include "rtl/Streams.h"
#include "xmlsvc/XmlServices.h"

namespace {

using xmlsvctest::Compile;
using xmlsvctest::LoadText;
using xmlsvctest::OleFailure;
using xmlsvctest::Sheet;

// Says, once, that the transformation has begun.
class StartSignal : public xmlsvc::XslFunctions {
 public:
  std::string Call(const std::string&, const std::vector<std::string>&) const override {
    std::call_once(once_, [this] { started_.set_value(); });
    return {};
  }
  std::future<void> Started() { return started_.get_future(); }

 private:
  mutable std::once_flag once_;
  mutable std::promise<void> started_;
};

// A nested for-each over 50,000 tokens: billions of steps, none of which
// writes anything.
const char kEndless[] =
    "<xsl:param name=\"words\"/>"
    "<xsl:template match=\"/\"><xsl:value-of select=\"t:started()\"/>"
    "<xsl:variable name=\"all\" select=\"str:tokenize($words, ' ')\"/>"
    "<xsl:for-each select=\"$all\"><xsl:for-each select=\"$all\">"
    "<xsl:if test=\". = 'never'\">x</xsl:if></xsl:for-each></xsl:for-each></xsl:template>";

std::string Words() {
  std::string words;
  for (int i = 0; i < 50000; ++i) words += "w ";
  return words;
}

// Generous: a transformation that ignores the stop runs for many minutes.
constexpr std::chrono::seconds kWatchdog{120};

TEST(TransformStop, AStopReachesATransformationOnAnotherThread) {
  auto xsl = Compile(Sheet(kEndless, " xmlns:t=\"urn:t\" xmlns:str=\"http://exslt.org/strings\""));
  auto doc = LoadText("<a/>");
  auto processor = xsl->CreateProcessor();
  auto signal = std::make_shared<StartSignal>();
  std::future<void> started = signal->Started();
  processor->SetFunctions("urn:t", {"started"}, signal);
  processor->AddParameter("words", Words());
  rtl::TMemoryStream output;
  processor->SetInput(*doc);
  processor->SetOutput(output);
  std::packaged_task<std::string()> task([&] { return OleFailure([&] { processor->Transform(); }); });
  std::future<std::string> failure = task.get_future();
  std::thread transforming(std::move(task));

  ASSERT_EQ(started.wait_for(kWatchdog), std::future_status::ready);
  xmlsvc::StopTransformations();
  if (failure.wait_for(kWatchdog) != std::future_status::ready) {
    ADD_FAILURE() << "the transformation did not stop";
    std::abort();
  }
  transforming.join();
  EXPECT_EQ(failure.get(), msg::STransformationStopped);
  EXPECT_EQ(output.Data(), "");

  // Until resumed, a transformation fails as it starts.
  auto quick = Compile(Sheet("<xsl:template match=\"/\">ok</xsl:template>"));
  EXPECT_EQ(OleFailure([&] { xmlsvctest::Transform(*quick, "<a/>"); }), msg::STransformationStopped);
  xmlsvc::ResumeTransformations();
  EXPECT_NE(xmlsvctest::Transform(*quick, "<a/>").find("ok"), std::string::npos);
}

}  // namespace
