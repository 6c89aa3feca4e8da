/*
 * Builds a one-sheet OpenDocument package from the rows and column settings of the base class.
 * Both save methods hand WritePackage to a zip helper; it adds the members in order and streams
 * the content part through WriteContentXML. That method gathers XML in one buffer and passes it to
 * a sink once a finished row brings it to a size limit, so a large table is not held as one
 * string. A refused piece ends the row walk and travels back as false to the save method.
 */
#include "core/QKLDocODSMinimal.h"

#include <cmath>
#include <vector>

#include "core/QKLDateTime.h"

namespace tally {

namespace {

constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::string_view kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr double kCmPerCodePoint = 0.2;   // dynamic widths: 2 mm per character
constexpr double kMinDynamicWidthCm = 2.5;
constexpr size_t kContentFlushSize = 256 * 1024;  // bytes handed to the sink at a time

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s.append(p);
  return s;
}

// The names must match those in kCellStyles in WriteContentXML, where the styles are defined. Null
// for csAlignDefault tells the caller to leave the style attribute out.
const char* CellStyleName(TCSAlignment alignment) {
  switch (alignment) {
    case csAlignLeft: return "cellalleft";
    case csAlignCenter: return "cellalcenter";
    case csAlignRight: return "cellalright";
    case csAlignJustify: return "cellaljustify";
    case csAlignDefault: break;
  }
  return nullptr;
}

// Pass escape as false only for values without quotes, ampersands or angle brackets, because they
// then go straight into the attribute. The callers here do so for literals and for texts that have
// passed a number, percent or date test.
void AppendCell(std::string& out, std::string_view type, std::string_view attribute,
                std::string_view value, bool escape) {
  out.append("<table:table-cell office:value-type=\"");
  out.append(type);
  out.append("\" ");
  out.append(attribute);
  out.append("=\"");
  if (escape)
    AppendXMLEscaped(out, value, xemAttribute);
  else
    out.append(value);
  out.append("\"/>");
}

void AppendStringCell(std::string& out, std::string_view text) {
  AppendCell(out, "string", "office:string-value", text, true);
}

}  // namespace

std::string TDocODSMinimal::GetMimeType() { return std::string(kMimeType); }

// The root entry "/" must name the same type as the mimetype member, so both take it from
// kMimeType.
std::string TDocODSMinimal::GetManifestXML() {
  return Join({kDecl,
               "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">",
               "<manifest:file-entry manifest:media-type=\"", kMimeType,
               "\" manifest:version=\"1.2\" manifest:full-path=\"/\"/>",
               "<manifest:file-entry manifest:media-type=\"text/xml\" manifest:full-path=\"content.xml\"/>",
               "</manifest:manifest>"});
}

std::string TDocODSMinimal::GetContentXML() const {
  std::string xml;
  WriteContentXML([&xml](std::string_view piece) {
    xml.append(piece);
    return true;
  });
  return xml;
}

bool TDocODSMinimal::WriteContentXML(const std::function<bool(std::string_view)>& sink) const {
  const size_t columns = static_cast<size_t>(ColumnCount());
  const TCSDataTypeArr types = GetColumnDataTypes();

  std::string out;
  // The size test runs only after a complete row, so the buffer can outgrow the limit; the extra
  // 64 KiB takes a moderate overshoot without a new allocation.
  out.reserve(kContentFlushSize + 64 * 1024);
  out.append(kDecl);
  out.append(
      "<office:document-content"
      " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
      " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
      " office:version=\"1.2\">");

  // Styles belong before the body but column elements inside the table, so one loop fills both
  // texts and this one waits until the table is open. Sharing the loop keeps the style names equal
  // on both sides.
  std::string tableColumns;
  if (UsesColumnDefinitions() && columns > 0) {
    std::vector<bool> dynamic(columns, false);
    std::vector<double> fixed(columns, 0.0);
    std::vector<TCSWidthType> widthTypes(columns, csWidthDefault);
    // The width types are settled first because the text lengths are asked for in one call, with a
    // mask of the dynamic columns.
    for (size_t c = 0; c < columns; ++c) {
      widthTypes[c] = GetColumnWidthType(static_cast<int32_t>(c), fixed[c]);
      dynamic[c] = widthTypes[c] == csWidthDynamic;
    }
    const std::vector<size_t> lengths = GetColumnTextLengths(dynamic);
    out.append("<office:automatic-styles>");
    for (size_t c = 0; c < columns; ++c) {
      const std::string name = "col" + std::to_string(c + 1);
      out.append("<style:style style:name=\"");
      out.append(name);
      out.append("\" style:family=\"table-column\"><style:table-column-properties");
      if (widthTypes[c] == csWidthDynamic) {
        // A length of 10 gives 2 cm and is raised to 2.5 cm; a length of 20 gives 4 cm.
        const double cm = std::max(static_cast<double>(lengths[c]) * kCmPerCodePoint, kMinDynamicWidthCm);
        out.append(" style:column-width=\"");
        out.append(FormatGeneralNumber(cm));
        out.append("cm\" style:use-optimal-column-width=\"true\"");
      } else if (widthTypes[c] == csWidthFixed && std::isfinite(fixed[c]) && fixed[c] >= 0) {
        // A negative width or one that is no number is no length; left out.
        out.append(" style:column-width=\"");
        out.append(FormatGeneralNumber(fixed[c]));
        out.append("cm\"");
      }
      out.append("/></style:style>");

      tableColumns.append("<table:table-column table:style-name=\"");
      tableColumns.append(name);
      tableColumns.push_back('"');
      // The cells carry no style name of their own, so alignment reaches them only through this
      // column default.
      if (const char* cellStyle =
              CellStyleName(ColumnSpecifications().GetAlignment(static_cast<int32_t>(c), csAlignDefault))) {
        tableColumns.append(" table:default-cell-style-name=\"");
        tableColumns.append(cellStyle);
        tableColumns.push_back('"');
      }
      tableColumns.append("/>");
    }
    if (ColumnSpecifications().HasAlignments()) {
      static constexpr const char* kCellStyles[][2] = {{"cellalleft", "start"},
                                                       {"cellalcenter", "center"},
                                                       {"cellalright", "end"},
                                                       {"cellaljustify", "justify"}};
      for (const auto& st : kCellStyles) {
        out.append("<style:style style:name=\"");
        out.append(st[0]);
        out.append("\" style:family=\"table-cell\"><style:paragraph-properties fo:text-align=\"");
        out.append(st[1]);
        out.append("\"/></style:style>");
      }
    }
    out.append("</office:automatic-styles>");
  }

  out.append("<office:body><office:spreadsheet><table:table table:name=\"Sheet\">");
  out.append(tableColumns);
  if (RowCount() == 0) out.append("<table:table-row><table:table-cell/></table:table-row>");
  std::string percent;
  const bool walked = ForEachRow([&](const TStrArray& row) {
    out.append("<table:table-row>");
    // Texts beyond the column count are dropped, and a row with fewer texts simply ends early.
    for (size_t c = 0; c < columns && c < row.size(); ++c) {
      const std::string& text = row[c];
      // Each case must write exactly one cell. Cells carry no position here, so a type without a
      // case would shift the rest of its row to the left.
      switch (types[c]) {
        case csDataDynamic:
          if (IsIntegerText(text))
            AppendCell(out, "float", "office:value", text, false);
          else
            AppendStringCell(out, text);
          break;
        case csDataNumber:
          if (IsDecimalNumberText(text))
            AppendCell(out, "float", "office:value", text, false);
          else
            AppendStringCell(out, text);
          break;
        case csDataPercentage:
          if (ParsePercent(text, percent))
            AppendCell(out, "percentage", "office:value", percent, false);
          else
            AppendStringCell(out, text);
          break;
        case csDataDate:
          if (IsDateTextYMD(text, "-"))
            AppendCell(out, "date", "office:date-value", text, false);
          else
            AppendStringCell(out, text);
          break;
        case csDataBoolean:
          // The comparison is exact: "1" is written as true, but "TRUE" or an empty text becomes a
          // string cell.
          if (text == "1" || text == "true")
            AppendCell(out, "boolean", "office:boolean-value", "true", false);
          else if (text == "0" || text == "false")
            AppendCell(out, "boolean", "office:boolean-value", "false", false);
          else
            AppendStringCell(out, text);
          break;
        case csDataDefault:
        case csDataStr:
        case csDataFormula:
          AppendStringCell(out, text);
          break;
      }
    }
    // A row needs at least one cell.
    if (columns == 0) out.append("<table:table-cell/>");
    out.append("</table:table-row>");
    if (out.size() >= kContentFlushSize) {
      // The piece is a view into this buffer, which is cleared next, so the sink must have used or
      // copied it before it returns.
      if (!sink(out)) return false;
      out.clear();
    }
    return true;
  });
  if (!walked) return false;
  out.append("</table:table></office:spreadsheet></office:body></office:document-content>");
  // The closing tags travel in this last piece, so it is sent even when the table never reached
  // the limit.
  return sink(out);
}

// The mimetype goes first and uncompressed so that programs can recognise the format from the
// first bytes of the archive. No other member may be added between BeginMember and EndMember,
// since the sink writes into the one that is open.
bool TDocODSMinimal::WritePackage(TZipWriter& writer) const {
  if (!writer.AddMember("mimetype", kMimeType, true)) return false;
  if (!writer.BeginMember("content.xml", false)) return false;
  if (!WriteContentXML([&writer](std::string_view piece) { return writer.Write(piece); })) return false;
  if (!writer.EndMember()) return false;
  return writer.AddMember("META-INF/manifest.xml", GetManifestXML(), false);
}

bool TDocODSMinimal::SaveToFile(const std::string& fileName) {
  return WriteZipFileAtomically(
      fileName, [this](TZipWriter& writer) { return WritePackage(writer); }, LastError_, &LastSystemError_);
}

bool TDocODSMinimal::SaveToDevice(QIODevice& device) {
  // WriteZipToDevice is given no place for a system error, so a number left by an earlier
  // SaveToFile has to be cleared here.
  LastSystemError_ = 0;
  return WriteZipToDevice(device, [this](TZipWriter& writer) { return WritePackage(writer); }, LastError_);
}

}  // namespace tally
