// The font list box offscreen: painting, row heights, mouse and key
// selection, the select event and the selection colour.
#include "controls/FontListBox.h"

#include "controls/QKLGraphicsHelpers.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace tally {
namespace {

// Rows and the expected font metrics must use the same family, or the line heights could not be
// compared.
constexpr const char* kFamily = "DejaVu Sans";

// A list of ACount rows named by ANames (cycled), 300 x 400 pixels.
struct TListFixture {
  TFontListBox List;
  std::vector<std::string> Names = {"Font A", "Font B", "Font C"};
  std::vector<std::string> Texts;  // per row; absent rows: one line
  std::vector<std::string> Selected;

  // Owner data must be switched on before the count is set, because a count written without it is
  // ignored. The handlers capture this, so a fixture must not be copied or moved.
  explicit TListFixture(int32_t ACount) {
    List.resize(300, 400);
    List.SetOwnerData(true);
    List.SetShowSubTitle(true);
    List.SetFontSize(16);
    List.OnData = [this](TFontListBox&, std::string& AFontName, std::string& ATextFont, std::string& ASubTitle,
                         TFontStyles&, int32_t AIndex) {
      // Names repeat by remainder: with three names, row 4 gets index 1, "Font B". Rows beyond the
      // end of Texts show "Example".
      AFontName = Names[static_cast<size_t>(AIndex) % Names.size()];
      ATextFont = static_cast<size_t>(AIndex) < Texts.size() ? Texts[static_cast<size_t>(AIndex)] : "Example";
      ASubTitle = AFontName;
    };
    List.OnSelectFont = [this](TFontListBox&, const std::string& AName) { Selected.push_back(AName); };
    List.SetCount(ACount);
    // A first paint gives the visible rows their heights, which RowY and Click rely on.
    Paint();
  }
  QImage Paint() { return List.grab().toImage(); }
  // The middle of a painted row.
  int RowY(int32_t AIndex) const {
    // Adds the heights from the top row down to the wanted one, then half of that row. With rows
    // of 40 pixels and top row 2, row 4 gives 40 + 40 + 20 = 100. The row must be painted and not
    // lie above the top row, since the loop would then add nothing and point into the wrong row.
    int y = 0;
    for (int32_t i = List.TopIndex(); i < AIndex; ++i) y += List.Items()[static_cast<size_t>(i)].Height;
    return y + List.Items()[static_cast<size_t>(AIndex)].Height / 2;
  }
  void Click(int32_t AIndex, Qt::KeyboardModifiers AModifiers = {}) {
    QTest::mouseClick(&List, Qt::LeftButton, AModifiers, QPoint(20, RowY(AIndex)));
  }
};

TEST(FontListBox, EmptyListPaintsItsBackgroundAndIgnoresKeys) {
  TFontListBox list;
  list.resize(200, 200);
  list.SetOwnerData(true);
  list.SetBackgroundColor(0x00336699);
  int calls = 0;
  list.OnData = [&](TFontListBox&, std::string&, std::string&, std::string&, TFontStyles&, int32_t) { ++calls; };
  const QImage image = list.grab().toImage();
  const QColor expected = ColorToQColor(0x00336699);
  // Inside the one-pixel border.
  for (int y = 1; y < 199; y += 7)
    for (int x = 1; x < 200 - list.ScrollBar()->width(); x += 7) ASSERT_EQ(image.pixelColor(x, y), expected);
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp})
    QTest::keyClick(&list, key);
  EXPECT_EQ(list.ItemIndex(), -1);
  // Without rows, neither painting nor keys may ask the handler for data.
  EXPECT_EQ(calls, 0);
  QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(list.ItemIndex(), -1);
}

TEST(FontListBox, CountWritesResetTheRowsOnlyWhenNewAndOnlyWithOwnerData) {
  TListFixture f(20);
  f.List.SelectIndex(3, true);
  // Writing the same count again keeps current row and selection. A different count drops both,
  // even though row 3 would still exist.
  f.List.SetCount(20);
  EXPECT_EQ(f.List.ItemIndex(), 3);
  EXPECT_TRUE(f.List.Selected(3));
  f.List.SetCount(30);
  EXPECT_EQ(f.List.ItemIndex(), -1);
  EXPECT_FALSE(f.List.Selected(3));
  EXPECT_EQ(f.List.Count(), 30);

  // Owner data is off in this list, so the count stays 0.
  TFontListBox plain;
  plain.SetCount(5);
  EXPECT_EQ(plain.Count(), 0);
}

TEST(FontListBox, ShiftClickSelectsARangeAndCtrlClickKeepsTheSelection) {
  TListFixture f(20);
  f.List.SetMultiSelect(true);
  f.Click(1);
  EXPECT_EQ(f.List.ItemIndex(), 1);
  // The plain click on row 1 is the start of the range, so Shift selects rows 1 to 3, both ends
  // included.
  f.Click(3, Qt::ShiftModifier);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(f.List.Selected(i), i >= 1 && i <= 3) << i;
  // Ctrl adds row 5 to the range and makes it the current row, leaving the gap at row 4
  // unselected.
  f.Click(5, Qt::ControlModifier);
  EXPECT_TRUE(f.List.Selected(2));
  EXPECT_TRUE(f.List.Selected(5));
  EXPECT_FALSE(f.List.Selected(4));
  EXPECT_EQ(f.List.ItemIndex(), 5);
  f.Click(0);  // a plain click starts over
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(f.List.Selected(i), i == 0) << i;

  f.List.SetMultiSelect(false);
  f.Click(4, Qt::ControlModifier);  // without MultiSelect Ctrl keeps nothing
  EXPECT_FALSE(f.List.Selected(0));
  EXPECT_TRUE(f.List.Selected(4));
  // Ctrl+A selects all 20 rows even though MultiSelect is off at this point.
  QTest::keyClick(&f.List, Qt::Key_A, Qt::ControlModifier);
  for (int32_t i = 0; i < 20; ++i) EXPECT_TRUE(f.List.Selected(i));
}

TEST(FontListBox, ClickBelowTheLastRowSelectsNothing) {
  TListFixture f(2);
  f.Click(1);
  EXPECT_EQ(f.List.ItemIndex(), 1);
  // Two rows end well above y = 390 in the 400-pixel list. The click there clears the current row
  // as well as the selection.
  QTest::mouseClick(&f.List, Qt::LeftButton, {}, QPoint(20, 390));
  EXPECT_EQ(f.List.ItemIndex(), -1);
  EXPECT_FALSE(f.List.Selected(1));
}

TEST(FontListBox, RowsAreAsTallAsTheLinesOfTheirText) {
  // Starting with no rows lets names and texts be replaced before SetCount creates the rows to be
  // measured.
  TListFixture f(0);
  f.Names = {kFamily};
  f.Texts = {"One line", "First\r\nSecond", ""};  // an empty text has no line
  f.List.SetCount(4);
  f.Paint();
  QFont font(QString::fromLatin1(kFamily));
  font.setPointSize(16);
  const int lineHeight = QFontMetrics(font, &f.List).height();
  ASSERT_GT(f.List.Items()[0].Height, 0);
  // Comparing rows cancels the subtitle and spacing they share, leaving the text lines alone.
  // "\r\n" counts as one break: two lines minus one is one line height, and one line minus the
  // empty text is one too.
  EXPECT_EQ(f.List.Items()[1].Height - f.List.Items()[0].Height, lineHeight);
  EXPECT_EQ(f.List.Items()[0].Height - f.List.Items()[2].Height, lineHeight);
}

TEST(FontListBox, SelectEventOnlyForANewName) {
  TListFixture f(10);
  // The constructor has already painted with the default names, so another paint comes before the
  // click.
  f.Names = {"Same", "Same", "Other"};
  f.Paint();
  f.Click(0);
  // The current row moves, but the event depends on the name, so Selected does not grow.
  QTest::keyClick(&f.List, Qt::Key_Down);  // row 1: the same name
  EXPECT_EQ(f.List.ItemIndex(), 1);
  QTest::keyClick(&f.List, Qt::Key_Down);  // row 2: another name
  EXPECT_EQ(f.Selected, (std::vector<std::string>{"Same", "Other"}));
  EXPECT_EQ(f.List.InitialFontName(), "Other");
  // 9 % 3 is 0, hence "Same". It differs from "Other", so the event fires, and the name must be
  // fetched for a row that was not on screen.
  QTest::keyClick(&f.List, Qt::Key_End);   // row 9: "Same", never painted yet
  EXPECT_EQ(f.List.ItemIndex(), 9);
  EXPECT_EQ(f.Selected.back(), "Same");
  EXPECT_GT(f.List.TopIndex(), 0);
  QTest::keyClick(&f.List, Qt::Key_Home);
  EXPECT_EQ(f.List.TopIndex(), 0);
  EXPECT_EQ(f.List.ItemIndex(), 0);
}

TEST(FontListBox, SelectionColourFollowsTheBackground) {
  TListFixture f(5);
  f.List.SelectIndex(0, true);
  // A pixel near the corner of row 0, past the border, shows the fill of the row instead of its
  // letters.
  const auto selectedPixel = [&f] { return f.Paint().pixelColor(3, 3); };
  EXPECT_EQ(QColorToColor(selectedPixel()), TFontListBox::kDefaultHighlight);
  f.List.SetHighlightColor(0x0000FF00);
  EXPECT_EQ(QColorToColor(selectedPixel()), 0x0000FF00u);
  // On a dark background the shifted background colour wins over the highlight colour set just
  // before.
  f.List.SetBackgroundColor(0x00202020);  // dark: the background shifted
  EXPECT_EQ(f.List.SelectionColor(), ShiftColor(0x00202020));
  EXPECT_EQ(QColorToColor(selectedPixel()), ShiftColor(0x00202020));
  // An unselected row shows the background.
  EXPECT_EQ(QColorToColor(f.Paint().pixelColor(3, f.RowY(2))), 0x00202020u);
}

TEST(FontListBox, EndOfListMeasuringSetsTheScrollRange) {
  TListFixture f(200);
  f.Paint();  // the first paint learns the subtitle height, the second measures the end
  // The scroll maximum is the top row at which the end of the list fills the view. The rest of the
  // count is the number of rows fitting there: a maximum of 190 would mean 10 rows.
  const int fitting = f.List.Count() - f.List.ScrollBar()->maximum();
  EXPECT_GT(fitting, 0);
  EXPECT_LT(fitting, 200);
  f.List.MakeVisible(199);
  EXPECT_EQ(f.List.TopIndex(), f.List.ScrollBar()->maximum());
  // An angle of 120 is one wheel notch upwards, which moves the top row back by kWheelRows.
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&f.List, &wheel);
  EXPECT_EQ(f.List.TopIndex(), f.List.ScrollBar()->maximum() - TFontListBox::kWheelRows);
}

}  // namespace
}  // namespace tally
