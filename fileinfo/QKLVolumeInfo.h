#pragma once
// TVolumeInfo: the volume column of one path: the label of the file system
// that holds it (GetDriveVolumeName of the platform layer). The file list's
// volume reader thread creates one object per item, reads its full path and
// copies VolumeName.
//
// Only disk file systems carry labels: a path on a network file system
// (NFS, SMB, SSHFS ...), on tmpfs, an overlay or a pseudo file system (proc,
// sysfs ...) gives "", and so does a path that is not absolute. Nothing here
// opens a device: the label comes from what the system already publishes
// about its mounts.
//
// One object is used by one thread at a time; objects share nothing.

#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

// Whether a file system of this mount type, mounted from this device, can
// carry a volume label: not a network, memory, overlay or pseudo file
// system, and mounted from a device node ("/dev/...").
bool IsLabelledFileSystem(std::string_view AType, std::string_view ADevice);

class TVolumeInfo {
 public:
  // Cleared, Tag 0; reads the volume when the path is not empty.
  explicit TVolumeInfo(const std::string& APath = {});

  // VolumeName becomes empty.
  void Clear();

  // For a path that is not empty: clears, then takes the label of the file
  // system holding it (see above). An empty path changes nothing.
  void ReadVolume(const std::string& APath);

  // The label; "" when the volume has none, the path does not exist or is
  // not absolute, or its file system carries no labels.
  const std::string& VolumeName() const { return FVolumeName; }

  // The caller's value: 0 after construction; Clear and reads leave it.
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }

 private:
  std::string FVolumeName;
  int32_t FTag = 0;
};

}  // namespace tally
