/*
 * Exercises the single-instance manager from the bytes of its protocol up to whole handovers. The
 * plain tests check frame encoding, names and the choice of folder. The fixture tests run a first
 * and a later manager inside one process, over a real lock, socket and count file in a temporary
 * XDG_RUNTIME_DIR. A manager takes its role when IsOtherInstanceRunning is called, not when it is
 * constructed, so a test can build one just to ask for its paths. The callbacks of the first
 * manager have run by the time that call on the later one returns, so what they recorded can be
 * checked at once.
 */
#include "app/QKLInstanceManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace tally {
namespace {

// Big-endian, whatever the machine's byte order: the highest byte is shifted out first. For
// example 380329 becomes 00 05 CD A9.
std::string U32(uint32_t AValue) {
  std::string r(4, '\0');
  for (int i = 0; i < 4; ++i)
    r[static_cast<std::size_t>(i)] = static_cast<char>(AValue >> (24 - 8 * i));
  return r;
}

// A frame from its payload parts.
std::string Frame(const std::string& APayload) {
  // The length counts the payload but not its own four bytes, so Frame(U32(1134)) is eight bytes
  // long and starts with 00 00 00 04.
  return U32(static_cast<uint32_t>(APayload.size())) + APayload;
}

TEST(InstanceFrame, EncodedFramesDecodeExactly) {
  // The arguments cover a space, a two-byte UTF-8 letter and an empty string. The frame takes 12
  // bytes of header, then 9, 7, 10 and 4 bytes for the arguments: 42 in total, so the length field
  // says 38.
  const TInstanceFrame frame{kInstanceMessageParams, {"a.txt", "x y", "\xC3\xBC.txt", ""}};
  const std::string bytes = EncodeInstanceFrame(frame);
  // The layout of the protocol: length, type, count, length-prefixed strings.
  EXPECT_EQ(bytes.substr(0, 12),
            U32(static_cast<uint32_t>(bytes.size() - 4)) + U32(380329) + U32(4));
  // The first argument starts right after the 12 header bytes and takes 4 bytes of length plus 5
  // letters.
  EXPECT_EQ(bytes.substr(12, 9), U32(5) + "a.txt");
  TInstanceFrame out;
  std::size_t consumed = 0;
  // The extra bytes stand for the start of another frame in the same stream. Decoding has to stop
  // at the end of the first one and report its size in consumed, so that a reader knows where to
  // go on.
  ASSERT_EQ(DecodeInstanceFrame(bytes + "next", out, consumed), ifrComplete);
  EXPECT_EQ(consumed, bytes.size());
  EXPECT_EQ(out.MessageType, kInstanceMessageParams);
  EXPECT_EQ(out.Arguments, frame.Arguments);
  // A socket may deliver a frame in pieces. Each shorter prefix, from no bytes up to one byte
  // short, must therefore read as incomplete and not as malformed, or a slow sender would be cut
  // off.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_EQ(DecodeInstanceFrame(bytes.substr(0, cut), out, consumed), ifrIncomplete) << cut;
}

TEST(InstanceFrame, MalformedFramesAreRejected) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The first case is a bare length field: it must be refused from those four bytes alone, without
  // waiting for 2 MiB to arrive. The others carry a complete payload whose content contradicts
  // itself or breaks a limit, so more data could not mend them. A count of 1000, for instance,
  // would need 4000 bytes for the length fields alone, but nothing follows it.
  const Case cases[] = {
      {"over the frame limit", U32(2 * 1024 * 1024)},
      {"shorter than a header", Frame(U32(1134))},
      {"unknown type", Frame(U32(7) + U32(0))},
      {"count beyond the frame", Frame(U32(380329) + U32(1000))},
      {"argument beyond the frame", Frame(U32(380329) + U32(1) + U32(50) + "abc")},
      {"argument over its limit",
       Frame(U32(380329) + U32(1) + U32(70000) + std::string(70000, 'a'))},
      {"bytes left over", Frame(U32(1134) + U32(0) + "x")},
  };
  for (const Case& c : cases) {
    TInstanceFrame out;
    std::size_t consumed = 0;
    EXPECT_EQ(DecodeInstanceFrame(c.bytes, out, consumed), ifrMalformed) << c.name;
  }
  // One matching argument at any position is enough. The comparison is case-sensitive and needs
  // the dash.
  EXPECT_TRUE(IsBatchArguments({"a", "-batch"}));
  EXPECT_TRUE(IsBatchArguments({"-cl"}));
  EXPECT_FALSE(IsBatchArguments({"-Batch", "batch"}));
}

TEST(InstanceNames, NamesCarryTheProgramIdAndTheUser) {
  const std::string m = InstanceBaseName("Tally-scope 2", 'M');
  const std::string f = InstanceBaseName("Tally-scope 2", 'F');
  // Letters are put in upper case, and the hyphen and the space are dropped: "Tally-scope 2" gives
  // the 11 characters TALLYSCOPE2 after the three of the prefix. The kind letter therefore sits at
  // index 14.
  EXPECT_EQ(m.substr(0, 14), "QKMTALLYSCOPE2");
  EXPECT_EQ(m[14], 'M');
  EXPECT_EQ(f[14], 'F');
  // Apart from the kind letter the tails agree, so both names belong to the same program and user.
  EXPECT_EQ(m.substr(15), f.substr(15));
  EXPECT_NE(m.find("-" + std::to_string(::getuid())), std::string::npos);
}

// Runs the event loop until ADone or five seconds passed.
template <typename F>
void SpinUntil(F&& ADone) {
  // Running out of time is not reported, so the caller has to check its condition again
  // afterwards.
  QDeadlineTimer deadline(5000);
  while (!ADone() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Each test gets a fresh runtime folder, so no lock or socket is left over from another one. The
// managers are locals of the test body and are destroyed before the members that their callbacks
// write to.
class InstanceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* v = std::getenv("XDG_RUNTIME_DIR");
    // An unset variable is kept apart from an empty one, so that TearDown can remove it again
    // instead of setting it to nothing.
    saved_ = v ? std::optional<std::string>(v) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", dir.path().toUtf8().constData(), 1);
  }
  void TearDown() override {
    if (saved_)
      ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }
  // The first instance, recording what it receives.
  std::unique_ptr<TInstanceManager> StartFirst() {
    auto first = std::make_unique<TInstanceManager>("Tallyscope", nullptr, TStrArray{});
    // The callbacks are in place before the query below makes this manager the first instance and
    // able to receive.
    first->OnNewInstanceParams = [this](const TStrArray& AParams, bool ABatch) {
      received.push_back(AParams);
      batches.push_back(ABatch);
    };
    first->OnNewInstanceNotification = [this] { ++notifications; };
    EXPECT_FALSE(first->IsOtherInstanceRunning());
    EXPECT_TRUE(first->IsFirstInstance());
    return first;
  }
  std::unique_ptr<TInstanceManager> Later(TStrArray AArgs) {
    auto later = std::make_unique<TInstanceManager>("Tallyscope", nullptr, std::move(AArgs));
    // The notification is switched on here because the tests count it. Whether it arrives then
    // depends on the arguments, as the batch test shows.
    later->SetEnableNewInstanceNotifyProc(true);
    later->SetSetFirstInstanceToForeground(false);
    return later;
  }

  QTemporaryDir dir;
  std::vector<TStrArray> received;
  std::vector<bool> batches;
  int notifications = 0;

 private:
  std::optional<std::string> saved_;
};

TEST_F(InstanceManagerTest, ALaterInstanceHandsOverItsArguments) {
  auto first = StartFirst();
  auto later = Later({"a.txt", "x y", "\xC3\xBC.txt"});
  EXPECT_TRUE(later->IsOtherInstanceRunning());
  EXPECT_FALSE(later->IsFirstInstance());
  // Both managers live in this process, so the handle reported for the first instance is our own
  // process id.
  EXPECT_EQ(later->HandleOfFirstInstance(), QCoreApplication::applicationPid());
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (TStrArray{"a.txt", "x y", "\xC3\xBC.txt"}));
  EXPECT_FALSE(batches[0]);
  EXPECT_EQ(notifications, 1);

  // The count: 2 while both run, 1 after the later one is gone.
  EXPECT_EQ(first->InstanceCount(), 2);
  // Destroying the manager is what takes it out of the count.
  later.reset();
  EXPECT_EQ(first->InstanceCount(), 1);
}

TEST_F(InstanceManagerTest, BatchStartsSendNoNotification) {
  auto first = StartFirst();
  // A batch start still hands over its arguments, marked by the batch flag. It is just the
  // notification that is left out.
  auto batch = Later({"-batch"});
  EXPECT_TRUE(batch->IsOtherInstanceRunning());
  EXPECT_EQ(notifications, 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(batches[0]);

  // Without arguments: the notification, but no parameter frame.
  auto plain = Later({});
  EXPECT_TRUE(plain->IsOtherInstanceRunning());
  // True with nothing to send: having no arguments counts as success, and received keeps the
  // single entry of the batch start.
  EXPECT_TRUE(plain->SendParamsToFirstInstance());
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(InstanceManagerTest, MalformedAndOversizedFramesAreDropped) {
  auto first = StartFirst();
  // One frame fails on its length, with 64 KiB of data behind it, the other on an unknown type
  // although its layout is sound.
  for (const std::string& bytes :
       {U32(2 * 1024 * 1024) + std::string(64 * 1024, 'x'), Frame(U32(99) + U32(0))}) {
    // A raw socket is used because the manager's own encoder would not produce such bytes.
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(first->ServerName()));
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // The server ends the connection itself. The loop has to run here, since server and client
    // share this thread.
    SpinUntil([&] { return socket.state() != QLocalSocket::ConnectedState; });
    EXPECT_NE(socket.state(), QLocalSocket::ConnectedState);
    EXPECT_EQ(socket.bytesAvailable(), 0);
  }
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(notifications, 0);
  // The server still serves well-formed frames afterwards.
  auto later = Later({"b.txt"});
  EXPECT_TRUE(later->IsOtherInstanceRunning());
  ASSERT_EQ(received.size(), 1u);
}

TEST_F(InstanceManagerTest, AFirstInstanceThatNeverAnswersIsGivenUp) {
  // The probe just supplies the paths. It takes no lock, which is why the test can lock the file
  // itself on the next lines.
  TInstanceManager probe("Tallyscope", nullptr, {});
  QLockFile lock(QString::fromStdString(probe.LockPath()));
  ASSERT_TRUE(lock.tryLock(0));
  QLocalServer mute;  // accepts, never answers
  // On Unix, listening fails when a socket file of that name already exists, so any such file is
  // cleared first.
  QLocalServer::removeServer(QString::fromStdString(probe.ServerName()));
  ASSERT_TRUE(mute.listen(QString::fromStdString(probe.ServerName())));

  auto later = Later({"a.txt"});
  // The lock is held and the connection succeeds, but no reply comes. The start must then report
  // no other instance instead of hanging on it.
  EXPECT_FALSE(later->IsOtherInstanceRunning());
}

TEST_F(InstanceManagerTest, AStaleServerAfterACrashIsReplaced) {
  TInstanceManager probe("Tallyscope", nullptr, {});
  // A socket file left behind, with no lock held.
  QFile stale(QString::fromStdString(probe.ServerName()));
  // An ordinary file at the socket's path blocks listening just as a dead socket would. With the
  // lock free, the first instance may clear it away.
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  auto first = StartFirst();
  auto later = Later({"c.txt"});
  EXPECT_TRUE(later->IsOtherInstanceRunning());
  EXPECT_EQ(received.size(), 1u);
  // After the first instance ends, the next start is the first again.
  later.reset();
  first.reset();
  auto next = Later({});
  EXPECT_FALSE(next->IsOtherInstanceRunning());
  EXPECT_TRUE(next->IsFirstInstance());
  EXPECT_EQ(next->InstanceCount(), 1);
}

// Another user's link in the place of the count file: the instances count
// past it, and the file it points to stays as it was.
TEST_F(InstanceManagerTest, ACountFileThatIsALinkLeavesItsTargetAlone) {
  QTemporaryDir elsewhere;
  const std::string victim = elsewhere.path().toStdString() + "/profile";
  { std::ofstream(victim) << "keep me\n"; }
  TInstanceManager probe("Tallyscope", nullptr, {});
  // The link is there before any manager starts, so the first instance already meets it when it
  // begins to count.
  ASSERT_EQ(::symlink(victim.c_str(), probe.CountPath().c_str()), 0);

  auto first = StartFirst();
  auto later = Later({"a.txt"});
  EXPECT_TRUE(later->IsOtherInstanceRunning());
  later.reset();
  first.reset();
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me\n");
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it. The managers must neither write
  // through the link nor replace it.
  ASSERT_EQ(::lstat(probe.CountPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// The folder of the lock, socket and count file is one that no other user
// can write into: a runtime folder that is not private is passed over for
// a private folder of our own in the temp folder, and a folder of that name
// that is not ours (or not private) is refused.
TEST(InstanceFolder, OnlyPrivateFoldersAreUsed) {
  // The destructor restores the variable even when a failed ASSERT leaves the test early, which a
  // plain TEST has no TearDown for.
  struct SavedEnv {
    const char* name;
    std::optional<std::string> value;
    explicit SavedEnv(const char* AName) : name(AName) {
      if (const char* v = std::getenv(AName)) value = v;
    }
    ~SavedEnv() {
      if (value)
        ::setenv(name, value->c_str(), 1);
      else
        ::unsetenv(name);
    }
  } savedRuntime("XDG_RUNTIME_DIR"), savedTmp("TMPDIR");
  QTemporaryDir root;
  const std::string base = root.path().toStdString();
  const std::string tmp = base + "/tmp";
  ASSERT_EQ(::mkdir(tmp.c_str(), 01777), 0);
  // The umask may have removed bits from the mode given to mkdir, so it is set again explicitly.
  ASSERT_EQ(::chmod(tmp.c_str(), 01777), 0);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  // The program id appears in lower case without hyphen and space. For user 1000 the folder is
  // qkm-tallyscope2-1000.
  const std::string own = tmp + "/qkm-tallyscope2-" + std::to_string(::getuid());

  const std::string privateRun = base + "/run";
  const std::string openRun = base + "/open";
  const std::string linkRun = base + "/link";
  ASSERT_EQ(::mkdir(privateRun.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(openRun.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(openRun.c_str(), 0755), 0);
  // The link leads to a folder that would be accepted under its own path, so being a link is the
  // sole reason for refusing it.
  ASSERT_EQ(::symlink(privateRun.c_str(), linkRun.c_str()), 0);
  struct Case {
    const char* name;
    std::optional<std::string> runtime;
    std::string expected;
  };
  const Case cases[] = {
      {"a private runtime folder", privateRun, privateRun},
      {"no runtime folder", std::nullopt, own},
      {"a runtime folder others can read", openRun, own},
      {"a runtime folder that is a link", linkRun, own},
      {"a relative runtime folder", std::string("run"), own},
  };
  for (const Case& c : cases) {
    if (c.runtime)
      ::setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceRuntimeFolder("Tally-Scope 2"), c.expected) << c.name;
  }
  struct stat st {};
  ASSERT_EQ(::lstat(own.c_str(), &st), 0);
  // The fallback folder was not made by the test but by the calls above, and it must be open to
  // its owner alone.
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  // Our folder's name taken by something that is not a private folder.
  ::unsetenv("XDG_RUNTIME_DIR");
  // rmdir fails on a folder with content, so this also shows that choosing the folder puts nothing
  // into it.
  ASSERT_EQ(::rmdir(own.c_str()), 0);
  ASSERT_EQ(::symlink(privateRun.c_str(), own.c_str()), 0);
  EXPECT_EQ(InstanceRuntimeFolder("Tally-Scope 2"), "") << "a link";
  ASSERT_EQ(::unlink(own.c_str()), 0);
  ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
  EXPECT_EQ(InstanceRuntimeFolder("Tally-Scope 2"), "") << "open to everyone";
  // Without a folder the manager runs alone: no lock, no server, no count.
  TInstanceManager alone("Tally-Scope 2", nullptr, {"a.txt"});
  EXPECT_FALSE(alone.IsOtherInstanceRunning());
  // Neither first nor later: code that asks one of the two questions must not infer the other
  // answer from it.
  EXPECT_FALSE(alone.IsFirstInstance());
  EXPECT_EQ(alone.InstanceCount(), 0);
  EXPECT_EQ(::rmdir(own.c_str()), 0) << "nothing was written into it";
}

}  // namespace
}  // namespace tally
