// The setup program's view of the system it runs on: registry, shell links, files and
// folders, the temporary folder, processes and message boxes. The install and uninstall
// logic (hsetupmain) is written once against this interface; win32/ and linux/ implement
// it, and the tests replace it with an in-memory fake.
//
// All text is UTF-8. Paths are whole paths in the platform's own form.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hsetup {

// The two registry roots the setup program uses.
enum class TRegRoot { CurrentUser, LocalMachine };

enum class TRegRead {
  Ok,         // a plain or expandable string (taken unexpanded)
  Missing,    // no value of that name
  WrongType,  // a value that is not a string
  Failed      // the read itself failed
};

// An open registry key; closed when destroyed.
class TRegKey {
 public:
  virtual ~TRegKey() = default;
  virtual TRegRead ReadString(const std::string& Name, std::string& Value) = 0;
  // Writes a plain string value (with its terminating zero on Windows).
  virtual bool WriteString(const std::string& Name, const std::string& Value) = 0;
};

// What the shell link routine is asked to create. Empty texts and zero values mean "not given".
struct TShellLink {
  std::string LinkPath;
  std::string Description;
  std::string Target;
  std::string Arguments;
  std::string WorkingFolder;
  std::string IconPath;
  int IconIndex = 0;
  int ShowCommand = 0;
  unsigned short HotKey = 0;
};

enum class TBoxKind { Error, Information, WarningYesNo };
enum class TBoxResult { Ok, Yes, No };

// The command interpreter that runs the uninstall's clean-up file.
enum class TBatchDialect { Cmd, PosixShell };

// File names and separators that differ between platforms.
struct TPlatformNames {
  char PathDelim;           // '\' or '/'
  std::string ProgramExt;   // ".exe" or ""
  std::string ShortcutExt;  // ".lnk" or ".desktop"
  std::string BatchExt;     // ".bat" or ".sh"
  std::string HelpFolder;   // the help folder's name on disk, as the uninstall removes it
  TBatchDialect Dialect;
  std::string PageModule;  // the help page's module beside the game, "" where there is none
  // The libraries, fonts and licences the game's folder holds on this platform (paths within
  // the folder, with PathDelim), and the folders among them, removed once emptied.
  std::vector<std::string> RuntimeFiles = {};
  std::vector<std::string> RuntimeFolders = {};
};

class ISetupSystem {
 public:
  virtual ~ISetupSystem() = default;

  virtual const TPlatformNames& Names() const = 0;
  virtual bool IsPathDelimiter(char C) const = 0;
  // A full path, not relative to the current folder or drive.
  virtual bool IsAbsolutePath(const std::string& Path) const = 0;
  // A folder (ending with a separator) that is the root of a drive or of the file system.
  virtual bool IsFolderRoot(const std::string& Folder) const = 0;

  // The running program file, as the system reports it for the process.
  virtual std::string ModuleFileName() = 0;
  // The command-line arguments after the program name, split by the setup program's rules.
  virtual std::vector<std::string> CommandArguments() = 0;

  // The component object model for this thread (single-threaded apartment).
  virtual void ComInitialize() = 0;
  virtual void ComUninitialize() = 0;

  // Opens a key; a path that begins with a separator is taken from the root. With CanCreate
  // a missing key is created. Returns null when the key cannot be opened (or created).
  virtual std::unique_ptr<TRegKey> OpenKey(TRegRoot Root, const std::string& Path, bool CanCreate) = 0;
  // Deletes a key with everything below it.
  virtual bool DeleteKeyTree(TRegRoot Root, const std::string& Path) = 0;

  virtual bool CreateShellLink(const TShellLink& Link) = 0;

  virtual bool FileExists(const std::string& Path) = 0;    // exists and is not a folder
  virtual bool FolderExists(const std::string& Path) = 0;  // attributes readable and mark a folder
  virtual bool CreateFolder(const std::string& Path) = 0;  // one level
  virtual bool EraseFile(const std::string& Path) = 0;
  virtual bool RemoveFolder(const std::string& Path) = 0;  // only an empty folder
  // The names in a folder (files, folders, links; not "." and ".."). False when it cannot be
  // listed.
  virtual bool ListFolder(const std::string& Path, std::vector<std::string>& Names) = 0;
  // True when the name Path (without a trailing separator) is itself a link to another place:
  // a symbolic link, or on Windows a junction. Only the last name of Path is looked at, and
  // it is not followed.
  virtual bool IsLink(const std::string& Path) = 0;
  // Removes the link Path itself, never anything it leads to. False when Path is no link or
  // the link cannot be removed.
  virtual bool RemoveLink(const std::string& Path) = 0;
  virtual bool CopyFileOver(const std::string& Source, const std::string& Dest) = 0;  // replaces Dest
  virtual bool WriteNewFile(const std::string& Path, const std::string& Bytes) = 0;   // replaces Path

  // The folder for temporary files, ending with a separator; empty when it cannot be found.
  virtual std::string TempFolder() = 0;

  // Starts Program with Parameters (a command-line tail as the setup program's rules split it);
  // nothing waits for the new process.
  virtual bool StartProgram(const std::string& Program, const std::string& Parameters, bool Hidden) = 0;

  // A message box without an owner window.
  virtual TBoxResult ShowBox(const std::string& Text, const std::string& Caption, TBoxKind Kind) = 0;

  // What a desktop menu needs beyond the shortcuts (the Linux menu's icon); nothing on Windows.
  virtual bool PlaceMenuIcon() = 0;
  virtual void RemoveMenuIcon() = 0;
};

}  // namespace hsetup
