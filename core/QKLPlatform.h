#pragma once
// The small layer between the program and the operating system: where the
// program lives, its command line, whether a folder exists, the label of the
// volume that holds a path, and how a file is saved so that a failed save
// loses nothing. Linux only, on POSIX calls and QtCore.
//
// Deliberately thin: short (8.3) path names and programs run from inside ZIP
// archives do not exist on Linux, so those two routines only keep their
// callers' code paths alive. Nothing here shows a dialog or throws.

#include "core/QKLBasic.h"

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace tally {

// The folder of the running executable with a trailing "/"; "" when the
// system cannot tell.
std::string GetProgramFolder();

// Always false on Linux: no program runs from inside a ZIP archive that a
// file manager shows as a folder.
bool IsRunningFromZipArchive();

// The process's command line, the program itself first: QCoreApplication's
// arguments when an application object exists, else /proc/self/cmdline.
TStrArray GetCommandLineParams();

// Whether one of the arguments after the program itself equals the text
// exactly (case-sensitive, whole argument).
bool HasCommandLineParam(std::string_view text);
// The same over a given argument list (element 0 is the program, skipped).
bool HasCommandLineParam(std::string_view text, const TStrArray& params);

// Whether the path names an existing folder (a trailing "/" is ignored; a
// symbolic link to a folder counts). "" gives false.
bool FolderExists(std::string_view path);

// Whether the path names an existing regular file (links followed). ""
// gives false.
bool FileExists(std::string_view path);

// ---------------------------------------------------------------------------
// Saving files
// ---------------------------------------------------------------------------

// Most symbolic links a save follows from the path it was given to the file
// it writes (the kernel's own limit for a path).
constexpr int kMaxSaveLinkDepth = 40;

// ATarget := the file a save to APath writes: APath itself, or, when APath
// names a symbolic link, the file at the end of the link (and of the links
// it leads to; a relative link text counts from the link's folder), so that
// the link stays and its target gets the new content, as editors do. The
// target need not exist: a dangling link gets its file. True when
// ATarget names no folder and its own folder exists; otherwise false and
// AError is the reason: ENOENT or ENOTDIR (the folder is missing), EISDIR
// (a folder), ELOOP (more than kMaxSaveLinkDepth links), or what stat said.
bool ResolveSaveTarget(const std::string& APath, std::string& ATarget, int& AError);

// True when AFd is a file of a kernel pseudo file system (procfs, sysfs,
// debugfs, tracefs) whose size says 0: such content is made up while it is
// read and may have no end (procfs "self/pagemap" gives 470 MB/s for as
// long as one reads), so readers that read a file to its end leave it
// alone. False on any error.
bool IsSizelessPseudoFile(int AFd);

// Reads up to ASize bytes at AOffset, or at the file's position when
// AOffset is negative, going on after short reads and EINTR: fewer bytes
// only at the end of the file. The number read, -1 on an error (errno).
ssize_t ReadWhole(int AFd, void* ABuffer, size_t ASize, int64_t AOffset = -1);

// The system's text for an error number (strerror: in the language of the
// process's locale where the system has it); "" for 0.
std::string SystemErrorText(int AError);

// TSaveFile writes a file that takes the place of its target only once it
// is complete, so that a failed or interrupted save leaves the old file
// whole and nothing else. The bytes go to an unnamed temporary file in the
// target's folder (O_TMPFILE), which the system removes by itself when the
// process dies before Commit; where the file system refuses unnamed files,
// a named one beside the target is used instead (and removed on every path
// this process survives). Commit flushes the file to the disk and links it
// in place of the target in one step (rename). The new file gets the old
// one's permission bits; a new file those of the umask.
//
// Every failure is kept as the first error number (Error()); after one,
// every call fails and Commit removes the temporary file. The writes are
// unbuffered: callers gather their bytes. The file's descriptor can be
// handed to other writers (a QFile opened on it, say); their failures are
// told with Fail(). One object saves one file.
class TSaveFile {
 public:
  TSaveFile() = default;
  TSaveFile(const TSaveFile&) = delete;
  TSaveFile& operator=(const TSaveFile&) = delete;
  // An uncommitted file is discarded.
  ~TSaveFile();

  // Starts the save of APath (the file ResolveSaveTarget names); false,
  // with Error(), when the temporary file cannot be created there.
  bool Open(const std::string& APath);
  bool IsOpen() const { return fd_ >= 0; }
  // The descriptor of the temporary file, open for reading and writing; -1
  // when not open.
  int Handle() const { return fd_; }
  // The file the save replaces (set by Open).
  const std::string& Target() const { return target_; }
  // A name under which other code can open the temporary file for writing
  // (a /proc/self/fd path for an unnamed file); "" when not open.
  std::string TemporaryPath() const;

  // Appends the bytes; false, with Error(), when not all were written.
  bool Write(const void* AData, size_t ASize);
  bool Write(std::string_view ABytes) { return Write(ABytes.data(), ABytes.size()); }
  // Writes the bytes at AOffset (a header patched once its sizes are
  // known), leaving the end of the file where it was.
  bool WriteAt(uint64_t AOffset, const void* AData, size_t ASize);

  // Flushes the file to the disk and puts it in place of the target. True
  // only when the new content is in place; otherwise the old target is as
  // it was, the temporary file is gone and Error() says why.
  bool Commit();
  // Drops the temporary file; the target stays as it was.
  void Discard();

  // Marks the save as failed with the error number (EIO for 0), for
  // failures found by whoever writes through Handle().
  void Fail(int AError);
  // The error number of the first failure; 0 while all went well.
  int Error() const { return error_; }

 private:
  bool SetError(int AError);
  bool LinkInPlace();

  int fd_ = -1;
  int error_ = 0;
  bool committed_ = false;
  std::string target_;
  std::string tempName_;  // the named temporary file; "" for an unnamed one
  bool hadTarget_ = false;
};

// The path unchanged: Linux has no short names.
std::string GetShortPath83(std::string_view path);

// The label of the file system that holds the path (its disk label, as
// QStorageInfo::name() reports it); "" when it has none or the path does not
// exist.
std::string GetDriveVolumeName(std::string_view path);

}  // namespace tally
