// The dialogs of the list's commands, through a recording dialogs fake.
#include "filelist/FileListView.h"

#include "FileListFakes.h"
#include "FileListTestUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// Answers every dialog with what the test set and records what was asked
// ("kind|caption|filter|folder or name").
class FakeDialogs : public TFileListViewDialogs {
 public:
  std::vector<std::string> asked;
  bool confirm = true;
  TStrArray files;          // chosen in an open dialog
  std::string folder;       // where an open dialog ends, or the chosen folder
  std::string savePath;     // typed in a save dialog
  std::vector<std::string> errors;

  bool OpenFiles(const std::string& ACaption, const std::string& AFilter, std::string& AFolder,
                 TStrArray& AFiles) override {
    asked.push_back("open|" + ACaption + "|" + AFilter + "|" + AFolder);
    if (!confirm) return false;
    AFiles = files;
    AFolder = folder;
    return true;
  }
  bool SaveFile(const std::string& ACaption, const std::string& AFilter,
                const std::string& /*AFolder*/, std::string& APath) override {
    asked.push_back("save|" + ACaption + "|" + AFilter + "|" + APath);
    if (!confirm) return false;
    APath = savePath;
    return true;
  }
  bool SelectFolder(const std::string& ACaption, std::string& AFolder) override {
    asked.push_back("folder|" + ACaption + "|" + AFolder);
    if (!confirm) return false;
    AFolder = folder;
    return true;
  }
  void ShowError(const std::string& ACaption, const std::string& AMessage,
                 const std::string& AOk) override {
    errors.push_back(ACaption + "|" + AMessage + "|" + AOk);
  }
};

struct FileListDialogsTest : ::testing::Test {
  SelectionPort port;
  FakeDialogs dialogs;
  TFileListView list{TestEnvironment()};
  std::filesystem::path dir;
  int32_t finished = 0;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("tally_dialogs_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sub");
    list.SetViewPort(&port);
    list.SetDialogs(&dialogs);
    list.OnAddingDone = [this](TFileListView&, const TIntArray&) { ++finished; };
  }
  void TearDown() override {
    list.SetViewPort(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::string MakeFile(const std::string& name, const std::string& content = "x") {
    const std::string path = (dir / name).string();
    std::ofstream(path) << content;
    return path;
  }
};

TEST_F(FileListDialogsTest, AddFilesAddsTheChoiceAndRemembersTheFolder) {
  dialogs.files = {MakeFile("a.txt"), MakeFile("b.txt")};
  dialogs.folder = (dir / "sub").string();
  list.ShowAddFilesDialog();
  EXPECT_EQ(Paths(list), dialogs.files);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(list.InitialDir(), dialogs.folder);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].rfind("open|Add Files|", 0), 0u) << dialogs.asked[0];
  EXPECT_NE(dialogs.asked[0].find("|/opt/tally/"), std::string::npos);

  dialogs.confirm = false;
  list.ShowAddFilesDialog();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(list.InitialDir(), dialogs.folder);
}

TEST_F(FileListDialogsTest, AddFolderSearchesAnExistingFolderAndReportsAMissingOne) {
  MakeFile("sub/in.txt");
  dialogs.folder = (dir / "sub").string();
  list.ShowAddFolderDialog();
  EXPECT_EQ(Paths(list), (std::vector<std::string>{(dir / "sub" / "in.txt").string()}));
  EXPECT_EQ(dialogs.asked.back(), "folder|Add Files from Folder|/opt/tally/");
  EXPECT_TRUE(dialogs.errors.empty());

  dialogs.folder = (dir / "gone").string();
  list.SetAddFolders(true);
  list.ShowAddFolderDialog();
  EXPECT_EQ(dialogs.asked.back(), "folder|Search Folder|" + (dir / "sub").string());
  EXPECT_EQ(dialogs.errors, (std::vector<std::string>{"Error|Directory not found.|OK"}));
  EXPECT_EQ(list.InitialDir(), dialogs.folder);  // kept although missing
  EXPECT_EQ(list.GetFileCount(), 1);
}

TEST_F(FileListDialogsTest, ExportWritesToTheNameAsTypedAndImportReadsItBack) {
  const std::string a = MakeFile("a.txt");
  const std::string b = MakeFile("b.txt");
  list.AddFileArray({a, b}, true);
  dialogs.savePath = (dir / "mylist").string();
  EXPECT_TRUE(list.ShowExportFileListDialog());
  EXPECT_EQ(dialogs.asked.back(),
            "save|Export File List|File List|*.filelist|Text File|*.txt|File List");
  ASSERT_TRUE(std::filesystem::exists(dialogs.savePath));

  list.RemoveAll();
  dialogs.files = {(dir / "missing.filelist").string(), dialogs.savePath};
  list.ShowImportFileListDialog();
  EXPECT_EQ(list.GetFileCount(), 0);  // the first chosen file does not exist
  dialogs.files = {dialogs.savePath};
  list.ShowImportFileListDialog();
  EXPECT_EQ(Paths(list), (std::vector<std::string>{a, b}));
  EXPECT_EQ(dialogs.asked.back().rfind(
                "open|Import File List|File Lists|*.filelist|Text Files|*.txt|All Files|*.*|", 0),
            0u);

  dialogs.confirm = false;
  EXPECT_FALSE(list.ShowExportFileListDialog());
}

TEST_F(FileListDialogsTest, ExportTellsHowManyPathsCouldNotBeWritten) {
  const std::string a = MakeFile("a.txt");
  const std::string broken = MakeFile("two\nlines.txt");
  list.AddFileArray({a, broken}, true);
  dialogs.savePath = (dir / "mylist.filelist").string();
  EXPECT_TRUE(list.ShowExportFileListDialog());
  EXPECT_EQ(dialogs.errors,
            (std::vector<std::string>{
                "Note|1 paths hold line breaks and could not be written to the file list.|OK"}));
  dialogs.errors.clear();
  list.RemoveAll();
  list.AddFileArray({a}, true);
  EXPECT_TRUE(list.ShowExportFileListDialog());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(FileListDialogsTest, WithoutDialogsNothingIsShown) {
  list.SetDialogs(nullptr);
  list.ShowAddFilesDialog();
  list.ShowAddFolderDialog();
  EXPECT_FALSE(list.ShowExportFileListDialog());
  list.ShowImportFileListDialog();
  EXPECT_TRUE(dialogs.asked.empty());
}

}  // namespace
