// The canvas in the browser: the page's canvas element, drawn through its 2-D context with
// the backdrop left clear, so that the page shows around the windows' outlines. (SDL's own
// window surface would fill the whole canvas and make every pixel opaque.) The element holds
// as many pixels as the composed picture: the page's style gives its size on the screen.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "vclcanvas.h"

namespace {

class TBrowserPage : public TCanvasPage {
 public:
  Uint32 Backdrop() const override { return 0x00000000u; }

  void Put(SDL_Window*, SDL_Surface* Composed, const SDL_Rect& R) override {
    if (R.w <= 0 || R.h <= 0) return;
    // The canvas element takes bytes red, green, blue, alpha; the picture is ARGB words.
    FBytes.resize(static_cast<std::size_t>(R.w) * R.h);
    for (int Y = 0; Y < R.h; ++Y) {
      const auto* S =
          reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(Composed->pixels) +
                                                 static_cast<std::size_t>(R.y + Y) * Composed->pitch) +
          R.x;
      std::uint32_t* T = FBytes.data() + static_cast<std::size_t>(Y) * R.w;
      for (int X = 0; X < R.w; ++X) {
        const std::uint32_t P = S[X];
        T[X] = (P & 0xFF00FF00u) | ((P >> 16) & 0xFFu) | ((P & 0xFFu) << 16);
      }
    }
    // The script is kept as written (the formatter would split its operators), and holds no
    // comma outside parentheses (the macro would take it for the end of its argument).
    // clang-format off
    MAIN_THREAD_EM_ASM(
        {
          var canvas = Module['canvas'];
          if (!canvas) return;
          if (canvas.width !== $0 || canvas.height !== $1) {
            canvas.width = $0;
            canvas.height = $1;
          }
          var k = Module['kelporanCanvas'];
          if (!k || k.canvas !== canvas) {
            k = Module['kelporanCanvas'] = {};
            k.canvas = canvas;
            k.ctx = canvas.getContext('2d');
          }
          var image = k.ctx.createImageData($4, $5);
          image.data.set(HEAPU8.subarray($6, $6 + $4 * $5 * 4));
          k.ctx.putImageData(image, $2, $3);
        },
        Composed->w, Composed->h, R.x, R.y, R.w, R.h, FBytes.data());
    // clang-format on
  }

 private:
  std::vector<std::uint32_t> FBytes;
};

}  // namespace

std::unique_ptr<TCanvasPage> MakeCanvasPage() { return std::make_unique<TBrowserPage>(); }
