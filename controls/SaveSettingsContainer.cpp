/*
 * Lets the user choose folder, name and format for a file to be saved, along with the options to
 * overwrite, open or delete. Each choice lives twice, in a field and in its control. User input
 * runs from the control to the field and then raises OnChange; the setters run the other way and
 * stay silent, because the connected signals fire on user action only. A storage profile refills
 * the boxes and then reads the fields back from them, replacing earlier values, so it has to be
 * set before LoadFromINI() or SetFromFileName().
 */
#include "controls/SaveSettingsContainer.h"

#include "controls/QKLGraphicsHelpers.h"
#include "core/QKLDocINI.h"
#include "core/QKLPaths.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace tally {

namespace {

// Used as bottom spacing on the radio buttons and as top spacing on the check boxes.
constexpr int kRadioSpacing = 1;      // below each radio button, above each check box
constexpr int kFolderButtonGap = 5;   // left of the "..." button

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

// The list is built at the first call and shared afterwards. The part before " - " is what ends up
// as the format value; the rest is for the reader.
const TStrArray& AllPictureFormats() {
  static const TStrArray formats = {
      "JPG - JPEG-Image", "PNG - Portable Network Graphics", "BMP - Bitmap", "DIP - Bitmap",
      "GIF - Graphics Interchange Format", "TIF - Tagged Image File Format",
      "TIFF - Tagged Image File Format", "ICO - Windows Icon", "ICNS - MacOS Icon",
      "CUR - Windows Cursor", "PSD - Photoshop Document", "PDD - Photoshop Document",
      "JFIF - JPEG-Image", "JPEG - JPEG-Image", "JPE - JPEG-Image", "JIF - JPEG-Image",
      "MNG - Multiple-Image Network Graphics", "JNG - JPEG Network Graphics",
      "PGM - Portable Gray Map", "PPM - Portable Pixel Map", "PAM - Portable Arbitrary Map",
      "PFM - Portable Float Map", "JP2 - JPEG2000", "J2K - JPEG2000", "J2C - JPEG2000",
      "JPX - JPEG2000", "JPC - JPEG2000", "DDS - DirectDraw Surface",
      "TGA - TrueVision Targa Image"};
  return formats;
}

}  // namespace

// Works out the box contents for a profile without touching a widget. For spImgDefFromFile the
// formats are the keep token, JPG, PNG and BMP; for spImgDefNew the token is absent and JPG comes
// first. spCustom gets the result as constructed.
TSaveTargetProfileItems SaveTargetProfileItems(TSaveSettingsContainerStorageProfile AProfile) {
  TSaveTargetProfileItems result;
  if (AProfile == spCustom) return result;
  const bool fromFile = AProfile == spImgDefFromFile || AProfile == spImgAllFromFile ||
                        AProfile == spTextDefFromFile || AProfile == spTextAndImgDefFromFile;
  // Relies on the order of the enum: each profile from spTextDefFromFile onwards allows typed
  // formats. A new profile must be inserted on the right side of that value.
  result.AllowCustomFormat = AProfile >= spTextDefFromFile;
  if (fromFile) {
    result.Folder = {{kKeepToken, "%folder%\\new", "%folder%\\%yyyy%-%mm%-%tt%"}, 0};
    // The selected name is index 1, "%name%-1", while the folder starts at index 0, the keep
    // token.
    result.Name = {{kKeepToken, "%name%-1", "%name%", "%num%", "%0num%-%abs%", "%folder1%-%num%",
                    "%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%"},
                   1};
    // Has to go in before the formats, since index 0 is selected below.
    result.Format.Items.push_back(kKeepToken);
  } else {
    // Without a source file there is no name to keep; -1 selects nothing, so the name box starts
    // blank.
    result.Name = {{"%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%"}, -1};
  }
  TStrArray& formats = result.Format.Items;
  switch (AProfile) {
    case spImgDefFromFile:
    case spImgDefNew: formats.insert(formats.end(), {"JPG", "PNG", "BMP"}); break;
    case spImgAllFromFile:
    case spImgAllNew:
      formats.insert(formats.end(), AllPictureFormats().begin(), AllPictureFormats().end());
      result.DropDownCount = kSaveTargetAllFormatsDropDownCount;
      break;
    case spTextDefFromFile:
    case spTextDefNew: formats.insert(formats.end(), {"TXT", "DAT"}); break;
    default: formats.insert(formats.end(), {"TXT", "DAT", "JPG", "PNG", "BMP"}); break;
  }
  result.Format.Selected = formats.empty() ? -1 : 0;
  return result;
}

// The separator includes its spaces, so "PNG - Portable Network Graphics" becomes "PNG" while a
// text such as "A-B" stays whole. Text without a separator is only trimmed.
std::string SaveTargetFormatFromText(std::string_view AText) {
  const size_t dash = AText.find(" - ");
  return Trim(dash == std::string_view::npos ? AText : AText.substr(0, dash));
}

TSaveSettingsContainer::TSaveSettingsContainer(QWidget* AParent)
    : QWidget(AParent), creator_(std::make_unique<TFileNameCreatorObj>()) {
  resize(kWidth, kHeight);
  // Has to exist before the MakeRow() calls, which add their rows to it.
  layout_ = new TAlignLayout(this);
  overwrite_ = new TRadioButtonML("Overwrite File");
  newFile_ = new TRadioButtonML("Save as new File:");
  newFile_->setChecked(true);
  // Everything is aligned to the top with the same order key, so the order of these calls is the
  // order on screen. Adding also gives the controls this widget as parent, which makes the two
  // radio buttons one group.
  layout_->AddWidget(overwrite_, alTop, {0, 0, 0, kRadioSpacing});
  layout_->AddWidget(newFile_, alTop, {0, 0, 0, kRadioSpacing});
  folderRow_ = MakeRow(folderLabel_, folderBox_, captionFolder_, true);
  nameRow_ = MakeRow(nameLabel_, nameBox_, captionName_, false);
  formatRow_ = MakeRow(formatLabel_, formatBox_, captionFormat_, false);
  openAfter_ = new TCheckBoxML("Open File after creating");
  deleteOriginal_ = new TCheckBoxML("Delete original File");
  layout_->AddWidget(openAfter_, alTop, {0, kRadioSpacing, 0, 0});
  layout_->AddWidget(deleteOriginal_, alTop, {0, kRadioSpacing, 0, 0});

  for (QComboBox* box : {folderBox_, nameBox_, formatBox_}) {
    box->addItem(Q(kKeepToken));
    box->setCurrentIndex(0);
  }
  // The name box shows the value it holds.
  SetBoxText(nameBox_, valName_);

  // The field is updated before Changed() runs, so a listener that reads it gets the new value.
  // Format text is cut down to its short form first.
  auto boxChanged = [this](QComboBox* ABox) {
    const std::string text = ABox->currentText().toStdString();
    if (ABox == folderBox_) valFolder_ = text;
    else if (ABox == nameBox_) valName_ = text;
    else valFormat_ = SaveTargetFormatFromText(text);
    Changed();
  };
  for (QComboBox* box : {folderBox_, nameBox_, formatBox_}) {
    // Covers a choice from the list; textEdited below covers typing. Neither is emitted by
    // setCurrentIndex() or setEditText(), so setters do not come back through here.
    QObject::connect(box, &QComboBox::activated, this, [box, boxChanged](int) { boxChanged(box); });
    QObject::connect(box->lineEdit(), &QLineEdit::textEdited, this,
                     [box, boxChanged](const QString&) { boxChanged(box); });
  }
  // Serves both buttons by reading only overwrite_. A click on the button already chosen also
  // arrives here and raises OnChange.
  auto radioToggled = [this] {
    optOverwrite_ = overwrite_->isChecked();
    Changed();
  };
  QObject::connect(overwrite_, &QRadioButton::clicked, this, radioToggled);
  QObject::connect(newFile_, &QRadioButton::clicked, this, radioToggled);
  QObject::connect(openAfter_, &QCheckBox::clicked, this, [this] {
    optOpen_ = openAfter_->isChecked();
    Changed();
  });
  QObject::connect(deleteOriginal_, &QCheckBox::clicked, this, [this] {
    optDelete_ = deleteOriginal_->isChecked();
    Changed();
  });
  QObject::connect(folderButton_, &QToolButton::clicked, this, [this] { FolderButtonClicked(); });
  UpdateWidths();
  UpdateSpacing();
}

TSaveSettingsContainer::~TSaveSettingsContainer() = default;

// Builds label, optional button and box inside a panel with a layout of its own, and returns the
// created controls through the references. Only one row may ask for the button, because
// folderButton_ holds a single one.
TRawPanel* TSaveSettingsContainer::MakeRow(QLabel*& ALabel, QComboBox*& ABox, const std::string& ACaption,
                                           bool AWithButton) {
  auto* row = new TRawPanel;
  auto* rowLayout = new TAlignLayout(row);
  ALabel = new QLabel(Q(ACaption));
  ALabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  rowLayout->AddWidget(ALabel, alLeft, {0, 0, kLabelGap, 0});
  if (AWithButton) {
    folderButton_ = new QToolButton;
    folderButton_->setText("...");
    folderButton_->setFocusPolicy(Qt::NoFocus);
    rowLayout->AddWidget(folderButton_, alRight, {kFolderButtonGap, 0, 0, 0});
  }
  ABox = new QComboBox;
  ABox->setEditable(true);
  // Pressing Enter in the box would otherwise add the typed text to the list.
  ABox->setInsertPolicy(QComboBox::NoInsert);
  rowLayout->AddWidget(ABox, alClient);
  layout_->AddWidget(row, alTop);
  return row;
}

void TSaveSettingsContainer::Changed() {
  if (OnChange) OnChange(*this);
}

// Shows a value in a box whether or not the list contains it. Only the format box has a second,
// looser search, which ignores case and the description.
void TSaveSettingsContainer::SetBoxText(QComboBox* ABox, const std::string& AText) {
  const QString text = Q(AText);
  int index = ABox->findText(text);
  if (index < 0 && ABox == formatBox_ && !AText.empty()) {
    // "PNG" names the item "PNG - Portable Network Graphics".
    const std::string format = ASCIIUpperCase(SaveTargetFormatFromText(AText));
    for (int i = 0; i < ABox->count() && index < 0; ++i) {
      if (ASCIIUpperCase(SaveTargetFormatFromText(ABox->itemText(i).toStdString())) == format) index = i;
    }
  }
  if (ABox->isEditable()) {
    // The order matters: selecting an item overwrites the edit text. With "png" the item "PNG -
    // Portable Network Graphics" becomes current, yet the box still reads "png".
    if (index >= 0) ABox->setCurrentIndex(index);
    ABox->setEditText(text);
  } else {
    // An unknown value gives -1, so a box without editing shows no selection.
    ABox->setCurrentIndex(index);
  }
}

// Copies what the boxes show into the fields without raising OnChange.
void TSaveSettingsContainer::TakeValuesFromBoxes() {
  valFolder_ = folderBox_->currentText().toStdString();
  valName_ = nameBox_->currentText().toStdString();
  // A fixed list with nothing selected has no text to offer, so the earlier format value is kept.
  if (formatBox_->isEditable() || formatBox_->currentIndex() >= 0) {
    valFormat_ = SaveTargetFormatFromText(formatBox_->currentText().toStdString());
  }
}

// Compares with the field and not with the box, and leaves both alone when the value is the same.
// SetValName() and SetValFormat() work alike.
void TSaveSettingsContainer::SetValFolder(const std::string& AValue) {
  if (AValue == valFolder_) return;
  valFolder_ = AValue;
  SetBoxText(folderBox_, AValue);
}

void TSaveSettingsContainer::SetValName(const std::string& AValue) {
  if (AValue == valName_) return;
  valName_ = AValue;
  SetBoxText(nameBox_, AValue);
}

void TSaveSettingsContainer::SetValFormat(const std::string& AValue) {
  if (AValue == valFormat_) return;
  // Stored as given; only text coming from the box is shortened.
  valFormat_ = AValue;
  SetBoxText(formatBox_, AValue);
}

// Checks the button that should be on and lets the group switch off the other, since an exclusive
// group does not let its checked button be unchecked directly.
void TSaveSettingsContainer::SetOptOverwriteFile(bool AValue) {
  if (AValue == optOverwrite_) return;
  optOverwrite_ = AValue;
  (AValue ? overwrite_ : newFile_)->setChecked(true);
}

void TSaveSettingsContainer::SetOptDeleteOriginalFile(bool AValue) {
  if (AValue == optDelete_) return;
  optDelete_ = AValue;
  // setChecked() does not emit clicked, so OnChange stays quiet.
  deleteOriginal_->setChecked(AValue);
}

void TSaveSettingsContainer::SetOptOpenFileAfterCreating(bool AValue) {
  if (AValue == optOpen_) return;
  optOpen_ = AValue;
  openAfter_->setChecked(AValue);
}

// Switching editing off deletes the box's line edit together with its connections; switching it on
// creates a new one, which must be connected again. The connection for list choices sits on the
// box itself and survives both.
void TSaveSettingsContainer::SetAllowCustomFormat(bool AValue) {
  if (AValue == allowCustomFormat_) return;
  allowCustomFormat_ = AValue;
  // Read before the switch, so the new line edit can show what the box showed.
  const QString text = formatBox_->currentText();
  formatBox_->setEditable(AValue);
  if (AValue) {
    formatBox_->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(formatBox_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) {
      valFormat_ = SaveTargetFormatFromText(formatBox_->currentText().toStdString());
      Changed();
    });
    formatBox_->setEditText(text);
  }
}

// Both radio buttons go together, and the rows lose their indent. The option keeps its value, but
// while hidden it is left out of saving, loading and resetting.
void TSaveSettingsContainer::SetShowOverwriteFile(bool AValue) {
  if (AValue == showOverwrite_) return;
  showOverwrite_ = AValue;
  overwrite_->setVisible(AValue);
  newFile_->setVisible(AValue);
  UpdateWidths();
  UpdateSpacing();
}

void TSaveSettingsContainer::SetShowOpenFileAfterCreating(bool AValue) {
  if (AValue == showOpen_) return;
  showOpen_ = AValue;
  openAfter_->setVisible(AValue);
  // The gap below the format row depends on whether a check box follows it.
  UpdateSpacing();
}

void TSaveSettingsContainer::SetShowDeleteOriginalFile(bool AValue) {
  if (AValue == showDelete_) return;
  showDelete_ = AValue;
  deleteOriginal_->setVisible(AValue);
  UpdateSpacing();
}

void TSaveSettingsContainer::SetCaptionFolder(const std::string& AValue) {
  if (AValue == captionFolder_) return;
  captionFolder_ = AValue;
  folderLabel_->setText(Q(AValue));
}

void TSaveSettingsContainer::SetCaptionName(const std::string& AValue) {
  if (AValue == captionName_) return;
  captionName_ = AValue;
  nameLabel_->setText(Q(AValue));
}

void TSaveSettingsContainer::SetCaptionFormat(const std::string& AValue) {
  if (AValue == captionFormat_) return;
  captionFormat_ = AValue;
  formatLabel_->setText(Q(AValue));
}

void TSaveSettingsContainer::UpdateWidths() {
  // The indent is the width of a short sample text, so it grows with the font.
  indent_ = showOverwrite_ ? GetTextWidth(font(), "wo") : 0;
  int widest = 0;
  for (const QLabel* label : {folderLabel_, nameLabel_, formatLabel_}) {
    widest = std::max(widest, GetTextWidth(label->font(), label->text().toStdString()));
    widest = std::max(widest, label->sizeHint().width());  // the label's own margins
  }
  // One minimum width for all labels makes the boxes start at the same x: widths of 40, 60 and 52
  // all become 60. TAlignLayout raises a label's preferred width to this minimum.
  for (QLabel* label : {folderLabel_, nameLabel_, formatLabel_}) label->setMinimumWidth(widest);
  // The rows stand indented under the radio buttons.
  for (TRawPanel* row : {folderRow_, nameRow_, formatRow_}) row->setContentsMargins(indent_, 0, 0, 0);
  UpdateSpacing();
}

// Facing spacings add up. With a large distance of 8 and a small one of 2, folder and name rows
// are 8 + 8 = 16 apart while the radio buttons show, and 2 + 8 = 10 when they are hidden.
void TSaveSettingsContainer::UpdateSpacing() {
  const int large = distanceLarge_;
  const int small = distanceSmall_;
  layout_->SetBorderSpacing(folderRow_, showOverwrite_ ? TBorderSpacing{0, large, 0, large}
                                                       : TBorderSpacing{0, 0, 0, small});
  layout_->SetBorderSpacing(nameRow_, {0, large, 0, small});
  layout_->SetBorderSpacing(formatRow_, {0, large, 0, showOpen_ || showDelete_ ? large : small});
}

void TSaveSettingsContainer::SetStorageProfile(TSaveSettingsContainerStorageProfile AValue) {
  if (AValue == profile_) return;
  profile_ = AValue;
  // A custom profile leaves lists, selection and values as they are.
  if (AValue == spCustom) return;
  const TSaveTargetProfileItems items = SaveTargetProfileItems(AValue);
  // Comes before the filling, because the box's treatment of a missing selection depends on
  // whether it is editable.
  SetAllowCustomFormat(items.AllowCustomFormat);
  auto fill = [](QComboBox* ABox, const TSaveTargetBoxItems& AItems) {
    ABox->clear();
    for (const std::string& item : AItems.Items) ABox->addItem(Q(item));
    // Qt selects the first item added to an empty box, so the wanted index, -1 included, has to be
    // set after the items are in.
    ABox->setCurrentIndex(AItems.Selected);
    if (AItems.Selected < 0 && ABox->isEditable()) ABox->setEditText({});
  };
  fill(folderBox_, items.Folder);
  fill(nameBox_, items.Name);
  fill(formatBox_, items.Format);
  // A count of 0 leaves the box's current setting alone.
  if (items.DropDownCount > 0) formatBox_->setMaxVisibleItems(items.DropDownCount);
  TakeValuesFromBoxes();
}

// Writes the placeholders unexpanded, for instance "%name%-1". Options whose control is hidden are
// not written.
void TSaveSettingsContainer::SaveToINI(TDocINI& AIni, const std::string& ASection) const {
  AIni.WriteString(ASection, "folder", valFolder_);
  AIni.WriteString(ASection, "name", valName_);
  AIni.WriteString(ASection, "format", valFormat_);
  if (showOverwrite_) AIni.WriteString(ASection, "overwrite_file", BoolToStr01(optOverwrite_));
  if (showDelete_) AIni.WriteString(ASection, "delete_original_file", BoolToStr01(optDelete_));
  if (showOpen_) AIni.WriteString(ASection, "open_file_after_creating", BoolToStr01(optOpen_));
}

// A missing key leaves the current value in place. For the options only the exact text "1" means
// on; other text means off.
void TSaveSettingsContainer::LoadFromINI(const TDocINI& AIni, const std::string& ASection) {
  std::string value;
  if (AIni.TryReadString(ASection, "folder", value)) SetValFolder(value);
  if (AIni.TryReadString(ASection, "name", value)) SetValName(value);
  if (AIni.TryReadString(ASection, "format", value)) SetValFormat(value);
  if (showOverwrite_ && AIni.TryReadString(ASection, "overwrite_file", value))
    SetOptOverwriteFile(value == "1");
  if (showDelete_ && AIni.TryReadString(ASection, "delete_original_file", value))
    SetOptDeleteOriginalFile(value == "1");
  if (showOpen_ && AIni.TryReadString(ASection, "open_file_after_creating", value))
    SetOptOpenFileAfterCreating(value == "1");
}

// Resets only options that are shown; folder, name and format stay as they are.
void TSaveSettingsContainer::ResetToDefaults() {
  if (showOverwrite_) SetOptOverwriteFile(DefaultOptOverwriteFile);
  if (showDelete_) SetOptDeleteOriginalFile(DefaultOptDeleteOriginalFile);
  if (showOpen_) SetOptOpenFileAfterCreating(DefaultOptOpenFileAfterCreating);
}

// Takes folder, name and format from a path, or only name and format when no complete split is
// possible, leaving the folder as it was. When it returns false, no value has been changed.
bool TSaveSettingsContainer::SetFromFileName(const std::string& APath) {
  if (APath.empty()) return false;
  std::string folder, name, extension;
  if (SplitPathParts(APath, folder, name, extension) && !folder.empty() && !extension.empty()) {
    SetValFolder(folder);
    SetValName(name);
    SetValFormat(extension);
    return true;
  }
  // Only the last path component can hold the extension.
  if (SplitFileNameExt(APath, name, extension)) {
    SetValName(name);
    SetValFormat(extension);
    return true;
  }
  return false;
}

}  // namespace tally
