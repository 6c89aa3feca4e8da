/*
 * Turns a date format and a time format into one fixed-width layout with a matching input mask,
 * and keeps a line edit's text and a date-time value in step. Writes by code go from value to text
 * through ShowValue; typing goes from text to value through TextChanged and UpdateFromText.
 * FShowing separates the two directions, so text set from the value is not parsed back. FCommitted
 * holds the value against which EditingDone decides whether there is a change to report. Showing a
 * value needs the format strings, so Init sets the format first.
 */
#include "controls/DateTimeEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <cctype>
#include <cmath>

namespace tally {

namespace {

// Letters QLineEdit's input mask reads as mask characters.
constexpr std::string_view kQtMaskMetaCharacters = "AaNnXx90DdHhBb#><!;[]{}\\";

void ReplaceFirst(std::string& AText, std::string_view AFind, std::string_view AWith) {
  const size_t at = AText.find(AFind);
  if (at != std::string::npos) AText.replace(at, AFind.size(), AWith);
}

bool ContainsChar(const std::string& AText, char AChar) { return AText.find(AChar) != std::string::npos; }

// Length of the run of AChar (either case) at AAt.
size_t RunLength(std::string_view AText, size_t AAt, char AChar) {
  // AChar must be given in lower case, since only the characters of the text are lowered before
  // comparing.
  size_t n = 0;
  while (AAt + n < AText.size() && std::tolower(static_cast<unsigned char>(AText[AAt + n])) == AChar) ++n;
  return n;
}

// Removes quoted literals, AM/PM markers, time zones, milliseconds and day
// names, turns month names into month numbers, then folds the blanks that
// were around what was removed.
std::string WithoutUnsupportedParts(std::string_view AFormat) {
  std::string out;
  for (size_t i = 0; i < AFormat.size();) {
    const char c = AFormat[i];
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Two letters of the run are kept in their own case, so "d mmmm yyyy" becomes "d mm yyyy" and
    // "MMM" becomes "MM".
    if (lower == 'm' && RunLength(AFormat, i, 'm') >= 3) {
      out += AFormat.substr(i, 2);
      i += RunLength(AFormat, i, 'm');
      continue;
    }
    // For "dddd, d.m.yyyy" the name, comma and blank go and "d.m.yyyy" remains; runs of one or two
    // letters are day numbers and are copied further down.
    if (lower == 'd' && RunLength(AFormat, i, 'd') >= 3) {
      // A day name goes with the separators after it ("dddd, ").
      i += RunLength(AFormat, i, 'd');
      while (i < AFormat.size() && !std::isalpha(static_cast<unsigned char>(AFormat[i]))) ++i;
      continue;
    }
    if (c == '"' || c == '\'') {
      // An opening quote without a partner takes the rest of the format with it.
      const size_t end = AFormat.find(c, i + 1);
      i = end == std::string_view::npos ? AFormat.size() : end + 1;
      continue;
    }
    bool marker = false;
    for (std::string_view token : {"am/pm", "a/p", "ampm"}) {
      if (AFormat.size() - i >= token.size()) {
        bool same = true;
        for (size_t k = 0; k < token.size() && same; ++k)
          same = std::tolower(static_cast<unsigned char>(AFormat[i + k])) == token[k];
        if (same) {
          i += token.size();
          marker = true;
          break;
        }
      }
    }
    // The break above leaves just the token loop, so the flag carries the match out to the scan of
    // the format.
    if (marker) continue;
    if (c == 't' || c == 'T' || c == 'z' || c == 'Z') {
      ++i;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  // Blanks: none at either end, never two in a row.
  std::string folded;
  for (const char c : out) {
    if (c == ' ' && (folded.empty() || folded.back() == ' ')) continue;
    folded.push_back(c);
  }
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  // A separator left dangling by a dropped field (".ss" of "ss.zzz").
  while (!folded.empty() && !std::isalpha(static_cast<unsigned char>(folded.back())) &&
         folded.back() != ' ')
    folded.pop_back();
  return folded;
}

}  // namespace

TDateTimeEditFormatStrings DateTimeEditFormatFor(std::string_view AShortDateFormat,
                                                 std::string_view ALongTimeFormat) {
  std::string s = WithoutUnsupportedParts(AShortDateFormat);
  const std::string time = WithoutUnsupportedParts(ALongTimeFormat);
  if (!time.empty()) s += (s.empty() ? "" : " ") + time;

  // With "d.m.yy" and "h:nn:ss" the joined text is "d.m.yy h:nn:ss", and the steps from here on
  // widen it to "dd.mm.yyyy hh:nn:ss".
  if (s.find("dd") == std::string::npos) ReplaceFirst(s, "d", "dd");
  if (s.find("mm") == std::string::npos) ReplaceFirst(s, "m", "mm");
  if (s.find("yyyy") == std::string::npos) {
    ReplaceFirst(s, "yy", "yyyy");
    if (s.find("yyyy") == std::string::npos) ReplaceFirst(s, "y", "yyyy");
  }
  for (const char capital : {'M', 'D', 'Y', 'H', 'N', 'S'}) {
    const size_t at = s.find(capital);
    if (at != std::string::npos) s[at] = static_cast<char>(std::tolower(static_cast<unsigned char>(capital)));
  }
  // Fixed-width time fields, so that 10:00 can be typed.
  for (const char* one : {"h", "n", "s"}) {
    const std::string two = std::string(one) + one;
    if (ContainsChar(s, one[0]) && s.find(two) == std::string::npos) ReplaceFirst(s, one, two);
  }

  TDateTimeEditFormatStrings result;
  result.FormatString = s;
  std::string body;
  QString qtBody;
  // Each field letter gives one 9, which QLineEdit takes as a required digit. The mask thus has
  // one digit place per format letter, and a half-filled field counts as unacceptable input, which
  // UpdateFromText relies on.
  for (const char raw : s) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
    if (c == 'd' || c == 'h' || c == 's' || c == 'y' || c == 'm' || c == 'n') {
      body.push_back('9');
      qtBody.append(QLatin1Char('9'));
      continue;
    }
    body.push_back(c);
    if (kQtMaskMetaCharacters.find(c) != std::string_view::npos) qtBody.append(QLatin1Char('\\'));
    qtBody.append(QChar::fromLatin1(c));
  }
  result.Mask = "!" + body + ";1;_";
  result.QtMask = qtBody + QStringLiteral(";_");
  return result;
}

// ---------------------------------------------------------------------------

TDateTimeEdit::TDateTimeEdit(QWidget* AParent) : QLineEdit(AParent) {
  const TDateTimeFormatSettings system = DateTimeFormatSettingsFromSystem();
  Init(system.ShortDateFormat, system.LongTimeFormat);
}

TDateTimeEdit::TDateTimeEdit(std::string_view AShortDateFormat, std::string_view ALongTimeFormat,
                             QWidget* AParent)
    : QLineEdit(AParent) {
  Init(AShortDateFormat, ALongTimeFormat);
}

void TDateTimeEdit::Init(std::string_view AShortDateFormat, std::string_view ALongTimeFormat) {
  FShortDateFormat = AShortDateFormat;
  FLongTimeFormat = ALongTimeFormat;
  QObject::connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
  FFormat = static_cast<TDateTimeEditFormat>(-1);
  SetFormat(defDefault);
  // NaN equals nothing, so the equality test in SetDateTime cannot skip this first write, and the
  // value, the committed value and the text are all set together.
  FDateTime = std::nan("");
  SetDateTime(NowLocal());
}

void TDateTimeEdit::SetFormat(TDateTimeEditFormat AValue) {
  FFormat = AValue;
  if (AValue != defDefault) return;
  FFormatStrings = DateTimeEditFormatFor(FShortDateFormat, FLongTimeFormat);
  // Setting the mask rewrites the text and can emit textChanged; without the flag that text would
  // be parsed into FDateTime.
  FShowing = true;
  setInputMask(FFormatStrings.QtMask);
  FShowing = false;
  if (!std::isnan(FDateTime)) ShowValue();
}

void TDateTimeEdit::SetDateTime(TDateTime AValue) {
  if (AValue == FDateTime && !std::isnan(AValue)) return;
  FDateTime = AValue;
  FCommitted = AValue;
  ShowValue();
}

void TDateTimeEdit::ShowValue() {
  // Separators are written as they stand in the format, so that the text
  // always fits the mask.
  TDateTimeFormatSettings settings = DefaultDateTimeFormatSettings();
  settings.DateSeparator = "/";
  settings.TimeSeparator = ":";
  // A changed text emits textChanged, which TextChanged ignores while the flag is up. OnChange is
  // therefore raised once, below, and also when the text comes out the same as before.
  FShowing = true;
  setText(QString::fromStdString(FormatDateTime(FFormatStrings.FormatString, FDateTime, settings)));
  FShowing = false;
  if (OnChange) OnChange(*this);
}

std::string TDateTimeEdit::DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const {
  return DateTimeToYYYYMMDDHHIISS(FDateTime);
}

void TDateTimeEdit::SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(std::string_view AValue) {
  SetDateTime(YYYYMMDDHHIISSToDateTime(AValue, FDateTime));
}

bool TDateTimeEdit::UpdateFromText() {
  const TDateTime before = FDateTime;
  // A field still holding blanks is not read: QLineEdit's text() drops the
  // blanks, which would make "3_" a day 3.
  if (!inputMask().isEmpty() && !hasAcceptableInput()) return false;
  if (FFormat == defDefault)
    FDateTime = StrToDateTimeByFormat(text().toStdString(), FFormatStrings.FormatString, FDateTime);
  return FDateTime != before;
}

void TDateTimeEdit::TextChanged() {
  if (FShowing) return;  // the text came from the value
  UpdateFromText();
  if (OnChange) OnChange(*this);
}

void TDateTimeEdit::EditingDone() {
  UpdateFromText();
  if (FDateTime != FCommitted) {
    // Stored before the handler runs, so an editing done set off by the handler itself, for
    // example by a dialog that takes the focus, does not report the same value again.
    FCommitted = FDateTime;
    if (OnDateTimeChange) OnDateTimeChange(*this, FDateTime);
  }
  if (OnEditingDone) OnEditingDone(*this);
}

void TDateTimeEdit::keyPressEvent(QKeyEvent* AEvent) {
  QLineEdit::keyPressEvent(AEvent);
  // Another editing done follows when the focus leaves later; it raises OnEditingDone again, but
  // OnDateTimeChange stays quiet for a date already committed here.
  if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) EditingDone();
}

void TDateTimeEdit::focusOutEvent(QFocusEvent* AEvent) {
  QLineEdit::focusOutEvent(AEvent);
  EditingDone();
}

}  // namespace tally
