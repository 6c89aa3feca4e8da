// libFuzzer harness: ID3v1 and ID3v2 tags and their text getters from
// arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "fileinfo/QKLAudioInfoMP3.h"
#include "fileinfo/QKLBinaryReader.h"

// Reads both tag versions through one reader, then calls the text getters, whose results are
// discarded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tally::TBinaryReader Reader(std::span<const uint8_t>(AData, ASize));
  tally::TID3v1Tag V1;
  V1.ReadFromFile(Reader);
  (void)V1.GetGenreName();
  tally::TID3v2Tag V2;
  V2.ReadFromFile(Reader);
  (void)V2.GetTitle();
  (void)V2.GetArtist();
  (void)V2.GetAlbum();
  (void)V2.GetYear();
  (void)V2.GetTrack();
  (void)V2.GetGenre();
  (void)V2.GetComment();
  // The text and hex helpers get the whole input directly, so they are reached even when it holds
  // no tag.
  tally::TBuffer Bytes(AData, AData + ASize);
  (void)tally::BytesToUTF8Text(Bytes);
  (void)tally::HexToBytes(tally::BytesToString(Bytes), " ");
  return 0;
}
