// A small shaped dialog for the scaled-window tests: a 120 x 100 skin (a rounded sea-green
// panel on the magenta key, with a slot cut through it) and a round shaped button on it.
#pragma once

#include <SDL.h>

#include <memory>

#include "formutil.h"

namespace scaled {

constexpr int W = 120, H = 100;
constexpr int BX = 40, BY = 30, BSize = 21;  // the button: a disc of radius 9 at (10, 10)

inline bool SkinOpaque(int X, int Y) {
  if (X >= 50 && X < 70 && Y >= 80 && Y < 84) return false;  // the slot
  const int R = 12;
  int Cx = X < R ? R : X >= W - R ? W - R - 1 : X;
  int Cy = Y < R ? R : Y >= H - R ? H - R - 1 : Y;
  return (X - Cx) * (X - Cx) + (Y - Cy) * (Y - Cy) <= R * R;
}

inline bool ButtonOpaque(int X, int Y) { return (X - 10) * (X - 10) + (Y - 10) * (Y - 10) <= 81; }

struct TScene {
  std::unique_ptr<TShapeForm> Form;
  TShapeButton* Button = nullptr;
  int Clicks = 0;

  TScene() {
    Form.reset(NewForm<TShapeForm>(nullptr));
    Form->SetClientSize(W, H);
    auto* SkinImage = new TImage(Form.get());
    SkinImage->SetParent(Form.get());
    SkinImage->SetBounds(0, 0, W, H);
    TBitmap* Skin = SkinImage->Picture()->Bitmap();
    Skin->SetSize(W, H);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        Skin->Canvas()->SetPixels(X, Y, SkinOpaque(X, Y) ? RGBColor(0x2E, 0x8B, 0x57) : clFuchsia);
    Button = new TShapeButton(Form.get());
    Button->SetParent(Form.get());
    Button->SetShapeButton(true);
    TBitmap Glyph(3 * BSize, BSize);
    TCanvas* C = Glyph.Canvas();
    C->Brush.Color = clFuchsia;
    C->FillRect(Rect(0, 0, 3 * BSize, BSize));
    for (int F = 0; F < 3; ++F)
      for (int Y = 0; Y < BSize; ++Y)
        for (int X = 0; X < BSize; ++X)
          if (ButtonOpaque(X, Y)) C->SetPixels(F * BSize + X, Y, F == 0 ? clBlue : F == 1 ? clLime : clRed);
    Button->SetGlyph(&Glyph);
    Button->SetLeft(BX);
    Button->SetTop(BY);
    Button->OnClick = [this](TObject*) { ++Clicks; };
    Form->SetShape(Skin);
  }
};

}  // namespace scaled
