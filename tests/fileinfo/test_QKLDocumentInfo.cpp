#include "fileinfo/QKLDocumentInfo.h"

#include "core/QKLZIPObjects.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace tally {
namespace {

const std::string kDocs = std::string(TALLY_FIXTURES_DIR) + "/documents/";

std::string WriteFile(const QTemporaryDir& ADir, const std::string& AName, const std::string& AData) {
  const std::string Path = ADir.path().toStdString() + "/" + AName;
  std::ofstream(Path, std::ios::binary) << AData;
  return Path;
}

std::string WriteZip(const QTemporaryDir& ADir, const std::string& AName,
                     const std::vector<std::pair<std::string, std::string>>& AMembers) {
  const std::string Path = ADir.path().toStdString() + "/" + AName;
  TZipError Error = zipErrNone;
  const bool Ok = WriteZipFileAtomically(Path, [&](TZipWriter& W) {
    for (const auto& [Name, Data] : AMembers)
      if (!W.AddMember(Name, Data, false)) return false;
    return true;
  }, Error);
  EXPECT_TRUE(Ok);
  return Path;
}

TEST(DocumentInfoTest, RTFInfoGroupRules) {
  struct TCase {
    const char* Text;
    const char* Title;
    int32_t Pages;
    int32_t EditingTime;
  };
  const TCase kCases[] = {
      {"{\\rtf1{\\info{\\title Annual report 2020}{\\nofpages12}{\\edmins5}}}", "Annual report 2020", 12, 300},
      // Escapes stay as written.
      {"{\\rtf1{\\info{\\title Caf\\'e9}}}", "Caf\\'e9", 0, 0},
      // A number too long for 32 bits leaves the count at 0; a later group wins.
      {"{\\info{\\nofpages99999999999}}}", "", 0, 0},
      {"{\\info{\\nofpages3}{\\nofpages4}}}", "", 4, 0},
      // Digits followed by more text: the digit run counts.
      {"{\\info{\\nofpages7x}}}", "", 7, 0},
      {"{\\info{\\nofpages99999999999x}}}", "", 0, 0},
      // Only groups up to the first "}}" count.
      {"{\\info{\\title A}}{\\nofpages5}}", "A", 0, 0},
      // Without "}}" nothing is found; without an info group the whole text is used.
      {"{\\info{\\title A}", "", 0, 0},
      {"{\\rtf1{\\title B}}", "B", 0, 0},
      // Minutes times 60 stay within 32 bits.
      {"{\\info{\\edmins2147483647}}}", "", 0, 2147483647},
  };
  for (const TCase& C : kCases) {
    TDocumentInfo Info;
    Info.ReadRTFText(C.Text);
    EXPECT_EQ(Info.MetaTitle(), C.Title) << C.Text;
    EXPECT_EQ(Info.PageCount(), C.Pages) << C.Text;
    EXPECT_EQ(Info.EditingTime(), C.EditingTime) << C.Text;
  }
}

TEST(DocumentInfoTest, RTFFile) {
  TDocumentInfo Info(kDocs + "report.rtf");
  EXPECT_EQ(Info.FileName(), kDocs + "report.rtf");
  EXPECT_EQ(Info.MetaTitle(), "Annual report 2020");
  EXPECT_EQ(Info.MetaSubject(), "Figures");
  EXPECT_EQ(Info.MetaAuthor(), "Jo Writer");
  EXPECT_EQ(Info.MetaKeywords(), "sales, \\'e9t\\'e9");
  EXPECT_EQ(Info.MetaDescription(), "Draft");
  EXPECT_EQ(Info.MetaCreated(), "yr2020\\mo5\\dy3\\hr10\\min30");
  EXPECT_EQ(Info.MetaModified(), "yr2021\\mo1\\dy2\\hr3\\min4");
  EXPECT_EQ(Info.Revision(), 2);
  EXPECT_EQ(Info.EditingTime(), 300);
  EXPECT_EQ(Info.PageCount(), 12);
  EXPECT_EQ(Info.WordCount(), 345);
  EXPECT_EQ(Info.CharCountWithoutSpaces(), 1800);
  EXPECT_EQ(Info.CharCountWithSpaces(), 2100);
}

TEST(DocumentInfoTest, DOCX) {
  TDocumentInfo Info;
  ASSERT_TRUE(Info.ReadFromFile(kDocs + "report.docx"));
  EXPECT_EQ(Info.MetaTitle(), "R&D Quarterly Report");
  EXPECT_EQ(Info.Title(), Info.MetaTitle());
  EXPECT_EQ(Info.MetaAuthor(), "Jane Roe");
  EXPECT_EQ(Info.Author(), "Jane Roe");
  EXPECT_EQ(Info.MetaSubject(), "Finance");
  EXPECT_EQ(Info.MetaKeywords(), "alpha, beta");
  EXPECT_EQ(Info.MetaDescription(), "Second draft");
  EXPECT_EQ(Info.MetaCreated(), "2024-01-02T03:04:05Z");
  EXPECT_EQ(Info.MetaModified(), "2024-02-03T04:05:06Z");
  EXPECT_EQ(Info.MetaPrinted(), "2024-03-04T05:06:07Z");
  EXPECT_EQ(Info.Revision(), 3);
  EXPECT_EQ(Info.MetaApplication(), "Fixture Writer 1.0");
  EXPECT_EQ(Info.MetaCreatedWith(), "Fixture Writer 1.0");
  EXPECT_EQ(Info.PageCount(), 2);
  EXPECT_EQ(Info.ParagraphCount(), 5);
  EXPECT_EQ(Info.WordCount(), 120);
  EXPECT_EQ(Info.CharCountWithoutSpaces(), 600);
  EXPECT_EQ(Info.CharCountWithSpaces(), 700);
  EXPECT_EQ(Info.EditingTime(), 420);
  EXPECT_EQ(Info.PDFVersion(), "");
}

TEST(DocumentInfoTest, DOCXMembersMissingOrOverTheCap) {
  // A core part that inflates past the extraction cap counts as absent, as
  // does a missing one: the extended properties are still read.
  for (const char* Name : {"core-bomb.docx", "app-only.docx"}) {
    TDocumentInfo Info;
    EXPECT_TRUE(Info.ReadFromFile(kDocs + Name)) << Name;
    EXPECT_EQ(Info.MetaTitle(), "") << Name;
    EXPECT_EQ(Info.PageCount(), 2) << Name;
  }
  QTemporaryDir Dir;
  TDocumentInfo Info;
  // Neither member: false.
  EXPECT_FALSE(Info.ReadFromFile(WriteZip(Dir, "none.docx", {{"word/document.xml", "<w/>"}})));
  // Not a ZIP archive at all.
  EXPECT_FALSE(Info.ReadFromFile(WriteFile(Dir, "junk.docx", "PK\x03\x04 not really")));
  // A core part without cp:revision gives 0.
  EXPECT_TRUE(Info.ReadFromFile(WriteZip(Dir, "core.docx",
      {{"docProps/core.xml", "<cp:coreProperties><dc:title> T </dc:title></cp:coreProperties>"}})));
  EXPECT_EQ(Info.MetaTitle(), "T");
  EXPECT_EQ(Info.Revision(), 0);
}

TEST(DocumentInfoTest, ODT) {
  TDocumentInfo Info;
  ASSERT_TRUE(Info.ReadFromFile(kDocs + "notes.odt"));
  EXPECT_EQ(Info.MetaTitle(), "Field Notes & Sketches");
  EXPECT_EQ(Info.MetaAuthor(), "Max Mustermann");  // dc:creator, not the initial creator
  EXPECT_EQ(Info.MetaSubject(), "Botany");
  EXPECT_EQ(Info.MetaDescription(), "Spring walk");
  EXPECT_EQ(Info.MetaKeywords(), "plants");
  EXPECT_EQ(Info.MetaCreated(), "2024-04-05T06:07:08");
  EXPECT_EQ(Info.MetaModified(), "2024-05-06T07:08:09");
  EXPECT_EQ(Info.MetaPrinted(), "2024-06-07T08:09:10");
  EXPECT_EQ(Info.MetaCreatedWith(), "ODFPY/1.4");
  EXPECT_EQ(Info.MetaApplication(), "ODFPY/1.4");
  EXPECT_EQ(Info.Revision(), 4);
  EXPECT_EQ(Info.PageCount(), 3);
  EXPECT_EQ(Info.ParagraphCount(), 7);
  EXPECT_EQ(Info.WordCount(), 42);
  EXPECT_EQ(Info.CharCountWithSpaces(), 250);
  EXPECT_EQ(Info.CharCountWithoutSpaces(), 210);
  EXPECT_EQ(Info.EditingTime(), 0);

  QTemporaryDir Dir;
  EXPECT_TRUE(Info.ReadFromFile(WriteZip(Dir, "nostats.odt",
      {{"meta.xml", "<office:meta><dc:title>N</dc:title></office:meta>"}})));
  EXPECT_EQ(Info.MetaTitle(), "N");
  EXPECT_EQ(Info.PageCount(), 0);
  EXPECT_EQ(Info.WordCount(), 0);
  EXPECT_FALSE(Info.ReadFromFile(WriteZip(Dir, "nometa.odt", {{"content.xml", "<x/>"}})));
}

TEST(DocumentInfoTest, HTML) {
  TDocumentInfo Info;
  ASSERT_TRUE(Info.ReadFromFile(kDocs + "page.html"));
  EXPECT_EQ(Info.PageCount(), 1);
  EXPECT_EQ(Info.MetaTitle(), "Caf\xC3\xA9 & Bar");
  // dc.creator fills the author only while it is empty; author always wins.
  EXPECT_EQ(Info.MetaAuthor(), "Ann Author");
  // Upper-case tags and meta names in another case are ignored, attribute
  // names in any case are found, empty contents are skipped.
  EXPECT_EQ(Info.MetaKeywords(), "menu, coffee");
  EXPECT_EQ(Info.MetaDescription(), "");
  EXPECT_EQ(Info.MetaApplication(), "Hand Written");
  EXPECT_EQ(Info.MetaModified(), "2024-07-08");

  QTemporaryDir Dir;
  EXPECT_TRUE(Info.ReadFromFile(WriteFile(Dir, "plain.HTM", "<TITLE>Up</TITLE><title>low</title>")));
  EXPECT_EQ(Info.MetaTitle(), "low");
  EXPECT_EQ(Info.PageCount(), 1);
  EXPECT_TRUE(Info.ReadFromFile(WriteFile(Dir, "order.htm",
      "<meta name='author' content='A'><meta name='dc.creator' content='C'>")));
  EXPECT_EQ(Info.MetaAuthor(), "A");
}

// Titles and authors from markup show entities and character references
// decoded, in every markup format; RTF escapes stay as written.
TEST(DocumentInfoTest, MarkupEntitiesAreDecoded) {
  const std::string Title = "R&amp;D &#233;t&#xE9; &lt;draft&gt; &amp;amp;";
  const std::string Author = "O&apos;Brien &quot;Jo&quot; &nbsp;";
  const std::string WantTitle = "R&D \xC3\xA9t\xC3\xA9 <draft> &amp;";
  const std::string WantAuthor = "O'Brien \"Jo\" &nbsp;";  // XML has no such name
  QTemporaryDir Dir;
  const std::vector<std::string> Files = {
      WriteZip(Dir, "e.docx", {{"docProps/core.xml", "<cp:coreProperties><dc:title>" + Title +
                                                          "</dc:title><dc:creator>" + Author +
                                                          "</dc:creator></cp:coreProperties>"}}),
      WriteZip(Dir, "e.odt", {{"meta.xml", "<office:meta><dc:title>" + Title + "</dc:title><dc:creator>" +
                                                Author + "</dc:creator></office:meta>"}}),
  };
  for (const std::string& File : Files) {
    TDocumentInfo Info;
    ASSERT_TRUE(Info.ReadFromFile(File)) << File;
    EXPECT_EQ(Info.Title(), WantTitle) << File;
    EXPECT_EQ(Info.Author(), WantAuthor) << File;
  }
  // HTML has its own long table of names (html5lib and browsers agree).
  TDocumentInfo Html;
  ASSERT_TRUE(Html.ReadFromFile(WriteFile(Dir, "e.html", "<html><head><title>" + Title +
                                                             " Caf&eacute; &copy; 2024</title><meta name=\"author\" "
                                                             "content=\"" + Author + " a&nbsp;b &#150;\"></head></html>")));
  EXPECT_EQ(Html.Title(), WantTitle + " Caf\xC3\xA9 \xC2\xA9 2024");
  EXPECT_EQ(Html.Author(), "O'Brien \"Jo\" \xC2\xA0 a\xC2\xA0" "b \xE2\x80\x93");
  TDocumentInfo Rtf;
  ASSERT_TRUE(Rtf.ReadFromFile(WriteFile(Dir, "e.rtf", "{\\rtf1{\\info{\\title R&amp;D \\'e9}}}")));
  EXPECT_EQ(Rtf.Title(), "R&amp;D \\'e9");
}

TEST(DocumentInfoTest, TheExtensionAloneDecides) {
  QTemporaryDir Dir;
  TDocumentInfo Info;
  Info.SetTag(7);
  // A PDF named .rtf is read as RTF: nothing found, but true.
  EXPECT_TRUE(Info.ReadFromFile(WriteFile(Dir, "x.rtf", "%PDF-1.4\n1 0 obj\n<</Title (T)>>\nendobj\n")));
  EXPECT_EQ(Info.MetaTitle(), "");
  // DOC is accepted and gives nothing.
  EXPECT_TRUE(Info.ReadFromFile(WriteFile(Dir, "x.Doc", "{\\info{\\title T}}}")));
  EXPECT_EQ(Info.MetaTitle(), "");
  EXPECT_FALSE(Info.ReadFromFile(WriteFile(Dir, "x.txt", "<title>T</title>")));
  EXPECT_FALSE(Info.ReadFromFile(WriteFile(Dir, "noext", "<title>T</title>")));
  EXPECT_FALSE(Info.ReadFromFile(Dir.path().toStdString() + "/missing.rtf"));
  EXPECT_EQ(Info.FileName(), "");
  EXPECT_FALSE(Info.ReadFromFile(Dir.path().toStdString()));
  EXPECT_EQ(Info.Tag(), 7);
}

}  // namespace
}  // namespace tally
