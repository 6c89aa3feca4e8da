/*
 * Runs print jobs through TImageAndPrintObj onto a QPrinter that writes to a file, so most tests
 * need no real printer. The job object owns its target, while a target made from a QPrinter
 * pointer only borrows the printer, which must outlive the job. A job is checked with Ok, gets its
 * font and ResetCursor, then its lines, and Finish tells whether the output was really written.
 * The failing jobs must also give a reason and leave an existing file as it was.
 */
#include "controls/QKLPrinterTarget.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace tally {
namespace {

TEST(QKLPrinterTarget, NoPrinterMeansNoJob) {
  // An unknown name falls back to the default printer, so on a machine with printers this job
  // could start.
  if (TQKLPrinterTarget::HasPrinters()) GTEST_SKIP() << "this machine has printers";
  auto obj = TImageAndPrintObj::CreatePrinterOrAuto(false, "File List",
                                                    std::make_unique<TQKLPrinterTarget>("no such printer"));
  EXPECT_FALSE(obj->Ok());
  EXPECT_FALSE(obj->LastError().empty());
  obj->WriteLine("goes nowhere", taLeftJustify, true);
  EXPECT_FALSE(obj->Finish());
}

TEST(QKLPrinterTarget, UnknownNameKeepsTheDefaultPrinter) {
  TQKLPrinterTarget target("surely not a printer name");
  EXPECT_EQ(target.Printer()->printerName(), QPrinterInfo::defaultPrinterName());
}

TEST(QKLPrinterTarget, PrintsToTheFileTheDialogChose) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("printed.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFileName(file);
  auto obj = TImageAndPrintObj::CreatePrinterOrAuto(false, "File List", std::make_unique<TQKLPrinterTarget>(&printer));
  ASSERT_TRUE(obj->Ok()) << obj->LastError();
  obj->SetFontName("DejaVu Sans");
  obj->SetFooter(true);
  obj->SetFooterTextRight("Page %PAGE_NUMBER%");
  obj->ResetCursor();
  for (int i = 0; i < 120; ++i) obj->WriteLine("Row " + std::to_string(i), taLeftJustify, true);
  const int pages = obj->PageNumber();
  EXPECT_GE(pages, 2);
  ASSERT_TRUE(obj->Finish()) << obj->LastError();
  ASSERT_TRUE(QFileInfo(file).size() > 0);
  // Without pdfinfo the test ends here, with the file's size as its last check.
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) return;
  QProcess info;
  info.start("pdfinfo", {file});
  ASSERT_TRUE(info.waitForFinished(-1));
  const std::string out = info.readAllStandardOutput().toStdString();
  const size_t at = out.find("Pages:");
  ASSERT_NE(at, std::string::npos) << out;
  // "Pages:" is six characters long, and stoi skips the blanks between it and the number.
  EXPECT_EQ(std::stoi(out.substr(at + 6)), pages);
}

std::string ReadAll(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Prints ARows lines through a printer set to print into AFile; the job's
// result, and in AError the target's reason.
bool PrintRowsInto(const QString& AFile, int ARows, int* AError = nullptr) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFileName(AFile);
  auto owned = std::make_unique<TQKLPrinterTarget>(&printer);
  // Taken before the move, because the job owns the target afterwards. It stays valid until obj
  // goes out of scope, so the error can be read after Finish.
  TQKLPrinterTarget* target = owned.get();
  auto obj = TImageAndPrintObj::CreatePrinterOrAuto(false, "File List", std::move(owned));
  bool ok = obj->Ok();
  if (ok) {
    obj->SetFontName("DejaVu Sans");
    obj->ResetCursor();
    for (int i = 0; i < ARows; ++i) obj->WriteLine("Row " + std::to_string(i) + " of the list", taLeftJustify, true);
    ok = obj->Finish();
  }
  if (AError != nullptr) *AError = target->LastError();
  return ok;
}

// QPrinter reports no write errors: on a full disk the job must still fail,
// keep the old file and say why.
TEST(QKLPrinterTarget, APrintIntoAFullFileSystemKeepsTheOldFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.filePath("fs").toStdString();
  std::filesystem::create_directory(folder);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=600k,mode=0755") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
  }
  // Declared after dir, so it is destroyed first and the mount is gone before the temporary folder
  // is removed. It also runs when an ASSERT leaves the test early.
  struct Unmount {
    std::string Folder;
    ~Unmount() { ::umount2(Folder.c_str(), MNT_DETACH); }
  } unmount{folder};
  const QString pdf = QString::fromStdString(folder + "/p.pdf");
  ASSERT_TRUE(PrintRowsInto(pdf, 10));
  const std::string old = ReadAll(pdf.toStdString());
  // ReadAll gives an empty string for a file it cannot open, so without this check the later
  // comparison could pass on two empty strings.
  ASSERT_GT(old.size(), 0u);
  // About 16 KiB left.
  struct statvfs fs {};
  ASSERT_EQ(0, ::statvfs(folder.c_str(), &fs));
  // The stream is a temporary that closes at the end of the statement, so the space is really
  // taken before the next print.
  std::ofstream(folder + "/filler", std::ios::binary)
      << std::string(static_cast<size_t>(fs.f_bavail) * fs.f_bsize - 16 * 1024, 'f');

  int error = 0;
  EXPECT_FALSE(PrintRowsInto(pdf, 1000, &error));
  EXPECT_EQ(ENOSPC, error);
  EXPECT_EQ(old, ReadAll(pdf.toStdString()));
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  // Nothing but the two known files may remain, so a failed print must clear away whatever it
  // wrote on the side.
  EXPECT_EQ((std::set<std::string>{"filler", "p.pdf"}), names);
}

// The reason of a failed job, and a dangling link as the file to print into.
TEST(QKLPrinterTarget, FailedJobsSayWhyAndLinksStay) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QPrinter printer(QPrinter::HighResolution);
  // The folder "gone" is never created, so the job already fails at BeginJob.
  printer.setOutputFileName(dir.filePath("gone/p.pdf"));
  TQKLPrinterTarget missing(&printer);
  EXPECT_FALSE(missing.BeginJob("File List"));
  EXPECT_EQ(ENOENT, missing.LastError());
  EXPECT_EQ("No such file or directory", missing.LastErrorText());

  const std::string link = dir.filePath("link.pdf").toStdString();
  // The relative target is resolved from the link's own folder, so the output lands in dir as
  // printed.pdf. Replacing the link with a finished file would make the is_symlink check fail.
  std::filesystem::create_symlink("printed.pdf", link);
  ASSERT_TRUE(PrintRowsInto(QString::fromStdString(link), 20));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_GT(std::filesystem::file_size(dir.filePath("printed.pdf").toStdString()), 0u);
}

}  // namespace
}  // namespace tally
