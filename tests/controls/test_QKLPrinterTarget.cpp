#include "controls/QKLPrinterTarget.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tally {
namespace {

TEST(QKLPrinterTarget, NoPrinterMeansNoJob) {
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
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) return;
  QProcess info;
  info.start("pdfinfo", {file});
  ASSERT_TRUE(info.waitForFinished(-1));
  const std::string out = info.readAllStandardOutput().toStdString();
  const size_t at = out.find("Pages:");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(std::stoi(out.substr(at + 6)), pages);
}

}  // namespace
}  // namespace tally
