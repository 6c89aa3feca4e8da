/*
 * Connects a settings container to the program's table of language texts. The Add methods register
 * tabs and controls by text id, CreateControls then has the base class build the widgets and
 * attaches encoding names and the folder button, and SetLanguage walks over the same records to
 * write the current texts into them. The ids kept in the records are what makes a later language
 * change possible; a negative id means that there is no text to follow. ResetToDefaults and
 * LoadedDefaultText apply the same idea to default values, so that an untouched default appears in
 * the current language.
 */
#include "controls/SettingsContainerSpr.h"

#include "controls/AlignmentComboBox.h"
#include "controls/CheckBoxML.h"
#include "controls/CodePageComboBox.h"
#include "controls/ColumnLabel.h"
#include "controls/EditWithButton.h"
#include "controls/EncodingDisplayNames.h"
#include "controls/FileFormatComboBox.h"
#include "controls/HTMLPanel.h"
#include "controls/IDComboBox.h"
#include "controls/LineBreakComboBox.h"
#include "controls/MultiLabel.h"
#include "controls/PaddingButton.h"
#include "controls/RadioButtonML.h"
#include "controls/SizeTypeComboBox.h"
#include "controls/VirtualListBox.h"
#include "controls/VirtualListView.h"
#include "lang/SprResGlobal.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <limits>

namespace tally {

namespace {

// Texts the container shows by itself.
constexpr int32_t kTextOptions = 19;
constexpr int32_t kTextEdit = 23;
constexpr int32_t kTextRemoveAll = 43;
constexpr int32_t kTextRemoveSelected = 45;
constexpr int32_t kTextBestUnit = 301;
constexpr int32_t kTextAdd = 438;
constexpr int32_t kTextLeft = 524;
constexpr int32_t kTextRight = 525;
constexpr int32_t kTextCenter = 530;

// A caption for a check box or radio button: every "&" shows as itself.
std::string LiteralAmpersands(const std::string& AText) {
  std::string result;
  result.reserve(AText.size());
  for (const char c : AText) {
    result += c;
    // Doubling keeps the sign visible where a single "&" would mark a shortcut letter: "R&D"
    // becomes "R&&D".
    if (c == '&') result += '&';
  }
  return result;
}

// The cast yields null for a null pointer as well as for a widget of another class, so a control
// without a caption label is simply passed over.
void SetCaptionLabel(QWidget* ALabel, const std::string& AText) {
  if (auto* label = qobject_cast<QLabel*>(ALabel)) label->setText(QString::fromStdString(AText));
}

// The stand-in until the program hands its own folder dialog over.
std::optional<std::string> PlatformFolderDialog(QWidget* AParent, const std::string& AInitialDir) {
  const QString folder = QFileDialog::getExistingDirectory(AParent, QString(), QString::fromStdString(AInitialDir));
  // Qt returns an empty string when the user cancels; nullopt lets FolderButtonClick tell this
  // from a chosen folder and keep the old value.
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

}  // namespace

TSettingsContainerSpr::TSettingsContainerSpr(QWidget* AParent)
    : TSettingsContainer(AParent), FFolderDialog(PlatformFolderDialog) {
  // The lambda captures nothing, which works because GetLanguageText is static: the texts belong
  // to the program and not to one container.
  OnGetText = [](int32_t ATextId) { return GetLanguageText(ATextId); };
}

TSettingsContainerSpr::~TSettingsContainerSpr() = default;

// Maps a program text number to a text id by adding kProgTextBase, so 5 gives kProgTextBase + 5.
// No number, a negative sum or a sum beyond int32_t gives -1, the value used here for "no text".
int32_t TSettingsContainerSpr::VariantToProgTextId(std::optional<int> AValue) {
  if (!AValue) return -1;
  // The sum is made in 64 bits so that a large number reaches the range check below instead of
  // overflowing.
  const int64_t id = static_cast<int64_t>(kProgTextBase) + *AValue;
  if (id < 0 || id > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(id);
}

std::string TSettingsContainerSpr::GetLanguageText(int32_t ATextId) { return Text(ATextId); }

int32_t TSettingsContainerSpr::AddTab(int32_t ATextId, const std::string& AINISection, int32_t ATabID,
                                      bool ADefaultValueActive, bool ADefaultValueOpen,
                                      TSettingsContainerTabType ATabType, int32_t AGroupMode, int32_t AOpenMode,
                                      bool ABoldCaption, bool ASpaceBefore,
                                      bool AExecuteValueChangeAlsoIfThisTabIsNotActive) {
  // The qualified name selects the base method, which takes the caption as a finished text rather
  // than as an id.
  const int32_t tab = TSettingsContainerCore::AddTab(Text(ATextId), AINISection, ATabID, ADefaultValueActive,
                                                     ADefaultValueOpen, ATabType, AGroupMode, AOpenMode,
                                                     ABoldCaption, ASpaceBefore,
                                                     AExecuteValueChangeAlsoIfThisTabIsNotActive);
  // The base call received only the text, so the id is stored separately; SetLanguage needs it to
  // translate the caption again.
  SetTabCaptionSprId(tab, ATextId);
  return tab;
}

int32_t TSettingsContainerSpr::AddTabProg(std::optional<int> AProgText, const std::string& AINISection,
                                          int32_t ATabID, bool ADefaultValueActive, bool ADefaultValueOpen,
                                          TSettingsContainerTabType ATabType, int32_t AGroupMode,
                                          int32_t AOpenMode, bool ABoldCaption, bool ASpaceBefore,
                                          bool AExecuteValueChangeAlsoIfThisTabIsNotActive) {
  const int32_t textId = VariantToProgTextId(AProgText);
  // A tab without a valid text is not added at all, and the caller gets -1 instead of a tab index.
  // The other Prog methods differ: they pass the -1 on as the text id.
  if (textId < 0) return -1;
  return AddTab(textId, AINISection, ATabID, ADefaultValueActive, ADefaultValueOpen, ATabType, AGroupMode,
                AOpenMode, ABoldCaption, ASpaceBefore, AExecuteValueChangeAlsoIfThisTabIsNotActive);
}

int32_t TSettingsContainerSpr::AddLabelProg(int32_t ATab, std::optional<int> AProgText, bool ASpaceBefore) {
  // With no program text the label is still requested, with id -1, and SetLanguage then leaves its
  // caption alone.
  return AddLabel(ATab, VariantToProgTextId(AProgText), ASpaceBefore);
}

int32_t TSettingsContainerSpr::AddLabeledEditProg(int32_t ATab, const std::string& AINIKey,
                                                  const std::string& ADefaultText, std::optional<int> AProgText,
                                                  int32_t AControlID, int32_t ADefaultTextId, bool ASpaceBefore) {
  // Only the caption number is shifted by kProgTextBase; ADefaultTextId is already a full text id
  // and goes through unchanged.
  return AddLabeledEdit(ATab, AINIKey, ADefaultText, VariantToProgTextId(AProgText), AControlID, ADefaultTextId,
                        ASpaceBefore);
}

int32_t TSettingsContainerSpr::AddCheckBoxProg(int32_t ATab, const std::string& AINIKey, bool ADefault,
                                               std::optional<int> AProgText, int32_t AControlID,
                                               bool ASpaceBefore) {
  return AddCheckBox(ATab, AINIKey, ADefault, VariantToProgTextId(AProgText), AControlID, ASpaceBefore);
}

int32_t TSettingsContainerSpr::AddRadioButtonProg(int32_t ATab, int32_t AGroup, int32_t AValue,
                                                  const std::string& AKey, std::optional<int> AProgText) {
  return AddRadioButtonById(ATab, AGroup, AValue, AKey, VariantToProgTextId(AProgText));
}

int32_t TSettingsContainerSpr::AddOrderedIDListItem(int32_t ATab, int32_t AList, int32_t AItemId,
                                                    const std::string& AKey, int32_t ATextId) {
  // ATextId is used as it stands here, while the Prog variant below first converts its number.
  return AddOrderedIDListItemById(ATab, AList, AItemId, AKey, ATextId);
}

int32_t TSettingsContainerSpr::AddOrderedIDListItemProg(int32_t ATab, int32_t AList, int32_t AItemId,
                                                        const std::string& AKey, std::optional<int> AProgText) {
  return AddOrderedIDListItemById(ATab, AList, AItemId, AKey, VariantToProgTextId(AProgText));
}

int32_t TSettingsContainerSpr::AddIDComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefaultInt,
                                             const std::string& ADefaultText, int32_t ATextId, int32_t AControlID,
                                             bool AAllowEditing, bool ASpaceBefore) {
  return AddIDComboBoxById(ATab, AINIKey, ADefaultInt, ADefaultText, ATextId, AControlID, AAllowEditing,
                           ASpaceBefore);
}

int32_t TSettingsContainerSpr::AddControlItemProg(int32_t AControl, int32_t AValue, const std::string& AKey,
                                                  std::optional<int> AProgText) {
  return AddControlItem(AControl, AValue, AKey, VariantToProgTextId(AProgText));
}

int32_t TSettingsContainerSpr::AddSizeTypeComboBox(int32_t ATab, const std::string& AINIKey, TSizeType ADefault,
                                                   int32_t ATextId, int32_t AControlID) {
  // The qualified name reaches the base version, which takes one more argument; this class fixes
  // it to false.
  return TSettingsContainerCore::AddSizeTypeComboBox(ATab, AINIKey, ADefault, ATextId, AControlID, false);
}

int32_t TSettingsContainerSpr::AddNumberComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefault,
                                                 int32_t AMin, int32_t AMax, int32_t AStep, int32_t ATextId,
                                                 int32_t AControlID, bool AAllowEditing, bool ASpaceBefore) {
  return AddNumberComboBoxById(ATab, AINIKey, ADefault, AMin, AMax, AStep, ATextId, AControlID, AAllowEditing,
                               ASpaceBefore);
}

void TSettingsContainerSpr::CreateControls() {
  // A repeated call must not build the widgets or attach the handlers again.
  if (ControlsCreated()) return;
  // The base class has to run first, because the loop below works on the widget pointers in the
  // records.
  TSettingsContainer::CreateControls();
  for (int32_t id = 0; id < ControlCount(); ++id) {
    if (!IsControl(id)) continue;
    TSettingsContainerControl& r = Control(id);
    switch (r.Kind) {
      case sckCodePageComboBox:
        // Casting a null pointer gives null, so a record without a widget is skipped here and in
        // the cases below.
        if (auto* box = dynamic_cast<TCodePageComboBox*>(r.Control)) box->SetDisplayNameFunc(GetEncodingDisplayNames);
        break;
      case sckLineBreakComboBox:
        if (auto* box = dynamic_cast<TLineBreakComboBox*>(r.Control)) box->SetDisplayNameFunc(GetLineBreakDisplayNames);
        break;
      case sckEditWithButton:
        if (auto* edit = dynamic_cast<TEditWithButton*>(r.Control)) {
          // Captures the id and not the record reference, so each click looks the record up afresh
          // in FolderButtonClick.
          edit->OnButtonClick = [this, id](TEditWithButton&) { FolderButtonClick(id); };
        }
        break;
      case sckCheckBox:
        // Without a text id the declared caption stays: the builder's
        // placeholder suffix is never replaced for such a box.
        if (r.CaptionTextId < 0) {
          if (auto* box = dynamic_cast<TCheckBoxML*>(r.Control)) box->SetCaption(LiteralAmpersands(r.Caption));
        }
        break;
      default:
        break;
    }
  }
}

// Text takes no language argument, so the captions come from whatever the table holds at the time
// of the call. ALanguage itself is only stored and handed to the file format boxes. With an empty
// table the number is remembered but no control is touched, so the call has to be repeated once
// texts are present.
void TSettingsContainerSpr::SetLanguage(int32_t ALanguage) {
  FLanguage = ALanguage;
  if (LanguageTextCount() == 0) return;
  // Painting is held back while many widgets change. The earlier state is remembered and restored
  // at the end, so a caller that had already switched painting off keeps it off.
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  // Texts written into the controls are no user changes.
  const bool wasUpdating = SetUpdating(true);

  SetStrCaptionOptionButtons(Text(kTextOptions));
  for (int32_t tab = 0; tab < TabCount(); ++tab) {
    // A tab added with a plain caption has the id -1 and keeps that caption.
    if (Tab(tab).CaptionSprId != -1) SetTabCaption(tab, Text(Tab(tab).CaptionSprId));
  }

  for (int32_t id = 0; id < ControlCount(); ++id) {
    if (!IsControl(id)) continue;
    TSettingsContainerControl& r = Control(id);
    QWidget* c = r.Control;
    const bool hasCaption = r.CaptionTextId >= 0;
    // Fetched even when the id is negative, so t may be used only behind a hasCaption test.
    const std::string t = Text(r.CaptionTextId);

    // Records with neither a caption id nor a default text id come here: lists and button rows,
    // whose texts sit in their columns, items or buttons. A record with just one of the two ids
    // takes the else branch, where hasCaption guards the caption and the default text is handled
    // separately.
    if (r.CaptionTextId == -1 && r.DefaultTextId == -1) {
      switch (r.Kind) {
        case sckListView:
          if (auto* view = dynamic_cast<TVirtualListView*>(c)) {
            for (size_t j = 0; j < r.Children.size(); ++j) {
              const int32_t column = r.Children[j];
              if (!IsControl(column) || Control(column).CaptionTextId < 0) continue;
              // The column number is the position in Children, and skipped children still count:
              // if the second of three has no text id, columns 0 and 2 are set and column 1 keeps
              // its caption.
              view->SetColumnCaption(vlvColCustomStr, static_cast<int32_t>(j), Text(Control(column).CaptionTextId));
            }
            view->viewport()->update();
          }
          break;
        case sckListButtonRow:
          if (c) {
            // The order must match the button tags, which start at 1: tag 1 takes texts[0], the
            // add text, and tag 4 takes texts[3], the remove-all text.
            const std::string texts[] = {Text(kTextAdd) + "...", Text(kTextEdit) + "...", Text(kTextRemoveSelected),
                                         Text(kTextRemoveAll)};
            for (auto* button : c->findChildren<TPaddingButton*>()) {
              const int32_t n = SettingsContainerTag(button);
              // The range test protects the array index; a button with another tag keeps its text.
              if (n >= 1 && n <= 4) button->setText(QString::fromStdString(texts[n - 1]));
            }
          }
          break;
        case sckOrderedIDList:
        case sckOrderedTabList:
          if (auto* box = dynamic_cast<TVirtualListBox*>(c)) {
            for (TVirtualListBoxItem& item : box->Items()) {
              // Items with a negative id carry a text of their own, which must survive a language
              // change.
              if (item.CaptionID >= 0) item.Text = Text(item.CaptionID);
            }
            // The items were changed directly through the reference, so a repaint is requested
            // explicitly.
            box->viewport()->update();
          }
          break;
        default:
          break;
      }
    } else {
      switch (r.Kind) {
        case sckText:
        case sckLabel:
          if (!hasCaption) break;
          r.Caption = t;
          if (auto* label = qobject_cast<QLabel*>(c)) label->setText(QString::fromStdString(t));
          break;
        case sckButton:
          if (!hasCaption) break;
          r.Caption = t;
          if (auto* button = qobject_cast<QAbstractButton*>(c)) button->setText(QString::fromStdString(t));
          break;
        case sckColumnLabel:
          if (!hasCaption) break;
          r.Caption = t;
          if (auto* label = dynamic_cast<TColumnLabel*>(c)) label->SetCaption(t);
          break;
        case sckHTMLPanel:
          if (!hasCaption) break;
          r.Caption = t;
          if (auto* html = dynamic_cast<THTMLPanel*>(c)) {
            // Both appendices are set before the HTML, so they are in place when the panel
            // receives its new text.
            html->SetURLAppendix(URLAppendix());
            html->SetURLAppendixForURLPart(URLAppendixForURLPart());
            html->SetHTML(t);
          }
          break;
        case sckCheckBox:
        case sckRadioButton:
        case sckGroupRadioButton:
          if (!hasCaption) break;
          r.Caption = t;
          // The three kinds share this case, so both widget classes are tried; the cast that does
          // not fit gives null and does nothing.
          if (auto* box = dynamic_cast<TCheckBoxML*>(c)) box->SetCaption(LiteralAmpersands(t));
          if (auto* radio = dynamic_cast<TRadioButtonML*>(c)) radio->SetCaption(LiteralAmpersands(t));
          break;
        case sckLabeledEdit:
        case sckEditPlain:
        case sckLabeledMemo:
        case sckLabeledIDComboBox:
        case sckComboBox:
        case sckLabeledNumberComboBox:
        case sckLabeledFileFormatComboBox:
        case sckAlignmentComboBox:
        case sckSizeTypeComboBox:
        case sckCodePageComboBox:
        case sckLineBreakComboBox:
        case sckLabeledDateTimeEdit:
        case sckEditWithButton:
          if (!hasCaption) break;
          r.Caption = t;
          // The colon goes only to the visible label; r.Caption stays without it, so "Size" is
          // stored and "Size:" is shown.
          SetCaptionLabel(r.CaptionLabel, t + ":");
          break;
        case sckMultiLabelEdit:
          if (!hasCaption) break;
          r.Caption = t;
          if (auto* label = dynamic_cast<TMultiLabel*>(r.CaptionLabel)) {
            // The label's two sides have their own text ids in IntList, left first and right
            // second; t goes only into the record. A missing entry is looked up as -1, which keeps
            // the access within the list.
            label->SetCaptionLeft(Text(r.IntList.empty() ? -1 : r.IntList[0]) + ":");
            label->SetCaptionCenter("");
            label->SetCaptionRight(Text(r.IntList.size() < 2 ? -1 : r.IntList[1]));
          }
          break;
        default:
          break;
      }
      // Default texts follow the language until the user or a file set the value.
      if (IsSettingsContainerEditKind(r.Kind) && r.DefaultTextId >= 0 && !r.Modified) {
        // Default and value are set together so that the two still match after the switch. A field
        // with Modified set is left out, since its text is no longer the default.
        r.DefaultText = r.ValueText = Text(r.DefaultTextId);
        if (auto* edit = qobject_cast<QLineEdit*>(c)) {
          edit->setText(QString::fromStdString(r.ValueText));
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) {
          memo->setPlainText(QString::fromStdString(r.ValueText));
        }
      }
    }

    // The boxes' own item texts follow the language whatever the caption.
    switch (r.Kind) {
      case sckLabeledFileFormatComboBox:
      case sckFileFormatComboBox:
        // A labeled box passes through both switches: its caption label was written above, and its
        // item texts are renewed here.
        if (auto* box = dynamic_cast<TFileFormatComboBox*>(c)) box->SetLanguage(ALanguage);
        break;
      case sckAlignmentComboBox:
        if (auto* box = dynamic_cast<TAlignmentComboBox*>(c)) {
          box->SetLanguageTexts(Text(kTextLeft), Text(kTextRight), Text(kTextCenter));
        }
        break;
      case sckSizeTypeComboBox:
        if (auto* box = dynamic_cast<TSizeTypeComboBox*>(c)) box->SetStrBestUnit(Text(kTextBestUnit));
        break;
      case sckCodePageComboBox:
        if (auto* box = dynamic_cast<TCodePageComboBox*>(c)) box->RefreshItems();
        break;
      case sckLineBreakComboBox:
        if (auto* box = dynamic_cast<TLineBreakComboBox*>(c)) box->RefreshItems();
        break;
      case sckIDComboBox:
      case sckLabeledIDComboBox:
        if (auto* box = dynamic_cast<TIDComboBox*>(c)) {
          for (int j = 0; j < box->Count(); ++j) {
            const int32_t textId = box->GetTextId(j);
            // An item without a text id is given its own caption again, so only translated items
            // change.
            box->SetItemText(j, textId >= 0 ? Text(textId) : box->GetCaption(j));
          }
          box->update();
        }
        break;
      default:
        break;
    }
  }

  // The flag returns to its former value, not simply to false, so an update already running in the
  // caller stays marked as one.
  SetUpdating(wasUpdating);
  UpdateGroupCaptions();
  // Comes last so that the group captions are also written while painting is held back and
  // everything appears together.
  setUpdatesEnabled(updates);
}

void TSettingsContainerSpr::ResetToDefaults() {
  // Default texts are renewed before the base class resets, so it finds them in the current
  // language. Unlike in SetLanguage, Modified plays no part, because a reset is meant for changed
  // fields too. With an empty table the stored defaults stay as they are.
  if (LanguageTextCount() > 0) {
    for (int32_t id = 0; id < ControlCount(); ++id) {
      if (!IsControl(id)) continue;
      TSettingsContainerControl& r = Control(id);
      if (r.DefaultTextId != -1) r.DefaultText = Text(r.DefaultTextId);
    }
  }
  TSettingsContainer::ResetToDefaults();
}

// Recognises a loaded text that is really a default saved under another language and returns the
// current wording for it. If a file holds "New folder" and the table now has "Neuer Ordner" for
// that id, the result is "Neuer Ordner". For a text matching no language, a kind that is not an
// edit or a record without a default id, the result is nullopt.
std::optional<std::string> TSettingsContainerSpr::LoadedDefaultText(const TSettingsContainerControl& ARecord,
                                                                    const std::string& AText) const {
  if (!IsSettingsContainerEditKind(ARecord.Kind) || ARecord.DefaultTextId < 0) return std::nullopt;
  // Valid ids end one below the count: with 10 texts, id 9 passes and id 10 is turned away before
  // the lookup.
  if (LanguageTextCount() <= ARecord.DefaultTextId) return std::nullopt;
  const std::string& current = Text(ARecord.DefaultTextId);
  // The current language is compared first, so the search through the languages runs only when
  // that fails.
  if (AText != current && !IsTextOfSomeLanguage(ARecord.DefaultTextId, AText)) return std::nullopt;
  return current;
}

// Runs when the button of an edit is clicked: offers the stored value as the starting folder and
// writes the choice back. Without a dialog function, or when the dialog is cancelled, the value
// stays unchanged.
void TSettingsContainerSpr::FolderButtonClick(int32_t AControlID) {
  if (!IsControl(AControlID) || !FFolderDialog) return;
  TSettingsContainerControl& r = Control(AControlID);
  const std::optional<std::string> folder = FFolderDialog(this, r.ValueText);
  // The dialog can process events while it is open, so the controls may have changed meanwhile.
  // The id is therefore checked again, and the record is fetched anew below instead of using r.
  if (!folder || !IsControl(AControlID)) return;
  // The record is written before the widget, so it already holds the new folder when the edit
  // reports its change.
  Control(AControlID).ValueText = *folder;
  if (auto* edit = dynamic_cast<TEditWithButton*>(Control(AControlID).Control)) {
    // The edit reports the change itself when its text changes.
    edit->SetValue(*folder);
  }
}

}  // namespace tally
