#include "uninstallstore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "desktopentry.h"
#include "files.h"

namespace hsetup::xdg {

namespace {

const char Header[] = "# Uninstall entry written by hsetupsh. One value a line: Name=Value.\n";

// The escapes of the desktop entry format; a name also escapes its "=".
std::string Escape(const std::string& Text, bool IsName) {
  // The "=" is escaped after EscapeValue has run, so the backslash added here is not itself
  // doubled: the name a=b becomes a\=b.
  std::string Escaped = EscapeValue(Text);
  if (!IsName) return Escaped;
  std::string Result;
  for (char C : Escaped) {
    if (C == '=') Result += '\\';
    Result += C;
  }
  return Result;
}

// Reads an escaped text up to an unescaped Stop character (or the end). False on a bad escape.
bool Unescape(const std::string& Line, std::size_t& I, char Stop, std::string& Out) {
  while (I < Line.size() && Line[I] != Stop) {
    char C = Line[I++];
    if (C == '\\') {
      if (I >= Line.size()) return false;
      switch (Line[I++]) {
        case '\\':
          C = '\\';
          break;
        case 'n':
          C = '\n';
          break;
        case 'r':
          C = '\r';
          break;
        case 't':
          C = '\t';
          break;
        case '=':
          C = '=';
          break;
        default:
          return false;
      }
    }
    Out += C;
  }
  return true;
}

}  // namespace

TUninstallStore::TUninstallStore(std::string Folder) : FFolder(std::move(Folder)) {}

std::string TUninstallStore::EntryPath(const std::string& Name) const {
  // Characters a file name cannot hold, or that would hide the file, are written as %XX.
  std::string File;
  static const char Hex[] = "0123456789ABCDEF";
  for (std::size_t I = 0; I < Name.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(Name[I]);
    // "%" is encoded too, so that two names cannot share a file: "a/b" gives a%2Fb.entry, while
    // "a%2Fb" gives a%252Fb.entry.
    if (C == '/' || C == '%' || C < 0x20 || C == 0x7F || (I == 0 && C == '.')) {
      File += '%';
      File += Hex[C >> 4];
      File += Hex[C & 15];
    } else {
      File += static_cast<char>(C);
    }
  }
  return FFolder + "/" + File + ".entry";
}

const std::string* TUninstallStore::TEntry::Find(const std::string& Name) const {
  for (const auto& [N, V] : Values)
    if (N == Name) return &V;
  return nullptr;
}

bool TUninstallStore::TEntry::Set(const std::string& Name, const std::string& Value) {
  bool Found = false;
  for (auto& [N, V] : Values)
    if (N == Name) {
      V = Value;
      Found = true;
    }
  if (!Found) Values.emplace_back(Name, Value);
  return files::ReplaceFile(Path, Serialize(*this), 0644);
}

std::string TUninstallStore::Serialize(const TEntry& Entry) {
  std::string Text = Header;
  for (const auto& [Name, Value] : Entry.Values)
    Text += Escape(Name, true) + "=" + Escape(Value, false) + "\n";
  return Text;
}

bool TUninstallStore::Parse(const std::string& Text, TEntry& Entry) {
  Entry.Values.clear();
  std::size_t Start = 0;
  while (Start < Text.size()) {
    std::size_t End = Text.find('\n', Start);
    if (End == std::string::npos) End = Text.size();
    const std::string Line = Text.substr(Start, End - Start);
    Start = End + 1;
    if (Line.empty() || Line[0] == '#') continue;
    std::size_t I = 0;
    std::string Name, Value;
    // Reaching the end of the line here means it has no unescaped "=", so it is not a value line.
    if (!Unescape(Line, I, '=', Name) || I >= Line.size()) return false;
    ++I;
    // The line was cut at its newline, so this Stop is not met and the value runs to the end, with
    // any plain "=" kept.
    if (!Unescape(Line, I, '\n', Value)) return false;
    Entry.Values.emplace_back(std::move(Name), std::move(Value));
  }
  return true;
}

bool TUninstallStore::Open(const std::string& Name, bool Create, TEntry& Entry) const {
  if (Name.empty()) return false;
  Entry.Path = EntryPath(Name);
  std::string Text;
  if (files::ReadFile(Entry.Path, Text)) return Parse(Text, Entry);
  // Only a missing file may be created. One that exists but cannot be read or parsed gives false
  // and is not overwritten with an empty entry.
  if (errno != ENOENT || !Create) return false;
  Entry.Values.clear();
  return files::MakeFolders(FFolder) && files::ReplaceFile(Entry.Path, Serialize(Entry), 0644);
}

bool TUninstallStore::Delete(const std::string& Name) const {
  if (Name.empty()) return false;
  // The entry and the store's own folders, the store folder and the installer's folder above
  // it (once the last entry has gone), are looked at from the data folder down: nothing is
  // deleted through a link.
  const std::size_t Slash = FFolder.rfind('/');
  const std::size_t Above =
      Slash == std::string::npos || Slash == 0 ? std::string::npos : FFolder.rfind('/', Slash - 1);
  if (Above == std::string::npos || Above == 0) return false;
  const std::string Base = FFolder.substr(0, Above);
  const std::string Path = EntryPath(Name);
  const bool Deleted = files::RemoveBelow(Base, Path.substr(Base.size() + 1), false);
  files::RemoveEmptyFolders(FFolder, Base);
  return Deleted;
}

}  // namespace hsetup::xdg
