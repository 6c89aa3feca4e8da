/*
 * Tests the program object from its free functions up to a complete start and close. Version
 * forms, start language, argument sorting, window placement and the close rule are checked as
 * plain functions with fixed input. The fixture then builds the object over a window, with a fixed
 * locale and screen size and with XDG_CONFIG_HOME pointing into a temporary tree, which keeps the
 * user's own settings out of it. Values and callbacks are set first, Init runs the start sequence,
 * and afterwards the window, the written files or a shared log are compared.
 */
#include "app/QKTProgObj.h"

#include "AppTestUtil.h"
#include "core/QKLPlatform.h"
#include "lang/SprResGlobal.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QMainWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

namespace tally {
namespace {

namespace fs = std::filesystem;

using TPairs = std::vector<std::pair<std::string, std::string>>;

TEST(ProgObjVersion, BuildDateForms) {
  EXPECT_EQ(ProgVersionOf("2020/12/24"), "20.12.24");
  EXPECT_EQ(ProgVersionYYMMDDOf("2020/12/24"), "201224");
  EXPECT_EQ(ProgVersionOf("24/12/2020"), "20.12.24");
  EXPECT_EQ(ProgVersionYYMMDDOf("24/12/2020"), "201224");
  // The dotted form drops leading zeros, so 01 and 05 become 1 and 5.
  EXPECT_EQ(ProgVersionOf("2021/01/05"), "21.1.5");
  // A text that fits neither date layout comes back unchanged instead of giving an error.
  EXPECT_EQ(ProgVersionOf("2020-12"), "2020-12");
  EXPECT_EQ(ProgVersionYYMMDDOf("2020-12"), "2020-12");
  EXPECT_EQ(ProgCompilationYearOf("2020-12"), "2020");
  EXPECT_EQ(ProgCompilationYearOf("24/12/2020"), "2020");
  // The year is found only next to a separator, so four digits alone give an empty text.
  EXPECT_EQ(ProgCompilationYearOf("2020"), "");
  // CMake's date has the first form.
  const std::string built = ProgBuildDate();
  ASSERT_EQ(built.size(), 10u);
  // An unreadable date would come back with its ten characters, so a length of six shows that the
  // build date was understood.
  EXPECT_EQ(ProgVersionYYMMDDOf(built).size(), 6u);
}

TEST(ProgObjVersion, CaptionVariants) {
  // The text number is the value plus 786: 75 gives 861 and 3 gives 789.
  EXPECT_EQ(VariantToProgTextId(QVariant(75)), 861);
  // 2.5 rounds to 2, and 2 + 786 = 788. Rounding halves up would give 789.
  EXPECT_EQ(VariantToProgTextId(QVariant(2.5)), 788);  // halves to even
  EXPECT_EQ(VariantToProgTextId(QVariant(qint64(3))), 789);
  // Text that is no number and an empty variant both give no value, which differs from the number
  // 0.
  EXPECT_EQ(VariantToProgTextId(QVariant(QStringLiteral("x"))), std::nullopt);
  EXPECT_EQ(VariantToProgTextId(QVariant()), std::nullopt);
}

TEST(ProgObjLanguage, StartLanguageTable) {
  // SR is left out so that "sr_RS" below can show the fallback to English for a language that
  // exists but is not offered.
  const TLanguageSet offered = [] {
    TLanguageSet all = TLanguageSet::All();
    all.Exclude(langSR);
    return all;
  }();
  EXPECT_EQ(ChooseStartLanguage("ptbr", "en_US", offered), kLanguageNumberPTBR);
  // The requested language is recognised but missing from this set, so English is used.
  EXPECT_EQ(ChooseStartLanguage("PTBR", "", TLanguageSet{langEN, langDE}), kLanguageNumberEN);
  EXPECT_EQ(ChooseStartLanguage("", "pt_PT", offered), kLanguageNumberEN);  // no "br"
  EXPECT_EQ(ChooseStartLanguage("", "pt_BR.UTF-8", offered), kLanguageNumberPTBR);
  EXPECT_EQ(ChooseStartLanguage("de fr", "", offered), kLanguageNumberFR);  // the later test wins
  EXPECT_EQ(ChooseStartLanguage("", "sr_RS", offered), kLanguageNumberEN);  // not offered
  EXPECT_EQ(ChooseStartLanguage("", "de_DE", offered), kLanguageNumberDE);
  EXPECT_EQ(ChooseStartLanguage("garbage!", "", offered), kLanguageNumberEN);
  EXPECT_EQ(ChooseStartLanguage("", "C", offered), kLanguageNumberEN);
}

TCommandLineFileSystem FakeFileSystem(std::set<std::string> AFolders, std::set<std::string> AFiles) {
  // Both functions capture their set by value, so they stay valid after this call has returned.
  return {[AFolders](const std::string& APath) {
            std::string path = APath;
            // One trailing slash is ignored, so "DIR/" finds "DIR". The size check keeps the root
            // "/" from becoming an empty name.
            if (path.size() > 1 && path.back() == '/') path.pop_back();
            return AFolders.count(path) > 0;
          },
          [AFiles](const std::string& APath) { return AFiles.count(APath) > 0; }};
}

TEST(ProgObjCommandLine, ArgumentsAreSortedByTheFirstRuleThatApplies) {
  const auto fs = FakeFileSystem({"DIR", "/"}, {"f.txt"});
  // "p.tys" is sorted by its extension although the fake disk does not hold it. "-cl" lands in
  // none of the lists, while "-hide" stays a word. Arguments with "=" become pairs, split at the
  // first "=", so "a=b=c" has the value "b=c".
  const TCommandLineSorting sorted = SortCommandLine(
      {"DIR/", "f.txt", "p.tys", "-cl", "word", "-hide", "/", "a=b=c", "=x", "k=", "save-folder=x", "=y",
       "back\\slash"},
      "tys", BatchParameterDefaults(), fs);
  // The slash at the end of "DIR/" is removed, but "/" itself is kept.
  EXPECT_EQ(sorted.Folders, (TStrArray{"DIR", "/"}));
  EXPECT_EQ(sorted.Files, (TStrArray{"f.txt"}));
  EXPECT_EQ(sorted.SettingsFiles, (TStrArray{"p.tys"}));
  EXPECT_EQ(sorted.Words, (TStrArray{"word", "-hide", "back\\slash"}));
  // Looks up a key and also checks that it occurs at most once. A missing key gives no value,
  // which keeps it apart from "k=" with its empty one.
  auto value = [&](const std::string& AKey) -> std::optional<std::string> {
    std::optional<std::string> found;
    int count = 0;
    for (const auto& [key, v] : sorted.KeyValues)
      if (key == AKey) {
        found = v;
        ++count;
      }
    EXPECT_LE(count, 1) << AKey;
    return found;
  };
  EXPECT_EQ(value("a"), "b=c");
  // "=x" and "=y" share the empty key, and the later argument replaces the earlier one.
  EXPECT_EQ(value(""), "y");
  EXPECT_EQ(value("k"), "");
  EXPECT_EQ(value("save-folder"), "x");  // the default pair replaced, not doubled
  // Three keys are new: "a", the empty one and "k". "save-folder" was already among the defaults
  // and adds nothing.
  EXPECT_EQ(sorted.KeyValues.size(), BatchParameterDefaults().size() + 3);
}

TEST(ProgObjWindow, PlacementDecisions) {
  const QSize screen(1920, 1080);
  const QSize available(1920, 1040);
  const QSize minimum(700, 500);
  TStoredWindowSize stored;
  stored.Top = 2000;
  stored.Left = -30;
  TWindowPlacement p = DecideWindowPlacement(stored, screen, available, minimum);
  // A top of 2000 lies below the 1080 pixel screen and is dropped, while a left of -30 is kept.
  // Each coordinate is judged on its own.
  EXPECT_FALSE(p.Top.has_value());
  EXPECT_EQ(p.Left, -30);

  stored = {};
  stored.Maximized = true;
  stored.Top = 10;
  stored.Width = 800;
  p = DecideWindowPlacement(stored, screen, available, minimum);
  EXPECT_TRUE(p.Maximize);
  // Maximizing overrides the other stored values, even valid ones.
  EXPECT_FALSE(p.Top || p.Width);

  stored = {};
  stored.Width = 5000;
  stored.Height = 100;
  p = DecideWindowPlacement(stored, screen, available, minimum);
  // The width of 5000 is cut to the available 1920, and the height of 100 is raised to the minimum
  // of 500.
  EXPECT_EQ(p.Width, 1920);
  EXPECT_EQ(p.Height, 500);

  EXPECT_TRUE(AutoMaximizeNeeded(QSize(900, 1000), QSize(1280, 1024)));  // 1050 is not less than 1024
  // The height counts with 50 added: 900 + 50 = 950 stays below 1024, while 1000 above does not.
  EXPECT_FALSE(AutoMaximizeNeeded(QSize(900, 900), QSize(1280, 1024)));
}

// Closing is refused only in the second case, with the first three values true and the last false.
// Each other line changes one value of that case and thereby allows it.
TEST(ProgObjWindow, CloseRule) {
  EXPECT_TRUE(CloseQueryCanClose(false, true, true, false));
  EXPECT_FALSE(CloseQueryCanClose(true, true, true, false));
  EXPECT_TRUE(CloseQueryCanClose(true, true, true, true));   // "Exit" from the tray menu
  EXPECT_TRUE(CloseQueryCanClose(true, true, false, false));  // no tray to hide into
  EXPECT_TRUE(CloseQueryCanClose(true, false, true, false));
}

// A check box registered for saving.
struct CheckBoxItem : TSORegisteredObject {
  explicit CheckBoxItem(QCheckBox* ABox) : box(ABox) {}
  // Not owned, so the box must outlive this item.
  QCheckBox* box;
  std::string ValueText() const override { return box->isChecked() ? "1" : "0"; }
  // Any text other than "1" clears the box, an empty one included.
  void SetValueText(const std::string& AValue) override { box->setChecked(AValue == "1"); }
};

// Writes to the log of the test, where splash and open events go too, so that the order across all
// of them can be compared.
struct RecordingMenus : TProgObjMenus {
  std::vector<std::string>* log;
  explicit RecordingMenus(std::vector<std::string>* ALog) : log(ALog) {}
  void BuildSettingsMenus() override { log->push_back("menus"); }
  void BuildProfilesMenu() override { log->push_back("profiles"); }
  void SetLanguage(int32_t ALanguage) override { log->push_back("menu-language " + std::to_string(ALanguage)); }
};

class ProgObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tally-progobj-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ + "/program");
    fs::create_directories(root_ + "/data/DIR");
    std::ofstream(root_ + "/data/f.txt") << "x";
    // Copied at once because the setenv below may invalidate the pointer. No value means the
    // variable was unset, which TearDown restores differently from an empty one.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg_ = old;
    ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    apptest::UseEnglish();
  }
  void TearDown() override {
    if (oldXdg_)
      ::setenv("XDG_CONFIG_HOME", oldXdg_->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    // The overload with an error code does not throw, so a leftover file can't break the
    // tear-down.
    fs::remove_all(root_, ec);
    // Tests here switch the language, which would otherwise carry over into the next test.
    apptest::UseEnglish();
  }

  // A program object with this program's values over a window.
  std::unique_ptr<TQKTProgObj> Make(QMainWindow* AWindow) {
    auto sp = std::make_unique<TQKTProgObj>(AWindow);
    sp->SetProgID("TY");
    sp->SetProgName("Tallyscope");
    sp->SetProgNameDE("Zaehlsicht");
    sp->SetProgFileExtSettings("tys");
    sp->SetProgYear("2009");
    TLanguageSet languages = TLanguageSet::All();
    languages.Exclude(langSR);
    sp->SetLanguages(languages);
    sp->SettingsTabAutoStart = true;
    // Points the search for files such as lang.cfg at the temporary tree, so it must be set before
    // Init.
    sp->Settings().SetProgramFolder(root_ + "/program/");
    // Fixed answers replace the machine's locale and screen. The available height is 40 less than
    // the screen's, so the two can't be confused unnoticed.
    sp->LocaleNameProc = [] { return std::string("en_US"); };
    sp->ScreenGeometryProc = [] { return QRect(0, 0, 1920, 1080); };
    sp->AvailableGeometryProc = [] { return QRect(0, 0, 1920, 1040); };
    return sp;
  }
  std::string UserDir() const { return root_ + "/config/Quillmark Media/Tallyscope/"; }

  std::string root_;
  std::optional<std::string> oldXdg_;
};

TEST_F(ProgObjTest, CustomTabsTakeProgramTextNumbers) {
  auto sp = Make(nullptr);
  // A caption that gives no text number is refused with -1, and the count below shows that no tab
  // was added.
  EXPECT_EQ(sp->AddCustomTab(QVariant(QStringLiteral("x")), "x"), -1);
  EXPECT_EQ(sp->Settings().CustomTabCount(), 0);
  const int32_t t = sp->AddCustomTab(QVariant(75), "export_text");
  ASSERT_EQ(t, 0);
  EXPECT_EQ(sp->Settings().CustomTabs()[0].CaptionTextId, 861);
  // This variant takes the text number as it is, without adding 786.
  const int32_t u = sp->AddCustomTabById(478, "other");
  EXPECT_EQ(sp->Settings().CustomTabs()[static_cast<size_t>(u)].CaptionTextId, 478);
  sp->SetInfoTexts(QVariant(171), QVariant(QStringLiteral("none")), QVariant(173));
  // 171 + 786 = 957 and 173 + 786 = 959. The unusable text between them is left out without a gap.
  EXPECT_EQ(sp->HelpTexts(), (std::vector<int32_t>{957, 959}));
  // Only the first ten characters are compared. They contain the program ID in lower case followed
  // by the letter passed in.
  EXPECT_EQ(sp->ReferrerFragment('e').substr(0, 10), "&rf=tyewen");
}

TEST_F(ProgObjTest, InitRunsTheStartSequenceAndOpensTheFilesOfTheCommandLine) {
  QMainWindow window;
  window.resize(800, 600);
  auto sp = Make(&window);
  std::vector<std::string> log;
  RecordingMenus menus(&log);
  sp->SetMenus(&menus);
  sp->ShowSplashProc = [&](const QPixmap&, int32_t ADuration) { log.push_back("splash " + std::to_string(ADuration)); };
  sp->ImgSplashScreenEN = QPixmap(4, 4);
  QCheckBox box;
  CheckBoxItem item(&box);
  // Section and key match the "[main]" and "show_preview=0" of the profile written below, which is
  // how that file reaches the box.
  sp->RegisterCheckBox(&item, "main", true, "show_preview");
  TStrArray files, folders;
  sp->OnOpenFiles = [&](const TStrArray& AFiles, const TStrArray& AFolders) {
    log.push_back("open");
    files = AFiles;
    folders = AFolders;
  };
  // A profile named on the command line is applied and never listed.
  fs::create_directories(root_ + "/profiles");
  std::ofstream(root_ + "/profiles/p.tys") << "[main]\nshow_preview=0\n";
  // Of the eight arguments only the folder and the file reach OnOpenFiles. The profile goes to the
  // settings, and the folder loses its trailing slash.
  EXPECT_TRUE(sp->Init({root_ + "/data/DIR/", root_ + "/data/f.txt", root_ + "/profiles/p.tys", "-cl", "-tray",
                        "-hide", "-wait750", "word"}));
  EXPECT_FALSE(sp->BatchMode());
  EXPECT_FALSE(sp->TrayIconCreated());
  EXPECT_EQ(folders, (TStrArray{root_ + "/data/DIR"}));
  EXPECT_EQ(files, (TStrArray{root_ + "/data/f.txt"}));
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(window.windowTitle().toStdString(), "Tallyscope");
  // The language first, the splash before the command line, menus after it,
  // their captions last.
  EXPECT_EQ(log, (std::vector<std::string>{"menu-language 0", "splash 2500", "open", "menus", "profiles",
                                           "menu-language 0"}));
}

TEST_F(ProgObjTest, LanguageComesFromLangCfgAndTheTitleFollows) {
  fs::create_directories(UserDir());
  // The temporary stream closes at the end of this statement, so the content is on disk before
  // Init reads it.
  std::ofstream(UserDir() + "lang.cfg") << "lang=de";
  QMainWindow window;
  auto sp = Make(&window);
  sp->Init({});
  EXPECT_EQ(sp->Language(), kLanguageNumberDE);
  EXPECT_EQ(window.windowTitle().toStdString(), "Zaehlsicht");
  std::ofstream(root_ + "/program/lang.cfg") << "lang=ptbr";  // the program folder is read first
  // The language can be determined again on a running object. Both files exist now, so the result
  // shows which one counts.
  sp->InitLanguage();
  EXPECT_EQ(sp->Language(), kLanguageNumberPTBR);
  // Only German has a name of its own here, so the title goes back to the general one.
  EXPECT_EQ(window.windowTitle().toStdString(), "Tallyscope");
}

// The toolkit's own dialogs follow the program's language where the toolkit
// has a catalogue of it (qt6-translations-l10n), else they stay English.
TEST_F(ProgObjTest, TheToolkitsDialogsTakeTheProgramsLanguage) {
  const std::string folder = QtTranslationsFolder();
  if (QtTranslationFile(kLanguageNumberDE, folder).empty())
    GTEST_SKIP() << "the toolkit's catalogues are not installed in " << folder;
  for (int32_t language = 0; language < kLanguageNumberCount; ++language) {
    // English needs no catalogue and SR has none, so exactly these two must give an empty file
    // name.
    const bool has = language != kLanguageNumberEN && language != kLanguageNumberSR;
    EXPECT_EQ(QtTranslationFile(language, folder).empty(), !has) << language;
  }
  EXPECT_EQ(QtTranslationFile(13, folder), "");
  EXPECT_EQ(QtTranslationFile(kLanguageNumberDE, "/nowhere"), "");

  QMainWindow window;
  auto sp = Make(&window);
  sp->Init({});
  // Builds a new box at each call, so the text comes from the catalogue active at that moment. "&"
  // marks the shortcut letter and is removed for the comparison.
  const auto cancelText = [] {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QString text = box.button(QDialogButtonBox::Cancel)->text();
    return text.remove(QLatin1Char('&')).toStdString();
  };
  const auto messageButtons = [] {
    QMessageBox box(QMessageBox::Question, "t", "m", QMessageBox::Yes | QMessageBox::No);
    QString texts = box.button(QMessageBox::Yes)->text() + "|" + box.button(QMessageBox::No)->text();
    return texts.remove(QLatin1Char('&')).toStdString();
  };
  EXPECT_EQ(cancelText(), "Cancel");
  EXPECT_EQ(messageButtons(), "Yes|No");
  struct Case {
    int32_t Language;
    std::string Cancel, YesNo;
  };
  const Case cases[] = {
      {kLanguageNumberDE, "Abbrechen", "Ja|Nein"},
      {kLanguageNumberFR, "Annuler", "Oui|Non"},
      {kLanguageNumberSR, "Cancel", "Yes|No"},  // no catalogue: English
      {kLanguageNumberEN, "Cancel", "Yes|No"},
  };
  // SR comes directly after French, so its English texts show that the former catalogue is taken
  // out and not merely left in place.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Language);
    sp->SetLanguage(c.Language);
    EXPECT_EQ(cancelText(), c.Cancel);
    EXPECT_EQ(messageButtons(), c.YesNo);
  }
  sp->SetLanguage(kLanguageNumberDE);
  // Destroyed while German is active, so the return to "Cancel" can only come from the object's
  // own clean-up.
  sp.reset();  // the catalogue goes with the program object
  EXPECT_EQ(cancelText(), "Cancel");
}

TEST_F(ProgObjTest, CloseSavesTheStartSettingsOnlyWithAutoSave) {
  for (const bool autoSave : {false, true}) {
    // Clears what an earlier round or Init left behind, so a start.tys found below was written in
    // this round.
    fs::remove_all(UserDir());
    QMainWindow window;
    auto sp = Make(&window);
    sp->SetSettingsAutoSaveOnExit(autoSave);
    sp->Init({});
    window.show();
    window.close();
    // The flag is also the expected result: the file exists exactly when auto save is on.
    EXPECT_EQ(fs::exists(UserDir() + "start.tys"), autoSave) << autoSave;
  }
}

TEST_F(ProgObjTest, WindowGeometryRoundTripsThroughTheStartSettings) {
  QRect saved;
  QPoint savedPos;
  {
    // The first window and its object are gone at the end of this block, so the stored file is all
    // that can carry the geometry over.
    QMainWindow window;
    window.setMinimumSize(700, 500);
    auto sp = Make(&window);
    sp->SetSettingsAutoSaveOnExit(true);
    sp->Init({});
    // Set after Init, so the placement done there can't override it. 900 x 640 lies above the
    // minimum and within the available area and thus needs no correction on reload.
    window.setGeometry(40, 60, 900, 640);
    window.show();
    // Read after show(), when the window has its real place. In Qt geometry() leaves out the frame
    // while pos() includes it, so the size is compared by one and the position by the other.
    saved = window.geometry();
    savedPos = window.pos();
    window.close();
  }
  const std::string stored = [&] {
    std::ifstream in(UserDir() + "start.tys");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  EXPECT_NE(stored.find("[windowsize]"), std::string::npos);
  QMainWindow again;
  // The same minimum as before, so the limits applied to the stored size do not differ between the
  // two windows.
  again.setMinimumSize(700, 500);
  auto sp = Make(&again);
  sp->Init({});
  EXPECT_EQ(again.geometry().size(), saved.size());
  EXPECT_EQ(again.pos(), savedPos);
}

}  // namespace
}  // namespace tally
