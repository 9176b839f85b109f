#include "dxsprite.h"

#include <cmath>

#include "dxdraws.h"

// ---------------------------------------------------------------------------------------
// TDXImageSprite

void TDXImageSprite::DoDraw(SDL_Surface* Surface) {
  if (!Image) return;
  double Pattern = std::trunc(AnimPos) + AnimStart;
  if (!(Pattern >= 0 && Pattern < Image->PatternCount())) return;
  // The root draws only sprites that overlap the surface, so the position fits an int.
  Image->Draw(Surface, static_cast<int>(std::trunc(X)), static_cast<int>(std::trunc(Y)),
              static_cast<int>(Pattern));
}

// ---------------------------------------------------------------------------------------
// TDXSpriteEngine

TDXSpriteEngine::TDXSpriteEngine(TDXDraw* DXDraw) { SetDXDraw(DXDraw); }

TDXSpriteEngine::~TDXSpriteEngine() { SetDXDraw(nullptr); }

void TDXSpriteEngine::SetDXDraw(TDXDraw* Value) {
  if (Value == FDXDraw) return;
  if (FDXDraw) FDXDraw->Detach(this);
  FDXDraw = Value;
  if (FDXDraw) FDXDraw->Attach(this);
  SurfaceChanged();
}

void TDXSpriteEngine::SurfaceChanged() {
  FSurface = FDXDraw && FDXDraw->Initialized() ? FDXDraw->Surface() : nullptr;
}

void TDXSpriteEngine::Draw() {
  if (!FDXDraw || !FDXDraw->Initialized() || !FSurface) return;
  const double SW = FSurface->w, SH = FSurface->h;
  // By index, bounds checked each time: a sprite's DoDraw is the program's own code.
  for (std::size_t I = 0; I < Engine.DrawList().size(); ++I) {
    auto* S = dynamic_cast<TDXImageSprite*>(Engine.DrawList()[I]);
    if (!S || !S->Visible || S->Width <= 0 || S->Height <= 0) continue;
    double L = std::trunc(S->X), T = std::trunc(S->Y);
    if (L < SW && L + S->Width > 0 && T < SH && T + S->Height > 0) S->DoDraw(FSurface);
  }
}
