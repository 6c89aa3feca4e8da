#pragma once
// TDocumentInfo: the metadata of one document file (title, subject, author,
// keywords, description, producing application, dates, page, paragraph,
// word and character counts, editing time, revision, PDF version). It reads
// RTF (the info group), PDF (through TDocumentInfoPDF), DOCX (the package
// members "docProps/core.xml" and "docProps/app.xml"), ODT ("meta.xml") and
// HTML (the title element and meta elements); a DOC file is accepted and
// nothing is read from it. The XML and HTML texts go through the tolerant
// tree parser TDocDOM.
//
// The upper-case extension alone picks the reader; when it fails no other
// is tried, so the format is never guessed from the content. Texts are
// stored as the source writes them, with one exception: texts from markup
// have their references decoded, XML's five entities and character
// references in DOCX and ODT ("R&amp;D" shows as "R&D", as the same
// document's PDF gives it), and all of HTML's named and numeric references
// in HTML titles and meta contents ("Caf&eacute;" shows as "Café").
// Dates are not converted (except PDF dates, which that reader formats
// itself), and RTF escapes are not decoded: stored lists compare these raw
// texts.
//
// Outside files are untrusted: RTF and HTML are read up to
// kMaxDocumentTextBytes from their start, package members are taken out
// with the 16 MiB extraction cap of TZipFileExtractor (a member over the cap
// counts as absent), and nothing throws out of ReadFromFile, out-of-memory
// included: the file list's document reader thread relies on reaching its
// completion step.
//
// One object is used by one thread at a time; objects share nothing.

#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

class TDocumentInfo {
 public:
  // Cleared, Tag 0; reads the file when the name is not empty.
  explicit TDocumentInfo(const std::string& AFileName = {});

  // Every field but Tag becomes empty or 0.
  void Clear();

  // Clears, then runs the reader the file's extension selects (RTF, PDF,
  // ODT, HTML or HTM, DOCX, DOC; letter case ignored). False for a missing
  // file or a folder (FileName() stays empty), another extension, and a
  // reader that failed (a file that cannot be read, a damaged package, a
  // DOCX with neither metadata member, an ODT without "meta.xml"); the fields
  // set up to a failure keep their values.
  bool ReadFromFile(const std::string& AFileName);

  // The RTF rules on a text already in memory (what ReadFromFile does with
  // the text of an .rtf file); for tests and the fuzz harness.
  void ReadRTFText(std::string_view AText);

  // The path given to ReadFromFile when the file exists; "" otherwise.
  const std::string& FileName() const { return FFileName; }
  // Each text is "" when the format does not have it or the file lacks it.
  const std::string& MetaApplication() const { return FMetaApplication; }
  const std::string& MetaAuthor() const { return FMetaAuthor; }
  const std::string& MetaCreated() const { return FMetaCreated; }
  const std::string& MetaCreatedWith() const { return FMetaCreatedWith; }
  const std::string& MetaKeywords() const { return FMetaKeywords; }
  const std::string& MetaModified() const { return FMetaModified; }
  const std::string& MetaPrinted() const { return FMetaPrinted; }
  const std::string& MetaTitle() const { return FMetaTitle; }
  const std::string& MetaSubject() const { return FMetaSubject; }
  const std::string& MetaDescription() const { return FMetaDescription; }
  // Each number is 0 when unknown. HTML pages always count 1 page.
  int32_t PageCount() const { return FPageCount; }
  int32_t ParagraphCount() const { return FParagraphCount; }
  int32_t WordCount() const { return FWordCount; }
  int32_t CharCountWithSpaces() const { return FCharCountWithSpaces; }
  int32_t CharCountWithoutSpaces() const { return FCharCountWithoutSpaces; }
  // Total editing time in seconds.
  int32_t EditingTime() const { return FEditingTime; }
  int32_t Revision() const { return FRevision; }
  // The version of a PDF file ("1.7"); "" for other formats.
  const std::string& PDFVersion() const { return FPDFVersion; }

  // The names under which the file list copies the values.
  const std::string& Author() const { return FMetaAuthor; }
  const std::string& Title() const { return FMetaTitle; }

  // The caller's value: 0 after construction; Clear and reads leave it.
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }

 private:
  bool ReadRTF(const std::string& AFileName);
  bool ReadPDF(const std::string& AFileName);
  bool ReadDOCX(const std::string& AFileName);
  bool ReadODT(const std::string& AFileName);
  bool ReadHTML(const std::string& AFileName);
  bool ReadDOC(const std::string& AFileName);

  std::string FFileName;
  std::string FMetaApplication;
  std::string FMetaAuthor;
  std::string FMetaCreated;
  std::string FMetaCreatedWith;
  std::string FMetaKeywords;
  std::string FMetaModified;
  std::string FMetaPrinted;
  std::string FMetaTitle;
  std::string FMetaSubject;
  std::string FMetaDescription;
  int32_t FPageCount = 0;
  int32_t FParagraphCount = 0;
  int32_t FWordCount = 0;
  int32_t FCharCountWithSpaces = 0;
  int32_t FCharCountWithoutSpaces = 0;
  int32_t FEditingTime = 0;
  int32_t FRevision = 0;
  std::string FPDFVersion;
  int32_t FTag = 0;
};

}  // namespace tally
