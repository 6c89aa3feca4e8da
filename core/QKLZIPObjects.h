#pragma once
// ZIP archives: writing a package of members, and reading one member of an
// archive found on disk.
//
// TZipWriter streams members into a QIODevice or a TSaveFile: each
// member's bytes are deflated (zlib, raw deflate at zlib's default level 6)
// or stored as they arrive. On a file (a TSaveFile, QFile, QSaveFile) the
// local header is written when the member begins and the compressed bytes
// follow as they come, 64 KiB at a time, so memory does not grow with the
// member; the checksum and sizes are patched into the header when it ends.
// A large member on a file is deflated on a thread of its own while the
// caller makes the next bytes (the same bytes: zlib's output does not
// depend on how its input is cut). On any other device (a QBuffer,
// a socket, a test device that fails after N bytes) the member is kept
// compressed in memory until it ends, then written with its header. Both
// give the same bytes. Finish writes the central directory. Archives are
// plain ZIP 2.0: no ZIP64, so a member or the whole archive past 4 GiB and
// more than 65,535 members are refused with a named error. Member names are
// written as given, without the UTF-8 flag.
//
// WriteZipFileAtomically builds an archive into a TSaveFile (an unnamed
// temporary file in the target's folder) and links it in place only when
// every step succeeded; a failed save leaves the old file whole and no
// temporary file behind. A symbolic link as target stays and its file is
// written. Nothing here creates or deletes folders.
//
// TZipperFilelist packs a list of disk files, naming each member by its path
// relative to a base folder, in the OEM code page that pairs with the
// process ANSI code page (ASCII names stay as they are).
//
// TZipFileExtractor reads one member of an archive through libzip. Archives
// come from outside (office documents), so a member whose declared size or
// actual content exceeds kMaxExtractedMemberSize counts as absent, and a
// damaged archive or member reads as empty; nothing throws.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/QKLBasic.h"
#include "core/QKLPlatform.h"

class QIODevice;

namespace tally {

// Why a write failed; stored by the writers as their last error.
enum TZipError : int32_t {
  zipErrNone = 0,
  zipErrTargetExists,    // TZipperFilelist::Zip never replaces an existing file
  zipErrOpenFailed,      // the target (its temporary file) cannot be created
  zipErrReadFailed,      // a listed disk file exists but cannot be read
  zipErrWriteFailed,     // the device took fewer bytes than given
  zipErrCompressFailed,  // zlib reported an error
  zipErrTooLarge,        // a member or the archive would pass 4 GiB
  zipErrTooManyMembers,  // more than 65,535 members
  zipErrCommitFailed,    // the finished file could not be renamed into place
  zipErrBadCall,         // calls out of order (Write without BeginMember ...)
  zipErrFileMissing,     // TZipperFilelist::Zip: a listed path does not exist
};

// "none", "target exists", "open failed" ... for messages and tallybench.
std::string ZipErrorToStr(TZipError error);

// Most bytes TZipFileExtractor hands out for one member.
constexpr uint64_t kMaxExtractedMemberSize = 16u * 1024u * 1024u;

class TZipWriter {
 public:
  // The device must be open for writing; it is not owned and not closed.
  explicit TZipWriter(QIODevice& device);
  // Writes into an open save file from its current end (not owned; the
  // caller commits it once Finish succeeded).
  explicit TZipWriter(TSaveFile& file);
  ~TZipWriter();
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;

  // Time stamp of the members written from now on, in local time; default
  // the time the writer was created. Years outside 1980..2107 are clamped.
  void SetTimeStamp(int year, int month, int day, int hour, int minute, int second);

  // Starts a member; `store` writes it uncompressed (method 0), else it is
  // deflated (method 8). An open member is ended first.
  bool BeginMember(std::string_view name, bool store);
  // Adds bytes to the open member.
  bool Write(std::string_view data);
  // Ends the open member and writes it to the device.
  bool EndMember();
  // BeginMember, Write, EndMember.
  bool AddMember(std::string_view name, std::string_view data, bool store);
  // Ends an open member and writes the central directory; the archive is
  // complete when this returns true. Nothing may be added afterwards.
  bool Finish();

  // The first error; zipErrNone while all went well. After an error every
  // call returns false.
  TZipError Error() const { return Error_; }
  // The system's error number behind zipErrWriteFailed on a save file; 0
  // otherwise.
  int SystemError() const { return SystemError_; }
  // Number of members written so far.
  size_t MemberCount() const { return Entries_.size(); }

 private:
  struct TEntry {
    std::string Name;
    uint16_t Method = 0;
    uint32_t Crc = 0;
    uint64_t CompressedSize = 0;
    uint64_t Size = 0;
    uint64_t Offset = 0;
  };
  struct TDeflater;
  struct TWorker;

  bool Fail(TZipError error);
  // The deflating thread of a large streamed member: started once the
  // member is large enough, fed in chunks, ended (and joined) by StopWorker,
  // which gives false when it failed.
  void StartWorker();
  bool QueueChunk();
  bool StopWorker();
  void RunWorker();
  bool Put(const void* data, size_t size);
  bool Deflate(const char* data, size_t size, bool finish);
  // Writes the gathered bytes of a streamed member once there are atLeast.
  bool FlushStreamed(size_t atLeast);
  // The open member's local header as its fields stand.
  std::string LocalHeader() const;

  QIODevice* Device_ = nullptr;
  TSaveFile* File_ = nullptr;
  TZipError Error_ = zipErrNone;
  int SystemError_ = 0;
  bool Finished_ = false;
  bool InMember_ = false;
  TEntry Current_;
  std::string Buffer_;  // the open member's bytes, compressed unless stored
  bool Streaming_ = false;  // the open member goes to the device as it grows
  uint64_t Flushed_ = 0;    // bytes of the open member already written
  std::unique_ptr<TDeflater> Deflater_;
  std::unique_ptr<TWorker> Worker_;  // while a large member is deflated on its own thread
  bool WorkerRefused_ = false;       // the system gave no thread for it
  std::string Chunk_;                // bytes gathered for the worker
  std::vector<TEntry> Entries_;
  uint64_t Offset_ = 0;
  uint16_t DosTime_ = 0;
  uint16_t DosDate_ = 0;
};

// Opens a save of `fileName`, lets `build` add the members, finishes the
// archive and puts the file in place of the target. True only when all of
// it worked; otherwise the old target is untouched, the temporary file gone,
// `error` says why and `systemError` (when given) the system's error number
// where there is one (0 otherwise).
bool WriteZipFileAtomically(const std::string& fileName,
                            const std::function<bool(TZipWriter&)>& build, TZipError& error,
                            int* systemError = nullptr);

// The system's error number that best tells a failed save: `systemError`
// when there is one, EFBIG for an archive past the ZIP limits, ENOENT for a
// missing listed file, EIO for the rest; 0 for zipErrNone.
int ZipSaveErrorNumber(TZipError error, int systemError);

// Lets `build` add the members to an archive written to `device` and
// finishes it. True only when all of it worked; otherwise `error` says why.
bool WriteZipToDevice(QIODevice& device, const std::function<bool(TZipWriter&)>& build, TZipError& error);

// The OEM code page that pairs with an ANSI code page: 850 for 1252, 852
// for 1250, 866 for 1251, 737 for 1253 (850 for any other value).
int OemCodePageForAnsi(int ansiCodePage);

// The bytes of a member name: an ASCII name unchanged, any other converted
// from UTF-8 to OemCodePageForAnsi(SystemAnsiCodePage()), each character the
// code page lacks as "?".
std::string ZipMemberName(std::string_view utf8Name);

class TZipperFilelist {
 public:
  // Stores the archive name and the files; the base folder becomes the
  // folder of the first file, with a trailing "/" (empty for an empty list).
  TZipperFilelist(std::string zipFileName, TStrArray files);

  const std::string& ZipFileName() const { return ZipFileName_; }
  const TStrArray& Files() const { return Files_; }

  // "" or a folder ending in "/".
  const std::string& BaseFolder() const { return BaseFolder_; }
  // Sets the base folder, adding a trailing "/" when it lacks one ("" stays "").
  void SetBaseFolder(const std::string& folder);

  // When true the first member is stored uncompressed. Default false.
  bool StoreFirstEntry() const { return StoreFirstEntry_; }
  void SetStoreFirstEntry(bool value) { StoreFirstEntry_ = value; }

  // Packs every listed path that names a regular file, in order (a listed
  // folder or other non-regular entry is skipped); the member name is the
  // path with the base folder removed from its start, converted by
  // ZipMemberName. Refuses an existing target (false, nothing written). A
  // listed path that does not exist fails the whole archive
  // (zipErrFileMissing): an archive lacking a part the caller wrote would be
  // a broken document, so no archive is left behind. True only when every
  // member was written and the archive renamed into place.
  bool Zip();

  // Why the last Zip failed; zipErrNone after success.
  TZipError LastError() const { return LastError_; }
  // The system's error number behind it, where there is one; else 0.
  int LastSystemError() const { return LastSystemError_; }

 private:
  std::string ZipFileName_;
  TStrArray Files_;
  std::string BaseFolder_;
  bool StoreFirstEntry_ = false;
  TZipError LastError_ = zipErrNone;
  int LastSystemError_ = 0;
};

class TZipFileExtractor {
 public:
  explicit TZipFileExtractor(std::string zipFileName);

  const std::string& ZipFileName() const { return ZipFileName_; }

  // The member's bytes unchanged; "" when the archive is missing, not a
  // regular file or damaged, has no member of that name, the member is
  // larger than kMaxExtractedMemberSize (declared or actual), or its data
  // is corrupt.
  std::string ExtractToString(const std::string& memberName) const;

 private:
  std::string ZipFileName_;
};

}  // namespace tally
