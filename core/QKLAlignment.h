#pragma once
// Horizontal alignment of a text in a column, a cell or a line, shared by the
// file list's columns, its export column formats, the column specification of
// the spreadsheet writers and the picture and print renderer. The ordinals
// (0 left, 1 right, 2 centre) are stored in settings files.

namespace tally {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

}  // namespace tally
