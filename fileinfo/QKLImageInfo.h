#pragma once
// TImageInfo: pixel size, colour depth, resolution and image count of a
// picture file, read from its headers without decoding any pixel. It knows
// JPEG, PNG, BMP, GIF, TIFF, ICO, CUR, PSD and the Netpbm family (PBM, PGM,
// PPM, PAM, PFM). The extension picks a reader first; when that reader
// fails, the file's first bytes pick one (DetectImageFormat).
//
// The file list's image reader thread creates one object per file, reads,
// and copies the fields whatever ReadFromFile returned, so every field is in
// a defined state after any read: values a reader could not read stay 0 or
// empty, and a reader that fails after storing values (a JPEG with a JFIF
// header but no frame header, a TIFF whose directory chain is too long)
// leaves them, with Format() still iifUnknow.
//
// Every length, offset and count comes from the file and is treated as
// untrusted (all reads go through TBinaryReader). Only headers are read: a
// few hundred bytes for most formats; GIF scans the file after its colour
// table in chunks to count frames, TIFF follows its directory chain, JPEG
// walks the segments up to the first frame header.
//
// The colour depth is "as each format states it", not a normalised bits per
// pixel: PSD gives bits per channel, PAM its DEPTH (the channel count), a
// 16-bit PPM 32. Stored lists and the image columns rely on these values.
//
// One object is used by one thread; objects share nothing.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tally {

class TBinaryReader;

// Kinds of picture file; the numbering is stored, so it stays as it is
// (iifTGA is never produced but keeps the numbers of the later kinds).
enum TImageInfoFormat : int32_t {
  iifUnknow = 0,
  iifJPG,
  iifPNG,
  iifBMP,
  iifGIF,
  iifTIFF,
  iifICO,
  iifCUR,
  iifPSD,
  iifTGA,
  iifPBM,
  iifPGM,
  iifPPM,
  iifPAM,
  iifPFM,
};

// The kind given by the file's first bytes; iifUnknow for a file shorter
// than 10 bytes, one that cannot be opened, or an unknown signature.
TImageInfoFormat DetectImageFormat(const std::string& AFileName);
// The same on an open reader (reads from offset 0; the position is kept).
TImageInfoFormat DetectImageFormat(TBinaryReader& AReader);

class TImageInfo {
 public:
  // Cleared, Tag 0; reads the file when the name is not empty.
  explicit TImageInfo(const std::string& AFileName = {});

  // Every field but Tag becomes 0 or empty.
  void Clear();

  // Clears, then reads the file (see the class comment). False for a
  // missing file or a folder (FileName() then stays empty), a file that
  // cannot be opened, and a file no reader recognised. Never throws.
  bool ReadFromFile(const std::string& AFileName);

  // Reads bytes as if they were a file whose upper- or lower-case extension
  // is AExtension (without the dot). FileName() stays empty. For tests and
  // the fuzz harness.
  bool ReadFromBuffer(std::span<const uint8_t> AData, std::string_view AExtension);

  // The path last read; empty after Clear and for a missing file.
  const std::string& FileName() const { return FFileName; }
  // The kind read; iifUnknow unless a reader succeeded.
  TImageInfoFormat Format() const { return FFormat; }
  // Sides in pixels; 0 when unknown. PNG sides are the low 16 bits of the
  // stored ones (a side above 65535 is taken modulo 65536).
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Larger side / smaller side; 0 while a side is below 1.
  double AspectRatioFactor() const { return FAspectRatioFactor; }
  // Reduced ratio, larger number first ("16:9"); empty while a side is
  // below 1.
  const std::string& AspectRatioStr() const { return FAspectRatioStr; }
  // Bits as the format states them (see the class comment); 0 when unknown.
  int32_t ColorDepth() const { return FColorDepth; }
  // Pixels per ResolutionUnit(); 0 when unknown.
  int32_t ResolutionX() const { return FResolutionX; }
  int32_t ResolutionY() const { return FResolutionY; }
  // 0 no unit, 1 dots per inch, 2 dots per centimetre.
  int32_t ResolutionUnit() const { return FResolutionUnit; }
  // Images, frames or pages; 0 when unknown.
  int32_t ImageCount() const { return FImageCount; }
  // JPEG: file size per pixel as a percentage of 1.7 bytes per pixel; 100
  // for BMP, GIF, ICO, CUR and Netpbm; 0 otherwise.
  int32_t Quality() const { return FQuality; }

  // The names under which the file list copies the values.
  int32_t ResolutionHoriz() const { return FResolutionX; }
  int32_t ResolutionVert() const { return FResolutionY; }
  double AspectRatio() const { return FAspectRatioFactor; }

  // The caller's value: 0 after construction; Clear and reads leave it.
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }

 private:
  enum class TReaderKind { None, JPEG, PNG, BMP, GIF, TIFF, ICO, PSD, Netpbm };
  static TReaderKind ReaderForExtension(std::string_view AUpperExt);
  static TReaderKind ReaderForFormat(TImageInfoFormat AFormat);
  bool ReadFrom(TBinaryReader& AReader, std::string_view AExtension);
  bool RunReader(TReaderKind AKind, TBinaryReader& AReader);

  bool ReadJPEG(TBinaryReader& AReader);
  bool ReadPNG(TBinaryReader& AReader);
  bool ReadBMP(TBinaryReader& AReader);
  bool ReadGIF(TBinaryReader& AReader);
  bool ReadTIFF(TBinaryReader& AReader);
  bool ReadICO(TBinaryReader& AReader);
  bool ReadPSD(TBinaryReader& AReader);
  bool ReadNetpbm(TBinaryReader& AReader);

  std::string FFileName;
  TImageInfoFormat FFormat = iifUnknow;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  double FAspectRatioFactor = 0.0;
  std::string FAspectRatioStr;
  int32_t FColorDepth = 0;
  int32_t FResolutionX = 0;
  int32_t FResolutionY = 0;
  int32_t FResolutionUnit = 0;
  int32_t FImageCount = 0;
  int32_t FQuality = 0;
  int32_t FTag = 0;
};

}  // namespace tally
