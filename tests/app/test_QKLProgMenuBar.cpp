/*
 * Checks the menus that the program object adds to a main window, and what happens when their
 * items are triggered. The fixture gives a bare window one menu of its own, attaches a program
 * object and replaces its ways out (locale, web links, settings window) by functions that return
 * fixed values or record the call. The tests let Init build the menus and then find menus and
 * items by object name, which is also the key for their captions. The last test runs the complete
 * main window instead.
 */
#include "app/QKLProgMenuBar.h"

#include "AppTestUtil.h"
#include "app/QKLInfoDialogObj.h"
#include "app/u_prog.h"
#include "lang/SprResGlobal.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tally {
namespace {

namespace fs = std::filesystem;

// A window with a program object that keeps its settings in a scratch
// folder of its own.
class ProgMenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so the template has to be a
    // writable array.
    char tmpl[] = "/tmp/tally-menus-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ + "/program");
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg_ = old;
    ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    apptest::UseEnglish();
    // Added before Init, this stands for a menu the window brings along. It must stay in front of
    // the added ones.
    window.menuBar()->addMenu(QStringLiteral("File"))->setObjectName(QStringLiteral("m_file"));
    sp = std::make_unique<TQKTProgObj>(&window);
    sp->SetProgID("TY");
    sp->SetProgName("Tallyscope");
    sp->SetProgFileExtSettings("tys");
    // The date comes back in the referrer of the web links, shortened to six digits: 2020/12/24
    // becomes 201224.
    sp->SetProgCompilationDate("2020/12/24");
    sp->SettingsTabAutoStart = true;
    sp->ProgWebsiteEN = "quillmark.example/en/tallyscope";
    sp->ProgWebsiteDE = "quillmark.example/de/tallyscope";
    sp->Settings().SetProgramFolder(root_ + "/program/");
    // A fixed locale keeps the result independent of the machine the test runs on.
    sp->LocaleNameProc = [] { return std::string("en_US"); };
    // Links and settings tabs are recorded instead of opened, so a test can compare targets and
    // order without a browser or a second window.
    sp->OpenURLProc = [this](const QUrl& AURL) { urls.push_back(AURL.toString().toStdString()); };
    sp->ShowSettingsWindowProc = [this](int32_t ATab) { tabs.push_back(ATab); };
  }
  void TearDown() override {
    // The program object goes first, while XDG_CONFIG_HOME still points into the scratch folder
    // and the folder exists.
    sp.reset();
    if (oldXdg_)
      ::setenv("XDG_CONFIG_HOME", oldXdg_->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    // With the error code a failed removal does not throw out of TearDown.
    fs::remove_all(root_, ec);
    // The loaded language is shared by the whole test program, and one of these tests switches it
    // to German.
    apptest::UseEnglish();
  }
  QMenu* Menu(const char* AName) { return window.findChild<QMenu*>(QString::fromLatin1(AName)); }
  // Unlike Menu, this records a failure under the item's name when nothing is found. It still
  // returns null then.
  QAction* Action(const char* AName) {
    QAction* action = window.findChild<QAction*>(QString::fromLatin1(AName));
    EXPECT_NE(action, nullptr) << AName;
    return action;
  }
  // Gives the names in the order of the bar, skipping entries that open no menu.
  std::vector<std::string> BarMenus() {
    std::vector<std::string> names;
    for (QAction* action : window.menuBar()->actions())
      if (action->menu()) names.push_back(action->menu()->objectName().toStdString());
    return names;
  }

  // Declared before sp, so the window outlives the program object that holds a pointer to it.
  QMainWindow window;
  std::unique_ptr<TQKTProgObj> sp;
  std::vector<std::string> urls;
  std::vector<int32_t> tabs;
  std::string root_;
  std::optional<std::string> oldXdg_;
};

TEST_F(ProgMenuBarTest, InitAppendsTheThreeMenusOnceAndKeepsTheWindowsOwn) {
  ASSERT_TRUE(sp->Init({}));
  EXPECT_EQ(BarMenus(), (std::vector<std::string>{"m_file", "m_settings", "m_software", "m_info"}));
  const int settingsItems = static_cast<int>(Menu("m_settings")->actions().size());
  EXPECT_EQ(Menu("m_software")->actions().size(), 23);
  EXPECT_EQ(Menu("m_info")->actions().size(), 14);
  // Init has built the menus already. A second build must find them by name and add neither menus
  // nor items.
  sp->BuildSettingsMenus();
  EXPECT_EQ(BarMenus().size(), 4u);
  EXPECT_EQ(Menu("m_settings")->actions().size(), settingsItems);

  // A literal "&" and the F1 shortcut.
  EXPECT_EQ(Menu("m_info")->title(), QStringLiteral("Info && Help"));
  EXPECT_EQ(Action("m_info0")->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(Action("m_settings_save")->text(), QStringLiteral("Save or Load Settings..."));
  EXPECT_FALSE(Action("m_software0")->isVisible());  // this program's own line
  EXPECT_TRUE(Action("m_software1")->isVisible());

  // A window that declares its own Info menu keeps it.
  QMainWindow other;
  auto* own = other.menuBar()->addMenu(QStringLiteral("Mine"));
  own->setObjectName(QStringLiteral("m_info"));
  own->addAction(QStringLiteral("Only item"));
  TQKTProgObj otherProg(&other);
  // The menus can be built without Init. The name m_info is taken here, so the window's own menu
  // is neither filled up nor doubled.
  otherProg.BuildSettingsMenus();
  EXPECT_EQ(own->actions().size(), 1);
  EXPECT_EQ(other.findChildren<QMenu*>(QStringLiteral("m_info")).size(), 1);
}

TEST_F(ProgMenuBarTest, ProfileItemsFollowTheStoredProfiles) {
  ASSERT_TRUE(sp->Init({}));
  // Profile items sit at the end of the menu, so the names are read from there, whatever number of
  // fixed items comes before. ACount must not exceed the number of items, because the index starts
  // at size minus ACount.
  auto lastNames = [this](int ACount) {
    std::vector<std::string> names;
    const QList<QAction*> actions = Menu("m_settings")->actions();
    for (int i = static_cast<int>(actions.size()) - ACount; i < actions.size(); ++i)
      names.push_back(actions[i]->objectName().toStdString());
    return names;
  };
  EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("m_settings_profiles_divider")), nullptr);
  EXPECT_EQ(lastNames(1), std::vector<std::string>{"m_settings_save"});

  // Nothing here asks for a rebuild: saving a profile refreshes the menu by itself.
  ASSERT_TRUE(sp->Settings().SaveProfile("Work", false));
  EXPECT_EQ(lastNames(2), (std::vector<std::string>{"m_settings_profiles_divider", "m_settings_profiles_0"}));
  EXPECT_EQ(Action("m_settings_profiles_0")->text(), QStringLiteral("Work"));

  // Names show literally; rebuilding replaces the old items.
  ASSERT_TRUE(sp->Settings().SaveProfile("R&D <b>", false));
  // "R&D <b>" was saved second but takes index 0, which moves "Work" to index 1. An item's number
  // is its place in the current list and no lasting id of a profile.
  EXPECT_EQ(lastNames(3), (std::vector<std::string>{"m_settings_profiles_divider", "m_settings_profiles_0",
                                                    "m_settings_profiles_1"}));
  // A rebuild that forgot the old divider would leave two of them.
  EXPECT_EQ(window.findChildren<QAction*>(QStringLiteral("m_settings_profiles_divider")).size(), 1);
  EXPECT_EQ(Action("m_settings_profiles_0")->text(), QStringLiteral("R&&D <b>"));

  // A click loads that profile.
  int loads = 0;
  sp->OnSettingsLoad = [&](TConfigSaver&) { ++loads; };
  // Index 1 is "Work" after the rebuild above.
  Action("m_settings_profiles_1")->trigger();
  EXPECT_EQ(loads, 1);
}

TEST_F(ProgMenuBarTest, LanguageSwitchRecaptionsEveryItemByName) {
  ASSERT_TRUE(sp->Init({}));
  const QString englishHelp = Action("m_info0")->text();
  // Two steps: the first loads the German texts, the second makes the program object caption its
  // existing items again.
  LoadLanguage(kLanguageNumberDE);
  sp->SetLanguage(kLanguageNumberDE);
  // Taken after the switch, so that the expected captions are the German ones.
  const TProgMenuCaptionContext context = sp->MenuCaptionContext();
  int checked = 0;
  for (const char* menuName : {kMenuSettings, kMenuSoftware, kMenuInfo}) {
    QMenu* menu = Menu(menuName);
    ASSERT_NE(menu, nullptr);
    // The expected text comes from the same lookup the menus use. The loop thus proves that each
    // item was refreshed, not that the wording is right; the checks after it compare with fixed
    // values.
    EXPECT_EQ(menu->title().toStdString(), MenuCaptionLiteral(ProgMenuCaption(menuName, context)->Text));
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      const auto caption = ProgMenuCaption(action->objectName().toStdString(), context);
      ASSERT_TRUE(caption) << action->objectName().toStdString();
      EXPECT_EQ(action->text().toStdString(), MenuCaptionLiteral(caption->Text));
      EXPECT_EQ(action->isVisible(), caption->Visible);
      ++checked;
    }
  }
  // Guards against a loop that passes because it met hardly any items.
  EXPECT_GT(checked, 30);
  EXPECT_NE(Action("m_info0")->text(), englishHelp);
  EXPECT_TRUE(Action("m_info7")->text().startsWith(QStringLiteral("quillmark.example/de/tallyscope - ")));
  EXPECT_FALSE(Action("m_software0")->isVisible());
}

TEST_F(ProgMenuBarTest, ItemsOpenTheSettingsWindowTheInfoWindowAndWebLinks) {
  ASSERT_TRUE(sp->Init({}));
  Action("m_settings_language")->trigger();
  Action("m_settings_systemintegeration")->trigger();
  // These are the tags of the two items, passed on in the order of the clicks.
  EXPECT_EQ(tabs, (std::vector<int32_t>{7001, 7003}));

  Action("m_info8")->trigger();
  Action("m_software21")->trigger();
  Action("m_info11")->trigger();  // the portal is not the maker's site
  ASSERT_EQ(urls.size(), 3u);
  // Made up of the program page, the suffix -help and the referrer: ty for the program, m for a
  // link from a menu, w, en for the language and the short date.
  EXPECT_EQ(urls[0], "https://www.quillmark.example/en/tallyscope-help&rf=tymwen201224");
  EXPECT_EQ(urls[1].substr(0, 26), "https://www.quillmark.exam");
  EXPECT_NE(urls[1].find("&rf=tymwen201224"), std::string::npos);
  // The portal address contains no maker name, so no referrer is added to it.
  EXPECT_EQ(urls[2].find("&rf="), std::string::npos);

  Action("m_info1")->trigger();
  QWidget* info = sp->InfoDialog().InfoWindow();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->findChild<QTabWidget*>(QStringLiteral("pc"))->currentWidget()->objectName(),
            QStringLiteral("tab5001"));
  Action("m_software19")->trigger();
  // The second item reuses the open window and just turns to another page.
  EXPECT_EQ(sp->InfoDialog().InfoWindow(), info);
  EXPECT_EQ(info->findChild<QTabWidget*>(QStringLiteral("pc"))->currentWidget()->objectName(),
            QStringLiteral("tab5002"));
  delete info;
}

TEST_F(ProgMenuBarTest, WebLinkLabelShowsAndOpensTheDonationPage) {
  QLabel label(&window);
  sp->RegisterWebLinkLabel(nullptr);  // ignored
  // The label is registered before Init and carries its text, cursor and click handling
  // afterwards.
  sp->RegisterWebLinkLabel(&label);
  ASSERT_TRUE(sp->Init({}));
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(label.text().toStdString(), sp->GetInfoLink(ilkDonation) + " - Thank you");
  QTest::mouseClick(&label, Qt::LeftButton);
  ASSERT_EQ(urls.size(), 1u);
  // The letter after ty is s for this label, where menu items have m. GetWebLink below puts in the
  // letter it is given.
  EXPECT_EQ(urls[0], "https://www.quillmark.example/en/donate&rf=tyswen201224");
  EXPECT_EQ(sp->GetWebLink("e"), "&rf=tyewen201224");
}

TEST(ProgMainWindowMenus, FullMenuBarAndF1OpensTheIntroduction) {
  apptest::UseEnglish();
  apptest::FakeDialogs dialogs;
  Tprog prog(&dialogs);
  std::vector<std::string> names;
  for (QAction* action : prog.menuBar()->actions())
    if (action->menu()) names.push_back(action->menu()->objectName().toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"m_file", "m_settings", "m_software", "m_info"}));
  auto* donate = prog.findChild<QLabel*>(QStringLiteral("la_donate"));
  ASSERT_NE(donate, nullptr);
  EXPECT_TRUE(donate->text().endsWith(QStringLiteral(" - Thank you")));

  prog.show();
  QApplication::setActiveWindow(&prog);
  // Qt delivers a window shortcut to the active window, so the key press has to wait for the
  // activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&prog));
  QTest::keyClick(&prog, Qt::Key_F1);
  QWidget* info = prog.SP().InfoDialog().InfoWindow();
  ASSERT_NE(info, nullptr);
  // F1 belongs to m_info0, the first item of the Info menu, which opens page 5000.
  EXPECT_EQ(info->findChild<QTabWidget*>(QStringLiteral("pc"))->currentWidget()->objectName(),
            QStringLiteral("tab5000"));
  EXPECT_EQ(info->windowTitle(), QStringLiteral("Help and Introduction"));
}

}  // namespace
}  // namespace tally
