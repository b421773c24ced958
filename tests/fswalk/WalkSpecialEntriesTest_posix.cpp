// The walker against what POSIX folders hold besides plain files and folders:
// special files, links, folders that cannot be read, and very deep trees.
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fswalk/WalkFiles.h"
#include "fswalk/WalkTestSupport.h"
#include "rtl/Exceptions.h"
#include "support/TempDir.h"

namespace {

using fswalk::faAnyFile;
using testsupport::TempDir;
using walktest::WalkNames;
using Names = std::vector<std::string>;

TEST(WalkFiles, SpecialFilesAndDanglingLinksAreNeverDelivered) {
  TempDir dir;
  dir.Write("real.xml", "");
  dir.Write("target.txt", "abc");
  ASSERT_EQ(::mkfifo((dir / "pipe.xml").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/null", (dir / "device.xml").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere.xml", (dir / "dangling.xml").c_str()), 0);
  ASSERT_EQ(::symlink("target.txt", (dir / "link.xml").c_str()), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir / "socket.xml";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  // Were the FIFO opened, the walk would block here.
  const auto found = walktest::WalkDetails(dir.path(), "*.xml");
  ::close(sock);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, dir / "link.xml");
  EXPECT_EQ(found[0].size, 3);  // the size of what the link leads to
  EXPECT_EQ(found[1].name, dir / "real.xml");
}

TEST(WalkFiles, LinksToFoldersAreEnteredUnlessWalkedAlready) {
  TempDir dir;
  TempDir elsewhere;
  dir.Write("a/x.xml", "");
  elsewhere.Write("y.xml", "");
  ASSERT_EQ(::symlink("..", (dir / "a/up").c_str()), 0);  // back to the start folder
  ASSERT_EQ(::symlink(".", (dir / "a/self").c_str()), 0);
  ASSERT_EQ(::symlink("a", (dir / "b").c_str()), 0);  // a sibling walked already
  ASSERT_EQ(::symlink(elsewhere.path().c_str(), (dir / "ext").c_str()), 0);
  ASSERT_EQ(::symlink("c2", (dir / "c1").c_str()), 0);  // a loop of links
  ASSERT_EQ(::symlink("c1", (dir / "c2").c_str()), 0);
  EXPECT_EQ(WalkNames(dir.path(), "*.xml"), (Names{dir / "a/x.xml", dir / "ext/y.xml"}));
}

// Walks `root` as the user "nobody", for whom a folder without rights is
// unreadable even when the test itself runs as root. Returns the names the
// walk reported; sets `skipped` when the identity cannot be changed or
// nobody cannot reach the folder `reachable`.
Names WalkAsNobody(const std::string& root, const std::string& reachable, bool& skipped) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {"pipe failed"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
    // The temporary folder may lie where nobody cannot reach.
    if (::access(reachable.c_str(), X_OK) != 0) ::_exit(77);
    std::string out;
    try {
      for (const std::string& name : WalkNames(root, "*.xml")) out += name + '\n';
    } catch (...) {
      ::_exit(2);
    }
    const bool written =
        ::write(pipeFds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  skipped = WIFEXITED(status) && WEXITSTATUS(status) == 77;
  if (!skipped && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    return {"the walk as nobody failed"};
  }
  Names names;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    names.push_back(text.substr(start, end - start));
  }
  return names;
}

TEST(WalkFiles, UnreadableSubFolderIsPassedOver) {
  TempDir dir;
  dir.Write("a.xml", "");
  dir.Write("locked/hidden-from-walk.xml", "");
  dir.Write("open/b.xml", "");
  dir.Write("z.xml", "");
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0), 0);
  const Names expected{dir / "a.xml", dir / "open/b.xml", dir / "z.xml"};
  if (::geteuid() != 0) {
    EXPECT_EQ(WalkNames(dir.path(), "*.xml"), expected);
    return;
  }
  // Root reads any folder: walk as an ordinary user instead.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  bool skipped = false;
  const Names names = WalkAsNobody(dir.path(), dir.path(), skipped);
  if (skipped) GTEST_SKIP() << "running as root, which reads any folder, and cannot become nobody";
  EXPECT_EQ(names, expected);
}

TEST(WalkFiles, UnreadableStartFolderGivesNoCallsAndRunsToTheEnd) {
  TempDir dir;
  dir.Write("locked/a.xml", "");
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    bool skipped = false;
    const Names names = WalkAsNobody(dir / "locked", dir.path(), skipped);
    if (skipped)
      GTEST_SKIP() << "running as root, which reads any folder, and cannot become nobody";
    EXPECT_EQ(names, Names{});
    return;
  }
  EXPECT_TRUE(fswalk::WalkFiles(dir / "locked", "*.xml", faAnyFile,
                                [](const std::string&, const fswalk::FileDetails&) {
                                  ADD_FAILURE() << "called";
                                  return true;
                                }));
}

// A chain of `depth` folders named "d" below `root`, made relative to each
// other so that no long path is ever handed to the system, with "f.xml" in
// every hundredth folder and at the bottom. Returns the names a walk reports.
Names MakeDeepTree(const std::string& root, int depth) {
  Names expected;
  std::string path = root;
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 1; level <= depth && fd >= 0; ++level) {
    const int next = ::mkdirat(fd, "d", 0755) == 0 ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY) : -1;
    ::close(fd);
    fd = next;
    path += "/d";
    if (fd >= 0 && (level % 100 == 0 || level == depth)) {
      const int file = ::openat(fd, "f.xml", O_WRONLY | O_CREAT, 0644);
      if (file >= 0) ::close(file);
      expected.push_back(path + "/f.xml");
    }
  }
  if (fd >= 0) ::close(fd);
  // Deepest first: "d" sorts before "f.xml" in every folder.
  return Names(expected.rbegin(), expected.rend());
}

// Takes the chain apart from the top, so that no step needs a long path.
void RemoveDeepTree(const std::string& root) {
  const std::string top = root + "/d";
  const std::string next = root + "/d/d";
  const std::string spare = root + "/next";
  for (;;) {
    ::unlink((top + "/f.xml").c_str());
    const bool more = ::rename(next.c_str(), spare.c_str()) == 0;
    ::rmdir(top.c_str());
    if (!more || ::rename(spare.c_str(), top.c_str()) != 0) break;
  }
}

struct DeepWalk {
  std::string root;
  Names names;
  bool done = false;
};

void* RunDeepWalk(void* arg) {
  auto* walk = static_cast<DeepWalk*>(arg);
  walk->names = WalkNames(walk->root, "*.xml");
  walk->done = true;
  return nullptr;
}

TEST(WalkFiles, WalksATreeDeeperThanAThousandLevelsOnASmallStack) {
  TempDir dir;
  const int depth = 1050;
  const Names expected = MakeDeepTree(dir.path(), depth);
  ASSERT_EQ(expected.size(), 11u);

  // A walk that recursed per level would overflow this stack.
#if defined(__SANITIZE_ADDRESS__)
  const std::size_t stackSize = 512 * 1024;
#else
  const std::size_t stackSize = 128 * 1024;
#endif
  DeepWalk walk{dir.path(), {}, false};
  pthread_attr_t attr;
  ASSERT_EQ(::pthread_attr_init(&attr), 0);
  ASSERT_EQ(::pthread_attr_setstacksize(&attr, stackSize), 0);
  pthread_t thread;
  ASSERT_EQ(::pthread_create(&thread, &attr, RunDeepWalk, &walk), 0);
  ::pthread_join(thread, nullptr);
  ::pthread_attr_destroy(&attr);
  RemoveDeepTree(dir.path());
  ASSERT_TRUE(walk.done);
  EXPECT_EQ(walk.names, expected);
}

TEST(WalkFiles, DetailsAreReadOnlyWhenAsked) {
  TempDir dir;
  const std::string file = dir.Write("a.xml", "12345");
  std::int64_t size = -1;
  WalkFiles(dir.path(), "*.xml", faAnyFile,
            [&](const std::string& name, const fswalk::FileDetails& details) {
              // Gone between the listing and the question: zeros, no failure.
              ::unlink(name.c_str());
              size = details.Size();
              EXPECT_EQ(details.LastWriteTime(), 0);
              return true;
            });
  EXPECT_EQ(size, 0);
}

}  // namespace
