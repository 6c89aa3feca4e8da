/*
 * Turns integers and doubles into display text using one process-wide set of separators. Both
 * formatters print plain digits into a stack buffer with std::to_chars, then copy them into the
 * result, where grouping is inserted and the point is swapped for the configured separator. The
 * shared format must be set before it is read from other threads, as nothing here locks it.
 */
#include "core/QKLNumberFormat.h"

#include <QLocale>
#include <QString>

#include <charconv>
#include <cmath>
#include <string_view>

namespace tally {

namespace {

// A function-local static is built on first use, so formatting also works during the static
// initialisation of other files.
NumberFormat& GlobalFormat() {
  static NumberFormat format;
  return format;
}

// Room for the longest fixed-point double: 309 integer digits, sign, point
// and kMaxFixedDecimals decimals, with spare.
constexpr size_t kFixedBufferSize = 400;

// Appends the digits [begin, end) of an integer part, grouped by three with
// the thousands separator when one is given.
void AppendGrouped(std::string& out, const char* begin, const char* end,
                   std::string_view separator) {
  const size_t count = static_cast<size_t>(end - begin);
  if (separator.empty() || count <= 3) {
    out.append(begin, count);
    return;
  }
  // The first group takes the leftover digits: 1234567 has 7, so head is 1 and the result is
  // "1,234,567". With 123456 the remainder is 0, and head becomes 3 so that no separator comes
  // first.
  size_t head = count % 3;
  if (head == 0) head = 3;
  out.append(begin, head);
  for (const char* p = begin + head; p < end; p += 3) {
    out.append(separator);
    out.append(p, 3);
  }
}

}  // namespace

const NumberFormat& GetNumberFormat() { return GlobalFormat(); }

void SetNumberFormat(const NumberFormat& format) { GlobalFormat() = format; }

const NumberFormat& InitNumberFormatFromSystem() {
  const QLocale locale = QLocale::system();
  NumberFormat format;
  format.DecimalSeparator = locale.decimalPoint().toStdString();
  format.ThousandSeparator = locale.groupSeparator().toStdString();
  // An empty decimal separator would turn 1.5 into "15". An empty thousands separator is left
  // alone, since it just means no grouping.
  if (format.DecimalSeparator.empty()) format.DecimalSeparator.assign(1, '.');
  SetNumberFormat(format);
  return GetNumberFormat();
}

std::string FormatInteger(int64_t value, bool thousands, const NumberFormat& format) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  std::string out;
  const char* digits = buf;
  // The sign is moved out first so that it is not counted as a digit; otherwise -123 would be
  // grouped as "-,123".
  if (*digits == '-') {
    out.push_back('-');
    ++digits;
  }
  AppendGrouped(out, digits, res.ptr,
                thousands ? std::string_view(format.ThousandSeparator) : std::string_view());
  return out;
}

void AppendFixed(std::string& out, double value, int decimals, bool thousands,
                 const NumberFormat& format) {
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
    return;
  }
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxFixedDecimals) decimals = kMaxFixedDecimals;

  char buf[kFixedBufferSize];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  const char* p = buf;
  const char* end = res.ptr;
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  const char* point = p;
  while (point < end && *point != '.') ++point;
  // The sign is decided from the rounded digits, not from the value: -0.004 with 2 decimals prints
  // as "-0.00", has no digit from 1 to 9, and comes out as "0.00".
  if (negative) {
    bool allZero = true;
    for (const char* q = p; q < end; ++q)
      if (*q >= '1' && *q <= '9') {
        allZero = false;
        break;
      }
    if (!allZero) out.push_back('-');
  }
  AppendGrouped(out, p, point,
                thousands ? std::string_view(format.ThousandSeparator) : std::string_view());
  // With 0 decimals there is no point in the buffer, so point equals end and no separator is
  // written.
  if (point < end) {
    out.append(format.DecimalSeparator);
    out.append(point + 1, end);
  }
}

std::string FormatFixed(double value, int decimals, bool thousands, const NumberFormat& format) {
  std::string out;
  AppendFixed(out, value, decimals, thousands, format);
  return out;
}

}  // namespace tally
