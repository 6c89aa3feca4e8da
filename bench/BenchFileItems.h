#pragma once
// The made-up file items of the list benchmarks: item i of a list of
// archive files, names in a scrambled order (so sorts have work to do),
// extensions cycling through five types, sizes and dates from the name.

#include "filelist/FileListView.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace tally::bench {

inline TFileListViewItem BenchFileItem(int32_t AIndex) {
  static constexpr const char* kExtensions[] = {"jpg", "txt", "mp3", "pdf", "dat"};
  const uint32_t key = static_cast<uint32_t>(AIndex) * 2654435761u;
  const char* ext = kExtensions[AIndex % 5];
  char name[64];
  std::snprintf(name, sizeof(name), "file_%010u.%s", key, ext);
  TFileListViewItem item;
  item.FullPath = std::string("/data/archive/2024/") + name;
  item.Ext = ext;
  item.Size = static_cast<int64_t>(key % 10000000u);
  item.Date = 45000.0 + (key % 1000u);
  item.PathLength = static_cast<int32_t>(item.FullPath.size());
  item.FolderLevel = 3;
  return item;
}

}  // namespace tally::bench
