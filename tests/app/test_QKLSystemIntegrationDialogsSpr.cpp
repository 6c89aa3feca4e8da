/*
 * Checks how a format word becomes a title, a filter and a default extension, and what happens to
 * the path the user picks. FakeDialogs plays the user: a test sets savePath and answerYes, calls
 * ShowSaveFileDialog and then reads the recorded saves, questions and errors. The targets lie in a
 * real temporary folder, because the outcome depends on what is on the disk. A path comes back on
 * success, the none marker after a cancel, a refusal or an error. The last test runs TQtAppDialogs
 * over the recording dialog service instead.
 */
#include "app/QKLSystemIntegrationDialogsSpr.h"

#include "AppTestUtil.h"
#include "controls/QKLControlHelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tally {
namespace {

using apptest::FakeDialogs;

class SaveFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::UseEnglish();
    // A failed ASSERT in SetUp keeps the test body from running, which would otherwise write its
    // files relative to an empty folder name.
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString();
  }
  // Deletes the folder with its content when the fixture is destroyed, so each test starts with an
  // empty one.
  QTemporaryDir dir;
  std::string folder;
  FakeDialogs dialogs;
};

TEST_F(SaveFileDialogTest, DescriptionsAndFiltersFollowTheFormatWord) {
  struct Case {
    const char* word;
    const char* singular;
    const char* filter;
  };
  const Case cases[] = {
      {"TXT", "Text File", "Text Files (*.txt)|*.txt"},
      {"PNG", "PNG-Image", "PNG-Images (*.png)|*.png"},
      {"HTML", "HTML-Web Page", "HTML-Web Pages (*.html)|*.html"},
      {"DOCX", "DOCX-Document", "DOCX-Documents (*.docx)|*.docx"},
      {"CSV", "CSV-File", "CSV-Files (*.csv)|*.csv"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaveFormatDescription(c.word, false), c.singular) << c.word;
    // An empty second argument selects the format's own plural text. The singular above is the one
    // used in the title, as in "Save as Text File".
    EXPECT_EQ(SaveDialogFilter(c.word, ""), c.filter) << c.word;
  }
  EXPECT_EQ(SaveDialogFilter("CSV", "Table"), "Table (*.csv)|*.csv");
  // The pipe form alternates names and patterns. Qt reads the pattern from the parentheses in the
  // name, so every second part is dropped.
  EXPECT_EQ(PipeFilterToQtFilter("Text Files (*.txt)|*.txt|All (*.*)|*.*"),
            "Text Files (*.txt);;All (*.*)");
}

TEST_F(SaveFileDialogTest, PassesTitleNameFolderAndExtensionAndReturnsThePath) {
  dialogs.savePath = folder + "/list.txt";
  EXPECT_EQ(ShowSaveFileDialog(dialogs, "File List", "TXT", folder, true), folder + "/list.txt");
  ASSERT_EQ(dialogs.saves.size(), 1u);
  EXPECT_EQ(dialogs.saves[0].Title, "Save as Text File");
  EXPECT_EQ(dialogs.saves[0].Filter, "Text Files (*.txt)|*.txt");
  EXPECT_EQ(dialogs.saves[0].Folder, folder);
  EXPECT_EQ(dialogs.saves[0].FileName, "File List");
  EXPECT_EQ(dialogs.saves[0].DefaultExt, "txt");
  EXPECT_TRUE(dialogs.questions.empty());  // no such file yet

  // savePath still ends in "list.txt" while the format is CSV. The equal length shows that no
  // extension was appended to the chosen path.
  EXPECT_EQ(ShowSaveFileDialog(dialogs, "x", "CSV", folder, true, "My title").size(),
            dialogs.savePath.size());
  EXPECT_EQ(dialogs.saves[1].Title, "My title");
}

TEST_F(SaveFileDialogTest, CancelGivesTheNoneMarker) {
  dialogs.savePath.clear();
  const std::string result = ShowSaveFileDialog(dialogs, "filelist", "CSV", folder, true);
  EXPECT_EQ(result, NoneMarker());
  // The marker is a single NUL character. Handled as a C string it would look empty, so it has to
  // be compared as a std::string with its length.
  EXPECT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0], '\0');
}

TEST_F(SaveFileDialogTest, ExistingFileIsConfirmedButNeverDeleted) {
  const std::string path = folder + "/old.csv";
  apptest::WriteAll(path, "old content");
  dialogs.savePath = path;

  dialogs.answerYes = false;
  EXPECT_EQ(ShowSaveFileDialog(dialogs, "filelist", "CSV", folder, true), NoneMarker());
  ASSERT_EQ(dialogs.questions.size(), 1u);
  // The recorder joins caption, text and both button captions with "|", so one comparison covers
  // the whole box.
  EXPECT_EQ(dialogs.questions[0], "Confirmation|This file already exists:\r\n\r\n" + path +
                                      "\r\n\r\nShould the file be overwritten?|Yes|No");

  dialogs.answerYes = true;
  EXPECT_EQ(ShowSaveFileDialog(dialogs, "filelist", "CSV", folder, true), path);
  EXPECT_EQ(apptest::ReadAll(path), "old content");  // the writer replaces it later
  EXPECT_TRUE(dialogs.errors.empty());

  // Pictures are overwritten without a question.
  EXPECT_EQ(ShowSaveFileDialog(dialogs, "filelist", "PNG", folder, false), path);
  // Still two, one for each CSV call above. The PNG call passed false as its last argument and
  // asked nothing.
  EXPECT_EQ(dialogs.questions.size(), 2u);
}

TEST_F(SaveFileDialogTest, FolderOfThatNameCannotBeReplaced) {
  const std::string path = folder + "/taken.txt";
  // A folder takes the target's name, so the path exists but can't be opened for writing. The last
  // line of the box is the system's own text for that error.
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  dialogs.savePath = path;
  EXPECT_EQ(ShowSaveFileDialog(dialogs, "File List", "TXT", folder, true), NoneMarker());
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "Error|File could not be created.\r\n\r\n" + path +
                                   "\r\n\r\nPossibly, the file is blocked by another application.\r\n\r\n"
                                   "Is a directory");
}

TEST_F(SaveFileDialogTest, UnwritableTargetShowsTheErrorBox) {
  // Mode bits do not bind root, so no error box would appear and the test would fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write everywhere";
  const std::string path = folder + "/locked.txt";
  // The file becomes 0444 and the folder 0555, so neither writing the file nor replacing it
  // through its folder is possible.
  apptest::WriteAll(path, "keep");
  ::chmod(path.c_str(), 0444);
  ::chmod(folder.c_str(), 0555);
  dialogs.savePath = path;
  // The folder is made writable again before the first ASSERT, which could end the test early.
  // Left at 0555, it would keep QTemporaryDir from removing the file.
  EXPECT_EQ(ShowSaveFileDialog(dialogs, "File List", "TXT", folder, true), NoneMarker());
  ::chmod(folder.c_str(), 0755);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "Error|File could not be created.\r\n\r\n" + path +
                                   "\r\n\r\nPossibly, the file is blocked by another application.\r\n\r\n"
                                   "Permission denied");
  EXPECT_EQ(apptest::ReadAll(path), "keep");
}

TEST(AppDialogsTest, QuestionsAndErrorsUseTheRunTimeDialogs) {
  apptest::UseEnglish();
  EXPECT_EQ(NoneMarker(), kNoneMarker);
  TRecordingDialogService fake;
  TScopedDialogService scope(fake);
  // One answer for two questions: the first takes mrYes, the second finds nothing queued and
  // counts as No.
  fake.QuestionAnswers = {mrYes};
  TQtAppDialogs dialogs;
  EXPECT_TRUE(dialogs.AskYesNo("Confirmation", "Replace?", "Yes", "No"));
  EXPECT_FALSE(dialogs.AskYesNo("Confirmation", "Replace?", "Yes", "No"));  // Escape: No
  dialogs.ShowError("Error", "Not created");
  // Questions and messages share one list, so index 1 is the second question and index 2 the error
  // box.
  ASSERT_EQ(fake.Calls.size(), 3u);
  EXPECT_EQ(fake.Calls[1].FirstCaption, "Yes");
  EXPECT_EQ(fake.Calls[2].Kind, rdkMessage);
  EXPECT_EQ(fake.Calls[2].Text, "Not created");
  EXPECT_EQ(fake.Calls[2].FirstCaption, "OK");
}

}  // namespace
}  // namespace tally
