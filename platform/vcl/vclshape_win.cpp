/*
 * Gives a window the exact region its mask describes. Each row is cut into runs of nonzero bytes,
 * the runs are packed behind a region data header, and Windows builds the region from that block
 * in one call.
 */
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "vclshape.h"
#include "widepath.h"

bool RefineWindowShape(SDL_Window* Window, const SDL_Surface* Mask) {
  SDL_SysWMinfo Info;
  // SDL_GetWindowWMInfo checks the version it finds in Info, so this has to come first.
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(Window, &Info) || Info.subsystem != SDL_SYSWM_WINDOWS) return false;
  // One rectangle for each run of shown pixels in a row.
  std::vector<RECT> Runs;
  for (int Y = 0; Y < Mask->h; ++Y) {
    const auto* Row =
        static_cast<const std::uint8_t*>(Mask->pixels) + static_cast<std::ptrdiff_t>(Y) * Mask->pitch;
    for (int X = 0; X < Mask->w;) {
      if (!Row[X]) {
        ++X;
        continue;
      }
      const int Start = X;
      while (X < Mask->w && Row[X]) ++X;
      // Right and bottom are exclusive: pixels 2 to 5 shown in row 4 give {2, 4, 6, 5}.
      Runs.push_back(RECT{Start, Y, X, Y + 1});
    }
  }
  std::vector<std::uint8_t> Data(sizeof(RGNDATAHEADER) + Runs.size() * sizeof(RECT));
  auto* Region = reinterpret_cast<RGNDATA*>(Data.data());
  Region->rdh.dwSize = sizeof(RGNDATAHEADER);
  Region->rdh.iType = RDH_RECTANGLES;
  Region->rdh.nCount = static_cast<DWORD>(Runs.size());
  Region->rdh.nRgnSize = static_cast<DWORD>(Runs.size() * sizeof(RECT));
  Region->rdh.rcBound = RECT{0, 0, Mask->w, Mask->h};
  // Without runs, Runs.data() may be null, which memcpy must not be given even for zero bytes.
  if (!Runs.empty()) std::memcpy(Region->Buffer, Runs.data(), Runs.size() * sizeof(RECT));
  HRGN Rgn = ExtCreateRegion(nullptr, static_cast<DWORD>(Data.size()), Region);
  if (!Rgn) {
    SDL_SetError("ExtCreateRegion: %s", WindowsErrorText(GetLastError()).c_str());
    return false;
  }
  // The window owns the region from here on, also when the call fails.
  if (!SetWindowRgn(Info.info.win.window, Rgn, TRUE)) {
    SDL_SetError("SetWindowRgn: %s", WindowsErrorText(GetLastError()).c_str());
    return false;
  }
  return true;
}
