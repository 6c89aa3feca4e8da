// The small icons of the file list and the folder tree, cached per extension.
#include "search/QKLSysIcons.h"

#include "core/QKLBasic.h"
#include "core/QKLPaths.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeType>
#include <QPainter>
#include <QPixmap>
#include <QString>

namespace tally {

namespace {

// A file name whose extension alone decides its MIME type.
constexpr std::string_view kProbeFileStem = "x.";

// A drawn 16 x 16 picture: a sheet with a folded corner, or a folder.
QIcon DrawnIcon(bool AFolder) {
  QPixmap pixmap(TSysIconsImageList::kIconSize, TSysIconsImageList::kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(90, 90, 90));
  if (AFolder) {
    painter.setBrush(QColor(230, 190, 90));
    // The one-pixel outline makes a rectangle cover one pixel more than its size: this one spans 1
    // to 14 across and 4 to 14 down, inside the 16 x 16 picture.
    painter.drawRect(1, 4, 13, 10);
    painter.drawRect(1, 2, 5, 2);
  } else {
    painter.setBrush(Qt::white);
    painter.drawRect(3, 1, 10, 13);
    painter.drawLine(10, 1, 13, 4);
  }
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

TSysIconsImageList::TSysIconsImageList() = default;

QIcon TSysIconsImageList::Icon(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return {};
  return icons_[static_cast<size_t>(AIndex)];
}

// Images are only appended, so an index once handed out keeps its picture for the life of the
// list. Null icons are refused and take up no index.
int32_t TSysIconsImageList::AddIcon(const QIcon& AIcon) {
  if (AIcon.isNull()) return -1;
  icons_.push_back(AIcon);
  return Count() - 1;
}

// Looks the type up by name alone, without opening a file: "PDF" is probed as "x.pdf". Lower case
// matters because the MIME database can tell "C" from "c", while the cache key is upper-cased.
QIcon TSysIconsImageList::IconOfExtension(const std::string& AExt) {
  if (!AExt.empty()) {
    const QString probe = QString::fromUtf8(kProbeFileStem.data(), kProbeFileStem.size()) +
                          QString::fromUtf8(AExt).toLower();
    const QMimeType mime = mimeDatabase_.mimeTypeForFile(probe, QMimeDatabase::MatchExtension);
    // The default type is the answer for an unknown extension; it gets the plain file icon below.
    if (mime.isValid() && !mime.isDefault()) {
      QIcon icon = QIcon::fromTheme(mime.iconName());
      if (icon.isNull()) icon = QIcon::fromTheme(mime.genericIconName());
      if (!icon.isNull()) return icon;
    }
  }
  return GenericIcon(QAbstractFileIconProvider::File);
}

QIcon TSysIconsImageList::GenericIcon(QAbstractFileIconProvider::IconType AType) {
  const QIcon icon = iconProvider_.icon(AType);
  if (!icon.isNull()) return icon;
  return DrawnIcon(AType == QAbstractFileIconProvider::Folder);
}

// ICO and EXE files are tried by path first, and each success appends a new image, even for a path
// asked for before. When that fails (an EXE that does not exist, an oversized ICO) the file falls
// through to the cached icon of its extension. A name without extension is cached too, under the
// empty key.
int32_t TSysIconsImageList::GetFileIconIndex(const std::string& AFileName) {
  const std::string ext = UTF8UpperCase(GetFileExtension(AFileName));
  if (ext == "ICO") {
    const QString path = QString::fromUtf8(AFileName);
    const QFileInfo info(path);
    // The size is checked before the reader opens the file; exactly 1048576 bytes still pass.
    if (info.isFile() && info.size() <= kMaxOwnIconFileSize) {
      QImageReader reader(path);
      if (reader.canRead()) return AddIcon(QIcon(path));
    }
  }
  if (ext == "EXE") {
    const int32_t own = GetPathIconIndex(AFileName);
    if (own >= 0) return own;
  }
  const int32_t cached = iconCache_.Get(ext, -1);
  if (cached >= 0) return cached;
  const int32_t index = AddIcon(IconOfExtension(ext));
  // A failure is not stored, since -1 is also the cache's answer for a missing key.
  if (index >= 0) iconCache_.Put(ext, index);
  return index;
}

int32_t TSysIconsImageList::GetFolderIconIndex(const std::string& APath) {
  // Once decided, the index stays, and APath is ignored in later calls.
  if (folderIconIndex_ >= 0) return folderIconIndex_;
  if (!APath.empty()) folderIconIndex_ = GetPathIconIndex(APath);
  if (folderIconIndex_ < 0) {
    folderIconIndex_ = AddIcon(GenericIcon(QAbstractFileIconProvider::Folder));
  }
  return folderIconIndex_;
}

int32_t TSysIconsImageList::GetPathIconIndex(const std::string& APath) {
  const QFileInfo info(QString::fromUtf8(APath));
  if (!info.exists()) return -1;
  QIcon icon = iconProvider_.icon(info);
  if (icon.isNull()) icon = GenericIcon(info.isDir() ? QAbstractFileIconProvider::Folder
                                                     : QAbstractFileIconProvider::File);
  return AddIcon(icon);
}

int32_t TSysIconsImageList::GetCachedIconIndex(std::string_view AExt) const {
  return iconCache_.Get(AExt, -1);
}

}  // namespace tally
