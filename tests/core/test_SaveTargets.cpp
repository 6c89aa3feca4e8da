// Every file writer of the core library saves the same way (TSaveFile): on
// a full disk it fails with the system's reason, keeps the old file whole
// and leaves nothing else behind; a dangling symbolic link gets its target
// written and stays a link; a link into a missing folder fails for every
// format with the reason; a process killed during a save leaves no
// temporary file.
//
// The full disk is a small tmpfs of the test's own, which needs the right
// to mount (CI runs as root); elsewhere those tests are skipped.
#include "core/QKLDocDIF.h"
#include "core/QKLDocODSMinimal.h"
#include "core/QKLDocXLSXMinimal.h"
#include "core/QKLImageAndPrintObj.h"
#include "core/QKLPlatform.h"
#include "core/QKLTextFiles.h"
#include "core/QKLZIPObjects.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "DocWriterTestSupport.h"

namespace tally {
namespace {

using testing::Slurp;
using testing::Spit;

int gArgc = 1;
char gName[] = "test_core";
char* gArgv[] = {gName, nullptr};
std::unique_ptr<QGuiApplication> gApp;

// Names in a folder.
std::set<std::string> Entries(const std::string& AFolder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(AFolder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Text that does not compress: hexadecimal noise in lines.
std::string Noise(size_t ABytes, unsigned ASeed = 7) {
  std::mt19937 random(ASeed);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  while (text.size() < ABytes) {
    for (int k = 0; k < 60; ++k) text += kHex[random() % 16];
    text += "\r\n";
  }
  return text;
}

TStrArray2D NoiseRows(size_t ARows) {
  TStrArray2D rows;
  const std::string noise = Noise(ARows * 130);
  for (size_t r = 0; r < ARows; ++r) rows.push_back({noise.substr(r * 124, 60), noise.substr(r * 124 + 62, 60)});
  return rows;
}

// One writer of each kind: Write saves to the path and sets the system's
// error number of a failure. Large: its file is well above 16 KiB.
struct TWriter {
  const char* Name;
  std::function<bool(const std::string&, int&)> Write;
  bool Large = true;
};

std::vector<TWriter> Writers() {
  return {
      {"text UTF-8",
       [](const std::string& APath, int& AError) {
         return WriteTextFile(Noise(200 * 1024), APath, kCodeUTF8, false, false, &AError);
       }},
      {"text UTF-16",
       [](const std::string& APath, int& AError) {
         return WriteTextFile(Noise(200 * 1024), APath, kCodeUTF16LE, true, false, &AError);
       }},
      {"DIF",
       [](const std::string& APath, int& AError) {
         TDocDIF doc;
         doc.SetData(NoiseRows(2000));
         const bool ok = doc.SaveToFile(APath);
         AError = doc.LastError();
         return ok;
       }},
      {"XLSX",
       [](const std::string& APath, int& AError) {
         TDocXLSXMinimal doc;
         doc.SetData(NoiseRows(2000));
         const bool ok = doc.SaveToFile(APath);
         AError = ZipSaveErrorNumber(doc.LastError(), doc.LastSystemError());
         return ok;
       }},
      {"ODS",
       [](const std::string& APath, int& AError) {
         TDocODSMinimal doc;
         doc.SetData(NoiseRows(2000));
         const bool ok = doc.SaveToFile(APath);
         AError = ZipSaveErrorNumber(doc.LastError(), doc.LastSystemError());
         return ok;
       }},
      {"ZIP, a member deflated on its own thread",
       [](const std::string& APath, int& AError) {
         static const std::string kNoise = Noise(6 * 1024 * 1024);
         TZipError error = zipErrNone;
         int system = 0;
         const bool ok = WriteZipFileAtomically(
             APath,
             [](TZipWriter& AWriter) {
               if (!AWriter.BeginMember("big", false)) return false;
               for (size_t at = 0; at < kNoise.size(); at += 64 * 1024) {
                 if (!AWriter.Write(std::string_view(kNoise).substr(at, 64 * 1024))) return false;
               }
               return AWriter.EndMember();
             },
             error, &system);
         AError = ZipSaveErrorNumber(error, system);
         return ok;
       }},
      {"BMP",
       [](const std::string& APath, int& AError) {
         auto picture = TImageAndPrintObj::CreateImage(300, 300, 0x00FFFFFF);
         const bool ok = picture->SaveAsBMP(APath);
         AError = picture->LastSaveError();
         return ok;
       }},
      {"PNG",
       [](const std::string& APath, int& AError) {
         auto picture = TImageAndPrintObj::CreateImage(30, 30, 0x00FFFFFF);
         const bool ok = picture->SaveAsPNG(APath);
         AError = picture->LastSaveError();
         return ok;
       },
       false},
      {"JPG",
       [](const std::string& APath, int& AError) {
         auto picture = TImageAndPrintObj::CreateImage(30, 30, 0x00FFFFFF);
         const bool ok = picture->SaveAsJPG(APath);
         AError = picture->LastSaveError();
         return ok;
       },
       false},
  };
}

class SaveTargets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) gApp = std::make_unique<QGuiApplication>(gArgc, gArgv);
  }
  static void TearDownTestSuite() { gApp.reset(); }
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  void TearDown() override {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }

  std::string Path(const std::string& AName) const { return dir_.path().toStdString() + "/" + AName; }

  // A tmpfs of AKiB at folder "fs" of the test's folder; false when the
  // system refuses to mount it.
  bool MountSmallFileSystem(int AKiB) {
    folder_ = Path("fs");
    std::filesystem::create_directory(folder_);
    const std::string options = "size=" + std::to_string(AKiB) + "k,mode=0755";
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    return mounted_;
  }

  // Fills the mounted file system until about ABytes are left.
  void FillLeaving(size_t ABytes) {
    struct statvfs fs {};
    ASSERT_EQ(0, ::statvfs(folder_.c_str(), &fs));
    const size_t free = static_cast<size_t>(fs.f_bavail) * fs.f_bsize;
    ASSERT_GT(free, ABytes);
    Spit(folder_ + "/filler", std::string(free - ABytes, 'f'));
  }

  QTemporaryDir dir_;
  std::string folder_;
  bool mounted_ = false;
};

TEST_F(SaveTargets, AFullDiskKeepsTheOldFileAndSaysWhy) {
  if (!MountSmallFileSystem(600)) GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
  const std::string target = folder_ + "/out";
  const std::string old = "the old file, whole\n";
  for (const TWriter& writer : Writers()) {
    if (!writer.Large) continue;  // PNG and JPG share the BMP's way of saving
    SCOPED_TRACE(writer.Name);
    std::filesystem::remove(folder_ + "/filler");
    Spit(target, old);
    FillLeaving(16 * 1024);
    int error = -1;
    EXPECT_FALSE(writer.Write(target, error));
    EXPECT_EQ(ENOSPC, error) << SystemErrorText(error);
    EXPECT_EQ(old, Slurp(target));
    EXPECT_EQ((std::set<std::string>{"filler", "out"}), Entries(folder_));
  }
}

TEST_F(SaveTargets, ADanglingLinkGetsItsTargetAndStays) {
  for (const TWriter& writer : Writers()) {
    SCOPED_TRACE(writer.Name);
    const std::string link = Path("link");
    std::filesystem::remove(link);
    std::filesystem::remove(Path("target"));
    std::filesystem::create_symlink("target", link);  // relative, in the link's folder
    int error = -1;
    EXPECT_TRUE(writer.Write(link, error)) << SystemErrorText(error);
    EXPECT_EQ(0, error);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_GT(std::filesystem::file_size(Path("target")), 0u);
    // A second save replaces the target, not the link.
    EXPECT_TRUE(writer.Write(link, error));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }
}

TEST_F(SaveTargets, ALinkIntoAMissingFolderFailsWithTheReason) {
  for (const TWriter& writer : Writers()) {
    SCOPED_TRACE(writer.Name);
    const std::string link = Path("link");
    std::filesystem::remove(link);
    std::filesystem::create_symlink(Path("gone/target"), link);
    int error = -1;
    EXPECT_FALSE(writer.Write(link, error));
    EXPECT_EQ(ENOENT, error);
    EXPECT_FALSE(std::filesystem::exists(Path("gone")));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }
  // The archive packer too, which refuses only existing targets.
  Spit(Path("member.xml"), "<x/>");
  TZipperFilelist zipper(Path("link"), {Path("member.xml")});
  EXPECT_FALSE(zipper.Zip());
  EXPECT_EQ(ENOENT, zipper.LastSystemError());
  std::filesystem::remove(Path("link"));
  std::filesystem::create_symlink("archive.zip", Path("link"));
  TZipperFilelist again(Path("link"), {Path("member.xml")});
  EXPECT_TRUE(again.Zip());
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link")));
  EXPECT_TRUE(std::filesystem::is_regular_file(Path("archive.zip")));
}

TEST_F(SaveTargets, ResolveSaveTarget) {
  std::filesystem::create_directory(Path("sub"));
  std::filesystem::create_symlink("sub/second", Path("first"));  // a chain: first -> sub/second -> ../final
  std::filesystem::create_symlink("../final", Path("sub/second"));
  std::filesystem::create_symlink("loop", Path("loop"));
  std::string target;
  int error = -1;
  EXPECT_TRUE(ResolveSaveTarget(Path("plain"), target, error));
  EXPECT_EQ(Path("plain"), target);
  EXPECT_TRUE(ResolveSaveTarget(Path("first"), target, error));
  EXPECT_EQ(Path("sub/../final"), target);
  EXPECT_FALSE(ResolveSaveTarget(Path("loop"), target, error));
  EXPECT_EQ(ELOOP, error);
  EXPECT_FALSE(ResolveSaveTarget(Path("sub"), target, error));
  EXPECT_EQ(EISDIR, error);
  EXPECT_FALSE(ResolveSaveTarget(Path("none/x"), target, error));
  EXPECT_EQ(ENOENT, error);
  EXPECT_EQ("No such file or directory", SystemErrorText(ENOENT));
  EXPECT_EQ("", SystemErrorText(0));
}

TEST_F(SaveTargets, ReplacingKeepsPermissionsAndDiscardingKeepsTheOldFile) {
  const std::string target = Path("kept");
  Spit(target, "old");
  ASSERT_EQ(0, ::chmod(target.c_str(), 0640));
  {
    TSaveFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Write("never"));
  }  // not committed: discarded
  EXPECT_EQ("old", Slurp(target));
  TSaveFile file;
  ASSERT_TRUE(file.Open(target));
  ASSERT_TRUE(file.Write("new content"));
  ASSERT_TRUE(file.WriteAt(0, "N", 1));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ("New content", Slurp(target));
  struct stat st {};
  ASSERT_EQ(0, ::stat(target.c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
  EXPECT_EQ((std::set<std::string>{"kept"}), Entries(dir_.path().toStdString()));
  // A failure told from outside stops the commit.
  TSaveFile failed;
  ASSERT_TRUE(failed.Open(target));
  failed.Fail(EIO);
  EXPECT_FALSE(failed.Commit());
  EXPECT_EQ(EIO, failed.Error());
  EXPECT_EQ("New content", Slurp(target));
}

// Without the suite's application: the child of fork only writes and dies.
TEST(SaveFile, AKilledSaveLeavesNoTemporaryFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string target = dir.path().toStdString() + "/killed.txt";
  Spit(target, "old");
  for (int run = 0; run < 5; ++run) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TTextFileWriter writer(target, kCodeUTF8, false);
      writer.Write(std::string(3 * 1024 * 1024, 'x'));  // on the disk, not committed
      ::raise(SIGKILL);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFSIGNALED(status));
  }
  EXPECT_EQ("old", Slurp(target));
  EXPECT_EQ((std::set<std::string>{"killed.txt"}), Entries(dir.path().toStdString()));
}

}  // namespace
}  // namespace tally
