// The canvas in the browser: the page's canvas element, drawn through its 2-D context with
// the backdrop left clear, so that the page shows around the windows' outlines. (SDL's own
// window surface would fill the whole canvas and make every pixel opaque.) The element holds
// as many pixels as the composed picture: the page's style gives its size on the screen.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "vclcanvas.h"

// The canvas element's style sizes it over the whole page. A change of the device pixel
// ratio alone (the page moved to another screen) gives no resize event, which is where SDL
// looks at the ratio again: one is sent then.
// (The scripts are kept as written: the formatter would split their operators.)
// clang-format off
EM_JS(void, kelporan_span_canvas, (), {
  var canvas = Module['canvas'];
  if (!canvas) return;
  canvas.style.width = '100vw';
  canvas.style.height = '100vh';
  if (typeof window === 'undefined' || !window.matchMedia) return;
  var watch = function() {
    var query = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
    var changed = function() {
      query.removeEventListener('change', changed);
      window.dispatchEvent(new Event('resize'));
      watch();
    };
    query.addEventListener('change', changed);
  };
  watch();
});

// Puts W x H bytes of red, green, blue and alpha at Pixels onto the canvas at (X, Y), the
// canvas holding CanvasW x CanvasH pixels.
EM_JS(void, kelporan_put_canvas, (int CanvasW, int CanvasH, int X, int Y, int W, int H, const void* Pixels), {
  var canvas = Module['canvas'];
  if (!canvas) return;
  if (canvas.width !== CanvasW || canvas.height !== CanvasH) {
    canvas.width = CanvasW;
    canvas.height = CanvasH;
  }
  if (!Module['kelporanCanvasContext'] || Module['kelporanCanvasElement'] !== canvas) {
    Module['kelporanCanvasElement'] = canvas;
    Module['kelporanCanvasContext'] = canvas.getContext('2d');
  }
  // The same rectangle comes every frame (the playfield): its picture is made once.
  var image = Module['kelporanCanvasImage'];
  if (!image || image.width !== W || image.height !== H) {
    image = Module['kelporanCanvasContext'].createImageData(W, H);
    Module['kelporanCanvasImage'] = image;
  }
  image.data.set(HEAPU8.subarray(Pixels, Pixels + W * H * 4));
  Module['kelporanCanvasContext'].putImageData(image, X, Y);
});
// clang-format on

namespace {

class TBrowserPage : public TCanvasPage {
 public:
  Uint32 Backdrop() const override { return 0x00000000u; }

  // The canvas spans the page: sized by its style, it follows the page's size (SDL then
  // resizes the window to it) and holds the page's size times the device pixel ratio.
  void Prepare() override { kelporan_span_canvas(); }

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
    kelporan_put_canvas(Composed->w, Composed->h, R.x, R.y, R.w, R.h, FBytes.data());
  }

 private:
  std::vector<std::uint32_t> FBytes;
};

}  // namespace

std::unique_ptr<TCanvasPage> MakeCanvasPage() { return std::make_unique<TBrowserPage>(); }
