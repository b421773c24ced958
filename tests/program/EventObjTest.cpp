// The console event sink's lines, captured from standard output.
#include <gtest/gtest.h>

#include "program/EventObj.h"
#include "support/ConsoleCapture.h"
#include "support/PlatformFacts.h"

namespace {

// The sink's event methods are called directly with invented file names, and the captured text is
// compared as a whole. The sink remembers the last source folder between calls, so the order of
// calls decides where a header appears. Each call also reports through its last argument whether
// the run may go on.
TEST(EventObj, ErrorLinePadsTheClassNameToTenCharacters) {
  engine::TGenerateHTML g;
  program::TEventObj sink;
  testsupport::ConsoleCapture out;
  bool go = false;
  // A four-letter class name gets four blanks after its colon, while names of nine and twelve
  // letters get one and are not cut.
  sink.FileError(g, "src/a.xml", "ABCD", "four", go);
  EXPECT_TRUE(go);
  sink.FileError(g, "src/b.xml", "Exception", "nine", go);
  sink.FileError(g, "src/c.xml", "EOleSysError", "long", go);
  EXPECT_EQ(out.Finish(), testsupport::Console("src/a.xml\n  ABCD:    four\n"
                                               "src/b.xml\n  Exception: nine\n"
                                               "src/c.xml\n  EOleSysError: long\n"));
}

TEST(EventObj, HeadersFollowTheFolderWrittenLast) {
  engine::TGenerateHTML g;
  program::TEventObj sink;
  testsupport::ConsoleCapture out;
  bool go = true;
  // A file in the root folder is listed under "/", not under an empty name.
  sink.FileProcessed(g, "/a.xml", "/a.html", go);
  sink.FileProcessed(g, "x/b.xml", "", go);
  // An error prints its full path without a header and leaves the remembered folder alone, so
  // d.xml follows with no second header for x.
  sink.FileError(g, "y/c.xml", "Exception", "m", go);
  sink.FileProcessed(g, "x/d.xml", "x/d.html", go);
  sink.FileProcessed(g, "/e.xml", "/e.html", go);  // back to a folder seen before
  EXPECT_EQ(out.Finish(), testsupport::Console("Source:\n/\na.xml -> a.html\n"
                                               "Source:\nx\nb.xml -> \n"
                                               "y/c.xml\n  Exception: m\n"
                                               "d.xml -> d.html\n"
                                               "Source:\n/\ne.xml -> e.html\n"));
}

TEST(EventObj, BatchModeWritesNothingButStillLetsTheRunGoOn) {
  engine::TGenerateHTML g;
  program::TEventObj sink;
  sink.BatchMode = true;
  testsupport::ConsoleCapture out;
  bool go = false;
  sink.FileError(g, "a.xml", "Exception", "m", go);
  sink.FileProcessed(g, "b.xml", "b.html", go);
  EXPECT_TRUE(go);
  EXPECT_EQ(out.Finish(), "");
  // In batch mode the folder is not remembered either.
  EXPECT_EQ(sink.LastSourceDir, "");
}

}  // namespace
