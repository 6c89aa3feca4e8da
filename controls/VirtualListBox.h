#pragma once
// The virtual list box: an owner-drawn list whose entries live in its own
// array of records (caption, integer and text identifier, enabled flag)
// and which the user puts in another order by dragging. The settings
// container keeps its ordered identifier lists in it: it adds one entry
// per identifier, reads the order back with GetIDs and restores a stored
// order with SetOrderByIDs.
//
// The array is the truth; the QListView shows it through a list model that
// only knows the count (and hands out the caption for accessibility). The
// owner may change an entry's Text in Items() and then call update().
//
// Rules worth knowing:
//  - a drop puts the selected entries before the entry under the drop
//    point, or at the end below the last entry, whatever the direction of
//    the move (the virtual list view has its own rule);
//  - SetOrder accepts only a permutation of 0..count-1 and changes
//    nothing otherwise; the selection stays at its positions after a
//    reorder;
//  - the four font-colour properties are kept but the drawing does not use
//    them: enabled entries are black, disabled ones 0x808080, selected or
//    not.
// The pure order rules are free functions, so they are tested alone.

#include "controls/QKLControlHelpers.h"
#include "core/QKLBasic.h"
#include "core/QKLColors.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QListView>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QMimeData;

namespace tally {

struct TVirtualListBoxItem {
  int32_t CaptionID = -1;  // text number of the caption, negative for none (the owner's)
  std::string StrID;
  int32_t IntID = 0;
  std::string Text;  // the caption drawn
  bool Enabled = true;
};
using TVirtualListBoxItems = std::vector<TVirtualListBoxItem>;

class TVirtualListBox;

using TVirtualListBoxNotifyEvent = std::function<void(TVirtualListBox& Sender)>;
using TVirtualListBoxDeleteItemProc =
    std::function<void(TVirtualListBox& Sender, int32_t AItemIndex, int32_t AIntID,
                       const std::string& AStrID, bool& ACanDelete)>;
using TVirtualListBoxRearrangingInitProc =
    std::function<void(TVirtualListBox& Sender, const TIntArray& ANewOrder, bool& ACanRearrange)>;

inline constexpr TColor kVirtualListBoxDisabledColor = 0x808080;

// The order after dropping the selected entries onto entry ATarget (-1:
// below the last one): the unselected entries before ATarget, then the
// selected ones, then the unselected ones from ATarget on. ASelected has
// one flag per entry.
TIntArray VirtualListBoxDropOrder(const TBooleanArray& ASelected, int32_t ATarget);

// Whether AOrder holds every number of 0..ACount-1 exactly once.
bool IsPermutationOf(const TIntArray& AOrder, int32_t ACount);

// The entry order for the identifier list AIDs over entries with the
// identifiers AEntryIDs. AIDs is corrected first: when longer, IDs no entry
// has are removed (from its end); when shorter, the identifiers of entries
// missing from it are appended in entry order. False (AOrder empty) when
// the lengths still differ, an ID has no entry or two IDs map to one entry.
bool VirtualListBoxOrderOfIDs(const TIntArray& AEntryIDs, TIntArray& AIDs, TIntArray& AOrder);

// The height that shows ACount entries and one empty line.
inline int32_t VirtualListBoxPreferredHeight(int32_t AEntryHeight, int32_t ACount) {
  return AEntryHeight * (ACount + 1);
}

// The count-only model under the box.
class TVirtualListBoxModel : public QAbstractListModel {
 public:
  explicit TVirtualListBoxModel(const TVirtualListBoxItems& AItems, QObject* AParent = nullptr);
  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
  // Brings the row count to the entry count: emptied first when it holds
  // more, then rows appended.
  void SyncCount();
  // Every row shows new values.
  void Repaint();

 private:
  const TVirtualListBoxItems& items_;
  int32_t rows_ = 0;
};

class TVirtualListBox : public QListView {
 public:
  explicit TVirtualListBox(QWidget* AParent = nullptr);
  ~TVirtualListBox() override;
  TVirtualListBox(const TVirtualListBox&) = delete;
  TVirtualListBox& operator=(const TVirtualListBox&) = delete;

  // The entries in display order. After changing texts call update().
  TVirtualListBoxItems& Items() { return items_; }
  const TVirtualListBoxItems& Items() const { return items_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

  // Appends an entry and returns its index.
  int32_t AddItem(const std::string& AText, int32_t AIntID, const std::string& AStrID = "",
                  bool AEnabled = true, int32_t ACaptionID = -1);
  // Removes the selected entries (asking OnDeleteItem for each one).
  void DeleteSelected();
  // Removes every entry and raises OnDeletionDone.
  void Clear();
  // The IntIDs in display order.
  TIntArray GetIDs() const;
  // The index of the first entry with that IntID, or -1.
  int32_t IndexOfIntID(int32_t AID) const;
  // Entry i becomes former entry ANewOrder[i]; false, and nothing changed,
  // unless ANewOrder is a permutation of 0..Count()-1.
  bool SetOrder(const TIntArray& ANewOrder);
  // Puts the entries in the order of AIDs (which may be corrected, see
  // VirtualListBoxOrderOfIDs); false and nothing changed when it cannot.
  bool SetOrderByIDs(TIntArray& AIDs);
  // The drop of the selected entries onto entry ATarget (-1: below the
  // last). Asks OnRearrangingInit, then reorders and raises
  // OnRearrangingDone. True when the order was applied.
  bool DropSelectedAt(int32_t ATarget);
  // Selected flags, one per entry.
  TBooleanArray SelectedFlags() const;

  // --- Properties --------------------------------------------------------
  bool AllowDelKey() const { return allowDelKey_; }
  void SetAllowDelKey(bool AValue) { allowDelKey_ = AValue; }
  bool AllowItemRearranging() const { return allowItemRearranging_; }
  void SetAllowItemRearranging(bool AValue);
  // Several entries selectable [false]; with ExtendedSelect [true] by
  // Shift and Ctrl, without it by plain clicks that toggle.
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool AValue);
  bool ExtendedSelect() const { return extendedSelect_; }
  void SetExtendedSelect(bool AValue);
  // Pixel height of an entry; 0 or less: the text height of "Wg" [0].
  int32_t ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int32_t AValue);
  // The height an entry is drawn with.
  int32_t EntryHeight() const;
  int32_t PreferredHeight() const { return VirtualListBoxPreferredHeight(EntryHeight(), Count()); }
  // The selected entry (the current one), -1 for none.
  int32_t ItemIndex() const;
  void SetItemIndex(int32_t AIndex);
  bool Selected(int32_t AIndex) const;
  void SetSelected(int32_t AIndex, bool AValue);

  // Background of selected entries [the palette's highlight].
  TColor ColorHighlight() const { return colorHighlight_; }
  void SetColorHighlight(TColor AValue);
  // Kept only; the drawing does not read them.
  TColor ColorFontHighlightEnabled() const { return colorFontHighlightEnabled_; }
  void SetColorFontHighlightEnabled(TColor AValue) { colorFontHighlightEnabled_ = AValue; }
  TColor ColorFontHighlightDisabled() const { return colorFontHighlightDisabled_; }
  void SetColorFontHighlightDisabled(TColor AValue) { colorFontHighlightDisabled_ = AValue; }
  TColor ColorFontEnabled() const { return colorFontEnabled_; }
  void SetColorFontEnabled(TColor AValue) { colorFontEnabled_ = AValue; }
  TColor ColorFontDisabled() const { return colorFontDisabled_; }
  void SetColorFontDisabled(TColor AValue) { colorFontDisabled_ = AValue; }

  // --- Events ------------------------------------------------------------
  TVirtualListBoxDeleteItemProc OnDeleteItem;
  TVirtualListBoxNotifyEvent OnDeletionDone;
  TVirtualListBoxRearrangingInitProc OnRearrangingInit;
  TVirtualListBoxNotifyEvent OnRearrangingDone;

  QSize sizeHint() const override;
  // The payload of a drag of this box's entries (the caller owns it).
  QMimeData* MakeDragMimeData() const;
  static const char* DragMimeFormat();

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void startDrag(Qt::DropActions ASupportedActions) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;

 private:
  bool IsOwnDrag(const QDropEvent* AEvent) const;
  // Accepts a drag of the box's own entries while rearranging is on.
  void AnswerDrag(QDragMoveEvent* AEvent) const;
  void ApplySelectionMode();
  void ApplyOrder(const TIntArray& AOrder);

  TVirtualListBoxItems items_;
  TVirtualListBoxModel* model_ = nullptr;  // child object
  TOwnDragToken dragToken_;  // per view
  bool allowDelKey_ = true;
  bool allowItemRearranging_ = true;
  bool multiSelect_ = false;
  bool extendedSelect_ = true;
  int32_t itemHeight_ = 0;
  TColor colorHighlight_ = clDefault;
  TColor colorFontHighlightEnabled_ = clDefault;
  TColor colorFontHighlightDisabled_ = clDefault;
  TColor colorFontEnabled_ = clBlack;
  TColor colorFontDisabled_ = kVirtualListBoxDisabledColor;
};

}  // namespace tally
