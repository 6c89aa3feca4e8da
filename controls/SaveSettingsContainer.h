#pragma once
// TSaveSettingsContainer: the save-target panel, with which a user
// describes where and how a produced file is stored: overwrite the original
// or make a new file, the target folder, name and format (file extension),
// whether the new file is opened afterwards and whether the original is
// deleted. Folder, name and format are free texts that may hold
// placeholders ("%folder%", "%name%", "%num%", ...) and the token "<keep>";
// the panel only holds them (see QKLFileNameCreator.h for who turns them
// into a path). A storage profile fills the three boxes with ready-made
// entries for picture and text outputs.
//
// The panel keeps its state in one INI section: "folder", "name",
// "format", then "overwrite_file", "delete_original_file" and
// "open_file_after_creating", each only while its control is shown.
// OnChange follows every change the user makes in the boxes, radio buttons
// and check boxes; the property setters write the value and the control and
// raise nothing. The presets and their lists are pure data
// (SaveTargetProfileItems), tested without widgets.

#include "controls/CheckBoxML.h"
#include "controls/QKLFileNameCreator.h"
#include "controls/RadioButtonML.h"
#include "controls/RawPanel.h"
#include "core/QKLBasic.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QToolButton;

namespace tally {

class TDocINI;

enum TSaveSettingsContainerStorageProfile {
  spCustom,
  spImgDefFromFile,
  spImgDefNew,
  spImgAllFromFile,
  spImgAllNew,
  spTextDefFromFile,
  spTextDefNew,
  spTextAndImgDefFromFile,
  spTextAndImgDefNew,
};

inline constexpr const char* kKeepToken = "<keep>";
inline constexpr int kSaveTargetAllFormatsDropDownCount = 25;

// The items a profile puts into one box and the one it selects (-1: none).
struct TSaveTargetBoxItems {
  TStrArray Items;
  int32_t Selected = -1;
};
struct TSaveTargetProfileItems {
  TSaveTargetBoxItems Folder;
  TSaveTargetBoxItems Name;
  TSaveTargetBoxItems Format;
  bool AllowCustomFormat = true;
  int32_t DropDownCount = 0;  // 0: the box's own
};
// The presets of a profile (spCustom: empty lists).
TSaveTargetProfileItems SaveTargetProfileItems(TSaveSettingsContainerStorageProfile AProfile);
// The format a box text names: the part before the first " - ", trimmed.
std::string SaveTargetFormatFromText(std::string_view AText);

class TSaveSettingsContainer : public QWidget {
 public:
  static constexpr int kWidth = 150;
  static constexpr int kHeight = 250;
  static constexpr int kLabelGap = 8;  // between a row's label and its box

  explicit TSaveSettingsContainer(QWidget* AParent = nullptr);
  ~TSaveSettingsContainer() override;

  const std::string& ValFolder() const { return valFolder_; }  // ["<keep>"]
  void SetValFolder(const std::string& AValue);
  const std::string& ValName() const { return valName_; }  // ["%name%-1"]
  void SetValName(const std::string& AValue);
  const std::string& ValFormat() const { return valFormat_; }  // ["<keep>"]
  void SetValFormat(const std::string& AValue);
  bool OptOverwriteFile() const { return optOverwrite_; }
  void SetOptOverwriteFile(bool AValue);
  bool OptDeleteOriginalFile() const { return optDelete_; }
  void SetOptDeleteOriginalFile(bool AValue);
  bool OptOpenFileAfterCreating() const { return optOpen_; }
  void SetOptOpenFileAfterCreating(bool AValue);
  // The format box takes typed text [true] or only its items.
  bool AllowCustomFormat() const { return allowCustomFormat_; }
  void SetAllowCustomFormat(bool AValue);
  bool ShowOverwriteFile() const { return showOverwrite_; }
  void SetShowOverwriteFile(bool AValue);
  bool ShowOpenFileAfterCreating() const { return showOpen_; }
  void SetShowOpenFileAfterCreating(bool AValue);
  bool ShowDeleteOriginalFile() const { return showDelete_; }
  void SetShowDeleteOriginalFile(bool AValue);

  // Values the owner sets and reads; the panel does not act on them.
  bool ShowOldFileNamePlaceholders = true;
  bool CreateFolderIfNotExists = true;
  int32_t FileInfoFileNumber = 1;
  int32_t FileInfoFileCount = 1;
  bool DefaultOptOverwriteFile = false;
  bool DefaultOptDeleteOriginalFile = false;
  bool DefaultOptOpenFileAfterCreating = false;
  int32_t VerticalControlDistanceSmall() const { return distanceSmall_; }  // [3]
  void SetVerticalControlDistanceSmall(int32_t AValue) { distanceSmall_ = AValue; }
  int32_t VerticalControlDistanceLarge() const { return distanceLarge_; }  // [8]
  void SetVerticalControlDistanceLarge(int32_t AValue) { distanceLarge_ = AValue; }

  TSaveSettingsContainerStorageProfile StorageProfile() const { return profile_; }
  // Fills the three boxes with the profile's presets; the same profile
  // again changes nothing. Folder, name and format then hold what the
  // boxes show (no OnChange: it is no change by the user).
  void SetStorageProfile(TSaveSettingsContainerStorageProfile AValue);

  const std::string& CaptionFolder() const { return captionFolder_; }  // ["Folder:"]
  void SetCaptionFolder(const std::string& AValue);
  const std::string& CaptionName() const { return captionName_; }  // ["Name:"]
  void SetCaptionName(const std::string& AValue);
  const std::string& CaptionFormat() const { return captionFormat_; }  // ["Format:"]
  void SetCaptionFormat(const std::string& AValue);

  void SaveToINI(TDocINI& AIni, const std::string& ASection) const;
  virtual void LoadFromINI(const TDocINI& AIni, const std::string& ASection);
  // The shown options back to their Default* values (folder, name and
  // format stay).
  virtual void ResetToDefaults();
  // Folder, name and format from a path: false for an empty text or one
  // without an extension (then nothing changes).
  bool SetFromFileName(const std::string& APath);

  TFileNameCreatorObj& FileNameCreator() { return *creator_; }

  // The parts, for tests and the language-bound panel.
  QComboBox* FolderBox() const { return folderBox_; }
  QComboBox* NameBox() const { return nameBox_; }
  QComboBox* FormatBox() const { return formatBox_; }
  TRadioButtonML* OverwriteButton() const { return overwrite_; }
  TRadioButtonML* NewFileButton() const { return newFile_; }
  TCheckBoxML* OpenAfterBox() const { return openAfter_; }
  TCheckBoxML* DeleteOriginalBox() const { return deleteOriginal_; }
  QToolButton* FolderButton() const { return folderButton_; }
  // The indentation of the rows (the width of "wo" while the radio
  // buttons show, else 0).
  int32_t RowIndent() const { return indent_; }

  std::function<void(TSaveSettingsContainer& ASender)> OnChange;

 protected:
  // The "..." button; the base panel does nothing.
  virtual void FolderButtonClicked() {}
  // Folder, name and format become what their boxes show, after a fill or
  // a rewrite of the box texts. A fixed format list that shows no item
  // keeps the format it holds (a value it has no item for stays as it is).
  void TakeValuesFromBoxes();
  void UpdateWidths();
  void UpdateSpacing();

 private:
  TRawPanel* MakeRow(QLabel*& ALabel, QComboBox*& ABox, const std::string& ACaption, bool AWithButton);
  void Changed();
  // Shows AText in a box: the item of that text, else (format box) the
  // item whose format is AText, else as typed text in an editable box.
  void SetBoxText(QComboBox* ABox, const std::string& AText);

  std::unique_ptr<TFileNameCreatorObj> creator_;
  TAlignLayout* layout_ = nullptr;
  TRadioButtonML* overwrite_ = nullptr;
  TRadioButtonML* newFile_ = nullptr;
  TRawPanel* folderRow_ = nullptr;
  TRawPanel* nameRow_ = nullptr;
  TRawPanel* formatRow_ = nullptr;
  QLabel* folderLabel_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  QLabel* formatLabel_ = nullptr;
  QComboBox* folderBox_ = nullptr;
  QComboBox* nameBox_ = nullptr;
  QComboBox* formatBox_ = nullptr;
  QToolButton* folderButton_ = nullptr;
  TCheckBoxML* openAfter_ = nullptr;
  TCheckBoxML* deleteOriginal_ = nullptr;

  std::string valFolder_ = kKeepToken;
  std::string valName_ = "%name%-1";
  std::string valFormat_ = kKeepToken;
  bool optOverwrite_ = false;
  bool optDelete_ = false;
  bool optOpen_ = false;
  bool allowCustomFormat_ = true;
  bool showOverwrite_ = true;
  bool showOpen_ = true;
  bool showDelete_ = true;
  int32_t distanceSmall_ = 3;
  int32_t distanceLarge_ = 8;
  int32_t indent_ = 0;
  TSaveSettingsContainerStorageProfile profile_ = spCustom;
  std::string captionFolder_ = "Folder:";
  std::string captionName_ = "Name:";
  std::string captionFormat_ = "Format:";
};

}  // namespace tally
