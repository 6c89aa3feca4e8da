/*
 * Compares what the program learns about its surroundings with facts obtained another way: the
 * running test executable, a temporary folder with a file and links, and the output of the findmnt
 * tool. Where the machine cannot supply the fact, the test is skipped and does not fail.
 */
#include "core/QKLPlatform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace tally;

TEST(QKLPlatform, ProgramFolderHoldsTheRunningExecutable) {
  const std::string folder = GetProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ('/', folder.back());
  EXPECT_TRUE(FolderExists(folder));
  const TStrArray params = GetCommandLineParams();
  ASSERT_FALSE(params.empty());
  // If the program was started without a folder in its name, rfind gives npos, and adding 1 wraps
  // to 0, so the whole string is kept. The program folder ends in "/", so the two parts join
  // directly.
  const std::string self = params[0].substr(params[0].rfind('/') + 1);
  struct stat st {};
  EXPECT_EQ(0, stat((folder + self).c_str(), &st)) << folder << self;
  EXPECT_FALSE(IsRunningFromZipArchive());
}

TEST(QKLPlatform, FolderExists) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string root = dir.path().toStdString();
  QFile file(dir.filePath("file.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_EQ(0, symlink(root.c_str(), (root + "/link").c_str()));

  EXPECT_TRUE(FolderExists(root));
  EXPECT_TRUE(FolderExists(root + "/"));
  EXPECT_TRUE(FolderExists(root + "/link"));  // a link to a folder counts
  EXPECT_TRUE(FolderExists("/"));
  EXPECT_FALSE(FolderExists(root + "/file.txt"));
  EXPECT_FALSE(FolderExists(root + "/missing"));
  EXPECT_FALSE(FolderExists(""));
  // The five bytes hold a NUL after the slash. A C call would see only "/", which exists, so the
  // NUL has to be noticed before the path is passed on.
  EXPECT_FALSE(FolderExists(std::string("/\0tmp", 5)));

  ASSERT_EQ(0, symlink((root + "/file.txt").c_str(), (root + "/filelink").c_str()));
  EXPECT_TRUE(FileExists(root + "/file.txt"));
  EXPECT_TRUE(FileExists(root + "/filelink"));  // links are followed
  EXPECT_FALSE(FileExists(root));
  EXPECT_FALSE(FileExists(root + "/missing"));
  EXPECT_FALSE(FileExists(""));
}

TEST(QKLPlatform, CommandLineParams) {
  const TStrArray params{"prog", "-a", "b c"};
  EXPECT_TRUE(HasCommandLineParam("-a", params));
  EXPECT_TRUE(HasCommandLineParam("b c", params));
  EXPECT_FALSE(HasCommandLineParam("prog", params));  // the program itself is not a parameter
  EXPECT_FALSE(HasCommandLineParam("-A", params));
  EXPECT_FALSE(HasCommandLineParam("-", params));
  EXPECT_FALSE(HasCommandLineParam("x", {}));
  // Without a list, the parameters of the running process are searched.
  EXPECT_FALSE(HasCommandLineParam("no-such-parameter-given"));
}

TEST(QKLPlatform, ShortPathIsThePath) {
  // The blanks, the plus sign and the four-letter extension would not survive a real 8.3 name; the
  // path comes back as it is.
  EXPECT_EQ("/home/me/My Tool+/readme first.text", GetShortPath83("/home/me/My Tool+/readme first.text"));
}

TEST(QKLPlatform, VolumeNameIsTheFileSystemLabel) {
  EXPECT_EQ("", GetDriveVolumeName(""));
  EXPECT_EQ("", GetDriveVolumeName("/no/such/path/anywhere"));

  const std::string folder = QDir::currentPath().toStdString();
  QProcess findmnt;
  // With -T findmnt looks up the file system that holds the folder, and -n leaves out the heading,
  // so only the label and a line end are printed.
  findmnt.start("findmnt", {"-no", "LABEL", "-T", QString::fromStdString(folder)});
  if (!findmnt.waitForFinished(10000) || findmnt.exitCode() != 0) GTEST_SKIP() << "findmnt unavailable";
  const std::string label = findmnt.readAllStandardOutput().trimmed().toStdString();
  if (label.empty()) GTEST_SKIP() << "the file system of " << folder << " has no label";
  EXPECT_EQ(label, GetDriveVolumeName(folder));
}
