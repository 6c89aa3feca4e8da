#include "app/QKLSystemIntegrationDialogsSpr.h"

#include "controls/QKLControlHelpers.h"
#include "core/QKLBasic.h"
#include "core/QKLPaths.h"
#include "lang/SprResGlobal.h"
#include "search/QKLFileExtensions.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace tally {

namespace {

// Text ids of the dialog's captions and messages.
constexpr int32_t kTextConfirmation = 2;
constexpr int32_t kTextError = 7;
constexpr int32_t kTextFile = 9;
constexpr int32_t kTextFiles = 10;
constexpr int32_t kTextFileNotCreated = 115;
constexpr int32_t kTextFileExists = 120;
constexpr int32_t kTextOverwrite = 121;
constexpr int32_t kTextOk = 146;
constexpr int32_t kTextFileBlocked = 132;
constexpr int32_t kTextYes = 147;
constexpr int32_t kTextNo = 148;
constexpr int32_t kTextSaveAs = 158;
constexpr int32_t kTextWebPages = 484;
constexpr int32_t kTextWebPage = 487;
constexpr int32_t kTextTextFile = 479;
constexpr int32_t kTextTextFiles = 480;
constexpr int32_t kTextDocument = 492;
constexpr int32_t kTextDocuments = 493;
constexpr int32_t kTextImage = 498;
constexpr int32_t kTextImages = 499;
constexpr int32_t kTextFont = 503;
constexpr int32_t kTextFonts = 504;

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

bool PathExists(const std::string& APath) {
  struct stat st {};
  return ::stat(APath.c_str(), &st) == 0;
}

// Whether a file at APath can be replaced: the folder takes a new entry
// (the writer renames a temporary file over the target) and an existing
// target is writable by us and no folder.
bool CanReplaceFile(const std::string& APath) {
  struct stat st {};
  if (::stat(APath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  std::string folder, name;
  const bool split = SplitFolderAndName(APath, folder, name) && !folder.empty();
  if (::access(split ? folder.c_str() : ".", W_OK | X_OK) != 0) return false;
  return !PathExists(APath) || ::access(APath.c_str(), W_OK) == 0;
}

}  // namespace

const std::string& NoneMarker() { return kNoneMarker; }

TAppDialogs::~TAppDialogs() = default;

std::string TQtAppDialogs::SaveFileName(const std::string& ATitle, const std::string& AFilter,
                                        const std::string& AFolder, const std::string& AFileName,
                                        const std::string& ADefaultExt) {
  QFileDialog dialog(parent_, Q(ATitle));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setSizeGripEnabled(true);
  if (!AFolder.empty()) dialog.setDirectory(Q(AFolder));
  dialog.setNameFilter(Q(PipeFilterToQtFilter(AFilter)));
  dialog.setDefaultSuffix(Q(ADefaultExt));
  dialog.selectFile(Q(AFileName));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? std::string() : files.first().toStdString();
}

bool TQtAppDialogs::AskYesNo(const std::string& ACaption, const std::string& AMessage,
                             const std::string& AYes, const std::string& ANo) {
  return tally::AskYesNo(ACaption, AMessage, AYes, ANo, true);
}

void TQtAppDialogs::ShowError(const std::string& ACaption, const std::string& AMessage) {
  const std::string ok = Text(kTextOk);
  ShowMessageDialog(ACaption, AMessage, ok.empty() ? std::string("OK") : ok);
}

bool TQtAppDialogs::SetUpPrinter(const std::string& ATitle, QPrinter& APrinter) {
  QPrintDialog dialog(&APrinter, parent_);
  dialog.setWindowTitle(Q(ATitle));
  return dialog.exec() == QDialog::Accepted;
}

std::string SaveFormatDescription(std::string_view AFormatWord, bool APlural) {
  const int32_t group = GetFileTypeGroupByExtension(AFormatWord);
  int32_t id = APlural ? kTextFiles : kTextFile;
  switch (group) {
    case kFileTypeGroupText: return Text(APlural ? kTextTextFiles : kTextTextFile);
    case kFileTypeGroupImage: id = APlural ? kTextImages : kTextImage; break;
    case kFileTypeGroupDocument: id = APlural ? kTextDocuments : kTextDocument; break;
    case kFileTypeGroupWebsite: id = APlural ? kTextWebPages : kTextWebPage; break;
    case kFileTypeGroupFont: id = APlural ? kTextFonts : kTextFont; break;
    default: break;
  }
  return ASCIIUpperCase(AFormatWord) + "-" + Text(id);
}

std::string SaveDialogFilter(std::string_view AFormatWord, std::string_view AFilterText) {
  const std::string ext = ASCIILowerCase(AFormatWord);
  if (AFilterText.empty()) return MakeDialogFilterEntry(SaveFormatDescription(AFormatWord, true), ext);
  return std::string(AFilterText) + " (*." + ext + ")|*." + ext;
}

std::string PipeFilterToQtFilter(std::string_view AFilter) {
  std::string out;
  size_t start = 0;
  bool caption = true;
  while (start <= AFilter.size()) {
    size_t bar = AFilter.find('|', start);
    if (bar == std::string_view::npos) bar = AFilter.size();
    const std::string_view part = AFilter.substr(start, bar - start);
    if (caption && !part.empty()) {
      if (!out.empty()) out += ";;";
      out += part;
    }
    caption = !caption;
    start = bar + 1;
  }
  return out;
}

std::string ShowSaveFileDialog(TAppDialogs& ADialogs, const std::string& ADefaultFileName,
                               const std::string& AFormatWord, const std::string& AInitialDir,
                               bool AConfirmOverwrite, const std::string& ATitle,
                               const std::string& AFilterText) {
  const std::string title =
      ATitle.empty() ? Text(kTextSaveAs) + " " + SaveFormatDescription(AFormatWord, false) : ATitle;
  const std::string chosen =
      ADialogs.SaveFileName(title, SaveDialogFilter(AFormatWord, AFilterText), AInitialDir,
                            ADefaultFileName, ASCIILowerCase(AFormatWord));
  if (chosen.empty()) return NoneMarker();
  if (AConfirmOverwrite && PathExists(chosen)) {
    const std::string question = Text(kTextFileExists) + "\r\n\r\n" + chosen + "\r\n\r\n" +
                                 Text(kTextOverwrite);
    if (!ADialogs.AskYesNo(Text(kTextConfirmation), question, Text(kTextYes), Text(kTextNo))) {
      return NoneMarker();
    }
    if (!CanReplaceFile(chosen)) {
      ADialogs.ShowError(Text(kTextError), Text(kTextFileNotCreated) + "\r\n\r\n" + chosen +
                                               "\r\n\r\n" + Text(kTextFileBlocked));
      return NoneMarker();
    }
  }
  return chosen;
}

}  // namespace tally
