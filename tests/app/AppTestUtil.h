#pragma once
// Helpers of the program tests: a dialog fake that records every box and
// answers with preset values, the English text table, and a scratch folder.

#include "app/QKLSystemIntegrationDialogsSpr.h"
#include "core/QKLNumberFormat.h"
#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tally::apptest {

struct FakeDialogs : TAppDialogs {
  struct SaveCall {
    std::string Title, Filter, Folder, FileName, DefaultExt;
  };
  std::vector<SaveCall> saves;
  std::vector<std::string> questions;  // caption + "|" + message
  std::vector<std::string> errors;     // caption + "|" + message
  std::vector<std::string> printDialogs;  // titles
  std::string savePath;                // answer of the save dialog ("" cancels)
  bool answerYes = true;
  std::string printToPdf;              // print dialog: "" cancels, else print into this PDF
  int printFrom = 0, printTo = 0;      // print dialog: a page range when printFrom > 0

  std::string SaveFileName(const std::string& ATitle, const std::string& AFilter,
                           const std::string& AFolder, const std::string& AFileName,
                           const std::string& ADefaultExt) override {
    saves.push_back({ATitle, AFilter, AFolder, AFileName, ADefaultExt});
    return savePath;
  }
  bool AskYesNo(const std::string& ACaption, const std::string& AMessage, const std::string& AYes,
                const std::string& ANo) override {
    questions.push_back(ACaption + "|" + AMessage + "|" + AYes + "|" + ANo);
    return answerYes;
  }
  void ShowError(const std::string& ACaption, const std::string& AMessage) override {
    errors.push_back(ACaption + "|" + AMessage);
  }
  bool SetUpPrinter(const std::string& ATitle, QPrinter& APrinter) override {
    printDialogs.push_back(ATitle);
    if (printToPdf.empty()) return false;
    APrinter.setOutputFormat(QPrinter::PdfFormat);
    APrinter.setOutputFileName(QString::fromStdString(printToPdf));
    if (printFrom > 0) {
      APrinter.setPrintRange(QPrinter::PageRange);
      APrinter.setFromTo(printFrom, printTo);
    }
    return true;
  }
};

// The window's program object reads and writes start settings in the
// per-user folder: the tests keep theirs in a scratch folder of the
// process, never in the user's real configuration.
// The folder goes when the test process ends.
inline void UseScratchConfigFolder() {
  struct ScratchFolder {
    std::string path;
    ScratchFolder() {
      char tmpl[] = "/tmp/tally-app-config-XXXXXX";
      if (const char* made = ::mkdtemp(tmpl)) path = made;
    }
    ~ScratchFolder() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  };
  static const ScratchFolder folder;
  if (std::getenv("XDG_CONFIG_HOME") == nullptr && !folder.path.empty())
    ::setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1);
}

// English texts and the "." / "," number format, as every program test expects.
inline void UseEnglish() {
  UseScratchConfigFolder();
  InstallProgramTexts();
  LoadLanguage(0);
  SetNumberFormat(NumberFormat{});
}

inline std::string ReadAll(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& APath, const std::string& AData) {
  std::ofstream(APath, std::ios::binary) << AData;
}

// A fixture base for tests that start the program window with start settings
// of their own: XDG_CONFIG_HOME points at a scratch folder (restored after
// the test) in which the program's per-user folder exists (userDir), a
// scratch data folder beside it, and the English texts.
class ScratchProgramConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config.isValid() && data.isValid());
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg_ = old;
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    UseEnglish();
    userDir = config.path().toStdString() + "/Quillmark Media/Tallyscope/";
    QDir().mkpath(QString::fromStdString(userDir));
  }
  void TearDown() override {
    if (oldXdg_)
      ::setenv("XDG_CONFIG_HOME", oldXdg_->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    UseEnglish();
  }

  QTemporaryDir config, data;
  std::string userDir;

 private:
  std::optional<std::string> oldXdg_;
};

}  // namespace tally::apptest
