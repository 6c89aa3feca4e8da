#include "fileinfo/QKLVolumeInfo.h"

#include "core/QKLPlatform.h"

#include <QStorageInfo>
#include <QString>

namespace tally {

namespace {

// Mount types without labels: network shares, memory and overlay file
// systems, and the kernel's pseudo file systems.
constexpr std::string_view kUnlabelledTypes[] = {
    // network
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p", "sshfs", "davfs", "ceph", "glusterfs",
    "lustre", "gfs2", "ocfs2", "coda",
    // memory and overlays
    "tmpfs", "ramfs", "devtmpfs", "overlay", "overlayfs", "aufs", "unionfs",
    // pseudo
    "proc", "sysfs", "devpts", "cgroup", "cgroup2", "debugfs", "securityfs", "tracefs", "configfs",
    "fusectl", "mqueue", "hugetlbfs", "pstore", "bpf", "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs",
    "nsfs", "selinuxfs", "nfsd"};

// FUSE file systems that reach over the network ("fuse.sshfs" ...).
constexpr std::string_view kUnlabelledFuse[] = {"sshfs", "rclone", "s3fs", "gcsfuse", "davfs2", "curlftpfs"};

}  // namespace

bool IsLabelledFileSystem(std::string_view AType, std::string_view ADevice) {
  for (std::string_view T : kUnlabelledTypes)
    if (AType == T) return false;
  constexpr std::string_view kFusePrefix = "fuse.";
  if (AType.substr(0, kFusePrefix.size()) == kFusePrefix) {
    const std::string_view Sub = AType.substr(kFusePrefix.size());
    for (std::string_view T : kUnlabelledFuse)
      if (Sub == T) return false;
  }
  // Labels belong to block devices; "server:/export", "//host/share",
  // "tmpfs" and the like are none.
  return ADevice.substr(0, 5) == "/dev/";
}

TVolumeInfo::TVolumeInfo(const std::string& APath) {
  if (!APath.empty()) ReadVolume(APath);
}

void TVolumeInfo::Clear() { FVolumeName.clear(); }

void TVolumeInfo::ReadVolume(const std::string& APath) {
  if (APath.empty()) return;
  Clear();
  try {
    if (APath[0] != '/' || APath.find('\0') != std::string::npos) return;
    const QStorageInfo Info(QString::fromStdString(APath));
    if (!Info.isValid() || !Info.isReady()) return;
    if (!IsLabelledFileSystem(Info.fileSystemType().toStdString(), Info.device().toStdString())) return;
    FVolumeName = GetDriveVolumeName(APath);
  } catch (...) {
    FVolumeName.clear();
  }
}

}  // namespace tally
