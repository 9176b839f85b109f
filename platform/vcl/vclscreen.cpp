/*
 * Builds monochrome cursors from pictures, makes them again when the window scale changes, and
 * shows cursors by number. MakeBitmapCursor records each cursor's picture and hot spot in a side
 * table keyed by the SDL pointer, and the handle's deleter removes the entry; ScaleChanged looks
 * there to learn which handles it can remake. ApplyCursor tries the program's own table for
 * positive numbers and otherwise uses system cursors, which are made on first use and kept as raw
 * pointers until FreeCursors.
 */
#include "vclscreen.h"

#include <cstdint>

#include "vclforms.h"
#include "vclscale.h"

namespace {

// The pictures that the picture cursors were made from, so that a new scale can make them
// again; an entry goes with its cursor.
struct TCursorSource {
  std::shared_ptr<TBitmap> Picture;
  int HotX, HotY;
};
std::map<const SDL_Cursor*, TCursorSource>& CursorSources() {
  // Never destroyed: cursors are freed until the very end of the program.
  static auto* Sources = new std::map<const SDL_Cursor*, TCursorSource>;
  return *Sources;
}

TCursorHandle MakeBitmapCursor(const std::shared_ptr<TBitmap>& Picture, int HotX, int HotY) {
  int K = Application ? Application->Scale() : 1;
  const TBitmap* Shown = Picture.get();
  TBitmap Magnified;
  if (K > 1) {
    SDL_Surface* S = Picture->Surface();
    SurfacePtr Big = S ? CreateARGBSurface(S->w * K, S->h * K, clBlack) : nullptr;
    if (Big && MagnifyRect(S, SDL_Rect{0, 0, S->w, S->h}, Big.get(), K).w > 0) {
      Magnified.LoadFromSurface(std::move(Big));
      Shown = &Magnified;
    } else {
      // The cursor is now made from the 1x picture, and K must follow or the hot spot would lie
      // off its pixel.
      K = 1;
    }
  }
  std::vector<Uint8> Data, Mask;
  MonochromeCursorBits(*Shown, Data, Mask);
  if (Data.empty()) return nullptr;
  // SDL wants a width that is a multiple of 8: a 20-pixel picture is declared 24 wide, matching
  // its 3-byte rows, and the padding bits stay 0, which is transparent.
  int W = (Shown->Width() + 7) / 8 * 8;
  // The hot spot is the middle of its magnified pixel.
  SDL_Cursor* C =
      SDL_CreateCursor(Data.data(), Mask.data(), W, Shown->Height(), HotX * K + K / 2, HotY * K + K / 2);
  if (!C) return nullptr;
  CursorSources()[C] = TCursorSource{Picture, HotX, HotY};
  return TCursorHandle(C, [](SDL_Cursor* P) {
    // The entry goes before the cursor is freed, since a later cursor may get the same address.
    CursorSources().erase(P);
    SDL_FreeCursor(P);
  });
}

}  // namespace

void MonochromeCursorBits(const TBitmap& Picture, std::vector<Uint8>& Data, std::vector<Uint8>& Mask) {
  Data.clear();
  Mask.clear();
  SDL_Surface* S = Picture.Surface();
  if (!S) return;
  int Stride = (S->w + 7) / 8;
  Data.assign(static_cast<std::size_t>(Stride) * S->h, 0);
  Mask.assign(Data.size(), 0);
  auto Pixel = [S](int X, int Y) {
    // Drops the top byte, so alpha plays no part in the comparison with the key colour.
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(S->pixels) +
                                                  Y * S->pitch)[X] &
           0xFFFFFF;
  };
  std::uint32_t Key = Pixel(0, 0);
  for (int y = 0; y < S->h; ++y)
    for (int x = 0; x < S->w; ++x) {
      std::uint32_t P = Pixel(x, y);
      if (P == Key) continue;
      // The weights add up to 1000, so Light stays within 0 to 255. Pure red gives 76 and becomes
      // black ink, pure green 149 and becomes white.
      int Light = (((P >> 16) & 0xFF) * 299 + ((P >> 8) & 0xFF) * 587 + (P & 0xFF) * 114) / 1000;
      std::size_t At = static_cast<std::size_t>(y) * Stride + x / 8;
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
      Uint8 Bit = static_cast<Uint8>(0x80 >> (x % 8));
      Mask[At] |= Bit;
      if (Light < 128) Data[At] |= Bit;
    }
}

TCursorHandle CreateBitmapCursor(const TBitmap& Picture, int HotX, int HotY) {
  // A copy of its own, because the picture is needed again at each new scale, when the caller's
  // may have changed or gone.
  auto Copy = std::make_shared<TBitmap>();
  Copy->Assign(Picture);
  return MakeBitmapCursor(Copy, HotX, HotY);
}

void TScreen::ScaleChanged() {
  for (auto& [Id, Handle] : Cursors) {
    auto It = Handle ? CursorSources().find(Handle.get()) : CursorSources().end();
    if (It == CursorSources().end()) continue;
    // Copied out of the table: replacing Handle can free the old cursor, whose deleter erases the
    // entry that It points to.
    TCursorSource Source = It->second;
    // A cursor the driver cannot make at the new size stays as it was.
    if (TCursorHandle Again = MakeBitmapCursor(Source.Picture, Source.HotX, Source.HotY)) Handle = Again;
  }
  // Only positive numbers are looked up in the table, so only then can the cursor on show have
  // been replaced.
  if (FShown > 0) ApplyCursor(FShown);
}

TScreen::~TScreen() { FreeCursors(); }

void TScreen::FreeCursors() {
  Cursors.clear();
  // These are raw pointers without a deleter; the map is emptied afterwards so that ApplyCursor
  // makes new ones and never finds a freed one.
  for (auto& [Id, C] : FSystemCursors) SDL_FreeCursor(C);
  FSystemCursors.clear();
}

void TScreen::SetCursor(TCursor Value) {
  FCursor = Value;
  for (TForm* F : Application->Forms()) F->RefreshCursor();
  if (Value != crDefault) ApplyCursor(Value);
}

void TScreen::ApplyCursor(TCursor Cursor) {
  // Noted before the video check, so CurrentCursor gives the requested number even without a
  // display.
  FShown = Cursor;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (Cursor == crNone) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_ShowCursor(SDL_ENABLE);
  SDL_Cursor* C = nullptr;
  if (Cursor > 0) {
    auto It = Cursors.find(Cursor);
    if (It != Cursors.end()) C = It->second.get();
  }
  // Also reached when a positive number has no entry or a null handle; a number that no case names
  // keeps the arrow.
  if (!C) {
    SDL_SystemCursor Id = SDL_SYSTEM_CURSOR_ARROW;
    switch (Cursor) {
      case crHandPoint:
        Id = SDL_SYSTEM_CURSOR_HAND;
        break;
      case crIBeam:
        Id = SDL_SYSTEM_CURSOR_IBEAM;
        break;
      case crCross:
        Id = SDL_SYSTEM_CURSOR_CROSSHAIR;
        break;
      case crHourGlass:
        Id = SDL_SYSTEM_CURSOR_WAIT;
        break;
      case crAppStart:
        Id = SDL_SYSTEM_CURSOR_WAITARROW;
        break;
      case crSizeAll:
        Id = SDL_SYSTEM_CURSOR_SIZEALL;
        break;
      case crSizeNESW:
        Id = SDL_SYSTEM_CURSOR_SIZENESW;
        break;
      case crSizeNS:
        Id = SDL_SYSTEM_CURSOR_SIZENS;
        break;
      case crSizeNWSE:
        Id = SDL_SYSTEM_CURSOR_SIZENWSE;
        break;
      case crSizeWE:
        Id = SDL_SYSTEM_CURSOR_SIZEWE;
        break;
      case crNo:
        Id = SDL_SYSTEM_CURSOR_NO;
        break;
      default:
        break;
    }
    auto It = FSystemCursors.find(Id);
    if (It == FSystemCursors.end()) {
      SDL_Cursor* Made = SDL_CreateSystemCursor(Id);
      if (!Made) return;  // the driver has no cursors
      It = FSystemCursors.emplace(Id, Made).first;
    }
    C = It->second;
  }
  SDL_SetCursor(C);
}

int TScreen::Width() const {
  SDL_Rect B{0, 0, 0, 0};
  // Before video is started B stays zero, so the width is 0.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetDisplayBounds(0, &B);
  return B.w;
}

int TScreen::Height() const {
  SDL_Rect B{0, 0, 0, 0};
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetDisplayBounds(0, &B);
  return B.h;
}

int TScreen::FormCount() const { return static_cast<int>(Application->Forms().size()); }

TForm* TScreen::Forms(int Index) const { return Application->Forms().at(Index); }

TForm* TScreen::ActiveForm() const {
  for (TForm* F : Application->Forms())
    if (F->Active()) return F;
  return nullptr;
}
