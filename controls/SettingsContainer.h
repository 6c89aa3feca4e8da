#pragma once
// The settings container: one long page of option groups ("tabs") stacked
// from top to bottom in a vertical scroll area. A tab is a collapsible
// section with a header (a label, or a check box that switches the whole
// tab on and off), an options button at the header's right edge and a
// content area below it holding the tab's option controls.
//
// A program declares every tab and option control in code, each under a
// fixed integer id, before any option control is built. The container keeps
// one record per control id (TSettingsContainerControl) holding its kind,
// its INI key and its value as text and as number; it reports user changes
// through two events, reads values by id and writes and reads the whole
// page as INI sections, one section per tab.
//
// The module has two layers:
// * TSettingsContainerCore owns the tabs, the control records, id
//   allocation, values, change events, the readers, INI save and load,
//   reset and the order texts. It builds no widget and is tested without a
//   display. What a tab change means on screen reaches the widget through
//   the protected hooks (TabAdded, TabOpenApplied, ...), which do nothing
//   here.
// * TSettingsContainer is the QWidget: a frameless QScrollArea (resizable
//   widget, no horizontal bar) holding the tab panels in tab-id order, with
//   the tab headers that AddTab builds at once. The page is as wide as the
//   view: captions wrap, or (tab headers) are cut with an ellipsis and show
//   whole as a tooltip, so every options button and group arrow stays in
//   sight. A tab the user opens is scrolled into view.
//
// Values move between a record and its built control through the
// per-kind adapters (TSettingsContainerKindAdapter): the container pushes
// a record's value into its control with PushValue, and the handler of a
// control's change reads the control's value with ReadValue and hands it to
// ControlValueChange. BuildControls registers the adapters of the controls
// it builds for every kind that has none yet; a kind without adapter is
// never pushed and reports no value.
//
// Building (CreateControls, once): PlanSettingsContainerLayout says where
// each record's control goes (its tab's content panel, in id order, with
// fixed spacings and an optional caption line above it); the widget builds
// one control per record by kind, tags it with the control id and hands
// its wheel events to the page's scrolling (not those of list views and
// button rows). The "Add" button of a list view's button row opens the
// list-editing form with one field per column; what is entered there is
// not taken over into the list.
//
// Declaration errors (a wrong tab id, a control id in use, a target that
// is no tab, radio group, ordered list or list view, a default code page
// its box has no item for) are programming errors and raise
// ESettingsContainerError with a coded text. Loading a settings file never
// raises: unknown keys are ignored and values of the wrong form fall back
// as the readers say.

#include "core/QKLBasic.h"
#include "core/QKLAlignment.h"
#include "core/QKLColors.h"
#include "controls/RawPanel.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QEvent;
class QScrollArea;
class QLabel;
class QButtonGroup;

namespace tally {

class TDocINI;
class TRawPanel;
class TAlignLayout;

// ---------------------------------------------------------------------------
// Kinds of option controls (the codes are the ones the builders and the
// language-bound container dispatch on)
// ---------------------------------------------------------------------------

inline constexpr int32_t sckText = 0;                     // text line
inline constexpr int32_t sckLabel = 1;                    // text line
inline constexpr int32_t sckColumnLabel = 2;
inline constexpr int32_t sckHTMLPanel = 3;                // mark-up text
inline constexpr int32_t sckEdit = 4;
inline constexpr int32_t sckLabeledEdit = 5;              // edit under a caption line
inline constexpr int32_t sckEditPlain = 6;
inline constexpr int32_t sckMultiLabelEdit = 7;           // edit under a three-part line
inline constexpr int32_t sckButton = 8;
inline constexpr int32_t sckMemo = 9;
inline constexpr int32_t sckLabeledMemo = 10;
inline constexpr int32_t sckCheckBox = 11;
inline constexpr int32_t sckRadioButton = 12;             // single radio button
inline constexpr int32_t sckRadioGroup = 13;              // value holder of kind-14 buttons
inline constexpr int32_t sckGroupRadioButton = 14;
inline constexpr int32_t sckIDComboBox = 15;
inline constexpr int32_t sckLabeledIDComboBox = 16;
inline constexpr int32_t sckComboBox = 17;                // editable, under a caption line
inline constexpr int32_t sckNumberComboBox = 18;
inline constexpr int32_t sckLabeledNumberComboBox = 19;
inline constexpr int32_t sckFileFormatComboBox = 20;
inline constexpr int32_t sckLabeledFileFormatComboBox = 21;
inline constexpr int32_t sckAlignmentComboBox = 22;
inline constexpr int32_t sckSizeTypeComboBox = 23;
inline constexpr int32_t sckCodePageComboBox = 24;
inline constexpr int32_t sckLineBreakComboBox = 25;
inline constexpr int32_t sckDateTimeEdit = 26;
inline constexpr int32_t sckLabeledDateTimeEdit = 27;
inline constexpr int32_t sckEditWithButton = 28;
inline constexpr int32_t sckListView = 29;
inline constexpr int32_t sckListViewColumn = 30;          // column of a kind-29 view
inline constexpr int32_t sckListButtonRow = 31;           // four buttons acting on a list view
inline constexpr int32_t sckOrderedIDList = 32;
inline constexpr int32_t sckOrderedTabList = 33;          // ordered list whose item ids are tab ids
inline constexpr int32_t sckOrderedListItem = 34;
inline constexpr int32_t sckMaxKind = 34;

// Edits and memos: their number is the whole number their trimmed text
// holds, else the record's default number.
bool IsSettingsContainerEditKind(int32_t AKind);
inline bool IsSettingsContainerOrderedList(int32_t AKind) {
  return AKind == sckOrderedIDList || AKind == sckOrderedTabList;
}

// ---------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------

enum TSettingsContainerTabType {
  scTabTypeDefault,   // AddTab: take the container's DefaultTabType
  scTabTypeLabel,     // header is a label; always active; no "active" key
  scTabTypeCheckBox,  // header is a check box that switches the tab on and off
  scTabTypeHeader,    // a label used as a section heading; no options button
};

enum TSettingsContainerStandardTabType {
  scStandardTabNone,
  scStandardTabReplacement,
  scStandardTabMultiReplacements,
  scStandardTabTextEncoding,
  scStandardTabLineBreaks,
  scStandardTabWriting,
};

// A declaration error; what() is the coded text.
class ESettingsContainerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One tab. The index in the container's tab list is TabID.
struct TSettingsContainerTab {
  int32_t TabID = 0;
  std::string Caption;       // as declared or last set (never with a count)
  std::string ShownCaption;  // what the header shows: group heads add " (n)"
  int32_t CaptionSprId = -1; // text id of the caption (language-bound container)
  std::string INISection;    // empty: neither saved nor loaded
  TSettingsContainerTabType TabType = scTabTypeCheckBox;
  bool TabOpen = false;
  bool TabActive = false;
  bool TabVisible = true;
  bool ExecuteValueChangeAlsoIfThisTabIsNotActive = false;
  bool DefaultValueActive = false;
  bool DefaultValueOpen = false;
  int32_t GroupMode = 0;     // 1: group head
  int32_t ParentGroup = -1;  // group head whose content holds this tab; -1: top level
  bool BoldCaption = false;
  bool SpaceBefore = false;
  TSettingsContainerStandardTabType StandardTabType = scStandardTabNone;
};
using TSettingsContainerTabArray = std::vector<TSettingsContainerTab>;

// One control id. Records between declared ids exist with InUse false and
// are skipped everywhere. Control and CaptionLabel are owned by the
// container's widget tree, never by the record.
struct TSettingsContainerControl {
  int32_t TabIndex = 0;
  bool InUse = true;
  int32_t ParentControl = -1;  // radio group or ordered list the record belongs to
  int32_t ItemValue = -1;      // radio button value; ordered-list item id
  std::string ItemKey;         // radio button or ordered-list item key
  int32_t Kind = 0;
  std::string INIKey;
  int32_t ValueInt = 0;
  int32_t DefaultInt = 0;
  std::string ValueText;       // what is saved
  std::string DefaultText;
  int32_t DefaultTextId = -1;
  TIntArray IntList;
  TIntArray IntList2;
  TStrArray StrList;
  bool Stored = false;
  bool AllowEditing = false;
  std::string Caption;
  int32_t CaptionTextId = -1;
  int32_t IntParam = -1;       // file-format profile (20, 21); column definition (30)
  TIntArray Children;          // radio buttons, ordered-list items, list-view columns
  QWidget* Control = nullptr;
  QWidget* CaptionLabel = nullptr;
  bool Modified = false;
  bool SpaceBefore = false;
};
using TSettingsContainerControls = std::vector<TSettingsContainerControl>;

// A column kind of the list views: 0 one-line text, 1 multi-line text,
// 2 yes/no option.
struct TSettingsContainerVirtualListViewColumnDefinition {
  int32_t ColumnType = 0;
  int32_t CaptionTextId = -1;
};
using TSettingsContainerVirtualListViewColumnDefinitions =
    std::vector<TSettingsContainerVirtualListViewColumnDefinition>;

// What a control reports after a user change: the value text, the number
// and (date-time edits) the date-time number.
struct TSettingsContainerValue {
  std::string Text;
  int32_t Int = 0;
  double DateTime = 0;
};


// ---------------------------------------------------------------------------
// The layout of the built controls (a plan, computed without widgets)
// ---------------------------------------------------------------------------

// Spacings of the controls inside a tab's content panel; the left indent is
// the width of "ww" in the container's font.
inline constexpr int kSCSpacingRight = 8;
inline constexpr int kSCSpacingTop = 3;
inline constexpr int kSCSpacingTopSpaceBefore = 11;
inline constexpr int kSCSpacingBottom = 3;
inline constexpr int kSCSpacingBottomLastOfTab = 6;

enum TSettingsContainerCaptionLine {
  sccNone,        // no caption line
  sccLabel,       // a word-wrapping label above the control
  sccMultiLabel,  // a three-part label above the control (kind 7)
};

// How a kind is built: whether it gets a control at all, whether the
// record's SpaceBefore moves the control itself down, its caption line and
// whether it is the button row of a list view.
struct TSettingsContainerKindLayout {
  bool Built = false;
  bool SpaceApplies = false;
  TSettingsContainerCaptionLine CaptionLine = sccNone;
  bool ButtonRow = false;
};
TSettingsContainerKindLayout SettingsContainerKindLayout(int32_t AKind);

// Where one record's control (and its caption line) goes: the tab whose
// content panel holds it, the order key inside that panel (the caption
// line's key sorts directly before its control's) and the spacings.
struct TSettingsContainerPlacement {
  int32_t ControlID = -1;
  int32_t TabIndex = 0;
  int Order = 0;
  TBorderSpacing Spacing;
  TSettingsContainerCaptionLine CaptionLine = sccNone;
  int CaptionOrder = 0;
  TBorderSpacing CaptionSpacing;
  bool ButtonRow = false;
};
using TSettingsContainerPlacements = std::vector<TSettingsContainerPlacement>;

// The placements of every record that gets a control, tab by tab in tab
// order and by id inside a tab. Records of a tab id outside 0..ATabCount-1
// are left out.
TSettingsContainerPlacements PlanSettingsContainerLayout(const TSettingsContainerControls& AControls, int32_t ATabCount,
                                                        int AIndent);

class TSettingsContainerCore;

// Moves values between the records of one or more kinds and their built
// controls. Implementations check the control's class and leave controls of
// another class alone.
class TSettingsContainerKindAdapter {
 public:
  virtual ~TSettingsContainerKindAdapter();
  // Shows the record's value in its control. May correct the record where
  // the control has the last word (an ID combo box's number, an ordered
  // list box's order).
  virtual void PushValue(TSettingsContainerCore& ACore, int32_t AControlID) = 0;
  // The value the record's control now shows; nothing for a kind without a
  // value, a control of another class or a radio button that became
  // unchecked.
  virtual std::optional<TSettingsContainerValue> ReadValue(const TSettingsContainerCore& ACore,
                                                           int32_t AControlID) = 0;
};

using TSettingsContainerCustomTabValueChangeNotification =
    std::function<void(TSettingsContainerCore& ASender, int32_t AControlID, const std::string& ANewValue,
                       int32_t ANewValueInt, double ANewValueDouble)>;
using TSettingsContainerStandardTabValueChangeNotification =
    std::function<void(TSettingsContainerCore& ASender, int32_t ATabID, TSettingsContainerStandardTabType ATabType)>;
using TSettingsContainerTabActivationChangeNotification =
    std::function<void(TSettingsContainerCore& ASender, int32_t ATabID, bool ANewState)>;
using TSettingsContainerButtonClick = std::function<void(TSettingsContainerCore& ASender, int32_t AControlID)>;

// ---------------------------------------------------------------------------
// The core
// ---------------------------------------------------------------------------

class TSettingsContainerCore {
 public:
  // Ids beyond this are refused as declaration errors (no list of a
  // million records is grown by a typo).
  static constexpr int32_t kMaxControlId = 1 << 20;

  TSettingsContainerCore();
  virtual ~TSettingsContainerCore();
  TSettingsContainerCore(const TSettingsContainerCore&) = delete;
  TSettingsContainerCore& operator=(const TSettingsContainerCore&) = delete;

  // ---- Properties ---------------------------------------------------------

  TSettingsContainerTabType DefaultTabType() const { return FDefaultTabType; }
  void SetDefaultTabType(TSettingsContainerTabType AValue) { FDefaultTabType = AValue; }
  bool DefaultTabOpen() const { return FDefaultTabOpen; }
  void SetDefaultTabOpen(bool AValue) { FDefaultTabOpen = AValue; }
  // Background of the content of every tab that is not a group head.
  TColor ColorTabContentBackground() const { return FColorTabContentBackground; }
  void SetColorTabContentBackground(TColor AValue) { FColorTabContentBackground = AValue; }
  bool ShowOptionButtons() const { return FShowOptionButtons; }
  void SetShowOptionButtons(bool AValue) { FShowOptionButtons = AValue; }
  bool ShowNumberOfCheckedTabs() const { return FShowNumberOfCheckedTabs; }
  // Refreshes the group captions at once.
  void SetShowNumberOfCheckedTabs(bool AValue);
  bool OpenWithCheckBox() const { return FOpenWithCheckBox; }
  void SetOpenWithCheckBox(bool AValue) { FOpenWithCheckBox = AValue; }
  bool ExecuteValueChangeOnlyIfTabActive() const { return FExecuteValueChangeOnlyIfTabActive; }
  void SetExecuteValueChangeOnlyIfTabActive(bool AValue) { FExecuteValueChangeOnlyIfTabActive = AValue; }
  const std::string& StrCaptionOptionButtons() const { return FStrCaptionOptionButtons; }
  // A real change re-captions every options button.
  void SetStrCaptionOptionButtons(const std::string& AValue);
  const std::string& URLAppendix() const { return FURLAppendix; }
  void SetURLAppendix(const std::string& AValue) { FURLAppendix = AValue; }
  const std::string& URLAppendixForURLPart() const { return FURLAppendixForURLPart; }
  void SetURLAppendixForURLPart(const std::string& AValue) { FURLAppendixForURLPart = AValue; }

  int32_t GetTabCount() const { return static_cast<int32_t>(FTabList.size()); }
  int32_t GetTabActiveCount() const;
  int32_t TabCount() const { return GetTabCount(); }
  int32_t TabActiveCount() const { return GetTabActiveCount(); }

  bool ControlsCreated() const { return FControlsCreated; }
  bool Updating() const { return FUpdating; }

  // A text by id for the list-editing dialog; unset here.
  std::function<std::string(int32_t ATextId)> OnGetText;

  TSettingsContainerCustomTabValueChangeNotification OnCustomTabValueChange;
  TSettingsContainerStandardTabValueChangeNotification OnStandardTabValueChange;
  TSettingsContainerTabActivationChangeNotification OnTabActivationChange;
  TSettingsContainerButtonClick OnButtonClick;

  // ---- Tabs -----------------------------------------------------------------

  // Declares the next tab and builds its header; returns the tab id.
  // ATabID is -1 (the next index) or must be the next index, else
  // "SC-TAB-ID <id> INCORRECT - REQUIRED=<n>" is raised and nothing is
  // added. AOpenMode: 0 DefaultTabOpen, 1 open, 2 closed. AGroupMode 1 makes
  // a group head: the tabs after it are nested in it until EndSubTabs.
  int32_t AddTab(const std::string& ACaption, const std::string& AINISection, int32_t ATabID,
                 bool ADefaultValueActive, bool ADefaultValueOpen,
                 TSettingsContainerTabType ATabType = scTabTypeDefault, int32_t AGroupMode = 0,
                 int32_t AOpenMode = 0, bool ABoldCaption = false, bool ASpaceBefore = false,
                 bool AExecuteValueChangeAlsoIfThisTabIsNotActive = false);
  // The next tabs are top-level again; true.
  bool EndSubTabs();

  // The tab setters and getters raise "SC-TAB-ID <id> NOT DECLARED -
  // LEN=<n>" for an id that names no tab.
  const TSettingsContainerTab& Tab(int32_t ATabID) const;
  const TSettingsContainerTabArray& Tabs() const { return FTabList; }
  void SetTabOpen(int32_t ATabID, bool AOpen);
  void ToggleTabOpen(int32_t ATabID);
  // On a check-box tab a change runs the check-box handling (TabCheckBoxChanged).
  void SetTabActive(int32_t ATabID, bool AActive);
  void SetTabCaption(int32_t ATabID, const std::string& ACaption);
  void SetTabCaptionSprId(int32_t ATabID, int32_t AId);
  void SetTabVisible(int32_t ATabID, bool AVisible);
  void SetTabINISection(int32_t ATabID, const std::string& ASection);
  void SetTabExecuteValueChangeAlsoIfThisTabIsNotActive(int32_t ATabID, bool AValue);

  // The header check box of a check-box tab changed (user click or code):
  // TabActive follows; the activation event fires once the controls exist
  // and no values are being pushed; with OpenWithCheckBox the tab opens or
  // closes with it; the group captions are refreshed.
  void TabCheckBoxChanged(int32_t ATabID, bool AChecked);
  // A click on a header label or on a group head's header: toggles TabOpen.
  void TabHeaderClick(int32_t ATabID);

  // Group heads show their caption followed by " (n)", n the number of
  // active check-box tabs up to the next group head, when n is above 0 and
  // ShowNumberOfCheckedTabs is on. Only once the controls exist and while
  // no values are being pushed.
  void UpdateGroupCaptions();

  // ---- Control records --------------------------------------------------------

  // -1 appends a record; another id grows the list up to it (gap records
  // not in use). Raises "SC-CONTROL-ID <id> ALREADY IN USE - LEN=<n>" (n
  // the length before growing) for an id in use, "SC-CONTROL-ID <id>
  // INCORRECT - LEN=<n>" for a negative id other than -1 or one beyond
  // kMaxControlId.
  int32_t AllocateControlId(int32_t AControlID);

  int32_t ControlCount() const { return static_cast<int32_t>(FControlList.size()); }
  const TSettingsContainerControls& Controls() const { return FControlList; }
  // Raises "SC-CONTROL-ID <id> NOT DECLARED - LEN=<n>" for an id outside the
  // list or a gap record.
  TSettingsContainerControl& Control(int32_t AControlID);
  const TSettingsContainerControl& Control(int32_t AControlID) const;
  // True for a declared record (in range and in use).
  bool IsControl(int32_t AControlID) const;

  TSettingsContainerVirtualListViewColumnDefinitions& ColumnDefinitions() { return FColumnDefinitions; }
  const TSettingsContainerVirtualListViewColumnDefinitions& ColumnDefinitions() const { return FColumnDefinitions; }
  // Appends a column definition; returns its index.
  int32_t AddColumnDefinition(int32_t AColumnType, int32_t ACaptionTextId);

  // ---- Declaring (each returns the new control id) ---------------------------

  int32_t AddControl(int32_t AKind, int32_t ATab, int32_t ACaptionTextId, const std::string& ACaption,
                     bool AStored, const std::string& AINIKey, int32_t AControlID, int32_t ADefaultInt,
                     const std::string& ADefaultText, bool ASpaceBefore);

  int32_t AddLabel(int32_t ATab, int32_t ACaptionTextId, bool ASpaceBefore = false);
  // Kind 0: a text line with a caption of its own.
  int32_t AddText(int32_t ATab, const std::string& ACaption, int32_t ACaptionTextId = -1,
                  bool ASpaceBefore = false);
  int32_t AddColumnLabel(int32_t ATab, const std::string& ACaption, int32_t ACaptionTextId = -1,
                         bool ASpaceBefore = false);
  int32_t AddHTMLPanel(int32_t ATab, const std::string& ACaption, int32_t ACaptionTextId = -1,
                       bool ASpaceBefore = false);
  // DefaultInt: the whole number ADefaultText holds after trimming, else 0.
  int32_t AddEdit(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultText,
                  int32_t AControlID = -1, bool ASpaceBefore = false, int32_t ADefaultTextId = -1);
  int32_t AddLabeledEdit(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultText,
                         int32_t ACaptionTextId, int32_t AControlID = -1, int32_t ADefaultTextId = -1,
                         bool ASpaceBefore = false);
  // Kind 6: an edit without caption line that keeps a caption text id
  // (defaults as AddEdit).
  int32_t AddPlainEdit(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultText,
                       int32_t ACaptionTextId, int32_t AControlID = -1, int32_t ADefaultTextId = -1,
                       bool ASpaceBefore = false);
  // Kind 7: IntList = [ALeftTextId, ARightTextId]; the caption text id is the left one.
  int32_t AddMultiLabelEdit(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultText,
                            int32_t ALeftTextId, int32_t ARightTextId, int32_t AControlID = -1,
                            int32_t ADefaultTextId = -1, bool ASpaceBefore = false);
  int32_t AddButton(int32_t ATab, int32_t ACaptionTextId, const std::string& ACaption = "",
                    int32_t AControlID = -1, bool ASpaceBefore = false);
  // Kinds 10 (with caption line) and 9; IntList = [AHeight].
  int32_t AddMemo(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultText, int32_t AHeight,
                  bool AWithCaption, int32_t ACaptionTextId = -1, int32_t AControlID = -1,
                  int32_t ADefaultTextId = -1, bool ASpaceBefore = false);
  int32_t AddCheckBox(int32_t ATab, const std::string& AINIKey, bool ADefault, int32_t ACaptionTextId = -1,
                      int32_t AControlID = -1, bool ASpaceBefore = false);
  // Kind 12: a single radio button saved as "1"/"0".
  int32_t AddSingleRadioButton(int32_t ATab, const std::string& AINIKey, bool ADefault,
                               int32_t ACaptionTextId = -1, int32_t AControlID = -1, bool ASpaceBefore = false);
  int32_t AddRadioGroup(int32_t ATab, const std::string& AINIKey, int32_t ADefault, int32_t AControlID = -1);
  // Raises "SC-CONTROL-ID <group> NOT A RADIO GROUP - KIND=<k>" when AGroup
  // is no kind-13 record.
  int32_t AddRadioButton(int32_t ATab, int32_t AGroup, int32_t AValue, const std::string& AKey,
                         int32_t ACaptionTextId, const std::string& ACaption);
  int32_t AddRadioButtonById(int32_t ATab, int32_t AGroup, int32_t AValue, const std::string& AKey,
                             int32_t ACaptionTextId);
  int32_t AddOrderedIDList(int32_t ATab, const std::string& AINIKey, bool AItemsAreTabs,
                           int32_t AControlID = -1, bool ASpaceBefore = false);
  // Raises "SC-CONTROL-ID <list> NOT AN ORDERED LIST - KIND=<k>" when AList
  // is no kind-32 or kind-33 record.
  int32_t AddOrderedIDListItem(int32_t ATab, int32_t AList, int32_t AItemId, const std::string& AKey,
                               int32_t ACaptionTextId, const std::string& ACaption);
  int32_t AddOrderedIDListItemById(int32_t ATab, int32_t AList, int32_t AItemId, const std::string& AKey,
                                   int32_t ACaptionTextId);
  // ADefaultText is the string id and ADefaultInt the integer id of the
  // default item; items follow with AddControlItem.
  int32_t AddIDComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefaultInt,
                        const std::string& ADefaultText, bool AWithCaption, const std::string& ACaption,
                        int32_t ACaptionTextId, int32_t AControlID = -1, bool AAllowEditing = false,
                        bool ASpaceBefore = false);
  int32_t AddIDComboBoxNoCaption(int32_t ATab, const std::string& AINIKey, int32_t ADefaultInt,
                                 const std::string& ADefaultText, int32_t AControlID = -1,
                                 bool AAllowEditing = false, bool ASpaceBefore = false);
  int32_t AddIDComboBoxById(int32_t ATab, const std::string& AINIKey, int32_t ADefaultInt,
                            const std::string& ADefaultText, int32_t ACaptionTextId, int32_t AControlID = -1,
                            bool AAllowEditing = false, bool ASpaceBefore = false);
  // Appends AValue to IntList, AKey to StrList and ACaptionTextId to
  // IntList2 of the control; returns the item's index.
  int32_t AddControlItem(int32_t AControl, int32_t AValue, const std::string& AKey, int32_t ACaptionTextId);
  // Kind 17: the items follow with AddControlItem (the key is the item text).
  int32_t AddComboBox(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultText,
                      int32_t ACaptionTextId, int32_t AControlID = -1, bool ASpaceBefore = false);
  int32_t AddNumberComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefault, int32_t AMin,
                            int32_t AMax, int32_t AStep, bool AWithCaption, int32_t ACaptionTextId,
                            int32_t AControlID = -1, bool AAllowEditing = false, bool ASpaceBefore = false);
  int32_t AddNumberComboBoxById(int32_t ATab, const std::string& AINIKey, int32_t ADefault, int32_t AMin,
                                int32_t AMax, int32_t AStep, int32_t ACaptionTextId, int32_t AControlID = -1,
                                bool AAllowEditing = false, bool ASpaceBefore = false);
  int32_t AddNumberComboBoxNoCaption(int32_t ATab, const std::string& AINIKey, int32_t ADefault, int32_t AMin,
                                     int32_t AMax, int32_t AStep, int32_t AControlID = -1,
                                     bool AAllowEditing = false, bool ASpaceBefore = false);
  // Kinds 21 (with caption line) and 20; IntParam = AProfile.
  int32_t AddFileFormatComboBox(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultExtension,
                                int32_t AProfile, bool AWithCaption, int32_t ACaptionTextId = -1,
                                int32_t AControlID = -1, bool ASpaceBefore = false);
  // ADefault: 0 left, 1 right, 2 center; the text is "" for any other number.
  int32_t AddAlignmentComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefault,
                               int32_t ACaptionTextId, int32_t AControlID = -1, bool ASpaceBefore = false);
  int32_t AddSizeTypeComboBox(int32_t ATab, const std::string& AINIKey, TSizeType ADefault,
                              int32_t ACaptionTextId, int32_t AControlID = -1, bool ASpaceBefore = false);
  // Kind 24: defaults the code and its short name; IntList = [auto detect, keep].
  // Raises "SC-CODEPAGE <code> NOT OFFERED - KEY=<key>" for a default the
  // box has no item for (64999, 65002, or 2 and 3 without their item).
  int32_t AddCodePageComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefaultCodePage,
                              int32_t ACaptionTextId, bool AShowItemAutoDetect = false,
                              bool AShowItemKeep = false, int32_t AControlID = -1, bool ASpaceBefore = false);
  // Kind 25: defaults the code and its short name; IntList = [auto detect,
  // keep, system, extended items].
  int32_t AddLineBreakComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefaultLineBreak,
                               int32_t ACaptionTextId, bool AShowItemAutoDetect = false,
                               bool AShowItemKeep = false, bool AShowItemSystem = false,
                               bool AShowExtendedItems = false, int32_t AControlID = -1,
                               bool ASpaceBefore = false);
  // Kinds 27 (with caption line) and 26; ADefaultStamp: 14 digits.
  int32_t AddDateTimeEdit(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultStamp,
                          bool AWithCaption, int32_t ACaptionTextId = -1, int32_t AControlID = -1,
                          bool ASpaceBefore = false);
  int32_t AddEditWithButton(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultText,
                            int32_t ACaptionTextId, int32_t AControlID = -1, bool ASpaceBefore = false);
  int32_t AddListView(int32_t ATab, int32_t AControlID = -1, bool ASpaceBefore = false);
  // Kind 30: IntParam = AColumnDefinition; appended to the view's Children.
  // Raises "SC-CONTROL-ID <view> NOT A LIST VIEW - KIND=<k>" for another kind.
  int32_t AddListViewColumn(int32_t ATab, int32_t AListView, int32_t AColumnDefinition, int32_t ACaptionTextId);
  // Kind 31: ValueInt and DefaultInt = AListView (which must be a list view).
  int32_t AddListButtonRow(int32_t ATab, int32_t AListView, int32_t AControlID = -1);

  // ---- Values -------------------------------------------------------------------

  // Each gives ADefault for an id outside the list; a gap record reads as
  // "" and 0.
  std::string GetValueText(int32_t AControlID, const std::string& ADefault) const;
  bool GetValueBool(int32_t AControlID, bool ADefault) const;  // ValueInt = 1
  int32_t GetValueInt(int32_t AControlID, int32_t ADefault) const;
  // 0 left, 1 right, 2 center; any other number gives ADefault.
  TAlignment GetValueAlignment(int32_t AControlID, TAlignment ADefault) const;
  // The numbers 0-2 (aspect ratio, colour depth) and 0-4 (resolution unit)
  // of the file list's formats; any other number gives ADefault.
  int32_t GetValueAspectRatioFormat(int32_t AControlID, int32_t ADefault) const;
  int32_t GetValueColorDepthFormat(int32_t AControlID, int32_t ADefault) const;
  int32_t GetValueResolutionUnit(int32_t AControlID, int32_t ADefault) const;
  // ValueInt 0-5 as a size type; any other number gives the best unit.
  TSizeType GetValueSizeType(int32_t AControlID, TSizeType ADefault) const;

  // The item ids of an ordered list in its current order; empty for an id
  // that names no ordered list. With AOnlyActive on a list of tabs only the
  // ids v with 0 < v < TabCount whose tab is active; on another list it
  // shows a debug text and gives nothing.
  void ReadOrderAsIntIDs(int32_t AControlID, bool AOnlyActive, TIntArray& AIDs) const;

  // The value of the radio button of group AGroup whose key is AKey, else
  // the group's DefaultInt (also for an id that names no radio group: 0).
  int32_t RadioValueOfKey(int32_t AGroup, const std::string& AKey) const;

  // The order (item control ids) an ordered list takes from a text of keys
  // joined with "|": known keys (first item of a key wins) and unused raw
  // item ids in their order, each item once; missing items follow in
  // declaration order; a result that still differs in size from the default
  // order is the default order.
  TIntArray TextToOrder(int32_t AList, const std::string& AText) const;
  // The keys of the current order joined with "|"; "" for an empty order.
  std::string OrderToText(int32_t AList) const;

  // ---- Changes --------------------------------------------------------------------

  // A user change of control AControlID with the value its control now
  // shows (nothing: a kind without value, or a radio button that became
  // unchecked). Ignored while values are pushed or for an id that names no
  // record. Marks the record Modified, stores the value (edits derive their
  // number from the text), hands a group radio button's value to its group
  // and fires OnCustomTabValueChange (or OnStandardTabValueChange) under the
  // active-tab rule.
  void ControlValueChange(int32_t AControlID, const std::optional<TSettingsContainerValue>& AValue);
  // The user rearranged an ordered list: AOrder (item control ids) becomes
  // its current order and OnCustomTabValueChange fires with "", 0 and 0,
  // whatever the tab's state. Modified and ValueText stay.
  void OrderedListRearranged(int32_t AControlID, const TIntArray& AOrder);
  // A button option control (kind 8) was clicked.
  void ButtonClick(int32_t AControlID);

  // ---- INI sections --------------------------------------------------------------

  // One section per tab with a section name, in tab order: "active" (not for
  // label tabs), "open", then the stored keys in id order. Values come
  // from the records.
  void SaveToINI(TDocINI& ADocument) const;
  // Reads the sections SaveToINI writes. A section missing from the
  // document leaves its tab's state and values as they are (its stored
  // records are marked Modified). A loaded text the container takes for a
  // record's default (LoadedDefaultText) leaves the record unmodified.
  // Ends by pushing the values.
  void LoadFromINI(const TDocINI& ADocument);
  // Defaults of every tab and record; Modified cleared; values pushed.
  virtual void ResetToDefaults();

  // ---- Controls -----------------------------------------------------------------

  // Registers the adapter of a kind (shared: one adapter may serve several
  // kinds); nullptr removes it.
  void SetKindAdapter(int32_t AKind, std::shared_ptr<TSettingsContainerKindAdapter> AAdapter);
  TSettingsContainerKindAdapter* KindAdapter(int32_t AKind) const;

  // Builds the option controls once (BuildControls), then pushes the values.
  virtual void CreateControls();
  // Pushes every record's value into its control (once the controls exist);
  // no value-change event fires meanwhile. Ends by refreshing the group
  // captions.
  void ApplyValuesToControls();

 protected:
  // Hooks for the widget; all do nothing here.
  virtual void TabAdded(int32_t /*ATabID*/) {}
  virtual void TabOpenApplied(int32_t /*ATabID*/) {}
  virtual void TabActiveApplied(int32_t /*ATabID*/) {}
  virtual void TabCaptionApplied(int32_t /*ATabID*/) {}
  virtual void TabVisibleApplied(int32_t /*ATabID*/) {}
  virtual void OptionButtonsCaptionApplied() {}
  virtual void BuildControls() {}
  // Loading: when AText is one of the record's default texts, the default
  // the record then holds (it stays unmodified and keeps following the
  // language); nothing for a text of the user's. Nothing here: every loaded
  // text counts as set.
  virtual std::optional<std::string> LoadedDefaultText(const TSettingsContainerControl& /*ARecord*/,
                                                       const std::string& /*AText*/) const {
    return std::nullopt;
  }

  TSettingsContainerTab& MutableTab(int32_t ATabID);
  // Sets Updating (changes reported meanwhile are ignored); returns the
  // previous state so that nested callers restore it.
  bool SetUpdating(bool AValue) {
    const bool old = FUpdating;
    FUpdating = AValue;
    return old;
  }

 private:
  // Raises the coded errors of the declaring routines.
  void CheckTabId(int32_t ATabID) const;
  TSettingsContainerControl& RecordOfKind(int32_t AControlID, bool (*AAccept)(int32_t),
                                          const char* AWhat);
  void MarkStoredRecordsModified(int32_t ATabID);
  void LoadRecord(TSettingsContainerControl& ARecord, int32_t AControlID, const std::string& AText);

  TSettingsContainerTabType FDefaultTabType = scTabTypeCheckBox;
  bool FDefaultTabOpen = false;
  TColor FColorTabContentBackground = 0x00FFFFFF;
  bool FShowOptionButtons = true;
  bool FShowNumberOfCheckedTabs = true;
  bool FOpenWithCheckBox = true;
  bool FExecuteValueChangeOnlyIfTabActive = true;
  std::string FStrCaptionOptionButtons = "Options";
  std::string FURLAppendix;
  std::string FURLAppendixForURLPart;

  bool FControlsCreated = false;
  bool FUpdating = false;
  int32_t FGroupTabIndex = -1;
  TSettingsContainerTabArray FTabList;
  TSettingsContainerControls FControlList;
  TSettingsContainerVirtualListViewColumnDefinitions FColumnDefinitions;
  std::map<int32_t, std::shared_ptr<TSettingsContainerKindAdapter>> FAdapters;
};

// ---------------------------------------------------------------------------
// The widget
// ---------------------------------------------------------------------------

// The tag of a control: the control id (option controls) or tab id (header
// controls) it stands for; -1 when none was set.
void SetSettingsContainerTag(QObject* AObject, int32_t ATag);
int32_t SettingsContainerTag(const QObject* AObject);

// Whether a tab's header control (TabHeaderControl) shows its caption cut
// short for want of room; the whole caption is then its tooltip.
bool SettingsContainerHeaderElided(const QWidget* AHeaderControl);

// The scroll position that shows the page rows ATop..ABottom in a view of
// AViewHeight rows scrolled to AValue: AValue when they show whole already,
// else the least move that shows them whole, or ATop when they are taller
// than the view (their header stays in sight).
int SettingsContainerScrollToShow(int AValue, int AViewHeight, int ATop, int ABottom);

class TSettingsContainer : public QWidget, public TSettingsContainerCore {
 public:
  static constexpr int kStartWidth = 150;
  static constexpr int kStartHeight = 300;
  static constexpr int kWheelDivisor = 10;  // a wheel notch of 120 scrolls 12 pixels

  explicit TSettingsContainer(QWidget* AParent = nullptr);
  ~TSettingsContainer() override;

  QScrollArea* ScrollBox() const { return FScrollBox; }
  // The panels and header controls of a tab; nullptr for an unknown id.
  TRawPanel* TabOuterPanel(int32_t ATabID) const;
  TRawPanel* TabHeaderPanel(int32_t ATabID) const;
  TRawPanel* TabContentPanel(int32_t ATabID) const;
  TAlignLayout* TabContentLayout(int32_t ATabID) const;
  QWidget* TabHeaderControl(int32_t ATabID) const;
  QWidget* TabOptionControl(int32_t ATabID) const;

  // Scrolls the page on wheel events over AWidget (the event is consumed).
  void InstallWheelHandler(QWidget* AWidget);
  // Scrolls the page, once it is laid out again, so that the tab shows
  // whole (SettingsContainerScrollToShow). Opening a tab by the user (its
  // options button, header or group arrow) does this on its own.
  void ScrollTabIntoView(int32_t ATabID);
  // The left indent of the option controls: the width of "ww" in the
  // container's font.
  int ControlIndent() const;
  // The exclusive button group of a radio group's buttons; nullptr before
  // the controls are built or for another id.
  QButtonGroup* RadioButtonGroup(int32_t AGroupID) const;
  // A button of a list view's button row was clicked: 1 opens the
  // list-editing form with one field per column (its values are not taken
  // over), 2 does nothing, 3 deletes the selected rows, 4 clears the list.
  // Nothing happens unless the sender sits in a button row whose record
  // names a built list view.
  void ListButtonClick(QObject* ASender);
  // The change handler of a built option control: reads its value through
  // the kind's adapter and hands it to ControlValueChange. The sender's tag
  // is its control id.
  void ControlChanged(QObject* ASender);

 protected:
  void TabAdded(int32_t ATabID) override;
  void TabOpenApplied(int32_t ATabID) override;
  void TabActiveApplied(int32_t ATabID) override;
  void TabCaptionApplied(int32_t ATabID) override;
  void TabVisibleApplied(int32_t ATabID) override;
  void OptionButtonsCaptionApplied() override;
  // Builds the control of every record (see PlanSettingsContainerLayout).
  void BuildControls() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  struct TTabWidgets {
    TRawPanel* Outer = nullptr;
    TRawPanel* Header = nullptr;
    TRawPanel* Content = nullptr;
    TAlignLayout* ContentLayout = nullptr;
    QWidget* HeaderControl = nullptr;
    QWidget* OptionControl = nullptr;
  };
  const TTabWidgets* Widgets(int32_t ATabID) const;
  // After a user's action on a tab's header: scrolls to the tab when the
  // action opened it.
  void UserOpened(int32_t ATabID, bool AWasOpen);
  template <class T>
  T* Part(int32_t ATabID, T* TTabWidgets::*AMember) const {
    const TTabWidgets* w = Widgets(ATabID);
    return w ? w->*AMember : nullptr;
  }

  QScrollArea* FScrollBox = nullptr;
  TRawPanel* FScrollContent = nullptr;
  TAlignLayout* FScrollLayout = nullptr;
  std::vector<TTabWidgets> FTabWidgets;  // index = tab id
  std::map<int32_t, QButtonGroup*> FRadioGroups;  // radio group id -> its buttons
};

}  // namespace tally
