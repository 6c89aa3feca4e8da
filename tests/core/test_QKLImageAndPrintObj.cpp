/*
 * Draws text, tables, headers and footers through TImageAndPrintObj and checks the result by
 * pixel, by size, by saved file and by the text of finished PDFs. The fixture's helpers build the
 * three kinds of object: a fixed picture, a growing picture and a print job on a PDF target.
 * Expected positions are computed from the object's own TextWidth and LineHeight, so they follow
 * the font metrics of the machine. A red text background often marks the box a text was placed in.
 * The tests share one Qt application, while each has its own temporary folder.
 */
#include "core/QKLImageAndPrintObj.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace tally {
namespace {

// The core suite has no Qt application of its own; text needs one. It is
// made for this suite only and destroyed after it.
int gArgc = 1;
// QGuiApplication keeps using argc and argv for as long as it lives, so both must outlast it;
// hence globals and not locals of the set-up routine.
char gName[] = "test_core";
char* gArgv[] = {gName, nullptr};
std::unique_ptr<QGuiApplication> gApp;

// TColor holds red in the lowest byte and blue in the highest of the three, the reverse of Qt's
// QRgb. Compare the two through IsColor, not as plain numbers.
constexpr TColor kRed = 0x0000FF;    // text background marks where a text was placed
constexpr TColor kBlue = 0xFF0000;

// Compares the three channels exactly and leaves alpha out, so a pixel blended at the edge of a
// glyph matches neither ink nor background.
bool IsColor(const QImage& image, int x, int y, TColor color) {
  const QRgb p = image.pixel(x, y);
  return qRed(p) == ColorRed(color) && qGreen(p) == ColorGreen(color) && qBlue(p) == ColorBlue(color);
}

// First and last column holding the colour in row y (-1 when none).
std::pair<int, int> ColorSpanInRow(const QImage& image, int y, TColor color) {
  // Only the two ends are recorded. Glyph ink that interrupts the colour between them does not
  // shorten the span.
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    if (IsColor(image, x, y, color)) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

// First row holding the colour at column x (-1 when none), from row `from`.
int FirstRowWithColor(const QImage& image, int x, TColor color, int from = 0) {
  for (int y = from; y < image.height(); ++y)
    if (IsColor(image, x, y, color)) return y;
  return -1;
}

bool HasTool(const char* name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

// Waits without a time limit. A tool that does not start or ends with a non-zero code yields
// "<failed>", which then fails the caller's search for its expected text.
std::string RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(-1) || p.exitCode() != 0) return "<failed>";
  return p.readAllStandardOutput().toStdString();
}

// GoogleTest makes a new fixture object for each test, so files written by one test are not seen
// by the next. Only the Qt application lives for the whole suite.
class ImageAndPrintObjTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt allows one application object at a time. If one exists already it is used, gApp stays
    // null and the reset at the end does nothing.
    if (!QCoreApplication::instance()) gApp = std::make_unique<QGuiApplication>(gArgc, gArgv);
  }
  static void TearDownTestSuite() { gApp.reset(); }
  // A fatal failure here keeps the test body from running, so no test goes on with an invalid
  // folder.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

  // A growing picture (the print layout on a bitmap) in the pinned font.
  static std::unique_ptr<TImageAndPrintObj> Auto() {
    // The first argument selects the growing picture, which needs no print target; Pdf() passes
    // false and hands over a target instead. The font is pinned because the expected sizes depend
    // on one font throughout a test.
    auto obj = TImageAndPrintObj::CreatePrinterOrAuto(true, "", nullptr);
    obj->SetFontName("DejaVu Sans");
    return obj;
  }
  static std::unique_ptr<TImageAndPrintObj> Image(int w, int h, TColor bg = clWhite) {
    auto obj = TImageAndPrintObj::CreateImage(w, h, bg);
    obj->SetFontName("DejaVu Sans");
    return obj;
  }
  std::unique_ptr<TImageAndPrintObj> Pdf(const std::string& file, const std::string& title = "") {
    // The object takes ownership of the target, so a test reaches the PDF only through the object
    // or, after Finish, through the file.
    auto obj = TImageAndPrintObj::CreatePrinterOrAuto(false, title, std::make_unique<TIPOPdfTarget>(file));
    obj->SetFontName("DejaVu Sans");
    return obj;
  }
  // A solid picture file for the header.
  std::string PictureFile(const char* name, int w, int h, Qt::GlobalColor color) const {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(color);
    const std::string path = Path(name);
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions can only be used in functions
    // that return void.
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    return path;
  }

  // Removes the folder and all its files when the fixture object is destroyed.
  QTemporaryDir dir_;
};

// A fixed picture takes its lengths in pixels, a growing one in centimetres at 28.35 pixels each:
// 1.5 * 28.35 = 42.525 gives 43, 1.3 gives 36.855 and so 37, 0.7 gives 19.845 and so 20. Many
// later tests use these numbers as literals.
TEST_F(ImageAndPrintObjTest, ConstructorDefaults) {
  auto image = Image(10, 10);
  EXPECT_EQ(image->Mode(), ipoModeImage);
  EXPECT_FALSE(image->AutoSize());
  EXPECT_EQ(image->FontSize(), 12);
  EXPECT_EQ(image->MarginLeftPx(), 12);
  EXPECT_EQ(image->ColSpacingPx(), 15);
  EXPECT_EQ(image->CursorX(), 12);
  EXPECT_EQ(image->CursorY(), 12);
  EXPECT_EQ(image->HeaderGraphicPosition(), taRightJustify);
  EXPECT_EQ(image->TableAdvHeaderColorBackground(), 0xC47244u);
  EXPECT_EQ(image->TableAdvDataColorBackground(), 0xF3E2D9u);
  EXPECT_TRUE(image->FooterLine());
  EXPECT_TRUE(image->HeaderLine());
  EXPECT_EQ(image->PageNumber(), 1);

  auto grow = Auto();
  EXPECT_EQ(grow->Mode(), ipoModeAutoImage);
  EXPECT_TRUE(grow->AutoSize());
  // A growing picture starts at 1 x 1 and not empty; its margins are added once something is
  // drawn.
  EXPECT_EQ(grow->Width(), 1);
  EXPECT_EQ(grow->Height(), 1);
  EXPECT_EQ(grow->ColorBackground(), clWhite);
  EXPECT_EQ(grow->MarginTopPx(), 43);   // 1.5 cm
  EXPECT_EQ(grow->MarginLeftPx(), 37);  // 1.3 cm
  EXPECT_EQ(grow->ColSpacingPx(), 20);  // 0.7 cm
}

// Ties go to the even neighbour: 12.5 becomes 12 but 13.5 becomes 14, and -2.5 becomes -2. The PDF
// job has 300 / 2.54 = 118.11 pixels per centimetre, so 1.5 cm is 177.165 and gives 177.
TEST_F(ImageAndPrintObjTest, LengthsRoundHalfToEvenPerMode) {
  auto image = Image(10, 10);
  auto grow = Auto();
  auto pdf = Pdf(Path("lengths.pdf"));  // 300 dpi
  ASSERT_TRUE(pdf->Ok()) << pdf->LastError();
  struct Case {
    TImageAndPrintObj* obj;
    double value;
    int32_t pixels;
  } cases[] = {
      {image.get(), 12.5, 12}, {image.get(), 13.5, 14}, {image.get(), -2.5, -2}, {image.get(), 0.4, 0},
      {grow.get(), 1.3, 37},   {grow.get(), 1.5, 43},   {grow.get(), 0.5, 14},   {grow.get(), 0.2, 6},
      {pdf.get(), 1.5, 177},   {pdf.get(), 2.54, 300},
  };
  for (const Case& c : cases) {
    // Both values of the flag must give the same pixels, as the resolution here is equal in both
    // directions.
    EXPECT_EQ(c.obj->ToPixels(false, c.value), c.pixels) << "mode " << c.obj->Mode() << " value " << c.value;
    EXPECT_EQ(c.obj->ToPixels(true, c.value), c.pixels) << "mode " << c.obj->Mode() << " value " << c.value;
  }
  image->SetMarginLeft(12.5);
  image->SetMarginRight(13.5);
  EXPECT_EQ(image->MarginLeftPx(), 12);
  EXPECT_EQ(image->MarginRightPx(), 14);
  // The space left may be negative: on the fresh picture, one pixel high, it is -85 pixels, or
  // about -3 cm.
  EXPECT_DOUBLE_EQ(grow->RemainingSpaceToMarginBottom(), (1 - 43 - 43) / 28.35);
}

TEST_F(ImageAndPrintObjTest, GrowingPictureFitsLinesAndMargins) {
  auto obj = Auto();
  const std::string lines[] = {"short", "a considerably longer line", "mid length"};
  int widest = 0;
  for (const std::string& line : lines) {
    // TextWidth only measures, so the widest line is known apart from what WriteLine does to the
    // picture.
    widest = std::max(widest, obj->TextWidth(line));
    obj->WriteLine(line, taLeftJustify, true);
  }
  const int lh = obj->LineHeight();
  // The width follows the widest line and not the last one, with a left and a right margin of 37
  // added.
  EXPECT_EQ(obj->Width(), widest + 37 + 37);
  EXPECT_EQ(obj->Height(), 43 + 3 * lh + 43);
  const QImage& bitmap = obj->GetBitmap();
  ASSERT_EQ(bitmap.width(), obj->Width());
  ASSERT_EQ(bitmap.height(), obj->Height());
  // Added area is white: the margins hold no ink.
  for (int y = 0; y < bitmap.height(); ++y) {
    ASSERT_TRUE(IsColor(bitmap, bitmap.width() - 1, y, clWhite)) << y;
    ASSERT_TRUE(IsColor(bitmap, 0, y, clWhite)) << y;
  }
  for (int x = 0; x < bitmap.width(); ++x) ASSERT_TRUE(IsColor(bitmap, x, bitmap.height() - 1, clWhite)) << x;
}

TEST_F(ImageAndPrintObjTest, GrowthFillsWithBackgroundAndSurvivesManyLines) {
  // The picture layout: a tiny picture that grows; growing keeps what was
  // drawn and fills new room with the background colour.
  auto obj = Image(10, 10, kBlue);
  // CreateImage gives a picture of fixed size. Switching growth on afterwards keeps its pixel
  // units and its 12 pixel margins, unlike a picture made by Auto().
  obj->SetAutoSize(true);
  obj->SetColorBackground(kBlue);
  constexpr int kLines = 3000;
  for (int i = 0; i < kLines; ++i) obj->WriteLine("line " + std::to_string(i), taLeftJustify, true);
  obj->WriteLine("the very last and widest line of all", taLeftJustify, true);
  const QImage& bitmap = obj->GetBitmap();
  ASSERT_TRUE(obj->Ok()) << obj->LastError();
  ASSERT_EQ(bitmap.width(), obj->Width());
  ASSERT_EQ(bitmap.height(), obj->Height());
  // No line spacing is set, so the height is one line height for each of the 3001 lines plus the
  // two margins of 12.
  EXPECT_EQ(obj->Height(), 12 + (kLines + 1) * obj->LineHeight() + 12);
  // The corners on the right lie far outside the first 10 x 10 pixels, so they show the colour
  // that growth filled in.
  EXPECT_TRUE(IsColor(bitmap, bitmap.width() - 1, bitmap.height() - 1, kBlue));
  EXPECT_TRUE(IsColor(bitmap, bitmap.width() - 1, 0, kBlue));
  // Ink of the first and of the last line is still there.
  auto inkInRows = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < bitmap.width(); ++x)
        if (qGray(bitmap.pixel(x, y)) < 40) return true;
    return false;
  };
  const int lh = obj->LineHeight();
  EXPECT_TRUE(inkInRows(12, 12 + lh));
  EXPECT_TRUE(inkInRows(obj->Height() - 12 - lh, obj->Height() - 12));
}

TEST_F(ImageAndPrintObjTest, LinePlacementByAlignment) {
  // Surface 100 wide, cursor at 10, right margin 10: the area is 80 wide.
  auto measure = Image(100, 40);
  // Centred texts whose free space is odd, once positive and once negative,
  // so that the halving must truncate toward zero.
  auto oddCentred = [&](bool wider) {
    // Lengthens the text by a narrow letter until the free space is odd and has the wanted sign.
    // Past 40 letters it gives up with an empty text, which the assertion in the loop below
    // reports.
    for (std::string text = wider ? "WWWWWW" : "WW";; text += 'i') {
      const int spare = 80 - measure->TextWidth(text);
      if (spare % 2 != 0 && (wider ? spare < 0 : spare > 0)) return text;
      if (text.size() > 40) return std::string();
    }
  };
  struct Case {
    std::string text;
    TAlignment alignment;
  } cases[] = {{oddCentred(false), taCenter}, {oddCentred(true), taCenter}, {"ab", taRightJustify},
               {"ab", taLeftJustify}};
  for (const Case& c : cases) {
    ASSERT_FALSE(c.text.empty());
    auto obj = Image(100, 40);
    obj->SetMarginLeft(10);
    obj->SetMarginRight(10);
    obj->SetColorBackground(kRed);
    // The cursor starts at the default margin of 12. Resetting it moves it to the new left margin
    // of 10, from which the expected columns are counted.
    obj->ResetCursor();
    const int tw = obj->TextWidth(c.text);
    obj->WriteLine(c.text, c.alignment, false);
    int expected = 10;
    // A text 85 wide leaves -5, and -5 / 2 is -2, so it starts at column 8; rounding down would
    // give 7. A text 75 wide leaves 5 and starts at 12.
    if (c.alignment == taCenter) expected = 10 + (80 - tw) / 2;  // truncated toward zero
    if (c.alignment == taRightJustify) expected = 90 - tw;
    // The top margin is still 12, so row 14 runs through the upper part of the text's box.
    const auto [first, last] = ColorSpanInRow(obj->GetBitmap(), 14, kRed);
    // A box that is wider than the picture is cut at its edges, hence the limits 0 and 100. The
    // box ends before column expected + tw, so its last column is one less.
    EXPECT_EQ(first, std::max(expected, 0)) << c.text;
    EXPECT_EQ(last, std::min(expected + tw, 100) - 1) << c.text;
  }
}

TEST_F(ImageAndPrintObjTest, LineSpacingStartsAfterTheFirstLine) {
  auto obj = Auto();
  obj->SetLineSpacing(0.5);
  // 0.5 cm * 28.35 is 14.175, rounded to 14.
  ASSERT_EQ(obj->LineSpacingPx(), 14);
  // Room enough up front, so that the red text background marks only texts.
  obj->SetWidth(300);
  obj->SetHeight(300);
  obj->SetColorBackground(kRed);
  const int lh = obj->LineHeight();
  obj->WriteLine("first", taLeftJustify, true);
  // The gap is put before a line and not after it, so the first line moves the cursor by its own
  // height only. Three lines then have two gaps, 28 pixels in all.
  EXPECT_EQ(obj->CursorY(), 43 + lh);
  obj->WriteLine("second", taLeftJustify, true);
  obj->WriteLine("third", taLeftJustify, true);
  EXPECT_EQ(obj->CursorY(), 43 + 3 * lh + 2 * 14);
  const QImage& bitmap = obj->GetBitmap();
  // One column inside the left margin of 37, so it lies in the box of every left-justified line.
  const int x = 38;
  const int top1 = FirstRowWithColor(bitmap, x, kRed);
  // The search for the second box starts below the first one, or it would find the first box
  // again.
  const int top2 = FirstRowWithColor(bitmap, x, kRed, top1 + lh);
  EXPECT_EQ(top1, 43);
  EXPECT_EQ(top2, 43 + lh + 14);
}

TEST_F(ImageAndPrintObjTest, WriteTextKeepsCursorWithoutNewLine) {
  auto obj = Auto();
  obj->SetLineSpacing(0.2);
  obj->WriteLine("before", taLeftJustify, true);
  const int y = obj->CursorY();
  // The cursor stays where it was even though three lines are drawn; only the last argument
  // decides whether it moves on.
  obj->WriteText("one\r\ntwo\r\nthree", taLeftJustify, false);
  EXPECT_EQ(obj->CursorY(), y);
  obj->WriteText("one\r\ntwo", taLeftJustify, true);
  const int lh = obj->LineHeight();
  // 0.2 cm is 6 pixels. A line has been written already, so both new lines have a gap before them:
  // 2 * lh + 12.
  EXPECT_EQ(obj->CursorY(), y + 2 * lh + 2 * obj->LineSpacingPx());
  // The text written without moving the cursor must still have made the picture tall enough, or
  // its lower lines would be cut off. The bound is a minimum, not the exact height.
  EXPECT_GE(obj->Height(), y + 3 * lh + 2 * obj->LineSpacingPx() + obj->MarginBottomPx());
}

TEST_F(ImageAndPrintObjTest, TableColumnsAndBoldCaptions) {
  const TIPOColumnInfoRecArr columns = {{taLeftJustify, "WWWWWWWWWW"}, {taCenter, "i"}, {taRightJustify, "x"}};
  // The last row has one cell for three columns, to check that missing cells are accepted.
  const TStrArray2D rows = {{"a", "wide centred cell", "1"}, {"bb", "c", "12345"}, {"short row"}};
  auto obj = Auto();
  obj->DrawTable(true, columns, rows);
  // The same table on a picture large enough from the start, with red text
  // backgrounds that show where each text was placed.
  auto placed = Auto();
  placed->SetWidth(1000);
  placed->SetHeight(300);
  placed->SetColorBackground(kRed);
  placed->DrawTable(true, columns, rows);

  // Captions are drawn bold and cells are not, so each kind has to be measured with the matching
  // font before the column widths can be compared.
  obj->SetFontBold(true);
  const int caption0 = obj->TextWidth("WWWWWWWWWW");
  const int captionCentre = obj->TextWidth("i");
  obj->SetFontBold(false);
  EXPECT_GT(caption0, obj->TextWidth("WWWWWWWWWW"));  // bold is wider
  // A column is as wide as its widest text, be it caption or cell. Columns two and three are wider
  // in a cell than in their one-letter captions, so one measurement is enough for each.
  const int w0 = std::max(caption0, obj->TextWidth("short row"));
  const int w1 = obj->TextWidth("wide centred cell");
  const int w2 = obj->TextWidth("12345");
  // The next column begins after the width of this one and the 20 pixel column spacing. The
  // spacing lies between columns only, so three columns have two gaps.
  const int left1 = 37 + w0 + 20;
  const int left2 = left1 + w1 + 20;
  const int lh = obj->LineHeight();
  EXPECT_EQ(obj->Width(), 37 + w0 + w1 + w2 + 2 * 20 + 37);
  // Four lines: the caption row and three rows, with no extra room between them.
  EXPECT_EQ(obj->Height(), 43 + 4 * lh + 43);
  EXPECT_EQ(obj->CursorY(), 43 + 4 * lh);
  // DrawTable switches to bold for the captions and must restore the font, or whatever is written
  // next would be bold and wider.
  EXPECT_FALSE(obj->FontBold());

  const QImage& bitmap = placed->GetBitmap();
  auto spanInRow = [&](int row, int from, int to) {
    // The sample row is halfway down the line. The red box fills the whole line height, so it is
    // met there whatever the letters look like.
    const int y = 43 + row * lh + lh / 2;
    int first = -1, last = -1;
    for (int x = from; x < to; ++x)
      if (IsColor(bitmap, x, y, kRed)) {
        if (first < 0) first = x;
        last = x;
      }
    return std::pair{first, last};
  };
  // Header row: the centred caption in the middle of its column.
  EXPECT_EQ(spanInRow(0, left1, left2).first, left1 + (w1 - captionCentre) / 2);
  // Row 1: left, centred (the widest, so at the column's edge), right.
  EXPECT_EQ(spanInRow(1, 0, left1).first, 37);
  EXPECT_EQ(spanInRow(1, left1, left2).first, left1);
  // A right-justified cell ends at the last column inside its width, left2 + w2 - 1, even when the
  // text itself is short.
  EXPECT_EQ(spanInRow(1, left2, bitmap.width()).second, left2 + w2 - 1);
  // Row 2: right-justified "12345" fills its column.
  EXPECT_EQ(spanInRow(2, left2, bitmap.width()).first, left2);
  // Row 3 was short: its missing cells are empty.
  EXPECT_EQ(spanInRow(3, left1, bitmap.width()).first, -1);

  // Measuring the same table gives the places it was drawn at, and draws
  // nothing and moves nothing.
  auto measured = Auto();
  const TIPOColumnExtentArr extents = measured->MeasureTable(true, columns, rows);
  ASSERT_EQ(extents.size(), 3u);
  EXPECT_EQ(extents[0].Left, 37);
  EXPECT_EQ(extents[0].Width, w0);
  EXPECT_EQ(extents[1].Left, left1);
  EXPECT_EQ(extents[1].Width, w1);
  EXPECT_EQ(extents[2].Left, left2);
  EXPECT_EQ(extents[2].Width, w2);
  // The size is still the initial 1 and the cursor is at the top margin, so a caller can measure
  // first and draw with the same object afterwards.
  EXPECT_EQ(measured->Width(), 1);
  EXPECT_EQ(measured->CursorY(), 43);
  EXPECT_FALSE(measured->FontBold());
  EXPECT_TRUE(measured->MeasureTable(true, columns, {}).empty());
}

TEST_F(ImageAndPrintObjTest, TableWithoutHeaderOrRows) {
  auto obj = Auto();
  const TIPOColumnInfoRecArr columns = {{taLeftJustify, "a much wider caption than any cell"}};
  // A table without rows draws nothing, which agrees with MeasureTable returning no extents for
  // it.
  obj->DrawTable(true, columns, {});
  EXPECT_EQ(obj->Width(), 1);  // nothing, not even the header
  EXPECT_EQ(obj->CursorY(), 43);
  obj->DrawTable(false, columns, {{"x"}, {"y", "extra cells are cut"}});
  // Without a header row the caption does not count towards the width, and neither does the cell
  // beyond the last column.
  EXPECT_EQ(obj->Width(), 37 + std::max(obj->TextWidth("x"), obj->TextWidth("y")) + 37);
  EXPECT_EQ(obj->CursorY(), 43 + 2 * obj->LineHeight());
}

TEST_F(ImageAndPrintObjTest, PageNumberTextsAndLineCounts) {
  auto obj = Image(10, 10);
  obj->SetPageNumber(3);
  // Every occurrence is replaced, but only in capitals; the lower-case form stays as it is.
  EXPECT_EQ(obj->ReplacePageNumber("Page %PAGE_NUMBER% of %PAGE_NUMBER%"), "Page 3 of 3");
  EXPECT_EQ(obj->ReplacePageNumber("Page %page_number%"), "Page %page_number%");
  struct {
    const char* text;
    // Only "\r\n" separates lines; a lone "\n" does not. Each separator opens another line even at
    // the end of the text, so "a\r\n" counts 2 and "\r\n\r\n" counts 3, while the empty text
    // counts 0.
    int lines;
  } cases[] = {{"", 0}, {"one", 1}, {"a\nb", 1}, {"a\r\nb", 2}, {"a\r\n", 2}, {"\r\n\r\n", 3}};
  for (const auto& c : cases) EXPECT_EQ(TImageAndPrintObj::CountTextLines(c.text), c.lines) << c.text;
}

TEST_F(ImageAndPrintObjTest, HeaderPicturesScaleAndLineUpFromTheRight) {
  const std::string green = PictureFile("green.png", 200, 100, Qt::green);
  const std::string blue = PictureFile("blue.png", 200, 100, Qt::blue);
  QFile corrupt(dir_.filePath("corrupt.png"));
  ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
  // This file exists but cannot be decoded, whereas missing.png does not exist; both cases must be
  // passed over.
  corrupt.write("\x89PNG not really a picture");
  corrupt.close();

  auto obj = Auto();
  obj->WriteLine(std::string(60, 'W'), taLeftJustify, true);  // makes the picture wide
  obj->SetHeader(true);
  obj->SetHeaderTextLeft("Header");
  // The names are separated by "|" and placed from right to left, so the first usable one ends up
  // at the right margin.
  obj->SetHeaderGraphicFile(Path("missing.png") + "|" + Path("corrupt.png") + "|" + green + "|" + blue);
  const int block = obj->TextBlockHeight(1);
  // The header is drawn when the page is finished, at the width the picture has by then. That is
  // why the wide line is written first.
  obj->FinishPage();
  EXPECT_TRUE(obj->HeaderDone());
  EXPECT_EQ(obj->LastGraphicHeight(), block);
  EXPECT_EQ(obj->LastGraphicWidth(), 2 * block);  // 200 x 100 scaled to the text block
  const QImage& bitmap = obj->GetBitmap();
  // The header block ends 20 pixels above the text area, at row 23, and grows upwards from there.
  const int top = 43 - 14 - 6 - block;
  const int y = top + block / 2;
  const auto [greenFirst, greenLast] = ColorSpanInRow(bitmap, y, 0x00FF00);
  const auto [blueFirst, blueLast] = ColorSpanInRow(bitmap, y, kBlue);
  // Missing and broken files take no room: green sits at the right margin.
  EXPECT_EQ(greenLast, bitmap.width() - 37 - 1);
  EXPECT_EQ(greenLast - greenFirst + 1, 2 * block);
  // The second picture touches the first one without a gap.
  EXPECT_EQ(blueLast, greenFirst - 1);
  EXPECT_EQ(FirstRowWithColor(bitmap, greenFirst + 1, 0x00FF00), top);
}

TEST_F(ImageAndPrintObjTest, HeaderAndFooterOnlyWhenSwitchedOn) {
  auto off = Auto();
  off->WriteLine("text", taLeftJustify, true);
  const int height = off->Height();
  // Setting a header text does not switch the header on; only SetHeader does.
  off->SetHeaderTextLeft("never shown");
  const QImage& bitmap = off->GetBitmap();
  EXPECT_FALSE(off->HeaderDone());
  EXPECT_FALSE(off->FooterDone());
  EXPECT_EQ(off->Height(), height);
  for (int x = 0; x < bitmap.width(); ++x)
    for (int y = 0; y < 43; ++y) ASSERT_TRUE(IsColor(bitmap, x, y, clWhite));

  // The first page's footer is in the picture handed on, not only drawn
  // when the object goes away.
  auto on = Auto();
  on->WriteLine("text", taLeftJustify, true);
  on->SetFooter(true);
  on->SetFooterTextCenter("Page %PAGE_NUMBER%");
  // Taken before GetBitmap, because drawing the footer makes the picture taller. The bottom margin
  // begins at Height() - 43, and the footer's line lies 14 pixels below that.
  const int lineY = on->Height() - 43 + 14;
  const QImage& withFooter = on->GetBitmap();
  EXPECT_TRUE(on->FooterDone());
  EXPECT_GT(on->Height(), height);
  // Column 40 is just inside the left margin of 37, where the line has already begun.
  EXPECT_TRUE(IsColor(withFooter, 40, lineY, clBlack));
}

TEST_F(ImageAndPrintObjTest, SavesWriteRealFilesOrReportFailure) {
  auto obj = Image(120, 50);
  obj->WriteLine("Saved text", taLeftJustify, true);
  EXPECT_FALSE(obj->SaveAsPNG(""));
  // GIF is not written: the call reports failure and leaves no file behind.
  EXPECT_FALSE(obj->SaveAsGIF(Path("a.gif")));
  EXPECT_FALSE(QFile::exists(dir_.filePath("a.gif")));
  for (const char* name : {"a.png", "a.bmp", "a.jpg"}) {
    const std::string path = Path(name);
    const std::string ext = std::string(name).substr(2);
    const bool saved = ext == "png" ? obj->SaveAsPNG(path) : ext == "bmp" ? obj->SaveAsBMP(path) : obj->SaveAsJPG(path);
    ASSERT_TRUE(saved) << name << ": " << obj->LastError();
    const QImage back(QString::fromStdString(path));
    // Reading the file back proves that it holds a picture of the right size and not just that a
    // file was made.
    EXPECT_EQ(back.size(), QSize(120, 50)) << name;
  }
  if (HasTool("identify")) {
    // The JPEG is expected at quality 100. Without the tool this check is left out and the rest of
    // the test still counts.
    EXPECT_EQ(RunTool("identify", {"-format", "%Q", dir_.filePath("a.jpg")}), "100");
  }
  EXPECT_FALSE(obj->SaveAsPNG(Path("no/such/folder/a.png")));
  EXPECT_FALSE(obj->LastError().empty());
  // The kind for the caller's own words, the system's reason beside it.
  EXPECT_EQ(obj->LastFailure(), TIPOFailure::Write);
  EXPECT_FALSE(obj->LastFailureDetail().empty());
  EXPECT_TRUE(obj->Ok());  // a failed save does not spoil the picture
}

TEST_F(ImageAndPrintObjTest, FailedSaveKeepsTheOldFile) {
  // Too tall for JPEG: the old file must survive the refused save.
  const std::string path = Path("old.jpg");
  {
    QFile old(QString::fromStdString(path));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
  }
  auto tall = Image(2, kIPOMaxJpegSide + 1);
  // The picture itself is within the bitmap limits. Only the JPEG side limit is exceeded, by a
  // single row, so the refusal must come from the save and not from the drawing.
  ASSERT_TRUE(tall->Ok()) << tall->LastError();
  EXPECT_FALSE(tall->SaveAsJPG(path));
  EXPECT_NE(tall->LastError().find("JPEG"), std::string::npos);
  QFile old(QString::fromStdString(path));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  // The save must not open or empty the target before it knows that the picture can be written.
  EXPECT_EQ(old.readAll(), QByteArray("old content"));
  // The same picture is fine as PNG.
  EXPECT_TRUE(tall->SaveAsPNG(Path("tall.png")));
}

TEST_F(ImageAndPrintObjTest, HugeListIsRefusedCleanly) {
  // 100,000 rows as the picture layout draws them.
  TStrArray2D rows;
  rows.reserve(100'000);
  for (int i = 0; i < 100'000; ++i) rows.push_back({"file_" + std::to_string(i) + ".txt", std::to_string(i * 37)});
  auto obj = Image(10, 10);
  obj->SetAutoSize(true);
  obj->DrawTable(true, {{taLeftJustify, "Name"}, {taRightJustify, "Size"}}, rows);
  // 64 bits, because width * height * 4 bytes per pixel can exceed the 32-bit range for a table
  // this long.
  const int64_t w = obj->Width();
  const int64_t h = obj->Height();
  // Whether the table fits depends on the line height of the font, so the test works out which
  // outcome to expect instead of fixing one.
  const bool fits = w <= kIPOMaxBitmapSide && h <= kIPOMaxBitmapSide && w * h * 4 <= kIPOMaxBitmapBytes;
  // The height is that of the full table even when the bitmap was refused, since layout goes on
  // without it.
  EXPECT_EQ(h, 12 + 100'001LL * obj->LineHeight() + 12);
  EXPECT_EQ(obj->Ok(), fits);
  if (fits) {
    EXPECT_TRUE(obj->SaveAsPNG(Path("huge.png"))) << obj->LastError();
  } else {
    EXPECT_NE(obj->LastError().find("larger than the limit"), std::string::npos) << obj->LastError();
    // After a refusal there is no bitmap at all, not a cut one, and a save makes no file.
    EXPECT_TRUE(obj->GetBitmap().isNull());
    EXPECT_FALSE(obj->SaveAsPNG(Path("huge.png")));
    EXPECT_FALSE(QFile::exists(dir_.filePath("huge.png")));
  }
  // A fixed picture above the limits is refused at once.
  auto wide = Image(kIPOMaxBitmapSide + 1, 1);
  EXPECT_FALSE(wide->Ok());
  EXPECT_EQ(wide->LastFailure(), TIPOFailure::TooLarge);
  EXPECT_TRUE(wide->GetBitmap().isNull());
}

TEST_F(ImageAndPrintObjTest, PrintingBreaksPagesAndNumbersThem) {
  if (!HasTool("pdfinfo") || !HasTool("pdftotext")) GTEST_SKIP() << "poppler tools missing";
  const std::string file = Path("list.pdf");
  auto obj = Pdf(file, "File List");
  ASSERT_TRUE(obj->Ok()) << obj->LastError();
  EXPECT_EQ(obj->Mode(), ipoModePrinter);
  // A4 is 210 x 297 mm; at 300 dpi that is 2480.3 x 3507.9 pixels, hence the tolerance of one.
  EXPECT_NEAR(obj->Width(), 2480, 1);  // A4 at 300 dpi
  EXPECT_NEAR(obj->Height(), 3508, 1);
  obj->SetFooter(true);
  obj->SetFooterTextCenter("Page %PAGE_NUMBER%");
  obj->SetFooterTextLeft("%page_number%");
  obj->SetLineSpacing(0.1);
  obj->ResetCursor();
  bool checkedBreak = false;
  for (int i = 0; i < 200; ++i) {
    // Remembered before the line is written, so that a change of page can be traced to this very
    // line.
    const int page = obj->PageNumber();
    obj->WriteLine("Line " + std::to_string(i + 1), taLeftJustify, true);
    if (!checkedBreak && obj->PageNumber() != page) {
      checkedBreak = true;
      // The break comes right after the last line that fits, so the cursor already stands at the
      // top of the new page when WriteLine returns.
      EXPECT_EQ(obj->CursorY(), obj->MarginTopPx());
      obj->WriteLine("after the break", taLeftJustify, false);
      // The first line of a later page does have the gap before it, unlike the very first line of
      // the job. With false as the last argument the cursor keeps that gap but does not move past
      // the line.
      EXPECT_EQ(obj->CursorY(), obj->MarginTopPx() + obj->LineSpacingPx());
    }
  }
  EXPECT_TRUE(checkedBreak);
  // Read before Finish. The break comes with the last line that fits, so this is the page the job
  // stands on and the number of pages the file must have.
  const int pages = obj->PageNumber();
  EXPECT_GE(pages, 3);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));  // written only at the end
  ASSERT_TRUE(obj->Finish()) << obj->LastError();
  obj.reset();

  const std::string info = RunTool("pdfinfo", {QString::fromStdString(file)});
  const size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  // Skips the six characters of "Pages:"; stoi passes over the blanks that follow.
  EXPECT_EQ(std::stoi(info.substr(at + 6)), pages) << info;
  EXPECT_NE(info.find("File List"), std::string::npos) << info;
  const std::string page3 =
      RunTool("pdftotext", {"-f", "3", "-l", "3", QString::fromStdString(file), "-"});
  EXPECT_NE(page3.find("Page 3"), std::string::npos) << page3;
  EXPECT_NE(page3.find("%page_number%"), std::string::npos) << page3;
  const std::string all = RunTool("pdftotext", {QString::fromStdString(file), "-"});
  EXPECT_NE(all.find("Line 200"), std::string::npos);
}

TEST_F(ImageAndPrintObjTest, HeaderOnATinyPageDoesNotRecurse) {
  auto obj = Pdf(Path("tiny.pdf"));
  ASSERT_TRUE(obj->Ok());
  // 40 cm is more than the 29.7 cm height of the page.
  obj->SetMarginBottom(40);  // below the page: no line fits
  obj->SetHeader(true);
  obj->SetHeaderTextLeft("one\r\ntwo\r\nthree");
  obj->ResetCursor();
  for (int i = 0; i < 3; ++i) obj->WriteLine("x", taLeftJustify, true);
  // Each line is drawn and then ends its page, so three lines lead from page 1 to page 4. If
  // header lines broke pages too, each new page would begin another one.
  EXPECT_EQ(obj->PageNumber(), 4);
  EXPECT_TRUE(obj->Finish());
}

TEST_F(ImageAndPrintObjTest, PrintJobThatCannotStart) {
  // A print job without a target is still created. It carries its failure with it, and drawing on
  // it does nothing, so callers may check once at the end.
  auto none = TImageAndPrintObj::CreatePrinterOrAuto(false, "t", nullptr);
  EXPECT_FALSE(none->Ok());
  EXPECT_EQ(none->LastFailure(), TIPOFailure::NoTarget);
  none->WriteLine("nothing happens", taLeftJustify, true);
  EXPECT_FALSE(none->Finish());

  // The missing folder is noticed when the job starts, not when the file would be written.
  auto badPath = Pdf(Path("no/such/folder/x.pdf"));
  EXPECT_FALSE(badPath->Ok());
  EXPECT_FALSE(badPath->LastError().empty());
  EXPECT_EQ(badPath->LastFailure(), TIPOFailure::JobStart);
  EXPECT_FALSE(badPath->LastFailureDetail().empty());  // why the file could not be opened
  // Drawing after a failed start must have no effect, and Finish must still report the failure.
  badPath->DrawTable(true, {{taLeftJustify, "A"}}, {{"1"}, {"2"}});
  EXPECT_FALSE(badPath->Finish());
  EXPECT_TRUE(badPath->GetBitmap().isNull());
}

// A print job laid out on nothing measures its text exactly as the job on
// the real device does, so what it finds out (which columns pass the page)
// holds for the print.
TEST_F(ImageAndPrintObjTest, LayoutTargetLaysOutLikeTheRealJob) {
  const TIPOColumnInfoRecArr columns = {{taLeftJustify, "Name"}, {taRightJustify, "Size"}, {taLeftJustify, "Path"}};
  const TStrArray2D rows = {{"a.txt", "1 Byte", "/home/someone/a rather long folder name/a.txt"},
                            {"WWWWWWWW.txt", "12,345 KB", "/x"}};
  for (int dpi : {300, 1200}) {
    SCOPED_TRACE(dpi);
    auto pdf = TImageAndPrintObj::CreatePrinterOrAuto(false, "", std::make_unique<TIPOPdfTarget>(Path("l.pdf"), dpi));
    ASSERT_TRUE(pdf->Ok()) << pdf->LastError();
    auto layout = TImageAndPrintObj::CreatePrinterOrAuto(
        false, "", std::make_unique<TIPOLayoutTarget>(pdf->Width(), pdf->Height(), dpi, dpi));
    ASSERT_TRUE(layout->Ok()) << layout->LastError();
    EXPECT_EQ(layout->Mode(), ipoModePrinter);
    // Both jobs need the same font and size before anything is measured.
    for (TImageAndPrintObj* job : {pdf.get(), layout.get()}) {
      job->SetFontName("DejaVu Sans");
      job->SetFontSize(9);
    }
    EXPECT_EQ(layout->Width(), pdf->Width());
    EXPECT_EQ(layout->MarginLeftPx(), pdf->MarginLeftPx());
    EXPECT_EQ(layout->LineHeight(), pdf->LineHeight());
    // Left and Width are compared for each column, so a difference in one text's measure shows up
    // at that column and in the places of those after it.
    const TIPOColumnExtentArr a = pdf->MeasureTable(true, columns, rows);
    const TIPOColumnExtentArr b = layout->MeasureTable(true, columns, rows);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    for (size_t c = 0; c < 3; ++c) {
      EXPECT_EQ(b[c].Left, a[c].Left) << c;
      EXPECT_EQ(b[c].Width, a[c].Width) << c;
    }
    layout->DrawTable(true, columns, rows);  // pages are laid out, nothing is kept
    EXPECT_TRUE(layout->Finish());
  }
}

TEST_F(ImageAndPrintObjTest, UnfinishedPdfJobLeavesNoFile) {
  const std::string file = Path("unfinished.pdf");
  {
    // The target is used without a TImageAndPrintObj here: BeginJob comes first, then painting and
    // NewPage, then EndJob. It goes out of scope without EndJob, so the pages drawn so far are
    // dropped.
    TIPOPdfTarget target(file);
    ASSERT_TRUE(target.BeginJob("t"));
    target.Painter()->drawText(100, 100, "never handed over");
    EXPECT_TRUE(target.NewPage());
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
  TIPOPdfTarget twice(file);
  ASSERT_TRUE(twice.BeginJob("t"));
  // A second BeginJob is refused but leaves the running job intact, so the first EndJob succeeds.
  // After that there is no job left to end.
  EXPECT_FALSE(twice.BeginJob("t"));
  EXPECT_TRUE(twice.EndJob());
  EXPECT_FALSE(twice.EndJob());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
}


// Rows of a small two-column table.
TStrArray2D NumberedRows(int ACount) {
  TStrArray2D rows;
  rows.reserve(static_cast<size_t>(ACount));
  for (int i = 0; i < ACount; ++i) rows.push_back({"item_" + std::to_string(i) + ".txt", std::to_string(i * 37)});
  return rows;
}
const TIPOColumnInfoRecArr kNameSize = {{taLeftJustify, "Name"}, {taRightJustify, "Size"}};

TEST_F(ImageAndPrintObjTest, RefusalNamesTheRealWidthAndHeight) {
  // Too many bytes for the limit, far fewer than the side limit: the size
  // in the message is that of the whole table, not of the starting picture.
  auto measured = Image(10, 10);
  // In this mode the layout runs and the size grows as usual, but no bitmap is made, so even a
  // table beyond the limit can be measured and Ok() stays true.
  measured->SetMeasureOnly(true);
  measured->SetAutoSize(true);
  const TStrArray2D rows = NumberedRows(200'000);
  measured->DrawTable(true, kNameSize, rows);
  const std::string size = std::to_string(measured->Width()) + " x " + std::to_string(measured->Height());
  EXPECT_GT(measured->Width(), 100);
  EXPECT_TRUE(measured->Ok());
  EXPECT_TRUE(measured->GetBitmap().isNull());  // measuring allocates nothing

  auto obj = Image(10, 10);
  obj->SetAutoSize(true);
  obj->DrawTable(true, kNameSize, rows);
  // Only a table above the byte limit has a refusal to check; with a small enough line height the
  // picture is simply drawn.
  if (int64_t{measured->Width()} * measured->Height() * 4 > kIPOMaxBitmapBytes) {
    EXPECT_FALSE(obj->Ok());
    EXPECT_NE(obj->LastError().find(size), std::string::npos) << obj->LastError() << " / " << size;
  }
  EXPECT_EQ(obj->Height(), measured->Height());
}

TEST_F(ImageAndPrintObjTest, MeasuringGivesTheSizeOfTheDrawnPicture) {
  for (const int lineSpacing : {0, 3}) {
    SCOPED_TRACE(lineSpacing);
    // Runs the same calls in both modes, so a difference can only come from measuring itself.
    auto draw = [&](bool AMeasure) {
      auto obj = Image(10, 10);
      obj->SetMeasureOnly(AMeasure);
      obj->SetAutoSize(true);
      // In a fixed picture the value is in pixels: 3 means three pixels, not centimetres.
      obj->SetLineSpacing(lineSpacing);
      obj->ResetCursor();
      obj->WriteLine("A heading line", taLeftJustify, true);
      // The table stands between two lines, so its effect on the cursor and on the gaps is
      // measured along with its own size. The last line is meant to widen the picture once more.
      obj->DrawTable(true, kNameSize, NumberedRows(40));
      obj->WriteLine("Totals: a long line wider than the table itself", taLeftJustify, true);
      return std::make_pair(obj->Width(), obj->Height());
    };
    const auto measured = draw(true);
    const auto drawn = draw(false);
    EXPECT_EQ(measured, drawn);
  }
}

TEST_F(ImageAndPrintObjTest, ProgressCanCancelATableAndASave) {
  auto obj = Image(10, 10);
  obj->SetAutoSize(true);
  int64_t calls = 0;
  // Returning false cancels. The first four calls return true and the fifth returns false.
  obj->SetProgressProc([&](int64_t ADone, int64_t ATotal) {
    EXPECT_LE(ADone, ATotal);
    return ++calls < 5;
  });
  obj->DrawTable(false, kNameSize, NumberedRows(1000));
  // Exactly five: after a refusal the routine is not called again for the remaining rows.
  EXPECT_EQ(calls, 5);
  EXPECT_TRUE(obj->Cancelled());
  // A cancelled drawing is incomplete, so the object is no longer Ok and refuses to save, whereas
  // a failed save leaves it Ok.
  EXPECT_FALSE(obj->Ok());
  EXPECT_FALSE(obj->SaveAsPNG(Path("cancelled.png")));
  EXPECT_FALSE(QFile::exists(dir_.filePath("cancelled.png")));

  // A save cancelled half-way keeps the old file whole and leaves nothing else.
  const std::string file = Path("old.png");
  for (const char* kind : {"png", "jpg", "bmp"}) {
    SCOPED_TRACE(kind);
    const std::string target = Path((std::string("old.") + kind).c_str());
    {
      QFile old(QString::fromStdString(target));
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old content");
    }
    auto big = Image(2000, 2000);
    big->WriteLine("x", taLeftJustify, true);
    int64_t saveCalls = 0;
    // Set only after the drawing, so that the calls come from the save. The first call already
    // returns false, as 1 < 1 does not hold.
    big->SetProgressProc([&](int64_t, int64_t) { return ++saveCalls < 1; });
    const bool ok = std::string(kind) == "png"   ? big->SaveAsPNG(target)
                    : std::string(kind) == "jpg" ? big->SaveAsJPG(target)
                                                 : big->SaveAsBMP(target);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(big->Cancelled());
    QFile old(QString::fromStdString(target));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The target keeps its old content, so new data may replace it only once the save has
    // succeeded.
    EXPECT_TRUE(old.readAll() == "old content");
  }
  // The three old files are the whole listing: no cancelled.png and no visible temporary file
  // beside them.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 3) << QDir(dir_.path()).entryList(QDir::Files).join(",").toStdString();

  // Without a cancel every kind still saves through the progress routine.
  for (const char* kind : {"a.png", "a.jpg", "a.bmp"}) {
    auto pic = Image(300, 200);
    pic->WriteLine("saved", taLeftJustify, true);
    int64_t seen = 0;
    pic->SetProgressProc([&](int64_t, int64_t) { ++seen; return true; });
    const std::string target = Path(kind);
    // The third character is the first letter of the extension, which is enough to tell the three
    // kinds apart.
    const bool ok = kind[2] == 'p' ? pic->SaveAsPNG(target) : kind[2] == 'j' ? pic->SaveAsJPG(target) : pic->SaveAsBMP(target);
    EXPECT_TRUE(ok) << kind << pic->LastError();
    const QImage back(QString::fromStdString(target));
    EXPECT_EQ(back.size(), QSize(300, 200)) << kind;
  }
}

TEST_F(ImageAndPrintObjTest, PageRangePrintsOnlyThosePages) {
  if (!HasTool("pdfinfo") || !HasTool("pdftotext")) GTEST_SKIP() << "poppler tools missing";
  const TStrArray2D rows = NumberedRows(600);
  // Prints the same table with the given range and returns the page count of the finished file.
  // The last page number is read before Finish, because it tells how far the layout went and not
  // how much was printed. Each call writes to the same file name, so the text is read back before
  // the next call.
  auto pagesOf = [&](int AFrom, int ATo, std::string& AText, int& ALastPage) {
    const std::string file = Path("range.pdf");
    auto obj = Pdf(file);
    // The range has to be set before anything is drawn. 0, 0 prints all pages.
    obj->SetPageRange(AFrom, ATo);
    obj->SetFooter(true);
    obj->SetFooterTextCenter("Page %PAGE_NUMBER%");
    obj->ResetCursor();
    obj->DrawTable(true, kNameSize, rows);
    ALastPage = obj->PageNumber();
    EXPECT_TRUE(obj->Finish()) << obj->LastError();
    obj.reset();
    AText = RunTool("pdftotext", {QString::fromStdString(file), "-"});
    const std::string info = RunTool("pdfinfo", {QString::fromStdString(file)});
    return std::stoi(info.substr(info.find("Pages:") + 6));
  };
  std::string all, part;
  int lastAll = 0, lastPart = 0;
  const int pages = pagesOf(0, 0, all, lastAll);
  // At least five pages, so that the range 2 to 3 leaves out pages at both ends and stopping on
  // page 4 differs from reaching the end.
  ASSERT_GE(pages, 5);
  EXPECT_EQ(pagesOf(2, 3, part, lastPart), 2);
  EXPECT_EQ(lastPart, 4);  // laid out up to the page after the range, then stopped
  // The line break keeps "Page 1" from also matching "Page 10" and the like. Pages keep the
  // numbers of the full list, so the first printed page is still page 2.
  EXPECT_EQ(part.find("Page 1\n"), std::string::npos);
  EXPECT_NE(part.find("Page 2"), std::string::npos);
  EXPECT_NE(part.find("Page 3"), std::string::npos);
  EXPECT_EQ(part.find("Page 4"), std::string::npos);
  // The first row is on page 1 and the last row on the last page, so neither may appear in the
  // middle range.
  EXPECT_EQ(part.find("item_0.txt"), std::string::npos);
  EXPECT_EQ(part.find("item_599.txt"), std::string::npos);
  // A range past the end prints what there is.
  EXPECT_EQ(pagesOf(pages - 1, pages + 5, part, lastPart), 2);
  EXPECT_NE(part.find("item_599.txt"), std::string::npos);
}

}  // namespace
}  // namespace tally
