#include "app/QKLSplashScreen.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace tally {

namespace {

// The one open splash window; cleared by its destructor.
TSplashScreen* gSplashScreen = nullptr;

}  // namespace

int32_t TSplashScreen::IntervalFor(int32_t ADurationMs) {
  return ADurationMs > 0 ? ADurationMs / kTicksToClose : 0;
}

TSplashScreen::TSplashScreen(const QPixmap& APicture, int32_t ADurationMs)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SplashScreen"));
  // Seen from outside, it carries the program's name like the main window;
  // its role tells it apart.
  setWindowRole(QStringLiteral("splash"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The program ends with its main window, picture or not.
  setAttribute(Qt::WA_QuitOnClose, false);
  // The main window keeps the focus while the picture is up.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  resize(kEmptyWidth, kEmptyHeight);

  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("ImageSplash"));
  picture_->setCursor(Qt::PointingHandCursor);
  picture_->setContentsMargins(0, 0, 0, 0);
  picture_->setPixmap(APicture);  // a shared copy
  picture_->installEventFilter(this);
  if (!APicture.isNull()) {
    // The window takes the picture's size.
    const QSize size = APicture.deviceIndependentSize().toSize();
    picture_->resize(size);
    resize(size);
  } else {
    picture_->resize(kEmptyWidth, kEmptyHeight);
  }

  timer_ = new QTimer(this);
  timer_->setInterval(IntervalFor(ADurationMs));
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_->start();

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

TSplashScreen::~TSplashScreen() {
  if (gSplashScreen == this) gSplashScreen = nullptr;
}

void TSplashScreen::Tick() {
  ++ticks_;
  if (ticks_ >= kTicksToClose) Finish();
}

void TSplashScreen::Finish() {
  timer_->stop();
  // Deleted once the event loop runs again; from now on a call shows a new
  // window.
  if (gSplashScreen == this) gSplashScreen = nullptr;
  close();
}

bool TSplashScreen::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == picture_ && AEvent->type() == QEvent::MouseButtonPress) {
    Finish();
    return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

TSplashScreen* ShowSplashScreen(const QPixmap& APicture, int32_t ADurationMs) {
  if (gSplashScreen != nullptr) {
    gSplashScreen->show();
    return gSplashScreen;
  }
  gSplashScreen = new TSplashScreen(APicture, ADurationMs);
  gSplashScreen->show();
  // The main window is shown after the start-up that called this; without a
  // window manager that keeps the splash on top, it is raised above it in
  // the first turn of the event loop.
  QTimer::singleShot(0, gSplashScreen, [splash = gSplashScreen] { splash->raise(); });
  return gSplashScreen;
}

TSplashScreen* ShowSplashScreen(const std::string& AResourceName, int32_t ADurationMs) {
  QPixmap picture;
  if (!AResourceName.empty()) picture.load(QString::fromStdString(AResourceName));
  return ShowSplashScreen(picture, ADurationMs);
}

TSplashScreen* CurrentSplashScreen() { return gSplashScreen; }

void CloseSplashScreen() {
  if (gSplashScreen != nullptr) gSplashScreen->Finish();
}

}  // namespace tally
