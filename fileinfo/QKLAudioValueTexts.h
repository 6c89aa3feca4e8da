#pragma once
// The cell texts of audio values: channel layout names, bit and sample rate
// texts and the digits-only form of number fields (track numbers).
//
// The file list's cells, its export table and the audio readers share these
// four routines, so that an audio value reads the same on screen, in every
// output and in a reader's own summary. They are pure functions of their
// arguments: no locale (the numbers carry no thousands separators), no
// error, no exception.
//
// Deliberately not here: durations (FormatDuration in core/QKLDateTime.h)
// and anything that reads a file.

#include <cstdint>
#include <string>
#include <string_view>

#include "fileinfo/QKLAudioInfoConsts.h"

namespace tally {

// "Mono", "Stereo", "MultiChannel" or "Unknown" for aicMono, aicStereo,
// aicMultiChannel, aicUnknown; "" for a code outside the enumeration (a
// record holding a stray number).
std::string AudioChannelsToStr(int32_t AChannels);

// The bit rate in decimal digits (a negative one with its minus sign),
// followed by " kb/s" when AShowUnit is set: 128 gives "128 kb/s".
std::string FormatBitRate(int32_t ABitRate, bool AShowUnit);

// The sample rate in decimal digits, followed by " Hz" when AShowUnit is
// set: 44100 gives "44100 Hz".
std::string FormatSampleRate(int32_t ASampleRate, bool AShowUnit);

// AText unchanged when ADigitsOnly is off; otherwise its first run of
// decimal digits ("3/12" gives "3", "Track 07" gives "07"), "" when it has
// none.
std::string FormatNumberField(std::string_view AText, bool ADigitsOnly);

}  // namespace tally
