// The console event sink's lines, captured from standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "program/EventObj.h"
#include "support/TempDir.h"

namespace {

// Sends standard output into a file for the life of the object.
class CapturedStdout {
 public:
  CapturedStdout() : file_(dir_ / "out") {
    fflush(stdout);
    saved_ = dup(1);
    int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
  }
  ~CapturedStdout() { Restore(); }
  std::string Text() {
    Restore();
    return testsupport::ReadFile(file_);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
  }
  testsupport::TempDir dir_;
  std::string file_;
  int saved_ = -1;
};

TEST(EventObj, ErrorLinePadsTheClassNameToTenCharacters) {
  engine::TGenerateHTML g;
  program::TEventObj sink;
  CapturedStdout out;
  bool go = false;
  sink.FileError(g, "src/a.xml", "ABCD", "four", go);
  EXPECT_TRUE(go);
  sink.FileError(g, "src/b.xml", "Exception", "nine", go);
  sink.FileError(g, "src/c.xml", "EOleSysError", "long", go);
  EXPECT_EQ(out.Text(),
            "src/a.xml\n  ABCD:    four\n"
            "src/b.xml\n  Exception: nine\n"
            "src/c.xml\n  EOleSysError: long\n");
}

TEST(EventObj, HeadersFollowTheFolderWrittenLast) {
  engine::TGenerateHTML g;
  program::TEventObj sink;
  CapturedStdout out;
  bool go = true;
  sink.FileProcessed(g, "/a.xml", "/a.html", go);
  sink.FileProcessed(g, "x/b.xml", "", go);
  sink.FileError(g, "y/c.xml", "Exception", "m", go);
  sink.FileProcessed(g, "x/d.xml", "x/d.html", go);
  sink.FileProcessed(g, "/e.xml", "/e.html", go);  // back to a folder seen before
  EXPECT_EQ(out.Text(),
            "Source:\n/\na.xml -> a.html\n"
            "Source:\nx\nb.xml -> \n"
            "y/c.xml\n  Exception: m\n"
            "d.xml -> d.html\n"
            "Source:\n/\ne.xml -> e.html\n");
}

TEST(EventObj, BatchModeWritesNothingButStillLetsTheRunGoOn) {
  engine::TGenerateHTML g;
  program::TEventObj sink;
  sink.BatchMode = true;
  CapturedStdout out;
  bool go = false;
  sink.FileError(g, "a.xml", "Exception", "m", go);
  sink.FileProcessed(g, "b.xml", "b.html", go);
  EXPECT_TRUE(go);
  EXPECT_EQ(out.Text(), "");
  EXPECT_EQ(sink.LastSourceDir, "");
}

}  // namespace
