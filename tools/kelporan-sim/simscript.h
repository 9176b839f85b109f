// The replay script of kelporan-sim: one event a line, "FRAME EVENT [ARGS]", '#' starts a
// comment. Events of frame F are delivered in order before tick F. "FRAME name TEXT" queues
// TEXT (the rest of the line after one space, spaces and all, up to a '#') for the next name
// box.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

enum class TSimEventKind { Key, Down, Up, Pad, Click, Answer, Name, Deactivate, Activate, Shot };

struct TSimEvent {
  long long Frame = 0;
  TSimEventKind Kind = TSimEventKind::Key;
  int Key = 0;            // SDL key code (key, down, up); the pad button (pad)
  int Press = 0;          // pad: 0 press and release, 1 press only, -1 release only
  std::uint16_t Mod = 0;  // SDL modifier bits (key, down, up)
  int X = 0, Y = 0;       // playfield pixels (click)
  bool Yes = false;       // answer
  std::string Path;       // shot
  std::string Text;       // name: the rest of the line after one space, as typed
  int Line = 0;           // script line, for messages
};

// A script line that cannot be read: the message names the line.
class TScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Text from a script or the command line as a message shows it on a terminal: printable
// ASCII as it is, every other byte (and the backslash) as \xNN, cut after Limit bytes
// with "...".
std::string ShownText(const std::string& Text, std::size_t Limit = 40);

// Reads a whole script; events come out ordered by frame, lines of one frame in script
// order. Raises TScriptError at the first bad line.
std::vector<TSimEvent> ParseScript(const std::string& Text);
