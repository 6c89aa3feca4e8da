#include "fileinfo/QKLImageInfo.h"

#include "core/QKLBasic.h"
#include "core/QKLPaths.h"
#include "fileinfo/QKLBinaryReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tally {

namespace {

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// DetectImageFormat looks at files of at least this many bytes only.
constexpr uint64_t kMinDetectSize = 10;
// JPEG quality: the bytes per pixel that count as 100.
constexpr double kJpegBytesPerPixelAt100 = 1.7;
// Frames of a GIF are counted over chunks of this size (never the whole file).
constexpr size_t kGifScanChunk = 256u * 1024u;
// The TIFF directory chain ends with a failure past this many images (a
// chain that loops on itself).
constexpr int32_t kMaxTiffImages = 100000;
// BitsPerSample counts beyond this are ignored (real files have 1 to 5).
constexpr uint64_t kMaxBitsPerSampleCount = 64;
// Netpbm: the header text read after the two magic bytes.
constexpr size_t kNetpbmHeaderBytes = 257;
// Aspect-ratio text: both sides reduced, never shown as a quotient.
constexpr int kAspectRatioWholeNumbers = 2;

const uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

int32_t ClampToInt32(double AValue) {
  if (!(AValue > 0)) return 0;  // also NaN
  if (AValue >= double(kInt32Max)) return kInt32Max;
  return static_cast<int32_t>(AValue);
}

// Bits per pixel of a PNG image by its IHDR bit depth and colour type.
int32_t PngColorDepth(uint8_t ADepth, uint8_t AType) {
  switch (AType) {
    case 2: return 3 * ADepth;
    case 4: return 2 * ADepth;
    case 6: return 4 * ADepth;
    default: return ADepth;  // 0, 3 and unknown types
  }
}

// Bits of the pixel formats an icon image can have; anything else is a
// custom format, which reports 0.
int32_t IconPixelFormatBits(uint32_t ABits) {
  switch (ABits) {
    case 1: case 4: case 8: case 15: case 16: case 24: case 32: return static_cast<int32_t>(ABits);
    default: return 0;
  }
}

// The sizes of BITMAPINFOHEADER and the headers that extend it.
bool IsInfoHeaderSize(uint32_t ASize) {
  return ASize == 40 || ASize == 52 || ASize == 56 || ASize == 64 || ASize == 108 || ASize == 124;
}

// Size in bytes of one value of a TIFF field type; 0 for unknown types.
uint64_t TiffTypeSize(uint16_t AType) {
  switch (AType) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
  }
}

}  // namespace

TImageInfoFormat DetectImageFormat(TBinaryReader& AReader) {
  if (AReader.Size() < kMinDetectSize) return iifUnknow;
  uint8_t B[8];
  if (!AReader.ReadAt(0, B, sizeof B)) return iifUnknow;
  switch (B[0]) {
    case 0x00:
      if (B[1] == 0x00 && B[2] == 0x01 && B[3] == 0x00) return iifICO;
      if (B[1] == 0x00 && B[2] == 0x02 && B[3] == 0x00) return iifCUR;
      return iifUnknow;
    case 0x42: return B[1] == 0x4D ? iifBMP : iifUnknow;
    case 0x47:
      return (std::memcmp(B, "GIF8", 4) == 0 && (B[4] == '7' || B[4] == '9') && B[5] == 'a') ? iifGIF
                                                                                              : iifUnknow;
    case 0x49: return std::memcmp(B, "II\x2A\x00", 4) == 0 ? iifTIFF : iifUnknow;
    case 0x4D: return std::memcmp(B, "MM\x00\x2A", 4) == 0 ? iifTIFF : iifUnknow;
    case 0x38: return std::memcmp(B, "8BPS", 4) == 0 ? iifPSD : iifUnknow;
    case 0x50:
      switch (B[1]) {
        case '1': case '4': return iifPBM;
        case '2': case '5': return iifPGM;
        case '3': case '6': return iifPPM;
        case '7': return iifPAM;
        case 'F': case 'f': return iifPFM;
        default: return iifUnknow;
      }
    case 0x89: return std::memcmp(B, kPngSignature, 8) == 0 ? iifPNG : iifUnknow;
    case 0xFF: return B[1] == 0xD8 ? iifJPG : iifUnknow;
    default: return iifUnknow;
  }
}

TImageInfoFormat DetectImageFormat(const std::string& AFileName) {
  TBinaryReader R;
  if (!R.Open(AFileName)) return iifUnknow;
  return DetectImageFormat(R);
}

TImageInfo::TImageInfo(const std::string& AFileName) {
  Clear();
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

void TImageInfo::Clear() {
  FFileName.clear();
  FFormat = iifUnknow;
  FWidth = FHeight = 0;
  FAspectRatioFactor = 0.0;
  FAspectRatioStr.clear();
  FColorDepth = 0;
  FResolutionX = FResolutionY = FResolutionUnit = 0;
  FImageCount = 0;
  FQuality = 0;
}

bool TImageInfo::ReadFromFile(const std::string& AFileName) {
  Clear();
  if (AFileName.empty() || AFileName.find('\0') != std::string::npos) return false;
  struct stat St;
  if (::stat(AFileName.c_str(), &St) != 0 || S_ISDIR(St.st_mode)) return false;
  FFileName = AFileName;
  // A file that cannot be opened leaves the reader closed: every reader
  // then fails its first test and the signature gives iifUnknow.
  TBinaryReader R;
  R.Open(AFileName);
  return ReadFrom(R, GetFileExtension(AFileName));
}

bool TImageInfo::ReadFromBuffer(std::span<const uint8_t> AData, std::string_view AExtension) {
  Clear();
  TBinaryReader R(AData);
  return ReadFrom(R, AExtension);
}

TImageInfo::TReaderKind TImageInfo::ReaderForExtension(std::string_view AUpperExt) {
  struct TEntry {
    const char* Ext;
    TReaderKind Kind;
  };
  static constexpr TEntry kTable[] = {
      {"JPG", TReaderKind::JPEG},   {"JPEG", TReaderKind::JPEG},  {"JPE", TReaderKind::JPEG},
      {"JFIF", TReaderKind::JPEG},  {"PNG", TReaderKind::PNG},    {"BMP", TReaderKind::BMP},
      {"DIB", TReaderKind::BMP},    {"GIF", TReaderKind::GIF},    {"TIF", TReaderKind::TIFF},
      {"TIFF", TReaderKind::TIFF},  {"ICO", TReaderKind::ICO},    {"CUR", TReaderKind::ICO},
      {"PSD", TReaderKind::PSD},    {"PDD", TReaderKind::PSD},    {"PBM", TReaderKind::Netpbm},
      {"PGM", TReaderKind::Netpbm}, {"PPM", TReaderKind::Netpbm}, {"PNM", TReaderKind::Netpbm},
      {"PAM", TReaderKind::Netpbm}, {"PFM", TReaderKind::Netpbm},
  };
  for (const TEntry& E : kTable)
    if (AUpperExt == E.Ext) return E.Kind;
  return TReaderKind::None;
}

TImageInfo::TReaderKind TImageInfo::ReaderForFormat(TImageInfoFormat AFormat) {
  switch (AFormat) {
    case iifJPG: return TReaderKind::JPEG;
    case iifPNG: return TReaderKind::PNG;
    case iifBMP: return TReaderKind::BMP;
    case iifGIF: return TReaderKind::GIF;
    case iifTIFF: return TReaderKind::TIFF;
    case iifICO: case iifCUR: return TReaderKind::ICO;
    case iifPSD: return TReaderKind::PSD;
    case iifPBM: case iifPGM: case iifPPM: case iifPAM: case iifPFM: return TReaderKind::Netpbm;
    default: return TReaderKind::None;
  }
}

bool TImageInfo::RunReader(TReaderKind AKind, TBinaryReader& AReader) {
  AReader.ClearError();
  AReader.Seek(0);
  switch (AKind) {
    case TReaderKind::JPEG: return ReadJPEG(AReader);
    case TReaderKind::PNG: return ReadPNG(AReader);
    case TReaderKind::BMP: return ReadBMP(AReader);
    case TReaderKind::GIF: return ReadGIF(AReader);
    case TReaderKind::TIFF: return ReadTIFF(AReader);
    case TReaderKind::ICO: return ReadICO(AReader);
    case TReaderKind::PSD: return ReadPSD(AReader);
    case TReaderKind::Netpbm: return ReadNetpbm(AReader);
    case TReaderKind::None: break;
  }
  return false;
}

bool TImageInfo::ReadFrom(TBinaryReader& AReader, std::string_view AExtension) {
  const TReaderKind ByExt = ReaderForExtension(ASCIIUpperCase(AExtension));
  bool Result = ByExt != TReaderKind::None && RunReader(ByExt, AReader);
  if (!Result) {
    const TReaderKind BySignature = ReaderForFormat(DetectImageFormat(AReader));
    // The same reader on the same bytes fails the same way again: the
    // second run is left out, its result is the first one's.
    if (BySignature != TReaderKind::None && BySignature != ByExt) Result = RunReader(BySignature, AReader);
  }
  if (FWidth >= 1 && FHeight >= 1) {
    FAspectRatioFactor = FWidth >= FHeight ? double(FWidth) / FHeight : double(FHeight) / FWidth;
    FAspectRatioStr = FormatAspectRatio(FWidth, FHeight, kAspectRatioWholeNumbers, true, ":");
  }
  return Result;
}

// Segments up to the first start-of-frame header (C0 to C3); a JFIF APP0
// on the way gives the resolution.
bool TImageInfo::ReadJPEG(TBinaryReader& R) {
  const uint64_t Size = R.Size();
  if (Size <= 8) return false;
  const uint64_t Limit = Size - 8;
  if (R.U8() != 0xFF || R.U8() != 0xD8) return false;
  uint8_t Prefix = R.U8();
  while (R.Position() < Limit && Prefix == 0xFF) {
    const uint8_t M = R.U8();
    if (M >= 0xC0 && M <= 0xC3) {
      R.Skip(3);  // segment length and sample precision
      FHeight = R.U16BE();
      FWidth = R.U16BE();
      FColorDepth = 8 * R.U8();
      FFormat = iifJPG;
      FImageCount = 1;
      const double Pixels = double(FWidth) * double(FHeight);
      FQuality = Pixels == 0 ? 0
                             : ClampToInt32(std::nearbyint(double(Size) / (Pixels / kJpegBytesPerPixelAt100) * 100.0));
      return true;
    }
    if (M == 0xE0) {
      const uint16_t L = R.U16BE();
      constexpr uint16_t kApp0Read = 14;  // length, identifier, version, unit, two densities
      if (L < kApp0Read) break;
      R.Skip(7);  // identifier and version; any APP0 is read as JFIF
      const uint8_t Unit = R.U8();
      FResolutionUnit = (Unit == 1 || Unit == 2) ? Unit : 0;
      FResolutionX = R.U16BE();
      FResolutionY = R.U16BE();
      R.Skip(L - kApp0Read);
      Prefix = R.U8();
    } else if (M == 0x01 || (M >= 0xD0 && M <= 0xD9)) {
      Prefix = R.U8();  // markers without a length
    } else if (M == 0xFF) {
      // a fill byte: the next byte is the marker
    } else {
      const uint16_t L = R.U16BE();
      if (L < 2) break;  // the length counts itself; less cannot move on
      R.Skip(L - 2);
      Prefix = R.U8();
    }
  }
  return false;
}

bool TImageInfo::ReadPNG(TBinaryReader& R) {
  uint8_t H[26] = {};
  const size_t Got = R.ReadSomeAt(0, H, sizeof H);
  if (Got < 8 || std::memcmp(H, kPngSignature, 8) != 0) return false;
  // The low halves of the IHDR width and height (offsets 16 and 20).
  FWidth = Got >= 20 ? GetU16BE(H + 18) : 0;
  FHeight = Got >= 24 ? GetU16BE(H + 22) : 0;
  FColorDepth = PngColorDepth(H[24], H[25]);  // 0 when not delivered
  FImageCount = 1;
  if (FWidth > 0 && FHeight > 0) {
    FFormat = iifPNG;
    return true;
  }
  return false;
}

bool TImageInfo::ReadBMP(TBinaryReader& R) {
  uint8_t File[14], Info[40];
  if (!R.Read(File, sizeof File) || File[0] != 0x42 || File[1] != 0x4D) return false;
  if (!R.Read(Info, sizeof Info)) return false;  // the header size field is not checked
  FWidth = static_cast<int32_t>(GetU32LE(Info + 4));
  // Bottom-up bitmaps store a negative height; INT32_MIN has no 32-bit
  // absolute value, hence 64 bits and the clamp.
  const int64_t Height = static_cast<int32_t>(GetU32LE(Info + 8));
  FHeight = static_cast<int32_t>(std::min<int64_t>(Height < 0 ? -Height : Height, kInt32Max));
  FColorDepth = GetU16LE(Info + 14);
  FFormat = iifBMP;
  FImageCount = 1;
  FQuality = 100;
  return true;
}

bool TImageInfo::ReadGIF(TBinaryReader& R) {
  uint8_t H[13] = {};
  const size_t Got = R.ReadSomeAt(0, H, sizeof H);
  if (Got < 6 || (std::memcmp(H, "GIF89a", 6) != 0 && std::memcmp(H, "GIF87a", 6) != 0)) return false;
  FWidth = Got >= 8 ? GetU16LE(H + 6) : 0;
  FHeight = Got >= 10 ? GetU16LE(H + 8) : 0;
  const uint8_t Packed = H[10];
  FColorDepth = (Packed & 7) + 1;
  uint64_t Start = Got;
  if (Packed & 0x80) Start += 3ull << ((Packed & 7) + 1);  // the global colour table

  // Image separators followed by a left position of 0 (2C 00 00), counted
  // chunk by chunk; the last two bytes of a chunk are carried over so that
  // a separator on a chunk border is seen once.
  uint64_t Count = 0;
  const size_t Chunk = Start < R.Size() ? static_cast<size_t>(std::min<uint64_t>(kGifScanChunk, R.Size() - Start)) : 0;
  TReadBuffer Buffer(Chunk + 2);  // where the kernel copies fast
  uint8_t* const Buf = Buffer.Data();
  size_t Carry = 0;
  uint64_t Offset = Start;
  while (Offset < R.Size()) {
    const size_t N = R.ReadSomeAt(Offset, Buf + Carry, Chunk);
    if (N == 0) break;
    Offset += N;
    const size_t Total = Carry + N;
    // Positions 0 .. Total - 3 have two bytes after them.
    const size_t Starts = Total >= 3 ? Total - 2 : 0;
    size_t I = 0;
    while (I < Starts) {
      const void* Hit = std::memchr(Buf + I, 0x2C, Starts - I);
      if (Hit == nullptr) break;
      I = static_cast<size_t>(static_cast<const uint8_t*>(Hit) - Buf);
      if (Buf[I + 1] == 0 && Buf[I + 2] == 0) ++Count;
      ++I;
    }
    Carry = std::min<size_t>(2, Total);
    std::memmove(Buf, Buf + Total - Carry, Carry);
  }
  FImageCount = static_cast<int32_t>(std::min<uint64_t>(Count, kInt32Max));
  FQuality = 100;
  if (FWidth > 0 && FHeight > 0) {
    FFormat = iifGIF;
    return true;
  }
  return false;
}

bool TImageInfo::ReadTIFF(TBinaryReader& R) {
  FWidth = FHeight = FColorDepth = FResolutionX = FResolutionY = FResolutionUnit = 0;
  uint8_t H[8];
  if (!R.ReadAt(0, H, sizeof H)) return false;
  TByteOrder Order;
  if (std::memcmp(H, "II\x2A\x00", 4) == 0)
    Order = TByteOrder::LittleEndian;
  else if (std::memcmp(H, "MM\x00\x2A", 4) == 0)
    Order = TByteOrder::BigEndian;
  else
    return false;

  // The value of an entry: SHORT, LONG, or a RATIONAL at the offset in the
  // value field (rounded, clamped to the 32-bit range); 0 for other types.
  auto Value = [&](uint16_t AType, const uint8_t* AField) -> uint32_t {
    switch (AType) {
      case 3: return GetU16(AField, Order);
      case 4: return GetU32(AField, Order);
      case 5: {
        uint8_t Rat[8];
        if (!R.ReadAt(GetU32(AField, Order), Rat, sizeof Rat)) return 0;
        const uint32_t Den = GetU32(Rat + 4, Order);
        if (Den == 0) return 0;
        return static_cast<uint32_t>(ClampToInt32(std::nearbyint(double(GetU32(Rat, Order)) / Den)));
      }
      default: return 0;
    }
  };

  R.Seek(GetU32(H + 4, Order));
  const uint16_t Entries = R.U16(Order);
  for (uint32_t I = 0; I < Entries && !R.Failed(); ++I) {
    uint8_t E[12];
    if (!R.Read(E, sizeof E)) break;
    const uint16_t Tag = GetU16(E, Order);
    const uint16_t Type = GetU16(E + 2, Order);
    const uint32_t Count = GetU32(E + 4, Order);
    const uint8_t* Field = E + 8;
    switch (Tag) {
      case 256: FWidth = static_cast<int32_t>(Value(Type, Field)); break;
      case 257: FHeight = static_cast<int32_t>(Value(Type, Field)); break;
      case 258:
        if (Count == 1) {
          FColorDepth = static_cast<int32_t>(Value(Type, Field));
        } else {
          // count 16-bit numbers; the sum of their low bytes (8,8,8 gives 24)
          const uint64_t Numbers = CapCount(Count, kMaxBitsPerSampleCount);
          const uint64_t DataSize = uint64_t(Count) * TiffTypeSize(Type);
          uint8_t Data[2 * kMaxBitsPerSampleCount];
          size_t Got;
          if (DataSize <= 4) {
            Got = static_cast<size_t>(std::min<uint64_t>(2 * Numbers, 4));  // inside the value field
            std::memcpy(Data, Field, Got);
          } else {
            Got = R.ReadSomeAt(GetU32(Field, Order), Data, static_cast<size_t>(2 * Numbers));
          }
          int32_t Sum = 0;
          for (size_t K = 0; K + 2 <= Got; K += 2) Sum += GetU16(Data + K, Order) & 0xFF;
          FColorDepth = Sum;
        }
        break;
      case 282: FResolutionX = static_cast<int32_t>(Value(Type, Field)); break;
      case 283: FResolutionY = static_cast<int32_t>(Value(Type, Field)); break;
      case 296: {
        const uint32_t Unit = Value(Type, Field);
        if (Unit == 2) FResolutionUnit = 1;
        if (Unit == 3) FResolutionUnit = 2;
        break;
      }
      default: break;  // tags below 256 and tags we do not use
    }
  }

  // The rest of the chain is only counted; a field that cannot be read is 0,
  // which also ends the chain.
  uint32_t Next = R.U32(Order);
  FImageCount = 1;
  while (Next != 0) {
    R.ClearError();
    R.Seek(Next);
    const uint16_t N = R.U16(Order);
    R.Skip(12ull * N);
    Next = R.U32(Order);
    ++FImageCount;
    if (FImageCount > kMaxTiffImages) return false;
  }
  if (FWidth >= 1 && FHeight >= 1) {
    FFormat = iifTIFF;
    return true;
  }
  return false;
}

// Our own reader of the icon directory: per image the directory's sides
// (a byte of 0 means 256) and bits per pixel, taken from the image's own
// header (BITMAPINFOHEADER or a PNG's IHDR) where the directory does not
// state them (a bit count of 0, and always for cursors, whose directory
// holds the hot spot there). A file with no images, a directory or image
// outside the file, or an image header it cannot read fails the read.
bool TImageInfo::ReadICO(TBinaryReader& R) {
  const TImageInfoFormat Kind = DetectImageFormat(R);
  if (Kind != iifICO && Kind != iifCUR) return true;  // not an icon: nothing read, no second pass

  constexpr uint64_t kDirHeader = 6;
  constexpr uint64_t kDirEntry = 16;
  uint8_t Hdr[kDirHeader];
  if (!R.ReadAt(0, Hdr, sizeof Hdr)) return false;
  const uint16_t Count = GetU16LE(Hdr + 4);
  if (Count == 0 || kDirHeader + kDirEntry * Count > R.Size()) return false;

  int32_t BestWidth = 0, BestHeight = 0;
  uint32_t BestBits = 0;
  bool Selected = false;
  for (uint32_t I = 0; I < Count; ++I) {
    uint8_t E[kDirEntry];
    if (!R.ReadAt(kDirHeader + kDirEntry * I, E, sizeof E)) return false;
    const int32_t W = E[0] == 0 ? 256 : E[0];
    const int32_t H = E[1] == 0 ? 256 : E[1];
    const uint32_t DirBits = Kind == iifICO ? GetU16LE(E + 6) : 0;
    const uint64_t Bytes = GetU32LE(E + 8);
    const uint64_t Offset = GetU32LE(E + 12);
    if (Bytes == 0 || Offset + Bytes > R.Size()) return false;

    uint32_t Bits = DirBits;
    if (Bits == 0) {
      uint8_t Img[40] = {};
      const size_t Got = R.ReadSomeAt(Offset, Img, static_cast<size_t>(std::min<uint64_t>(Bytes, sizeof Img)));
      if (Got >= 26 && std::memcmp(Img, kPngSignature, 8) == 0) {
        Bits = static_cast<uint32_t>(PngColorDepth(Img[24], Img[25]));
      } else {
        const uint32_t HeaderSize = Got >= 4 ? GetU32LE(Img) : 0;
        if (HeaderSize == 12 && Got >= 12)
          Bits = GetU16LE(Img + 10);  // BITMAPCOREHEADER
        else if (IsInfoHeaderSize(HeaderSize) && Got >= 40)
          Bits = GetU16LE(Img + 14);  // BITMAPINFOHEADER and its successors
        else
          return false;
      }
    }
    // The first image wider than all before it.
    if (!Selected || W > BestWidth) {
      Selected = true;
      BestWidth = W;
      BestHeight = H;
      BestBits = Bits;
    }
  }
  FWidth = BestWidth;
  FHeight = BestHeight;
  FColorDepth = IconPixelFormatBits(BestBits);
  FFormat = Kind;
  FImageCount = Count;
  FQuality = 100;
  return true;
}

bool TImageInfo::ReadPSD(TBinaryReader& R) {
  uint8_t H[26];
  if (R.Size() < sizeof H || !R.ReadAt(0, H, sizeof H) || std::memcmp(H, "8BPS", 4) != 0) return false;
  FHeight = static_cast<int32_t>(GetU32BE(H + 14));
  FWidth = static_cast<int32_t>(GetU32BE(H + 18));
  FColorDepth = GetU16BE(H + 22);  // bits per channel
  FImageCount = 1;
  FFormat = iifPSD;
  return true;
}

bool TImageInfo::ReadNetpbm(TBinaryReader& R) {
  uint8_t Magic[2];
  if (R.Size() < 8 || !R.ReadAt(0, Magic, sizeof Magic) || Magic[0] != 'P') return false;
  switch (Magic[1]) {
    case '1': case '4': FFormat = iifPBM; break;
    case '2': case '5': FFormat = iifPGM; break;
    case '3': case '6': FFormat = iifPPM; break;
    case '7': FFormat = iifPAM; break;
    case 'F': case 'f': FFormat = iifPFM; break;
    default: return false;
  }
  char Raw[kNetpbmHeaderBytes];
  const size_t Got = R.ReadSomeAt(2, Raw, sizeof Raw);
  std::string Text(Raw, strnlen(Raw, Got));

  if (Text.find('#') != std::string::npos) {
    TStrArray Lines;
    SplitLines(Lines, Text);
    std::string Joined;
    for (size_t I = 0; I < Lines.size(); ++I) {
      std::string& Line = Lines[I];
      const size_t Hash = Line.find('#');
      if (Hash != std::string::npos) Line = Trim(std::string_view(Line).substr(0, Hash));
      if (I > 0) Joined += ' ';
      Joined += Line;
    }
    Text = std::move(Joined);
  }
  Text = Trim(Text);
  std::replace(Text.begin(), Text.end(), '\t', ' ');
  std::replace(Text.begin(), Text.end(), '\n', ' ');
  std::replace(Text.begin(), Text.end(), '\r', ' ');
  Text = ReplaceAll(Text, "  ", " ");  // one pass: four blanks become two

  bool WantWidth = false, WantHeight = false, WantDepth = false;
  int32_t Maxval = 0;
  for (const std::string& Token : SplitText(" ", Text)) {
    int32_t V = 0;
    const bool IsInt = TryStrToInt(Token, V);
    if (WantWidth) {
      if (IsInt) FWidth = V;
      WantWidth = false;
    }
    if (WantHeight) {
      if (IsInt) FHeight = V;
      WantHeight = false;
    }
    if (WantDepth) {
      if (IsInt) FColorDepth = V;
      WantDepth = false;
    }
    if (IsInt) {
      if (FWidth == 0)
        FWidth = V;
      else if (FHeight == 0)
        FHeight = V;
      else if (Maxval == 0)
        Maxval = V;
    } else if (Token == "WIDTH") {
      WantWidth = true;
    } else if (Token == "HEIGHT") {
      WantHeight = true;
    } else if (Token == "DEPTH") {
      WantDepth = true;
    }
  }
  if (FColorDepth == 0) {
    switch (FFormat) {
      case iifPGM: FColorDepth = Maxval >= 256 ? 16 : 8; break;
      case iifPPM: FColorDepth = Maxval >= 256 ? 32 : 24; break;
      case iifPAM: FColorDepth = 32; break;
      default: FColorDepth = 1; break;  // PBM and PFM
    }
  }
  FImageCount = 1;
  FQuality = 100;
  return true;
}

}  // namespace tally
