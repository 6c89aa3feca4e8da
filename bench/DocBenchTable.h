#pragma once
// A generated table of mixed text and numbers for the document-writer
// benchmarks: even columns hold file-like texts, odd columns integers,
// decimals and large numbers. Deterministic, so runs and tools compare.

#include <string>

#include "core/QKLBasic.h"
#include "core/QKLColumnSpecificationObj.h"

namespace tallybench {

inline bool IsNumberColumn(size_t column) { return column % 2 == 1; }

inline std::string GeneratedCell(size_t row, size_t column) {
  if (!IsNumberColumn(column)) {
    static const char* const kWords[] = {"report", "holiday photo", "invoice", "Übersicht", "notes", "backup"};
    return std::string(kWords[(row + column) % 6]) + " " + std::to_string(row * 31 + column) +
           (column % 4 == 0 ? ".txt" : ".jpg");
  }
  switch ((column / 2) % 3) {
    case 0: return std::to_string(row * 7 + column);
    case 1: return std::to_string(row % 1000) + "." + std::to_string(row % 97);
    default: return std::to_string(1000000007ull * (row + 1) % 9999999967ull);
  }
}

// rows x columns cells; with a header row of column names when asked.
inline tally::TStrArray2D GeneratedTable(size_t rows, size_t columns, bool header) {
  tally::TStrArray2D table;
  table.reserve(rows + 1);
  if (header) {
    tally::TStrArray names;
    for (size_t c = 0; c < columns; ++c) names.push_back("Column " + std::to_string(c + 1));
    table.push_back(std::move(names));
  }
  for (size_t r = 0; r < rows; ++r) {
    tally::TStrArray row;
    row.reserve(columns);
    for (size_t c = 0; c < columns; ++c) row.push_back(GeneratedCell(r, c));
    table.push_back(std::move(row));
  }
  return table;
}

// Text columns as strings, number columns as numbers, right-aligned; all
// with dynamic widths, as the file list's exports ask.
inline void GeneratedSpecification(tally::TColumnSpecificationObj& spec, size_t columns) {
  for (size_t c = 0; c < columns; ++c) {
    if (IsNumberColumn(c))
      spec.Add(tally::csDataNumber, tally::csWidthDynamic, 0, tally::csAlignRight);
    else
      spec.Add(tally::csDataStr, tally::csWidthDynamic, 0, tally::csAlignDefault);
  }
}

}  // namespace tallybench
