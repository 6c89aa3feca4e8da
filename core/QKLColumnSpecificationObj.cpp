/*
 * Stores one record per output column and answers questions about the list. Add appends to
 * Columns_ and the getters and Has/Needs queries read it, so indexes stay valid until Clear or
 * Assign replaces the contents. AlignmentToCSAlignment translates the general alignment type into
 * the one the records hold.
 */
#include "core/QKLColumnSpecificationObj.h"

#include <algorithm>

namespace tally {

TCSAlignment AlignmentToCSAlignment(TAlignment alignment) {
  switch (alignment) {
    case taLeftJustify:
      return csAlignLeft;
    case taRightJustify:
      return csAlignRight;
    case taCenter:
      return csAlignCenter;
  }
  // Reached when the value matches none of the enumerators above, such as an out-of-range number
  // cast to the type.
  return csAlignDefault;
}

int32_t TColumnSpecificationObj::Add(TCSDataType dataType, TCSWidthType widthType, double width,
                                     TCSAlignment alignment) {
  // Taken before push_back, so it is the new record's position: with two records present, Add
  // returns 2.
  const int32_t index = Count();
  TCSColumnRec rec;
  rec.WidthType = widthType;
  rec.Width = width;
  rec.Alignment = alignment;
  rec.DataType = dataType;
  Columns_.push_back(rec);
  return index;
}

bool TColumnSpecificationObj::HasWidths() const {
  return std::any_of(Columns_.begin(), Columns_.end(),
                     [](const TCSColumnRec& r) { return r.WidthType != csWidthDefault; });
}

bool TColumnSpecificationObj::HasAlignments() const {
  return std::any_of(Columns_.begin(), Columns_.end(),
                     [](const TCSColumnRec& r) { return r.Alignment != csAlignDefault; });
}

bool TColumnSpecificationObj::NeedsStyles() const {
  return std::any_of(Columns_.begin(), Columns_.end(), [](const TCSColumnRec& r) {
    return r.Alignment != csAlignDefault || r.DataType == csDataPercentage || r.DataType == csDataDate;
  });
}

bool TColumnSpecificationObj::GetWidth(int32_t index, TCSWidthType& widthType, double& width) const {
  // Both outputs are set on this path too, so a caller that ignores the result still reads defined
  // values.
  if (!HasIndex(index)) {
    widthType = csWidthDefault;
    width = 0.0;
    return false;
  }
  widthType = Columns_[static_cast<size_t>(index)].WidthType;
  width = Columns_[static_cast<size_t>(index)].Width;
  return true;
}

TCSAlignment TColumnSpecificationObj::GetAlignment(int32_t index, TCSAlignment def) const {
  return HasIndex(index) ? Columns_[static_cast<size_t>(index)].Alignment : def;
}

void TColumnSpecificationObj::Assign(const TColumnSpecificationObj& source) {
  if (&source == this) return;
  Columns_ = source.Columns_;
}

}  // namespace tally
