/*
 * Keeps the values of a program's settings in memory and moves them between registered objects,
 * custom controls, a settings window and INI files. The host first adds tabs, controls and
 * registered objects; saving walks these lists into one document, and loading picks the first
 * candidate file that holds known settings and walks the same lists again. Indexes into these
 * lists serve as handles throughout. Window, dialogs and handlers are optional and tested before
 * use, so the model also runs without a window. Edits arrive through CustomControlChange, which
 * stores the value first and reports it afterwards.
 */
#include "app/QKLSettingsObject.h"

#include "core/QKLPaths.h"
#include "core/QKLPlatform.h"
#include "core/QKLTextFiles.h"
#include "lang/SprResGlobal.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tally {

namespace {

// These names are part of the file format: a renamed section is no longer found in files that were
// saved before.
constexpr const char* kSectionTextFiles = "textfiles";
constexpr const char* kSectionSettings = "settings";
constexpr const char* kSectionOldSettings = "savesetting";  // read only, older files
// Size of the read buffer in ReadSettingsBytes, which lies on the stack.
constexpr size_t kReadChunk = 64 * 1024;
// The change handler's "nothing to report": one U+0000 character.
const std::string kNoneText(1, '\0');

// A name that stays inside the folder it is joined to.
bool IsSafeFileName(const std::string& name) {
  // The explicit length 3 matters: without it the view would end at the zero character, and a name
  // with an embedded zero byte would pass here but be cut short by the system calls. "../x" fails
  // because of its slash, while "a..b" is accepted.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

// Blanks around the number are accepted. Callers set their own fallback when this returns false
// instead of relying on what value then holds.
bool IsIntegerText(const std::string& text, int32_t& value) {
  return TryStrToInt(TrimView(text), value);
}

// Returns -1 for a character that is no hex digit, so callers can test the sign.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" (either letter case) as a colour.
bool TryHexColor(std::string_view text, TColor& color) {
  // Exactly seven bytes are accepted, which also keeps the fixed indexes below within the text.
  if (text.size() != 7 || text[0] != '#') return false;
  uint8_t parts[3];
  for (int k = 0; k < 3; ++k) {
    // Digit pairs start at positions 1, 3 and 5. For "#FF8000" the second pair is 8 and 0, so 8 *
    // 16 + 0 = 128, and the parts are 255, 128 and 0.
    const int hi = HexDigit(text[static_cast<size_t>(1 + 2 * k)]);
    const int lo = HexDigit(text[static_cast<size_t>(2 + 2 * k)]);
    if (hi < 0 || lo < 0) return false;
    parts[k] = static_cast<uint8_t>(hi * 16 + lo);
  }
  // Written after all three pairs have passed, so the caller's colour stays untouched when the
  // text is refused.
  color = RGBToColor(parts[0], parts[1], parts[2]);
  return true;
}

// An unknown word counts as left (0). The words must match those that CustomControlChange stores,
// or a saved alignment would come back as left.
int32_t AlignmentTextToInt(std::string_view text) {
  if (text == "right") return 1;
  if (text == "center") return 2;
  return 0;
}

// The vertical counterpart, where an unknown word counts as top.
int32_t AlignmentVerticalTextToInt(std::string_view text) {
  if (text == "center") return tavCenter;
  if (text == "bottom") return tavBottom;
  return tavTop;
}

// LoadCandidates tells the user about NotRegular and TooLarge by their own messages, but passes
// over Missing and Unreadable without a reason of their own.
enum class ReadResult { Missing, Unreadable, NotRegular, TooLarge, Read };

// The bytes of a regular file of at most kMaxSettingsFileBytes. Opened
// without blocking, so a FIFO in place of a settings file cannot hang us.
ReadResult ReadSettingsBytes(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (path.empty()) return ReadResult::Missing;
  // O_CLOEXEC keeps the descriptor from being inherited by a program that is started meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // ENOTDIR means that a part of the path is not a folder, so the file cannot exist there and
    // counts as missing.
    return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Missing : ReadResult::Unreadable;
  }
  struct stat st;
  ReadResult result = ReadResult::Read;
  // The checks ask the open descriptor and not the path, so they describe the very file that is
  // read below, even if the path is replaced in between.
  if (::fstat(fd, &st) != 0) {
    result = ReadResult::Unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    result = ReadResult::NotRegular;
  } else if (st.st_size > kMaxSettingsFileBytes) {
    result = ReadResult::TooLarge;
  } else {
    // The file may grow while we read: stop one byte past the limit.
    const size_t limit = static_cast<size_t>(kMaxSettingsFileBytes) + 1;
    // Running out of memory is caught here so that control still reaches the close below and the
    // descriptor does not leak.
    try {
      // The size merely saves reallocations; the loop itself reads until the end of the file or
      // the limit.
      bytes.reserve(static_cast<size_t>(st.st_size));
      char buf[kReadChunk];
      while (bytes.size() < limit) {
        // The request shrinks near the limit, so bytes can reach limit but not pass it.
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - bytes.size()));
        // A signal interrupted the call before it read anything, so the read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          result = ReadResult::Unreadable;
          break;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
      }
    } catch (const std::bad_alloc&) {
      result = ReadResult::Unreadable;
    }
    // Reaching limit, one byte more than allowed, proves that the file grew past the maximum after
    // fstat. A file of exactly the maximum size is still accepted.
    if (result == ReadResult::Read && bytes.size() > static_cast<size_t>(kMaxSettingsFileBytes))
      result = ReadResult::TooLarge;
  }
  ::close(fd);
  // A partly read file does not leave this function: bytes is filled only together with the result
  // Read.
  if (result != ReadResult::Read) bytes.clear();
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// TSORegisteredObject: defaults that do nothing
// ---------------------------------------------------------------------------

void TSORegisteredObject::SaveToINI(TDocINI&, const std::string&, bool) {}
void TSORegisteredObject::LoadFromINI(const TDocINI&, const std::string&) {}
// By default an object recognises a file by its section. RegisterContainer passes an empty section
// name, so a container has to override this if its data alone should make a file count as
// settings.
bool TSORegisteredObject::ReadsFrom(const TDocINI& ADocument, const std::string& ASection) const {
  return !ASection.empty() && ADocument.SectionExists(ASection);
}
void TSORegisteredObject::ResetToDefaults() {}
void TSORegisteredObject::SetLanguage(int32_t) {}
void TSORegisteredObject::CreateControls() {}
void TSORegisteredObject::SetLinkBase(const std::string&, const std::string&) {}
std::string TSORegisteredObject::ValueText() const { return {}; }
void TSORegisteredObject::SetValueText(const std::string&) {}
TStrArray2D TSORegisteredObject::Items() const { return {}; }
void TSORegisteredObject::SetItems(const TStrArray2D&) {}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

TSettingsObj::TSettingsObj() {
  // Sets the start file name along with the extension, so both are valid from the beginning: "cfg"
  // and "start.cfg".
  SetProgFileExtSettings("cfg");
  ResetCodePage();
}

TSettingsObj::~TSettingsObj() {
  // The member is cleared before Release, so a call that comes back into the model during the
  // release finds no window to talk to.
  TSOWindowView* window = window_;
  window_ = nullptr;
  if (window != nullptr) window->Release();
}

// The extension is given without its dot, which is added wherever a name is built. The start file
// name is derived here and must change with it, because loading, saving and the profile list
// compare or use that name.
void TSettingsObj::SetProgFileExtSettings(const std::string& AExt) {
  progFileExtSettings_ = AExt;
  startSettingsFile_ = "start." + AExt;
}

void TSettingsObj::SetLanguage(int32_t ANewLanguage) {
  // Texts are loaded only for a changed number, but an open window is refreshed in either case.
  // Load and assignment come first, so the window finds the new language when it is told.
  // Registered objects are not reached from here; SetContainersLanguage does that.
  if (ANewLanguage != language_) LoadLanguage(ANewLanguage);
  language_ = ANewLanguage;
  if (window_ != nullptr) window_->LanguageToWindow();
}

void TSettingsObj::ResetCodePage() {
  codePage_ = kCodeUTF8;
  codePageWriteBOM_ = false;
}

void TSettingsObj::SetSaveToAppDir(bool AValue) {
  // An unchanged value raises no event. This setter and the two below store the new value before
  // calling the handler, so a handler that reads it back sees the new state.
  if (AValue == saveToAppDir_) return;
  saveToAppDir_ = AValue;
  if (OnSaveSettingsChange) OnSaveSettingsChange();
}

void TSettingsObj::SetSaveWindowSize(bool AValue) {
  if (AValue == saveWindowSize_) return;
  saveWindowSize_ = AValue;
  if (OnSaveSettingsChange) OnSaveSettingsChange();
}

void TSettingsObj::SetAutoSaveOnExit(bool AValue) {
  if (AValue == autoSaveOnExit_) return;
  autoSaveOnExit_ = AValue;
  if (OnSaveSettingsChange) OnSaveSettingsChange();
}

// A folder set by SetProgramFolder takes precedence over the detected one. The result can be
// empty, and callers that join a name to it test for that.
std::string TSettingsObj::ProgramFolder() const {
  return programFolder_.empty() ? GetProgramFolder() : programFolder_;
}

void TSettingsObj::SetProgramFolder(const std::string& AFolder) {
  // The trailing delimiter is needed because paths are built by plain concatenation, folder +
  // name.
  programFolder_ = IncludeTrailingPathDelimiter(AFolder);
}

void TSettingsObj::Message(TSOMessageType AType, int32_t ATextId) const {
  // Without dialogs the message is dropped; callers still report the outcome through their return
  // value.
  if (dialogs_ == nullptr) return;
  dialogs_->ShowMessage(AType, AType == TSOMessageType::Information ? kTextIdInformation : kTextIdError,
                        ATextId);
}

// ---------------------------------------------------------------------------
// Custom tabs and controls
// ---------------------------------------------------------------------------

int32_t TSettingsObj::AddCustomTab(int32_t ACaptionTextId, const std::string& AName) {
  // The text id is stored twice, because SetCustomTabTextId may later give the menu a different
  // caption while the other one stays. AName doubles as the section name under which the tab's
  // controls are saved.
  tabs_.push_back(TSOCustomTabRec{ACaptionTextId, ACaptionTextId, false, AName});
  return static_cast<int32_t>(tabs_.size() - 1);
}

void TSettingsObj::SetCustomTabTextId(int32_t AIndex, int32_t ATextId) {
  // An index outside the list is ignored; the getters below answer it with "" and false.
  if (AIndex < 0 || AIndex >= CustomTabCount()) return;
  tabs_[static_cast<size_t>(AIndex)].MenuCaptionTextId = ATextId;
}

std::string TSettingsObj::GetCustomTabCaption(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= CustomTabCount()) return "";
  return Text(tabs_[static_cast<size_t>(AIndex)].MenuCaptionTextId);
}

bool TSettingsObj::HasCustomTabDivider(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= CustomTabCount()) return false;
  return tabs_[static_cast<size_t>(AIndex)].MenuDivider;
}

int32_t TSettingsObj::AddCustomControl(int32_t ATabIndex, int32_t ACaptionTextId, bool ASaved,
                                       const std::string& AKey, int32_t AValueInt,
                                       const std::string& AValueText, bool ABeside,
                                       int32_t AIndent, int32_t AWidth) {
  TSOCustomControlRec rec;
  // The position in controls_ is the handle of the control. Radio groups, linked controls and the
  // lists of reset buttons refer to it, so records must not be removed or reordered.
  const auto index = static_cast<int32_t>(controls_.size());
  rec.TabIndex = ATabIndex;
  // Just a starting value; AddCustomRadioItem replaces it with the real value of the item.
  rec.ItemValue = index;
  rec.Saved = ASaved;
  rec.CaptionTextId = ACaptionTextId;
  rec.Indent = AIndent;
  rec.Width = AWidth;
  rec.Key = AKey;
  rec.ValueInt = AValueInt;
  // The initial value is kept a second time as the default, which ResetCustomControl and
  // ResetSettings copy back.
  rec.DefaultInt = AValueInt;
  rec.ValueText = AValueText;
  rec.DefaultText = AValueText;
  rec.Beside = ABeside;
  controls_.push_back(std::move(rec));
  return index;
}

int32_t TSettingsObj::AddCustomLabel(int32_t ATabIndex, int32_t ACaptionTextId, bool AHeading,
                                     bool ABeside, int32_t AIndent, int32_t AWidth) {
  // A label has no key and is marked as not saved, so it does not appear in settings files.
  const int32_t i =
      AddCustomControl(ATabIndex, ACaptionTextId, false, "", 0, "", ABeside, AIndent, AWidth);
  // The record just appended is the last one. The other Add methods rely on this too, so nothing
  // may be appended between the two steps.
  controls_.back().Kind = AHeading ? ctHeading : ctLabel;
  return i;
}

int32_t TSettingsObj::AddCustomCheckBox(int32_t ATabIndex, int32_t ACaptionTextId,
                                        bool AAsRadioButton, const std::string& AKey,
                                        bool AChecked, bool ABeside, int32_t AIndent) {
  // The state is kept both as a number and as text: GetCustomBool reads the number, while saving
  // writes the text.
  const int32_t i = AddCustomControl(ATabIndex, ACaptionTextId, true, AKey, BoolToInt(AChecked),
                                     BoolToStr01(AChecked), ABeside, AIndent, 0);
  controls_.back().Kind = AAsRadioButton ? ctRadioButton : ctCheckBox;
  return i;
}

int32_t TSettingsObj::AddCustomEdit(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                                    const std::string& AKey, const std::string& ADefaultText,
                                    bool ABeside, int32_t AIndent, int32_t AWidth) {
  // The number follows the default text: "12" gives 12, and a text that is no integer gives 0.
  int32_t value = 0;
  if (!IsIntegerText(ADefaultText, value)) value = 0;
  return AddSavedControl(ALabelBeside ? ctEditTextRight : ctEditTextTop, ATabIndex,
                         ACaptionTextId, AKey, value, ADefaultText, ABeside, AIndent, AWidth);
}

int32_t TSettingsObj::AddSavedControl(TSOControlType AKind, int32_t ATabIndex,
                                      int32_t ACaptionTextId, const std::string& AKey,
                                      int32_t AValueInt, const std::string& AValueText,
                                      bool ABeside, int32_t AIndent, int32_t AWidth) {
  // Shared by the edit, colour, font and encoding controls: adds a record that is written to files
  // under AKey, then sets its kind.
  const int32_t i = AddCustomControl(ATabIndex, ACaptionTextId, true, AKey, AValueInt, AValueText,
                                     ABeside, AIndent, AWidth);
  controls_.back().Kind = AKind;
  return i;
}

int32_t TSettingsObj::AddCustomColorEdit(int32_t ATabIndex, int32_t ACaptionTextId,
                                         bool ALabelBeside, const std::string& AKey,
                                         const std::string& ADefaultText, bool ABeside,
                                         int32_t AIndent, int32_t AWidth) {
  // The number starts at 0 because the text carries the colour; GetCustomColor parses that text on
  // each call.
  return AddSavedControl(ALabelBeside ? ctColorEditTextRight : ctColorEditTextTop, ATabIndex,
                         ACaptionTextId, AKey, 0, ADefaultText, ABeside, AIndent, AWidth);
}

int32_t TSettingsObj::AddCustomFontNameBox(int32_t ATabIndex, int32_t ACaptionTextId,
                                           bool ALabelBeside, const std::string& AKey,
                                           const std::string& ADefaultText, bool ABeside,
                                           int32_t AIndent, int32_t AWidth) {
  return AddSavedControl(ALabelBeside ? ctFontNameEditTextRight : ctFontNameEditTextTop, ATabIndex,
                         ACaptionTextId, AKey, 0, ADefaultText, ABeside, AIndent, AWidth);
}

int32_t TSettingsObj::AddCustomEncodingBox(int32_t ATabIndex, int32_t ACaptionTextId,
                                           bool ALabelBeside, const std::string& AKey,
                                           int32_t ADefaultCodePage, bool ABeside,
                                           int32_t AIndent, int32_t AWidth) {
  // The text is the short name of the code page and the number is the code page itself. After
  // loading, LoadedValueInt turns the name back into the number.
  return AddSavedControl(ALabelBeside ? ctCodePageComboBoxTextRight : ctCodePageComboBoxTextTop,
                         ATabIndex, ACaptionTextId, AKey, ADefaultCodePage,
                         CodePageToShortName(ADefaultCodePage), ABeside, AIndent, AWidth);
}

int32_t TSettingsObj::AddCustomRadioGroup(int32_t ATabIndex, const std::string& AKey,
                                          int32_t ADefaultValue) {
  // The group is an entry of its own that holds the selection. It is the group that is saved, not
  // its items, and its text may be a number, as here, or the key of an item, as
  // CustomControlChange stores it.
  const int32_t i = AddCustomControl(ATabIndex, -1, true, AKey, ADefaultValue,
                                     std::to_string(ADefaultValue), false, 0, 0);
  controls_.back().Kind = ctRadioGroup;
  return i;
}

int32_t TSettingsObj::AddCustomRadioItem(int32_t ATabIndex, int32_t AGroupIndex,
                                         int32_t AItemValue, const std::string& AItemKey,
                                         int32_t ACaptionTextId, bool ABeside, int32_t AIndent,
                                         int32_t AWidth) {
  // The group has to be added before its items. An item with a wrong group index is still added,
  // but it starts unchecked with GroupIndex -1, and a later change is reported for the item
  // itself.
  const bool hasGroup =
      ValidIndex(AGroupIndex) && controls_[static_cast<size_t>(AGroupIndex)].Kind == ctRadioGroup;
  // With a group default of 2 and items of the values 1, 2 and 3, the second item starts checked.
  const bool checked =
      hasGroup && controls_[static_cast<size_t>(AGroupIndex)].DefaultInt == AItemValue;
  const int32_t i = AddCustomControl(ATabIndex, ACaptionTextId, false, "", BoolToInt(checked),
                                     BoolToStr01(checked), ABeside, AIndent, AWidth);
  // Taken only after the record was appended, because appending may move the records and leave
  // earlier references dangling.
  TSOCustomControlRec& rec = controls_.back();
  rec.Kind = ctRadioItem;
  rec.ItemValue = AItemValue;
  rec.ItemKey = AItemKey;
  rec.GroupIndex = hasGroup ? AGroupIndex : -1;
  // The group remembers the index of its item here, so that FindRadioItemValue can look up keys
  // within the group.
  if (hasGroup) controls_[static_cast<size_t>(AGroupIndex)].Items.push_back(i);
  return i;
}

TSOCustomControlRec* TSettingsObj::CustomControl(int32_t AIndex) {
  // The pointer is good until the next control is added, since growing the list may move the
  // records.
  return ValidIndex(AIndex) ? &controls_[static_cast<size_t>(AIndex)] : nullptr;
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

std::string TSettingsObj::GetCustomText(int32_t AIndex, const std::string& ADefault) const {
  return ValidIndex(AIndex) ? controls_[static_cast<size_t>(AIndex)].ValueText : ADefault;
}

bool TSettingsObj::GetCustomBool(int32_t AIndex, bool ADefault) const {
  // Exactly 1 counts as true; another number, such as 2 from an edited file, is false.
  return ValidIndex(AIndex) ? controls_[static_cast<size_t>(AIndex)].ValueInt == 1 : ADefault;
}

int32_t TSettingsObj::GetCustomInt(int32_t AIndex, int32_t ADefault) const {
  if (!ValidIndex(AIndex)) return ADefault;
  const TSOCustomControlRec& rec = controls_[static_cast<size_t>(AIndex)];
  int32_t value = 0;
  // Three sources are tried in order: the text as an integer, the text as a decimal number, and
  // finally the stored number. "2.5" becomes 2 and "3.5" becomes 4 in the default rounding mode.
  if (IsIntegerText(rec.ValueText, value)) return value;
  double number = 0;
  if (!TryStrToFloatAnySeparator(rec.ValueText, number)) return rec.ValueInt;
  const double rounded = std::nearbyint(number);  // halves to even
  // The range is tested while the number is still a double, because converting a value that does
  // not fit into int32_t is undefined. 3e9 exceeds 2147483647, so the stored number is returned
  // instead.
  if (!std::isfinite(rounded) || rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max())
    return rec.ValueInt;
  return static_cast<int32_t>(rounded);
}

double TSettingsObj::GetCustomFloat(int32_t AIndex, double ADefault) const {
  if (!ValidIndex(AIndex)) return ADefault;
  return StrToFloatAnySeparator(controls_[static_cast<size_t>(AIndex)].ValueText, ADefault);
}

TColor TSettingsObj::GetCustomColor(int32_t AIndex, TColor ADefault) const {
  if (!ValidIndex(AIndex)) return ADefault;
  TColor color = 0;
  // Blanks around the stored text are tolerated. A text that is no "#RRGGBB" gives the caller's
  // default and not the default of the control.
  return TryHexColor(TrimView(controls_[static_cast<size_t>(AIndex)].ValueText), color) ? color
                                                                                       : ADefault;
}

int32_t TSettingsObj::FindRadioItemValue(int32_t AGroupIndex, const std::string& AItemKey) const {
  if (!ValidIndex(AGroupIndex)) return 0;
  const TSOCustomControlRec& group = controls_[static_cast<size_t>(AGroupIndex)];
  // The first item with a matching key wins. A key that no item has yields the group's default
  // value.
  for (int32_t item : group.Items) {
    if (ValidIndex(item) && controls_[static_cast<size_t>(item)].ItemKey == AItemKey)
      return controls_[static_cast<size_t>(item)].ItemValue;
  }
  return group.DefaultInt;
}

void TSettingsObj::ResetCustomControl(int32_t AIndex) {
  if (!ValidIndex(AIndex)) return;
  TSOCustomControlRec& rec = controls_[static_cast<size_t>(AIndex)];
  rec.ValueText = rec.DefaultText;
  rec.ValueInt = rec.DefaultInt;
  // An open window is updated, but OnCustomControlChange is not raised for a reset.
  if (window_ != nullptr) window_->ValueToWindow(AIndex);
}

// ---------------------------------------------------------------------------
// Registered objects
// ---------------------------------------------------------------------------

int32_t TSettingsObj::RegisterItem(TSORegisteredObject* AObj, TSORegisteredKind AKind,
                                   const std::string& ASection, const std::string& AKey,
                                   int32_t ADefaultInt, const std::string& ADefaultText) {
  // The pointer is kept and called on later saves, loads and resets, so the object must live as
  // long as those can happen. A null object is accepted and skipped by the loops. The order of
  // registration is the order of saving and loading.
  registered_.push_back(
      TSORegisteredItemRec{AObj, ASection, AKey, ADefaultInt, ADefaultText, AKind, false, false});
  return static_cast<int32_t>(registered_.size() - 1);
}

int32_t TSettingsObj::RegisterContainer(TSORegisteredObject* AContainer) {
  return RegisterItem(AContainer, rkSettingsContainer, "", "", 0, "");
}

int32_t TSettingsObj::RegisterFileList(TSORegisteredObject* AFileList,
                                       const std::string& ASection) {
  return RegisterItem(AFileList, rkFileList, ASection, "", 0, "");
}

int32_t TSettingsObj::RegisterCheckBox(TSORegisteredObject* ACheckBox, const std::string& ASection,
                                       const std::string& AKey, bool ADefault) {
  // Both forms of the default are stored; for a check box ResetSettings uses the number.
  return RegisterItem(ACheckBox, rkCheckBox, ASection, AKey, BoolToInt(ADefault),
                      BoolToStr01(ADefault));
}

void TSettingsObj::RefreshContainers() {
  for (const TSORegisteredItemRec& item : registered_) {
    if (item.Obj != nullptr && item.Kind == rkSettingsContainer) item.Obj->CreateControls();
  }
}

void TSettingsObj::SetContainersLanguage(int32_t ALanguage) {
  for (const TSORegisteredItemRec& item : registered_) {
    if (item.Obj == nullptr) continue;
    // Kinds that are not listed are left out here; a text combo box also gets its language again
    // whenever a value is set by a reset or a load.
    switch (item.Kind) {
      case rkSettingsContainer:
      case rkFileList:
      case rkSaveTargetPanel:
      case rkTextComboBox: item.Obj->SetLanguage(ALanguage); break;
      default: break;
    }
  }
}

void TSettingsObj::SetContainersLinkBase(const std::string& AAppendix,
                                         const std::string& ASiteWord) {
  for (const TSORegisteredItemRec& item : registered_) {
    if (item.Obj != nullptr && item.Kind == rkSettingsContainer)
      item.Obj->SetLinkBase(AAppendix, ASiteWord);
  }
}

void TSettingsObj::ResetSettings() {
  // Resets code page, custom controls and registered objects. The language and the three save
  // options (autosave, location and window size) keep their values.
  ResetCodePage();
  for (TSOCustomControlRec& rec : controls_) {
    rec.ValueText = rec.DefaultText;
    rec.ValueInt = rec.DefaultInt;
  }
  for (const TSORegisteredItemRec& item : registered_) {
    if (item.Obj == nullptr) continue;
    switch (item.Kind) {
      case rkSettingsContainer:
      case rkFileList:
      case rkSaveTargetPanel: item.Obj->ResetToDefaults(); break;
      case rkCheckBox:
      case rkRadioButton: item.Obj->SetValueText(BoolToStr01(item.DefaultInt == 1)); break;
      case rkComboBox: item.Obj->SetValueText(item.DefaultText); break;
      case rkTextComboBox:
        // The language is set after the value, in the same order as in ApplySettingsDocument.
        item.Obj->SetValueText(item.DefaultText);
        item.Obj->SetLanguage(language_);
        break;
      case rkVirtualListView: item.Obj->SetItems({}); break;
      case rkSplitterPanel: break;
    }
  }
  // The window and the handler come last, so both find the defaults in place. Single controls
  // raise no OnCustomControlChange here.
  if (window_ != nullptr) window_->ValuesToWindow();
  if (OnResetSettings) OnResetSettings(this);
}

// ---------------------------------------------------------------------------
// Settings files: saving
// ---------------------------------------------------------------------------

TConfigSaver TSettingsObj::BuildSettingsDocument() {
  // The document starts empty and is filled from the current state alone; entries of a file that
  // was loaded earlier are not carried over.
  TConfigSaver doc;
  for (const TSORegisteredItemRec& item : registered_) {
    if (item.Obj == nullptr) continue;
    switch (item.Kind) {
      case rkSettingsContainer:
      case rkFileList:
      case rkSaveTargetPanel: item.Obj->SaveToINI(doc, item.Section, saveWindowSize_); break;
      case rkCheckBox:
      case rkRadioButton:
        // The state is normalised to "1" or "0", so an unexpected text from the object is saved as
        // "0".
        doc.WriteString(item.Section, item.Key, BoolToStr01(item.Obj->ValueText() == "1"));
        break;
      case rkComboBox:
      case rkTextComboBox: doc.WriteString(item.Section, item.Key, item.Obj->ValueText()); break;
      case rkVirtualListView: doc.WriteStrArray2D(item.Section, item.Key, item.Obj->Items()); break;
      case rkSplitterPanel: break;  // SaveSplitterPositions
    }
  }
  // Looping over the tabs outside keeps the entries of one tab together. A control whose TabIndex
  // matches no tab is not written.
  for (size_t t = 0; t < tabs_.size(); ++t) {
    for (const TSOCustomControlRec& rec : controls_) {
      if (rec.Saved && rec.TabIndex == static_cast<int32_t>(t))
        doc.WriteString(tabs_[t].Name, rec.Key, rec.ValueText);
    }
  }
  // These values are written only while their tab is enabled, and ApplySettingsDocument reads them
  // under the same condition.
  if (tabCodePage_) {
    doc.WriteString(kSectionTextFiles, "codepage", CodePageToDisplayName(codePage_, false));
    doc.WriteBool(kSectionTextFiles, "bom", codePageWriteBOM_);
  }
  if (tabSaveSettings_) {
    doc.WriteBool(kSectionSettings, "autosave", autoSaveOnExit_);
    doc.WriteBool(kSectionSettings, "location", saveToAppDir_);
    doc.WriteBool(kSectionSettings, "windowsize", saveWindowSize_);
  }
  // The handler runs last, with the finished document, so the host can add its own entries.
  if (OnSaveSettings) OnSaveSettings(doc);
  return doc;
}

bool TSettingsObj::SaveSettings(int AMode, const std::string& AName, bool AShowMessage) {
  std::string path;
  // An unknown mode, a refused name or a missing program folder leaves path empty. Then nothing is
  // built or written, and the result is false.
  switch (AMode) {
    case kSaveModeProgramFolder: {
      const std::string folder = ProgramFolder();
      if (!folder.empty() && IsSafeFileName(AName)) path = folder + AName;
      break;
    }
    case kSaveModeUserFolder:
      // The program name has to pass the same test as the file name before the user folder is
      // used.
      if (IsSafeFileName(progName_) && IsSafeFileName(AName)) path = UserFolder() + AName;
      break;
    // A complete path is taken as given; the test for plain file names applies to names that are
    // joined to a folder.
    case kSaveModePath: path = AName; break;
    default: break;
  }
  bool ok = false;
  // Building the document calls OnSaveSettings, so that handler runs only when there is a path to
  // write to.
  if (!path.empty()) ok = BuildSettingsDocument().SaveToFile(path);
  if (AShowMessage) {
    Message(ok ? TSOMessageType::Information : TSOMessageType::Error,
            ok ? kTextIdSaved : kTextIdNotCreated);
  }
  return ok;
}

bool TSettingsObj::SaveOnExit() {
  // Having nothing to save counts as success, so the caller does not mistake it for a failed
  // write.
  if (!autoSaveOnExit_ || batchMode_) return true;
  return SaveSettings(StorageSaveMode(), startSettingsFile_, false);
}

bool TSettingsObj::SaveProfile(const std::string& AName, bool AShowMessage) {
  // An empty name fails silently, while a name that is no plain file name is reported if messages
  // are wanted.
  if (AName.empty()) return false;
  if (!IsSafeFileName(AName)) {
    if (AShowMessage) Message(TSOMessageType::Error, kTextIdNotCreated);
    return false;
  }
  // A profile is an ordinary settings file in the current storage folder: "work" becomes
  // "work.cfg" with the extension "cfg".
  const bool ok = SaveSettings(StorageSaveMode(), AName + "." + progFileExtSettings_, AShowMessage);
  // Called whether or not the write succeeded; listeners read the folder contents anew through
  // GetProfileNames.
  if (OnProfilesChange) OnProfilesChange();
  return ok;
}

bool TSettingsObj::SaveLanguageConfig() {
  bool ok = false;
  // Tests the part that StorageFolder depends on: the program folder when saving beside the
  // program, otherwise the program name.
  const bool placeOk = saveToAppDir_ ? !ProgramFolder().empty() : IsSafeFileName(progName_);
  if (placeOk) {
    // The language goes into a small file of its own and not into the settings document, so saving
    // it leaves the settings files alone.
    const std::string text = "lang=" + ASCIILowerCase(LanguageNumberToCode(language_));
    ok = WriteTextFile(text, StorageFolder() + kLanguageConfigFile, kCodeASCII, false, false);
  }
  Message(ok ? TSOMessageType::Information : TSOMessageType::Error,
          ok ? kTextIdSaved : kTextIdNotCreated);
  return ok;
}

bool TSettingsObj::DeleteStoredSettings() {
  // Stored files are removed, but the values in memory stay as they are until a reset or a load.
  const bool ok = DeleteConfigFolder(progName_);
  Message(ok ? TSOMessageType::Information : TSOMessageType::Error,
          ok ? kTextIdDeleted : kTextIdNotDeleted);
  // After a failed deletion no change of the profile list is announced.
  if (ok && OnProfilesChange) OnProfilesChange();
  return ok;
}

// Splitter positions go into a document supplied by the caller and are left out of
// BuildSettingsDocument. Texts that are no number and positions of 0 or less are not written, so
// an entry already in the document stays.
bool TSettingsObj::SaveSplitterPositions(TDocINI& ADocument) {
  for (const TSORegisteredItemRec& item : registered_) {
    if (item.Obj == nullptr || item.Kind != rkSplitterPanel) continue;
    int32_t position = 0;
    if (TryStrToInt(item.Obj->ValueText(), position) && position > 0)
      ADocument.WriteInteger(item.Section, item.Key, position);
  }
  return true;
}

bool TSettingsObj::LoadSplitterPositions(const TDocINI& ADocument) {
  for (const TSORegisteredItemRec& item : registered_) {
    if (item.Obj == nullptr || item.Kind != rkSplitterPanel) continue;
    // -1 stands for a missing entry and leaves the panel where it is. It cannot clash with a saved
    // position, since those are greater than 0.
    const int32_t position = ADocument.ReadInteger(item.Section, item.Key, -1);
    if (position != -1) item.Obj->SetValueText(std::to_string(position));
  }
  return true;
}

// ---------------------------------------------------------------------------
// Settings files: loading
// ---------------------------------------------------------------------------

int32_t TSettingsObj::LoadedValueInt(const TSOCustomControlRec& ARec) const {
  const std::string text = Trim(ARec.ValueText);
  int32_t value = 0;
  // A number in the file is taken directly for every kind of control. Only a word such as "center"
  // or an item key goes through the translation below.
  if (TryStrToInt(text, value)) return value;
  switch (ARec.Kind) {
    case ctRadioGroup:
      // The index is computed from the address of the record, so ARec must be an element of
      // controls_ itself and not a copy.
      return FindRadioItemValue(static_cast<int32_t>(&ARec - controls_.data()), text);
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight: return ParseCodePage(text);
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight: return AlignmentTextToInt(text);
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight: return AlignmentVerticalTextToInt(text);
    default: return 0;
  }
}

void TSettingsObj::ApplySettingsDocument(TConfigSaver& ADocument) {
  std::string value;
  for (const TSORegisteredItemRec& item : registered_) {
    if (item.Obj == nullptr) continue;
    switch (item.Kind) {
      // A container is called even when the file lacks its section, unlike the kinds below, and
      // has to cope with missing entries itself.
      case rkSettingsContainer: item.Obj->LoadFromINI(ADocument, item.Section); break;
      case rkFileList:
      case rkSaveTargetPanel:
        // A file without the object's section leaves the object as it is.
        if (ADocument.SectionExists(item.Section)) item.Obj->LoadFromINI(ADocument, item.Section);
        break;
      case rkCheckBox:
      case rkRadioButton:
        // A missing key leaves the object as it is. A present one counts as checked only if it is
        // exactly "1".
        if (ADocument.TryReadString(item.Section, item.Key, value))
          item.Obj->SetValueText(BoolToStr01(value == "1"));
        break;
      case rkComboBox:
        if (ADocument.TryReadString(item.Section, item.Key, value)) item.Obj->SetValueText(value);
        break;
      case rkTextComboBox:
        if (ADocument.TryReadString(item.Section, item.Key, value)) {
          item.Obj->SetValueText(value);
          // Repeated after the new value, as in ResetSettings.
          item.Obj->SetLanguage(language_);
        }
        break;
      case rkVirtualListView: {
        TStrArray2D rows;
        // The rows are replaced as a whole, and only when the document delivers them.
        if (ADocument.ReadStrArray2D(item.Section, item.Key, rows)) item.Obj->SetItems(rows);
        break;
      }
      case rkSplitterPanel: break;  // LoadSplitterPositions
    }
  }
  for (size_t t = 0; t < tabs_.size(); ++t) {
    for (TSOCustomControlRec& rec : controls_) {
      if (!rec.Saved || rec.TabIndex != static_cast<int32_t>(t)) continue;
      if (ADocument.TryReadString(tabs_[t].Name, rec.Key, value)) rec.ValueText = value;
      // Runs even if the file has no such key; the number is then derived from the text that
      // stayed. A radio group with the text "2" gets 2, while an item key gets the value of that
      // item.
      rec.ValueInt = LoadedValueInt(rec);
    }
  }
  if (tabCodePage_) {
    // The current code page serves as the default, passed as its display name, so a file without
    // this entry leads back to the same setting.
    codePage_ = ParseCodePage(ADocument.ReadString(kSectionTextFiles, "codepage",
                                                   CodePageToDisplayName(codePage_, false)));
    codePageWriteBOM_ = ADocument.ReadBool(kSectionTextFiles, "bom", codePageWriteBOM_);
  }
  if (tabSaveSettings_) {
    // Straight into the fields: a settings file raises no OnSaveSettingsChange.
    if (ADocument.SectionExists(kSectionOldSettings)) {
      // If the older section is present it takes precedence, and the newer one is not read at all.
      // It has no entry for the window size here, so saveWindowSize_ keeps its value.
      autoSaveOnExit_ = ADocument.ReadBool(kSectionOldSettings, "autosave", autoSaveOnExit_);
      saveToAppDir_ = ADocument.ReadBool(kSectionOldSettings, "location", saveToAppDir_);
    } else {
      autoSaveOnExit_ = ADocument.ReadBool(kSectionSettings, "autosave", autoSaveOnExit_);
      saveToAppDir_ = ADocument.ReadBool(kSectionSettings, "location", saveToAppDir_);
      saveWindowSize_ = ADocument.ReadBool(kSectionSettings, "windowsize", saveWindowSize_);
    }
  }
  // The handler runs before the window is refreshed, so values that it changes are shown too.
  // Loading raises no OnCustomControlChange for the single controls.
  if (OnLoadSettings) OnLoadSettings(ADocument);
  if (window_ != nullptr) window_->ValuesToWindow();
}

// Decides whether a document concerns this program, so that a foreign file is not accepted as a
// successful load. One known section is enough. Sections that only the OnLoadSettings handler
// knows do not count, so a file holding nothing else is refused.
bool TSettingsObj::HoldsSettings(const TDocINI& ADocument) const {
  for (const TSORegisteredItemRec& item : registered_) {
    if (item.Obj != nullptr && item.Obj->ReadsFrom(ADocument, item.Section)) return true;
  }
  for (const TSOCustomTabRec& tab : tabs_) {
    if (!tab.Name.empty() && ADocument.SectionExists(tab.Name)) return true;
  }
  if (tabCodePage_ && ADocument.SectionExists(kSectionTextFiles)) return true;
  // The older section is accepted as well, or files from that time would be turned away before
  // ApplySettingsDocument could read them.
  return tabSaveSettings_ &&
         (ADocument.SectionExists(kSectionSettings) || ADocument.SectionExists(kSectionOldSettings));
}

bool TSettingsObj::LoadCandidates(const TStrArray& APaths, bool AShowMessage, bool AIsStart) {
  std::string bytes;
  // Why the first candidate that exists was not loaded; 0 while none was.
  int32_t refusal = 0;
  // The order of the paths is their priority: the first usable file is applied and the rest are
  // not opened.
  for (const std::string& path : APaths) {
    const ReadResult r = ReadSettingsBytes(path, bytes);
    if (r == ReadResult::TooLarge || r == ReadResult::NotRegular) {
      // The first reason is kept, so the message concerns the candidate with the highest priority
      // that was refused.
      if (refusal == 0)
        refusal = r == ReadResult::TooLarge ? kTextIdSettingsFileTooLarge : kTextIdNotARegularFile;
      continue;
    }
    // A missing or unreadable file leaves refusal at 0; if nothing else turns up, the general
    // message at the end is shown.
    if (r != ReadResult::Read) continue;
    TConfigSaver doc;
    // An empty file (or a lone mark) holds no settings either. Random bytes,
    // a picture or a copy in another encoding read as an INI text of odd
    // lines: nothing in them is a setting, so nothing changes. The next
    // place may still hold the settings.
    const bool parsed = doc.LoadFromString(DecodeTextData(bytes, kCodeUTF8));
    bytes.clear();
    if (!parsed || !HoldsSettings(doc)) {
      if (refusal == 0) refusal = kTextIdNoSettingsInFile;
      continue;
    }
    // Values change only from here on, after the file has passed the checks, so refused candidates
    // leave the settings untouched.
    ApplySettingsDocument(doc);
    if (AShowMessage) Message(TSOMessageType::Information, kTextIdLoaded);
    return true;
  }
  if (AShowMessage) {
    // No candidate gave a reason of its own, so the message depends on whether the start file or a
    // named file was wanted.
    if (refusal == 0) refusal = AIsStart ? kTextIdNoStoredSettings : kTextIdFileNotFound;
    Message(TSOMessageType::Error, refusal);
  }
  return false;
}

bool TSettingsObj::LoadSettings(const std::string& AName, bool AShowMessage) {
  TStrArray candidates;
  // A name that is no plain file name gives an empty list, which LoadCandidates reports as a
  // failure like a missing file.
  if (IsSafeFileName(AName)) {
    const std::string programFolder = ProgramFolder();
    const bool userOk = IsSafeFileName(progName_);
    // The exact name is tried in both folders before the name with the extension. "work" gives, in
    // this order: work in the program folder, work in the user folder, work.cfg in the program
    // folder, work.cfg in the user folder.
    for (const std::string& name : {AName, AName + "." + progFileExtSettings_}) {
      if (!programFolder.empty()) candidates.push_back(programFolder + name);
      if (userOk) candidates.push_back(UserFolder() + name);
    }
  }
  return LoadCandidates(candidates, AShowMessage, AName == startSettingsFile_);
}

bool TSettingsObj::LoadSettingsFromPath(const std::string& APath, bool AShowMessage) {
  return LoadCandidates({APath}, AShowMessage, false);
}

bool TSettingsObj::LoadStartSettings() {
  TStrArray args = GetCommandLineParams();
  if (!args.empty()) args.erase(args.begin());  // the program itself
  return LoadStartSettings(args);
}

bool TSettingsObj::LoadStartSettings(const TStrArray& AArguments) {
  // In batch mode the stored start file is skipped, and the result stays true unless a settings
  // file among the arguments fails.
  bool result = true;
  if (!batchMode_) result = LoadSettings(startSettingsFile_, false);
  for (const std::string& arg : AArguments) {
    // Each argument with the settings extension is loaded on top of what came before, so a later
    // file overrides an earlier one where both hold a value. The result is that of the last file
    // tried: a missing start file followed by a good argument gives true.
    if (!progFileExtSettings_.empty() && HasFileExtension(arg, progFileExtSettings_))
      result = LoadSettingsFromPath(arg, false);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Profiles
// ---------------------------------------------------------------------------

TStrArray TSettingsObj::GetProfileFiles(bool AInProgramFolder, bool AInUserFolder) const {
  namespace fs = std::filesystem;
  TStrArray files;
  // The comparison with this suffix respects letter case, so "A.CFG" is not listed for the
  // extension "cfg".
  const std::string suffix = "." + progFileExtSettings_;
  const auto collect = [&](const std::string& folder) {
    if (folder.empty() || !FolderExists(folder)) return;
    std::error_code ec;
    // The variants with an error code are used so that an unreadable folder raises no exception.
    // An error ends the loop, and the files found so far are kept.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // The name must be longer than the suffix: a file called just ".cfg" would give a profile
      // without a name.
      if (name.size() <= suffix.size() || !name.ends_with(suffix)) continue;
      if (name == startSettingsFile_) continue;
      // A separate error code is needed here: with ec, one entry whose type cannot be read would
      // end the whole loop instead of being skipped.
      std::error_code typeEc;
      if (!it->is_regular_file(typeEc)) continue;
      files.push_back(folder + name);
    }
  };
  if (AInUserFolder && IsSafeFileName(progName_)) collect(UserFolder());
  if (AInProgramFolder) collect(ProgramFolder());
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    // Paths that compare as equal are put in byte order, which makes the result independent of the
    // order in which the folder lists them.
    const int c = UTF8CompareUpperCase(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  return files;
}

TStrArray TSettingsObj::GetProfileNames(bool AInProgramFolder, bool AInUserFolder) const {
  // One more than the extension, for the dot: "work.cfg" loses 4 characters and becomes "work".
  const size_t extLength = progFileExtSettings_.size() + 1;
  TStrArray names;
  for (const std::string& path : GetProfileFiles(AInProgramFolder, AInUserFolder)) {
    const std::string name = path.substr(path.rfind(PathDelim) + 1);
    names.push_back(name.substr(0, name.size() - extLength));
  }
  // The paths were sorted with their folders in front, so the bare names need sorting again;
  // std::unique removes only neighbours and depends on this order.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return UTF8CompareUpperCase(a, b) < 0;
  });
  // A profile that exists in both folders is listed once. Choosing it loads the copy in the
  // program folder if that one is usable, because LoadSettings looks there first.
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) {
                            return UTF8CompareUpperCase(a, b) == 0;
                          }),
              names.end());
  return names;
}

}  // namespace tally

namespace tally {

// ---------------------------------------------------------------------------
// Settings window: the model's side
// ---------------------------------------------------------------------------

void TSettingsObj::ShowSettingsWindow(int32_t ATabId) {
  // The window is created by a procedure that the host sets; without it the call does nothing.
  if (ShowWindowProc) ShowWindowProc(*this, ATabId);
}

void TSettingsObj::CustomControlChange(int32_t AIndex, const TSOControlState& AState) {
  if (!ValidIndex(AIndex)) return;
  TSOCustomControlRec& rec = controls_[static_cast<size_t>(AIndex)];
  // A branch that leaves this mark in place says that there is no new value. An empty text could
  // not serve for this, since an edit may well be cleared.
  std::string text = kNoneText;
  int32_t value = 0;
  // For free text the number follows along; a text that is no integer gives the default number and
  // keeps the text as typed.
  const auto fromText = [&](const std::string& ATextValue) {
    text = ATextValue;
    if (!IsIntegerText(ATextValue, value)) value = rec.DefaultInt;
  };
  switch (rec.Kind) {
    case ctCheckBox:
      value = BoolToInt(AState.Checked);
      text = std::to_string(value);
      break;
    case ctRadioButton:
    case ctRadioItem:
      // Selecting another radio button changes two of them, but only the newly checked one carries
      // a value; the unchecked one falls through to the early return.
      if (AState.Checked) {
        value = 1;
        text = "1";
      }
      break;
    case ctEdit:
    case ctEditTextTop:
    case ctEditTextRight:
    case ctComboBox:
    case ctComboBoxTextTop:
    case ctComboBoxTextRight: fromText(AState.Text); break;
    case ctColorEditTextTop:
    case ctColorEditTextRight: {
      TColor color = 0;
      // A colour that is only half typed, such as "#FF8", is ignored and the last valid one stays
      // stored.
      if (TryHexColor(AState.Text, color)) {
        text = AState.Text;
        value = static_cast<int32_t>(color);
      }
      break;
    }
    case ctFontNameEditTextTop:
    case ctFontNameEditTextRight: text = AState.Text; break;
    case ctCodePageComboBoxTextTop:
    case ctCodePageComboBoxTextRight:
      text = CodePageToShortName(AState.Code);
      value = AState.Code;
      break;
    case ctAlignmentComboBoxTextTop:
    case ctAlignmentComboBoxTextRight:
      // A code outside the range is pulled to the nearest end: -1 becomes 0 and is stored as
      // "left". The words are those that AlignmentTextToInt reads back after loading.
      value = std::clamp(AState.Code, 0, 2);
      text = value == 1 ? "right" : value == 2 ? "center" : "left";
      break;
    case ctAlignmentVerticalComboBoxTextTop:
    case ctAlignmentVerticalComboBoxTextRight:
      value = std::clamp(AState.Code, 0, 2);
      text = value == tavCenter ? "center" : value == tavBottom ? "bottom" : "top";
      break;
    // The text comes from the record and not from AState, because TextInputDone has stored it
    // there before.
    case ctButtonTextInput: fromText(rec.ValueText); break;
    default: break;
  }
  if (text == kNoneText) return;  // an unchecked radio button, a colour that is none
  int32_t reported = AIndex;
  {
    // From here on the value is accepted. It is stored before the handler is called, so the
    // handler can already read it through the getters.
    rec.ValueText = text;
    rec.ValueInt = value;
    // A radio item passes its selection on to its group. If item 6 with the value 2 and the key
    // "b" is checked in group 4, the item stores "1" and 1, the group stores "b" and 2, and the
    // handler is told 4, "b" and 2.
    if (rec.Kind == ctRadioItem && ValidIndex(rec.GroupIndex)) {
      value = rec.ItemValue;
      text = rec.ItemKey;
      TSOCustomControlRec& group = controls_[static_cast<size_t>(rec.GroupIndex)];
      group.ValueText = text;
      group.ValueInt = value;
      reported = rec.GroupIndex;
    }
  }
  if (OnCustomControlChange) OnCustomControlChange(reported, text, value);
}

void TSettingsObj::TextInputDone(int32_t AIndex, const std::string& AText) {
  if (!ValidIndex(AIndex)) return;
  // Has to come before the call below, which gets an empty state and takes the text of an input
  // button from the record.
  controls_[static_cast<size_t>(AIndex)].ValueText = AText;
  CustomControlChange(AIndex, TSOControlState{});
}

void TSettingsObj::ResetControlsButtonClick(int32_t AIndex) {
  if (!ValidIndex(AIndex)) return;
  TIntArray indices;
  // The text of a reset button is a list of control indexes: "3,5,8" resets these three controls.
  // Indexes outside the list are ignored by ResetCustomControl.
  StrToIntArray(indices, ",", controls_[static_cast<size_t>(AIndex)].ValueText);
  for (const int32_t i : indices) ResetCustomControl(i);
}

int32_t TSettingsObj::CharsCheckBoxChange(int32_t AIndex, bool AChecked) {
  if (!ValidIndex(AIndex)) return -1;
  const TSOCustomControlRec& rec = controls_[static_cast<size_t>(AIndex)];
  // The box stands for a set of characters, its own text, within the text of another control.
  // Without a valid link there is nothing to change, and -1 tells the caller so.
  if (!ValidIndex(rec.LinkedIndex)) return -1;
  TSOCustomControlRec& linked = controls_[static_cast<size_t>(rec.LinkedIndex)];
  // Checking merges the characters of the box into the linked text, and unchecking takes them out.
  // Only the text changes: the number stays, and OnCustomControlChange is not raised.
  linked.ValueText = AChecked ? UTF8MergeChars(linked.ValueText, rec.ValueText)
                              : UTF8CharsNotIn(linked.ValueText, rec.ValueText);
  return rec.LinkedIndex;
}

bool TSettingsObj::CharsCheckBoxChecked(int32_t AIndex) const {
  if (!ValidIndex(AIndex)) return false;
  const TSOCustomControlRec& rec = controls_[static_cast<size_t>(AIndex)];
  if (!ValidIndex(rec.LinkedIndex)) return false;
  // The state is worked out from the linked text and not stored, so it stays right when that text
  // is edited by hand.
  return UTF8AllCharsIn(controls_[static_cast<size_t>(rec.LinkedIndex)].ValueText, rec.ValueText);
}

TFileAssociationPairs TSettingsObj::FileAssociationPairs() const {
  TFileAssociationPairs pairs;
  // The program's own settings extension leads the list if it is enabled.
  if (fileExtensionSettings_) pairs.emplace_back(progFileExtSettings_, Text(11));
  for (const std::string& line : fileExtensions_) {
    // Each line is "extension|description", split at the first bar: "txt | Text | old" gives "txt"
    // and "Text | old". A line without a bar is skipped.
    const size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    pairs.emplace_back(Trim(line.substr(0, bar)), Trim(line.substr(bar + 1)));
  }
  return pairs;
}

namespace {
std::string ExecutablePath() {
  std::error_code ec;
  // On Linux this link points to the running program, whatever name or folder it was started from.
  // If it cannot be read the path is empty.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}
}  // namespace

bool TSettingsObj::FileAssociationsButtonClick() {
  // The result tells whether a dialog procedure was there to call, not what the user did in it.
  if (!ShowFileAssociationsDialogProc) return false;
  ShowFileAssociationsDialogProc(progName_, ExecutablePath(), FileAssociationPairs());
  return true;
}

bool TSettingsObj::AutostartButtonClick() {
  if (!ShowAutostartDialogProc) return false;
  ShowAutostartDialogProc(progName_, ExecutablePath(), enableParameterTray_ ? 7 : 3,
                          enableBatchProcessor_ ? 1 : 0);
  return true;
}

std::string TSettingsObj::SettingsFileFilter() const {
  // The pattern appears twice in the filter: in brackets for the user to read, and after the bar
  // for the dialog to apply. For "cfg" the result ends in "(*.cfg)|*.cfg".
  const std::string pattern = "*." + progFileExtSettings_;
  return progName_ + " " + Text(11) + " (" + pattern + ")|" + pattern;
}

void TSettingsObj::SaveButtonClick(const std::string& AButtonName) {
  // Buttons are told apart by their names, and a name that is not listed does nothing. Saving the
  // start settings needs no dialog beforehand, so it works without one.
  if (AButtonName == "bt_save_save_start") {
    SaveSettings(StorageSaveMode(), startSettingsFile_, true);
  } else if (AButtonName == "bt_save_save_profile") {
    if (dialogs_ == nullptr) return;
    // A refused name says why and asks again with the typed text.
    std::string typed;
    for (;;) {
      const std::optional<std::string> name = dialogs_->InputText(681, 682, 157, 154, typed);
      // Cancelling and confirming an empty name both end the loop without saving.
      if (!name || name->empty()) return;
      // Tested here as well as in SaveProfile, because here the user gets another chance instead
      // of a failed save.
      if (IsSafeFileName(*name)) {
        SaveProfile(*name, true);
        return;
      }
      dialogs_->ShowMessage(TSOMessageType::Error, kTextIdError, kTextIdInvalidFileName);
      typed = *name;
    }
  } else if (AButtonName == "bt_save_save_file") {
    if (dialogs_ == nullptr) return;
    const std::string path =
        dialogs_->SaveFileName(476, SettingsFileFilter(), Text(11), progFileExtSettings_);
    // An empty path means that no file was chosen, so nothing is saved and no message appears.
    if (!path.empty()) SaveSettings(kSaveModePath, path, true);
  }
}

void TSettingsObj::LoadButtonClick(const std::string& AButtonName) {
  if (AButtonName == "bt_save_load_start") {
    LoadSettings(startSettingsFile_, true);
  } else if (AButtonName == "bt_save_load_profile") {
    const TStrArray names = GetProfileNames(true, true);
    // An empty list is reported before the dialog is needed, so the user is not shown a choice
    // without entries.
    if (names.empty()) {
      Message(TSOMessageType::Error, kTextIdNoStoredSettings);
      return;
    }
    if (dialogs_ == nullptr) return;
    const std::optional<std::string> name = dialogs_->ChooseItem(683, 684, 174, 154, names);
    // The extension is added back because GetProfileNames removed it. LoadSettings thus tries
    // "work.cfg" first and "work.cfg.cfg" only if that fails in both folders.
    if (name && !name->empty()) LoadSettings(*name + "." + progFileExtSettings_, true);
  } else if (AButtonName == "bt_save_load_file") {
    if (dialogs_ == nullptr) return;
    const std::string path = dialogs_->OpenFileName(477, SettingsFileFilter(), progFileExtSettings_);
    // Goes straight to the chosen path; the program and user folders are not searched.
    if (!path.empty()) LoadSettingsFromPath(path, true);
  }
}

}  // namespace tally
