#pragma once
// Helpers shared by the file list tests: fixed surroundings for a list and a
// view port that records what the list told it.

#include "filelist/FileListView.h"

#include <ostream>
#include <string>
#include <vector>

namespace tally {

inline void PrintTo(const TFileListViewColumnVisInfoRec& rec, std::ostream* os) {
  *os << "{" << rec.ColumnIndex << ", " << (rec.Visible ? "shown" : "hidden") << "}";
}

inline void PrintTo(const TFileListViewColumnTypeIndexRec& rec, std::ostream* os) {
  *os << "{" << rec.ColumnType << ", " << rec.Index << "}";
}

}  // namespace tally

namespace tally::filelisttest {

// Surroundings that do not depend on the machine.
inline TFileListViewEnvironment TestEnvironment() {
  TFileListViewEnvironment environment;
  environment.ShortDateFormat = "dd/mm/yyyy";
  environment.LongTimeFormat = "hh:nn:ss";
  environment.StartFolder = "/opt/tally/";
  environment.MonospaceFontName = "Test Mono";
  return environment;
}

// Records every notification as a short text ("rows 3", "rebuild 1 1 1",
// "cleared", "repaint") and answers header queries from `headerWidths`.
class RecordingPort : public TFileListViewPort {
 public:
  std::vector<std::string> calls;
  std::vector<int32_t> headerWidths;
  int32_t clientWidth = 0;

  void RowCountChanged(int32_t ARowCount) override {
    calls.push_back("rows " + std::to_string(ARowCount));
  }
  void RepaintAll() override { calls.push_back("repaint"); }
  void ColumnsRebuilt(bool ACaptions, bool AWidths, bool ACount) override {
    calls.push_back(std::string("rebuild ") + (ACaptions ? "1" : "0") + " " + (AWidths ? "1" : "0") +
                    " " + (ACount ? "1" : "0"));
  }
  void ColumnsCleared() override { calls.push_back("cleared"); }
  int32_t HeaderColumnCount() const override { return static_cast<int32_t>(headerWidths.size()); }
  int32_t HeaderColumnWidth(int32_t AColumn) const override {
    return AColumn >= 0 && static_cast<size_t>(AColumn) < headerWidths.size()
               ? headerWidths[static_cast<size_t>(AColumn)]
               : 0;
  }
  int32_t ClientWidth() const override { return clientWidth; }
};

// The kinds of the shown columns, in header order.
inline std::vector<TFileListViewColumnType> VisibleKinds(const TFileListView& list) {
  std::vector<TFileListViewColumnType> kinds;
  for (int32_t index : list.VisibleColumns()) {
    kinds.push_back(list.ColumnInfos()[static_cast<size_t>(index)].ColumnType);
  }
  return kinds;
}

}  // namespace tally::filelisttest
