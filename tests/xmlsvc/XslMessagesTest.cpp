// The failures of stylesheets and transformations in words a user can act
// on: which file, which line, what went wrong, on one line.
#include <gtest/gtest.h>

#include <string>

#include "XmlTestHelpers.h"
#include "rtl/Streams.h"
#include "support/TempDir.h"
#include "xmlsvc/XmlServices.h"

namespace {

using xmlsvctest::Compile;
using xmlsvctest::OleFailure;
using xmlsvctest::Sheet;
using xmlsvctest::Transform;

// Loads the stylesheet the way the converter does: its file's stream, with
// the file's path.
void SetStylesheetFile(xmlsvc::XslTemplate& xsl, const std::string& path) {
  // The path given to Load is what lets the messages name the file. It is also the base for
  // relative references, so inc.xsl is found beside style.xsl.
  auto doc = xmlsvc::XmlDocument::Create();
  rtl::TMemoryStream text(testsupport::ReadFile(path));
  doc->Load(text, path);
  xsl.SetStylesheet(doc.get());
}

TEST(XslMessages, StylesheetThatFailsNamesFileLineAndReason) {
  testsupport::TempDir dir;
  dir.Write("inc.xsl", Sheet("\n<xsl:template name=\"t\">\n<xsl:value-of select=\"1 +\"/>\n"
                             "</xsl:template>"));
  // Parse errors give file:line:column, compile errors file:line. In the tag mismatch, two blanks
  // and the four characters of the closing tag bring the parser to column 7. The length 9 is
  // explicit because a zero byte would end a plain literal: 4 for the root element, 1 for the
  // zero, 4 for junk.
  const struct {
    const char* name;
    std::string text;
    std::string expected;  // the message starts with it
  } cases[] = {
      {"tag mismatch", "<s>\n  <a>\n  </b>\n</s>",
       "The stylesheet does not parse: " + dir / "style.xsl" +
           ":3:7: Opening and ending tag mismatch: a line 2 and b"},
      {"empty file", "", "The stylesheet does not parse: " + dir / "style.xsl" + ":1:1: Document is empty"},
      {"plain text", "just words",
       "The stylesheet does not parse: " + dir / "style.xsl" + ":1:1: Start tag expected, '<' not found"},
      {"bytes after the root", std::string("<x/>\0junk", 9),
       "The stylesheet does not parse: " + dir / "style.xsl" + ":1:5: Extra content at the end of the document"},
      {"expression that does not compile",
       Sheet("\n<xsl:template match=\"/\">\n<xsl:value-of select=\"1 +\"/></xsl:template>"),
       "Invalid expression; " + dir / "style.xsl" + ":3: xsl:value-of : could not compile select expression '1 +'"},
      {"error in an included module", Sheet("<xsl:include href=\"inc.xsl\"/>"),
       "Invalid expression; " + dir / "inc.xsl" + ":3: xsl:value-of : could not compile select expression '1 +'"},
      {"missing module", Sheet("<xsl:import href=\"none.xsl\"/>"),
       dir / "style.xsl" + ":1: xsl:import : unable to load " + dir / "none.xsl"},
  };
  for (const auto& c : cases) {
    dir.Write("style.xsl", c.text);
    auto xsl = xmlsvc::XslTemplate::Create();
    std::string message = OleFailure([&] { SetStylesheetFile(*xsl, dir / "style.xsl"); });
    // A message shorter than the expected text does not make substr throw; it comes back whole and
    // the comparison fails.
    EXPECT_EQ(message.substr(0, c.expected.size()), c.expected) << c.name << "\n" << message;
  }
}

TEST(XslMessages, TransformationStoppedByTheStylesheet) {
  const std::string note = "<xsl:message>earlier note</xsl:message>";
  const struct {
    const char* name;
    std::string body;
    const char* expected;
  } cases[] = {
      {"message with text", note + "<xsl:message terminate=\"yes\">Остановлено: <xsl:value-of "
                                   "select=\"name(/*)\"/></xsl:message>",
       "The stylesheet ended the transformation: Остановлено: a"},
      {"message without content", note + "<xsl:message terminate=\"yes\"/>",
       "The stylesheet ended the transformation"},
      {"message with blanks only", note + "<xsl:message terminate=\"yes\">  </xsl:message>",
       "The stylesheet ended the transformation"},
      {"message whose text is empty", note + "<xsl:message terminate=\"yes\"><xsl:value-of select=\"''\"/></xsl:message>",
       "The stylesheet ended the transformation"},
      {"runtime error after a note", note + "<xsl:value-of select=\"$nowhere\"/>",
       "Variable 'nowhere' has not been declared"},
  };
  for (const auto& c : cases) {
    auto xsl = Compile(Sheet("<xsl:template match=\"/\"><r>" + c.body + "</r></xsl:template>"));
    std::string message = OleFailure([&] { Transform(*xsl, "<a/>"); });
    EXPECT_EQ(message.substr(0, std::string(c.expected).size()), c.expected) << c.name;
    EXPECT_EQ(message.find("earlier note"), std::string::npos) << c.name << ": " << message;
  }
}

TEST(XslMessages, RunawayRecursionIsOneShortLine) {
  // The variables case declares six per level, so 15000 is passed after about 2500 levels, before
  // the limit of 3000 levels can stop it. A template without a name is identified by its match
  // pattern.
  const struct {
    const char* name;
    std::string templates;
    const char* expected;
  } cases[] = {
      {"named template",
       "<xsl:template match=\"/\"><xsl:call-template name=\"fact\"/></xsl:template>"
       "<xsl:template name=\"fact\"><xsl:call-template name=\"fact\"/></xsl:template>",
       "Templates nested deeper than 3000 levels, in template fact"},
      {"matching template", "<xsl:template match=\"*\"><xsl:apply-templates select=\".\"/></xsl:template>",
       "Templates nested deeper than 3000 levels, in template match=\"*\""},
      {"variables", 
       "<xsl:template match=\"/\"><xsl:call-template name=\"v\"/></xsl:template>"
       "<xsl:template name=\"v\"><xsl:variable name=\"a\" select=\"1\"/><xsl:variable name=\"b\" select=\"1\"/>"
       "<xsl:variable name=\"c\" select=\"1\"/><xsl:variable name=\"d\" select=\"1\"/>"
       "<xsl:variable name=\"e\" select=\"1\"/><xsl:variable name=\"f\" select=\"1\"/>"
       "<xsl:call-template name=\"v\"/></xsl:template>",
       "More than 15000 variables and parameters in use, in template v"},
  };
  for (const auto& c : cases) {
    auto xsl = Compile(Sheet(c.templates));
    // The whole message is compared here, not its start: a listing of the nested templates after
    // it would fail the test.
    EXPECT_EQ(OleFailure([&] { Transform(*xsl, "<a/>"); }), c.expected) << c.name;
  }
}

}  // namespace

#include <thread>
#include <vector>

namespace {

// Workers compile and transform at once, each with its own objects: every
// failure carries its own thread's messages and no other's.
TEST(XslMessages, EachThreadGetsItsOwnMessages) {
  // Up to ten threads the marks m0, m1 and so on have one digit; with an m10, a search for m1
  // would find a foreign mark where there is none.
  constexpr int kThreads = 4;
  // One slot per thread, and the vector is not resized while they run, so no lock is needed. The
  // slots are read after the joins; an empty one means that no wrong message was seen.
  std::vector<std::string> wrong(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The number is copied because the loop goes on changing it while the thread runs.
    threads.emplace_back([t, &wrong] {
      const std::string mark = std::string("m").append(std::to_string(t));
      for (int i = 0; i < 40 && wrong[t].empty(); ++i) {
        std::string compile = OleFailure([&] {
          // The dangling + fails the compilation, and the message quotes the expression with its
          // mark. The undeclared variable below passes compilation and fails when the
          // transformation looks it up, so each round covers both stages.
          Compile(Sheet("<xsl:template match=\"/\"><xsl:value-of select=\"'" + mark + "' +\"/></xsl:template>"));
        });
        auto xsl = Compile(Sheet("<xsl:template match=\"/\"><xsl:value-of select=\"$" + mark + "\"/></xsl:template>"));
        std::string transform = OleFailure([&] { Transform(*xsl, "<a/>"); });
        for (const std::string* message : {&compile, &transform}) {
          bool own = message->find(mark) != std::string::npos;
          bool other = false;
          for (int o = 0; o < kThreads; ++o) {
            if (o != t && message->find(std::string("m").append(std::to_string(o))) != std::string::npos) other = true;
          }
          if (!own || other) wrong[t] = *message;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], "") << "thread " << t;
}

}  // namespace
