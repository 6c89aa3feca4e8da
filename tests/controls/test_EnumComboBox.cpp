/*
 * Checks three combo boxes that tie a fixed list of items to an enum value and a text form. The
 * tests write one form and read back the others, since item order and enum order can differ.
 * Values set by code must stay silent, while a Down key press stands in for a user's pick and must
 * raise the events. Handlers append to one log, so its content shows both the values and the order
 * of the calls.
 */
#include "controls/AlignmentComboBox.h"
#include "controls/AlignmentVerticalComboBox.h"
#include "controls/SizeTypeComboBox.h"

#include "ComboBoxTestUtil.h"

#include <gtest/gtest.h>

namespace tally {
namespace {

using combotest::TEventLog;

// Reads the shown items in list order, so one comparison covers their number, order and wording.
std::vector<std::string> ItemTexts(const TCustomComboBox& ABox) {
  std::vector<std::string> texts;
  for (int i = 0; i < ABox.count(); ++i) texts.push_back(ABox.ItemText(i));
  return texts;
}

TEST(AlignmentComboBox, ItemsTextFormsAndCaptions) {
  TAlignmentComboBox box;
  EXPECT_EQ(ItemTexts(box), (std::vector<std::string>{"Left", "Right", "Center"}));
  EXPECT_EQ(box.Style(), csDropDownList);
  EXPECT_EQ(box.DropDownCount(), 3);
  EXPECT_EQ(box.ItemIndex(), 0);
  EXPECT_EQ(box.Alignment(), taLeftJustify);
  EXPECT_EQ(box.AlignmentAsText(), "left");

  box.SetAlignmentAsText("center");
  EXPECT_EQ(box.ItemIndex(), 2);
  EXPECT_EQ(box.Alignment(), taCenter);
  // The text forms are lower case and compared exactly, so "Left" matches nothing and the centre
  // alignment stays.
  box.SetAlignmentAsText("Left");  // exact: ignored
  box.SetAlignmentAsText("");
  EXPECT_EQ(box.Alignment(), taCenter);
  box.SetAlignment(taRightJustify);
  EXPECT_EQ(box.ItemIndex(), 1);
  EXPECT_EQ(box.AlignmentAsText(), "right");

  // The language texts replace what is shown, not the caption properties.
  box.SetLanguageTexts("Links", "Rechts", "Zentriert");
  EXPECT_EQ(ItemTexts(box), (std::vector<std::string>{"Links", "Rechts", "Zentriert"}));
  EXPECT_EQ(box.StrAlignLeft(), "Left");
  // The setter compares with the stored caption, not with the shown item. "Left" equals the stored
  // one, so "Links" stays, while a new caption replaces the translated item.
  box.SetStrAlignLeft("Left");  // the stored caption again: no change
  EXPECT_EQ(box.ItemText(0), "Links");
  box.SetStrAlignRight("Right side");
  EXPECT_EQ(box.ItemText(1), "Right side");
  EXPECT_EQ(box.ItemIndex(), 1);
}

TEST(AlignmentComboBox, PickRaisesSelectionBeforeChange) {
  TAlignmentComboBox box;
  TEventLog log;
  box.OnSelectionChange = [&log](TAlignmentComboBox&, TAlignment A) { log.push_back("selection" + std::to_string(A)); };
  box.OnChange = [&log](TCustomComboBox&) { log.push_back("change"); };
  // Both setters move the selection, yet neither may reach the log.
  box.SetAlignment(taCenter);
  box.SetAlignmentAsText("right");
  EXPECT_TRUE(log.empty());
  combotest::PressDown(box);  // right -> center
  EXPECT_EQ(log, (TEventLog{"selection2", "change"}));
  EXPECT_EQ(box.Alignment(), taCenter);
}

TEST(AlignmentVerticalComboBox, CenterComesLastAndPicksReportTheirValue) {
  TAlignmentVerticalComboBox box;
  EXPECT_EQ(ItemTexts(box), (std::vector<std::string>{"Top", "Bottom", "Center"}));
  EXPECT_EQ(box.Alignment(), tavTop);
  TEventLog log;
  box.OnSelectionChange = [&log](TAlignmentVerticalComboBox&, TAlignmentVertical A) {
    log.push_back("selection" + std::to_string(A));
  };
  // Item index and enum value differ here: Down moves from Top to index 1, Bottom, whose enum
  // value is 2. The log must hold the enum value.
  combotest::PressDown(box);  // the second item
  EXPECT_EQ(log, TEventLog{"selection2"});
  EXPECT_EQ(box.Alignment(), tavBottom);
  EXPECT_EQ(box.AlignmentAsText(), "bottom");

  box.SetAlignmentAsText("center");
  EXPECT_EQ(box.ItemIndex(), 2);
  box.SetAlignmentAsText("Top");
  EXPECT_EQ(box.Alignment(), tavCenter);
  box.SetLanguageTexts("Oben", "Unten", "Mitte");
  EXPECT_EQ(ItemTexts(box), (std::vector<std::string>{"Oben", "Unten", "Mitte"}));
  EXPECT_EQ(box.StrAlignBottom(), "Bottom");

  // The second argument is the fallback for a text that does not match exactly. Each matching case
  // passes a different fallback, so a result taken from it would show.
  EXPECT_EQ(StrToAlignmentVertical("top", tavBottom), tavTop);
  EXPECT_EQ(StrToAlignmentVertical("center", tavTop), tavCenter);
  EXPECT_EQ(StrToAlignmentVertical("bottom", tavTop), tavBottom);
  EXPECT_EQ(StrToAlignmentVertical("Bottom", tavCenter), tavCenter);
  EXPECT_EQ(StrToAlignmentVertical("", tavBottom), tavBottom);
  EXPECT_EQ(IntToAlignmentVertical(0), tavTop);
  EXPECT_EQ(IntToAlignmentVertical(1), tavCenter);
  EXPECT_EQ(IntToAlignmentVertical(2), tavBottom);
  // A number outside 0 to 2 gives the top alignment.
  EXPECT_EQ(IntToAlignmentVertical(7), tavTop);
}

TEST(SizeTypeComboBox, TextFormsSelectAndUnknownTextsFallBackToTheBestUnit) {
  TSizeTypeComboBox box;
  EXPECT_EQ(ItemTexts(box), (std::vector<std::string>{"Best Unit", "Byte", "KB", "MB", "GB", "TB"}));
  EXPECT_EQ(box.ItemIndex(), 0);
  box.SetSizeTypeAsString("MB");
  EXPECT_EQ(box.ItemIndex(), 3);
  EXPECT_EQ(box.SizeType(), sizeTypeMB);
  // Unlike the alignment boxes, an unknown text does not keep the selection: "mb" moves it from MB
  // back to index 0.
  box.SetSizeTypeAsString("mb");
  EXPECT_EQ(box.ItemIndex(), 0);
  // The text form has no blank, although the caption shown for the same item is "Best Unit".
  EXPECT_EQ(box.SizeTypeAsString(), "BestUnit");
  box.SetSizeType(sizeTypeTB);
  EXPECT_EQ(box.ItemText(box.ItemIndex()), "TB");

  // Replacing the caption of item 0 must not disturb the selection, which stays on TB at index 5.
  box.SetStrBestUnit("Beste Einheit");
  EXPECT_EQ(box.ItemText(0), "Beste Einheit");
  EXPECT_EQ(box.ItemIndex(), 5);

  TEventLog log;
  box.OnSelectionChange = [&log](TSizeTypeComboBox&, TSizeType A) { log.push_back("selection" + std::to_string(A)); };
  box.OnChange = [&log](TCustomComboBox&) { log.push_back("change"); };
  box.SetSizeType(sizeTypeKB);
  EXPECT_TRUE(log.empty());
  // From KB at index 2, Down reaches MB. Its enum value is 3, logged before the general change
  // event.
  combotest::PressDown(box);
  EXPECT_EQ(log, (TEventLog{"selection3", "change"}));
}

}  // namespace
}  // namespace tally
