/*
 * Builds ZIP archives in memory and on disk and reads them back, partly with libzip, so the writer
 * is not checked by its own reader alone. Members go in through AddMember, or through BeginMember,
 * Write and EndMember, and Finish completes the archive. WriteZipFileAtomically takes a callback
 * that adds members without calling Finish, while TZipperFilelist makes an archive from a list of
 * paths and a base folder. TZipFileExtractor answers a failure with an empty string, so the tests
 * on damaged archives compare against that.
 */
#include "core/QKLZIPObjects.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

#include "DocWriterTestSupport.h"
#include "core/QKLTextFiles.h"

namespace tally {
namespace {

namespace fs = std::filesystem;
using testing::ListZip;
using testing::MemberNames;
using testing::Slurp;
using testing::DocWriterDir;
using testing::Spit;

class ZipDir : public DocWriterDir {
 protected:
  // Creates the parent folders first, so a test can name a nested file directly, and returns the
  // full path for use in a file list.
  std::string Put(const std::string& name, const std::string& content) const {
    const std::string p = Path(name);
    fs::create_directories(fs::path(p).parent_path());
    Spit(p, content);
    return p;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path().toStdString()))
      names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared
    // with a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// An archive in memory with the given members, all deflated.
std::string ZipBytes(const std::vector<std::pair<std::string, std::string>>& members) {
  // The buffer is declared before the writer, which works on it by reference, and its bytes are
  // taken only after Finish.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TZipWriter writer(buffer);
  for (const auto& [name, data] : members) EXPECT_TRUE(writer.AddMember(name, data, false));
  EXPECT_TRUE(writer.Finish());
  return buffer.data().toStdString();
}

// Writes the value low byte first, as ZIP headers store numbers: 0x12345678 becomes 78 56 34 12.
// The caller must make sure that four bytes exist at the offset.
void PatchU32(std::string& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Sets the uncompressed size of the first member in its local and central
// headers.
void PatchDeclaredSize(std::string& bytes, uint32_t size) {
  // The uncompressed size lies 22 bytes into a local header, and the first local header starts at
  // byte 0. In a central header it lies at 24. Both copies are changed so that they agree with
  // each other.
  PatchU32(bytes, 22, size);
  const size_t central = bytes.find("PK\x01\x02");
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_NE(central, std::string::npos);
  PatchU32(bytes, central + 24, size);
}

// ---------------------------------------------------------------------------
// TZipWriter
// ---------------------------------------------------------------------------

TEST_F(ZipDir, WriterMembersReadBackWithLibzip) {
  // Mostly zero bytes with another value at every seventh position, so text handling that stops at
  // a zero would lose data.
  std::string binary(5000, '\0');
  for (size_t i = 0; i < binary.size(); i += 7) binary[i] = static_cast<char>(i);
  const std::string archive = Path("a.zip");
  // Starts as an error, so the later check for zipErrNone proves that success sets it too.
  TZipError error = zipErrBadCall;
  ASSERT_TRUE(WriteZipFileAtomically(archive, [&](TZipWriter& w) {
    // Covers both ways to add a member. The 5000 bytes are split at 1234 to show that several
    // writes form one continuous member.
    return w.AddMember("mimetype", "text/plain", true) && w.BeginMember("dir/data.bin", false) &&
           w.Write(binary.substr(0, 1234)) && w.Write(binary.substr(1234)) && w.EndMember() &&
           w.AddMember("empty", "", false);
  }, error));
  EXPECT_EQ(error, zipErrNone);

  const auto members = ListZip(archive);  // with libzip's consistency check
  ASSERT_EQ(MemberNames(members), (std::vector<std::string>{"mimetype", "dir/data.bin", "empty"}));
  // Method 0 means stored and 8 means deflated.
  EXPECT_EQ(members[0].Method, 0);
  EXPECT_EQ(members[1].Method, 8);
  EXPECT_EQ(members[1].Size, 5000u);

  // The stored first member sits right after its 30-byte header and name.
  const std::string bytes = Slurp(archive);
  // The name takes bytes 30 to 37, so the data begins at 38. This holds only while the local
  // header carries no extra field.
  EXPECT_EQ(bytes.substr(30, 8), "mimetype");
  EXPECT_EQ(bytes.substr(38, 10), "text/plain");

  TZipFileExtractor extractor(archive);
  EXPECT_EQ(extractor.ExtractToString("dir/data.bin"), binary);  // zero bytes included
  EXPECT_EQ(extractor.ExtractToString("mimetype"), "text/plain");
  EXPECT_EQ(extractor.ExtractToString("empty"), "");
  // A member that is not in the archive gives the same result as the empty one above.
  EXPECT_EQ(extractor.ExtractToString("docProps/core.xml"), "");
}

TEST(ZipWriter, FailingDeviceIsReportedAtEveryPoint) {
  // Sizes of the archive below: find the total once, then fail at points
  // inside the first header, the data, the second member and the directory.
  auto build = [](TZipWriter& w) {
    return w.AddMember("one.xml", std::string(3000, 'x'), false) &&
           w.AddMember("two.xml", "<a/>", true) && w.Finish();
  };
  QBuffer full;
  full.open(QIODevice::WriteOnly);
  {
    TZipWriter w(full);
    ASSERT_TRUE(build(w));
  }
  const qint64 total = full.data().size();
  // The first local header and its name take 37 bytes, so 10 ends inside the header and 40 just
  // inside the data. The end record takes 22 bytes, so total - 30 stops in the directory before
  // it, and total - 1 lacks just the last byte.
  for (qint64 limit : {qint64{0}, qint64{10}, qint64{40}, total / 2, total - 30, total - 1}) {
    testing::FailingDevice device(limit);
    TZipWriter w(device);
    EXPECT_FALSE(build(w)) << limit;
    EXPECT_EQ(w.Error(), zipErrWriteFailed) << limit;
    EXPECT_FALSE(w.AddMember("later", "x", false));  // a failed writer stays failed
  }
  // With room for exactly the whole archive the build succeeds, so the failures above come from
  // the limit and not from the kind of device.
  testing::FailingDevice exact(total);
  TZipWriter w(exact);
  EXPECT_TRUE(build(w));
}

// A file gets its members streamed with the header patched at the end, any
// other device gets them whole: the archives are the same bytes, members
// large enough to be written in several pieces included.
TEST_F(ZipDir, StreamedFileEqualsTheBufferedArchive) {
  std::string text, noise;
  // Multiplying by 7919 modulo 100003 scatters the row numbers: row 1 gives 7919 and row 13 gives
  // 2944. The text still compresses, but is not one trivial repetition.
  for (uint64_t i = 0; text.size() < 6'000'000; ++i) text += "<row r=\"" + std::to_string(i * 7919 % 100003) + "\"/>";
  uint32_t seed = 1;
  // A fixed seed makes the noise identical on every run. The unsigned arithmetic wraps by
  // definition, and the top byte is kept: the first step gives 1103527590, whose top byte is 65.
  // Such data hardly shrinks when deflated.
  for (int i = 0; i < 2'500'000; ++i) noise.push_back(static_cast<char>((seed = seed * 1103515245 + 12345) >> 24));
  // big.xml grows past the size from which a file's member is deflated on
  // a thread of its own: the bytes stay those of the buffered archive.
  auto members = [&](TZipWriter& w) {
    // Headers hold a time, so it is fixed; otherwise archives built at different moments could
    // differ.
    w.SetTimeStamp(2024, 5, 6, 7, 8, 10);
    if (!w.AddMember("small.xml", "<a/>", false) || !w.AddMember("empty", "", false)) return false;
    if (!w.BeginMember("big.xml", false)) return false;
    // substr shortens the last piece when fewer than 100,000 bytes remain.
    for (size_t pos = 0; pos < text.size(); pos += 100'000)
      if (!w.Write(std::string_view(text).substr(pos, 100'000))) return false;
    return w.AddMember("noise.bin", noise, false) && w.AddMember("stored.bin", noise, true) &&
           w.AddMember("last", "z", true);
  };
  // Finish is kept out of the members callback because WriteZipFileAtomically, used at the end,
  // completes the archive itself.
  auto build = [&](TZipWriter& w) { return members(w) && w.Finish(); };
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    TZipWriter w(buffer);
    ASSERT_TRUE(build(w));
  }
  QFile file(QString::fromStdString(Path("streamed.zip")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  {
    TZipWriter w(file);
    ASSERT_TRUE(build(w));
  }
  // Closing flushes what QFile still buffers, so the file is complete before it is read back.
  file.close();
  const std::string streamed = Slurp(Path("streamed.zip"));
  EXPECT_EQ(streamed.size(), static_cast<size_t>(buffer.data().size()));
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of archive; the size
  // check before it still shows the numbers.
  EXPECT_TRUE(streamed == buffer.data().toStdString());
  EXPECT_TRUE(TZipFileExtractor(Path("streamed.zip")).ExtractToString("big.xml") == text);
  EXPECT_EQ(TZipFileExtractor(Path("streamed.zip")).ExtractToString("stored.bin"), noise);
  EXPECT_EQ(MemberNames(ListZip(Path("streamed.zip"))),
            (std::vector<std::string>{"small.xml", "empty", "big.xml", "noise.bin", "stored.bin", "last"}));
  // The same through a save file.
  TZipError error = zipErrNone;
  ASSERT_TRUE(WriteZipFileAtomically(Path("saved.zip"), members, error));
  EXPECT_TRUE(Slurp(Path("saved.zip")) == buffer.data().toStdString());
}

TEST(ZipWriter, CallsOutOfOrder) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TZipWriter w(buffer);
  EXPECT_FALSE(w.Write("x"));
  EXPECT_EQ(w.Error(), zipErrBadCall);

  // A second writer is needed because the first is already in its failed state, which would hide
  // the cause of this error.
  QBuffer buffer2;
  buffer2.open(QIODevice::WriteOnly);
  TZipWriter w2(buffer2);
  ASSERT_TRUE(w2.Finish());
  EXPECT_FALSE(w2.BeginMember("x", false));
  EXPECT_EQ(w2.Error(), zipErrBadCall);
}

TEST_F(ZipDir, FailedBuildKeepsTheOldFileAndLeavesNothingBehind) {
  const std::string target = Put("out.zip", "old content");
  TZipError error = zipErrNone;
  // The first member succeeds and the Write after it has no open member, so the build fails when
  // output has already begun.
  EXPECT_FALSE(WriteZipFileAtomically(target, [](TZipWriter& w) {
    return w.AddMember("a", "b", false) && w.Write("no member open");
  }, error));
  EXPECT_EQ(error, zipErrBadCall);
  EXPECT_EQ(Slurp(target), "old content");
  // The listing covers the whole top folder, so a leftover temporary file under any name would
  // show up.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"out.zip"}));

  // The parent folder does not exist and is not created, so this fails at opening, before any
  // member matters.
  EXPECT_FALSE(WriteZipFileAtomically(Path("missing/out.zip"),
                                      [](TZipWriter& w) { return w.AddMember("a", "b", false); }, error));
  EXPECT_EQ(error, zipErrOpenFailed);
}

// ---------------------------------------------------------------------------
// Member names and TZipperFilelist
// ---------------------------------------------------------------------------

TEST(ZipMemberNames, OemCodePageOfTheAnsiCodePage) {
  struct Case {
    int Ansi;
    const char* Name;
    std::string Bytes;
  };
  // Names go in as UTF-8 and come out in the OEM code page that belongs to the ANSI one: C3 9C
  // under 1252 becomes the single byte 9A. The literals are split before "bersicht" because its b
  // would otherwise be read as another hex digit of the escape.
  const Case cases[] = {
      {1252, "\xC3\x9C" "bersicht.xml", "\x9A" "bersicht.xml"},
      {1250, "\xC5\x82.xml", "\x88.xml"},
      {1251, "\xD0\xAF.xml", "\x9F.xml"},
      {1253, "\xCE\xA9.xml", "\x97.xml"},
      {1252, "\xE2\x82\xAC.xml", "?.xml"},  // CP850 has no euro sign
      {1251, "xl/workbook.xml", "xl/workbook.xml"},
  };
  // The code page setting outlives this test, so the old value is kept and put back after the
  // loop.
  const int saved = SystemAnsiCodePage();
  for (const Case& c : cases) {
    ASSERT_TRUE(SetSystemAnsiCodePage(c.Ansi));
    EXPECT_EQ(ZipMemberName(c.Name), c.Bytes) << c.Ansi << " " << c.Name;
  }
  SetSystemAnsiCodePage(saved);
  EXPECT_EQ(OemCodePageForAnsi(1252), 850);
  EXPECT_EQ(OemCodePageForAnsi(1250), 852);
  EXPECT_EQ(OemCodePageForAnsi(1251), 866);
  EXPECT_EQ(OemCodePageForAnsi(1253), 737);
}

TEST_F(ZipDir, ZipperNamesMembersRelativeToTheBaseFolder) {
  const std::string rels = Put("x.temp/_rels/.rels", "<r/>");
  const std::string book = Put("x.temp/xl/workbook.xml", "<w/>");
  const std::string umlaut = Put("x.temp/\xC3\x9C" "bersicht.xml", "<u/>");
  TZipperFilelist zipper(Path("x.xlsx"), {rels, book, Path("x.temp/xl"), umlaut});
  // Until a base folder is set, it is the folder of the first path in the list. That would be
  // wrong for this package, whose root is one level higher.
  EXPECT_EQ(zipper.BaseFolder(), Path("x.temp/_rels/"));
  zipper.SetBaseFolder(Path("x.temp"));
  // The folder was passed without a trailing slash and comes back with one.
  EXPECT_EQ(zipper.BaseFolder(), Path("x.temp/"));
  ASSERT_TRUE(zipper.Zip());
  EXPECT_EQ(zipper.LastError(), zipErrNone);
  const auto members = ListZip(Path("x.xlsx"));
  // Folders are left out; the name is in CP850, not UTF-8.
  EXPECT_EQ(MemberNames(members),
            (std::vector<std::string>{"_rels/.rels", "xl/workbook.xml", "\x9A" "bersicht.xml"}));
  for (const auto& m : members) EXPECT_EQ(m.Method, 8);
  EXPECT_EQ(TZipFileExtractor(Path("x.xlsx")).ExtractToString("xl/workbook.xml"), "<w/>");

  // An existing target is never replaced.
  const std::string before = Slurp(Path("x.xlsx"));
  // The first call created the target, so repeating it on the same object meets an existing file.
  EXPECT_FALSE(zipper.Zip());
  EXPECT_EQ(zipper.LastError(), zipErrTargetExists);
  EXPECT_EQ(Slurp(Path("x.xlsx")), before);
}

TEST_F(ZipDir, ZipperFailsOnAMissingFileAndLeavesNoArchive) {
  const std::string rels = Put("m.temp/_rels/.rels", "<r/>");
  const std::string book = Put("m.temp/xl/workbook.xml", "<w/>");
  // Three ways for a path to be missing: no such file in a real folder, no such folder, and a path
  // that runs through a regular file, which systems may report with a different error.
  for (const std::string& missing : {Path("m.temp/missing.xml"), Path("m.temp/nofolder/x.xml"),
                                     rels + "/under-a-file"}) {
    SCOPED_TRACE(missing);
    // The missing path stands between two good ones, so a valid first entry must not leave a
    // partial archive.
    TZipperFilelist zipper(Path("m.xlsx"), {rels, missing, book});
    zipper.SetBaseFolder(Path("m.temp"));
    EXPECT_FALSE(zipper.Zip());
    EXPECT_EQ(zipper.LastError(), zipErrFileMissing);
    EXPECT_FALSE(std::filesystem::exists(Path("m.xlsx")));
    // Nor a temporary file beside it.
    for (const auto& entry : std::filesystem::directory_iterator(Path("")))
      EXPECT_EQ(entry.path().filename().string().find("m.xlsx"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(ZipErrorToStr(zipErrFileMissing), "file missing");
}

TEST_F(ZipDir, ZipperStoresTheFirstEntryAndStripsOnlyALeadingBaseFolder) {
  const std::string base = Path("base/");
  const std::string mime = Put("base/mimetype", "application/x");
  const std::string content = Put("base/content.xml", "<c/>");
  // A path that holds the base folder in its middle keeps its full text.
  const std::string nested = Put(Path("").substr(1) + "base/other.xml", "<o/>");
  // With a test folder /tmp/d, the base is /tmp/d/base/ and nested is /tmp/d/tmp/d/base/other.xml.
  // The base occurs at position 6, not 0, so only a check at the start of the path leaves it
  // alone. These two asserts confirm that setup.
  ASSERT_NE(nested.find(base), 0u);
  ASSERT_NE(nested.find(base), std::string::npos);

  TZipperFilelist zipper(Path("doc.ods"), {mime, content, nested});
  zipper.SetBaseFolder(base);
  // Applies to the first entry only; the second is still deflated. OpenDocument packages want an
  // uncompressed mimetype member in front.
  zipper.SetStoreFirstEntry(true);
  ASSERT_TRUE(zipper.Zip());
  const auto members = ListZip(Path("doc.ods"));
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].Name, "mimetype");
  EXPECT_EQ(members[0].Method, 0);
  EXPECT_EQ(members[1].Name, "content.xml");
  EXPECT_EQ(members[1].Method, 8);
  EXPECT_EQ(members[2].Name, nested);

  // With no first path to derive a folder from, the base folder stays empty.
  TZipperFilelist empty(Path("e.zip"), {});
  EXPECT_EQ(empty.BaseFolder(), "");
}

// ---------------------------------------------------------------------------
// TZipFileExtractor on archives from outside
// ---------------------------------------------------------------------------

TEST_F(ZipDir, ExtractorRefusesOversizedAndDamagedMembers) {
  // One byte over the limit, and all zeros, so it deflates to a small archive.
  const std::string big(kMaxExtractedMemberSize + 1, '\0');
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  std::vector<Case> cases;
  {
    std::string huge = ZipBytes({{"docProps/core.xml", "hello"}});
    // 0xFFFFFFF0 stays below 0xFFFFFFFF, which ZIP reserves to mark a 64-bit size kept elsewhere.
    PatchDeclaredSize(huge, 0xFFFFFFF0u);  // declares nearly 4 GiB
    cases.push_back({"declares a huge size", huge});
  }
  cases.push_back({"over the cap", ZipBytes({{"docProps/core.xml", big}})});
  {
    std::string lying = ZipBytes({{"docProps/core.xml", big}});
    // The declared size passes any check against the cap, so the limit has to hold while inflating
    // as well.
    PatchDeclaredSize(lying, 100);  // declares little, inflates to more than the cap
    cases.push_back({"declares less than it holds", lying});
  }
  {
    std::string crc = ZipBytes({{"docProps/core.xml", "hello world"}});
    // The checksum lies at 14 in the local header and at 16 in the central one. Both get the same
    // wrong value, so only comparing it with the data reveals the damage.
    PatchU32(crc, 14, 0x12345678);
    const size_t central = crc.find("PK\x01\x02");
    PatchU32(crc, central + 16, 0x12345678);
    cases.push_back({"wrong checksum", crc});
  }
  {
    std::string cut = ZipBytes({{"docProps/core.xml", std::string(4000, 'a')}});
    // The directory sits at the end of an archive, so half the bytes leave none to find.
    cases.push_back({"cut short", cut.substr(0, cut.size() / 2)});
  }
  // Begins with a valid local header signature, but no directory follows.
  cases.push_back({"no archive", "PK\x03\x04 this is not a zip file at all"});
  cases.push_back({"empty file", ""});

  for (const Case& c : cases) {
    const std::string path = Put("crafted.docx", c.Bytes);
    EXPECT_EQ(TZipFileExtractor(path).ExtractToString("docProps/core.xml"), "") << c.Name;
  }
  EXPECT_EQ(TZipFileExtractor(Path("none.docx")).ExtractToString("docProps/core.xml"), "");
  EXPECT_EQ(TZipFileExtractor(Path("")).ExtractToString("docProps/core.xml"), "");  // a folder

  // Just below the cap is still read.
  const std::string path = Put("ok.docx", ZipBytes({{"meta.xml", big.substr(1)}}));
  // Dropping one byte from big leaves exactly kMaxExtractedMemberSize, so the cap itself is still
  // allowed and the first refused size is one more.
  EXPECT_EQ(TZipFileExtractor(path).ExtractToString("meta.xml").size(), kMaxExtractedMemberSize);
}

}  // namespace
}  // namespace tally
