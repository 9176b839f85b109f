// Saving a file of the player's so that a save cut off halfway never loses the old one, and
// a link of the file's name is replaced, never written through: the settings store
// (vodrel.dat) and the options (options.conf) save this way.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Writes a whole file's bytes to an open descriptor; false when a write failed.
using TFileWriter = std::function<bool(int Fd)>;

// Saves the file at Path: Write fills a new file beside it (Path + ".new"), which then takes
// the name Path in its folder once all Size bytes are on disk. Where no new file can be
// made there (a shared install that lets players write the file but not its folder) or it
// cannot take the name's place, the file itself is overwritten instead, unless it is a link
// or anything but a plain file. A file of that name that is not writable stays as it is.
// True when the bytes were written.
bool SaveFileSafely(const std::string& Path, std::size_t Size, const TFileWriter& Write);
// Deletes the new file a save that was cut off left beside the file at Path (not a folder of
// that name).
void RemoveSaveLeftover(const std::string& Path);
// Writes N bytes at P to Fd, going on after interruptions; false when a write failed.
bool WriteAllBytes(int Fd, const void* P, std::size_t N);
