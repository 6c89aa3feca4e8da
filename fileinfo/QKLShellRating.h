#pragma once
// Star ratings of files. The rating columns speak the scale of the Windows
// shell's rating property (1 to 99; 0 for none), which the file list turns
// into 0 to 5 stars with fixed thresholds. Linux has no shell store of
// ratings, so a rating source stands in for it: the one built here reads
// the extended attribute "user.baloo.rating" that desktop file indexers
// write (0 to 10 half stars) and gives it on the shell's scale, so the
// thresholds stay as they are.
//
// Deliberately not here: ratings embedded in the files themselves (XMP
// packets, ID3 POPM frames, ASF attributes) and any writing of ratings.
//
// Sources are stateless; one object may serve every thread at once.

#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

// Where ratings come from.
class IRatingSource {
 public:
  virtual ~IRatingSource() = default;
  // The file's rating on the shell's scale of 1 to 99; 0 when it has none
  // or it cannot be read.
  virtual int32_t ShellRating(const std::string& AFileName) const = 0;
};

// The extended attribute that holds a file's rating in half stars.
inline constexpr const char* kRatingAttributeName = "user.baloo.rating";

// Reads kRatingAttributeName (following symbolic links). A value that is
// no decimal number, or a file system without user attributes, gives 0.
class TXattrRatingSource final : public IRatingSource {
 public:
  int32_t ShellRating(const std::string& AFileName) const override;
};

// Half stars (0..10; more counts as 10) on the shell's scale: stars =
// (half stars + 1) / 2, and 1..5 stars become 1, 25, 50, 75, 99; 0 or less
// gives 0.
int32_t HalfStarsToShellRating(int32_t AHalfStars);

// Stars 0..5 of a value on the shell's scale: 0 or less 0, 1..11 one star,
// 12..35 two, 36..66 three, 67..85 four, 86 and more five.
int32_t ShellRatingToStars(int32_t AShellRating);

// The source used when a caller names none (a TXattrRatingSource).
const IRatingSource& DefaultRatingSource();

// The file's stars (0..5) from the source.
int32_t GetShellFileRating(const std::string& AFileName, const IRatingSource& ASource = DefaultRatingSource());

// Whether files of this extension (upper case, without dot) carry ratings
// the shell knows: WMV, WMA, TIFF, TIF, MP4, MP3, MOV, M4A, JPG, JFIF, AVI.
// JPEG and PNG are not among them; stored lists rely on the exact set.
bool IsRatedExtension(std::string_view AUpperExtension);

}  // namespace tally
