#include "search/QKLDirEntries.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <iterator>
#include <linux/capability.h>
#include <map>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tally {
namespace {

using tally::testing::LocalTime;
using tally::testing::TempTree;

std::map<std::string, TSearchRec> ByName(const TSearchRecArr& entries) {
  std::map<std::string, TSearchRec> out;
  for (const TSearchRec& e : entries) out[e.Name] = e;
  return out;
}

TEST(DirEntries, DescribesEachKindOfEntry) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.File("plain.txt", "abc");
  t.File(".hidden", "12345");
  t.Dir("folder");
  t.Link("plain.txt", "to-file");
  t.Link("folder", "to-folder");
  t.Link("missing", "dangling");
  t.Link("self", "self");  // a link to itself never resolves
  t.Fifo("pipe");
  t.Link("pipe", "to-pipe");
  const std::string raw = "\xFF\xFEraw.txt";  // not UTF-8
  t.File(raw, "xy");

  TSearchRecArr entries;
  ASSERT_TRUE(ListDirectory(t.Root(), TDirListOptions{}, entries));
  auto m = ByName(entries);
  EXPECT_EQ(m.size(), 7u);
  EXPECT_EQ(m.count(".hidden"), 0u);
  EXPECT_EQ(m.count("pipe"), 0u);
  EXPECT_EQ(m.count("to-pipe"), 0u);

  EXPECT_EQ(m["plain.txt"].Attr, 0u);
  EXPECT_EQ(m["plain.txt"].Size, 3);
  EXPECT_EQ(m["folder"].Attr, faDirectory);
  EXPECT_EQ(m["to-file"].Attr, faSymLink);
  EXPECT_EQ(m["to-file"].Size, 3);
  EXPECT_EQ(m["to-folder"].Attr, faDirectory | faSymLink);
  EXPECT_EQ(m["to-folder"].Size, 0);
  EXPECT_EQ(m["dangling"].Attr, faSymLink);
  EXPECT_EQ(m["dangling"].Size, 0);
  EXPECT_EQ(m["self"].Attr, faSymLink);
  ASSERT_EQ(m.count(raw), 1u);
  EXPECT_EQ(m[raw].Size, 2);

  TDirListOptions hidden;
  hidden.IncludeHidden = true;
  ASSERT_TRUE(ListDirectory(t.Root() + "/", hidden, entries));
  m = ByName(entries);
  ASSERT_EQ(m.count(".hidden"), 1u);
  EXPECT_EQ(m[".hidden"].Attr, faHidden);
  EXPECT_EQ(m[".hidden"].Size, 5);

  TDirListOptions folders;
  folders.FoldersOnly = true;
  ASSERT_TRUE(ListDirectory(t.Root(), folders, entries));
  m = ByName(entries);
  EXPECT_EQ(m.size(), 2u);
  EXPECT_EQ(m.count("folder"), 1u);
  EXPECT_EQ(m.count("to-folder"), 1u);
}

TEST(DirEntries, MissingOrNonFolderGivesFalse) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.File("f");
  TSearchRecArr entries{TSearchRec{}};
  EXPECT_FALSE(ListDirectory(t.Path("nope"), TDirListOptions{}, entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(ListDirectory(t.Path("f"), TDirListOptions{}, entries));
  EXPECT_FALSE(ListDirectory("", TDirListOptions{}, entries));
  ASSERT_TRUE(ListDirectory(t.Root(), TDirListOptions{}, entries));
  EXPECT_EQ(entries.size(), 1u);
}

TEST(DirEntries, TimesAndLocalDate) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.File("new");
  t.File("old");
  const time_t recent = LocalTime(2001, 2, 3, 4, 5, 7);
  const time_t before1980 = LocalTime(1975, 6, 1, 12, 0, 1);
  t.SetTime("new", recent);
  t.SetTime("old", before1980);

  TSearchRecArr entries;
  ASSERT_TRUE(ListDirectory(t.Root(), TDirListOptions{}, entries));
  auto m = ByName(entries);
  TDateTime expected = 0;
  ASSERT_TRUE(TryEncodeDateTime(2001, 2, 3, 4, 5, 6, 0, expected));  // two-second steps
  EXPECT_DOUBLE_EQ(m["new"].LocalDate(), expected);
  ASSERT_TRUE(TryEncodeDateTime(1975, 6, 1, 12, 0, 0, 0, expected));
  EXPECT_DOUBLE_EQ(m["old"].LocalDate(), expected);

  EXPECT_EQ(m["new"].MTimeSeconds, recent);
  EXPECT_EQ(m["new"].LastWriteTime, UnixTimeToFileTime(recent, 0));
  EXPECT_EQ(m["new"].LastAccessTime, UnixTimeToFileTime(recent, 0));
  EXPECT_EQ(UnixTimeToFileTime(0, 0), kFileTimeUnixEpoch);
  EXPECT_EQ(UnixTimeToFileTime(1, 500), kFileTimeUnixEpoch + kFileTimeTicksPerSecond + 5);
  EXPECT_EQ(UnixTimeToFileTime(-20000000000LL, 0), 0);
}

TEST(DirEntries, ReadOnlyOnlyWhenAsked) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.File("ro");
  t.File("rw");
  ASSERT_EQ(::chmod(t.Path("ro").c_str(), 0444), 0);
  TSearchRecArr entries;
  ASSERT_TRUE(ListDirectory(t.Root(), TDirListOptions{}, entries));
  auto m = ByName(entries);
  EXPECT_EQ(m["ro"].Attr, 0u);
  EXPECT_EQ(m["rw"].AttrWithReadOnly(t.Path("rw")), 0u);
  if (::geteuid() != 0) {
    EXPECT_EQ(m["ro"].AttrWithReadOnly(t.Path("ro")), faReadOnly);
  }
}


// The read-only flag derived from owner and mode equals access(W_OK)'s
// answer, for a table of modes, owners and groups and for files with ACL
// entries. As root every answer comes from access() itself; the derivation
// proper runs in a child that switches to another user (which needs root
// to set up; skipped otherwise).
constexpr uid_t kTestUid = 42421;
constexpr gid_t kTestGid = 42421;
constexpr gid_t kTestExtraGid = 42422;  // a supplementary group of the test user
constexpr uid_t kOtherUid = 42431;
constexpr gid_t kOtherGid = 42432;

struct ModeCase {
  const char* Name;
  uid_t Owner;
  gid_t Group;
  mode_t Mode;
  bool Folder;
  const char* Acl;  // setfacl -m argument, or nullptr
};

// Whether this process may override file permissions (CAP_DAC_OVERRIDE in
// its permitted and effective sets).
bool HoldsDacOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const uint32_t bit = 1u << CAP_DAC_OVERRIDE;
  return (data[0].permitted & bit) != 0 && (data[0].effective & bit) != 0;
}

// Takes CAP_DAC_OVERRIDE out of every set of this process.
bool DropDacOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const uint32_t bit = 1u << CAP_DAC_OVERRIDE;
  data[0].permitted &= ~bit;
  data[0].effective &= ~bit;
  data[0].inheritable &= ~bit;
  return ::syscall(SYS_capset, &header, data) == 0;
}

// Compares every answer; the number of mismatches (printed), and the number
// of access() calls through AAccessCalls.
int CompareWriteAccess(const TempTree& t, const std::vector<ModeCase>& cases, int64_t& AAccessCalls) {
  TWriteAccess judge;
  int mismatches = 0;
  for (const ModeCase& c : cases) {
    TSearchRec rec;
    if (!DescribePath(t.Path(c.Name), rec)) {
      std::fprintf(stderr, "cannot describe %s\n", c.Name);
      ++mismatches;
      continue;
    }
    const bool derived = judge.CanWrite(t.Path(c.Name), rec);
    const bool asked = ::access(t.Path(c.Name).c_str(), W_OK) == 0;
    if (derived != asked) {
      std::fprintf(stderr, "%s: derived %d, access %d\n", c.Name, derived, asked);
      ++mismatches;
    }
  }
  AAccessCalls = judge.AccessCalls();
  return mismatches;
}

TEST(DirEntries, ReadOnlyFlagEqualsAccessForModesOwnersGroupsAndAcls) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files other owners";
  TempTree t;
  ASSERT_TRUE(t.Ok());
  ASSERT_EQ(::chmod(t.Root().c_str(), 0755), 0);
  std::vector<ModeCase> cases;
  const uid_t owners[] = {kTestUid, kOtherUid};
  const gid_t groups[] = {kTestGid, kTestExtraGid, kOtherGid};
  const mode_t modes[] = {0644, 0444, 0664, 0646, 0666, 0200, 0020, 0002, 0000, 0755, 0575};
  static std::vector<std::string> names;  // the cases keep pointers into it
  names.clear();
  names.reserve(std::size(owners) * std::size(groups) * std::size(modes) * 2 + 8);
  for (const uid_t owner : owners) {
    for (const gid_t group : groups) {
      for (const mode_t mode : modes) {
        for (const bool folder : {false, true}) {
          names.push_back((folder ? "d_" : "f_") + std::to_string(owner) + "_" + std::to_string(group) + "_" +
                          std::to_string(mode));
          cases.push_back({names.back().c_str(), owner, group, mode, folder, nullptr});
        }
      }
    }
  }
  // ACL entries: one that grants the test user writing through the mask,
  // one the mask takes away again, one for the test user's group, one that
  // takes writing from the owner's own group class only.
  cases.push_back({"acl_user_rw", kOtherUid, kOtherGid, 0644, false, "u:42421:rw"});
  cases.push_back({"acl_user_masked", kOtherUid, kOtherGid, 0644, false, "u:42421:rw,m::r"});
  cases.push_back({"acl_group_rw", kOtherUid, kOtherGid, 0640, false, "g:42422:rw"});
  cases.push_back({"acl_user_denied", kOtherUid, kTestGid, 0664, false, "u:42421:r"});
  cases.push_back({"acl_owner", kTestUid, kOtherGid, 0444, false, "u:42431:rw"});

  bool aclsMade = true;
  for (const ModeCase& c : cases) {
    if (c.Folder) {
      t.Dir(c.Name);
    } else {
      t.File(c.Name, "x");
    }
    ASSERT_EQ(::chown(t.Path(c.Name).c_str(), c.Owner, c.Group), 0) << c.Name;
    ASSERT_EQ(::chmod(t.Path(c.Name).c_str(), c.Mode), 0) << c.Name;
    if (c.Acl != nullptr) {
      const std::string command = std::string("setfacl -m ") + c.Acl + " '" + t.Path(c.Name) + "' 2>/dev/null";
      if (std::system(command.c_str()) != 0) aclsMade = false;
    }
  }
  if (!aclsMade) std::fprintf(stderr, "setfacl is missing or failed: ACL rows compare plain modes\n");
  // A link, a dangling link and a link to a folder answer for their targets.
  t.Link(cases.front().Name, "link_to_file");
  t.Link("nowhere", "link_dangling");
  t.Link(cases[1].Name, "link_to_folder");
  cases.push_back({"link_to_file", 0, 0, 0, false, nullptr});
  cases.push_back({"link_dangling", 0, 0, 0, false, nullptr});
  cases.push_back({"link_to_folder", 0, 0, 0, false, nullptr});

  // An immutable file refuses root too.
  t.File("immutable", "x");
  const bool immutable =
      std::system(("chattr +i '" + t.Path("immutable") + "' 2>/dev/null").c_str()) == 0;
  if (immutable) cases.push_back({"immutable", 0, 0, 0644, false, nullptr});

  int64_t calls = 0;
  EXPECT_EQ(CompareWriteAccess(t, cases, calls), 0) << "as root";
  // Root that may override permissions asks only where the entry cannot
  // tell (the dangling link, the immutable file).
  if (HoldsDacOverride()) EXPECT_LE(calls, immutable ? 2 : 1);

  // Root without that right is asked every time, with the same answers.
  const pid_t plainRoot = ::fork();
  ASSERT_GE(plainRoot, 0);
  if (plainRoot == 0) {
    if (!DropDacOverride()) ::_exit(3);
    int64_t childCalls = 0;
    const int mismatches = CompareWriteAccess(t, cases, childCalls);
    ::_exit(mismatches != 0 ? 1 : childCalls != static_cast<int64_t>(cases.size()) ? 2 : 0);
  }
  int plainStatus = 0;
  ASSERT_EQ(::waitpid(plainRoot, &plainStatus, 0), plainRoot);
  ASSERT_TRUE(WIFEXITED(plainStatus));
  EXPECT_EQ(WEXITSTATUS(plainStatus), 0) << "as root without the override (1: answers differ, 2: not asked, 3: no drop)";

  // Another user, and the user the kernel shows for unmapped owners (as
  // "nobody" is): neither owns the entries, so their mode decides for both.
  const auto runAs = [&](uid_t AUid, gid_t AGid, bool AExtraGroup, bool AMostDerived) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
      const gid_t extra[] = {kTestExtraGid};
      if (::setgroups(AExtraGroup ? 1 : 0, extra) != 0 || ::setgid(AGid) != 0 || ::setuid(AUid) != 0) ::_exit(3);
      int64_t childCalls = 0;
      const int mismatches = CompareWriteAccess(t, cases, childCalls);
      // Most rows (for the unmapped user, who owns none of them and is in
      // none of their groups: some rows) must be decided without asking.
      const int64_t allowed = AMostDerived ? static_cast<int64_t>(cases.size()) / 2
                                           : static_cast<int64_t>(cases.size()) - 1;
      if (mismatches == 0 && childCalls > allowed) {
        std::fprintf(stderr, "%lld of %zu answers asked access()\n", static_cast<long long>(childCalls),
                     cases.size());
        ::_exit(2);
      }
      ::_exit(mismatches == 0 ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  };
  EXPECT_EQ(runAs(kTestUid, kTestGid, true, true), 0)
      << "as another user (1: answers differ, 2: too few derived, 3: no switch)";
  EXPECT_EQ(runAs(65534, 65534, false, false), 0)
      << "as the unmapped user (1: answers differ, 2: too few derived, 3: no switch)";
  if (immutable) std::system(("chattr -i '" + t.Path("immutable") + "' 2>/dev/null").c_str());
}

}  // namespace
}  // namespace tally
