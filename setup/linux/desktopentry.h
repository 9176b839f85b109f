// Desktop entry files (the freedesktop menu's shortcuts): the value escapes and the Exec line's
// quoting, so that any path (blanks, quotes, $, backslashes, %) arrives whole at the program.
#pragma once

#include <string>
#include <vector>

namespace hsetup::xdg {

// The escapes of a string value: backslash, line feed, carriage return and tab.
std::string EscapeValue(const std::string& Value);

// One argument of an Exec line: quoted when it holds a reserved character, with the quote,
// backtick, dollar and backslash escaped inside the quotes, and every % doubled so that it is
// not taken for a field code.
std::string ExecArgument(const std::string& Arg);

// The Exec value before the string escapes: the quoted arguments joined by blanks.
std::string ExecLine(const std::vector<std::string>& Argv);

bool IsValidUtf8(const std::string& Text);

struct TDesktopEntry {
  std::string Name;
  std::string Comment;            // optional
  std::vector<std::string> Exec;  // program and arguments
  std::string Path;               // optional working folder
  std::string Icon;               // optional: a theme icon name or an absolute path
  std::string Categories = "Game;";
};

// The whole file. Returns an empty text when a value is not UTF-8, which the format cannot hold.
std::string DesktopEntryText(const TDesktopEntry& Entry);

}  // namespace hsetup::xdg
