// The canvas on the desktop: a window of its own, whose surface shows the composed picture
// on a plain backdrop.
#include "vclcanvas.h"

namespace {

class TWindowPage : public TCanvasPage {
 public:
  // A deep sea blue: no skin's key colour, and plainly no window.
  Uint32 Backdrop() const override { return 0xFF0E2A3Cu; }

  void Put(SDL_Window* Canvas, SDL_Surface* Composed, const SDL_Rect& R) override {
    SDL_Surface* Target = SDL_GetWindowSurface(Canvas);
    if (!Target) return;
    SDL_Rect From = R, To = R;
    SDL_SetSurfaceBlendMode(Composed, SDL_BLENDMODE_NONE);
    if (SDL_BlitSurface(Composed, &From, Target, &To) != 0) return;
    if (To.w > 0 && To.h > 0) SDL_UpdateWindowSurfaceRects(Canvas, &To, 1);
  }
};

}  // namespace

std::unique_ptr<TCanvasPage> MakeCanvasPage() { return std::make_unique<TWindowPage>(); }
