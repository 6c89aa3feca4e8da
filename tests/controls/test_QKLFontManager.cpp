// The font manager over given names (filter, "@" names, sort, class
// switches, styles, file fonts), the glyph scanner on drawn pictures, and
// the real DejaVu fonts.
#include "controls/QKLFontManager.h"

#include "FontTestPlatform.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QPainter>

#include <memory>
#include <thread>

namespace tally {
namespace {

// Indexes here count visible fonts, not positions in Fonts(), so the result reflects the current
// filter and switches.
TStrArray VisibleNames(const TFontManager& AManager) {
  TStrArray names;
  for (int32_t i = 0; i < AManager.FontCountVisible(); ++i) names.push_back(AManager.GetVisibleFont(i).Name);
  return names;
}

// Shared ownership lets a test go on reading the platform's counters and lists while a manager
// uses it, and after that manager is gone.
std::shared_ptr<TTestFontPlatform> Platform(TStrArray ANames) {
  auto platform = std::make_shared<TTestFontPlatform>();
  platform->Names = std::move(ANames);
  return platform;
}

// Terms are separated by "," or ";" and match anywhere in a name, ignoring case. A font passes if
// it contains one of the plain terms, or if there are none, and contains no term marked with "-".
// For " arial ; -black" that means the three Arial names less "Arial Black".
TEST(FontManager, NameFilterTable) {
  TFontManager manager(Platform({"Times New Roman", "Arial", "Foo Arial", "Courier", "Dash-Font", "Arial Black"}));
  manager.LoadSystemFonts();
  ASSERT_EQ(VisibleNames(manager),
            (TStrArray{"Arial", "Arial Black", "Courier", "Dash-Font", "Foo Arial", "Times New Roman"}));
  const struct {
    const char* Filter;
    TStrArray Expected;
  } cases[] = {
      {"arial", {"Arial", "Arial Black", "Foo Arial"}},
      {"-arial", {"Courier", "Dash-Font", "Times New Roman"}},
      {"arial;times", {"Arial", "Arial Black", "Foo Arial", "Times New Roman"}},
      {"-arial;-times", {"Courier", "Dash-Font"}},
      {"a,", {"Arial", "Arial Black", "Dash-Font", "Foo Arial", "Times New Roman"}},  // the empty term is dropped
      {"-", {"Dash-Font"}},                // a lone "-" is a plain term
      {" arial", {"Foo Arial"}},           // without a separator the text is not trimmed
      {" arial ; -black", {"Arial", "Foo Arial"}},
      {",;", {"Arial", "Arial Black", "Courier", "Dash-Font", "Foo Arial", "Times New Roman"}},
      {"", {"Arial", "Arial Black", "Courier", "Dash-Font", "Foo Arial", "Times New Roman"}},
  };
  for (const auto& c : cases) {
    manager.SetFilter(c.Filter);
    EXPECT_EQ(VisibleNames(manager), c.Expected) << "filter '" << c.Filter << "'";
  }
  manager.SetFilter("Arial");
  // The filter is kept in upper case, so reading it back doesn't return the text as entered.
  EXPECT_EQ(manager.Filter(), "ARIAL");
}

TEST(FontManager, VerticalVariantsOnlyWithoutTheirPlainFontAndByteWiseSort) {
  TFontManager manager(Platform({"MS Gothic", "@MS Gothic", "@Lonely", "b", "Ärger", "a"}));
  manager.LoadSystemFonts();
  // "@" (0x40) sorts before letters; "Ä" (UTF-8 0xC3..) after them.
  EXPECT_EQ(VisibleNames(manager), (TStrArray{"@Lonely", "a", "b", "MS Gothic", "Ärger"}));
  const TFMFontRec rec = manager.GetVisibleFont(3);
  EXPECT_EQ(rec.Source, "System");
  EXPECT_EQ(rec.Extension, "?");
  EXPECT_EQ(rec.UpperName, "MS GOTHIC");
  // Five fonts are visible, so 5 is one past the end. An index out of range gives an empty record,
  // not an error.
  EXPECT_TRUE(manager.GetVisibleFont(5).Name.empty());
  EXPECT_TRUE(manager.GetVisibleFont(-1).Name.empty());
}

// Classifying means drawing glyphs, which is costly, so it must wait until a class switch is
// turned off, and each font's result is kept. "Sans" has no entry in Classes and gets whatever the
// test platform returns by default.
TEST(FontManager, ClassSwitchesClassifyOnlyWhenOneIsOff) {
  auto platform = Platform({"Mono", "Serif", "Sans", "Script", "Hair"});
  platform->Classes["Mono"] = {true, kFMTypeSansSerif, kFMWeightAverage, 20};
  platform->Classes["Serif"] = {false, kFMTypeSerif, kFMWeightAverage, 20};
  platform->Classes["Script"] = {false, kFMTypeOther, kFMWeightThick, 30};
  platform->Classes["Hair"] = {false, kFMTypeSansSerif, kFMWeightThin, 10};
  TFontManager manager(platform);
  manager.LoadSystemFonts();
  manager.SetFilter("s");
  // A name filter alone needs no classes.
  EXPECT_EQ(platform->ClassifyCalls.load(), 0);

  manager.SetShowWidthFixedFonts(false);
  EXPECT_EQ(VisibleNames(manager), (TStrArray{"Sans", "Script", "Serif"}));
  // The filter "s" lets Sans, Script and Serif through; Mono and Hair fail on the name and are not
  // drawn.
  EXPECT_EQ(platform->ClassifyCalls.load(), 3);  // only the fonts that passed the name test
  manager.SetFilter("");
  EXPECT_EQ(VisibleNames(manager), (TStrArray{"Hair", "Sans", "Script", "Serif"}));
  // Clearing the name filter brings in Hair and Mono, the two fonts not yet classified: 3 + 2 = 5.
  EXPECT_EQ(platform->ClassifyCalls.load(), 5);
  // The arguments switch serif, sans serif and other types, then three weights, then fixed and
  // variable width. With just the last one off, Mono is what remains.
  manager.SetFilters(true, true, true, true, true, true, true, false);
  EXPECT_EQ(VisibleNames(manager), (TStrArray{"Mono"}));
  manager.SetFilters(false, true, false, true, true, true, true, true);
  EXPECT_EQ(VisibleNames(manager), (TStrArray{"Hair", "Mono", "Sans"}));
  // Turns off the thin and thick weights, which removes Hair and Script.
  manager.SetFilters(true, true, true, false, true, false, true, true);
  EXPECT_EQ(VisibleNames(manager), (TStrArray{"Mono", "Sans", "Serif"}));
  // With all three type switches off, no font can pass, whatever its weight or width.
  manager.SetFilters(false, false, false, true, true, true, true, true);
  EXPECT_EQ(manager.FontCountVisible(), 0);
  manager.SetFilters(true, true, true, true, true, true, true, true);
  EXPECT_EQ(manager.FontCountVisible(), 5);
  EXPECT_EQ(platform->ClassifyCalls.load(), 5);  // each font once
}

// The callback runs after each font with the number done and the total, and returning false stops
// the work. Results up to that point are kept, so the second call draws just the two fonts left,
// for four drawings in all.
TEST(FontManager, ClassifyingReportsProgressAndStopsWhenAsked) {
  auto platform = Platform({"A", "B", "C", "D"});
  TFontManager manager(platform);
  manager.LoadSystemFonts();
  EXPECT_EQ(manager.UnclassifiedCount(), 4);
  std::vector<std::pair<int32_t, int32_t>> calls;
  EXPECT_FALSE(manager.ClassifyFonts([&](int32_t ADone, int32_t ATotal) {
    calls.emplace_back(ADone, ATotal);
    return ADone < 2;
  }));
  EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {2, 4}}));
  EXPECT_EQ(manager.UnclassifiedCount(), 2);
  EXPECT_TRUE(manager.ClassifyFonts());
  EXPECT_EQ(manager.UnclassifiedCount(), 0);
  EXPECT_EQ(platform->ClassifyCalls.load(), 4);
}

// Takes results (without a time limit of its own: ctest's bounds the run)
// until the worker has ended and every result is taken.
void TakeAllBackgroundClasses(TFontManager& AManager) {
  // The worker's results reach the manager when this thread takes them, so waiting without taking
  // would never end the loop. The yield gives the worker time to run.
  while (AManager.BackgroundClassificationRunning()) {
    AManager.TakeBackgroundClasses();
    std::this_thread::yield();
  }
}

TEST(FontManager, BackgroundClassificationDrawsOnAWorkerAndTheFilterFollows) {
  auto platform = Platform({"Mono", "Serif", "Sans", "Script", "Hair"});
  platform->Classes["Mono"] = {true, kFMTypeSansSerif, kFMWeightAverage, 20};
  platform->Classes["Serif"] = {false, kFMTypeSerif, kFMWeightAverage, 20};
  platform->Classes["Hair"] = {false, kFMTypeSansSerif, kFMWeightThin, 10};
  // Makes the worker wait until the test releases a number of fonts. It is set before the start,
  // so no font can be drawn ahead of time.
  platform->Gated = true;
  TFontManager manager(platform);
  manager.LoadSystemFonts();
  manager.StartBackgroundClassification();
  EXPECT_TRUE(manager.ClassesDeferred());
  EXPECT_TRUE(manager.BackgroundClassificationRunning());
  // Nothing is drawn here: a font without classes stays out of a filtered list.
  manager.SetShowWidthFixedFonts(false);
  // Mono would be hidden anyway, but the other four are absent too, because their classes aren't
  // known yet.
  EXPECT_EQ(manager.FontCountVisible(), 0);
  EXPECT_EQ(manager.TakeBackgroundClasses(), 0);

  // The first two in array order ("Hair", "Mono") arrive.
  platform->Release(2);
  while (platform->ClassifyCalls.load() < 2) std::this_thread::yield();
  // The call counter can reach 2 before both results are ready to take, so the loop adds up what
  // arrives.
  int32_t taken = 0;
  while (taken < 2) taken += manager.TakeBackgroundClasses();
  EXPECT_EQ(VisibleNames(manager), (TStrArray{"Hair"}));  // Mono is fixed width
  // Mono is classified though it isn't shown, so three of the five are left.
  EXPECT_EQ(manager.UnclassifiedCount(), 3);

  platform->Release(3);
  TakeAllBackgroundClasses(manager);
  EXPECT_EQ(VisibleNames(manager), (TStrArray{"Hair", "Sans", "Script", "Serif"}));
  EXPECT_EQ(manager.UnclassifiedCount(), 0);
  EXPECT_EQ(platform->ClassifyCalls.load(), 5);
  // One worker drew all five fonts, and the next check shows that it wasn't this thread.
  ASSERT_EQ(platform->Threads.size(), 1u);
  EXPECT_NE(*platform->Threads.begin(), std::this_thread::get_id());
  // Classified fonts are not drawn again; a second start has nothing to do.
  manager.StartBackgroundClassification();
  EXPECT_FALSE(manager.BackgroundClassificationRunning());
  manager.SetFilters(false, true, true, true, true, true, true, true);
  // Just the first switch, for serif fonts, is off. Mono is back because fixed width is allowed
  // again, and the stored classes answer this without a new drawing.
  EXPECT_EQ(VisibleNames(manager), (TStrArray{"Hair", "Mono", "Sans", "Script"}));
  EXPECT_EQ(platform->ClassifyCalls.load(), 5);
}

// Covers both ways to end a worker early: destroying the manager and calling
// StopBackgroundClassification. Afterwards the remaining fonts can still be classified by a new
// worker.
TEST(FontManager, AManagerStopsItsWorkerWhenDestroyed) {
  TStrArray names;
  for (int i = 0; i < 2000; ++i) names.push_back("Font " + std::to_string(i));
  auto platform = Platform(names);
  {
    TFontManager manager(platform);
    manager.LoadSystemFonts();
    manager.StartBackgroundClassification();
  }  // waits for the font being drawn, drops the rest
  // The platform outlives the first manager and keeps its count, so the wait further down compares
  // with calls + 1, not with 1.
  const int calls = platform->ClassifyCalls.load();
  EXPECT_LE(calls, 2000);
  EXPECT_EQ(platform->ClassifyCalls.load(), calls);  // nothing runs on

  // Stopped early, a manager starts again for the fonts left.
  platform->Gated = true;
  TFontManager manager(platform);
  manager.LoadSystemFonts();
  manager.StartBackgroundClassification();
  manager.SetShowFontClassOtherFonts(false);
  platform->Release(1);
  while (platform->ClassifyCalls.load() < calls + 1) std::this_thread::yield();
  platform->Gated = false;
  // 4096 permits are more than the 2000 fonts, so a worker still waiting at the gate gets through
  // and the stop below can finish.
  platform->Release(1 << 12);
  manager.StopBackgroundClassification();
  EXPECT_FALSE(manager.BackgroundClassificationRunning());
  EXPECT_GT(manager.UnclassifiedCount(), 0);
  manager.SetShowFontClassOtherFonts(true);
  manager.SetShowFontClassSerifFonts(false);  // the filter starts a worker for the rest
  TakeAllBackgroundClasses(manager);
  EXPECT_EQ(manager.UnclassifiedCount(), 0);
  // Serif is the one class switched off, and the test platform gives none of these names that
  // class, so all 2000 are shown.
  EXPECT_EQ(manager.FontCountVisible(), 2000);
}

// Each font counts once for every chosen style. The filter "-c" leaves A and B, so two styles make
// 2 * 2 = 4 visible, while the full count ignores the filter: 3 * 2 = 6.
TEST(FontManager, StyleVariantsMultiplyTheCounts) {
  TFontManager manager(Platform({"A", "B", "C"}));
  manager.LoadSystemFonts();
  manager.SetFilter("-c");
  EXPECT_EQ(manager.StyleFontCountVisible(), 2);
  manager.SetStyleVariants(true, true, false, false);
  EXPECT_EQ(manager.StyleFontCountVisible(), 4);
  EXPECT_EQ(manager.StyleFontCountAll(), 6);
  ASSERT_EQ(manager.StyleVariants().size(), 2u);
  EXPECT_TRUE(manager.StyleVariants()[1].Bold);
  EXPECT_EQ(manager.StyleVariants()[1].Number, 1);
  manager.SetStyleVariants(false, false, true, true);
  // Number identifies the style, not its place in the list: the entry at position 1 had number 1
  // for bold and has 3 for bold italic.
  EXPECT_EQ(manager.StyleVariants()[1].Number, 3);
  EXPECT_TRUE(manager.StyleVariants()[1].Italic && manager.StyleVariants()[1].Bold);
}

// Follows file fonts from being added to being unregistered. The fake platform records each file
// it is asked to remove, with separate lists for private and system-wide registration.
TEST(FontManager, FileFontsAreFoundRemovedAndUnregisteredOnDestruction) {
  auto platform = Platform({"Sys"});
  {
    TFontManager manager(platform);
    manager.LoadSystemFonts();
    manager.AddFontRecord("Type One", kFMRegPrivate, "/f/X.PFM|/f/X.pfb");
    manager.AddFontRecord("Private", kFMRegPrivate, "/f/p.ttf");
    manager.AddFontRecord("Wide", kFMRegSystemWide, "/f/w.otf");
    manager.SetVisibleSystemFonts(false);
    // Added records keep the order in which they came and aren't sorted in among the names.
    EXPECT_EQ(VisibleNames(manager), (TStrArray{"Type One", "Private", "Wide"}));
    // Position 0 is "Sys", which stays in Fonts() even while system fonts are hidden, so "Private"
    // is at 2. The extension is stored in upper case.
    EXPECT_EQ(manager.Fonts()[2].Extension, "TTF");
    manager.SetVisibleFileFonts(false);
    EXPECT_EQ(manager.FontCountVisible(), 0);
    manager.SetVisibleFileFonts(true);
    manager.SetVisibleSystemFonts(true);

    EXPECT_EQ(manager.FindFontByFile("/f/X.PFM"), 1);  // searched as PFM + "|" + PFB
    EXPECT_EQ(manager.FindFontByFile("/f/p.ttf"), 2);
    EXPECT_EQ(manager.FindFontByFile("System"), -1);   // system fonts have no file
    EXPECT_EQ(manager.FindFontByFile("/f/none.ttf"), -1);

    EXPECT_TRUE(manager.RemoveFontFile("/f/p.ttf", kFMRegSystemWide));  // the record's kind counts
    EXPECT_EQ(platform->RemovedPrivate, (TStrArray{"/f/p.ttf"}));
    EXPECT_EQ(manager.FindFontByFile("/f/p.ttf"), -1);
    // For a file without a record the result is false, yet the platform is still asked to
    // unregister it, using the kind passed in.
    EXPECT_FALSE(manager.RemoveFontFile("/f/gone.ttf", kFMRegSystemWide));
    EXPECT_EQ(platform->RemovedSystem, (TStrArray{"/f/gone.ttf"}));

    manager.RemoveFontRecord(99, true);  // ignored
    // Position 0 is the system font "Sys".
    manager.RemoveFontRecord(0, false);  // deletes without unregistering
    EXPECT_EQ(VisibleNames(manager), (TStrArray{"Type One", "Wide"}));
    // Emptied so that the checks after the block see just what the destructor unregisters: the two
    // file fonts still in the manager, each by its own kind.
    platform->RemovedPrivate.clear();
    platform->RemovedSystem.clear();
  }
  EXPECT_EQ(platform->RemovedPrivate, (TStrArray{"/f/X.PFM|/f/X.pfb"}));
  EXPECT_EQ(platform->RemovedSystem, (TStrArray{"/f/w.otf"}));
}

TEST(FontManager, PrivateFontFilesGoThroughQtApplicationFonts) {
  const std::string file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The test reads a real font file, so it is skipped on machines that don't have it.
  if (!QFile::exists(QString::fromStdString(file))) GTEST_SKIP() << "DejaVu Sans is not installed";
  TFontManager manager;
  manager.SetSystemWideRegistration(true);
  EXPECT_FALSE(manager.AddFontFile(file));  // no system-wide registration here
  manager.SetSystemWideRegistration(false);
  ASSERT_TRUE(manager.AddFontFile(file));
  // The registry is a single shared instance, so the font added here has to be removed again
  // before the test ends.
  EXPECT_TRUE(TFontRegistry::Instance().Contains(file));
  const int32_t index = manager.FindFontByFile(file);
  // Stops the test on -1, which would turn into a huge index in the cast below.
  ASSERT_GE(index, 0);
  EXPECT_EQ(manager.Fonts()[static_cast<size_t>(index)].Name, "DejaVu Sans");
  EXPECT_TRUE(manager.RemoveFontFile(file, kFMRegPrivate));
  EXPECT_FALSE(TFontRegistry::Instance().Contains(file));
  EXPECT_FALSE(manager.RemoveFontFile(file, kFMRegPrivate));
}

// A picture as the classifier draws it: black, the cell of W x H white at
// (0, 0) and (5, 5), and ink rectangles.
QImage GlyphPicture(int AW, int AH, const std::vector<QRect>& AInk) {
  // The two white cells overlap and cover 0 to AW + 4 across, so a black margin stays at the right
  // and bottom edges. The scanner meets that margin as one more run after the ink.
  QImage image(AW + 10, AH + 10, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.fillRect(0, 0, AW, AH, Qt::white);
  painter.fillRect(5, 5, AW, AH, Qt::white);
  for (const QRect& r : AInk) painter.fillRect(r, Qt::black);
  return image;
}

TEST(FontManager, GlyphScannerReadsStemBowAndSerifs) {
  const int w = 40, h = 40;  // middle row 20
  const QRect stem(10, 8, 5, 32), bow(30, 12, 5, 16);
  const TFMGlyphScan plain = ScanGlyphImage(GlyphPicture(w, h, {stem, bow}), w, h);
  EXPECT_EQ(plain.Runs, 3);             // stem, bow, margin
  EXPECT_EQ(plain.InkPixels, 5 + 5 + 6);  // six margin pixels
  // The column checked for serifs is the one just left of the stem, which starts at 10.
  EXPECT_EQ(plain.Column, 9);
  EXPECT_EQ(plain.ColumnRuns, 1);
  EXPECT_EQ(GlyphTypeClass(plain), kFMTypeSansSerif);
  EXPECT_EQ(GlyphWeightClass(plain), kFMWeightAverage);

  const QRect topSerif(6, 8, 12, 2), bottomSerif(6, 38, 12, 2);
  const TFMGlyphScan serif = ScanGlyphImage(GlyphPicture(w, h, {stem, bow, topSerif, bottomSerif}), w, h);
  // Both serifs span 6 to 17 and so cross column 9, adding two runs to the one from the bottom
  // margin. They lie at rows 8 and 38, clear of the middle row 20, so the horizontal scan doesn't
  // meet them.
  EXPECT_EQ(serif.ColumnRuns, 3);
  EXPECT_EQ(GlyphTypeClass(serif), kFMTypeSerif);

  // Stroke width decides the weight: 12 and 10 px count as thick and 2 px as thin, while the 5-px
  // strokes above were average.
  const TFMGlyphScan thick = ScanGlyphImage(GlyphPicture(w, h, {QRect(10, 8, 12, 32), QRect(28, 12, 10, 16)}), w, h);
  EXPECT_EQ(GlyphWeightClass(thick), kFMWeightThick);
  const TFMGlyphScan thin = ScanGlyphImage(GlyphPicture(w, h, {QRect(10, 8, 2, 32), QRect(30, 12, 2, 16)}), w, h);
  EXPECT_EQ(GlyphWeightClass(thin), kFMWeightThin);
  const TFMGlyphScan busy = ScanGlyphImage(
      GlyphPicture(w, h, {QRect(10, 8, 2, 32), QRect(20, 12, 2, 16), QRect(30, 12, 2, 16)}), w, h);
  // Three strokes and the margin make four runs, one more than the stem and bow of the plain
  // glyph, and the type becomes "other".
  EXPECT_EQ(busy.Runs, 4);
  EXPECT_EQ(GlyphTypeClass(busy), kFMTypeOther);
}

TEST(FontManager, RealDejaVuFontsWidthsAndClasses) {
  for (const char* family : {"DejaVu Sans Mono", "DejaVu Sans", "DejaVu Serif"}) {
    // All three families must be there, since Qt would otherwise substitute another font and the
    // widths would say nothing about the one named.
    if (!QFontDatabase::hasFamily(QString::fromLatin1(family))) GTEST_SKIP() << family << " is not installed";
  }
  const TFMFontClass mono = ClassifyFontByDrawing("DejaVu Sans Mono");
  const TFMFontClass sans = ClassifyFontByDrawing("DejaVu Sans");
  const TFMFontClass serif = ClassifyFontByDrawing("DejaVu Serif");
  EXPECT_TRUE(mono.FixedWidth);
  EXPECT_FALSE(sans.FixedWidth);
  EXPECT_FALSE(serif.FixedWidth);
  // The classes are recorded, not asserted: Linux fonts may land elsewhere.
  for (const auto& [name, c] : {std::pair{"mono", mono}, std::pair{"sans", sans}, std::pair{"serif", serif}}) {
    ::testing::Test::RecordProperty(std::string(name) + "_type", c.TypeClass);
    ::testing::Test::RecordProperty(std::string(name) + "_weight", c.WeightClass);
    ::testing::Test::RecordProperty(std::string(name) + "_ink", c.InkCount);
  }
  // The Qt platform caches by family.
  TQtFontPlatform platform;
  // Empties the cache so that the next call has to draw the font.
  ClearFontClassCache();
  EXPECT_EQ(platform.Classify("DejaVu Sans Mono").FixedWidth, true);

  // Drawn on a worker thread, the classes are the same.
  class TDejaVuPlatform : public TQtFontPlatform {
   public:
    // Limits the manager to the three fonts under test; Classify is inherited, so the drawing is
    // the real one.
    TStrArray Families() const override { return {"DejaVu Sans Mono", "DejaVu Sans", "DejaVu Serif"}; }
  };
  // Cleared again, because an entry cached by the call above would let the worker skip the drawing
  // that this part compares.
  ClearFontClassCache();
  TFontManager manager(std::make_shared<TDejaVuPlatform>());
  manager.LoadSystemFonts();
  manager.StartBackgroundClassification();
  TakeAllBackgroundClasses(manager);
  ASSERT_EQ(manager.UnclassifiedCount(), 0);
  for (const TFMFontRec& rec : manager.Fonts()) {
    // Matched by name, since the manager sorts its fonts and their order differs from that of the
    // list given.
    const TFMFontClass drawn = rec.Name == "DejaVu Sans Mono" ? mono : rec.Name == "DejaVu Sans" ? sans : serif;
    EXPECT_EQ(rec.FixedWidth, drawn.FixedWidth) << rec.Name;
    EXPECT_EQ(rec.TypeClass, drawn.TypeClass) << rec.Name;
    EXPECT_EQ(rec.WeightClass, drawn.WeightClass) << rec.Name;
    // An equal ink count is the strictest of these checks, as it compares the measured amount and
    // not just the class derived from it.
    EXPECT_EQ(rec.InkCount, drawn.InkCount) << rec.Name;
  }
}

}  // namespace
}  // namespace tally
