/*
 * Checks the display texts for channel codes, bit and sample rates, and number fields such as a
 * track.
 */
#include "fileinfo/QKLAudioValueTexts.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tally;

TEST(AudioValueTexts, ChannelNamesAndStrayCodes) {
  EXPECT_EQ(AudioChannelsToStr(aicMono), "Mono");
  EXPECT_EQ(AudioChannelsToStr(aicStereo), "Stereo");
  EXPECT_EQ(AudioChannelsToStr(aicMultiChannel), "MultiChannel");
  EXPECT_EQ(AudioChannelsToStr(aicUnknown), "Unknown");
  // Codes arrive as plain integers; one outside the enumeration gives an empty text, unlike
  // aicUnknown, which has a name.
  EXPECT_EQ(AudioChannelsToStr(4), "");
  EXPECT_EQ(AudioChannelsToStr(-1), "");
}

TEST(AudioValueTexts, RatesWithAndWithoutUnit) {
  EXPECT_EQ(FormatBitRate(128, true), "128 kb/s");
  EXPECT_EQ(FormatBitRate(128, false), "128");
  EXPECT_EQ(FormatBitRate(-64, true), "-64 kb/s");
  // The smallest value has no positive counterpart, so negating it before printing would overflow.
  EXPECT_EQ(FormatBitRate(std::numeric_limits<int32_t>::min(), false), "-2147483648");
  EXPECT_EQ(FormatSampleRate(44100, false), "44100");
  EXPECT_EQ(FormatSampleRate(44100, true), "44100 Hz");
  EXPECT_EQ(FormatSampleRate(0, true), "0 Hz");
}

TEST(AudioValueTexts, NumberFieldKeepsFirstDigitRun) {
  struct Case {
    const char* text;
    bool digitsOnly;
    const char* expected;
  };
  // The digits stay text, so "07" keeps its zero, and the run ends at the first other character:
  // "12a34" gives "12".
  const Case cases[] = {
      {"3/12", true, "3"},      {"Track 07", true, "07"}, {"A-side", true, ""},
      {"", true, ""},           {"3/12", false, "3/12"},  {"12a34", true, "12"},
      {"A-side", false, "A-side"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumberField(c.text, c.digitsOnly), c.expected) << c.text << " " << c.digitsOnly;
  }
}
