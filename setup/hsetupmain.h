// hsetupsh: registers the game that lies in its own folder (no arguments), and removes it again
// in two phases ("/u", then "/ux" with the install folder from a copy in the temporary folder).
// The logic is written once against ISetupSystem; the program's main() gives it the real system.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hsetupsys.h"

namespace hsetup {

// The program's text constants.
inline constexpr const char* MakerName = "halvek software";  // lower case: folder, publisher, uninstall test
inline constexpr const char* MakerWebSite = "https://www.halvek-software.example/";
inline constexpr const char* MakerSupportLink = "mailto:support@halvek-software.example";
inline constexpr const char* ShortcutExt = ".lnk";
inline constexpr const char* ProgramExt = ".exe";
inline constexpr const char* BatchExt = ".bat";
inline constexpr const char* DisplayVersion = "1.00";
inline constexpr const char* InstallName = "Kelporan Shareware";
inline constexpr const char* SelfName = "hsetupsh";
inline constexpr const char* HelpName = "Help";
inline constexpr const char* InstallWord = "Install";
inline constexpr const char* UninstallWord = "Uninstall";
inline constexpr const char* FinishedSuffix = " Finished";
inline constexpr const char* FailedSuffix = " Failed";
inline constexpr const char* ProgramsValue = "Programs";
inline constexpr const char* ShellFoldersKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr const char* UninstallKeyPrefix =
    "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr const char* BatchDel = "del";
inline constexpr const char* BatchIfExist = "if exist";
inline constexpr const char* BatchGoto = "goto";

// The game's own file names (the program extension and separator are the platform's).
inline constexpr const char* GameProgramStem = "vodrelsh";
inline constexpr const char* GamePackFile = "vodrelsh.gsl";
inline constexpr const char* GameSettingsFile = "vodrel.dat";
// The new settings file a save writes before it takes the settings file's place; a save that
// was cut off leaves it behind.
inline constexpr const char* GameSettingsNewFile = "vodrel.dat.new";
inline constexpr const char* HelpFolderInPaths = "help";  // as the game's own paths name it
inline constexpr const char* HelpPageFile = "help.html";
inline constexpr const char* HelpPictureFiles[] = {"back.jpg", "vdtitlesh.gif", "check.gif"};
// The folder beside the settings file where the game keeps the replays of its score tables.
inline constexpr const char* ReplaysFolder = "replays";

// True for a name the game gives a file in its replays folder: the index, a replay
// ("<letters, digits, '-', '_'>.kpreplay"), or the new file a save of either left behind
// when it was cut off ("index.new", "….kpreplay.new").
bool IsReplaysFolderFile(const std::string& Name);

// The command line split by the setup program's rules: arguments are separated by blanks and
// control characters; a double quote starts or ends a quoted stretch (which may hold blanks)
// and is dropped itself; a backslash escapes nothing.
std::vector<std::string> SplitCommandLine(const std::string& Line);

// Lower-cases A to Z, then upper-cases the first a to z at the start and after each blank.
std::string CapitalizeWords(const std::string& Text);

// How often the clean-up file retries a deletion, a second apart, before it gives up on the
// file: about a minute.
inline constexpr int BatchRetryWaits = 60;

// The uninstall's clean-up file for the temporary folder T: wait until the program copy can
// be deleted, delete it, then delete the file itself; each deletion is retried after a pause
// of about a second, at most Waits times. Paths must already be checked with BatchPathUsable.
std::string BatchFileText(TBatchDialect Dialect, const std::string& T, const std::string& CopyPath,
                          const std::string& BatchPath, int Waits = BatchRetryWaits);
bool BatchPathUsable(TBatchDialect Dialect, const std::string& Path);

// Thrown by FailAndHalt after its box: ends the run.
struct THalt {};

class TSetup {
 public:
  explicit TSetup(ISetupSystem& System);

  // Runs the action the command line asks for. Returns the process exit code (always 0).
  int RunSetup();

  void Install();
  void UninstallStart();
  void UninstallFinish(const std::string& Folder);

  [[noreturn]] void FailAndHalt();
  void InfoBox(const std::string& Text);
  TBoxResult WarningYesNo(const std::string& Text);

  bool FolderExists(const std::string& Path);
  bool ForceFolder(const std::string& Path);
  void RemoveFile(const std::string& Path);
  void CopyFileOrFail(const std::string& Source, const std::string& Dest);
  void RemoveFolder(const std::string& Path, bool IgnoreFailure);
  void StartProgram(const std::string& Program, const std::string& Parameters, bool Hidden);
  void CreateShortcut(const std::string& LinkPath, const std::string& Description, const std::string& Target,
                      const std::string& Arguments, const std::string& WorkingFolder,
                      const std::string& IconPath, int IconIndex, int ShowCommand, unsigned short HotKey);

  // Process-wide values.
  std::string SelfPath;
  std::string FailMessage;
  std::string InstallFolder;
  std::string MakerFolder;
  std::string GroupFolder;

  // Path helpers in the platform's form.
  std::string FolderOf(const std::string& Path) const;  // up to and including the last separator
  std::string WithExtension(const std::string& Path, const std::string& Ext) const;
  // The files the uninstall deletes from the install folder, in order, relative to it.
  std::vector<std::string> GameFiles() const;

 private:
  // Every name the uninstall removes is looked at without following a link: a link in the
  // place of one of the game's files or folders is removed as a link, and nothing is ever
  // deleted through one. Relative is a path below Base (which ends with a separator).
  //
  // True when one of the folders on the way from Base to Relative's last name is a link.
  bool ThroughLink(const std::string& Base, const std::string& Relative);
  // Deletes the game's file Base + Relative; one that is missing, or only reached through a
  // link, is passed over.
  void RemoveOwnFile(const std::string& Base, const std::string& Relative);
  // Removes the game's folder Base + Relative as RemoveEmptiedFolder does; a link in its place
  // is removed as a link. False when something is left there.
  bool RemoveOwnFolder(const std::string& Base, const std::string& Relative);
  // Removes a folder of the maker's when nothing is left in it, ignoring failure; a link in
  // its place stays.
  void RemoveMakerFolder(const std::string& Folder);
  // The game's replays folder with the files the game made in it.
  void RemoveReplays();
  // Removes a folder the uninstall empties (the help folder, the game folder, the program
  // group). One that still holds what the user put there is kept with it, and noted in Kept
  // for the closing message; false then.
  bool RemoveEmptiedFolder(const std::string& Folder);
  // The closing message: Uninstall Finished, and which folders were kept.
  std::string FinishedText() const;
  std::vector<std::string> Kept;

  // Reads "Programs" from the user's shell folders and builds MakerFolder and GroupFolder.
  // The key stays open in ShellFolders.
  void ReadProgramsFolder();
  std::string ExcludeTrailingDelimiter(const std::string& Path) const;

  ISetupSystem& Sys;
  const TPlatformNames& Names;
  std::unique_ptr<TRegKey> ShellFolders;
};

}  // namespace hsetup
