// The font selection dialog, its language-bound captions and the font name
// edit, driven inside their modal loops.
#include "controls/QKLFontSelectDialog.h"

#include "FontTestPlatform.h"
#include "controls/FontListBox.h"
#include "controls/FontNameEditSpr.h"
#include "controls/QKLFontSelectDialogSpr.h"
#include "lang/SprConsts.h"
#include "lang/SprResGlobal.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace tally {
namespace {

// The names are out of sorted order, Serif ahead of Sans Mono, while the dialog lists them sorted,
// so a row number in the tests is not an index into Names. Each call builds a new platform, so a
// test may gate its own without touching the others.
std::shared_ptr<TTestFontPlatform> Fonts() {
  auto platform = std::make_shared<TTestFontPlatform>();
  platform->Names = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Other Face"};
  platform->Classes["DejaVu Serif"] = {false, kFMTypeSerif, kFMWeightAverage, 20};
  platform->Classes["DejaVu Sans Mono"] = {true, kFMTypeSansSerif, kFMWeightAverage, 20};
  platform->Classes["Other Face"] = {false, kFMTypeOther, kFMWeightThick, 30};
  return platform;
}

// Execute blocks in the modal loop and OnShown runs inside it, so a callback has to close the
// dialog itself or the test would hang. What the window shows is copied into locals there, because
// Window() is null once Execute has returned.
TEST(FontSelectDialog, FilterAndClassSwitchesDriveTheList) {
  TFontSelectDialog dialog(true, Fonts());
  dialog.FilterNameStr = "sans";
  int listCount = -1, filtered = -1, noType = -1, widthBefore = 0, widthAfter = 0;
  std::string firstRowText;
  dialog.OnShown = [&](TFontSelectDialog& d) {
    listCount = d.FontList()->Count();  // the initial filter text is not applied yet
    EXPECT_EQ(d.FilterBox()->text().toStdString(), "sans");
    EXPECT_EQ(d.FontList()->Count(), 4);
    d.ExampleBox()->setText("Hello %name%");
    std::string name, text, sub;
    TFontStyles styles = 0;
    d.FontList()->OnData(*d.FontList(), name, text, sub, styles, 0);
    firstRowText = text;
    widthBefore = d.Window()->width();
    EXPECT_FALSE(d.SidePanel()->isVisible());
    d.AdvancedButton()->click();
    widthAfter = d.Window()->width();
    EXPECT_TRUE(d.SidePanel()->isVisible());
    EXPECT_FALSE(d.AdvancedButton()->isVisible());
    // The comma separates words and the minus excludes: three names contain "dejavu", "-mono"
    // takes DejaVu Sans Mono away, and 2 rows are left.
    d.FilterBox()->setText("dejavu, -mono");
    filtered = d.FontList()->Count();
    // The filter is emptied first, so that the count of 0 comes from the three class switches
    // alone.
    d.FilterBox()->setText("");
    for (int k = 0; k < 3; ++k) d.ClassSwitch(k)->setChecked(false);
    noType = d.FontList()->Count();
    d.CancelButton()->click();
  };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(listCount, 4);
  EXPECT_EQ(firstRowText, "Hello DejaVu Sans");
  EXPECT_EQ(widthAfter - widthBefore, TFontSelectDialog::kAdvancedWidth);
  EXPECT_EQ(filtered, 2);
  EXPECT_EQ(noType, 0);
  EXPECT_EQ(dialog.Window(), nullptr);
}

TEST(FontSelectDialog, ClassesArriveFromAWorkerAndTheListFillsIn) {
  // Sorted: DejaVu Sans, DejaVu Sans Mono, DejaVu Serif, Other Face.
  auto platform = Fonts();
  // With the gate on, the worker gets a font classified only when Release lets it through, so the
  // test can hold the list half filled. It has to be set before the click that starts the worker.
  platform->Gated = true;
  TFontSelectDialog dialog(true, platform);
  int32_t pending = -1, partial = -1, kept = -1, final = -1;
  bool busyWhilePending = false, busyAfter = true;
  std::string nameBox;
  dialog.OnShown = [&](TFontSelectDialog& d) {
    d.AdvancedButton()->click();  // the worker starts
    d.ClassSwitch(2)->setChecked(false);  // no "other" fonts
    pending = d.FontList()->Count();  // nothing drawn yet, nothing shown
    busyWhilePending = d.FontList()->cursor().shape() == Qt::BusyCursor;
    // Lets the first two sorted fonts through, DejaVu Sans and DejaVu Sans Mono. Both pass the
    // switches, so the count goes from 0 to 2.
    platform->Release(2);
    QTRY_COMPARE_WITH_TIMEOUT(d.FontList()->Count(), 2, 60000);
    partial = d.FontList()->Count();
    d.FontList()->SelectIndex(1, true);
    d.FontList()->FireSelect();
    platform->Release(2);
    // The cursor, not the row count, tells that the worker is done: of the last two fonts only
    // DejaVu Serif adds a row, since Other Face is switched off.
    QTRY_VERIFY_WITH_TIMEOUT(d.FontList()->cursor().shape() != Qt::BusyCursor, 60000);
    final = d.FontList()->Count();
    kept = d.FontList()->ItemIndex();
    busyAfter = d.FontList()->cursor().shape() == Qt::BusyCursor;
    nameBox = d.NameBox()->text().toStdString();
    d.CancelButton()->click();
  };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(pending, 0);
  EXPECT_TRUE(busyWhilePending);
  EXPECT_EQ(partial, 2);
  EXPECT_EQ(final, 3);  // all but "Other Face"
  EXPECT_EQ(kept, 1);   // the current font stays selected
  EXPECT_FALSE(busyAfter);
  EXPECT_EQ(nameBox, "DejaVu Sans Mono");
  EXPECT_EQ(dialog.FontManager().UnclassifiedCount(), 0);
}

TEST(FontSelectDialog, ListSelectionFillsTheNameBoxAndOkReturnsIt) {
  TFontSelectDialog dialog(false, Fonts());
  dialog.InitialFont = "Nowhere";
  bool advancedShown = true;
  dialog.OnShown = [&](TFontSelectDialog& d) {
    advancedShown = d.AdvancedButton()->isVisible();
    EXPECT_EQ(d.NameBox()->text().toStdString(), "Nowhere");
    EXPECT_EQ(d.OkButton()->width(), d.CancelButton()->width());
    d.FontList()->setFocus();
    // End goes to the last sorted row, Other Face, and the selection replaces "Nowhere" in the
    // name box, from which OK fills InitialFont.
    QTest::keyClick(d.FontList(), Qt::Key_End);
    d.OkButton()->click();
  };
  EXPECT_TRUE(dialog.Execute());
  EXPECT_FALSE(advancedShown);
  EXPECT_EQ(dialog.InitialFont, "Other Face");

  dialog.OnShown = [](TFontSelectDialog& d) { QTest::keyClick(d.Window(), Qt::Key_Escape); };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.InitialFont, "Other Face");

  // A listed initial font starts as the current row, in any case.
  dialog.InitialFont = "dejavu serif";
  int32_t current = -1;
  dialog.OnShown = [&](TFontSelectDialog& d) {
    current = d.FontList()->ItemIndex();
    EXPECT_EQ(d.NameBox()->text().toStdString(), "dejavu serif");
    d.CancelButton()->click();
  };
  dialog.Execute();
  // Sorted rows are DejaVu Sans 0, DejaVu Sans Mono 1, DejaVu Serif 2. The name box keeps the
  // caller's lower-case spelling.
  EXPECT_EQ(current, 2);
}

TEST(FontNameEditSpr, CancelKeepsTheNameAndOkTakesTheTypedOne) {
  TFontNameEditSpr edit;
  edit.FontPlatform = Fonts();
  // The name is set before OnChange is hooked up, so the counter sees only what the dialogs do.
  edit.SetFontName("DejaVu Sans");
  int changes = 0;
  edit.OnChange = [&](TEditWithButton&) { ++changes; };
  edit.OnDialogShown = [](TFontSelectDialog& d) {
    EXPECT_EQ(d.NameBox()->text().toStdString(), "DejaVu Sans");
    d.NameBox()->setText("Typed");
    d.CancelButton()->click();
  };
  EXPECT_FALSE(edit.ShowFontDialog());
  EXPECT_EQ(edit.FontName(), "DejaVu Sans");
  EXPECT_EQ(changes, 0);

  edit.OnDialogShown = [](TFontSelectDialog& d) {
    d.NameBox()->setFocus();
    d.NameBox()->setText("Not Installed");
    d.OkButton()->click();
  };
  edit.ButtonControl()->click();
  EXPECT_EQ(edit.FontName(), "Not Installed");
  EXPECT_EQ(changes, 1);
}

TEST(FontSelectDialogSpr, CaptionsFromTheTextTableButSerifStaysEnglish) {
  // The language is shared by the whole process: it is loaded before the dialog is built, so that
  // the captions come out German, and set back to English at the end for the tests that follow.
  LoadLanguage(kLanguageNumberDE);
  TFontSelectDialogSpr dialog(true, Fonts());
  EXPECT_EQ(dialog.StrCaption, Text(505));
  // Needed beside the check above, which would also hold if the English table were still loaded.
  EXPECT_NE(dialog.StrCaption, "Select Font");
  EXPECT_EQ(dialog.StrCharacterWidth, Text(513));
  EXPECT_EQ(dialog.StrFilterDesMultiCommaSemicolon, Text(74));
  EXPECT_EQ(dialog.StrSerif, "Serif");
  EXPECT_EQ(dialog.StrSansSerif, "Sans Serif");
  std::string shownTitle;
  dialog.OnShown = [&](TFontSelectDialog& d) {
    shownTitle = d.Window()->windowTitle().toStdString();
    d.Window()->close();  // the title bar's close is Cancel
  };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(shownTitle, Text(505));
  LoadLanguage(kLanguageNumberEN);
}

}  // namespace
}  // namespace tally
