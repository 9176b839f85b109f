// File helpers of the Linux setup: whole-file replacement that never writes through a link or
// into a file somebody else placed there first.
#pragma once

#include <sys/types.h>

#include <string>

namespace hsetup::files {

// Writes Bytes to a new file beside Path and renames it over Path, so that Path is either the
// old file or the whole new one, and is always a fresh file of our own.
bool ReplaceFile(const std::string& Path, const std::string& Bytes, mode_t Mode);
// Copies a regular file the same way, keeping its permission bits.
bool CopyFile(const std::string& Source, const std::string& Dest);
bool ReadFile(const std::string& Path, std::string& Bytes);
// True when Path is a regular file (after links) that this process can open for reading.
bool ReadableFile(const std::string& Path);
// Creates a folder and any missing folders above it.
bool MakeFolders(const std::string& Path);
// Deletes the file Base/Relative, or with Folder the empty folder, without following a link
// below Base: a link among Relative's folders stops it, and a link at its end is removed as a
// link.
bool RemoveBelow(const std::string& Base, const std::string& Relative, bool Folder);
// Removes Folder and then each folder above it while they are empty, up to but not including
// Stop, as RemoveBelow does: a link on the way, or in a folder's place, stays.
void RemoveEmptyFolders(std::string Folder, const std::string& Stop);

}  // namespace hsetup::files
