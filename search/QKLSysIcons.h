#pragma once
// TSysIconsImageList: the small icons of the file list and the folder tree,
// handed out as indexes into a list of images. A file type's icon is looked up once per
// extension (upper-cased) from the shared MIME database and the icon theme
// and cached; Windows executables and icon files get an icon of their own
// per path (not cached: each has its own picture). Folders share one icon,
// decided at the first request. Where neither the icon theme nor the style
// has a picture (no theme installed), a plain drawn file or folder picture
// stands in, so a type is still looked up only once.
//
// It needs a running QGuiApplication (icons are toolkit objects) and lives
// on the main thread. It never reads more of a file than its header: an
// icon file's own picture is taken only when the image reader recognises
// it and the file is small.

#include "core/QKLHashTables.h"

#include <QFileIconProvider>
#include <QIcon>
#include <QMimeDatabase>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

class TSysIconsImageList {
 public:
  // Width and height of the images in pixels.
  static constexpr int32_t kIconSize = 16;
  // Buckets of the extension cache.
  static constexpr int64_t kIconCacheBuckets = 263;
  // Icon files larger than this show the icon of their type instead of
  // their own picture.
  static constexpr int64_t kMaxOwnIconFileSize = 1 << 20;

  TSysIconsImageList();
  TSysIconsImageList(const TSysIconsImageList&) = delete;
  TSysIconsImageList& operator=(const TSysIconsImageList&) = delete;

  // The image of a file: by path for "EXE" and "ICO" files, else the cached
  // image of its extension (the text after the last dot of the name); -1
  // when no icon could be had (nothing is cached then).
  int32_t GetFileIconIndex(const std::string& AFileName);
  // The image of every folder: FolderIconIndex(), decided at the first call
  // from APath (the theme's folder icon when APath is empty or gives none).
  int32_t GetFolderIconIndex(const std::string& APath = {});
  // The image of a real path, not cached; -1 when it gives none.
  int32_t GetPathIconIndex(const std::string& APath);
  // The cached image of an upper-case extension without dot; -1 when not
  // cached.
  int32_t GetCachedIconIndex(std::string_view AExt) const;
  // -1 until the first folder request.
  int32_t FolderIconIndex() const { return folderIconIndex_; }

  // Number of images; the image at AIndex (a null icon outside).
  int32_t Count() const { return static_cast<int32_t>(icons_.size()); }
  QIcon Icon(int32_t AIndex) const;

 private:
  int32_t AddIcon(const QIcon& AIcon);
  QIcon IconOfExtension(const std::string& AExt);
  // The provider's icon of AType, or the drawn stand-in when it has none.
  QIcon GenericIcon(QAbstractFileIconProvider::IconType AType);

  QMimeDatabase mimeDatabase_;
  QFileIconProvider iconProvider_;
  std::vector<QIcon> icons_;
  TStrIntHashTable iconCache_{kIconCacheBuckets};
  int32_t folderIconIndex_ = -1;
};

}  // namespace tally
