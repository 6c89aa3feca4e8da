#pragma once
// Autostart, file associations and administrator rights on a freedesktop
// system, without widgets.
//
// Autostart entries are desktop entries in "$XDG_CONFIG_HOME/autostart"
// (current user) or in the first folder of "$XDG_CONFIG_DIRS" +
// "/autostart" (all users). A file association is a shared-mime-info
// package "$XDG_DATA_HOME/mime/packages/P.xml" declaring the type
// "application/x-" + lower-case P for "*.ext", a desktop entry
// "$XDG_DATA_HOME/applications/P.desktop" that opens it, and the default in
// "[Default Applications]" of "$XDG_CONFIG_HOME/mimeapps.list". Every file
// is replaced atomically; a removal deletes only files that carry our
// marker, never another program's entries.
//
// The readers of desktop entries, mime packages and mimeapps.list files
// work on a byte buffer and are pure: a file over kXdgFileLimit bytes is not
// parsed, binary or broken content gives whatever lines could be read.

#include "core/QKLArrayObjects.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QProcess;

namespace tally {

// Outside XDG files larger than this are not parsed.
inline constexpr std::size_t kXdgFileLimit = 1024 * 1024;

// ---------------------------------------------------------------------------
// Pure readers and writers
// ---------------------------------------------------------------------------

// One "[Group]" of a desktop entry or of mimeapps.list, with its keys in
// file order. Values are unescaped (\s \n \t \r \\).
struct TXdgGroup {
  std::string Name;
  TKeyValueArrayObj Keys;
};

struct TXdgKeyFile {
  std::vector<TXdgGroup> Groups;
  // The group named AName, or nullptr.
  const TXdgGroup* Group(std::string_view AName) const;
  // The value of AKey in AGroup, or ADefault.
  std::string Value(std::string_view AGroup, std::string_view AKey,
                    std::string_view ADefault = {}) const;
};

// Parses a desktop entry (or any key file of that syntax). Lines before the
// first group, comments, blank lines and lines without "=" are skipped;
// localised keys ("Name[de]") are kept under their full name. A buffer over
// kXdgFileLimit gives no groups.
TXdgKeyFile ParseDesktopEntry(std::string_view ABytes);

// mimeapps.list: the "[Default Applications]", "[Added Associations]" and
// "[Removed Associations]" lists of desktop file ids per mime type.
struct TMimeAppsList {
  struct TEntry {
    std::string MimeType;
    std::vector<std::string> DesktopIds;
  };
  std::vector<TEntry> Defaults, Added, Removed;
  // The ids listed for AMimeType in ALists (empty when none).
  static const std::vector<std::string>* Find(const std::vector<TEntry>& AList,
                                              std::string_view AMimeType);
};
TMimeAppsList ParseMimeAppsList(std::string_view ABytes);

// A shared-mime-info package: each <mime-type type="..."> with the patterns
// of its <glob pattern="..."/> elements; Ours is set when the package
// carries the marker comment our writer puts in.
struct TMimePackage {
  struct TType {
    std::string Type;
    std::string Comment;
    std::vector<std::string> Globs;
  };
  std::vector<TType> Types;
  bool Ours = false;
};
TMimePackage ParseMimePackage(std::string_view ABytes);
// Our package text for one type with its globs (XML-escaped).
std::string BuildMimePackage(const std::string& AType, const std::string& AComment,
                             const std::vector<std::string>& AGlobs);

// Desktop-entry quoting of one Exec argument: unchanged when it holds no
// reserved character, else in double quotes with ", `, $ and \ escaped;
// "%" is always doubled. The key file's own escaping (EscapeKeyFileValue)
// is applied on top when the line is written.
std::string QuoteExecArgument(const std::string& AArgument);
// The Exec value of a program and its arguments (each quoted as above),
// followed by " " + AFieldCode when that is not empty ("%f").
std::string BuildExecValue(const std::string& AProgram, const std::vector<std::string>& AArguments,
                           const std::string& AFieldCode = {});
// Splits an Exec value (as the key-file reader gives it, unescaped) into its
// arguments; field codes stay as they are ("%f"), "%%" becomes "%". False
// for an unterminated quote.
bool SplitExecValue(std::string_view AValue, std::vector<std::string>& AArguments);

// Escapes a value for a key file (\\, \n, \t, \r; a leading blank as \s).
std::string EscapeKeyFileValue(std::string_view AValue);

// Sets the one line AType=ADesktopId; in "[Default Applications]" of a
// mimeapps.list text, keeping every other line (a missing group is added).
std::string SetMimeAppsDefault(std::string_view AText, const std::string& AType,
                               const std::string& ADesktopId);
// Removes the line for AType from "[Default Applications]" when its value is
// exactly ADesktopId (with or without the closing ";"); other lines kept.
std::string RemoveMimeAppsDefault(std::string_view AText, const std::string& AType,
                                  const std::string& ADesktopId);

// ---------------------------------------------------------------------------
// Names and places
// ---------------------------------------------------------------------------

// The program name with all blanks removed, trimmed ("My Tool" -> "MyTool").
std::string AutostartName(const std::string& AProgramName);
// The association id: the description reduced to ASCII letters and digits
// ("Tallyscope Settings" -> "TallyscopeSettings").
std::string AssociationProgId(const std::string& ADescription);
// "application/x-" + the id in lower case.
std::string AssociationMimeType(const std::string& AProgId);

// $XDG_CONFIG_HOME (default ~/.config), $XDG_DATA_HOME (~/.local/share), the
// folders of $XDG_CONFIG_DIRS (/etc/xdg) and $XDG_DATA_DIRS
// (/usr/local/share:/usr/share). Relative entries are ignored.
std::string XdgConfigHome();
std::string XdgDataHome();
std::vector<std::string> XdgConfigDirs();
std::vector<std::string> XdgDataDirs();
// The autostart folder of the scope.
std::string AutostartFolder(bool AAllUsers);

// ---------------------------------------------------------------------------
// Administrator rights
// ---------------------------------------------------------------------------

// geteuid() == 0.
bool IsUserAdmin();

// ---------------------------------------------------------------------------
// Autostart
// ---------------------------------------------------------------------------

// Writes (or, with ADelete, removes) the autostart entry N + ".desktop" of
// the scope running AProgramPath with AArguments (split at blanks). False
// when N or the path is empty or N is no plain file name. Delete: true when
// the file is absent afterwards. Write: true when the written entry reads
// back to the same program and arguments.
bool SetAutostartEntry(const std::string& AName, const std::string& AProgramPath,
                       const std::string& AArguments, bool ADelete, bool AAllUsers);
// True when the entry N of the scope exists, is enabled and runs
// AProgramPath; AArguments gets the rest of its command, joined by blanks.
bool GetAutostartEntry(const std::string& AName, const std::string& AProgramPath, bool AAllUsers,
                       std::string& AArguments);

// Shortcut kinds: 0 the desktop, 1 the user's autostart folder, 2 (common
// desktop, none here), 3 the autostart folder of all users, 4 (Send To,
// none here), 5 the folder AFolder. Kinds 2 and 4 give "" and false.
std::string GetShortcutPath(const std::string& AName, int AKind, const std::string& AFolder);
bool CreateShortcut(const std::string& AProgramPath, const std::string& AArguments,
                    const std::string& AName, const std::string& AFolder, int AKind);
bool ShortcutExists(const std::string& AName, int AKind, const std::string& AFolder);
bool DeleteShortcut(const std::string& AName, int AKind, const std::string& AFolder);

// ---------------------------------------------------------------------------
// File associations
// ---------------------------------------------------------------------------

// Registers AProgramPath as the default program of "*." + AExtension under
// the id of ADescription. ACommandArgument "%1" (or "") passes the file as
// "%f". With ANotify the desktop databases are updated before returning
// (RunXdgDatabaseUpdates). False for an empty or unusable extension or id,
// or when a file could not be written.
bool RegisterFileAssociation(const std::string& AExtension, const std::string& ADescription,
                             const std::string& AProgramPath, bool ANotify,
                             const std::string& AIconText = {},
                             const std::string& ACommandArgument = "%1");
// Removes our association of the extension: its glob from our package (the
// package, desktop entry and default line go with the last glob). True when
// one of ours was found and every step succeeded; another program's files
// are never touched.
bool UnregisterFileAssociation(const std::string& AExtension, bool ANotify);
// The program that opens "*." + AExtension: the first word of the Exec of
// the default desktop entry of the extension's type, or the none marker
// (the one-character text holding U+0000).
std::string GetFileAssociationText(const std::string& AExtension);
// The mime type of the extension as the desktop sees it ("" when none).
std::string MimeTypeOfExtension(const std::string& AExtension);

// update-mime-database on $XDG_DATA_HOME/mime and update-desktop-database
// on $XDG_DATA_HOME/applications, each when installed, started without a
// shell. Start() runs them one after the other and calls AOnDone on the
// thread of the event loop when both ended (at once when none is
// installed); WaitForFinished() blocks until then (for command-line use).
// Start() is not to be called from AOnDone.
class TXdgDatabaseUpdate {
 public:
  TXdgDatabaseUpdate();
  ~TXdgDatabaseUpdate();
  TXdgDatabaseUpdate(const TXdgDatabaseUpdate&) = delete;
  TXdgDatabaseUpdate& operator=(const TXdgDatabaseUpdate&) = delete;
  void Start(std::function<void()> AOnDone);
  bool Running() const;
  void WaitForFinished(int AMsecEach = 30000);

 private:
  void StartNext();
  std::vector<std::pair<std::string, std::string>> steps_;
  std::size_t next_ = 0;
  std::unique_ptr<QProcess> process_;
  std::vector<std::unique_ptr<QProcess>> retired_;
  std::function<void()> onDone_;
};
// Runs both updates and waits for them.
void RunXdgDatabaseUpdates();

// ---------------------------------------------------------------------------
// The back end of the dialogs (a fake one replaces it in tests)
// ---------------------------------------------------------------------------

class TSystemIntegrationBackend {
 public:
  virtual ~TSystemIntegrationBackend();
  virtual bool IsUserAdmin();
  virtual bool SetAutostartEntry(const std::string& AName, const std::string& AProgramPath,
                                 const std::string& AArguments, bool ADelete, bool AAllUsers);
  virtual bool GetAutostartEntry(const std::string& AName, const std::string& AProgramPath,
                                 bool AAllUsers, std::string& AArguments);
  virtual bool CreateShortcut(const std::string& AProgramPath, const std::string& AArguments,
                              const std::string& AName, const std::string& AFolder, int AKind);
  virtual bool ShortcutExists(const std::string& AName, int AKind, const std::string& AFolder);
  virtual bool DeleteShortcut(const std::string& AName, int AKind, const std::string& AFolder);
  virtual bool RegisterFileAssociation(const std::string& AExtension,
                                       const std::string& ADescription,
                                       const std::string& AProgramPath, bool ANotify,
                                       const std::string& AIconText,
                                       const std::string& ACommandArgument);
  virtual bool UnregisterFileAssociation(const std::string& AExtension, bool ANotify);
  virtual std::string GetFileAssociationText(const std::string& AExtension);
  // Starts the database updates after a change; AOnDone runs when they end.
  virtual void StartDatabaseUpdates(std::function<void()> AOnDone);

 private:
  std::unique_ptr<TXdgDatabaseUpdate> update_;
};

// The back end the dialogs use (the freedesktop one unless one is set).
TSystemIntegrationBackend& SystemIntegrationBackend();
// Installs ABackend (not owned; nullptr: the freedesktop one again) and
// returns the one installed before.
TSystemIntegrationBackend* SetSystemIntegrationBackend(TSystemIntegrationBackend* ABackend);

}  // namespace tally
