// The stores' folder listing on POSIX systems (see sysio.h).
#include <dirent.h>

#include <cstring>

#include "sysio.h"

namespace kpio {

bool ListFolder(const char* Path, std::vector<std::string>& Names) {
  DIR* Folder = ::opendir(Path);
  if (!Folder) return false;
  Names.clear();
  while (const dirent* E = ::readdir(Folder)) {
    if (std::strcmp(E->d_name, ".") == 0 || std::strcmp(E->d_name, "..") == 0) continue;
    Names.emplace_back(E->d_name);
  }
  ::closedir(Folder);
  return true;
}

}  // namespace kpio
