// tallybench render: the picture and print renderer on a generated table,
// so that its speed, its size limits and its files can be checked without
// a file list. Pictures use the list's picture layout (a small picture that
// grows), pdf the print layout on A4 pages.
#include "tallybench.h"

#include "core/QKLImageAndPrintObj.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace tallybench {

namespace {

// Builds a table in memory, draws it on a picture or a PDF target and writes the file, timing the
// drawing and the writing apart. After the target is created, both kinds go through the same font,
// header and DrawTable calls; they part again only at the end, where a PDF is finished and a
// picture is saved in its format.
constexpr const char* kRenderSynopsis =
    "render ROWS COLS --format png|jpg|bmp|pdf --out FILE [--font NAME] [--header]";

int RunRender(const Args& args) {
  if (args.size() < 2) return Usage(kRenderSynopsis);
  const long rows = std::strtol(args[0].c_str(), nullptr, 10);
  const long cols = std::strtol(args[1].c_str(), nullptr, 10);
  std::string format, out, font = "DejaVu Sans";
  bool header = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--format" && i + 1 < args.size())
      format = args[++i];
    else if (args[i] == "--out" && i + 1 < args.size())
      out = args[++i];
    else if (args[i] == "--font" && i + 1 < args.size())
      font = args[++i];
    else if (args[i] == "--header")
      header = true;
    else
      return Usage(kRenderSynopsis);
  }
  // ROWS may be 0, which draws a table without data rows, but at least one column is required. The
  // format is checked here, so the last else branches further down can only mean bmp.
  if (rows < 0 || cols < 1 || out.empty() ||
      (format != "png" && format != "jpg" && format != "bmp" && format != "pdf"))
    return Usage(kRenderSynopsis);

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "tallybench";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);

  tally::TIPOColumnInfoRecArr columns;
  // The second of every three columns is right-justified: c = 1, 4, 7, titled "Column 2", "Column
  // 5", "Column 8". The cell loop uses the same test to put numbers there.
  for (long c = 0; c < cols; ++c)
    columns.push_back({c % 3 == 1 ? tally::taRightJustify : tally::taLeftJustify, "Column " + std::to_string(c + 1)});
  tally::TStrArray2D table(static_cast<size_t>(rows));
  for (long r = 0; r < rows; ++r)
    for (long c = 0; c < cols; ++c)
      table[static_cast<size_t>(r)].push_back(c % 3 == 1 ? std::to_string(r * 7919 % 100000)
                                                         : "cell " + std::to_string(r) + "/" + std::to_string(c));

  // The clock starts after the table is built; draw_ms covers creating the target, its settings
  // and DrawTable.
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<tally::TImageAndPrintObj> obj;
  if (format == "pdf") {
    obj = tally::TImageAndPrintObj::CreatePrinterOrAuto(false, "File List",
                                                       std::make_unique<tally::TIPOPdfTarget>(out));
  } else {
    obj = tally::TImageAndPrintObj::CreateImage(10, 10, tally::clWhite);
    obj->SetAutoSize(true);
  }
  obj->SetFontName(font);
  obj->ResetCursor();
  // --header switches on the footer as well, and both are set before DrawTable.
  if (header) {
    obj->SetHeader(true);
    obj->SetHeaderTextLeft("File List");
    obj->SetFooter(true);
    obj->SetFooterTextCenter("Page %PAGE_NUMBER%");
  }
  obj->DrawTable(true, columns, table);
  const auto drawn = std::chrono::steady_clock::now();
  bool ok = false;
  if (format == "pdf")
    ok = obj->Finish();
  else if (format == "png")
    ok = obj->SaveAsPNG(out);
  else if (format == "jpg")
    ok = obj->SaveAsJPG(out);
  else
    ok = obj->SaveAsBMP(out);
  const auto done = std::chrono::steady_clock::now();
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };

  // Size and times are printed even when writing failed; the exit code tells the two cases apart.
  std::cout << "size\t" << obj->Width() << " x " << obj->Height() << "\n"
            << "pages\t" << obj->PageNumber() << "\n"
            << "draw_ms\t" << ms(start, drawn) << "\n"
            << "write_ms\t" << ms(drawn, done) << "\n";
  if (!ok) {
    std::cerr << "tallybench: " << (obj->LastError().empty() ? "not written" : obj->LastError()) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

TALLYBENCH_COMMAND("render", kRenderSynopsis, RunRender);

}  // namespace tallybench
