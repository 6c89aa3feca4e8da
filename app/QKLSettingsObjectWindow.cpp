#include "app/QKLSettingsObjectWindow.h"

#include "app/QKLSystemIntegrationDialogsSpr.h"
#include "controls/AlignmentComboBox.h"
#include "controls/AlignmentVerticalComboBox.h"
#include "controls/CheckBoxML.h"
#include "controls/CodePageComboBox.h"
#include "controls/ColorEdit.h"
#include "controls/FontNameEditSpr.h"
#include "controls/HTMLPanel.h"
#include "controls/PaddingButton.h"
#include "controls/QKLControlArranger.h"
#include "controls/QKLControlHelpers.h"
#include "controls/RadioButtonML.h"
#include "core/QKLTextFiles.h"
#include "lang/SprResGlobal.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace tally {

namespace {

constexpr const char* kTagProperty = "tag";
// Controls anchored to the right keep this distance to their page's right edge.
constexpr const char* kRightMarginProperty = "rightMargin";

int32_t TagOf(const QObject* AObject) {
  const QVariant v = AObject ? AObject->property(kTagProperty) : QVariant();
  return v.isValid() ? v.toInt() : -1;
}

void SetTag(QObject* AObject, int32_t ATag) { AObject->setProperty(kTagProperty, ATag); }

QString Q(const std::string& AText) { return QString::fromStdString(AText); }
QString T(int32_t AId) { return Q(Text(AId)); }

// The name prefix of a record's control by kind ("" for kinds without one).
const char* ControlPrefix(TSOControlType AKind) {
  switch (AKind) {
    case ctHeading:
    case ctLabel: return "la";
    case ctCheckBox:
    case ctCheckBoxChars: return "cb";
    case ctRadioButton:
    case ctRadioItem: return "rb";
    case ctEdit:
    case ctEditTextTop:
    case ctEditTextRight: return "ed";
    case ctComboBox:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight: return "co";
    case ctButtonTextInput:
    case ctButtonEvent:
    case ctButtonResetControls:
    case ctButtonColumnsDialog: return "bt";
    case ctColorEditTextTop:
    case ctColorEditTextRight: return "ce";
    case ctFontNameEditTextTop:
    case ctFontNameEditTextRight: return "fe";
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight: return "cp";
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight: return "ac";
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight: return "av";
    case ctRadioGroup: return "";
  }
  return "";
}

const char* KindName(TSOControlType AKind) {
  static const char* const kNames[] = {
      "ctHeading", "ctLabel", "ctCheckBox", "ctRadioButton", "ctEdit", "ctEditTextTop",
      "ctEditTextRight", "ctComboBox", "ctComboBoxTextTop", "ctComboBoxTextRight",
      "ctButtonTextInput", "ctButtonEvent", "ctRadioGroup", "ctRadioItem", "ctColorEditTextTop",
      "ctColorEditTextRight", "ctFontNameEditTextTop", "ctFontNameEditTextRight",
      "ctCodePageComboBoxTextTop", "ctCodePageComboBoxTextRight", "ctAlignmentComboBoxTextTop",
      "ctAlignmentComboBoxTextRight", "ctAlignmentVerticalComboBoxTextTop",
      "ctAlignmentVerticalComboBoxTextRight", "ctButtonResetControls", "ctButtonColumnsDialog",
      "ctCheckBoxChars"};
  const int k = static_cast<int>(AKind);
  return k >= 0 && k < static_cast<int>(std::size(kNames)) ? kNames[k] : "";
}

bool HasLabel(TSOControlType AKind) {
  switch (AKind) {
    case ctEditTextTop:
    case ctEditTextRight:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight:
    case ctColorEditTextTop:
    case ctColorEditTextRight:
    case ctFontNameEditTextTop:
    case ctFontNameEditTextRight:
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight:
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight:
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight: return true;
    default: return false;
  }
}

bool IsLabelOnTop(TSOControlType AKind) {
  switch (AKind) {
    case ctEditTextTop:
    case ctComboBoxTextTop:
    case ctColorEditTextTop:
    case ctFontNameEditTextTop:
    case ctCodePageComboBoxTextTop:
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextTop: return true;
    default: return false;
  }
}

// Whether AControl has the type the kind's control must have.
bool HasControlType(TSOControlType AKind, QWidget* AControl) {
  if (!AControl) return false;
  switch (AKind) {
    case ctHeading:
    case ctLabel: return qobject_cast<QLabel*>(AControl) != nullptr;
    case ctCheckBox:
    case ctCheckBoxChars: return qobject_cast<QCheckBox*>(AControl) != nullptr;
    case ctRadioButton:
    case ctRadioItem: return qobject_cast<QRadioButton*>(AControl) != nullptr;
    case ctEdit:
    case ctEditTextTop:
    case ctEditTextRight: return qobject_cast<QLineEdit*>(AControl) != nullptr;
    case ctComboBox:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight:
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight:
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight:
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight:
      return qobject_cast<QComboBox*>(AControl) != nullptr;
    case ctButtonTextInput:
    case ctButtonEvent:
    case ctButtonResetControls:
    case ctButtonColumnsDialog: return qobject_cast<QAbstractButton*>(AControl) != nullptr;
    case ctColorEditTextTop:
    case ctColorEditTextRight: return dynamic_cast<TColorEdit*>(AControl) != nullptr;
    case ctFontNameEditTextTop:
    case ctFontNameEditTextRight: return dynamic_cast<TFontNameEditSpr*>(AControl) != nullptr;
    case ctRadioGroup: return false;
  }
  return false;
}

QWidget* ChildNamed(QWidget* AParent, const QString& AName) {
  return AParent ? AParent->findChild<QWidget*>(AName, Qt::FindDirectChildrenOnly) : nullptr;
}

// The width the page offers its controls.
int PageWidth(const QWidget* APage) {
  int width = APage->width();
  if (width < 100 && APage->window()) width = APage->window()->width() - 20;
  return width;
}

// A label sized to its caption, wrapped at the page's width less margins.
void FitLabel(QLabel* ALabel, int AMaxWidth) {
  ALabel->setWordWrap(true);
  const QFontMetrics fm(ALabel->font());
  int natural = 0;
  for (const QString& line : ALabel->text().split('\n'))
    natural = std::max(natural, fm.horizontalAdvance(line));
  natural += 2;
  const int width = AMaxWidth > 50 ? std::min(natural, AMaxWidth) : natural;
  ALabel->resize(width, std::max(ALabel->heightForWidth(width), fm.height()));
}

void SetCaption(QWidget* AControl, const QString& ACaption, int AMaxWidth) {
  if (auto* label = qobject_cast<QLabel*>(AControl)) {
    label->setText(ACaption);
    FitLabel(label, AMaxWidth);
  } else if (auto* check = dynamic_cast<TCheckBoxML*>(AControl)) {
    check->SetCaption(ACaption.toStdString());
    check->resize(check->sizeHint());
  } else if (auto* radio = dynamic_cast<TRadioButtonML*>(AControl)) {
    radio->SetCaption(ACaption.toStdString());
    radio->resize(radio->sizeHint());
  } else if (auto* button = qobject_cast<QAbstractButton*>(AControl)) {
    button->setText(ACaption);
    button->resize(button->sizeHint());
  }
}

// Keeps AControl's right edge at its current distance from the page's.
void AnchorRight(QWidget* AControl) {
  if (!AControl || !AControl->parentWidget()) return;
  const int margin = AControl->parentWidget()->width() - (AControl->x() + AControl->width());
  AControl->setProperty(kRightMarginProperty, std::max(0, margin));
}

// Width -1: from the current left to the page's width less the same
// margin, shortened by the indent, then anchored to the right.
void StretchControl(QWidget* AControl, TControlArranger& AArranger, int32_t AIndent) {
  AArranger.StretchToParentWidth(AControl, true);
  if (AIndent != 0)
    AControl->setGeometry(AControl->x() + AIndent, AControl->y(),
                          std::max(0, AControl->width() - AIndent), AControl->height());
  AnchorRight(AControl);
}

void SetUpArranger(TControlArranger& arranger, const TSettingsObj& ASettings) {
  arranger.RowSpacing = ASettings.ControlArrangementSpaceVerticalBetweenControls();
  arranger.SectionSpacing = ASettings.ControlArrangementSpaceVertical();
  arranger.SetStart(ASettings.ControlArrangementStartPositionLeft(),
                    ASettings.ControlArrangementStartPositionTop());
  arranger.Reset();
}

// Help page addresses, [topic][English, German, Spanish, French].
constexpr const char* kHelpPages[4][4] = {
    {"www.quillmark.example/en/help/unicode-text-files",
     "www.quillmark.example/de/hilfe/unicode-textdateien",
     "es.quillmark.example/ayuda/archivos-de-texto-unicode",
     "fr.quillmark.example/aide/fichiers-texte-unicode"},
    {"www.quillmark.example/en/help/system-integration",
     "www.quillmark.example/de/hilfe/systemintegration",
     "es.quillmark.example/ayuda/integracion-en-el-sistema",
     "fr.quillmark.example/aide/integration-systeme"},
    {"www.quillmark.example/en/help/translation", "www.quillmark.example/de/hilfe/uebersetzung",
     "es.quillmark.example/ayuda/traduccion", "fr.quillmark.example/aide/traduction"},
    {"www.quillmark.example/en/help/settings", "www.quillmark.example/de/hilfe/einstellungen",
     "es.quillmark.example/ayuda/configuracion", "fr.quillmark.example/aide/parametres"},
};

}  // namespace

std::string SettingsHelpAddress(TSOHelpTopic ATopic, int32_t ALanguage) {
  const int column = ALanguage == kLanguageNumberDE   ? 1
                     : ALanguage == kLanguageNumberES ? 2
                     : ALanguage == kLanguageNumberFR ? 3
                                                      : 0;
  return kHelpPages[static_cast<int>(ATopic)][column];
}

std::string SettingsHelpHTML(int32_t AIntroTextId, TSOHelpTopic ATopic, int32_t ALanguage) {
  const std::string address = SettingsHelpAddress(ATopic, ALanguage);
  const std::string link = "<a=" + address + ">" + address + "</a>";
  return AIntroTextId > 0 ? Text(AIntroTextId) + " " + link : link;
}

int SettingsWindowHeight(int AHeight, int ABottom, int ASectionSpacing) {
  if (AHeight < ABottom + kSOWindowBottomReserve)
    return ABottom + ASectionSpacing + kSOWindowBottomReserve;
  return AHeight;
}

// ---------------------------------------------------------------------------
// Custom tab layout
// ---------------------------------------------------------------------------

void LayoutCustomTab(TSettingsObj& ASettings, int32_t ATabIndex, QWidget* APage,
                     TControlArranger& AArranger) {
  if (!APage) return;
  const int maxLabelWidth = PageWidth(APage) - 2 * AArranger.StartLeft;
  TControlArray row;
  int32_t k = -1;  // the record's number on this tab
  for (int32_t n = 0; n < ASettings.CustomControlCount(); ++n) {
    TSOCustomControlRec& rec = *ASettings.CustomControl(n);
    if (rec.TabIndex != ATabIndex) continue;
    ++k;
    if (rec.Kind == ctRadioGroup) continue;
    QWidget* control = ChildNamed(APage, QString::fromLatin1(ControlPrefix(rec.Kind)) + QString::number(n));
    if (!HasControlType(rec.Kind, control)) continue;
    const bool labelled = HasLabel(rec.Kind);
    QWidget* label = labelled ? ChildNamed(APage, QStringLiteral("la") + QString::number(n)) : nullptr;
    if (labelled && !qobject_cast<QLabel*>(label)) continue;

    // Captions.
    const QString caption = T(rec.CaptionTextId);
    if (labelled) SetCaption(label, caption, maxLabelWidth);
    else SetCaption(control, caption, maxLabelWidth);
    if (auto* ac = dynamic_cast<TAlignmentComboBox*>(control))
      ac->SetLanguageTexts(Text(524), Text(525), Text(530));
    if (auto* av = dynamic_cast<TAlignmentVerticalComboBox*>(control))
      av->SetLanguageTexts(Text(521), Text(523), Text(530));

    // A record that starts a new row centres the row collected before.
    if (!rec.Beside) {
      if (row.size() > 1) CenterControlsVertically(row);
      row.clear();
    }
    const int indentLeft = AArranger.StartLeft + rec.Indent;

    if (labelled && IsLabelOnTop(rec.Kind)) {
      if (rec.Beside) {
        ShowDebugString(std::string(KindName(rec.Kind)) + " AddBeside Not Implemented");
        continue;
      }
      AArranger.ResetLeft();
      if (rec.Width > 0) control->resize(rec.Width, control->height());
      AArranger.PlaceControl(label);
      AArranger.PlaceControl(control);
      if (rec.Indent != 0) {
        label->move(indentLeft, label->y());
        control->move(indentLeft, control->y());
      }
      if (rec.Width == -1) StretchControl(control, AArranger, rec.Indent);
      continue;
    }

    if (labelled) {  // label to the right of the control
      if (rec.Width > 0) control->resize(rec.Width, control->height());
      if (rec.Beside) {
        AArranger.PlaceRowRight(control, label);
      } else {
        AArranger.ResetLeft();
        AArranger.PlaceRow(control, label);
      }
      if (rec.Indent != 0) control->move(indentLeft, control->y());
      if (rec.Indent != 0 || rec.Width > 0)
        label->move(control->x() + control->width() + AArranger.ColumnSpacing, label->y());
      if (rec.Kind == ctEditTextRight || rec.Kind == ctColorEditTextRight ||
          rec.Kind == ctFontNameEditTextRight) {
        row.push_back(label);
        row.push_back(control);
      }
      continue;
    }

    // Single controls.
    if (rec.Kind == ctHeading && k > 0 && rec.Indent == 0) AArranger.AddSpace();
    if (rec.Kind == ctButtonTextInput || rec.Kind == ctButtonResetControls ||
        rec.Kind == ctButtonColumnsDialog)
      AArranger.FitControlWidth(control);
    if (rec.Width > 0) control->resize(rec.Width, control->height());
    if (rec.Beside) {
      AArranger.PlaceControlRight(control);
    } else {
      AArranger.ResetLeft();
      AArranger.PlaceControl(control);
    }
    if (rec.Indent != 0) control->move(indentLeft, control->y());
    if (rec.Width == -1 && (rec.Kind == ctEdit || rec.Kind == ctComboBox))
      StretchControl(control, AArranger, rec.Indent);
    switch (rec.Kind) {
      case ctHeading:
      case ctLabel:
      case ctCheckBox:
      case ctRadioButton:
      case ctButtonEvent:
      case ctRadioItem:
      case ctCheckBoxChars: row.push_back(control); break;
      default: break;
    }
  }
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

TSOWindow::TSOWindow(TSettingsObj& ASettings)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      settings_(ASettings) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The program ends with its main window, whether this one is open or not.
  setAttribute(Qt::WA_QuitOnClose, false);
  setObjectName(QStringLiteral("SOWindow"));
  resize(kSOWindowWidth, kSOWindowHeight);
  setMinimumSize(kSOWindowMinWidth, kSOWindowMinHeight);
  if (const QScreen* screen = QApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(kSOWindowWidth / 2, kSOWindowHeight / 2));
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  pc_ = new QTabWidget(this);
  pc_->setObjectName(QStringLiteral("pc"));
  layout->addWidget(pc_);

  updating_ = true;
  TControlArranger arranger;
  SetUpArranger(arranger, settings_);
  for (int32_t t = 0; t < settings_.CustomTabCount(); ++t) BuildCustomTab(t, arranger);
  if (settings_.TabCodePage()) BuildCodePageTab(arranger);
  if (settings_.TabFileAssociations() || settings_.TabProgramShortCut() ||
      settings_.TabContextMenu() || settings_.TabAutoStart())
    BuildSystemIntegrationTab(arranger);
  if (settings_.TabLanguage()) BuildLanguageTab(arranger);
  if (settings_.TabSaveSettings()) BuildSaveTab(arranger);
  updating_ = false;

  connect(pc_, &QTabWidget::currentChanged, this, [this](int) {
    if (!updating_) settings_.SetLanguage(settings_.Language());
  });
  settings_.SetWindowView(this);
}

void TSOWindow::Release() {
  released_ = true;
  delete this;
}

TSOWindow::~TSOWindow() {
  updating_ = true;
  if (pc_) pc_->disconnect(this);
  if (released_) return;
  if (settings_.WindowView() == this) settings_.SetWindowView(nullptr);
  for (int32_t n = 0; n < settings_.CustomControlCount(); ++n) {
    TSOCustomControlRec* rec = settings_.CustomControl(n);
    rec->Control = nullptr;
    rec->LabelControl = nullptr;
  }
}

QWidget* TSOWindow::NewPage(const QString& AName, int32_t ATag) {
  auto* page = new QWidget(pc_);
  page->setObjectName(AName);
  SetTag(page, ATag);
  page->installEventFilter(this);
  pc_->addTab(page, QString());
  return page;
}

void TSOWindow::SelectTab(int32_t ATabId) {
  for (int i = 0; i < pc_->count(); ++i) {
    if (TagOf(pc_->widget(i)) == ATabId) {
      pc_->setCurrentIndex(i);
      return;
    }
  }
}

int32_t TSOWindow::ActiveTabId() const {
  QWidget* page = pc_ ? pc_->currentWidget() : nullptr;
  return page ? TagOf(page) : -1;
}

bool TSOWindow::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::Resize) {
    auto* page = qobject_cast<QWidget*>(AWatched);
    if (page && page->parentWidget() && TagOf(page) != -1) {
      for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QVariant margin = child->property(kRightMarginProperty);
        if (!margin.isValid()) continue;
        child->resize(std::max(0, page->width() - margin.toInt() - child->x()), child->height());
      }
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

void TSOWindow::BuildCustomTab(int32_t ATabIndex, TControlArranger& AArranger) {
  QWidget* page = NewPage(QStringLiteral("tab") + QString::number(ATabIndex), ATabIndex);
  AArranger.Reset();
  for (int32_t n = 0; n < settings_.CustomControlCount(); ++n) {
    TSOCustomControlRec& rec = *settings_.CustomControl(n);
    if (rec.TabIndex != ATabIndex || rec.Kind == ctRadioGroup) continue;
    const QString suffix = QString::number(n);
    QLabel* label = nullptr;
    if (HasLabel(rec.Kind)) {
      label = new QLabel(page);
      label->setObjectName(QStringLiteral("la") + suffix);
    }
    QWidget* control = nullptr;
    switch (rec.Kind) {
      case ctHeading:
      case ctLabel: {
        auto* la = new QLabel(page);
        if (rec.Kind == ctHeading) {
          QFont font = la->font();
          font.setBold(true);
          la->setFont(font);
        }
        control = la;
        break;
      }
      case ctCheckBox:
      case ctCheckBoxChars: {
        auto* cb = new TCheckBoxML(page);
        cb->setChecked(rec.Kind == ctCheckBox ? rec.ValueInt == 1 : settings_.CharsCheckBoxChecked(n));
        connect(cb, &QAbstractButton::toggled, this, [this, n](bool) { ControlChanged(n); });
        control = cb;
        break;
      }
      case ctRadioButton:
      case ctRadioItem: {
        auto* rb = new TRadioButtonML(page);
        bool checked = rec.ValueInt == 1;
        if (rec.Kind == ctRadioItem) {
          const TSOCustomControlRec* group = settings_.CustomControl(rec.GroupIndex);
          checked = group != nullptr && group->ValueInt == rec.ItemValue;
        }
        rb->setChecked(checked);
        connect(rb, &QAbstractButton::toggled, this, [this, n](bool) { ControlChanged(n); });
        control = rb;
        break;
      }
      case ctEdit:
      case ctEditTextTop:
      case ctEditTextRight: {
        auto* ed = new QLineEdit(page);
        ed->resize(100, ed->sizeHint().height());
        ed->setText(Q(rec.ValueText));
        connect(ed, &QLineEdit::textChanged, this, [this, n](const QString&) { ControlChanged(n); });
        control = ed;
        break;
      }
      case ctComboBox:
      case ctComboBoxTextTop:
      case ctComboBoxTextRight: {
        auto* co = new QComboBox(page);
        co->setEditable(true);
        for (const std::string& item : rec.ComboItems) co->addItem(Q(item));
        co->resize(100, co->sizeHint().height());
        co->setEditText(Q(rec.ValueText));
        connect(co, &QComboBox::currentTextChanged, this, [this, n](const QString&) { ControlChanged(n); });
        control = co;
        break;
      }
      case ctButtonTextInput:
      case ctButtonEvent:
      case ctButtonResetControls:
      case ctButtonColumnsDialog: {
        auto* bt = new TPaddingButton(page);
        bt->SetPaddingHorizontal(12);
        bt->SetPaddingVertical(4);
        connect(bt, &QAbstractButton::clicked, this, [this, n] { ButtonClicked(n); });
        control = bt;
        break;
      }
      case ctColorEditTextTop:
      case ctColorEditTextRight: {
        auto* ce = new TColorEdit(page);
        ce->resize(100, ce->sizeHint().height());
        ce->SetColorAsHexColor(rec.ValueText);
        ce->OnChange = [this, n](TColorEdit&) { ControlChanged(n); };
        control = ce;
        break;
      }
      case ctFontNameEditTextTop:
      case ctFontNameEditTextRight: {
        auto* fe = new TFontNameEditSpr(page);
        fe->resize(100, fe->sizeHint().height());
        fe->SetFontName(rec.ValueText);
        fe->OnChange = [this, n](TEditWithButton&) { ControlChanged(n); };
        control = fe;
        break;
      }
      case ctCodePageComboBoxTextTop:
      case ctCodePageComboBoxTextRight: {
        auto* cp = new TCodePageComboBox(page);
        cp->resize(100, cp->sizeHint().height());
        cp->SetCodePage(ParseCodePage(rec.ValueText));
        cp->OnChange = [this, n](TCustomComboBox&) { ControlChanged(n); };
        control = cp;
        break;
      }
      case ctAlignmentComboBoxTextTop:
      case ctAlignmentComboBoxTextRight: {
        auto* ac = new TAlignmentComboBox(page);
        ac->resize(100, ac->sizeHint().height());
        ac->SetAlignment(static_cast<TAlignment>(std::clamp(rec.ValueInt, 0, 2)));
        ac->OnChange = [this, n](TCustomComboBox&) { ControlChanged(n); };
        control = ac;
        break;
      }
      case ctAlignmentVerticalComboBoxTextTop:
      case ctAlignmentVerticalComboBoxTextRight: {
        auto* av = new TAlignmentVerticalComboBox(page);
        av->resize(100, av->sizeHint().height());
        av->SetAlignment(IntToAlignmentVertical(rec.ValueInt));
        av->OnChange = [this, n](TCustomComboBox&) { ControlChanged(n); };
        control = av;
        break;
      }
      case ctRadioGroup: break;
    }
    if (!control) continue;
    control->setObjectName(QString::fromLatin1(ControlPrefix(rec.Kind)) + suffix);
    SetTag(control, n);
    if (label) SetTag(label, -1);
    rec.Control = control;
    rec.LabelControl = label;
    if (label) AArranger.PlaceControl(label);
    AArranger.PlaceControl(control);
  }
}

namespace {

QLabel* NewLabel(QWidget* APage, const char* AName, bool AHeading) {
  auto* label = new QLabel(APage);
  label->setObjectName(QString::fromLatin1(AName));
  SetTag(label, -1);
  if (AHeading) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

TPaddingButton* NewButton(QWidget* APage, const char* AName) {
  auto* button = new TPaddingButton(APage);
  button->setObjectName(QString::fromLatin1(AName));
  button->SetPaddingHorizontal(12);
  button->SetPaddingVertical(4);
  SetTag(button, -1);
  return button;
}

THTMLPanel* NewHelpPanel(QWidget* APage, const char* AName) {
  auto* panel = new THTMLPanel(APage);
  panel->setObjectName(QString::fromLatin1(AName));
  panel->resize(400, 20);
  panel->SetLinkColor(kSOHelpLinkColor);
  panel->SetAutoSize(true);
  SetTag(panel, -1);
  return panel;
}

template <class TButton>
TButton* NewCheck(QWidget* APage, const QString& AName, int32_t ATag, bool AChecked) {
  auto* button = new TButton(APage);
  button->setObjectName(AName);
  SetTag(button, ATag);
  button->setChecked(AChecked);
  return button;
}

}  // namespace

void TSOWindow::BuildCodePageTab(TControlArranger& AArranger) {
  QWidget* page = NewPage(QStringLiteral("tab_codepage"), kSOTabCodePage);
  AArranger.Reset();
  AArranger.PlaceControl(NewLabel(page, "la_storageformat", true));
  for (const int code : GetCodePageList()) {
    if (code == 65002 || code == 64999) continue;
    auto* rb = NewCheck<TRadioButtonML>(page, QStringLiteral("rb_codepage_") + QString::number(code), code,
                                        code == settings_.CodePage());
    connect(rb, &QAbstractButton::toggled, this, [this, code](bool AChecked) {
      if (updating_ || !AChecked) return;
      settings_.SetCodePage(code);
      if (settings_.OnCodePageChange) settings_.OnCodePageChange(settings_.CodePage(), settings_.CodePageWriteBOM());
    });
    AArranger.PlaceControl(rb);
  }
  auto* bom = NewCheck<TCheckBoxML>(page, QStringLiteral("cb_writebom"), -1, settings_.CodePageWriteBOM());
  connect(bom, &QAbstractButton::toggled, this, [this](bool AChecked) {
    if (updating_) return;
    settings_.SetCodePageWriteBOM(AChecked);
    if (settings_.OnCodePageChange) settings_.OnCodePageChange(settings_.CodePage(), settings_.CodePageWriteBOM());
  });
  AArranger.PlaceControl(bom);
  AArranger.AddSpace();
  AArranger.PlaceControl(NewHelpPanel(page, "hp_codepage"));
}

void TSOWindow::BuildSystemIntegrationTab(TControlArranger& AArranger) {
  QWidget* page = NewPage(QStringLiteral("tab_systemintegration"), kSOTabSystemIntegration);
  AArranger.Reset();
  struct Group {
    bool on;
    const char *heading, *desc, *button;
  };
  const Group groups[] = {
      {settings_.TabFileAssociations(), "la_fileassociations", "la_fileassociations_desc", "bt_fileassociations"},
      {settings_.TabProgramShortCut(), "la_programshortcut", "la_programshortcut_desc", "bt_programshortcut"},
      {settings_.TabContextMenu(), "la_contextmenu", "la_contextmenu_desc", "bt_contextmenu"},
      {settings_.TabAutoStart(), "la_autostart", "la_autostart_desc", "bt_autostart"},
  };
  for (const Group& g : groups) {
    if (!g.on) continue;
    AArranger.PlaceControl(NewLabel(page, g.heading, true));
    AArranger.PlaceControl(NewLabel(page, g.desc, false));
    TPaddingButton* button = NewButton(page, g.button);
    const std::string name = g.button;
    connect(button, &QAbstractButton::clicked, this, [this, name] {
      if (name == "bt_fileassociations") {
        if (!settings_.FileAssociationsButtonClick()) {
          std::string offered;
          for (const auto& [ext, desc] : settings_.FileAssociationPairs())
            offered += "\n." + ext + (desc.empty() ? "" : " - " + desc);
          ShowMessageDialog(Text(623), Text(625) + "\n" + offered, Text(146));
        }
      } else if (name == "bt_autostart") {
        if (!settings_.AutostartButtonClick()) ShowMessageDialog(Text(643), Text(649), Text(146));
      } else if (name == "bt_contextmenu") {
        ShowDebugString("ShowSettingsDialogContextMenu NOT IMPLEMENTED");
      } else if (name == "bt_programshortcut") {
        ShowDebugString("ShowSettingsDialogProgramShortCut  NOT IMPLEMENTED");
      }
    });
    AArranger.PlaceControl(button);
    AArranger.AddSpace();
  }
  AArranger.PlaceControl(NewHelpPanel(page, "hp_systemintegration"));
}

void TSOWindow::BuildLanguageTab(TControlArranger& AArranger) {
  QWidget* page = NewPage(QStringLiteral("tab_lang"), kSOTabLanguage);
  AArranger.Reset();
  AArranger.PlaceControl(NewLabel(page, "la_languagesettings", true));
  for (int32_t l = 0; l < kLanguageEnumCount; ++l) {
    const auto language = static_cast<TLanguages>(l);
    if (!settings_.Languages().Contains(language)) continue;
    const int32_t number = LanguageToNumber(language);
    auto* rb = NewCheck<TRadioButtonML>(page, QStringLiteral("rb_language_") + QString::number(number), number,
                                        number == settings_.Language());
    connect(rb, &QAbstractButton::toggled, this, [this, number](bool AChecked) {
      if (updating_ || !AChecked) return;
      settings_.SetLanguage(number);
      if (settings_.OnLanguageChange) settings_.OnLanguageChange(number);
    });
    AArranger.PlaceControl(rb);
  }
  TPaddingButton* save = NewButton(page, "bt_savelanguage");
  connect(save, &QAbstractButton::clicked, this, [this] { settings_.SaveLanguageConfig(); });
  AArranger.PlaceControl(save);
  AArranger.AddSpace();
  AArranger.PlaceControl(NewLabel(page, "la_languagemissing_head", true));
  AArranger.PlaceControl(NewLabel(page, "la_languagemissing_text", false));
  AArranger.PlaceControl(NewHelpPanel(page, "hp_languagemissing"));
}

void TSOWindow::BuildSaveTab(TControlArranger& AArranger) {
  QWidget* page = NewPage(QStringLiteral("tab_save"), kSOTabSave);
  AArranger.Reset();
  const auto saveButton = [&](const char* AName) {
    TPaddingButton* b = NewButton(page, AName);
    const std::string name = AName;
    connect(b, &QAbstractButton::clicked, this, [this, name] { settings_.SaveButtonClick(name); });
    return b;
  };
  const auto loadButton = [&](const char* AName) {
    TPaddingButton* b = NewButton(page, AName);
    const std::string name = AName;
    connect(b, &QAbstractButton::clicked, this, [this, name] { settings_.LoadButtonClick(name); });
    return b;
  };
  AArranger.PlaceControls(NewLabel(page, "la_save_10", true), NewLabel(page, "la_save_11", false),
                          NewLabel(page, "la_save_12", false));
  QWidget* saveStart = saveButton("bt_save_save_start");
  QWidget* loadStart = loadButton("bt_save_load_start");
  auto* autoSave = NewCheck<TCheckBoxML>(page, QStringLiteral("cb_save_auto"), -1, settings_.AutoSaveOnExit());
  connect(autoSave, &QAbstractButton::toggled, this, [this](bool AChecked) {
    if (!updating_) settings_.SetAutoSaveOnExit(AChecked);
  });
  AArranger.PlaceRow(saveStart, loadStart, autoSave);
  AArranger.AddSpace();
  AArranger.PlaceControls(NewLabel(page, "la_save_20", true), NewLabel(page, "la_save_21", false),
                          NewLabel(page, "la_save_22", false));
  AArranger.PlaceRow(saveButton("bt_save_save_profile"), loadButton("bt_save_load_profile"),
                     saveButton("bt_save_save_file"), loadButton("bt_save_load_file"));
  AArranger.AddSpace();
  AArranger.PlaceControl(NewLabel(page, "la_save_30", true));
  auto* appDir = NewCheck<TRadioButtonML>(page, QStringLiteral("rb_save_appdir"), -1, settings_.SaveToAppDir());
  auto* system = NewCheck<TRadioButtonML>(page, QStringLiteral("rb_save_system"), -1, !settings_.SaveToAppDir());
  connect(appDir, &QAbstractButton::toggled, this, [this](bool AChecked) {
    if (!updating_ && AChecked) settings_.SetSaveToAppDir(true);
  });
  connect(system, &QAbstractButton::toggled, this, [this](bool AChecked) {
    if (!updating_ && AChecked) settings_.SetSaveToAppDir(false);
  });
  auto* windowSize =
      NewCheck<TCheckBoxML>(page, QStringLiteral("cb_save_windowsize"), -1, settings_.SaveWindowSize());
  connect(windowSize, &QAbstractButton::toggled, this, [this](bool AChecked) {
    if (!updating_) settings_.SetSaveWindowSize(AChecked);
  });
  AArranger.PlaceControls(appDir, system, windowSize);
  AArranger.AddSpace();
  AArranger.PlaceControls(NewLabel(page, "la_save_40", true), NewLabel(page, "la_save_41", false));
  TPaddingButton* del = NewButton(page, "bt_save_delete");
  connect(del, &QAbstractButton::clicked, this, [this] { settings_.DeleteStoredSettings(); });
  AArranger.PlaceControl(del);
  AArranger.AddSpace();
  AArranger.PlaceControl(NewHelpPanel(page, "hp_save"));
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

TSOControlState TSOWindow::ReadControl(int32_t AIndex) const {
  TSOControlState state;
  const TSOCustomControlRec* rec = settings_.CustomControl(AIndex);
  if (!rec || !rec->Control) return state;
  QWidget* c = rec->Control;
  if (auto* button = qobject_cast<QAbstractButton*>(c)) state.Checked = button->isChecked();
  if (auto* ed = qobject_cast<QLineEdit*>(c)) state.Text = ed->text().toStdString();
  if (auto* ce = dynamic_cast<TColorEdit*>(c)) {
    state.Text = "#" + ce->ColorAsHexColor();
    state.Code = static_cast<int32_t>(ce->ColorAsTColor());
  } else if (auto* fe = dynamic_cast<TFontNameEditSpr*>(c)) {
    state.Text = fe->FontName();
  } else if (auto* cp = dynamic_cast<TCodePageComboBox*>(c)) {
    state.Code = cp->CodePage();
  } else if (auto* ac = dynamic_cast<TAlignmentComboBox*>(c)) {
    state.Code = static_cast<int32_t>(ac->Alignment());
  } else if (auto* av = dynamic_cast<TAlignmentVerticalComboBox*>(c)) {
    state.Code = static_cast<int32_t>(av->Alignment());
  } else if (auto* co = qobject_cast<QComboBox*>(c)) {
    state.Text = co->currentText().toStdString();
  }
  return state;
}

void TSOWindow::ControlChanged(int32_t AIndex) {
  if (updating_) return;
  const TSOCustomControlRec* rec = settings_.CustomControl(AIndex);
  if (!rec) return;
  if (rec->Kind == ctCheckBoxChars) {
    auto* cb = qobject_cast<QAbstractButton*>(rec->Control);
    const int32_t linked = settings_.CharsCheckBoxChange(AIndex, cb && cb->isChecked());
    if (linked >= 0) ValueToWindow(linked, true);
    return;
  }
  settings_.CustomControlChange(AIndex, ReadControl(AIndex));
}

void TSOWindow::ButtonClicked(int32_t AIndex) {
  const TSOCustomControlRec* rec = settings_.CustomControl(AIndex);
  if (!rec) return;
  switch (rec->Kind) {
    case ctButtonTextInput: {
      std::string result;
      InputDialogMemo(Text(rec->CaptionTextId), rec->PromptTextId >= 1 ? Text(rec->PromptTextId) : std::string(),
                      Text(146), Text(154), rec->ValueText, result);
      if (!IsNoneMarker(result)) settings_.TextInputDone(AIndex, result);
      break;
    }
    case ctButtonEvent:
      if (settings_.OnButtonClick) settings_.OnButtonClick(AIndex);
      break;
    case ctButtonResetControls: settings_.ResetControlsButtonClick(AIndex); break;
    case ctButtonColumnsDialog:
      if (rec->LinkedObject && settings_.ShowColumnsDialogProc)
        settings_.ShowColumnsDialogProc(rec->LinkedObject);
      break;
    default: break;
  }
}

void TSOWindow::ValueToWindow(int32_t AIndex, bool ARaiseChange) {
  const TSOCustomControlRec* rec = settings_.CustomControl(AIndex);
  if (!rec) return;
  {
    const bool was = updating_;
    updating_ = true;
    QWidget* c = rec->Control;
    switch (rec->Kind) {
      case ctCheckBox:
      case ctRadioButton: SetCheckedSilently(c, rec->ValueInt == 1); break;
      case ctEdit:
      case ctEditTextTop:
      case ctEditTextRight:
        if (auto* ed = qobject_cast<QLineEdit*>(c)) ed->setText(Q(rec->ValueText));
        break;
      case ctComboBox:
      case ctComboBoxTextTop:
      case ctComboBoxTextRight:
        if (auto* co = qobject_cast<QComboBox*>(c)) co->setEditText(Q(rec->ValueText));
        break;
      case ctRadioGroup:
        for (const int32_t item : rec->Items) {
          const TSOCustomControlRec* it = settings_.CustomControl(item);
          if (it && it->Control) SetCheckedSilently(it->Control, it->ItemValue == rec->ValueInt);
        }
        break;
      case ctRadioItem: {
        const TSOCustomControlRec* group = settings_.CustomControl(rec->GroupIndex);
        if (group) SetCheckedSilently(c, group->ValueInt == rec->ItemValue);
        break;
      }
      case ctColorEditTextTop:
      case ctColorEditTextRight:
        if (auto* ce = dynamic_cast<TColorEdit*>(c)) ce->SetColorAsHexColor(rec->ValueText);
        break;
      case ctFontNameEditTextTop:
      case ctFontNameEditTextRight:
        if (auto* fe = dynamic_cast<TFontNameEditSpr*>(c)) fe->SetFontName(rec->ValueText);
        break;
      case ctCodePageComboBoxTextTop:
      case ctCodePageComboBoxTextRight:
        if (auto* cp = dynamic_cast<TCodePageComboBox*>(c)) cp->SetCodePageAsString(rec->ValueText);
        break;
      case ctAlignmentComboBoxTextTop:
      case ctAlignmentComboBoxTextRight:
        if (auto* ac = dynamic_cast<TAlignmentComboBox*>(c)) ac->SetAlignmentAsText(rec->ValueText);
        break;
      case ctAlignmentVerticalComboBoxTextTop:
      case ctAlignmentVerticalComboBoxTextRight:
        if (auto* av = dynamic_cast<TAlignmentVerticalComboBox*>(c)) av->SetAlignmentAsText(rec->ValueText);
        break;
      case ctCheckBoxChars: SetCheckedSilently(c, settings_.CharsCheckBoxChecked(AIndex)); break;
      default: break;
    }
    updating_ = was;
  }
  if (ARaiseChange && rec->Kind != ctRadioGroup && rec->Kind != ctCheckBoxChars && rec->Control)
    settings_.CustomControlChange(AIndex, ReadControl(AIndex));
}

void TSOWindow::ValuesToWindow() {
  for (int32_t n = 0; n < settings_.CustomControlCount(); ++n) ValueToWindow(n, false);
  const bool was = updating_;
  updating_ = true;
  if (settings_.TabCodePage()) {
    SetCheckedSilently(findChild<QWidget*>(QStringLiteral("rb_codepage_") + QString::number(settings_.CodePage())),
                       true);
    SetCheckedSilently(findChild<QWidget*>(QStringLiteral("cb_writebom")), settings_.CodePageWriteBOM());
  }
  if (settings_.TabSaveSettings()) {
    SetCheckedSilently(findChild<QWidget*>(QStringLiteral("cb_save_auto")), settings_.AutoSaveOnExit());
    SetCheckedSilently(findChild<QWidget*>(QStringLiteral("cb_save_windowsize")), settings_.SaveWindowSize());
    SetCheckedSilently(findChild<QWidget*>(settings_.SaveToAppDir() ? QStringLiteral("rb_save_appdir")
                                                                   : QStringLiteral("rb_save_system")),
                       true);
  }
  updating_ = was;
}

// ---------------------------------------------------------------------------
// Language and layout
// ---------------------------------------------------------------------------

void TSOWindow::LayoutStandardTab(int32_t ATabId, TControlArranger& AArranger) {
  QWidget* page = nullptr;
  for (int i = 0; i < pc_->count(); ++i)
    if (TagOf(pc_->widget(i)) == ATabId) page = pc_->widget(i);
  if (!page) return;
  const int maxWidth = PageWidth(page) - 2 * AArranger.StartLeft;
  const auto c = [&](const char* AName) { return ChildNamed(page, QString::fromLatin1(AName)); };
  const auto cap = [&](const char* AName, const QString& ACaption) {
    QWidget* w = c(AName);
    if (w) SetCaption(w, ACaption, maxWidth);
    return w;
  };
  const int32_t language = settings_.Language();
  const auto help = [&](const char* AName, int32_t AIntro, TSOHelpTopic ATopic) {
    auto* panel = dynamic_cast<THTMLPanel*>(c(AName));
    if (!panel) return;
    panel->SetURLAppendix(settings_.ProgURLRef());
    panel->SetURLAppendixForURLPart(kSettingsHelpSiteWord);
    panel->resize(std::max(400, maxWidth), panel->height());
    panel->SetHTML(SettingsHelpHTML(AIntro, ATopic, language));
    AArranger.PlaceControl(panel);
    AnchorRight(panel);
  };
  const QString dots = QStringLiteral("...");
  AArranger.Reset();
  switch (ATabId) {
    case kSOTabCodePage: {
      AArranger.PlaceControl(cap("la_storageformat", T(181)));
      for (const int code : GetCodePageList()) {
        if (code == 65002 || code == 64999) continue;
        const std::string name = "rb_codepage_" + std::to_string(code);
        AArranger.PlaceControl(cap(name.c_str(), Q(CodePageToDisplayName(code, true))));
      }
      AArranger.PlaceControl(cap("cb_writebom", T(257)));
      AArranger.AddSpace();
      help("hp_codepage", 695, TSOHelpTopic::Unicode);
      break;
    }
    case kSOTabSystemIntegration: {
      const struct {
        const char *heading, *desc, *button;
        int32_t headingText, descText;
      } groups[] = {
          {"la_fileassociations", "la_fileassociations_desc", "bt_fileassociations", 623, 625},
          {"la_programshortcut", "la_programshortcut_desc", "bt_programshortcut", 641, 642},
          {"la_contextmenu", "la_contextmenu_desc", "bt_contextmenu", 637, 638},
          {"la_autostart", "la_autostart_desc", "bt_autostart", 643, 649},
      };
      for (const auto& g : groups) {
        if (!c(g.button)) continue;
        AArranger.PlaceControl(cap(g.heading, T(g.headingText)));
        AArranger.PlaceControl(cap(g.desc, T(g.descText)));
        AArranger.FitAndPlaceControl(cap(g.button, T(22) + dots));
        AArranger.AddSpace();
      }
      help("hp_systemintegration", 696, TSOHelpTopic::SystemIntegration);
      break;
    }
    case kSOTabLanguage: {
      // The heading's line is as tall as a line in the tallest of the
      // languages' scripts (their own names hold every script), so that a
      // switch never moves the radio buttons under the pointer.
      if (auto* heading = qobject_cast<QLabel*>(c("la_languagesettings"))) {
        int tallest = 0;
        for (int32_t l = 0; l < kLanguageEnumCount; ++l) {
          SetCaption(heading, Q(LanguageToNativeName(static_cast<TLanguages>(l))), maxWidth);
          tallest = std::max(tallest, heading->height());
        }
        SetCaption(heading, T(663), maxWidth);
        heading->resize(heading->width(), std::max(tallest, heading->height()));
        AArranger.PlaceControl(heading);
      }
      for (int32_t l = 0; l < kLanguageEnumCount; ++l) {
        const auto lang = static_cast<TLanguages>(l);
        const std::string name = "rb_language_" + std::to_string(LanguageToNumber(lang));
        if (c(name.c_str())) AArranger.PlaceControl(cap(name.c_str(), Q(LanguageToNativeName(lang))));
      }
      AArranger.FitAndPlaceControl(cap("bt_savelanguage", T(670)));
      AArranger.AddSpace();
      AArranger.PlaceControl(cap("la_languagemissing_head", T(664)));
      AArranger.PlaceControl(cap("la_languagemissing_text", T(665)));
      help("hp_languagemissing", 0, TSOHelpTopic::Translation);
      break;
    }
    case kSOTabSave: {
      AArranger.PlaceControls(cap("la_save_10", T(666)), cap("la_save_11", T(667)), cap("la_save_12", T(668)));
      QWidget* r1[] = {cap("bt_save_save_start", T(157)), cap("bt_save_load_start", T(174)),
                       cap("cb_save_auto", T(679))};
      AArranger.FitAndPlaceRow(r1[0], r1[1], r1[2]);
      AArranger.PlaceSideBySide(r1[0], r1[1], r1[2]);
      AArranger.AddSpace();
      AArranger.PlaceControls(cap("la_save_20", T(671)), cap("la_save_21", T(672)), cap("la_save_22", T(673)));
      AArranger.FitAndPlaceRow(cap("bt_save_save_profile", T(420) + dots), cap("bt_save_load_profile", T(421) + dots),
                               cap("bt_save_save_file", T(422) + dots), cap("bt_save_load_file", T(423) + dots));
      AArranger.AddSpace();
      AArranger.PlaceControls(cap("la_save_30", T(180)), cap("rb_save_appdir", T(677)), cap("rb_save_system", T(676)),
                              cap("cb_save_windowsize", T(669)));
      AArranger.AddSpace();
      AArranger.PlaceControls(cap("la_save_40", T(674)), cap("la_save_41", T(675)));
      AArranger.FitAndPlaceControl(cap("bt_save_delete", T(38)));
      AArranger.AddSpace();
      help("hp_save", 696, TSOHelpTopic::Settings);
      break;
    }
    default: break;
  }
}

void TSOWindow::LanguageToWindow() {
  const int32_t active = ActiveTabId();
  setWindowTitle(T(11));
  TControlArranger arranger;
  SetUpArranger(arranger, settings_);
  const struct {
    const char* name;
    int32_t text;
  } standard[] = {{"tab_codepage", 480}, {"tab_systemintegration", 620}, {"tab_lang", 12}, {"tab_save", 157}};
  for (int i = 0; i < pc_->count(); ++i) {
    QWidget* page = pc_->widget(i);
    for (const auto& s : standard)
      if (page->objectName() == QLatin1String(s.name)) pc_->setTabText(i, T(s.text));
  }
  const bool integration = settings_.TabFileAssociations() || settings_.TabProgramShortCut() ||
                           settings_.TabContextMenu() || settings_.TabAutoStart();
  if ((active == kSOTabCodePage && settings_.TabCodePage()) || (active == kSOTabSystemIntegration && integration) ||
      (active == kSOTabLanguage && settings_.TabLanguage()) || (active == kSOTabSave && settings_.TabSaveSettings()))
    LayoutStandardTab(active, arranger);
  for (int32_t t = 0; t < settings_.CustomTabCount(); ++t) {
    QWidget* page = pc_->findChild<QWidget*>(QStringLiteral("tab") + QString::number(t));
    const int index = page ? pc_->indexOf(page) : -1;
    if (index < 0) continue;
    pc_->setTabText(index, T(settings_.CustomTabs()[static_cast<size_t>(t)].CaptionTextId));
    if (t == active) {
      arranger.Reset();
      LayoutCustomTab(settings_, t, page, arranger);
      // The characters boxes show their value again after the captions.
      for (int32_t n = 0; n < settings_.CustomControlCount(); ++n)
        if (settings_.CustomControls()[static_cast<size_t>(n)].TabIndex == t &&
            settings_.CustomControls()[static_cast<size_t>(n)].Kind == ctCheckBoxChars)
          ValueToWindow(n, false);
    }
  }
  const int h = SettingsWindowHeight(height(), arranger.GetBottom(), arranger.SectionSpacing);
  if (h != height()) resize(width(), h);
}

// ---------------------------------------------------------------------------
// Installing and the dialogs
// ---------------------------------------------------------------------------

namespace {

// The open window per settings object (cleared when the window goes).
QPointer<TSOWindow>& OpenWindowOf(const TSettingsObj& ASettings) {
  static std::map<const TSettingsObj*, QPointer<TSOWindow>> windows;
  return windows[&ASettings];
}

}  // namespace

void InstallSettingsWindow(TSettingsObj& ASettings) {
  static TQtSettingsDialogs dialogs;
  ASettings.SetDialogs(&dialogs);
  ASettings.ShowWindowProc = [](TSettingsObj& ASelf, int32_t ATabId) {
    QPointer<TSOWindow>& window = OpenWindowOf(ASelf);
    if (window.isNull() || ASelf.WindowView() != window.data()) window = new TSOWindow(ASelf);
    window->show();
    window->raise();
    window->activateWindow();
    window->SelectTab(ATabId);
    ASelf.SetLanguage(ASelf.Language());
  };
  // The System Integration page's two buttons open their dialogs over the
  // open settings window.
  TSettingsObj* settings = &ASettings;
  ASettings.ShowAutostartDialogProc = [settings](const std::string& AProgName, const std::string& AExePath,
                                                 int32_t AOptions, int32_t AMode) {
    ShowAutostartDialog(AProgName, AExePath, AOptions, AMode, OpenWindowOf(*settings).data());
  };
  ASettings.ShowFileAssociationsDialogProc = [settings](const std::string& AProgName, const std::string& AExePath,
                                                        const TFileAssociationPairs& APairs) {
    TKeyValueArrayObj pairs;
    for (const auto& [extension, description] : APairs) pairs.Add(extension, description);
    ShowFileAssociationsDialog(AProgName, AExePath, pairs, OpenWindowOf(*settings).data());
  };
}

void TQtSettingsDialogs::ShowMessage(TSOMessageType /*AType*/, int32_t ATitleTextId, int32_t ATextId) {
  ShowMessageDialog(Text(ATitleTextId), Text(ATextId), Text(146));
}

std::optional<std::string> TQtSettingsDialogs::InputText(int32_t ATitleTextId, int32_t APromptTextId,
                                                         int32_t AOkTextId, int32_t ACancelTextId,
                                                         const std::string& ADefault) {
  std::string result;
  InputDialogEdit(Text(ATitleTextId), Text(APromptTextId), Text(AOkTextId), Text(ACancelTextId), ADefault, false,
                  result);
  if (IsNoneMarker(result)) return std::nullopt;
  return result;
}

std::optional<std::string> TQtSettingsDialogs::ChooseItem(int32_t ATitleTextId, int32_t APromptTextId,
                                                          int32_t AOkTextId, int32_t ACancelTextId,
                                                          const TStrArray& AItems) {
  std::string result;
  InputDialogCombo(Text(ATitleTextId), Text(APromptTextId), Text(AOkTextId), Text(ACancelTextId), std::string(),
                   AItems, result);
  if (IsNoneMarker(result)) return std::nullopt;
  return result;
}

namespace {
std::string RunFileDialog(bool ASave, int32_t ATitleTextId, const std::string& AFilter, const std::string& AFileName,
                          const std::string& ADefaultExt) {
  QFileDialog dialog(QApplication::activeWindow(), T(ATitleTextId));
  dialog.setAcceptMode(ASave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(ASave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(Q(PipeFilterToQtFilter(AFilter)));
  dialog.setDefaultSuffix(Q(ADefaultExt));
  if (!AFileName.empty()) dialog.selectFile(Q(AFileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}
}  // namespace

std::string TQtSettingsDialogs::SaveFileName(int32_t ATitleTextId, const std::string& AFilter,
                                             const std::string& AFileName, const std::string& ADefaultExt) {
  return RunFileDialog(true, ATitleTextId, AFilter, AFileName, ADefaultExt);
}

std::string TQtSettingsDialogs::OpenFileName(int32_t ATitleTextId, const std::string& AFilter,
                                             const std::string& ADefaultExt) {
  return RunFileDialog(false, ATitleTextId, AFilter, std::string(), ADefaultExt);
}

}  // namespace tally
