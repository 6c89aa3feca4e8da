/*
 * Builds a scrolling settings page from declarations: the core class keeps plain records of tabs
 * and controls, and the widget class turns them into headers, panels and input controls. Tabs are
 * declared before the controls on them; a tab gets its panels at once, while the input controls
 * are made together by one call of CreateControls. Values go from records to widgets through an
 * adapter per kind, and a user's change comes back through ControlChanged and ControlValueChange,
 * which update the record and then call the owner's hooks. The FUpdating flag mutes those reports
 * while code writes the widgets. Saving and loading work on the records, with or without widgets.
 */
#include "controls/SettingsContainer.h"

#include "controls/AlignmentComboBox.h"
#include "controls/CheckBoxML.h"
#include "controls/CodePageComboBox.h"
#include "controls/ColumnLabel.h"
#include "controls/DateTimeEdit.h"
#include "controls/EditWithButton.h"
#include "controls/FileFormatComboBox.h"
#include "controls/HTMLPanel.h"
#include "controls/IDComboBox.h"
#include "controls/ImageCheckBox.h"
#include "controls/LineBreakComboBox.h"
#include "controls/MultiLabel.h"
#include "controls/NumberComboBox.h"
#include "controls/PaddingButton.h"
#include "controls/RadioButtonML.h"
#include "controls/SettingsContainerDialogs.h"
#include "controls/SizeTypeComboBox.h"
#include "controls/VirtualListBox.h"
#include "controls/VirtualListView.h"
#include "lang/SprResGlobal.h"
#include "controls/QKLControlHelpers.h"
#include "controls/QKLGraphicsHelpers.h"
#include "controls/RawPanel.h"
#include "core/QKLDocINI.h"
#include "core/QKLTextFiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWheelEvent>

#include <set>
#include <utility>

namespace tally {

namespace {

// Dynamic Qt property that carries a widget's tab or control id. Through it a signal's sender or a
// clicked header is led back to its record.
constexpr const char* kTagProperty = "tag";
// Marks header labels, so that the event filter shared by many widgets can tell a press on a label
// from a press on something else.
constexpr const char* kHeaderLabelProperty = "scHeaderLabel";

constexpr int kOuterSpaceBefore = 10;       // above a tab declared with space before
constexpr int kContentSpacing = 5;          // above and below a tab's content
constexpr int kHeaderTabSpaceBefore = 15;   // above the label of a heading tab (not the first)
constexpr int kGroupHeadSpaceBefore = 10;   // above the header of a group head (not the first)
constexpr int kGroupHeadIconSize = 10;
constexpr int kOptionButtonPaddingVertical = 2;
constexpr int kOptionButtonMinWidth = 75;
constexpr int kOptionButtonPadding = 13;
// Left, top, right and bottom, in that order.
constexpr TBorderSpacing kOptionButtonSpacing{0, 2, 3, 2};

std::string Num(int64_t AValue) { return std::to_string(AValue); }

[[noreturn]] void RaiseTabNotDeclared(int32_t ATabID, size_t ACount) {
  throw ESettingsContainerError("SC-TAB-ID " + Num(ATabID) + " NOT DECLARED - LEN=" +
                                Num(static_cast<int64_t>(ACount)));
}

// The whole 32-bit number the trimmed text holds.
bool WholeNumber(const std::string& AText, int32_t& AValue) { return TryStrToInt(TrimView(AText), AValue); }

// The default number of an edit: the whole number its default text holds, else 0.
int32_t DefaultNumber(const std::string& ADefaultText) {
  int32_t number = 0;
  return WholeNumber(ADefaultText, number) ? number : 0;
}

// Gives the word kept as the text of an alignment default; LoadRecord turns the same words back
// into numbers. For example 2 becomes "center", and "center" is read as 2.
std::string AlignmentText(int32_t AValue) {
  switch (AValue) {
    case 0: return "left";
    case 1: return "right";
    case 2: return "center";
    default: return "";
  }
}

// Plain functions, because RecordOfKind takes its test as a function pointer.
bool IsRadioGroupKind(int32_t AKind) { return AKind == sckRadioGroup; }
bool IsListViewKind(int32_t AKind) { return AKind == sckListView; }

}  // namespace

// The range test relies on the edit kinds standing side by side in the kind enumeration: a kind
// inserted between the two ends counts as an edit too. For edit kinds ControlValueChange works out
// the number from the text instead of taking the adapter's.
bool IsSettingsContainerEditKind(int32_t AKind) {
  return (AKind >= sckEdit && AKind <= sckMultiLabelEdit) || AKind == sckMemo || AKind == sckLabeledMemo;
}

TSettingsContainerKindAdapter::~TSettingsContainerKindAdapter() = default;

// ===========================================================================
// TSettingsContainerCore
// ===========================================================================

TSettingsContainerCore::TSettingsContainerCore() = default;
TSettingsContainerCore::~TSettingsContainerCore() = default;

// Runs the caption pass again, so that the counts behind group heads appear or vanish at once.
// Before CreateControls that pass does nothing; it is made up for when the controls are built.
void TSettingsContainerCore::SetShowNumberOfCheckedTabs(bool AValue) {
  FShowNumberOfCheckedTabs = AValue;
  UpdateGroupCaptions();
}

void TSettingsContainerCore::SetStrCaptionOptionButtons(const std::string& AValue) {
  if (AValue == FStrCaptionOptionButtons) return;
  FStrCaptionOptionButtons = AValue;
  OptionButtonsCaptionApplied();
}

// Counts tabs of every type. AddTab switches label tabs on, so they are included here, while the
// counts in group captions take check box tabs only.
int32_t TSettingsContainerCore::GetTabActiveCount() const {
  int32_t count = 0;
  for (const TSettingsContainerTab& tab : FTabList) count += tab.TabActive ? 1 : 0;
  return count;
}

// ---- Tabs -------------------------------------------------------------------

void TSettingsContainerCore::CheckTabId(int32_t ATabID) const {
  // A tab id is the tab's index in the list, so the bounds are the whole test.
  if (ATabID < 0 || ATabID >= TabCount()) RaiseTabNotDeclared(ATabID, FTabList.size());
}

const TSettingsContainerTab& TSettingsContainerCore::Tab(int32_t ATabID) const {
  CheckTabId(ATabID);
  return FTabList[static_cast<size_t>(ATabID)];
}

// The reference is good only until the next AddTab, which may move the list in memory.
TSettingsContainerTab& TSettingsContainerCore::MutableTab(int32_t ATabID) {
  CheckTabId(ATabID);
  return FTabList[static_cast<size_t>(ATabID)];
}

int32_t TSettingsContainerCore::AddTab(const std::string& ACaption, const std::string& AINISection, int32_t ATabID,
                                       bool ADefaultValueActive, bool ADefaultValueOpen,
                                       TSettingsContainerTabType ATabType, int32_t AGroupMode, int32_t AOpenMode,
                                       bool ABoldCaption, bool ASpaceBefore,
                                       bool AExecuteValueChangeAlsoIfThisTabIsNotActive) {
  // A given ATabID is only a cross-check on the order of declaration. With three tabs present the
  // next id is 3: passing -1 or 3 works, passing 5 throws before anything is added.
  const int32_t id = TabCount();
  if (ATabID != -1 && ATabID != id) {
    throw ESettingsContainerError("SC-TAB-ID " + Num(ATabID) + " INCORRECT - REQUIRED=" + Num(id));
  }
  TSettingsContainerTab tab;
  tab.TabID = id;
  tab.Caption = ACaption;
  tab.ShownCaption = ACaption;
  tab.INISection = AINISection;
  // The type is settled in three steps: the one asked for, else the container's default, else a
  // check box. A stored tab therefore never has the default type, and later code need not handle
  // it.
  tab.TabType = ATabType == scTabTypeDefault ? FDefaultTabType : ATabType;
  if (tab.TabType == scTabTypeDefault) tab.TabType = scTabTypeCheckBox;
  tab.GroupMode = AGroupMode;
  // Holds the latest group head, or -1 at the top level. The index moves only further below, so a
  // new head does not become its own parent.
  tab.ParentGroup = FGroupTabIndex;
  tab.DefaultValueActive = ADefaultValueActive;
  tab.DefaultValueOpen = ADefaultValueOpen;
  tab.ExecuteValueChangeAlsoIfThisTabIsNotActive = AExecuteValueChangeAlsoIfThisTabIsNotActive;
  tab.BoldCaption = ABoldCaption;
  tab.SpaceBefore = ASpaceBefore;
  FTabList.push_back(std::move(tab));
  // The record must already be in the list, because the widget class reads it by id. Open and
  // active state come afterwards, as they are applied to the panels made in this call.
  TabAdded(id);

  // Mode 1 opens, 2 closes, and any other value takes the container's default. ADefaultValueOpen
  // plays no part here; it is used by ResetToDefaults.
  const bool open = AOpenMode == 1 ? true : AOpenMode == 2 ? false : FDefaultTabOpen;
  SetTabOpen(id, open);
  if (AGroupMode == 1) FGroupTabIndex = id;
  // A label tab has no check box the user could tick. Left inactive, it would have its value
  // reports held back when only active tabs may report.
  if (FTabList[static_cast<size_t>(id)].TabType == scTabTypeLabel) SetTabActive(id, true);
  return id;
}

// Tabs added from now on go to the top level, since no widgets exist for group -1 and TabAdded
// then falls back to the page itself.
bool TSettingsContainerCore::EndSubTabs() {
  FGroupTabIndex = -1;
  return true;
}

void TSettingsContainerCore::SetTabOpen(int32_t ATabID, bool AOpen) {
  MutableTab(ATabID).TabOpen = AOpen;
  TabOpenApplied(ATabID);
}

void TSettingsContainerCore::ToggleTabOpen(int32_t ATabID) { SetTabOpen(ATabID, !Tab(ATabID).TabOpen); }

// Applies the state to the widget even when it is unchanged, but runs the follow-up of a tick
// (hook, opening, counts) only for a real change on a check box tab.
void TSettingsContainerCore::SetTabActive(int32_t ATabID, bool AActive) {
  TSettingsContainerTab& tab = MutableTab(ATabID);
  const bool changed = tab.TabActive != AActive;
  tab.TabActive = AActive;
  TabActiveApplied(ATabID);
  if (changed && tab.TabType == scTabTypeCheckBox) TabCheckBoxChanged(ATabID, AActive);
}

// For a group head this drops the count from the shown caption; the pass at the end puts it back.
void TSettingsContainerCore::SetTabCaption(int32_t ATabID, const std::string& ACaption) {
  TSettingsContainerTab& tab = MutableTab(ATabID);
  tab.Caption = ACaption;
  tab.ShownCaption = ACaption;
  TabCaptionApplied(ATabID);
  UpdateGroupCaptions();
}

void TSettingsContainerCore::SetTabCaptionSprId(int32_t ATabID, int32_t AId) { MutableTab(ATabID).CaptionSprId = AId; }

// Visibility is independent of open and active. A hidden tab keeps its values, and SaveToINI
// writes it like any other.
void TSettingsContainerCore::SetTabVisible(int32_t ATabID, bool AVisible) {
  TSettingsContainerTab& tab = MutableTab(ATabID);
  if (tab.TabVisible == AVisible) return;
  tab.TabVisible = AVisible;
  TabVisibleApplied(ATabID);
}

void TSettingsContainerCore::SetTabINISection(int32_t ATabID, const std::string& ASection) {
  MutableTab(ATabID).INISection = ASection;
}

void TSettingsContainerCore::SetTabExecuteValueChangeAlsoIfThisTabIsNotActive(int32_t ATabID, bool AValue) {
  MutableTab(ATabID).ExecuteValueChangeAlsoIfThisTabIsNotActive = AValue;
}

// The common path for a tick by the user and one made by SetTabActive. Only the activation hook is
// muted while loading or resetting; the opening that goes along with the tick still happens, which
// is why those two set the open state after the active state.
void TSettingsContainerCore::TabCheckBoxChanged(int32_t ATabID, bool AChecked) {
  MutableTab(ATabID).TabActive = AChecked;
  TabActiveApplied(ATabID);
  if (FControlsCreated && !FUpdating && OnTabActivationChange) OnTabActivationChange(*this, ATabID, AChecked);
  if (FOpenWithCheckBox) SetTabOpen(ATabID, AChecked);
  UpdateGroupCaptions();
}

void TSettingsContainerCore::TabHeaderClick(int32_t ATabID) { SetTabOpen(ATabID, !Tab(ATabID).TabOpen); }

void TSettingsContainerCore::UpdateGroupCaptions() {
  // Calls made during an update are skipped. ApplyValuesToControls runs this pass once at its end,
  // when the final states are known.
  if (!FControlsCreated || FUpdating) return;
  // One pass in declaration order: a head collects the ticked check box tabs that follow it, up to
  // the next head. A head "Output" followed by three such tabs, two of them ticked, is shown as
  // "Output (2)".
  std::vector<int32_t> counts(FTabList.size(), 0);
  int32_t head = -1;
  for (const TSettingsContainerTab& tab : FTabList) {
    if (tab.GroupMode == 1) {
      head = tab.TabID;
    } else if (head >= 0 && tab.TabType == scTabTypeCheckBox && tab.TabActive) {
      ++counts[static_cast<size_t>(head)];
    }
  }
  for (TSettingsContainerTab& tab : FTabList) {
    if (tab.GroupMode != 1) continue;
    const int32_t count = counts[static_cast<size_t>(tab.TabID)];
    std::string caption = tab.Caption;
    if (count > 0 && FShowNumberOfCheckedTabs) caption += " (" + Num(count) + ")";
    // Tabs whose caption stays the same are not touched, which spares them a new layout and
    // tooltip.
    if (caption == tab.ShownCaption) continue;
    tab.ShownCaption = std::move(caption);
    TabCaptionApplied(tab.TabID);
  }
}

// ---- Control records ---------------------------------------------------------

int32_t TSettingsContainerCore::AllocateControlId(int32_t AControlID) {
  // Finds the slot for a new record. With -1 the record goes to the end of the list, even if free
  // slots exist further up; those can be claimed only by naming their id.
  const int32_t count = ControlCount();
  if (AControlID == -1) {
    FControlList.emplace_back().InUse = false;
    return count;
  }
  // The upper bound matters because the list grows to the id asked for: a mistyped huge id would
  // otherwise allocate that many records.
  if (AControlID < 0 || AControlID > kMaxControlId) {
    throw ESettingsContainerError("SC-CONTROL-ID " + Num(AControlID) + " INCORRECT - LEN=" + Num(count));
  }
  // An id past the end opens a gap. With 4 records, id 9 makes the list 10 long, and slots 4 to 8
  // stay marked free until they are declared; IsControl answers false for them.
  if (AControlID >= count) {
    FControlList.resize(static_cast<size_t>(AControlID) + 1);
    for (size_t i = static_cast<size_t>(count); i < FControlList.size(); ++i) FControlList[i].InUse = false;
  } else if (FControlList[static_cast<size_t>(AControlID)].InUse) {
    throw ESettingsContainerError("SC-CONTROL-ID " + Num(AControlID) + " ALREADY IN USE - LEN=" + Num(count));
  }
  return AControlID;
}

// The forgiving test, for ids that come from widget tags or child lists. Out-of-range ids and free
// slots both give false, where Control would throw.
bool TSettingsContainerCore::IsControl(int32_t AControlID) const {
  return AControlID >= 0 && AControlID < ControlCount() && FControlList[static_cast<size_t>(AControlID)].InUse;
}

// The reference is good only until the next declaration, because adding a record may move the
// whole list. Functions that add a child therefore fetch the parent again afterwards.
TSettingsContainerControl& TSettingsContainerCore::Control(int32_t AControlID) {
  if (!IsControl(AControlID)) {
    throw ESettingsContainerError("SC-CONTROL-ID " + Num(AControlID) + " NOT DECLARED - LEN=" + Num(ControlCount()));
  }
  return FControlList[static_cast<size_t>(AControlID)];
}

const TSettingsContainerControl& TSettingsContainerCore::Control(int32_t AControlID) const {
  // Shares the check and the error text with the other overload, which changes nothing itself, so
  // casting away const does no harm.
  return const_cast<TSettingsContainerCore*>(this)->Control(AControlID);
}

TSettingsContainerControl& TSettingsContainerCore::RecordOfKind(int32_t AControlID, bool (*AAccept)(int32_t),
                                                                const char* AWhat) {
  // Called before a child is declared, so that a wrong parent id throws while the list is still
  // unchanged.
  TSettingsContainerControl& record = Control(AControlID);
  if (!AAccept(record.Kind)) {
    throw ESettingsContainerError("SC-CONTROL-ID " + Num(AControlID) + " NOT " + AWhat + " - KIND=" + Num(record.Kind));
  }
  return record;
}

int32_t TSettingsContainerCore::AddColumnDefinition(int32_t AColumnType, int32_t ACaptionTextId) {
  // The returned index is what AddListViewColumn expects as its column definition.
  FColumnDefinitions.push_back({AColumnType, ACaptionTextId});
  return static_cast<int32_t>(FColumnDefinitions.size()) - 1;
}

// ---- Declaring ------------------------------------------------------------------

int32_t TSettingsContainerCore::AddControl(int32_t AKind, int32_t ATab, int32_t ACaptionTextId,
                                           const std::string& ACaption, bool AStored, const std::string& AINIKey,
                                           int32_t AControlID, int32_t ADefaultInt, const std::string& ADefaultText,
                                           bool ASpaceBefore) {
  // Tested before an id is taken, so a wrong tab leaves no empty slot behind.
  CheckTabId(ATab);
  const int32_t id = AllocateControlId(AControlID);
  TSettingsContainerControl record;
  record.Kind = AKind;
  record.TabIndex = ATab;
  record.CaptionTextId = ACaptionTextId;
  record.Caption = ACaption;
  record.Stored = AStored;
  record.INIKey = AINIKey;
  record.SpaceBefore = ASpaceBefore;
  // The current value starts as the default, so the getters and SaveToINI give sensible results
  // before any widget exists.
  record.ValueInt = record.DefaultInt = ADefaultInt;
  record.ValueText = record.DefaultText = ADefaultText;
  record.InUse = true;
  // The record is completed on the side and moved in as a whole. Until then the slot counts as
  // free.
  FControlList[static_cast<size_t>(id)] = std::move(record);
  return id;
}

int32_t TSettingsContainerCore::AddLabel(int32_t ATab, int32_t ACaptionTextId, bool ASpaceBefore) {
  // Labels and texts are not stored and have no key, so the INI functions pass them over. They
  // take the next id at the end, which the caller gets back.
  return AddControl(sckLabel, ATab, ACaptionTextId, "", false, "", -1, 0, "", ASpaceBefore);
}

int32_t TSettingsContainerCore::AddText(int32_t ATab, const std::string& ACaption, int32_t ACaptionTextId,
                                        bool ASpaceBefore) {
  return AddControl(sckText, ATab, ACaptionTextId, ACaption, false, "", -1, 0, "", ASpaceBefore);
}

int32_t TSettingsContainerCore::AddColumnLabel(int32_t ATab, const std::string& ACaption, int32_t ACaptionTextId,
                                               bool ASpaceBefore) {
  return AddControl(sckColumnLabel, ATab, ACaptionTextId, ACaption, false, "", -1, 0, "", ASpaceBefore);
}

int32_t TSettingsContainerCore::AddHTMLPanel(int32_t ATab, const std::string& ACaption, int32_t ACaptionTextId,
                                             bool ASpaceBefore) {
  return AddControl(sckHTMLPanel, ATab, ACaptionTextId, ACaption, false, "", -1, 0, "", ASpaceBefore);
}

int32_t TSettingsContainerCore::AddEdit(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultText,
                                        int32_t AControlID, bool ASpaceBefore, int32_t ADefaultTextId) {
  // The default number comes from the default text: "12" gives 12, while "12 px" or an empty text
  // gives 0. The same number returns later whenever the user's text is no whole number.
  const int32_t id = AddControl(sckEdit, ATab, -1, "", true, AINIKey, AControlID, DefaultNumber(ADefaultText),
                                ADefaultText, ASpaceBefore);
  Control(id).DefaultTextId = ADefaultTextId;
  return id;
}

int32_t TSettingsContainerCore::AddLabeledEdit(int32_t ATab, const std::string& AINIKey,
                                               const std::string& ADefaultText, int32_t ACaptionTextId,
                                               int32_t AControlID, int32_t ADefaultTextId, bool ASpaceBefore) {
  const int32_t id = AddControl(sckLabeledEdit, ATab, ACaptionTextId, "", true, AINIKey, AControlID,
                                DefaultNumber(ADefaultText),
                                ADefaultText, ASpaceBefore);
  Control(id).DefaultTextId = ADefaultTextId;
  return id;
}

int32_t TSettingsContainerCore::AddPlainEdit(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultText,
                                             int32_t ACaptionTextId, int32_t AControlID, int32_t ADefaultTextId,
                                             bool ASpaceBefore) {
  const int32_t id = AddControl(sckEditPlain, ATab, ACaptionTextId, "", true, AINIKey, AControlID,
                                DefaultNumber(ADefaultText), ADefaultText, ASpaceBefore);
  Control(id).DefaultTextId = ADefaultTextId;
  return id;
}

int32_t TSettingsContainerCore::AddMultiLabelEdit(int32_t ATab, const std::string& AINIKey,
                                                  const std::string& ADefaultText, int32_t ALeftTextId,
                                                  int32_t ARightTextId, int32_t AControlID, int32_t ADefaultTextId,
                                                  bool ASpaceBefore) {
  const int32_t id = AddControl(sckMultiLabelEdit, ATab, ALeftTextId, "", true, AINIKey, AControlID,
                                DefaultNumber(ADefaultText),
                                ADefaultText, ASpaceBefore);
  TSettingsContainerControl& record = Control(id);
  record.DefaultTextId = ADefaultTextId;
  // What IntList means depends on the kind. Here it holds the text ids of the left and the right
  // caption.
  record.IntList = {ALeftTextId, ARightTextId};
  return id;
}

int32_t TSettingsContainerCore::AddButton(int32_t ATab, int32_t ACaptionTextId, const std::string& ACaption,
                                          int32_t AControlID, bool ASpaceBefore) {
  // A button holds no value; its id only serves to tell the click hook which button was pressed,
  // so callers normally pass a fixed one or keep the result.
  return AddControl(sckButton, ATab, ACaptionTextId, ACaption, false, "", AControlID, 0, "", ASpaceBefore);
}

int32_t TSettingsContainerCore::AddMemo(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultText,
                                        int32_t AHeight, bool AWithCaption, int32_t ACaptionTextId,
                                        int32_t AControlID, int32_t ADefaultTextId, bool ASpaceBefore) {
  const int32_t id = AddControl(AWithCaption ? sckLabeledMemo : sckMemo, ATab, ACaptionTextId, "", true, AINIKey,
                                AControlID, DefaultNumber(ADefaultText), ADefaultText, ASpaceBefore);
  TSettingsContainerControl& record = Control(id);
  record.DefaultTextId = ADefaultTextId;
  // The first entry is the height in pixels that BuildControls gives the memo.
  record.IntList = {AHeight};
  return id;
}

int32_t TSettingsContainerCore::AddCheckBox(int32_t ATab, const std::string& AINIKey, bool ADefault,
                                            int32_t ACaptionTextId, int32_t AControlID, bool ASpaceBefore) {
  // Number and text are kept side by side: GetValueBool tests the number, while the INI file gets
  // the text.
  return AddControl(sckCheckBox, ATab, ACaptionTextId, "", true, AINIKey, AControlID, BoolToInt(ADefault),
                    BoolToStr01(ADefault), ASpaceBefore);
}

int32_t TSettingsContainerCore::AddSingleRadioButton(int32_t ATab, const std::string& AINIKey, bool ADefault,
                                                     int32_t ACaptionTextId, int32_t AControlID, bool ASpaceBefore) {
  // Stands for a yes/no value of its own. It belongs to no group, and BuildControls keeps it from
  // switching off its neighbours.
  return AddControl(sckRadioButton, ATab, ACaptionTextId, "", true, AINIKey, AControlID, BoolToInt(ADefault),
                    BoolToStr01(ADefault), ASpaceBefore);
}

int32_t TSettingsContainerCore::AddRadioGroup(int32_t ATab, const std::string& AINIKey, int32_t ADefault,
                                              int32_t AControlID) {
  // The group is a record without a widget. It holds the key and the value, and its buttons are
  // records of their own that must be declared after it. Its text starts as the default number,
  // such as "2", and becomes the key of a button once one is chosen; LoadRecord reads both forms.
  return AddControl(sckRadioGroup, ATab, -1, "", true, AINIKey, AControlID, ADefault, Num(ADefault), false);
}

int32_t TSettingsContainerCore::AddRadioButton(int32_t ATab, int32_t AGroup, int32_t AValue, const std::string& AKey,
                                               int32_t ACaptionTextId, const std::string& ACaption) {
  // The group's default decides which button starts checked. With default 2, only a button whose
  // value is 2 begins with 1 and "1".
  const bool checked = RecordOfKind(AGroup, IsRadioGroupKind, "A RADIO GROUP").DefaultInt == AValue;
  const int32_t id = AddControl(sckGroupRadioButton, ATab, ACaptionTextId, ACaption, false, "", -1,
                                BoolToInt(checked), BoolToStr01(checked), false);
  TSettingsContainerControl& record = Control(id);
  record.ParentControl = AGroup;
  record.ItemValue = AValue;
  record.ItemKey = AKey;
  // Looked up again rather than kept from above, since AddControl may have moved the records.
  Control(AGroup).Children.push_back(id);
  return id;
}

int32_t TSettingsContainerCore::AddRadioButtonById(int32_t ATab, int32_t AGroup, int32_t AValue,
                                                   const std::string& AKey, int32_t ACaptionTextId) {
  return AddRadioButton(ATab, AGroup, AValue, AKey, ACaptionTextId, "");
}

int32_t TSettingsContainerCore::AddOrderedIDList(int32_t ATab, const std::string& AINIKey, bool AItemsAreTabs,
                                                 int32_t AControlID, bool ASpaceBefore) {
  // The items follow through AddOrderedIDListItem. Both list kinds behave alike except where an
  // order is read for active items only, which needs items that are tabs.
  return AddControl(AItemsAreTabs ? sckOrderedTabList : sckOrderedIDList, ATab, -1, "", true, AINIKey, AControlID,
                    0, "", ASpaceBefore);
}

int32_t TSettingsContainerCore::AddOrderedIDListItem(int32_t ATab, int32_t AList, int32_t AItemId,
                                                     const std::string& AKey, int32_t ACaptionTextId,
                                                     const std::string& ACaption) {
  RecordOfKind(AList, IsSettingsContainerOrderedList, "AN ORDERED LIST");
  const int32_t id = AddControl(sckOrderedListItem, ATab, ACaptionTextId, ACaption, false, "", -1, 0, "", false);
  TSettingsContainerControl& record = Control(id);
  record.ParentControl = AList;
  record.ItemValue = AItemId;
  record.ItemKey = AKey;
  TSettingsContainerControl& list = Control(AList);
  list.Children.push_back(id);
  // IntList2 keeps the order of declaration and IntList the current one; a reset copies the first
  // over the second. Both hold the items' record ids, not the item ids given by the caller.
  list.IntList2.push_back(id);
  list.IntList.push_back(id);
  return id;
}

int32_t TSettingsContainerCore::AddOrderedIDListItemById(int32_t ATab, int32_t AList, int32_t AItemId,
                                                         const std::string& AKey, int32_t ACaptionTextId) {
  return AddOrderedIDListItem(ATab, AList, AItemId, AKey, ACaptionTextId, "");
}

int32_t TSettingsContainerCore::AddIDComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefaultInt,
                                              const std::string& ADefaultText, bool AWithCaption,
                                              const std::string& ACaption, int32_t ACaptionTextId,
                                              int32_t AControlID, bool AAllowEditing, bool ASpaceBefore) {
  const int32_t id = AddControl(AWithCaption ? sckLabeledIDComboBox : sckIDComboBox, ATab, ACaptionTextId, ACaption,
                                true, AINIKey, AControlID, ADefaultInt, ADefaultText, ASpaceBefore);
  // The choices are added afterwards with AddControlItem and have to be complete before
  // CreateControls, because BuildControls copies them into the box once.
  Control(id).AllowEditing = AAllowEditing;
  return id;
}

int32_t TSettingsContainerCore::AddIDComboBoxNoCaption(int32_t ATab, const std::string& AINIKey, int32_t ADefaultInt,
                                                       const std::string& ADefaultText, int32_t AControlID,
                                                       bool AAllowEditing, bool ASpaceBefore) {
  return AddIDComboBox(ATab, AINIKey, ADefaultInt, ADefaultText, true, "", -1, AControlID, AAllowEditing,
                       ASpaceBefore);
}

int32_t TSettingsContainerCore::AddIDComboBoxById(int32_t ATab, const std::string& AINIKey, int32_t ADefaultInt,
                                                  const std::string& ADefaultText, int32_t ACaptionTextId,
                                                  int32_t AControlID, bool AAllowEditing, bool ASpaceBefore) {
  return AddIDComboBox(ATab, AINIKey, ADefaultInt, ADefaultText, true, "", ACaptionTextId, AControlID, AAllowEditing,
                       ASpaceBefore);
}

int32_t TSettingsContainerCore::AddControlItem(int32_t AControl, int32_t AValue, const std::string& AKey,
                                               int32_t ACaptionTextId) {
  TSettingsContainerControl& record = Control(AControl);
  // Value, key and caption id sit at the same index in three parallel lists, so all three must
  // grow together. When two items share a key, LoadRecord takes the value of the first.
  const auto index = static_cast<int32_t>(record.IntList.size());
  record.IntList.push_back(AValue);
  record.StrList.push_back(AKey);
  record.IntList2.push_back(ACaptionTextId);
  return index;
}

int32_t TSettingsContainerCore::AddComboBox(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultText,
                                            int32_t ACaptionTextId, int32_t AControlID, bool ASpaceBefore) {
  // The value is the text alone; the number starts at 0 and carries no meaning of its own for this
  // kind.
  return AddControl(sckComboBox, ATab, ACaptionTextId, "", true, AINIKey, AControlID, 0, ADefaultText, ASpaceBefore);
}

int32_t TSettingsContainerCore::AddNumberComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefault,
                                                  int32_t AMin, int32_t AMax, int32_t AStep, bool AWithCaption,
                                                  int32_t ACaptionTextId, int32_t AControlID, bool AAllowEditing,
                                                  bool ASpaceBefore) {
  const int32_t id = AddControl(AWithCaption ? sckLabeledNumberComboBox : sckNumberComboBox, ATab, ACaptionTextId, "",
                                true, AINIKey, AControlID, ADefault, Num(ADefault), ASpaceBefore);
  TSettingsContainerControl& record = Control(id);
  // Minimum, maximum and step, in the order in which BuildControls reads them back by index.
  record.IntList = {AMin, AMax, AStep};
  record.AllowEditing = AAllowEditing;
  return id;
}

int32_t TSettingsContainerCore::AddNumberComboBoxById(int32_t ATab, const std::string& AINIKey, int32_t ADefault,
                                                      int32_t AMin, int32_t AMax, int32_t AStep,
                                                      int32_t ACaptionTextId, int32_t AControlID, bool AAllowEditing,
                                                      bool ASpaceBefore) {
  // The caption form of AddNumberComboBox. The caption stands on a line of its own above the box,
  // and extra space before it goes above that line.
  return AddNumberComboBox(ATab, AINIKey, ADefault, AMin, AMax, AStep, true, ACaptionTextId, AControlID,
                           AAllowEditing, ASpaceBefore);
}

int32_t TSettingsContainerCore::AddNumberComboBoxNoCaption(int32_t ATab, const std::string& AINIKey,
                                                           int32_t ADefault, int32_t AMin, int32_t AMax,
                                                           int32_t AStep, int32_t AControlID, bool AAllowEditing,
                                                           bool ASpaceBefore) {
  return AddNumberComboBox(ATab, AINIKey, ADefault, AMin, AMax, AStep, false, -1, AControlID, AAllowEditing,
                           ASpaceBefore);
}

int32_t TSettingsContainerCore::AddFileFormatComboBox(int32_t ATab, const std::string& AINIKey,
                                                      const std::string& ADefaultExtension, int32_t AProfile,
                                                      bool AWithCaption, int32_t ACaptionTextId, int32_t AControlID,
                                                      bool ASpaceBefore) {
  const int32_t id = AddControl(AWithCaption ? sckLabeledFileFormatComboBox : sckFileFormatComboBox, ATab,
                                ACaptionTextId, "", true, AINIKey, AControlID, 0, ADefaultExtension, ASpaceBefore);
  // The profile is kept as a plain number. BuildControls applies it only when it lies in the known
  // range; otherwise the box keeps the profile it starts with.
  Control(id).IntParam = AProfile;
  return id;
}

int32_t TSettingsContainerCore::AddAlignmentComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefault,
                                                     int32_t ACaptionTextId, int32_t AControlID, bool ASpaceBefore) {
  // Default 2 gives the number 2 and the text "center"; the box is later set from the text.
  return AddControl(sckAlignmentComboBox, ATab, ACaptionTextId, "", true, AINIKey, AControlID, ADefault,
                    AlignmentText(ADefault), ASpaceBefore);
}

int32_t TSettingsContainerCore::AddSizeTypeComboBox(int32_t ATab, const std::string& AINIKey, TSizeType ADefault,
                                                    int32_t ACaptionTextId, int32_t AControlID, bool ASpaceBefore) {
  // Both forms are kept because GetValueSizeType works from the number, while the box and the INI
  // file use the text.
  return AddControl(sckSizeTypeComboBox, ATab, ACaptionTextId, "", true, AINIKey, AControlID,
                    static_cast<int32_t>(ADefault), SizeTypeToStr(ADefault), ASpaceBefore);
}

int32_t TSettingsContainerCore::AddCodePageComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefaultCodePage,
                                                    int32_t ACaptionTextId, bool AShowItemAutoDetect,
                                                    bool AShowItemKeep, int32_t AControlID, bool ASpaceBefore) {
  // The record's text is the code's short name, which is what a file keeps:
  // a code the box has no item for would come back as another one (64999
  // and 65002 share their short names with 65000 and 65001) and the box
  // would show something else meanwhile.
  if (!CodePageComboBoxOffers(ADefaultCodePage, AShowItemAutoDetect, AShowItemKeep)) {
    throw ESettingsContainerError("SC-CODEPAGE " + Num(ADefaultCodePage) + " NOT OFFERED - KEY=" + AINIKey);
  }
  const int32_t id = AddControl(sckCodePageComboBox, ATab, ACaptionTextId, "", true, AINIKey, AControlID,
                                ADefaultCodePage, CodePageToShortName(ADefaultCodePage), ASpaceBefore);
  // Flags as 0 or 1, auto-detect first and keep second. BuildControls reads them by position, so
  // the order must not change on one side alone.
  Control(id).IntList = {BoolToInt(AShowItemAutoDetect), BoolToInt(AShowItemKeep)};
  return id;
}

int32_t TSettingsContainerCore::AddLineBreakComboBox(int32_t ATab, const std::string& AINIKey,
                                                     int32_t ADefaultLineBreak, int32_t ACaptionTextId,
                                                     bool AShowItemAutoDetect, bool AShowItemKeep,
                                                     bool AShowItemSystem, bool AShowExtendedItems,
                                                     int32_t AControlID, bool ASpaceBefore) {
  const int32_t id = AddControl(sckLineBreakComboBox, ATab, ACaptionTextId, "", true, AINIKey, AControlID,
                                ADefaultLineBreak, LineBreakToShortName(ADefaultLineBreak), ASpaceBefore);
  // Four flags in fixed order: auto-detect, keep, system, extended items. BuildControls takes them
  // by index.
  Control(id).IntList = {BoolToInt(AShowItemAutoDetect), BoolToInt(AShowItemKeep), BoolToInt(AShowItemSystem),
                         BoolToInt(AShowExtendedItems)};
  return id;
}

int32_t TSettingsContainerCore::AddDateTimeEdit(int32_t ATab, const std::string& AINIKey,
                                                const std::string& ADefaultStamp, bool AWithCaption,
                                                int32_t ACaptionTextId, int32_t AControlID, bool ASpaceBefore) {
  // The stamp text is the value. The date as a number exists only in the change report, where the
  // adapter reads it from the control.
  return AddControl(AWithCaption ? sckLabeledDateTimeEdit : sckDateTimeEdit, ATab, ACaptionTextId, "", true, AINIKey,
                    AControlID, 0, ADefaultStamp, ASpaceBefore);
}

int32_t TSettingsContainerCore::AddEditWithButton(int32_t ATab, const std::string& AINIKey,
                                                  const std::string& ADefaultText, int32_t ACaptionTextId,
                                                  int32_t AControlID, bool ASpaceBefore) {
  return AddControl(sckEditWithButton, ATab, ACaptionTextId, "", true, AINIKey, AControlID, 0, ADefaultText,
                    ASpaceBefore);
}

int32_t TSettingsContainerCore::AddListView(int32_t ATab, int32_t AControlID, bool ASpaceBefore) {
  // Declared as not stored: the contents of the list view are not written to the INI section.
  return AddControl(sckListView, ATab, -1, "", false, "", AControlID, 0, "", ASpaceBefore);
}

int32_t TSettingsContainerCore::AddListViewColumn(int32_t ATab, int32_t AListView, int32_t AColumnDefinition,
                                                  int32_t ACaptionTextId) {
  RecordOfKind(AListView, IsListViewKind, "A LIST VIEW");
  const int32_t id = AddControl(sckListViewColumn, ATab, ACaptionTextId, "", false, "", -1, 0, "", false);
  // A column has no widget of its own. Its record only links the list view to a column definition,
  // and the order of Children is the order of the columns.
  Control(id).IntParam = AColumnDefinition;
  Control(AListView).Children.push_back(id);
  return id;
}

int32_t TSettingsContainerCore::AddListButtonRow(int32_t ATab, int32_t AListView, int32_t AControlID) {
  RecordOfKind(AListView, IsListViewKind, "A LIST VIEW");
  // The row's number is the id of its list view. ListButtonClick finds the view through it, and
  // since it is also the default, a reset does not break the link.
  return AddControl(sckListButtonRow, ATab, -1, "", false, "", AControlID, AListView, "", false);
}

// ---- Values -----------------------------------------------------------------------

std::string TSettingsContainerCore::GetValueText(int32_t AControlID, const std::string& ADefault) const {
  // ADefault is meant for ids outside the list only. A free slot in a gap gives an empty text
  // instead, and in GetValueInt a 0.
  if (AControlID < 0 || AControlID >= ControlCount()) return ADefault;
  const TSettingsContainerControl& record = FControlList[static_cast<size_t>(AControlID)];
  return record.InUse ? record.ValueText : std::string();
}

int32_t TSettingsContainerCore::GetValueInt(int32_t AControlID, int32_t ADefault) const {
  if (AControlID < 0 || AControlID >= ControlCount()) return ADefault;
  const TSettingsContainerControl& record = FControlList[static_cast<size_t>(AControlID)];
  return record.InUse ? record.ValueInt : 0;
}

bool TSettingsContainerCore::GetValueBool(int32_t AControlID, bool ADefault) const {
  if (AControlID < 0 || AControlID >= ControlCount()) return ADefault;
  // Only exactly 1 counts as true; a 2 or -1 in an edit is false.
  return GetValueInt(AControlID, 0) == 1;
}

TAlignment TSettingsContainerCore::GetValueAlignment(int32_t AControlID, TAlignment ADefault) const {
  if (AControlID < 0 || AControlID >= ControlCount()) return ADefault;
  // A number other than 0 to 2 gives ADefault as well, while a free slot counts as 0 and so gives
  // left.
  switch (GetValueInt(AControlID, 0)) {
    case 0: return taLeftJustify;
    case 1: return taRightJustify;
    case 2: return taCenter;
    default: return ADefault;
  }
}

namespace {
int32_t InRangeOr(int32_t AValue, int32_t AMax, int32_t ADefault) {
  // Both ends are included, so AMax is the highest valid number and not a count.
  return AValue >= 0 && AValue <= AMax ? AValue : ADefault;
}
constexpr int32_t kMaxAspectRatioFormat = 2;
constexpr int32_t kMaxColorDepthFormat = 2;
constexpr int32_t kMaxResolutionUnit = 4;
}  // namespace

int32_t TSettingsContainerCore::GetValueAspectRatioFormat(int32_t AControlID, int32_t ADefault) const {
  if (AControlID < 0 || AControlID >= ControlCount()) return ADefault;
  // The stored number is checked on reading, because a hand-edited file or an edit control can
  // hold any number. With a limit of 2 and a default of 1, a stored 7 gives 1.
  return InRangeOr(GetValueInt(AControlID, 0), kMaxAspectRatioFormat, ADefault);
}

int32_t TSettingsContainerCore::GetValueColorDepthFormat(int32_t AControlID, int32_t ADefault) const {
  if (AControlID < 0 || AControlID >= ControlCount()) return ADefault;
  return InRangeOr(GetValueInt(AControlID, 0), kMaxColorDepthFormat, ADefault);
}

int32_t TSettingsContainerCore::GetValueResolutionUnit(int32_t AControlID, int32_t ADefault) const {
  if (AControlID < 0 || AControlID >= ControlCount()) return ADefault;
  return InRangeOr(GetValueInt(AControlID, 0), kMaxResolutionUnit, ADefault);
}

TSizeType TSettingsContainerCore::GetValueSizeType(int32_t AControlID, TSizeType ADefault) const {
  if (AControlID < 0 || AControlID >= ControlCount()) return ADefault;
  // ADefault covers ids outside the list only; a number held by a record is converted with the
  // best-unit type as the second argument.
  return IntToSizeType(GetValueInt(AControlID, 0), sizeTypeBestUnit);
}

void TSettingsContainerCore::ReadOrderAsIntIDs(int32_t AControlID, bool AOnlyActive, TIntArray& AIDs) const {
  AIDs.clear();
  if (!IsControl(AControlID)) return;
  const TSettingsContainerControl& list = Control(AControlID);
  if (!IsSettingsContainerOrderedList(list.Kind)) return;
  if (AOnlyActive && list.Kind == sckOrderedIDList) {
    ShowDebugString("ReadOrderAsIntIDs - General - not implemented");
    return;
  }
  // IntList holds record ids in the current order. The caller gets each item's own number instead,
  // as it was given when the item was declared.
  for (const int32_t item : list.IntList) {
    if (!IsControl(item)) continue;
    const int32_t value = Control(item).ItemValue;
    if (!AOnlyActive) {
      AIDs.push_back(value);
    } else if (value > 0 && value < TabCount() && FTabList[static_cast<size_t>(value)].TabActive) {
      AIDs.push_back(value);
    }
  }
}

int32_t TSettingsContainerCore::RadioValueOfKey(int32_t AGroup, const std::string& AKey) const {
  if (!IsControl(AGroup) || Control(AGroup).Kind != sckRadioGroup) return 0;
  const TSettingsContainerControl& group = Control(AGroup);
  // The first button with the key wins. An unknown key, for instance one from a file written with
  // other choices, gives the group's default.
  for (const int32_t child : group.Children) {
    if (IsControl(child) && Control(child).ItemKey == AKey) return Control(child).ItemValue;
  }
  return group.DefaultInt;
}

TIntArray TSettingsContainerCore::TextToOrder(int32_t AList, const std::string& AText) const {
  // Turns a text such as "c|a" into a full order of record ids. Unknown and repeated parts are
  // dropped and items not named are added in order of declaration. For items a, b, c with ids 5,
  // 6, 7, the text "c|x|c|a" gives 7, 5 and then 6.
  if (!IsControl(AList) || !IsSettingsContainerOrderedList(Control(AList).Kind)) return {};
  const TSettingsContainerControl& list = Control(AList);
  std::map<std::string, int32_t> byKey;  // the first item of a key wins
  std::set<int32_t> items;
  for (const int32_t child : list.Children) {
    if (!IsControl(child)) continue;
    items.insert(child);
    byKey.emplace(Control(child).ItemKey, child);
  }
  TIntArray order;
  std::set<int32_t> taken;
  size_t start = 0;
  // Equality is let in so that an empty last part is read too. The step beyond the end of the text
  // then finishes the loop.
  while (start <= AText.size()) {
    size_t end = AText.find('|', start);
    if (end == std::string::npos) end = AText.size();
    const std::string part = AText.substr(start, end - start);
    int32_t item = -1;
    // A key has priority over a number, so an item whose key is "7" is found by that key. A plain
    // number is taken only if it is an item of this very list and written in its shortest form;
    // "07" is refused.
    if (const auto it = byKey.find(part); it != byKey.end()) {
      item = it->second;
    } else if (int32_t raw = 0; TryStrToInt(part, raw) && part == Num(raw) && items.count(raw) != 0) {
      item = raw;
    }
    // The set takes an id once, so a repeated part cannot put an item into the order twice.
    if (item >= 0 && taken.insert(item).second) order.push_back(item);
    start = end + 1;
  }
  // Items missing from the text, such as ones added since the file was written, go to the end
  // instead of disappearing.
  if (order.size() < list.IntList2.size()) {
    for (const int32_t child : list.Children) {
      if (items.count(child) != 0 && taken.insert(child).second) order.push_back(child);
    }
  }
  // Whatever happened above, the result must have one entry per declared item; if it does not, the
  // declared order is used.
  if (order.size() != list.IntList2.size()) order = list.IntList2;
  return order;
}

std::string TSettingsContainerCore::OrderToText(int32_t AList) const {
  if (!IsControl(AList) || !IsSettingsContainerOrderedList(Control(AList).Kind)) return "";
  std::string text;
  bool first = true;
  // Writes the current order as keys. Keys must not contain "|", because TextToOrder splits there.
  for (const int32_t item : Control(AList).IntList) {
    if (!first) text += '|';
    first = false;
    if (IsControl(item)) text += Control(item).ItemKey;
  }
  return text;
}

// ---- Changes ----------------------------------------------------------------------

void TSettingsContainerCore::ControlValueChange(int32_t AControlID,
                                                const std::optional<TSettingsContainerValue>& AValue) {
  // Reports caused by code that fills the widgets end here, as do ids without a record.
  if (FUpdating || !IsControl(AControlID)) return;
  TSettingsContainerControl& record = Control(AControlID);
  record.Modified = true;
  // A radio button that goes off yields no value. Switching from one button of a group to another
  // therefore leads to a single report, from the button that goes on.
  if (!AValue) return;
  record.ValueText = AValue->Text;
  if (IsSettingsContainerEditKind(record.Kind)) {
    // A text that is no whole number gives the default number: with default "10", typing "abc"
    // keeps the text "abc" and sets the number to 10.
    if (!WholeNumber(record.ValueText, record.ValueInt)) record.ValueInt = record.DefaultInt;
  } else {
    record.ValueInt = AValue->Int;
  }
  int32_t reportedId = AControlID;
  std::string text = record.ValueText;
  int32_t number = record.ValueInt;
  const int32_t tabId = record.TabIndex;
  // The owner hears about the group, not the button. A click on the button with key "b" and value
  // 2 in group 7 is reported as control 7, "b", 2, and the group's record takes the same values,
  // which are the ones saved.
  if (record.Kind == sckGroupRadioButton && IsControl(record.ParentControl)) {
    reportedId = record.ParentControl;
    text = record.ItemKey;
    number = record.ItemValue;
    TSettingsContainerControl& group = Control(reportedId);
    group.ValueText = text;
    group.ValueInt = number;
    group.Modified = true;
  }
  const TSettingsContainerTab& tab = Tab(tabId);
  // By now the record holds the new value; only the report is held back. The value of an inactive
  // tab is thus still saved, and it is there when the tab becomes active.
  if (FExecuteValueChangeOnlyIfTabActive && !tab.TabActive && !tab.ExecuteValueChangeAlsoIfThisTabIsNotActive) return;
  // A standard tab is reported as a whole, so its handler reads the values it needs; other tabs
  // report the single control with its value.
  if (tab.StandardTabType != scStandardTabNone) {
    if (OnStandardTabValueChange) OnStandardTabValueChange(*this, tabId, tab.StandardTabType);
  } else if (OnCustomTabValueChange) {
    OnCustomTabValueChange(*this, reportedId, text, number, AValue->DateTime);
  }
}

void TSettingsContainerCore::OrderedListRearranged(int32_t AControlID, const TIntArray& AOrder) {
  if (FUpdating || !IsControl(AControlID) || !IsSettingsContainerOrderedList(Control(AControlID).Kind)) return;
  // The record takes the new order before the hook runs. The hook gets only the list's id, with an
  // empty text and zeros, and has to read the order itself.
  Control(AControlID).IntList = AOrder;
  if (OnCustomTabValueChange) OnCustomTabValueChange(*this, AControlID, "", 0, 0);
}

void TSettingsContainerCore::ButtonClick(int32_t AControlID) {
  // Not muted by FUpdating, since a click is no value.
  if (IsControl(AControlID) && OnButtonClick) OnButtonClick(*this, AControlID);
}

// ---- INI sections -------------------------------------------------------------------

namespace {
// The stored, keyed records of every tab, in id order.
std::vector<std::vector<int32_t>> StoredRecordsByTab(const TSettingsContainerControls& AControls, size_t ATabCount) {
  // Sorted into tabs in one pass, so that saving and loading need not search all records for every
  // tab. Going through the ids upwards keeps each tab's records in id order.
  std::vector<std::vector<int32_t>> byTab(ATabCount);
  for (size_t id = 0; id < AControls.size(); ++id) {
    const TSettingsContainerControl& record = AControls[id];
    if (!record.InUse || !record.Stored || record.INIKey.empty()) continue;
    if (record.TabIndex < 0 || static_cast<size_t>(record.TabIndex) >= ATabCount) continue;
    byTab[static_cast<size_t>(record.TabIndex)].push_back(static_cast<int32_t>(id));
  }
  return byTab;
}
}  // namespace

void TSettingsContainerCore::SaveToINI(TDocINI& ADocument) const {
  const auto byTab = StoredRecordsByTab(FControlList, FTabList.size());
  for (const TSettingsContainerTab& tab : FTabList) {
    // A tab without a section name is neither saved nor loaded.
    if (tab.INISection.empty()) continue;
    // Label tabs are active by rule, so no key is written for them and LoadFromINI does not look
    // for one.
    if (tab.TabType != scTabTypeLabel) ADocument.WriteBool(tab.INISection, "active", tab.TabActive);
    ADocument.WriteBool(tab.INISection, "open", tab.TabOpen);
    for (const int32_t id : byTab[static_cast<size_t>(tab.TabID)]) {
      const TSettingsContainerControl& record = FControlList[static_cast<size_t>(id)];
      // Dragging changes only an ordered list's IntList, not its ValueText, so the text has to be
      // made from the current order here.
      ADocument.WriteString(tab.INISection, record.INIKey,
                            IsSettingsContainerOrderedList(record.Kind) ? OrderToText(id) : record.ValueText);
    }
  }
}

void TSettingsContainerCore::LoadRecord(TSettingsContainerControl& ARecord, int32_t AControlID,
                                        const std::string& AText) {
  // A text that is one of the record's defaults stays a default (it keeps
  // following the language); any other text is the user's.
  if (std::optional<std::string> def = LoadedDefaultText(ARecord, AText)) {
    ARecord.DefaultText = *def;
    ARecord.ValueText = *def;
    ARecord.Modified = false;
  } else {
    ARecord.ValueText = AText;
    ARecord.Modified = true;
  }
  // Taken from the record and not from AText, because a recognised default may have been replaced
  // by its form in the current language. The number must match that text.
  const std::string& text = ARecord.ValueText;
  if (IsSettingsContainerOrderedList(ARecord.Kind)) {
    // An order is always read as keys, so that a key made of digits stays a key.
    ARecord.IntList = TextToOrder(AControlID, text);
    return;
  }
  if (ARecord.Kind == sckIDComboBox || ARecord.Kind == sckLabeledIDComboBox) {
    // The number of the item that carries the string id, as the box will show it.
    for (size_t i = 0; i < ARecord.StrList.size() && i < ARecord.IntList.size(); ++i) {
      // With keys "a" and "b" and the values 10 and 20, the text "b" gives 20. A text that matches
      // no key goes on to the number test below.
      if (ARecord.StrList[i] == text) {
        ARecord.ValueInt = ARecord.IntList[i];
        return;
      }
    }
  }
  const std::string trimmed = Trim(text);
  int32_t number = 0;
  // Numbers go before words, so that a radio group saved with its initial text "2" is read as
  // value 2 and not looked up as a key.
  if (TryStrToInt(trimmed, number)) {
    ARecord.ValueInt = number;
    return;
  }
  // Words are understood per kind, with the same short names that are written. An unknown
  // alignment word counts as left.
  switch (ARecord.Kind) {
    case sckRadioGroup: ARecord.ValueInt = RadioValueOfKey(AControlID, trimmed); break;
    case sckAlignmentComboBox:
      ARecord.ValueInt = trimmed == "right" ? 1 : trimmed == "center" ? 2 : 0;
      break;
    case sckSizeTypeComboBox: ARecord.ValueInt = StrToSizeType(trimmed, sizeTypeBestUnit); break;
    case sckCodePageComboBox: ARecord.ValueInt = ParseCodePage(trimmed); break;
    case sckLineBreakComboBox: ARecord.ValueInt = ParseLineBreak(trimmed); break;
    default: ARecord.ValueInt = 0; break;
  }
}

void TSettingsContainerCore::MarkStoredRecordsModified(int32_t ATabID) {
  for (TSettingsContainerControl& record : FControlList) {
    // The same conditions as in StoredRecordsByTab, limited to one tab. Records that would not be
    // saved keep their mark.
    if (!record.InUse || !record.Stored || record.INIKey.empty() || record.TabIndex != ATabID) continue;
    // A default text stays a default, as when it is loaded.
    if (std::optional<std::string> def = LoadedDefaultText(record, record.ValueText)) {
      record.DefaultText = *def;
      record.ValueText = *def;
      record.Modified = false;
    } else {
      record.Modified = true;
    }
  }
}

void TSettingsContainerCore::LoadFromINI(const TDocINI& ADocument) {
  // The earlier state is put back at the end instead of plain false, so that a load inside a
  // larger update does not end the muting too soon.
  const bool wasUpdating = FUpdating;
  FUpdating = true;
  const auto byTab = StoredRecordsByTab(FControlList, FTabList.size());
  for (size_t t = 0; t < FTabList.size(); ++t) {
    const auto tabId = static_cast<int32_t>(t);
    const std::string section = FTabList[t].INISection;
    if (section.empty()) continue;
    if (!ADocument.SectionExists(section)) {
      // An older or hand-written file without this section: keep what the
      // tab shows rather than switching it off.
      MarkStoredRecordsModified(tabId);
      continue;
    }
    if (FTabList[t].TabType == scTabTypeLabel) {
      SetTabActive(tabId, true);
    } else {
      // Inside an existing section a missing "active" means off. That differs from a missing
      // section, where the tab keeps its state.
      SetTabActive(tabId, ADocument.ReadBool(section, "active", false));
    }
    // Must follow the active state: with FOpenWithCheckBox, ticking opens or closes the tab, and
    // the stored value has to have the last word.
    SetTabOpen(tabId, ADocument.ReadBool(section, "open", false));
    for (const int32_t id : byTab[t]) {
      TSettingsContainerControl& record = FControlList[static_cast<size_t>(id)];
      // A missing key falls back to the value the record holds now. It still passes through
      // LoadRecord, so the number and the Modified mark fit the text afterwards.
      LoadRecord(record, id, ADocument.ReadString(section, record.INIKey, record.ValueText));
    }
  }
  FUpdating = wasUpdating;
  // Runs after the flag is restored, because the group counts at its end are left out while an
  // update is in progress. It sets the flag itself while it writes the widgets.
  ApplyValuesToControls();
}

void TSettingsContainerCore::ResetToDefaults() {
  // The owner's hooks stay silent during a reset; a caller that depends on the values has to read
  // them afterwards.
  const bool wasUpdating = FUpdating;
  FUpdating = true;
  for (size_t t = 0; t < FTabList.size(); ++t) {
    const auto tabId = static_cast<int32_t>(t);
    const bool label = FTabList[t].TabType == scTabTypeLabel;
    SetTabActive(tabId, label || FTabList[t].DefaultValueActive);
    // Set after the active state for the same reason as when loading: the check box may carry the
    // open state with it.
    SetTabOpen(tabId, FTabList[t].DefaultValueOpen);
  }
  for (TSettingsContainerControl& record : FControlList) {
    if (!record.InUse) continue;
    record.ValueText = record.DefaultText;
    record.ValueInt = record.DefaultInt;
    record.Modified = false;
    // The default of an ordered list is the order in which its items were declared, not a text.
    if (IsSettingsContainerOrderedList(record.Kind)) record.IntList = record.IntList2;
  }
  FUpdating = wasUpdating;
  ApplyValuesToControls();
}

// ---- Controls -------------------------------------------------------------------

void TSettingsContainerCore::SetKindAdapter(int32_t AKind, std::shared_ptr<TSettingsContainerKindAdapter> AAdapter) {
  // An adapter installed before CreateControls is kept, since BuildControls fills only the kinds
  // that have none. Passing null removes the entry, and the kind is then no longer read or
  // written.
  if (AAdapter) {
    FAdapters[AKind] = std::move(AAdapter);
  } else {
    FAdapters.erase(AKind);
  }
}

TSettingsContainerKindAdapter* TSettingsContainerCore::KindAdapter(int32_t AKind) const {
  const auto it = FAdapters.find(AKind);
  return it == FAdapters.end() ? nullptr : it->second.get();
}

void TSettingsContainerCore::CreateControls() {
  // Works once. A control declared after this call gets a record but no widget, so all
  // declarations have to come first.
  if (FControlsCreated) return;
  BuildControls();
  // Has to be set before the values are applied, since ApplyValuesToControls does nothing without
  // it.
  FControlsCreated = true;
  ApplyValuesToControls();
}

void TSettingsContainerCore::ApplyValuesToControls() {
  if (!FControlsCreated) return;
  const bool wasUpdating = FUpdating;
  FUpdating = true;
  for (size_t id = 0; id < FControlList.size(); ++id) {
    if (!FControlList[id].InUse) continue;
    // Each record in use is offered to its kind's adapter, even if it has no widget: a radio group
    // sets its buttons this way.
    if (TSettingsContainerKindAdapter* adapter = KindAdapter(FControlList[id].Kind)) {
      adapter->PushValue(*this, static_cast<int32_t>(id));
    }
  }
  FUpdating = wasUpdating;
  UpdateGroupCaptions();
}

// ===========================================================================
// TSettingsContainer
// ===========================================================================

void SetSettingsContainerTag(QObject* AObject, int32_t ATag) {
  if (AObject) AObject->setProperty(kTagProperty, ATag);
}

int32_t SettingsContainerTag(const QObject* AObject) {
  // -1 stands for a null object, a missing tag or one that is no number. No record has that id, so
  // reports from widgets without a tag lead nowhere.
  if (!AObject) return -1;
  const QVariant tag = AObject->property(kTagProperty);
  bool ok = false;
  const int value = tag.toInt(&ok);
  return tag.isValid() && ok ? value : -1;
}

TSettingsContainer::TSettingsContainer(QWidget* AParent) : QWidget(AParent) {
  setFocusPolicy(Qt::NoFocus);
  resize(kStartWidth, kStartHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FScrollBox = new QScrollArea(this);
  FScrollBox->setFrameShape(QFrame::NoFrame);
  // The page takes the width of the view and is never scrolled sideways, so whatever is too wide
  // has to be cut or wrapped by the widgets.
  FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScrollBox->setWidgetResizable(true);
  FScrollBox->verticalScrollBar()->setTracking(true);
  FScrollContent = new TRawPanel;
  // The layout is in place before setWidget, as Qt asks for scroll area contents. From then on the
  // scroll area owns the content panel.
  FScrollLayout = new TAlignLayout(FScrollContent);
  FScrollBox->setWidget(FScrollContent);
  layout->addWidget(FScrollBox);
  InstallWheelHandler(FScrollContent);
}

TSettingsContainer::~TSettingsContainer() {
  // The panels go while the core and its hooks are still whole.
  delete FScrollBox;
  FScrollBox = nullptr;
  // The entries point into the panels just deleted. Emptying the list makes the later lookups find
  // nothing instead of a dead panel.
  FTabWidgets.clear();
}

const TSettingsContainer::TTabWidgets* TSettingsContainer::Widgets(int32_t ATabID) const {
  // Null for any unknown id, including the -1 of a tab without a group, on which TabAdded relies.
  // The pointer is good only until the next tab is added.
  if (ATabID < 0 || static_cast<size_t>(ATabID) >= FTabWidgets.size()) return nullptr;
  return &FTabWidgets[static_cast<size_t>(ATabID)];
}

TRawPanel* TSettingsContainer::TabOuterPanel(int32_t ATabID) const { return Part(ATabID, &TTabWidgets::Outer); }
TRawPanel* TSettingsContainer::TabHeaderPanel(int32_t ATabID) const { return Part(ATabID, &TTabWidgets::Header); }
TRawPanel* TSettingsContainer::TabContentPanel(int32_t ATabID) const { return Part(ATabID, &TTabWidgets::Content); }
TAlignLayout* TSettingsContainer::TabContentLayout(int32_t ATabID) const {
  return Part(ATabID, &TTabWidgets::ContentLayout);
}
QWidget* TSettingsContainer::TabHeaderControl(int32_t ATabID) const {
  return Part(ATabID, &TTabWidgets::HeaderControl);
}
QWidget* TSettingsContainer::TabOptionControl(int32_t ATabID) const {
  return Part(ATabID, &TTabWidgets::OptionControl);
}

void TSettingsContainer::InstallWheelHandler(QWidget* AWidget) {
  // The filter catches the wheel above the child, so that turning it over a combo box scrolls the
  // page and does not change the value.
  if (AWidget) AWidget->installEventFilter(this);
}

void TSettingsContainer::ControlChanged(QObject* ASender) {
  if (!ASender || Updating()) return;
  const int32_t id = SettingsContainerTag(ASender);
  if (!IsControl(id)) return;
  // Stays empty when the kind has no adapter or the adapter reads nothing. The record is then only
  // marked as modified, without a new value or a report.
  std::optional<TSettingsContainerValue> value;
  if (TSettingsContainerKindAdapter* adapter = KindAdapter(Control(id).Kind)) value = adapter->ReadValue(*this, id);
  ControlValueChange(id, value);
}

namespace {
void FitOptionButton(TPaddingButton* AButton) {
  const TFontMetricsMeasurer measurer(AButton->font());
  // The fixed width has to be computed again after every change of text, because the button no
  // longer follows its own size hint.
  AButton->setFixedWidth(FitControlWidth(AButton, measurer, kOptionButtonMinWidth, kOptionButtonPadding));
}

// The header controls take the room the options button leaves them. A
// caption wider than that room is cut with an ellipsis and the whole
// caption becomes the tooltip, so that no header pushes the page (and every
// options button with it) past the right edge, in any language.
const QString kNarrowestCaption = QStringLiteral("www\u2026");

class THeaderCheckBox : public QCheckBox {
 public:
  explicit THeaderCheckBox(const QString& ACaption) : QCheckBox(ACaption) {
    // A button never shrinks below its size hint; this one may, to its
    // minimum size hint.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
  }

  void SetCaption(const QString& ACaption) {
    setText(ACaption);
    UpdateToolTip();
  }
  // Uses the same text as paintEvent, so the tooltip appears exactly when the painted caption is
  // cut.
  bool Elided() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return ShownText(option) != text();
  }
  QSize minimumSizeHint() const override {
    const QSize full = QCheckBox::minimumSizeHint();
    const QFontMetrics metrics = fontMetrics();
    // Swaps the caption's width for that of a few letters and an ellipsis, keeping the tick mark
    // and margins. A hint of 220 with a caption of 200 and a narrowest caption of 30 gives 50. The
    // smaller of both is returned, so a short caption is not made wider.
    const int narrow = full.width() - metrics.horizontalAdvance(text()) + metrics.horizontalAdvance(kNarrowestCaption);
    return {std::min(full.width(), narrow), full.height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the painted text is shortened. The widget keeps the full caption, which is needed again
    // when the page becomes wider.
    option.text = ShownText(option);
    painter.drawControl(QStyle::CE_CheckBox, option);
  }
  void resizeEvent(QResizeEvent* AEvent) override {
    QCheckBox::resizeEvent(AEvent);
    // A new width can start or end the cutting, so the tooltip is decided again.
    UpdateToolTip();
  }

 private:
  QString ShownText(const QStyleOptionButton& AOption) const {
    // The style tells how much room is left beside the tick mark; this differs between platforms
    // and cannot be a constant.
    const QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &AOption, this);
    if (fontMetrics().horizontalAdvance(text()) <= room.width()) return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, room.width()));
  }
  void UpdateToolTip() { setToolTip(Elided() ? text() : QString()); }
};

class THeaderLabel : public QLabel {
 public:
  explicit THeaderLabel(const QString& ACaption) : QLabel(ACaption) {}

  void SetCaption(const QString& ACaption) {
    setText(ACaption);
    UpdateToolTip();
  }
  // A label has no tick mark, so the whole contents rectangle is available for the text.
  bool Elided() const { return fontMetrics().horizontalAdvance(text()) > contentsRect().width(); }
  QSize minimumSizeHint() const override {
    const QSize full = QLabel::minimumSizeHint();
    const QFontMetrics metrics = fontMetrics();
    // The same exchange of widths as in the check box: the label may shrink to a few letters and
    // an ellipsis, but never asks for more than its normal minimum.
    const int narrow = full.width() - metrics.horizontalAdvance(text()) + metrics.horizontalAdvance(kNarrowestCaption);
    return {std::min(full.width(), narrow), full.height()};
  }

 protected:
  void paintEvent(QPaintEvent* AEvent) override {
    // A caption that fits is left to the normal painting; only a cut one is drawn by hand below,
    // with the label's own alignment, colours and enabled state.
    if (!Elided()) {
      QLabel::paintEvent(AEvent);
      return;
    }
    QPainter painter(this);
    const QRect room = contentsRect();
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), fontMetrics().elidedText(text(), Qt::ElideRight, room.width()),
                          foregroundRole());
  }
  void resizeEvent(QResizeEvent* AEvent) override {
    QLabel::resizeEvent(AEvent);
    UpdateToolTip();
  }

 private:
  void UpdateToolTip() { setToolTip(Elided() ? text() : QString()); }
};

}  // namespace

bool SettingsContainerHeaderElided(const QWidget* AHeaderControl) {
  // Both header classes are declared without the Qt object macro, so they are told apart by
  // dynamic_cast. A null pointer or another widget gives false.
  if (const auto* box = dynamic_cast<const THeaderCheckBox*>(AHeaderControl)) return box->Elided();
  if (const auto* label = dynamic_cast<const THeaderLabel*>(AHeaderControl)) return label->Elided();
  return false;
}

int SettingsContainerScrollToShow(int AValue, int AViewHeight, int ATop, int ABottom) {
  // Moves as little as possible. With a view of 300 at position 100, a block from 350 to 450 gives
  // 150, so that its end just shows. A block starting above the view, or one taller than the view,
  // is put with its top at the upper edge.
  if (ATop < AValue || ABottom - ATop > AViewHeight) return ATop;
  if (ABottom > AValue + AViewHeight) return ABottom - AViewHeight;
  return AValue;
}

void TSettingsContainer::ScrollTabIntoView(int32_t ATabID) {
  // Once the page has taken the opened tab's height.
  QTimer::singleShot(0, this, [this, ATabID] {
    // Looked up when the timer fires, since tabs may have been added, hidden or removed from view
    // in the meantime.
    const TTabWidgets* w = Widgets(ATabID);
    if (!w || !w->Outer || !FScrollBox || !w->Outer->isVisible()) return;
    // Works off the pending layout requests now, so that the heights read below are the final
    // ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QEvent request(QEvent::LayoutRequest);
    // The scroll area has to take the new page height first: setValue limits the position to the
    // bar's range, and with the old range a tab at the bottom could not be reached.
    QCoreApplication::sendEvent(FScrollBox, &request);
    const int top = w->Outer->mapTo(FScrollContent, QPoint(0, 0)).y();
    QScrollBar* bar = FScrollBox->verticalScrollBar();
    bar->setValue(
        SettingsContainerScrollToShow(bar->value(), FScrollBox->viewport()->height(), top, top + w->Outer->height()));
  });
}

void TSettingsContainer::UserOpened(int32_t ATabID, bool AWasOpen) {
  // Scrolls only when a closed tab has become open. The handlers of user actions note the state
  // before they act and pass it in; a plain SetTabOpen from code does not move the page.
  if (!AWasOpen && ATabID >= 0 && ATabID < TabCount() && Tab(ATabID).TabOpen) ScrollTabIntoView(ATabID);
}

void TSettingsContainer::TabAdded(int32_t ATabID) {
  const TSettingsContainerTab& tab = Tab(ATabID);
  const QString number = QString::number(ATabID);
  TTabWidgets w;

  QWidget* parent = FScrollContent;
  TAlignLayout* parentLayout = FScrollLayout;
  // A sub tab is placed inside the content panel of its group head, so closing the head hides all
  // its sub tabs without changing their own open state.
  if (const TTabWidgets* group = Widgets(tab.ParentGroup)) {
    parent = group->Content;
    parentLayout = group->ContentLayout;
  }
  w.Outer = new TRawPanel(parent);
  w.Outer->resize(width(), w.Outer->height());
  // The tab id serves as the order, so tabs stand in the order in which they were declared.
  parentLayout->AddWidget(w.Outer, alTop, {0, tab.SpaceBefore ? kOuterSpaceBefore : 0, 0, 0}, ATabID);
  auto* outerLayout = new TAlignLayout(w.Outer);

  w.Header = new TRawPanel;
  SetSettingsContainerTag(w.Header, ATabID);
  outerLayout->AddWidget(w.Header, alTop, {}, 0);
  auto* headerLayout = new TAlignLayout(w.Header);

  w.Content = new TRawPanel;
  if (tab.GroupMode != 1) w.Content->SetColor(ColorTabContentBackground());
  // The content fills what the header leaves of the outer panel. Closing a tab later means hiding
  // just this panel.
  outerLayout->AddWidget(w.Content, alClient, {0, kContentSpacing, 0, kContentSpacing}, 1);
  w.ContentLayout = new TAlignLayout(w.Content);

  const QString caption = QString::fromStdString(tab.ShownCaption);
  if (tab.TabType == scTabTypeCheckBox) {
    auto* box = new THeaderCheckBox(caption);
    box->setObjectName(QStringLiteral("cb_tab") + number);
    SetSettingsContainerTag(box, ATabID);
    connect(box, &QCheckBox::toggled, this, [this, ATabID](bool AChecked) {
      // Read before the change is passed on, because the tick may open the tab. Afterwards it
      // could no longer be seen whether the user opened it.
      const bool wasOpen = Tab(ATabID).TabOpen;
      TabCheckBoxChanged(ATabID, AChecked);
      UserOpened(ATabID, wasOpen);
    });
    headerLayout->AddWidget(box, alClient);
    w.HeaderControl = box;
  } else {
    auto* label = new THeaderLabel(caption);
    // Plain text, so that a caption containing characters such as "<" is shown as written and not
    // taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (tab.BoldCaption) {
      QFont font = label->font();
      font.setBold(true);
      label->setFont(font);
    }
    SetSettingsContainerTag(label, ATabID);
    // A label sends no click signal; with this mark the event filter handles the press.
    label->setProperty(kHeaderLabelProperty, true);
    // The very first tab gets no extra space, which would only leave a gap at the top of the page.
    const int top = tab.TabType == scTabTypeHeader && ATabID != 0 ? kHeaderTabSpaceBefore : 0;
    headerLayout->AddWidget(label, alClient, {0, top, 0, 0});
    w.HeaderControl = label;
  }

  // Heading tabs get no control for opening, even when the option buttons are shown; a press on
  // their label still toggles them through the event filter.
  if (ShowOptionButtons() && tab.TabType != scTabTypeHeader) {
    if (tab.GroupMode == 1) {
      auto* box = new TImageCheckBox;
      box->SetIconSize(kGroupHeadIconSize);
      box->setObjectName(QStringLiteral("bt_tab") + number);
      SetSettingsContainerTag(box, ATabID);
      box->OnChange = [this, ATabID](TImageCheckBox& ABox) {
        const bool wasOpen = Tab(ATabID).TabOpen;
        SetTabOpen(ATabID, ABox.Checked());
        UserOpened(ATabID, wasOpen);
      };
      headerLayout->AddWidget(box, alRight);
      if (ATabID != 0) outerLayout->SetBorderSpacing(w.Header, {0, kGroupHeadSpaceBefore, 0, 0});
      // On a group head the whole header row reacts to clicks, not only the small box at the
      // right.
      w.Header->OnClick = [this, ATabID](TRawPanel*) {
        const bool wasOpen = Tab(ATabID).TabOpen;
        TabHeaderClick(ATabID);
        UserOpened(ATabID, wasOpen);
      };
      w.OptionControl = box;
    } else {
      auto* button = new TPaddingButton(QString::fromStdString(StrCaptionOptionButtons()));
      button->SetPaddingVertical(kOptionButtonPaddingVertical);
      button->setObjectName(QStringLiteral("bt_tab") + number);
      button->setFocusPolicy(Qt::TabFocus);
      SetSettingsContainerTag(button, ATabID);
      headerLayout->AddWidget(button, alRight, kOptionButtonSpacing);
      // Fitted once it is in the layout and has its caption; OptionButtonsCaptionApplied repeats
      // this when the caption changes.
      FitOptionButton(button);
      connect(button, &QPushButton::clicked, this, [this, ATabID] {
        const bool wasOpen = Tab(ATabID).TabOpen;
        ToggleTabOpen(ATabID);
        UserOpened(ATabID, wasOpen);
      });
      w.OptionControl = button;
    }
  }

  // The filter on these widgets serves both the wheel and the press on a header label.
  // OptionControl may be null here, which InstallWheelHandler accepts.
  for (QWidget* widget : {static_cast<QWidget*>(w.Outer), static_cast<QWidget*>(w.Header),
                          static_cast<QWidget*>(w.Content), w.HeaderControl, w.OptionControl}) {
    InstallWheelHandler(widget);
  }
  if (FTabWidgets.size() <= static_cast<size_t>(ATabID)) FTabWidgets.resize(static_cast<size_t>(ATabID) + 1);
  // Stored at the very end. AddTab applies the open and active state right after this call and
  // finds the widgets through this entry.
  FTabWidgets[static_cast<size_t>(ATabID)] = w;
}

void TSettingsContainer::TabOpenApplied(int32_t ATabID) {
  const TTabWidgets* w = Widgets(ATabID);
  if (!w || !w->Content) return;
  const bool open = Tab(ATabID).TabOpen;
  w->Content->setVisible(open);
  // Keeps the box of a group head in step when the tab was opened by other means, such as a click
  // on the header or a loaded file.
  if (auto* box = dynamic_cast<TImageCheckBox*>(w->OptionControl)) box->SetChecked(open);
  if (open) {
    // A hidden panel may have missed changes of size, so its layout is computed anew at once
    // rather than with the next event, and the children are repainted in their new places.
    w->ContentLayout->invalidate();
    w->ContentLayout->activate();
    w->Content->update();
    for (QWidget* child : w->Content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->update();
  }
}

void TSettingsContainer::TabActiveApplied(int32_t ATabID) {
  const TTabWidgets* w = Widgets(ATabID);
  if (!w) return;
  // Set without a signal; otherwise toggled would call TabCheckBoxChanged again for a change that
  // is already being handled. Labels are no check boxes and are left alone.
  if (auto* box = qobject_cast<QCheckBox*>(w->HeaderControl)) SetCheckedSilently(box, Tab(ATabID).TabActive);
}

void TSettingsContainer::TabCaptionApplied(int32_t ATabID) {
  const TTabWidgets* w = Widgets(ATabID);
  if (!w || !w->HeaderControl) return;
  const QString caption = QString::fromStdString(Tab(ATabID).ShownCaption);
  // SetCaption of the header classes also renews the tooltip, which a plain setText would leave
  // with the old caption.
  if (auto* box = dynamic_cast<THeaderCheckBox*>(w->HeaderControl)) {
    box->SetCaption(caption);
  } else if (auto* label = dynamic_cast<THeaderLabel*>(w->HeaderControl)) {
    label->SetCaption(caption);
  }
}

void TSettingsContainer::TabVisibleApplied(int32_t ATabID) {
  const TTabWidgets* w = Widgets(ATabID);
  if (w && w->Outer) w->Outer->setVisible(Tab(ATabID).TabVisible);
}

void TSettingsContainer::OptionButtonsCaptionApplied() {
  const QString caption = QString::fromStdString(StrCaptionOptionButtons());
  for (const TTabWidgets& w : FTabWidgets) {
    // Only the text buttons of ordinary tabs match. Group heads have an image box here, and
    // heading tabs have nothing.
    if (auto* button = dynamic_cast<TPaddingButton*>(w.OptionControl)) {
      button->setText(caption);
      FitOptionButton(button);
    }
  }
}

bool TSettingsContainer::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::Wheel && FScrollBox) {
    const auto* wheel = static_cast<QWheelEvent*>(AEvent);
    QScrollBar* bar = FScrollBox->verticalScrollBar();
    // Turning the wheel away from the user gives a positive delta and must move the page up, hence
    // the minus. The scroll bar itself limits the value at both ends.
    bar->setValue(bar->value() - wheel->angleDelta().y() / kWheelDivisor);
    AEvent->accept();
    return true;  // the scroll area must not scroll a second time
  }
  // The press is handled in place of a click and toggles the tab whose id is in the label's tag.
  if (AEvent->type() == QEvent::MouseButtonPress && AWatched->property(kHeaderLabelProperty).toBool()) {
    const int32_t tabId = SettingsContainerTag(AWatched);
    if (tabId >= 0 && tabId < TabCount()) {
      const bool wasOpen = Tab(tabId).TabOpen;
      TabHeaderClick(tabId);
      UserOpened(tabId, wasOpen);
    }
    // Ends the event here. If it travelled on to the header panel, the click handler of a group
    // head would toggle the tab a second time.
    return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}


// ---- Layout plan -------------------------------------------------------------------

TSettingsContainerKindLayout SettingsContainerKindLayout(int32_t AKind) {
  // Tells for each kind whether it gets a widget, which caption line stands above it and whether
  // extra space applies to the control itself. For kinds with a caption line the extra space
  // belongs above the caption, so it is not set for the control.
  TSettingsContainerKindLayout k;
  switch (AKind) {
    case sckText: case sckLabel: case sckColumnLabel: case sckHTMLPanel: case sckEdit: case sckEditPlain:
    case sckButton: case sckMemo: case sckCheckBox: case sckRadioButton: case sckGroupRadioButton:
    case sckIDComboBox: case sckDateTimeEdit: case sckListView: case sckOrderedIDList: case sckOrderedTabList:
      k.Built = true;
      k.SpaceApplies = true;
      break;
    case sckLabeledEdit: case sckLabeledMemo: case sckLabeledIDComboBox: case sckComboBox:
    case sckLabeledNumberComboBox: case sckLabeledFileFormatComboBox: case sckAlignmentComboBox:
    case sckSizeTypeComboBox: case sckCodePageComboBox: case sckLineBreakComboBox: case sckLabeledDateTimeEdit:
    case sckEditWithButton:
      k.Built = true;
      k.CaptionLine = sccLabel;
      break;
    case sckMultiLabelEdit:
      k.Built = true;
      k.CaptionLine = sccMultiLabel;
      break;
    case sckNumberComboBox: case sckFileFormatComboBox:
      k.Built = true;
      break;
    // The buttons belong to the list view above them, so the row is laid out without space above
    // or below.
    case sckListButtonRow:
      k.Built = true;
      k.ButtonRow = true;
      break;
    default:  // radio groups, list-view columns, ordered-list items
      break;
  }
  return k;
}

TSettingsContainerPlacements PlanSettingsContainerLayout(const TSettingsContainerControls& AControls,
                                                        int32_t ATabCount, int AIndent) {
  // Tab by tab, records in id order: bucket the ids first so that the pass
  // stays linear in the number of records.
  std::vector<std::vector<int32_t>> byTab(static_cast<size_t>(std::max<int32_t>(ATabCount, 0)));
  for (size_t id = 0; id < AControls.size(); ++id) {
    const TSettingsContainerControl& record = AControls[id];
    // Free slots, records outside the tabs and kinds without a widget drop out here, so every
    // placement in the plan leads to a control.
    if (!record.InUse || record.TabIndex < 0 || record.TabIndex >= ATabCount) continue;
    if (!SettingsContainerKindLayout(record.Kind).Built) continue;
    byTab[static_cast<size_t>(record.TabIndex)].push_back(static_cast<int32_t>(id));
  }
  TSettingsContainerPlacements plan;
  for (size_t tab = 0; tab < byTab.size(); ++tab) {
    // Looks back when a new tab begins: the entry added last is the final control of the tab
    // before and gets the larger space below. If that tab was empty, nothing is changed.
    if (!plan.empty() && tab > 0 && !byTab[tab - 1].empty()) plan.back().Spacing.Bottom = kSCSpacingBottomLastOfTab;
    for (const int32_t id : byTab[tab]) {
      const TSettingsContainerControl& record = AControls[static_cast<size_t>(id)];
      const TSettingsContainerKindLayout kind = SettingsContainerKindLayout(record.Kind);
      const int spaceTop = record.SpaceBefore ? kSCSpacingTopSpaceBefore : kSCSpacingTop;
      TSettingsContainerPlacement p;
      p.ControlID = id;
      p.TabIndex = static_cast<int32_t>(tab);
      // Controls get odd numbers and captions even ones: for id 5 the caption has order 10 and the
      // control 11. The caption therefore stands above its control, although BuildControls adds it
      // later.
      p.Order = 2 * id + 1;
      p.ButtonRow = kind.ButtonRow;
      if (kind.ButtonRow) {
        p.Spacing = {AIndent, 0, kSCSpacingRight, 0};
      } else {
        // For a kind with a caption the control keeps the normal space above, as any extra space
        // goes to the caption line below.
        p.Spacing = {AIndent, kind.SpaceApplies ? spaceTop : kSCSpacingTop, kSCSpacingRight, kSCSpacingBottom};
      }
      p.CaptionLine = kind.CaptionLine;
      if (kind.CaptionLine != sccNone) {
        p.CaptionOrder = 2 * id;
        p.CaptionSpacing = {AIndent, spaceTop, kSCSpacingRight, kSCSpacingBottom};
      }
      plan.push_back(p);
    }
  }
  return plan;
}

// ---- The per-kind adapters ---------------------------------------------------------

namespace {

constexpr TColor kHTMLPanelLinkColor = 0x00B57254;
constexpr int kListButtonCount = 4;
constexpr int kListButtonSpacingRight = 7;
constexpr const char* kButtonRowProperty = "scButtonRow";

// Sets a line edit's text without a change report when it already shows it.
void SetLineText(QLineEdit* AEdit, const std::string& AText) {
  // Leaving an equal text alone also keeps the cursor, the selection and the undo history, which
  // setText would reset.
  const QString text = QString::fromStdString(AText);
  if (AEdit->text() != text) AEdit->setText(text);
}

// Moves values between the records and the controls BuildControls makes.
class TStandardKindAdapter : public TSettingsContainerKindAdapter {
 public:
  explicit TStandardKindAdapter(TSettingsContainer& AOwner) : FOwner(AOwner) {}

  // Each case casts the widget to the type it expects. A record without a widget, or one with a
  // different widget, fails the cast and is passed over.
  void PushValue(TSettingsContainerCore& ACore, int32_t AControlID) override {
    TSettingsContainerControl& r = ACore.Control(AControlID);
    QWidget* c = r.Control;
    switch (r.Kind) {
      case sckEdit: case sckLabeledEdit: case sckEditPlain: case sckMultiLabelEdit:
        if (auto* e = qobject_cast<QLineEdit*>(c)) SetLineText(e, r.ValueText);
        break;
      case sckMemo: case sckLabeledMemo:
        if (auto* m = qobject_cast<QPlainTextEdit*>(c)) {
          const QString text = QString::fromStdString(r.ValueText);
          // Setting the text anew would move the cursor to the start and empty the undo history,
          // so an unchanged text is left alone.
          if (m->toPlainText() != text) m->setPlainText(text);
        }
        break;
      case sckComboBox:
        if (auto* b = qobject_cast<QComboBox*>(c)) b->setEditText(QString::fromStdString(r.ValueText));
        break;
      case sckCheckBox: case sckRadioButton:
        // The number decides, not the text; it was set together with the text on declaring,
        // loading or changing.
        if (auto* b = qobject_cast<QAbstractButton*>(c)) b->setChecked(r.ValueInt == 1);
        break;
      case sckRadioGroup: {
        const int32_t value = r.ValueInt;
        // Looks for the first button that carries the group's value. If there is none, -1 remains
        // and all buttons end up unchecked.
        int32_t checkedId = -1;
        for (const int32_t child : r.Children) {
          if (ACore.IsControl(child) && ACore.Control(child).ItemValue == value) {
            checkedId = child;
            break;
          }
        }
        // An exclusive group refuses to uncheck its last checked button.
        QButtonGroup* group = FOwner.RadioButtonGroup(AControlID);
        if (group) group->setExclusive(false);
        for (const int32_t child : r.Children) {
          if (!ACore.IsControl(child)) continue;
          TSettingsContainerControl& button = ACore.Control(child);
          if (auto* b = qobject_cast<QAbstractButton*>(button.Control)) b->setChecked(child == checkedId);
          // The change reports of the buttons are muted at this moment, so their records have to
          // be brought in line by hand.
          button.ValueInt = child == checkedId ? 1 : 0;
          button.ValueText = child == checkedId ? "1" : "0";
        }
        if (group) group->setExclusive(true);
        break;
      }
      case sckIDComboBox: case sckLabeledIDComboBox:
        if (auto* b = dynamic_cast<TIDComboBox*>(c)) {
          b->SetSelectedStrId(r.ValueText);
          // The box decides which number belongs to the key, and the record takes it over, so both
          // hold the same pair.
          r.ValueInt = b->SelectedIntId();
        }
        break;
      case sckNumberComboBox: case sckLabeledNumberComboBox:
        // Whatever the box held: after its range refill nothing is selected,
        // and a value equal to the one it keeps would not select its item.
        if (auto* b = dynamic_cast<TNumberComboBox*>(c)) b->ShowValue(r.ValueInt);
        break;
      case sckFileFormatComboBox: case sckLabeledFileFormatComboBox:
        if (auto* b = dynamic_cast<TFileFormatComboBox*>(c)) b->SetExtension(r.ValueText);
        break;
      case sckAlignmentComboBox:
        if (auto* b = dynamic_cast<TAlignmentComboBox*>(c)) b->SetAlignmentAsText(r.ValueText);
        break;
      case sckSizeTypeComboBox:
        if (auto* b = dynamic_cast<TSizeTypeComboBox*>(c)) b->SetSizeTypeAsString(r.ValueText);
        break;
      case sckCodePageComboBox:
        // Set by number, not by name; LoadRecord has already turned a stored name into its number.
        if (auto* b = dynamic_cast<TCodePageComboBox*>(c)) b->SetCodePage(r.ValueInt);
        break;
      case sckLineBreakComboBox:
        if (auto* b = dynamic_cast<TLineBreakComboBox*>(c)) b->SetLineBreak(r.ValueInt);
        break;
      case sckDateTimeEdit: case sckLabeledDateTimeEdit:
        if (auto* e = dynamic_cast<TDateTimeEdit*>(c)) e->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(r.ValueText);
        break;
      case sckEditWithButton:
        if (auto* e = dynamic_cast<TEditWithButton*>(c)) e->SetValue(r.ValueText);
        break;
      case sckOrderedIDList: case sckOrderedTabList:
        if (auto* b = dynamic_cast<TVirtualListBox*>(c)) {
          TIntArray order = r.IntList;
          // The list box is handed a copy, and the record takes it back only if the box accepted
          // the order.
          if (b->SetOrderByIDs(order)) r.IntList = order;
        }
        break;
      default:
        break;
    }
  }

  std::optional<TSettingsContainerValue> ReadValue(const TSettingsContainerCore& ACore, int32_t AControlID) override {
    const TSettingsContainerControl& r = ACore.Control(AControlID);
    QWidget* c = r.Control;
    switch (r.Kind) {
      case sckEdit: case sckLabeledEdit: case sckEditPlain: case sckMultiLabelEdit:
        // The number stays 0 here because ControlValueChange works it out from the text for all
        // edit kinds.
        if (auto* e = qobject_cast<QLineEdit*>(c)) return TSettingsContainerValue{e->text().toStdString(), 0, 0};
        break;
      case sckMemo: case sckLabeledMemo:
        if (auto* m = qobject_cast<QPlainTextEdit*>(c)) {
          return TSettingsContainerValue{m->toPlainText().toStdString(), 0, 0};
        }
        break;
      case sckComboBox:
        if (auto* b = qobject_cast<QComboBox*>(c)) return TSettingsContainerValue{b->currentText().toStdString(), 0, 0};
        break;
      case sckCheckBox:
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
          // Both states are values for a check box, so unticking is reported as well.
          return b->isChecked() ? TSettingsContainerValue{"1", 1, 0} : TSettingsContainerValue{"0", 0, 0};
        }
        break;
      case sckRadioButton: case sckGroupRadioButton:
        // Only a button that is on has something to say. The one going off gives no value, which
        // keeps a change of choice from being reported twice.
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->isChecked()) return TSettingsContainerValue{"1", 1, 0};
        break;
      case sckIDComboBox: case sckLabeledIDComboBox:
        if (auto* b = dynamic_cast<TIDComboBox*>(c)) return TSettingsContainerValue{b->SelectedStrId(), b->SelectedIntId(), 0};
        break;
      case sckNumberComboBox: case sckLabeledNumberComboBox:
        if (auto* b = dynamic_cast<TNumberComboBox*>(c)) return TSettingsContainerValue{b->ValueAsString(), b->Value(), 0};
        break;
      case sckFileFormatComboBox: case sckLabeledFileFormatComboBox:
        if (auto* b = dynamic_cast<TFileFormatComboBox*>(c)) return TSettingsContainerValue{b->Extension(), 0, 0};
        break;
      case sckAlignmentComboBox:
        if (auto* b = dynamic_cast<TAlignmentComboBox*>(c)) {
          // The number follows the alignment type of the box and the text is its word, the same
          // pair that a declaration stores.
          return TSettingsContainerValue{b->AlignmentAsText(), static_cast<int32_t>(b->Alignment()), 0};
        }
        break;
      case sckSizeTypeComboBox:
        if (auto* b = dynamic_cast<TSizeTypeComboBox*>(c)) {
          return TSettingsContainerValue{b->SizeTypeAsString(), static_cast<int32_t>(b->SizeType()), 0};
        }
        break;
      case sckCodePageComboBox:
        if (auto* b = dynamic_cast<TCodePageComboBox*>(c)) return TSettingsContainerValue{b->CodePageAsIsoString(), b->CodePage(), 0};
        break;
      case sckLineBreakComboBox:
        if (auto* b = dynamic_cast<TLineBreakComboBox*>(c)) {
          return TSettingsContainerValue{b->LineBreakAsIsoString(), b->LineBreak(), 0};
        }
        break;
      case sckDateTimeEdit: case sckLabeledDateTimeEdit:
        if (auto* e = dynamic_cast<TDateTimeEdit*>(c)) {
          // The one kind that fills the third field, the date itself; the other cases leave it at
          // 0.
          return TSettingsContainerValue{e->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), 0, e->DateTime()};
        }
        break;
      case sckEditWithButton:
        if (auto* e = dynamic_cast<TEditWithButton*>(c)) return TSettingsContainerValue{e->Value(), 0, 0};
        break;
      default:
        break;
    }
    // Reached by kinds without a simple value and by widgets of an unexpected type. Ordered lists
    // report through OrderedListRearranged instead.
    return std::nullopt;
  }

 private:
  TSettingsContainer& FOwner;
};

// An entry of a kind-dependent list, or the fallback when the list is short.
int32_t IntAt(const TIntArray& AList, size_t AIndex) { return AIndex < AList.size() ? AList[AIndex] : 0; }
std::string StrAt(const TStrArray& AList, size_t AIndex) { return AIndex < AList.size() ? AList[AIndex] : std::string(); }

}  // namespace

// Measured in the current font, so the indentation grows with the text size.
int TSettingsContainer::ControlIndent() const { return GetTextWidth(font(), "ww"); }

QButtonGroup* TSettingsContainer::RadioButtonGroup(int32_t AGroupID) const {
  const auto it = FRadioGroups.find(AGroupID);
  return it == FRadioGroups.end() ? nullptr : it->second;
}

void TSettingsContainer::BuildControls() {
  auto adapter = std::make_shared<TStandardKindAdapter>(*this);
  // One shared adapter serves all standard kinds. A kind for which the owner has already installed
  // its own is skipped.
  for (int32_t kind = 0; kind <= sckMaxKind; ++kind) {
    if (!KindAdapter(kind)) SetKindAdapter(kind, adapter);
  }
  const bool updates = updatesEnabled();
  // Painting is stopped until all controls exist, so the page is not drawn again for every single
  // one.
  setUpdatesEnabled(false);
  // A control that reports a change while it is being set up is no user change.
  const bool wasUpdating = SetUpdating(true);
  // The plan is made once from the records; from here on the order and the spacing come from it
  // and are not decided again per kind.
  const TSettingsContainerPlacements plan = PlanSettingsContainerLayout(Controls(), TabCount(), ControlIndent());
  for (const TSettingsContainerPlacement& p : plan) {
    TRawPanel* panel = TabContentPanel(p.TabIndex);
    TAlignLayout* layout = TabContentLayout(p.TabIndex);
    if (!panel || !layout) continue;
    const int32_t id = p.ControlID;
    TSettingsContainerControl& r = Control(id);
    const QString caption = QString::fromStdString(r.Caption);
    QWidget* control = nullptr;
    bool wheel = true;
    // Shared by the change signals of all kinds. The sender is enough, since its tag leads to the
    // record; the tag is set further down, before any report can get through.
    const auto changed = [this](QObject* ASender) { ControlChanged(ASender); };
    switch (r.Kind) {
      case sckText: case sckLabel: {
        auto* label = new QLabel(caption, panel);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        control = label;
        break;
      }
      case sckColumnLabel: {
        auto* label = new TColumnLabel(panel);
        label->SetCaption(r.Caption);
        control = label;
        break;
      }
      case sckHTMLPanel: {
        auto* html = new THTMLPanel(panel);
        html->SetLinkColor(kHTMLPanelLinkColor);
        html->SetAutoCreateLineBreaks(true);
        html->SetAutoCreateLinks(true);
        html->SetURLAppendix(URLAppendix());
        html->SetURLAppendixForURLPart(URLAppendixForURLPart());
        html->SetAutoSize(true);
        html->SetHTML(r.Caption);
        control = html;
        break;
      }
      case sckEdit: case sckLabeledEdit: case sckEditPlain: case sckMultiLabelEdit: {
        auto* edit = new QLineEdit(panel);
        connect(edit, &QLineEdit::textChanged, this, [edit, changed] { changed(edit); });
        control = edit;
        break;
      }
      case sckButton: {
        auto* button = new QPushButton(caption, panel);
        // Keeps the button at its natural size; otherwise it would be stretched over the full
        // width of the page.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, [this, id] { ButtonClick(id); });
        control = button;
        break;
      }
      case sckMemo: case sckLabeledMemo: {
        auto* memo = new QPlainTextEdit(panel);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The height comes from AddMemo; a negative one is treated as 0.
        memo->setFixedHeight(std::max(0, IntAt(r.IntList, 0)));
        connect(memo, &QPlainTextEdit::textChanged, this, [memo, changed] { changed(memo); });
        control = memo;
        break;
      }
      case sckCheckBox: {
        auto* box = new TCheckBoxML(r.Caption + "xx", panel);
        connect(box, &QCheckBox::toggled, this, [box, changed] { changed(box); });
        control = box;
        break;
      }
      case sckRadioButton: case sckGroupRadioButton: {
        auto* radio = new TRadioButtonML(r.Caption, panel);
        // Each group decides alone; a single button is a yes/no switch.
        radio->setAutoExclusive(false);
        if (r.Kind == sckGroupRadioButton) {
          QButtonGroup*& group = FRadioGroups[r.ParentControl];
          // The first button of a group creates the Qt group and the later ones find it under the
          // same group id. PushValue fetches it through RadioButtonGroup to clear the choice.
          if (!group) {
            group = new QButtonGroup(this);
            group->setExclusive(true);
          }
          group->addButton(radio);
        }
        connect(radio, &QRadioButton::toggled, this, [radio, changed] { changed(radio); });
        control = radio;
        break;
      }
      case sckIDComboBox: case sckLabeledIDComboBox: {
        auto* box = new TIDComboBox(panel);
        box->SetAllowEditing(r.AllowEditing);
        // The three lists are read at the same index; where the key or caption list is shorter, an
        // empty key or text id 0 stands in.
        for (size_t i = 0; i < r.IntList.size(); ++i) {
          const int32_t textId = IntAt(r.IntList2, i);
          const int index = box->AddItem(textId, StrAt(r.StrList, i), r.IntList[i]);
          box->SetItemText(index, Text(textId));
        }
        box->OnChange = [changed](TCustomComboBox& ABox) { changed(&ABox); };
        control = box;
        break;
      }
      case sckComboBox: {
        auto* box = new QComboBox(panel);
        box->setEditable(true);
        // Enter takes the typed text as the value; the item list stays as declared.
        box->setInsertPolicy(QComboBox::NoInsert);
        QStringList items;
        for (const std::string& item : r.StrList) items << QString::fromStdString(item);
        box->addItems(items);
        connect(box, &QComboBox::currentTextChanged, this, [box, changed] { changed(box); });
        control = box;
        break;
      }
      case sckNumberComboBox: case sckLabeledNumberComboBox: {
        auto* box = new TNumberComboBox(panel);
        // The limits and the step stand at the indexes at which AddNumberComboBox put them; the
        // value itself is shown later by PushValue.
        box->SetValueMin(IntAt(r.IntList, 0));
        box->SetValueMax(IntAt(r.IntList, 1));
        box->SetValueInterval(IntAt(r.IntList, 2));
        box->SetAllowEditing(r.AllowEditing);
        box->OnChange = [changed](TCustomComboBox& ABox) { changed(&ABox); };
        control = box;
        break;
      }
      case sckFileFormatComboBox: case sckLabeledFileFormatComboBox: {
        auto* box = new TFileFormatComboBox(panel);
        // Checked before the cast, because the number comes from the caller and could lie outside
        // the enumeration.
        if (r.IntParam >= ffpCustom && r.IntParam <= ffpTextDefNew) {
          box->SetProfile(static_cast<TFileFormatComboBoxProfile>(r.IntParam));
        }
        box->OnChange = [changed](TCustomComboBox& ABox) { changed(&ABox); };
        control = box;
        break;
      }
      case sckAlignmentComboBox: {
        auto* box = new TAlignmentComboBox(panel);
        box->OnChange = [changed](TCustomComboBox& ABox) { changed(&ABox); };
        control = box;
        break;
      }
      case sckSizeTypeComboBox: {
        auto* box = new TSizeTypeComboBox(panel);
        box->OnChange = [changed](TCustomComboBox& ABox) { changed(&ABox); };
        control = box;
        break;
      }
      case sckCodePageComboBox: {
        auto* box = new TCodePageComboBox(panel);
        // The optional items are settled before the code page is set, so that the default can be
        // found among them.
        box->SetShowItemAutoDetect(IntAt(r.IntList, 0) == 1);
        box->SetShowItemKeep(IntAt(r.IntList, 1) == 1);
        box->SetCodePage(r.DefaultInt);
        box->OnChange = [changed](TCustomComboBox& ABox) { changed(&ABox); };
        control = box;
        break;
      }
      case sckLineBreakComboBox: {
        auto* box = new TLineBreakComboBox(panel);
        // As with the code page, the four flags decide which items exist, so they come before the
        // selection.
        box->SetShowItemAutoDetect(IntAt(r.IntList, 0) == 1);
        box->SetShowItemKeep(IntAt(r.IntList, 1) == 1);
        box->SetShowItemSystem(IntAt(r.IntList, 2) == 1);
        box->SetShowExtendedItems(IntAt(r.IntList, 3) == 1);
        box->SetLineBreak(r.DefaultInt);
        box->OnChange = [changed](TCustomComboBox& ABox) { changed(&ABox); };
        control = box;
        break;
      }
      case sckDateTimeEdit: case sckLabeledDateTimeEdit: {
        auto* edit = new TDateTimeEdit(panel);
        edit->OnChange = [changed](TDateTimeEdit& AEdit) { changed(&AEdit); };
        control = edit;
        break;
      }
      case sckEditWithButton: {
        auto* edit = new TEditWithButton(panel);
        edit->OnChange = [changed](TEditWithButton& AEdit) { changed(&AEdit); };
        control = edit;
        break;
      }
      case sckListView: {
        auto* view = new TVirtualListView(panel);
        for (size_t j = 0; j < r.Children.size(); ++j) {
          view->AddColumn(vlvColCustomStr, static_cast<int32_t>(j), "Col", 100, 0, taLeftJustify, vlvEditNone,
                          vlvFormatDefault);
        }
        control = view;
        // A list view scrolls its own rows, so the wheel is not taken over for the page.
        wheel = false;
        break;
      }
      case sckListButtonRow: {
        auto* row = new TRawPanel(panel);
        row->setProperty(kButtonRowProperty, true);
        auto* rowLayout = new TAlignLayout(row);
        for (int n = 1; n <= kListButtonCount; ++n) {
          auto* button = new TPaddingButton(QStringLiteral("Button") + QString::number(n));
          // These tags are the numbers 1 to 4 and not control ids. ListButtonClick chooses the
          // action by them, and the control id is on the row around the buttons.
          SetSettingsContainerTag(button, n);
          rowLayout->AddWidget(button, alLeft, {0, 0, kListButtonSpacingRight, 0}, n);
          connect(button, &QPushButton::clicked, this, [this, button] { ListButtonClick(button); });
        }
        control = row;
        wheel = false;
        break;
      }
      case sckOrderedIDList: case sckOrderedTabList: {
        auto* box = new TVirtualListBox(panel);
        box->SetAllowItemRearranging(true);
        for (const int32_t item : r.Children) {
          if (!IsControl(item)) continue;
          const TSettingsContainerControl& entry = Control(item);
          // The item's record id is used as its id in the box. GetIDs thus returns the same ids
          // that IntList holds, and a new order can be stored without translation.
          box->AddItem(entry.Caption, item, "", true, entry.CaptionTextId);
        }
        box->setFixedHeight(box->PreferredHeight());
        box->OnRearrangingDone = [this, id](TVirtualListBox& ABox) { OrderedListRearranged(id, ABox.GetIDs()); };
        control = box;
        break;
      }
      default:
        break;
    }
    // A kind without a case above gets neither a tag nor a place in the layout, and its record
    // keeps an empty control pointer.
    if (!control) continue;
    // The page follows the scroll area's width: a wide item list, a long
    // caption or a row of long button texts is cut at the right edge
    // rather than pushing every tab's options button out of sight.
    control->setMinimumWidth(1);
    // From here on the widget can be led back to its record; without the tag ControlChanged would
    // ignore it.
    SetSettingsContainerTag(control, id);
    layout->AddWidget(control, alTop, p.Spacing, p.Order);
    if (wheel) InstallWheelHandler(control);
    r.Control = control;
    if (p.CaptionLine == sccLabel) {
      auto* label = new QLabel(caption, panel);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      // For the same reason as the control: a long caption must not set a minimum width for the
      // page.
      label->setMinimumWidth(1);
      // The caption carries the same id as its control, since both belong to one record.
      SetSettingsContainerTag(label, id);
      layout->AddWidget(label, alTop, p.CaptionSpacing, p.CaptionOrder);
      InstallWheelHandler(label);
      r.CaptionLabel = label;
    } else if (p.CaptionLine == sccMultiLabel) {
      auto* label = new TMultiLabel(panel);
      label->SetCaptionLeft(r.Caption);
      label->setMinimumWidth(1);
      SetSettingsContainerTag(label, id);
      layout->AddWidget(label, alTop, p.CaptionSpacing, p.CaptionOrder);
      InstallWheelHandler(label);
      r.CaptionLabel = label;
    }
  }
  SetUpdating(wasUpdating);
  setUpdatesEnabled(updates);
  for (const TTabWidgets& w : FTabWidgets) {
    // The controls were added while painting was off, and some tabs may be closed; marking every
    // layout as outdated makes their heights be computed anew.
    if (w.ContentLayout) w.ContentLayout->invalidate();
  }
}

void TSettingsContainer::ListButtonClick(QObject* ASender) {
  if (!ASender) return;
  QObject* row = ASender->parent();
  // The property proves that the parent is one of the button rows made above, before its tag is
  // taken for a control id.
  if (!row || !row->property(kButtonRowProperty).toBool()) return;
  const int32_t rowId = SettingsContainerTag(row);
  if (rowId <= 0 || !IsControl(rowId)) return;
  // The number of the row's record is the list view's id, as set by AddListButtonRow. It is
  // checked again here, because the declaration and the click lie far apart.
  const int32_t viewId = Control(rowId).ValueInt;
  if (!IsControl(viewId) || Control(viewId).Kind != sckListView) return;
  auto* view = dynamic_cast<TVirtualListView*>(Control(viewId).Control);
  if (!view) return;
  switch (SettingsContainerTag(ASender)) {
    case 1: {
      // The form shows one field per column; what is entered there is not
      // taken over into the list.
      TSettingsContainerVirtualListViewDialog dialog;
      for (const int32_t column : Control(viewId).Children) {
        if (!IsControl(column)) continue;
        const int32_t definition = Control(column).IntParam;
        // A column that names no existing definition is left out of the form, and the others still
        // appear.
        if (definition < 0 || static_cast<size_t>(definition) >= ColumnDefinitions().size()) continue;
        const TSettingsContainerVirtualListViewColumnDefinition& d =
            ColumnDefinitions()[static_cast<size_t>(definition)];
        // Column types 0, 1 and 2 become a single-line, a multi-line and an option field. Any
        // other type has no field and is skipped.
        int fieldKind = -1;
        if (d.ColumnType == 0) fieldKind = kSCDialogFieldEdit;
        if (d.ColumnType == 1) fieldKind = kSCDialogFieldMemo;
        if (d.ColumnType == 2) fieldKind = kSCDialogFieldOption;
        if (fieldKind < 0) continue;
        // Without a text hook the field still appears, only with an empty caption.
        dialog.AddControl(fieldKind, OnGetText ? OnGetText(d.CaptionTextId) : std::string(), "1");
      }
      dialog.Execute();
      break;
    }
    case 3:
      // Acts on the widget alone; the records of the page do not change, and no hook of the owner
      // is called from here.
      view->DeleteSelected();
      break;
    case 4:
      view->Clear();
      break;
    default:  // 2: no action
      break;
  }
}

}  // namespace tally
