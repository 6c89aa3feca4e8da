/*
 * Keeps a sorted list of font records and the subset of it that passes a name filter, eight class
 * switches and the source switches. The classes come from drawing a "D" and counting ink along one
 * row and one column; a process-wide cache keeps them by family. Drawing happens either on the
 * calling thread or on one worker, which writes only to a shared job until TakeBackgroundClasses
 * copies its results into the records. The visible list holds positions in the font list, so
 * whatever sorts, adds or erases records has to rebuild it.
 */
#include "controls/QKLFontManager.h"

#include "core/QKLPaths.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <unordered_set>

namespace tally {

namespace {

constexpr int kClassifyPointSize = 50;    // the "D" is drawn this large
constexpr int kClassifyMargin = 10;       // black margin added to the picture
constexpr int kClassifyTextOffset = 5;    // where the "D" is drawn
constexpr int kDotsPerMeter96Dpi = 3780;  // 96 dpi
constexpr QRgb kWhite = 0xFFFFFF;
constexpr int kThinBelow = 15;    // fewer ink pixels: thin
constexpr int kThickAbove = 26;   // more ink pixels: thick

// Points outside the picture count as ink. The scans rely on this, as they step one pixel past the
// right and bottom edges and may ask for column -1.
bool IsInk(const QImage& AImage, int AX, int AY) {
  if (AX < 0 || AY < 0 || AX >= AImage.width() || AY >= AImage.height()) return true;
  // The mask removes the alpha byte, which pixel() returns as 0xFF for opaque pixels.
  return (AImage.pixel(AX, AY) & 0xFFFFFFu) != kWhite;
}

// The process-wide class cache of the Qt platform, by family.
struct TClassCache {
  // Guards Classes only; ConnectedApp is used by the application's thread alone.
  std::mutex Lock;
  std::unordered_map<std::string, TFMFontClass> Classes;
  const QObject* ConnectedApp = nullptr;  // the application whose font changes drop the cache
};

TClassCache& ClassCache() {
  static TClassCache cache;
  return cache;
}

void ConnectCacheToFontChanges() {
  // Only the application's thread connects (and reads ConnectedApp); a
  // worker that classifies leaves it to that thread.
  if (!qGuiApp || QThread::currentThread() != qGuiApp->thread()) return;
  TClassCache& cache = ClassCache();
  // One connection per application object is enough; a different application object gets its own.
  if (cache.ConnectedApp == qGuiApp) return;
  cache.ConnectedApp = qGuiApp;
  QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { ClearFontClassCache(); });
}

// A semicolon separates filter terms just as a comma does.
bool HasComma(const std::string& AText) { return AText.find_first_of(",;") != std::string::npos; }

}  // namespace

// ---------------------------------------------------------------------------
// Classification
// ---------------------------------------------------------------------------

TFMGlyphScan ScanGlyphImage(const QImage& AImage, int AWidth, int AHeight) {
  // Counts ink runs along the middle row, then along the column just left of the first ink. In the
  // picture ClassifyFontByDrawing makes, the black margin adds one run to each count and normally
  // 6 pixels to the row: 5 inside the picture and 1 beyond its edge. A plain "D" therefore gives 3
  // row runs, its two strokes and the margin.
  TFMGlyphScan scan;
  const int row = AHeight / 2;
  int firstInk = -1;
  bool previousInk = false;
  for (int x = 0; x <= AWidth + kClassifyMargin; ++x) {
    const bool ink = IsInk(AImage, x, row);
    if (ink) {
      ++scan.InkPixels;
      if (x == 0 || !previousInk) ++scan.Runs;
      if (firstInk < 0) firstInk = x;
    }
    previousInk = ink;
  }
  // This column touches the stem from outside, so only serifs sticking out to the left put ink in
  // it.
  scan.Column = firstInk - 1;
  previousInk = false;
  for (int y = 0; y <= AHeight + kClassifyMargin; ++y) {
    const bool ink = IsInk(AImage, scan.Column, y);
    if (ink && (y == 0 || !previousInk)) ++scan.ColumnRuns;
    previousInk = ink;
  }
  return scan;
}

int32_t GlyphTypeClass(const TFMGlyphScan& AScan) {
  // Without serifs the column usually shows only the margin, 1 run. Serifs at top and bottom add
  // two, giving 3; more than that fits neither shape.
  int32_t type = AScan.ColumnRuns < 3 ? kFMTypeSansSerif : (AScan.ColumnRuns == 3 ? kFMTypeSerif : kFMTypeOther);
  // More than two strokes and the margin in the middle row means a decorated or broken "D",
  // whatever the column says.
  if (AScan.Runs > 3) type = kFMTypeOther;
  return type;
}

// The limits include the margin's pixels. A count of 14 is thin, 15 to 26 is average and 27 is
// thick.
int32_t GlyphWeightClass(const TFMGlyphScan& AScan) {
  if (AScan.InkPixels < kThinBelow) return kFMWeightThin;
  if (AScan.InkPixels <= kThickAbove) return kFMWeightAverage;
  return kFMWeightThick;
}

TFMFontClass ClassifyFontByDrawing(const std::string& AFamily) {
  // The metrics are measured on a device of the same resolution as the picture. At 96 dpi, 50
  // points are about 67 pixels on any screen, which the fixed pixel limits depend on.
  QImage probe(1, 1, QImage::Format_RGB32);
  probe.setDotsPerMeterX(kDotsPerMeter96Dpi);
  probe.setDotsPerMeterY(kDotsPerMeter96Dpi);
  QFont font(QString::fromStdString(AFamily));
  font.setPointSize(kClassifyPointSize);
  // Grey edge pixels would count as ink, because everything that is not pure white does, and would
  // thicken the strokes.
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font, &probe);
  // At least one pixel each way, so that a font with empty metrics still gives a valid picture.
  const int w = std::max(1, metrics.horizontalAdvance(QStringLiteral("D")));
  const int h = std::max(1, metrics.height());

  QImage image(w + kClassifyMargin, h + kClassifyMargin, QImage::Format_RGB32);
  image.setDotsPerMeterX(kDotsPerMeter96Dpi);
  image.setDotsPerMeterY(kDotsPerMeter96Dpi);
  // Black everywhere first; the two shifted white areas then leave a black strip 5 pixels wide at
  // the right and bottom. If the font draws nothing for "D", only this margin is scanned: 6 ink
  // pixels and 2 column runs, so the font counts as thin and sans serif.
  image.fill(Qt::black);
  {
    // The block ends the painter before the picture is scanned.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.fillRect(0, 0, w, h, Qt::white);
    painter.fillRect(kClassifyTextOffset, kClassifyTextOffset, w, h, Qt::white);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // drawText takes the baseline, so the ascent is added to place the top of the text at the
    // offset.
    painter.drawText(kClassifyTextOffset, kClassifyTextOffset + metrics.ascent(), QStringLiteral("D"));
  }
  const TFMGlyphScan scan = ScanGlyphImage(image, w, h);
  TFMFontClass result;
  result.TypeClass = GlyphTypeClass(scan);
  result.WeightClass = GlyphWeightClass(scan);
  result.InkCount = scan.InkPixels;
  const int wW = metrics.horizontalAdvance(QStringLiteral("W"));
  // A wide, a narrow and a middling letter with equal advances are taken as proof of a fixed
  // pitch.
  result.FixedWidth = wW == metrics.horizontalAdvance(QStringLiteral("i")) &&
                      wW == metrics.horizontalAdvance(QStringLiteral("g"));
  return result;
}

// Only the shared cache is emptied; font records already marked as classified keep their classes.
void ClearFontClassCache() {
  TClassCache& cache = ClassCache();
  std::lock_guard<std::mutex> guard(cache.Lock);
  cache.Classes.clear();
}

// ---------------------------------------------------------------------------
// Registry and platforms
// ---------------------------------------------------------------------------

TFontRegistry& TFontRegistry::Instance() {
  static TFontRegistry registry;
  return registry;
}

bool TFontRegistry::AddPrivateFont(const std::string& APath, TStrArray& AFamilies) {
  AFamilies.clear();
  // A path can be registered once. The refusal keeps AddFontFile from listing its families a
  // second time.
  if (Contains(APath)) return false;
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(APath));
  if (id < 0) return false;
  // Qt removes application fonts by this number, not by path, so it has to be kept.
  ids_[APath] = id;
  for (const QString& family : QFontDatabase::applicationFontFamilies(id)) AFamilies.push_back(family.toStdString());
  return true;
}

bool TFontRegistry::RemovePrivateFont(const std::string& APath) {
  const auto it = ids_.find(APath);
  if (it == ids_.end()) return false;
  const bool removed = QFontDatabase::removeApplicationFont(it->second);
  // The path is forgotten even if Qt refuses the removal, so it can be added again.
  ids_.erase(it);
  return removed;
}

TFontPlatform::~TFontPlatform() = default;

TStrArray TQtFontPlatform::Families() const {
  ConnectCacheToFontChanges();  // the classes may then be drawn on a worker only
  TStrArray names;
  const QStringList families = QFontDatabase::families();
  names.reserve(static_cast<size_t>(families.size()));
  for (const QString& family : families) names.push_back(family.toStdString());
  return names;
}

TFMFontClass TQtFontPlatform::Classify(const std::string& AFamily) const {
  TClassCache& cache = ClassCache();
  ConnectCacheToFontChanges();
  {
    std::lock_guard<std::mutex> guard(cache.Lock);
    const auto it = cache.Classes.find(AFamily);
    if (it != cache.Classes.end()) return it->second;
  }
  // Drawn without holding the lock, so that other threads can read the cache meanwhile. Two
  // threads may draw the same family at once; the later result simply replaces the earlier.
  const TFMFontClass result = ClassifyFontByDrawing(AFamily);
  std::lock_guard<std::mutex> guard(cache.Lock);
  cache.Classes[AFamily] = result;
  return result;
}

bool TQtFontPlatform::AddPrivateFontFile(const std::string& AFile, TStrArray& AFamilies) {
  return TFontRegistry::Instance().AddPrivateFont(AFile, AFamilies);
}

bool TQtFontPlatform::RemovePrivateFontFile(const std::string& AFile) {
  return TFontRegistry::Instance().RemovePrivateFont(AFile);
}

// This platform never unregisters system fonts, so RemoveOne reports false for them even when it
// drops the record.
bool TQtFontPlatform::RemoveSystemFontFile(const std::string&) { return false; }

std::shared_ptr<TFontPlatform> QtFontPlatform() {
  static const std::shared_ptr<TFontPlatform> platform = std::make_shared<TQtFontPlatform>();
  return platform;
}

// ---------------------------------------------------------------------------
// The manager
// ---------------------------------------------------------------------------

// The fonts a worker draws and what it found, shared by the manager and
// the worker thread.
struct TFontManager::TClassJob {
  // The job holds its own platform reference and a copy of the names. The worker thus touches no
  // member of the manager, and fonts_ needs no lock.
  std::shared_ptr<TFontPlatform> Platform;
  TStrArray Names;
  std::atomic<bool> Stop{false};
  std::atomic<bool> Finished{false};
  std::mutex Lock;
  std::vector<std::pair<std::string, TFMFontClass>> Found;  // under Lock
};

TFontManager::TFontManager(std::shared_ptr<TFontPlatform> APlatform)
    : platform_(APlatform ? std::move(APlatform) : QtFontPlatform()) {
  SetStyleVariants(true, false, false, false);
  RunFilter();
}

TFontManager::~TFontManager() {
  // The thread has to be joined first: destroying a std::thread that is still joinable ends the
  // program.
  StopBackgroundClassification();
  RemoveTemporaryFonts();
}

// Appends to fonts_ without clearing it, so private fonts added earlier stay.
void TFontManager::LoadSystemFonts() {
  const TStrArray families = platform_->Families();
  const std::unordered_set<std::string> names(families.begin(), families.end());
  fonts_.reserve(fonts_.size() + families.size());
  for (const std::string& family : families) {
    // A name such as "@Foo" is skipped only when "Foo" is listed too; alone it is kept, so that no
    // family disappears.
    if (family.size() > 1 && family[0] == '@' && names.count(family.substr(1)) != 0) continue;
    AddFontRecord(family, kFMRegSystemFont, std::string());
  }
  SortFonts();
  RebuildVisibility();
}

void TFontManager::AddFontRecord(const std::string& AName, int32_t AKind, const std::string& AFile) {
  TFMFontRec rec;
  rec.Name = AName;
  // The upper-case name serves both the sort order and the name filter, which is upper-cased in
  // the same way.
  rec.UpperName = UTF8UpperCase(AName);
  rec.Registration = AKind;
  if (AKind == kFMRegSystemFont) {
    rec.Source = kFMSystemSource;
    rec.VisibleBySource = visibleSystem_;
    rec.Extension = "?";
  } else {
    rec.Source = AFile;
    rec.VisibleBySource = visibleFile_;
    rec.Extension = UTF8UpperCase(GetFileExtension(AFile));
  }
  // New fonts pass until the next RunFilter tests them; the methods that add fonts only rebuild
  // the visible list.
  rec.PassesFilter = true;
  fonts_.push_back(std::move(rec));
}

bool TFontManager::AddFontFile(const std::string& AFile) {
  if (systemWide_) return false;
  TStrArray families;
  if (!platform_->AddPrivateFontFile(AFile, families)) return false;
  // One file can hold several families. Each gets its own record, all with the same Source.
  for (const std::string& family : families) AddFontRecord(family, kFMRegPrivate, AFile);
  SortFonts();
  RebuildVisibleList();
  return true;
}

void TFontManager::SetFilter(const std::string& AFilter) {
  const std::string upper = UTF8UpperCase(AFilter);
  // Compared in upper case, so a change of case alone does not run the filter again.
  if (upper == filter_) return;
  filter_ = upper;
  RunFilter();
}

// AIndex has to be 0 to 7, in the order of the SetFilters parameters; it is not checked here.
void TFontManager::SetSwitch(int AIndex, bool AValue) {
  if (switches_[AIndex] == AValue) return;
  switches_[AIndex] = AValue;
  RunFilter();
}

void TFontManager::SetFilters(bool ASerif, bool ASansSerif, bool AOthers, bool AThin, bool AAverage, bool AThick,
                              bool AFixedWidth, bool AVariableWidth) {
  // RunFilter reads this order by position: 0 to 2 are the type, 3 to 5 the weight, 6 and 7 the
  // width. Setting all eight together costs one filter run instead of eight.
  const bool values[8] = {ASerif, ASansSerif, AOthers, AThin, AAverage, AThick, AFixedWidth, AVariableWidth};
  std::copy(std::begin(values), std::end(values), std::begin(switches_));
  RunFilter();
}

void TFontManager::SetVisibleSystemFonts(bool AValue) {
  if (visibleSystem_ == AValue) return;
  visibleSystem_ = AValue;
  // The source switches are kept apart from PassesFilter, so the filter need not run and no font
  // is drawn.
  RebuildVisibility();
}

void TFontManager::SetVisibleFileFonts(bool AValue) {
  if (visibleFile_ == AValue) return;
  visibleFile_ = AValue;
  RebuildVisibility();
}

void TFontManager::SetStyleVariants(bool ARegular, bool ABold, bool AItalic, bool ABoldItalic) {
  styles_.clear();
  const bool wanted[4] = {ARegular, ABold, AItalic, ABoldItalic};
  // k counts regular, bold, italic, bold italic. Asking for regular and bold italic gives two
  // entries: k = 0 with both flags false and k = 3 with both true.
  for (int32_t k = 0; k < 4; ++k)
    if (wanted[k]) styles_.push_back({k == 1 || k == 3, k == 2 || k == 3, k, k});
}

// AIndex is a position in the visible list, not in fonts_; out of range gives a default record.
TFMFontRec TFontManager::GetVisibleFont(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= FontCountVisible()) return {};
  return fonts_[static_cast<size_t>(visible_[static_cast<size_t>(AIndex)])];
}

void TFontManager::Classify(TFMFontRec& ARec) {
  if (ARec.Classified) return;
  const TFMFontClass classes = platform_->Classify(ARec.Name);
  ARec.FixedWidth = classes.FixedWidth;
  ARec.TypeClass = classes.TypeClass;
  ARec.WeightClass = classes.WeightClass;
  ARec.InkCount = classes.InkCount;
  ARec.Classified = true;
}

bool TFontManager::ClassifyFonts(const std::function<bool(int32_t, int32_t)>& AProgress) {
  // Counted before the loop, so that the progress callback sees a fixed total.
  const int32_t total = UnclassifiedCount();
  int32_t done = 0;
  for (TFMFontRec& rec : fonts_) {
    if (rec.Classified) continue;
    Classify(rec);
    ++done;
    // The callback is asked after a font is done. When it stops the run, the classes found so far
    // remain and a later call continues with the rest.
    if (AProgress && !AProgress(done, total)) return false;
  }
  return true;
}

void TFontManager::StartBackgroundClassification() {
  // From here on RunFilter hides unclassified fonts during a class test and leaves the drawing to
  // the worker.
  deferClasses_ = true;
  StartWorker();
}

void TFontManager::StartWorker() {
  if (job_) return;  // running, or its results wait to be taken
  TStrArray names;
  std::unordered_set<std::string> seen;
  // Records can share a family name; it is drawn once, and TakeBackgroundClasses applies the
  // result to all of them.
  for (const TFMFontRec& rec : fonts_)
    if (!rec.Classified && seen.insert(rec.Name).second) names.push_back(rec.Name);
  if (names.empty()) return;
  auto job = std::make_shared<TClassJob>();
  job->Platform = platform_;
  job->Names = std::move(names);
  try {
    worker_ = std::thread([job] {
      for (const std::string& name : job->Names) {
        // Checked between fonts, so stopping waits for the font in hand at most.
        if (job->Stop.load()) break;
        TFMFontClass classes;
        try {
          classes = job->Platform->Classify(name);
        } catch (...) {
          classes = TFMFontClass{};  // out of memory: the default classes, so that the font is done
        }
        std::lock_guard<std::mutex> guard(job->Lock);
        job->Found.emplace_back(name, classes);
      }
      job->Finished.store(true);
    });
  } catch (const std::system_error&) {
    deferClasses_ = false;  // no thread to be had: the filter draws on this thread again
    job_.reset();
    return;
  }
  // Set only once the thread runs, so a job here means there is a worker to join.
  job_ = std::move(job);
}

int32_t TFontManager::TakeBackgroundClasses() {
  if (!job_) return 0;
  // Ended before the results are taken: then they are all there.
  const bool ended = job_->Finished.load();
  std::vector<std::pair<std::string, TFMFontClass>> found;
  {
    std::lock_guard<std::mutex> guard(job_->Lock);
    // Swapping keeps the lock short and leaves the worker an empty list to go on filling.
    found.swap(job_->Found);
  }
  // The job has to be gone before RunFilter below, because StartWorker does nothing while one
  // exists.
  if (ended) {
    if (worker_.joinable()) worker_.join();
    job_.reset();
  }
  // Counts records, which can be more than the families found when several records share a name.
  int32_t applied = 0;
  if (!found.empty()) {
    const std::unordered_map<std::string, TFMFontClass> byName(found.begin(), found.end());
    for (TFMFontRec& rec : fonts_) {
      if (rec.Classified) continue;
      const auto it = byName.find(rec.Name);
      if (it == byName.end()) continue;
      rec.FixedWidth = it->second.FixedWidth;
      rec.TypeClass = it->second.TypeClass;
      rec.WeightClass = it->second.WeightClass;
      rec.InkCount = it->second.InkCount;
      rec.Classified = true;
      ++applied;
    }
  }
  // A worker that ended leaves fonts it never had (added after it started)
  // to the filter, which starts another one for them.
  const bool classTest = std::find(std::begin(switches_), std::end(switches_), false) != std::end(switches_);
  // Suppose the worker began with 40 names and two fonts came later: when it ends, the filter
  // runs, hides those two and starts a worker for them. With all switches on, classes do not
  // affect the list and no run is needed.
  if ((applied > 0 || ended) && classTest) RunFilter();
  return applied;
}

// Also true after the worker has finished, until TakeBackgroundClasses collects the results.
bool TFontManager::BackgroundClassificationRunning() const { return job_ != nullptr; }

// Results not yet taken are dropped and their fonts stay unclassified. Deferral stays on, so a
// later RunFilter with a class test can start a worker again.
void TFontManager::StopBackgroundClassification() {
  if (!job_) return;
  job_->Stop.store(true);
  if (worker_.joinable()) worker_.join();
  job_.reset();
}

int32_t TFontManager::UnclassifiedCount() const {
  return static_cast<int32_t>(
      std::count_if(fonts_.begin(), fonts_.end(), [](const TFMFontRec& ARec) { return !ARec.Classified; }));
}

bool TFontManager::PassesNameTest(const std::string& AUpperName) const {
  if (filter_.empty()) return true;
  if (!HasComma(filter_)) {
    // A lone "-" is searched for literally; only with text after it does it exclude. A single term
    // keeps its blanks, unlike the terms of a list.
    if (filter_.size() > 1 && filter_[0] == '-') return AUpperName.find(filter_.substr(1)) == std::string::npos;
    return AUpperName.find(filter_) != std::string::npos;
  }
  // The terms are cut once per run in RunFilter's loop; the filter is short.
  TStrArray include, exclude;
  size_t start = 0;
  while (start <= filter_.size()) {
    // Without a further separator, end becomes the filter's length, and start = end + 1 then
    // leaves the loop. Empty terms, as after a trailing comma, are ignored.
    const size_t end = std::min(filter_.find_first_of(",;", start), filter_.size());
    const std::string term = Trim(std::string_view(filter_).substr(start, end - start));
    if (!term.empty()) {
      if (term.size() > 1 && term[0] == '-')
        exclude.push_back(term.substr(1));
      else
        include.push_back(term);
    }
    start = end + 1;
  }
  // One matching include term is enough and one matching exclude term rejects; with exclusions
  // alone every other name passes. "SANS, -MONO" accepts "OPEN SANS" but rejects "SANS MONO".
  bool passes = include.empty();
  for (const std::string& term : include)
    if (AUpperName.find(term) != std::string::npos) {
      passes = true;
      break;
    }
  if (!passes) return false;
  for (const std::string& term : exclude)
    if (AUpperName.find(term) != std::string::npos) return false;
  return true;
}

void TFontManager::RunFilter() {
  // With all eight switches on, classes cannot hide anything, so no font has to be drawn.
  const bool classTest = std::find(std::begin(switches_), std::end(switches_), false) != std::end(switches_);
  bool unclassified = false;
  for (TFMFontRec& rec : fonts_) {
    // The cheap name test comes first, so only fonts that survive it are classified.
    rec.PassesFilter = PassesNameTest(rec.UpperName);
    if (!rec.PassesFilter || !classTest) continue;
    if (!rec.Classified && deferClasses_) {
      rec.PassesFilter = false;  // until the worker has drawn it
      unclassified = true;
      continue;
    }
    Classify(rec);
    // A font has to pass in all three groups. With only the thin switch off, a thin serif font is
    // hidden although its type is shown.
    const bool typeShown = rec.TypeClass == kFMTypeSerif       ? switches_[0]
                           : rec.TypeClass == kFMTypeSansSerif ? switches_[1]
                                                               : switches_[2];
    const bool weightShown = rec.WeightClass == kFMWeightThin      ? switches_[3]
                             : rec.WeightClass == kFMWeightAverage ? switches_[4]
                                                                   : switches_[5];
    const bool widthShown = rec.FixedWidth ? switches_[6] : switches_[7];
    rec.PassesFilter = typeShown && weightShown && widthShown;
  }
  RebuildVisibleList();
  if (unclassified) StartWorker();
}

void TFontManager::SortFonts() {
  // Stable, so fonts with equal upper-case names keep the order in which they were added.
  // Positions change, so each caller rebuilds the visible list afterwards.
  std::stable_sort(fonts_.begin(), fonts_.end(),
                   [](const TFMFontRec& a, const TFMFontRec& b) { return a.UpperName < b.UpperName; });
}

void TFontManager::RebuildVisibility() {
  for (TFMFontRec& rec : fonts_)
    rec.VisibleBySource = rec.Registration == kFMRegSystemFont ? visibleSystem_ : visibleFile_;
  RebuildVisibleList();
}

void TFontManager::RebuildVisibleList() {
  visible_.clear();
  // Walking fonts_ in order gives the visible list the same sorting.
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].VisibleBySource && fonts_[i].PassesFilter) visible_.push_back(static_cast<int32_t>(i));
}

int32_t TFontManager::FindFontByFile(const std::string& AFile) const {
  std::string wanted = AFile;
  // A .pfm file is looked up together with its .pfb: "x.pfm" is sought as "x.pfm|x.pfb". Other
  // paths have to equal Source exactly.
  if (HasFileExtension(AFile, "pfm")) {
    std::string name, extension;
    SplitFileNameExt(AFile, name, extension);
    wanted = AFile + "|" + name + ".pfb";
  }
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].Registration != kFMRegSystemFont && fonts_[i].Source == wanted) return static_cast<int32_t>(i);
  return -1;
}

bool TFontManager::RemoveOne(const std::string& AFile, int32_t AKind) {
  const int32_t index = FindFontByFile(AFile);
  // The record's own registration wins; AKind matters only for a file without a record.
  const int32_t kind = index >= 0 ? fonts_[static_cast<size_t>(index)].Registration : AKind;
  const bool removed =
      kind == kFMRegPrivate ? platform_->RemovePrivateFontFile(AFile) : platform_->RemoveSystemFontFile(AFile);
  // The record goes even if the platform could not unregister the file. Passing false keeps
  // RemoveFontRecord from calling back into this method.
  if (index >= 0) RemoveFontRecord(index, false);
  return removed;
}

bool TFontManager::RemoveFontFile(const std::string& AFile, int32_t AKind) { return RemoveOne(AFile, AKind); }

bool TFontManager::RemoveFontFiles(int32_t AKind, const TStrArray& AFiles) {
  bool any = false;
  // The call stands left of the || so that it runs for every file, also after one has succeeded.
  for (const std::string& file : AFiles) any = RemoveOne(file, AKind) || any;
  return any;
}

void TFontManager::RemoveFontRecord(int32_t AIndex, bool AUnregister) {
  if (AIndex < 0 || AIndex >= FontCountAll()) return;
  const TFMFontRec& rec = fonts_[static_cast<size_t>(AIndex)];
  if (AUnregister) {
    // The path is copied because the record holding it is erased during the call.
    RemoveFontFile(std::string(rec.Source), rec.Registration);
    return;
  }
  fonts_.erase(fonts_.begin() + AIndex);
  RebuildVisibleList();
}

void TFontManager::RemoveTemporaryFonts() {
  // Collected beforehand, since removing a file erases records from the list being walked.
  TStrArray sources;
  for (const TFMFontRec& rec : fonts_)
    if (rec.Registration == kFMRegPrivate || rec.Registration == kFMRegSystemWide) sources.push_back(rec.Source);
  if (!sources.empty()) RemoveFontFiles(kFMRegSystemWide, sources);
  // System fonts leave the list as well, though they are not unregistered; LoadSystemFonts has to
  // run before they are listed again.
  fonts_.clear();
  visible_.clear();
}

}  // namespace tally
