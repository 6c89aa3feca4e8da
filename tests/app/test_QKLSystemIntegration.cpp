/*
 * Checks desktop entries, shortcuts and file associations built on XDG files, first as plain text
 * and then on disk. The text tests pass strings through the name, Exec and parser functions and
 * compare the results. The disk tests create an XdgScratch first, because it points the XDG
 * variables into a temporary folder; calls that write files then land there, and the tests read
 * the files back or ask the matching lookup. An association is a chain of three files: a MIME
 * package maps the extension to a type, mimeapps.list maps the type to a desktop entry, and the
 * entry's Exec line names the program.
 */
#include "app/QKLSystemIntegration.h"

#include "AppTestUtil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace tally {
namespace {

using apptest::ReadAll;
using apptest::WriteAll;

// One NUL character, which is not the same as an empty string: GetFileAssociationText is expected
// to return it when it finds no program. The count-and-character constructor is needed, since a
// std::string made from the literal "\0" would stop at the NUL and be empty.
const std::string kNone(1, '\0');

// Points the XDG variables into a temporary folder for one test and puts
// the old values back afterwards.
class XdgScratch {
 public:
  // The old values must be saved before the first setenv, or the destructor would restore the
  // scratch paths. Only the root folder exists afterwards; the paths below it are just names until
  // something writes there.
  XdgScratch() {
    root = dir.path().toStdString();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS",
                             "XDG_CURRENT_DESKTOP"}) {
      const char* v = std::getenv(name);
      // The value is copied because a later setenv may invalidate the pointer from getenv. nullopt
      // keeps "was not set" apart from "was set to an empty text", so the destructor knows when to
      // unset.
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    configHome = root + "/config";
    dataHome = root + "/data";
    // First of the two folders put into XDG_CONFIG_DIRS. The second one, etc-xdg2, lets the
    // all-users tests show that the first is chosen for writing.
    configDir = root + "/etc-xdg";
    dataDir = root + "/share";
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (configDir + ":" + root + "/etc-xdg2").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", dataDir.c_str(), 1);
    ::unsetenv("XDG_CURRENT_DESKTOP");
  }
  // The body runs before the members are destroyed, so the environment is restored while the
  // temporary folder still exists; QTemporaryDir removes the folder afterwards.
  ~XdgScratch() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  void Write(const std::string& ARelative, const std::string& AData) const {
    const std::string path = root + "/" + ARelative;
    // Missing parent folders are made first, so a test can name a deep path such as
    // "share/mime/packages/other.xml" in an empty scratch folder.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    WriteAll(path, AData);
  }
  std::string Read(const std::string& ARelative) const { return ReadAll(root + "/" + ARelative); }
  bool Exists(const std::string& ARelative) const {
    return QFileInfo::exists(QString::fromStdString(root + "/" + ARelative));
  }
  // Every file below the root with its content, to see that nothing changed.
  std::vector<std::pair<std::string, std::string>> Snapshot() const {
    std::vector<std::pair<std::string, std::string>> r;
    QDir base(QString::fromStdString(root));
    std::vector<QString> stack{base.path()};
    // Walks the tree with an explicit stack instead of recursion. Entries are sorted by name
    // within a folder, so two snapshots of an unchanged tree compare equal. Empty folders and
    // hidden files do not appear in the result.
    while (!stack.empty()) {
      QDir d(stack.back());
      stack.pop_back();
      for (const QFileInfo& fi :
           d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (fi.isDir())
          stack.push_back(fi.filePath());
        else
          r.push_back({fi.filePath().toStdString(), ReadAll(fi.filePath().toStdString())});
      }
    }
    return r;
  }

  // Declared before the strings because the constructor body derives them from its path; it also
  // owns the folder and deletes it at the end of the test.
  QTemporaryDir dir;
  std::string root, configHome, dataHome, configDir, dataDir;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Another program that owns "*.tys" system-wide.
void InstallOtherProgram(const XdgScratch& AXdg) {
  // The three files form a full chain: *.tys leads to application/x-other, that to other.desktop,
  // and that to /usr/bin/other-program. They lie in the system-wide folders, so the user's own
  // folders stay empty.
  AXdg.Write(
      "share/mime/packages/other.xml",
      "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/"
      "shared-mime-info\">\n<mime-type type=\"application/x-other\">\n<comment>Other</comment>\n"
      "<glob pattern=\"*.tys\"/>\n</mime-type>\n</mime-info>\n");
  AXdg.Write("share/applications/other.desktop",
             "[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/other-program %f\n"
             "MimeType=application/x-other;\n");
  AXdg.Write("etc-xdg/mimeapps.list",
             "[Default Applications]\napplication/x-other=other.desktop\n");
}

TEST(SystemIntegrationNames, NamesFollowTheProgramNameAndDescription) {
  EXPECT_EQ(AutostartName("My Tool"), "MyTool");
  EXPECT_EQ(AutostartName(" My  Tool "), "MyTool");
  EXPECT_EQ(AssociationProgId("Tallyscope Settings"), "TallyscopeSettings");
  // Only ASCII letters and digits survive: the two UTF-8 bytes of the umlaut, the hyphen, the
  // blank and the dot all drop out, which leaves "berTool20".
  EXPECT_EQ(AssociationProgId("Über-Tool 2.0"), "berTool20");
  EXPECT_EQ(AssociationMimeType("TallyscopeSettings"), "application/x-tallyscopesettings");
}

TEST(SystemIntegrationExec, QuotingRoundTripsThroughTheKeyFile) {
  // Apart from the first, each path holds something that needs care in an Exec line: a blank, a
  // double quote, a dollar sign, a backslash, backticks, a percent sign, an apostrophe or
  // non-ASCII letters.
  const std::vector<std::string> programs = {"/usr/bin/tallyscope", "/opt/my tool/tallyscope",
                                             "/opt/a\"b/t",         "/opt/a$HOME/t",
                                             "/opt/a\\b/t",         "/opt/a`id`/t",
                                             "/opt/100%/t",         "/opt/it's/t",
                                             "/opt/ü ö/t"};
  for (const std::string& p : programs) {
    const std::string exec = BuildExecValue(p, {"-tray", "x y"}, "%f");
    // Two layers are applied and undone in reverse order. BuildExecValue quotes the arguments and
    // EscapeKeyFileValue escapes the result for the file; ParseDesktopEntry then removes the file
    // escapes and SplitExecValue the quotes.
    const std::string file = "[Desktop Entry]\nExec=" + EscapeKeyFileValue(exec) + "\n";
    const std::string read = ParseDesktopEntry(file).Value("Desktop Entry", "Exec");
    std::vector<std::string> argv;
    ASSERT_TRUE(SplitExecValue(read, argv)) << p;
    // The field code %f comes back as an argument of its own, while the percent sign inside
    // "/opt/100%/t" must return as part of the path.
    EXPECT_EQ(argv, (std::vector<std::string>{p, "-tray", "x y", "%f"})) << p << " / " << file;
  }
  // A path with blanks is quoted once; four backslashes stand for one.
  EXPECT_EQ(BuildExecValue("/opt/my tool/t", {}, "%f"), "\"/opt/my tool/t\" %f");
  // Quoting turns the one backslash into two, and the key file escape doubles each of those,
  // giving four in the file.
  EXPECT_EQ(EscapeKeyFileValue(BuildExecValue("/a\\b", {})), "\"/a\\\\\\\\b\"");
  std::vector<std::string> argv;
  EXPECT_FALSE(SplitExecValue("\"/open quote", argv));
}

TEST(SystemIntegrationReaders, ForeignAndBrokenFilesAreReadWithoutHarm) {
  // Binary junk, a missing group, a localised key and a key before any group.
  std::string junk(4096, '\0');
  // 37 is odd, so the products run through all 256 byte values before repeating; the 4096 bytes
  // hold each value 16 times, including NUL, line breaks and brackets.
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 37);
  EXPECT_NO_THROW(ParseDesktopEntry(junk));
  EXPECT_NO_THROW(ParseMimeAppsList(junk));
  EXPECT_NO_THROW(ParseMimePackage(junk));
  const TXdgKeyFile f = ParseDesktopEntry(
      "Exec=/before/group\n[Desktop Entry]\nName=A\nName[de]=B\nExec = /x\\s y\n[Other\n");
  EXPECT_EQ(f.Value("Desktop Entry", "Name"), "A");
  EXPECT_EQ(f.Value("Desktop Entry", "Name[de]"), "B");
  // The blanks around the equals sign are dropped and \s decodes to a blank. With the real blank
  // after it, two blanks stand between "/x" and "y".
  EXPECT_EQ(f.Value("Desktop Entry", "Exec"), "/x  y");
  EXPECT_EQ(f.Value("Missing", "Exec", "d"), "d");
  // Over the cap nothing is parsed.
  std::string huge = "[Desktop Entry]\nExec=/x\n" + std::string(kXdgFileLimit, '#');
  // The valid entry stands at the start, so an empty result shows that the text was refused as a
  // whole and not merely cut at the limit.
  EXPECT_TRUE(ParseDesktopEntry(huge).Groups.empty());
  EXPECT_TRUE(ParseMimePackage("<mime-type type=\"a/b\"><glob pattern=\"*.x\"/></mime-type>" +
                               std::string(kXdgFileLimit, ' '))
                  .Types.empty());
  // A package cut off in the middle keeps what was complete.
  const TMimePackage pkg = ParseMimePackage(
      "<mime-info><mime-type type=\"a/b\"><glob pattern='*.x'/><glob pattern=\"*.y");
  // The type survives although its closing tag never comes. The first glob is complete, in single
  // quotes; the second lacks its closing quote and is dropped.
  ASSERT_EQ(pkg.Types.size(), 1u);
  EXPECT_EQ(pkg.Types[0].Globs, std::vector<std::string>{"*.x"});
  EXPECT_FALSE(pkg.Ours);
  const TMimeAppsList l = ParseMimeAppsList(
      "[Default Applications]\na/b=x.desktop;;y.desktop\n[Added Associations]\n"
      "a/b=z.desktop;\n");
  // Find returns a null pointer when the type has no line, so this must stop the test before the
  // next check dereferences it. The empty item between the two semicolons is skipped, and
  // z.desktop from the other group does not mix in.
  ASSERT_NE(TMimeAppsList::Find(l.Defaults, "a/b"), nullptr);
  EXPECT_EQ(*TMimeAppsList::Find(l.Defaults, "a/b"),
            (std::vector<std::string>{"x.desktop", "y.desktop"}));
  EXPECT_EQ(TMimeAppsList::Find(l.Removed, "a/b"), nullptr);
}

TEST(SystemIntegrationMimeApps, OtherLinesAreKept) {
  const std::string original =
      "# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
      "text/plain=gedit.desktop\nimage/png=eog.desktop;\n\n[Removed "
      "Associations]\na/b=c.desktop;\n";
  const std::string set = SetMimeAppsDefault(original, "application/x-t", "T.desktop");
  // The new line goes to the end of its group, before the blank line that separates it from the
  // next, and every other byte stays as it was.
  EXPECT_EQ(set,
            "# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
            "text/plain=gedit.desktop\nimage/png=eog.desktop;\napplication/x-t=T.desktop;\n\n"
            "[Removed Associations]\na/b=c.desktop;\n");
  // Removing is the exact inverse of setting, down to the blank lines.
  EXPECT_EQ(RemoveMimeAppsDefault(set, "application/x-t", "T.desktop"), original);
  // Another program's default for the type stays.
  EXPECT_EQ(RemoveMimeAppsDefault(original, "text/plain", "T.desktop"), original);
  // With no group to add to, the header is created. In the next case an existing default for the
  // same type is replaced, not joined by a second line.
  EXPECT_EQ(SetMimeAppsDefault("", "a/b", "T.desktop"), "[Default Applications]\na/b=T.desktop;\n");
  EXPECT_EQ(SetMimeAppsDefault("[Default Applications]\na/b=old.desktop\n", "a/b", "T.desktop"),
            "[Default Applications]\na/b=T.desktop;\n");
}

TEST(SystemIntegrationAutostart, EntriesOfBothScopes) {
  XdgScratch xdg;
  const std::string program = "/opt/my tool/tallyscope";
  // The last two arguments are the remove flag and the all-users flag, as the calls below show:
  // (false, true) writes system-wide and (true, false) deletes the user's entry.
  ASSERT_TRUE(SetAutostartEntry("MyTool", program, "-tray", false, false));
  const std::string text = xdg.Read("config/autostart/MyTool.desktop");
  EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=MyTool\n"), std::string::npos);
  EXPECT_NE(text.find("Exec=\"/opt/my tool/tallyscope\" -tray\n"), std::string::npos);
  EXPECT_NE(text.find("X-GNOME-Autostart-enabled=true\n"), std::string::npos);
  EXPECT_EQ(text.find("Path="), std::string::npos);  // starts at home, not in the program's folder
  std::string args;
  EXPECT_TRUE(GetAutostartEntry("MyTool", program, false, args));
  EXPECT_EQ(args, "-tray");
  // The scopes are looked up separately: the entry just written for the user does not count for
  // all users.
  EXPECT_FALSE(GetAutostartEntry("MyTool", program, true, args));

  // All users: the first folder of XDG_CONFIG_DIRS.
  ASSERT_TRUE(SetAutostartEntry("MyTool", program, "", false, true));
  EXPECT_TRUE(xdg.Exists("etc-xdg/autostart/MyTool.desktop"));
  EXPECT_TRUE(GetAutostartEntry("MyTool", program, true, args));
  EXPECT_EQ(args, "");

  ASSERT_TRUE(SetAutostartEntry("MyTool", program, "", true, false));
  EXPECT_FALSE(xdg.Exists("config/autostart/MyTool.desktop"));
  EXPECT_TRUE(SetAutostartEntry("MyTool", program, "", true, false));  // already absent

  // Names that are no plain file names and empty paths are refused.
  EXPECT_FALSE(SetAutostartEntry("", program, "", false, false));
  // Joined to the autostart folder, this name would lead out of it.
  EXPECT_FALSE(SetAutostartEntry("../evil", program, "", false, false));
  EXPECT_FALSE(SetAutostartEntry("MyTool", "", "", false, false));
}

TEST(SystemIntegrationAutostart, AnEntryOfAnotherProgramIsNotOurs) {
  XdgScratch xdg;
  std::string args;
  // The program asked for appears here only as an argument of another one, which must not count as
  // a match.
  xdg.Write("config/autostart/MyTool.desktop",
            "[Desktop Entry]\nType=Application\nExec=/usr/bin/other /opt/tallyscope\n");
  EXPECT_FALSE(GetAutostartEntry("MyTool", "/opt/tallyscope", false, args));
  // The program matches this time, but an entry switched off by this key is reported as absent.
  xdg.Write("config/autostart/MyTool.desktop",
            "[Desktop Entry]\nExec=/opt/tallyscope\nX-GNOME-Autostart-enabled=false\n");
  EXPECT_FALSE(GetAutostartEntry("MyTool", "/opt/tallyscope", false, args));
  xdg.Write("config/autostart/MyTool.desktop", std::string(2 * kXdgFileLimit, 'x'));
  EXPECT_FALSE(GetAutostartEntry("MyTool", "/opt/tallyscope", false, args));
}

TEST(SystemIntegrationAutostart, ShortcutKinds) {
  XdgScratch xdg;
  // Kind 1 is the user's autostart folder, 3 the one for all users, and 5 the folder passed in.
  // Kinds 2 and 4 have no path here, so creating, finding and deleting all return false.
  EXPECT_EQ(GetShortcutPath("MyTool", 1, ""), xdg.configHome + "/autostart/MyTool.desktop");
  EXPECT_EQ(GetShortcutPath("MyToolTray", 3, ""), xdg.configDir + "/autostart/MyToolTray.desktop");
  EXPECT_EQ(GetShortcutPath("MyTool", 5, xdg.root + "/f"), xdg.root + "/f/MyTool.desktop");
  for (const int kind : {2, 4}) {
    EXPECT_EQ(GetShortcutPath("MyTool", kind, ""), "");
    EXPECT_FALSE(CreateShortcut("/opt/t", "", "MyTool", "", kind));
    EXPECT_FALSE(ShortcutExists("MyTool", kind, ""));
    EXPECT_FALSE(DeleteShortcut("MyTool", kind, ""));
  }
  // The order differs from the other shortcut calls: program, arguments, name, folder, kind. The
  // folder "f" does not exist yet and has to be created by the call.
  ASSERT_TRUE(CreateShortcut("/opt/dir/t", "-tray", "MyToolTray", xdg.root + "/f", 5));
  EXPECT_TRUE(ShortcutExists("MyToolTray", 5, xdg.root + "/f"));
  const std::string text = xdg.Read("f/MyToolTray.desktop");
  EXPECT_NE(text.find("Exec=/opt/dir/t -tray\n"), std::string::npos);
  EXPECT_EQ(text.find("Path="), std::string::npos);  // starts at home, not in the program's folder
  EXPECT_TRUE(DeleteShortcut("MyToolTray", 5, xdg.root + "/f"));
  EXPECT_FALSE(ShortcutExists("MyToolTray", 5, xdg.root + "/f"));
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty scratch
// folder. The blank in the program path makes the Exec quoting part of the association tests.
class FileAssociationTest : public ::testing::Test {
 protected:
  XdgScratch xdg;
  const std::string program = "/opt/my tool/tallyscope";
};

TEST_F(FileAssociationTest, AssociateAndUnassociate) {
  xdg.Write("config/mimeapps.list",
            "[Default Applications]\ntext/plain=gedit.desktop;\n[Added Associations]\n"
            "image/png=eog.desktop;\n");
  // Kept to prove later that registering and unregistering together leave the user's list byte for
  // byte unchanged.
  const std::string before = xdg.Read("config/mimeapps.list");
  EXPECT_EQ(GetFileAssociationText("tys"), kNone);
  // The extension is given in capitals and looked up in other spellings below, with and without a
  // dot. The last argument decides whether the desktop databases are updated too; the lookups here
  // work without that.
  ASSERT_TRUE(RegisterFileAssociation("TYS", "Tallyscope Settings", program, false));

  const TMimePackage pkg = ParseMimePackage(xdg.Read("data/mime/packages/TallyscopeSettings.xml"));
  EXPECT_TRUE(pkg.Ours);
  ASSERT_EQ(pkg.Types.size(), 1u);
  EXPECT_EQ(pkg.Types[0].Type, "application/x-tallyscopesettings");
  EXPECT_EQ(pkg.Types[0].Globs, std::vector<std::string>{"*.tys"});
  const std::string entry = xdg.Read("data/applications/TallyscopeSettings.desktop");
  EXPECT_NE(entry.find("\nExec=\"/opt/my tool/tallyscope\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=application/x-tallyscopesettings;\n"), std::string::npos);
  const std::string list = xdg.Read("config/mimeapps.list");
  EXPECT_NE(list.find("text/plain=gedit.desktop;\n"), std::string::npos);
  EXPECT_NE(list.find("image/png=eog.desktop;\n"), std::string::npos);
  EXPECT_NE(list.find("application/x-tallyscopesettings=TallyscopeSettings.desktop;\n"),
            std::string::npos);
  EXPECT_EQ(MimeTypeOfExtension(".TYS"), "application/x-tallyscopesettings");
  EXPECT_EQ(GetFileAssociationText("tys"), program);
  EXPECT_EQ(GetFileAssociationText(".Tys"), program);

  ASSERT_TRUE(UnregisterFileAssociation("tys", false));
  EXPECT_FALSE(xdg.Exists("data/mime/packages/TallyscopeSettings.xml"));
  EXPECT_FALSE(xdg.Exists("data/applications/TallyscopeSettings.desktop"));
  EXPECT_EQ(xdg.Read("config/mimeapps.list"), before);
  EXPECT_EQ(GetFileAssociationText("tys"), kNone);
  EXPECT_FALSE(UnregisterFileAssociation("tys", false));  // nothing of ours left
}

TEST_F(FileAssociationTest, TwoExtensionsShareOnePackage) {
  ASSERT_TRUE(RegisterFileAssociation("tys", "Tallyscope Settings", program, false));
  // Both calls use the same description, so both lead to the same package and desktop entry names.
  // Removing one extension must therefore keep the shared entry while the other still needs it.
  ASSERT_TRUE(RegisterFileAssociation("tys2", "Tallyscope Settings", program, false));
  EXPECT_EQ(GetFileAssociationText("tys2"), program);
  ASSERT_TRUE(UnregisterFileAssociation("tys", false));
  EXPECT_EQ(GetFileAssociationText("tys"), kNone);
  EXPECT_EQ(GetFileAssociationText("tys2"), program);
  EXPECT_TRUE(xdg.Exists("data/applications/TallyscopeSettings.desktop"));
}

TEST_F(FileAssociationTest, AnotherProgramsFilesAreFoundAndNeverTouched) {
  InstallOtherProgram(xdg);
  EXPECT_EQ(MimeTypeOfExtension("tys"), "application/x-other");
  EXPECT_EQ(GetFileAssociationText("TYS"), "/usr/bin/other-program");
  // A foreign package in the user's folder is not ours to remove.
  xdg.Write(
      "data/mime/packages/TallyscopeSettings.xml",
      "<mime-info><mime-type type=\"application/x-tallyscopesettings\"><glob pattern=\"*.tys\"/>"
      "</mime-type></mime-info>");
  // Taken after the foreign package is in place. The comparison at the end also catches leftovers
  // of a refused registration, such as a desktop entry written before the refusal.
  const auto before = xdg.Snapshot();
  EXPECT_FALSE(UnregisterFileAssociation("tys", false));
  // A package of another program under our name is not overwritten either.
  EXPECT_FALSE(RegisterFileAssociation("tys", "Tallyscope Settings", program, false));
  EXPECT_EQ(xdg.Snapshot(), before);
}

TEST_F(FileAssociationTest, TakingOverAnotherProgramsExtension) {
  InstallOtherProgram(xdg);
  ASSERT_TRUE(RegisterFileAssociation("tys", "Tallyscope Settings", program, false));
  // The user's files take precedence over the system-wide ones. Unregistering deletes only the
  // user's, so the other program's association shows through again.
  EXPECT_EQ(GetFileAssociationText("tys"), program);
  ASSERT_TRUE(UnregisterFileAssociation("tys", false));
  EXPECT_EQ(GetFileAssociationText("tys"), "/usr/bin/other-program");
  EXPECT_TRUE(xdg.Exists("share/applications/other.desktop"));
}

TEST_F(FileAssociationTest, BadExtensionsAndHugeListsAreRefused) {
  // In turn: nothing, nothing after the dot, a path separator, a wildcard and an inner blank.
  for (const char* ext : {"", ".", "a/b", "*", "t s"})
    EXPECT_FALSE(RegisterFileAssociation(ext, "Tallyscope Settings", program, false)) << ext;
  // Blanks are dropped from the description when the file names are formed, so this one would
  // leave an empty name.
  EXPECT_FALSE(RegisterFileAssociation("tys", "  ", program, false));
  // A mimeapps.list over the cap is neither parsed nor rewritten.
  xdg.Write("config/mimeapps.list", "[Default Applications]\n" + std::string(kXdgFileLimit, '#'));
  EXPECT_EQ(GetFileAssociationText("tys"), kNone);
  EXPECT_FALSE(RegisterFileAssociation("tys", "Tallyscope Settings", program, false));
  // 23 is the length of the group header with its line break, which is also how far the file
  // exceeds the limit. An unchanged size shows that nothing was added.
  EXPECT_EQ(xdg.Read("config/mimeapps.list").size(), kXdgFileLimit + 23);
}

TEST_F(FileAssociationTest, DesktopDatabasesAreUpdatedWhenInstalled) {
  if (QStandardPaths::findExecutable("update-mime-database").isEmpty())
    GTEST_SKIP() << "update-mime-database is not installed";
  ASSERT_TRUE(RegisterFileAssociation("tys", "Tallyscope Settings", program, true));
  // globs2 is generated by update-mime-database from the packages. It can be read straight after
  // the call, so with true the update has finished before the function returns.
  const std::string globs = xdg.Read("data/mime/globs2");
  EXPECT_NE(globs.find("application/x-tallyscopesettings:*.tys"), std::string::npos) << globs;
  EXPECT_EQ(GetFileAssociationText("tys"), program);
  ASSERT_TRUE(UnregisterFileAssociation("tys", true));
  EXPECT_EQ(xdg.Read("data/mime/globs2").find("*.tys"), std::string::npos);
  EXPECT_EQ(GetFileAssociationText("tys"), kNone);
}

TEST_F(FileAssociationTest, TheUpdatesRunInTheBackgroundAndReportTheirEnd) {
  // With false the files are written but the databases are left alone, so the globs2 checked below
  // can only come from the update started here.
  ASSERT_TRUE(RegisterFileAssociation("tys", "Tallyscope Settings", program, false));
  TXdgDatabaseUpdate update;
  bool done = false;
  update.Start([&] { done = true; });
  // The end is reported through the event loop, so the test must process events while it waits;
  // the limit of 30 seconds keeps a hanging tool from blocking the run.
  QDeadlineTimer deadline(30000);
  while (!done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(done);
  EXPECT_FALSE(update.Running());
  if (!QStandardPaths::findExecutable("update-mime-database").isEmpty())
    EXPECT_NE(xdg.Read("data/mime/globs2").find("*.tys"), std::string::npos);
  // Without the tools or folders the end is reported at once.
  ::setenv("XDG_DATA_HOME", (xdg.root + "/empty").c_str(), 1);
  // The data folder now names a path that does not exist. The callback must run inside Start
  // itself, as no events are processed before the check.
  bool empty = false;
  update.Start([&] { empty = true; });
  EXPECT_TRUE(empty);
}

}  // namespace
}  // namespace tally
