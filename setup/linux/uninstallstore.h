// The Linux home of the uninstall entries: one small text file per entry in the user's own data
// folder, holding the entry's string values in the order they were written.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hsetup::xdg {

class TUninstallStore {
 public:
  // Folder: the store's folder, e.g. ~/.local/share/halvek-installer/uninstall.
  explicit TUninstallStore(std::string Folder);

  const std::string& Folder() const { return FFolder; }
  // The file that holds the entry Name (an entry name may hold any character).
  std::string EntryPath(const std::string& Name) const;

  struct TEntry {
    std::string Path;
    std::vector<std::pair<std::string, std::string>> Values;
    const std::string* Find(const std::string& Name) const;
    // Sets a value in place, or appends it, and writes the whole file anew.
    bool Set(const std::string& Name, const std::string& Value);
  };

  // Loads an entry. With Create, a missing entry (and the store's folders) is created.
  bool Open(const std::string& Name, bool Create, TEntry& Entry) const;
  // Deletes the entry's file, and the store's folders once they are empty.
  bool Delete(const std::string& Name) const;

  static std::string Serialize(const TEntry& Entry);
  static bool Parse(const std::string& Text, TEntry& Entry);

 private:
  std::string FFolder;
};

}  // namespace hsetup::xdg
