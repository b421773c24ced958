// Writing a link into each real compiler file keeps the document it holds.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/StylesheetLink.h"
#include "engine/uMain.h"
#include "xmlsvc/XmlServices.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;

// Parses the text and saves it again, so two texts give equal results when they hold the same
// document. With addLink the link is set on the parsed document, which gives the reference for the
// link that SaveToFile writes into the text.
std::string Serialised(const std::string& text, bool addLink) {
  auto doc = xmlsvc::XmlDocument::Create();
  rtl::TMemoryStream in(text);
  doc->Load(in);
  if (addLink) engine::SetStylesheetLink(*doc, "../xsl/doc.xsl");
  rtl::TMemoryStream out;
  doc->Save(out);
  return out.Data();
}

TEST(CorpusRoundTrip, LinkWrittenIntoTheTextGivesTheSameDocument) {
  const std::string corpus = VELTRANE_CORPUS_DIR;
  if (corpus.empty() || !std::filesystem::is_directory(corpus)) {
    GTEST_SKIP() << "the Delphi documentation corpus is not on this machine";
  }
  xmlsvc::InitializeXmlServices();
  int converted = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".xml") continue;
    // Each file is worked on as a copy in its own temporary folder, because SaveToFile writes the
    // source file in place and the corpus must stay as it is.
    testsupport::TempDir dir;
    const std::string original = ReadFile(testsupport::Utf8(entry.path()));
    const std::string file = dir.Write("unit.xml", original);
    engine::TGenerateHTML g;
    g.SetSourceFile(file);
    try {
      g.LoadFromFile();
    } catch (const rtl::Exception&) {
      continue;  // not well-formed
    }
    // Both settings must be in place before SaveToFile, which writes the link from them.
    g.SetAddLink(true);
    g.SetSchema("../xsl/doc.xsl");
    g.SaveToFile();
    const std::string written = ReadFile(file);
    // The size check after this one adds the link line with its two-byte line end, and takes one
    // byte off for a file without any CRLF, where the link line ends in LF alone.
    EXPECT_EQ(Serialised(written, false), Serialised(original, true)) << entry.path();
    // Only the link line was added.
    EXPECT_EQ(written.size(), original.size() +
                                  std::string("<?xml-stylesheet type=\"text/xsl\" "
                                              "href=\"../xsl/doc.xsl\"?>\r\n")
                                      .size() -
                                  (original.find("\r\n") == std::string::npos ? 1 : 0))
        << entry.path();
    ++converted;
  }
  // Files that fail to load are passed over silently, so only this exact count reveals a corpus
  // file that stopped loading.
  EXPECT_EQ(converted, 37);
}

}  // namespace
