/*
 * Turns an entry's values into the text of its file, or into an empty text when one cannot be
 * written. The program and its arguments pass two layers: ExecLine quotes each for the Exec rules,
 * then DesktopEntryText runs the joined line through EscapeValue like the other values. A reader
 * undoes the layers in the opposite order, so they must not be swapped or merged.
 */
#include "desktopentry.h"

#include <cstring>

namespace hsetup::xdg {

std::string EscapeValue(const std::string& Value) {
  std::string Result;
  for (char C : Value) {
    switch (C) {
      case '\\':
        Result += "\\\\";
        break;
      case '\n':
        Result += "\\n";
        break;
      case '\r':
        Result += "\\r";
        break;
      case '\t':
        Result += "\\t";
        break;
      default:
        Result += C;
    }
  }
  // A leading blank would be taken for the space after '='.
  if (!Result.empty() && Result[0] == ' ') Result.replace(0, 1, "\\s");
  return Result;
}

std::string ExecArgument(const std::string& Arg) {
  static const char Reserved[] = " \t\n\"'\\><~|&;$*?#()`";
  // An empty argument needs quotes too, or it would vanish between two blanks. The length leaves
  // out the array's closing zero.
  const bool NeedsQuotes =
      Arg.empty() || Arg.find_first_of(Reserved, 0, sizeof Reserved - 1) != std::string::npos;
  std::string Result;
  if (NeedsQuotes) Result += '"';
  for (char C : Arg) {
    if (C == '%') {
      Result += "%%";
      continue;
    }
    if (NeedsQuotes && (C == '"' || C == '`' || C == '$' || C == '\\')) Result += '\\';
    Result += C;
  }
  if (NeedsQuotes) Result += '"';
  return Result;
}

std::string ExecLine(const std::vector<std::string>& Argv) {
  std::string Line;
  for (const std::string& Arg : Argv) {
    if (!Line.empty()) Line += ' ';
    Line += ExecArgument(Arg);
  }
  return Line;
}

bool IsValidUtf8(const std::string& Text) {
  const auto* P = reinterpret_cast<const unsigned char*>(Text.data());
  const auto* End = P + Text.size();
  while (P < End) {
    const unsigned char C = *P;
    int More;
    unsigned Code;
    if (C < 0x80) {
      ++P;
      continue;
    } else if (C >= 0xC2 && C <= 0xDF) {
      More = 1, Code = C & 0x1F;
    } else if (C >= 0xE0 && C <= 0xEF) {
      More = 2, Code = C & 0x0F;
    } else if (C >= 0xF0 && C <= 0xF4) {
      More = 3, Code = C & 0x07;
    } else {
      // A stray continuation byte, C0 or C1 (only overlong forms), or F5 and up (past U+10FFFF).
      return false;
    }
    // The sequence takes More + 1 bytes: for E2 82 at the end of the text, More is 2 and 2 bytes
    // are left, so it is cut off.
    if (End - P <= More) return false;
    for (int I = 1; I <= More; ++I) {
      if ((P[I] & 0xC0) != 0x80) return false;
      Code = (Code << 6) | (P[I] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((More == 2 && Code < 0x800) || (More == 3 && (Code < 0x10000 || Code > 0x10FFFF)) ||
        (Code >= 0xD800 && Code <= 0xDFFF))
      return false;
    P += More + 1;
  }
  return true;
}

std::string DesktopEntryText(const TDesktopEntry& Entry) {
  const std::string Exec = ExecLine(Entry.Exec);
  // A zero byte passes as UTF-8, so it is looked for separately.
  for (const std::string* Value : {&Entry.Name, &Entry.Comment, &Exec, &Entry.Path, &Entry.Icon})
    if (!IsValidUtf8(*Value) || Value->find('\0') != std::string::npos) return {};
  std::string Text = "[Desktop Entry]\nType=Application\nVersion=1.4\n";
  Text += "Name=" + EscapeValue(Entry.Name) + "\n";
  if (!Entry.Comment.empty()) Text += "Comment=" + EscapeValue(Entry.Comment) + "\n";
  // The second layer: the argument a$b is "a\$b" after ExecLine and "a\\$b" in the file.
  Text += "Exec=" + EscapeValue(Exec) + "\n";
  if (!Entry.Path.empty()) Text += "Path=" + EscapeValue(Entry.Path) + "\n";
  if (!Entry.Icon.empty()) Text += "Icon=" + EscapeValue(Entry.Icon) + "\n";
  Text += "Terminal=false\n";
  if (!Entry.Categories.empty()) Text += "Categories=" + Entry.Categories + "\n";
  return Text;
}

}  // namespace hsetup::xdg
