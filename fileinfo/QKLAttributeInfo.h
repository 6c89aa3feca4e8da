#pragma once
// TAttributeInfo: the attribute columns of one file: its star rating and
// the target of a link. The file list's attribute reader thread creates one
// object, reads every item with it in turn and copies Link and Rating after
// each read.
//
// * Rating (0..5 stars) is read only for the extensions that carry shell
//   ratings (IsRatedExtension: WMV, WMA, TIFF, TIF, MP4, MP3, MOV, M4A, JPG,
//   JFIF, AVI), through a rating source on the shell's 1..99 scale
//   (QKLShellRating.h); every other file has 0.
// * Link: a symbolic link gives its stored target, also when it leads
//   nowhere (a dangling or looping link); otherwise a .lnk file its shortcut
//   target, a .url file its URL and a .desktop file of Type=Link its URL
//   (QKLShellLinks.h); "" for every other file.
//
// Extensions are compared in upper case. Nothing throws out of a read, and
// a damaged link file only leaves Link empty.
//
// One object is used by one thread at a time; objects share nothing but the
// rating source, which must be usable from any thread.

#include "fileinfo/QKLShellRating.h"

#include <cstdint>
#include <string>

namespace tally {

class TAttributeInfo {
 public:
  // Cleared, Tag 0, ratings from ARatingSource (not owned; it must outlive
  // the object; nullptr: the extended-attribute source); reads the file
  // when the name is not empty.
  explicit TAttributeInfo(const std::string& AFileName = {}, const IRatingSource* ARatingSource = nullptr);

  // FileName and Link become empty, Rating 0.
  void Clear();

  // Clears, keeps the name, and reads rating and link. True when the file
  // exists; false for a missing file, a dangling or looping symbolic link
  // (Link holds its stored target) and a folder (FileName kept, Link and
  // Rating empty otherwise).
  bool ReadFromFile(const std::string& AFileName);

  // The path given to the last read, kept even when the file does not
  // exist; "" before any read.
  const std::string& FileName() const { return FFileName; }
  // The link target or address; "" when the file is no link or a link
  // file's target cannot be read.
  const std::string& Link() const { return FLink; }
  // 0 (none) to 5 stars.
  int32_t Rating() const { return FRating; }

  // The source of ratings for the following reads (not owned; nullptr: the
  // extended-attribute source).
  void SetRatingSource(const IRatingSource* ASource) { FRatingSource = ASource; }

  // The caller's value: 0 after construction; Clear and reads leave it.
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }

 private:
  const IRatingSource* FRatingSource = nullptr;
  std::string FFileName;
  std::string FLink;
  int32_t FRating = 0;
  int32_t FTag = 0;
};

}  // namespace tally
