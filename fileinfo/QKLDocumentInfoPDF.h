#pragma once
// TDocumentInfoPDF: page count, version and document information (title,
// author, subject, keywords, creating application, producer, creation and
// modification dates) of one PDF file. It interprets no page content and
// does not walk the page tree: the page count is the number of "/Type /Page"
// objects a plain byte scan finds in the file and in its compressed object
// streams, so a page replaced by an incremental update counts once per
// occurrence. The cross-reference structure is followed only as far as
// needed to reach the information dictionary and the catalog named by the
// trailers and the XMP stream named by the catalog: classic tables,
// cross-reference streams (zlib with predictor 12, or without a filter) with
// the objects they place inside object streams, and the chain of earlier
// sections through /Prev.
// Values come from the Info dictionary first, then from an uncompressed XMP
// packet for the fields still empty.
//
// Deliberately simple, as stored lists expect these values: only literal
// and hex string values of the Info dictionary count, literal strings
// decode only "\(" and "\)" and are taken as ISO 8859-1, the XMP stream is
// never inflated, and metadata is found only when "startxref" and "%%EOF"
// lie in the last 34 bytes.
//
// The file is untrusted: the chain of sections is a loop that remembers the
// offsets it read (a cycle ends) and reads at most kMaxXRefSections
// sections; object numbers live in a sparse list, so a huge number costs
// nothing; every text read up to a marker and every inflated stream is
// capped, and all object streams of one file together inflate to at most
// kMaxPDFObjStmBytesTotal; a stream Length is checked against the file size
// before anything is allocated; an object stream is never looked for inside
// another one. Nothing throws out of ReadFromFile.
//
// One object is used by one thread at a time; objects share nothing.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/QKLBasic.h"
#include "core/QKLDateTime.h"

namespace tally {

class TBinaryReader;

// Sections of the /Prev chain read at most (a longer chain is cut there).
inline constexpr int kMaxXRefSections = 1000;
// Most bytes one section or object text is read for while looking for its
// end marker; also the cap of an inflated cross-reference stream.
inline constexpr uint64_t kMaxPDFTextBytes = 64u * 1024u * 1024u;
// Most bytes all section texts of one file together are read for, so that
// many sections of a large file cannot multiply the reading.
inline constexpr uint64_t kMaxPDFXRefBytesTotal = 256u * 1024u * 1024u;
// Most bytes all object streams of one file together are inflated to (and
// their dictionaries read for), over the page scan and the object reads.
inline constexpr uint64_t kMaxPDFObjStmBytesTotal = 256u * 1024u * 1024u;
// Most cross-reference entries recorded; later ones are refused (real files
// have far fewer objects, and this bounds the table's memory).
inline constexpr size_t kMaxXRefEntries = size_t{1} << 21;

// One recorded cross-reference entry.
struct TXRefEntry {
  int32_t Number = 0;
  int32_t Generation = 0;
  int64_t Offset = 0;  // byte position of the object in the file; 0 for 'c'
  // 'n' an in-use table line or a cross-reference stream's own object, 'f' a
  // free table line, 'x' an entry of a cross-reference stream, 'c' an object
  // inside an object stream (a type 2 entry of a cross-reference stream); a
  // table line with another kind text keeps that text's first character.
  char Kind = 0;
  int32_t Stream = 0;       // 'c': the object number of the object stream
  int32_t StreamIndex = 0;  // 'c': the object's place in that stream
};

// The keys of one trailer or cross-reference stream dictionary; 0 or empty
// when absent.
struct TXRefTrailer {
  int64_t Prev = 0;
  int32_t Info = 0;
  int32_t Length = 0;
  int32_t Root = 0;
  int32_t Predictor = 0;
  TIntArray W;
  TIntArray Index;
};

class TDocumentInfoPDF {
 public:
  // Cleared, Tag 0; reads the file when the name is not empty.
  explicit TDocumentInfoPDF(const std::string& AFileName = {}, bool AReadOutMetaInfo = true);

  // Every field but Tag and ReadOutMetaInfo becomes empty or 0, the table is
  // emptied and the three object numbers become 0.
  void Clear();

  // Counts the pages, then (with ReadOutMetaInfo) reads version and
  // metadata. Does not clear first. False for a missing file or a folder, a
  // file that cannot be opened (while metadata is wanted), and a
  // cross-reference stream whose Length runs past the end of the file; true
  // otherwise, however little was found. Fields set before a failure stay.
  bool ReadFromFile(const std::string& AFileName);
  // The same on bytes in memory; never false for a missing file. For tests
  // and the fuzz harness.
  bool ReadFromBuffer(std::span<const uint8_t> AData);

  // "/Type /Page" objects the byte scan found; 0 when none.
  int32_t PageCount() const { return FPageCount; }
  // Info "Creator", else XMP "xmp:CreatorTool"; "" when neither.
  const std::string& MetaApplication() const { return FMetaApplication; }
  // Info "Author", else XMP "dc:creator".
  const std::string& MetaAuthor() const { return FMetaAuthor; }
  // Info "CreationDate" as "yyyy-mm-dd hh:nn:ss" (time zone dropped;
  // "0000-00-00 00:00:00" when the dictionary has no date), else the first
  // 19 characters of XMP "xmp:CreateDate" with "T" made a blank.
  const std::string& MetaCreated() const { return FMetaCreated; }
  // Info "Producer", else XMP "pdf:Producer".
  const std::string& MetaCreatedWith() const { return FMetaCreatedWith; }
  // Info "Keywords", else XMP "pdf:Keywords".
  const std::string& MetaKeywords() const { return FMetaKeywords; }
  // Info "ModDate", else XMP "xmp:ModifyDate", as MetaCreated.
  const std::string& MetaModified() const { return FMetaModified; }
  // Info "Title", else XMP "dc:title".
  const std::string& MetaTitle() const { return FMetaTitle; }
  // Info "Subject", else XMP "dc:subject".
  const std::string& MetaSubject() const { return FMetaSubject; }
  // The four characters after "%PDF-" at the start, trimmed ("1.7"); "" when
  // the file does not start with "%PDF-".
  const std::string& PDFVersion() const { return FPDFVersion; }
  // MetaCreated / MetaModified as a date and time; 0 when they do not convert.
  TDateTime MetaCreatedAsDateTime() const;
  TDateTime MetaModifiedAsDateTime() const;

  // When false, ReadFromFile counts the pages only.
  bool ReadOutMetaInfo() const { return FReadOutMetaInfo; }
  void SetReadOutMetaInfo(bool AValue) { FReadOutMetaInfo = AValue; }

  // The caller's value: 0 after construction; Clear and reads leave it.
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }

  // The cross-reference state a read left, for tests: the table's length
  // (largest recorded object number + 1, 0 when empty), the entry recorded
  // for a number (nullptr when none: it reads at offset 0), and the object
  // numbers of the information dictionary, catalog and XMP stream (0: none).
  int64_t XRefLength() const { return FXRefLength; }
  const TXRefEntry* XRefEntry(int32_t ANumber) const;
  int32_t InfoObject() const { return FInfoObject; }
  int32_t RootObject() const { return FRootObject; }
  int32_t MetadataObject() const { return FMetadataObject; }

 private:
  bool ReadFrom(TBinaryReader& AReader);
  void CountPages(TBinaryReader& AReader);
  void ReadVersion(TBinaryReader& AReader);
  bool ReadXRef(TBinaryReader& AReader, int64_t AOffset);
  void ParseXRefTable(std::string_view AText, int64_t& APrev);
  bool ParseXRefStream(TBinaryReader& AReader, std::string_view AText, int64_t AOffset,
                       size_t ALeadingTrim, int64_t& APrev);
  void ApplyTrailer(const TXRefTrailer& ATrailer);
  void AddXRefEntry(int64_t ANumber, int32_t AGeneration, char AKind, int64_t AOffset);
  void AddCompressedXRefEntry(int64_t ANumber, uint32_t AStream, uint32_t AIndex);
  std::string ReadObject(TBinaryReader& AReader, int32_t ANumber);
  std::string ReadCompressedObject(TBinaryReader& AReader, const TXRefEntry& AEntry);
  // The object stream at AOffset into FObjStm (kept for the next call with
  // the same offset); false when it is none or cannot be inflated.
  bool LoadObjectStream(TBinaryReader& AReader, int64_t AOffset);
  void CountObjectStreamPages(TBinaryReader& AReader);
  void ReadInfo(TBinaryReader& AReader);
  void ReadCatalog(TBinaryReader& AReader);
  void ReadXMP(TBinaryReader& AReader);

  int32_t FPageCount = 0;
  std::string FMetaApplication;
  std::string FMetaAuthor;
  std::string FMetaCreated;
  std::string FMetaCreatedWith;
  std::string FMetaKeywords;
  std::string FMetaModified;
  std::string FMetaTitle;
  std::string FMetaSubject;
  std::string FPDFVersion;
  bool FReadOutMetaInfo = true;
  int32_t FTag = 0;

  // Entries in the order they were recorded; the first one of a number is
  // its definition (newer sections are read first).
  std::vector<TXRefEntry> FXRef;
  int64_t FXRefLength = 0;
  uint64_t FFileSize = 0;
  int32_t FInfoObject = 0;
  int32_t FRootObject = 0;
  int32_t FMetadataObject = 0;

  // The object stream read last: where it starts in the file, whether it
  // could be read, its inflated data and the offset of its first object.
  struct TObjStm {
    int64_t Offset = -1;
    bool Ok = false;
    bool Compressed = false;
    std::string Data;
    int64_t Count = 0;
    int64_t First = 0;
  };
  TObjStm FObjStm;
  uint64_t FObjStmBudget = kMaxPDFObjStmBytesTotal;
};

}  // namespace tally
