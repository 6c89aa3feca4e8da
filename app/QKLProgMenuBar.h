#pragma once
// TProgMenuBar: the program object's menus on a QMainWindow's menu bar. It
// turns the item lists of QKLProgMenus.h into QMenu / QAction objects named
// like the items, captions them by name on every language change, and hands
// clicks to the program object (settings window, reset, profiles, info
// window, web links).
//
// Menus the window already has under the same names are kept: a Settings
// menu that has items is left alone, an existing Software or Info menu too.
// Building twice adds nothing. Captions are shown literally ("&" doubled).
//
// The menus and actions belong to the window (Qt parents); this object only
// holds a guard that disconnects its handlers when it goes first.

#include "app/QKTProgObj.h"

#include <memory>

class QMainWindow;
class QMenu;
class QObject;

namespace tally {

struct TProgMenuItem;

class TProgMenuBar : public TProgObjMenus {
 public:
  // Both must outlive this object.
  TProgMenuBar(QMainWindow& AForm, TQKTProgObj& AProg);
  ~TProgMenuBar() override;

  void BuildSettingsMenus() override;
  void BuildProfilesMenu() override;
  void SetLanguage(int32_t ALanguage) override;

 private:
  QMenu* FindMenu(const char* AName) const;
  QMenu* NewMenu(const char* AName);
  void AddItem(QMenu& AMenu, const TProgMenuItem& AItem);
  void Trigger(const TProgMenuItem& AItem);

  QMainWindow& form_;
  TQKTProgObj& prog_;
  std::unique_ptr<QObject> guard_;  // context of every connection
};

}  // namespace tally
