#pragma once
// The number format shown to the user: decimal and thousands separators, and
// fast formatting of integers and fixed-point numbers with them.
//
// One process-wide NumberFormat is read by every routine that shows a number.
// It starts as "." and "," and is taken from the system locale only by an
// explicit call to InitNumberFormatFromSystem() (once at start, before any
// reader thread runs); tests pin it with SetNumberFormat(). Formatting never
// looks up a locale per call: it prints with std::to_chars (exact, so a value
// that lies exactly half-way is rounded half to even) and inserts the cached
// separators.
//
// Deliberately not here: scientific notation, currency, parsing (see
// StrToFloatAnySeparator in QKLBasic). The global format is not locked;
// change it only while no other thread formats numbers.

#include <cstdint>
#include <string>

namespace tally {

struct NumberFormat {
  std::string DecimalSeparator = ".";   // UTF-8, usually one byte
  std::string ThousandSeparator = ",";  // UTF-8; may be empty (no grouping)
};

// The process-wide number format ("." and "," until set).
const NumberFormat& GetNumberFormat();

// Replaces the process-wide number format.
void SetNumberFormat(const NumberFormat& format);

// Sets the process-wide format from QLocale::system() and returns it.
const NumberFormat& InitNumberFormatFromSystem();

// Most decimals any fixed-point routine prints; more are clamped to this.
constexpr int kMaxFixedDecimals = 20;

// The integer in decimal, optionally with thousands separators ("-1,234").
std::string FormatInteger(int64_t value, bool thousands,
                          const NumberFormat& format = GetNumberFormat());

// The value with exactly `decimals` decimals (clamped to 0..kMaxFixedDecimals),
// rounded to nearest (ties of the exact binary value to even), with the
// decimal separator and, when `thousands` is set, thousands separators in the
// integer part. A result that rounds to zero carries no minus sign. NaN gives
// "NAN", infinities "INF" and "-INF".
std::string FormatFixed(double value, int decimals, bool thousands,
                        const NumberFormat& format = GetNumberFormat());

// FormatFixed appended to `out` (no temporary string; for loops).
void AppendFixed(std::string& out, double value, int decimals, bool thousands,
                 const NumberFormat& format = GetNumberFormat());

}  // namespace tally
