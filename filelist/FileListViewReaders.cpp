// The readers of the file list: the readers this build has, starting a run,
// the main-thread steps of a run (end of a hand-over, done step), the
// reading-out status and the done check.
#include "filelist/FileListView.h"

#include "fileinfo/QKLAttributeInfo.h"
#include "fileinfo/QKLAudioInfo.h"
#include "fileinfo/QKLDocumentInfo.h"
#include "fileinfo/QKLHash64Funcs.h"
#include "fileinfo/QKLImageInfo.h"
#include "fileinfo/QKLTextInfo.h"
#include "fileinfo/QKLVideoInfo.h"
#include "fileinfo/QKLVolumeInfo.h"

#include <algorithm>
#include <utility>

namespace tally {

// The checksum hand-over copies digests from a job to its record under the same slot number, so
// both slot counts have to agree.
static_assert(kFileListCheckSumSlots == kFlvCheckSumSlotCount);

namespace {

// Each adapter reads one file with a fileinfo reader and copies the fields
// the list keeps. The readers give cleared values for files they cannot
// read, so the copy is unconditional.

class AudioInfoReader final : public TFileListInfoReader<TFileListViewAudioInfo> {
 public:
  // FullPath and Read are not touched here: ApplyInfo keeps the path of the existing record and
  // sets the flag when the result is handed over.
  void ReadInfo(const std::string& APath, TFileListViewAudioInfo& AInfo) override {
    TAudioInfo audio;
    audio.SetLineBreaksToBlanks(true);  // a cell shows one line
    audio.ReadFromFile(APath);
    AInfo.Artist = audio.Artist();
    AInfo.Title = audio.Title();
    AInfo.Album = audio.Album();
    AInfo.Track = audio.Track();
    AInfo.Year = audio.Year();
    AInfo.Genre = audio.Genre();
    AInfo.Comment = audio.Comment();
    AInfo.Duration = audio.DurationExact();
    AInfo.Channels = audio.ChannelMode();
    AInfo.SampleRate = audio.SampleRate();
    AInfo.BitRate = audio.BitRate();
  }
};

class VideoInfoReader final : public TFileListInfoReader<TFileListViewVideoInfo> {
 public:
  void ReadInfo(const std::string& APath, TFileListViewVideoInfo& AInfo) override {
    // A new object for each file, so no value of the previous file can remain.
    TVideoInfo video;
    video.ReadFromFile(APath);
    AInfo.Width = video.Width();
    AInfo.Height = video.Height();
    AInfo.Duration = video.DurationExact();
    AInfo.AspectRatio = video.AspectRatio();
    AInfo.FPS = video.FPS();
  }
};

class ImageInfoReader final : public TFileListInfoReader<TFileListViewImageInfo> {
 public:
  void ReadInfo(const std::string& APath, TFileListViewImageInfo& AInfo) override {
    TImageInfo image;
    image.ReadFromFile(APath);
    AInfo.Width = image.Width();
    AInfo.Height = image.Height();
    AInfo.AspectRatio = image.AspectRatio();
    AInfo.ColorDepth = image.ColorDepth();
    AInfo.ImageCount = image.ImageCount();
    AInfo.ResolutionHoriz = image.ResolutionHoriz();
    AInfo.ResolutionVert = image.ResolutionVert();
    // The unit belongs to both resolution values above, so the three have to be copied together.
    AInfo.ResolutionUnit = image.ResolutionUnit();
  }
};

class DocumentInfoReader final : public TFileListInfoReader<TFileListViewDocumentInfo> {
 public:
  void ReadInfo(const std::string& APath, TFileListViewDocumentInfo& AInfo) override {
    TDocumentInfo document;
    document.ReadFromFile(APath);
    AInfo.PageCount = document.PageCount();
    AInfo.Author = document.Author();
    AInfo.Title = document.Title();
  }
};

class TextInfoReader final : public TFileListInfoReader<TFileListViewTextInfo> {
 public:
  void ReadInfo(const std::string& APath, TFileListViewTextInfo& AInfo) override {
    TTextInfo text;
    text.ReadFromFile(APath);
    AInfo.Encoding = text.Encoding();
    AInfo.LineBreak = text.LineBreak();
    AInfo.LineCount = text.LineCount();
    AInfo.CharCount = text.CharCount();
    AInfo.WordCount = text.WordCount();
    AInfo.HasBOM = text.HasBOM();
  }
};

// One attribute reader serves the whole run (each read clears it).
class AttributeInfoReader final : public TFileListInfoReader<TFileListViewAttributeInfo> {
 public:
  void ReadInfo(const std::string& APath, TFileListViewAttributeInfo& AInfo) override {
    attributes_.ReadFromFile(APath);
    AInfo.Link = attributes_.Link();
    AInfo.Rating = attributes_.Rating();
  }

 private:
  // Kept between files because one reader object serves a run. A new run gets its own object from
  // the factory, so this state is not shared between runs.
  TAttributeInfo attributes_;
};

class VolumeInfoReader final : public TFileListInfoReader<TFileListViewVolumeInfo> {
 public:
  void ReadInfo(const std::string& APath, TFileListViewVolumeInfo& AInfo) override {
    // The temporary lives until the end of the statement, long enough for its name to be assigned.
    AInfo.VolumeName = TVolumeInfo(APath).VolumeName();
  }
};

// Returns a maker and not a reader: StartInfoRun calls it once per run that has jobs, and the
// pointer it gives is converted to the common reader interface.
template <typename TReader>
auto FactoryOf() {
  return [] { return std::make_unique<TReader>(); };
}

}  // namespace

TFileListView::TInfoReaderSet TFileListView::DefaultInfoReaders() {
  TInfoReaderSet readers;
  readers.Audio = FactoryOf<AudioInfoReader>();
  readers.Video = FactoryOf<VideoInfoReader>();
  readers.Image = FactoryOf<ImageInfoReader>();
  readers.Document = FactoryOf<DocumentInfoReader>();
  readers.Text = FactoryOf<TextInfoReader>();
  readers.Attribute = FactoryOf<AttributeInfoReader>();
  readers.Volume = FactoryOf<VolumeInfoReader>();
  // Checksums use a function instead of a factory, called with the path, the algorithm ids, a stop
  // token and a thread count; the digests come back as hexadecimal text.
  readers.CheckSums = TFileListCheckSumFunc::Concurrent(
      [](const std::string& APath, const TIntArray& AIds, std::stop_token AStop, size_t AThreads) {
        return HashFileByIds(APath, AIds, kHashBaseHex, std::move(AStop), AThreads);
      });
  return readers;
}

// ---------------------------------------------------------------------------
// Runs
// ---------------------------------------------------------------------------

bool TFileListView::ReaderMayStart(TFileListViewReaderKind AKind, bool AHasReader) {
  // The order of the three checks matters. An empty list drops a remembered restart even while a
  // run is busy, whereas a busy kind with items remembers it. Restart is a flag and not a counter,
  // so three requests during one run lead to one rescan.
  TReaderState& state = ReaderStateOf(AKind);
  if (fileItems_.empty()) {
    state.Restart = false;
    return false;
  }
  if (state.Busy) {
    state.Restart = true;
    return false;
  }
  if (!AHasReader) {
    state.Restart = false;
    return false;
  }
  return true;
}

void TFileListView::HoldReaderResults(bool AHold) {
  const int32_t before = readerResultsHeld_;
  // Holds are counted so that they can be nested: after two holds and one release the results are
  // still held. A surplus release stays at 0 and cannot cancel a later hold.
  readerResultsHeld_ = AHold ? before + 1 : std::max(0, before - 1);
  const bool was = before > 0, now = readerResultsHeld_ > 0;
  // The dispatcher hears only of changes between held and not held. If it does not exist yet,
  // StartRun passes the state on when it creates it.
  if (was != now && readerDispatcher_) readerDispatcher_->SetHeld(now);
}

void TFileListView::StartRun(TFileListViewReaderKind AKind, std::unique_ptr<TFileListReaderWork> AWork) {
  if (!readerDispatcher_) {
    readerDispatcher_ = std::make_shared<TFileListQtDispatcher>();
    if (readerResultsHeld_ > 0) readerDispatcher_->SetHeld(true);
  }
  const auto k = static_cast<size_t>(AKind);
  TReaderState& state = readers_[k];
  // The state and the serial are set before Start, because an inline run reaches ReaderRunDone
  // inside Start; setting Busy afterwards would leave the kind busy for good.
  state.Busy = true;
  state.Restart = false;
  ++readerRunSerials_[k];
  TFileListReaderRun& run = readerRuns_.Replace(
      k, std::make_unique<TFileListReaderRun>(readerDispatcher_, readerClock_, std::move(AWork)));
  // With the inline dispatcher the whole run, done step included, happens
  // inside Start; nothing may follow it here.
  run.Start();
}

void TFileListView::FinishHandOver(TFileListViewReaderKind AKind, bool AWritten, int32_t ALastInfoIndex) {
  // An outdated or empty hand-over leaves the position as it was, but the status and the repaint
  // still follow.
  if (AWritten) ReaderStateOf(AKind).Position = ALastInfoIndex;
  DoReadingOutStatus();
  Port().RepaintAll();
}

void TFileListView::ReaderRunDone(TFileListViewReaderKind AKind) {
  const auto k = static_cast<size_t>(AKind);
  // Busy must be cleared before StartReader, otherwise ReaderMayStart would only remember the
  // restart again and no run would begin.
  readers_[k].Busy = false;
  if (readers_[k].Restart) {
    const uint64_t serial = readerRunSerials_[k];
    StartReader(AKind, true);
    // Busy cannot tell whether a run was started, since an inline run has already cleared it
    // again. The serial can: if it goes from 4 to 5, the new run reports for itself; if it stays
    // 4, nothing was pending and this step reports.
    if (readerRunSerials_[k] != serial) return;  // that run has its own done step
  }
  DoReadingOutDone();
}

void TFileListView::DoReadingOutStatus() {
  if (!OnReadingOutStatus) return;
  // The sizes are looked up by reader kind, so their order must match the kind values, as must the
  // order of the captions.
  const size_t counts[kFileListViewReaderKindCount] = {
      audioInfos_.size(),     videoInfos_.size(),     imageInfos_.size(),    textInfos_.size(),
      documentInfos_.size(), attributeInfos_.size(), checkSumInfos_.size(), volumeInfos_.size(),
  };
  TFileListViewReadingOutStatusInfoArray records;
  int64_t current = 0;
  int64_t count = 0;
  for (size_t k = 0; k < readers_.size(); ++k) {
    // Only busy kinds enter the totals: audio at 3 of 10 and video at 5 of 20 are reported as 8 of
    // 30, with one record for each.
    if (!readers_[k].Busy) continue;
    TFileListViewReadingOutStatusInfoRec record;
    record.Caption = strRes_.ReaderCaptions[k];
    record.Current = readers_[k].Position;
    record.Count = static_cast<int32_t>(counts[k]);
    current += record.Current;
    count += record.Count;
    records.push_back(std::move(record));
  }
  if (records.empty()) return;
  OnReadingOutStatus(*this, static_cast<int32_t>(current), static_cast<int32_t>(count), records);
}

void TFileListView::DoReadingOutDone() {
  // The done steps of all kinds lead here, and the event waits until IsReadingOutDone agrees. The
  // repaint below does not depend on a handler being set.
  if (!IsReadingOutDone()) return;
  if (OnReadingOutDone) OnReadingOutDone(*this);
  Port().RepaintAll();
}

}  // namespace tally
