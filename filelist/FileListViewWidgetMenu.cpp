// The popup menu of the file list view from the core's entries.
#include "filelist/FileListViewWidgetMenu.h"

#include <QAction>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QString>

namespace tally {

namespace {

// Stores the tag on the action, and the status only when it is not negative, so an action of a
// plain entry has no status property at all. The lambda copies the handler because the click comes
// long after the caller's reference may have ended. The menu is the context of both the connection
// and the queued call, so a destroyed menu drops a click still waiting.
void ConnectClick(QMenu& AMenu, QAction* AAction, int32_t ATag, int32_t AStatus,
                  const TPopupClickHandler& AOnClick) {
  AAction->setProperty(kPopupTagProperty, ATag);
  if (AStatus >= 0) AAction->setProperty(kPopupStatusProperty, AStatus);
  QObject::connect(AAction, &QAction::triggered, &AMenu, [menu = &AMenu, ATag, AStatus, AOnClick] {
    // Queued: the handler may clear this menu, which deletes the action
    // whose signal is running.
    QMetaObject::invokeMethod(
        menu, [ATag, AStatus, AOnClick] { if (AOnClick) AOnClick(ATag, AStatus); },
        Qt::QueuedConnection);
  });
}

}  // namespace

void FillPopupMenu(QMenu& AMenu, const TFileListView::TPopupEntries& AEntries,
                   const TPopupClickHandler& AOnClick) {
  // Submenus are children of the menu, which clear() leaves alone.
  for (QMenu* submenu : AMenu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    // Deferred, since a click from inside the submenu may still be on the stack. Until the event
    // loop deletes it, a second fill finds it again, and a repeated deleteLater() does no harm.
    submenu->deleteLater();
  }
  AMenu.clear();
  for (const TFileListView::TPopupEntry& entry : AEntries) {
    if (entry.IsSeparator()) {
      QAction* separator = AMenu.addSeparator();
      separator->setProperty(kPopupTagProperty, entry.Tag);
      separator->setVisible(entry.Visible);
      continue;
    }
    const QString caption = QString::fromUtf8(entry.Caption);
    QAction* action = nullptr;
    // Clicks inside the submenu report the entry's tag plus the sub-entry's tag as status: a
    // sub-entry tagged 3 gives (entry.Tag, 3). The action that opens the submenu gets the tag
    // property but no click connection.
    if (entry.Tag == TFileListView::kPopupTagRemoveWithStatus ||
        entry.Tag == TFileListView::kPopupTagRemoveWithNotStatus) {
      QMenu* submenu = AMenu.addMenu(caption);
      for (const TFileListView::TPopupEntry& sub : entry.SubEntries) {
        QAction* subAction = submenu->addAction(QString::fromUtf8(sub.Caption));
        subAction->setVisible(sub.Visible);
        ConnectClick(AMenu, subAction, entry.Tag, sub.Tag, AOnClick);
      }
      action = submenu->menuAction();
      action->setProperty(kPopupTagProperty, entry.Tag);
    } else {
      action = AMenu.addAction(caption);
      // With -1 the status property stays unset, and the handler receives -1 as its status.
      ConnectClick(AMenu, action, entry.Tag, -1, AOnClick);
    }
    action->setVisible(entry.Visible);
  }
}

}  // namespace tally
