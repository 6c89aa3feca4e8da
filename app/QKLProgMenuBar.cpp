/*
 * Fills the window's menus from plain item lists and routes clicks back to the program object.
 * Items start with their object name as text, and SetLanguage later looks up the captions by that
 * name, so it has to run after the building. BuildProfilesMenu appends to the Settings menu and
 * does nothing while there is none, so BuildSettingsMenus comes first.
 */
#include "app/QKLProgMenuBar.h"

#include "app/QKLInfoDialogObj.h"
#include "app/QKLProgMenus.h"
#include "lang/SprResGlobal.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace tally {

namespace {

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

bool StartsWithPrefix(const QString& AName, const char* APrefix) { return AName.startsWith(QLatin1String(APrefix)); }

}  // namespace

TProgMenuBar::TProgMenuBar(QMainWindow& AForm, TQKTProgObj& AProg)
    : form_(AForm), prog_(AProg), guard_(std::make_unique<QObject>()) {}

TProgMenuBar::~TProgMenuBar() = default;

// Searches the window's whole object tree, so it also finds a menu that is not on the menu bar.
// Null when there is none.
QMenu* TProgMenuBar::FindMenu(const char* AName) const {
  return form_.findChild<QMenu*>(QString::fromLatin1(AName));
}

// The window as parent owns the menu and lets FindMenu find it; QMenuBar::addMenu does not take
// ownership.
QMenu* TProgMenuBar::NewMenu(const char* AName) {
  auto* menu = new QMenu(&form_);
  menu->setObjectName(QString::fromLatin1(AName));
  return menu;
}

void TProgMenuBar::AddItem(QMenu& AMenu, const TProgMenuItem& AItem) {
  QAction* action = AItem.Separator ? AMenu.addSeparator() : AMenu.addAction(Q(AItem.Name));
  action->setObjectName(Q(AItem.Name));
  if (AItem.Separator) return;
  // Profile items bring their caption with them, because ProgMenuCaption has none for them. The
  // other items keep their name as text until SetLanguage runs.
  if (!AItem.Caption.empty()) action->setText(Q(MenuCaptionLiteral(AItem.Caption)));
  if (AItem.ShortcutF1) action->setShortcut(QKeySequence(Qt::Key_F1));
  // The item is captured by value, since the lists it comes from are temporaries that are gone
  // before the first click.
  if (AItem.Action != pmaNone)
    QObject::connect(action, &QAction::triggered, guard_.get(), [this, AItem] { Trigger(AItem); });
}

void TProgMenuBar::Trigger(const TProgMenuItem& AItem) {
  switch (AItem.Action) {
    case pmaSettingsWindow: prog_.ShowSettingsWindow(AItem.Tag); break;
    case pmaResetSettings: prog_.Settings().ResetSettings(); break;
    case pmaLoadProfile: prog_.Settings().LoadSettings(AItem.Caption, true); break;
    case pmaInfoPage:
      // Tag 0 stands for no page.
      if (AItem.Tag != 0) prog_.InfoDialog().Execute(AItem.Tag);
      break;
    case pmaWebLink:
      // The address is the front part of the caption, so it is worked out again at the click, in
      // the language of that moment. The action's own text would not do: its "&" are doubled.
      if (const auto caption = ProgMenuCaption(AItem.Name, prog_.MenuCaptionContext()))
        prog_.OpenWebLink(caption->Text, "m");
      break;
    case pmaNone: break;
  }
}

void TProgMenuBar::BuildSettingsMenus() {
  QMenuBar* bar = form_.menuBar();  // created when the window has none
  if (bar->objectName().isEmpty()) bar->setObjectName(QStringLiteral("MainMenu"));

  if (prog_.MenuSettings) {
    QMenu* menu = FindMenu(kMenuSettings);
    const bool created = menu == nullptr;
    if (created) menu = NewMenu(kMenuSettings);
    // A menu of the window that is still empty is filled in place; it is not added to the bar a
    // second time below.
    if (menu->actions().isEmpty()) {
      const TSettingsObj& settings = prog_.Settings();
      TSettingsMenuSwitches switches;
      for (int32_t i = 0; i < settings.CustomTabCount(); ++i)
        switches.CustomTabDividers.push_back(settings.HasCustomTabDivider(i));
      switches.TabCodePage = prog_.SettingsTabCodePage();
      switches.TabFileAssociations = prog_.SettingsTabFileAssociations;
      switches.TabContextMenu = prog_.SettingsTabContextMenu;
      switches.TabProgramShortCut = prog_.SettingsTabProgramShortCut;
      switches.TabAutoStart = prog_.SettingsTabAutoStart;
      switches.TabLanguage = prog_.SettingsTabLanguage();
      switches.TabSaveSettings = prog_.SettingsTabSaveSettings();
      switches.ShowReset = prog_.MenuSettingsShowReset;
      for (const TProgMenuItem& item : SettingsMenuItems(switches)) AddItem(*menu, item);
    }
    if (created) bar->addMenu(menu);
  }
  if (prog_.MenuSoftware && FindMenu(kMenuSoftware) == nullptr) {
    QMenu* menu = NewMenu(kMenuSoftware);
    for (const TProgMenuItem& item : SoftwareMenuItems()) AddItem(*menu, item);
    bar->addMenu(menu);
  }
  if (prog_.MenuInfo && FindMenu(kMenuInfo) == nullptr) {
    QMenu* menu = NewMenu(kMenuInfo);
    for (const TProgMenuItem& item : InfoMenuItems()) AddItem(*menu, item);
    bar->addMenu(menu);
  }
}

void TProgMenuBar::BuildProfilesMenu() {
  QMenu* menu = FindMenu(kMenuSettings);
  if (menu == nullptr) return;
  // actions() returns a copy of the list, so removing actions from the menu does not disturb the
  // loop.
  const QList<QAction*> actions = menu->actions();
  for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
    QAction* action = *it;
    // The divider above the profiles carries the same prefix and goes with them, so repeated calls
    // do not pile up dividers.
    if (!StartsWithPrefix(action->objectName(), kProfileItemPrefix)) continue;
    menu->removeAction(action);
    // Gone for lookups by name at once; freed later, because a profile item
    // may be the one whose click led here.
    action->setObjectName(QString());
    action->deleteLater();
  }
  for (const TProgMenuItem& item : ProfileMenuItems(prog_.Settings().GetProfileNames(true, true)))
    AddItem(*menu, item);
}

void TProgMenuBar::SetLanguage(int32_t /*ALanguage*/) {
  const TProgMenuCaptionContext context = prog_.MenuCaptionContext();
  for (QMenu* menu : form_.findChildren<QMenu*>()) {
    const std::string name = menu->objectName().toStdString();
    // Other menus of the window keep their titles and items.
    if (name != kMenuSettings && name != kMenuSoftware && name != kMenuInfo) continue;
    if (const auto caption = ProgMenuCaption(name, context)) menu->setTitle(Q(MenuCaptionLiteral(caption->Text)));
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      const auto caption = ProgMenuCaption(action->objectName().toStdString(), context);
      // Without a known caption the text stays, which is how profile items keep the user's own
      // names in every language.
      if (!caption) continue;
      action->setText(Q(MenuCaptionLiteral(caption->Text)));
      // Set on each run, because a Software item is hidden or shown by comparing addresses that
      // depend on the language.
      action->setVisible(caption->Visible);
    }
  }
  // An action the window may have outside these menus. Language 0 gets the fixed word, the others
  // the text used as title of the Settings menu.
  if (auto* preferences = form_.findChild<QAction*>(QStringLiteral("MacPreferences")))
    preferences->setText(prog_.Language() == 0 ? QStringLiteral("Preferences") : Q(Text(11)));
}

}  // namespace tally
