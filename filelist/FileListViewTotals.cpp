// The totals of the list and of one export group: the sums over the items
// and the one-line totals text that the TXT, HTML and picture outputs end
// with. Folder measuring and the read-out switches from the shown columns
// live with the read-out switches (FileListViewReadOut.cpp).
#include "core/QKLBasic.h"
#include "core/QKLDateTime.h"
#include "filelist/FileListView.h"

#include <string>

namespace tally {

namespace {

constexpr std::string_view kTotalsPartSeparator = " - ";

// Turns an item's record index into a pointer, or null when the index is negative or past the end,
// so the callers can fetch and test in one step. The pointer leads into the array itself and holds
// only until that array changes.
template <typename TArray>
const typename TArray::value_type* RecordAt(const TArray& AArray, int32_t AIndex) {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= AArray.size()) return nullptr;
  return &AArray[static_cast<size_t>(AIndex)];
}

// The sums a totals line is made of.
struct TTotals {
  // The zero start values count: GetTotalsText fills only the sums that are shown and leaves the
  // others as they are here.
  int64_t Count = 0;
  int64_t Size = 0;
  double Duration = 0;
  int64_t Lines = 0;
  int64_t Chars = 0;
  int64_t Words = 0;
};

// Puts the separator only between parts: "3 Files" is added to an empty text as it is, and "12
// Lines" after it gives "3 Files - 12 Lines". An empty part would still add a separator, so
// callers pass only filled ones.
void AppendPart(std::string& AText, std::string_view APart) {
  if (!AText.empty()) AText += kTotalsPartSeparator;
  AText += APart;
}

// "n word": the singular only for exactly 1.
void AppendCountPart(std::string& AText, int64_t ACount, const std::string& ASingular,
                     const std::string& APlural) {
  std::string part = std::to_string(ACount);
  part += ' ';
  part += ACount == 1 ? ASingular : APlural;
  AppendPart(AText, part);
}

// Shared by the list and the group totals, so both show the same parts in the same order. The
// count and the size appear whenever they are switched on, even at zero; the other parts are also
// dropped when their sum is zero. Any earlier content of AText is discarded.
void BuildTotalsText(const TTotals& ATotals, const TFileListViewExportFormatInfo& AOptions,
                     const TFileListViewStrRes& AStrRes, std::string& AText) {
  AText.clear();
  if (AOptions.TotalsCount) AppendCountPart(AText, ATotals.Count, AStrRes.File, AStrRes.Files);
  if (AOptions.TotalsSize) AppendPart(AText, FormatFileSize(ATotals.Size));
  // A list without text files thus shows no line part at all, instead of a zero count. Characters,
  // words and duration follow the same rule.
  if (AOptions.TotalsLineCount && ATotals.Lines > 0) {
    AppendCountPart(AText, ATotals.Lines, AStrRes.Line, AStrRes.Lines);
  }
  if (AOptions.TotalsCharCount && ATotals.Chars > 0) {
    AppendCountPart(AText, ATotals.Chars, AStrRes.Character, AStrRes.Characters);
  }
  if (AOptions.TotalsWordCount && ATotals.Words > 0) {
    AppendCountPart(AText, ATotals.Words, AStrRes.Word, AStrRes.Words);
  }
  if (AOptions.TotalsDuration && ATotals.Duration > 0) {
    // Audio and video lengths are added into one figure, so a millisecond setting on any of the
    // three duration columns is enough to show milliseconds here.
    const bool milliseconds = AOptions.AudioDurationMilliseconds ||
                              AOptions.VideoDurationMilliseconds ||
                              AOptions.CombinedDurationMilliseconds;
    AppendPart(AText, FormatDuration(milliseconds, ":", ATotals.Duration));
  }
}

}  // namespace

// Looks at the switches, not at the sums. It can be true while the totals text comes out empty,
// for instance when only the duration is switched on and no item has one.
bool TFileListView::HasTotals() const {
  const TFileListViewExportFormatInfo& f = exportFormat_;
  return f.TotalsCount || f.TotalsSize || f.TotalsDuration || f.TotalsWordCount ||
         f.TotalsCharCount || f.TotalsLineCount;
}

int64_t TFileListView::GetTotalSize() const {
  // Summed without a sign so that absurd sizes wrap instead of overflowing.
  uint64_t sum = 0;
  for (const TFileListViewItem& item : fileItems_) sum += static_cast<uint64_t>(item.Size);
  // A sum beyond the signed range comes back as a negative number.
  return static_cast<int64_t>(sum);
}

// The two records are tested separately, so an item that has both adds both: 10 of audio and 5 of
// video count as 15. An item with neither adds nothing.
double TFileListView::GetTotalDuration() const {
  double sum = 0;
  for (const TFileListViewItem& item : fileItems_) {
    if (const auto* audio = RecordAt(audioInfos_, item.AudioInfoIndex)) sum += audio->Duration;
    if (const auto* video = RecordAt(videoInfos_, item.VideoInfoIndex)) sum += video->Duration;
  }
  return sum;
}

// Items without a text record are skipped, so they count like files with no lines. The character
// and word sums below work the same way.
int64_t TFileListView::GetTotalLineCount() const {
  int64_t sum = 0;
  for (const TFileListViewItem& item : fileItems_) {
    if (const auto* text = RecordAt(textInfos_, item.TextInfoIndex)) sum += text->LineCount;
  }
  return sum;
}

int64_t TFileListView::GetTotalCharCount() const {
  int64_t sum = 0;
  for (const TFileListViewItem& item : fileItems_) {
    if (const auto* text = RecordAt(textInfos_, item.TextInfoIndex)) sum += text->CharCount;
  }
  return sum;
}

int64_t TFileListView::GetTotalWordCount() const {
  int64_t sum = 0;
  for (const TFileListViewItem& item : fileItems_) {
    if (const auto* text = RecordAt(textInfos_, item.TextInfoIndex)) sum += text->WordCount;
  }
  return sum;
}

void TFileListView::GetTotalsText(std::string& AText) const {
  TTotals totals;
  totals.Count = GetFileCount();
  // Only the parts that are shown are summed.
  if (exportFormat_.TotalsSize) totals.Size = GetTotalSize();
  // Each of these sums walks over all items, so a part that is switched off saves a full pass. Its
  // zero does no harm, because BuildTotalsText checks the same switches before it reads a sum.
  if (exportFormat_.TotalsDuration) totals.Duration = GetTotalDuration();
  if (exportFormat_.TotalsLineCount) totals.Lines = GetTotalLineCount();
  if (exportFormat_.TotalsCharCount) totals.Chars = GetTotalCharCount();
  if (exportFormat_.TotalsWordCount) totals.Words = GetTotalWordCount();
  BuildTotalsText(totals, exportFormat_, strRes_, AText);
}

// Copies sums the group already carries instead of walking over the items, so the group must be
// fully added up before this call. All are copied without a test; BuildTotalsText leaves out those
// that are switched off.
void TFileListView::GetGroupTotalsText(const TFileListViewExportGroup& AGroup,
                                       std::string& AText) const {
  TTotals totals;
  totals.Count = AGroup.ItemCount;
  totals.Size = AGroup.SizeSum;
  totals.Duration = AGroup.DurationSum;
  totals.Lines = AGroup.LineCountSum;
  totals.Chars = AGroup.CharCountSum;
  totals.Words = AGroup.WordCountSum;
  BuildTotalsText(totals, exportFormat_, strRes_, AText);
}

}  // namespace tally
