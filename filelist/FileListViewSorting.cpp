// Sorting the file list: the key of every column kind, the sort phase and
// the one move of the item records; the header-click direction.
#include "filelist/FileListView.h"

#include "core/QKLBasic.h"
#include "core/QKLPaths.h"
#include "filelist/FileListSort.h"

#include <utility>

namespace tally {

namespace {

// None means that no keys were built, and SortByColumn then leaves the items where they are.
enum class TSortKeyKind { None, Text, Integer, Float };

// The record at AIndex, or nullptr for the "none" indexes and for an index
// the array does not reach.
template <typename TArray>
const typename TArray::value_type* RecordAt(const TArray& AArray, int32_t AIndex) {
  // The sign is tested first, since a negative index cast to size_t would turn into a huge number.
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= AArray.size()) return nullptr;
  return &AArray[static_cast<size_t>(AIndex)];
}

// The checksum slot of a checksum column kind.
constexpr int32_t CheckSumSlotOf(TFileListViewColumnType AColumnType) {
  // Works only while the checksum kinds follow each other in the enumeration in the order of the
  // record's slots, with MD5 at slot 0.
  return AColumnType - flvColCheckSumMD5;
}

// Key of an item without a record of the kind, for the integer columns
// whose values start at 0.
constexpr int64_t kNoRecordInt = -1;
// How many records ahead on a cycle MoveItemsToOrder fetches.
constexpr int32_t kMovePrefetchDistance = 8;
// The step between prefetches. A value that does not fit the processor costs speed, not
// correctness.
constexpr size_t kCacheLineBytes = 64;

// Hints the processor to load the whole record, one line after the other; a record of 200 bytes
// would be fetched at offsets 0, 64, 128 and 192. A prefetch changes no data, so leaving it out
// would not alter the result.
void PrefetchRecord(const TFileListViewItem* ARecord) {
  const auto* bytes = reinterpret_cast<const char*>(ARecord);
  for (size_t offset = 0; offset < sizeof(TFileListViewItem); offset += kCacheLineBytes) {
    __builtin_prefetch(bytes + offset);
  }
}

// Key of the dynamic column without a handler.
constexpr std::string_view kNoDynamicContent = "?";

}  // namespace

// The keys of one sort. Kind tells which of the three entry lists is filled; each entry pairs a
// key with the item's index before the sort. Once Texts views Owned, Owned must not change and the
// struct must not be copied or moved, or the views could point to freed memory.
struct TFileListView::TSortKeys {
  TSortKeyKind Kind = TSortKeyKind::None;
  // Upper-cased text keys end to end, one allocation for all: key i ends
  // at OwnedEnds[i]. The text entries view these or the records' own
  // strings, which nothing changes while the entries are sorted.
  std::string Owned;
  // End offsets are kept because they stay valid while Owned reallocates, which pointers or views
  // would not.
  std::vector<size_t> OwnedEnds;
  TFileListTextSortEntries Texts;
  TFileListIntSortEntries Ints;
  TFileListFloatSortEntries Floats;
};

// Fills AKeys with one entry per item, entry i for item i. Returns false when the kind has no key
// or when the dynamic content handler changed the number of items; the caller must then not sort.
bool TFileListView::BuildSortKeys(TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                                  TSortKeys& AKeys) {
  const size_t count = fileItems_.size();

  // One builder per key kind; AValue maps an item to its key.
  const auto integers = [&](auto AValue) {
    // The builders return true so that a case of the switch below can build its keys and return in
    // one statement. Integer keys are widened to 64 bits, so sizes, counts and flags share one
    // entry type.
    AKeys.Kind = TSortKeyKind::Integer;
    AKeys.Ints.resize(count);
    for (size_t i = 0; i < count; ++i) {
      AKeys.Ints[i] = {static_cast<int64_t>(AValue(fileItems_[i])), static_cast<int32_t>(i)};
    }
    return true;
  };
  const auto floats = [&](auto AValue) {
    AKeys.Kind = TSortKeyKind::Float;
    AKeys.Floats.resize(count);
    for (size_t i = 0; i < count; ++i) {
      AKeys.Floats[i] = {static_cast<double>(AValue(fileItems_[i])), static_cast<int32_t>(i)};
    }
    return true;
  };
  // Texts taken as is: views of the records' strings, nothing copied.
  const auto texts = [&](auto AValue) {
    AKeys.Kind = TSortKeyKind::Text;
    AKeys.Texts.resize(count);
    for (size_t i = 0; i < count; ++i) {
      // Only a view is stored, so AValue must return a reference or a view of something that
      // outlives the sort. A std::string returned by value would be gone after this statement.
      AKeys.Texts[i] = {std::string_view(AValue(fileItems_[i])), static_cast<int32_t>(i)};
    }
    return true;
  };
  // Upper-cased texts, appended to Owned; the views are taken once Owned
  // is complete, as it moves while it grows.
  const auto appendOwned = [&](std::string_view AText) {
    // The text is copied here, so upperTexts also works with functions that return a temporary: it
    // lives until this call is done.
    UTF8UpperCaseAppend(AKeys.Owned, AText);
    AKeys.OwnedEnds.push_back(AKeys.Owned.size());
  };
  const auto viewOwned = [&] {
    AKeys.Kind = TSortKeyKind::Text;
    AKeys.Texts.resize(AKeys.OwnedEnds.size());
    // Each key starts where the one before it ended. With Owned "A.TXTB.TXT" and OwnedEnds {5,
    // 10}, entry 0 views 5 bytes from 0 and entry 1 views 5 bytes from 5. An empty text repeats
    // the previous end and yields an empty view.
    size_t begin = 0;
    for (size_t i = 0; i < AKeys.OwnedEnds.size(); ++i) {
      const size_t end = AKeys.OwnedEnds[i];
      AKeys.Texts[i] = {std::string_view(AKeys.Owned).substr(begin, end - begin),
                        static_cast<int32_t>(i)};
      begin = end;
    }
    return true;
  };
  const auto upperTexts = [&](auto AValue) {
    AKeys.OwnedEnds.reserve(count);
    for (size_t i = 0; i < count; ++i) appendOwned(AValue(fileItems_[i]));
    return viewOwned();
  };

  // Static, so that a reference or view to it stays valid after this function has returned and the
  // entries are being sorted.
  static const std::string kEmpty;
  // These lookups turn the index stored in an item into its record, or nullptr when the item has
  // none; the key functions below pick their own substitute for that case.
  const auto folder = [this](const TFileListViewItem& AItem) {
    return RecordAt(folderInfos_, AItem.FolderInfoIndex);
  };
  const auto text = [this](const TFileListViewItem& AItem) {
    return RecordAt(textInfos_, AItem.TextInfoIndex);
  };
  const auto image = [this](const TFileListViewItem& AItem) {
    return RecordAt(imageInfos_, AItem.ImageInfoIndex);
  };
  const auto audio = [this](const TFileListViewItem& AItem) {
    return RecordAt(audioInfos_, AItem.AudioInfoIndex);
  };
  const auto video = [this](const TFileListViewItem& AItem) {
    return RecordAt(videoInfos_, AItem.VideoInfoIndex);
  };
  const auto document = [this](const TFileListViewItem& AItem) {
    return RecordAt(documentInfos_, AItem.DocumentInfoIndex);
  };
  const auto attribute = [this](const TFileListViewItem& AItem) {
    return RecordAt(attributeInfos_, AItem.AttributeInfoIndex);
  };
  // A field of a record, or AMissing without the record.
  const auto field = [](const auto* ARecord, auto AMember, auto AMissing) {
    return ARecord != nullptr ? ARecord->*AMember : AMissing;
  };
  const auto audioText = [&](std::string TFileListViewAudioInfo::*AMember) {
    // The explicit reference return type matters: with a deduced type the lambda would return a
    // copy, and texts would keep a view of a destroyed string.
    return texts([&](const TFileListViewItem& AItem) -> const std::string& {
      const TFileListViewAudioInfo* record = audio(AItem);
      return record != nullptr ? record->*AMember : kEmpty;
    });
  };
  // Items without a folder record get 0 and so tie with folders whose count is 0.
  const auto folderCount = [&](int32_t TFileListViewFolderInfo::*AMember) {
    return integers(
        [&](const TFileListViewItem& AItem) { return field(folder(AItem), AMember, 0); });
  };
  // Here a missing record gives -1, which keeps such items apart from texts that really have a
  // count of 0: ascending, they come first.
  const auto textCount = [&](int32_t TFileListViewTextInfo::*AMember) {
    return integers([&](const TFileListViewItem& AItem) {
      return field(text(AItem), AMember, static_cast<int32_t>(kNoRecordInt));
    });
  };
  const auto imageNumber = [&](int32_t TFileListViewImageInfo::*AMember) {
    return integers([&](const TFileListViewItem& AItem) {
      return field(image(AItem), AMember, static_cast<int32_t>(kNoRecordInt));
    });
  };
  // The float columns have no separate value for a missing record; 0.0 ties with a record that
  // holds 0.0.
  const auto videoFloat = [&](double TFileListViewVideoInfo::*AMember) {
    return floats([&](const TFileListViewItem& AItem) { return field(video(AItem), AMember, 0.0); });
  };
  // Image record first, else video record, else AMissing.
  const auto imageOrVideo = [&](auto AImageMember, auto AVideoMember, auto AMissing) {
    // The members and AMissing are captured by value because they are parameters of the outer
    // lambda and end when it returns, while the returned function is still to be called for each
    // item.
    return [&, AImageMember, AVideoMember, AMissing](const TFileListViewItem& AItem) {
      if (const auto* record = image(AItem)) return record->*AImageMember;
      if (const auto* record = video(AItem)) return record->*AVideoMember;
      // All returns of the lambda must deduce the same type. That is why the callers cast
      // kNoRecordInt to int32_t, the type of the width and height fields.
      return AMissing;
    };
  };

  switch (AColumnType) {
    // Name, extension, path and folder are compared upper-cased, so "b.txt" and "B.TXT" have equal
    // keys.
    case flvColName:
      return upperTexts([](const TFileListViewItem& AItem) { return AItem.Name(); });
    case flvColExt:
      return upperTexts([](const TFileListViewItem& AItem) { return AItem.Ext.View(); });
    case flvColType:
      // Orders by the category's number, not by a displayed text.
      return integers([](const TFileListViewItem& AItem) { return AItem.Category; });
    case flvColSize:
      return integers([](const TFileListViewItem& AItem) { return AItem.Size; });
    case flvColDate:
      return floats([](const TFileListViewItem& AItem) { return AItem.Date; });
    case flvColPath:
      return upperTexts(
          [](const TFileListViewItem& AItem) -> const std::string& { return AItem.FullPath; });
    case flvColFolder: {
      // Read once before the loop, so that all folder keys are cut at the same level.
      const int level = exportFormat_.FolderColumnLevel;
      return upperTexts([level](const TFileListViewItem& AItem) {
        return GetFolderAtLevel(AItem.FullPath, level);
      });
    }
    case flvColNumbering:
      // Equal keys for all items: this column has no order of its own, and the outcome rests on
      // how the sort treats ties.
      return integers([](const TFileListViewItem&) { return 0; });
    case flvColFileCountDirect: return folderCount(&TFileListViewFolderInfo::FileCountDirect);
    case flvColFolderCountDirect: return folderCount(&TFileListViewFolderInfo::FolderCountDirect);
    case flvColFileCountAll: return folderCount(&TFileListViewFolderInfo::FileCountAll);
    case flvColFolderCountAll: return folderCount(&TFileListViewFolderInfo::FolderCountAll);
    case flvColFolderDeepness: return folderCount(&TFileListViewFolderInfo::Deepness);
    case flvColPathLength:
      return integers([](const TFileListViewItem& AItem) { return AItem.PathLength; });
    case flvColFolderLevel:
      return integers([](const TFileListViewItem& AItem) { return AItem.FolderLevel; });
    case flvColVolumeName:
      // The return type is named because one branch starts from a stored view and the other from a
      // string. The name is used as stored, without upper-casing.
      return texts([this](const TFileListViewItem& AItem) -> std::string_view {
        const TFileListViewVolumeInfo* record = RecordAt(volumeInfos_, AItem.VolumeInfoIndex);
        return record != nullptr ? record->VolumeName.View() : std::string_view(kEmpty);
      });
    case flvColDateModified:
      return floats([](const TFileListViewItem& AItem) { return AItem.DateModified; });
    case flvColDateAccessed:
      return floats([](const TFileListViewItem& AItem) { return AItem.DateAccessed; });
    case flvColDateCreated:
      return floats([](const TFileListViewItem& AItem) { return AItem.DateCreated; });
    // Encoding and line break are ordered by their numeric codes.
    case flvColTextEncoding: return textCount(&TFileListViewTextInfo::Encoding);
    case flvColTextLineBreakType: return textCount(&TFileListViewTextInfo::LineBreak);
    case flvColTextLineCount: return textCount(&TFileListViewTextInfo::LineCount);
    case flvColTextCharCount: return textCount(&TFileListViewTextInfo::CharCount);
    case flvColTextWordCount: return textCount(&TFileListViewTextInfo::WordCount);
    case flvColTextBOM:
      return integers([&](const TFileListViewItem& AItem) {
        const TFileListViewTextInfo* record = text(AItem);
        // Gives three groups: -1 without a text record, 0 without a BOM, 1 with one.
        return record != nullptr ? int64_t{record->HasBOM ? 1 : 0} : kNoRecordInt;
      });
    case flvColTextEncodingWithBOM:
      return integers([&](const TFileListViewItem& AItem) {
        const TFileListViewTextInfo* record = text(AItem);
        if (record == nullptr) return kNoRecordInt;
        // The encoding decides first and the BOM only within it: code 3 gives 30 without and 31
        // with a BOM, still below 40 for code 4. The value is widened before the multiplication so
        // that it cannot overflow 32 bits.
        return int64_t{record->Encoding} * 10 + (record->HasBOM ? 1 : 0);
      });
    case flvColImageWidth: return imageNumber(&TFileListViewImageInfo::Width);
    case flvColImageHeight: return imageNumber(&TFileListViewImageInfo::Height);
    case flvColImageColorDepth: return imageNumber(&TFileListViewImageInfo::ColorDepth);
    case flvColImageResHoriz: return imageNumber(&TFileListViewImageInfo::ResolutionHoriz);
    case flvColImageResVert: return imageNumber(&TFileListViewImageInfo::ResolutionVert);
    case flvColImageImgCount: return imageNumber(&TFileListViewImageInfo::ImageCount);
    case flvColImageAspectRatio:
      return floats([&](const TFileListViewItem& AItem) {
        return field(image(AItem), &TFileListViewImageInfo::AspectRatio, 0.0);
      });
    // The audio fields, track and year included, are strings in the record and so become text
    // keys, viewed in place without upper-casing.
    case flvColAudioArtist: return audioText(&TFileListViewAudioInfo::Artist);
    case flvColAudioTitle: return audioText(&TFileListViewAudioInfo::Title);
    case flvColAudioAlbum: return audioText(&TFileListViewAudioInfo::Album);
    case flvColAudioTrack: return audioText(&TFileListViewAudioInfo::Track);
    case flvColAudioYear: return audioText(&TFileListViewAudioInfo::Year);
    case flvColAudioGenre: return audioText(&TFileListViewAudioInfo::Genre);
    case flvColAudioComment: return audioText(&TFileListViewAudioInfo::Comment);
    case flvColAudioDuration:
      return floats([&](const TFileListViewItem& AItem) {
        return field(audio(AItem), &TFileListViewAudioInfo::Duration, 0.0);
      });
    // Sample rate and bit rate use 0 for a missing record, whereas the channel count below uses
    // -1, so only there do items without a record stay apart from a stored 0.
    case flvColAudioSampleRate:
      return integers([&](const TFileListViewItem& AItem) {
        return field(audio(AItem), &TFileListViewAudioInfo::SampleRate, 0);
      });
    case flvColAudioBitRate:
      return integers([&](const TFileListViewItem& AItem) {
        return field(audio(AItem), &TFileListViewAudioInfo::BitRate, 0);
      });
    case flvColAudioChannels:
      return integers([&](const TFileListViewItem& AItem) {
        return field(audio(AItem), &TFileListViewAudioInfo::Channels,
                     static_cast<int32_t>(kNoRecordInt));
      });
    case flvColVideoWidth:
      return integers([&](const TFileListViewItem& AItem) {
        return field(video(AItem), &TFileListViewVideoInfo::Width, static_cast<int32_t>(kNoRecordInt));
      });
    case flvColVideoHeight:
      return integers([&](const TFileListViewItem& AItem) {
        return field(video(AItem), &TFileListViewVideoInfo::Height, static_cast<int32_t>(kNoRecordInt));
      });
    case flvColVideoAspectRatio: return videoFloat(&TFileListViewVideoInfo::AspectRatio);
    case flvColVideoDuration: return videoFloat(&TFileListViewVideoInfo::Duration);
    case flvColVideoFPS: return videoFloat(&TFileListViewVideoInfo::FPS);
    case flvColDocumentAuthor:
      return texts([&](const TFileListViewItem& AItem) -> const std::string& {
        const TFileListViewDocumentInfo* record = document(AItem);
        return record != nullptr ? record->Author : kEmpty;
      });
    case flvColDocumentTitle:
      return texts([&](const TFileListViewItem& AItem) -> const std::string& {
        const TFileListViewDocumentInfo* record = document(AItem);
        return record != nullptr ? record->Title : kEmpty;
      });
    case flvColDocumentPageCount:
      return integers([&](const TFileListViewItem& AItem) {
        return field(document(AItem), &TFileListViewDocumentInfo::PageCount,
                     static_cast<int32_t>(kNoRecordInt));
      });
    // Hidden and read-only are kept in the item itself, so these keys need no attribute record,
    // unlike rating and link.
    case flvColAttributeHidden:
      return integers([](const TFileListViewItem& AItem) { return AItem.Hidden ? 1 : 0; });
    case flvColAttributeReadOnly:
      return integers([](const TFileListViewItem& AItem) { return AItem.ReadOnly ? 1 : 0; });
    case flvColAttributeRating:
      return integers([&](const TFileListViewItem& AItem) {
        return field(attribute(AItem), &TFileListViewAttributeInfo::Rating,
                     static_cast<int32_t>(kNoRecordInt));
      });
    case flvColAttributeLink:
      return texts([&](const TFileListViewItem& AItem) -> std::string_view {
        const TFileListViewAttributeInfo* record = attribute(AItem);
        return record != nullptr ? record->Link.View() : std::string_view(kEmpty);
      });
    case flvColCheckSumMD5:
    case flvColCheckSumCRC32:
    case flvColCheckSumCRC32B:
    case flvColCheckSumSHA1:
    case flvColCheckSumSHA2_224:
    case flvColCheckSumSHA2_256:
    case flvColCheckSumSHA2_384:
    case flvColCheckSumSHA2_512: {
      // The slot is computed once for the column; each item with a checksum record then supplies
      // the string in that slot, and an item without one an empty text.
      const auto slot = static_cast<size_t>(CheckSumSlotOf(AColumnType));
      return texts([this, slot](const TFileListViewItem& AItem) -> const std::string& {
        const TFileListViewCheckSumInfo* record = RecordAt(checkSumInfos_, AItem.CheckSumInfoIndex);
        return record != nullptr ? (*record)[slot] : kEmpty;
      });
    }
    // The combined columns let images and videos be sorted together by one measure. An item with
    // both records is ordered by its image.
    case flvColCombinedWidth:
      return integers(imageOrVideo(&TFileListViewImageInfo::Width, &TFileListViewVideoInfo::Width,
                                   static_cast<int32_t>(kNoRecordInt)));
    case flvColCombinedHeight:
      return integers(imageOrVideo(&TFileListViewImageInfo::Height, &TFileListViewVideoInfo::Height,
                                   static_cast<int32_t>(kNoRecordInt)));
    case flvColCombinedAspectRatio:
      return floats(imageOrVideo(&TFileListViewImageInfo::AspectRatio,
                                 &TFileListViewVideoInfo::AspectRatio, 0.0));
    case flvColCombinedDuration:
      return floats([&](const TFileListViewItem& AItem) {
        // The audio record takes precedence over the video record; an item with neither counts as
        // 0.0.
        if (const auto* record = audio(AItem)) return record->Duration;
        if (const auto* record = video(AItem)) return record->Duration;
        return 0.0;
      });
    case flvColStatus:
      return integers([](const TFileListViewItem& AItem) { return AItem.Status; });
    case flvColCustomStr:
      return upperTexts([ACustomIndex](const TFileListViewItem& AItem) -> const std::string& {
        // Checked per item, since each item has its own list of custom values, which may be
        // shorter than the index asks for. A missing value sorts as an empty text.
        const bool inRange =
            ACustomIndex >= 0 && static_cast<size_t>(ACustomIndex) < AItem.CustomStrValues.size();
        return inRange ? AItem.CustomStrValues[static_cast<size_t>(ACustomIndex)] : kEmpty;
      });
    case flvColCustomInt:
      return integers([ACustomIndex](const TFileListViewItem& AItem) {
        const bool inRange =
            ACustomIndex >= 0 && static_cast<size_t>(ACustomIndex) < AItem.CustomIntValues.size();
        // A missing custom number counts as 0 and ties with a stored 0, unlike the -1 used for
        // missing records.
        return inRange ? AItem.CustomIntValues[static_cast<size_t>(ACustomIndex)] : int64_t{0};
      });
    case flvColCustomDynamicContent: {
      if (!OnFetchDynamicColumnContent) {
        // The view may be returned by value because the characters it points to are constant for
        // the whole run. All keys are equal here.
        return texts([](const TFileListViewItem&) { return kNoDynamicContent; });
      }
      AKeys.OwnedEnds.reserve(count);
      // The handler may do anything to the list; it gets copies, and its
      // change of the ID is written back only to an item that still exists.
      for (size_t i = 0; i < count && i < fileItems_.size(); ++i) {
        const std::string path = fileItems_[i].FullPath;
        int32_t id = fileItems_[i].ID;
        std::string content;
        OnFetchDynamicColumnContent(*this, static_cast<int32_t>(i), ACustomIndex, path, id, content);
        if (i < fileItems_.size()) fileItems_[i].ID = id;
        // The content is local to this round, so it has to be copied into Owned, which also
        // upper-cases it.
        appendOwned(content);
      }
      // With a different number of items the keys no longer match the list, so the sort is given
      // up. IDs already written back stay changed.
      if (fileItems_.size() != count) return false;
      return viewOwned();
    }
    default:
      return false;
  }
}

// AOrder[k] is the old index of the record that belongs at position k: {2, 0, 1} turns A, B, C
// into C, A, B. It must hold each index from 0 to count - 1 exactly once; only its length is
// checked, and a wrong length changes nothing.
void TFileListView::MoveItemsToOrder(const TIntArray& AOrder) {
  const size_t count = fileItems_.size();
  if (AOrder.size() != count) return;
  presentPaths_.MarkMoved();
  // Each cycle of the permutation is walked once: every record is moved
  // exactly once, plus one move per cycle into a spare record. The records
  // a few steps ahead on the cycle are fetched early, since they lie all
  // over the array.
  std::vector<bool> placed(count, false);
  for (size_t start = 0; start < count; ++start) {
    if (placed[start]) continue;
    placed[start] = true;
    // A record already in its place needs no move.
    if (static_cast<size_t>(AOrder[start]) == start) continue;
    // Runs up to kMovePrefetchDistance steps ahead of the moves. If it comes back to start, the
    // cycle is short and fully fetched, and ahead equal to start then also switches off the
    // prefetch in the loop below.
    size_t ahead = start;
    for (int32_t step = 0; step < kMovePrefetchDistance; ++step) {
      ahead = static_cast<size_t>(AOrder[ahead]);
      if (ahead == start) break;
      PrefetchRecord(&fileItems_[ahead]);
    }
    // Taking out the first record opens a gap that each later move fills and reopens further
    // along. For {2, 0, 1}: A goes to the spare, C to 0, B to 2, and the spare fills 1.
    TFileListViewItem spare = std::move(fileItems_[start]);
    size_t at = start;
    for (;;) {
      const auto from = static_cast<size_t>(AOrder[at]);
      // The cycle is closed: the record wanted here was the one at start, which has been
      // overwritten since and now exists only in the spare.
      if (from == start) {
        fileItems_[at] = std::move(spare);
        break;
      }
      fileItems_[at] = std::move(fileItems_[from]);
      placed[from] = true;
      at = from;
      // One step ahead per move keeps the distance constant until the end of the cycle is reached.
      if (ahead != start) {
        ahead = static_cast<size_t>(AOrder[ahead]);
        if (ahead != start) PrefetchRecord(&fileItems_[ahead]);
      }
    }
  }
  if (!recentlyAddedItems_.empty()) {
    TIntArray newIndex(count);
    // Inverts AOrder, which maps new to old, since the stored indexes need old to new. For {2, 0,
    // 1} newIndex is {1, 2, 0}, so a recently added item at 2 is found at 0 afterwards. Indexes
    // out of range stay as they are.
    for (size_t k = 0; k < count; ++k) newIndex[static_cast<size_t>(AOrder[k])] = static_cast<int32_t>(k);
    for (int32_t& index : recentlyAddedItems_) {
      if (index >= 0 && static_cast<size_t>(index) < count) index = newIndex[static_cast<size_t>(index)];
    }
  }
}

// Sorts small entries of key and index instead of the large records, which then move once. When it
// returns early, nothing is moved or refreshed and OnSortingDone is not called.
void TFileListView::SortByColumn(TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                                 bool AAscending) {
  // A removal in progress (a handler calling back) walks the items by index.
  if (searching_ || removing_ || fileItems_.size() < 2) return;
  TSortKeys keys;
  if (!BuildSortKeys(AColumnType, ACustomIndex, keys)) return;

  // Counted after BuildSortKeys because a handler can run in there; on true, the number of keys
  // equals this count.
  const size_t count = fileItems_.size();
  TIntArray order(count);
  switch (keys.Kind) {
    case TSortKeyKind::Text:
      SortFileListEntries(keys.Texts, AAscending, sortStable_);
      // After the sort, entry k holds the old index of the item that belongs at k, which is just
      // the form MoveItemsToOrder expects.
      for (size_t k = 0; k < count; ++k) order[k] = keys.Texts[k].Index;
      break;
    case TSortKeyKind::Integer:
      SortFileListEntries(keys.Ints, AAscending, sortStable_);
      for (size_t k = 0; k < count; ++k) order[k] = keys.Ints[k].Index;
      break;
    case TSortKeyKind::Float:
      SortFileListEntries(keys.Floats, AAscending, sortStable_);
      for (size_t k = 0; k < count; ++k) order[k] = keys.Floats[k].Index;
      break;
    case TSortKeyKind::None:
      return;
  }
  // From here on keys.Texts must not be read: its views may point into the records' strings, which
  // this call moves. The order was copied out before for that reason, while the integer and float
  // keys are plain values and stay usable.
  MoveItemsToOrder(order);

  for (size_t k = 0; k < count; ++k) {
    TFileListViewItem& item = fileItems_[k];
    // Remembers where the item stood before this sort; written only in stable mode.
    if (sortStable_) item.SortPosition = order[k];
    // The entries are sorted like the items now, so entry k belongs to item k. Text keys are not
    // kept in the item, and the field of the other number kind keeps its old value.
    if (keys.Kind == TSortKeyKind::Integer) item.SortKeyInt = keys.Ints[k].Key;
    if (keys.Kind == TSortKeyKind::Float) item.SortKeyFloat = keys.Floats[k].Key;
  }

  // The positions have changed, so an active quick filter is applied anew; without one a refresh
  // is enough.
  if (filterOn_) {
    ApplyQuickFilter();
  } else {
    RefreshList();
  }
  // Comes last, so that the handler finds the items, their sort fields and the view already
  // updated.
  if (OnSortingDone) OnSortingDone(*this);
}

void TFileListView::SortByHeaderClick(TFileListViewColumnType AColumnType, int32_t ACustomIndex) {
  if (AColumnType == flvColNone || !allowSortingColumnHeaders_) return;
  // One flag serves all columns: a first click on one column sorts ascending, and the next click
  // sorts descending, even on another column. It is switched after the sort call returns, whether
  // or not that call moved anything.
  if (sortDescendingNext_) {
    SortByColumnDescending(AColumnType, ACustomIndex);
    sortDescendingNext_ = false;
  } else {
    SortByColumnAscending(AColumnType, ACustomIndex);
    sortDescendingNext_ = true;
  }
}

}  // namespace tally
