/*
 * Turns the text of a replay script into events ordered by frame. ParseScript takes the text line
 * by line, cuts comments, splits the rest into words and lets the second word decide how the
 * arguments are read. Bad input ends in Fail, which throws, so a caller gets either the whole list
 * or none of it.
 */
#include "simscript.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <sstream>

#include "vclgamepad.h"

namespace {

struct TKeyName {
  const char* Name;
  int Key;
};

constexpr TKeyName KeyNames[] = {
    {"space", SDLK_SPACE}, {"left", SDLK_LEFT},    {"up", SDLK_UP}, {"right", SDLK_RIGHT},
    {"down", SDLK_DOWN},   {"esc", SDLK_ESCAPE},   {"f1", SDLK_F1}, {"f2", SDLK_F2},
    {"f3", SDLK_F3},       {"f4", SDLK_F4},        {"f5", SDLK_F5}, {"f6", SDLK_F6},
    {"f10", SDLK_F10},     {"enter", SDLK_RETURN},
};

[[noreturn]] void Fail(int Line, const std::string& Message) {
  throw TScriptError("line " + std::to_string(Line) + ": " + Message);
}

// A word of the script in quotes, as a message may show it on a terminal.
std::string Quoted(const std::string& Word) { return "'" + ShownText(Word) + "'"; }

// The whole word must be the number: "12x", "+5" and a value too big for long long all fail. Value
// may have been written even then, as 12 is for "12x", so check the result first.
bool ReadInt(const std::string& Word, long long& Value) {
  const char* End = Word.data() + Word.size();
  auto [P, Ec] = std::from_chars(Word.data(), End, Value);
  return Ec == std::errc() && P == End;
}

int KeyFromName(const std::string& Name, int Line) {
  for (const TKeyName& K : KeyNames)
    if (Name == K.Name) return K.Key;
  Fail(Line, "unknown key " + Quoted(Name));
}

// Takes the parts between plus signs one by one: "shift+alt" gives KMOD_LSHIFT | KMOD_LALT. An
// empty part, as in "shift+", fails as an unknown modifier.
std::uint16_t ModsFromText(const std::string& Text, int Line) {
  std::uint16_t Mod = 0;
  std::size_t Start = 0;
  while (true) {
    std::size_t Plus = Text.find('+', Start);
    std::string Part = Text.substr(Start, Plus == std::string::npos ? std::string::npos : Plus - Start);
    std::uint16_t Bit = 0;
    if (Part == "shift")
      Bit = KMOD_LSHIFT;
    else if (Part == "alt")
      Bit = KMOD_LALT;
    else if (Part == "ctrl")
      Bit = KMOD_LCTRL;
    else
      Fail(Line, "unknown modifier " + Quoted(Part));
    if (Mod & Bit) Fail(Line, "modifier " + Quoted(Part) + " given twice");
    Mod |= Bit;
    if (Plus == std::string::npos) break;
    Start = Plus + 1;
  }
  return Mod;
}

}  // namespace

std::string ShownText(const std::string& Text, std::size_t Limit) {
  std::string Out;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    // Limit counts bytes read, not characters written, so escapes can make the result longer. A
    // text of exactly Limit bytes ends the loop first and gets no dots.
    if (I == Limit) {
      Out += "...";
      break;
    }
    // Unsigned, so that a byte of 0x80 or more is not negative and prints as two hex digits.
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    if (C >= 0x20 && C < 0x7F && C != '\\') {
      Out += static_cast<char>(C);
    } else {
      char Buf[8];
      std::snprintf(Buf, sizeof Buf, "\\x%02x", C);
      Out += Buf;
    }
  }
  return Out;
}

std::vector<TSimEvent> ParseScript(const std::string& Text) {
  std::vector<TSimEvent> Events;
  std::istringstream In(Text);
  std::string Raw;
  int Line = 0;
  while (std::getline(In, Raw)) {
    ++Line;
    // Cut before the words are split, so a '#' ends a name or a path too.
    if (std::size_t Hash = Raw.find('#'); Hash != std::string::npos) Raw.erase(Hash);
    std::istringstream Words(Raw);
    std::vector<std::string> W;
    for (std::string Word; Words >> Word;) W.push_back(Word);
    if (W.empty()) continue;

    TSimEvent E;
    E.Line = Line;
    if (!ReadInt(W[0], E.Frame) || E.Frame < 1) Fail(Line, "the frame must be a whole number of 1 or more");
    if (W.size() < 2) Fail(Line, "an event must follow the frame");
    const std::string& Name = W[1];
    const std::size_t Args = W.size() - 2;
    // Must run before W[2] or W[3] is read, since those words may not exist.
    auto Expect = [&](std::size_t Min, std::size_t Max) {
      if (Args < Min || Args > Max) Fail(Line, "wrong number of arguments for " + Quoted(Name));
    };
    if (Name == "key" || Name == "down" || Name == "up") {
      Expect(1, 2);
      E.Kind = Name == "key" ? TSimEventKind::Key : Name == "down" ? TSimEventKind::Down : TSimEventKind::Up;
      E.Key = KeyFromName(W[2], Line);
      if (Args == 2) E.Mod = ModsFromText(W[3], Line);
    } else if (Name == "pad") {
      Expect(1, 2);
      std::optional<TPadButton> Button = PadButtonFromName(W[2]);
      if (!Button) Fail(Line, "unknown pad button " + Quoted(W[2]));
      if (Args == 2 && W[3] != "down" && W[3] != "up") Fail(Line, "a pad button is held 'down' or let 'up'");
      E.Kind = TSimEventKind::Pad;
      E.Key = static_cast<int>(*Button);
      E.Press = Args == 1 ? 0 : W[3] == "down" ? 1 : -1;
    } else if (Name == "click") {
      Expect(2, 2);
      long long X = 0, Y = 0;
      if (!ReadInt(W[2], X) || !ReadInt(W[3], Y) || X < 0 || Y < 0 || X >= 178 || Y >= 356)
        Fail(Line, "a click needs a point of the playfield, 0..177 and 0..355");
      E.Kind = TSimEventKind::Click;
      E.X = static_cast<int>(X);
      E.Y = static_cast<int>(Y);
    } else if (Name == "answer") {
      Expect(1, 1);
      if (W[2] != "yes" && W[2] != "no") Fail(Line, "an answer is yes or no");
      E.Kind = TSimEventKind::Answer;
      E.Yes = W[2] == "yes";
    } else if (Name == "name") {
      // The name is the rest of the line after the word and one space, spaces and all.
      E.Kind = TSimEventKind::Name;
      // Works on the raw line because the split words have lost their spacing. For "12 name  Bob"
      // P goes 0, 2, then 3 + 4 = 7, and the text from 8 on is " Bob", its second space kept. For
      // "12 name" P equals the size and the text stays empty.
      std::size_t P = Raw.find_first_not_of(" \t");
      P = Raw.find_first_of(" \t", P);          // after the frame
      P = Raw.find_first_not_of(" \t", P) + 4;  // after "name"
      if (P < Raw.size()) E.Text = Raw.substr(P + 1);
      // getline leaves the '\r' of a CRLF line, which would otherwise join the name.
      if (!E.Text.empty() && E.Text.back() == '\r') E.Text.pop_back();
    } else if (Name == "deactivate" || Name == "activate") {
      Expect(0, 0);
      E.Kind = Name == "activate" ? TSimEventKind::Activate : TSimEventKind::Deactivate;
    } else if (Name == "shot") {
      Expect(1, 1);
      E.Kind = TSimEventKind::Shot;
      E.Path = W[2];
    } else {
      Fail(Line, "unknown event " + Quoted(Name));
    }
    Events.push_back(std::move(E));
  }
  // Stable, so events of one frame keep their script order: a key's down stays before its up.
  std::stable_sort(Events.begin(), Events.end(),
                   [](const TSimEvent& A, const TSimEvent& B) { return A.Frame < B.Frame; });
  return Events;
}
