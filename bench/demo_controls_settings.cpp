// demo_controls pages of the settings container:
//   settings  [--load FILE] [--save FILE] [--language N] [--quit] a
//             language-bound settings container with a label tab "General",
//             the check-box tabs "Column name", "Structure", "Order" and
//             "Text", all inactive and closed by default, a label tab
//             "Labels" (an edit whose default text follows the language) and
//             an open label tab holding one control of every other kind.
//             --load reads FILE into it before the controls are built;
//             --language loads language N (English without it) and applies
//             it once the controls are built; --save writes the container
//             to FILE when the page ends. With --quit the page ends at once,
//             without showing its window. Prints loaded=, saved=,
//             language=, every tab's <section>.active and <section>.open and
//             every stored value as <section>.<key>=.
#include "demo_controls.h"

#include "controls/SettingsContainerSpr.h"
#include "core/QKLDocINI.h"
#include "core/QKLTextFiles.h"
#include "lang/SprConsts.h"
#include "lang/SprResGlobal.h"

#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace tally;
using namespace tally::demo;

namespace {

// Library text ids the demo's captions use.
constexpr int32_t kTextOptions = 19, kTextDate = 88, kTextTime = 89, kTextLineBreaks = 102, kTextYes = 147,
                  kTextNo = 148, kTextName = 190, kTextType = 191, kTextSize = 193, kTextPath = 196,
                  kTextFolder = 200, kTextFileFormat = 240, kTextFormat = 241, kTextEncoding = 242,
                  kTextDescription = 263, kTextUnit = 299, kTextNumber = 327, kTextText = 478, kTextColumns = 491,
                  kTextColor = 517, kTextAlignment = 528, kTextWidth = 543, kTextComment = 608;

// One control of every kind but the labeled edit of "Labels".
void DeclareEveryKind(TSettingsContainerSpr& ASC) {
  // The returned index goes into every Add call below and also bounds the loop at the end, so tabs
  // added after this one would be missing from "tab_order".
  const int32_t tab = ASC.AddTab("Every kind", "kinds", -1, true, true, scTabTypeLabel, 0, 1);
  ASC.AddText(tab, "A text line of its own");
  ASC.AddLabel(tab, kTextDescription);
  ASC.AddColumnLabel(tab, "", kTextColumns);
  ASC.AddHTMLPanel(tab, "A mark-up panel: <b>bold</b>, a line break\r\nand a link to https://example.org/help", -1, true);
  ASC.AddEdit(tab, "edit", "plain edit");
  ASC.AddPlainEdit(tab, "plain_edit", "", kTextName);
  ASC.AddMultiLabelEdit(tab, "width", "100", kTextWidth, kTextUnit);
  ASC.AddButton(tab, -1, "&Button");
  ASC.AddMemo(tab, "memo", "a memo", 50, false);
  ASC.AddMemo(tab, "labeled_memo", "", 50, true, kTextComment);
  ASC.AddCheckBox(tab, "check", true, kTextYes);
  ASC.AddSingleRadioButton(tab, "single", false, kTextNo);
  // The group id ties the two buttons below together. The group is given 1, the number of its
  // "time" button.
  const int32_t group = ASC.AddRadioGroup(tab, "date_or_time", 1);
  ASC.AddRadioButtonById(tab, group, 0, "date", kTextDate);
  ASC.AddRadioButtonById(tab, group, 1, "time", kTextTime);
  // The qualifier calls the version in TSettingsContainerCore and bypasses one of the same name in
  // the derived class, which the labeled combo box below goes through. The number and the text
  // passed here, 1 and "type", have to agree with the second item added next.
  const int32_t ids = ASC.TSettingsContainerCore::AddIDComboBox(tab, "ids", 1, "type", false, "", -1);
  ASC.AddControlItem(ids, 0, "name", kTextName);
  ASC.AddControlItem(ids, 1, "type", kTextType);
  const int32_t labeledIds = ASC.AddIDComboBox(tab, "labeled_ids", 1, "path", kTextFormat);
  ASC.AddControlItem(labeledIds, 0, "size", kTextSize);
  ASC.AddControlItem(labeledIds, 1, "path", kTextPath);
  const int32_t combo = ASC.AddComboBox(tab, "color", "red", kTextColor);
  // All three items share the number 0, so only their texts tell them apart.
  for (const char* color : {"red", "green", "blue"}) ASC.AddControlItem(combo, 0, color, -1);
  ASC.AddNumberComboBoxNoCaption(tab, "number", 5, 1, 10, 1);
  ASC.AddNumberComboBox(tab, "labeled_number", 3, 1, 9, 1, kTextNumber);
  ASC.AddFileFormatComboBox(tab, "format", "txt", 6, false);
  ASC.AddFileFormatComboBox(tab, "labeled_format", "png", 2, true, kTextFileFormat);
  ASC.AddAlignmentComboBox(tab, "alignment", 0, kTextAlignment);
  ASC.AddSizeTypeComboBox(tab, "unit", sizeTypeKB, kTextUnit);
  ASC.AddCodePageComboBox(tab, "codepage", 65001, kTextEncoding, true, true);
  ASC.AddLineBreakComboBox(tab, "linebreak", kLineBreakSystem, kTextLineBreaks, true, true, true, true);
  ASC.AddDateTimeEdit(tab, "stamp", "20240102030405", false);
  ASC.AddDateTimeEdit(tab, "labeled_stamp", "20240102030405", true, kTextDate);
  ASC.AddEditWithButton(tab, "folder", "/tmp", kTextFolder);
  // Definitions are created first, because AddListViewColumn refers to them by id. The list view's
  // own id is then needed by its columns and by the button row.
  const int32_t oneLine = ASC.AddColumnDefinition(0, kTextName);
  const int32_t memo = ASC.AddColumnDefinition(1, kTextComment);
  const int32_t option = ASC.AddColumnDefinition(2, kTextYes);
  const int32_t view = ASC.AddListView(tab);
  ASC.AddListViewColumn(tab, view, oneLine, kTextName);
  ASC.AddListViewColumn(tab, view, memo, kTextComment);
  ASC.AddListViewColumn(tab, view, option, kTextYes);
  ASC.AddListButtonRow(tab, view);
  const int32_t idOrder = ASC.AddOrderedIDList(tab, "id_order", false);
  ASC.AddOrderedIDListItem(tab, idOrder, 1, "name", kTextName);
  ASC.AddOrderedIDListItem(tab, idOrder, 2, "size", kTextSize);
  ASC.AddOrderedIDListItem(tab, idOrder, 3, "path", kTextPath);
  const int32_t tabOrder = ASC.AddOrderedIDList(tab, "tab_order", true);
  // Takes the tabs declared earlier, from index 1 up to but not including this one. If this tab
  // has index 6, tabs 1 to 5 are listed and tab 0 is not. Section names serve as the item keys and
  // the tabs' captions as the visible text.
  for (int32_t t = 1; t < tab; ++t) {
    ASC.AddOrderedIDListItem(tab, tabOrder, t, ASC.Tab(t).INISection, -1, ASC.Tab(t).Caption);
  }
}

void Declare(TSettingsContainerSpr& ASC) {
  const int32_t general = ASC.AddTab("General", "general", -1, false, false, scTabTypeLabel);
  ASC.AddEdit(general, "path_max_len", "65");
  ASC.AddCheckBox(general, "x", true);

  const int32_t columnName = ASC.AddTab("Column name", "column_name", -1, false, false, scTabTypeCheckBox);
  ASC.AddCheckBox(columnName, "x", true);
  ASC.AddEdit(columnName, "len", " 65");

  const int32_t structure = ASC.AddTab("Structure", "structure", -1, false, false, scTabTypeCheckBox);
  // The group's 0 is the number of the "flat" button. Numbers and key texts of the buttons must
  // stay paired, as both appear in the report.
  const int32_t format = ASC.AddRadioGroup(structure, "format", 0);
  ASC.AddRadioButton(structure, format, 0, "flat", -1, "Flat");
  ASC.AddRadioButton(structure, format, 1, "tree", -1, "Tree");
  ASC.AddRadioButton(structure, format, 2, "grouped", -1, "Grouped");

  const int32_t order = ASC.AddTab("Order", "order", -1, false, false, scTabTypeCheckBox);
  const int32_t list = ASC.AddOrderedIDList(order, "order", false);
  ASC.AddOrderedIDListItem(order, list, 1, "a", -1, "A");
  ASC.AddOrderedIDListItem(order, list, 2, "b", -1, "B");
  ASC.AddOrderedIDListItem(order, list, 3, "c", -1, "C");

  const int32_t text = ASC.AddTab("Text", "text", -1, false, false, scTabTypeCheckBox);
  ASC.AddCodePageComboBox(text, "codepage", 65001, -1);

  const int32_t labels = ASC.AddTab("Labels", "labels", -1, true, true, scTabTypeLabel, 0, 1);
  // Text() is evaluated now, in the language loaded at this moment, so a language has to be loaded
  // before Declare runs. The same id is passed again at the end, which lets the default follow a
  // later language change.
  ASC.AddLabeledEdit(labels, "caption", Text(kTextOptions), kTextText, -1, kTextOptions);

  // Must stay last, because it lists the tabs declared above.
  DeclareEveryKind(ASC);
}

void State(const TSettingsContainerSpr& ASC, TDemoState& AState) {
  AState.emplace_back("language", std::to_string(ASC.Language()));
  for (const TSettingsContainerTab& tab : ASC.Tabs()) {
    AState.emplace_back(tab.INISection + ".active", BoolToStr01(tab.TabActive));
    AState.emplace_back(tab.INISection + ".open", BoolToStr01(tab.TabOpen));
  }
  const TSettingsContainerControls& records = ASC.Controls();
  // A record's position in the vector is its control id, which is why the loop counts instead of
  // using a range.
  for (size_t id = 0; id < records.size(); ++id) {
    const TSettingsContainerControl& record = records[id];
    // Leaves out unused slots, controls that store nothing and records without a key. The test
    // comes before the tab lookup, so an unused slot's TabIndex is never used.
    if (!record.InUse || !record.Stored || record.INIKey.empty()) continue;
    const std::string key = ASC.Tab(record.TabIndex).INISection + "." + record.INIKey;
    const auto controlId = static_cast<int32_t>(id);
    // An ordered list reports its order as text, other kinds their ValueText. Each record yields
    // two pairs: key "format" in section "structure" becomes "structure.format" and
    // "structure.format.int".
    AState.emplace_back(key, IsSettingsContainerOrderedList(record.Kind) ? ASC.OrderToText(controlId)
                                                                         : record.ValueText);
    AState.emplace_back(key + ".int", std::to_string(record.ValueInt));
  }
}

// The order of steps matters: load English, declare the records, read the INI into them, build the
// controls, then switch the language. OnState later reports from the same container.
void SettingsPage(TDemoContext& AContext) {
  auto* layout = new QVBoxLayout(AContext.Window);
  bool numeric = false;
  // A missing option reads as "0", which counts as numeric. Only text that is no number, such as
  // "abc", reaches the fallback on the next line.
  int32_t language = DemoArg(AContext, QStringLiteral("--language"), QStringLiteral("0")).toInt(&numeric);
  if (!numeric) language = kLanguageNumberEN;
  LoadLanguage(kLanguageNumberEN);  // the declared defaults are English
  auto* sc = new TSettingsContainerSpr(AContext.Window);
  layout->addWidget(sc);
  AContext.Window->resize(460, 600);
  // Comes before the INI is read, so that the tabs and keys it fills are already known.
  Declare(*sc);

  // Three outcomes are kept apart: "none" when no file was asked for, "1" when it was read and "0"
  // when reading failed.
  auto loaded = std::make_shared<std::string>("none");
  const std::string loadPath = DemoArg(AContext, QStringLiteral("--load")).toStdString();
  if (!loadPath.empty()) {
    TDocINI document;
    const bool ok = document.LoadFromFile(loadPath);
    *loaded = ok ? "1" : "0";
    if (ok) sc->LoadFromINI(document);  // a missing or unreadable file changes nothing
  }
  // Built only now, so the controls start from the loaded values where there are any and from the
  // declared defaults otherwise.
  sc->CreateControls();
  // The language's texts must be loaded before the container is told to switch to it.
  LoadLanguage(language);
  sc->SetLanguage(language);

  const std::string savePath = DemoArg(AContext, QStringLiteral("--save")).toStdString();
  // Saving is part of reporting: each call of this lambda writes the file again when a path was
  // given. The path is captured by copy because the local variable is gone by then.
  AContext.OnState = [sc, loaded, savePath](TDemoState& AState) {
    std::string saved = "none";
    if (!savePath.empty()) {
      // Starts from an empty document, so whatever the target file held before is not merged in.
      TDocINI document;
      sc->SaveToINI(document);
      saved = document.SaveToFile(savePath) ? "1" : "0";
    }
    AState.emplace_back("loaded", *loaded);
    AState.emplace_back("saved", saved);
    State(*sc, AState);
  };

  if (AContext.Args.contains(QStringLiteral("--quit"))) {
    // With this attribute Qt treats the window as shown without putting it on the screen. It has
    // to be set before the window is shown.
    AContext.Window->setAttribute(Qt::WA_DontShowOnScreen);
    // Queued instead of called directly, so that it runs from the event loop after this function
    // has returned. With the window as context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, AContext.Window, AContext.Quit);
  }
}

}  // namespace

// SettingsPage sits in the unnamed namespace and cannot be named from other source files, so the
// registration has to stay in this one.
TALLY_DEMO_PAGE("settings", SettingsPage);
