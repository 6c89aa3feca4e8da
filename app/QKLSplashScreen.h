#pragma once
// TSplashScreen: the borderless picture window shown while the program
// starts. It stays above every other window, sits in the middle of the
// screen on a white ground, and closes itself on the fifth tick of its timer
// (the timer runs at a fifth of the duration) or when the picture is
// clicked. Start-up goes on meanwhile: showing it never waits, and it never
// takes the focus from the main window.
//
// At most one exists per process. ShowSplashScreen creates it, or only shows
// the open one again (its counter goes on; the duration is not restarted).
// The window deletes itself when it closes, which clears the reference that
// CurrentSplashScreen returns. It never keeps the program running: closing
// the main window ends the program while the picture is up, and the main
// window closes it (CloseSplashScreen).
//
// What it deliberately does not do: decide whether a splash is wanted or
// which picture fits the language (the program object does), or fade.

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <string>

class QLabel;
class QTimer;

namespace tally {

// The splash pictures of the program, in the Qt resource system, and the
// header pictures of its info window.
inline constexpr const char* kSplashPictureEN = ":/tallyscope/splash_en.png";
inline constexpr const char* kSplashPictureDE = ":/tallyscope/splash_de.png";
inline constexpr const char* kHeaderPictureEN = ":/tallyscope/header_en.png";
inline constexpr const char* kHeaderPictureDE = ":/tallyscope/header_de.png";

class TSplashScreen : public QWidget {
 public:
  // The window closes on this tick.
  static constexpr int32_t kTicksToClose = 5;
  // Client size before the picture sets it, and with an empty picture.
  static constexpr int kEmptyWidth = 300;
  static constexpr int kEmptyHeight = 200;

  // The timer's interval for a duration: a fifth of it (integer division;
  // 0 for a duration of 0 or less).
  static int32_t IntervalFor(int32_t ADurationMs);

  // One tick of the timer: counts, and closes the window on the fifth. The
  // timer calls it; tests call it directly.
  void Tick();
  // Ticks counted so far.
  int32_t Ticks() const { return ticks_; }
  QTimer& Timer() { return *timer_; }
  // The picture control (shows the picture; a click on it closes).
  QLabel& Picture() { return *picture_; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  friend TSplashScreen* ShowSplashScreen(const QPixmap& APicture, int32_t ADurationMs);
  friend void CloseSplashScreen();
  TSplashScreen(const QPixmap& APicture, int32_t ADurationMs);
  ~TSplashScreen() override;
  void Finish();

  QLabel* picture_ = nullptr;
  QTimer* timer_ = nullptr;
  int32_t ticks_ = 0;
};

// Shows the splash window with a copy of APicture for ADurationMs (or shows
// the open one again) and returns it. A null picture still shows the white
// window.
TSplashScreen* ShowSplashScreen(const QPixmap& APicture, int32_t ADurationMs);
// The same with a picture named by a resource path (":/..."); a path that
// names no picture gives the white window.
TSplashScreen* ShowSplashScreen(const std::string& AResourceName, int32_t ADurationMs);
// The open splash window; null when none is open.
TSplashScreen* CurrentSplashScreen();
// Closes the open splash window at once (nothing when none is open).
void CloseSplashScreen();

}  // namespace tally
