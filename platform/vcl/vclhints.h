// Hints: a control's short hint (its hint up to any '|') in a tool-tip window below the
// pointer, shown after a pause over the control and hidden after a while, when the pointer
// leaves, or when a key or button is pressed.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

class TControl;
class THintWindow;

// The hint of the control under the pointer and the tool tip that shows it. The window is
// made the first time a hint shows.
class THints {
 public:
  THints();
  ~THints();

  // The pointer is over Control now (null: over nothing). When Enabled and the control has
  // a hint, it shows after Pause ms, or after ShortPause ms while another hint is showing.
  void Hover(TControl* Control, bool Enabled, int Pause, int ShortPause);
  // Shows a hint that is due and hides one whose time is over; a hint shown now stays
  // HidePause ms. Returns the ms until the next of these is due, or -1.
  int Timers(int HidePause);
  // Hides the tip and drops a hint that waits to show.
  void Cancel();
  // Forgets a control that is being destroyed.
  void ControlGone(TControl* Control);
  // Destroys the window and forgets the control (the video system is about to stop).
  void Close();

  bool Showing() const;
  // The text shown; empty while nothing shows.
  const std::string& Text() const;
  SDL_Window* Window() const;
  // Whether WindowID is the tip's window.
  bool Owns(Uint32 WindowID) const;
  // An event of the tip's window: repaints it and follows its keyboard focus.
  void HandleWindowEvent(const SDL_WindowEvent& E);
  // True while the tip holds the keyboard focus (SDL gives it to shown windows where no
  // window manager runs).
  bool Focused() const { return FFocused; }

 private:
  std::unique_ptr<THintWindow> FWindow;
  TControl* FControl = nullptr;
  bool FPending = false;
  bool FFocused = false;
  Uint32 FShowAt = 0;
  Uint32 FHideAt = 0;
  std::string FNoText;

  void ShowNow(int HidePause);
};
