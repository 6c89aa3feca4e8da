#pragma once
// A list core of generated music files for the list benchmarks: realistic
// paths (a hundred tracks per artist folder), sizes, dates and an audio
// record per item; with AWithOtherRecords also empty text, image and
// checksum records, as a list reading every kind would carry.

#include <memory>
#include <string>

#include "filelist/FileListView.h"

namespace tally::bench {

inline std::unique_ptr<TFileListView> MakeMusicList(int32_t ARows, bool AWithOtherRecords) {
  TFileListViewEnvironment environment;
  environment.StartFolder = "/opt/tally/";
  auto list = std::make_unique<TFileListView>(environment);
  for (int32_t row = 0; row < ARows; ++row) {
    TFileListViewItem item;
    item.FullPath = "/home/user/Music/Artist " + std::to_string(row / 100) + "/Band - Title " +
                    std::to_string(row) + ".mp3";
    item.Ext = "MP3";
    item.Category = 3;
    item.PathLength = static_cast<int32_t>(item.FullPath.size());
    item.FolderLevel = 4;
    item.Size = 4'000'000 + int64_t{row} * 1337;
    item.Date = 45000.5 + row / 1000.0;
    if (AWithOtherRecords) item.TextInfoIndex = list->AppendTextInfo();
    item.AudioInfoIndex = list->AppendAudioInfo(item.FullPath);
    if (AWithOtherRecords) {
      item.ImageInfoIndex = list->AppendImageInfo();
      item.CheckSumInfoIndex = list->AppendCheckSumInfo();
    }
    list->AppendItem(std::move(item));
  }
  return list;
}

}  // namespace tally::bench
