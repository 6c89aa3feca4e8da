/*
 * Runs the autostart functions, the autostart dialog and the file association dialog against a
 * back end held in memory instead of the desktop's own. The fixture installs that back end and a
 * recording dialog service before each test and puts the former back end back afterwards. A test
 * fills the maps, applies a choice or clicks a button, and then compares the stored state, the
 * ordered call list and the texts of the message boxes. Both lists keep growing within a test, so
 * they have to be cleared between steps that are compared separately.
 */
#include "AppTestUtil.h"
#include "app/QKLSystemIntegration.h"
#include "app/QKLSystemIntegrationDialogsSpr.h"
#include "controls/ColumnLabel.h"
#include "controls/QKLControlHelpers.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tally {
namespace {

// The space in the folder name makes the tests run with a path that splitting at blanks would
// break.
const std::string kProgram = "/opt/tally scope/tallyscope";

std::pair<std::string, bool> Key(const char* AName, bool AAllUsers) { return {AName, AAllUsers}; }

// A back end held in memory: autostart entries and shortcuts by name and
// scope, associations by extension.
struct FakeBackend : TSystemIntegrationBackend {
  bool admin = false;
  // The value is program path, "|" and arguments, as in "/opt/tally scope/tallyscope|-tray". The
  // path part lets GetAutostartEntry tell whose entry it is.
  std::map<std::pair<std::string, bool>, std::string> entries;  // (N, all users) -> arguments
  std::set<std::pair<std::string, int>> shortcuts;              // (N, kind)
  std::map<std::string, std::string> associations;              // ext -> program
  // Changing calls in the order they arrive, which lets a test check sequences as well as results.
  // Pure queries leave no trace here.
  std::vector<std::string> calls;
  // Counted apart from `calls`, so the expected call lists need not mention the updates.
  int updates = 0;

  bool IsUserAdmin() override { return admin; }
  bool SetAutostartEntry(const std::string& AName, const std::string& AProgramPath,
                         const std::string& AArguments, bool ADelete, bool AAllUsers) override {
    // Logged before the refusal below, so a failed attempt is visible too. Setting gives "set
    // MyTool user [-tray]", deleting gives "del MyTool all".
    calls.push_back((ADelete ? "del " : "set ") + AName + (AAllUsers ? " all" : " user") +
                    (ADelete ? "" : " [" + AArguments + "]"));
    // Deleting an all-users entry that does not exist succeeds even without rights. A normal user
    // can therefore clear both scopes until such an entry is really there.
    if (AAllUsers && !admin && entries.count({AName, true}) != 0) return false;
    if (ADelete)
      entries.erase({AName, AAllUsers});
    else
      entries[{AName, AAllUsers}] = AProgramPath + "|" + AArguments;
    return true;
  }
  bool GetAutostartEntry(const std::string& AName, const std::string& AProgramPath, bool AAllUsers,
                         std::string& AArguments) override {
    const auto it = entries.find({AName, AAllUsers});
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // With "|" in the prefix, an entry of "/opt/tally scope/tallyscope2" does not pass for one of
    // "/opt/tally scope/tallyscope".
    if (it == entries.end() || it->second.rfind(AProgramPath + "|", 0) != 0) return false;
    // The 1 skips the "|". An entry stored without arguments gives an empty string and still
    // counts as found.
    AArguments = it->second.substr(AProgramPath.size() + 1);
    return true;
  }
  bool CreateShortcut(const std::string&, const std::string& AArguments, const std::string& AName,
                      const std::string&, int AKind) override {
    calls.push_back("create " + AName + " " + std::to_string(AKind) + " [" + AArguments + "]");
    shortcuts.insert({AName, AKind});
    return true;
  }
  bool ShortcutExists(const std::string& AName, int AKind, const std::string&) override {
    return shortcuts.count({AName, AKind}) != 0;
  }
  bool DeleteShortcut(const std::string& AName, int AKind, const std::string&) override {
    // Removing an absent shortcut succeeds but is not logged, so an expected list names only
    // shortcuts that existed.
    if (shortcuts.erase({AName, AKind}) != 0)
      calls.push_back("delete " + AName + " " + std::to_string(AKind));
    return true;
  }
  bool RegisterFileAssociation(const std::string& AExtension, const std::string& ADescription,
                               const std::string& AProgramPath, bool, const std::string&,
                               const std::string& ACommandArgument) override {
    calls.push_back("register " + AExtension + " " + ADescription + " " + ACommandArgument);
    // Only the program path is kept. Description and command argument can be checked through the
    // log alone.
    associations[AExtension] = AProgramPath;
    return true;
  }
  bool UnregisterFileAssociation(const std::string& AExtension, bool) override {
    calls.push_back("unregister " + AExtension);
    // Fails for an extension without an association, but the attempt is logged all the same.
    return associations.erase(AExtension) != 0;
  }
  std::string GetFileAssociationText(const std::string& AExtension) override {
    const auto it = associations.find(AExtension);
    // The marker stands for "no association", so callers can tell that case from any program text.
    return it == associations.end() ? NoneMarker() : it->second;
  }
  void StartDatabaseUpdates(std::function<void()> AOnDone) override {
    ++updates;
    // The callback runs before this call returns. The tests can thus read the updated rows right
    // after a click, without an event loop.
    if (AOnDone) AOnDone();
  }
};

class SystemIntegrationDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::UseEnglish();
    // The setter hands back the back end it replaces, which TearDown needs.
    previous_ = SetSystemIntegrationBackend(&backend);
  }
  // Without this the global pointer would still refer to `backend` after the fixture is destroyed.
  void TearDown() override { SetSystemIntegrationBackend(previous_); }
  FakeBackend backend;
  TRecordingDialogService dialogs;
  // Declared after `dialogs` because members are destroyed in reverse order: the scope ends while
  // the service it refers to still exists.
  TScopedDialogService scoped{dialogs};

 private:
  TSystemIntegrationBackend* previous_ = nullptr;
};

TEST_F(SystemIntegrationDialogTest, AutostartStateAndChoices) {
  // Mode 1: the tray shortcut of the current user is found.
  backend.shortcuts.insert({"MyToolTray", 1});
  TAutostartState state = ReadAutostartState("MyTool", kProgram, 1);
  EXPECT_EQ(state.Option, siAutoStartTray);
  EXPECT_FALSE(state.ForAllUsers);

  // Normal after Tray: everything removed first, then the entry without "-tray".
  backend.calls.clear();
  // Both scopes are cleared although only the current user's is written afterwards. The empty
  // brackets in the last call show that no argument was passed.
  ASSERT_TRUE(ApplyAutostartChoice("MyTool", kProgram, 1, siAutoStartNormal, false));
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"del MyTool all", "del MyTool user",
                                                     "delete MyToolTray 1", "create MyTool 1 []"}));
  EXPECT_EQ(ReadAutostartState("MyTool", kProgram, 1).Option, siAutoStartNormal);

  // Mode 0: the entry's arguments tell Tray from Normal; another program's is not ours.
  backend.shortcuts.clear();
  ASSERT_TRUE(ApplyAutostartChoice("MyTool", kProgram, 0, siAutoStartTray, false));
  EXPECT_EQ(backend.entries[Key("MyTool", false)], kProgram + "|-tray");
  EXPECT_EQ(ReadAutostartState("MyTool", kProgram, 0).Option, siAutoStartTray);
  EXPECT_EQ(ReadAutostartState("MyTool", "/usr/bin/other", 0).Option, siAutoStartOff);
  ASSERT_TRUE(ApplyAutostartChoice("MyTool", kProgram, 0, siAutoStartOff, false));
  EXPECT_TRUE(backend.entries.empty());

  // A removal that fails stops before anything is written.
  backend.entries[Key("MyTool", true)] = kProgram + "|";
  backend.calls.clear();
  // `admin` is false, so the back end refuses to delete the all-users entry planted above. A list
  // of one call shows that the user's scope was not even tried.
  EXPECT_FALSE(ApplyAutostartChoice("MyTool", kProgram, 0, siAutoStartNormal, false));
  EXPECT_EQ(backend.calls, std::vector<std::string>{"del MyTool all"});
}

TEST_F(SystemIntegrationDialogTest, AutostartDialogOffersItsOptionsAndGuardsTheAllUsersScope) {
  // Tray is not among the offered options, so its button is never made and asking for it gives
  // null.
  TSystemIntegrationAutostartDialog dialog(kAutoStartOfferOff | kAutoStartOfferNormal,
                                           {siAutoStartNormal, false});
  EXPECT_EQ(dialog.windowTitle(), "Auto Start Settings");
  EXPECT_EQ(dialog.OptionButton(siAutoStartTray), nullptr);
  // ASSERT ends the test here on null, since the next line dereferences the button.
  ASSERT_NE(dialog.OptionButton(siAutoStartNormal), nullptr);
  EXPECT_TRUE(dialog.OptionButton(siAutoStartNormal)->isChecked());
  EXPECT_EQ(dialog.SelectedAutoStartOption(), siAutoStartNormal);
  dialog.OptionButton(siAutoStartOff)->setChecked(true);
  EXPECT_EQ(dialog.SelectedAutoStartOption(), siAutoStartOff);

  // Without administrator rights "For all Users" informs and stays off.
  dialog.ScopeButton(true)->setChecked(true);
  // The handler runs inside setChecked, so the message is already recorded. The refusal also
  // disables the button, which keeps the user from trying again.
  ASSERT_EQ(dialogs.Calls.size(), 1u);
  EXPECT_EQ(dialogs.Calls[0].Caption, "Information");
  EXPECT_NE(dialogs.Calls[0].Text.find("running as administrator"), std::string::npos);
  EXPECT_FALSE(dialog.ForAllUsers());
  EXPECT_FALSE(dialog.ScopeButton(true)->isEnabled());

  // Set before the second dialog is built, which then keeps the all-users scope it is started
  // with.
  backend.admin = true;
  TSystemIntegrationAutostartDialog admin(7, {siAutoStartTray, true});
  EXPECT_TRUE(admin.ForAllUsers());
  EXPECT_EQ(admin.SelectedAutoStartOption(), siAutoStartTray);
  EXPECT_TRUE(RequireAdminRights("-wait750"));
}

TEST_F(SystemIntegrationDialogTest, AssociationRowsFollowTheBackEnd) {
  backend.associations["doc"] = "/usr/bin/other";
  TKeyValueArrayObj pairs;
  pairs.Add("tys", "Settings");
  pairs.Add("doc", "Documents");
  // Rows keep the order of `pairs`: index 0 is tys and index 1 is doc throughout this test.
  TSystemIntegrationFileAssociationsDialog dialog("Tallyscope", kProgram, pairs);
  EXPECT_EQ(dialog.windowTitle(), "File Associations");
  ASSERT_EQ(dialog.Rows().size(), 2u);
  // Reads the label anew at each call, so later changes show up. The cast is unchecked and relies
  // on StatusLabel really being a TColumnLabel.
  const auto caption = [&](int i) {
    return static_cast<TColumnLabel*>(dialog.Rows()[static_cast<std::size_t>(i)].StatusLabel)
        ->Caption();
  };
  // The status text carries its own markup: 9B0000 for a missing or foreign association, 007500
  // for the program's own. A foreign one adds a line with the other program.
  EXPECT_EQ(caption(0), "File Extension:\tTYS\r\nStatus: \t\\b\\c9B0000 Not associated");
  EXPECT_EQ(caption(1),
            "File Extension:\tDOC\r\nStatus: \t\\b\\c9B0000 Associated with another program\r\n \t"
            "/usr/bin/other");
  EXPECT_TRUE(dialog.Rows()[0].AssociateButton->isEnabled());
  EXPECT_FALSE(dialog.Rows()[0].DeleteButton->isEnabled());

  // Associate: the description is the program name and the pair's.
  dialog.Rows()[0].AssociateButton->click();
  EXPECT_EQ(backend.calls, std::vector<std::string>{"register tys Tallyscope Settings %1"});
  EXPECT_EQ(caption(0), "File Extension:\tTYS\r\nStatus: \t\\b\\c007500 Associated");
  EXPECT_FALSE(dialog.Rows()[0].AssociateButton->isEnabled());
  EXPECT_TRUE(dialog.Rows()[0].DeleteButton->isEnabled());
  EXPECT_EQ(backend.updates, 1);
  ASSERT_EQ(dialogs.Calls.size(), 1u);
  EXPECT_EQ(dialogs.Calls[0].Text,
            "The file extension TYS has been associated with this program successfully.");

  // Another program's extension: the question first; No changes nothing.
  dialogs.Calls.clear();
  backend.calls.clear();
  // No answer is queued, so the recording service does not return mrYes and the click ends without
  // a back end call.
  dialog.Rows()[1].AssociateButton->click();
  ASSERT_EQ(dialogs.Calls.size(), 1u);
  EXPECT_EQ(dialogs.Calls[0].Caption, "Warning");
  EXPECT_EQ(dialogs.Calls[0].Text,
            "DOC-files are currently associated with the following program:\r\n\r\n/usr/bin/other"
            "\r\n\r\nDo you want to delete this association in order to associate DOC-files with "
            "this program instead?");
  EXPECT_TRUE(backend.calls.empty());
  EXPECT_EQ(backend.associations["doc"], "/usr/bin/other");
  // Yes takes it over.
  dialogs.QuestionAnswers.push_back(mrYes);
  // The queued mrYes is used up by this one question.
  dialog.Rows()[1].AssociateButton->click();
  EXPECT_EQ(backend.associations["doc"], kProgram);

  // Delete Association.
  dialogs.Calls.clear();
  dialog.Rows()[0].DeleteButton->click();
  EXPECT_EQ(backend.associations.count("tys"), 0u);
  EXPECT_EQ(caption(0), "File Extension:\tTYS\r\nStatus: \t\\b\\c9B0000 Not associated");
  ASSERT_EQ(dialogs.Calls.size(), 1u);
  EXPECT_EQ(dialogs.Calls[0].Text, "The association has been deleted successfully.");
  // A failed removal reports the error.
  dialogs.Calls.clear();
  // Calls the handler directly with a negative index, which takes the removal path. The entry for
  // tys was erased just above, so the back end returns false.
  dialog.AssociateButtonClick(-1);
  ASSERT_EQ(dialogs.Calls.size(), 1u);
  EXPECT_EQ(dialogs.Calls[0].Caption, "Error");
  EXPECT_EQ(dialogs.Calls[0].Text, "The association could not be deleted.");
}

}  // namespace
}  // namespace tally
