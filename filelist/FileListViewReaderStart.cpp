// The start steps of the eight readers: which records need reading, the
// records that items lack, the job lists, and the runs' hand-over steps.
#include "filelist/FileListView.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace tally {

namespace {

// The extensions the audio reader knows; the same list decides at adding
// time whether an audio file gets a record.
constexpr std::string_view kAudioReaderExts[] = {"MP3", "OGG",  "WMA", "WAV", "WAVE", "FLAC",
                                                 "OPUS", "SPX", "APE", "WV",  "BWF"};

// Checksum sizes are sorted in bands of this many bytes.
constexpr int64_t kCheckSumSizeBand = 100;

// The comparison is exact, so "MP3" is found but "mp3" or ".MP3" is not; the caller must pass the
// extension in upper case and without its dot.
bool IsAudioReaderExt(std::string_view AExt) {
  return std::find(std::begin(kAudioReaderExts), std::end(kAudioReaderExts), AExt) !=
         std::end(kAudioReaderExts);
}

// How one item-based property kind reads an item's index.
struct ItemKindRules {
  bool (*Serves)(const TFileListViewItem& AItem);
  // A pointer to the item's index member lets one collecting function both read the index and
  // store a new one, whichever kind it works for.
  int32_t TFileListViewItem::*Index;
  int32_t NoRecord;  // the index of an item that needs a record appended
};

bool ServesEveryItem(const TFileListViewItem&) { return true; }
bool ServesVideo(const TFileListViewItem& AItem) { return AItem.Category == 4; }
bool ServesImage(const TFileListViewItem& AItem) { return AItem.Category == 2; }
bool ServesDocument(const TFileListViewItem& AItem) {
  return AItem.Category == 5 || AItem.Category == 7;
}

// The sign is tested before the cast, because a negative index would turn into a huge unsigned
// number. With three records, 0 to 2 pass while -1 and 3 fail.
template <typename TInfo, typename TAlloc>
bool IsRecord(const std::vector<TInfo, TAlloc>& AInfos, int32_t AIndex) {
  return AIndex >= 0 && static_cast<size_t>(AIndex) < AInfos.size();
}

// The jobs of one start of an item-based property kind; records are
// appended through AAppend for served items that need one. Indexes that are
// neither "no record yet" nor a record (not applicable) are passed over.
template <typename TInfo, typename TAlloc, typename TAppend>
TFileListViewThreadFileList CollectItemJobs(TFileListViewItems& AItems, const std::vector<TInfo, TAlloc>& AInfos,
                                            const ItemKindRules& ARules, bool ARescan, TAppend AAppend) {
  TFileListViewThreadFileList jobs;
  const size_t count = AItems.size();
  // Starting at the end means no jobs at all unless the backward scan below finds something
  // pending.
  size_t start = count;
  if (ARescan) {
    start = 0;
  } else {
    // Walks back from the last item to the nearest served one whose record is read, and starts
    // behind it. For items read, unread, read, unread, no record, the scan stops at item 2 and
    // start is 3; the unread item 1 is picked up by a rescan, which begins at 0. This keeps a
    // start after a small addition cheap on a long list.
    for (size_t i = count; i-- > 0;) {
      const TFileListViewItem& item = AItems[i];
      // Items of other categories neither move the start nor stop the scan, so a video at the end
      // does not hide pending images before it.
      if (!ARules.Serves(item)) continue;
      const int32_t index = item.*ARules.Index;
      if (index == ARules.NoRecord) {
        start = i;
      } else if (IsRecord(AInfos, index)) {
        if (AInfos[static_cast<size_t>(index)].Read) break;
        start = i;
      }
    }
  }
  for (size_t i = start; i < count; ++i) {
    TFileListViewItem& item = AItems[i];
    if (!ARules.Serves(item)) continue;
    // A reference, so that the number of an appended record is stored in the item itself. Without
    // that, the next start would append a second record for the same file.
    int32_t& index = item.*ARules.Index;
    if (index == ARules.NoRecord) {
      index = AAppend();
      AddToThreadFileList(jobs, item.FullPath, index);
    } else if (IsRecord(AInfos, index) && !AInfos[static_cast<size_t>(index)].Read) {
      // The record exists but was not filled yet, for example because the item was added while a
      // run was busy or a run ended early; it is queued again under its old index.
      AddToThreadFileList(jobs, item.FullPath, index);
    }
  }
  return jobs;
}

// A result into its record: every value the reader gave, marked read.
template <typename TInfo>
void ApplyInfo(TInfo& ARecord, TInfo&& AResult) {
  // The whole record is replaced, including its Read flag, so the flag has to be set after the
  // assignment and not before it.
  ARecord = std::move(AResult);
  ARecord.Read = true;
}

// The audio record keeps its path: the runs take their jobs from it.
void ApplyInfo(TFileListViewAudioInfo& ARecord, TFileListViewAudioInfo&& AResult) {
  // The audio adapter does not fill FullPath, so the path is saved before the assignment
  // overwrites it. Being a plain function, this overload is preferred to the template for audio
  // records.
  std::string path = std::move(ARecord.FullPath);
  ARecord = std::move(AResult);
  ARecord.FullPath = std::move(path);
  ARecord.Read = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Property runs
// ---------------------------------------------------------------------------

template <typename TInfo, typename TAlloc>
void TFileListView::StartInfoRun(TFileListViewReaderKind AKind, TFileListViewThreadFileList AJobs,
                                 const TFileListInfoReaderFactory<TInfo>& AFactory,
                                 std::vector<TInfo, TAlloc>& AInfos) {
  std::unique_ptr<TFileListInfoReader<TInfo>> reader;
  // The factory is called only when there is work, so a start that finds nothing pending creates
  // no reader.
  if (!AJobs.empty() && AFactory) reader = AFactory();
  if (!reader) {
    // No run begins here, so a remembered restart must be dropped now. ReaderRunDone then sees an
    // unchanged run serial and goes on to the done report.
    ReaderStateOf(AKind).Restart = false;
    return;
  }
  // The job indexes are meaningful only for the arrays as they are now. The number is kept with
  // the run and compared at each hand-over; if it differs, the results are discarded instead of
  // being written into records of another generation.
  const uint64_t generation = infoArraysGeneration_;
  // AInfos is captured by reference and used after this function has returned, so it has to be one
  // of the list's own arrays, as in the callers below, and never a local vector.
  auto transfer = [this, AKind, &AInfos, generation](std::vector<TFileListInfoResult<TInfo>>& AResults) {
    const bool current = generation == infoArraysGeneration_;
    int32_t last = 0;
    if (current) {
      for (TFileListInfoResult<TInfo>& result : AResults) {
        if (IsRecord(AInfos, result.InfoIndex)) {
          ApplyInfo(AInfos[static_cast<size_t>(result.InfoIndex)], std::move(result.Info));
        }
        // The index of the last result becomes the reading position; FinishHandOver ignores it
        // when nothing was handed over or the generation is outdated.
        last = result.InfoIndex;
      }
    }
    FinishHandOver(AKind, current && !AResults.empty(), last);
  };
  auto done = [this, AKind] { ReaderRunDone(AKind); };
  // The run may complete inside this call when the dispatcher works inline, so no step that
  // depends on a still running reader may be put after it.
  StartRun(AKind, std::make_unique<TFileListPropertyWork<TInfo>>(std::move(AJobs), std::move(reader),
                                                                 std::move(transfer), std::move(done)));
}

void TFileListView::StartVideoReader(bool ARescan) {
  // This check comes before the collecting, since CollectItemJobs appends records and changes
  // items. While a run is busy the request is only remembered, and the done step of that run
  // repeats it as a rescan.
  if (!ReaderMayStart(flvReaderVideo, static_cast<bool>(infoReaders_.Video))) return;
  const ItemKindRules rules{&ServesVideo, &TFileListViewItem::VideoInfoIndex, kFlvInfoNotAppended};
  TFileListViewThreadFileList jobs = CollectItemJobs(fileItems_, videoInfos_, rules, ARescan,
                                                     [this] { return AppendVideoInfo(); });
  StartInfoRun(flvReaderVideo, std::move(jobs), infoReaders_.Video, videoInfos_);
}

void TFileListView::StartImageReader(bool ARescan) {
  if (!ReaderMayStart(flvReaderImage, static_cast<bool>(infoReaders_.Image))) return;
  // Only images marked kFlvInfoNotAppended get a new record; an image whose index is neither this
  // mark nor a valid record is left alone.
  const ItemKindRules rules{&ServesImage, &TFileListViewItem::ImageInfoIndex, kFlvInfoNotAppended};
  TFileListViewThreadFileList jobs = CollectItemJobs(fileItems_, imageInfos_, rules, ARescan,
                                                     [this] { return AppendImageInfo(); });
  StartInfoRun(flvReaderImage, std::move(jobs), infoReaders_.Image, imageInfos_);
}

void TFileListView::StartDocumentReader(bool ARescan) {
  if (!ReaderMayStart(flvReaderDocument, static_cast<bool>(infoReaders_.Document))) return;
  // Both categories accepted by ServesDocument share one record array and one run.
  const ItemKindRules rules{&ServesDocument, &TFileListViewItem::DocumentInfoIndex,
                            kFlvInfoNotAppended};
  TFileListViewThreadFileList jobs = CollectItemJobs(fileItems_, documentInfos_, rules, ARescan,
                                                     [this] { return AppendDocumentInfo(); });
  StartInfoRun(flvReaderDocument, std::move(jobs), infoReaders_.Document, documentInfos_);
}

void TFileListView::StartTextReader(bool ARescan) {
  if (!ReaderMayStart(flvReaderText, static_cast<bool>(infoReaders_.Text))) return;
  // This kind serves all items, so kFlvInfoNone itself means that a record is still to be
  // appended. For video, image and document kFlvInfoNotAppended plays that part.
  const ItemKindRules rules{&ServesEveryItem, &TFileListViewItem::TextInfoIndex, kFlvInfoNone};
  TFileListViewThreadFileList jobs = CollectItemJobs(fileItems_, textInfos_, rules, ARescan,
                                                     [this] { return AppendTextInfo(); });
  StartInfoRun(flvReaderText, std::move(jobs), infoReaders_.Text, textInfos_);
}

void TFileListView::StartAttributeReader(bool ARescan) {
  if (!ReaderMayStart(flvReaderAttribute, static_cast<bool>(infoReaders_.Attribute))) return;
  // As with texts, kFlvInfoNone asks for a record here, so an item of any category, folders
  // included, gets one when it is collected.
  const ItemKindRules rules{&ServesEveryItem, &TFileListViewItem::AttributeInfoIndex, kFlvInfoNone};
  TFileListViewThreadFileList jobs = CollectItemJobs(fileItems_, attributeInfos_, rules, ARescan,
                                                     [this] { return AppendAttributeInfo(); });
  StartInfoRun(flvReaderAttribute, std::move(jobs), infoReaders_.Attribute, attributeInfos_);
}

void TFileListView::StartVolumeReader(bool ARescan) {
  if (!ReaderMayStart(flvReaderVolume, static_cast<bool>(infoReaders_.Volume))) return;
  // Records are kept per item and not per volume: two files on the same volume get two records and
  // two jobs.
  const ItemKindRules rules{&ServesEveryItem, &TFileListViewItem::VolumeInfoIndex, kFlvInfoNone};
  TFileListViewThreadFileList jobs = CollectItemJobs(fileItems_, volumeInfos_, rules, ARescan,
                                                     [this] { return AppendVolumeInfo(); });
  StartInfoRun(flvReaderVolume, std::move(jobs), infoReaders_.Volume, volumeInfos_);
}

void TFileListView::StartAudioReader(bool ARescan) {
  if (!ReaderMayStart(flvReaderAudio, static_cast<bool>(infoReaders_.Audio))) return;
  // Only a rescan decides about items still marked kFlvInfoNotAppended. Each gets a record or
  // kFlvInfoNone, so the mark is gone and a later rescan does not look at the extension again.
  if (ARescan) {
    for (TFileListViewItem& item : fileItems_) {
      if (item.AudioInfoIndex != kFlvInfoNotAppended) continue;
      item.AudioInfoIndex = IsAudioReaderExt(item.Ext) ? AppendAudioInfo(item.FullPath) : kFlvInfoNone;
    }
  }
  // New audio records are looked for at the end of the array, so a last record that is already
  // read means there is nothing to do, also for a rescan.
  if (audioInfos_.empty() || audioInfos_.back().Read) {
    ReaderStateOf(flvReaderAudio).Restart = false;
    return;
  }
  // Unlike the other kinds, audio is collected from the records and not from the items. With the
  // Read flags yes, yes, no, no the start becomes 2, and the jobs carry the indexes 2 and 3.
  size_t start = audioInfos_.size();
  while (start > 0 && !audioInfos_[start - 1].Read) --start;
  // The run gets its own (path, index) list: the records may grow or be
  // emptied while it reads.
  TFileListViewThreadFileList jobs;
  jobs.reserve(audioInfos_.size() - start);
  for (size_t i = start; i < audioInfos_.size(); ++i) {
    AddToThreadFileList(jobs, audioInfos_[i].FullPath, static_cast<int32_t>(i));
  }
  StartInfoRun(flvReaderAudio, std::move(jobs), infoReaders_.Audio, audioInfos_);
}

// ---------------------------------------------------------------------------
// Checksums
// ---------------------------------------------------------------------------

void TFileListView::StartCheckSumReader(bool ARescan) {
  if (!ReaderMayStart(flvReaderCheckSum, static_cast<bool>(infoReaders_.CheckSums))) return;
  TReaderState& state = ReaderStateOf(flvReaderCheckSum);
  const size_t count = fileItems_.size();
  size_t start = 0;
  // Without a rescan only the items at the end that have no record are taken: if the last two of
  // five lack one, start is 3. An item that has a record but lacks the digest of a newly shown
  // column is reached by a rescan.
  if (!ARescan) {
    start = count;
    while (start > 0 && fileItems_[start - 1].CheckSumInfoIndex == kFlvInfoNone) --start;
    if (start == count) {
      state.Restart = false;
      return;
    }
  }

  // (id, slot) per shown checksum column in header order, each slot once.
  TIntIntArray algorithms;
  TIntArray slots;
  for (const int32_t column : visibleColumns_) {
    if (column < 0 || static_cast<size_t>(column) >= columnInfos_.size()) continue;
    const TFileListViewColumnType kind = columnInfos_[static_cast<size_t>(column)].ColumnType;
    // The range test and the subtraction below need the checksum column types to be consecutive
    // and in the same order as kFlvCheckSumIds. The MD5 column gives slot 0, the next type slot 1.
    if (kind < flvColCheckSumMD5 || kind > flvColCheckSumSHA2_512) continue;
    const int32_t slot = kind - flvColCheckSumMD5;
    if (std::find(slots.begin(), slots.end(), slot) != slots.end()) continue;
    slots.push_back(slot);
    algorithms.push_back({kFlvCheckSumIds[static_cast<size_t>(slot)], slot});
  }
  // With no checksum column shown, the start ends before any record is appended. The items keep
  // kFlvInfoNone and are found again by a later start.
  if (algorithms.empty()) {
    state.Restart = false;
    return;
  }

  // Small files first, so their digests show while large ones are read.
  std::vector<size_t> order;
  order.reserve(count - start);
  for (size_t i = start; i < count; ++i) order.push_back(i);
  // A size of 99 falls into band 0 and 250 into band 2; a negative size counts as 0.
  const auto band = [this](size_t AIndex) {
    return std::max<int64_t>(fileItems_[AIndex].Size, 0) / kCheckSumSizeBand;
  };
  // The stable sort keeps the list order within a band: sizes 250, 40, 210, 99 are read as 40, 99,
  // 250, 210. Only indexes are sorted, so the items stay where they are.
  std::stable_sort(order.begin(), order.end(),
                   [&band](size_t ALeft, size_t ARight) { return band(ALeft) < band(ARight); });

  TFileListViewCheckSumTempInfoArray jobs;
  for (const size_t i : order) {
    TFileListViewItem& item = fileItems_[i];
    TFileListViewCheckSumTempInfo job;
    if (item.CheckSumInfoIndex == kFlvInfoNone) {
      // Records are appended in the sorted order, so for new items the record order can differ
      // from the item order.
      item.CheckSumInfoIndex = AppendCheckSumInfo();
    } else if (IsRecord(checkSumInfos_, item.CheckSumInfoIndex)) {
      const TFileListViewCheckSumInfo& record = checkSumInfos_[static_cast<size_t>(item.CheckSumInfoIndex)];
      bool missing = false;
      // Only the slots of shown columns count. With slots 0 and 2 shown and just slot 0 filled,
      // the job is made and carries the known digest of slot 0; with both filled, the item is
      // skipped.
      for (const int32_t slot : slots) {
        const std::string& digest = record[static_cast<size_t>(slot)];
        if (digest.empty()) {
          missing = true;
        } else {
          job.CheckSums[static_cast<size_t>(slot)] = digest;
        }
      }
      if (!missing) continue;
    } else {
      continue;
    }
    job.FullPath = item.FullPath;
    job.InfoIndex = item.CheckSumInfoIndex;
    jobs.push_back(std::move(job));
  }
  if (jobs.empty()) {
    state.Restart = false;
    return;
  }

  const uint64_t generation = infoArraysGeneration_;
  // The slots are captured by value because the local array is gone by the time a later hand-over
  // runs.
  auto transfer = [this, generation, slots](const TFileListViewCheckSumTempInfoArray& AJobs,
                                            size_t AFrom, size_t ATo) {
    const bool current = generation == infoArraysGeneration_;
    if (current) {
      for (size_t j = AFrom; j < ATo; ++j) {
        const TFileListViewCheckSumTempInfo& job = AJobs[j];
        if (!IsRecord(checkSumInfos_, job.InfoIndex)) continue;
        TFileListViewCheckSumInfo& record = checkSumInfos_[static_cast<size_t>(job.InfoIndex)];
        for (const int32_t slot : slots) {
          const std::string& digest = job.CheckSums[static_cast<size_t>(slot)];
          // An empty digest never replaces one that the record already holds.
          if (!digest.empty()) record[static_cast<size_t>(slot)] = digest;
        }
      }
    }
    // ATo is one past the last job handed over, so the job before it gives the position; the test
    // for 0 keeps the index from wrapping.
    FinishHandOver(flvReaderCheckSum, current && ATo > AFrom, ATo > 0 ? AJobs[ATo - 1].InfoIndex : 0);
  };
  auto done = [this] { ReaderRunDone(flvReaderCheckSum); };
  StartRun(flvReaderCheckSum,
           std::make_unique<TFileListCheckSumWork>(std::move(jobs), std::move(algorithms),
                                                   infoReaders_.CheckSums, std::move(transfer),
                                                   std::move(done)));
}

// ---------------------------------------------------------------------------

void TFileListView::StartReader(TFileListViewReaderKind AKind, bool ARescan) {
  // Without a default case, compilers that check switches over enums can warn when a new kind has
  // no start step.
  switch (AKind) {
    case flvReaderAudio: StartAudioReader(ARescan); break;
    case flvReaderVideo: StartVideoReader(ARescan); break;
    case flvReaderImage: StartImageReader(ARescan); break;
    case flvReaderText: StartTextReader(ARescan); break;
    case flvReaderDocument: StartDocumentReader(ARescan); break;
    case flvReaderAttribute: StartAttributeReader(ARescan); break;
    case flvReaderCheckSum: StartCheckSumReader(ARescan); break;
    case flvReaderVolume: StartVolumeReader(ARescan); break;
  }
}

}  // namespace tally
