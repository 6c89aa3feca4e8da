/*
 * Finds out where a link file points, for four kinds: binary shell links, INI-style internet
 * shortcuts, desktop entries and symbolic links. For a shell link, GetShortcutTarget loads the
 * head of the file, ParseShellLink fills a TShellLinkData from it and StoredShellLinkTarget joins
 * a path from the link information; the relative path is tried only when that join gives nothing.
 * Parsing runs strictly forward, because the place of each optional part depends on the sizes of
 * those before it. The lookups that take a file name answer an empty string when they find no
 * usable target.
 */
#include "fileinfo/QKLShellLinks.h"

#include "core/QKLDocINI.h"
#include "core/QKLTextFiles.h"
#include "fileinfo/QKLBinaryReader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace tally {

namespace {

constexpr uint32_t kHeaderSize = 0x4C;  // the header's own size field, and where the next part starts
constexpr uint8_t kLinkCLSID[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr uint32_t kLinkInfoMinSize = 0x1C;      // size and header fields up to the suffix offset
constexpr uint32_t kLinkInfoUnicodeHeader = 0x24;  // headers this long carry UTF-16 offsets
constexpr uint32_t kLinkInfoHasLocalPath = 0x1;   // VolumeID and local base path present
constexpr uint32_t kLinkInfoHasNetwork = 0x2;     // network link and path suffix present
constexpr uint32_t kNetLinkMinSize = 0x14;        // fixed fields of the network link
// Same number as the minimum size because of the layout: a name right behind the five 32-bit
// fields starts at 20, so a larger offset leaves room for the UTF-16 offsets that begin there.
constexpr uint32_t kNetLinkUnicodeOffsets = 0x14;  // a name offset above this announces UTF-16 names

// A path with an embedded NUL is refused because c_str() would end at it and stat would test a
// different, shorter path. stat follows symbolic links, so a dangling one does not exist here.
bool Exists(const std::string& APath) {
  struct stat St;
  return !APath.empty() && APath.find('\0') == std::string::npos && ::stat(APath.c_str(), &St) == 0;
}

// Keeps folders, pipes and devices from being opened; opening a pipe could block. A symbolic link
// to a regular file passes.
bool IsRegularFile(const std::string& APath) {
  struct stat St;
  return !APath.empty() && APath.find('\0') == std::string::npos && ::stat(APath.c_str(), &St) == 0 &&
         S_ISREG(St.st_mode);
}

// The first up to ACap bytes of a regular file; false when it cannot be read.
bool ReadFileHead(const std::string& AFileName, size_t ACap, std::string& AText) {
  AText.clear();
  TBinaryReader Reader;
  if (!Reader.Open(AFileName)) return false;
  // A file longer than ACap is cut, not refused; the parsers then work on its first ACap bytes.
  const uint64_t N = std::min<uint64_t>(Reader.Size(), ACap);
  AText = Reader.ReadString(N, ACap);
  return !Reader.Failed();
}

// An ANSI string ending in NUL at AOffset of ABlock; "" when the offset or
// the terminator lies outside it.
std::string AnsiStringAt(std::span<const uint8_t> ABlock, uint64_t AOffset) {
  if (AOffset >= ABlock.size()) return {};
  const auto* Start = ABlock.data() + AOffset;
  const auto* Nul = static_cast<const uint8_t*>(std::memchr(Start, 0, ABlock.size() - AOffset));
  if (!Nul) return {};
  return DecodeTextData(std::string(reinterpret_cast<const char*>(Start), static_cast<size_t>(Nul - Start)),
                        kCodeAnsi);
}

// A UTF-16 LE string ending in a zero unit at AOffset of ABlock; "" when
// the offset or the terminator lies outside it.
std::string UnicodeStringAt(std::span<const uint8_t> ABlock, uint64_t AOffset) {
  std::u16string Units;
  // The room left is tested as a difference, so a huge offset cannot wrap the sum. In a 7-byte
  // block with offset 4, the unit at 4 is read, then one byte remains and the string counts as
  // unterminated.
  for (uint64_t I = AOffset; I < ABlock.size() && ABlock.size() - I >= 2; I += 2) {
    const char16_t U = GetU16LE(ABlock.data() + I);
    if (U == 0) return UTF16ToUTF8(Units);
    Units.push_back(U);
  }
  return {};
}

// Gives 0 when the four bytes do not fit, which ParseLinkInfo treats like an absent UTF-16 or
// suffix offset.
uint32_t U32At(std::span<const uint8_t> ABlock, uint64_t AOffset) {
  return AOffset <= ABlock.size() && ABlock.size() - AOffset >= 4 ? GetU32LE(ABlock.data() + AOffset) : 0;
}

// The link information block (its whole bytes, size field included).
void ParseLinkInfo(std::span<const uint8_t> AInfo, TShellLinkData& AData) {
  const uint32_t HeaderSize = U32At(AInfo, 4);
  const uint32_t Flags = U32At(AInfo, 8);
  const uint32_t LocalOffset = U32At(AInfo, 16);
  const uint32_t NetOffset = U32At(AInfo, 20);
  const uint32_t SuffixOffset = U32At(AInfo, 24);
  // With a shorter header, the bytes at 28 and 32 already belong to the data behind it and must
  // not be taken as offsets.
  const bool Unicode = HeaderSize >= kLinkInfoUnicodeHeader && AInfo.size() >= kLinkInfoUnicodeHeader;
  const uint32_t LocalOffsetW = Unicode ? U32At(AInfo, 28) : 0;
  const uint32_t SuffixOffsetW = Unicode ? U32At(AInfo, 32) : 0;

  if (Flags & kLinkInfoHasLocalPath) {
    // A non-zero UTF-16 offset decides alone: if its string is unterminated the path stays empty,
    // without a fallback to the ANSI one.
    AData.LocalBasePath = LocalOffsetW ? UnicodeStringAt(AInfo, LocalOffsetW) : AnsiStringAt(AInfo, LocalOffset);
  }
  // Read whatever the flags say, since the suffix completes a local path as well as a network
  // name.
  if (SuffixOffsetW) AData.CommonPathSuffix = UnicodeStringAt(AInfo, SuffixOffsetW);
  else if (SuffixOffset) AData.CommonPathSuffix = AnsiStringAt(AInfo, SuffixOffset);

  if ((Flags & kLinkInfoHasNetwork) && NetOffset < AInfo.size()) {
    const std::span<const uint8_t> Rest = AInfo.subspan(NetOffset);
    const uint32_t NetSize = U32At(Rest, 0);
    // Offsets inside the network link count from its own start, and its declared size must fit the
    // rest of the block; cutting the span to that size keeps the names from running into what
    // follows.
    if (NetSize >= kNetLinkMinSize && NetSize <= Rest.size()) {
      const std::span<const uint8_t> Net = Rest.first(NetSize);
      const uint32_t NameOffset = U32At(Net, 8);
      const uint32_t NameOffsetW = NameOffset > kNetLinkUnicodeOffsets ? U32At(Net, 20) : 0;
      AData.NetName = NameOffsetW ? UnicodeStringAt(Net, NameOffsetW) : AnsiStringAt(Net, NameOffset);
    }
  }
}

// One counted string of the string data; false when it does not fit.
bool ReadCountedString(TBinaryReader& AReader, bool AUnicode, std::string& AText) {
  // The count is in characters, not bytes, and no terminator is stored: a count of 5 takes 10
  // bytes in UTF-16 and 5 in ANSI.
  const uint16_t Count = AReader.U16LE();
  if (AReader.Failed()) return false;
  const std::vector<uint8_t> Bytes = AReader.ReadBytes(uint64_t(Count) * (AUnicode ? 2 : 1));
  if (AReader.Failed()) return false;
  if (AUnicode) {
    std::u16string Units(Count, u'\0');
    for (size_t I = 0; I < Count; ++I) Units[I] = GetU16LE(Bytes.data() + 2 * I);
    AText = UTF16ToUTF8(Units);
  } else {
    AText = DecodeTextData(std::string(Bytes.begin(), Bytes.end()), kCodeAnsi);
  }
  return true;
}

bool IsPosixPath(const std::string& APath) { return !APath.empty() && APath[0] == '/'; }

// The relative path of a shortcut taken from its folder, as a clean POSIX
// path; "" when nothing exists there.
std::string ResolveRelative(const std::string& AShortcut, std::string ARelative) {
  std::replace(ARelative.begin(), ARelative.end(), '\\', '/');
  if (IsPosixPath(ARelative)) return Exists(ARelative) ? ARelative : std::string();
  const size_t Slash = AShortcut.rfind('/');
  const std::string Folder = Slash == std::string::npos ? std::string("./") : AShortcut.substr(0, Slash + 1);
  // The ".." parts are resolved in the text alone, without following symbolic links.
  // "/home/u/links/a.lnk" with "..\docs\b.txt" gives "/home/u/docs/b.txt".
  std::string Path = std::filesystem::path(Folder + ARelative).lexically_normal().string();
  if (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  return Exists(Path) ? Path : std::string();
}

}  // namespace

// False only when the header does not match or is cut short. Damage further on still returns true,
// with the fields read so far kept and the others empty.
bool ParseShellLink(std::span<const uint8_t> ABytes, TShellLinkData& AData) {
  AData = TShellLinkData();
  TBinaryReader Reader(ABytes);
  uint8_t Clsid[16];
  if (Reader.U32LE() != kHeaderSize || !Reader.Read(Clsid, sizeof Clsid) ||
      std::memcmp(Clsid, kLinkCLSID, sizeof Clsid) != 0)
    return false;
  const uint32_t Flags = Reader.U32LE();
  if (!Reader.Seek(kHeaderSize)) return false;
  AData.Flags = Flags;

  if (Flags & kShellLinkHasTargetIDList) {
    const uint16_t IDListSize = Reader.U16LE();
    if (!Reader.Skip(IDListSize)) return true;
  }
  if (Flags & kShellLinkHasLinkInfo) {
    const uint64_t Start = Reader.Position();
    const uint32_t Size = Reader.U32LE();
    // The failure test comes first: only after a successful read is Start known to lie within the
    // data, so that the subtraction cannot wrap.
    if (Reader.Failed() || Size < kLinkInfoMinSize || Size > Reader.Size() - Start) return true;
    // A block the flags tell to ignore is still stepped over below, otherwise the strings would be
    // read from the wrong place.
    if (!(Flags & kShellLinkForceNoLinkInfo))
      ParseLinkInfo(ABytes.subspan(static_cast<size_t>(Start), Size), AData);
    if (!Reader.Seek(Start + Size)) return true;
  }
  const bool Unicode = (Flags & kShellLinkIsUnicode) != 0;
  // The order is that of the file. A string whose flag is clear takes no bytes, and after one that
  // does not fit the start of the next is unknown, so the loop ends.
  const std::pair<uint32_t, std::string*> Strings[] = {
      {kShellLinkHasName, &AData.Name},
      {kShellLinkHasRelativePath, &AData.RelativePath},
      {kShellLinkHasWorkingDir, &AData.WorkingDir},
      {kShellLinkHasArguments, &AData.Arguments},
      {kShellLinkHasIconLocation, &AData.IconLocation},
  };
  for (const auto& [Bit, Text] : Strings) {
    if ((Flags & Bit) && !ReadCountedString(Reader, Unicode, *Text)) break;
  }
  return true;
}

std::string StoredShellLinkTarget(const TShellLinkData& AData) {
  if (AData.Flags & kShellLinkForceNoLinkInfo) return {};
  // The local path and suffix are joined as stored ("C:\Docs\" and "a.txt"), while a network name
  // gets a backslash between ("\\server\share" and "a.txt").
  if (!AData.LocalBasePath.empty()) return AData.LocalBasePath + AData.CommonPathSuffix;
  if (!AData.NetName.empty())
    return AData.CommonPathSuffix.empty() ? AData.NetName : AData.NetName + "\\" + AData.CommonPathSuffix;
  return {};
}

std::string GetShortcutTarget(const std::string& AFileName) {
  try {
    if (!IsRegularFile(AFileName)) return {};
    std::string Bytes;
    if (!ReadFileHead(AFileName, kMaxLinkFileBytes, Bytes)) return {};
    TShellLinkData Data;
    if (!ParseShellLink(std::span(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()), Data)) return {};
    const std::string Target = StoredShellLinkTarget(Data);
    if (!Target.empty()) {
      // Only a target starting with "/" can be checked on this system; a missing one gives ""
      // without trying the relative path. Others, such as drive or network paths, are returned
      // unchecked.
      if (IsPosixPath(Target)) return Exists(Target) ? Target : std::string();
      return Target;
    }
    if (!Data.RelativePath.empty()) return ResolveRelative(AFileName, Data.RelativePath);
    return {};
  } catch (...) {
    return {};
  }
}

std::string GetInternetShortcutURL(const std::string& AFileName) {
  try {
    std::string Text;
    if (!IsRegularFile(AFileName) || !ReadFileHead(AFileName, kMaxLinkFileBytes, Text)) return {};
    TDocINI Doc;
    Doc.LoadFromString(Text);
    return Doc.ReadString("InternetShortcut", "URL", "");
  } catch (...) {
    return {};
  }
}

std::string GetDesktopLinkURL(const std::string& AFileName) {
  try {
    std::string Text;
    if (!IsRegularFile(AFileName) || !ReadFileHead(AFileName, kMaxLinkFileBytes, Text)) return {};
    TDocINI Doc;
    Doc.LoadFromString(Text);
    // The comparison is exact, so entries of another type, such as applications, yield no URL even
    // if they hold one.
    if (Doc.ReadString("Desktop Entry", "Type", "") != "Link") return {};
    return Doc.ReadString("Desktop Entry", "URL", "");
  } catch (...) {
    return {};
  }
}

// Uses lstat to look at the link itself instead of what it points to. The target comes back as
// stored, so it may be relative or name nothing that exists.
std::string GetSymbolicLinkTarget(const std::string& AFileName) {
  if (AFileName.empty() || AFileName.find('\0') != std::string::npos) return {};
  struct stat St;
  if (::lstat(AFileName.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) return {};
  // One byte more than PATH_MAX, so a target of exactly PATH_MAX bytes still leaves the buffer
  // unfilled and is accepted. readlink adds no NUL, hence the explicit length in the result.
  char Buf[PATH_MAX + 1];
  const ssize_t N = ::readlink(AFileName.c_str(), Buf, sizeof Buf);
  // A target as long as the buffer may have been cut: no target then.
  if (N <= 0 || static_cast<size_t>(N) >= sizeof Buf) return {};
  return std::string(Buf, static_cast<size_t>(N));
}

}  // namespace tally
