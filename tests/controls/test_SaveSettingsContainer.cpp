/*
 * These tests pin down how output folder, name and format settings are built, translated, shown
 * and stored. The first group calls free functions and the file-name splitter without a widget,
 * and the rest drive the panel through its combo boxes and buttons. Values travel from a storage
 * profile, an INI section or user input into the boxes, and from there into the panel's value
 * properties and back to INI. The last tests check that a placeholder language switch reaches both
 * the boxes and the saved values.
 */
#include "controls/SaveSettingsContainer.h"
#include "controls/SaveSettingsContainerSpr.h"

#include "core/QKLDocINI.h"
#include "lang/SprResGlobal.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace tally {
namespace {

TEST(SaveTarget, LocalizePlaceholdersTable) {
  struct TCase {
    const char* Text;
    int32_t Language;
    const char* Expected;
  };
  // Here language 0 gives English words, 1 German, 4 Spanish and 6 French. The source language is
  // not passed in, so a token is recognised in whatever language it arrives. A token such as
  // "%num%" and text without tokens come back unchanged.
  const TCase cases[] = {
      {"%ordner%\\neu", 6, "%dossier%\\nouveau"},
      {"<conserver>", 0, "<keep>"},
      {"%folder1%-%num%", 1, "%ordner1%-%num%"},
      {"%tt%", 0, "%dd%"},
      {"%yyyy%-%mm%-%tt%", 1, "%jjjj%-%mm%-%tt%"},
      {"<keep>", 4, "<preservar>"},
      {"%carpeta%\\nuevo", 0, "%folder%\\new"},
      {"", 1, ""},
      {"plain", 6, "plain"},
  };
  for (const TCase& c : cases) EXPECT_EQ(LocalizePlaceholders(c.Text, c.Language), c.Expected) << c.Text;
  // The keep token is replaced inside surrounding text too, not just when it is the whole string.
  EXPECT_EQ(LocalizeKeepToken("a <beibehalten> b", 6), "a <conserver> b");
}

TEST(SaveTarget, FormatCaptionForms) {
  EXPECT_EQ(SaveTargetFormatCaption(capFormat, "Format", "File Extension", "Extension"), "Format:");
  EXPECT_EQ(SaveTargetFormatCaption(capFileExtension, "Format", "File Extension", "Extension"),
            "File Extension:");
  EXPECT_EQ(SaveTargetFormatCaption(capFormatAndFileExt, "Format", "File Extension", "Extension"),
            "Format/File Extension:");
  // A long extension word gives way to the short one.
  EXPECT_EQ(SaveTargetFormatCaption(capFileExtension, "F", "Dateierweiterungen", "Endung"), "Endung:");
  // The format is the part before the " - " description, with outer blanks removed. Its letter
  // case is kept, as "tif" shows.
  EXPECT_EQ(SaveTargetFormatFromText(" PNG - Portable Network Graphics"), "PNG");
  EXPECT_EQ(SaveTargetFormatFromText("  tif  "), "tif");
}

TEST(SaveTarget, ProfileItems) {
  const TSaveTargetProfileItems imgNew = SaveTargetProfileItems(spImgDefNew);
  // A profile for new files has no source to keep, so it offers neither folders nor a "<keep>"
  // format.
  EXPECT_TRUE(imgNew.Folder.Items.empty());
  EXPECT_EQ(imgNew.Name.Items, (TStrArray{"%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%"}));
  // A selection of -1 means that no item is preselected, so the name box starts out empty.
  EXPECT_EQ(imgNew.Name.Selected, -1);
  EXPECT_EQ(imgNew.Format.Items, (TStrArray{"JPG", "PNG", "BMP"}));
  EXPECT_EQ(imgNew.Format.Selected, 0);
  EXPECT_FALSE(imgNew.AllowCustomFormat);

  const TSaveTargetProfileItems all = SaveTargetProfileItems(spImgAllFromFile);
  EXPECT_EQ(all.Format.Items.size(), 30u);  // "<keep>" and 29 picture formats
  EXPECT_EQ(all.DropDownCount, 25);
  // Index 1 is the second name item, "%name%-1", which is the text the box shows after this
  // profile is applied.
  EXPECT_EQ(all.Name.Selected, 1);
  EXPECT_EQ(all.Folder.Items[1], "%folder%\\new");
  const TSaveTargetProfileItems text = SaveTargetProfileItems(spTextAndImgDefFromFile);
  EXPECT_TRUE(text.AllowCustomFormat);
  EXPECT_EQ(text.Format.Items, (TStrArray{"<keep>", "TXT", "DAT", "JPG", "PNG", "BMP"}));
}

TEST(SaveTarget, CreatorSplitsAndTrims) {
  TFileNameCreatorObj creator;
  // The split takes the last slash and then the last dot of the remaining name, so
  // "photo.final.JPEG" gives "photo.final" and "JPEG". The case of the extension survives the
  // split even though the lower-case option is on by default.
  creator.SetFileNameOld("/data/in/photo.final.JPEG");
  EXPECT_EQ(creator.FolderOld(), "/data/in");
  EXPECT_EQ(creator.NameOld(), "photo.final");
  EXPECT_EQ(creator.ExtensionOld(), "JPEG");
  creator.SetFileNameOld("/data/README");
  EXPECT_EQ(creator.FolderOld(), "/data");
  EXPECT_EQ(creator.NameOld(), "README");
  EXPECT_EQ(creator.ExtensionOld(), "");
  // Trimming covers tabs and line breaks as well as blanks.
  creator.SetNameNew(" \t%name%-1\n");
  EXPECT_EQ(creator.NameNew(), "%name%-1");
  EXPECT_EQ(creator.FileNumber(), 1);
  EXPECT_TRUE(creator.ExtensionAlwaysLowerCase());
}

TEST(SaveTargetPanel, DefaultsAndIniSection) {
  TSaveSettingsContainer panel;
  EXPECT_EQ(panel.NameBox()->currentText(), "%name%-1");
  EXPECT_EQ(panel.FolderBox()->currentText(), "<keep>");
  EXPECT_TRUE(panel.NewFileButton()->isChecked());
  TDocINI ini;
  panel.SaveToINI(ini, "save");
  // The "?" fallback tells a key that was never written from one stored as empty or "0".
  EXPECT_EQ(ini.ReadString("save", "folder", "?"), "<keep>");
  EXPECT_EQ(ini.ReadString("save", "name", "?"), "%name%-1");
  EXPECT_EQ(ini.ReadString("save", "overwrite_file", "?"), "0");
  EXPECT_EQ(ini.ReadString("save", "open_file_after_creating", "?"), "0");

  // A hidden overwrite option is left out of the file altogether, while the delete option is still
  // written. Loading follows the same rule below.
  panel.SetShowOverwriteFile(false);
  EXPECT_EQ(panel.RowIndent(), 0);
  TDocINI without;
  panel.SaveToINI(without, "save");
  EXPECT_EQ(without.ReadString("save", "overwrite_file", "?"), "?");
  EXPECT_EQ(without.ReadString("save", "delete_original_file", "?"), "0");

  TDocINI stored;
  stored.WriteString("save", "overwrite_file", "1");
  stored.WriteString("save", "delete_original_file", "1");
  stored.WriteString("save", "format", "PNG");
  panel.LoadFromINI(stored, "save");
  EXPECT_FALSE(panel.OptOverwriteFile());  // not shown: ignored
  EXPECT_TRUE(panel.OptDeleteOriginalFile());
  EXPECT_EQ(panel.ValFormat(), "PNG");
  EXPECT_EQ(panel.ValName(), "%name%-1");  // missing key: kept
  // Reset clears the delete option but leaves the loaded format in place.
  panel.ResetToDefaults();
  EXPECT_FALSE(panel.OptDeleteOriginalFile());
  EXPECT_EQ(panel.ValFormat(), "PNG");
}

TEST(SaveTargetPanel, SetFromFileName) {
  struct TCase {
    const char* Path;
    bool Result;
    const char* Folder;
    const char* Name;
    const char* Format;
  };
  // The result is true only if the last path part has an extension. In "a.b/c" the dot belongs to
  // the folder, so the call fails and all three values stay at their defaults. A bare "photo.jpeg"
  // succeeds but leaves the folder at "<keep>".
  const TCase cases[] = {
      {"in/photo.jpeg", true, "in", "photo", "jpeg"},
      {"photo.jpeg", true, "<keep>", "photo", "jpeg"},
      {"photo", false, "<keep>", "%name%-1", "<keep>"},
      {"a.b/c", false, "<keep>", "%name%-1", "<keep>"},
      {"", false, "<keep>", "%name%-1", "<keep>"},
  };
  for (const TCase& c : cases) {
    // Each case needs a fresh panel, because a failed call keeps the earlier values and would show
    // those of the previous case.
    TSaveSettingsContainer panel;
    EXPECT_EQ(panel.SetFromFileName(c.Path), c.Result) << c.Path;
    EXPECT_EQ(panel.ValFolder(), c.Folder) << c.Path;
    EXPECT_EQ(panel.ValName(), c.Name) << c.Path;
    EXPECT_EQ(panel.ValFormat(), c.Format) << c.Path;
  }
}

TEST(SaveTargetPanel, ProfilesAndUserPicks) {
  TSaveSettingsContainer panel;
  int changes = 0;
  panel.OnChange = [&changes](TSaveSettingsContainer&) { ++changes; };
  panel.SetStorageProfile(spImgAllNew);
  EXPECT_EQ(panel.FormatBox()->count(), 29);
  EXPECT_FALSE(panel.FormatBox()->isEditable());
  EXPECT_EQ(panel.FolderBox()->count(), 0);
  panel.FormatBox()->addItem("marker");  // the same profile again refills nothing
  panel.SetStorageProfile(spImgAllNew);
  // The 29 formats plus the marker make 30. A refill would have dropped the marker.
  EXPECT_EQ(panel.FormatBox()->count(), 30);
  EXPECT_EQ(changes, 0);

  panel.FormatBox()->setCurrentIndex(0);
  // QComboBox does not emit activated for index changes made by code, so the test emits the signal
  // itself. Each emission counts as one change, hence two below.
  emit panel.FormatBox()->activated(1);  // the user picks "PNG - Portable Network Graphics"
  panel.FormatBox()->setCurrentIndex(1);
  emit panel.FormatBox()->activated(1);
  EXPECT_EQ(panel.ValFormat(), "PNG");
  EXPECT_EQ(changes, 2);

  panel.SetStorageProfile(spTextDefFromFile);
  EXPECT_TRUE(panel.FormatBox()->isEditable());
  changes = 0;
  panel.FormatBox()->lineEdit()->clear();
  // Five keystrokes raise five changes, and clear() adds none. The box may hold blanks while the
  // value is trimmed to "csv".
  QTest::keyClicks(panel.FormatBox()->lineEdit(), " csv ");
  EXPECT_EQ(panel.ValFormat(), "csv");
  EXPECT_EQ(changes, 5);

  panel.SetValName("%num%");  // code writes raise nothing
  panel.SetOptOverwriteFile(true);
  EXPECT_TRUE(panel.OverwriteButton()->isChecked());
  EXPECT_EQ(changes, 5);
  // The two file buttons exclude each other, so choosing a new file turns overwriting off. This
  // click and the next one take the count from 5 to 7.
  panel.NewFileButton()->click();
  EXPECT_FALSE(panel.OptOverwriteFile());
  panel.DeleteOriginalBox()->click();
  EXPECT_TRUE(panel.OptDeleteOriginalFile());
  EXPECT_EQ(changes, 7);
}

TEST(SaveTargetPanel, LanguageBoundPanel) {
  // Captions come from the loaded interface language and placeholders from SetLanguage. Loading
  // English and choosing French shows that the two are independent.
  LoadLanguage(0);
  ASSERT_EQ(Text(kSprTextFormat), "Format");
  TSaveSettingsContainerSpr panel;
  panel.SetStorageProfile(spImgDefFromFile);
  panel.SetCaptionFormatSpr(capFormatAndFileExt);
  panel.SetLanguage(kSaveTargetLanguageFrench);
  EXPECT_EQ(panel.CaptionFormat(), "Format/File Extension:");
  EXPECT_EQ(panel.CaptionFolder(), "Folder:");
  EXPECT_EQ(panel.OverwriteButton()->Caption(), "Overwrite original File");
  EXPECT_EQ(panel.FolderBox()->itemText(1), "%dossier%\\nouveau");
  EXPECT_EQ(panel.FolderBox()->currentText(), "<conserver>");
  // The switch translates the items but keeps the selection at index 0.
  EXPECT_EQ(panel.FolderBox()->currentIndex(), 0);

  std::string asked = "unset";
  // The handler receives the start folder by reference, overwrites it with the chosen one and
  // returns true to accept. It captures a local variable by reference, so it must be replaced
  // before the test ends.
  SetSaveTargetFolderDialog([&asked](std::string& AFolder) {
    asked = AFolder;
    AFolder = "/tmp/out";
    return true;
  });
  panel.FolderButton()->click();
  SetSaveTargetFolderDialog({});
  EXPECT_EQ(asked, "");  // "<keep>" names no folder
  EXPECT_EQ(panel.ValFolder(), "/tmp/out");
  EXPECT_EQ(panel.FolderBox()->currentText(), "/tmp/out");
}

// After a storage profile or a language switch fills the boxes, what is
// saved is what they show; a format named without its description finds
// its item in a fixed list.
TEST(SaveTargetPanel, ValuesFollowTheBoxesAfterAFill) {
  struct TCase {
    TSaveSettingsContainerStorageProfile Profile;
    const char* Folder;
    const char* Name;
    const char* Format;
  };
  const TCase cases[] = {
      {spImgDefNew, "", "", "JPG"},
      {spImgAllFromFile, "<keep>", "%name%-1", "<keep>"},
      {spTextDefNew, "", "", "TXT"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    TSaveSettingsContainer panel;
    // The old folder must not survive the fill: it gives way to "<keep>" or to an empty text,
    // depending on the profile.
    panel.SetValFolder("/old");
    panel.SetStorageProfile(c.Profile);
    EXPECT_EQ(panel.FolderBox()->currentText(), c.Folder);
    EXPECT_EQ(panel.NameBox()->currentText(), c.Name);
    TDocINI ini;
    panel.SaveToINI(ini, "save");
    EXPECT_EQ(ini.ReadString("save", "folder", "?"), c.Folder);
    EXPECT_EQ(ini.ReadString("save", "name", "?"), c.Name);
    EXPECT_EQ(ini.ReadString("save", "format", "?"), c.Format);
  }

  TSaveSettingsContainer all;
  all.SetStorageProfile(spImgAllNew);
  // The item is found by its short name regardless of case, yet the value stays "png" as it was
  // set.
  all.SetValFormat("png");
  EXPECT_EQ(all.FormatBox()->currentText(), "PNG - Portable Network Graphics");
  EXPECT_EQ(all.ValFormat(), "png");

  LoadLanguage(0);
  TSaveSettingsContainerSpr spr;
  spr.SetStorageProfile(spImgDefFromFile);
  spr.SetLanguage(kSaveTargetLanguageGerman);
  TDocINI german;
  spr.SaveToINI(german, "save");
  EXPECT_EQ(german.ReadString("save", "folder", "?"), "<beibehalten>");
  EXPECT_EQ(german.ReadString("save", "format", "?"), "<beibehalten>");
  // A stored format the fixed list has no item for is kept as it is.
  TDocINI stored;
  stored.WriteString("save", "format", "WEBP");
  // An English placeholder in the file is translated to the panel's language while loading, so
  // value and box both show the German form.
  stored.WriteString("save", "folder", "%folder%\\new");
  spr.LoadFromINI(stored, "save");
  EXPECT_EQ(spr.ValFormat(), "WEBP");
  EXPECT_EQ(spr.ValFolder(), "%ordner%\\neu");
  EXPECT_EQ(spr.FolderBox()->currentText(), "%ordner%\\neu");
}

}  // namespace
}  // namespace tally
