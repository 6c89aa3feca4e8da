#pragma once
// TDateTimeEdit: a masked one-line entry bound to a date-time value.
//
// The text shows the value in FormatString, the system's short date and
// long time formats in the classic letters (d, m, y, h, n, s), widened so
// that every field has a fixed number of digits; the input mask lets only
// digits into the fields. Every text change parses the text at once
// (DateTime follows while typing); editing done (Return, Enter or leaving
// the field) raises OnDateTimeChange when the value differs from the one
// the last editing done or write by code left. A text that does not parse
// leaves DateTime unchanged.
//
// Left out of the format on purpose: AM/PM markers (hours show 0-23), time
// zones, milliseconds and quoted literal text, none of which the mask and
// the digit-run parser could carry.

#include "core/QKLDateTime.h"

#include <QLineEdit>

#include <functional>
#include <string>
#include <string_view>

namespace tally {

enum TDateTimeEditFormat { defDefault };

struct TDateTimeEditFormatStrings {
  std::string FormatString;  // "dd.mm.yyyy hh:nn:ss"
  std::string Mask;          // the classic mask form: "!99.99.9999 99:99:99;1;_"
  QString QtMask;            // the same for QLineEdit: "99.99.9999 99:99:99;_"
};

// FormatString and masks from a short date and a long time format in the
// classic letters (core's TDateTimeFormatSettings): day, month and year are
// widened to dd, mm, yyyy before the first capital of M, D, Y, H, N, S is
// lowered (so a single capital M keeps a one-digit month); one-letter hour,
// minute and second fields are widened afterwards. Literal characters that
// QLineEdit's mask would read as mask letters are escaped in QtMask.
TDateTimeEditFormatStrings DateTimeEditFormatFor(std::string_view AShortDateFormat,
                                                 std::string_view ALongTimeFormat);

class TDateTimeEdit : public QLineEdit {
 public:
  // Builds the format from the system's formats and shows the current
  // local date and time.
  explicit TDateTimeEdit(QWidget* AParent = nullptr);
  // As above with the given short date and long time formats (tests, and
  // callers that want a fixed layout).
  TDateTimeEdit(std::string_view AShortDateFormat, std::string_view ALongTimeFormat,
                QWidget* AParent = nullptr);

  TDateTime DateTime() const { return FDateTime; }
  // A different value is stored and shown (raises OnChange, not
  // OnDateTimeChange).
  void SetDateTime(TDateTime AValue);

  // The value as 14 digits yyyymmddhhnnss. Writing digits that name no real
  // date and time keeps the value; shorter digit texts are padded with 0.
  std::string DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const;
  void SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(std::string_view AValue);

  TDateTimeEditFormat Format() const { return FFormat; }
  void SetFormat(TDateTimeEditFormat AValue);
  const std::string& FormatString() const { return FFormatStrings.FormatString; }
  const TDateTimeEditFormatStrings& FormatStrings() const { return FFormatStrings; }

  // Parses the text into DateTime; true when the value changed.
  bool UpdateFromText();

  // Raised at every text change, typed or written.
  std::function<void(TDateTimeEdit& ASender)> OnChange;
  // Raised at editing done when the value changed since the last one.
  std::function<void(TDateTimeEdit& ASender, TDateTime ADateTime)> OnDateTimeChange;
  // Raised at every editing done, after OnDateTimeChange.
  std::function<void(TDateTimeEdit& ASender)> OnEditingDone;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;

 private:
  void Init(std::string_view AShortDateFormat, std::string_view ALongTimeFormat);
  void ShowValue();
  void TextChanged();
  void EditingDone();

  TDateTimeEditFormat FFormat = defDefault;
  TDateTimeEditFormatStrings FFormatStrings;
  std::string FShortDateFormat;
  std::string FLongTimeFormat;
  TDateTime FDateTime = 0;
  TDateTime FCommitted = 0;  // the value of the last editing done or code write
  bool FShowing = false;     // the text is being set from the value
};

}  // namespace tally
