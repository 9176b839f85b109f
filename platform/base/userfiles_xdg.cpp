// The XDG base folders of the Linux desktop.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "userfiles.h"

namespace {

std::string HomeFolder() {
  // An absolute HOME wins over the user database; a relative value such as "games" falls through
  // to it.
  if (const char* Home = std::getenv("HOME"); Home && Home[0] == '/') return Home;
  if (const passwd* Entry = getpwuid(getuid()); Entry && Entry->pw_dir && Entry->pw_dir[0] == '/')
    return Entry->pw_dir;
  return {};
}

// The root keeps its slash: "/data//" becomes "/data", but "//" becomes "/".
std::string WithoutTrailingSlashes(std::string Path) {
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  return Path;
}

std::string BaseFolder(const char* Variable, const char* UnderHome) {
  // Relative values are invalid and must be ignored.
  if (const char* Value = std::getenv(Variable); Value && Value[0] == '/')
    return WithoutTrailingSlashes(Value);
  std::string Home = HomeFolder();
  // Stopping here keeps an unknown home from turning into a path under the root, such as
  // "/.config".
  if (Home.empty()) return {};
  return WithoutTrailingSlashes(Home) + "/" + UnderHome;
}

}  // namespace

std::string XdgDataHome() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

std::string XdgConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }
