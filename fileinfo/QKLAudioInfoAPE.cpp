/*
 * Reads an APE tag backwards from the end of a stream: it locates the footer, derives the start of
 * the items from the tag size, and walks the items forward up to the footer. ReadItems turns the
 * items it keeps into frames owned by the tag, and FillFields then copies the well-known ones into
 * the text fields, so it has to run last. ReadFromFile restores the stream position on every
 * return, which lets a caller go on reading the same stream. After a failure, frames and footer
 * values read so far can remain while the text fields stay empty.
 */
#include "fileinfo/QKLAudioInfoAPE.h"

#include <cstring>

#include "core/QKLBasic.h"
#include "core/QKLNumberFormat.h"
#include "core/QKLTextFiles.h"
#include "fileinfo/QKLAudioInfoConsts.h"
#include "fileinfo/QKLBinaryReader.h"

namespace tally {

namespace {

// The 8 bytes checked by CheckPreamble plus the 24 bytes read into Footer.
constexpr uint64_t kFooterSize = 32;
constexpr uint64_t kID3v1Size = 128;
constexpr uint32_t kVersion1 = 1000;
constexpr uint32_t kVersion2 = 2000;

// Item flags: bits 1 and 2 give the value kind.
constexpr uint32_t kItemKindText = 0;
constexpr uint32_t kItemKindBinary = 1;

// The bytes decoded in the process's ANSI code page; "" for no bytes.
std::string AnsiToUTF8(const std::string& ABytes) { return DecodeTextData(ABytes, kCodeAnsi); }

std::string BinaryText(size_t ASize) { return "BINARY " + APESizeText(ASize); }

}  // namespace

bool IsLatin1Text(std::string_view AText) {
  for (char C : AText) {
    // Plain char may be signed, and bytes from 0x80 up would then be negative and miss the range
    // test.
    const auto B = static_cast<unsigned char>(C);
    if (B >= 0x7F && B <= 0x9F) return false;
  }
  return true;
}

std::string APESizeText(uint64_t ACount) {
  int Digits = 1;
  for (uint64_t V = ACount; V >= 10; V /= 10) ++Digits;
  if (Digits <= 3) return FormatInteger(static_cast<int64_t>(ACount), false) + " Byte";
  static constexpr const char* kUnits[] = {" KB", " MB", " GB", " TB"};
  const int Unit = Digits <= 6 ? 0 : Digits <= 9 ? 1 : Digits <= 12 ? 2 : 3;
  double Value = static_cast<double>(ACount);
  // Divides once more than the unit's index: once for KB (index 0), four times for TB (index 3).
  for (int K = 0; K <= Unit; ++K) Value /= 1024.0;
  return FormatFixed(Value, 3, true) + kUnits[Unit];
}

// ---------------------------------------------------------------------------
// TAPEv2Frame
// ---------------------------------------------------------------------------

std::string TAPEv2Frame::GetText() const {
  if (Kind == 2) return BinaryText(Data.size());
  if (Data.empty()) return {};
  std::string Text = IsValidUTF8(Data) ? Data : AnsiToUTF8(Data);
  // Data that decodes to nothing is shown by its size, like a binary item, rather than as an empty
  // text.
  if (Text.empty()) Text = BinaryText(Data.size());
  return TrimRightBelow33(Text);
}

std::string TAPEv2Frame::GetTextAnsi() const {
  if (Kind == 2) return BinaryText(Data.size());
  if (Data.empty()) return {};
  std::string Text = AnsiToUTF8(Data);
  if (Text.empty()) Text = BinaryText(Data.size());
  return TrimRightBelow33(Text);
}

bool TAPEv2Frame::SetText(const std::string& AText) {
  Data = AText;
  Kind = 1;
  return true;
}

// ---------------------------------------------------------------------------
// TAPEv2Tag
// ---------------------------------------------------------------------------

void TAPEv2Tag::ResetData() {
  ClearFrames();
  FFileSize = 0;
  FGenre.clear();
  FTitle.clear();
  FTrack.clear();
  FYear.clear();
  FAlbum.clear();
  FArtist.clear();
  FComment.clear();
  FDuration = 0.0;
  FFileName.clear();
  FHasTag = false;
  FVersion = 0;
  FFlags = 0;
  FSize = 0;
}

TAPEv2Frame& TAPEv2Tag::AddFrame(const std::string& AKey) {
  auto F = std::make_unique<TAPEv2Frame>(this);
  F->Name = AKey;
  // Taken before the item is appended, so the first item gets 0. The list holds pointers, so a
  // returned reference survives later growth of the list.
  F->Index = FrameCount();
  FFrames.push_back(std::move(F));
  return *FFrames.back();
}

// Moves the stream past the bytes it reads; ReadFromFile relies on this to find the version field
// next.
bool TAPEv2Tag::CheckPreamble(TBinaryReader& AStream) {
  char Buf[8];
  if (AStream.ReadSome(Buf, sizeof Buf) != sizeof Buf) return false;
  return std::memcmp(Buf, "APETAGEX", 8) == 0;
}

void TAPEv2Tag::FillFields() {
  for (const auto& F : FFrames) {
    const std::string Key = ASCIIUpperCase(F->Name);
    std::string* Field = Key == "ARTIST"    ? &FArtist
                         : Key == "TITLE"   ? &FTitle
                         : Key == "ALBUM"   ? &FAlbum
                         : Key == "TRACK"   ? &FTrack
                         : Key == "GENRE"   ? &FGenre
                         : Key == "YEAR"    ? &FYear
                         : Key == "COMMENT" ? &FComment
                                            : nullptr;
    // The kind is not tested, so a binary item under one of these keys puts its "BINARY" size text
    // in the field.
    if (Field) *Field = F->GetText();
  }
}

int TAPEv2Tag::ReadFromFile(TBinaryReader& AStream) {
  ResetData();
  const uint64_t SavedPos = AStream.Position();
  const bool SavedFailed = AStream.Failed();
  // Clears only errors raised during this read; a failure already present at the call is left for
  // the caller to see.
  auto Finish = [&](int AStatus) {
    AStream.Seek(SavedPos);
    if (!SavedFailed) AStream.ClearError();
    return AStatus;
  };

  FFileSize = static_cast<int64_t>(AStream.Size());
  const uint64_t Size = AStream.Size();
  // A stream under 32 bytes is tried from offset 0 and fails in the preamble test or, if it does
  // start with the preamble, as a short footer.
  uint64_t FooterStart = Size >= kFooterSize ? Size - kFooterSize : 0;
  char Tag3[3];
  // With 1000 bytes and an ID3v1 block, "TAG" stands at 872 and the footer is expected at 840.
  if (Size >= kID3v1Size && AStream.ReadAt(Size - kID3v1Size, Tag3, 3) && std::memcmp(Tag3, "TAG", 3) == 0)
    FooterStart = Size >= kID3v1Size + kFooterSize ? Size - kID3v1Size - kFooterSize : 0;

  AStream.Seek(FooterStart);
  if (!CheckPreamble(AStream)) return Finish(kAPEStatusNoFooter);
  uint8_t Footer[24];
  if (AStream.ReadSome(Footer, sizeof Footer) != sizeof Footer) return Finish(kAPEStatusShortFooter);
  const uint32_t Version = GetU32LE(Footer);
  const uint32_t TagSize = GetU32LE(Footer + 4);
  const uint32_t ItemCount = GetU32LE(Footer + 8);
  // Stored before the checks, so Version, Size and Flags show the footer's values even when the
  // tag is then rejected.
  FVersion = static_cast<int32_t>(Version);
  FSize = static_cast<int32_t>(TagSize);
  FFlags = static_cast<int32_t>(GetU32LE(Footer + 12));
  if (Version != kVersion1 && Version != kVersion2) return Finish(kAPEStatusBadVersion);

  // The items run from (footer end - tag size) up to the footer.
  const uint64_t FooterEnd = FooterStart + kFooterSize;
  // Both limits protect the subtractions that follow. With a footer at 840 its end is 872, and a
  // tag size of 232 puts the items at 640..839.
  if (TagSize < kFooterSize || TagSize > FooterEnd) return Finish(kAPEStatusError);
  const int Status = ReadItems(AStream, FooterEnd - TagSize, ItemCount);
  if (Status != kAPEStatusRead) return Finish(Status);

  // Must come before FillFields, whose GetText tries UTF-8 first: the bytes C3 A9 are two
  // characters in code page 1252 but would be shown as one. Binary items keep their bytes.
  if (Version == kVersion1)
    for (auto& F : FFrames)
      if (F->Kind == 1) F->SetText(F->GetTextAnsi());
  FillFields();
  return Finish(kAPEStatusRead);
}

int TAPEv2Tag::ReadItems(TBinaryReader& AStream, uint64_t AItemsStart, uint32_t AItemCount) {
  // The footer starts right after the item region.
  const uint64_t RegionEnd = AItemsStart + static_cast<uint64_t>(FSize) - kFooterSize;
  AStream.Seek(AItemsStart);
  for (uint32_t K = 0; K < AItemCount; ++K) {
    // The subtraction is unsigned and relies on the position not passing RegionEnd; the key loop
    // and the second value size test keep it so. An item count larger than the items present ends
    // here.
    if (RegionEnd - AStream.Position() < 8) return kAPEStatusError;
    const uint32_t ValueSize = AStream.U32LE();
    const uint32_t ItemFlags = AStream.U32LE();
    if (ValueSize > static_cast<uint32_t>(FSize)) return kAPEStatusValueTooLarge;

    std::string Key;
    for (;;) {
      if (AStream.Position() >= RegionEnd) return kAPEStatusError;
      const char C = static_cast<char>(AStream.U8());
      if (C == '\0') break;
      // A key of 255 bytes passes if a zero byte follows; a 256th key byte ends the read.
      if (Key.size() >= kAPEMaxKeyLength) return kAPEStatusError;
      Key += C;
    }
    // The exact test, possible only now that the key's length is known. It keeps a value from
    // running into the footer.
    if (ValueSize > RegionEnd - AStream.Position()) return kAPEStatusValueTooLarge;
    if (AStream.Failed()) return kAPEStatusError;

    std::string Name = !Key.empty() && IsValidUTF8(Key) ? Key : AnsiToUTF8(Key);
    // Flags 0 give kind 0 (text), flags 2 give kind 1 (binary); bit 0 has no influence.
    const uint32_t ValueKind = (ItemFlags >> 1) & 3;
    const bool Keep = !Name.empty() && ValueSize <= kAPEMaxValueSize &&
                      (ValueKind == kItemKindText || ValueKind == kItemKindBinary);
    if (Keep) {
      TAPEv2Frame& F = AddFrame(Name);
      F.Data = AStream.ReadString(ValueSize, kAPEMaxValueSize);
      F.Kind = ValueKind == kItemKindText ? 1 : 2;
    } else {
      // External references, reserved kinds, keys that decode to nothing
      // and oversized values are passed by their size.
      AStream.Skip(ValueSize);
    }
    if (AStream.Failed()) return kAPEStatusError;
    // Set for a skipped item as well, so HasTag can be true while FrameCount is 0.
    FHasTag = true;
  }
  return kAPEStatusRead;
}

}  // namespace tally
