#include "fileinfo/QKLDocumentInfoPDF.h"

#include "fileinfo/QKLDocumentInfo.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <span>
#include <string>

namespace tally {
namespace {

const std::string kDocs = std::string(TALLY_FIXTURES_DIR) + "/documents/";

// Builds a PDF in memory with exact offsets: numbered objects, then a
// classic table or a cross-reference stream, then the file's end.
class TPdfBuilder {
 public:
  std::string Data = "%PDF-1.4\n";
  std::map<int64_t, size_t> Offsets;

  TPdfBuilder& Obj(int64_t ANumber, const std::string& ABody) {
    Offsets[ANumber] = Data.size();
    Data += std::to_string(ANumber) + " 0 obj\n" + ABody + "\nendobj\n";
    return *this;
  }
  // One subsection per run of consecutive numbers; returns the table's offset.
  size_t Table(const std::string& ATrailer) {
    const size_t At = Data.size();
    Data += "xref\n";
    for (auto It = Offsets.begin(); It != Offsets.end();) {
      auto Run = It;
      int64_t Count = 0;
      while (Run != Offsets.end() && Run->first == It->first + Count) ++Run, ++Count;
      Data += std::to_string(It->first) + " " + std::to_string(Count) + "\n";
      for (; It != Run; ++It) {
        char Line[32];
        std::snprintf(Line, sizeof Line, "%010zu 00000 n \n", It->second);
        Data += Line;
      }
    }
    Data += "trailer\n<< " + ATrailer + " >>\n";
    return At;
  }
  TPdfBuilder& End(int64_t AXRef) {
    Data += "startxref\n" + std::to_string(AXRef) + "\n%%EOF\n";
    return *this;
  }
};

std::string Deflate(const std::string& AData) {
  uLongf Size = compressBound(static_cast<uLong>(AData.size()));
  std::string Out(Size, '\0');
  compress(reinterpret_cast<Bytef*>(Out.data()), &Size, reinterpret_cast<const Bytef*>(AData.data()),
           static_cast<uLong>(AData.size()));
  Out.resize(Size);
  return Out;
}

// A decoded row of a cross-reference stream with W [1 2 1]: predictor
// byte, type, two offset bytes, generation.
using TRow = std::array<uint8_t, 5>;

TRow InUse(size_t AOffset) {
  return {2, 1, static_cast<uint8_t>(AOffset >> 8), static_cast<uint8_t>(AOffset & 0xFF), 0};
}
const TRow kFreeRow = {2, 0, 0, 0, 255};

// The rows encoded for predictor 12: every byte after the first as the
// difference to the decoded row above.
std::string XRefRows(const std::vector<TRow>& ARows) {
  std::string Out;
  TRow Prev{};
  for (const TRow& Row : ARows) {
    Out.push_back(static_cast<char>(Row[0]));
    for (int I = 1; I < 5; ++I) Out.push_back(static_cast<char>(Row[I] - Prev[I]));
    Prev = Row;
  }
  return Out;
}

// Appends a cross-reference stream object; returns its offset. The data are
// zlib data unless AFilter says otherwise ("" for rows as they stand).
size_t XRefStream(TPdfBuilder& APdf, int64_t ANumber, const std::string& AKeys, const std::string& AData,
                  const std::string& ALength = {}, const std::string& AFilter = "/Filter /FlateDecode") {
  const size_t At = APdf.Data.size();
  APdf.Offsets[ANumber] = At;
  APdf.Data += std::to_string(ANumber) + " 0 obj\n<< /Type /XRef " + AKeys + " " + AFilter + " /Length " +
               (ALength.empty() ? std::to_string(AData.size()) : ALength) + " >>\nstream\r\n" + AData +
               "\r\nendstream\nendobj\n";
  return At;
}

TDocumentInfoPDF Read(const std::string& AData) {
  TDocumentInfoPDF Pdf;
  EXPECT_TRUE(Pdf.ReadFromBuffer(std::span(reinterpret_cast<const uint8_t*>(AData.data()), AData.size())));
  return Pdf;
}

bool ReadResult(const std::string& AData, TDocumentInfoPDF& APdf) {
  return APdf.ReadFromBuffer(std::span(reinterpret_cast<const uint8_t*>(AData.data()), AData.size()));
}

std::string InfoPdf(const std::string& AInfo) {
  TPdfBuilder P;
  P.Obj(1, "<< /Type /Catalog >>").Obj(2, AInfo);
  return P.End(static_cast<int64_t>(P.Table("/Size 3 /Root 1 0 R /Info 2 0 R"))).Data;
}

TEST(DocumentInfoPDFTest, Fixtures) {
  struct TCase {
    const char* File;
    int32_t Pages;
    const char* Title;
    const char* Author;
    const char* Created;
    const char* Version;
  };
  // Cross-checked with pdfinfo where it agrees (it converts the dates to UTC).
  const TCase kCases[] = {
      {"onepage.pdf", 1, "One Page", "Jane Roe", "2020-05-03 10:30:00", "1.4"},
      {"threepages.pdf", 3, "\xC3\x9C" "ber", "Ann One \n     Bob Two", "2019-04-05 06:07:08", "1.4"},
      // exiftool appended a new Info dictionary without an author.
      {"incremental.pdf", 1, "Updated Title", "", "2020-05-03 10:30:00", "1.4"},
      {"xrefstream.pdf", 2, "Stream Title", "Stream Author", "0000-00-00 00:00:00", "1.4"},
      // Pages and Info inside object streams (qpdf, and written by hand);
      // pdfinfo gives the same pages and titles.
      {"objstream.pdf", 1, "One Page", "Jane Roe", "2020-05-03 10:30:00", "1.5"},
      {"objstm-xrefstream.pdf", 2, "Packed Title", "Ann Packer", "2024-01-02 03:04:05", "1.5"},
      // An update with a new object stream: a third page, a new Info.
      {"objstm-incremental.pdf", 3, "Updated Packed", "Ann Packer", "0000-00-00 00:00:00", "1.5"},
      // Cross-reference streams without a filter: exiftool's update of a
      // qpdf file (a new Info object, plain rows, /Prev to the zlib
      // stream), and qpdf's QDF form, where every stream is uncompressed.
      // pdfinfo gives the same titles and authors.
      {"objstm-exiftool-title.pdf", 1, "New", "Jane Roe", "2020-05-03 10:30:00", "1.5"},
      {"objstm-qdf.pdf", 1, "One Page", "Jane Roe", "2020-05-03 10:30:00", "1.5"},
      // The object stream holding Info inflates past the cap and is
      // refused; the plain page counts, the page inside the bomb does not.
      {"objstm-bomb.pdf", 1, "", "", "", "1.5"},
  };
  for (const TCase& C : kCases) {
    TDocumentInfoPDF Pdf;
    EXPECT_TRUE(Pdf.ReadFromFile(kDocs + C.File)) << C.File;
    EXPECT_EQ(Pdf.PageCount(), C.Pages) << C.File;
    EXPECT_EQ(Pdf.MetaTitle(), C.Title) << C.File;
    EXPECT_EQ(Pdf.MetaAuthor(), C.Author) << C.File;
    EXPECT_EQ(Pdf.MetaCreated(), C.Created) << C.File;
    EXPECT_EQ(Pdf.PDFVersion(), C.Version) << C.File;
  }

  TDocumentInfoPDF One(kDocs + "onepage.pdf");
  EXPECT_EQ(One.MetaSubject(), "Testing");
  EXPECT_EQ(One.MetaKeywords(), "pdf, fixture");
  EXPECT_EQ(One.MetaApplication(), "Fixture Writer");
  EXPECT_EQ(One.MetaCreatedWith(), "make_document_fixtures");
  EXPECT_EQ(One.MetaModified(), "2021-01-02 03:04:05");
  EXPECT_DOUBLE_EQ(One.MetaCreatedAsDateTime(), 43954.0 + 10.5 / 24.0);  // 2020-05-03 10:30

  // The XMP packet fills only what the Info dictionary left empty; a date
  // the dictionary lacked is emptied when the packet has none either.
  TDocumentInfoPDF Three(kDocs + "threepages.pdf");
  EXPECT_EQ(Three.MetaSubject(), "A (draft) copy");
  EXPECT_EQ(Three.MetaKeywords(), "caf\\351");
  EXPECT_EQ(Three.MetaCreatedWith(), "Hand");
  EXPECT_EQ(Three.MetaApplication(), "XMP Tool");
  EXPECT_EQ(Three.MetaModified(), "");
  EXPECT_EQ(Three.MetaModifiedAsDateTime(), 0.0);

  // The newest revision's Info object is read at its newest offset.
  TDocumentInfoPDF Inc(kDocs + "incremental.pdf");
  EXPECT_EQ(Inc.MetaSubject(), "Testing");
  ASSERT_NE(Inc.XRefEntry(4), nullptr);
  EXPECT_EQ(Inc.XRefEntry(4)->Offset, 620);

  // The older object stream still counts its pages; the object read for a
  // number is its newest definition.
  TDocumentInfoPDF Packed(kDocs + "objstm-incremental.pdf");
  ASSERT_NE(Packed.XRefEntry(6), nullptr);
  EXPECT_EQ(Packed.XRefEntry(6)->Kind, 'c');
  EXPECT_EQ(Packed.XRefEntry(6)->Stream, 8);
  EXPECT_EQ(Packed.XRefEntry(6)->StreamIndex, 2);
  TDocumentInfoPDF PagesOnly(kDocs + "objstm-incremental.pdf", false);
  EXPECT_EQ(PagesOnly.PageCount(), 3);
  EXPECT_EQ(PagesOnly.MetaTitle(), "");
}

TEST(DocumentInfoPDFTest, XMPEntitiesAreDecoded) {
  const std::string Xmp = "<x:xmpmeta><dc:title>R&amp;D &#233;</dc:title>"
                          "<dc:creator>O&apos;Brien</dc:creator></x:xmpmeta>";
  TPdfBuilder P;
  P.Obj(1, "<< /Type /Catalog /Metadata 2 0 R >>")
      .Obj(2, "<< /Type /Metadata /Length " + std::to_string(Xmp.size()) + " >>\nstream\n" + Xmp +
                  "\nendstream");
  const TDocumentInfoPDF Pdf = Read(P.End(static_cast<int64_t>(P.Table("/Size 3 /Root 1 0 R"))).Data);
  EXPECT_EQ(Pdf.MetaTitle(), "R&D \xC3\xA9");
  EXPECT_EQ(Pdf.MetaAuthor(), "O'Brien");
}

TEST(DocumentInfoPDFTest, DocumentInfoCopiesThePDFFields) {
  TDocumentInfo Info;
  ASSERT_TRUE(Info.ReadFromFile(kDocs + "onepage.pdf"));
  EXPECT_EQ(Info.PageCount(), 1);
  EXPECT_EQ(Info.Title(), "One Page");
  EXPECT_EQ(Info.Author(), "Jane Roe");
  EXPECT_EQ(Info.MetaCreated(), "2020-05-03 10:30:00");
  EXPECT_EQ(Info.MetaCreatedWith(), "make_document_fixtures");
  EXPECT_EQ(Info.PDFVersion(), "1.4");
  EXPECT_EQ(Info.MetaPrinted(), "");
  EXPECT_EQ(Info.MetaDescription(), "");
}

TEST(DocumentInfoPDFTest, InfoStrings) {
  struct TCase {
    const char* Info;
    std::string Title;
  };
  const TCase kCases[] = {
      {"<< /Title <FEFF00DC006200650072> >>", "\xC3\x9C" "ber"},   // UTF-16 BE
      {"<< /Title <FFFEDC0062006500720> >>", "\xC3\x9C" "ber"},    // UTF-16 LE, odd digit count
      {"<< /Title <EFBBBF4869> >>", "Hi"},                          // UTF-8 mark dropped
      {"<< /Title <41 42> >>", std::string("A\0 ", 3)},             // blanks are not skipped
      {"<< /Title (A \\(B\\)) >>", "A (B)"},
      {"<< /Title (caf\\351\\\nx) >>", "caf\\351\\\nx"},            // other escapes stay
      {"<< /Title (caf\xE9) >>", "caf\xC3\xA9"},                    // ISO 8859-1
      {"<< /Title (a (b) c) >>", "a (b"},                           // nested parentheses end early
      {"<< /Trapped /False /Title (T) >>", ""},                     // a name value spoils the next key
      {"<<\r\n/Author (X)\r\n/Title (T)\r\n>>", "T"},
  };
  for (const TCase& C : kCases) {
    const TDocumentInfoPDF Pdf = Read(InfoPdf(C.Info));
    EXPECT_EQ(Pdf.MetaTitle(), C.Title) << C.Info;
  }
}

TEST(DocumentInfoPDFTest, Dates) {
  struct TCase {
    const char* Info;
    const char* Created;
  };
  const TCase kCases[] = {
      {"<< /CreationDate (D:20200503103000+02'00') >>", "2020-05-03 10:30:00"},
      {"<< /CreationDate (D:2020) >>", "2020-00-00 00:00:00"},
      {"<< /CreationDate (20200503) >>", "2020-05-03 00:00:00"},
      {"<< /CreationDate (D:2020-05) >>", ""},
      {"<< /Title (no date) >>", "0000-00-00 00:00:00"},
  };
  for (const TCase& C : kCases) EXPECT_EQ(Read(InfoPdf(C.Info)).MetaCreated(), C.Created) << C.Info;
  EXPECT_EQ(Read(InfoPdf("<< /CreationDate (D:2020) >>")).MetaCreatedAsDateTime(), 0.0);
}

TEST(DocumentInfoPDFTest, FileEndAndHeader) {
  const std::string Pdf = InfoPdf("<< /Title (T) /Type /Page >>");
  // A line end after "%%EOF" is fine; a few hundred bytes more hide the
  // trailer: only pages and version are read.
  EXPECT_EQ(Read(Pdf + "\r\n").MetaTitle(), "T");
  const TDocumentInfoPDF Padded = Read(Pdf + std::string(300, ' '));
  EXPECT_EQ(Padded.MetaTitle(), "");
  EXPECT_EQ(Padded.PageCount(), 1);
  EXPECT_EQ(Padded.PDFVersion(), "1.4");
  // Another header: no version, the rest is read.
  const TDocumentInfoPDF NoHeader = Read("%XYZ" + Pdf.substr(4));
  EXPECT_EQ(NoHeader.PDFVersion(), "");
  EXPECT_EQ(NoHeader.MetaTitle(), "T");
  // A negative or non-numeric offset stops the reading.
  EXPECT_EQ(Read(Pdf.substr(0, Pdf.rfind("startxref")) + "startxref\n-5\n%%EOF\n").MetaTitle(), "");
  EXPECT_EQ(Read(Pdf.substr(0, Pdf.rfind("startxref")) + "startxref\n12a\n%%EOF\n").MetaTitle(), "");
  // Too short for metadata.
  EXPECT_EQ(Read("%PDF-1.7\n/Type /Page ").PDFVersion(), "");
  EXPECT_EQ(Read("%PDF-1.7\n/Type /Page ").PageCount(), 1);

  TDocumentInfoPDF PagesOnly;
  PagesOnly.SetReadOutMetaInfo(false);
  EXPECT_TRUE(ReadResult(Pdf, PagesOnly));
  EXPECT_EQ(PagesOnly.PageCount(), 1);
  EXPECT_EQ(PagesOnly.PDFVersion(), "");
  EXPECT_EQ(PagesOnly.MetaTitle(), "");

  EXPECT_FALSE(TDocumentInfoPDF().ReadFromFile(kDocs + "missing.pdf"));
}

TEST(DocumentInfoPDFTest, PageScan) {
  struct TCase {
    const char* Text;
    int32_t Pages;
  };
  const TCase kCases[] = {
      {"<< /Type /Page >> << /Type/Page>> <</Type\n/Page/Parent 1 0 R>>", 3},
      {"<< /Type /Pages >> /Type /PageLabel", 0},
      {"/Page /Type /Page ", 1},
      {"/Type         /Page ", 0},  // "/Type" is more than 8 characters back
      {"/Type /Page", 0},           // nothing follows
  };
  for (const TCase& C : kCases) EXPECT_EQ(Read(C.Text).PageCount(), C.Pages) << C.Text;

  // "/Type /Page" cut at every position by the 1 MiB chunks of the scan.
  for (size_t Shift = 0; Shift < 14; ++Shift) {
    std::string Big((1u << 20) - Shift, 'x');
    Big += " /Type /Page >> /Type /Pages ";
    EXPECT_EQ(Read(Big).PageCount(), 1) << Shift;
  }
}

TEST(DocumentInfoPDFTest, TableSubsectionsAndRevisions) {
  // Objects 0 to 5 and 10 to 11; the free entry 0 has kind "f".
  std::string Pdf = "%PDF-1.4\n";
  const size_t Info = Pdf.size();
  Pdf += "11 0 obj\n<< /Title (Eleven) >>\nendobj\n";
  const size_t XRef = Pdf.size();
  char Line[32];
  Pdf += "xref\n0 6\n0000000000 65535 f \n";
  for (int I = 1; I < 6; ++I) Pdf += "0000000009 00000 n \n";
  Pdf += "10 2\n0000000009 00000 n \n";
  std::snprintf(Line, sizeof Line, "%010zu 00000 n \n", Info);
  Pdf += Line;
  Pdf += "trailer\n<< /Size 12 /Info 11 0 R /Root 1 0 R >>\nstartxref\n" + std::to_string(XRef) + "\n%%EOF\n";
  TDocumentInfoPDF First = Read(Pdf);
  EXPECT_EQ(First.XRefLength(), 12);
  ASSERT_NE(First.XRefEntry(0), nullptr);
  EXPECT_EQ(First.XRefEntry(0)->Kind, 'f');
  EXPECT_EQ(First.XRefEntry(0)->Generation, 65535);
  EXPECT_NE(First.XRefEntry(5), nullptr);
  EXPECT_EQ(First.XRefEntry(6), nullptr);
  EXPECT_EQ(First.XRefEntry(11)->Kind, 'n');
  EXPECT_EQ(First.MetaTitle(), "Eleven");

  // An update that redefines object 11: the newest offset and trailer win.
  const size_t NewInfo = Pdf.size();
  Pdf += "11 0 obj\n<< /Title (Newer) >>\nendobj\n";
  const size_t XRef2 = Pdf.size();
  std::snprintf(Line, sizeof Line, "%010zu 00000 n \n", NewInfo);
  Pdf += std::string("xref\n11 1\n") + Line + "trailer\n<< /Size 12 /Info 11 0 R /Prev " +
         std::to_string(XRef) + " >>\nstartxref\n" + std::to_string(XRef2) + "\n%%EOF\n";
  TDocumentInfoPDF Second = Read(Pdf);
  EXPECT_EQ(Second.MetaTitle(), "Newer");
  EXPECT_EQ(Second.RootObject(), 1);  // taken from the older trailer
  EXPECT_NE(Second.XRefEntry(3), nullptr);
}

TEST(DocumentInfoPDFTest, CrossReferenceStreams) {
  // A row whose predictor byte is not 2 is skipped without counting; a type
  // 2 row (an object in an object stream) counts but is not recorded.
  TPdfBuilder P;
  P.Obj(1, "<< /Type /Catalog >>").Obj(2, "<< /Title (Streamed) >>");
  const std::string Rows = XRefRows({kFreeRow, {1, 1, 0, 9, 0}, InUse(P.Offsets[1]), {2, 2, 0, 9, 0},
                                     InUse(P.Offsets[2])});
  const size_t At = XRefStream(P, 5, "/W [1 2 1] /Size 6 /Root 1 0 R /Info 3 0 R /DecodeParms << /Predictor 12 >>",
                               Deflate(Rows));
  TDocumentInfoPDF Pdf = Read(P.End(static_cast<int64_t>(At)).Data);
  EXPECT_EQ(Pdf.XRefEntry(5)->Kind, 'n');
  EXPECT_EQ(Pdf.XRefEntry(5)->Offset, static_cast<int64_t>(At));
  EXPECT_EQ(Pdf.XRefEntry(0), nullptr);  // type 0
  ASSERT_NE(Pdf.XRefEntry(1), nullptr);
  EXPECT_EQ(Pdf.XRefEntry(1)->Kind, 'x');
  EXPECT_EQ(Pdf.XRefEntry(1)->Offset, static_cast<int64_t>(P.Offsets[1]));
  ASSERT_NE(Pdf.XRefEntry(2), nullptr);  // type 2: stream 9, place 0
  EXPECT_EQ(Pdf.XRefEntry(2)->Kind, 'c');
  EXPECT_EQ(Pdf.XRefEntry(2)->Stream, 9);
  EXPECT_EQ(Pdf.XRefEntry(2)->StreamIndex, 0);
  ASSERT_NE(Pdf.XRefEntry(3), nullptr);
  EXPECT_EQ(Pdf.XRefEntry(3)->Offset, static_cast<int64_t>(P.Offsets[2]));
  EXPECT_EQ(Pdf.MetaTitle(), "Streamed");

  // Index pairs number the rows: objects 10, 11 and 20.
  TPdfBuilder Q;
  Q.Obj(1, "<< /Type /Catalog >>").Obj(2, "<< /Title (Twenty) >>");
  const size_t At2 = XRefStream(
      Q, 30, "/W [1 2 1] /Index [10 2 20 1] /Root 1 0 R /Info 20 0 R /DecodeParms << /Predictor 12 >>",
      Deflate(XRefRows({InUse(Q.Offsets[1]), InUse(0), InUse(Q.Offsets[2])})));
  TDocumentInfoPDF Indexed = Read(Q.End(static_cast<int64_t>(At2)).Data);
  EXPECT_EQ(Indexed.XRefEntry(10)->Offset, static_cast<int64_t>(Q.Offsets[1]));
  EXPECT_NE(Indexed.XRefEntry(11), nullptr);
  EXPECT_EQ(Indexed.MetaTitle(), "Twenty");

  // Without a filter the rows stand as they are, with no predictor byte
  // (DecodeParms belong to a filter); another filter is not decoded, and
  // the older section is still read.
  TPdfBuilder U;
  U.Obj(1, "<< /Type /Catalog >>").Obj(2, "<< /Title (Older) >>");
  const size_t Older = U.Table("/Root 1 0 R /Info 2 0 R");
  U.Obj(2, "<< /Title (Plain) >>");  // the update's Info, placed by the stream alone
  std::string Plain;
  const TRow InStream7 = {2, 2, 0, 7, 1};  // object 3: place 1 of object stream 7
  for (const TRow& Row : std::vector<TRow>{kFreeRow, InUse(U.Offsets[1]), InUse(U.Offsets[2]), InStream7})
    Plain.append(reinterpret_cast<const char*>(Row.data()) + 1, Row.size() - 1);
  const std::string Keys = "/W [1 2 1] /Root 1 0 R /Info 2 0 R /Prev " + std::to_string(Older);
  struct TFilterCase {
    const char* Filter;
    std::string Data;
    const char* Title;
  };
  const TFilterCase kFilters[] = {
      {"", Plain, "Plain"},
      {"/DecodeParms << /Predictor 12 >>", Plain, "Plain"},
      {"/Filter /ASCIIHexDecode", Plain, "Older"},
      {"/Filter [/FlateDecode /ASCII85Decode]", Deflate(Plain), "Older"},
      {"/Filter [/FlateDecode]", Deflate(XRefRows({kFreeRow, InUse(U.Offsets[1]), InUse(U.Offsets[2])})), "Plain"},
  };
  for (const TFilterCase& C : kFilters) {
    TPdfBuilder V = U;
    const std::string Predictor = std::string(C.Filter).find("Flate") != std::string::npos
                                      ? " /DecodeParms << /Predictor 12 >>" : "";
    const size_t AtV = XRefStream(V, 4, Keys + Predictor, C.Data, {}, C.Filter);
    const TDocumentInfoPDF Unfiltered = Read(V.End(static_cast<int64_t>(AtV)).Data);
    EXPECT_EQ(Unfiltered.MetaTitle(), C.Title) << C.Filter;
    if (std::string(C.Title) != "Plain") continue;
    ASSERT_NE(Unfiltered.XRefEntry(2), nullptr) << C.Filter;
    EXPECT_EQ(Unfiltered.XRefEntry(2)->Kind, 'x');
    EXPECT_EQ(Unfiltered.XRefEntry(2)->Offset, static_cast<int64_t>(U.Offsets[2]));
  }

  // The section offset points at white space before the stream object.
  TPdfBuilder R;
  R.Obj(1, "<< /Type /Catalog >>").Obj(2, "<< /Title (Shifted) >>");
  R.Data += "\n\n";
  const size_t Blank = R.Data.size() - 2;
  XRefStream(R, 3, "/W [1 2 1] /Root 1 0 R /Info 2 0 R /DecodeParms << /Predictor 12 >>",
             Deflate(XRefRows({kFreeRow, InUse(R.Offsets[1]), InUse(R.Offsets[2])})));
  EXPECT_EQ(Read(R.End(static_cast<int64_t>(Blank)).Data).MetaTitle(), "Shifted");
}

// The header pairs (number, offset) and the body of an object stream.
struct TObjStmParts {
  std::vector<std::pair<int, size_t>> Places;
  std::string Body;
  std::string Header() const {
    std::string Text;
    for (const auto& [Number, At] : Places) Text += std::to_string(Number) + " " + std::to_string(At) + " ";
    return Text;
  }
};

TObjStmParts ObjStmParts(const std::vector<std::pair<int, std::string>>& AObjects) {
  TObjStmParts Parts;
  for (const auto& [Number, Text] : AObjects) {
    Parts.Places.emplace_back(Number, Parts.Body.size());
    Parts.Body += Text + "\n";
  }
  return Parts;
}

// An object stream object over a header and a body; ALength replaces the
// data's length in the dictionary when given.
std::string ObjStmObject(const std::string& AHeader, const std::string& ABody, size_t ACount, bool AFlate,
                         const std::string& ALength = {}) {
  const std::string Data = AFlate ? Deflate(AHeader + ABody) : AHeader + ABody;
  return "<< /Type /ObjStm /N " + std::to_string(ACount) + " /First " + std::to_string(AHeader.size()) +
         (AFlate ? " /Filter /FlateDecode" : "") + " /Length " +
         (ALength.empty() ? std::to_string(Data.size()) : ALength) + " >>\nstream\n" + Data + "\nendstream";
}

TRow InStream(uint8_t AStream, uint8_t AIndex) { return {2, 2, 0, AStream, AIndex}; }

// Catalog 1, Info 2 and a page 5 inside object stream 3 unless a case says
// otherwise; the cross-reference stream is object 4, object 6 is a plain
// object some cases need.
TEST(DocumentInfoPDFTest, ObjectStreams) {
  const TObjStmParts Parts = ObjStmParts(
      {{1, "<< /Type /Catalog >>"}, {2, "<< /Title (Inside) /Author (Packed) >>"}, {5, "<< /Type /Page >>"}});
  const std::string Header = Parts.Header();
  const std::string Stream = ObjStmObject(Header, Parts.Body, 3, true);
  // The rows of objects 0 to 6 from the offsets of objects 3 and 6.
  using TRowsOf = std::function<std::vector<TRow>(size_t AAt3, size_t AAt6)>;
  const TRowsOf kRows = [](size_t AAt3, size_t) {
    return std::vector<TRow>{kFreeRow, InStream(3, 0), InStream(3, 1), InUse(AAt3), kFreeRow, InStream(3, 2)};
  };
  auto Build = [](const std::string& AStream, const TRowsOf& ARows, const std::string& AObj6 = "null") {
    TPdfBuilder P;
    P.Obj(6, AObj6).Obj(3, AStream);
    const size_t At = XRefStream(P, 4, "/W [1 2 1] /Root 1 0 R /Info 2 0 R /DecodeParms << /Predictor 12 >>",
                                 Deflate(XRefRows(ARows(P.Offsets[3], P.Offsets[6]))));
    return P.End(static_cast<int64_t>(At)).Data;
  };
  std::string Reversed;
  for (auto It = Parts.Places.rbegin(); It != Parts.Places.rend(); ++It)
    Reversed += std::to_string(It->first) + " " + std::to_string(It->second) + " ";
  const std::string Compressed = Deflate(Header + Parts.Body);
  struct TCase {
    const char* Name;
    std::string Data;
    const char* Title;
    int32_t Pages;
  };
  const TCase kCases[] = {
      {"compressed", Build(Stream, kRows), "Inside", 1},
      // The raw bytes were counted by the file's own scan already.
      {"uncompressed", Build(ObjStmObject(Header, Parts.Body, 3, false), kRows), "Inside", 1},
      // The length in an object of its own.
      {"indirect length",
       Build(ObjStmObject(Header, Parts.Body, 3, true, "6 0 R"),
             [](size_t AAt3, size_t AAt6) {
               return std::vector<TRow>{kFreeRow, InStream(3, 0), InStream(3, 1), InUse(AAt3),
                                        kFreeRow, InStream(3, 2), InUse(AAt6)};
             },
             std::to_string(Compressed.size())),
       "Inside", 1},
      // A header that places the objects apart from the entries' indexes is
      // searched by number; a number it lacks gives nothing.
      {"header order", Build(ObjStmObject(Reversed, Parts.Body, 3, true), kRows), "Inside", 1},
      {"number missing", Build(ObjStmObject(ReplaceAll(Header, "2 ", "7 "), Parts.Body, 3, true), kRows), "", 1},
      {"bad header", Build(ObjStmObject(std::string(Header.size(), 'x'), Parts.Body, 3, true), kRows), "", 1},
      // Not an object stream, or one inside another: nothing is read.
      {"not ObjStm", Build(ReplaceAll(Stream, "/ObjStm", "/XObject"), kRows), "", 0},
      {"nested",
       Build(Stream,
             [](size_t, size_t) {
               return std::vector<TRow>{kFreeRow, InStream(3, 0), InStream(3, 1), InStream(3, 2),
                                        kFreeRow, InStream(3, 2)};
             }),
       "", 0},
      // A Length past the end of the file refuses the stream only.
      {"length past end", Build(ObjStmObject(Header, Parts.Body, 3, true, "99999"), kRows), "", 0},
  };
  for (const TCase& C : kCases) {
    TDocumentInfoPDF Pdf;
    EXPECT_TRUE(ReadResult(C.Data, Pdf)) << C.Name;
    EXPECT_EQ(Pdf.MetaTitle(), C.Title) << C.Name;
    EXPECT_EQ(Pdf.PageCount(), C.Pages) << C.Name;
  }
}

TEST(DocumentInfoPDFTest, HostileFilesEndPromptly) {
  // Each case must return with bounded work and memory; the results say
  // that the readable parts were still read.
  {
    // /Prev pointing at its own section.
    TPdfBuilder P;
    P.Obj(1, "<< /Type /Catalog >>").Obj(2, "<< /Title (Cycle) >>");
    const size_t Self = P.Data.size();
    P.End(static_cast<int64_t>(P.Table("/Size 3 /Root 1 0 R /Info 2 0 R /Prev " + std::to_string(Self))));
    EXPECT_EQ(Read(P.Data).MetaTitle(), "Cycle");
  }
  {
    // Two sections pointing at each other.
    TPdfBuilder P;
    P.Obj(1, "<< /Type /Catalog >>").Obj(2, "<< /Title (Cycle) >>");
    const size_t T1 = P.Table("/Size 3 /Root 1 0 R /Info 2 0 R /Prev PPPPPPPPPP");
    const size_t T2 = P.Data.size();
    P.Data += "xref\n0 0\ntrailer\n<< /Prev " + std::to_string(T1) + " >>\n";
    char Prev[16];
    std::snprintf(Prev, sizeof Prev, "%010zu", T2);
    P.Data.replace(P.Data.find("PPPPPPPPPP"), 10, Prev);
    EXPECT_EQ(Read(P.End(static_cast<int64_t>(T2)).Data).MetaTitle(), "Cycle");
  }
  {
    // The largest object number costs nothing; the one after it is refused.
    std::string Pdf = "%PDF-1.4\n";
    const size_t Obj = Pdf.size();
    Pdf += "2147483647 0 obj\n<< /Title (Huge) >>\nendobj\n";
    const size_t XRef = Pdf.size();
    char Line[32];
    std::snprintf(Line, sizeof Line, "%010zu 00000 n \n", Obj);
    Pdf += std::string("xref\n2147483647 2\n") + Line + Line +
           "trailer\n<< /Info 2147483647 0 R >>\nstartxref\n" + std::to_string(XRef) + "\n%%EOF\n";
    const TDocumentInfoPDF Pdf2 = Read(Pdf);
    EXPECT_EQ(Pdf2.XRefLength(), int64_t{1} << 31);
    EXPECT_EQ(Pdf2.MetaTitle(), "Huge");
  }
  auto StreamPdf = [](const std::string& AKeys, const std::string& AData, const std::string& ALength = {}) {
    TPdfBuilder P;
    P.Obj(1, "<< /Type /Catalog >>").Obj(2, "<< /Title (Older) >>");
    const size_t Old = P.Table("/Root 1 0 R /Info 2 0 R");
    const size_t At = XRefStream(P, 3, AKeys + " /Prev " + std::to_string(Old), AData, ALength);
    return P.End(static_cast<int64_t>(At)).Data;
  };
  const std::string Rows = Deflate(XRefRows({kFreeRow, InUse(9)}));
  for (const char* W : {"/W [0 0 0]", "/W [1 2]", "/W [1 -2 1]", "/W [40 40 40]"}) {
    // No entries from the stream; the older section is still read.
    const TDocumentInfoPDF Pdf = Read(StreamPdf(std::string(W) + " /DecodeParms << /Predictor 12 >>", Rows));
    EXPECT_EQ(Pdf.XRefEntry(1)->Kind, 'n') << W;
    EXPECT_EQ(Pdf.MetaTitle(), "Older") << W;
  }
  {
    // An Index count of 2^30 is walked row by row, never expanded.
    const TDocumentInfoPDF Pdf = Read(StreamPdf(
        "/W [1 2 1] /Index [5 1073741824 0 1073741824] /DecodeParms << /Predictor 12 >>", Rows));
    EXPECT_NE(Pdf.XRefEntry(6), nullptr);
    EXPECT_EQ(Pdf.MetaTitle(), "Older");
  }
  {
    // Output past the inflate cap counts as an inflate error.
    std::string Bomb;
    z_stream Z{};
    deflateInit(&Z, 9);
    const std::string Zeros(1u << 20, '\0');
    char Out[1 << 16];
    for (int I = 0; I <= 70; ++I) {
      Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Zeros.data()));
      Z.avail_in = I < 70 ? static_cast<uInt>(Zeros.size()) : 0;
      do {
        Z.next_out = reinterpret_cast<Bytef*>(Out);
        Z.avail_out = sizeof Out;
        deflate(&Z, I < 70 ? Z_NO_FLUSH : Z_FINISH);
        Bomb.append(Out, sizeof Out - Z.avail_out);
      } while (Z.avail_out == 0);
    }
    deflateEnd(&Z);
    const TDocumentInfoPDF Pdf = Read(StreamPdf("/W [1 2 1] /DecodeParms << /Predictor 12 >>", Bomb));
    EXPECT_EQ(Pdf.XRefEntry(1)->Kind, 'n');  // from the older table
    EXPECT_EQ(Pdf.MetaTitle(), "Older");
  }
  {
    // A Length past the end of the file ends the read with false; what was
    // read before stays.
    TDocumentInfoPDF Pdf;
    EXPECT_FALSE(ReadResult(StreamPdf("/W [1 2 1] /Type /Page", Rows, "100000"), Pdf));
    EXPECT_EQ(Pdf.PDFVersion(), "1.4");
    EXPECT_EQ(Pdf.PageCount(), 1);
    EXPECT_EQ(Pdf.MetaTitle(), "");
  }
  {
    // No "endobj" anywhere: object texts run to the end of the file.
    TPdfBuilder P;
    P.Obj(1, "<< /Type /Catalog >>").Obj(2, "<< /Title (Open) /Author (A) >>");
    const size_t T = P.Table("/Root 1 0 R /Info 2 0 R");
    std::string Data = P.End(static_cast<int64_t>(T)).Data;
    for (size_t Pos; (Pos = Data.find("endobj")) != std::string::npos;) Data.replace(Pos, 6, "endobx");
    const TDocumentInfoPDF Pdf = Read(Data);
    // The object text starts with its "2 0 obj" header, which spoils the
    // first key; the rest of the dictionary is still read.
    EXPECT_EQ(Pdf.MetaTitle(), "");
    EXPECT_EQ(Pdf.MetaAuthor(), "A");
    EXPECT_EQ(Pdf.PDFVersion(), "1.4");
  }
}

}  // namespace
}  // namespace tally
