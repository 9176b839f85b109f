// Where a program keeps its per-user files on the Linux desktop: the XDG base folders, and
// the choice between the program's own folder and the user's data folder.
#pragma once

#include <string>

// $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or not an absolute path (as the
// XDG base directory rules ask). Empty when no home folder is known either. No trailing '/'.
std::string XdgDataHome();
// $XDG_CONFIG_HOME, or ~/.config, by the same rules.
std::string XdgConfigHome();

// True when the calling user may create files in Folder.
bool FolderWritable(const std::string& Folder);

// Makes Folder and any missing parents, new ones with Mode. True when Folder is a folder
// afterwards.
bool MakeFolders(const std::string& Folder, unsigned Mode);

// The file a system-wide install puts beside the program. A program folder that holds it is
// never written to by the program, whoever runs it (root included): the player's files then
// always live in the data folder.
inline constexpr const char* SystemInstallMarker = "installed-system-wide";

// True when ProgramFolder (ending in '/', or empty for the current folder) holds the marker.
bool InstalledSystemWide(const std::string& ProgramFolder);

// What a per-user item of the program is.
enum class TUserItem { File, Folder };

// The path of the program's per-user item Name (a settings file, a folder of recordings) for
// the program in ProgramFolder (ending in '/'). In order:
//  - a system-wide install (the marker beside the program): <data home>/<AppName>/Name, and
//    empty when no data folder can be had, so that nothing is kept rather than written into
//    the install;
//  - Name beside the program when the user may write it there: a file (not a link) the user
//    may write, or a folder (not a link) the user may add files to, even when the program's
//    folder itself is read-only (a shared install that lets players write their files but
//    not the folder);
//  - beside the program when its folder is writable (a copy unpacked or installed by the
//    user, a build folder);
//  - otherwise <data home>/<AppName>/Name;
//  - when no data folder can be had, the path beside the program: reads then give the
//    defaults and writes fail quietly, as they would have.
// A data folder <data home>/<AppName> is made (0700) when it is missing; Name itself is not.
std::string PerUserPath(const std::string& ProgramFolder, const std::string& AppName, const std::string& Name,
                        TUserItem Kind);

// PerUserPath for a file and for a folder.
std::string PerUserFilePath(const std::string& ProgramFolder, const std::string& AppName,
                            const std::string& FileName);
std::string PerUserFolderPath(const std::string& ProgramFolder, const std::string& AppName,
                              const std::string& FolderName);
