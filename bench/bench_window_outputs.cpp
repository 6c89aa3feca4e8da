// The main window's outputs with a list of 150,000 items, offscreen:
//  - the preview rebuild of each storage format (what a format switch or a
//    list change costs the window), text previews capped as the window
//    shows them,
//  - the picture size decision before a picture is saved or copied,
//  - drawing and saving a PNG about 30,000 pixels high (the largest picture
//    the window lets through), from a prepared copy of the list.
// The full TXT and DIF texts of all rows are built once each, for scale.
#include "BenchFileItems.h"
#include "BenchWindowApp.h"
#include "app/u_prog.h"
#include "core/QKLImageAndPrintObj.h"
#include "filelist/FileListView.h"
#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

using namespace tally;

namespace {

constexpr int32_t kItems = 150000;
// Rows of the picture benchmark: about 30,000 pixels at the default layout.
constexpr int32_t kPictureRows = 1550;

QApplication& App() { return bench::BenchWindowApp("bench_window_outputs"); }

void AddItems(TFileListView& AList, int32_t ACount) {
  for (int32_t i = 0; i < ACount; ++i) AList.AppendItem(bench::BenchFileItem(i));
}

Tprog& Window() {
  App();
  static std::unique_ptr<Tprog> window = [] {
    auto w = std::make_unique<Tprog>();
    AddItems(w->List(), kItems);
    return w;
  }();
  return *window;
}

void BM_PreviewRebuild(benchmark::State& state, StorageFormatIndex AFormat) {
  Tprog& window = Window();
  window.SetStorageFormat(AFormat);
  for (auto _ : state) window.CreatePreview();
  state.counters["items"] = kItems;
}
BENCHMARK_CAPTURE(BM_PreviewRebuild, TXT, sfTXT)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_PreviewRebuild, CSV, sfCSV)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_PreviewRebuild, HTML, sfHTML)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_PreviewRebuild, DIF, sfDIF)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_PreviewRebuild, PNG, sfPNG)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_PreviewRebuild, Print, sfPrint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_PreviewRebuild, XLSX, sfXLSX)->Unit(benchmark::kMillisecond)->Iterations(5);

// For scale: the whole text of every row, as saving builds it.
void BM_FullText(benchmark::State& state, int32_t AKind) {
  Tprog& window = Window();
  std::string text;
  for (auto _ : state) {
    window.List().BuildExportText(AKind, text);
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK_CAPTURE(BM_FullText, TXT, TFileListView::kExportTextTXT)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_FullText, DIF, TFileListView::kExportTextDIF)->Unit(benchmark::kMillisecond)->Iterations(2);

// For comparison: a preview of every row, as the window built it before the
// cap (the whole text into the preview's text box).
void BM_UncappedPreview(benchmark::State& state, int32_t AKind) {
  Tprog& window = Window();
  QPlainTextEdit memo;
  memo.setLineWrapMode(QPlainTextEdit::NoWrap);
  memo.resize(800, 300);
  std::string text;
  for (auto _ : state) {
    window.List().BuildExportText(AKind, text);
    memo.setPlainText(QString::fromStdString(text));
  }
}
BENCHMARK_CAPTURE(BM_UncappedPreview, TXT, TFileListView::kExportTextTXT)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_UncappedPreview, DIF, TFileListView::kExportTextDIF)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PictureSizeDecision(benchmark::State& state, int32_t AMode) {
  Tprog& window = Window();
  TFileListView::TFileListViewExportImageSize size;
  for (auto _ : state) {
    size = window.List().GetExportImageSize(AMode, kIPOMaxPictureSide);
    benchmark::DoNotOptimize(size.MaxRows);
  }
  state.counters["fits"] = size.Fits ? 1 : 0;
  state.counters["max_rows"] = static_cast<double>(size.MaxRows);
}
BENCHMARK_CAPTURE(BM_PictureSizeDecision, Image, TFileListView::kExportRenderImage)
    ->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_PictureSizeDecision, PrintLayout, TFileListView::kExportRenderPrintLayoutImage)
    ->Unit(benchmark::kMillisecond)->Iterations(10);

// The largest picture the window lets through: prepared on the window's
// side, drawn and saved as PNG as the worker does.
void BM_DrawAndSaveTallPng(benchmark::State& state) {
  App();
  static TFileListView list;
  if (list.GetFileCount() == 0) AddItems(list, kPictureRows);
  QTemporaryDir dir;
  const std::string path = dir.filePath("tall.png").toStdString();
  int64_t height = 0;
  int64_t width = 0;
  for (auto _ : state) {
    const TFileListView::TFileListViewPreparedRender render = list.PrepareRender(TFileListView::kExportRenderImage);
    const std::unique_ptr<TImageAndPrintObj> picture = TFileListView::CreatePreparedImage(render);
    width = picture->Width();
    height = picture->Height();
    if (!picture->SaveAsPNG(path)) state.SkipWithError(picture->LastError().c_str());
  }
  state.counters["width"] = static_cast<double>(width);
  state.counters["height"] = static_cast<double>(height);
}
BENCHMARK(BM_DrawAndSaveTallPng)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
