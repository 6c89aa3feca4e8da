/*
 * Collects the state of a running search and shows it in a Qt progress dialog. The setters only
 * store values, and nothing reaches the screen until UpdateLabels turns them into one label text.
 * SetTexts belongs before Show, whose first label already uses those captions. Counts start at
 * zero with the object and Show does not reset them.
 */
#include "app/SearchProgressWindow.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace tally {

TSearchProgressWindow::TSearchProgressWindow(QWidget* AParent)
    : dialog_(std::make_unique<QProgressDialog>(AParent)) {
  dialog_->setObjectName(QStringLiteral("search_progress"));
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setRange(0, 0);  // a search does not know its end
  // With the range 0 to 0, setValue(0) is also the maximum, so auto-reset would end the dialog at
  // each update.
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(kSearchProgressShowAfterMs);
  dialog_->setMinimumWidth(520);
  // Kept apart from the dialog's own flag, which a reset clears.
  QObject::connect(dialog_.get(), &QProgressDialog::canceled, [this] { canceled_ = true; });
}

// Defined here because unique_ptr needs the complete QProgressDialog, which the header only
// forward-declares.
TSearchProgressWindow::~TSearchProgressWindow() = default;

void TSearchProgressWindow::SetTexts(const TFileListViewSearchProgressTexts& ATexts) {
  texts_ = ATexts;
  dialog_->setWindowTitle(QString::fromStdString(ATexts.Caption));
  dialog_->setCancelButtonText(QString::fromStdString(ATexts.Cancel));
}

void TSearchProgressWindow::Show() {
  sinceStart_.start();
  sinceUpdate_.start();
  dialog_->setLabelText(QString::fromStdString(BuildLabel()));
  dialog_->setValue(0);  // starts the dialog's own show delay
}

void TSearchProgressWindow::SetCurrentFile(const std::string& APath) {
  // Each call counts as one entry found, even for a repeated path.
  ++found_;
  lastFound_ = APath;
}

void TSearchProgressWindow::SetCurrentFolder(const std::string& AFolder) { currentFolder_ = AFolder; }
void TSearchProgressWindow::SetSearchedFiles(int32_t ACount) { searchedFiles_ = ACount; }
void TSearchProgressWindow::SetSearchedFolders(int32_t ACount) { searchedFolders_ = ACount; }

std::string TSearchProgressWindow::BuildLabel() const {
  std::string text;
  text += texts_.Found + " " + std::to_string(found_) + "\n";
  text += texts_.LastFound + " " + lastFound_ + "\n";
  text += texts_.CurrentFolder + " " + currentFolder_ + "\n";
  text += texts_.SearchedFiles + " " + std::to_string(searchedFiles_) + "\n";
  text += texts_.SearchedFolders + " " + std::to_string(searchedFolders_);
  return text;
}

std::string TSearchProgressWindow::LabelText() const { return dialog_->labelText().toStdString(); }

void TSearchProgressWindow::UpdateLabels() {
  // A call 99 ms after the last repaint returns here without handling events; one at 100 ms goes
  // on.
  if (sinceUpdate_.isValid() && sinceUpdate_.elapsed() < kSearchProgressUpdateMs) return;
  sinceUpdate_.restart();
  dialog_->setLabelText(QString::fromStdString(BuildLabel()));
  dialog_->setValue(0);  // shows the dialog once the delay has passed
  QCoreApplication::processEvents();
}

bool TSearchProgressWindow::Canceled() const { return canceled_ || dialog_->wasCanceled(); }

}  // namespace tally
