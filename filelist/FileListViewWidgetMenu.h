#pragma once
// Turns the file list core's popup entries into a QMenu: one action per
// entry in menu order (separators as separator actions, the status
// submenus as submenus), each shown or hidden as the entry says. A click
// reports the entry's tag (and for a status sub-entry its code) to the
// handler after the menu's own signal has returned, so a handler may
// rebuild or close the menu.

#include "filelist/FileListView.h"

#include <functional>

class QMenu;

namespace tally {

// The property of every action that holds its entry's tag.
inline constexpr char kPopupTagProperty[] = "tallyPopupTag";
// The property of a status sub-entry's action that holds its code.
inline constexpr char kPopupStatusProperty[] = "tallyPopupStatus";

using TPopupClickHandler = std::function<void(int32_t ATag, int32_t AStatus)>;

// Empties AMenu and fills it from AEntries.
void FillPopupMenu(QMenu& AMenu, const TFileListView::TPopupEntries& AEntries,
                   const TPopupClickHandler& AOnClick);

}  // namespace tally
