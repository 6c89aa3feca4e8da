#pragma once
// Helpers shared by the controls: the none marker and the small routines
// that place, size and silence controls.
//
// The none marker is the one-character text holding U+0000. It stands for
// "no value" where the empty text is a value of its own (an input dialog
// that was cancelled, an absent cell). Compare with it by equality only.

#include <QString>

#include <string>

namespace tally {

// "No value": one NUL character, which differs from the empty text.
inline const std::string kNoneMarker(1, '\0');

// The same marker at Qt calls.
inline QString NoneMarkerQ() { return QString(QChar(0)); }

inline bool IsNoneMarker(const std::string& AText) { return AText == kNoneMarker; }

}  // namespace tally
