#include "imagelib.h"

#include <mutex>
#include <string>

namespace {

struct TImageLibrary {
  SDL_Surface* (*LoadTyped)(SDL_RWops*, int, const char*) = nullptr;
  SDL_Surface* (*LoadPNG)(SDL_RWops*) = nullptr;
  std::string Failure;
};

// Loaded once, by whichever thread asks first (the help page's pictures are decoded on the
// page's own thread); a library that cannot be loaded is not tried again.
const TImageLibrary& Library() {
  static TImageLibrary L;
  static std::once_flag Once;
  std::call_once(Once, [] {
    void* Handle = SDL_LoadObject(KP_SDL2_IMAGE_SONAME);
    if (!Handle) {
      const char* Why = SDL_GetError();
      L.Failure = Why && *Why ? Why : KP_SDL2_IMAGE_SONAME " cannot be loaded";
      return;
    }
    L.LoadTyped = reinterpret_cast<decltype(L.LoadTyped)>(SDL_LoadFunction(Handle, "IMG_LoadTyped_RW"));
    L.LoadPNG = reinterpret_cast<decltype(L.LoadPNG)>(SDL_LoadFunction(Handle, "IMG_LoadPNG_RW"));
    if (!L.LoadTyped || !L.LoadPNG) {
      L.LoadTyped = nullptr;
      L.LoadPNG = nullptr;
      L.Failure = KP_SDL2_IMAGE_SONAME " lacks the picture loaders";
    }
  });
  return L;
}

}  // namespace

SDL_Surface* LoadImageTyped(SDL_RWops* Source, bool FreeSource, const char* Type) {
  const TImageLibrary& L = Library();
  if (L.LoadTyped) return L.LoadTyped(Source, FreeSource ? 1 : 0, Type);
  if (FreeSource && Source) SDL_RWclose(Source);
  SDL_SetError("%s", L.Failure.c_str());
  return nullptr;
}

SDL_Surface* LoadPNGImage(SDL_RWops* Source) {
  const TImageLibrary& L = Library();
  if (L.LoadPNG) return L.LoadPNG(Source);
  SDL_SetError("%s", L.Failure.c_str());
  return nullptr;
}
