/*
 * Checks a combo box whose profile decides both its items and whether free text is allowed.
 * Extensions are looked up among item texts of the form "PNG - Portable Network Graphics", and
 * language switches reword the descriptions while the chosen extension must survive. The free
 * functions for items, extensions and translations are tested next to the box. Writes by code stay
 * silent, and only simulated typing raises the change event.
 */
#include "controls/FileFormatComboBox.h"
#include "lang/SprConsts.h"

#include "ComboBoxTestUtil.h"

#include <gtest/gtest.h>

namespace tally {
namespace {

TEST(FileFormatComboBox, ProfilesGiveTheirItemsAndStyles) {
  struct Case {
    TFileFormatComboBoxProfile Profile;
    size_t Count;
    TComboBoxStyle Style;
  };
  const Case cases[] = {
      {ffpImgDefFromFile, 3, csDropDownList}, {ffpImgDefNew, 3, csDropDownList},
      {ffpImgAllFromFile, 29, csDropDownList}, {ffpImgAllNew, 29, csDropDownList},
      {ffpTextDefFromFile, 3, csDropDown},     {ffpTextDefNew, 3, csDropDown},
  };
  for (const Case& c : cases) {
    // A new box for each profile keeps items and selection of the previous case out of the result.
    TFileFormatComboBox box;
    box.SetProfile(c.Profile);
    SCOPED_TRACE(static_cast<int>(c.Profile));
    EXPECT_EQ(FileFormatProfileItems(c.Profile).size(), c.Count);
    EXPECT_EQ(static_cast<size_t>(box.count()), c.Count);
    EXPECT_EQ(box.Style(), c.Style);
    EXPECT_EQ(box.ItemIndex(), 0);
  }
  TFileFormatComboBox box;
  EXPECT_EQ(box.count(), 0);
  box.SetProfile(ffpImgAllNew);
  // The open list is capped at 25 rows, fewer than the 29 items, so the last ones need scrolling.
  EXPECT_EQ(box.DropDownCount(), 25);
  EXPECT_EQ(box.ItemText(28), "TGA - TrueVision Targa Image");
  box.SetProfileIndex(7);  // no such profile
  EXPECT_EQ(box.Profile(), ffpImgAllNew);
  // Index 0 is valid, unlike 7: it selects the custom profile, which empties the list.
  box.SetProfileIndex(0);
  EXPECT_EQ(box.Profile(), ffpCustom);
  EXPECT_EQ(box.count(), 0);
}

TEST(FileFormatComboBox, ExtensionReadsAndWrites) {
  EXPECT_EQ(ExtensionOfFileFormatText("PNG - Portable Network Graphics"), "PNG");
  EXPECT_EQ(ExtensionOfFileFormatText("  csv "), "csv");
  // The cut is made at the first separator, so a second one in the description does no harm.
  EXPECT_EQ(ExtensionOfFileFormatText("TIFF - Tagged - Image"), "TIFF");

  TFileFormatComboBox pictures;
  pictures.SetProfile(ffpImgAllNew);
  // The lookup ignores case, but reading back gives the spelling of the item.
  pictures.SetExtension("png");
  EXPECT_EQ(pictures.ItemIndex(), 1);
  EXPECT_EQ(pictures.Extension(), "PNG");
  pictures.SetExtension("JP");  // no item is "JP" or starts with "JP "
  EXPECT_EQ(pictures.ItemIndex(), 1);
  pictures.SetExtension("jpeg");
  EXPECT_EQ(pictures.Extension(), "JPEG");
  pictures.SetExtension("csv");  // a drop-down list takes no other text
  EXPECT_EQ(pictures.Extension(), "JPEG");

  TFileFormatComboBox texts;
  texts.SetProfile(ffpTextDefNew);
  texts.SetExtension("log");
  EXPECT_EQ(texts.ItemIndex(), 1);
  // No item matches "csv", so the editable box takes it as plain text. The selection moves off
  // "log" without a fourth item being added.
  texts.SetExtension("csv");
  EXPECT_EQ(texts.Extension(), "csv");
  EXPECT_EQ(texts.count(), 3);
}

TEST(FileFormatComboBox, LanguagesTranslateThePictureNamesAndKeepTheChoice) {
  EXPECT_EQ(FileFormatTextForLanguage("JPG - JPEG-Image", kLanguageNumberDE), "JPG - JPEG-Bild");
  EXPECT_EQ(FileFormatTextForLanguage("JPG - JPEG-Image", kLanguageNumberES), "JPG - Imagen JPEG");
  EXPECT_EQ(FileFormatTextForLanguage("JPG - JPEG-Image", kLanguageNumberFR), "JPG - Image JPEG");
  // Italian has no wording of its own here, so the text comes back unchanged, as does a
  // description that needs no translation.
  EXPECT_EQ(FileFormatTextForLanguage("JPG - JPEG-Image", kLanguageNumberIT), "JPG - JPEG-Image");
  EXPECT_EQ(FileFormatTextForLanguage("BMP - Bitmap", kLanguageNumberDE), "BMP - Bitmap");

  TFileFormatComboBox box;
  box.SetProfile(ffpImgAllNew);
  // JFIF and JPG share the description "JPEG-Image", so the extension in front is what tells
  // whether the right item is still chosen after the switch.
  box.SetExtension("JFIF");
  box.SetLanguage(kLanguageNumberDE);
  EXPECT_EQ(box.ItemText(0), "JPG - JPEG-Bild");
  EXPECT_EQ(box.Text(), "JFIF - JPEG-Bild");
  EXPECT_EQ(box.Extension(), "JFIF");
  box.SetLanguage(kLanguageNumberEN);
  EXPECT_EQ(box.Text(), "JFIF - JPEG-Image");

  // A typed extension survives a language switch.
  TFileFormatComboBox texts;
  texts.SetProfile(ffpTextDefFromFile);
  combotest::Retype(texts, QStringLiteral("md"));
  EXPECT_EQ(texts.Extension(), "md");
  texts.SetLanguage(kLanguageNumberFR);
  EXPECT_EQ(texts.Extension(), "md");
  // "dat" belongs to an item and reads back as "DAT", whereas the typed "md" matched none and kept
  // its lower case.
  texts.SetExtension("dat");
  texts.SetLanguage(kLanguageNumberDE);
  EXPECT_EQ(texts.Extension(), "DAT");
}

TEST(FileFormatComboBox, UserInputRaisesOnChange) {
  TFileFormatComboBox box;
  box.SetProfile(ffpTextDefNew);
  int changes = 0;
  box.OnChange = [&changes](TCustomComboBox&) { ++changes; };
  // Neither the new text nor the rebuilt items count as user input, so the counter still stands at
  // zero when typing begins.
  box.SetExtension("csv");
  box.SetLanguage(kLanguageNumberDE);
  EXPECT_EQ(changes, 0);
  combotest::Retype(box, QStringLiteral("ab"));
  EXPECT_EQ(changes, 3);  // the deletion and one per typed key
}

}  // namespace
}  // namespace tally
