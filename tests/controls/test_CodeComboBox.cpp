/*
 * Checks the two code-based combo boxes, one for encodings and one for line breaks, from the item
 * lists up to real key presses. The list builders are tested first as plain functions that take
 * flags and a naming function, then the boxes, which rebuild their items whenever a flag changes
 * and must keep the chosen code across that. Captions come from a language table shared by the
 * whole process, so the tests depend on which language is loaded. Codes identify items throughout,
 * because indexes shift as optional items are put in front.
 */
#include "controls/CodePageComboBox.h"
#include "controls/EncodingDisplayNames.h"
#include "controls/LineBreakComboBox.h"
#include "core/QKLTextFiles.h"
#include "lang/SprConsts.h"
#include "lang/SprResGlobal.h"

#include "ComboBoxTestUtil.h"

#include <gtest/gtest.h>

namespace tally {
namespace {

using combotest::TEventLog;

// Reduces items to their codes in list order, so one comparison covers content, order and count
// and leaves captions out.
TIntArray CodesOf(const TCodeComboItems& AItems) {
  TIntArray codes;
  for (const TCodeComboItem& item : AItems) codes.push_back(item.Code);
  return codes;
}

// The loaded language outlives a test, so English is set on both sides: the expected captions need
// it, and the test that switches to German must not leak into later ones.
class CodeComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadLanguage(kLanguageNumberEN); }
  void TearDown() override { LoadLanguage(kLanguageNumberEN); }
};

TEST_F(CodeComboBoxTest, EncodingItemsSkipTheTwoMarkVariantsAndShortenWindows) {
  const TCodeComboItems plain = CodePageComboBoxItems(false, false, CodePageToDisplayName);
  EXPECT_EQ(CodesOf(plain), (TIntArray{0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201,
                                       12000, 12001}));
  for (const TCodeComboItem& item : plain) {
    EXPECT_EQ(item.Caption.find("WINDOWS"), std::string::npos) << item.Caption;
    EXPECT_FALSE(item.Special);
  }
  EXPECT_EQ(plain[3].Caption, "WIN CODEPAGE (ANSI)");
  EXPECT_EQ(plain[6].Caption, "WIN-1252 (Western European)");
  EXPECT_EQ(plain[9].Caption, "UTF-8");

  const TCodeComboItems special = CodePageComboBoxItems(true, true, CodePageToDisplayName);
  // Stops the test here on a wrong size, since the indexing below would otherwise run past the
  // end.
  ASSERT_EQ(special.size(), plain.size() + 2);
  EXPECT_EQ(special[0].Code, 2);
  EXPECT_EQ(special[0].Caption, "Auto Detect");
  EXPECT_TRUE(special[0].Special);
  EXPECT_EQ(special[1].Caption, "Keep");
}

TEST_F(CodeComboBoxTest, EncodingBoxSelectsOnlyOfferedCodes) {
  TCodePageComboBox box;
  EXPECT_EQ(box.Style(), csDropDownList);
  EXPECT_EQ(box.CodePage(), 65001);
  EXPECT_EQ(box.ItemText(box.ItemIndex()), "UTF-8");
  // Equals the 14 codes of the plain list, so the open list shows them without scrolling.
  EXPECT_EQ(box.DropDownCount(), 14);

  // The new first item moves UTF-8 from index 9 to 10; the selection follows the code, not the
  // index.
  box.SetShowItemKeep(true);
  EXPECT_EQ(box.ItemText(0), "Keep");
  EXPECT_EQ(box.ItemText(box.ItemIndex()), "UTF-8");

  box.SetCodePage(65002);  // UTF-8 with mark is not offered
  EXPECT_EQ(box.CodePage(), 65001);
  box.SetCodePageAsIsoString("win-1252");
  EXPECT_EQ(box.CodePage(), 1252);
  // The two text forms differ: the ISO form has the short prefix, the other the full one. The
  // lower-case input above shows that parsing ignores case here.
  EXPECT_EQ(box.CodePageAsIsoString(), "WIN-1252");
  EXPECT_EQ(box.CodePageAsString(), "WINDOWS-1252");
  EXPECT_EQ(box.ItemText(box.ItemIndex()), "WIN-1252 (Western European)");
  box.SetCodePageAsString("UTF-16 LE");
  EXPECT_EQ(box.CodePage(), 1200);

  // A special code is selected by a write, though never by a fill.
  box.SetCodePage(3);
  EXPECT_EQ(box.ItemIndex(), 0);
  box.SetShowItemAutoDetect(true);
  // Adding the item refills the list as 2, 3, 0 and so on. Code 3 now sits at index 1 but is not
  // selected again, so the index is -1 while the code stays 3.
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(box.CodePage(), 3);
  box.SetItemIndex(4);
  box.RefreshItems();  // keeps the index
  EXPECT_EQ(box.ItemIndex(), 4);
}

TEST_F(CodeComboBoxTest, EncodingPickRaisesSelectionBeforeChange) {
  TCodePageComboBox box;
  TEventLog log;
  box.OnSelectionChange = [&log](TCodePageComboBox&, int32_t ACode) { log.push_back(std::to_string(ACode)); };
  box.OnChange = [&log](TCustomComboBox&) { log.push_back("change"); };
  box.SetCodePage(1252);
  box.SetShowItemKeep(true);
  box.RefreshItems();
  // Writes from code, flag changes and refills stay silent; only the key press below raises
  // events.
  EXPECT_TRUE(log.empty());
  combotest::PressDown(box);
  // Down moves from 1252 to the next item, 1253. The handler with the code runs before the general
  // change handler.
  EXPECT_EQ(log, (TEventLog{"1253", "change"}));
  EXPECT_EQ(box.CodePage(), 1253);
}

TEST_F(CodeComboBoxTest, LineBreakBoxItemsAndTextForms) {
  EXPECT_EQ(CodesOf(LineBreakComboBoxItems(false, false, false, false, LineBreakToDisplayName)),
            (TIntArray{1310, 10, 13}));
  EXPECT_EQ(CodesOf(LineBreakComboBoxItems(true, true, true, true, LineBreakToDisplayName)),
            (TIntArray{2, 3, 4, 1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11}));

  TLineBreakComboBox box;
  // A new box has the extended items on and the special ones off: 3 basic plus 6 extended codes.
  EXPECT_EQ(box.count(), 9);
  EXPECT_EQ(box.LineBreak(), 1310);
  EXPECT_EQ(box.ItemIndex(), 0);
  box.SetShowExtendedItems(false);
  EXPECT_EQ(box.Codes(), (TIntArray{1310, 10, 13}));
  box.SetLineBreakAsIsoString("LF");
  EXPECT_EQ(box.LineBreak(), 10);
  EXPECT_EQ(box.LineBreakAsIsoString(), "LF");
  EXPECT_EQ(box.ItemIndex(), 1);
  box.SetLineBreakAsString("no such break");  // parses to a code no item carries
  EXPECT_EQ(box.LineBreak(), 10);
  EXPECT_EQ(box.ItemIndex(), 1);
  box.SetLineBreak(12028);  // not offered without the extended items
  EXPECT_EQ(box.LineBreak(), 10);

  box.SetShowItemSystem(true);
  EXPECT_EQ(box.ItemText(0), "System");
  box.SetDisplayNameFunc(GetLineBreakDisplayNames);
  // The new naming function is applied to the captions by an explicit refill.
  box.RefreshItems();
  EXPECT_EQ(box.ItemText(0), "System Line Break");
  box.SetDisplayNameFunc(nullptr);  // back to the default names
  box.RefreshItems();
  EXPECT_EQ(box.ItemText(0), "System");
}

TEST_F(CodeComboBoxTest, DisplayNamesTakeTheirWordsFromTheTextTable) {
  EXPECT_EQ(GetEncodingDisplayNames(2, true), "Auto Detect");
  EXPECT_EQ(GetEncodingDisplayNames(2, false), "AUTO");
  EXPECT_EQ(GetEncodingDisplayNames(3, false), "KEEP");
  EXPECT_EQ(GetEncodingDisplayNames(1251, true), "WINDOWS-1251 (Cyrillic)");
  EXPECT_EQ(GetEncodingDisplayNames(1251, false), "WINDOWS-1251");
  EXPECT_EQ(GetEncodingDisplayNames(0, true), "ASCII (7 BIT)");
  EXPECT_EQ(GetEncodingDisplayNames(65002, true), "UTF-8 BOM");
  // A code without a name of its own gets the same text as from the default naming function.
  EXPECT_EQ(GetEncodingDisplayNames(-5, true), CodePageToDisplayName(-5, true));
  EXPECT_EQ(GetLineBreakDisplayNames(4, false), "SYSTEM");
  EXPECT_EQ(GetLineBreakDisplayNames(5, true), "BINARY");
  EXPECT_EQ(GetLineBreakDisplayNames(10, true), "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)");
  // The flag matters only for some codes: 4 has a short form, while 10 gives the long text either
  // way.
  EXPECT_EQ(GetLineBreakDisplayNames(10, false), GetLineBreakDisplayNames(10, true));

  LoadLanguage(kLanguageNumberDE);
  EXPECT_EQ(GetEncodingDisplayNames(1252, true), "WINDOWS-1252 (Westeuropäisch)");
  EXPECT_EQ(GetLineBreakDisplayNames(4, true), "Zeilenumbruch des Systems");
  TCodePageComboBox box;
  box.SetDisplayNameFunc(GetEncodingDisplayNames);
  // This flag change refills the list, so the German names appear without a separate refresh.
  box.SetShowItemAutoDetect(true);
  EXPECT_EQ(box.ItemText(0), "Automatisch erkennen");
  // Index 7 is 1252: position 6 in the plain list, moved by one by the item in front.
  EXPECT_EQ(box.ItemText(7), "WIN-1252 (Westeuropäisch)");
}

}  // namespace
}  // namespace tally
