/*
 * Checks on a real Linux file system how source files are rewritten and how output pages are made,
 * replaced or dropped. The tests run RewriteFile or OutputFile inside a fresh TempDir, then look
 * at the result from outside: content, inode, mode, extended attributes and the names left in the
 * folder. An unchanged inode means the same file is still there, a new one that another file took
 * over its name. The write-step hook is shared by the whole process: one helper sets it in a
 * forked child to die at a chosen step, and one test sets it to count temporary files and clears
 * it afterwards.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/SafeFiles.h"
#include "rtl/ScratchName.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

// Uses lstat, so a symbolic link is described itself and not its target. If the call fails, the
// test is marked as failed but goes on with a zeroed struct.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Lists one level only, without going into subfolders. The set makes comparisons independent of
// the order in which the folder yields its entries.
std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Catches EFCreateError alone; another exception passes through and fails the test. The marker
// returned when nothing was thrown equals none of the expected messages, so a write that wrongly
// succeeds shows up in the comparison.
template <class F>
std::string FailureOf(F&& f) {
  try {
    f();
  } catch (const rtl::EFCreateError& e) {
    return e.Message();
  }
  return "<no EFCreateError>";
}

// The ACL entry "user 65534 may read" in the kernel's extended-attribute
// form, beside the owner, group, mask and other entries.
std::string AclWithOneUserEntry() {
  std::string acl;
  // Values are appended as raw bytes without padding: 4 for the version, then five entries of 2 +
  // 2 + 4, which makes 44 bytes in all.
  auto put16 = [&](std::uint16_t v) { acl.append(reinterpret_cast<const char*>(&v), 2); };
  auto put32 = [&](std::uint32_t v) { acl.append(reinterpret_cast<const char*>(&v), 4); };
  put32(2);  // version
  // Permission 6 is read and write, 4 is read. The id counts just for the named user, 65534; the
  // other entries carry ~0u, the mark for no id.
  const struct {
    std::uint16_t tag, perm;
    std::uint32_t id;
  } entries[] = {{0x01, 6, ~0u}, {0x02, 4, 65534}, {0x04, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 4, ~0u}};
  for (const auto& e : entries) {
    put16(e.tag);
    put16(e.perm);
    put32(e.id);
  }
  return acl;
}

std::string XattrOf(const std::string& path, const char* name) {
  char value[256];
  ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("<none>") : std::string(value, static_cast<std::size_t>(n));
}

// How a source file is reached, and what the rewrite must keep of it.
struct IdentityCase {
  const char* what;
  // An empty name means that the file system lacks the feature, and the case is skipped.
  std::function<std::string(const TempDir&)> make;  // returns the name to rewrite
  // Gets the same folder and the name that `make` returned, after the new content has been
  // confirmed.
  std::function<void(const TempDir&, const std::string&)> check;
};

TEST(RewriteFile, KeepsTheFileItsNamesAndItsAttributes) {
  const IdentityCase cases[] = {
      {"mode", [](const TempDir& d) {
         std::string f = d.Write("a.xml", "old");
         ::chmod(f.c_str(), 0640);
         return f;
       },
       [](const TempDir& d, const std::string&) {
         // The mask 07777 drops the file type from st_mode but keeps the set-ID and sticky bits,
         // so gaining one of those would fail too.
         EXPECT_EQ(StatOf(d / "a.xml").st_mode & 07777, 0640u);
       }},
      {"symlink", [](const TempDir& d) {
         d.Write("real/a.xml", "old");
         // The link's text is relative and is resolved from the folder the link is in, hence
         // "real/a.xml" without the temporary path.
         std::filesystem::create_symlink("real/a.xml", d / "link.xml");
         return d / "link.xml";
       },
       [](const TempDir& d, const std::string& name) {
         // Renaming a new file over the link would leave a regular file here and the old content
         // in real/a.xml.
         EXPECT_TRUE(S_ISLNK(StatOf(name).st_mode));
         EXPECT_EQ(ReadFile(d / "real/a.xml"), "new");
       }},
      {"hard link", [](const TempDir& d) {
         std::string f = d.Write("a.xml", "old");
         std::filesystem::create_hard_link(f, d / "other.xml");
         return f;
       },
       [](const TempDir& d, const std::string& name) {
         EXPECT_EQ(ReadFile(d / "other.xml"), "new");
         // Both names must still lead to one inode. Swapping in a new file under one name would
         // leave the other with the old content.
         EXPECT_EQ(StatOf(name).st_ino, StatOf(d / "other.xml").st_ino);
       }},
      {"extended attribute", [](const TempDir& d) {
         std::string f = d.Write("a.xml", "old");
         // 8 is the length of "compiler" without its terminator.
         if (::setxattr(f.c_str(), "user.origin", "compiler", 8, 0) != 0) return std::string();
         return f;
       },
       [](const TempDir&, const std::string& name) {
         EXPECT_EQ(XattrOf(name, "user.origin"), "compiler");
       }},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string name = c.make(dir);
    if (name.empty()) {
      std::cout << "skipped " << c.what << ": not supported by this file system\n";
      continue;
    }
    rtl::RewriteFile(name, "new");
    EXPECT_EQ(ReadFile(name), "new");
    c.check(dir, name);
    for (const std::string& n : NamesIn(dir.path())) EXPECT_FALSE(rtl::IsScratchName(n)) << n;
  }
}

TEST(RewriteFile, AnotherUsersFileKeepsOwnerGroupSpecialBitsAndAcl) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  TempDir dir;
  std::string file = dir.Write("a.xml", "old");
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(file.c_str(), 02664), 0);
  const std::string acl = AclWithOneUserEntry();
  const bool hasAcl =
      ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  const bool hasXattr = ::setxattr(file.c_str(), "user.origin", "compiler", 8, 0) == 0;
  // Taken before the rewrite, to show afterwards that a different file has the name. Owner, group
  // and attributes therefore have to be carried over to that file.
  const ino_t inode = StatOf(file).st_ino;

  rtl::RewriteFile(file, "new");

  struct stat st = StatOf(file);
  EXPECT_EQ(ReadFile(file), "new");
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  // Just the special bits are compared, because setting the ACL turns the group bits of 0664 into
  // the ACL's mask, which is read only.
  EXPECT_EQ(st.st_mode & 07000, 02000u);
  EXPECT_NE(st.st_ino, inode);  // replaced, not written in place
  if (!hasAcl || !hasXattr) std::cout << "ACL or extended attributes not supported here\n";
  if (hasAcl) {
    EXPECT_EQ(XattrOf(file, "system.posix_acl_access").size(), acl.size());
  }
  if (hasXattr) {
    EXPECT_EQ(XattrOf(file, "user.origin"), "compiler");
  }
}

TEST(RewriteFile, RefusesFilesThatMayNotBeWrittenAndLeavesThemWhole) {
  TempDir dir;
  std::string readOnly = dir.Write("ro.xml", "old");
  ::chmod(readOnly.c_str(), 0444);
  // Whoever runs the program, root included.
  EXPECT_EQ(FailureOf([&] { rtl::RewriteFile(readOnly, "new"); }),
            "Cannot create file \"" + readOnly + "\". Permission denied");
  EXPECT_EQ(ReadFile(readOnly), "old");

  std::string held = dir.Write("held.xml", "old");
  {
    // The open reader has to outlive the attempt, since it is what makes the file count as in use.
    rtl::TFileStream reader(held, rtl::FileMode::OpenRead);
    EXPECT_EQ(FailureOf([&] { rtl::RewriteFile(held, "new"); }),
              "Cannot create file \"" + held +
                  "\". The process cannot access the file because it is being used by another "
                  "process");
  }
  EXPECT_EQ(ReadFile(held), "old");
  // An exact list of names, so a scratch file left by either refusal would fail here.
  EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"ro.xml", "held.xml"}));
}

// Runs `write` in a child that dies at `step` as a killed process would.
// Returns whether the child reached the step.
bool DiesAtStep(const std::string& step, const std::function<void()>& write) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // The hook is a plain function pointer, so its lambda can capture nothing and finds the step
    // through a static. The child sets it in its own copy of the memory; the parent's hook stays
    // as it was.
    static std::string target;
    target = step;
    rtl::SetWriteStepHook([](const char* reached) {
      // _exit runs no destructors, so nothing tidies up the scratch files, as with a real kill.
      // Status 9 tells this end from 0, the write finished, and 1, it threw.
      if (target == reached) ::_exit(9);
    });
    // An exception must not leave the child, or it would carry on as a second copy of the test
    // program.
    try {
      write();
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 9;
}

TEST(RewriteFile, AKillAtAnyStepLeavesTheOldOrTheNewContent) {
  const char* steps[] = {"opened",  "temporary-written", "temporary-durable", "renamed",
                         "backup-written", "truncated", "rewritten"};
  // Gathers steps over both rounds, since a file with one name and a hard-linked one need not pass
  // through the same steps.
  std::set<std::string> reached;
  for (bool hardLinked : {false, true}) {
    for (const char* step : steps) {
      SCOPED_TRACE(std::string(step) + (hardLinked ? " (hard-linked)" : ""));
      TempDir dir;
      std::string file = dir.Write("a.xml", "old content");
      if (hardLinked) std::filesystem::create_hard_link(file, dir / "b.xml");
      // The write ended without reaching this step, so there is no interrupted state to look at.
      if (!DiesAtStep(step, [&] { rtl::RewriteFile(file, "new"); })) continue;
      reached.insert(step);

      std::string content = ReadFile(file);
      std::vector<std::string> backups;
      for (const std::string& n : NamesIn(dir.path())) {
        if (n == "a.xml" || n == "b.xml") continue;
        EXPECT_TRUE(rtl::IsScratchName(n)) << n;
        // Scratch names that are not temporary ones are the backups of old content.
        if (!rtl::IsTemporaryScratchName(n)) backups.push_back(n);
      }
      if (content != "old content" && content != "new") {
        // Only an in-place rewrite may be caught half way, and then the old
        // content waits beside it.
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(ReadFile(dir / backups[0]), "old content");
      }
      // A later run clears what the killed one left, except backups.
      rtl::RemoveStaleScratchFiles(dir.path());
      for (const std::string& n : NamesIn(dir.path())) EXPECT_FALSE(rtl::IsTemporaryScratchName(n));
      // For a hard-linked file with one backup this is 2 + 1 = 3 names; for a single file without
      // a backup it is 1.
      EXPECT_EQ(NamesIn(dir.path()).size(), (hardLinked ? 2u : 1u) + backups.size());
    }
  }
  // A misspelt or dropped step would be reached in neither round and leave 6 instead of 7.
  EXPECT_EQ(reached.size(), std::size(steps));  // every step is a real one
}

TEST(OutputFile, ReplacesWhateverIsAtTheNameAsAName) {
  TempDir dir;
  std::string victim = dir.Write("victim.txt", "precious");
  std::filesystem::create_symlink(victim, dir / "link.html");
  std::filesystem::create_hard_link(victim, dir / "hard.html");
  // The first two names lead to the victim, by symbolic and by hard link; the third does not exist
  // yet.
  for (const char* name : {"link.html", "hard.html", "new.html"}) {
    SCOPED_TRACE(name);
    rtl::OutputFile page(dir / name);
    page.Stream().Write("<p/>", 4);
    rtl::FileId id = page.Commit();
    struct stat st = StatOf(dir / name);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The id from Commit must be that of the file now found under the name.
    EXPECT_EQ(st.st_ino, id.inode);
    EXPECT_EQ(ReadFile(dir / name), "<p/>");
  }
  EXPECT_EQ(ReadFile(victim), "precious");
  // The umask can be read only by setting it, so it is put back at once. With a umask of 022 the
  // new page must have mode 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(StatOf(dir / "new.html").st_mode & 0777, 0666u & ~mask);
}

// An old page that the new one equals in every respect stays untouched, its
// times with it; any difference (bytes, length, another name for it, mode
// bits the new page would lose, extended attributes) replaces it.
TEST(OutputFile, APageWithTheSameBytesStaysAsItWas) {
  const std::string page(70000, 'x');  // more than one read
  const struct {
    const char* what;
    std::string oldBytes;
    std::function<bool(const TempDir&, const std::string&)> prepare;  // false: unsupported
    bool stays;
  } cases[] = {
      {"same bytes", page, nullptr, true},
      {"same bytes, empty", "", nullptr, true},
      {"one byte differs", page.substr(0, page.size() - 1) + "y", nullptr, false},
      {"shorter", page.substr(1), nullptr, false},
      {"longer", page + "x", nullptr, false},
      {"hard link", page,
       [](const TempDir& d, const std::string& name) {
         std::filesystem::create_hard_link(name, d / "other.html");
         return true;
       },
       false},
      {"sticky bit", page,
       [](const TempDir&, const std::string& name) { return ::chmod(name.c_str(), 01644) == 0; },
       false},
      {"extended attribute", page,
       [](const TempDir&, const std::string& name) {
         return ::setxattr(name.c_str(), "user.origin", "veltrane", 8, 0) == 0;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string name = dir.Write("a.html", c.oldBytes);
    if (c.prepare && !c.prepare(dir, name)) {
      std::cout << "skipped " << c.what << ": not supported by this file system\n";
      continue;
    }
    // A time far in the past, set after `prepare`, so a replaced page is sure to show another
    // modification time.
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), past, 0), 0);
    const struct stat before = StatOf(name);
    // The empty case commits without writing; the others write the full page, whatever the old
    // file held.
    const bool empty = c.oldBytes.empty();
    rtl::OutputFile out(name);
    if (!empty) out.Stream().Write(page.data(), page.size());
    const rtl::FileId id = out.Commit();
    const struct stat after = StatOf(name);
    EXPECT_EQ(ReadFile(name), empty ? "" : page);
    EXPECT_EQ(id.inode, after.st_ino);
    // Compared with `stays` and not just asserted, so the check works both ways: kept pages keep
    // their inode, others must get a new one.
    EXPECT_EQ(after.st_ino == before.st_ino, c.stays);
    EXPECT_EQ(after.st_mtim.tv_sec == before.st_mtim.tv_sec, c.stays);
    if (!c.stays) {
      // The sticky bit is not carried over: 01644 becomes 0644.
      EXPECT_EQ(after.st_mode & 07777, before.st_mode & 0777);
    }
    if (std::filesystem::exists(dir / "other.html")) {
      // The other name still leads to the old file, so the page was not written through the hard
      // link.
      EXPECT_EQ(StatOf(dir / "other.html").st_ino, before.st_ino);
    }
    for (const std::string& n : NamesIn(dir.path())) EXPECT_FALSE(rtl::IsScratchName(n)) << n;
  }
}

// Temporary files made by OutputFile since the hook was set.
int temporariesMade = 0;
void CountTemporaries(const char* step) {
  if (std::string_view(step) == "temporary-made") ++temporariesMade;
}

// A re-run over pages in one folder: the first page that stays shows what a
// new file there starts with; later pages that stay need no temporary file
// while the folder is as it was; a page that changes gets one, and so does
// a page after the folder changed.
TEST(OutputFile, PagesThatStayInAFolderMakeNoTemporaryFile) {
  const std::string page = "<p>page</p>";
  // The order of the rows matters: they share one folder, and the expected number of temporaries
  // depends on what earlier rows did to it.
  const struct {
    const char* what;
    std::string newBytes;
    std::function<bool(const TempDir&)> before;  // false: unsupported here
    bool stays;
    int temporaries;
  } pages[] = {
      {"first page, same bytes", page, nullptr, true, 1},
      {"same bytes", page, nullptr, true, 0},
      {"same bytes again", page, nullptr, true, 0},
      {"other bytes of the same length", "<p>pagf</p>", nullptr, false, 1},
      {"same bytes after a page was replaced", page, nullptr, true, 1},
      {"longer, beyond one flush", page + std::string(300000, 'x'), nullptr, false, 1},
      {"same bytes, the folder's mode changed", page,
       [](const TempDir& d) { return ::chmod(d.path().c_str(), 0750) == 0; }, true, 1},
      {"same bytes, a default ACL on the folder now", page,
       [](const TempDir& d) {
         // A new file would inherit the extra user entry that the old page lacks, so the page is
         // replaced although its bytes are equal.
         const std::string acl = AclWithOneUserEntry();
         return ::setxattr(d.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(),
                           0) == 0;
       },
       false, 1},
  };
  TempDir dir;
  std::vector<std::string> names;
  // The pages are all written before the first run, because adding a name later would change the
  // folder and cost a temporary file.
  for (std::size_t i = 0; i < std::size(pages); ++i) {
    names.push_back(dir.Write("p" + std::to_string(i) + ".html", page));
  }
  rtl::SetWriteStepHook(CountTemporaries);
  for (std::size_t i = 0; i < std::size(pages); ++i) {
    const auto& c = pages[i];
    SCOPED_TRACE(c.what);
    if (c.before && !c.before(dir)) {
      std::cout << "skipped " << c.what << ": not supported by this file system\n";
      continue;
    }
    const struct stat before = StatOf(names[i]);
    // Reset before the constructor, since a temporary file may be made there or as late as Commit.
    temporariesMade = 0;
    rtl::OutputFile out(names[i]);
    out.Stream().Write(c.newBytes.data(), c.newBytes.size());
    const rtl::FileId id = out.Commit();
    const struct stat after = StatOf(names[i]);
    EXPECT_EQ(ReadFile(names[i]), c.newBytes);
    EXPECT_EQ(id.inode, after.st_ino);
    EXPECT_EQ(after.st_ino == before.st_ino, c.stays);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    EXPECT_EQ(temporariesMade, c.temporaries);
  }
  // Without this, later tests in the process would go on calling the counter.
  rtl::SetWriteStepHook(nullptr);
  for (const std::string& n : NamesIn(dir.path())) EXPECT_FALSE(rtl::IsScratchName(n)) << n;
}

// A page begun without a temporary file whose folder may no longer be
// written when it turns out to differ fails as a page whose temporary file
// cannot be made at the start: with that message, and the old page stays.
TEST(OutputFile, APageThatCannotBeMadeLateLeavesTheOldPage) {
  TempDir dir;
  const std::string first = dir.Write("a.html", "old");
  const std::string second = dir.Write("b.html", "old");
  {
    // This page stays as it was, which lets the second one begin without a temporary file.
    rtl::OutputFile out(first);
    out.Stream().Write("old", 3);
    out.Commit();
  }
  rtl::OutputFile out(second);
  // Immutable: not even root may add a name.
  auto setImmutable = [&](bool on) {
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The present flags are read first, so that setting them back changes the immutable bit alone.
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) ::close(fd);
    return done;
  };
  if (!setImmutable(true)) GTEST_SKIP() << "the folder cannot be made immutable here";
  // The same length as "old" but other bytes, so the page has to be replaced. The failure is
  // expected from Commit, not from this call.
  out.Stream().Write("new", 3);
  const std::string failure = FailureOf([&] { out.Commit(); });
  // Writable again, so that a Discard that removed the name would show.
  setImmutable(false);
  out.Discard();
  EXPECT_EQ(failure, "Cannot create file \"" + second + "\". Operation not permitted");
  EXPECT_EQ(ReadFile(second), "old");
  EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"a.html", "b.html"}));
}

TEST(OutputFile, ADiscardedPageLeavesNeitherItsNameNorALinksTarget) {
  TempDir dir;
  std::string victim = dir.Write("victim.txt", "precious");
  std::filesystem::create_symlink(victim, dir / "link.html");
  dir.Write("stale.html", "old page");
  for (const char* name : {"link.html", "stale.html"}) {
    rtl::OutputFile page(dir / name);
    page.Stream().Write("half", 4);
    page.Discard();
  }
  {
    // Destruction without Commit counts as a discard, so other.html must not appear.
    rtl::OutputFile abandoned(dir / "other.html");  // destroyed without a word
    abandoned.Stream().Write("half", 4);
  }
  // Discarding removes the link itself and the old stale.html, while the link's target remains.
  EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"victim.txt"});
  EXPECT_EQ(ReadFile(victim), "precious");
}

TEST(OutputFile, APageHeldByAnotherProgramStaysAsItIs) {
  TempDir dir;
  std::string page = dir.Write("a.html", "in use");
  rtl::TFileStream reader(page, rtl::FileMode::OpenRead);
  // The constructor itself refuses, before a byte is written. The braces matter: with parentheses
  // the statement would declare a new variable called page.
  EXPECT_THROW(rtl::OutputFile{page}, rtl::EFCreateError);
  EXPECT_EQ(ReadFile(page), "in use");
  EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"a.html"});
}

}  // namespace
