// Writing a source back where the folder refuses new files: needs another
// user and a child process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "SourceSamples.h"
#include "engine/uMain.h"
#include "xmlsvc/XmlServices.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "support/TempDir.h"

namespace {

using engine::TGenerateHTML;
using enginetest::kUnit;
using testsupport::ReadFile;
using testsupport::TempDir;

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

}  // namespace
