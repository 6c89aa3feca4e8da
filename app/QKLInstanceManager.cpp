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
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QtDebug>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace tally {

namespace {

// The fixed part of every name of the family; only the program id tells
// programs apart.
constexpr const char* kNameSuffix = "T7QK2M9XW4RB8ZD3LP6";

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

uint32_t ReadU32(std::string_view ABytes, std::size_t APos) {
  const auto b = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(ABytes[APos + i])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

bool KnownMessage(uint32_t AType) {
  return AType == kInstanceMessageNotify || AType == kInstanceMessageParams ||
         AType == kInstanceMessageForeground;
}

// Whether the peer of a connected local socket runs as our user.
bool PeerIsSameUser(QLocalSocket* ASocket) {
  struct ucred cred {};
  socklen_t len = sizeof(cred);
  const int fd = static_cast<int>(ASocket->socketDescriptor());
  if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::getuid();
}

}  // namespace

std::string EncodeInstanceFrame(const TInstanceFrame& AFrame) {
  QByteArray payload;
  {
    QDataStream ds(&payload, QIODevice::WriteOnly);
    ds.setVersion(QDataStream::Qt_6_4);
    ds << static_cast<quint32>(AFrame.MessageType) << static_cast<quint32>(AFrame.Arguments.size());
    for (const std::string& a : AFrame.Arguments)
      ds << QByteArray(a.data(), static_cast<qsizetype>(a.size()));
  }
  QByteArray frame;
  {
    QDataStream ds(&frame, QIODevice::WriteOnly);
    ds.setVersion(QDataStream::Qt_6_4);
    ds << static_cast<quint32>(payload.size());
  }
  frame += payload;
  return std::string(frame.constData(), static_cast<std::size_t>(frame.size()));
}

TInstanceFrameResult DecodeInstanceFrame(std::string_view ABuffer, TInstanceFrame& AFrame,
                                         std::size_t& AConsumed) {
  AConsumed = 0;
  if (ABuffer.size() < 4) return ifrIncomplete;
  const uint32_t length = ReadU32(ABuffer, 0);
  if (length > kInstanceFrameLimit || length < 8) return ifrMalformed;
  if (ABuffer.size() - 4 < length) return ifrIncomplete;
  const std::string_view payload = ABuffer.substr(4, length);
  TInstanceFrame frame;
  frame.MessageType = ReadU32(payload, 0);
  if (!KnownMessage(frame.MessageType)) return ifrMalformed;
  const uint32_t count = ReadU32(payload, 4);
  if (count > (payload.size() - 8) / 4) return ifrMalformed;
  std::size_t pos = 8;
  frame.Arguments.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (payload.size() - pos < 4) return ifrMalformed;
    const uint32_t size = ReadU32(payload, pos);
    pos += 4;
    if (size == 0xFFFFFFFFu) {  // a null byte array: an empty argument
      frame.Arguments.emplace_back();
      continue;
    }
    if (size > kInstanceArgumentLimit || size > payload.size() - pos) return ifrMalformed;
    frame.Arguments.emplace_back(payload.substr(pos, size));
    pos += size;
  }
  if (pos != payload.size()) return ifrMalformed;
  AFrame = std::move(frame);
  AConsumed = 4 + static_cast<std::size_t>(length);
  return ifrComplete;
}

bool IsBatchArguments(const TStrArray& AArguments) {
  for (const std::string& a : AArguments)
    if (a == "-cl" || a == "-batch") return true;
  return false;
}

std::string InstanceBaseName(const std::string& AProgID, char AKind) {
  return "QKM" + FilterChars(AProgID, true, true, true, true) + AKind + kNameSuffix + "-" +
         std::to_string(::getuid());
}

std::string InstanceRuntimeFolder() {
  const char* v = std::getenv("XDG_RUNTIME_DIR");
  if (v != nullptr && v[0] == '/' && QFileInfo(QString::fromLocal8Bit(v)).isDir())
    return QDir::cleanPath(QString::fromLocal8Bit(v)).toStdString();
  return QDir::tempPath().toStdString();
}

// ---------------------------------------------------------------------------
// TInstanceManager
// ---------------------------------------------------------------------------

TInstanceManager::TInstanceManager(const std::string& AProgID, QWidget* AWindow,
                                   TStrArray AArguments)
    : progID_(AProgID), window_(AWindow), arguments_(std::move(AArguments)) {
  const std::string folder = InstanceRuntimeFolder() + "/";
  lockPath_ = folder + InstanceBaseName(progID_, 'M') + ".lock";
  serverName_ = folder + InstanceBaseName(progID_, 'M') + ".socket";
  countPath_ = folder + InstanceBaseName(progID_, 'F') + ".count";
}

TInstanceManager::~TInstanceManager() {
  if (server_) {
    server_->close();
    server_.reset();
  }
  if (counted_) AddToCount(-1);
  if (lock_) lock_->unlock();
}

bool TInstanceManager::IsFirstInstance() const { return server_ && server_->isListening(); }

int TInstanceManager::InstanceCount() const {
  QFile file(Q(countPath_));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return file.read(32).trimmed().toInt();
}

void TInstanceManager::AddToCount(int ADelta, bool ASet) {
  QLockFile countLock(Q(countPath_ + ".lock"));
  countLock.setStaleLockTime(0);
  if (!countLock.tryLock(1000)) return;
  const int value = ASet ? ADelta : InstanceCount() + ADelta;
  QSaveFile file(Q(countPath_));
  if (file.open(QIODevice::WriteOnly)) {
    file.write(QByteArray::number(value) + "\n");
    file.commit();
  }
}

bool TInstanceManager::IsOtherInstanceRunning() {
  if (IsFirstInstance()) return false;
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
  lock_.reset();
  AddToCount(1);
  counted_ = true;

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

bool TInstanceManager::SendFrame(const TInstanceFrame& AFrame, bool& AAnswered) {
  AAnswered = false;
  QDeadlineTimer deadline(kInstanceReplyTimeoutMs);
  QLocalSocket socket;
  socket.connectToServer(Q(serverName_));
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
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
    auto buffer = std::make_shared<std::string>();
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
      const QByteArray data = socket->readAll();
      buffer->append(data.constData(), static_cast<std::size_t>(data.size()));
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
      if (OnNewInstanceParams) OnNewInstanceParams(AFrame.Arguments, IsBatchArguments(AFrame.Arguments));
      break;
    default:
      break;
  }
}

void TInstanceManager::BringWindowToFront(QWidget* AWindow) {
  if (AWindow == nullptr) return;
  if (AWindow->isMinimized()) AWindow->showNormal();
  AWindow->show();
  AWindow->raise();
  AWindow->activateWindow();
}

}  // namespace tally
