/*
 * Fills one set of document properties (texts, dates, counts) from a file, with the reader chosen
 * by the file's extension. ReadFromFile resets the fields, checks that the file is there, stores
 * its name and hands over to one reader, which writes straight into the shared fields. RTF is
 * scanned as plain text, PDF goes through its own reader class, and DOCX, ODT and HTML are parsed
 * into a TDocDOM and looked up by tag name. What a reader does not find keeps the empty or zero
 * value from the reset, so the reset has to come first.
 */
#include "fileinfo/QKLDocumentInfo.h"

#include "core/QKLBasic.h"
#include "core/QKLPaths.h"
#include "core/QKLZIPObjects.h"
#include "fileinfo/QKLDocDOM.h"
#include "fileinfo/QKLDocumentInfoPDF.h"

#include <sys/stat.h>

#include <cstddef>
#include <limits>

namespace tally {

namespace {

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kSecondsPerMinute = 60;

// Minutes as seconds, clamped to the 32-bit range.
int32_t MinutesToSeconds(int32_t AMinutes) {
  // The product is formed in 64 bits because 35,791,395 minutes already give 2,147,483,700
  // seconds, just past the 32-bit maximum of 2,147,483,647.
  const int64_t Seconds = int64_t{AMinutes} * kSecondsPerMinute;
  if (Seconds > kInt32Max) return kInt32Max;
  if (Seconds < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(Seconds);
}

// A plain comparison also works for bytes above 127, where std::isdigit is undefined for a
// negative char.
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// The trimmed text of the first element of that name as the user reads it:
// entities and character references decoded.
std::string NodeText(const TDocDOM& ADom, std::string_view ATagName) {
  // Trimming comes before decoding, so a blank written as "&#32;" at either end survives.
  return DecodeXMLEntities(ADom.GetNodeText(ATagName, true, ""));
}

bool FileExists(const std::string& AFileName) {
  // With a NUL inside the name, c_str() would end early and stat would look at a different,
  // shorter path.
  if (AFileName.empty() || AFileName.find('\0') != std::string::npos) return false;
  struct stat St;
  // Anything that is not a directory counts as a file; stat follows symbolic links, so the target
  // decides.
  return ::stat(AFileName.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

}  // namespace

TDocumentInfo::TDocumentInfo(const std::string& AFileName) {
  Clear();
  // The result is dropped here; a caller who needs to know whether reading worked calls
  // ReadFromFile.
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

// Readers assign only what they find, so a field missing from this list would carry a value over
// from the file read before.
void TDocumentInfo::Clear() {
  FFileName.clear();
  FMetaApplication.clear();
  FMetaAuthor.clear();
  FMetaCreated.clear();
  FMetaCreatedWith.clear();
  FMetaKeywords.clear();
  FMetaModified.clear();
  FMetaPrinted.clear();
  FMetaTitle.clear();
  FMetaSubject.clear();
  FMetaDescription.clear();
  FPageCount = FParagraphCount = FWordCount = 0;
  FCharCountWithSpaces = FCharCountWithoutSpaces = 0;
  FEditingTime = FRevision = 0;
  FPDFVersion.clear();
}

bool TDocumentInfo::ReadFromFile(const std::string& AFileName) {
  try {
    Clear();
    // The extension alone picks the reader, in any letter case; the content is not looked at.
    const std::string Ext = ASCIIUpperCase(GetFileExtension(AFileName));
    if (!FileExists(AFileName)) return false;
    // Stored before the reader runs, so the name stays set even when the extension is unknown or
    // the reader fails.
    FFileName = AFileName;
    if (Ext == "RTF") return ReadRTF(AFileName);
    if (Ext == "PDF") return ReadPDF(AFileName);
    if (Ext == "ODT") return ReadODT(AFileName);
    if (Ext == "HTML" || Ext == "HTM") return ReadHTML(AFileName);
    if (Ext == "DOCX") return ReadDOCX(AFileName);
    if (Ext == "DOC") return ReadDOC(AFileName);
    return false;
  } catch (...) {
    // Out of memory or any other failure inside a reader: the fields read so
    // far stay, the caller learns that the read failed.
    return false;
  }
}

// ---------------------------------------------------------------------------
// RTF
// ---------------------------------------------------------------------------

bool TDocumentInfo::ReadRTF(const std::string& AFileName) {
  bool Ok = true;
  const std::string Text = ReadDocumentTextFile(AFileName, &Ok);
  if (!Ok) return false;
  // The result is true even when no info group is found; false is kept for a file that cannot be
  // read.
  ReadRTFText(Text);
  return true;
}

void TDocumentInfo::ReadRTFText(std::string_view AText) {
  // Only the groups from "{\info" up to the first "}}" are looked at; a text
  // without "}}" keeps only its first character and so gives nothing.
  const size_t InfoPos = AText.find("{\\info");
  // Without an info group nothing is cut off the front, and the scan covers the text from its
  // start.
  if (InfoPos != std::string_view::npos) AText.remove_prefix(InfoPos);
  const size_t EndPos = AText.find("}}");
  AText = AText.substr(0, EndPos == std::string_view::npos ? 1 : EndPos + 2);

  // Removes the leading backslash and the closing braces, so "\title Annual report}" becomes
  // "title Annual report" and the names below are compared without a backslash.
  static const TCharSet kItemTrim(" \\}");
  for (const std::string& Piece : SplitText("{", AText)) {
    const std::string Item = TrimCharSet(Piece, kItemTrim);
    // The blank is tested first because a text value may hold backslashes itself, as in "title
    // Caf\'e9"; such escapes stay in the value as written.
    const size_t Blank = Item.find(' ');
    if (Blank != std::string::npos) {
      // A text group: "\title Annual report".
      const std::string Name = Trim(std::string_view(Item).substr(0, Blank));
      std::string Value = Trim(std::string_view(Item).substr(Blank + 1));
      if (Name == "title") FMetaTitle = std::move(Value);
      else if (Name == "subject") FMetaSubject = std::move(Value);
      else if (Name == "keywords") FMetaKeywords = std::move(Value);
      else if (Name == "doccomm") FMetaDescription = std::move(Value);
      else if (Name == "author") FMetaAuthor = std::move(Value);
      // Leaves even when the name is unknown, so digits inside a text are not taken for a count.
      continue;
    }
    const size_t Backslash = Item.find('\\');
    if (Backslash != std::string::npos) {
      // A date group: "\creatim\yr2020\mo5..." keeps the control words.
      const std::string Name = Trim(std::string_view(Item).substr(0, Backslash));
      // "creatim\yr2020\mo5" gives the value "yr2020\mo5": the first backslash is dropped, the
      // later ones stay.
      std::string Value = Trim(std::string_view(Item).substr(Backslash + 1));
      if (Name == "creatim") FMetaCreated = std::move(Value);
      else if (Name == "revtim") FMetaModified = std::move(Value);
      else if (Name == "printim") FMetaPrinted = std::move(Value);
      continue;
    }
    // A control word with a number: "\nofpages12".
    size_t Digit = 1;
    while (Digit < Item.size() && !IsDigit(Item[Digit])) ++Digit;
    // The search starts at index 1, so the name has at least one character; for "nofpages12" it
    // stops at 8. An empty item ends here too.
    if (Digit >= Item.size()) continue;
    const std::string_view Rest = std::string_view(Item).substr(Digit);
    int32_t Number = 0;
    if (!TryStrToInt(Rest, Number)) {
      // Something follows the digits, as in "12;": only the leading run "12" is used.
      size_t RunEnd = 0;
      while (RunEnd < Rest.size() && IsDigit(Rest[RunEnd])) ++RunEnd;
      // Digits up to the end that overflow: no name can match such an item.
      if (RunEnd == Rest.size()) continue;
      // A run too long for 32 bits with other text behind it counts as 0.
      if (!TryStrToInt(Rest.substr(0, RunEnd), Number)) Number = 0;
    }
    const std::string Name = Trim(std::string_view(Item).substr(0, Digit));
    if (Name == "version") FRevision = Number;
    else if (Name == "nofwords") FWordCount = Number;
    else if (Name == "nofpages") FPageCount = Number;
    else if (Name == "nofcharsws") FCharCountWithSpaces = Number;
    else if (Name == "nofchars") FCharCountWithoutSpaces = Number;
    else if (Name == "edmins") FEditingTime = MinutesToSeconds(Number);
  }
}

// ---------------------------------------------------------------------------
// PDF
// ---------------------------------------------------------------------------

bool TDocumentInfo::ReadPDF(const std::string& AFileName) {
  // Repeats the check and the reset of ReadFromFile, so this reader does not rely on its caller
  // for them.
  if (!FileExists(AFileName)) return false;
  Clear();
  FFileName = AFileName;
  TDocumentInfoPDF Pdf({}, true);
  const bool Result = Pdf.ReadFromFile(AFileName);
  // Copied only on success; after a failure just the file name is set.
  if (Result) {
    FPageCount = Pdf.PageCount();
    FMetaApplication = Pdf.MetaApplication();
    FMetaAuthor = Pdf.MetaAuthor();
    FMetaCreated = Pdf.MetaCreated();
    FMetaKeywords = Pdf.MetaKeywords();
    FMetaModified = Pdf.MetaModified();
    FMetaTitle = Pdf.MetaTitle();
    FMetaSubject = Pdf.MetaSubject();
    FMetaCreatedWith = Pdf.MetaCreatedWith();
    FPDFVersion = Pdf.PDFVersion();
  }
  return Result;
}

// ---------------------------------------------------------------------------
// DOCX and ODT
// ---------------------------------------------------------------------------

bool TDocumentInfo::ReadDOCX(const std::string& AFileName) {
  bool Result = false;
  std::string Text = TZipFileExtractor(AFileName).ExtractToString("docProps/core.xml");
  // The two parts are read independently, and one that is not empty is enough for a true result.
  if (!Text.empty()) {
    TDocDOM Dom;
    Dom.Parse(Text);
    // The prefix is part of the compared name, so "dc:title" is found only when written exactly
    // so.
    FMetaTitle = NodeText(Dom, "dc:title");
    FMetaAuthor = NodeText(Dom, "dc:creator");
    FMetaSubject = NodeText(Dom, "dc:subject");
    FMetaDescription = NodeText(Dom, "dc:description");
    FMetaCreated = NodeText(Dom, "dcterms:created");
    FMetaModified = NodeText(Dom, "dcterms:modified");
    FMetaPrinted = NodeText(Dom, "cp:lastPrinted");
    FMetaKeywords = NodeText(Dom, "cp:keywords");
    FRevision = Dom.GetNodeInteger("cp:revision", 0);
    Result = true;
  }
  Text = TZipFileExtractor(AFileName).ExtractToString("docProps/app.xml");
  if (!Text.empty()) {
    TDocDOM Dom;
    Dom.Parse(Text);
    FMetaCreatedWith = NodeText(Dom, "Application");
    FMetaApplication = FMetaCreatedWith;
    FPageCount = Dom.GetNodeInteger("Pages", 0);
    FParagraphCount = Dom.GetNodeInteger("Paragraphs", 0);
    FWordCount = Dom.GetNodeInteger("Words", 0);
    FCharCountWithSpaces = Dom.GetNodeInteger("CharactersWithSpaces", 0);
    FCharCountWithoutSpaces = Dom.GetNodeInteger("Characters", 0);
    // The element holds minutes: 45 is stored as 2700 seconds.
    FEditingTime = MinutesToSeconds(Dom.GetNodeInteger("TotalTime", 0));
    Result = true;
  }
  return Result;
}

bool TDocumentInfo::ReadODT(const std::string& AFileName) {
  const std::string Text = TZipFileExtractor(AFileName).ExtractToString("meta.xml");
  if (Text.empty()) return false;
  TDocDOM Dom;
  Dom.Parse(Text);
  FMetaTitle = NodeText(Dom, "dc:title");
  FMetaKeywords = NodeText(Dom, "meta:keyword");
  FMetaCreated = NodeText(Dom, "meta:creation-date");
  FMetaModified = NodeText(Dom, "dc:date");
  FMetaPrinted = NodeText(Dom, "meta:print-date");
  FMetaSubject = NodeText(Dom, "dc:subject");
  FMetaDescription = NodeText(Dom, "dc:description");
  FMetaAuthor = NodeText(Dom, "dc:creator");
  FMetaCreatedWith = NodeText(Dom, "meta:generator");
  FMetaApplication = FMetaCreatedWith;
  FRevision = Dom.GetNodeInteger("meta:editing-cycles", 0);
  // The counts are attributes of a single element here, not elements of their own; without that
  // element they stay 0.
  if (const TDOMNode* Stats = Dom.FindNode("meta:document-statistic")) {
    FPageCount = Stats->GetAttributeInteger("meta:page-count", 0);
    FParagraphCount = Stats->GetAttributeInteger("meta:paragraph-count", 0);
    FWordCount = Stats->GetAttributeInteger("meta:word-count", 0);
    FCharCountWithSpaces = Stats->GetAttributeInteger("meta:character-count", 0);
    FCharCountWithoutSpaces = Stats->GetAttributeInteger("meta:non-whitespace-character-count", 0);
  }
  return true;
}

// ---------------------------------------------------------------------------
// HTML and DOC
// ---------------------------------------------------------------------------

bool TDocumentInfo::ReadHTML(const std::string& AFileName) {
  TDocDOM Dom;
  // A file that has vanished since the existence check parses as empty text and still counts as
  // read.
  if (!Dom.LoadFromFile(AFileName)) return false;
  FPageCount = 1;
  // HTML has many more named references than XML's five.
  FMetaTitle = DecodeHTMLEntities(Dom.GetNodeText("title", true, ""), false);
  // Unclosed meta elements nest the ones after them, so the search descends
  // into matches.
  for (const TDOMNode* Meta : Dom.FindNodes("meta", true)) {
    // The letter case of the attribute's name is ignored, that of its value is not: NAME="author"
    // matches below, name="Author" does not.
    const std::string Name = Meta->GetAttribute("name");
    // Under the attribute rule a link such as "?a=1&copy=2" keeps its "&copy", because "="
    // follows.
    std::string Content = DecodeHTMLEntities(Meta->GetAttribute("content"), true);
    // An empty content is skipped so that it cannot wipe out a value from an earlier element.
    if (Name.empty() || Content.empty()) continue;
    if (Name == "last-modified") FMetaModified = std::move(Content);
    else if (Name == "keywords") FMetaKeywords = std::move(Content);
    else if (Name == "description") FMetaDescription = std::move(Content);
    else if (Name == "dc.creator") {
      // Fills a gap only, while "author" overwrites, so "author" wins whichever comes first in the
      // page.
      if (FMetaAuthor.empty()) FMetaAuthor = std::move(Content);
    } else if (Name == "author") FMetaAuthor = std::move(Content);
    else if (Name == "application-name") FMetaApplication = std::move(Content);
  }
  return true;
}

bool TDocumentInfo::ReadDOC(const std::string& AFileName) {
  (void)AFileName;
  return true;
}

}  // namespace tally
