/*
 * Runs TAudioInfo from file to finished fields and checks what a caller sees. A table of fixture
 * files is read row by row first; the later tests copy fixtures under other names or build small
 * files from bytes in a TTempFiles folder. Together they follow the order of decisions: the reader
 * chosen by extension goes first, then the signature at the start of the file, and last the file
 * name, which supplies artist and title. The final tests cover text cleaning, which Mp3WithTag
 * feeds with hand-built ID3v2.3 tags, and rounding.
 */
#include "fileinfo/QKLAudioInfo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TestBytes.h"

using namespace tally;
using namespace tally::testing_bytes;

namespace {

// The generated corpus (scripts/make_audio_fixtures.sh). Durations follow
// each reader's formulas; where ffprobe differs (ffprobe.txt beside the
// files): MP3 files count from the accepted frame to the end of the file,
// ID3v1 block included (ffprobe drops it and reads LAME "Info" counts);
// Speex ends at the last granule position (0.995 s, ffprobe 1.000 s);
// WavPack and Monkey's Audio bit rates cover the whole
// file, tags included, divided by 1024.
struct TCorpus {
  const char* File;
  // The .mp2 row expects aifMP3 too: the format names the reader, not the MPEG layer.
  TAudioInfoFormat Format;
  // Texts as the caller gets them: "3/12" and "2004-05-06" stay whole, and a field without a value
  // is "", not null.
  const char *Artist, *Title, *Album, *Track, *Year, *Genre, *Comment;
  TAudioInfoChannels Channels;
  // BitRate is in kbit/s; for WAV too it is divided by 1024, so the 128,000 bit/s of plain-8k.wav
  // show as 125.
  int32_t SampleRate, BitRate;
  // Seconds. Rows of 1.184 instead of 1.152 include a 128-byte ID3v1 block: 128 * 8 / 32000 =
  // 0.032 s more at 32 kbit/s.
  double Duration;
};

// The rows for WAV files expect the base name as title, and both-tags.mp3 expects fields of two
// tags merged, with the title from one and the artist and album from the other.
const TCorpus kCorpus[] = {
    {"base-8k.mp3", aifMP3, "", "", "", "", "", "", "", aicMono, 8000, 32, 1.152},
    {"id3v11-only.mp3", aifMP3, "V1 Band", "Café Song", "V1 Album", "7", "1999", "Rock", "V1 comment", aicMono, 8000, 32, 1.184},
    {"id3v10-only.mp3", aifMP3, "Ten Band", "Ten Title", "", "", "1998", "", "cccccccccccccccccccccccccccccc", aicMono, 8000, 32, 1.184},
    {"id3v22.mp3", aifMP3, "Art 2.2", "Title 2.2", "Album 2.2", "11", "1972", "Rock", "Comment 2.2", aicMono, 8000, 32, 1.152},
    {"id3v23.mp3", aifMP3, "Artist 2.3", "Títle 2.3", "Album 2.3", "3/12", "2003", "Rock", "A real comment", aicMono, 8000, 32, 1.184},
    {"id3v24.mp3", aifMP3, "Artist 2.4", "Title 2.4 ünï", "", "8", "2004-05-06", "Rock", "", aicMono, 8000, 32, 1.152},
    // No ID3v1 tag and no genre frame: no genre (not entry 0, "Blues").
    {"id3v24-footer.mp3", aifMP3, "Footer Band", "Footer Title", "", "", "2010", "", "", aicMono, 8000, 32, 1.152},
    {"both-tags.mp3", aifMP3, "V1 Band", "V2 Title", "V1 Album", "4", "2000", "Jazz", "V1 comment", aicMono, 8000, 32, 1.184},
    {"id3v23-unsync.mp3", aifMP3, "Unsync Band", "Aÿ B", "", "", "", "", "", aicMono, 8000, 32, 1.152},
    {"cbr-44k-info.mp3", aifMP3, "", "", "", "", "", "", "", aicStereo, 44100, 128, 17135 * 8 / 128000.0},
    {"vbr-44k-xing.mp3", aifMP3, "", "", "", "", "", "", "", aicStereo, 44100, 37, (5152 - 208) * 8 / 37000.0},
    {"layer2-22k-mono.mp2", aifMP3, "", "", "", "", "", "", "", aicMono, 22050, 32, 4179 * 8 / 32000.0},
    {"native.flac", aifFLAC, "Flac Band", "Flac Song", "Lossless", "5", "2004", "Ambient", "Flac comment", aicMono, 8000, 48, 1.0},
    {"vorbis.ogg", aifOGG, "Vorbis Band", "Vorbis Song", "Vorbis Album", "2", "2011", "Jazz", "Vorbis comment", aicMono, 8000, 32, 1.0},
    {"opus.opus", aifOGG, "Opus Band", "Opus Song", "", "", "", "", "", aicMono, 8000, 10, 48312 / 48000.0},
    {"speex.spx", aifOGG, "Speex Band", "Speex Song", "", "", "", "", "", aicMono, 8000, 16, 0.995},
    {"wma.wma", aifWMA, "WMA Band", "WMA Song", "WMA Album", "", "", "Pop", "", aicMono, 22050, 32, 1.021},
    {"asf-tags.wma", aifWMA, "ASF Band", "Extended Title", "ASF Album", "5", "1995", "Trip-Hop", "ASF comment", aicStereo, 44100, 128, 1.0},
    {"plain-8k.wav", aifWAV, "", "plain-8k", "", "", "", "", "", aicMono, 8000, 125, 1.0},
    {"list-info.wav", aifWAV, "", "list-info", "", "", "", "", "", aicMono, 8000, 125, 1.0},
    {"stereo-8k.wav", aifWAV, "", "stereo-8k", "", "", "", "", "", aicStereo, 8000, 250, 1.0},
    {"wavpack-normal.wv", aifWV, "WV Band", "WV Song", "", "4", "", "", "", aicMono, 8000, 64, 1.0},
    {"wavpack-high.wv", aifWV, "WV Band", "WV High", "", "", "", "", "", aicStereo, 8000, 69, 1.0},
    // Track "0" is no track.
    {"mac-3990.ape", aifAPE, "MAC Band", "MAC Song", "", "", "2002", "", "", aicStereo, 8000, 33, 1.0},
    {"mac-3990-6ch.ape", aifAPE, "MAC Band", "MAC Song", "", "", "2002", "", "", aicMultiChannel, 48000, 16, 97728 / 48000.0},
};

TEST(QKLAudioInfoTest, Corpus) {
  for (const TCorpus& C : kCorpus) {
    TAudioInfo A;
    // Must be set before the read, since the texts are cleaned while the file is read.
    A.SetRemoveLineBreaks(true);
    EXPECT_TRUE(A.ReadFromFile(Fixture(C.File))) << C.File;
    EXPECT_EQ(A.Format(), C.Format) << C.File;
    EXPECT_EQ(A.Artist(), C.Artist) << C.File;
    EXPECT_EQ(A.Title(), C.Title) << C.File;
    EXPECT_EQ(A.Album(), C.Album) << C.File;
    EXPECT_EQ(A.Track(), C.Track) << C.File;
    EXPECT_EQ(A.Year(), C.Year) << C.File;
    EXPECT_EQ(A.Genre(), C.Genre) << C.File;
    EXPECT_EQ(A.Comment(), C.Comment) << C.File;
    EXPECT_EQ(A.Channels(), C.Channels) << C.File;
    EXPECT_EQ(A.SampleRate(), C.SampleRate) << C.File;
    EXPECT_EQ(A.BitRate(), C.BitRate) << C.File;
    // Half a millisecond of tolerance, because the table holds durations rounded to three
    // decimals.
    EXPECT_NEAR(A.DurationExact(), C.Duration, 0.0005) << C.File;
    // nearbyint rounds halves to even in the default rounding mode, so a duration of exactly 2.5 s
    // would have to give 2.
    EXPECT_EQ(A.Duration(), int32_t(std::nearbyint(A.DurationExact()))) << C.File;
    // The codec text stays "Unknown" even after a successful read.
    EXPECT_EQ(A.Codec(), "Unknown") << C.File;
    EXPECT_EQ(A.FileName(), Fixture(C.File));
    EXPECT_EQ(A.ChannelMode(), int32_t(C.Channels));
  }
}

// ReadFromFile returns false for unreadable content but still fills artist and title from the
// name, so a false result does not mean that the object is empty.
TEST(QKLAudioInfoTest, FileNameFallback) {
  TTempFiles Files;
  struct TCase {
    std::string Name;
    TBytes Data;
    const char *Artist, *Title;
  };
  std::vector<TCase> Cases;
  Cases.push_back({"Band - Song.xyz", TBytes().Str("nothing audio here at all"), "Band", "Song"});
  // The name is split at the first " - " only; what follows, further separators included, is the
  // title.
  Cases.push_back({"a - b - c.mp3", TBytes().Str("no frames and no signature").Fill(2000, 0x20), "a", "b - c"});
  // RIFF and WAVE in the right places are not enough: zeros follow instead of chunks, so the read
  // fails. Without a separator the whole base name becomes the title.
  Cases.push_back({"plain name.wav", TBytes().Str("RIFF....WAVE").Fill(40), "", "plain name"});
  // Blanks around both halves are trimmed, also the one before the extension.
  Cases.push_back({"  Spaced  -  Out .ogg", TBytes().Str("OggS").Fill(10), "Spaced", "Out"});
  Cases.push_back({"tiny.xyz", TBytes().Str("0123456789A"), "", "tiny"});  // 11 bytes
  for (const TCase& C : Cases) {
    TAudioInfo A;
    EXPECT_FALSE(A.ReadFromFile(Files.Write(C.Name, C.Data))) << C.Name;
    EXPECT_EQ(A.Artist(), C.Artist) << C.Name;
    EXPECT_EQ(A.Title(), C.Title) << C.Name;
    EXPECT_EQ(A.Format(), aifUnknow) << C.Name;
    EXPECT_EQ(A.Channels(), aicUnknown) << C.Name;
    EXPECT_EQ(A.Codec(), "Unknown") << C.Name;
    EXPECT_EQ(A.SampleRate(), 0) << C.Name;
    EXPECT_EQ(A.BitRate(), 0) << C.Name;
    EXPECT_EQ(A.DurationExact(), 0.0) << C.Name;
  }
  // A missing file: only an extension outside the table gives names.
  TAudioInfo Missing;
  EXPECT_FALSE(Missing.ReadFromFile(Files.Path("Band - Song.mp3")));
  EXPECT_EQ(Missing.Title(), "");
  EXPECT_FALSE(Missing.ReadFromFile(Files.Path("Band - Song.xyz")));
  EXPECT_EQ(Missing.Title(), "Song");
  // A FLAC stream without TITLE takes its base name.
  TAudioInfo NoTitle(Files.Write("Track01.flac", ReadAll(Fixture("no-title.flac"))));
  // The name fills a missing title after a successful read too. It comes from the path that was
  // read, Track01.flac, not from the fixture the bytes were copied from.
  EXPECT_EQ(NoTitle.Title(), "Track01");
  EXPECT_EQ(NoTitle.Format(), aifFLAC);
  // A text file named .wma is no WMA file: the name decides.
  TAudioInfo Text(Files.Write("Some - Thing.wma", TBytes().Str("This is plain text, not an ASF file.")));
  EXPECT_EQ(Text.Format(), aifUnknow);
  EXPECT_EQ(Text.Title(), "Thing");
}

// The content is written under a name whose extension points to another reader or to none, so the
// expected format can come only from the bytes.
TEST(QKLAudioInfoTest, SignatureDecidesWhenTheExtensionReaderFails) {
  TTempFiles Files;
  struct TCase {
    const char* Source;
    const char* Name;
    TAudioInfoFormat Format;
  };
  const TCase Cases[] = {
      {"native.flac", "x.mp3", aifFLAC},     {"vorbis.ogg", "x.flac", aifOGG},   {"wma.wma", "x.wav", aifWMA},
      {"plain-8k.wav", "x.ogg", aifWAV},     {"id3v23.mp3", "x.wv", aifMP3},     {"mac-3990.ape", "x.bin", aifAPE},
      {"wavpack-normal.wv", "x", aifWV},
  };
  for (const TCase& C : Cases) {
    TAudioInfo A;
    EXPECT_TRUE(A.ReadFromFile(Files.Write(C.Name, ReadAll(Fixture(C.Source))))) << C.Source;
    EXPECT_EQ(A.Format(), C.Format) << C.Source;
  }
  // MPEG frames are found through the extension only, unless FF FB starts the file.
  TAudioInfo Base;
  EXPECT_FALSE(Base.ReadFromFile(Files.Write("x.dat", ReadAll(Fixture("base-8k.mp3")))));
  TAudioInfo Cbr;
  EXPECT_TRUE(Cbr.ReadFromFile(Files.Write("y.dat", ReadAll(Fixture("cbr-44k-info.mp3")))));
  // Tags without a frame sequence: not read as MP3; the name decides.
  TAudioInfo Huge;
  EXPECT_FALSE(Huge.ReadFromFile(Fixture("id3-huge-tag.mp3")));
  EXPECT_EQ(Huge.Title(), "id3-huge-tag");
  // A WavPack file without an APE tag is not read.
  TAudioInfo Untagged;
  EXPECT_FALSE(Untagged.ReadFromFile(Fixture("wavpack-untagged.wv")));
  EXPECT_EQ(Untagged.Title(), "wavpack-untagged");
}

// Detection goes by the first bytes alone. That is why base-8k.mp3 is unknown here although the
// corpus test reads it, and why a missing file is unknown whatever its extension.
TEST(QKLAudioInfoTest, DetectAudioFormat) {
  TTempFiles Files;
  const std::pair<const char*, TAudioInfoFormat> Fixtures[] = {
      {"cbr-44k-info.mp3", aifMP3}, {"base-8k.mp3", aifUnknow}, {"id3v22.mp3", aifMP3},  {"native.flac", aifFLAC},
      {"opus.opus", aifOGG},        {"wma.wma", aifWMA},        {"wavpack-high.wv", aifWV}, {"mac-3970-old.ape", aifAPE},
      {"stereo-8k.wav", aifWAV},    {"missing.mp3", aifUnknow},
  };
  for (const auto& [Name, Format] : Fixtures) EXPECT_EQ(DetectAudioFormat(Fixture(Name)), Format) << Name;
  // Twelve bytes are long enough, and the last four do not matter: the first eight already decide
  // for WMA.
  EXPECT_EQ(DetectAudioFormat(Files.Write("half.guid", TBytes().Bytes(std::vector<uint8_t>{
                                  0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C, 1, 2, 3, 4}))),
            aifWMA);
  // The FLAC signature is there, but eleven bytes are one too few.
  EXPECT_EQ(DetectAudioFormat(Files.Write("eleven", TBytes().Str("fLaC1234567"))), aifUnknow);
  // RIFF is shared by other formats, so the type at offset 8 has to be WAVE.
  EXPECT_EQ(DetectAudioFormat(Files.Write("riff", TBytes().Str("RIFF....AVI "))), aifUnknow);
}

// An MP3 of a tag with the frames and the base stream after it.
std::vector<uint8_t> Mp3WithTag(const std::vector<std::pair<std::string, std::string>>& AFrames) {
  TBytes Body;
  // In version 2.3 the frame size is a plain big-endian number that leaves out the ten header
  // bytes. The text must bring its own leading encoding byte.
  for (const auto& [ID, Text] : AFrames) Body.Str(ID).BE32(uint32_t(Text.size())).BE16(0).Str(Text);
  // Sixteen zero bytes of padding end the frame list; they count in the tag size.
  Body.Fill(16);
  TBytes B;
  B.Str("ID3").U8(3).U8(0).U8(0);
  // The tag size has seven bits per byte and excludes the ten-byte tag header. A single TRCK frame
  // with "\0" and "3/12" gives 10 + 5 + 16 = 31. The MPEG frames must follow, as a tag alone is
  // not read as MP3.
  SyncSafe(B, uint32_t(Body.Size())).Bytes(Body).Bytes(ReadAll(Fixture("base-8k.mp3")));
  return B.Data();
}

TEST(QKLAudioInfoTest, TextCleaning) {
  TTempFiles Files;
  // The lengths are passed because the texts contain NUL bytes, which would end a plain literal.
  // The first NUL is the encoding byte; in COMM the language "eng" and an empty description with
  // its terminator follow.
  const std::string Path = Files.Write(
      "clean.mp3", Mp3WithTag({{"TIT2", std::string("\0A\r\nB", 5)},
                               {"COMM", std::string("\0eng\0x \t y", 10)},
                               {"TPE1", std::string("\0One\0Two", 8)},
                               {"TRCK", std::string("\0Track 07", 9)}}));
  TAudioInfo A;
  A.SetRemoveLineBreaks(true);
  EXPECT_TRUE(A.ReadFromFile(Path));
  // CR and LF together become one blank, not two.
  EXPECT_EQ(A.Title(), "A B");
  EXPECT_EQ(A.Comment(), "x y");
  // The NUL between two values of one frame turns into a blank.
  EXPECT_EQ(A.Artist(), "One Two");
  EXPECT_EQ(A.TrackNumber(), "07");
  // The constructor reads at once, with line breaks kept by default.
  TAudioInfo Keep(Path);
  EXPECT_FALSE(Keep.RemoveLineBreaks());
  EXPECT_EQ(Keep.Title(), "A\r\nB");
  // The tag number belongs to the caller: neither a new read nor Clear resets it.
  Keep.SetTag(42);
  Keep.ReadFromFile(Path);
  Keep.Clear();
  EXPECT_EQ(Keep.Tag(), 42);

  // TrackNumber takes the first run of digits with its leading zeros, and is empty when there is
  // none.
  const std::pair<const char*, const char*> Tracks[] = {{"3/12", "3"}, {"Track 07", "07"}, {"", ""}, {"A-side", ""}};
  for (const auto& [Track, Number] : Tracks) {
    TAudioInfo T(Files.Write("t.mp3", Mp3WithTag({{"TRCK", std::string(1, '\0') + Track}})));
    EXPECT_EQ(T.TrackNumber(), Number) << Track;
  }
  // The literal is split because "\00" would be read as one octal escape.
  TAudioInfo Zero(Files.Write("z.mp3", Mp3WithTag({{"TRCK", std::string("\0" "0", 2)}})));
  EXPECT_EQ(Zero.Track(), "");
}

TEST(QKLAudioInfoTest, DurationsRoundHalfToEven) {
  TTempFiles Files;
  // 8000 bytes per second: 20000 bytes are 2.5 s, 28000 bytes 3.5 s.
  for (const auto& [Bytes, Seconds] : {std::pair{20000u, 2}, std::pair{28000u, 4}, std::pair{12000u, 2}}) {
    TBytes W;
    W.Str("RIFF").LE32(0).Str("WAVE").Str("fmt ").LE32(16).LE16(1).LE16(1).LE32(8000).LE32(8000).LE16(1).LE16(8);
    // The chunk claims far more than the sixteen bytes that follow, so the duration must come from
    // the chunk size and not from the file length.
    W.Str("data").LE32(Bytes).Fill(16);
    TAudioInfo A(Files.Write("d.wav", W));
    // 2.5 gives 2, while 3.5 and 1.5 go up to 4 and 2; rounding halves up would give 3 for the
    // first.
    EXPECT_EQ(A.Duration(), Seconds) << Bytes;
    EXPECT_EQ(A.BitRate(), 62) << "64000 bit/s / 1024 = 62.5, to even";
  }
  // 1,411,200 bit/s shows 1378 kbit/s (divided by 1024).
  TBytes W;
  W.Str("RIFF").LE32(0).Str("WAVE").Str("fmt ").LE32(16).LE16(1).LE16(2).LE32(44100).LE32(176400).LE16(4).LE16(16);
  W.Str("data").LE32(176400).Fill(16);
  // 176400 * 8 / 1024 = 1378.125.
  EXPECT_EQ(TAudioInfo(Files.Write("cd.wav", W)).BitRate(), 1378);
}

}  // namespace
