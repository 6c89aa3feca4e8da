// The dialogs of the list's commands, through a recording dialogs fake.
#include "filelist/FileListView.h"

#include "FileListFakes.h"
#include "FileListTestUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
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
  std::vector<std::string> folders;  // the start folder of each dialog

  bool OpenFiles(const std::string& ACaption, const std::string& AFilter, std::string& AFolder,
                 TStrArray& AFiles) override {
    // AFolder is recorded as the list passed it, before the answer overwrites it, so the last part
    // of the entry is the start folder.
    asked.push_back("open|" + ACaption + "|" + AFilter + "|" + AFolder);
    folders.push_back(AFolder);
    // Cancel leaves both output parameters as they came in, but the call has already been
    // recorded, so tests can check what a cancelled dialog was given.
    if (!confirm) return false;
    AFiles = files;
    AFolder = folder;
    return true;
  }
  bool SaveFile(const std::string& ACaption, const std::string& AFilter,
                const std::string& AFolder, std::string& APath) override {
    // The last part here is the proposed file name that came in through APath; the start folder
    // goes only into folders.
    asked.push_back("save|" + ACaption + "|" + AFilter + "|" + APath);
    folders.push_back(AFolder);
    if (!confirm) return false;
    APath = savePath;
    return true;
  }
  // The folder and filter dialogs: what they were given, and what the
  // user's edit does to the values before OK.
  TFileListViewFilterDialogTexts givenTexts;
  TFileListViewFilterValues givenValues;
  // May stay empty, in which case OK returns the given values with only Folder replaced.
  std::function<void(TFileListViewFilterValues&)> edit;
  bool SelectSearchFolder(const TFileListViewFilterDialogTexts& ATexts,
                          TFileListViewFilterValues& AValues) override {
    asked.push_back("folder|" + ATexts.Caption + "|" + AValues.Folder);
    folders.push_back(AValues.Folder);
    return Answer(ATexts, AValues);
  }
  // Adds nothing to folders, since this dialog picks no folder; only the other three calls leave a
  // start folder there.
  bool EditFilterOptions(const TFileListViewFilterDialogTexts& ATexts,
                         TFileListViewFilterValues& AValues) override {
    asked.push_back("filter|" + ATexts.Caption);
    return Answer(ATexts, AValues);
  }
  // Common end of the folder and filter dialogs: keep what was given, edit a copy, and write the
  // copy back only on OK. The given values are stored before the edit, so they show the list's
  // state and not the user's.
  bool Answer(const TFileListViewFilterDialogTexts& ATexts, TFileListViewFilterValues& AValues) {
    givenTexts = ATexts;
    givenValues = AValues;
    // Cancel: the dialog has its own copy of what the user changed.
    TFileListViewFilterValues edited = AValues;
    // Set before edit runs, so an edit function could still choose another folder. A test that
    // leaves folder empty answers with an empty one.
    edited.Folder = folder;
    if (edit) edit(edited);
    if (!confirm) return false;
    AValues = edited;
    return true;
  }
  void ShowError(const std::string& ACaption, const std::string& AMessage,
                 const std::string& AOk) override {
    errors.push_back(ACaption + "|" + AMessage + "|" + AOk);
  }
};

// Gives each test its own folder tree, with a home folder inside it, and a list wired to the
// recording port and dialogs. HOME is changed for the whole process, so SetUp and TearDown must
// stay a pair.
struct FileListDialogsTest : ::testing::Test {
  SelectionPort port;
  FakeDialogs dialogs;
  // Declared after port and dialogs and so destroyed before them: the dialogs pointer, which
  // TearDown does not reset, stays valid for the list's whole life.
  TFileListView list{TestEnvironment()};
  std::filesystem::path dir;
  std::string home;  // the user's home folder while the test runs
  std::optional<std::string> savedHome;
  int32_t finished = 0;

  void SetUp() override {
    // The process id and the test name keep test processes that run at the same time out of each
    // other's folders.
    dir = std::filesystem::temp_directory_path() /
          ("tally_dialogs_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended early may have left a folder of the same name, and its files would turn up
    // in the folder searches.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sub");
    std::filesystem::create_directories(dir / "home");
    home = (dir / "home").string();
    // The value is copied because setenv may invalidate the pointer from getenv. An empty optional
    // means HOME was not set, which TearDown restores by unsetting it instead of storing an empty
    // string.
    if (const char* h = std::getenv("HOME")) savedHome = h;
    ::setenv("HOME", home.c_str(), 1);
    list.SetViewPort(&port);
    list.SetDialogs(&dialogs);
    // Counts completed add operations, which lets a test tell "nothing was added" from "an add ran
    // and found nothing".
    list.OnAddingDone = [this](TFileListView&, const TIntArray&) { ++finished; };
  }
  void TearDown() override {
    list.SetViewPort(nullptr);
    if (savedHome)
      ::setenv("HOME", savedHome->c_str(), 1);
    else
      ::unsetenv("HOME");
    std::filesystem::remove_all(dir);
  }
  // Returns the full path. The parent folder must exist already, because ofstream creates none;
  // the temporary stream closes at the end of its statement, so the content is written before the
  // path is returned.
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
  // The files lie in dir while the dialog ended in dir/sub, so the remembered folder is the one
  // the dialog reports and is not derived from the chosen paths.
  EXPECT_EQ(list.InitialDir(), dialogs.folder);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  // rfind with position 0 matches only at the start, so this is a prefix test; the filter text
  // after it is left open.
  EXPECT_EQ(dialogs.asked[0].rfind("open|Add Files|", 0), 0u) << dialogs.asked[0];
  EXPECT_NE(dialogs.asked[0].find("|" + home), std::string::npos);  // /opt/tally/ does not exist

  dialogs.confirm = false;
  list.ShowAddFilesDialog();
  // Still 1 after the second call: files is still filled, but a cancelled dialog adds none of it.
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(list.InitialDir(), dialogs.folder);
}

TEST_F(FileListDialogsTest, FolderDialogGetsTheListsValuesAndTheTitleByAddMode) {
  list.SetSearchSubDirectories(false);
  list.SetAddHiddenFiles(true);
  list.SetShowFilterOptOnlyTextFiles(true);
  // Given in lower case with a semicolon, the extensions reach the dialog in upper case and joined
  // by commas: "jpg;png" becomes "JPG,PNG".
  list.FileExtensionFilter().SetFilterStrs("jpg", "jpg;png");
  list.FileNameFilter().SetFilter("ab", false, false);
  // Cancelling is enough here, since the fake records texts and values first, and it keeps the
  // list unchanged from one call to the next.
  dialogs.confirm = false;
  list.ShowAddFolderDialog();
  EXPECT_EQ(dialogs.asked.back(), "folder|Add Files from Folder|" + home);
  const TFileListViewFilterValues& v = dialogs.givenValues;
  EXPECT_FALSE(v.SearchSubDirs);
  EXPECT_TRUE(v.AddHiddenFiles);
  EXPECT_FALSE(v.AddOnlyTextFiles);
  EXPECT_TRUE(v.ShowOptionOnlyTextFiles);
  EXPECT_EQ(v.FilterExtensionCurrent, "JPG");
  EXPECT_EQ(v.FilterExtensionGeneral, "JPG,PNG");
  EXPECT_EQ(v.FilterNameStr, "ab");
  EXPECT_FALSE(v.FilterNameIsRegEx);
  EXPECT_FALSE(v.FilterNameMatchCase);
  EXPECT_EQ(dialogs.givenTexts.Ok, "OK");
  EXPECT_EQ(dialogs.givenTexts.FilterDesMultiCommaSemicolon.rfind("Multiple terms", 0), 0u);

  // Only files on and folders off is "adding files"; any other mix searches.
  for (const auto& [files, folders] : {std::pair{true, true}, {false, true}, {false, false}}) {
    list.SetAddFiles(files);
    list.SetAddFolders(folders);
    list.ShowAddFolderDialog();
    EXPECT_EQ(dialogs.asked.back(), "folder|Search Folder|" + home) << files << folders;
  }
  // The list's texts take the place of the English ones.
  list.StrRes().SearchFolder = "T434";
  list.StrRes().FilterName = "T190";
  list.ShowAddFolderDialog();
  // Files and folders are both still off from the loop's last round, so the title comes from
  // SearchFolder and shows the replaced text.
  EXPECT_EQ(dialogs.asked.back(), "folder|T434|" + home);
  EXPECT_EQ(dialogs.givenTexts.Name, "T190");
}

TEST_F(FileListDialogsTest, FolderDialogOkWithAMissingFolderStoresTheOptionsAndAddsNothing) {
  dialogs.folder = (dir / "gone").string();
  // Changes every option checked below away from what the list would otherwise hold, so each check
  // proves that the value was stored.
  dialogs.edit = [](TFileListViewFilterValues& AValues) {
    AValues.SearchSubDirs = false;
    AValues.AddHiddenFiles = true;
    AValues.AddOnlyTextFiles = true;
    AValues.FilterExtensionCurrent = "txt, md";
    AValues.FilterNameStr = "^a";
    AValues.FilterNameIsRegEx = true;
    AValues.FilterNameMatchCase = false;
  };
  list.ShowAddFolderDialog();
  EXPECT_EQ(dialogs.errors, (std::vector<std::string>{"Error|Directory not found.|OK"}));
  EXPECT_EQ(list.GetFileCount(), 0);
  EXPECT_EQ(finished, 0);
  // A missing folder stops only the search: the folder and all options of the dialog are stored
  // all the same, and OnAddingDone does not fire.
  EXPECT_EQ(list.InitialDir(), dialogs.folder);  // kept although missing
  EXPECT_FALSE(list.SearchSubDirectories());
  EXPECT_TRUE(list.AddHiddenFiles());
  EXPECT_TRUE(list.AddOnlyTextFiles());
  // The typed "txt, md" is split at the comma, freed of its blank and put in upper case, giving
  // "TXT,MD".
  EXPECT_EQ(list.FileExtensionFilter().GetCurrentExtensionsText(","), "TXT,MD");
  EXPECT_EQ(list.FileNameFilter().FilterStr(), "^a");
  EXPECT_TRUE(list.FileNameFilter().FilterStrIsRegex());
  EXPECT_FALSE(list.FileNameFilter().FilterStrMatchCase());

  // The list's texts for the box.
  list.StrRes().Error = "T7";
  list.StrRes().DirectoryNotFound = "T136";
  list.ShowAddFolderDialog();
  EXPECT_EQ(dialogs.errors.back(), "T7|T136|OK");
}

TEST_F(FileListDialogsTest, FolderDialogOkWithAnExistingFolderSearchesItWithTheNewOptions) {
  const std::string visible = MakeFile("sub/in.txt");
  const std::string hidden = MakeFile("sub/.hidden.txt");
  std::filesystem::create_directories(dir / "sub" / "deeper");
  MakeFile("sub/deeper/not.txt");  // only with subfolders
  dialogs.folder = (dir / "sub").string();
  dialogs.edit = [](TFileListViewFilterValues& AValues) {
    AValues.AddHiddenFiles = true;
    AValues.SearchSubDirs = false;
  };
  list.ShowAddFolderDialog();
  std::vector<std::string> paths = Paths(list);
  // A directory is read in no fixed order, so the paths are sorted. ".hidden.txt" comes before
  // "in.txt" because '.' is a lower character than 'i'.
  std::sort(paths.begin(), paths.end());
  // The hidden file is found and deeper/not.txt is not, so this very search already ran with the
  // options just chosen; they have to be stored before it starts.
  EXPECT_EQ(paths, (std::vector<std::string>{hidden, visible}));
  EXPECT_TRUE(list.AddHiddenFiles());
  EXPECT_FALSE(list.SearchSubDirectories());
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(list.InitialDir(), dialogs.folder);
}

TEST_F(FileListDialogsTest, FolderDialogCancelOrAnEmptyFolderChangesNothing) {
  MakeFile("sub/in.txt");
  dialogs.edit = [](TFileListViewFilterValues& AValues) {
    AValues.AddHiddenFiles = true;
    AValues.FilterNameStr = "x";
  };
  // The first round cancels with a folder that exists, the second confirms with an empty one.
  // Either way neither the folder nor an option may be stored, and unlike a missing folder an
  // empty one brings no error box.
  for (const bool confirm : {false, true}) {
    dialogs.confirm = confirm;
    dialogs.folder = confirm ? "" : (dir / "sub").string();
    list.ShowAddFolderDialog();
    EXPECT_EQ(list.GetFileCount(), 0) << confirm;
    EXPECT_EQ(list.InitialDir(), "/opt/tally/") << confirm;
    EXPECT_FALSE(list.AddHiddenFiles()) << confirm;
    EXPECT_TRUE(list.FileNameFilter().AllowAllNames()) << confirm;
    EXPECT_TRUE(dialogs.errors.empty()) << confirm;
  }
}

TEST_F(FileListDialogsTest, FilterDialogStoresTheOptionsAndUpdatesTheListByTheChoice) {
  // Each case starts with a.txt and b.jpg. With "txt" only b.jpg fails the filter, so removal
  // leaves 1 file and keeping leaves 2. With "txt,jpg" nothing fails, so even the ask option puts
  // no question.
  struct Case {
    const char* name;
    TAlwaysNeverAskOption choice;
    const char* extensions;  // the new current list
    bool answer;             // to the question
    size_t questions;
    size_t left;
  } cases[] = {
      {"always", anaOptAlways, "txt", false, 0, 1},
      {"never", anaOptNever, "txt", false, 0, 2},
      {"ask+yes", anaOptAsk, "txt", true, 1, 1},
      {"ask+no", anaOptAsk, "txt", false, 1, 2},
      {"ask, all matching", anaOptAsk, "txt,jpg", true, 0, 2},
  };
  const std::string a = MakeFile("a.txt");
  const std::string b = MakeFile("b.jpg");
  for (const Case& c : cases) {
    // A new list for each case, because the dialog's options are stored in it and would otherwise
    // be the next case's starting values.
    TFileListView fresh{TestEnvironment()};
    RecordingShell shell;
    shell.answer = c.answer;
    fresh.SetShell(&shell);
    fresh.SetDialogs(&dialogs);
    fresh.AddFileArray({a, b}, true);
    dialogs.edit = [&c](TFileListViewFilterValues& AValues) {
      AValues.UpdateFileListAfterFilterChange = c.choice;
      AValues.FilterExtensionCurrent = c.extensions;
      AValues.SearchSubDirs = false;
      AValues.AddHiddenFiles = true;
      AValues.ApplyFilterForSingleFiles = true;
      // As a regular expression "." matches any name that is not empty, so the name filter passes
      // both files and the extension alone decides.
      AValues.FilterNameStr = ".";
      AValues.FilterNameIsRegEx = true;
    };
    fresh.ShowFilterOptionsDialog();
    EXPECT_EQ(dialogs.asked.back(), "filter|Filter") << c.name;
    EXPECT_EQ(shell.questions.size(), c.questions) << c.name;
    EXPECT_EQ(static_cast<size_t>(fresh.GetFileCount()), c.left) << c.name;
    EXPECT_EQ(fresh.UpdateFileListAfterFilterChange(), c.choice) << c.name;
    EXPECT_FALSE(fresh.SearchSubDirectories()) << c.name;
    EXPECT_TRUE(fresh.AddHiddenFiles()) << c.name;
    EXPECT_TRUE(fresh.ApplyFilterForSingleFiles()) << c.name;
    EXPECT_TRUE(fresh.FileNameFilter().FilterStrIsRegex()) << c.name;
    // Guards the index below: questions is empty in the cases that ask nothing.
    if (c.questions > 0) {
      EXPECT_EQ(shell.questions[0],
                "Note|Your file list contains files not matching your modified filter settings."
                "\r\n\r\nDo you want to remove those files?|Yes|No")
          << c.name;
    }
    // The shell is declared after the list and destroyed first, so it is detached while both still
    // exist.
    fresh.SetDialogs(nullptr);
    fresh.SetShell(nullptr);
  }
  // The dialog got the list's values and the texts of its own captions.
  EXPECT_EQ(dialogs.givenValues.UpdateFileListAfterFilterChange, anaOptAsk);
  // These are the values given in the last case, recorded before its edit: the defaults of a new
  // list, although the edit then turned this option on.
  EXPECT_FALSE(dialogs.givenValues.ApplyFilterForSingleFiles);
  EXPECT_EQ(dialogs.givenTexts.ApplyFilterAlsoForSingleFiles,
            "Apply Filter also when adding single Files");
  EXPECT_EQ(dialogs.givenTexts.UpdateN, "Update");
}

TEST_F(FileListDialogsTest, FilterDialogCancelChangesNothing) {
  const std::string b = MakeFile("b.jpg");
  // A .jpg file fails the "txt" filter set below, so with the always option it would vanish if the
  // cancelled values were applied.
  list.AddFileArray({b}, true);
  dialogs.confirm = false;
  dialogs.edit = [](TFileListViewFilterValues& AValues) {
    AValues.UpdateFileListAfterFilterChange = anaOptAlways;
    AValues.FilterExtensionCurrent = "txt";
    AValues.AddHiddenFiles = true;
  };
  list.ShowFilterOptionsDialog();
  EXPECT_EQ(list.GetFileCount(), 1);
  EXPECT_EQ(list.UpdateFileListAfterFilterChange(), anaOptAsk);
  EXPECT_TRUE(list.FileExtensionFilter().AllowAllExtensions());
  EXPECT_FALSE(list.AddHiddenFiles());
}

TEST_F(FileListDialogsTest, FilterChangeReadsEachFileOnceForTheTestAndTheRemoval) {
  const std::string text1 = MakeFile("a.txt");
  const std::string binary = MakeFile("b.bin");
  const std::string text2 = MakeFile("c.txt");
  const std::string binary2 = MakeFile("d.bin");
  std::map<std::string, int> reads;
  // Takes the place of the list's own test for binary files: it judges by the ending .bin and
  // counts the calls per path.
  list.SetBinaryFileTest([&reads](const std::string& APath) {
    ++reads[APath];
    // The length check comes first because size() - 4 would wrap around for a shorter path and
    // substr would throw.
    return APath.size() > 4 && APath.substr(APath.size() - 4) == ".bin";
  });
  RecordingShell shell;
  shell.answer = true;
  list.SetShell(&shell);
  // Both choices need the verdict for each file, and asking needs it twice, to decide whether to
  // put the question and then to remove. One call per file has to serve both steps.
  for (const TAlwaysNeverAskOption choice : {anaOptAlways, anaOptAsk}) {
    // Cleared before the files are added, so a count of 1 covers adding, testing and removing
    // together.
    reads.clear();
    list.RemoveAll();
    // The previous round left this option on; switching it off makes the dialog's edit a real
    // change again.
    list.SetAddOnlyTextFiles(false);
    list.AddFileArray({text1, binary, text2, binary2}, true);
    dialogs.edit = [choice](TFileListViewFilterValues& AValues) {
      AValues.AddOnlyTextFiles = true;
      AValues.UpdateFileListAfterFilterChange = choice;
    };
    list.ShowFilterOptionsDialog();
    EXPECT_EQ(Paths(list), (std::vector<std::string>{text1, text2})) << choice;
    EXPECT_EQ(reads, (std::map<std::string, int>{{text1, 1}, {binary, 1}, {text2, 1}, {binary2, 1}}))
        << choice;
  }
  // The next change reads the files again: they may have changed since.
  reads.clear();
  list.AskRemoveNotMatchingFilter();
  // The two binary files were removed in the last round, so only the text files are left to test.
  EXPECT_EQ(reads, (std::map<std::string, int>{{text1, 1}, {text2, 1}}));
  list.SetShell(nullptr);
}

TEST_F(FileListDialogsTest, ExportWritesToTheNameAsTypedAndImportReadsItBack) {
  const std::string a = MakeFile("a.txt");
  const std::string b = MakeFile("b.txt");
  list.AddFileArray({a, b}, true);
  // The name has no extension, and the export must write to exactly this path without appending
  // one from the filter.
  dialogs.savePath = (dir / "mylist").string();
  EXPECT_TRUE(list.ShowExportFileListDialog());
  EXPECT_EQ(dialogs.asked.back(),
            "save|Export File List|File List|*.filelist|Text File|*.txt|File List");
  ASSERT_TRUE(std::filesystem::exists(dialogs.savePath));

  list.RemoveAll();
  dialogs.files = {(dir / "missing.filelist").string(), dialogs.savePath};
  list.ShowImportFileListDialog();
  // Only the first chosen file counts: the second is a valid list, yet it is not read in place of
  // the missing one.
  EXPECT_EQ(list.GetFileCount(), 0);  // the first chosen file does not exist
  dialogs.files = {dialogs.savePath};
  list.ShowImportFileListDialog();
  // The comparison is by position, so the round trip must keep the order of the paths as well.
  EXPECT_EQ(Paths(list), (std::vector<std::string>{a, b}));
  EXPECT_EQ(dialogs.asked.back().rfind(
                "open|Import File List|File Lists|*.filelist|Text Files|*.txt|All Files|*.*|", 0),
            0u);

  dialogs.confirm = false;
  EXPECT_FALSE(list.ShowExportFileListDialog());
}

TEST_F(FileListDialogsTest, ExportTellsHowManyPathsCouldNotBeWritten) {
  const std::string a = MakeFile("a.txt");
  // A line break is legal in a POSIX file name, but the exported list cannot hold such a path.
  const std::string broken = MakeFile("two\nlines.txt");
  list.AddFileArray({a, broken}, true);
  dialogs.savePath = (dir / "mylist.filelist").string();
  // Leaving out a path does not make the export fail: it returns true, and the number left out is
  // reported through ShowError as a note.
  EXPECT_TRUE(list.ShowExportFileListDialog());
  EXPECT_EQ(dialogs.errors,
            (std::vector<std::string>{
                "Note|1 paths hold line breaks and could not be written to the file list.|OK"}));
  // The fake only ever appends, so the first note has to go before the second export can show that
  // it brings none.
  dialogs.errors.clear();
  list.RemoveAll();
  list.AddFileArray({a}, true);
  EXPECT_TRUE(list.ShowExportFileListDialog());
  EXPECT_TRUE(dialogs.errors.empty());
}

// Every dialog of the list opens in the remembered folder while it exists,
// else in the user's home folder.
TEST_F(FileListDialogsTest, DialogsOpenInTheRememberedFolderWhileItExistsElseAtHome) {
  const std::string sub = (dir / "sub").string();
  struct Case {
    const char* name;
    std::string remembered, expected;
  };
  const Case cases[] = {
      {"an existing folder", sub, sub},
      {"a folder that is gone", (dir / "gone").string(), home},
      {"none", "", home},
  };
  // Cancelling keeps the remembered folder as set, so all four dialogs of a case start from the
  // same state.
  dialogs.confirm = false;
  for (const Case& c : cases) {
    list.SetInitialDir(c.remembered);
    dialogs.folders.clear();
    list.ShowAddFilesDialog();
    list.ShowAddFolderDialog();
    list.ShowImportFileListDialog();
    list.AddFileArray({MakeFile("a.txt")}, true);
    list.ShowExportFileListDialog();
    // One entry for each of the four dialogs, in the order called, and all must name the same
    // folder. A mismatch in one of them fails the whole comparison.
    EXPECT_EQ(dialogs.folders, (std::vector<std::string>(4, c.expected))) << c.name;
    // Falling back to the home folder affects only where the dialog opens; the remembered folder
    // stays as it was, even when it is gone or empty.
    EXPECT_EQ(list.InitialDir(), c.remembered) << c.name;  // cancelled: nothing stored
  }
}

TEST_F(FileListDialogsTest, WithoutDialogsNothingIsShown) {
  // Only the list's pointer is cleared. The fake itself lives on, so its record can still be
  // checked for calls at the end.
  list.SetDialogs(nullptr);
  list.ShowAddFilesDialog();
  list.ShowAddFolderDialog();
  list.ShowFilterOptionsDialog();
  // Without dialogs the export reports false, the same result as a cancelled one.
  EXPECT_FALSE(list.ShowExportFileListDialog());
  list.ShowImportFileListDialog();
  EXPECT_TRUE(dialogs.asked.empty());
}

}  // namespace
