/*
 * Starts the program around its main window, keeps language, settings and window state in step,
 * and decides what closing the window does. The free functions near the top take their input as
 * arguments and make the decisions (build date, start language, command line, window placement,
 * closing), and the TQKTProgObj methods gather the input and carry them out. The constructor wires
 * the settings object's callbacks to this object. Init then runs the start sequence, whose order
 * matters: language and title, configuration, start settings, command line, and last the menus and
 * tray icon, which a batch run does not reach. Afterwards work arrives through those callbacks and
 * through eventFilter, which sees the clicks on link labels and the window's close and minimize
 * events.
 */
#include "app/QKTProgObj.h"

#include "app/QKLInfoDialogObj.h"
#include "app/QKLProgMenuBar.h"
#include "app/QKLSplashScreen.h"

#include "app/TallyBuildDate.h"

#include "core/QKLPaths.h"
#include "core/QKLPlatform.h"
#include "core/QKLTextFiles.h"
#include "lang/SprResGlobal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QGuiApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSystemTrayIcon>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>

namespace tally {

namespace {

// The word of the maker's site that settings containers use for their links.
const std::string kMakerSiteWord(MakerCatalogue().SiteWord);
// Text number of the words that follow the donation link on the registered web link labels;
// SetLanguage puts the two together.
constexpr int32_t kTextThankYou = 662;
// lang.cfg is one short line; anything longer is not read.
constexpr std::streamsize kMaxLanguageConfigBytes = 4096;

// Empty text counts as not numeric, so a missing date part is never accepted. The cast to unsigned
// char is needed because isdigit has undefined behaviour for negative char values.
bool IsDigits(std::string_view AText) {
  return !AText.empty() &&
         std::all_of(AText.begin(), AText.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The two forms of a build date: YYYY/MM/DD and DD/MM/YYYY (any separator).
struct TDateParts {
  // Two digits each, kept as text so that leading zeros survive for the YYMMDD form.
  std::string YY, MM, DD;
};
// Checks the digit positions only and ignores the characters between them. Nothing checks the
// calendar, so month 99 would pass.
std::optional<TDateParts> SplitBuildDate(std::string_view ADate) {
  // The last part read below is two characters from index 8, so ten characters are the least that
  // both forms need.
  if (ADate.size() <= 9) return std::nullopt;
  auto part = [&](size_t AFrom, size_t ALength) { return std::string(ADate.substr(AFrom, ALength)); };
  // "2024/03/07" gives "24", "03" and "07" here. "07/03/2024" fails at once, because index 2 holds
  // its separator, and goes on to the next test.
  if (IsDigits(part(2, 2)) && IsDigits(part(5, 2)) && IsDigits(part(8, 2)))
    return TDateParts{part(2, 2), part(5, 2), part(8, 2)};
  // "07/03/2024" has the day at index 0, the month at 3 and the last two digits of the year at 8,
  // so it gives the same parts as "2024/03/07".
  if (IsDigits(part(0, 2)) && IsDigits(part(3, 2)) && IsDigits(part(8, 2)))
    return TDateParts{part(8, 2), part(3, 2), part(0, 2)};
  return std::nullopt;
}

// Takes off one zero at most and never empties the text: "03" becomes "3", "10" stays, and a lone
// "0" stays too.
std::string WithoutLeadingZero(const std::string& AText) {
  return AText.size() > 1 && AText[0] == '0' ? AText.substr(1) : AText;
}

// The "lang" value of a lang.cfg in AFolder; "" when there is none.
std::string ReadLanguageValue(const std::string& AFolder) {
  // An empty folder would otherwise turn into a path that does not belong to any settings folder.
  if (AFolder.empty()) return {};
  const std::string path = IncludeTrailingPathDelimiter(AFolder) + kLanguageConfigFile;
  if (!FileExists(path)) return {};
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<size_t>(kMaxLanguageConfigBytes), '\0');
  in.read(text.data(), kMaxLanguageConfigBytes);
  // Cuts the buffer to the bytes really read. A file that could not be opened reads 0 bytes and
  // ends as empty text, which gives "" below.
  text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  TStrArray lines;
  SplitLines(lines, text);
  for (const std::string& line : lines) {
    const size_t eq = line.find('=');
    // Lines without "=" are skipped, so blank lines or remarks do no harm.
    if (eq == std::string::npos) continue;
    // The first "lang" line decides, even when its value is empty. The key is compared with its
    // case, and blanks around key and value are dropped: " lang = de " gives "de".
    if (Trim(line.substr(0, eq)) == "lang") return Trim(line.substr(eq + 1));
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// Pure decisions
// ---------------------------------------------------------------------------

const char* ProgBuildDate() { return kTallyBuildDate; }

// Tries the year at the front, then at the end: "2024/03/07" matches at once, while "07/03/2024"
// starts with "07/0" and takes its last four characters. Text of five characters or fewer, or
// without a year at either end, gives "".
std::string ProgCompilationYearOf(std::string_view ADate) {
  if (ADate.size() <= 5) return {};
  if (IsDigits(ADate.substr(0, 4))) return std::string(ADate.substr(0, 4));
  if (IsDigits(ADate.substr(ADate.size() - 4))) return std::string(ADate.substr(ADate.size() - 4));
  return {};
}

// "2024/03/07" becomes "24.3.7". A date in neither known form is returned unchanged, so the caller
// still has something to show.
std::string ProgVersionOf(std::string_view ADate) {
  const auto parts = SplitBuildDate(ADate);
  if (!parts) return std::string(ADate);
  return parts->YY + "." + WithoutLeadingZero(parts->MM) + "." + WithoutLeadingZero(parts->DD);
}

// Keeps the zeros, unlike ProgVersionOf: "2024/03/07" becomes "240307". With a fixed width of six,
// later dates within a century also sort later as text. An unknown form is passed through
// unchanged.
std::string ProgVersionYYMMDDOf(std::string_view ADate) {
  const auto parts = SplitBuildDate(ADate);
  if (!parts) return std::string(ADate);
  return parts->YY + parts->MM + parts->DD;
}

// Turns a caption given as a number into a text number by adding kProgTextBase. Strings, booleans
// and empty variants give nullopt, which the AddCustom... methods report as -1.
std::optional<int32_t> VariantToProgTextId(const QVariant& AValue) {
  switch (AValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong: {
      // Widened to 64 bits so that the range can be tested before narrowing. The limits leave room
      // for kProgTextBase, so the addition below cannot overflow.
      const long long n = AValue.toLongLong();
      if (n < INT32_MIN + TQKTProgObj::kProgTextBase || n > INT32_MAX - TQKTProgObj::kProgTextBase) return std::nullopt;
      return static_cast<int32_t>(n) + TQKTProgObj::kProgTextBase;
    }
    case QMetaType::Float:
    case QMetaType::Double: {
      // Rounds to a whole number in the current rounding mode; in the usual one, halves go to the
      // even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
      const double d = std::nearbyint(AValue.toDouble());
      // The test must come before the cast: converting NaN, an infinity or a value outside int32_t
      // to an integer is undefined.
      if (!std::isfinite(d) || d < INT32_MIN + TQKTProgObj::kProgTextBase || d > INT32_MAX - TQKTProgObj::kProgTextBase)
        return std::nullopt;
      return static_cast<int32_t>(d) + TQKTProgObj::kProgTextBase;
    }
    default:
      return std::nullopt;
  }
}

// A value from lang.cfg is used alone; the locale counts only when that value is empty. English is
// the result when nothing matches or the match is not in AOffered, and it is returned without
// asking whether AOffered holds it.
int32_t ChooseStartLanguage(std::string_view ALangConfigValue, std::string_view ALocaleName,
                            TLanguageSet AOffered) {
  std::string first(ALangConfigValue);
  std::string second;
  if (first.empty()) {
    // The language code and the language_COUNTRY form of the locale.
    const std::string locale(ALocaleName);
    // Drops the encoding and modifier: "de_DE.UTF-8" becomes "de_DE", and the next line takes "de"
    // from it. Without such a suffix find_first_of gives npos and the whole name is kept.
    second = locale.substr(0, locale.find_first_of(".@"));
    first = second.substr(0, second.find('_'));
  }
  // Both forms go into one lower-case text, so "de_DE" is searched as " de de_de" and a configured
  // "pt-BR" as " pt-br ".
  const std::string search = UTF8LowerCase(" " + first + " " + second);
  auto has = [&](const char* AText) { return search.find(AText) != std::string::npos; };
  int32_t result = kLanguageNumberEN;
  // A later hit replaces an earlier one, so the order of the calls below is a ranking. A hit for a
  // language that is not offered leaves the earlier result in place.
  auto take = [&](bool AHit, TLanguages ALanguage, int32_t ANumber) {
    if (AHit && AOffered.Contains(ALanguage)) result = ANumber;
  };
  take(has("da"), langDA, kLanguageNumberDA);
  // Needs both parts, since only the Brazilian form is supported: "pt_BR" is taken, while "pt_PT"
  // stays with English.
  take(has("pt") && has("br"), langPTBR, kLanguageNumberPTBR);
  take(has("es"), langES, kLanguageNumberES);
  take(has("de"), langDE, kLanguageNumberDE);
  take(has("fr"), langFR, kLanguageNumberFR);
  take(has("zh"), langZHSIMP, kLanguageNumberZHSIMP);
  take(has("ru"), langRU, kLanguageNumberRU);
  take(has("nl"), langNL, kLanguageNumberNL);
  take(has("it"), langIT, kLanguageNumberIT);
  take(has("ja"), langJA, kLanguageNumberJA);
  take(has("pl"), langPL, kLanguageNumberPL);
  take(has("sr"), langSR, kLanguageNumberSR);
  return result;
}

TCommandLineFileSystem RealCommandLineFileSystem() {
  return {[](const std::string& APath) { return FolderExists(APath); },
          [](const std::string& APath) { return FileExists(APath); }};
}

// SortCommandLine starts from this list and overwrites values in place, so a batch handler finds
// these keys even when the user gave none of them. A key added here must be unique, because the
// lookup stops at the first match.
std::vector<std::pair<std::string, std::string>> BatchParameterDefaults() {
  return {{"save", ""},
          {"save-folder", "keep"},
          {"save-name", "keep"},
          {"save-ext", "keep"},
          {"save-format", "keep"},
          {"search-subdirs", "1"},
          {"filter-ext", ""},
          {"filter-name", ""},
          {"filter-name-matchcase", "0"},
          {"filter-name-regex", "0"},
          {"filter-hiddenfiles", "0"},
          {"filter-onlytextfiles", "0"},
          {"openfile", "0"},
          {"delfile", "0"}};
}

// Each parameter lands in the first group that fits, and the order within a group is that of the
// command line. Key=value pairs come last in the tests, so an existing file whose name contains
// "=" is still treated as a file.
TCommandLineSorting SortCommandLine(const TStrArray& AParams, std::string_view ASettingsExtension,
                                    const std::vector<std::pair<std::string, std::string>>& ADefaults,
                                    const TCommandLineFileSystem& AFileSystem) {
  TCommandLineSorting sorted;
  // Defaults first: given values replace them below, and keys without a default are appended after
  // them.
  sorted.KeyValues = ADefaults;
  for (const std::string& param : AParams) {
    // Tested by extension alone and before the disk is asked, so a settings file that does not
    // exist is listed here as well instead of ending among the words.
    if (!ASettingsExtension.empty() && HasFileExtension(param, ASettingsExtension)) {
      sorted.SettingsFiles.push_back(param);
    } else if (AFileSystem.FolderExists && AFileSystem.FolderExists(param)) {
      // "/" keeps its slash; "\" is an ordinary character.
      sorted.Folders.push_back(param == "/" ? param : ExcludeTrailingPathDelimiter(param));
    } else if (AFileSystem.FileExists && AFileSystem.FileExists(param)) {
      sorted.Files.push_back(param);
    } else if (param == "-batch" || param == "-cl") {
      // The batch switches have done their work in Init and are not passed on. Other switches,
      // such as "-tray", contain no "=" and are kept as words.
      continue;
    } else if (param.find('=') == std::string::npos) {
      sorted.Words.push_back(param);
    } else {
      // Splits at the first "=", so "filter-name=a=b" gives the key "filter-name" and the value
      // "a=b". "save=" gives an empty value, which replaces a default too.
      const size_t eq = param.find('=');
      std::string key = param.substr(0, eq);
      std::string value = param.substr(eq + 1);
      // Keys are compared with their case. When a key is given twice, the later value wins,
      // because the first one has already become an entry of the list.
      auto it = std::find_if(sorted.KeyValues.begin(), sorted.KeyValues.end(),
                             [&](const auto& APair) { return APair.first == key; });
      if (it != sorted.KeyValues.end())
        it->second = std::move(value);
      else
        sorted.KeyValues.emplace_back(std::move(key), std::move(value));
    }
  }
  return sorted;
}

// Works on numbers alone and touches no window. Fields left empty in the result mean that
// LoadWindowSize keeps the window's present value.
TWindowPlacement DecideWindowPlacement(const TStoredWindowSize& AStored, QSize AScreen, QSize AAvailable,
                                       QSize AMinimum) {
  TWindowPlacement placement;
  // The stored position and size are ignored for a maximized window.
  if (AStored.Maximized) {
    placement.Maximize = true;
    return placement;
  }
  const int margin = TQKTProgObj::kScreenEdgeMargin;
  // A stored position is dropped when fewer than kScreenEdgeMargin pixels, or exactly that many,
  // would remain before the edge. On a screen 1080 high, a top of 1080 - kScreenEdgeMargin is
  // refused and one pixel less is accepted. Top and left are judged separately, and there is no
  // lower limit.
  if (AStored.Top && *AStored.Top + margin < AScreen.height()) placement.Top = AStored.Top;
  if (AStored.Left && *AStored.Left + margin < AScreen.width()) placement.Left = AStored.Left;
  auto clamp = [](int32_t AValue, int AMin, int AMax) {
    // The minimum wins over the maximum: with a minimum of 800 and only 640 available, the result
    // is 800. Normally a stored 3000 on 1920 available pixels becomes 1920.
    AValue = std::min<int32_t>(AValue, std::max(AMax, AMin));
    return std::max<int32_t>(AValue, AMin);
  };
  if (AStored.Width) placement.Width = clamp(*AStored.Width, AMinimum.width(), AAvailable.width());
  if (AStored.Height) placement.Height = clamp(*AStored.Height, AMinimum.height(), AAvailable.height());
  return placement;
}

// One direction is enough. On a screen 1080 high, a window of 1080 - kScreenEdgeMargin pixels
// already counts as too big, because the comparison includes equality.
bool AutoMaximizeNeeded(QSize AWindow, QSize AScreen) {
  const int margin = TQKTProgObj::kScreenEdgeMargin;
  return AWindow.height() + margin >= AScreen.height() || AWindow.width() + margin >= AScreen.width();
}

// Closing is turned into hiding only when the option is on, the icon object exists, the desktop
// has a tray and the user did not choose to quit. Without the tray conditions a hidden window
// could leave the user no way back to it.
bool CloseQueryCanClose(bool ATrayCloseToTrayIcon, bool ATrayIconExists, bool ATrayAvailable,
                        bool AQuitRequested) {
  if (!ATrayCloseToTrayIcon || !ATrayIconExists || !ATrayAvailable) return true;
  return AQuitRequested;
}

// ---------------------------------------------------------------------------
// The program object
// ---------------------------------------------------------------------------

TQKTProgObj::TQKTProgObj(QMainWindow* AOwner)
    : QObject(nullptr),
      form_(AOwner),
      settings_(std::make_unique<TSettingsObj>()),
      batchDefaults_(BatchParameterDefaults()),
      compilationDate_(ProgBuildDate()) {
  // The splash window of the program; tests and tools replace it.
  ShowSplashProc = [](const QPixmap& APicture, int32_t ADurationMs) { tally::ShowSplashScreen(APicture, ADurationMs); };
  TSettingsObj& s = *settings_;
  // The program's own handler runs after SetLanguage, so it finds title, menus and containers
  // already switched.
  s.OnLanguageChange = [this](int32_t ALanguage) {
    language_ = ALanguage;
    SetLanguage(ALanguage);
    if (OnLanguageChange) OnLanguageChange(ALanguage);
  };
  s.OnCodePageChange = [this](int32_t ACodePage, bool AWriteBOM) {
    codePage_ = ACodePage;
    codePageWriteBOM_ = AWriteBOM;
    if (OnCodePageChange) OnCodePageChange(ACodePage, AWriteBOM);
  };
  // Copies the values straight into the members instead of calling the setters, which would send
  // them back to the settings object they came from.
  s.OnSaveSettingsChange = [this] {
    settingsSaveToAppDir_ = settings_->SaveToAppDir();
    settingsSaveWindowSize_ = settings_->SaveWindowSize();
    settingsAutoSaveOnExit_ = settings_->AutoSaveOnExit();
  };
  // menus_ is set at the end of the constructor and only with a main window, so the check covers
  // both earlier calls and a program object without a window.
  s.OnProfilesChange = [this] {
    if (menus_) menus_->BuildProfilesMenu();
  };
  s.OnCustomControlChange = [this](int32_t AId, const std::string& AValue, int32_t AValueInt) {
    if (OnSettingsCustomInputChange) OnSettingsCustomInputChange(AId, AValue, AValueInt);
  };
  s.OnButtonClick = [this](int32_t AId) {
    if (OnSettingsButtonClick) OnSettingsButtonClick(AId);
  };
  // The window is placed before the program's own handler runs, so that handler can rely on the
  // final size. With the window size option off, the stored placement is not even read.
  s.OnLoadSettings = [this](TConfigSaver& ASettings) {
    if (settingsSaveWindowSize_) LoadWindowSize(ASettings);
    if (OnSettingsLoad) OnSettingsLoad(ASettings);
  };
  s.OnSaveSettings = [this](TConfigSaver& ASettings) {
    if (settingsSaveWindowSize_) SaveWindowSize(ASettings);
    if (OnSettingsSave) OnSettingsSave(ASettings);
  };
  s.OnResetSettings = [this](TSettingsObj*) {
    if (OnSettingsReset) OnSettingsReset();
  };
  s.SetProgName(progName_);
  s.SetProgFileExtSettings(progFileExtSettings_);
  s.SetLanguages(languages_);
  // Every text exists before a language is chosen.
  LoadLanguage(kLanguageNumberEN);

  // SetLanguage uses infoDialog_ without a check, so this object has to exist before the first
  // language change.
  infoDialog_ = std::make_unique<TInfoDialogObj>(form_);
  infoDialog_->OnFetchHeaderImage = [this](int32_t ALanguage, QImage& AHeaderImage) {
    // The German picture is used only when there is one; the other cases fall back to the English
    // picture. If that is missing too, AHeaderImage is left as it came in.
    const QPixmap& picture = ALanguage == kLanguageNumberDE && !ImgHeaderDE.isNull() ? ImgHeaderDE : ImgHeaderEN;
    if (!picture.isNull()) AHeaderImage = picture.toImage();
  };
  if (form_) {
    // ownMenus_ holds the ownership and menus_ is the pointer the other methods use. Without a
    // main window both stay empty, hence the checks of menus_ elsewhere.
    ownMenus_ = std::make_unique<TProgMenuBar>(*form_, *this);
    menus_ = ownMenus_.get();
  }
}

TQKTProgObj::~TQKTProgObj() {
  // The filter is removed only if Init installed it. The labels are held by QPointer, so those
  // already destroyed read as null and are skipped.
  if (form_ && hookInstalled_) form_->removeEventFilter(this);
  for (const QPointer<QLabel>& label : webLinkLabels_)
    if (label) label->removeEventFilter(this);
  // The icon was created without a parent, so it has to be deleted by hand. This happens in the
  // destructor's body, before the member trayMenu_ goes, because QSystemTrayIcon does not own the
  // context menu it points to.
  delete trayIcon_;
}

// Like the similar setters below, it returns early on an unchanged value and otherwise updates the
// member and the settings object together. The window title does not follow from here; that is the
// work of UpdateTitle.
void TQKTProgObj::SetProgName(const std::string& AValue) {
  if (AValue == progName_) return;
  progName_ = AValue;
  settings_->SetProgName(AValue);
}

void TQKTProgObj::SetProgFileExtSettings(const std::string& AValue) {
  if (AValue == progFileExtSettings_) return;
  progFileExtSettings_ = AValue;
  settings_->SetProgFileExtSettings(AValue);
}

void TQKTProgObj::SetLanguages(TLanguageSet AValue) {
  if (AValue == languages_) return;
  languages_ = AValue;
  settings_->SetLanguages(AValue);
}

void TQKTProgObj::SetEnableParameterTray(bool AValue) {
  if (AValue == enableParameterTray_) return;
  enableParameterTray_ = AValue;
  settings_->SetEnableParameterTray(AValue);
}

void TQKTProgObj::SetSettingsTabCodePage(bool AValue) {
  if (AValue == tabCodePage_) return;
  tabCodePage_ = AValue;
  settings_->SetTabCodePage(AValue);
}
void TQKTProgObj::SetSettingsTabLanguage(bool AValue) {
  if (AValue == tabLanguage_) return;
  tabLanguage_ = AValue;
  settings_->SetTabLanguage(AValue);
}
void TQKTProgObj::SetSettingsTabSaveSettings(bool AValue) {
  if (AValue == tabSaveSettings_) return;
  tabSaveSettings_ = AValue;
  settings_->SetTabSaveSettings(AValue);
}
void TQKTProgObj::SetSettingsSaveToAppDir(bool AValue) {
  if (AValue == settingsSaveToAppDir_) return;
  settingsSaveToAppDir_ = AValue;
  settings_->SetSaveToAppDir(AValue);
}
void TQKTProgObj::SetSettingsAutoSaveOnExit(bool AValue) {
  if (AValue == settingsAutoSaveOnExit_) return;
  settingsAutoSaveOnExit_ = AValue;
  settings_->SetAutoSaveOnExit(AValue);
}
void TQKTProgObj::SetSettingsSaveWindowSize(bool AValue) {
  if (AValue == settingsSaveWindowSize_) return;
  settingsSaveWindowSize_ = AValue;
  settings_->SetSaveWindowSize(AValue);
}
// Hands the list on without comparing it with the old one, unlike the neighbouring setters, so
// calling it with the same list still reaches the settings object.
void TQKTProgObj::SetFileExtensions(const TStrArray& AValue) {
  fileExtensions_ = AValue;
  settings_->SetFileExtensions(AValue);
}
void TQKTProgObj::SetFileExtensionSettings(bool AValue) {
  if (AValue == fileExtensionSettings_) return;
  fileExtensionSettings_ = AValue;
  settings_->SetFileExtensionSettings(AValue);
}

// ---- Custom settings forwards -------------------------------------------------

void TQKTProgObj::SetCustomTabDescription(int32_t ATabIndex, const QVariant& ACaption) {
  // A caption that is not a usable number is passed on as text number -1.
  settings_->SetCustomTabTextId(ATabIndex, VariantToProgTextId(ACaption).value_or(-1));
}

// The ById forms pass the text number as it is, while the QVariant forms add kProgTextBase first.
// Passing 5 here means text 5; passing it to AddCustomTab means text 5 + kProgTextBase.
int32_t TQKTProgObj::AddCustomTabById(int32_t ACaptionTextId, const std::string& ATabName) {
  return settings_->AddCustomTab(ACaptionTextId, ATabName);
}

// Returns -1 without adding anything when the caption is not a usable number, so callers must
// check the index before using it as ATabIndex. The other QVariant forms below behave the same
// way.
int32_t TQKTProgObj::AddCustomTab(const QVariant& ACaption, const std::string& ATabName) {
  const auto id = VariantToProgTextId(ACaption);
  return id ? settings_->AddCustomTab(*id, ATabName) : -1;
}

int32_t TQKTProgObj::AddCustomLabelById(int32_t ATabIndex, int32_t ACaptionTextId, bool AHeading, bool ABeside,
                                        int32_t AIndent, int32_t AWidth) {
  return settings_->AddCustomLabel(ATabIndex, ACaptionTextId, AHeading, ABeside, AIndent, AWidth);
}

int32_t TQKTProgObj::AddCustomLabel(int32_t ATabIndex, const QVariant& ACaption, bool AHeading, bool ABeside,
                                    int32_t AIndent, int32_t AWidth) {
  const auto id = VariantToProgTextId(ACaption);
  return id ? settings_->AddCustomLabel(ATabIndex, *id, AHeading, ABeside, AIndent, AWidth) : -1;
}

int32_t TQKTProgObj::AddCustomCheckBoxById(int32_t ATabIndex, int32_t ACaptionTextId, bool AAsRadioButton,
                                           const std::string& AKey, bool AChecked, bool ABeside, int32_t AIndent) {
  return settings_->AddCustomCheckBox(ATabIndex, ACaptionTextId, AAsRadioButton, AKey, AChecked, ABeside, AIndent);
}

int32_t TQKTProgObj::AddCustomCheckBox(int32_t ATabIndex, const QVariant& ACaption, bool AAsRadioButton,
                                       const std::string& AKey, bool AChecked, bool ABeside, int32_t AIndent) {
  const auto id = VariantToProgTextId(ACaption);
  return id ? settings_->AddCustomCheckBox(ATabIndex, *id, AAsRadioButton, AKey, AChecked, ABeside, AIndent) : -1;
}

int32_t TQKTProgObj::AddCustomRadioGroup(int32_t ATabIndex, const std::string& AKey, int32_t ADefaultValue) {
  return settings_->AddCustomRadioGroup(ATabIndex, AKey, ADefaultValue);
}

int32_t TQKTProgObj::AddCustomRadioItem(int32_t ATabIndex, int32_t AGroupIndex, const QVariant& ACaption,
                                        int32_t AItemValue, const std::string& AItemKey, bool ABeside,
                                        int32_t AIndent, int32_t AWidth) {
  const auto id = VariantToProgTextId(ACaption);
  // The settings object takes the arguments in another order, with the value and key of the item
  // before the caption number.
  return id ? settings_->AddCustomRadioItem(ATabIndex, AGroupIndex, AItemValue, AItemKey, *id, ABeside, AIndent,
                                            AWidth)
            : -1;
}

int32_t TQKTProgObj::AddCustomComboEditById(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                                            const std::string& AKey, const std::string& ADefaultText, bool ABeside,
                                            int32_t AIndent, int32_t AWidth) {
  return settings_->AddCustomEdit(ATabIndex, ACaptionTextId, ALabelBeside, AKey, ADefaultText, ABeside, AIndent,
                                  AWidth);
}

int32_t TQKTProgObj::AddCustomEdit(int32_t ATabIndex, const QVariant& ACaption, bool ALabelBeside,
                                   const std::string& AKey, const std::string& ADefaultText, bool ABeside,
                                   int32_t AIndent, int32_t AWidth) {
  const auto id = VariantToProgTextId(ACaption);
  return id ? settings_->AddCustomEdit(ATabIndex, *id, ALabelBeside, AKey, ADefaultText, ABeside, AIndent, AWidth)
            : -1;
}

int32_t TQKTProgObj::AddCustomColorEdit(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                                        const std::string& AKey, const std::string& ADefaultText, bool ABeside,
                                        int32_t AIndent, int32_t AWidth) {
  return settings_->AddCustomColorEdit(ATabIndex, ACaptionTextId, ALabelBeside, AKey, ADefaultText, ABeside,
                                       AIndent, AWidth);
}

int32_t TQKTProgObj::AddCustomFontNameBox(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                                          const std::string& AKey, const std::string& ADefaultText, bool ABeside,
                                          int32_t AIndent, int32_t AWidth) {
  return settings_->AddCustomFontNameBox(ATabIndex, ACaptionTextId, ALabelBeside, AKey, ADefaultText, ABeside,
                                         AIndent, AWidth);
}

int32_t TQKTProgObj::AddCustomEncodingBox(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                                          const std::string& AKey, int32_t ADefaultCodePage, bool ABeside,
                                          int32_t AIndent, int32_t AWidth) {
  return settings_->AddCustomEncodingBox(ATabIndex, ACaptionTextId, ALabelBeside, AKey, ADefaultCodePage, ABeside,
                                         AIndent, AWidth);
}

std::string TQKTProgObj::GetCustomText(int32_t AIndex, const std::string& ADefault) const {
  return settings_->GetCustomText(AIndex, ADefault);
}
bool TQKTProgObj::GetCustomBool(int32_t AIndex, bool ADefault) const { return settings_->GetCustomBool(AIndex, ADefault); }
int32_t TQKTProgObj::GetCustomInt(int32_t AIndex, int32_t ADefault) const {
  return settings_->GetCustomInt(AIndex, ADefault);
}
double TQKTProgObj::GetCustomFloat(int32_t AIndex, double ADefault) const {
  return settings_->GetCustomFloat(AIndex, ADefault);
}
TColor TQKTProgObj::GetCustomColor(int32_t AIndex, TColor ADefault) const {
  return settings_->GetCustomColor(AIndex, ADefault);
}

int32_t TQKTProgObj::RegisterSettingsContainer(TSORegisteredObject* AContainer) {
  // A null container is passed on to the settings object as well; only the link base needs a real
  // one. SetLanguage renews the link bases later, because the fragment contains the language.
  const int32_t index = settings_->RegisterContainer(AContainer);
  if (AContainer) AContainer->SetLinkBase(ReferrerFragment('w'), kMakerSiteWord);
  return index;
}

int32_t TQKTProgObj::RegisterFileList(TSORegisteredObject* AFileList, const std::string& ASection) {
  return settings_->RegisterFileList(AFileList, ASection);
}

int32_t TQKTProgObj::RegisterCheckBox(TSORegisteredObject* ACheckBox, const std::string& ASection, bool ADefault,
                                      const std::string& AKey) {
  // Key and default value change places here: this method takes the default first, the settings
  // object the key.
  return settings_->RegisterCheckBox(ACheckBox, ASection, AKey, ADefault);
}

// Replaces the earlier list. Unusable captions are left out and the rest move up, so (1, "", 3)
// yields two entries. Init hands the list to the info window, so call this before Init.
void TQKTProgObj::SetInfoTexts(const QVariant& A1, const QVariant& A2, const QVariant& A3) {
  helpTexts_.clear();
  for (const QVariant* v : {&A1, &A2, &A3})
    if (const auto id = VariantToProgTextId(*v)) helpTexts_.push_back(*id);
}

std::string TQKTProgObj::ReferrerFragment(char ASourceLetter) const {
  return GetWebLink(std::string(1, ASourceLetter));
}

// ---------------------------------------------------------------------------
// Menus and web links
// ---------------------------------------------------------------------------

void TQKTProgObj::BuildSettingsMenus() {
  if (form_ && menus_) menus_->BuildSettingsMenus();
}

void TQKTProgObj::BuildProfilesMenu() {
  if (form_ && menus_) menus_->BuildProfilesMenu();
}

// The fragment is made from program, source letter, current language and version, so a stored copy
// goes stale when the language changes. That is why SetLanguage hands out new ones.
std::string TQKTProgObj::GetWebLink(const std::string& L) const {
  return WebLinkFragmentOf(progID_, L, language_, GetVersionYYMMDD());
}

std::string TQKTProgObj::GetInfoLink(int32_t AKind) const { return InfoLinkOf(AKind, language_, Websites()); }

std::string TQKTProgObj::WebLinkURL(const std::string& AAddress, const std::string& L) const {
  // An empty L means no fragment at all, which differs from asking GetWebLink for an empty letter.
  return RewriteWebLink(AAddress, L.empty() ? std::string() : GetWebLink(L), kMakerSiteWord);
}

// An address that fails the checks is ignored without a message. OpenURLProc, when set, takes the
// place of the desktop's browser, and it too receives only addresses that passed.
void TQKTProgObj::OpenWebLink(const std::string& AAddress, const std::string& L) {
  const QUrl url(QString::fromStdString(WebLinkURL(AAddress, L)), QUrl::StrictMode);
  // Only web pages: an address never becomes a local file or another scheme.
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) return;
  if (OpenURLProc)
    OpenURLProc(url);
  else
    QDesktopServices::openUrl(url);
}

// The label gets no text here: the next SetLanguage fills it, and Init ends with such a call.
// Clicks arrive in eventFilter, which recognises the label by its entry in webLinkLabels_.
void TQKTProgObj::RegisterWebLinkLabel(QLabel* ALabel) {
  if (ALabel == nullptr) return;
  ALabel->setCursor(Qt::PointingHandCursor);
  ALabel->setTextFormat(Qt::PlainText);
  ALabel->installEventFilter(this);
  webLinkLabels_.emplace_back(ALabel);
}

void TQKTProgObj::ShowSettingsWindow(int32_t ATab) {
  if (ShowSettingsWindowProc) ShowSettingsWindowProc(ATab);
}

TProgMenuCaptionContext TQKTProgObj::MenuCaptionContext() const {
  TProgMenuCaptionContext context;
  context.Language = language_;
  context.Websites = Websites();
  // A borrowed pointer: the context must not be used after this program object is gone.
  context.Settings = settings_.get();
  return context;
}

// For the locale "de" the file is "qtbase_de.qm" in AFolder. English needs no file because Qt's
// built-in texts are English, and a missing file gives "" as well, so the caller needs only one
// test.
std::string QtTranslationFile(int32_t ALanguage, const std::string& AFolder) {
  if (ALanguage == kLanguageNumberEN) return {};
  const std::string locale = LanguageNumberToLocaleName(ALanguage);
  if (locale.empty() || AFolder.empty()) return {};
  const std::string path = IncludeTrailingPathDelimiter(AFolder) + "qtbase_" + locale + ".qm";
  return QFileInfo(QString::fromStdString(path)).isFile() ? path : std::string();
}

std::string QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString(); }

// Needed after a change of the application's display name, which Qt adds to the titles of native
// windows only when a title is set. Widgets without a native window or a title have nothing to
// renew.
void RefreshWindowTitles() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    QWindow* handle = window->windowHandle();
    if (!handle || window->windowTitle().isEmpty()) continue;
    // The same title again would be taken as no change.
    const QString title = handle->title();
    // Acts on the QWindow and not on the widget, so the widget's own title is untouched by the
    // moment without text.
    handle->setTitle(QString());
    handle->setTitle(title);
  }
}

// ---- Start-up -------------------------------------------------------------------

bool TQKTProgObj::Init(const TStrArray& AArguments) {
  // Kept because CreateTrayIcon looks for "-tray" again later.
  arguments_ = AArguments;
  // AArguments comes without the program's name, and an empty entry takes its place at index 0 for
  // the functions that work on a full argument list.
  TStrArray withProgram{std::string()};
  withProgram.insert(withProgram.end(), AArguments.begin(), AArguments.end());
  auto hasParam = [&](std::string_view AText) { return HasCommandLineParam(AText, withProgram); };

  // 1. Batch mode only when the program offers it.
  batchMode_ = EnableBatchProcessor && (hasParam("-cl") || hasParam("-batch"));
  settings_->SetBatchMode(batchMode_);
  // 2. The close-query hook.
  if (form_ && !hookInstalled_) {
    // Guarded by hookInstalled_, which also tells the destructor whether there is a filter to
    // remove.
    form_->installEventFilter(this);
    hookInstalled_ = true;
  }
  // 3. Single-instance mode is off for this program (AllowMultipleInstances);
  // "-wait750" is not honoured without it, so no sleep on the GUI thread.
  // 4-5. Language and title.
  InitLanguage();
  // SetLanguage updates the title only when there is a German name, so a program with a single
  // name gets its title here.
  UpdateTitle();
  // 6. Linux programs do not run from inside archives (IsRunningFromZipArchive is false).
  // 7-9. Start hidden: only with the switches on.
  if ((EnableParameterHide && hasParam("-hide")) || (enableParameterTray_ && hasParam("-tray")) || batchMode_)
    SplashScreenAutoShow = false;
  // 10. Splash.
  if (SplashScreenAutoShow) ShowSplashScreen();
  // 11. The settings object's configuration.
  TSettingsObj& s = *settings_;
  // The values are handed over once more even though most have setters: a setter skips a value
  // equal to the member's initial one, and the public fields have no setter at all.
  s.SetLanguages(languages_);
  s.SetTabCodePage(tabCodePage_);
  s.SetTabLanguage(tabLanguage_);
  s.SetTabSaveSettings(tabSaveSettings_);
  s.SetTabAutoStart(SettingsTabAutoStart);
  s.SetTabContextMenu(SettingsTabContextMenu);
  s.SetTabFileAssociations(SettingsTabFileAssociations);
  s.SetTabProgramShortCut(SettingsTabProgramShortCut);
  s.SetProgName(progName_);
  s.SetProgNameDE(progNameDE_);
  s.SetProgID(progID_);
  s.SetProgURLRef(ReferrerFragment('e'));
  s.SetProgVersionAsYYMMDD(GetVersionYYMMDD());
  s.SetProgFileExtSettings(progFileExtSettings_);
  s.SetProgWebsiteDE(ProgWebsiteDE);
  s.SetProgWebsiteEN(ProgWebsiteEN);
  s.SetProgWebsiteES(ProgWebsiteES);
  s.SetProgWebsiteFR(ProgWebsiteFR);
  s.SetCodePage(codePage_);
  s.SetCodePageWriteBOM(codePageWriteBOM_);
  s.SetEnableParameterTray(enableParameterTray_);
  s.SetEnableBatchProcessor(EnableBatchProcessor);
  s.SetFileExtensionSettings(fileExtensionSettings_);
  s.SetFileExtensions(fileExtensions_);
  // The info window's identity.
  TInfoDialogObj& info = *infoDialog_;
  // Filled in after InitLanguage because the link fragment and the dialog's language depend on
  // language_.
  info.ProgID = progID_;
  info.ProgYear = progYear_;
  info.ProgCompilationYear = ProgCompilationYear();
  info.ProgVersion = ProgVersion();
  info.ProgVersionAsYYMMDD = GetVersionYYMMDD();
  info.ProgURLRef = ReferrerFragment('h');
  info.InfoThanks = InfoThanks;
  info.HelpTexts = helpTexts_;
  info.SetLanguage(language_);
  // 12. Start settings, then the containers rebuild themselves.
  s.LoadStartSettings(withProgram);
  s.RefreshContainers();
  // 14. The command line.
  if (!AArguments.empty()) ProcessParameters(batchMode_, AArguments);
  // 15. Batch mode ends here.
  if (batchMode_) {
    // QCoreApplication::quit() has no effect while the event loop is not yet running, so it is the
    // result false that tells the caller not to start it.
    QCoreApplication::quit();
    return false;
  }
  // 16. Menus, tray icon, maximizing, captions.
  BuildSettingsMenus();
  // Built after the start settings and the settings files of the command line have been read.
  BuildProfilesMenu();
  if (TrayMinimizeToTrayIcon || TrayCloseToTrayIcon || enableParameterTray_ || TrayIconAlwaysVisible)
    CreateTrayIcon();
  // Comes after the stored window size has been applied, so it judges the size the window will
  // really have.
  if (EnableAutoMaximizeIfProgIsTooBigForScreen) AutoMaximize();
  // Applied a second time because menus and tray icon have been created since InitLanguage and the
  // start settings may have changed language_.
  SetLanguage(language_);
  return true;
}

// The file in the program's folder wins over the one in the user's folder, which is read only when
// the first gives no value. With neither, the system's locale decides.
void TQKTProgObj::InitLanguage() {
  std::string value = ReadLanguageValue(settings_->ProgramFolder());
  if (value.empty()) value = ReadLanguageValue(settings_->UserFolder());
  const std::string locale = LocaleNameProc ? LocaleNameProc() : QLocale::system().name().toStdString();
  SetLanguage(ChooseStartLanguage(value, locale, languages_));
}

// Switches everything that depends on the language. The member is set first, because the link
// fragments and the title below are computed from it.
void TQKTProgObj::SetLanguage(int32_t ANewLanguage) {
  language_ = ANewLanguage;
  LoadQtTranslation(ANewLanguage);
  // The program's name first: the window system shows it after the title of
  // every window retitled below.
  if (!progNameDE_.empty()) UpdateTitle();
  // The link base goes to the containers before their language does, so both belong together when
  // the containers are switched.
  settings_->SetContainersLinkBase(ReferrerFragment('w'), kMakerSiteWord);
  settings_->SetLanguage(ANewLanguage);
  settings_->SetContainersLanguage(ANewLanguage);
  settings_->SetProgURLRef(ReferrerFragment('e'));
  infoDialog_->ProgURLRef = ReferrerFragment('h');
  infoDialog_->SetLanguage(ANewLanguage);
  // Without a main window there are no menus, labels or tray icon to translate.
  if (!form_) return;
  if (menus_) menus_->SetLanguage(ANewLanguage);
  const QString thanks = QString::fromStdString(GetInfoLink(ilkDonation) + " - " + Text(kTextThankYou));
  for (const QPointer<QLabel>& label : webLinkLabels_)
    if (label) label->setText(thanks);
  if (trayIcon_) {
    trayIcon_->setToolTip(QApplication::applicationDisplayName());
    const QList<QAction*> actions = trayMenu_ ? trayMenu_->actions() : QList<QAction*>();
    // Matches the menu made in CreateTrayIcon: show at index 0, separator at 1, quit at 2. The
    // separator counts as an action, hence three. An entry added there needs this test and the
    // indexes changed, or the captions keep the old language.
    if (actions.size() == 3) {
      actions[0]->setText(QString::fromStdString(Text(175)));
      actions[2]->setText(QString::fromStdString(Text(177)));
    }
  }
}

// The German name is used only in German and when it is set; TitleProc may then extend it.
void TQKTProgObj::UpdateTitle() {
  const std::string name = language_ == kLanguageNumberDE && !progNameDE_.empty() ? progNameDE_ : progName_;
  const QString title = QString::fromStdString(TitleProc ? TitleProc(name) : name);
  // Compared before the name is set, since afterwards the two would always be equal. The other
  // windows are retitled only after a real change.
  const bool renamed = QApplication::applicationDisplayName() != title;
  QApplication::setApplicationDisplayName(title);
  if (form_) form_->setWindowTitle(title);
  if (renamed) RefreshWindowTitles();
}

void TQKTProgObj::LoadQtTranslation(int32_t ALanguage) {
  // A skip needs a loaded translator. For English or a missing file qtTranslator_ stays null, so
  // the next call looks for the file again.
  if (ALanguage == qtTranslationLanguage_ && qtTranslator_) return;
  const std::string file = QtTranslationFile(ALanguage, QtTranslationsFolder());
  std::unique_ptr<QTranslator> translator;
  if (!file.empty()) {
    translator = std::make_unique<QTranslator>();
    // If loading or installing fails the translator is dropped, and Qt's texts appear in English
    // instead of the previous language.
    if (!translator->load(QString::fromStdString(file)) || !QCoreApplication::installTranslator(translator.get()))
      translator.reset();
  }
  // The old catalogue leaves the application with its translator.
  qtTranslator_ = std::move(translator);
  qtTranslationLanguage_ = qtTranslator_ ? ALanguage : -1;
}

// In German without a German picture the English one is shown; with neither picture there is no
// splash window.
void TQKTProgObj::ShowSplashScreen() {
  if (!ShowSplashProc) return;
  if (language_ == kLanguageNumberDE && !ImgSplashScreenDE.isNull())
    ShowSplashProc(ImgSplashScreenDE, SplashScreenDuration);
  else if (!ImgSplashScreenEN.isNull())
    ShowSplashProc(ImgSplashScreenEN, SplashScreenDuration);
}

// In a normal run only files and folders are passed on; words and key=value pairs reach nobody but
// the batch handler.
void TQKTProgObj::ProcessParameters(bool ABatchProcess, const TStrArray& AParams) {
  const TCommandLineSorting sorted =
      SortCommandLine(AParams, progFileExtSettings_, batchDefaults_, CommandLineFileSystem);
  // Settings files come first, in the order given, so the handlers below already work with them.
  // Where two files set the same thing, the later one is loaded last.
  for (const std::string& file : sorted.SettingsFiles) settings_->LoadSettingsFromPath(file, false);
  if (ABatchProcess) {
    if (!OnBatchProcess) return;
    // With the built-in defaults the key list is not empty, so the batch handler runs even when
    // the switch was the only parameter.
    if (sorted.Files.empty() && sorted.Folders.empty() && sorted.Words.empty() && sorted.KeyValues.empty()) return;
    TKeyValueArrayObj keyValues;
    for (const auto& [key, value] : sorted.KeyValues) keyValues.Add(key, value);
    try {
      OnBatchProcess(sorted.Files, sorted.Folders, sorted.Words, keyValues);
    } catch (...) {
      // A batch handler's failure ends the batch run, not the program.
    }
    return;
  }
  if (OnOpenFiles && (!sorted.Files.empty() || !sorted.Folders.empty())) OnOpenFiles(sorted.Files, sorted.Folders);
}

QRect TQKTProgObj::ScreenGeometry() const {
  if (ScreenGeometryProc) return ScreenGeometryProc();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen a common size is assumed, so the placement rules still have numbers to work
  // with.
  return screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
}

QRect TQKTProgObj::AvailableGeometry() const {
  if (AvailableGeometryProc) return AvailableGeometryProc();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen this goes through ScreenGeometry, so a ScreenGeometryProc counts here
  // as well.
  return screen ? screen->availableGeometry() : ScreenGeometry();
}

void TQKTProgObj::SaveWindowSize(TConfigSaver& ASettings) {
  if (!form_) return;
  // The position is that of the frame (what move() takes back), the size
  // that of the client area (what resize() takes back).
  const QRect normal = form_->isMaximized() ? form_->normalGeometry() : form_->geometry();
  const QPoint position = form_->isMaximized() ? normal.topLeft() : form_->pos();
  ASettings.WriteBool(kWindowSizeSection, "maximized", form_->isMaximized());
  ASettings.WriteInteger(kWindowSizeSection, "top", position.y());
  ASettings.WriteInteger(kWindowSizeSection, "left", position.x());
  ASettings.WriteInteger(kWindowSizeSection, "width", normal.width());
  ASettings.WriteInteger(kWindowSizeSection, "height", normal.height());
  settings_->SaveSplitterPositions(ASettings);
  if (OnWindowSizeSave) OnWindowSizeSave(kWindowSizeSection, ASettings);
}

// Reads the entries, lets DecideWindowPlacement judge them and applies the result. A missing entry
// leaves its field empty, which is different from a stored 0.
void TQKTProgObj::LoadWindowSize(TConfigSaver& ASettings) {
  if (!form_) return;
  TStoredWindowSize stored;
  stored.Maximized = ASettings.ReadBool(kWindowSizeSection, "maximized", false);
  int32_t value = 0;
  if (ASettings.TryReadInteger(kWindowSizeSection, "top", value)) stored.Top = value;
  if (ASettings.TryReadInteger(kWindowSizeSection, "left", value)) stored.Left = value;
  if (ASettings.TryReadInteger(kWindowSizeSection, "width", value)) stored.Width = value;
  if (ASettings.TryReadInteger(kWindowSizeSection, "height", value)) stored.Height = value;
  // Takes the larger value in each direction: a window without a minimum of its own, 0 by 0, gets
  // kMinimumWindowSize.
  const QSize minimum = form_->minimumSize().expandedTo(kMinimumWindowSize);
  const TWindowPlacement placement =
      DecideWindowPlacement(stored, ScreenGeometry().size(), AvailableGeometry().size(), minimum);
  // A size alone does not count as a loaded position.
  windowPositionLoaded_ = placement.Maximize || placement.Top || placement.Left;
  if (placement.Maximize) {
    // Adds the maximized flag and keeps the other window states.
    form_->setWindowState(form_->windowState() | Qt::WindowMaximized);
  } else {
    // Starts from the present position and size, so a refused or missing value leaves that one
    // direction as it is.
    QPoint position = form_->pos();
    if (placement.Top) position.setY(*placement.Top);
    if (placement.Left) position.setX(*placement.Left);
    QSize size = form_->size();
    if (placement.Width) size.setWidth(*placement.Width);
    if (placement.Height) size.setHeight(*placement.Height);
    form_->resize(size);
    form_->move(position);
  }
  settings_->LoadSplitterPositions(ASettings);
  if (OnWindowSizeLoad) OnWindowSizeLoad(kWindowSizeSection, ASettings);
}

void TQKTProgObj::AutoMaximize() {
  if (!form_ || !EnableAutoMaximizeIfProgIsTooBigForScreen) return;
  // Measures the client area against the whole screen, not against the part left free by panels.
  if (AutoMaximizeNeeded(form_->size(), ScreenGeometry().size()))
    form_->setWindowState(form_->windowState() | Qt::WindowMaximized);
}

void TQKTProgObj::CreateTrayIcon() {
  // A second call keeps the existing icon; otherwise the signals would be connected to two icons.
  if (trayIcon_) return;
  trayIcon_ = new QSystemTrayIcon(QApplication::windowIcon());
  trayMenu_ = std::make_unique<QMenu>();
  QObject::connect(trayMenu_->addAction(QString::fromStdString(Text(175))), &QAction::triggered, this,
                   [this] { ShowFromTray(); });
  trayMenu_->addSeparator();
  QObject::connect(trayMenu_->addAction(QString::fromStdString(Text(177))), &QAction::triggered, this, [this] {
    if (!form_) return;
    // Must be set before close(): eventFilter passes the flag to CloseQueryCanClose, and without
    // it the window would only hide in the tray again.
    quitRequested_ = true;
    form_->close();
  });
  trayIcon_->setContextMenu(trayMenu_.get());
  QObject::connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason AReason) {
    if (AReason == QSystemTrayIcon::DoubleClick) ShowFromTray();
  });
  TStrArray withProgram{std::string()};
  withProgram.insert(withProgram.end(), arguments_.begin(), arguments_.end());
  // In the other cases the icon exists but stays hidden until the window is minimized or closed
  // into the tray.
  if (TrayIconAlwaysVisible || (enableParameterTray_ && HasCommandLineParam("-tray", withProgram))) trayIcon_->show();
}

void TQKTProgObj::ShowFromTray() {
  if (!form_ || !trayIcon_) return;
  // The minimized flag is cleared before show(), or the window would come back minimized. The
  // other states are kept, so a maximized window returns maximized.
  form_->setWindowState(form_->windowState() & ~Qt::WindowMinimized);
  form_->show();
  form_->activateWindow();
  if (!TrayIconAlwaysVisible) trayIcon_->hide();
}

void TQKTProgObj::CloseOwnWindows() {
  CloseSplashScreen();
  if (QWidget* info = infoDialog_->InfoWindow()) info->close();
  // The cast gives null when there is no settings window or the view is not a widget, and then
  // nothing is closed.
  if (auto* window = dynamic_cast<QWidget*>(settings_->WindowView())) window->close();
}

void TQKTProgObj::NewInstanceNotification() {
  if (!form_ || batchMode_) return;
  // A visible window is only brought to the front and the tray icon is left alone. A hidden one is
  // shown again below, and its icon goes unless it is meant to stay.
  if (form_->isVisible()) {
    form_->setWindowState(form_->windowState() & ~Qt::WindowMinimized);
    form_->raise();
    form_->activateWindow();
    return;
  }
  form_->setWindowState(form_->windowState() & ~Qt::WindowMinimized);
  form_->show();
  form_->activateWindow();
  if (trayIcon_ && !TrayIconAlwaysVisible) trayIcon_->hide();
}

// Filters for two kinds of object: registered labels, where a released left button opens the
// donation page, and the main window. The event type is tested before the cast to QMouseEvent,
// which is valid for that type only. Destroyed labels read as null and match no watched object.
bool TQKTProgObj::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton &&
      std::any_of(webLinkLabels_.begin(), webLinkLabels_.end(),
                  [AWatched](const QPointer<QLabel>& ALabel) { return ALabel.data() == AWatched; })) {
    OpenWebLink(GetInfoLink(ilkDonation), "s");
    // The click ends here and does not reach the label.
    return true;
  }
  if (AWatched == form_) {
    if (AEvent->type() == QEvent::Close) {
      // Runs on every close request, before the decision, so settings are also saved when the
      // window only goes to the tray.
      settings_->SaveOnExit();
      const bool trayAvailable = TrayAvailableProc ? TrayAvailableProc() : QSystemTrayIcon::isSystemTrayAvailable();
      if (!CloseQueryCanClose(TrayCloseToTrayIcon, trayIcon_ != nullptr, trayAvailable, quitRequested_)) {
        // ignore() tells Qt that the close was refused, and returning true keeps the event from
        // the window's own close handler. Both are needed to leave the window alive but hidden.
        AEvent->ignore();
        form_->hide();
        trayIcon_->show();
        return true;
      }
      // The window's own close handling runs next.
    } else if (AEvent->type() == QEvent::WindowStateChange && TrayMinimizeToTrayIcon && trayIcon_ &&
               form_->isMinimized()) {
      // The event is not consumed, so the window still learns of its new state.
      trayIcon_->show();
      form_->hide();
    }
  }
  return QObject::eventFilter(AWatched, AEvent);
}

}  // namespace tally
