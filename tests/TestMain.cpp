// Entry point of every test suite: pins the environment that results depend
// on (time zone, locale, Qt platform), so a test run on a developer's
// desktop gives the same results as CI. Suites that show widgets get a
// QApplication (TALLY_TEST_GUI); the others run without any Qt application.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

#ifdef TALLY_TEST_GUI
#include <QApplication>
#endif

int main(int argc, char** argv) {
  setenv("TZ", "Europe/Berlin", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  tzset();
  std::setlocale(LC_ALL, "C.UTF-8");
  ::testing::InitGoogleTest(&argc, argv);
#ifdef TALLY_TEST_GUI
  QApplication app(argc, argv);
#endif
  return RUN_ALL_TESTS();
}
