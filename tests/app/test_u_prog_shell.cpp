// The program's shell around the main window: closing it ends the program
// with every other window of it, the save dialog's start folder, and the
// info window's pictures.
#include "app/u_prog.h"

#include "AppTestUtil.h"
#include "app/QKLInfoDialogObj.h"
#include "app/QKLSplashScreen.h"
#include "controls/StretchImage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace tally {
namespace {

class ProgShellTest : public apptest::ScratchProgramConfigTest {
 protected:
  std::string ReadStartSettings() {
    std::ifstream in(userDir + "start.tys", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  apptest::FakeDialogs dialogs;
};

// The settings window, the info window and the start picture are up when
// the main window is closed: the event loop ends at once (nothing waits for
// the other windows), they are gone with it, and a value typed into the
// settings window is in the start settings written on the way out.
TEST_F(ProgShellTest, ClosingTheMainWindowEndsTheProgramWithItsOtherWindows) {
  std::ofstream(userDir + "start.tys", std::ios::binary) << "[settings]\r\nautosave=1\r\n";
  Tprog prog(&dialogs);
  prog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&prog));
  ASSERT_NE(CurrentSplashScreen(), nullptr);  // the start picture is still up

  TSettingsObj& settings = prog.SP().Settings();
  settings.ShowSettingsWindow(0);
  auto* settingsWindow = dynamic_cast<QWidget*>(settings.WindowView());
  ASSERT_NE(settingsWindow, nullptr);
  int32_t index = -1;
  for (int32_t i = 0; i < settings.CustomControlCount() && index < 0; ++i) {
    const TSOCustomControlRec* rec = settings.CustomControl(i);
    if (rec->Key == "preview_fontsize" && settings.CustomTabs().at(rec->TabIndex).Name == "export_text") index = i;
  }
  ASSERT_GE(index, 0);
  auto* edit = settingsWindow->findChild<QLineEdit*>("ed" + QString::number(index));
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "17");

  TInfoDialogObj& info = prog.SP().InfoDialog();
  info.Execute(5004);
  ASSERT_NE(info.InfoWindow(), nullptr);

  // The close box: a close of the main window's platform window.
  bool gaveUp = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    gaveUp = true;
    QApplication::exit(1);
  });
  guard.start(30000);
  QTimer::singleShot(0, &prog, [&] { prog.windowHandle()->close(); });
  const int result = QApplication::exec();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_FALSE(gaveUp) << "the event loop went on after the main window closed";
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(prog.isVisible());
  EXPECT_EQ(CurrentSplashScreen(), nullptr);
  EXPECT_EQ(settings.WindowView(), nullptr);
  EXPECT_EQ(info.InfoWindow(), nullptr);
  const std::string saved = ReadStartSettings();
  const std::size_t section = saved.find("[export_text]");
  ASSERT_NE(section, std::string::npos) << saved;
  EXPECT_NE(saved.find("preview_fontsize=17", section), std::string::npos) << saved;
}

// Without a remembered folder, or with one that is gone, the save dialog
// opens in the user's home folder; a remembered folder that exists stays.
TEST_F(ProgShellTest, TheSaveDialogOpensAtHomeUntilAFolderIsRemembered) {
  const std::string home = data.path().toStdString() + "/home";
  const std::string kept = data.path().toStdString() + "/kept/";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home)) && QDir().mkpath(QString::fromStdString(kept)));
  std::optional<std::string> savedHome;
  if (const char* h = std::getenv("HOME")) savedHome = h;
  ::setenv("HOME", home.c_str(), 1);
  {
    Tprog prog(&dialogs);
    apptest::WriteAll(data.path().toStdString() + "/a.txt", "a");
    prog.FormDropFiles({data.path().toStdString() + "/a.txt"});
    struct Case {
      const char* name;
      std::string remembered, expected;
    };
    const Case cases[] = {
        {"none", "", home},
        {"gone", data.path().toStdString() + "/gone/", home},
        {"existing", kept, kept},
    };
    dialogs.savePath.clear();  // cancel
    for (const Case& c : cases) {
      prog.SetInitialDirSave(c.remembered);
      prog.bt_saveClick();
      ASSERT_FALSE(dialogs.saves.empty()) << c.name;
      EXPECT_EQ(dialogs.saves.back().Folder, c.expected) << c.name;
      EXPECT_EQ(prog.InitialDirSave(), c.remembered) << c.name;
    }
    // The folder dialog of the list starts at home too.
    EXPECT_EQ(prog.List().InitialDir(), home);
  }
  if (savedHome)
    ::setenv("HOME", savedHome->c_str(), 1);
  else
    ::unsetenv("HOME");
}

// The info window's header is the program's picture of the language (the
// German one for German, the English one for every other language), and the
// picture the donation page names exists in each of its four languages.
TEST_F(ProgShellTest, TheInfoWindowShowsTheHeaderAndDonationPicturesOfItsLanguage) {
  Tprog prog(&dialogs);
  TInfoDialogObj& info = prog.SP().InfoDialog();
  const QImage en(QString::fromLatin1(kHeaderPictureEN));
  const QImage de(QString::fromLatin1(kHeaderPictureDE));
  ASSERT_FALSE(en.isNull());
  ASSERT_FALSE(de.isNull());
  EXPECT_NE(en, de);
  struct Case {
    int32_t language;
    const QImage* header;
    const char* donation;
  };
  const Case cases[] = {{kLanguageNumberEN, &en, "donen"},
                        {kLanguageNumberDE, &de, "donde"},
                        {kLanguageNumberES, &en, "dones"},
                        {kLanguageNumberFR, &en, "donfr"},
                        {kLanguageNumberJA, &en, "donen"}};
  info.Execute(5004);
  ASSERT_NE(info.InfoWindow(), nullptr);
  for (const Case& c : cases) {
    info.SetLanguage(c.language);
    auto* header = info.InfoWindow()->findChild<TStretchImage*>("headerimg");
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->isHidden()) << c.language;
    EXPECT_EQ(header->Picture(), c.header->convertToFormat(header->Picture().format())) << c.language;
    EXPECT_EQ(header->height(), c.header->height() + 1) << c.language;
    const std::string page = info.BuildPageText(5004);
    EXPECT_NE(page.find(std::string("<img=") + c.donation + ">"), std::string::npos) << page;
    EXPECT_FALSE(QImage(QStringLiteral(":/") + QLatin1String(c.donation)).isNull()) << c.donation;
  }
  info.InfoWindow()->close();
}

}  // namespace
}  // namespace tally
