#include "controls/SettingsContainerSpr.h"

#include "lang/SprResGlobal.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace tally;

namespace {

// Loads English and puts fake texts over the ids the tests read.
void LoadFakeTexts(const std::string& ASuffix) {
  LoadLanguage(0);
  SetLanguageTextCount(900);
  SetLanguageText(19, "Options" + ASuffix);
  SetLanguageText(791, "Tab five" + ASuffix);
  SetLanguageText(800, "Save & exit" + ASuffix);
  SetLanguageText(801, "Name" + ASuffix);
  SetLanguageText(802, "Default name" + ASuffix);
}

}  // namespace

TEST(SettingsContainerSpr, ProgFormsMapNumbersToProgramTextIds) {
  LoadFakeTexts("");
  EXPECT_EQ(TSettingsContainerSpr::VariantToProgTextId(5), 791);
  EXPECT_EQ(TSettingsContainerSpr::VariantToProgTextId(std::nullopt), -1);
  EXPECT_EQ(TSettingsContainerSpr::VariantToProgTextId(std::numeric_limits<int>::max()), -1);

  TSettingsContainerSpr sc;
  EXPECT_EQ(sc.AddTabProg(std::nullopt, "none", -1, true, false), -1);
  EXPECT_EQ(sc.TabCount(), 0);
  const int32_t tab = sc.AddTabProg(5, "five", -1, true, false);
  ASSERT_EQ(tab, 0);
  EXPECT_EQ(sc.Tab(tab).Caption, "Tab five");
  EXPECT_EQ(sc.Tab(tab).CaptionSprId, 791);

  const int32_t check = sc.AddCheckBoxProg(tab, "check", true, 14);
  const int32_t label = sc.AddLabelProg(tab, std::nullopt);
  const int32_t edit = sc.AddLabeledEditProg(tab, "edit", "x", 15, -1, 802);
  const int32_t group = sc.AddRadioGroup(tab, "group", 1);
  const int32_t radio = sc.AddRadioButtonProg(tab, group, 1, "one", 16);
  const int32_t list = sc.AddOrderedIDList(tab, "order", false);
  const int32_t item = sc.AddOrderedIDListItemProg(tab, list, 7, "seven", 17);
  const int32_t combo = sc.AddIDComboBox(tab, "combo", 2, "b", 801);
  EXPECT_EQ(sc.AddControlItemProg(combo, 2, "b", 18), 0);
  const int32_t size = sc.AddSizeTypeComboBox(tab, "size", sizeTypeMB, 801);
  const int32_t number = sc.AddNumberComboBox(tab, "number", 5, 1, 10, 1, 801);
  EXPECT_EQ(sc.Control(check).CaptionTextId, 800);
  EXPECT_EQ(sc.Control(label).CaptionTextId, -1);
  EXPECT_EQ(sc.Control(edit).CaptionTextId, 801);
  EXPECT_EQ(sc.Control(edit).DefaultTextId, 802);
  EXPECT_EQ(sc.Control(radio).CaptionTextId, 802);
  EXPECT_EQ(sc.Control(item).CaptionTextId, 803);
  EXPECT_EQ(sc.Control(item).ItemValue, 7);
  EXPECT_EQ(sc.Control(combo).Kind, sckLabeledIDComboBox);
  EXPECT_EQ(sc.Control(combo).CaptionTextId, 801);
  EXPECT_EQ(sc.Control(combo).IntList2, TIntArray{804});
  EXPECT_EQ(sc.Control(size).SpaceBefore, false);
  EXPECT_EQ(sc.Control(number).Kind, sckLabeledNumberComboBox);
  EXPECT_EQ(sc.Control(number).IntList, (TIntArray{1, 10, 1}));
}
