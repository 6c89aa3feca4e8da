// tallybench tags: the fields each tag reader finds in one file, as
// key=value lines, for comparison with other taggers.
//   tallybench tags FILE
// A block is printed only for a tag that is present: id3v1.* (texts trimmed),
// id3v2.* (the getters' texts), ape.<key> for every APE item as stored.
// Keys are stable, since scripts compare them.
#include "tallybench.h"

#include "core/QKLBasic.h"
#include "fileinfo/QKLAudioInfoAPE.h"
#include "fileinfo/QKLAudioInfoMP3.h"
#include "fileinfo/QKLBinaryReader.h"

#include <iostream>
#include <string>

namespace tallybench {

namespace {

constexpr const char* kTagsSynopsis = "tags FILE";

void PrintID3v1(tally::TBinaryReader& reader, std::ostream& out) {
  tally::TID3v1Tag tag;
  if (tag.ReadFromFile(reader) != tally::kID3Read) return;
  out << "id3v1.version=" << (tag.IsVersion11 ? "1.1" : "1.0") << '\n'
      << "id3v1.title=" << tally::Trim(tag.Title) << '\n'
      << "id3v1.artist=" << tally::Trim(tag.Artist) << '\n'
      << "id3v1.album=" << tally::Trim(tag.Album) << '\n'
      << "id3v1.year=" << tally::Trim(tag.Year) << '\n'
      << "id3v1.comment=" << tally::Trim(tag.Comment) << '\n'
      << "id3v1.track=" << tag.Track << '\n'
      << "id3v1.genre=" << tag.GetGenreName() << '\n';
}

void PrintID3v2(tally::TBinaryReader& reader, std::ostream& out) {
  tally::TID3v2Tag tag;
  const int code = tag.ReadFromFile(reader);
  if (!tag.Exists) return;
  out << "id3v2.version=2." << int(tag.Version) << '.' << int(tag.Revision) << '\n'
      << "id3v2.result=" << code << '\n'
      << "id3v2.size=" << tag.Size << '\n'
      << "id3v2.title=" << tag.GetTitle() << '\n'
      << "id3v2.artist=" << tag.GetArtist() << '\n'
      << "id3v2.album=" << tag.GetAlbum() << '\n'
      << "id3v2.year=" << tag.GetYear() << '\n'
      << "id3v2.genre=" << tag.GetGenre() << '\n'
      << "id3v2.track=" << tag.GetTrack() << '\n'
      << "id3v2.comment=" << tag.GetComment() << '\n';
}

void PrintAPE(tally::TBinaryReader& reader, std::ostream& out) {
  tally::TAPEv2Tag tag;
  const int status = tag.ReadFromFile(reader);
  if (status == tally::kAPEStatusNoFooter) return;
  out << "ape.status=" << status << '\n' << "ape.version=" << tag.Version() << '\n';
  if (status != tally::kAPEStatusRead) return;
  for (int32_t k = 0; k < tag.FrameCount(); ++k)
    out << "ape." << tag.Frame(k).Name << '=' << tag.Frame(k).GetText() << '\n';
}

int RunTags(const Args& args) {
  if (args.size() != 1) return Usage(kTagsSynopsis);
  tally::TBinaryReader reader;
  if (!reader.Open(args[0])) {
    std::cerr << "tallybench: cannot read '" << args[0] << "'\n";
    return 1;
  }
  PrintID3v1(reader, std::cout);
  PrintID3v2(reader, std::cout);
  PrintAPE(reader, std::cout);
  return 0;
}

}  // namespace

TALLYBENCH_COMMAND("tags", kTagsSynopsis, RunTags);

}  // namespace tallybench
