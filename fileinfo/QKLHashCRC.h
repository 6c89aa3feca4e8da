#pragma once
// Cyclic redundancy checks: a parameterised engine THashCRC (widths 3 to 64,
// any polynomial, reflection and final xor) with the parameter set
// CRC-32/BZIP2 of checksum id 2001, and the CRC-32 of ZIP (ids 2002, 2003)
// in THashCRC32Fast and its subclasses.
//
// "REVERSED" in a class name means only that the four result bytes, and so
// the hex text, come least significant byte first; the checksum itself is the
// standard one.
//
// The CRC-32 work of both kinds runs in the kernels below: 16 bytes per
// step through compile-time slicing tables, or carry-less multiplication
// folding where the processor has PCLMULQDQ, on 256-bit registers where it
// has VPCLMULQDQ with AVX2 (chosen at run time; all give the same register). THashCRC takes these kernels whenever its width is 32
// and its polynomial 0x04C11DB7, whatever its start value and final xor;
// every other parameter set uses the byte-wise table (bit-wise below 8 bits).

#include "fileinfo/QKLHashBase.h"

#include <array>

namespace tally {

// ---------------------------------------------------------------------------
// CRC-32 kernels (polynomial 0x04C11DB7)
// ---------------------------------------------------------------------------
// Each takes the raw CRC register and returns it after ALength bytes; no
// inversion happens before or after. "Reflected" is the least significant
// bit first form of ZIP (the register shifts right, table of 0xEDB88320),
// "Normal" the most significant bit first form of BZIP2.

uint32_t Crc32ReflectedUpdate(uint32_t AReg, const uint8_t* AData, size_t ALength);
uint32_t Crc32NormalUpdate(uint32_t AReg, const uint8_t* AData, size_t ALength);

// The paths behind the dispatching kernels, for tests and benchmarks. The
// Clmul forms may be called only when CpuHasCarrylessMultiply() is true,
// the ClmulWide forms (256-bit registers) only when
// CpuHasWideCarrylessMultiply() is.
uint32_t Crc32ReflectedUpdatePortable(uint32_t AReg, const uint8_t* AData, size_t ALength);
uint32_t Crc32ReflectedUpdateClmul(uint32_t AReg, const uint8_t* AData, size_t ALength);
uint32_t Crc32ReflectedUpdateClmulWide(uint32_t AReg, const uint8_t* AData, size_t ALength);
uint32_t Crc32NormalUpdatePortable(uint32_t AReg, const uint8_t* AData, size_t ALength);
uint32_t Crc32NormalUpdateClmul(uint32_t AReg, const uint8_t* AData, size_t ALength);
uint32_t Crc32NormalUpdateClmulWide(uint32_t AReg, const uint8_t* AData, size_t ALength);

// Slicing tables for a reflected polynomial: T[0] is the classic byte table
// and T[k][i] the register after byte i followed by k zero bytes.
using TCrc32SlicingTables = std::array<std::array<uint32_t, 256>, 16>;
TCrc32SlicingTables BuildSlicingTables(uint32_t AReflectedPolynomial);

// ---------------------------------------------------------------------------
// Generic CRC
// ---------------------------------------------------------------------------

class THashCRC : public THashBase {
 public:
  // Widths from 3 to 64 bits; any other width throws std::invalid_argument.
  // The polynomial is given without its top bit, in normal form.
  THashCRC(int32_t AWidth, uint64_t APolynomial, uint64_t AInit, bool AReflectIn,
           bool AReflectOut, uint64_t AXorOut, uint64_t ACheckValue,
           bool AReverseResultBytes);

  std::string GetName() const override { return "THashCRC"; }
  void Initialize() override;
  void TransformBytes(const uint8_t* AData, size_t ALength) override;
  using THashBase::TransformBytes;
  // 1, 2, 4 or 8 bytes by width, most significant first unless
  // ReverseResultBytes.
  IHashDigest TransformFinal() override;

  int32_t Width() const { return FWidth; }
  // Also sets the hash size for the width; widths outside 3..64 throw.
  void SetWidth(int32_t AValue);
  uint64_t Polynomial() const { return FPolynomial; }
  void SetPolynomial(uint64_t AValue);
  uint64_t Init() const { return FInit; }
  void SetInit(uint64_t AValue) { FInit = AValue; }
  uint64_t XorOut() const { return FXorOut; }
  void SetXorOut(uint64_t AValue) { FXorOut = AValue; }
  bool ReflectIn() const { return FReflectIn; }
  void SetReflectIn(bool AValue);
  bool ReflectOut() const { return FReflectOut; }
  void SetReflectOut(bool AValue) { FReflectOut = AValue; }
  // The CRC of "123456789" for this parameter set; kept, not computed.
  uint64_t CheckValue() const { return FCheckValue; }
  void SetCheckValue(uint64_t AValue) { FCheckValue = AValue; }
  bool ReverseResultBytes() const { return FReverseResultBytes; }

  // The lowest AWidth bits of AValue in reverse order; higher bits dropped.
  static uint64_t Reflect(uint64_t AValue, int32_t AWidth);

 private:
  void GenerateTable();
  void UpdateBitwise(const uint8_t* AData, size_t ALength);
  void UpdateByTable(const uint8_t* AData, size_t ALength);
  bool UsesCrc32Kernels() const { return FWidth == 32 && FPolynomial == 0x04C11DB7u; }

  int32_t FWidth = 32;
  uint64_t FPolynomial = 0;
  uint64_t FInit = 0;
  uint64_t FXorOut = 0;
  uint64_t FCheckValue = 0;
  uint64_t FCRCMask = 0;
  uint64_t FCRCHighBitMask = 0;
  uint64_t FRegister = 0;
  bool FReflectIn = false;
  bool FReflectOut = false;
  // Rebuilt when the width, the polynomial or the input reflection change.
  bool FIsTableGenerated = false;
  bool FReverseResultBytes = false;
  std::array<uint64_t, 256> FCRCTable{};
};

// CRC-32/BZIP2 (width 32, polynomial 0x04C11DB7, start and final xor
// 0xFFFFFFFF, no reflection; check value 0xFC891918), result bytes least
// significant first. Checksum id 2001.
class THashCRC32_BZIP2_REVERSED : public THashCRC {
 public:
  THashCRC32_BZIP2_REVERSED();
  std::string GetName() const override { return "THashCRC32_BZIP2_REVERSED"; }
};

// ---------------------------------------------------------------------------
// CRC-32 of ZIP
// ---------------------------------------------------------------------------

// Holds the finished CRC-32 of the bytes taken so far, so any split of the
// input gives the same result.
class THashCRC32Fast : public THashBase {
 public:
  void Initialize() override { FCurrentCRC = 0; }
  // The CRC most significant byte first.
  IHashDigest TransformFinal() override;

 protected:
  THashCRC32Fast() : THashBase(4, 1) {}
  uint32_t FCurrentCRC = 0;
};

// CRC-32/ISO-HDLC as ZIP uses it (check value 0xCBF43926). Checksum id 2002.
class THashCRC32_PKZIP : public THashCRC32Fast {
 public:
  THashCRC32_PKZIP() = default;
  std::string GetName() const override { return "THashCRC32_PKZIP"; }
  void TransformBytes(const uint8_t* AData, size_t ALength) override;
  using THashBase::TransformBytes;
};

// The same with the result bytes least significant first. Checksum id 2003.
class THashCRC32_PKZIP_REVERSED : public THashCRC32_PKZIP {
 public:
  THashCRC32_PKZIP_REVERSED() = default;
  std::string GetName() const override { return "THashCRC32_PKZIP_REVERSED"; }
  IHashDigest TransformFinal() override;
};

}  // namespace tally
