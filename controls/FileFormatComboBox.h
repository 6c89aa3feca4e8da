#pragma once
// TFileFormatComboBox: a list of file extensions from a preset (a profile),
// for the picture and text formats of an output.
//
// Picture profiles give a drop-down list of "EXT - Description" items; text
// profiles give an editable box with "TXT", "LOG", "DAT", so the user may
// type another extension; the custom profile empties the list. Extension
// reads the part before " - " of the shown text, trimmed; writing it selects
// the first item that is the extension or starts with it and a space (case
// ignored), else an editable box shows the text as given.
//
// SetLanguage translates the picture descriptions for German, Spanish and
// French and keeps the selected row, or a typed extension. Picks and typing
// raise OnChange; the box has no selection event of its own.

#include "controls/CustomComboBox.h"
#include "core/QKLBasic.h"

#include <string>

namespace tally {

enum TFileFormatComboBoxProfile {
  ffpCustom,
  ffpImgDefFromFile,
  ffpImgDefNew,
  ffpImgAllFromFile,
  ffpImgAllNew,
  ffpTextDefFromFile,
  ffpTextDefNew,
};

// The profile's items in English.
TStrArray FileFormatProfileItems(TFileFormatComboBoxProfile AProfile);
// An item text (or the box's text) in a language (the language numbers of the text table).
std::string FileFormatTextForLanguage(const std::string& AText, int ALanguage);
// The extension a shown text stands for: the part before the first " - ",
// trimmed.
std::string ExtensionOfFileFormatText(const std::string& AText);
// The first item that, upper-cased, is AExtension upper-cased or starts with
// it and one space; -1 when none.
int IndexOfFileFormatExtension(const TStrArray& AItems, const std::string& AExtension);

class TFileFormatComboBox : public TCustomComboBox {
 public:
  // The custom profile: no items, editable.
  explicit TFileFormatComboBox(QWidget* AParent = nullptr);

  TFileFormatComboBoxProfile Profile() const { return FProfile; }
  // Refills when the profile differs.
  void SetProfile(TFileFormatComboBoxProfile AValue);
  // Sets the profile numbered 0 .. 6 and refills even when unchanged; other
  // numbers are ignored.
  void SetProfileIndex(int AIndex);

  std::string Extension() const { return ExtensionOfFileFormatText(Text()); }
  void SetExtension(const std::string& AExtension);

  // Shows the items in language ALanguage, keeping the selected row.
  void SetLanguage(int ALanguage);

 private:
  void FillItems();
  TStrArray ShownItems() const;

  TFileFormatComboBoxProfile FProfile = ffpCustom;
  int FLanguage = 0;
};

}  // namespace tally
