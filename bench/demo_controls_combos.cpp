// demo_controls combos [--lang N]: every combo box of the library.
//
// Focus starts in an ID box (records 1 "a" and 7 "b", set to 1 by code);
// next comes an editable number box (0 .. 10). The button at the end
// switches all boxes between English and German.
//
// State: ids_selected (the ID box's SelectedIntId), log (its events in order:
// selection(STRID,INTID) and change, joined by ";"), number_value (the number
// box's Value), step0_items (items of a number box for 0 .. 10 with interval
// 0) and huge_items (items of a box for the whole 32-bit range).
#include "demo_controls.h"

#include "controls/AlignmentComboBox.h"
#include "controls/AlignmentVerticalComboBox.h"
#include "controls/CodePageComboBox.h"
#include "controls/ComboBoxSpr.h"
#include "controls/EncodingDisplayNames.h"
#include "controls/FileFormatComboBox.h"
#include "controls/IDComboBox.h"
#include "controls/LineBreakComboBox.h"
#include "controls/NumberComboBox.h"
#include "controls/SizeTypeComboBox.h"
#include "controls/TextComboBox.h"
#include "lang/SprConsts.h"
#include "lang/SprResGlobal.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tally::demo {

namespace {

// Builds a form of combo boxes, wires their events to a status line and keeps an event log for the
// ID box. The order matters: boxes first, then the refresh lambda that reads them, then the
// handlers that call it, and last the language button and the state callback. The widgets are
// children of the window and the log is held by a shared pointer, so the lambdas can go on using
// them after the build function has returned. The final state is read from the widgets at exit,
// not collected along the way.
std::string JoinLog(const std::vector<std::string>& ALog) {
  std::string text;
  for (const std::string& entry : ALog) text += (text.empty() ? "" : ";") + entry;
  return text;
}

void BuildCombosPage(TDemoContext& AContext) {
  bool ok = false;
  int language = DemoArg(AContext, QStringLiteral("--lang"), QStringLiteral("0")).toInt(&ok);
  // Text that is no number falls back to English; a number is passed on unchecked, whatever its
  // value.
  if (!ok) language = kLanguageNumberEN;
  LoadLanguage(language);

  QWidget* window = AContext.Window;
  auto* form = new QFormLayout(window);
  // Shared because the event handlers and OnState outlive this function.
  auto log = std::make_shared<std::vector<std::string>>();

  auto* ids = new TComboBoxSpr(window);
  ids->setObjectName(QStringLiteral("ids"));
  ids->SetStyle(csDropDownList);
  ids->AddItem(-1, "Alpha (a, 1)", "a", 1);
  ids->AddItem(-1, "Bravo (b, 7)", "b", 7);
  // Selected before the handlers below are attached, so the log starts empty and holds later
  // events only.
  ids->SetSelectedIntId(1);
  ids->OnSelectionChange = [log](TComboBoxSpr&, const std::string& AStrId, int32_t AIntId) {
    log->push_back("selection(" + AStrId + "," + std::to_string(AIntId) + ")");
  };
  ids->OnChange = [log](TCustomComboBox&) { log->push_back("change"); };
  form->addRow(QStringLiteral("ID box (language-bound)"), ids);

  auto* number = new TNumberComboBox(window);
  number->setObjectName(QStringLiteral("number"));
  number->SetAllowEditing(true);
  form->addRow(QStringLiteral("Number, editable (0 .. 10)"), number);

  auto* idBox = new TIDComboBox(window);
  idBox->SetAllowEditing(false);
  // Gives the pairs key0/0, key1/10 and key2/20; the visible texts are written in a second pass by
  // index.
  for (int i = 0; i < 3; ++i) idBox->AddItem(-1, "key" + std::to_string(i), i * 10);
  for (int i = 0; i < idBox->Count(); ++i) idBox->SetItemText(i, "Written by the owner " + std::to_string(i));
  idBox->SetSelectedStrId("key1");
  form->addRow(QStringLiteral("ID box (texts by the owner)"), idBox);

  auto* alignment = new TAlignmentComboBox(window);
  form->addRow(QStringLiteral("Alignment"), alignment);
  auto* vertical = new TAlignmentVerticalComboBox(window);
  form->addRow(QStringLiteral("Vertical alignment"), vertical);
  auto* sizeType = new TSizeTypeComboBox(window);
  form->addRow(QStringLiteral("Size unit"), sizeType);

  auto* codePage = new TCodePageComboBox(window);
  codePage->SetDisplayNameFunc(GetEncodingDisplayNames);
  codePage->SetShowItemKeep(true);
  form->addRow(QStringLiteral("Encoding"), codePage);
  auto* lineBreak = new TLineBreakComboBox(window);
  lineBreak->SetDisplayNameFunc(GetLineBreakDisplayNames);
  lineBreak->SetShowItemSystem(true);
  form->addRow(QStringLiteral("Line break"), lineBreak);

  auto* pictures = new TFileFormatComboBox(window);
  pictures->SetProfile(ffpImgAllNew);
  form->addRow(QStringLiteral("Picture format"), pictures);
  auto* texts = new TFileFormatComboBox(window);
  texts->SetProfile(ffpTextDefNew);
  form->addRow(QStringLiteral("Text format (editable)"), texts);

  auto* textBox = new TTextComboBox(window);
  textBox->SetReplaceDecimalSeparatorForLanguage(true);
  for (const char* preset : {"<tab>", "<space>", "<linebreak>", "<empty>", "; ", "1.5"}) textBox->AddItem(preset);
  // Set before the handler is attached, so the "Replaced" label stays empty until the first
  // selection change after this.
  textBox->SetTextRaw("<tab>");
  auto* replaced = new QLabel(window);
  textBox->OnSelectionChange = [replaced](TTextComboBox&, const std::string& ARaw, const std::string& AReplaced) {
    std::string shown;
    // The loop variable is unsigned because a plain char may be negative for the bytes of
    // non-ASCII UTF-8 letters, which would then pass as control characters below 32.
    for (unsigned char c : AReplaced) shown += c < 32 ? "\\x" + std::to_string(c) : std::string(1, static_cast<char>(c));
    replaced->setText(QString::fromStdString(ARaw + "  ->  \"" + shown + "\""));
  };
  form->addRow(QStringLiteral("Text with placeholders"), textBox);
  form->addRow(QStringLiteral("Replaced"), replaced);

  auto* status = new QLabel(window);
  status->setObjectName(QStringLiteral("status"));
  form->addRow(QStringLiteral("Values"), status);
  // Captures the widget pointers by value, so it must come after the last box is created; the
  // copies stay valid as long as the window owns the widgets.
  const auto refresh = [=] {
    status->setText(QString::fromStdString(
        "ids=" + std::to_string(ids->SelectedIntId()) + " number=" + number->ValueAsString() +
        " align=" + alignment->AlignmentAsText() + " valign=" + vertical->AlignmentAsText() +
        " size=" + sizeType->SizeTypeAsString() + " cp=" + codePage->CodePageAsIsoString() +
        " lb=" + lineBreak->LineBreakAsIsoString() + " ext=" + pictures->Extension() + "/" + texts->Extension()));
  };
  // The boxes have different types, so the list names their common base class. The ID box is left
  // out because this assignment would replace its logging handler.
  for (TCustomComboBox* box : std::initializer_list<TCustomComboBox*>{
           number, idBox, alignment, vertical, sizeType, codePage, lineBreak, pictures, texts, textBox})
    box->OnChange = [refresh](TCustomComboBox&) { refresh(); };
  // Takes a copy of the logging handler first, since the next assignment overwrites it. The new
  // handler calls the copy and then refreshes, so a change is logged and shown.
  const auto idsChange = ids->OnChange;
  ids->OnChange = [idsChange, refresh](TCustomComboBox& ASender) {
    idsChange(ASender);
    refresh();
  };
  // Fills the status line once by hand, as the boxes were set up before their handlers existed.
  refresh();

  auto* switchLanguage = new QPushButton(QStringLiteral("Deutsch / English"), window);
  form->addRow(QString(), switchLanguage);
  QObject::connect(switchLanguage, &QPushButton::clicked, window, [=] {
    // The text box serves as the memory of the current language: German leads to English, anything
    // else to German. It must therefore get the new language below, or each click would choose the
    // same one again.
    const int next = textBox->Language() == kLanguageNumberDE ? kLanguageNumberEN : kLanguageNumberDE;
    // Loaded before the boxes are touched, because the ID, encoding and line break boxes are told
    // to renew themselves without being given a language number.
    LoadLanguage(next);
    ids->SetLanguage();
    codePage->RefreshItems();
    lineBreak->RefreshItems();
    pictures->SetLanguage(next);
    texts->SetLanguage(next);
    textBox->SetLanguage(next);
    const bool german = next == kLanguageNumberDE;
    // The two alignment boxes take their texts directly from here instead of a language number.
    alignment->SetLanguageTexts(german ? "Links" : "Left", german ? "Rechts" : "Right",
                                german ? "Zentriert" : "Center");
    vertical->SetLanguageTexts(german ? "Oben" : "Top", german ? "Unten" : "Bottom",
                               german ? "Mitte" : "Center");
    refresh();
  });

  // Two boxes built only for their item counts.
  auto* step0 = new TNumberComboBox(window);
  step0->SetValueInterval(0);
  // The box is in no layout, and as a child of the window it would appear on top of the form when
  // the window is shown.
  step0->hide();
  auto* huge = new TNumberComboBox(window);
  // The range spans 4,294,967,296 values, more than a 32-bit item count can hold, so huge_items
  // shows how the box deals with a range it cannot list in full.
  huge->SetValueMin(std::numeric_limits<int32_t>::min());
  huge->SetValueMax(std::numeric_limits<int32_t>::max());
  huge->hide();

  window->resize(720, 520);
  // Delayed until the event loop runs, which is after main has shown the window. With ids as the
  // context object, the call is dropped if the box is gone by then.
  QTimer::singleShot(0, ids, [ids] { ids->setFocus(Qt::OtherFocusReason); });

  // Runs while the window still exists, so reading the widgets here gives their values at the
  // moment of quitting.
  AContext.OnState = [=](TDemoState& AState) {
    AState.emplace_back("ids_selected", std::to_string(ids->SelectedIntId()));
    AState.emplace_back("log", JoinLog(*log));
    AState.emplace_back("number_value", std::to_string(number->Value()));
    AState.emplace_back("step0_items", std::to_string(step0->count()));
    AState.emplace_back("huge_items", std::to_string(huge->count()));
  };
}

}  // namespace

TALLY_DEMO_PAGE("combos", BuildCombosPage);

}  // namespace tally::demo
