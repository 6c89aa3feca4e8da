#pragma once
// The frames between the instances of a program, and the names of the
// lock, server and count file (see QKLInstanceManager.h). Pure functions
// on byte buffers, without widgets.
//
// A later instance connects and sends frames (QDataStream, Qt 6.4 format):
//   quint32 payload length, then the payload:
//     quint32 message type: kInstanceMessageNotify (1134),
//                           kInstanceMessageForeground (1135) or
//                           kInstanceMessageParams (380329)
//     quint32 argument count (0 for a notification)
//     that many QByteArray, each the UTF-8 text of one argument
// and the first instance answers every well-formed frame with the byte 1.
// A frame over kInstanceFrameLimit, an argument over kInstanceArgumentLimit
// or any malformed frame is dropped (logged once) and its connection closed.

#include "core/QKLBasic.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

inline constexpr uint32_t kInstanceMessageNotify = 1134;
inline constexpr uint32_t kInstanceMessageParams = 380329;
// Asks the first instance to bring its own window to the front (one process
// cannot raise another's window here).
inline constexpr uint32_t kInstanceMessageForeground = 1135;
inline constexpr std::size_t kInstanceFrameLimit = 1024 * 1024;
inline constexpr std::size_t kInstanceArgumentLimit = 64 * 1024;
inline constexpr int kInstanceReplyTimeoutMs = 2000;

struct TInstanceFrame {
  uint32_t MessageType = 0;
  TStrArray Arguments;
};

// The bytes of one frame, length prefix included.
std::string EncodeInstanceFrame(const TInstanceFrame& AFrame);

enum TInstanceFrameResult { ifrComplete, ifrIncomplete, ifrMalformed };
// Decodes the first frame of ABuffer (the bytes received so far). Complete:
// AFrame is set and AConsumed is its length with prefix; Incomplete: more
// bytes are needed; Malformed: the length is over the limit, the type is
// unknown, the count or an argument does not fit, an argument is over its
// limit, or bytes are left over inside the frame.
TInstanceFrameResult DecodeInstanceFrame(std::string_view ABuffer, TInstanceFrame& AFrame,
                                         std::size_t& AConsumed);

// True when an argument is "-cl" or "-batch".
bool IsBatchArguments(const TStrArray& AArguments);

// The names of a program id: "QKM" + the id's letters and digits upper-cased
// + "M" (lock, server) or "F" (count file) + a fixed suffix + "-" + the user
// id.
std::string InstanceBaseName(const std::string& AProgID, char AKind);

// Whether APath is a folder that only this user can enter: a folder itself
// (not a symbolic link), owned by this user, with no access for group or
// others.
bool IsPrivateFolder(const std::string& APath);
// The folder of the lock, server and count file, never one that another
// user can write into: $XDG_RUNTIME_DIR when it is an absolute path to a
// private folder, else "<temp folder>/qkm-<id>-<user id>" (the id's
// letters and digits in lower case), created with mode 0700 and used only
// when it then is private. "" when neither is: the program then runs
// without the single-instance exchange.
std::string InstanceRuntimeFolder(const std::string& AProgID);

}  // namespace tally
