/*
 * Lets the running copies of one program find each other. The process that gets the lock file
 * becomes the first instance and listens on a local socket beside it; a later one sends it frames
 * (notify, bring to front, arguments) and waits for a reply byte. IsOtherInstanceRunning makes
 * this choice and does the sending, while AcceptConnections and HandleFrame serve the receiving
 * side. A count file keeps the number of instances, set or raised on entry and lowered by the
 * destructor.
 */
#include "app/QKLInstanceManager.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QtDebug>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace tally {

namespace {

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

// Whether the peer of a connected local socket runs as our user.
bool PeerIsSameUser(QLocalSocket* ASocket) {
  struct ucred cred {};
  socklen_t len = sizeof(cred);
  const int fd = static_cast<int>(ASocket->socketDescriptor());
  // A closed socket has no descriptor, and then, as when the query fails, the peer counts as a
  // stranger.
  if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::getuid();
}

}  // namespace

// ---------------------------------------------------------------------------
// TInstanceManager
// ---------------------------------------------------------------------------

TInstanceManager::TInstanceManager(const std::string& AProgID, QWidget* AWindow,
                                   TStrArray AArguments)
    : progID_(AProgID), window_(AWindow), arguments_(std::move(AArguments)) {
  const std::string folder = InstanceRuntimeFolder(progID_);
  if (folder.empty()) return;  // no private folder: no exchange (IsOtherInstanceRunning)
  lockPath_ = folder + "/" + InstanceBaseName(progID_, 'M') + ".lock";
  serverName_ = folder + "/" + InstanceBaseName(progID_, 'M') + ".socket";
  countPath_ = folder + "/" + InstanceBaseName(progID_, 'F') + ".count";
}

// The lock goes last. Released before the count was lowered, it would let a new first instance
// write 1, which this one would then turn into 0.
TInstanceManager::~TInstanceManager() {
  if (server_) {
    server_->close();
    server_.reset();
  }
  if (counted_) AddToCount(-1);
  if (lock_) lock_->unlock();
}

bool TInstanceManager::IsFirstInstance() const { return server_ && server_->isListening(); }

// A missing file, a link or text that is no number all read as 0. No lock is taken here, so
// AddToCount can call this while it holds the count lock.
int TInstanceManager::InstanceCount() const {
  if (countPath_.empty()) return 0;
  const int fd = ::open(countPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32];
  const ssize_t n = ::read(fd, text, sizeof(text));
  ::close(fd);
  return n > 0 ? QByteArray(text, static_cast<qsizetype>(n)).trimmed().toInt() : 0;
}

// With ASet the value is written as it is, so a new first instance starts at 1 even if a crash
// left 3 behind; otherwise ADelta is added to the stored count.
void TInstanceManager::AddToCount(int ADelta, bool ASet) {
  if (countPath_.empty()) return;
  // Guards reading and writing as one step: two instances starting together could otherwise both
  // read 2 and both write 3. If the lock is not free within a second, the count is left unchanged.
  QLockFile countLock(Q(countPath_ + ".lock"));
  countLock.setStaleLockTime(0);
  if (!countLock.tryLock(1000)) return;
  const int value = ASet ? ADelta : InstanceCount() + ADelta;
  // Written in place and never through a link: a count file that is a link
  // (to whatever file) is left alone, and so is the file it points to.
  const int fd = ::open(countPath_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return;
  struct stat st {};
  // Emptied first, since a shorter number would leave old digits behind: "1" and a newline written
  // over 123 would leave a 3 on the next line, and InstanceCount would read that as 0.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0) {
    const QByteArray text = QByteArray::number(value) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, text.constData(), static_cast<std::size_t>(text.size()));
  }
  ::close(fd);
}

bool TInstanceManager::IsOtherInstanceRunning() {
  if (IsFirstInstance()) return false;
  if (lockPath_.empty()) {
    qWarning("Instance manager: no private runtime folder; this instance runs alone");
    return false;
  }
  lock_ = std::make_unique<QLockFile>(Q(lockPath_));
  // Only a lock whose process is gone is stale (its server is removed below).
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    firstPid_ = QCoreApplication::applicationPid();
    if (!Listen()) qWarning("Instance manager: the local server could not listen");
    AddToCount(1, true);
    counted_ = true;
    return false;
  }
  qint64 pid = 0;
  QString host, app;
  if (lock_->getLockInfo(&pid, &host, &app)) firstPid_ = pid;
  // The lock belongs to the other process; dropping our object here leaves the destructor nothing
  // to unlock.
  lock_.reset();
  AddToCount(1);
  counted_ = true;

  // Starts true so that with all messages switched off the running instance still counts as found.
  bool answered = true;
  if (enableNotify_ && !(disableNotifyForBatch_ && IsBatchArguments(arguments_))) {
    SendFrame({kInstanceMessageNotify, {}}, answered);
    if (!answered) return false;  // the first instance does not answer: start alone
  }
  if (setFirstToForeground_) {
    SendFrame({kInstanceMessageForeground, {}}, answered);
    if (!answered) return false;
  }
  if (sendParamsAutomatically_ && !arguments_.empty()) {
    SendFrame({kInstanceMessageParams, arguments_}, answered);
    if (!answered) return false;
  }
  return true;
}

bool TInstanceManager::SendParamsToFirstInstance() {
  if (arguments_.empty()) return true;
  bool answered = false;
  return SendFrame({kInstanceMessageParams, arguments_}, answered);
}

// One deadline covers connecting and waiting, so a slow connect shortens the wait for the reply.
// AAnswered tells that some byte came back, the result that this byte was 1.
bool TInstanceManager::SendFrame(const TInstanceFrame& AFrame, bool& AAnswered) {
  AAnswered = false;
  QDeadlineTimer deadline(kInstanceReplyTimeoutMs);
  QLocalSocket socket;
  socket.connectToServer(Q(serverName_));
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
  // Our arguments go to a server of our own user only.
  if (!PeerIsSameUser(&socket)) {
    socket.abort();
    return false;
  }
  const std::string bytes = EncodeInstanceFrame(AFrame);
  socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // Wait in an event loop of our own, so that a first instance living in
  // this very process (tests) is served meanwhile.
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
  // A signal only ends one pass; these conditions decide whether to wait on. Bytes are tested
  // apart from the state, so a reply followed at once by a disconnect is still read.
  while (socket.bytesAvailable() < 1 && !deadline.hasExpired() &&
         socket.state() == QLocalSocket::ConnectedState) {
    timer.start(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    loop.exec();
  }
  if (socket.bytesAvailable() < 1) return false;
  char reply = 0;
  socket.getChar(&reply);
  AAnswered = true;
  socket.disconnectFromServer();
  return reply == 1;
}

bool TInstanceManager::Listen() {
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // We hold the lock: a socket left by a crashed first instance is stale.
  QLocalServer::removeServer(Q(serverName_));
  if (!server_->listen(Q(serverName_))) {
    server_.reset();
    return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                   [this] { AcceptConnections(); });
  return true;
}

void TInstanceManager::AcceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!PeerIsSameUser(socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Holds the bytes of this one connection between reads, since a frame may arrive in pieces;
    // the handler's copy of the pointer keeps it alive.
    auto buffer = std::make_shared<std::string>();
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
      const QByteArray data = socket->readAll();
      buffer->append(data.constData(), static_cast<std::size_t>(data.size()));
      // One read may bring several frames, or one and a half: whole ones are handled in turn, and
      // the rest stays in the buffer for the next readyRead.
      for (;;) {
        TInstanceFrame frame;
        std::size_t consumed = 0;
        const TInstanceFrameResult r = DecodeInstanceFrame(*buffer, frame, consumed);
        if (r == ifrIncomplete) return;
        if (r == ifrMalformed) {
          if (!loggedMalformed_) {
            qWarning("Instance manager: a malformed message from another instance was dropped");
            loggedMalformed_ = true;
          }
          buffer->clear();
          socket->abort();
          return;
        }
        buffer->erase(0, consumed);
        // The reply leaves before the frame is handled, so a slow handler does not run the sender
        // into its timeout. It therefore confirms receipt, not that the message had an effect.
        const char ok = 1;
        socket->write(&ok, 1);
        socket->flush();
        HandleFrame(frame);
      }
    });
  }
}

void TInstanceManager::HandleFrame(const TInstanceFrame& AFrame) {
  switch (AFrame.MessageType) {
    case kInstanceMessageNotify:
      if (OnNewInstanceNotification) OnNewInstanceNotification();
      break;
    case kInstanceMessageForeground:
      BringWindowToFront(window_);
      break;
    case kInstanceMessageParams:
      if (OnNewInstanceParams)
        OnNewInstanceParams(AFrame.Arguments, IsBatchArguments(AFrame.Arguments));
      break;
    default:
      break;
  }
}

void TInstanceManager::BringWindowToFront(QWidget* AWindow) {
  if (AWindow == nullptr) return;
  // Showing alone would leave a minimized window minimized.
  if (AWindow->isMinimized()) AWindow->showNormal();
  AWindow->show();
  AWindow->raise();
  AWindow->activateWindow();
}

}  // namespace tally
