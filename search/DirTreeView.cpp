// The lazily read folder tree.
#include "search/DirTreeView.h"

#include "core/QKLPaths.h"
#include "search/QKLFileAndDirFuncs.h"

#include <QApplication>
#include <QByteArray>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace tally {

namespace {

// What an item keeps: the path it stands for, the name it is walked by
// (both as the file system's bytes) and whether it is a top node.
constexpr int kPathRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kIconKindRole = Qt::UserRole + 2;
constexpr int kIconFolder = 0;  // the shared folder icon
constexpr int kIconOfPath = 1;  // the icon of the node's own path

// The caption of the stand-in child while a node is read in the background.
constexpr const char* kReadingCaption = "...";

// Folders below which removable media and other volumes are mounted.
constexpr std::string_view kMountFolders[] = {"/media/", "/run/media/", "/mnt/"};
constexpr const char* kMountsFile = "/proc/self/mounts";
// A mount table larger than this is not read (it would be a broken one).
constexpr qint64 kMaxMountsFileSize = 4 << 20;

QByteArray Bytes(std::string_view AText) {
  return QByteArray(AText.data(), static_cast<qsizetype>(AText.size()));
}

std::string StdString(const QVariant& AValue) { return AValue.toByteArray().toStdString(); }

bool IsDirectory(const std::string& APath) {
  return !APath.empty() && QFileInfo(QFile::decodeName(Bytes(APath))).isDir();
}

// "\040" and the other three-digit octal escapes of a mount table field.
std::string DecodeMountField(std::string_view AField) {
  const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  out.reserve(AField.size());
  for (size_t i = 0; i < AField.size(); ++i) {
    if (AField[i] == '\\' && i + 3 < AField.size() && isOctal(AField[i + 1]) &&
        isOctal(AField[i + 2]) && isOctal(AField[i + 3])) {
      out += static_cast<char>(((AField[i + 1] - '0') << 6) | ((AField[i + 2] - '0') << 3) |
                               (AField[i + 3] - '0'));
      i += 3;
      continue;
    }
    out += AField[i];
  }
  return out;
}

std::string ReadMountTable() {
  QFile file(QString::fromLatin1(kMountsFile));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(kMaxMountsFileSize).toStdString();
}

// Restores the cursor on every path out of an expansion.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Names as a user reads them: without case, and runs of digits by their
// value ("Album 2" before "Album 10"); negative, 0 or positive.
int CompareFolderNames(const QString& A, const QString& B) {
  qsizetype i = 0, j = 0;
  while (i < A.size() && j < B.size()) {
    if (A[i].isDigit() && B[j].isDigit()) {
      qsizetype ei = i, ej = j;
      while (ei < A.size() && A[ei].isDigit()) ++ei;
      while (ej < B.size() && B[ej].isDigit()) ++ej;
      // Compare the runs by value: leading zeros off, then length, then digits.
      qsizetype si = i, sj = j;
      while (si + 1 < ei && A[si] == u'0') ++si;
      while (sj + 1 < ej && B[sj] == u'0') ++sj;
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      const int c = QStringView(A).mid(si, ei - si).compare(QStringView(B).mid(sj, ej - sj));
      if (c != 0) return c;
      i = ei;
      j = ej;
      continue;
    }
    const QChar a = A[i].toCaseFolded(), b = B[j].toCaseFolded();
    if (a != b) return a < b ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < A.size()) return 1;
  if (j < B.size()) return -1;
  return 0;
}

void SortFolders(TDirInfoRecArr& AFolders) {
  std::vector<std::pair<QString, size_t>> keys;
  keys.reserve(AFolders.size());
  for (size_t i = 0; i < AFolders.size(); ++i) keys.emplace_back(QString::fromUtf8(AFolders[i].Name), i);
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    const int c = CompareFolderNames(a.first, b.first);
    return c != 0 ? c < 0 : AFolders[a.second].Name < AFolders[b.second].Name;
  });
  TDirInfoRecArr sorted;
  sorted.reserve(AFolders.size());
  for (const auto& key : keys) sorted.push_back(std::move(AFolders[key.second]));
  AFolders = std::move(sorted);
}

}  // namespace

TStrArray SplitTreePath(std::string_view APath) {
  TStrArray parts;
  size_t start = 0;
  while (start <= APath.size()) {
    const size_t end = APath.find(PathDelim, start);
    const size_t stop = end == std::string_view::npos ? APath.size() : end;
    parts.emplace_back(APath.substr(start, stop - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (!parts.empty() && parts.back().empty()) parts.pop_back();
  if (!parts.empty() && parts.front().empty()) parts.front() = std::string(1, PathDelim);
  return parts;
}

bool RootRelativeParts(const std::string& ARoot, const std::string& APath, TStrArray& AParts) {
  AParts.clear();
  const QString relative =
      QDir(QFile::decodeName(Bytes(ARoot))).relativeFilePath(QFile::decodeName(Bytes(APath)));
  const std::string rel = QFile::encodeName(relative).toStdString();
  if (rel.empty() || rel == ".") return true;
  TStrArray parts = SplitTreePath(rel);
  if (!parts.empty() && parts.front() == "..") return false;
  for (std::string& part : parts) {
    if (!part.empty() && part != ".") AParts.push_back(std::move(part));
  }
  return true;
}

TStrArray RemovableMountPoints(std::string_view AMountsText) {
  TStrArray result;
  size_t pos = 0;
  while (pos < AMountsText.size()) {
    size_t eol = AMountsText.find('\n', pos);
    if (eol == std::string_view::npos) eol = AMountsText.size();
    const std::string_view line = AMountsText.substr(pos, eol - pos);
    pos = eol + 1;
    // Fields are separated by blanks: device, mount point, type, ...
    const size_t first = line.find(' ');
    if (first == std::string_view::npos) continue;
    const size_t second = line.find(' ', first + 1);
    const std::string_view field =
        line.substr(first + 1, (second == std::string_view::npos ? line.size() : second) - first - 1);
    std::string mountPoint = ExcludeTrailingPathDelimiter(DecodeMountField(field));
    bool below = false;
    for (std::string_view folder : kMountFolders) {
      if (mountPoint.size() > folder.size() && mountPoint.compare(0, folder.size(), folder) == 0)
        below = true;
    }
    if (!below) continue;
    if (std::find(result.begin(), result.end(), mountPoint) == result.end())
      result.push_back(std::move(mountPoint));
  }
  return result;
}

// One background read: the worker fills the promise, the tree polls the
// future. The worker keeps the job alive on its own, so a tree that goes
// away (or drops the read) never waits for it.
struct TDirTreeView::TReadJob {
  std::string Path;
  TSubFolderLister Lister;
  std::promise<TDirInfoRecArr> Promise;
  std::future<TDirInfoRecArr> Result;
};

TDirTreeView::TDirTreeView(QWidget* AParent) : QTreeWidget(AParent), lister_(GetSubFolderList) {
  pollTimer_.setInterval(kPollIntervalMs);
  connect(&pollTimer_, &QTimer::timeout, this, [this] { PollReads(); });
  connect(this, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem* AItem) { CancelRead(AItem); });
  setHeaderHidden(true);
  setColumnCount(1);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIconSize(QSize(TSysIconsImageList::kIconSize, TSysIconsImageList::kIconSize));
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  desktopPath_ = GetSpecialFolderPath(kSpecialFolderDesktop);
  profilePath_ = GetSpecialFolderPath(kSpecialFolderProfile);
  if (!profilePath_.empty()) {
    std::string folder;
    SplitFolderAndName(ExcludeTrailingPathDelimiter(profilePath_), folder, profileName_);
  }
  connect(this, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* AItem) { NodeExpanded(AItem); });
  connect(this, &QTreeWidget::currentItemChanged, this, [this] { CurrentChanged(); });
}

TDirTreeView::~TDirTreeView() {
  // The base class clears the items after this body: nothing may reach the
  // members of this class or the owner's handler then.
  OnSelectionChanged = nullptr;
  disconnect(this, nullptr, this, nullptr);
  CancelAllReads();
}

void TDirTreeView::SetSubFolderLister(TSubFolderLister ALister) {
  lister_ = ALister ? std::move(ALister) : TSubFolderLister(GetSubFolderList);
}

bool TDirTreeView::IsReading(const QTreeWidgetItem* ANode) const {
  if (ANode == nullptr) return false;
  const QModelIndex index = indexFromItem(ANode);
  return std::any_of(pending_.begin(), pending_.end(),
                     [&index](const TPendingRead& APending) { return APending.Node == index; });
}

void TDirTreeView::CancelRead(const QTreeWidgetItem* ANode) {
  if (ANode == nullptr) return;
  const QModelIndex index = indexFromItem(ANode);
  std::erase_if(pending_, [&index](const TPendingRead& APending) { return APending.Node == index; });
  if (pending_.empty()) pollTimer_.stop();
}

void TDirTreeView::CancelAllReads() {
  pending_.clear();
  pollTimer_.stop();
}

void TDirTreeView::StartRead(QTreeWidgetItem* ANode) {
  auto job = std::make_shared<TReadJob>();
  job->Path = GetNodePath(ANode);
  job->Lister = lister_;
  job->Result = job->Promise.get_future();
  try {
    std::thread([job] {
      TDirInfoRecArr folders;
      try {
        folders = job->Lister(job->Path);
        SortFolders(folders);
      } catch (...) {
        folders.clear();  // an unreadable folder has no children
      }
      job->Promise.set_value(std::move(folders));
    }).detach();
  } catch (const std::system_error&) {
    ExpandNode(ANode);  // no thread to be had: read here
    return;
  }
  {
    TWaitCursor waitCursor;
    if (job->Result.wait_for(std::chrono::milliseconds(kForegroundWaitMs)) == std::future_status::ready) {
      TDirInfoRecArr folders = job->Result.get();
      FillNode(ANode, folders);
      return;
    }
  }
  if (ANode->childCount() == 0) {
    auto* reading = new QTreeWidgetItem(ANode);
    reading->setText(0, QString::fromLatin1(kReadingCaption));
    reading->setFlags(Qt::NoItemFlags);
    reading->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  }
  pending_.push_back({QPersistentModelIndex(indexFromItem(ANode)), std::move(job)});
  pollTimer_.start();
}

void TDirTreeView::PollReads() {
  std::vector<TPendingRead> done;
  std::erase_if(pending_, [&done](TPendingRead& APending) {
    if (APending.Job->Result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    done.push_back(std::move(APending));
    return true;
  });
  if (pending_.empty()) pollTimer_.stop();
  for (TPendingRead& read : done) {
    TDirInfoRecArr folders = read.Job->Result.get();
    // A node that went away meanwhile (its parent was read again, the tree
    // was cleared) takes nothing.
    if (!read.Node.isValid()) continue;
    if (QTreeWidgetItem* node = itemFromIndex(read.Node)) FillNode(node, folders);
  }
}

QTreeWidgetItem* TDirTreeView::AddTopNode(const std::string& ACaption, const std::string& APath,
                                          bool APathIcon) {
  auto* node = new QTreeWidgetItem(this);
  node->setText(0, QString::fromUtf8(ACaption));
  node->setData(0, kNameRole, Bytes(ACaption));
  node->setData(0, kPathRole, Bytes(IncludeTrailingPathDelimiter(APath)));
  node->setData(0, kIconKindRole, APathIcon ? kIconOfPath : kIconFolder);
  node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  if (showFileIcons_) ApplyIcon(node);
  return node;
}

void TDirTreeView::LoadRoots() {
  CancelAllReads();
  clear();
  if (!desktopPath_.empty() && IsDirectory(desktopPath_))
    AddTopNode(std::string(kDirTreeDesktopCaption), desktopPath_, true);
  if (!profilePath_.empty() && !profileName_.empty())
    AddTopNode(profileName_, profilePath_, true);
  AddTopNode(std::string(1, PathDelim), std::string(1, PathDelim), true);
  // Mount points are not touched here: one that does not answer must not
  // hold up the whole top level.
  for (const std::string& mountPoint : RemovableMountPoints(ReadMountTable()))
    AddTopNode(mountPoint, mountPoint, false);
}

void TDirTreeView::SetRoot(const std::string& AValue) {
  if (AValue == root_) return;
  root_ = AValue;
  CancelAllReads();
  clear();
  if (root_.empty()) {
    absoluteRoot_.clear();
    LoadRoots();
    return;
  }
  const QString absolute = QDir::cleanPath(QFileInfo(QFile::decodeName(Bytes(root_))).absoluteFilePath());
  absoluteRoot_ = QFile::encodeName(absolute).toStdString();
  QTreeWidgetItem* node = AddTopNode(root_, absoluteRoot_, true);
  ExpandNode(node);
}

void TDirTreeView::SetShowFileIcons(bool AValue) {
  if (AValue == showFileIcons_) return;
  showFileIcons_ = AValue;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    if (showFileIcons_)
      ApplyIcon(*it);
    else
      (*it)->setIcon(0, QIcon());
  }
}

void TDirTreeView::ApplyIcon(QTreeWidgetItem* ANode) {
  const int32_t index = ANode->data(0, kIconKindRole).toInt() == kIconOfPath
                            ? icons_.GetPathIconIndex(GetNodePath(ANode))
                            : icons_.GetFolderIconIndex({});
  ANode->setIcon(0, icons_.Icon(index));
}

std::string TDirTreeView::GetNodePath(const QTreeWidgetItem* ANode) const {
  if (ANode == nullptr) return {};
  return StdString(ANode->data(0, kPathRole));
}

std::string TDirTreeView::Path() const { return GetNodePath(currentItem()); }

bool TDirTreeView::ExpandNode(QTreeWidgetItem* ANode) {
  if (ANode == nullptr) return false;
  CancelRead(ANode);
  TWaitCursor waitCursor;
  TDirInfoRecArr folders = lister_(GetNodePath(ANode));
  SortFolders(folders);
  FillNode(ANode, folders);
  return ANode->childCount() > 0;
}

void TDirTreeView::FillNode(QTreeWidgetItem* ANode, TDirInfoRecArr& AFolders) {
  const bool wasExpanding = expanding_;
  expanding_ = true;
  const std::string path = GetNodePath(ANode);
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  // The current item may be among the children that go.
  QTreeWidgetItem* current = currentItem();
  for (QTreeWidgetItem* up = current; up; up = up->parent()) {
    if (up->parent() == ANode) {
      setCurrentItem(ANode);
      break;
    }
  }
  qDeleteAll(ANode->takeChildren());
  const std::string base = IncludeTrailingPathDelimiter(path);
  QList<QTreeWidgetItem*> children;
  children.reserve(static_cast<qsizetype>(AFolders.size()));
  for (const TDirInfoRec& folder : AFolders) {
    auto* child = new QTreeWidgetItem();
    child->setText(0, QString::fromUtf8(folder.Name));
    child->setData(0, kNameRole, Bytes(folder.Name));
    child->setData(0, kPathRole, Bytes(base + folder.Name));
    child->setData(0, kIconKindRole, kIconFolder);
    child->setChildIndicatorPolicy(folder.HasSubDirs ? QTreeWidgetItem::ShowIndicator
                                                     : QTreeWidgetItem::DontShowIndicator);
    if (showFileIcons_) ApplyIcon(child);
    children.push_back(child);
  }
  ANode->addChildren(children);
  const bool hasChildren = !children.isEmpty();
  ANode->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                             : QTreeWidgetItem::DontShowIndicator);
  ANode->setExpanded(hasChildren);
  setUpdatesEnabled(updates);
  expanding_ = wasExpanding;
}

void TDirTreeView::NodeExpanded(QTreeWidgetItem* ANode) {
  if (expanding_ || IsReading(ANode)) return;
  StartRead(ANode);
}

void TDirTreeView::SetPath(const std::string& APath) {
  std::string path = APath;
  if (!absoluteRoot_.empty() && !path.empty() && path.front() != PathDelim) {
    const std::string inRoot = IncludeTrailingPathDelimiter(absoluteRoot_) + path;
    if (IsDirectory(inRoot)) path = inRoot;
  }
  if (!IsDirectory(path)) return;
  TStrArray parts;
  if (absoluteRoot_.empty()) {
    parts = SplitTreePath(path);
  } else if (!RootRelativeParts(absoluteRoot_, path, parts)) {
    return;
  }
  QTreeWidgetItem* const before = currentItem();
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  walking_ = true;
  QTreeWidgetItem* level = nullptr;  // parent of the siblings searched; null: the top level
  if (!absoluteRoot_.empty() && topLevelItemCount() > 0) {
    level = topLevelItem(0);
    ExpandNode(level);
    if (parts.empty()) setCurrentItem(level);
  }
  if (parts.empty() && absoluteRoot_.empty() && topLevelItemCount() > 0) {
    ExpandNode(topLevelItem(0));
    setCurrentItem(topLevelItem(0));
  }
  for (const std::string& part : parts) {
    const QByteArray name = Bytes(part);
    const int count = level ? level->childCount() : topLevelItemCount();
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < count && !found; ++i) {
      QTreeWidgetItem* node = level ? level->child(i) : topLevelItem(i);
      if (node->data(0, kNameRole).toByteArray() == name) found = node;
    }
    if (!found) break;
    ExpandNode(found);
    setCurrentItem(found);
    level = found;
  }
  walking_ = false;
  setUpdatesEnabled(updates);
  if (currentItem()) scrollToItem(currentItem());
  if (currentItem() != before) CurrentChanged();
}

void TDirTreeView::scrollTo(const QModelIndex& AIndex, ScrollHint AHint) {
  // Only up and down: the column is as wide as its widest caption, and
  // scrolling sideways to a deep node would hide the tree's left part.
  const int horizontal = horizontalScrollBar()->value();
  QTreeWidget::scrollTo(AIndex, AHint);
  horizontalScrollBar()->setValue(horizontal);
  // A scroll asked for before the first layout is carried out later.
  QTimer::singleShot(0, this, [this, horizontal] { horizontalScrollBar()->setValue(horizontal); });
}

void TDirTreeView::CurrentChanged() {
  if (walking_) return;
  // The "..." stand-in is no folder: the keyboard passes it on to its node.
  QTreeWidgetItem* current = currentItem();
  if (current && current->parent() && current->data(0, kPathRole).toByteArray().isEmpty()) {
    setCurrentItem(current->parent());
    return;
  }
  if (OnSelectionChanged) OnSelectionChanged(this);
}

}  // namespace tally
