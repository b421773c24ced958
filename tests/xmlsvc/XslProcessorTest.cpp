/*
 * Runs compiled stylesheets over small documents and compares the exact output, or the text of the
 * failure, with what callers may rely on. A stylesheet is compiled into a template, the template
 * creates a processor, and the processor needs an input and an output stream before Transform.
 * Reset drops those two, while parameters and functions stay until ClearParameters. Simple cases
 * go through the Transform helper; tests about reuse, parameters or streams hold the processor
 * themselves. OleFailure turns an exception into its message, so that failures are compared as
 * strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "LocalListener.h"
#include "XmlTestHelpers.h"
#include "support/TempDir.h"
#include "xmlsvc/XmlServices.h"

namespace {

using xmlsvctest::Compile;
using xmlsvctest::LoadText;
using xmlsvctest::OleFailure;
using xmlsvctest::SaveText;
using xmlsvctest::Sheet;
using xmlsvctest::Transform;
using xmlsvctest::Utf16Le;

TEST(XslProcessor, TransformsIntoTheStream) {
  auto xsl = Compile(
      Sheet("<xsl:output method=\"html\" encoding=\"utf-8\"/>"
            "<xsl:template match=\"/\"><html><body><h1><xsl:value-of select=\"/class/@name\"/></h1>"
            "<p><xsl:value-of select=\"/class/summary\"/></p></body></html></xsl:template>"));
  // The ampersand is a plain character in the parsed summary and has to be escaped again on the
  // way out. The Cyrillic text must stay as UTF-8 bytes and not turn into character references.
  std::string output =
      Transform(*xsl,
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                "<class name=\"TForm1\"><summary>Главная форма &amp; всё</summary></class>");
  EXPECT_EQ(output,
            "<html><body>\n<h1>TForm1</h1>\n<p>Главная форма &amp; всё</p>\n</body></html>\n");
}

TEST(XslProcessor, ReusedForManyInputsAndOutlivesItsTemplate) {
  auto xsl = Compile(
      Sheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">[<xsl:value-of select=\".\"/>]"
            "</xsl:template>"));
  auto processor = xsl->CreateProcessor();
  // The template is gone before the first transformation, so the processor must keep the compiled
  // stylesheet alive by itself.
  xsl.reset();
  auto doc = xmlsvc::XmlDocument::Create();
  // One document object is loaded again for each round. A result of [one] in the second round
  // would mean that the processor held on to the earlier content.
  for (const char* text : {"one", "two"}) {
    LoadText(*doc, std::string("<a>") + text + "</a>");
    rtl::TMemoryStream output;
    processor->Reset();
    processor->SetInput(*doc);
    processor->SetOutput(output);
    processor->Transform();
    EXPECT_EQ(output.Data(), std::string("[") + text + "]");
  }
  // The input is checked before the output: with both dropped by Reset the message is about the
  // document, and once that is set it is about the stream.
  processor->Reset();
  EXPECT_EQ(OleFailure([&] { processor->Transform(); }),
            "The transformation has no input document");
  processor->SetInput(*doc);
  EXPECT_EQ(OleFailure([&] { processor->Transform(); }), "The transformation has no output stream");
  // The failed load does not throw; it leaves the document without content. Transform then reports
  // a missing input, although SetInput was called with this same object.
  LoadText(*doc, "not xml");
  rtl::TMemoryStream output;
  processor->SetOutput(output);
  EXPECT_EQ(OleFailure([&] { processor->Transform(); }),
            "The transformation has no input document");
}

TEST(XslProcessor, FailingTransformationsCarryTheLibrarysText) {
  const struct {
    const char* name;
    std::string stylesheet;
    const char* expected;
  } cases[] = {
      {"message that terminates",
       Sheet("<xsl:template match=\"/\"><r><xsl:message>first note</xsl:message>"
             "<xsl:message terminate=\"yes\">Остановлено</xsl:message></r></xsl:template>"),
       "The stylesheet ended the transformation: Остановлено"},
      {"undeclared variable",
       Sheet("<xsl:template match=\"/\"><xsl:value-of select=\"$nowhere\"/></xsl:template>"),
       "Variable 'nowhere' has not been declared"},
      {"unknown function",
       Sheet("<xsl:template match=\"/\"><xsl:value-of select=\"f:g()\" xmlns:f=\"urn:f\"/>"
             "</xsl:template>"),
       // Its words differ between the library's versions.
       "function"},
  };
  for (const auto& c : cases) {
    auto xsl = Compile(c.stylesheet);
    std::string message = OleFailure([&] { Transform(*xsl, "<a/>"); });
    // The expected text may stand anywhere in the message, since the library can put a position or
    // context around it. Whatever it adds, the message must stay on one line.
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << c.name;
  }
}

TEST(XslProcessor, WritingFilesIsRefused) {
  testsupport::TempDir dir;
  // The folder sub does not exist, so the refusal must come before any folder is made for the
  // file; both paths are checked below.
  const std::string target = dir / "sub/written.txt";
  // The second argument of Sheet adds declarations to the stylesheet element. Without
  // extension-element-prefixes, exsl:document would be copied to the result as an ordinary element
  // and the test would prove nothing about writing.
  auto xsl =
      Compile(Sheet("<xsl:template match=\"/\"><r><exsl:document href=\"" + target +
                        "\" method=\"text\">data</exsl:document></r></xsl:template>",
                    " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\""));
  std::string message = OleFailure([&] { Transform(*xsl, "<a/>"); });
  EXPECT_NE(message.find("refused"), std::string::npos) << message;
  EXPECT_FALSE(testsupport::PathExists(target));
  EXPECT_FALSE(testsupport::PathExists(dir / "sub"));
}

TEST(XslProcessor, LocalDocumentsAreReadSafelyAndTheNetworkNotAtAll) {
  testsupport::TempDir dir;
  // The file lies beside leaky.xml, so a parser that followed the external entity would find it
  // and SECRET would turn up in the text. The internal entity i needs no file and is expanded in
  // the normal way, which gives inner| for data.xml.
  dir.Write("secret.txt", "SECRET");
  dir.Write("data.xml", "<!DOCTYPE d [<!ENTITY i \"inner\">]><d>&i;|</d>");
  dir.Write("leaky.xml",
            "<!DOCTYPE d [<!ENTITY s SYSTEM \"secret.txt\"><!ENTITY i \"inner\">]>"
            "<d>&i;|&s;</d>");
  // The path passed to Compile is the base for document(), which is how the bare names data.xml
  // and leaky.xml reach the temporary folder.
  auto xsl = Compile(Sheet("<xsl:output method=\"text\"/><xsl:param name=\"file\"/>"
                           "<xsl:template match=\"/\">"
                           "<xsl:value-of select=\"document($file)/d\"/></xsl:template>"),
                     dir / "style.xsl");
  auto doc = LoadText("<a/>");
  auto processor = xsl->CreateProcessor();
  auto run = [&](const std::string& file) {
    rtl::TMemoryStream output;
    // There is no Reset between the runs: giving the parameter again replaces its value, and the
    // input and the stream are set anew each time.
    processor->AddParameter("file", file);
    processor->SetInput(*doc);
    processor->SetOutput(output);
    processor->Transform();
    return output.Data();
  };
  EXPECT_EQ(run("data.xml"), "inner|");
  // The external entity is never read: the document that needs it fails the
  // transformation instead of losing its text.
  std::string leak = OleFailure([&] { run("leaky.xml"); });
  EXPECT_NE(leak.find(dir / "leaky.xml" + ": The document refers to the external entity 's'"),
            std::string::npos)
      << leak;
  EXPECT_EQ(leak.find("SECRET"), std::string::npos) << leak;

  // A listener is really waiting at the address, so an attempt to connect would be noticed. The
  // error text alone could not tell a refusal from a connection that failed.
  xmlsvctest::LocalListener listener;
  auto remote = Compile(Sheet("<xsl:template match=\"/\"><xsl:copy-of select=\"document('" +
                              listener.Url() + "x.xml')\"/></xsl:template>"));
  std::string message = OleFailure([&] { Transform(*remote, "<a/>"); });
  EXPECT_NE(message.find("refused"), std::string::npos) << message;
  EXPECT_FALSE(listener.WasContacted());
}

// libxslt strips whitespace in the source tree itself; the caller's
// document must come out of a transformation as it went in.
TEST(XslProcessor, InputDocumentIsLeftAlone) {
  auto xsl = Compile(
      Sheet("<xsl:strip-space elements=\"*\"/><xsl:template match=\"/\"><xsl:copy-of select=\".\"/>"
            "</xsl:template>"));
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc>\n  <a> x </a>\n  <b/>\n</doc>\n";
  auto doc = LoadText(text);
  // This is the blank text before the first child element, the very node that strip-space removes.
  // Taking it before the transformation lets the last check find a node that was removed and
  // created again, which the saved text would not show.
  xmlsvc::XmlNode firstText = doc->DocumentElement().FirstChild();
  auto processor = xsl->CreateProcessor();
  rtl::TMemoryStream output;
  processor->SetInput(*doc);
  processor->SetOutput(output);
  processor->Transform();
  // Text made up of blanks alone is stripped, while the blanks around x stay because that node has
  // other characters. The declaration names no encoding, as the stylesheet asks for none.
  EXPECT_EQ(output.Data(), "<?xml version=\"1.0\"?>\n<doc><a> x </a><b/></doc>\n");
  EXPECT_EQ(SaveText(*doc), text);
  EXPECT_EQ(doc->DocumentElement().FirstChild(), firstText);
}

TEST(XslProcessor, FailingOutputStreamFailsTheTransformation) {
  auto xsl =
      Compile(Sheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                    "<xsl:value-of select=\"/a\"/></xsl:template>"));
  auto doc = LoadText("<a>" + std::string(50000, 'x') + "</a>");
  auto processor = xsl->CreateProcessor();
  // The text of 50000 characters is well over the 10000 that the stream is built with, so writing
  // breaks off while output remains. The failure must carry the stream's own message.
  xmlsvctest::BrokenStream output("", 10000);
  processor->SetInput(*doc);
  processor->SetOutput(output);
  EXPECT_EQ(OleFailure([&] { processor->Transform(); }), "Stream write error");
}

TEST(XslProcessor, OutputEncodings) {
  // The input mixes Cyrillic with é so that each single-byte encoding here lacks one of the two.
  // What it lacks becomes a decimal reference: é is U+00E9, which is 233, and П is U+041F, which
  // is 1055. The expected value is a std::string because UTF-16 text contains zero bytes, at which
  // a plain C string would end.
  const struct {
    const char* encoding;
    const char* method;
    std::string expected;
  } cases[] = {
      {"utf-8", "xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>Привет café</r>"},
      {"windows-1251", "xml",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<r>\xCF\xF0\xE8\xE2\xE5\xF2 "
       "caf&#233;</r>"},
      {"koi8-r", "xml",
       "<?xml version=\"1.0\" encoding=\"koi8-r\"?>\n<r>\xF0\xD2\xC9\xD7\xC5\xD4 caf&#233;</r>"},
      {"cp866", "xml",
       "<?xml version=\"1.0\" encoding=\"cp866\"?>\n<r>\x8F\xE0\xA8\xA2\xA5\xE2 caf&#233;</r>"},
      {"windows-1252", "xml",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>&#1055;&#1088;&#1080;&#1074;&#1077;"
       "&#1090; caf\xE9</r>"},
      {"iso-8859-1", "xml",
       "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<r>&#1055;&#1088;&#1080;&#1074;&#1077;"
       "&#1090; caf\xE9</r>"},
      {"utf-16", "xml", Utf16Le("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<r>Привет café</r>")},
      {"windows-1251", "html",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
       "charset=windows-1251\"></head><body>\xCF\xF0\xE8\xE2\xE5\xF2 caf&#233;</body></html>\n"},
      {"koi8-r", "html",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">"
       "</head><body>\xF0\xD2\xC9\xD7\xC5\xD4 caf&#233;</body></html>\n"},
      {"utf-8", "html",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
       "</head><body>Привет café</body></html>\n"},
  };
  for (const auto& c : cases) {
    // The html cases need a head element, since the declaration of the encoding is put inside it.
    // The xml cases carry the encoding in the XML declaration, so one element is enough.
    std::string body = std::string(c.method) == "html"
                           ? "<html><head/><body><xsl:value-of select=\"/a\"/></body></html>"
                           : "<r><xsl:value-of select=\"/a\"/></r>";
    auto xsl = Compile(Sheet(std::string("<xsl:output method=\"") + c.method + "\" encoding=\"" +
                             c.encoding + "\" indent=\"no\"/>" + "<xsl:template match=\"/\">" +
                             body + "</xsl:template>"));
    EXPECT_EQ(Transform(*xsl, "<a>Привет café</a>"), c.expected) << c.encoding << " " << c.method;
  }
  // An unknown encoding does not stop the compilation, which runs here outside OleFailure; the
  // failure comes with the transformation.
  auto unknown =
      Compile(Sheet("<xsl:output encoding=\"x-no-such\"/><xsl:template match=\"/\">"
                    "<r/></xsl:template>"));
  EXPECT_EQ(OleFailure([&] { Transform(*unknown, "<a/>"); }), "Unsupported encoding x-no-such");
}

// An HTML page declares its encoding in the same form whatever the version
// of the library: a declaration of the stylesheet's own stays, and a page
// without a head gets none.
TEST(XslProcessor, HtmlEncodingDeclarationKeepsItsForm) {
  // The spelling shows whose declaration it is: an added one says Content-Type, the stylesheet's
  // own keeps its small letters and is not doubled. With no encoding asked the page declares
  // UTF-8. A result whose root is html counts as HTML when no method is given, yet with method xml
  // it gets no meta element.
  const struct {
    const char* name;
    const char* output;  // xsl:output attributes
    const char* page;    // literal result
    const char* expected;
  } cases[] = {
      {"no encoding asked", "method=\"html\"", "<html><head><title>t</title></head></html>",
       "<html><head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
       "<title>t</title>\n</head></html>\n"},
      {"own declaration", "method=\"html\" encoding=\"utf-8\"",
       "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>"
       "</head></html>",
       "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
       "</head></html>\n"},
      {"no head", "method=\"html\" encoding=\"utf-8\"", "<html><body>b</body></html>",
       "<html><body>b</body></html>\n"},
      {"html result without a method", "encoding=\"utf-8\"", "<html><head/></html>",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
       "</head></html>\n"},
      {"xml output", "method=\"xml\" encoding=\"utf-8\"", "<html><head/></html>",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html><head/></html>\n"},
  };
  for (const auto& c : cases) {
    auto xsl = Compile(Sheet(std::string("<xsl:output ") + c.output + "/><xsl:template match=\"/\">" +
                             c.page + "</xsl:template>"));
    EXPECT_EQ(Transform(*xsl, "<a/>"), c.expected) << c.name;
  }
}

}  // namespace

namespace {

// One transformation of `doc`, with whatever the processor was given.
std::string RunOnce(xmlsvc::XslProcessor& processor, const xmlsvc::XmlDocument& doc) {
  rtl::TMemoryStream output;
  // Reset comes first so that nothing remains of the stream of an earlier call, which ended with
  // that call. It leaves parameters and functions in place, and the tests below depend on that.
  processor.Reset();
  processor.SetInput(doc);
  processor.SetOutput(output);
  processor.Transform();
  return output.Data();
}

// Parameters are strings as given, never expressions; they stay for every
// transformation of the processor until cleared.
TEST(XslProcessorParameters, StringValuesForTopLevelParams) {
  auto xsl = xmlsvctest::Compile(xmlsvctest::Sheet(
      "<xsl:output method=\"text\" encoding=\"utf-8\"/><xsl:param name=\"p\" select=\"'unset'\"/>"
      "<xsl:param name=\"q:n\" select=\"'unset'\"/><xsl:template match=\"/\">"
      "[<xsl:value-of select=\"$p\"/>|<xsl:value-of select=\"$q:n\"/>]</xsl:template>",
      " xmlns:q=\"urn:q\""));
  auto processor = xsl->CreateProcessor();
  auto doc = xmlsvctest::LoadText("<a/>");
  auto run = [&] { return RunOnce(*processor, *doc); };
  // Each value would change if it were evaluated: 1 + 2 would print 3, and $p would refer to the
  // parameter itself. The one with both kinds of quotes fits no XPath string literal. The empty
  // string is a value too and replaces the default, so the result is [|unset].
  for (const std::string value :
       {"plain", "it's", "say \"hi\"", "both ' and \"", "$p", "1 + 2", "concat('a')", "Привет", ""}) {
    processor->AddParameter("p", value);
    EXPECT_EQ(run(), "[" + value + "|unset]") << value;
  }
  // A namespaced parameter is named by its URI in braces, not by the stylesheet's prefix. The name
  // that no xsl:param declares is passed over without an error. p is still empty from the last
  // round of the loop, hence nothing before the bar.
  processor->AddParameter("{urn:q}n", "namespaced");
  processor->AddParameter("undeclared", "ignored");
  EXPECT_EQ(run(), "[|namespaced]");
  EXPECT_EQ(run(), "[|namespaced]");  // kept across Reset
  processor->ClearParameters();
  EXPECT_EQ(run(), "[unset|unset]");
}

// A top-level variable is not a parameter: a value given under its name
// leaves it alone.
TEST(XslProcessorParameters, TopLevelVariablesKeepTheirValues) {
  auto xsl = xmlsvctest::Compile(xmlsvctest::Sheet(
      "<xsl:output method=\"text\" encoding=\"utf-8\"/><xsl:variable name=\"v\" select=\"'own'\"/>"
      "<xsl:template match=\"/\"><xsl:value-of select=\"$v\"/></xsl:template>"));
  auto processor = xsl->CreateProcessor();
  auto doc = xmlsvctest::LoadText("<a/>");
  rtl::TMemoryStream output;
  // Giving the value raises no error, and the transformation runs on with the variable's own text.
  processor->AddParameter("v", "given");
  processor->SetInput(*doc);
  processor->SetOutput(output);
  processor->Transform();
  EXPECT_EQ(output.Data(), "own");
}

TEST(XslProcessorParameters, RefusedNamesAndValues) {
  // The template is a temporary that ends with this statement; the processor goes on without it.
  auto processor = xmlsvctest::Compile(xmlsvctest::Sheet("<xsl:template match=\"/\"/>"))->CreateProcessor();
  // A prefix is refused because there is nothing to resolve it against. The braced names lack the
  // closing brace or the local part, and 1st begins with a digit. The byte FF cannot occur in
  // UTF-8. The zero byte needs the explicit length 3 to get into the string, and it is refused
  // with the same words.
  const struct {
    std::string name;
    std::string value;
    const char* expected;
  } cases[] = {
      {"", "v", "Invalid parameter name "},
      {"a b", "v", "Invalid parameter name a b"},
      {"p:q", "v", "Invalid parameter name p:q"},
      {"{urn:q", "v", "Invalid parameter name {urn:q"},
      {"{urn:q}", "v", "Invalid parameter name {urn:q}"},
      {"1st", "v", "Invalid parameter name 1st"},
      {"p", "\xFF", "The value of parameter p is not UTF-8 text"},
      {"p", std::string("a\0b", 3), "The value of parameter p is not UTF-8 text"},
  };
  for (const auto& c : cases) {
    // AddParameter itself throws, so a bad name or value is reported where it is given and not at
    // the next transformation.
    EXPECT_EQ(OleFailure([&] { processor->AddParameter(c.name, c.value); }), c.expected) << c.name;
  }
}

}  // namespace

namespace {

// Joins its arguments with "+"; "fail" makes it throw.
class JoinFunctions : public xmlsvc::XslFunctions {
 public:
  // The name arrives without its prefix. For f:join(a/@n, 2, $arg) the result is join:+Привет+2+x,
  // and without arguments it is join: alone, so the number and order of the arguments can be read
  // from the output.
  std::string Call(const std::string& name, const std::vector<std::string>& arguments) const override {
    std::string joined = name + ":";
    for (const auto& argument : arguments) {
      if (argument == "fail") throw std::runtime_error("join refuses " + argument);
      joined += "+" + argument;
    }
    return joined;
  }
};

// Functions given to the processor are called with their arguments as
// strings, are known to function-available, and go with ClearParameters.
TEST(XslProcessorFunctions, CalledWithStringsUntilCleared) {
  // The arguments are a node set, a number and a parameter, to show that each reaches the function
  // as a string. The calls stand inside xsl:if because calling a function that is not registered
  // would fail the transformation, and the runs without functions must succeed.
  auto xsl = xmlsvctest::Compile(xmlsvctest::Sheet(
      "<xsl:output method=\"text\" encoding=\"utf-8\"/><xsl:param name=\"arg\" select=\"'x'\"/>"
      "<xsl:template match=\"/\">[<xsl:value-of select=\"function-available('f:join')\"/>|"
      "<xsl:if test=\"function-available('f:join')\"><xsl:value-of select=\"f:join(a/@n, 2, $arg)\"/>|"
      "<xsl:value-of select=\"f:join()\"/></xsl:if>]</xsl:template>",
      " xmlns:f=\"urn:f\""));
  auto processor = xsl->CreateProcessor();
  auto doc = xmlsvctest::LoadText("<a n=\"Привет\"/>");
  auto run = [&] { return RunOnce(*processor, *doc); };
  EXPECT_EQ(run(), "[false|]");
  // The processor shares ownership of the object, and the test keeps no pointer of its own to it.
  processor->SetFunctions("urn:f", {"join"}, std::make_shared<JoinFunctions>());
  EXPECT_EQ(run(), "[true|join:+Привет+2+x|join:]");
  processor->AddParameter("arg", "fail");
  // The exception thrown inside the function must come out of Transform as its failure, with the
  // text kept. The parameter supplies the argument that triggers it.
  EXPECT_NE(OleFailure(run).find("join refuses fail"), std::string::npos) << OleFailure(run);
  // This removes the functions and the argument fail together, so the last run succeeds and prints
  // what the first one did.
  processor->ClearParameters();
  EXPECT_EQ(run(), "[false|]");
}

}  // namespace
