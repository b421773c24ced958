// A file whose transformation outgrows memory fails with "Out of memory",
// and the run goes on with the next file: the program's own allocator tells
// the libraries' failed allocations apart, as the tests' does.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

TEST(OutOfMemoryRun, AFileThatOutgrowsMemoryFailsAloneWithOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers need their address space";
#else
  TempDir dir;
  // A string that doubles for ever in <grow/>; a plain page otherwise.
  dir.Write("s.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/grow\"><xsl:call-template name=\"grow\"><xsl:with-param "
            "name=\"s\" select=\"'0123456789abcdef'\"/></xsl:call-template></xsl:template>"
            "<xsl:template match=\"/plain\"><p>plain</p></xsl:template>"
            "<xsl:template name=\"grow\"><xsl:param name=\"s\"/><xsl:call-template name=\"grow\">"
            "<xsl:with-param name=\"s\" select=\"concat($s, $s)\"/></xsl:call-template>"
            "</xsl:template></xsl:stylesheet>");
  dir.Write("src/a.xml", "<grow/>");
  dir.Write("src/b.xml", "<plain/>");
  testsupport::RunOptions options;
  options.env = testsupport::WithLanguagePinned({"VELTRANE_JOBS=1"});
  // The program with an address space of 1 GB, which the string soon fills.
  const auto result = testsupport::RunBinary(
      "/bin/sh",
      {"-c", "ulimit -v 1000000 && exec \"$0\" \"$@\"", VELTRANE_BINARY, dir / "src/*.xml", "/t",
       dir / "s.xsl"},
      options);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find(dir / "src/a.xml" + "\n  EOutOfMemory: Out of memory\n"),
            std::string::npos)
      << result.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "src/a.html"));
  EXPECT_TRUE(std::filesystem::exists(dir / "src/b.html")) << result.out;
#endif
}

}  // namespace
