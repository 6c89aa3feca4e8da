// The Columns panel of the main window at its default size: with every
// group and every Options block open, each row fits the panel's width in
// every language, so no options button or group arrow leaves the view.

#include "app/u_prog.h"

#include "AppTestUtil.h"
#include "controls/SettingsContainerSpr.h"
#include "lang/SprConsts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>
#include <string>

namespace tally {
namespace {

constexpr int kWindowWidth = 1079;
constexpr int kWindowHeight = 791;

void ProcessEvents() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The widgets of the page that stick out of the view on the right.
std::vector<std::string> RowsPastTheRightEdge(TSettingsContainer& ASC) {
  std::vector<std::string> past;
  QWidget* view = ASC.ScrollBox()->viewport();
  QWidget* page = ASC.ScrollBox()->widget();
  if (page->width() > view->width())
    past.push_back("page " + std::to_string(page->width()) + " > " + std::to_string(view->width()));
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(page)) continue;
    const int right = w->mapTo(view, QPoint(w->width(), 0)).x();
    if (right > view->width()) {
      std::string text;
      if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text().toStdString();
      past.push_back(std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "' " +
                     text + " right=" + std::to_string(right));
    }
  }
  return past;
}

TEST(ProgColumnsPanel, EveryRowFitsAtTheDefaultSizeInEveryLanguage) {
  apptest::UseEnglish();
  apptest::FakeDialogs dialogs;
  auto prog = std::make_unique<Tprog>(&dialogs);
  prog->show();
  ProcessEvents();
  auto* sc = dynamic_cast<TSettingsContainerSpr*>(prog->findChild<QWidget*>(QStringLiteral("SC")));
  ASSERT_NE(sc, nullptr);
  for (int32_t tab = 0; tab < sc->TabCount(); ++tab) sc->SetTabOpen(tab, true);
  // The window's first size (the offscreen screen may be smaller).
  prog->resize(kWindowWidth, kWindowHeight);
  ProcessEvents();
  ASSERT_EQ(prog->size(), QSize(kWindowWidth, kWindowHeight));

  for (int32_t language : {kLanguageNumberDE, kLanguageNumberPTBR, kLanguageNumberRU, kLanguageNumberEN,
                           kLanguageNumberDA, kLanguageNumberES, kLanguageNumberFR, kLanguageNumberNL,
                           kLanguageNumberIT, kLanguageNumberPL, kLanguageNumberJA, kLanguageNumberZHSIMP}) {
    SCOPED_TRACE(LanguageNumberToCode(language));
    LoadLanguage(language);
    prog->SetLanguage(language);
    ProcessEvents();
    EXPECT_FALSE(sc->ScrollBox()->horizontalScrollBar()->isVisible());
    EXPECT_EQ(RowsPastTheRightEdge(*sc), std::vector<std::string>{});
    // Every options button and group arrow shows whole.
    for (int32_t tab = 0; tab < sc->TabCount(); ++tab) {
      QWidget* option = sc->TabOptionControl(tab);
      if (!option) continue;
      EXPECT_TRUE(option->isVisibleTo(sc)) << tab;
      EXPECT_GE(option->width(), option->minimumSizeHint().width()) << tab;
    }
  }
  apptest::UseEnglish();
}

}  // namespace
}  // namespace tally
