// tallybench info: the properties the readers find in one file, as
// key=value lines, for comparison with other tools.
//   tallybench info FILE
// Each section below runs one reader and prints its keys only when that
// reader recognised the file, so a picture prints no text keys and a text
// file no picture keys. A new reader adds one section function and one line
// in kSections; keys are lower case and stay stable, since scripts compare
// them.
#include "tallybench.h"

#include "fileinfo/QKLImageInfo.h"
// --- audio readers (begin) ---
#include "fileinfo/QKLAudioInfo.h"
#include "fileinfo/QKLAudioInfoMP3.h"
#include "fileinfo/QKLBinaryReader.h"
// --- audio readers (end) ---
#include "fileinfo/QKLVideoInfo.h"  // video reader
#include "fileinfo/QKLDocumentInfo.h"  // document reader
// --- text, attribute and volume readers (begin) ---
#include "fileinfo/QKLAttributeInfo.h"
#include "fileinfo/QKLTextInfo.h"
#include "fileinfo/QKLVolumeInfo.h"

#include <filesystem>
// --- text, attribute and volume readers (end) ---

#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace tallybench {

namespace {

constexpr const char* kInfoSynopsis = "info FILE";

using InfoSection = void (*)(const std::string& file, std::ostream& out);

// Picture headers: printed for every file whose image format was recognised.
// aspect is the reduced ratio with the larger number first ("16:9"),
// empty while a side is below 1.
void ImageSection(const std::string& file, std::ostream& out) {
  tally::TImageInfo info;
  info.ReadFromFile(file);
  if (info.Format() == tally::iifUnknow) return;
  out << "width=" << info.Width() << '\n'
      << "height=" << info.Height() << '\n'
      << "colordepth=" << info.ColorDepth() << '\n'
      << "resx=" << info.ResolutionX() << '\n'
      << "resy=" << info.ResolutionY() << '\n'
      << "resunit=" << info.ResolutionUnit() << '\n'
      << "images=" << info.ImageCount() << '\n'
      << "aspect=" << info.AspectRatioStr() << '\n';
}

// --- audio readers (begin) ---
// Audio files (the extensions and signatures the audio reader knows):
// printed when a format reader read the file. Texts are cleaned as the
// audio columns show them (line breaks made blanks); channels is "Mono",
// "Stereo", "MultiChannel" or "Unknown"; bitrate is in kbit/s, duration in
// seconds. MP1/MP2/MP3 files add the MPEG version and layer of the frame
// the scan accepted behind the ID3v2 tag.
void AudioSection(const std::string& file, std::ostream& out) {
  tally::TAudioInfo info;
  info.SetRemoveLineBreaks(true);
  if (!info.ReadFromFile(file)) return;
  static constexpr const char* kChannels[] = {"Mono", "Stereo", "MultiChannel", "Unknown"};
  char duration[32];
  std::snprintf(duration, sizeof duration, "%.3f", info.DurationExact());
  out << "artist=" << info.Artist() << '\n'
      << "title=" << info.Title() << '\n'
      << "album=" << info.Album() << '\n'
      << "track=" << info.Track() << '\n'
      << "year=" << info.Year() << '\n'
      << "genre=" << info.Genre() << '\n'
      << "comment=" << info.Comment() << '\n'
      << "channels=" << kChannels[info.Channels()] << '\n'
      << "samplerate=" << info.SampleRate() << '\n'
      << "bitrate=" << info.BitRate() << '\n'
      << "duration=" << duration << '\n';
  if (info.Format() != tally::aifMP3) return;
  tally::TBinaryReader reader;
  if (!reader.Open(file)) return;
  tally::TID3v2Tag id3;
  id3.ReadFromFile(reader);
  reader.Seek(id3.Exists ? static_cast<uint64_t>(id3.Size) : 0);
  tally::TMpegInfo mpeg;
  if (mpeg.ReadFromStream(reader) != tally::kMpegFound) return;
  out << "mpeg_version=" << (mpeg.Version == 3 ? "2.5" : mpeg.Version == 2 ? "2" : "1") << '\n'
      << "layer=" << mpeg.Layer << '\n';
}
// --- audio readers (end) ---

// --- video reader (begin) ---
// Container headers of AVI, MP4-family and FLV files: printed when the
// video reader read the file. duration is in seconds, fps in frames per
// second (0 when unknown), video_aspect as aspect above.
void VideoSection(const std::string& file, std::ostream& out) {
  tally::TVideoInfo info;
  if (!info.ReadFromFile(file)) return;
  char duration[32], fps[32];
  std::snprintf(duration, sizeof duration, "%.3f", info.DurationExact());
  std::snprintf(fps, sizeof fps, "%.3f", info.FramesPerSecond());
  out << "video_width=" << info.Width() << '\n'
      << "video_height=" << info.Height() << '\n'
      << "duration=" << duration << '\n'
      << "fps=" << fps << '\n'
      << "video_aspect=" << info.AspectRatioStr() << '\n';
}
// --- video reader (end) ---

// A document text on one line: CR and LF written as \r and \n.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\r') line += "\\r";
    else if (c == '\n') line += "\\n";
    else line += c;
  }
  return line;
}

// Documents (RTF, PDF, DOCX, ODT, HTML, DOC): printed when the reader the
// extension selects succeeded. Texts are as the file stores them, line
// breaks escaped (an XMP author list holds them).
void DocumentSection(const std::string& file, std::ostream& out) {
  tally::TDocumentInfo info;
  if (!info.ReadFromFile(file)) return;
  out << "pages=" << info.PageCount() << '\n'
      << "author=" << OneLine(info.Author()) << '\n'
      << "title=" << OneLine(info.Title()) << '\n';
}

// --- text, attribute and volume readers (begin) ---
// Text statistics: printed when the file was read as text (not for binary
// files). encoding and linebreak are the codes of core/QKLTextFiles.h, bom
// is 1 or 0. Rating (0..5 stars), link target and volume label apply to
// every file and are always printed, empty when there is none.
void TextAttributeVolumeSection(const std::string& file, std::ostream& out) {
  tally::TTextInfo text;
  if (text.ReadFromFile(file)) {
    out << "encoding=" << text.Encoding() << '\n'
        << "bom=" << (text.HasBOM() ? 1 : 0) << '\n'
        << "linebreak=" << text.LineBreak() << '\n'
        << "lines=" << text.LineCount() << '\n'
        << "chars=" << text.CharCount() << '\n'
        << "words=" << text.WordCount() << '\n';
  }
  const tally::TAttributeInfo attributes(file);
  out << "rating=" << attributes.Rating() << '\n' << "link=" << attributes.Link() << '\n';
  // The list passes full paths; so does this.
  std::error_code error;
  const tally::TVolumeInfo volume(std::filesystem::absolute(file, error).string());
  out << "volume=" << volume.VolumeName() << '\n';
}
// --- text, attribute and volume readers (end) ---

constexpr InfoSection kSections[] = {
    &ImageSection,
    &AudioSection,  // audio readers
    &VideoSection,
    &DocumentSection,
    &TextAttributeVolumeSection,  // text, attribute and volume readers
};

int RunInfo(const Args& args) {
  if (args.size() != 1) return Usage(kInfoSynopsis);
  const std::string& file = args[0];
  struct stat st;
  if (::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::cerr << "tallybench: no such file '" << file << "'\n";
    return 1;
  }
  for (InfoSection section : kSections) section(file, std::cout);
  return 0;
}

}  // namespace

TALLYBENCH_COMMAND("info", kInfoSynopsis, RunInfo);

}  // namespace tallybench
