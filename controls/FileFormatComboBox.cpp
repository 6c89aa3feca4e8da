/*
 * Fills a combo box with the file extensions of a profile and converts between a shown text and
 * its extension. A change of profile or language ends in FillItems, which sets the box style,
 * translates the English items and selects the first one. Callers that want another row must
 * therefore select it after the refill. The extension stands in front of the translated
 * description, so lookups work on the shown items in each language.
 */
#include "controls/FileFormatComboBox.h"

#include "lang/SprConsts.h"

namespace tally {

namespace {

// Rows the open list of the full picture list shows.
constexpr int kAllPicturesRows = 25;
// Must equal the number of values in TFileFormatComboBoxProfile, because SetProfileIndex casts
// each index below it to that type.
constexpr int kProfileCount = 7;

const TStrArray& DefaultPictureItems() {
  static const TStrArray kItems = {"JPG - JPEG-Image", "PNG - Portable Network Graphics", "BMP - Bitmap"};
  return kItems;
}

const TStrArray& AllPictureItems() {
  static const TStrArray kItems = {
      "JPG - JPEG-Image",
      "PNG - Portable Network Graphics",
      "BMP - Bitmap",
      "DIP - Bitmap",
      "GIF - Graphics Interchange Format",
      "TIF - Tagged Image File Format",
      "TIFF - Tagged Image File Format",
      "ICO - Windows Icon",
      "ICNS - MacOS Icon",
      "CUR - Windows Cursor",
      "PSD - Photoshop Document",
      "PDD - Photoshop Document",
      "JFIF - JPEG-Image",
      "JPEG - JPEG-Image",
      "JPE - JPEG-Image",
      "JIF - JPEG-Image",
      "MNG - Multiple Image Network Graphics",
      "JNG - JPEG Network Graphics",
      "PGM - Portable Gray Map",
      "PPM - Portable Pixel Map",
      "PAM - Portable Arbitrary Map",
      "PFM - Portable Float Map",
      "JP2 - JPEG2000",
      "J2K - JPEG2000",
      "J2C - JPEG2000",
      "JPX - JPEG2000",
      "JPC - JPEG2000",
      "DDS - DirectDraw Surface",
      "TGA - TrueVision Targa Image",
  };
  return kItems;
}

const TStrArray& DefaultTextItems() {
  static const TStrArray kItems = {"TXT", "LOG", "DAT"};
  return kItems;
}

}  // namespace

TStrArray FileFormatProfileItems(TFileFormatComboBoxProfile AProfile) {
  switch (AProfile) {
    case ffpImgDefFromFile:
    case ffpImgDefNew:
      return DefaultPictureItems();
    case ffpImgAllFromFile:
    case ffpImgAllNew:
      return AllPictureItems();
    case ffpTextDefFromFile:
    case ffpTextDefNew:
      return DefaultTextItems();
    case ffpCustom:
      break;
  }
  return {};
}

std::string FileFormatTextForLanguage(const std::string& AText, int ALanguage) {
  // Only the description changes: "JPG - JPEG-Image" becomes "JPG - JPEG-Bild" in German and "JPG
  // - Imagen JPEG" in Spanish. Texts without the searched part come back as they are.
  switch (ALanguage) {
    case kLanguageNumberDE:
      return ReplaceAll(AText, "-Image", "-Bild");
    case kLanguageNumberES:
      return ReplaceAll(AText, "JPEG-Image", "Imagen JPEG");
    case kLanguageNumberFR:
      return ReplaceAll(AText, "JPEG-Image", "Image JPEG");
    default:
      return AText;
  }
}

std::string ExtensionOfFileFormatText(const std::string& AText) {
  // Without a dash, as in "TXT" or a typed text, the whole text counts as the extension.
  const size_t dash = AText.find(" - ");
  return Trim(dash == std::string::npos ? std::string_view(AText) : std::string_view(AText).substr(0, dash));
}

int IndexOfFileFormatExtension(const TStrArray& AItems, const std::string& AExtension) {
  const std::string upper = UTF8UpperCase(AExtension);
  // The space keeps a short extension from matching a longer one: "TIF" finds "TIF - Tagged Image
  // File Format" but not the TIFF item. Bare items such as "TXT" have no space and are found by
  // the equality test instead.
  const std::string prefix = upper + " ";
  for (size_t i = 0; i < AItems.size(); ++i) {
    const std::string item = UTF8UpperCase(AItems[i]);
    if (item == upper || item.compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
  }
  return -1;
}

TFileFormatComboBox::TFileFormatComboBox(QWidget* AParent) : TCustomComboBox(AParent) {}

void TFileFormatComboBox::SetProfile(TFileFormatComboBoxProfile AValue) {
  if (AValue == FProfile) return;
  FProfile = AValue;
  FillItems();
}

void TFileFormatComboBox::SetProfileIndex(int AIndex) {
  if (AIndex < 0 || AIndex >= kProfileCount) return;
  FProfile = static_cast<TFileFormatComboBoxProfile>(AIndex);
  FillItems();
}

void TFileFormatComboBox::FillItems() {
  switch (FProfile) {
    case ffpCustom:
      // The custom profile leaves the style as the previous profile set it.
      break;
    case ffpTextDefFromFile:
    case ffpTextDefNew:
      SetStyle(csDropDown);
      break;
    default:
      SetStyle(csDropDownList);
      break;
  }
  if (FProfile == ffpImgAllFromFile || FProfile == ffpImgAllNew) SetDropDownCount(kAllPicturesRows);
  QStringList texts;
  for (const std::string& item : FileFormatProfileItems(FProfile))
    texts << ComboQ(FileFormatTextForLanguage(item, FLanguage));
  ReplaceItems(texts, texts.isEmpty() ? -1 : 0);
}

TStrArray TFileFormatComboBox::ShownItems() const {
  TStrArray items;
  for (int i = 0; i < count(); ++i) items.push_back(itemText(i).toStdString());
  return items;
}

void TFileFormatComboBox::SetExtension(const std::string& AExtension) {
  const int index = IndexOfFileFormatExtension(ShownItems(), AExtension);
  if (index >= 0) {
    // An extension without an item changes nothing in a pure drop-down list, which can only show
    // its own items.
    SetItemIndex(index);
  } else if (Style() != csDropDownList) {
    SetText(AExtension);
  }
}

void TFileFormatComboBox::SetLanguage(int ALanguage) {
  const int index = ItemIndex();
  // An editable box keeps its current index while the user types, so a typed
  // extension is a text that differs from the current item's.
  const std::string text = Text();
  // Decided before the refill, while the old item texts are still there to compare with. "CSV"
  // typed over the selected "TXT" counts as typed and is written back at the end.
  const bool typed = Style() == csDropDown && (index < 0 || text != ItemText(index));
  FLanguage = ALanguage;
  FillItems();
  // FillItems has moved the selection to the first row; the old index still fits because a
  // language change keeps the items' order and number.
  SetItemIndex(index);
  if (typed) SetText(text);
}

}  // namespace tally
