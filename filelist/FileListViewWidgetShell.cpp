// Opening, properties, clipboard file lists and questions for the file list.
#include "filelist/FileListViewWidgetShell.h"

#include "controls/QKLControlHelpers.h"
#include "core/QKLBasic.h"

#include <QByteArray>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QMimeDatabase>
#include <QStringList>
#include <QUrl>
#include <QVBoxLayout>

namespace tally {

namespace {

// The file manager's properties call on the session bus.
constexpr char kFileManagerService[] = "org.freedesktop.FileManager1";
// A wrong path, interface or method name does not surface as an error: the call fails and our own
// window appears instead.
constexpr char kFileManagerPath[] = "/org/freedesktop/FileManager1";
constexpr char kFileManagerInterface[] = "org.freedesktop.FileManager1";
constexpr char kShowItemProperties[] = "ShowItemProperties";

// The clipboard formats of a file list.
constexpr char kGnomeCopiedFiles[] = "x-special/gnome-copied-files";
// Set for a move only; its absence stands for a copy.
constexpr char kKdeCutSelection[] = "application/x-kde-cutselection";

// Decimal places of the size in our properties window.
constexpr int kPropertiesSizeDecimals = 2;

QString ToQString(const std::string& AText) { return QString::fromUtf8(AText); }

std::string ToStd(const QString& AText) { return AText.toStdString(); }

// The path as the properties sheet takes it: trimmed, without one trailing
// delimiter (the root keeps it).
QString PropertiesPath(const std::string& APath) {
  QString path = ToQString(Trim(APath));
  // "/home/a/" becomes "/home/a", and "/" stays as it is. With the delimiter left on, QFileInfo
  // would return an empty file name for a folder.
  if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

std::string DateText(const QDateTime& ADate) {
  // File systems that record no creation time give an invalid date, which becomes an empty text.
  if (!ADate.isValid()) return {};
  return ToStd(QLocale().toString(ADate, QLocale::ShortFormat));
}

// Walks the nine flags in the order of a long directory listing, so mode 0644 reads "rw-r--r--".
// The owner flags are used, not the ones for the current user, so the text does not depend on who
// runs the program.
std::string PermissionsText(QFile::Permissions APermissions) {
  static const std::pair<QFile::Permission, char> kBits[] = {
      {QFile::ReadOwner, 'r'}, {QFile::WriteOwner, 'w'}, {QFile::ExeOwner, 'x'},
      {QFile::ReadGroup, 'r'}, {QFile::WriteGroup, 'w'}, {QFile::ExeGroup, 'x'},
      {QFile::ReadOther, 'r'}, {QFile::WriteOther, 'w'}, {QFile::ExeOther, 'x'},
  };
  std::string text;
  for (const auto& [bit, letter] : kBits) text += APermissions.testFlag(bit) ? letter : '-';
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------

QMimeData* MakeFileListMimeData(const TStrArray& AFiles, int32_t ADropEffect) {
  auto* data = new QMimeData();
  QList<QUrl> urls;
  QStringList lines;
  QByteArray copied = ADropEffect == kDropEffectMove ? "cut" : "copy";
  urls.reserve(static_cast<qsizetype>(AFiles.size()));
  for (const std::string& file : AFiles) {
    const QString path = ToQString(file);
    const QUrl url = QUrl::fromLocalFile(path);
    urls.push_back(url);
    lines.push_back(path);
    copied += '\n';
    // The encoded form is required: a line break inside a file name becomes %0A and cannot split
    // the list.
    copied += url.toEncoded();
  }
  data->setUrls(urls);
  data->setData(QString::fromLatin1(kGnomeCopiedFiles), copied);
  if (ADropEffect == kDropEffectMove) data->setData(QString::fromLatin1(kKdeCutSelection), "1");
  data->setText(lines.join(QLatin1Char('\n')));
  return data;
}

void CopyFilesToClipboard(const TStrArray& AFiles, int32_t ADropEffect) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return;
  // The clipboard takes ownership of the data, so it must not be deleted here. The data is built
  // after the null check, so an early return leaves nothing to free.
  clipboard->setMimeData(MakeFileListMimeData(AFiles, ADropEffect));
}

// ---------------------------------------------------------------------------
// Our properties window
// ---------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> FilePropertiesRows(const std::string& APath) {
  const QString path = PropertiesPath(APath);
  const QFileInfo info(path);
  std::vector<std::pair<std::string, std::string>> rows;
  // The root has no file name, so its path is shown instead. This row is added for every path and
  // has to stay first, because the dialog takes its window title from it.
  rows.emplace_back("Name", ToStd(info.fileName().isEmpty() ? path : info.fileName()));
  rows.emplace_back("Folder", ToStd(info.absolutePath()));
  // A symbolic link whose target is missing also counts as not existing and gets just the two rows
  // above.
  if (!info.exists()) return rows;
  const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
  rows.emplace_back("Type", ToStd(info.isDir() ? QStringLiteral("Folder") : mime.comment()));
  if (!info.isDir()) {
    const int64_t size = info.size();
    std::string sizeText =
        FormatFileSizeByType(sizeTypeBestUnit, kPropertiesSizeDecimals, true, size, true);
    const std::string bytes = FormatFileSizeByType(sizeTypeByte, 0, true, size, true);
    // The exact byte count follows in parentheses unless both texts are equal, so a size already
    // shown in bytes is not repeated.
    if (bytes != sizeText) sizeText += " (" + bytes + ")";
    rows.emplace_back("Size", sizeText);
  }
  rows.emplace_back("Modified", DateText(info.lastModified()));
  rows.emplace_back("Accessed", DateText(info.lastRead()));
  rows.emplace_back("Created", DateText(info.birthTime()));
  rows.emplace_back("Permissions", PermissionsText(info.permissions()));
  rows.emplace_back("Owner", ToStd(info.owner() + QLatin1Char(':') + info.group()));
  return rows;
}

TFileListViewWidgetPropertiesDialog::TFileListViewWidgetPropertiesDialog(const std::string& APath,
                                                                         QWidget* AParent)
    : QDialog(AParent), path_(APath) {
  // The window deletes itself, so it has to be created with new and shown with show(), never
  // placed on the stack.
  setAttribute(Qt::WA_DeleteOnClose);
  // The values are read once; an open window does not follow later changes to the file.
  const auto rows = FilePropertiesRows(APath);
  setWindowTitle(ToQString(rows.front().second));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  for (const auto& [label, value] : rows) {
    auto* valueLabel = new QLabel(ToQString(value), this);
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // By default a label guesses the format, and a file name containing something like "<b>" could
    // be taken for markup instead of being shown literally.
    valueLabel->setTextFormat(Qt::PlainText);
    form->addRow(ToQString(label) + QLatin1Char(':'), valueLabel);
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The Close button has the reject role, so the box emits rejected() for it.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
}

// ---------------------------------------------------------------------------
// The shell
// ---------------------------------------------------------------------------

void TFileListViewWidgetShell::OpenDocument(const std::string& APath) {
  // Building the URL from a local path keeps characters such as '#' and '?' part of the file name;
  // parsed as URL text they would start a fragment or a query.
  QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(APath)));
}

// Opens a new window at each call; earlier ones stay open, and lastDialog_ follows just the
// newest. It is a guarded pointer, so it turns null when the window deletes itself.
void TFileListViewWidgetShell::ShowOwnProperties(const std::string& APath) {
  auto* dialog = new TFileListViewWidgetPropertiesDialog(APath, parent_);
  lastDialog_ = dialog;
  dialog->show();
}

// Falls back to our window at three points: at once when the file manager is switched off, after
// the bus check when no service is available, and later when the asynchronous call reports an
// error.
void TFileListViewWidgetShell::ShowFileProperties(const std::string& APath) {
  if (!useFileManager_) {
    ShowOwnProperties(APath);
    return;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusConnectionInterface* busInterface = bus.isConnected() ? bus.interface() : nullptr;
  // A file manager that is not running yet is started by the bus when it
  // is activatable; only a service that is neither counts as absent.
  const QString service = QString::fromLatin1(kFileManagerService);
  if (busInterface == nullptr ||
      (!busInterface->isServiceRegistered(service).value() &&
       !busInterface->activatableServiceNames().value().contains(service))) {
    ShowOwnProperties(APath);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kFileManagerService), QString::fromLatin1(kFileManagerPath),
      QString::fromLatin1(kFileManagerInterface), QString::fromLatin1(kShowItemProperties));
  // The order and types of the arguments must match the D-Bus method: a list of URIs, then a
  // startup id, left empty here.
  call << QStringList{QUrl::fromLocalFile(PropertiesPath(APath)).toString()} << QString();
  // Asynchronous, so a slow file manager never blocks the list; a failed
  // call falls back to our window.
  // The answer may come after the shell is gone: the fallback takes only
  // copies and a guarded parent.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [path = APath, parent = parent_](QDBusPendingCallWatcher* AWatcher) {
                     const bool failed = AWatcher->isError();
                     AWatcher->deleteLater();
                     if (!failed) return;
                     auto* dialog = new TFileListViewWidgetPropertiesDialog(path, parent);
                     // Not recorded in lastDialog_, since this code may run without a shell;
                     // LastPropertiesDialog() does not report this window.
                     dialog->show();
                   });
}

void TFileListViewWidgetShell::CopyFilesToClipboard(const TStrArray& APaths, bool AMove) {
  // The qualification is essential: the plain name would find this member first, the drop effect
  // would convert to bool, and the method would call itself without end.
  tally::CopyFilesToClipboard(APaths, AMove ? kDropEffectMove : kDropEffectCopy);
}

bool TFileListViewWidgetShell::AskYesNo(const std::string& ACaption, const std::string& AMessage,
                                        const std::string& AYes, const std::string& ANo) {
  return tally::AskYesNo(ACaption, AMessage, AYes, ANo, true);
}

}  // namespace tally
