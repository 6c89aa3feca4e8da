/*
 * Turns an instance frame into bytes and back, and settles the names and the folder that the
 * instances of one program share. EncodeInstanceFrame and DecodeInstanceFrame mirror each other:
 * what the first writes through QDataStream, the second reads byte by byte with its own bounds
 * checks. The decoder accepts a buffer that holds part of a frame or more than one, so a caller
 * adds bytes after ifrIncomplete and drops AConsumed bytes after ifrComplete.
 */
#include "app/QKLInstanceManagerFrame.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QIODevice>
#include <QString>

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace tally {

namespace {

// The fixed part of every name of the family; only the program id tells
// programs apart.
constexpr const char* kNameSuffix = "T7QK2M9XW4RB8ZD3LP6";

// Reads big-endian, the default order of QDataStream: the bytes 00 00 04 6E give 1134. The caller
// must have checked that four bytes follow APos.
uint32_t ReadU32(std::string_view ABytes, std::size_t APos) {
  const auto b = [&](std::size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(ABytes[APos + i]));
  };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

bool KnownMessage(uint32_t AType) {
  return AType == kInstanceMessageNotify || AType == kInstanceMessageParams ||
         AType == kInstanceMessageForeground;
}

}  // namespace

// The payload is built first because its length goes in front of it: the single argument -cl gives
// 4 + 4 + 4 + 3 = 15 payload bytes and a frame of 19.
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
  // Tested before waiting for the rest, so an oversized length is refused as soon as its four
  // bytes are in. The 8 covers type and count.
  if (length > kInstanceFrameLimit || length < 8) return ifrMalformed;
  if (ABuffer.size() - 4 < length) return ifrIncomplete;
  const std::string_view payload = ABuffer.substr(4, length);
  TInstanceFrame frame;
  frame.MessageType = ReadU32(payload, 0);
  if (!KnownMessage(frame.MessageType)) return ifrMalformed;
  const uint32_t count = ReadU32(payload, 4);
  // An argument takes at least its 4-byte length, so a payload of 20 bytes allows 3. This also
  // bounds the reserve below.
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
  // AFrame is written only here, so a failed or incomplete decode leaves the caller's frame as it
  // was.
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

bool IsPrivateFolder(const std::string& APath) {
  struct stat st {};
  // lstat looks at the link itself, so a symbolic link to a private folder fails the S_ISDIR test.
  if (APath.empty() || ::lstat(APath.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string InstanceRuntimeFolder(const std::string& AProgID) {
  const char* v = std::getenv("XDG_RUNTIME_DIR");
  if (v != nullptr && v[0] == '/') {
    // cleanPath drops a trailing slash, with which lstat would follow a link.
    const std::string runtime = QDir::cleanPath(QString::fromLocal8Bit(v)).toStdString();
    if (IsPrivateFolder(runtime)) return runtime;
  }
  // A folder of our own in the shared temp folder: made private here, or
  // refused when someone else made it (or made it a link or left it open).
  const std::string folder = QDir::cleanPath(QDir::tempPath()).toStdString() + "/qkm-" +
                             UTF8LowerCase(FilterChars(AProgID, true, true, true, true)) + "-" +
                             std::to_string(::getuid());
  // An existing folder is the normal case after the first run; the check below decides about it.
  if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) return {};
  return IsPrivateFolder(folder) ? folder : std::string();
}

}  // namespace tally
