#pragma once
// The description of each output column that the file list hands to the
// spreadsheet writers (XLSX, ODS, DIF): how wide the column is, how its cells
// are aligned and what kind of value its cells hold. One TCSColumnRec per
// column, column i described by record i (0-based).
//
// It is a plain list: Add checks neither duplicates nor ranges, and a
// document may have more or fewer columns than records (the writers fall
// back to their defaults for columns without a record). The meaning of a
// width's unit belongs to each writer (XLSX: times 5 in character units;
// ODS: centimetres).

#include <cstdint>
#include <vector>

#include "core/QKLAlignment.h"

namespace tally {

// Ordinals are stored; do not reorder.
enum TCSWidthType : int32_t {
  csWidthDefault = 0,  // no width written
  csWidthDynamic = 1,  // derived from the longest cell text of the column
  csWidthFixed = 2,    // the record's Width
};

// Horizontal alignment of a column's cells; csAlignDefault writes none.
enum TCSAlignment : int32_t {
  csAlignDefault = 0,
  csAlignLeft = 1,
  csAlignCenter = 2,
  csAlignRight = 3,
  csAlignJustify = 4,
};

// What a column's cells hold; each writer maps these to its cell types.
enum TCSDataType : int32_t {
  csDataDefault = 0,
  csDataDynamic = 1,  // integers become numbers, everything else text
  csDataStr = 2,
  csDataNumber = 3,
  csDataPercentage = 4,
  csDataDate = 5,
  csDataBoolean = 6,
  csDataFormula = 7,
};

struct TCSColumnRec {
  TCSWidthType WidthType = csWidthDefault;
  double Width = 0.0;  // used with csWidthFixed; the unit belongs to the writer
  TCSAlignment Alignment = csAlignDefault;
  TCSDataType DataType = csDataDefault;
};

using TCSColumnRecArr = std::vector<TCSColumnRec>;
using TCSDataTypeArr = std::vector<TCSDataType>;
using TCSAlignmentArr = std::vector<TCSAlignment>;

// Left-justified gives csAlignLeft, right-justified csAlignRight, centred
// csAlignCenter; any other value csAlignDefault.
TCSAlignment AlignmentToCSAlignment(TAlignment alignment);

class TColumnSpecificationObj {
 public:
  const TCSColumnRecArr& Columns() const { return Columns_; }
  int32_t Count() const { return static_cast<int32_t>(Columns_.size()); }

  void Clear() { Columns_.clear(); }

  // Appends one record and returns its index (the old Count).
  int32_t Add(TCSDataType dataType, TCSWidthType widthType, double width, TCSAlignment alignment);

  // Whether at least one record has a width type other than csWidthDefault.
  bool HasWidths() const;
  // Whether at least one record has an alignment other than csAlignDefault.
  bool HasAlignments() const;
  // Whether at least one record has a non-default alignment or the data type
  // csDataPercentage or csDataDate (the XLSX writer then writes its styles).
  bool NeedsStyles() const;

  // The record's width type and width, and true; for an index without a
  // record csWidthDefault, 0.0 and false.
  bool GetWidth(int32_t index, TCSWidthType& widthType, double& width) const;

  // The record's alignment; `def` for an index without a record.
  TCSAlignment GetAlignment(int32_t index, TCSAlignment def) const;

  // Replaces every record with copies of the source's, in order.
  void Assign(const TColumnSpecificationObj& source);

 private:
  bool HasIndex(int32_t index) const { return index >= 0 && index < Count(); }

  TCSColumnRecArr Columns_;
};

}  // namespace tally
