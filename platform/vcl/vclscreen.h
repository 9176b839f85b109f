// The screen: its size, the program's forms, the cursor table and the cursor shown.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

#include "vclcontrols.h"

class TForm;

// Cursors owned by the screen's table.
using TCursorHandle = std::shared_ptr<SDL_Cursor>;

// The monochrome cursor data of a picture: black pixels are black ink, white pixels white
// ink, pixels of the key colour (the top-left pixel) transparent, other colours by their
// brightness. Data and mask rows are (Width + 7) / 8 bytes, as SDL_CreateCursor takes them.
void MonochromeCursorBits(const TBitmap& Picture, std::vector<Uint8>& Data, std::vector<Uint8>& Mask);
// An SDL cursor from such a picture, hot spot (HotX, HotY), magnified as the windows are
// (the screen's table makes it again at a new scale); null where the video driver has no
// cursors.
TCursorHandle CreateBitmapCursor(const TBitmap& Picture, int HotX, int HotY);

// The screen: its size, the cursor table and the cursor override.
class TScreen : public TObject {
 public:
  TScreen() = default;
  ~TScreen() override;

  // The program's own cursors by number (1 = the target cursor).
  std::map<int, TCursorHandle> Cursors;
  // A cursor that overrides every control's while not crDefault (an hourglass, say).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // The cursor number shown right now.
  TCursor CurrentCursor() const { return FShown; }
  // Shows a cursor by number; unknown numbers show the arrow.
  void ApplyCursor(TCursor Cursor);

  int Width() const;
  int Height() const;
  int PixelsPerInch() const { return 96; }
  int FormCount() const;
  TForm* Forms(int Index) const;
  TForm* ActiveForm() const;
  // The font of the hint windows.
  TFont HintFont;

  void FreeCursors();
  // The windows' scale changed: the program's picture cursors in the table are made again
  // at the new size.
  void ScaleChanged();

 private:
  TCursor FCursor = crDefault;
  TCursor FShown = crDefault;
  std::map<int, SDL_Cursor*> FSystemCursors;
};

extern TScreen* Screen;
