#include "fswalk/IdentitySet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using fswalk::FileId;
using fswalk::IdentitySet;

constexpr std::uint64_t kMax = ~std::uint64_t{0};

// Each step adds one identity and expects whether it was new.
struct Step {
  FileId id;
  bool isNew;
};

TEST(IdentitySet, TellsEachIdentityApartFromEveryOther) {
  const std::vector<Step> steps = {
      {{0, 0}, true},  // the all-zero identity is an identity like any other
      {{0, 0}, false},
      {{1, 0}, true},
      {{0, 1}, true},
      {{5, 64}, true},  // neighbours that share a block of numbers
      {{5, 65}, true},
      {{5, 127}, true},
      {{5, 128}, true},
      {{5, 64}, false},
      {{5, 127}, false},
      {{6, 64}, true},  // the same number on another device
      {{kMax, kMax}, true},
      {{kMax, kMax - 1}, true},
      {{kMax, kMax}, false},
  };
  IdentitySet set;
  for (const Step& step : steps) {
    EXPECT_EQ(set.Insert(step.id), step.isNew) << step.id.device << ":" << step.id.inode;
  }
  EXPECT_EQ(set.Size(), 10u);
}

TEST(IdentitySet, KeepsEverythingWhileItGrows) {
  // Dense runs as a file system gives them, and scattered numbers across
  // devices, enough to make the table double many times.
  std::vector<FileId> ids;
  for (std::uint64_t inode = 1000; inode < 41000; ++inode) ids.push_back({7, inode});
  for (std::uint64_t i = 1; i <= 20000; ++i) ids.push_back({i % 13, i * 0x9e3779b97f4a7c15ULL});
  IdentitySet set;
  for (const FileId& id : ids) ASSERT_TRUE(set.Insert(id)) << id.device << ":" << id.inode;
  for (const FileId& id : ids) ASSERT_FALSE(set.Insert(id)) << id.device << ":" << id.inode;
  EXPECT_EQ(set.Size(), ids.size());
}

}  // namespace
