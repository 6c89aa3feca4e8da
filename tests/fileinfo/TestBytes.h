/*
 * Test input is built in memory byte by byte, then either handed to a parser as a span or written
 * to a temporary folder for code that wants a path. The multi-byte writers are all chains of the
 * single-byte one, so the result does not depend on the byte order of the host. Appending calls
 * return the builder and can be chained; a length known only later is first written as a
 * placeholder and then patched.
 */
#pragma once
// Helpers of the reader tests: a byte builder for hand-made files,
// temporary files, and whole-file reading of fixtures.

#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tally::testing_bytes {

class TBytes {
 public:
  TBytes& U8(unsigned AValue) {
    FData.push_back(static_cast<uint8_t>(AValue));
    return *this;
  }
  TBytes& BE16(unsigned AValue) { return U8(AValue >> 8).U8(AValue); }
  TBytes& LE16(unsigned AValue) { return U8(AValue).U8(AValue >> 8); }
  // The top byte goes first, then the low 16 bits: 0x012345 becomes 01 23 45. Bits above the 24th
  // are dropped by the cast in U8.
  TBytes& BE24(uint32_t AValue) { return U8(AValue >> 16).BE16(AValue & 0xFFFF); }
  TBytes& BE32(uint32_t AValue) { return BE16(AValue >> 16).BE16(AValue & 0xFFFF); }
  TBytes& LE32(uint32_t AValue) { return LE16(AValue & 0xFFFF).LE16(AValue >> 16); }
  TBytes& LE64(uint64_t AValue) { return LE32(uint32_t(AValue)).LE32(uint32_t(AValue >> 32)); }
  TBytes& Str(std::string_view AText) {
    FData.insert(FData.end(), AText.begin(), AText.end());
    return *this;
  }
  TBytes& Bytes(std::span<const uint8_t> AData) {
    FData.insert(FData.end(), AData.begin(), AData.end());
    return *this;
  }
  TBytes& Fill(size_t ACount, uint8_t AValue = 0) {
    FData.resize(FData.size() + ACount, AValue);
    return *this;
  }
  TBytes& PadTo(size_t ASize, uint8_t AValue = 0) {
    // ASize is the total size to reach, not a count to add; data already that long stays uncut.
    if (FData.size() < ASize) FData.resize(ASize, AValue);
    return *this;
  }
  // Overwrites four bytes little-endian at an offset already written.
  TBytes& PatchLE32(size_t AOffset, uint32_t AValue) {
    // Needs AOffset + 4 <= Size(), as the index is not checked and the data does not grow here.
    for (int K = 0; K < 4; ++K) FData[AOffset + K] = static_cast<uint8_t>(AValue >> (8 * K));
    return *this;
  }
  size_t Size() const { return FData.size(); }
  std::vector<uint8_t>& Data() { return FData; }
  const std::vector<uint8_t>& Data() const { return FData; }
  // The span points into FData, so it must not outlive the builder or be used after a further
  // append.
  operator std::span<const uint8_t>() const { return FData; }

 private:
  std::vector<uint8_t> FData;
};

// The syncsafe form of a 28-bit number.
inline TBytes& SyncSafe(TBytes& B, uint32_t AValue) {
  // Seven bits go into each byte with the top bit clear: 257 becomes 00 00 02 01.
  return B.U8((AValue >> 21) & 0x7F).U8((AValue >> 14) & 0x7F).U8((AValue >> 7) & 0x7F).U8(AValue & 0x7F);
}

inline std::vector<uint8_t> ReadAll(const std::string& APath) {
  std::ifstream In(APath, std::ios::binary);
  // A file that cannot be opened gives an empty vector, not an error.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline std::string Fixture(const std::string& AName) { return std::string(TALLY_FIXTURES_DIR) + "/audio/" + AName; }

// A private folder for files a test writes; removed with the object.
class TTempFiles {
 public:
  std::string Write(const std::string& AName, std::span<const uint8_t> AData) {
    const std::string Path = FDir.path().toStdString() + "/" + AName;
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(AData.data()), static_cast<std::streamsize>(AData.size()));
    // Out closes on return, so the caller finds the bytes on disk.
    return Path;
  }
  std::string Path(const std::string& AName) const { return FDir.path().toStdString() + "/" + AName; }

 private:
  QTemporaryDir FDir;
};

}  // namespace tally::testing_bytes
