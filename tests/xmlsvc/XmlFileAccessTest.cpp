// How the XML services find and read the files that a document names:
// relative references resolve against the document's own path (a file
// path, whatever characters its folders hold), and only regular files are
// ever read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpecialFiles.h"
#include "XmlTestHelpers.h"
#include "rtl/FileSystem.h"
#include "support/PlatformFacts.h"
#include "support/TempDir.h"
#include "xmlsvc/XmlServices.h"

namespace {

using xmlsvctest::Compile;
using xmlsvctest::LoadText;
using xmlsvctest::OleFailure;
using xmlsvctest::Sheet;

std::string TransformFile(xmlsvc::XslTemplate& xsl, const std::string& text,
                          const std::string& path) {
  auto doc = LoadText(text, path);
  auto processor = xsl.CreateProcessor();
  rtl::TMemoryStream output;
  processor->SetInput(*doc);
  processor->SetOutput(output);
  processor->Transform();
  return output.Data();
}

// Folder names are free text: '#', '?' and '%' are no URI syntax in them.
// Each folder's parent holds decoys that a URI reading of the path would
// reach instead.
TEST(XmlFileAccess, PathsWithUriCharactersAreFilePaths) {
  std::vector<const char*> folders = {"ha#sh", "pct%41", "100%", "Папка с пробелом", "a%2Fb"};
  if (!testsupport::kPlatform.windows) folders.push_back("q?x=1");  // no name on Windows
  for (const char* folder : folders) {
    testsupport::TempDir dir;
    const std::string base = dir / "top/" + folder;
    dir.Write("top/inc.xsl", Sheet("<xsl:template name=\"t\">decoy</xsl:template>"));
    dir.Write("top/beside.xml", "<d>decoy</d>");
    dir.Write(std::string("top/") + folder + "/inc.xsl",
              Sheet("<xsl:template name=\"t\">included</xsl:template>"));
    dir.Write(std::string("top/") + folder + "/beside.xml", "<d>beside</d>");
    auto xsl = Compile(Sheet("<xsl:include href=\"inc.xsl\"/><xsl:output method=\"text\"/>"
                             "<xsl:template match=\"/\"><xsl:call-template name=\"t\"/>,"
                             "<xsl:value-of select=\"document(/src/@ref, /)/d\"/></xsl:template>"),
                       base + "/style.xsl");
    EXPECT_EQ(TransformFile(*xsl, "<src ref=\"beside.xml\"/>", base + "/source.xml"),
              "included,beside")
        << folder;
  }
}

// A path that leads off this computer (a share of a server, or a device
// path that stands in for one here) is read only on the share of the
// document that the reference comes from.
TEST(XmlFileAccess, OtherComputersAreOutOfReach) {
  if (!testsupport::kPlatform.windows) GTEST_SKIP() << "every path is local on POSIX";
  testsupport::TempDir dir;
  dir.Write("data.xml", "<d>here</d>");
  dir.Write("inc.xsl", Sheet("<xsl:template name=\"t\">included</xsl:template>"));
  std::string local = dir.path();
  for (char& c : local) {
    if (c == '\\') c = '/';
  }
  const std::string elsewhere = "file://./" + local;  // the same files through "\\.\"
  const std::string read =
      "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
      "[<xsl:value-of select=\"document(/src/@ref, /)/d\"/>]</xsl:template>";
  auto xsl = Compile(Sheet(read), dir / "style.xsl");
  EXPECT_EQ(TransformFile(*xsl, "<src ref=\"file:///" + local + "/data.xml\"/>", dir / "s.xml"),
            "[here]");
  EXPECT_EQ(TransformFile(*xsl, "<src ref=\"" + elsewhere + "/data.xml\"/>", dir / "s.xml"), "[]");
  std::string message = OleFailure(
      [&] { Compile(Sheet("<xsl:include href=\"" + elsewhere + "/inc.xsl\"/>"), dir / "s.xsl"); });
  EXPECT_NE(message.find("unable to load"), std::string::npos) << message;

  // From a source and a stylesheet on that share, the share is in reach.
  const std::string share = "\\\\.\\" + dir.path();
  EXPECT_EQ(TransformFile(*xsl, "<src ref=\"data.xml\"/>", share + "\\s.xml"), "[here]");
  auto shared = Compile(Sheet("<xsl:include href=\"inc.xsl\"/><xsl:output method=\"text\"/>"
                              "<xsl:template match=\"/\"><xsl:call-template name=\"t\"/>"
                              "</xsl:template>"),
                        share + "\\style.xsl");
  EXPECT_EQ(xmlsvctest::Transform(*shared, "<a/>"), "included");
}

// A relative path is taken against the current directory, as a file name
// would be.
TEST(XmlFileAccess, RelativeDocumentPathResolvesAgainstTheCurrentDirectory) {
  testsupport::TempDir dir;
  dir.Write("data.xml", "<d>here</d>");
  auto xsl =
      Compile(Sheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                    "<xsl:value-of select=\"document('data.xml', /)/d\"/></xsl:template>"));
  // Up to the root from the current directory, then down to the file.
  const std::string cwd = rtl::GetCurrentDir();
  const char separator = testsupport::kPlatform.separator;
  const std::size_t root = testsupport::kPlatform.windows ? 3 : 1;  // "C:\" or "/"
  if (cwd.substr(0, root) != dir.path().substr(0, root)) {
    GTEST_SKIP() << "the current folder and the temporary folder are on different drives";
  }
  std::string relative;
  for (char c : cwd.substr(root - 1)) {
    if (c == separator) relative += std::string("..") + separator;
  }
  relative += dir.path().substr(root) + separator + "source.xml";
  EXPECT_EQ(TransformFile(*xsl, "<src/>", relative), "here");
}

// Devices, FIFOs, sockets and folders count as missing: an import fails
// naming its target, document() gives an empty node-set, and nothing waits
// for input.
TEST(XmlFileAccess, OnlyRegularFilesAreRead) {
  testsupport::TempDir dir;
  const bool windows = testsupport::kPlatform.windows;
  if (!windows) {
    ASSERT_TRUE(xmlsvctest::MakeFifo(dir / "fifo"));
  }
  xmlsvctest::FifoWriter writer(dir / "fifo");
  xmlsvctest::LocalSocketFile socket(dir / "socket");
  dir.MakeDir("folder.xsl");
  // Windows has devices under reserved names instead of FIFOs and sockets,
  // and a full path is a reference only as a file URI.
  std::string folderUri = "file:///" + (dir / "folder.xsl");
  for (char& c : folderUri) {
    if (c == '\\') c = '/';
  }
  const std::vector<std::pair<std::string, std::string>> references =
      windows ? std::vector<std::pair<std::string, std::string>>{{folderUri, dir / "folder.xsl"},
                                                                 {"NUL", "NUL"},
                                                                 {"CON", "CON"}}
              : std::vector<std::pair<std::string, std::string>>{
                    {dir / "fifo", dir / "fifo"},    {dir / "folder.xsl", dir / "folder.xsl"},
                    {"/dev/null", "/dev/null"},      {"/dev/zero", "/dev/zero"},
                    {"/dev/stdin", "/dev/stdin"},    {"/dev/tty", "/dev/tty"},
                    {dir / "socket", dir / "socket"}};
  for (const auto& [target, shown] : references) {
    std::string message =
        OleFailure([&] { Compile(Sheet("<xsl:import href=\"" + target + "\"/>")); });
    EXPECT_NE(message.find("unable to load " + shown), std::string::npos) << message;
    auto xsl =
        Compile(Sheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                      "[<xsl:value-of select=\"count(document('" +
                      target +
                      "'))\"/>]"
                      "</xsl:template>"));
    EXPECT_EQ(xmlsvctest::Transform(*xsl, "<a/>"), "[0]") << target;
  }
}

}  // namespace
