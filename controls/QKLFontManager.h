#pragma once
// TFontManager keeps the list of fonts the font selection dialog offers: the
// installed families and, as a second source, font files registered for the
// time of the program's run. Each font can be classified by drawing a "D"
// at 50 pt and scanning it: a type (serif, sans serif, other), a line weight
// (thin, average, thick) and fixed or variable character width. The manager
// filters the fonts by name terms and by these classes, keeps the sorted
// list of visible fonts, multiplies it by the chosen style variants and, on
// destruction, removes the font files that were registered through it.
//
// Where the fonts come from is a TFontPlatform: the Qt one lists
// QFontDatabase::families() and classifies by drawing; tests give their own
// names and classes. Classification is lazy: nothing but the class filter
// reads the classes, so a font is drawn only when a class switch is off (or
// when a caller asks with ClassifyFonts). The Qt platform caches the classes
// process-wide by family and drops the cache when Qt reports a change of
// the font database, so that a second dialog draws nothing.
//
// Drawing takes some 20 ms a font, seconds for a full system, so a window
// classifies on a worker thread (StartBackgroundClassification): from then
// on the filter never draws on the caller's thread, a font still without
// classes fails the class test, and TakeBackgroundClasses, called from a
// timer of the window, applies what the worker found and runs the filter
// again. The worker draws one font at a time; stopping it (or destroying
// the manager) waits for the font it is drawing.
//
// Font files: Linux has no font resources. TFontRegistry keeps the font
// files registered privately as Qt application fonts (path to Qt's id);
// their removal goes through QFontDatabase::removeApplicationFont and
// returns its result. Registration for the whole system has no sound
// counterpart here, so removing such a file returns false. Qt announces
// font changes to its widgets itself; nothing is broadcast.

#include "core/QKLBasic.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tally {

// Font styles of a row (a set of flags).
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// Type classes.
inline constexpr int32_t kFMTypeSerif = 0;
inline constexpr int32_t kFMTypeSansSerif = 1;
inline constexpr int32_t kFMTypeOther = 2;
// Weight classes.
inline constexpr int32_t kFMWeightThin = 0;
inline constexpr int32_t kFMWeightAverage = 1;
inline constexpr int32_t kFMWeightThick = 2;
// Registration kinds.
inline constexpr int32_t kFMRegSystemFont = 0;  // installed font, not registered by us
inline constexpr int32_t kFMRegPrivate = 1;     // registered for this process
inline constexpr int32_t kFMRegSystemWide = 2;  // registered for the whole system

inline constexpr const char* kFMSystemSource = "System";

// The classes of one font.
struct TFMFontClass {
  bool FixedWidth = false;
  int32_t TypeClass = kFMTypeSansSerif;
  int32_t WeightClass = kFMWeightAverage;
  int32_t InkCount = 0;
};

struct TFMFontRec {
  std::string Name;
  std::string Source;  // "System", the font file, or "x.pfm|x.pfb"
  bool VisibleBySource = true;
  bool PassesFilter = true;
  std::string UpperName;
  std::string Extension;  // "?" for a system font, else the file's extension upper-cased
  int32_t Registration = kFMRegSystemFont;
  bool Reserved1 = false;
  bool Reserved2 = false;
  TFontStyles ReservedStyles = 0;  // what the dialog hands its list as a row's styles
  int32_t ReservedInt = 0;
  // Whether the fields below hold the font's classes (see ClassifyFonts).
  bool Classified = false;
  bool FixedWidth = false;
  int32_t TypeClass = kFMTypeSansSerif;
  int32_t WeightClass = kFMWeightAverage;
  int32_t InkCount = 0;
};
using TFMFonts = std::vector<TFMFontRec>;

struct TFMFontStyleRec {
  bool Bold = false;
  bool Italic = false;
  int32_t Number = 0;  // 0 regular, 1 bold, 2 italic, 3 bold italic
  int32_t Number2 = 0;
};
using TFMFontStyles = std::vector<TFMFontStyleRec>;

// ---------------------------------------------------------------------------
// Classification by drawing
// ---------------------------------------------------------------------------

// What the scans of a drawn "D" counted.
struct TFMGlyphScan {
  int32_t Runs = 0;          // r: ink runs on the middle row
  int32_t InkPixels = 0;     // n: ink pixels on the middle row
  int32_t Column = 0;        // c: first ink x on the middle row, minus 1
  int32_t ColumnRuns = 0;    // v: ink runs on column c
};

// Scans AImage, on which a "D" of AWidth x AHeight was drawn at (5, 5):
// every pixel that is not exactly white is ink, and a pixel outside the
// picture counts as ink. Row AHeight / 2 from x 0 to AWidth + 10, then
// column c from y 0 to AHeight + 10.
TFMGlyphScan ScanGlyphImage(const QImage& AImage, int AWidth, int AHeight);

// Type class from the scan: v < 3 sans serif, v == 3 serif, v > 3 other;
// more than three runs on the row make it other.
int32_t GlyphTypeClass(const TFMGlyphScan& AScan);
// Weight class from the ink pixels: < 15 thin, 15 .. 26 average, > 26 thick.
int32_t GlyphWeightClass(const TFMGlyphScan& AScan);

// Draws "D" in AFamily at 50 pt without antialiasing on a 96 dpi picture,
// scans it, and compares the widths of "W", "i" and "g". Needs a
// QGuiApplication. A family that is not installed is drawn in Qt's fallback.
TFMFontClass ClassifyFontByDrawing(const std::string& AFamily);

// ---------------------------------------------------------------------------
// Font files registered privately
// ---------------------------------------------------------------------------

// Process-wide: font files added as Qt application fonts, by path.
class TFontRegistry {
 public:
  static TFontRegistry& Instance();
  // Adds the file privately; its families in AFamilies. False when Qt
  // cannot load it or it is already registered.
  bool AddPrivateFont(const std::string& APath, TStrArray& AFamilies);
  // Removes a file added by AddPrivateFont: Qt's result; false for a path
  // that was not added.
  bool RemovePrivateFont(const std::string& APath);
  bool Contains(const std::string& APath) const { return ids_.count(APath) != 0; }

 private:
  std::unordered_map<std::string, int> ids_;
};

// ---------------------------------------------------------------------------
// Where the fonts come from
// ---------------------------------------------------------------------------

class TFontPlatform {
 public:
  virtual ~TFontPlatform();
  // The installed families in the platform's order.
  virtual TStrArray Families() const = 0;
  // The classes of one family. Called from a worker thread too (one at a
  // time, while the caller's thread may use the other members).
  virtual TFMFontClass Classify(const std::string& AFamily) const = 0;
  // Registers a font file for this process; its families in AFamilies.
  virtual bool AddPrivateFontFile(const std::string& AFile, TStrArray& AFamilies) = 0;
  // Unregisters a file registered for this process.
  virtual bool RemovePrivateFontFile(const std::string& AFile) = 0;
  // Unregisters a file registered for the whole system.
  virtual bool RemoveSystemFontFile(const std::string& AFile) = 0;
};

// The Qt font database, classification by drawing with the process-wide
// cache, private files through TFontRegistry, no system-wide files.
class TQtFontPlatform : public TFontPlatform {
 public:
  TStrArray Families() const override;
  TFMFontClass Classify(const std::string& AFamily) const override;
  bool AddPrivateFontFile(const std::string& AFile, TStrArray& AFamilies) override;
  bool RemovePrivateFontFile(const std::string& AFile) override;
  bool RemoveSystemFontFile(const std::string& AFile) override;
};

// The shared Qt platform (the default of every manager).
std::shared_ptr<TFontPlatform> QtFontPlatform();

// Drops the classes cached by the Qt platform (also done on every change of
// Qt's font database).
void ClearFontClassCache();

// ---------------------------------------------------------------------------
// The manager
// ---------------------------------------------------------------------------

class TFontManager {
 public:
  // Empty; both sources visible, private registration, regular style only,
  // every class switch on. Without a platform, the Qt one.
  explicit TFontManager(std::shared_ptr<TFontPlatform> APlatform = nullptr);
  // RemoveTemporaryFonts.
  ~TFontManager();
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;

  // Appends the platform's families as system fonts ("@" names only when
  // the plain name is not listed), sorts by upper-cased name compared byte
  // for byte and rebuilds the visible list.
  void LoadSystemFonts();

  // Appends a record (registration kind, file for kinds 1 and 2); it passes
  // the filter until the filter runs again. The array is not sorted again.
  void AddFontRecord(const std::string& AName, int32_t AKind, const std::string& AFile);
  // Registers a font file for this process and appends a record per family
  // it holds, then sorts and rebuilds the visible list. With
  // SystemWideRegistration on nothing is registered (there is no such
  // registration here) and the result is false.
  bool AddFontFile(const std::string& AFile);

  const std::string& Filter() const { return filter_; }
  // Stored upper-cased; a new text runs the filter.
  void SetFilter(const std::string& AFilter);

  bool ShowFontClassSerifFonts() const { return switches_[0]; }
  bool ShowFontClassSansSerifFonts() const { return switches_[1]; }
  bool ShowFontClassOtherFonts() const { return switches_[2]; }
  bool ShowFontWidthThinFonts() const { return switches_[3]; }
  bool ShowFontWidthAverageFonts() const { return switches_[4]; }
  bool ShowFontWidthThickFonts() const { return switches_[5]; }
  bool ShowWidthFixedFonts() const { return switches_[6]; }
  bool ShowWidthVariableFonts() const { return switches_[7]; }
  void SetShowFontClassSerifFonts(bool AValue) { SetSwitch(0, AValue); }
  void SetShowFontClassSansSerifFonts(bool AValue) { SetSwitch(1, AValue); }
  void SetShowFontClassOtherFonts(bool AValue) { SetSwitch(2, AValue); }
  void SetShowFontWidthThinFonts(bool AValue) { SetSwitch(3, AValue); }
  void SetShowFontWidthAverageFonts(bool AValue) { SetSwitch(4, AValue); }
  void SetShowFontWidthThickFonts(bool AValue) { SetSwitch(5, AValue); }
  void SetShowWidthFixedFonts(bool AValue) { SetSwitch(6, AValue); }
  void SetShowWidthVariableFonts(bool AValue) { SetSwitch(7, AValue); }
  // The eight switches at once, then the filter runs.
  void SetFilters(bool ASerif, bool ASansSerif, bool AOthers, bool AThin, bool AAverage, bool AThick,
                  bool AFixedWidth, bool AVariableWidth);

  bool VisibleSystemFonts() const { return visibleSystem_; }
  bool VisibleFileFonts() const { return visibleFile_; }
  // A new value recomputes every font's visibility by source and rebuilds
  // the visible list (the filter does not run again).
  void SetVisibleSystemFonts(bool AValue);
  void SetVisibleFileFonts(bool AValue);

  bool SystemWideRegistration() const { return systemWide_; }
  void SetSystemWideRegistration(bool AValue) { systemWide_ = AValue; }

  // One entry per true argument, in this order.
  void SetStyleVariants(bool ARegular, bool ABold, bool AItalic, bool ABoldItalic);
  const TFMFontStyles& StyleVariants() const { return styles_; }

  int32_t FontCountAll() const { return static_cast<int32_t>(fonts_.size()); }
  int32_t FontCountVisible() const { return static_cast<int32_t>(visible_.size()); }
  int32_t StyleFontCountAll() const { return FontCountAll() * static_cast<int32_t>(styles_.size()); }
  int32_t StyleFontCountVisible() const { return FontCountVisible() * static_cast<int32_t>(styles_.size()); }

  // A copy of the AIndex-th visible font; an empty record (empty name) for
  // an index outside the visible list. Classes are filled only when
  // Classified is set.
  TFMFontRec GetVisibleFont(int32_t AIndex) const;
  const TFMFonts& Fonts() const { return fonts_; }

  // Classifies every font that is not classified yet, in array order.
  // AProgress (optional) is called after each font with the fonts done and
  // the number to do; returning false stops, and the result is false.
  bool ClassifyFonts(const std::function<bool(int32_t ADone, int32_t ATotal)>& AProgress = {});
  // The number of fonts not classified yet.
  int32_t UnclassifiedCount() const;

  // Starts classifying every font not classified yet on a worker thread and
  // from now on defers all drawing to it: the filter leaves a font without
  // classes out of the class test's result instead of drawing it (and
  // starts a worker again when it meets one while none runs). Nothing
  // starts when every font is classified or a worker's results are not all
  // taken yet.
  void StartBackgroundClassification();
  // Caller's thread: gives the fonts the classes the worker found since the
  // last call (every record of that name) and runs the filter again when a
  // class switch is off and some arrived; the number of records classified.
  int32_t TakeBackgroundClasses();
  // True from the start of a worker until TakeBackgroundClasses has taken
  // the last of its results (or it was stopped).
  bool BackgroundClassificationRunning() const;
  // Stops the worker after the font it is drawing and waits for it;
  // results not taken are dropped. Drawing stays deferred.
  void StopBackgroundClassification();
  // Whether StartBackgroundClassification was called.
  bool ClassesDeferred() const { return deferClasses_; }

  // The index of the first registered font (kind 1 or 2) whose source is
  // AFile (for a ".pfm" file: AFile + "|" + the path with ".pfb"), or -1.
  int32_t FindFontByFile(const std::string& AFile) const;

  // Unregisters one file (the found record's kind, else AKind) and deletes
  // its record when there is one; whether the removal succeeded.
  bool RemoveFontFile(const std::string& AFile, int32_t AKind);
  // Each file as RemoveFontFile; true when at least one removal succeeded.
  bool RemoveFontFiles(int32_t AKind, const TStrArray& AFiles);
  // Nothing for an index outside the array. With AUnregister,
  // RemoveFontFile with the record's source and kind; without, the record
  // is deleted and the visible list rebuilt.
  void RemoveFontRecord(int32_t AIndex, bool AUnregister);
  // Removes every file registered through the manager, then empties the list.
  void RemoveTemporaryFonts();

 private:
  void SetSwitch(int AIndex, bool AValue);
  void RunFilter();
  bool PassesNameTest(const std::string& AUpperName) const;
  void Classify(TFMFontRec& ARec);
  void SortFonts();
  void RebuildVisibility();
  void RebuildVisibleList();
  void StartWorker();
  bool RemoveOne(const std::string& AFile, int32_t AKind);

  struct TClassJob;  // shared with the worker thread

  std::shared_ptr<TFontPlatform> platform_;
  bool deferClasses_ = false;
  std::shared_ptr<TClassJob> job_;
  std::thread worker_;
  TFMFonts fonts_;
  std::vector<int32_t> visible_;
  std::string filter_;
  bool switches_[8] = {true, true, true, true, true, true, true, true};
  bool visibleSystem_ = true;
  bool visibleFile_ = true;
  bool systemWide_ = false;
  TFMFontStyles styles_;
};

}  // namespace tally
