// The options window: every option of the player's (the keys and pad buttons of each
// command, the game's own repeat, the held-Down rule, the volumes, the landing shadow and
// calm flashing) in one list on the game's skin, worked with the keyboard, the mouse or the
// gamepad. Every change takes effect as it is made; Defaults puts everything back.
//
//   Up, Down (d-pad)       pick a line (Page Up, Page Down, Home, End: further)
//   Left, Right (d-pad)    change a value, or pick a line's first or second key
//   Enter, Space           bind: the next key (or pad button, on a pad line) pressed is bound
//   A                      the same on a pad line (or turns a switch, opens a button)
//   Delete, Backspace (X)  take the picked key or button away
//   Tab                    on to the Defaults and OK buttons and back to the list
//   Esc (B)                while binding: keep what was there; else close the window
//
// A click on a key or button binds it, a right click takes it away, a click on a value
// changes it (its left half down, its right half up), and the wheel or the bar at the right
// scrolls the list.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs.h"
#include "options.h"

// One line of the options window's list.
struct TOptionLine {
  enum TKind : std::uint8_t {
    Heading,  // a group's title
    Key,      // an action's two keys
    Pad,      // an action's pad button
    Value,    // a value picked from a range (Change steps it)
    Switch,   // on or off (Change turns it over)
    Fixed,    // a key no option changes, told for the player's sake
  };
  TKind Kind = Heading;
  std::string Title;
  TAction Action = TAction::Left;  // Key, Pad
  // Value, Switch, Fixed: the value as the list shows it.
  std::function<std::string(const TOptions&)> Text;
  // Value, Switch: changes the value a step down (-1) or up (+1); false when it is at its
  // end already (or the line does not apply now), with nothing changed.
  std::function<bool(TOptions&, int Step)> Change;
  // What the line's word says while it is picked.
  std::string Hint;
  // Value: why Change would change nothing now, when it is not that the value is at its end
  // ("" when it is).
  std::function<std::string(const TOptions&)> Stuck;

  bool Pickable() const { return Kind != Heading; }
  // How many places the line has to pick from (its keys; one for the rest).
  int Slots() const { return Kind == Key ? KeySlots : 1; }
};

// Every line of the list, in order: the keys, the pad, the repeat, the sound, the look.
std::vector<TOptionLine> OptionLines();

// The list of the options window: lines of 16 pixels, the picked one lit, a scroll bar at
// the right. It paints the lines and turns the mouse into picks and changes; the window
// does the rest.
class TOptionsList : public TCustomControl {
 public:
  static constexpr int LineHeight = 16;
  static constexpr int BarWidth = 9;
  // Where the places of a line begin: a line's title, its first and second key (or its
  // value, across both), and the bar.
  static constexpr int TitleLeft = 6, FirstSlotLeft = 168, SecondSlotLeft = 259, SlotWidth = 88;

  TOptionsList(TComponent* AOwner, const std::vector<TOptionLine>& Lines);
  // The options the lines show (the caller's, which must outlive their showing).
  void SetOptions(const TOptions* Options);

  int Picked() const { return FPicked; }
  int PickedSlot() const { return FSlot; }
  int TopLine() const { return FTop; }
  int VisibleLines() const { return Height() / LineHeight; }
  // Picks line Index (a pickable one) and its place Slot, scrolling it into sight.
  void Pick(int Index, int Slot = 0);
  // Scrolls so that line Top is the first shown (kept within the list).
  void ScrollTo(int Top);
  // The pickable line Step lines on from the picked one (stopping at either end).
  int PickableFrom(int From, int Step) const;
  // While binding, the picked place shows the invitation instead of its key.
  void SetBinding(bool Binding);
  bool Binding() const { return FBinding; }

  // The line and place under a point of the list; -1 for none. Slot: -1 for the title.
  int LineAt(int Y) const;
  int SlotAt(const TOptionLine& Line, int X) const;

  // A line's place was clicked: Button mbLeft binds or changes, mbRight takes away; Half -1
  // or +1 is the side of a value clicked.
  std::function<void(int Line, int Slot, TMouseButton Button, int Half)> OnLineClick;

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool MouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 protected:
  void EraseBackground(TCanvas&) override {}

 private:
  // The bar's thumb: its top and height in the list's pixels.
  void Thumb(int& Top, int& Size) const;
  std::string SlotText(const TOptionLine& Line, int Slot) const;

  const std::vector<TOptionLine>& FLines;
  const TOptions* FOptions = nullptr;
  int FPicked = 0, FSlot = 0, FTop = 0;
  bool FBinding = false;
  // The thumb is dragged: where the pointer took it, and the top line then.
  bool FDragging = false;
  int FDragY = 0, FDragTop = 0;
};

class TOptionsWindow : public TShapeForm {
 public:
  // Created hidden, its skin read from the named item "froptions" of Items (raises when the
  // item is missing or no picture).
  TOptionsWindow(TComponent* AOwner, TBinList& Items);

  // Shows Options modally, centred and shaped, and returns when the window is closed. Every
  // change is made in Options at once and then told through Changed, which puts it in
  // force. Returns at once while the window is already showing. With an answer source set
  // (TDialogs::SetAnswers) it does not show: the source hears DialogShown("options").
  void Execute(TOptions& Options, std::function<void()> Changed);

  // The program's dialogs, whose answer source the window heeds (none: it shows to the
  // user). The set must outlive the window's showing.
  TDialogs* Dialogs = nullptr;

  // What the window is doing: which part has the keyboard (the list or a button), and
  // whether it waits for a key or a pad button to bind.
  enum class TFocus : std::uint8_t { List, Defaults, OK };
  enum class TWaiting : std::uint8_t { Nothing, Key, PadButton };
  TFocus Focus() const { return FFocus; }
  TWaiting Waiting() const { return FWaiting; }
  const std::string& Said() const { return WordLabel->Caption(); }
  const std::vector<TOptionLine>& Lines() const { return FLines; }

  // A gamepad button while the window is the modal one (Down: pressed or repeated): the pad
  // works the window as the keyboard does. Every button is the window's while it shows.
  bool PadInput(TPadButton Button, bool Down, bool Repeat = false) override;

  TImage* SkinImage = nullptr;
  TOptionsList* List = nullptr;
  TLabel* WordLabel = nullptr;
  TControl* FocusRing = nullptr;  // around the button that has the keyboard
  TShapeButton* defaultsbut = nullptr;
  TShapeButton* okbut = nullptr;
  TShapeButton* closebut = nullptr;

  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void defaultsbutClick(TObject* Sender);
  void okbutClick(TObject* Sender);
  void closebutClick(TObject* Sender);

 private:
  // The list's line was clicked (OnLineClick).
  void LineClicked(int Line, int Slot, TMouseButton Button, int Half);
  // The picked line: start waiting for its key or button, change its value (Step -1, +1) or
  // take its key away.
  void Activate();
  void Step(int Step);
  void Clear();
  // A key or pad button to bind came while waiting.
  void BindKeyPressed(Word Key, TShiftState Shift);
  void BindPadPressed(TPadButton Button);
  void StopWaiting();
  void SetFocus(TFocus Focus);
  // Moves the pick Step lines (Up, Down), onto the buttons past the last line.
  void MovePick(int Step);
  // Something changed: the list shows it and the options take effect.
  void Changed();
  void Say(const std::string& Word);
  // The word of the picked line.
  void SayHint();

  std::vector<TOptionLine> FLines;
  TOptions FShown;  // what the list paints while no window runs (and the options' copy)
  TOptions* FOptions = &FShown;
  std::function<void()> FChanged;
  TFocus FFocus = TFocus::List;
  TWaiting FWaiting = TWaiting::Nothing;
  // The key that started the waiting, while it is still held (its repeats bind nothing).
  Word FHeldKey = 0;
};
