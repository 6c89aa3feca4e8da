/*
 * Checks volume label lookup first against a fixed table of file system types and devices, then
 * against the real file system under the source folder. The second test works out its expected
 * name from IsLabelledFileSystem, so it holds whether or not that folder's file system can carry a
 * label.
 */
#include "fileinfo/QKLVolumeInfo.h"

#include "core/QKLPlatform.h"

#include <gtest/gtest.h>

#include <QStorageInfo>
#include <QString>

#include <string>

namespace tally {
namespace {

TEST(VolumeInfoTest, OnlyDiskFileSystemsCarryLabels) {
  struct TCase {
    const char* Type;
    const char* Device;
    bool Labelled;
  };
  // Type and device both count: tmpfs stays unlabelled even on a /dev/ path, and ext4 loses its
  // label when the device is empty.
  const TCase kCases[] = {
      {"ext4", "/dev/sda1", true},          {"btrfs", "/dev/nvme0n1p2", true},
      {"vfat", "/dev/sdb1", true},          {"fuseblk", "/dev/sdc1", true},
      {"tmpfs", "tmpfs", false},            {"tmpfs", "/dev/shm", false},
      {"overlay", "overlay", false},        {"proc", "proc", false},
      {"nfs4", "server:/export", false},    {"cifs", "//server/share", false},
      {"fuse.sshfs", "ann@host:/", false},  {"fuse.sshfs", "/dev/fake", false},
      {"zfs", "pool/home", false},          {"ext4", "", false},
  };
  for (const TCase& C : kCases)
    EXPECT_EQ(IsLabelledFileSystem(C.Type, C.Device), C.Labelled) << C.Type << " " << C.Device;
}

TEST(VolumeInfoTest, LabelOfAFolderOnThisMachine) {
  // The test folder's file system: its label when it can carry one.
  const std::string Folder = TALLY_SOURCE_DIR;
  const QStorageInfo Storage(QString::fromStdString(Folder));
  // Stops the test here, since the type and device read next mean nothing for an invalid storage.
  ASSERT_TRUE(Storage.isValid());
  const bool Labelled =
      IsLabelledFileSystem(Storage.fileSystemType().toStdString(), Storage.device().toStdString());
  TVolumeInfo Info(Folder);
  EXPECT_EQ(Info.VolumeName(), Labelled ? GetDriveVolumeName(Folder) : std::string());
  EXPECT_EQ(Info.Tag(), 0);

  // Pseudo file systems, relative and missing paths have none.
  for (const char* Path : {"/proc/self", "relative/path.txt", "/nonexistent-tallyscope/x"}) {
    // Info is reused, so a name kept from Folder or an earlier path would fail the check.
    Info.ReadVolume(Path);
    EXPECT_EQ(Info.VolumeName(), "") << Path;
  }
}

}  // namespace
}  // namespace tally
