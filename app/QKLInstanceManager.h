#pragma once
// Single-instance manager: a program runs once per user; a later start
// finds the first one, optionally wakes it and brings its window to the
// front, hands over its command-line arguments, and then ends.
//
// The first instance holds a QLockFile in a folder only its user can enter
// (InstanceRuntimeFolder: a private $XDG_RUNTIME_DIR, else a private folder
// of its own in the temp folder; without one there is no exchange and every
// instance runs alone) and listens on a QLocalServer that only the same
// user may reach.
// A later instance connects and sends frames (QKLInstanceManagerFrame.h);
// the first instance answers every well-formed frame with the byte 1.
// A later instance waits at most kInstanceReplyTimeoutMs for a reply.
//
// The instance count (1 after the first instance, +1 for each later start,
// -1 for each manager destroyed; informational) lives in a small file beside
// the lock and is changed under a second lock; it is never read or written
// through a symbolic link.

#include "app/QKLInstanceManagerFrame.h"
#include "core/QKLBasic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QWidget;

namespace tally {

using TNewInstanceParamsProc = std::function<void(const TStrArray& AParams, bool ABatchProcess)>;
using TNewInstanceNotificationProc = std::function<void()>;

class TInstanceManager {
 public:
  // AWindow: the main window the later instance brings to the front (may be
  // null). AArguments: this process's arguments 1..n (as UTF-8).
  TInstanceManager(const std::string& AProgID, QWidget* AWindow, TStrArray AArguments);
  ~TInstanceManager();
  TInstanceManager(const TInstanceManager&) = delete;
  TInstanceManager& operator=(const TInstanceManager&) = delete;

  TNewInstanceParamsProc OnNewInstanceParams;
  TNewInstanceNotificationProc OnNewInstanceNotification;

  // Whether a first instance runs. False: this is the first instance, it
  // now holds the lock and listens. True: a later instance, which (as the
  // properties say) notified the first one, brought it to the front and
  // sent its arguments. A first instance that does not answer within the
  // reply timeout counts as gone: this one takes over (result false).
  bool IsOtherInstanceRunning();
  // Sends this process's arguments to the first instance; true without
  // arguments and when the reply byte 1 arrived.
  bool SendParamsToFirstInstance();
  // Restores, raises and activates AWindow.
  static void BringWindowToFront(QWidget* AWindow);

  // The first instance's process id (0 when unknown); the window handle of
  // the original has no meaning across processes here.
  int64_t HandleOfFirstInstance() const { return firstPid_; }
  bool SetFirstInstanceToForeground() const { return setFirstToForeground_; }
  void SetSetFirstInstanceToForeground(bool AValue) { setFirstToForeground_ = AValue; }
  bool SendParamsToFistInstanceAutomatically() const { return sendParamsAutomatically_; }
  void SetSendParamsToFistInstanceAutomatically(bool AValue) { sendParamsAutomatically_ = AValue; }
  bool EnableNewInstanceNotifyProc() const { return enableNotify_; }
  void SetEnableNewInstanceNotifyProc(bool AValue) { enableNotify_ = AValue; }
  bool DisableNewInstanceNotifyProcForBatchVersion() const { return disableNotifyForBatch_; }
  void SetDisableNewInstanceNotifyProcForBatchVersion(bool AValue) {
    disableNotifyForBatch_ = AValue;
  }

  // The instance count in the count file (0 when unreadable).
  int InstanceCount() const;
  // True when this manager is the first instance and listens.
  bool IsFirstInstance() const;
  // Paths and server name (tests).
  const std::string& LockPath() const { return lockPath_; }
  const std::string& CountPath() const { return countPath_; }
  const std::string& ServerName() const { return serverName_; }

 private:
  bool Listen();
  void AcceptConnections();
  void HandleFrame(const TInstanceFrame& AFrame);
  bool SendFrame(const TInstanceFrame& AFrame, bool& AAnswered);
  void AddToCount(int ADelta, bool ASet = false);

  std::string progID_;
  QWidget* window_;
  TStrArray arguments_;
  std::string lockPath_, countPath_, serverName_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
  bool counted_ = false;
  bool loggedMalformed_ = false;
  int64_t firstPid_ = 0;
  bool setFirstToForeground_ = true;
  bool sendParamsAutomatically_ = true;
  bool enableNotify_ = false;
  bool disableNotifyForBatch_ = true;
};

}  // namespace tally
