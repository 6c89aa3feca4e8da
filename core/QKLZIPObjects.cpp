/*
 * Writes ZIP archives member by member to a save file or a Qt device, packs lists of disk files
 * into them, and reads single members back through libzip. A member goes through BeginMember,
 * Write and EndMember; Finish then adds the central directory, without which the archive is
 * incomplete. Deflated bytes gather in Buffer_ and reach the output through Put, which keeps
 * Offset_ in step with what was written. Once a streamed member is large, a worker thread takes
 * over the deflater and the output until StopWorker joins it. The first error sticks and makes the
 * later calls fail.
 */
#include "core/QKLZIPObjects.h"

#include <QDateTime>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <iconv.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include "core/QKLTextFiles.h"

namespace tally {

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndOfCentralDirSignature = 0x06054b50;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kVersionStored = 10;    // ZIP 1.0 suffices for stored members
constexpr uint16_t kVersionDeflated = 20;  // ZIP 2.0: deflate
constexpr uint16_t kVersionMadeBy = 20;    // MS-DOS attributes, ZIP 2.0
constexpr uint64_t kMax32 = 0xFFFFFFFFu;   // without ZIP64 sizes and offsets are 32-bit
constexpr size_t kMaxMembers = 0xFFFF;     // the end record counts members in 16 bits
constexpr size_t kMaxNameLength = 0xFFFF;
constexpr size_t kDeflateChunk = 256 * 1024;     // output room per deflate call
constexpr size_t kStreamFlushSize = 64 * 1024;    // compressed bytes a file member gathers before a write
constexpr size_t kStreamDeflateChunk = 64 * 1024;  // output room per deflate call of a streamed member
constexpr uint64_t kLocalHeaderCrcOffset = 14;    // checksum, then the two sizes
constexpr size_t kMaxZlibInput = 1u << 30;       // avail_in is 32-bit
constexpr qint64 kFileReadChunk = 1024 * 1024;   // disk files are packed in pieces of this size
constexpr size_t kExtractReadChunk = 64 * 1024;
constexpr uint64_t kWorkerThreshold = 4u * 1024 * 1024;  // members this large deflate on a thread of their own
constexpr size_t kWorkerChunk = 256 * 1024;            // bytes handed to that thread at a time
constexpr size_t kWorkerMaxQueued = 4;                 // chunks waiting for it at most

// ZIP stores numbers with the low byte first, whatever the machine's own order: 0x1234 becomes the
// bytes 34 12. Bits above the sixteenth are dropped silently, so callers check ranges beforehand.
void PutU16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Low half first, so the signature 0x04034b50 comes out as 50 4B 03 04, the familiar "PK" start.
// The parameter is 64 bits wide for sizes and offsets, but only the low 32 bits are written; the
// checks against kMax32 keep larger values from being cut.
void PutU32(std::string& out, uint64_t v) {
  PutU16(out, static_cast<uint32_t>(v & 0xFFFF));
  PutU16(out, static_cast<uint32_t>((v >> 16) & 0xFFFF));
}

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out an error code
// added without a text. The last return serves values outside the listed ones.
std::string ZipErrorToStr(TZipError error) {
  switch (error) {
    case zipErrNone: return "none";
    case zipErrTargetExists: return "target exists";
    case zipErrOpenFailed: return "open failed";
    case zipErrReadFailed: return "read failed";
    case zipErrWriteFailed: return "write failed";
    case zipErrCompressFailed: return "compress failed";
    case zipErrTooLarge: return "too large";
    case zipErrTooManyMembers: return "too many members";
    case zipErrCommitFailed: return "commit failed";
    case zipErrBadCall: return "bad call";
    case zipErrFileMissing: return "file missing";
  }
  return "unknown";
}

// ---------------------------------------------------------------------------
// TZipWriter
// ---------------------------------------------------------------------------

struct TZipWriter::TDeflater {
  z_stream Stream{};
  bool Ready = false;
  ~TDeflater() {
    if (Ready) deflateEnd(&Stream);
  }
};

// Members carry the local time at construction unless SetTimeStamp is called later.
TZipWriter::TZipWriter(QIODevice& device) : Device_(&device) {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  SetTimeStamp(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

TZipWriter::TZipWriter(TSaveFile& file) : File_(&file) {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  SetTimeStamp(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

// Hand-over between the caller, who fills Chunk_, and the thread that deflates. Queue and Closing
// are guarded by Mutex; Failed is atomic because Write looks at it without the lock. While the
// thread runs, the deflater, Buffer_, Flushed_ and Offset_ belong to it, and the caller may touch
// them again only after StopWorker has joined it.
struct TZipWriter::TWorker {
  std::thread Thread;
  std::mutex Mutex;
  std::condition_variable Ready;  // a chunk is queued, or the end
  std::condition_variable Room;   // a chunk was taken
  std::deque<std::string> Queue;
  bool Closing = false;
  std::atomic<bool> Failed{false};
};

// A std::thread that is still joinable when destroyed terminates the program, so a writer
// abandoned inside a large member has to join its thread here.
TZipWriter::~TZipWriter() { StopWorker(); }

// Worker_ is set before the thread starts because RunWorker dereferences it at once. A refused
// thread is remembered in WorkerRefused_, so that Write does not try again with each piece.
void TZipWriter::StartWorker() {
  Worker_ = std::make_unique<TWorker>();
  try {
    Worker_->Thread = std::thread([this] { RunWorker(); });
  } catch (const std::system_error&) {
    Worker_.reset();  // no thread to be had: the members are deflated here
    WorkerRefused_ = true;
  }
}

void TZipWriter::RunWorker() {
  TWorker& w = *Worker_;
  for (;;) {
    std::string chunk;
    {
      std::unique_lock<std::mutex> lock(w.Mutex);
      w.Ready.wait(lock, [&w] { return !w.Queue.empty() || w.Closing; });
      // Closing alone does not end the loop: the thread leaves only once the queue is empty, so
      // chunks queued before StopWorker are still deflated.
      if (w.Queue.empty()) return;
      chunk = std::move(w.Queue.front());
      w.Queue.pop_front();
    }
    // Chunks are taken even after a failure. That keeps making room, so a caller waiting in
    // QueueChunk cannot hang on a thread that has given up.
    w.Room.notify_one();
    if (w.Failed.load(std::memory_order_relaxed)) continue;  // the rest is dropped
    bool deflated = false;
    // An exception that leaves a thread's function terminates the program, so running out of
    // memory while Buffer_ grows is turned into an error code here.
    try {
      deflated = Deflate(chunk.data(), chunk.size(), false);
    } catch (const std::bad_alloc&) {
      Fail(zipErrCompressFailed);
    }
    if (!deflated) {
      w.Failed.store(true, std::memory_order_release);
      w.Room.notify_one();
    }
  }
}

// Passes Chunk_ to the thread, blocking while kWorkerMaxQueued chunks wait. This bounds the memory
// when the caller produces data faster than it can be deflated. Returns false, with Chunk_
// untouched, once the thread has failed.
bool TZipWriter::QueueChunk() {
  TWorker& w = *Worker_;
  {
    std::unique_lock<std::mutex> lock(w.Mutex);
    w.Room.wait(lock, [&w] { return w.Queue.size() < kWorkerMaxQueued || w.Failed.load(); });
    if (w.Failed.load()) return false;
    w.Queue.push_back(std::move(Chunk_));
  }
  w.Ready.notify_one();
  // A moved-from string has no specified content, so the next chunk starts with a fresh one,
  // reserved up front to spare repeated growth.
  Chunk_ = std::string();
  Chunk_.reserve(kWorkerChunk);
  return true;
}

// Hands over the last partial chunk, lets the thread empty its queue and joins it. Afterwards the
// caller owns the deflater and the output again, which is why BeginMember, EndMember and Finish
// call this before they look at Error_. Without a worker it does nothing and returns true.
bool TZipWriter::StopWorker() {
  if (!Worker_) return true;
  if (!Chunk_.empty() && !Worker_->Failed.load()) QueueChunk();
  Chunk_ = std::string();
  {
    // Closing is changed under the mutex; otherwise the thread could test its condition just
    // before the change, miss the notification and sleep for ever, and join would never return.
    std::lock_guard<std::mutex> lock(Worker_->Mutex);
    Worker_->Closing = true;
  }
  Worker_->Ready.notify_one();
  Worker_->Thread.join();
  const bool ok = !Worker_->Failed.load();
  Worker_.reset();
  if (!ok && Error_ == zipErrNone) Fail(zipErrCompressFailed);
  return ok;
}

// Packs the time into the two 16-bit MS-DOS fields. The year takes 7 bits from 1980, hence the
// limit 2107, and seconds are halved, so odd ones are rounded down. 2024-05-17 14:30:45 gives the
// date 44<<9 | 5<<5 | 17 = 0x58B1 and the time 14<<11 | 30<<5 | 22 = 0x73D6. Set it before the
// first member: local headers take the values when they are built, the directory takes them in
// Finish.
void TZipWriter::SetTimeStamp(int year, int month, int day, int hour, int minute, int second) {
  year = std::clamp(year, 1980, 2107);
  month = std::clamp(month, 1, 12);
  day = std::clamp(day, 1, 31);
  hour = std::clamp(hour, 0, 23);
  minute = std::clamp(minute, 0, 59);
  second = std::clamp(second, 0, 59);
  DosDate_ = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
  DosTime_ = static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// Keeps the first error, since later ones are mostly its consequences. The constant false lets
// callers write "return Fail(...)".
bool TZipWriter::Fail(TZipError error) {
  if (Error_ == zipErrNone) Error_ = error;
  return false;
}

// The one way to the output for headers, data and directory. Offset_ advances by what was really
// written, because the offsets recorded in the directory are taken from it.
bool TZipWriter::Put(const void* data, size_t size) {
  if (File_ != nullptr) {
    if (!File_->Write(data, size)) {
      SystemError_ = File_->Error();
      return Fail(zipErrWriteFailed);
    }
    Offset_ += size;
    return true;
  }
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // A device may accept fewer bytes than offered, so the rest is offered again. A result of 0
    // counts as a failure, as the loop might otherwise never end.
    const qint64 n = Device_->write(p, static_cast<qint64>(size));
    if (n <= 0) return Fail(zipErrWriteFailed);
    p += n;
    size -= static_cast<size_t>(n);
    Offset_ += static_cast<uint64_t>(n);
  }
  return true;
}

// Starts a member and closes one that is still open. A stored member passes its bytes through
// unchanged; for a deflated one the zlib state is created or reset.
bool TZipWriter::BeginMember(std::string_view name, bool store) {
  if (!StopWorker()) return false;
  if (Error_ != zipErrNone) return false;
  if (Finished_) return Fail(zipErrBadCall);
  if (InMember_ && !EndMember()) return false;
  if (Entries_.size() >= kMaxMembers) return Fail(zipErrTooManyMembers);
  if (name.size() > kMaxNameLength) return Fail(zipErrTooLarge);
  Current_ = TEntry();
  Current_.Name.assign(name);
  Current_.Method = store ? kMethodStored : kMethodDeflated;
  // crc32 with a null buffer returns the start value of the checksum, which Write then carries on.
  Current_.Crc = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
  Buffer_.clear();
  Flushed_ = 0;
  // A file is written as the member grows: its local header now, with the
  // checksum and sizes patched in at the end.
  Streaming_ = File_ != nullptr || (dynamic_cast<QFileDevice*>(Device_) != nullptr &&
                                    !Device_->isSequential() && Device_->pos() == static_cast<qint64>(Offset_));
  if (Streaming_) {
    Current_.Offset = Offset_;
    const std::string header = LocalHeader();
    if (!Put(header.data(), header.size())) return false;
  }
  if (!store) {
    if (!Deflater_) Deflater_ = std::make_unique<TDeflater>();
    int rc = Z_OK;
    if (Deflater_->Ready) {
      rc = deflateReset(&Deflater_->Stream);
    } else {
      // Negative window bits make zlib produce raw deflate data without its own header and
      // checksum, which is the form ZIP members use.
      rc = deflateInit2(&Deflater_->Stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                        Z_DEFAULT_STRATEGY);
      Deflater_->Ready = rc == Z_OK;
    }
    if (rc != Z_OK) return Fail(zipErrCompressFailed);
  }
  InMember_ = true;
  return true;
}

// Feeds the data to zlib in pieces of at most kMaxZlibInput and appends the output to Buffer_. The
// do loop runs once even for size 0, because EndMember finishes the stream with an empty call.
// Runs on the worker thread while there is one, otherwise on the caller's.
bool TZipWriter::Deflate(const char* data, size_t size, bool finish) {
  z_stream& z = Deflater_->Stream;
  do {
    const size_t piece = std::min(size, kMaxZlibInput);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(piece);
    data += piece;
    size -= piece;
    // Only the last piece may finish the stream; zlib accepts no further input after Z_FINISH.
    const int flush = finish && size == 0 ? Z_FINISH : Z_NO_FLUSH;
    const size_t room = Streaming_ ? kStreamDeflateChunk : kDeflateChunk;
    for (;;) {
      const size_t old = Buffer_.size();
      // Capacity at least doubles when it runs out, so a large member held in memory is not copied
      // anew for each added block.
      if (Buffer_.capacity() < old + room) Buffer_.reserve(std::max(Buffer_.capacity() * 2, old + room));
      Buffer_.resize(old + room);
      z.next_out = reinterpret_cast<Bytef*>(Buffer_.data() + old);
      z.avail_out = static_cast<uInt>(room);
      const int rc = deflate(&z, flush);
      // Cuts off the part of the room zlib did not fill, so that Buffer_ holds nothing but
      // compressed bytes.
      Buffer_.resize(old + room - z.avail_out);
      if (rc == Z_STREAM_ERROR) return Fail(zipErrCompressFailed);
      const bool progressed = z.avail_out != room;  // a finishing call always has output to give
      if (flush == Z_FINISH) {
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && progressed)) return Fail(zipErrCompressFailed);
      } else if (z.avail_in == 0 && z.avail_out != 0) {
        break;
      }
      if (!FlushStreamed(kStreamFlushSize)) return false;
    }
  } while (size > 0);
  // The compressed size needs a check of its own, since data that does not compress grows slightly
  // under deflate and can pass the limit though the plain size does not.
  if (Flushed_ + Buffer_.size() > kMax32) return Fail(zipErrTooLarge);
  return FlushStreamed(kStreamFlushSize);
}

// Moves Buffer_ to the output once it holds at least the given number of bytes; 0 writes whatever
// is there. Flushed_ remembers what has left the buffer, so Flushed_ plus the buffer's size is the
// compressed size so far. Members that are not streamed stay put, as their header has to go out
// first.
bool TZipWriter::FlushStreamed(size_t atLeast) {
  if (!Streaming_ || Buffer_.size() < atLeast || Buffer_.empty()) return true;
  if (!Put(Buffer_.data(), Buffer_.size())) return false;
  Flushed_ += Buffer_.size();
  Buffer_.clear();
  return true;
}

// The fixed part is 30 bytes, followed by the name. For a streamed member it is built before any
// data, so checksum and sizes are still start values that EndMember overwrites.
std::string TZipWriter::LocalHeader() const {
  std::string header;
  header.reserve(30 + Current_.Name.size());
  PutU32(header, kLocalHeaderSignature);
  PutU16(header, Current_.Method == kMethodStored ? kVersionStored : kVersionDeflated);
  PutU16(header, 0);  // no flags: sizes are known, names are not flagged UTF-8
  PutU16(header, Current_.Method);
  PutU16(header, DosTime_);
  PutU16(header, DosDate_);
  PutU32(header, Current_.Crc);
  PutU32(header, Current_.CompressedSize);
  PutU32(header, Current_.Size);
  PutU16(header, static_cast<uint32_t>(Current_.Name.size()));
  PutU16(header, 0);  // no extra field
  header.append(Current_.Name);
  return header;
}

// Adds bytes to the open member. Size and checksum always cover the plain data, before
// compression.
bool TZipWriter::Write(std::string_view data) {
  if (Worker_) {
    // The thread owns the deflater and the output; the size and the
    // checksum are counted here, beside the caller's work.
    if (Worker_->Failed.load(std::memory_order_acquire)) {
      StopWorker();
      return false;
    }
    Current_.Size += data.size();
    if (Current_.Size > kMax32) {
      // The thread is joined before Fail, because it may be setting Error_ itself.
      StopWorker();
      return Fail(zipErrTooLarge);
    }
    // The cast cannot cut the length: Size includes these bytes and has just been checked against
    // 32 bits.
    Current_.Crc = static_cast<uint32_t>(
        crc32(Current_.Crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    Chunk_.append(data);
    // The data is appended whole, so a chunk may exceed kWorkerChunk. If the thread has failed by
    // the time the chunk is handed over, it is joined here and the call returns false.
    return Chunk_.size() < kWorkerChunk || QueueChunk() || (StopWorker(), false);
  }
  if (Error_ != zipErrNone) return false;
  if (!InMember_) return Fail(zipErrBadCall);
  if (data.empty()) return true;
  // The test looks at the size before this call. With writes of 1 MiB the first four are deflated
  // here and the fifth starts the thread, while a member written in one call never gets one.
  // hardware_concurrency may return 0 for unknown, which also keeps the work here.
  if (Streaming_ && Current_.Method == kMethodDeflated && Current_.Size >= kWorkerThreshold &&
      !WorkerRefused_ && std::thread::hardware_concurrency() > 1) {
    StartWorker();
    if (Worker_) return Write(data);
  }
  Current_.Size += data.size();
  if (Current_.Size > kMax32) return Fail(zipErrTooLarge);
  // crc32 takes 32-bit lengths; feed it in pieces.
  for (size_t pos = 0; pos < data.size(); pos += kMaxZlibInput) {
    const size_t piece = std::min(data.size() - pos, kMaxZlibInput);
    Current_.Crc = static_cast<uint32_t>(
        crc32(Current_.Crc, reinterpret_cast<const Bytef*>(data.data() + pos), static_cast<uInt>(piece)));
  }
  if (Current_.Method == kMethodStored) {
    Buffer_.append(data);
    return FlushStreamed(kStreamFlushSize);
  }
  return Deflate(data.data(), data.size(), false);
}

// Completes the member and records it for the directory. An entry is added only after its bytes
// and header were written, so Finish never lists a half-written member.
bool TZipWriter::EndMember() {
  if (!StopWorker()) return false;
  if (Error_ != zipErrNone) return false;
  if (!InMember_) return Fail(zipErrBadCall);
  InMember_ = false;
  if (Current_.Method == kMethodDeflated && !Deflate("", 0, true)) return false;
  Current_.CompressedSize = Flushed_ + Buffer_.size();
  // A buffered member starts only now, at the current end of the output; a streamed one noted its
  // offset in BeginMember.
  if (!Streaming_) Current_.Offset = Offset_;
  const uint64_t headerSize = 30 + Current_.Name.size();
  if (Current_.Offset + headerSize + Current_.CompressedSize > kMax32) return Fail(zipErrTooLarge);
  if (Streaming_) {
    // The rest of the data, then checksum and sizes into the header.
    if (!FlushStreamed(0)) return false;
    std::string fields;
    PutU32(fields, Current_.Crc);
    PutU32(fields, Current_.CompressedSize);
    PutU32(fields, Current_.Size);
    // The checksum follows 14 bytes of signature, version, flags, method, time and date. For a
    // member at offset 100 the three fields fill bytes 114 to 125.
    const uint64_t at = Current_.Offset + kLocalHeaderCrcOffset;
    if (File_ != nullptr) {
      if (!File_->WriteAt(at, fields.data(), fields.size())) {
        SystemError_ = File_->Error();
        return Fail(zipErrWriteFailed);
      }
    } else if (!Device_->seek(static_cast<qint64>(at)) ||
               Device_->write(fields.data(), static_cast<qint64>(fields.size())) !=
                   static_cast<qint64>(fields.size()) ||
               !Device_->seek(static_cast<qint64>(Offset_))) {
      return Fail(zipErrWriteFailed);
    }
  } else {
    const std::string header = LocalHeader();
    if (!Put(header.data(), header.size()) || !Put(Buffer_.data(), Buffer_.size())) return false;
  }
  Entries_.push_back(std::move(Current_));
  Current_ = TEntry();
  Buffer_.clear();
  // clear keeps the capacity, so after a large buffered member the memory is given back by
  // swapping; up to 1 MiB is kept for reuse.
  if (Buffer_.capacity() > 4 * kDeflateChunk) std::string().swap(Buffer_);
  return true;
}

bool TZipWriter::AddMember(std::string_view name, std::string_view data, bool store) {
  return BeginMember(name, store) && Write(data) && EndMember();
}

// Closes an open member, then builds the central directory and the end record in memory and writes
// them in one go. Each directory entry repeats the local header's data and adds the offset where
// that header starts. Afterwards the writer accepts no more members, and a second call is an
// error.
bool TZipWriter::Finish() {
  if (!StopWorker()) return false;
  if (Error_ != zipErrNone) return false;
  if (Finished_) return Fail(zipErrBadCall);
  if (InMember_ && !EndMember()) return false;
  const uint64_t directoryOffset = Offset_;
  std::string dir;
  for (const TEntry& e : Entries_) {
    PutU32(dir, kCentralHeaderSignature);
    PutU16(dir, kVersionMadeBy);
    PutU16(dir, e.Method == kMethodStored ? kVersionStored : kVersionDeflated);
    PutU16(dir, 0);
    PutU16(dir, e.Method);
    PutU16(dir, DosTime_);
    PutU16(dir, DosDate_);
    PutU32(dir, e.Crc);
    PutU32(dir, e.CompressedSize);
    PutU32(dir, e.Size);
    PutU16(dir, static_cast<uint32_t>(e.Name.size()));
    PutU16(dir, 0);  // extra field
    PutU16(dir, 0);  // comment
    PutU16(dir, 0);  // disk number
    PutU16(dir, 0);  // internal attributes
    PutU32(dir, 0);  // external attributes
    PutU32(dir, e.Offset);
    dir.append(e.Name);
  }
  if (directoryOffset + dir.size() > kMax32) return Fail(zipErrTooLarge);
  // Taken before the end record is appended to the same string, since the record must state the
  // size of the directory alone.
  const uint64_t directorySize = dir.size();
  PutU32(dir, kEndOfCentralDirSignature);
  PutU16(dir, 0);
  PutU16(dir, 0);
  // The format wants the number of entries on this disk and in total; with a single disk they are
  // the same.
  PutU16(dir, static_cast<uint32_t>(Entries_.size()));
  PutU16(dir, static_cast<uint32_t>(Entries_.size()));
  PutU32(dir, directorySize);
  PutU32(dir, directoryOffset);
  PutU16(dir, 0);  // comment length
  if (!Put(dir.data(), dir.size())) return false;
  Finished_ = true;
  return true;
}

// Lets build fill a writer on a save file and commits only when both build and Finish succeeded.
// When build returns false without a writer error, the result is zipErrWriteFailed, so a caller
// with a better reason has to keep it itself, as TZipperFilelist does.
bool WriteZipFileAtomically(const std::string& fileName,
                            const std::function<bool(TZipWriter&)>& build, TZipError& error,
                            int* systemError) {
  error = zipErrNone;
  int system = 0;
  TSaveFile file;
  if (!file.Open(fileName)) {
    error = zipErrOpenFailed;
    system = file.Error();
  } else {
    TZipWriter writer(file);
    if (!(build(writer) && writer.Finish())) {
      error = writer.Error() != zipErrNone ? writer.Error() : zipErrWriteFailed;
      system = writer.SystemError();
      file.Discard();
    } else if (!file.Commit()) {
      error = zipErrCommitFailed;
      system = file.Error();
    }
  }
  if (systemError != nullptr) *systemError = system;
  return error == zipErrNone;
}

// A real system error number takes precedence; otherwise the nearest errno value stands in, with
// EIO for the rest.
int ZipSaveErrorNumber(TZipError error, int systemError) {
  if (error == zipErrNone) return 0;
  if (systemError != 0) return systemError;
  switch (error) {
    case zipErrTooLarge:
    case zipErrTooManyMembers:
      return EFBIG;
    case zipErrFileMissing:
      return ENOENT;
    case zipErrTargetExists:
      return EEXIST;
    default:
      return EIO;
  }
}

// Nothing is undone on failure: bytes already written stay on the device, and the caller has to
// deal with them.
bool WriteZipToDevice(QIODevice& device, const std::function<bool(TZipWriter&)>& build, TZipError& error) {
  TZipWriter writer(device);
  const bool built = build(writer) && writer.Finish();
  error = built ? zipErrNone : (writer.Error() != zipErrNone ? writer.Error() : zipErrWriteFailed);
  return built;
}

// ---------------------------------------------------------------------------
// Member names
// ---------------------------------------------------------------------------

int OemCodePageForAnsi(int ansiCodePage) {
  switch (ansiCodePage) {
    case 1250: return 852;
    case 1251: return 866;
    case 1253: return 737;
    default: return 850;
  }
}

namespace {

bool IsASCII(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// UTF-8 to a code page through iconv; each character the code page lacks
// (and each malformed byte) becomes "?". False when iconv knows no such
// conversion.
bool ConvertFromUTF8(std::string_view text, const char* toCode, std::string& out) {
  iconv_t cd = iconv_open(toCode, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char buf[256];
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    // Converts as much as fits into buf. E2BIG means only that buf is full, so the loop goes on
    // with it emptied.
    const size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, static_cast<size_t>(o - buf));
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    out.push_back('?');  // EILSEQ or EINVAL: skip one character
    const size_t len = std::min(inLeft, UTF8CharLen(std::string_view(in, inLeft), 0));
    in += len;
    inLeft -= len;
    // Puts the converter back into its initial state, so that the failed character does not affect
    // the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return true;
}

}  // namespace

// Names are written without the UTF-8 flag, and readers then commonly assume the DOS code page.
// With the ANSI code page 1250, for example, the name is converted to "CP852". ASCII names are the
// same bytes in these code pages and need no conversion.
std::string ZipMemberName(std::string_view utf8Name) {
  if (IsASCII(utf8Name)) return std::string(utf8Name);
  const std::string codePage = "CP" + std::to_string(OemCodePageForAnsi(SystemAnsiCodePage()));
  std::string out;
  if (ConvertFromUTF8(utf8Name, codePage.c_str(), out)) return out;
  // Without an OEM table the ANSI bytes are the name.
  return EncodeTextData(std::string(utf8Name), kCodeAnsi, false);
}

// ---------------------------------------------------------------------------
// TZipperFilelist
// ---------------------------------------------------------------------------

TZipperFilelist::TZipperFilelist(std::string zipFileName, TStrArray files)
    : ZipFileName_(std::move(zipFileName)), Files_(std::move(files)) {
  if (Files_.empty()) return;
  const std::string& first = Files_.front();
  const size_t slash = first.rfind('/');
  if (slash != std::string::npos) BaseFolder_ = first.substr(0, slash + 1);
}

// The closing slash is added so that the prefix test in Zip matches whole folder names: "/data/in"
// must not match "/data/input/a.txt".
void TZipperFilelist::SetBaseFolder(const std::string& folder) {
  if (folder == BaseFolder_) return;
  BaseFolder_ = folder;
  if (!BaseFolder_.empty() && BaseFolder_.back() != '/') BaseFolder_.push_back('/');
}

// Refuses to replace an existing file. Reading errors are put into LastError_ inside build, since
// the writer knows nothing about the source files.
bool TZipperFilelist::Zip() {
  LastError_ = zipErrNone;
  if (QFileInfo::exists(QString::fromStdString(ZipFileName_))) {
    LastError_ = zipErrTargetExists;
    return false;
  }
  auto build = [this](TZipWriter& writer) {
    bool first = true;
    for (const std::string& path : Files_) {
      struct stat st{};
      if (::stat(path.c_str(), &st) != 0) {
        LastError_ = errno == ENOENT || errno == ENOTDIR ? zipErrFileMissing : zipErrReadFailed;
        return false;
      }
      // Folders, devices and FIFOs are passed over without an error. They also leave first alone,
      // so StoreFirstEntry_ applies to the first regular file.
      if (!S_ISREG(st.st_mode)) continue;
      QFile file(QString::fromStdString(path));
      if (!file.open(QIODevice::ReadOnly)) {
        LastError_ = zipErrReadFailed;
        return false;
      }
      std::string_view name = path;
      // A path outside the base folder keeps its whole text as the member name.
      if (!BaseFolder_.empty() && name.substr(0, BaseFolder_.size()) == BaseFolder_)
        name.remove_prefix(BaseFolder_.size());
      if (!writer.BeginMember(ZipMemberName(name), first && StoreFirstEntry_)) return false;
      first = false;
      QByteArray chunk;
      for (;;) {
        chunk = file.read(kFileReadChunk);
        if (chunk.isEmpty()) break;
        if (!writer.Write(std::string_view(chunk.constData(), static_cast<size_t>(chunk.size()))))
          return false;
      }
      // read returns an empty array both at the end and on an error, so only this check tells a
      // complete file from a broken-off one.
      if (file.error() != QFileDevice::NoError) {
        LastError_ = zipErrReadFailed;
        return false;
      }
      if (!writer.EndMember()) return false;
    }
    return true;
  };
  TZipError error = zipErrNone;
  LastSystemError_ = 0;
  if (WriteZipFileAtomically(ZipFileName_, build, error, &LastSystemError_)) return true;
  // A reason noted by build is more exact than the general code of WriteZipFileAtomically and is
  // kept.
  if (LastError_ == zipErrNone) LastError_ = error;
  return false;
}

// ---------------------------------------------------------------------------
// TZipFileExtractor
// ---------------------------------------------------------------------------

TZipFileExtractor::TZipFileExtractor(std::string zipFileName) : ZipFileName_(std::move(zipFileName)) {}

namespace {

struct TArchiveCloser {
  // The archive is only read, so it is discarded rather than closed with zip_close, which would
  // write changes back.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TMemberCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The member's bytes, or false when it is absent, too large or damaged.
bool ReadMember(zip_t* archive, const std::string& memberName, std::string& content) {
  // The declared size, where there is one, serves to refuse large members early and to reserve
  // memory. On false, content may already hold part of the data and must not be used.
  const zip_int64_t index = zip_name_locate(archive, memberName.c_str(), 0);
  if (index < 0) return false;
  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &info) != 0) return false;
  const bool sized = (info.valid & ZIP_STAT_SIZE) != 0;
  if (sized && info.size > kMaxExtractedMemberSize) return false;
  std::unique_ptr<zip_file_t, TMemberCloser> file(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
  if (!file) return false;
  if (sized) content.reserve(static_cast<size_t>(info.size));
  std::vector<char> buf(kExtractReadChunk);
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), buf.data(), buf.size());
    if (n < 0) return false;  // damaged data or a wrong checksum
    if (n == 0) return true;
    // The cap holds whatever the member declared.
    if (content.size() + static_cast<size_t>(n) > kMaxExtractedMemberSize) return false;
    content.append(buf.data(), static_cast<size_t>(n));
  }
}

}  // namespace

// An empty result stands for an absent, oversized or damaged member as well as for an empty one.
std::string TZipFileExtractor::ExtractToString(const std::string& memberName) const {
  struct stat st{};
  // Only regular files go on to zip_open, since opening a FIFO for reading can block until a
  // writer appears.
  if (::stat(ZipFileName_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  int err = 0;
  std::unique_ptr<zip_t, TArchiveCloser> archive(zip_open(ZipFileName_.c_str(), ZIP_RDONLY, &err));
  if (!archive) return {};
  std::string content;
  try {
    if (ReadMember(archive.get(), memberName, content)) return content;
  } catch (const std::bad_alloc&) {
  }
  return {};
}

}  // namespace tally
