/*
 * Turns raw numbers, dates and record fields into the short texts a file-list cell shows. The
 * value functions each format one kind of quantity and stand alone, while the record part works in
 * two steps: GetItemCellRecords resolves an item's indices into record pointers, and
 * FormatRecordCell picks the record a column kind needs and passes its fields to the value
 * functions. Values that cannot be expressed mostly end as the one-space blank, but a few unknown
 * format or size types end as an empty string, and ExportRules turns some blanks into empty
 * strings. IsRecordCellKind and the switch in FormatRecordCell describe the same set of kinds and
 * have to be changed together.
 */
#include "filelist/FileListCellFormat.h"

#include "core/QKLNumberFormat.h"
#include "core/QKLTextFiles.h"
#include "fileinfo/QKLAudioValueTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace tally {

namespace {

// The date-time formatter's letter for "short date, then the long time
// unless it is midnight".
constexpr std::string_view kShortDateLongTimeFormat = "c";
constexpr std::string_view kDurationSeparator = ":";
constexpr std::string_view kAspectRatioSeparator = ":";
// The leading space belongs to the suffix, because WithSuffix joins the two parts without adding
// one.
constexpr std::string_view kPercentSuffix = " %";
constexpr std::string_view kBitSuffix = " bit";

// Centimetres per inch.
constexpr double kCmPerInch = 2.54;

// Serial days of 0001-01-01 and of 9999-12-31, the first and last days the
// formatter writes with a four-digit year.
constexpr double kFirstDisplayableDay = -693593.0;
constexpr double kLastDisplayableDay = 2958465.0;

// The packed file date's epoch year.
constexpr int kPackedDateBaseYear = 1980;

// Limbs of the exact power-of-two texts: base 10^9, and the widest factor
// 2^29 keeps limb * factor + carry inside 64 bits.
constexpr uint64_t kDecimalLimbBase = 1000000000;
constexpr int kDecimalLimbDigits = 9;
constexpr int kMaxDoublingStep = 29;

// The decimal digits of the value; no heap allocation for 15 characters
// or fewer.
std::string Decimal(int64_t AValue) {
  // The longest 64-bit value, "-9223372036854775808", takes 20 characters, so to_chars cannot run
  // out of room. It writes no terminating zero, which is why the length comes from the returned
  // end pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, AValue).ptr;
  return std::string(digits, static_cast<size_t>(end - digits));
}

std::string WithSuffix(std::string AText, std::string_view ASuffix) {
  AText.append(ASuffix);
  return AText;
}

// The value rounded half to even, as a decimal; the inputs come from 32-bit
// resolutions, so the result fits 64 bits.
std::string RoundedDecimal(double AValue) {
  // The cast goes to 64 bits because a converted resolution can leave the 32-bit range: 2147483647
  // * 2.54 is about 5.45 billion. nearbyint follows the current rounding mode, so ties go to the
  // even number (2.5 gives 2) only while the default mode is set.
  return Decimal(static_cast<int64_t>(std::nearbyint(AValue)));
}

// 2 to the power AExponent (0 or more), exactly.
std::string PowerOfTwoDecimal(int32_t AExponent) {
  // Exponents up to 62 fit a signed 64-bit integer; 63 would already reach the sign bit. A
  // negative exponent would be an invalid shift here, so the caller has to handle it first.
  if (AExponent < 63) return Decimal(int64_t{1} << AExponent);
  std::vector<uint32_t> limbs{1};  // least significant first
  int32_t remaining = AExponent;
  // Each pass multiplies the whole number by up to 2^29. For exponent 64 the steps are 29, 29 and
  // 6: the limbs go from 1 to 536870912, then to 151711744 and 288230376, then to 709551616,
  // 446744073 and 18, which reads from the top as 18446744073709551616.
  while (remaining > 0) {
    const int32_t step = std::min(remaining, kMaxDoublingStep);
    const uint64_t factor = uint64_t{1} << step;
    uint64_t carry = 0;
    for (uint32_t& limb : limbs) {
      const uint64_t value = limb * factor + carry;
      limb = static_cast<uint32_t>(value % kDecimalLimbBase);
      carry = value / kDecimalLimbBase;
    }
    // What is left after the last limb is smaller than the factor, hence below 10^9, so a pass
    // adds at most one limb. Nothing is pushed for a zero carry, which keeps the top limb nonzero
    // and the text free of leading zeros.
    while (carry != 0) {
      limbs.push_back(static_cast<uint32_t>(carry % kDecimalLimbBase));
      carry /= kDecimalLimbBase;
    }
    remaining -= step;
  }
  std::string out = std::to_string(limbs.back());
  // Only the top limb is written without padding. Each lower limb stands for exactly nine digits,
  // so a limb of 7 must come out as "000000007" or the number would lose digits. The loop starts
  // at the second highest limb and does not run when there is just one.
  for (size_t k = limbs.size() - 1; k-- > 0;) {
    char digits[kDecimalLimbDigits + 1];
    const auto end = std::to_chars(digits, digits + sizeof digits, limbs[k]).ptr;
    const size_t count = static_cast<size_t>(end - digits);
    out.append(static_cast<size_t>(kDecimalLimbDigits) - count, '0');
    out.append(digits, count);
  }
  return out;
}

std::string DurationText(double ASeconds, bool AMilliseconds) {
  return FormatDuration(AMilliseconds, kDurationSeparator, ASeconds);
}

std::string AspectRatioCell(int32_t AWidth, int32_t AHeight, int32_t AFormat,
                            const TFileListCellTexts& ATexts) {
  // The test has to come before FormatCellAspectRatio, which would turn an inexpressible pair into
  // the one-space blank. For 1920 by 0 in format 0 an export gets "", the display " ".
  if (ATexts.ExportRules && !CanFormatAspectRatio(AWidth, AHeight, AFormat)) return std::string();
  return FormatCellAspectRatio(AWidth, AHeight, AFormat);
}

}  // namespace

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

std::string FormatListFileSize(int64_t ASize, TSizeType AType, int32_t ADecimals, bool AShowUnit,
                               bool AThousands) {
  // The range test relies on sizeTypeBestUnit being the lowest and sizeTypeTB the highest
  // enumerator; a size type added outside these two would give an empty text.
  if (AType < sizeTypeBestUnit || AType > sizeTypeTB) return std::string();
  return FormatFileSizeByType(AType, ADecimals, AShowUnit, ASize, AThousands);
}

// Works from cheap to exact: a coarse range test drops NaN, infinities and far-off values, the
// days strictly inside pass at once, and only values at the two edges are decoded. The coarse
// bounds are one day wider because a time of day moves the value past the whole day number: the
// last day runs up to 2958466, and the first down to -693594.
bool IsDisplayableDateTime(TDateTime AValue) {
  // NaN fails both comparisons.
  if (!(AValue > kFirstDisplayableDay - 1.0 && AValue < kLastDisplayableDay + 1.0)) return false;
  if (AValue > kFirstDisplayableDay && AValue < kLastDisplayableDay) return true;
  // On the first or last day the rounding to the millisecond decides.
  const TDateTimeParts parts = DecodeDateTime(AValue);
  // A time less than half a millisecond before the end of 9999-12-31 rounds into year 10000 and is
  // refused, although its serial day still looks valid.
  return parts.Year >= 1 && parts.Year <= 9999;
}

std::string FormatCellDateTime(std::string_view AFormat, TDateTime AValue) {
  if (!IsDisplayableDateTime(AValue)) return std::string(kFlvBlankCellText);
  return FormatDateTime(AFormat, AValue);
}

// Splits the fields by shift and mask. 0x586F73C5, for example, holds second field 5, minute 30,
// hour 14, day 15, month 3 and year offset 44, which makes 2024-03-15 14:30:10. Seconds are stored
// halved, so odd seconds cannot occur.
bool DecodePackedFileDate(uint32_t APacked, TDateTime& AValue) {
  const int second = static_cast<int>(APacked & 0x1Fu) * 2;
  const int minute = static_cast<int>((APacked >> 5) & 0x3Fu);
  const int hour = static_cast<int>((APacked >> 11) & 0x1Fu);
  const int day = static_cast<int>((APacked >> 16) & 0x1Fu);
  const int month = static_cast<int>((APacked >> 21) & 0x0Fu);
  const int year = kPackedDateBaseYear + static_cast<int>(APacked >> 25);
  // The field widths admit impossible values, such as 62 seconds, 63 minutes, hour 31 or month 15.
  // No field is tested above, so the range check rests entirely on this call and its result is
  // passed on.
  return TryEncodeDateTime(year, month, day, hour, minute, second, 0, AValue);
}

// Needs no IsDisplayableDateTime test: seven bits of year offset limit a decoded date to
// 1980..2107, well inside the displayable years.
std::string FormatPackedFileDate(uint32_t APacked) {
  TDateTime value = 0;
  if (!DecodePackedFileDate(APacked, value)) return std::string(kFlvBlankCellText);
  return FormatDateTime(kShortDateLongTimeFormat, value);
}

std::string FormatCustomIntCell(int64_t AValue, TFileListViewFormatType AFormat,
                                const TStrArray& ADropDownItems, const TFileListSizeFormat& ASize) {
  // Going through unsigned types keeps exactly the low 32 bits, whatever the sign: 4294967297
  // (2^32 + 1) becomes 1, and 4294967295 becomes -1 in the signed form. Cases that use AValue
  // instead are not cut this way.
  const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(AValue));
  const int32_t small = static_cast<int32_t>(low);
  switch (AFormat) {
    case flvFormatShowOption:
      if (small >= 0 && static_cast<size_t>(small) < ADropDownItems.size()) {
        return ADropDownItems[static_cast<size_t>(small)];
      }
      // Writes the shortened number, not AValue: with no matching option, 4294967301 shows as "5".
      // An empty option list always ends here.
      return Decimal(small);
    case flvFormatSecToHMS: return FormatDurationHMS(small, kDurationSeparator);
    case flvFormatSecToMSorHMS: return FormatDurationLong(small, kDurationSeparator);
    case flvFormatBytesToBestUnit:
      return FormatListFileSize(AValue, ASize.Type, ASize.Decimals, ASize.ShowUnit, true);
    case flvFormatFileDate: return FormatPackedFileDate(low);
    case flvFormatLeadingZeros2: return PadText(Decimal(small), '0', 2);
    case flvFormatLeadingZeros3: return PadText(Decimal(small), '0', 3);
    case flvFormatLeadingZeros4: return PadText(Decimal(small), '0', 4);
    // The value is taken as a percentage already, with no scaling: 45 gives "45 %".
    case flvFormatPercentFromInt: return WithSuffix(Decimal(AValue), kPercentSuffix);
    case flvFormatDefault:
    default: return Decimal(AValue);
  }
}

std::string FormatColorDepth(int32_t ADepth, int32_t AFormat, bool AShowUnit,
                             std::string_view AColorsText) {
  switch (AFormat) {
    case 0:
      return AShowUnit ? WithSuffix(Decimal(ADepth), kBitSuffix) : Decimal(ADepth);
    case 1: {
      // Returns before any digits are computed, which bounds the work: the largest accepted depth,
      // 4096, takes 142 doubling passes. The early return also keeps the colours text from being
      // added to a blank.
      if (ADepth > kMaxColorCountBits) return std::string(kFlvBlankCellText);
      // 2^-1 is one half, which rounds to the even 0; deeper fractions too.
      std::string out = ADepth < 0 ? std::string("0") : PowerOfTwoDecimal(ADepth);
      if (AShowUnit) {
        out.push_back(' ');
        out.append(AColorsText);
      }
      return out;
    }
    case 2:
      switch (ADepth) {
        case 1: return "Monochrom";
        case 15:
        case 16: return "High Color";
        case 24: return "True Color";
        case 30:
        case 32:
        case 36:
        case 42:
        case 48: return "Deep Color";
        default: return WithSuffix(Decimal(ADepth), kBitSuffix);
      }
    default: return std::string();
  }
}

// Formats 0 to 2 write the resolution itself, 3 and 4 the printed length of the side. Each case
// only chooses the number and its unit; the unit is appended in one place at the end, so a "0"
// length gets its unit as well.
std::string FormatImageResolution(int32_t AResolution, int32_t AUnit, int32_t AExtent,
                                  int32_t AFormat, bool AShowUnit) {
  // Comes before the format is looked at, so a resolution of 0 gives blank even for an unknown
  // format. Negative resolutions pass on: formats 0 to 2 write them with their sign, 3 and 4 give
  // "0".
  if (AResolution == 0) return std::string(kFlvBlankCellText);
  const double r = AResolution;
  const double side = AExtent;
  std::string out;
  std::string_view unit;
  switch (AFormat) {
    case 0:
      out = Decimal(AResolution);
      unit = AUnit == 1 ? " dpi" : AUnit == 2 ? " dpc" : "";
      break;
    case 1:
      // Only a value stored per centimetre is converted: 118 gives 299.72, written as 300. A
      // resolution without a unit is taken as dots per inch unchanged, and format 2 likewise takes
      // it as dots per centimetre.
      out = AUnit == 2 ? RoundedDecimal(r * kCmPerInch) : Decimal(AResolution);
      unit = " dpi";
      break;
    case 2:
      out = AUnit == 1 ? RoundedDecimal(r / kCmPerInch) : Decimal(AResolution);
      unit = " dpc";
      break;
    case 3:
      if (AExtent < 1 || AResolution < 1) {
        out = "0";
      } else {
        // Pixels divided by dots per unit give the length in the stored unit, and only the
        // centimetre case needs the second division. 3000 pixels at 300 per inch are 10 inches; at
        // 118 per centimetre they are about 25.42 cm, or 10.01 inches.
        out = FormatFixed(AUnit == 2 ? side / r / kCmPerInch : side / r, 2, false);
      }
      unit = " in";
      break;
    case 4:
      if (AExtent < 1 || AResolution < 1) {
        out = "0";
      } else {
        // Mirror of the inch case: 3000 pixels at 300 per inch are 10 inches, times 2.54 is 25.4
        // cm, written with two decimals.
        out = FormatFixed(AUnit == 1 ? side / r * kCmPerInch : side / r, 2, false);
      }
      unit = " cm";
      break;
    default: return std::string();
  }
  if (AShowUnit) out.append(unit);
  return out;
}

bool CanFormatAspectRatio(int32_t AWidth, int32_t AHeight, int32_t AFormat) {
  if (AFormat == 1) return true;
  // Equal sides are settled before the positive test, because 0 by 0 has to pass and would fail
  // the line below; -5 by -5 is refused here.
  if (AWidth == AHeight) return AWidth >= 0;
  return AWidth >= 1 && AHeight >= 1;
}

std::string FormatCellAspectRatio(int32_t AWidth, int32_t AHeight, int32_t AFormat) {
  if (!CanFormatAspectRatio(AWidth, AHeight, AFormat)) return std::string(kFlvBlankCellText);
  return FormatAspectRatio(AWidth, AHeight, AFormat, true, kAspectRatioSeparator);
}

// Formats with two fixed decimals, then cuts zeros from the end, but only behind the decimal
// separator. The separator is searched as a string, since it may be longer than one byte.
std::string FormatFrameRate(double AFPS) {
  std::string out = FormatFixed(AFPS, 2, false);
  const std::string& separator = GetNumberFormat().DecimalSeparator;
  // An empty separator would be found at position 0, and the trimming would then eat zeros of the
  // number itself: 30 written as "3000" would shrink to "3".
  if (separator.empty()) return out;
  const size_t point = out.find(separator);
  if (point == std::string::npos) return out;  // "NAN", "INF"
  size_t end = out.size();
  while (end > point + separator.size() && out[end - 1] == '0') --end;
  // The trimming stops right behind the separator, so whole rates still end in it: "30.00" is cut
  // to "30." and this step drops the separator too, giving "30". "30.50" stops earlier and stays
  // "30.5".
  if (end == point + separator.size()) end = point;
  out.resize(end);
  return out;
}

// ---------------------------------------------------------------------------
// Record cells
// ---------------------------------------------------------------------------

namespace {

template <typename TArray>
const typename TArray::value_type* RecordAt(const TArray& AArray, int32_t AIndex) {
  // The sign is tested before the cast, so the negative marks for a missing record are never
  // turned into large unsigned indices. The upper test also covers an empty array, where no index
  // is valid.
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= AArray.size()) return nullptr;
  return &AArray[static_cast<size_t>(AIndex)];
}

}  // namespace

// Each index is resolved on its own, so an item can have several records at once, such as audio
// and video; the combined kinds of FormatRecordCell depend on that.
TFileListCellRecords GetItemCellRecords(const TFileListView& AList, const TFileListViewItem& AItem) {
  TFileListCellRecords records;
  records.Folder = RecordAt(AList.FolderInfos(), AItem.FolderInfoIndex);
  records.Volume = RecordAt(AList.VolumeInfos(), AItem.VolumeInfoIndex);
  records.Text = RecordAt(AList.TextInfos(), AItem.TextInfoIndex);
  records.Audio = RecordAt(AList.AudioInfos(), AItem.AudioInfoIndex);
  records.Video = RecordAt(AList.VideoInfos(), AItem.VideoInfoIndex);
  records.Image = RecordAt(AList.ImageInfos(), AItem.ImageInfoIndex);
  records.Document = RecordAt(AList.DocumentInfos(), AItem.DocumentInfoIndex);
  records.Attribute = RecordAt(AList.AttributeInfos(), AItem.AttributeInfoIndex);
  records.CheckSum = RecordAt(AList.CheckSumInfos(), AItem.CheckSumInfoIndex);
  return records;
}

// Tests four ranges, so the answer depends on the order of the enumerators. A kind inserted inside
// a range counts as a record kind even if FormatRecordCell has no case for it, and a kind moved
// out of the ranges stops counting although its case remains.
bool IsRecordCellKind(TFileListViewColumnType AKind) {
  return (AKind >= flvColFileCountDirect && AKind <= flvColFolderCountAll) ||
         (AKind >= flvColFolderDeepness && AKind <= flvColVolumeName) ||
         (AKind >= flvColTextEncoding && AKind <= flvColDocumentPageCount) ||
         (AKind >= flvColAttributeRating && AKind <= flvColCombinedDuration);
}

// Each case first tests its record pointer and returns false if it is null, before touching a
// field. A true result may still come with an empty text, for example for an empty artist field,
// so callers have to tell a missing record by the result and not by the text.
bool FormatRecordCell(TFileListViewColumnType AKind, const TFileListCellRecords& ARecords,
                      const TFileListViewExportFormatInfo& AOptions, const TFileListCellTexts& ATexts,
                      std::string& AOut) {
  // Clearing first makes every false return leave an empty text. It also means AOut must not be
  // the string behind a record field or behind one of the views in ATexts, as that would be wiped
  // before it is read.
  AOut.clear();
  const TFileListViewFolderInfo* folder = ARecords.Folder;
  const TFileListViewTextInfo* text = ARecords.Text;
  const TFileListViewImageInfo* image = ARecords.Image;
  const TFileListViewAudioInfo* audio = ARecords.Audio;
  const TFileListViewVideoInfo* video = ARecords.Video;
  const TFileListViewDocumentInfo* document = ARecords.Document;
  const TFileListViewAttributeInfo* attribute = ARecords.Attribute;

  switch (AKind) {
    // Folder measures and volume
    case flvColFileCountDirect:
      if (!folder) return false;
      AOut = Decimal(folder->FileCountDirect);
      return true;
    case flvColFolderCountDirect:
      if (!folder) return false;
      AOut = Decimal(folder->FolderCountDirect);
      return true;
    case flvColFileCountAll:
      if (!folder) return false;
      AOut = Decimal(folder->FileCountAll);
      return true;
    case flvColFolderCountAll:
      if (!folder) return false;
      AOut = Decimal(folder->FolderCountAll);
      return true;
    case flvColFolderDeepness:
      if (!folder) return false;
      AOut = Decimal(folder->Deepness);
      return true;
    case flvColVolumeName:
      if (!ARecords.Volume) return false;
      AOut = ARecords.Volume->VolumeName;
      return true;

    // Text
    case flvColTextEncoding:
      if (!text) return false;
      AOut = AOptions.EncodingWithBOM ? CodePageToShortNameBOM(text->Encoding, text->HasBOM)
                                      : CodePageToShortName(text->Encoding);
      return true;
    case flvColTextBOM:
      if (!text) return false;
      AOut = text->HasBOM ? ATexts.BOMYes : ATexts.BOMNo;
      return true;
    case flvColTextEncodingWithBOM:
      if (!text) return false;
      // Always uses the form with the byte-order mark, whatever EncodingWithBOM says; that option
      // affects the plain encoding column only.
      AOut = CodePageToShortNameBOM(text->Encoding, text->HasBOM);
      return true;
    case flvColTextLineBreakType:
      if (!text) return false;
      AOut = LineBreakToShortName(text->LineBreak);
      return true;
    case flvColTextLineCount:
      if (!text) return false;
      AOut = Decimal(text->LineCount);
      return true;
    case flvColTextCharCount:
      if (!text) return false;
      AOut = Decimal(text->CharCount);
      return true;
    case flvColTextWordCount:
      if (!text) return false;
      AOut = Decimal(text->WordCount);
      return true;

    // Image
    case flvColImageWidth:
      if (!image) return false;
      AOut = Decimal(image->Width);
      return true;
    case flvColImageHeight:
      if (!image) return false;
      AOut = Decimal(image->Height);
      return true;
    case flvColImageAspectRatio:
      if (!image) return false;
      AOut = AspectRatioCell(image->Width, image->Height, AOptions.ImageAspectRatioFormat, ATexts);
      return true;
    case flvColImageColorDepth:
      if (!image) return false;
      // Applies to format 1 alone; the other formats have a text for such depths. Without this
      // branch an export would get "0" for depth -1 and a space for depth 5000 from
      // FormatColorDepth. The result is true because the record exists, with AOut still empty.
      if (ATexts.ExportRules && AOptions.ColorDepthFormat == 1 &&
          (image->ColorDepth < 0 || image->ColorDepth > kMaxColorCountBits)) {
        return true;  // no number of colours to write
      }
      AOut = FormatColorDepth(image->ColorDepth, AOptions.ColorDepthFormat,
                              AOptions.ColorDepthShowUnit, ATexts.Colors);
      return true;
    case flvColImageResHoriz:
      if (!image) return false;
      // The horizontal resolution goes with the width and the X options, the vertical one with the
      // height and the Y options. Mixing them would give wrong printed sizes in formats 3 and 4.
      AOut = FormatImageResolution(image->ResolutionHoriz, image->ResolutionUnit, image->Width,
                                   AOptions.ResolutionXFormat, AOptions.ResolutionXShowUnit);
      return true;
    case flvColImageResVert:
      if (!image) return false;
      AOut = FormatImageResolution(image->ResolutionVert, image->ResolutionUnit, image->Height,
                                   AOptions.ResolutionYFormat, AOptions.ResolutionYShowUnit);
      return true;
    case flvColImageImgCount:
      if (!image) return false;
      AOut = Decimal(image->ImageCount);
      return true;

    // Audio
    case flvColAudioArtist:
      if (!audio) return false;
      AOut = audio->Artist;
      return true;
    case flvColAudioTitle:
      if (!audio) return false;
      AOut = audio->Title;
      return true;
    case flvColAudioAlbum:
      if (!audio) return false;
      AOut = audio->Album;
      return true;
    case flvColAudioTrack:
      if (!audio) return false;
      AOut = FormatNumberField(audio->Track, AOptions.TrackNumberOnly);
      return true;
    case flvColAudioDuration:
      if (!audio) return false;
      AOut = DurationText(audio->Duration, AOptions.AudioDurationMilliseconds);
      return true;
    case flvColAudioYear:
      if (!audio) return false;
      AOut = audio->Year;
      return true;
    case flvColAudioGenre:
      if (!audio) return false;
      AOut = audio->Genre;
      return true;
    case flvColAudioComment:
      if (!audio) return false;
      AOut = audio->Comment;
      return true;
    case flvColAudioSampleRate:
      if (!audio) return false;
      AOut = FormatSampleRate(audio->SampleRate, AOptions.SampleRateShowUnit);
      return true;
    case flvColAudioBitRate:
      if (!audio) return false;
      AOut = FormatBitRate(audio->BitRate, AOptions.BitRateShowUnit);
      return true;
    case flvColAudioChannels:
      if (!audio) return false;
      AOut = AudioChannelsToStr(audio->Channels);
      return true;

    // Video
    case flvColVideoWidth:
      if (!video) return false;
      AOut = Decimal(video->Width);
      return true;
    case flvColVideoHeight:
      if (!video) return false;
      AOut = Decimal(video->Height);
      return true;
    case flvColVideoAspectRatio:
      if (!video) return false;
      AOut = AspectRatioCell(video->Width, video->Height, AOptions.VideoAspectRatioFormat, ATexts);
      return true;
    case flvColVideoDuration:
      if (!video) return false;
      AOut = DurationText(video->Duration, AOptions.VideoDurationMilliseconds);
      return true;
    case flvColVideoFPS:
      if (!video) return false;
      AOut = FormatFrameRate(video->FPS);
      return true;

    // Document
    case flvColDocumentAuthor:
      if (!document) return false;
      AOut = document->Author;
      return true;
    case flvColDocumentTitle:
      if (!document) return false;
      AOut = document->Title;
      return true;
    case flvColDocumentPageCount:
      if (!document) return false;
      AOut = Decimal(document->PageCount);
      return true;

    // Attributes read from the file
    case flvColAttributeRating:
      if (!attribute) return false;
      AOut = Decimal(attribute->Rating);
      return true;
    case flvColAttributeLink:
      if (!attribute) return false;
      AOut = attribute->Link;
      return true;

    // Checksums
    case flvColCheckSumMD5:
    case flvColCheckSumCRC32:
    case flvColCheckSumCRC32B:
    case flvColCheckSumSHA1:
    case flvColCheckSumSHA2_224:
    case flvColCheckSumSHA2_256:
    case flvColCheckSumSHA2_384:
    case flvColCheckSumSHA2_512:
      if (!ARecords.CheckSum) return false;
      // The distance from flvColCheckSumMD5 is the index into the record, so MD5 reads element 0.
      // The checksum kinds therefore have to stay consecutive and in the order of the record's
      // elements; no bounds check is made here.
      AOut = (*ARecords.CheckSum)[static_cast<size_t>(AKind - flvColCheckSumMD5)];
      return true;

    // Combined: the image wins over the video, the audio over the video
    case flvColCombinedWidth:
      // The presence of the record decides, not its content: an image record with width 0 gives
      // "0" even when a video record holds a real width. Width, height and aspect ratio use the
      // same order, so they describe the same source.
      if (image) {
        AOut = Decimal(image->Width);
      } else if (video) {
        AOut = Decimal(video->Width);
      } else {
        return false;
      }
      return true;
    case flvColCombinedHeight:
      if (image) {
        AOut = Decimal(image->Height);
      } else if (video) {
        AOut = Decimal(video->Height);
      } else {
        return false;
      }
      return true;
    case flvColCombinedAspectRatio:
      if (image) {
        // Takes the combined format for either source, so this column can differ from the image
        // and video aspect-ratio columns of the same item.
        AOut = AspectRatioCell(image->Width, image->Height, AOptions.CombinedAspectRatioFormat,
                               ATexts);
      } else if (video) {
        AOut = AspectRatioCell(video->Width, video->Height, AOptions.CombinedAspectRatioFormat,
                               ATexts);
      } else {
        return false;
      }
      return true;
    case flvColCombinedDuration:
      // For an item with both records the audio duration is shown, even if it is 0; the video
      // duration serves only when there is no audio record.
      if (audio) {
        AOut = DurationText(audio->Duration, AOptions.CombinedDurationMilliseconds);
      } else if (video) {
        AOut = DurationText(video->Duration, AOptions.CombinedDurationMilliseconds);
      } else {
        return false;
      }
      return true;

    // Kinds without a case end here with AOut empty, the same answer as for a missing record;
    // IsRecordCellKind lets a caller tell the two apart.
    default: return false;
  }
}

}  // namespace tally
