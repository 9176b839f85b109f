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

// The path of the per-user file FileName of the program in ProgramFolder (ending in '/'):
// beside the program when its folder is writable (a copy unpacked or installed by the user,
// a build folder), otherwise <data home>/<AppName>/FileName, whose folder is made (0700) when
// missing, so that a program installed into a system folder still keeps its files. When no
// data folder can be had, the path beside the program is returned: reads then give the
// defaults and writes fail quietly, as they would have.
std::string PerUserFilePath(const std::string& ProgramFolder, const std::string& AppName,
                            const std::string& FileName);
