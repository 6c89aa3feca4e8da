/*
 * Tests how configuration texts, single values and sectioned files are saved, found and deleted in
 * two places, the user's configuration folder and the program's own folder. The fixture redirects
 * the first to a temporary directory through the environment. Put and Slurp access the files
 * directly, so contents on disk are checked apart from the readers and writers under test.
 */
#include "core/QKLConfig.h"

#include "core/QKLPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <unistd.h>

namespace tally {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "Tallyscope";

// Binary mode keeps CR LF as it is on disk. A file that cannot be opened reads as an empty text.
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The parent folders come first, because ofstream does not create them.
void Put(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Sets an environment variable for the life of the object.
class EnvVar {
 public:
  // The old value is copied, since a later setenv may invalidate the pointer that getenv returned.
  // A null value removes the variable for the life of the object.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  // A variable that did not exist is removed again instead of being left empty. Objects for the
  // same variable can be nested, as the inner one is destroyed first and restores the outer one's
  // value.
  ~EnvVar() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

// XDG_CONFIG_HOME points at a fresh temporary folder; files in the program
// folder (the test executable's folder) get names of their own per test and
// process, and are removed afterwards.
class ConfigDirs : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/tally-config-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    xdg_.emplace("XDG_CONFIG_HOME", root_.c_str());
    ASSERT_FALSE(GetProgramFolder().empty());
    file_ = std::string("tally-test-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
            std::to_string(::getpid()) + ".cfg";
  }
  void TearDown() override {
    xdg_.reset();
    fs::remove_all(root_);
    // Where a test left no portable file, remove just returns false.
    fs::remove(Portable());
  }
  // The expected path is spelled out instead of being taken from GetConfigFolder, which is itself
  // under test.
  std::string UserFolder() const { return root_ + "/Quillmark Media/Tallyscope/"; }
  std::string User() const { return UserFolder() + file_; }
  std::string Portable() const { return GetProgramFolder() + file_; }

  std::string root_;
  std::string file_;
  // Optional, because the folder name is known only in SetUp and the variable must be restored in
  // TearDown.
  std::optional<EnvVar> xdg_;
};

TEST_F(ConfigDirs, TheUserFolderFollowsTheEnvironment) {
  EXPECT_EQ(GetConfigFolder(kProgram), UserFolder());
  EXPECT_EQ(GetConfigFolder(""), root_ + "/Quillmark Media/");
  {
    // A slash at the end of the variable must not lead to a double one in the path.
    EnvVar slash("XDG_CONFIG_HOME", (root_ + "/").c_str());
    EXPECT_EQ(GetConfigFolder(kProgram), UserFolder());
  }
  EnvVar home("HOME", "/home/someone");
  // The XDG rules treat an empty value as unset and tell programs to ignore relative paths, so
  // both lead to .config below HOME.
  for (const char* ignored : {"", "relative/dir"}) {
    EnvVar xdg("XDG_CONFIG_HOME", ignored);
    EXPECT_EQ(GetConfigFolder(kProgram), "/home/someone/.config/Quillmark Media/Tallyscope/");
  }
  EnvVar unset("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(GetConfigFolder(kProgram), "/home/someone/.config/Quillmark Media/Tallyscope/");
  EXPECT_FALSE(fs::exists(root_ + "/Quillmark Media"));  // computing creates nothing
}

TEST_F(ConfigDirs, TextFilesAreASCIIInEitherPlace) {
  ASSERT_TRUE(SaveConfigTextFile(kProgram, file_, "lang=caf\xC3\xA9\r\n"));
  // The accented letter is two bytes in UTF-8, and each byte becomes a question mark of its own.
  EXPECT_EQ(Slurp(User()), "lang=caf??\r\n");
  EXPECT_EQ(ReadConfigTextFile(kProgram, file_), "lang=caf??\r\n");

  ASSERT_TRUE(SavePortableTextFile(file_, "x=1"));
  EXPECT_EQ(ReadPortableTextFile(file_), "x=1");

  // An empty text: an empty file in the user folder, nothing in the other.
  ASSERT_TRUE(SaveConfigTextFile(kProgram, file_, ""));
  EXPECT_EQ(Slurp(User()), "");
  EXPECT_FALSE(SavePortableTextFile(file_, ""));
  // The refused save must leave the earlier content in place.
  EXPECT_EQ(ReadPortableTextFile(file_), "x=1");

  EXPECT_FALSE(SaveConfigTextFile("", file_, "x"));
  EXPECT_FALSE(SaveConfigTextFile(kProgram, "", "x"));
  EXPECT_FALSE(SavePortableTextFile("", "x"));
  EXPECT_EQ(ReadConfigTextFile("", file_), "");
  EXPECT_EQ(ReadConfigTextFile(kProgram, ""), "");
  EXPECT_EQ(ReadConfigTextFile(kProgram, "missing.cfg"), "");
  EXPECT_FALSE(fs::exists(root_ + "/Quillmark Media/" + file_));

  // A folder that cannot be made.
  Put(root_ + "/Quillmark Media/Blocked", "a file, not a folder");
  EXPECT_FALSE(SaveConfigTextFile("Blocked", file_, "x"));
}

TEST_F(ConfigDirs, ValueFilesAndTheFallThrough) {
  Put(User(), "other=1\r\nlang=de\r\nlang=en\r\n");
  // The first of several equal keys wins, and keys are case-sensitive.
  EXPECT_EQ(ReadConfigFolderValue(kProgram, file_, "lang"), "de");
  EXPECT_EQ(ReadConfigFolderValue(kProgram, file_, "Lang"), "");
  EXPECT_EQ(ReadConfigFolderValue(kProgram, file_, ""), "");
  EXPECT_EQ(ReadConfigFolderValue(kProgram, "missing.cfg", "lang"), "");

  // Only the user folder has a value: found either way round.
  EXPECT_EQ(ReadConfigValue(kProgram, file_, "lang", true), "de");
  EXPECT_EQ(ReadConfigValue(kProgram, file_, "lang", false), "de");

  // An empty value, or a key hidden by a blank, counts as not found.
  Put(Portable(), " lang=hidden\nlang=\nlang=pl\nkey=a=b\n");
  // The first line that starts with the exact key ends the search, so the empty value hides "pl"
  // below it. The value of "key" begins after the first "=" and keeps the second.
  EXPECT_EQ(ReadPortableValue(file_, "lang"), "");
  EXPECT_EQ(ReadPortableValue(file_, "key"), "a=b");
  EXPECT_EQ(ReadConfigValue(kProgram, file_, "lang", true), "de");

  Put(Portable(), "lang=pl\n");
  EXPECT_EQ(ReadConfigValue(kProgram, file_, "lang", true), "pl");
  EXPECT_EQ(ReadConfigValue(kProgram, file_, "lang", false), "de");
  Put(User(), "lang=\r\n");
  // The user folder is asked first, but its value is now empty, so the search goes on to the
  // program folder.
  EXPECT_EQ(ReadConfigValue(kProgram, file_, "lang", false), "pl");
  EXPECT_EQ(ReadConfigValue(kProgram, file_, "none", false), "");
}

TEST_F(ConfigDirs, DeleteTakesOnlyTheProgramsOwnFolder) {
  EXPECT_TRUE(DeleteConfigFolder(kProgram));  // never existed

  const std::string outside = root_ + "/outside";
  Put(outside + "/precious.txt", "keep");
  Put(UserFolder() + "sub/deeper/a.ini", "x");
  Put(UserFolder() + "b.ini", "y");
  fs::create_directory_symlink(outside, UserFolder() + "sub/link");
  Put(root_ + "/Quillmark Media/Sibling/c.ini", "z");

  // These names would point at the shared parent folder or beyond the program's own one:
  // "Tallyscope/.." is the parent, which also holds Sibling.
  for (const char* refused : {"", ".", "..", "Tallyscope/..", "../Quillmark Media"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(DeleteConfigFolder(refused));
  }
  EXPECT_TRUE(fs::exists(UserFolder() + "b.ini"));

  EXPECT_TRUE(DeleteConfigFolder(kProgram));
  EXPECT_FALSE(fs::exists(fs::symlink_status(UserFolder())));
  EXPECT_EQ(Slurp(outside + "/precious.txt"), "keep");  // the link was not followed
  EXPECT_TRUE(fs::exists(root_ + "/Quillmark Media/Sibling/c.ini"));

  // A link in place of the folder goes as a link.
  fs::create_directory_symlink(outside, root_ + "/Quillmark Media/Tallyscope");
  EXPECT_TRUE(DeleteConfigFolder(kProgram));
  // symlink_status looks at the link itself, while a plain exists would follow it and answer for
  // the target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/Quillmark Media/Tallyscope")));
  EXPECT_EQ(Slurp(outside + "/precious.txt"), "keep");
}

TEST_F(ConfigDirs, SaverPrefersOnePlaceAndFallsBack) {
  {
    TConfigSaver none;
    EXPECT_FALSE(none.LoadWithPreference(file_, kProgram, true));
    EXPECT_FALSE(none.LoadWithPreference(file_, kProgram, false));
    EXPECT_EQ(none.SectionCount(), 0);
  }

  TConfigSaver user;
  user.WriteString("s", "from", "user");
  user.WriteString("s", "only_user", "1");
  ASSERT_TRUE(user.SaveToConfigFolder(file_, kProgram));  // makes the folder
  // Pins the bytes on disk: the section line, then the keys in the order written, each line ended
  // by CR LF.
  EXPECT_EQ(Slurp(User()), "[s]\r\nfrom=user\r\nonly_user=1\r\n");
  {
    TConfigSaver loaded;
    EXPECT_TRUE(loaded.LoadWithPreference(file_, kProgram, true));  // falls back
    EXPECT_EQ(loaded.ReadString("s", "from", ""), "user");
  }

  TConfigSaver portable;
  portable.WriteString("s", "from", "portable");
  ASSERT_TRUE(portable.SaveToProgramFolder(file_));
  for (const bool programFirst : {true, false}) {
    TConfigSaver loaded;
    EXPECT_TRUE(loaded.LoadWithPreference(file_, kProgram, programFirst));
    EXPECT_EQ(loaded.ReadString("s", "from", ""), programFirst ? "portable" : "user");
    // The second place is not merged over the first.
    EXPECT_EQ(loaded.ReadString("s", "only_user", "-"), programFirst ? "-" : "1");
  }

  TConfigSaver direct;
  EXPECT_TRUE(direct.LoadFromProgramFolder(file_));
  // The second load into the same object overwrites shared keys, so the order of the two calls
  // decides that "from" is "user".
  EXPECT_TRUE(direct.LoadFromConfigFolder(file_, kProgram));  // merges
  EXPECT_EQ(direct.ReadString("s", "from", ""), "user");
  EXPECT_FALSE(direct.LoadFromConfigFolder(file_, "Other"));
  EXPECT_FALSE(direct.SaveToConfigFolder("", kProgram));
}

}  // namespace
}  // namespace tally
