// Loading a source file into the converter's one document and writing it
// back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/uMain.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "support/TempDir.h"

namespace {

using engine::TGenerateHTML;
using testsupport::ReadFile;
using testsupport::TempDir;

const char kNotXml[] = "Файл не является файлом xml, или отсутствует корневой элемент";

// A unit as the Delphi compiler writes it (byte-order mark, declaration,
// Cyrillic text, " />"), plus a comment.
const std::string kUnit =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- generated -->\n"
    "<namespace name=\"uDemo\">\n"
    "  <class name=\"TDemo\">\n"
    "    <devnotes>\n"
    "      <summary>\n"
    "        Демонстрационный класс &amp; пример\n"
    "      </summary>\n"
    "    </devnotes>\n"
    "    <members>\n"
    "      <function name=\"Count\" visibility=\"public\">\n"
    "        <parameters>\n"
    "          <retval type=\"Integer\" />\n"
    "        </parameters>\n"
    "      </function>\n"
    "    </members>\n"
    "  </class>\n"
    "</namespace>\n";

TEST(SourceDocument, LoadTakesTheLinkAsFoundAndEmptiesItWhenThereIsNone) {
  TempDir dir;
  std::string linked =
      dir.Write("linked.xml", "<?xml-stylesheet type=\"text/xsl\" href=\" s.xsl \"?><r/>");
  std::string plain = dir.Write("plain.xml", "<r/>");
  TGenerateHTML g;
  g.SetSourceFile(linked);
  g.LoadFromFile();
  EXPECT_EQ(g.Schema(), " s.xsl ");
  g.LoadFromFile(plain);  // a name given: SourceFile is left alone
  EXPECT_EQ(g.Schema(), "");
  EXPECT_EQ(g.SourceFile(), linked);
}

TEST(SourceDocument, TextThatIsNoXmlFailsAndEmptiesTheLink) {
  TempDir dir;
  TGenerateHTML g;
  for (const std::string& text :
       {std::string("just text"), std::string(), std::string("<namespace name=\"u\"><class>")}) {
    g.LoadFromFile(dir.Write("ok.xml", "<?xml-stylesheet type=\"text/xsl\" href=\"s\"?><r/>"));
    ASSERT_EQ(g.Schema(), "s");
    std::string file = dir.Write("bad.xml", text);
    try {
      g.LoadFromFile(file);
      ADD_FAILURE() << text;
    } catch (const rtl::Exception& e) {
      EXPECT_STREQ(e.ClassName(), "Exception");
      EXPECT_EQ(e.Message(), kNotXml);
    }
    EXPECT_EQ(g.Schema(), "");
    EXPECT_FALSE(g.GetDocument().FirstChild());
  }
}

TEST(SourceDocument, OpenFailuresAreFileOpenErrors) {
  TempDir dir;
  TGenerateHTML g;
  try {
    g.LoadFromFile(dir / "missing.xml");
    ADD_FAILURE();
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.ClassName(), "EFOpenError");
    EXPECT_EQ(e.Message(),
              "Cannot open file \"" + dir.path() + "/missing.xml\". No such file or directory");
  }
  // A file that another program holds open for writing.
  std::string held = dir.Write("held.xml", "<r/>");
  rtl::TFileStream writer(held, rtl::FileMode::Create);
  EXPECT_THROW(g.LoadFromFile(held), rtl::EFOpenError);
}

TEST(SourceDocument, SecondLoadLeavesNothingOfTheFirst) {
  TempDir dir;
  TGenerateHTML g;
  g.LoadFromFile(dir.Write("a.xml", "<!-- a --><a/>"));
  g.LoadFromFile(dir.Write("b.xml", "<b/>"));
  rtl::TMemoryStream out;
  g.SaveToStream(out);
  EXPECT_EQ(out.Data().find("<a"), std::string::npos);
  EXPECT_NE(out.Data().find("<b/>"), std::string::npos);
}

TEST(SourceDocument, SaveWithLinkSetsItUnresolvedAndWithoutLinkKeepsTheDocument) {
  TempDir dir;
  TGenerateHTML g;
  g.LoadFromFile(dir.Write("a.xml", "<?xml-stylesheet type=\"text/xsl\" href=\"own.xsl\"?><r/>"));
  rtl::TMemoryStream untouched;
  g.SaveToStream(untouched);
  EXPECT_NE(untouched.Data().find("href=\"own.xsl\""), std::string::npos);

  g.SetAddLink(true);
  g.SetSchema("xsl/doc.xsl");
  rtl::TMemoryStream linked;
  g.SaveToStream(linked);
  EXPECT_NE(linked.Data().find("<?xml-stylesheet type=\"text/xsl\" href=\"xsl/doc.xsl\"?>"),
            std::string::npos);
  EXPECT_EQ(linked.Data().find("own.xsl"), std::string::npos);

  g.SetSchema("");
  rtl::TMemoryStream nothing;
  try {
    g.SaveToStream(nothing);
    ADD_FAILURE();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Незадана схема преобразования");
  }
  EXPECT_EQ(nothing.Data(), "");
}

TEST(SourceDocument, WritingTheLinkBackChangesNothingElseInTheFile) {
  // Line ends, the byte-order mark, the declaration and the spelling of
  // empty elements all stay as the compiler wrote them.
  std::string crlf;
  for (char c : kUnit) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& original : {kUnit, crlf}) {
    const std::string eol = original == crlf ? "\r\n" : "\n";
    TempDir dir;
    std::string file = dir.Write("uDemo.xml", original);
    TGenerateHTML g;
    g.SetSourceFile(file);
    g.LoadFromFile();
    g.SetAddLink(true);
    g.SetSchema("../doc.xsl");
    g.SaveToFile();
    std::string expected = original;
    expected.insert(expected.find("<namespace"),
                    "<?xml-stylesheet type=\"text/xsl\" href=\"../doc.xsl\"?>" + eol);
    EXPECT_EQ(ReadFile(file), expected);
    // A second write with another path replaces the link in place.
    g.SetSchema("other.xsl");
    g.SaveToFile();
    std::string replaced = expected;
    replaced.replace(replaced.find("../doc.xsl"), 10, "other.xsl");
    EXPECT_EQ(ReadFile(file), replaced);
  }
}

TEST(SourceDocument, LinkWrittenIntoTheTextMatchesTheDocument) {
  struct Case {
    const char* name;
    std::string text, expected;
  };
  const std::string link = "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>";
  const Case cases[] = {
      {"NoProlog", "<r/>", link + "\n<r/>"},
      {"SameLineAfterComment", "<?xml version=\"1.0\"?>\n<!-- c --><r/>",
       "<?xml version=\"1.0\"?>\n<!-- c -->\n" + link + "\n<r/>"},
      {"OldLinkBeforeRoot",
       "<?xml-stylesheet type=\"text/css\" href=\"a.css\"?>\n"
       "<?xml-stylesheet type=\"text/xsl\" href=\"old.xsl\"?>\n<r>\n</r>\n",
       "<?xml-stylesheet type=\"text/css\" href=\"a.css\"?>\n" + link + "\n<r>\n</r>\n"},
      {"OldLinkAfterRoot", "<r/>\r\n<?xml-stylesheet type='text/xsl' href='old'?>\r\n",
       link + "\r\n<r/>\r\n"},
      {"DoctypeWithSubset",
       "<!DOCTYPE r [\n<!ENTITY e \"a]b>\">\n<!-- ] -->\n]>\n<r a=\"&gt;\">&e;<![CDATA[</r>]]></r>",
       "<!DOCTYPE r [\n<!ENTITY e \"a]b>\">\n<!-- ] -->\n]>\n" + link +
           "\n<r a=\"&gt;\">&e;<![CDATA[</r>]]></r>"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string file = dir.Write("a.xml", c.text);
    TGenerateHTML g;
    g.SetSourceFile(file);
    g.LoadFromFile();
    g.SetAddLink(true);
    g.SetSchema("s.xsl");
    g.SaveToFile();
    EXPECT_EQ(ReadFile(file), c.expected) << c.name;
  }
}

TEST(SourceDocument, TextInAnotherEncodingIsWrittenFromTheDocument) {
  TempDir dir;
  std::string file =
      dir.Write("a.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<r>\xC4\xE0</r>\n");
  TGenerateHTML g;
  g.SetSourceFile(file);
  g.LoadFromFile();
  g.SetAddLink(true);
  g.SetSchema("s.xsl");
  g.SaveToFile();
  EXPECT_EQ(ReadFile(file),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
            "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\n<r>\xC4\xE0</r>\n");
}

// A stream that fails after its first bytes.
class FailingStream : public rtl::TStream {
 public:
  std::size_t Read(void*, std::size_t) override { return 0; }
  void Write(const void*, std::size_t count) override {
    if ((written_ += count) > 16) throw rtl::EWriteError("Stream write error");
  }

 private:
  std::size_t written_ = 0;
};

// Runs `body` in a child process, as an ordinary user when the test runs as
// root (for whom every folder is writable); gives its exit code.
int InChildProcess(const std::function<int()>& body) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SourceDocument, FailedSaveLeavesTheSourceByteIdentical) {
  TempDir dir;
  std::string file = dir.Write("uDemo.xml", kUnit);
  TGenerateHTML g;
  g.SetSourceFile(file);
  g.LoadFromFile();
  g.SetAddLink(true);
  g.SetSchema("doc.xsl");
  FailingStream failing;
  EXPECT_THROW(g.SaveToStream(failing), rtl::Exception);

  // A folder where no temporary file can be created.
  ::chmod(dir.path().c_str(), 0555);
  ::chmod(file.c_str(), 0666);
  int outcome = InChildProcess([&] {
    try {
      g.SaveToFile();
    } catch (const rtl::EFCreateError&) {
      return 0;
    } catch (...) {
      return 2;
    }
    return 1;
  });
  ::chmod(dir.path().c_str(), 0755);
  if (outcome == 77) GTEST_SKIP() << "cannot switch to an ordinary user";
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(ReadFile(file), kUnit);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(SourceDocument, CreateDocumentKeepsAnExistingDocument) {
  TGenerateHTML g;
  xmlsvc::XmlDocument* first = &g.GetDocument();
  EXPECT_EQ(&g.GetDocument(), first);
  std::unique_ptr<xmlsvc::XmlDocument> doc = xmlsvc::XmlDocument::Create();
  xmlsvc::XmlDocument* raw = doc.get();
  doc->SetAsync(true);
  g.CreateDocument(doc);
  EXPECT_EQ(doc.get(), raw);
  EXPECT_FALSE(doc->Async());
}

}  // namespace
