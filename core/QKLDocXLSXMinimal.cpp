/*
 * Writes the base class's table as a one-sheet Office Open XML workbook. The save methods pass
 * WritePackage to a zip helper; it adds the small fixed parts as whole strings and then streams
 * the sheet through WriteSheetXML. The parts refer to each other by path, relationship id and
 * style index, so a change to one of these has to be made in the other parts too. Whether there is
 * a styles part is decided by one question to the column specifications, asked again wherever that
 * part is mentioned. The sheet writer works out a plan per column first, then turns rows into
 * cells and hands the buffer on in pieces.
 */
#include "core/QKLDocXLSXMinimal.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace tally {

namespace {

constexpr std::string_view kBOM = "\xEF\xBB\xBF";
constexpr std::string_view kDecl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr std::string_view kDeclStandalone =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>";
constexpr std::string_view kNsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kNsRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kNsContentTypes =
    "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view kNsPackageRel =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kSheetMainType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

constexpr int kWidthMultiplier = 5;     // a fixed width of 1 is five characters wide
constexpr size_t kMinDynamicWidth = 12;  // narrower columns look cramped
constexpr int kStylePercent = 5;         // cellXfs index of "0.00%"
constexpr size_t kSheetFlushSize = 64 * 1024;  // bytes handed to the sink at a time

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s.append(p);
  return s;
}

// The largest 64-bit value has 20 digits, so the conversion always fits the 24 bytes and its error
// code needs no test.
void AppendInt(std::string& out, uint64_t value) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

// Cell kinds of the sheet, decided per column and refined per cell.
enum TCellKind { ckText, ckDynamic, ckNumber, ckPercent, ckBoolean, ckFormula };

// Date columns count as text here, so their values are written as inline strings and not as date
// numbers.
TCellKind KindOf(TCSDataType type) {
  switch (type) {
    case csDataDynamic: return ckDynamic;
    case csDataNumber: return ckNumber;
    case csDataPercentage: return ckPercent;
    case csDataBoolean: return ckBoolean;
    case csDataFormula: return ckFormula;
    case csDataDefault:
    case csDataStr:
    case csDataDate:
      break;
  }
  return ckText;
}

// The results are positions in the cellXfs list of GetStylesXML, so both must change together.
// Zero is the plain style, for which WriteSheetXML writes no style attribute.
int AlignmentStyle(TCSAlignment alignment) {
  switch (alignment) {
    case csAlignLeft: return 1;
    case csAlignCenter: return 2;
    case csAlignRight: return 3;
    case csAlignJustify: return 4;
    case csAlignDefault: break;
  }
  return 0;
}

// What stays the same for a column over the whole sheet, worked out once so that the row loop does
// not repeat it for each cell.
struct TColumnPlan {
  std::string Letters;
  TCellKind Kind = ckText;
  std::string StyleAttr;  // ` s="n"` or ""
};

// Expects the output to end inside the open reference attribute, as in <c r="B7, and begins by
// closing its quote. The text is cut before it is escaped, so the limit counts the characters of
// the text: an ampersand counts as one although it is written as five, and no character reference
// can be cut in half.
void AppendInlineString(std::string& out, std::string_view text, const std::string& styleAttr) {
  out.append("\" t=\"inlineStr\"");
  out.append(styleAttr);
  out.append("><is><t>");
  AppendXMLEscaped(out, CutToUTF16Units(text, kXLSXMaxCellChars), xemElement);
  out.append("</t></is></c>");
}

// Continues an open reference attribute as AppendInlineString does, but writes the value without
// escaping, so callers pass only literals or texts that have passed a number or percent test.
void AppendValueCell(std::string& out, std::string_view type, std::string_view style,
                     std::string_view value) {
  out.append("\" t=\"");
  out.append(type);
  out.push_back('"');
  out.append(style);
  out.append("><v>");
  out.append(value);
  out.append("</v></c>");
}

}  // namespace

std::string TDocXLSXMinimal::GetContentTypesXML() const {
  std::string s = Join({kBOM, kDecl, "<Types xmlns=\"", kNsContentTypes, "\">",
                        "<Default Extension=\"xml\" ContentType=\"", kSheetMainType, "\"/>",
                        "<Default Extension=\"rels\" ContentType=\"application/"
                        "vnd.openxmlformats-package.relationships+xml\"/>",
                        "<Override PartName=\"/xl/worksheets/sheet.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>",
                        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"", kSheetMainType,
                        "\"/>"});
  // GetWorkbookRelsXML and WritePackage ask the same question. The three must agree, or the
  // package would name a styles part it lacks or hold one that nothing refers to.
  if (ColumnSpecifications().NeedsStyles())
    s.append("<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>");
  s.append("</Types>");
  return s;
}

// This is where a reader starts: the package relationship leads to the workbook, whose own
// relationships lead to the sheet.
std::string TDocXLSXMinimal::GetRelsXML() {
  return Join({kBOM, kDeclStandalone, "<Relationships xmlns=\"", kNsPackageRel, "\">",
               "<Relationship Id=\"rId1\" Type=\"", kNsRel, "/officeDocument\" Target=\"xl/workbook.xml\"/>",
               "</Relationships>"});
}

// The id rId1 is the one the sheet entry in GetWorkbookXML refers to. Targets are relative to the
// folder of the workbook, so "worksheets/sheet.xml" means xl/worksheets/sheet.xml.
std::string TDocXLSXMinimal::GetWorkbookRelsXML() const {
  std::string s = Join({kBOM, kDeclStandalone, "<Relationships xmlns=\"", kNsPackageRel, "\">",
                        "<Relationship Id=\"rId1\" Type=\"", kNsRel,
                        "/worksheet\" Target=\"worksheets/sheet.xml\"/>"});
  if (ColumnSpecifications().NeedsStyles())
    s.append(Join({"<Relationship Id=\"rId2\" Type=\"", kNsRel, "/styles\" Target=\"styles.xml\"/>"}));
  s.append("</Relationships>");
  return s;
}

std::string TDocXLSXMinimal::GetWorkbookXML() {
  return Join({kBOM, kDecl, "<x:workbook xmlns:r=\"", kNsRel, "\" xmlns:x=\"", kNsMain, "\">",
               "<x:sheets><x:sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets>",
               "</x:workbook>"});
}

// Cells refer to cellXfs by position: 0 is plain, 1 to 4 are left, center, right and justify, and
// 5 is the percent format. A new entry therefore belongs at the end, with the count raised. Number
// format ids below 164 are reserved for built-in formats, so the custom one starts there.
std::string TDocXLSXMinimal::GetStylesXML() {
  return Join({kBOM, kDeclStandalone, "<styleSheet xmlns=\"", kNsMain, "\">",
               "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.00%\"/></numFmts>",
               "<fonts count=\"1\"><font/></fonts>",
               // The one fill says "none" explicitly: some readers refuse a fill
               // element without content.
               "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>",
               "<borders count=\"1\"><border/></borders>",
               "<cellStyleXfs count=\"1\"><xf/></cellStyleXfs>",
               "<cellXfs count=\"6\"><xf/>",
               "<xf applyAlignment=\"1\"><alignment horizontal=\"left\"/></xf>",
               "<xf applyAlignment=\"1\"><alignment horizontal=\"center\"/></xf>",
               "<xf applyAlignment=\"1\"><alignment horizontal=\"right\"/></xf>",
               "<xf applyAlignment=\"1\"><alignment horizontal=\"justify\"/></xf>",
               "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/>",
               "</cellXfs></styleSheet>"});
}

std::string TDocXLSXMinimal::GetSheetXML() const {
  std::string xml;
  WriteSheetXML([&xml](std::string_view piece) {
    xml.append(piece);
    return true;
  });
  return xml;
}

bool TDocXLSXMinimal::WriteSheetXML(const std::function<bool(std::string_view)>& sink) const {
  const size_t columns = static_cast<size_t>(ColumnCount());
  const bool columnMode = UsesColumnDefinitions();
  const TCSDataTypeArr types = GetColumnDataTypes();
  const TCSAlignmentArr alignments = GetColumnAlignments();

  std::vector<TColumnPlan> plan(columns);
  // The types and alignments must have an entry for each column, since they are read here without
  // a bounds test.
  for (size_t c = 0; c < columns; ++c) {
    plan[c].Letters = IntToColumnLettersShort(static_cast<int32_t>(c + 1));
    plan[c].Kind = KindOf(types[c]);
    const int style = AlignmentStyle(alignments[c]);
    if (style != 0) plan[c].StyleAttr = " s=\"" + std::to_string(style) + "\"";
  }

  std::string out;
  out.reserve(2 * kSheetFlushSize);
  out.append(kBOM);
  out.append(kDecl);
  out.append("<worksheet xmlns=\"");
  out.append(kNsMain);
  out.append("\" xmlns:r=\"");
  out.append(kNsRel);
  out.append("\">");

  // The format does not allow an empty cols element, so it is left out when there are no columns.
  if (columnMode && columns > 0) {
    std::vector<bool> dynamic(columns, false);
    std::vector<double> fixed(columns, 0.0);
    std::vector<TCSWidthType> widthTypes(columns, csWidthDefault);
    for (size_t c = 0; c < columns; ++c) {
      widthTypes[c] = GetColumnWidthType(static_cast<int32_t>(c), fixed[c]);
      dynamic[c] = widthTypes[c] == csWidthDynamic;
    }
    const std::vector<size_t> lengths = GetColumnTextLengths(dynamic);
    out.append("<cols>");
    for (size_t c = 0; c < columns; ++c) {
      out.append("<col min=\"");
      AppendInt(out, c + 1);
      out.append("\" max=\"");
      AppendInt(out, c + 1);
      out.push_back('"');
      bool hasWidth = false;
      uint64_t width = 0;
      if (widthTypes[c] == csWidthDynamic) {
        hasWidth = true;
        // The text length serves directly as the width in characters: 8 is raised to 12, while 30
        // stays 30.
        width = std::max(lengths[c], kMinDynamicWidth);
      } else if (widthTypes[c] == csWidthFixed) {
        // Truncated toward zero; a width that is negative or no number has no
        // integer form and is left out.
        const double w = std::trunc(fixed[c] * kWidthMultiplier);
        // A fixed width of 2.5 becomes 12.5 and is cut to 12. The upper bound keeps the conversion
        // to an integer defined, as it would not be for a value beyond the range of uint64_t.
        if (std::isfinite(w) && w >= 0 && w <= 1e15) {
          hasWidth = true;
          width = static_cast<uint64_t>(w);
        }
      }
      // A column with the default width, or with one that was turned down above, still gets its
      // element but no width.
      if (hasWidth) {
        out.append(" width=\"");
        AppendInt(out, width);
        out.append("\" customWidth=\"1\"");
      }
      out.append("/>");
    }
    out.append("</cols>");
  }

  out.append("<sheetData>");
  // In column mode rows carry their number and, when they have cells, the
  // span of their cells.
  std::string spans = "\">";
  // The text begins with the quote that closes the row number, so three columns give "
  // spans="1:3"> right after the number. It is the same for each row and is built once.
  if (columnMode && columns > 0) spans = "\" spans=\"1:" + std::to_string(columns) + "\">";
  char rowNumber[24];
  std::string percent;
  size_t r = 0;
  const bool walked = ForEachRow([&](const TStrArray& row) {
    // The number is raised before use, so the first row is 1. Its text is shared by the row
    // element and the cell references, and stays valid until the next row overwrites the buffer.
    const auto res = std::to_chars(rowNumber, rowNumber + sizeof rowNumber, ++r);
    const std::string_view rowText(rowNumber, static_cast<size_t>(res.ptr - rowNumber));
    if (columnMode) {
      out.append("<row r=\"");
      out.append(rowText);
      out.append(spans);
    } else {
      out.append("<row>");
    }
    for (size_t c = 0; c < columns && c < row.size(); ++c) {
      const TColumnPlan& col = plan[c];
      const std::string& text = row[c];
      // The reference is left without its closing quote, as in <c r="B7, because each branch below
      // starts by closing it. A new kind has to do the same.
      out.append("<c r=\"");
      out.append(col.Letters);
      out.append(rowText);
      switch (col.Kind) {
        case ckText:
          AppendInlineString(out, text, col.StyleAttr);
          break;
        case ckDynamic:
          if (IsIntegerText(text))
            AppendValueCell(out, "n", col.StyleAttr, text);
          else
            AppendInlineString(out, text, col.StyleAttr);
          break;
        case ckNumber:
          if (IsDecimalNumberText(text))
            AppendValueCell(out, "n", col.StyleAttr, text);
          else
            AppendInlineString(out, text, col.StyleAttr);
          break;
        case ckPercent:
          // A cell has room for one style index, so a parsed percentage takes the percent format
          // in place of the column's alignment style. A text that does not parse keeps the
          // alignment.
          if (ParsePercent(text, percent))
            AppendValueCell(out, "n", " s=\"5\"", percent);
          else
            AppendInlineString(out, text, col.StyleAttr);
          break;
        case ckBoolean:
          if (text == "1" || text == "true")
            AppendValueCell(out, "b", col.StyleAttr, "1");
          else if (text == "0" || text == "false")
            AppendValueCell(out, "b", col.StyleAttr, "0");
          else
            AppendInlineString(out, text, col.StyleAttr);
          break;
        // The cell holds the formula without a stored result, so a value appears only once a
        // program calculates it.
        case ckFormula:
          out.append("\" t=\"str\"");
          out.append(col.StyleAttr);
          out.append("><f>");
          AppendXMLEscaped(out, text, xemElement);
          out.append("</f></c>");
          break;
      }
    }
    out.append("</row>");
    // Testing after a finished row keeps rows whole within a piece. With rows of 1000 bytes, a
    // piece after the first goes out at row 66, when 66,000 bytes pass the limit of 65,536.
    if (out.size() >= kSheetFlushSize) {
      if (!sink(out)) return false;
      out.clear();
    }
    return true;
  });
  if (!walked) return false;
  out.append("</sheetData></worksheet>");
  return sink(out);
}

// The sheet comes last because it is streamed into an open member, which has to be ended before
// the archive can take another. The first failed step returns false and skips the rest.
bool TDocXLSXMinimal::WritePackage(TZipWriter& writer) const {
  const bool styles = ColumnSpecifications().NeedsStyles();
  if (!writer.AddMember("[Content_Types].xml", GetContentTypesXML(), false) ||
      !writer.AddMember("_rels/.rels", GetRelsXML(), false) ||
      !writer.AddMember("xl/_rels/workbook.xml.rels", GetWorkbookRelsXML(), false) ||
      !writer.AddMember("xl/workbook.xml", GetWorkbookXML(), false))
    return false;
  if (styles && !writer.AddMember("xl/styles.xml", GetStylesXML(), false)) return false;
  if (!writer.BeginMember("xl/worksheets/sheet.xml", false)) return false;
  if (!WriteSheetXML([&writer](std::string_view piece) { return writer.Write(piece); })) return false;
  return writer.EndMember();
}

bool TDocXLSXMinimal::SaveToFile(const std::string& fileName) {
  return WriteZipFileAtomically(
      fileName, [this](TZipWriter& writer) { return WritePackage(writer); }, LastError_, &LastSystemError_);
}

bool TDocXLSXMinimal::SaveToDevice(QIODevice& device) {
  // The device helper reports no system error number, so the one from an earlier file save is
  // reset first.
  LastSystemError_ = 0;
  return WriteZipToDevice(device, [this](TZipWriter& writer) { return WritePackage(writer); }, LastError_);
}

}  // namespace tally
