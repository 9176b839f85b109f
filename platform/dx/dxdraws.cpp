#include "dxdraws.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "dxsprite.h"

void SettleSdlForThreads() {
  // Asking for one feature fills SDL's whole record of them, and the alignment its SIMD
  // buffers take. The blit and fill routines and the sound converters choose from that
  // record; the pixel formats it keeps are made under a lock.
  SDL_HasSSE2();
  // The slot that keeps each thread's last error: while one thread makes it, another's
  // error would go to a text all threads share.
  SDL_GetError();
}

namespace {

// The grid of an item: cell size and the number of columns and rows.
struct TGrid {
  std::int64_t W = 0, H = 0, StepX = 0, StepY = 0, Cols = 0, Rows = 0;
};

TGrid GridOf(const TPictureCollectionItem& Item) {
  TGrid G;
  std::int64_t PicW = Item.PictureWidth(), PicH = Item.PictureHeight();
  G.W = Item.Width();
  G.H = Item.Height();
  G.StepX = G.W + Item.SkipWidth;
  G.StepY = G.H + Item.SkipHeight;
  if (G.W <= 0 || G.H <= 0 || G.StepX <= 0 || G.StepY <= 0) return G;
  G.Cols = (PicW + Item.SkipWidth) / G.StepX;
  G.Rows = (PicH + Item.SkipHeight) / G.StepY;
  if (G.Cols <= 0 || G.Rows <= 0) G.Cols = G.Rows = 0;
  return G;
}

// A colour that no visible pixel of the picture has, to key out its masked pixels when the
// item has no key colour of its own.
std::uint32_t FreeColour(const SDL_Surface* Src) {
  // The picture's own colours, sorted: far fewer than the 2^24 there are, so this costs no
  // 2 MB table of every colour, zero-filled for each picture.
  std::vector<std::uint32_t> Used;
  Used.reserve(static_cast<std::size_t>(Src->w) * static_cast<std::size_t>(Src->h));
  for (int Y = 0; Y < Src->h; ++Y) {
    auto Row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(Src->pixels) +
                                                      static_cast<std::ptrdiff_t>(Y) * Src->pitch);
    for (int X = 0; X < Src->w; ++X)
      if ((Row[X] >> 24) != 0) Used.push_back(Row[X] & 0xFFFFFF);
  }
  std::sort(Used.begin(), Used.end());
  Used.erase(std::unique(Used.begin(), Used.end()), Used.end());
  // Magenta first: the usual key colour, and easy to recognize when debugging. Then the
  // colours above it, then from black up.
  auto FirstFreeFrom = [&Used](std::uint32_t C, std::uint32_t End) -> std::int64_t {
    for (auto It = std::lower_bound(Used.begin(), Used.end(), C); C < End; ++C, ++It)
      if (It == Used.end() || *It != C) return C;
    return -1;
  };
  if (std::int64_t C = FirstFreeFrom(0xFF00FF, 1u << 24); C >= 0) return static_cast<std::uint32_t>(C);
  if (std::int64_t C = FirstFreeFrom(0, 0xFF00FF); C >= 0) return static_cast<std::uint32_t>(C);
  return 0xFF00FF;  // unreachable: a picture has fewer than 2^24 colours of its own
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TPictureCollectionItem

int TPictureCollectionItem::PictureWidth() const {
  if (Picture) return Picture->w;
  return FInRuns ? FRunsWidth : 0;
}

int TPictureCollectionItem::PictureHeight() const {
  if (Picture) return Picture->h;
  return FInRuns ? FRunsHeight : 0;
}

int TPictureCollectionItem::Width() const {
  if (PatternWidth > 0) return PatternWidth;
  return PictureWidth();
}

int TPictureCollectionItem::Height() const {
  if (PatternHeight > 0) return PatternHeight;
  return PictureHeight();
}

bool TPictureCollectionItem::TakeBackFromRuns() noexcept {
  if (!FInRuns || Picture || !FSurface) {
    FInRuns = false;
    return true;
  }
  // The runs drawn on a copy filled with the key give every pixel back: the key marks
  // those left out, which were either clear (alpha 0) or of the key colour.
  SDL_Surface* Runs = FSurface.get();
  SurfacePtr Drawn(SDL_CreateRGBSurfaceWithFormat(0, FRunsWidth, FRunsHeight, 32, Runs->format->format));
  SurfacePtr Back(SDL_CreateRGBSurfaceWithFormat(0, FRunsWidth, FRunsHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  FInRuns = false;
  if (!Drawn || !Back) return false;
  SDL_FillRect(Drawn.get(), nullptr, FRunsKey);
  SDL_Rect All{0, 0, FRunsWidth, FRunsHeight};
  SDL_Rect To = All;
  SDL_LowerBlit(Runs, &All, Drawn.get(), &To);
  for (int Y = 0; Y < FRunsHeight; ++Y) {
    auto In = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(Drawn->pixels) +
                                              static_cast<std::ptrdiff_t>(Y) * Drawn->pitch);
    auto Out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(Back->pixels) +
                                                static_cast<std::ptrdiff_t>(Y) * Back->pitch);
    for (int X = 0; X < FRunsWidth; ++X) {
      Uint8 R, G, B;
      SDL_GetRGB(In[X], Drawn->format, &R, &G, &B);
      const std::uint32_t RGB = (std::uint32_t(R) << 16) | (std::uint32_t(G) << 8) | B;
      Out[X] = In[X] == FRunsKey && FKeyIsClear ? 0u : 0xFF000000u | RGB;
    }
  }
  Picture = std::move(Back);
  return true;
}

int TPictureCollectionItem::PatternCount() const {
  TGrid G = GridOf(*this);
  std::int64_t N = G.Cols * G.Rows;
  return N > INT32_MAX ? INT32_MAX : static_cast<int>(N);
}

SDL_Rect TPictureCollectionItem::PatternRect(int Index) const {
  TGrid G = GridOf(*this);
  if (Index < 0 || Index >= G.Cols * G.Rows) return SDL_Rect{0, 0, 0, 0};
  std::int64_t Col = Index % G.Cols, Row = Index / G.Cols;
  return SDL_Rect{static_cast<int>(Col * G.StepX), static_cast<int>(Row * G.StepY), static_cast<int>(G.W),
                  static_cast<int>(G.H)};
}

void TPictureCollectionItem::Draw(SDL_Surface* Dest, int X, int Y, int PatternIndex) const {
  if (!Dest || !FSurface) return;
  SDL_Rect Src = PatternRect(PatternIndex);
  if (Src.w <= 0 || Src.h <= 0) return;
  // Leave out what lies wholly outside the target before SDL's int arithmetic sees it.
  const SDL_Rect& Clip = Dest->clip_rect;
  if (std::int64_t(X) >= std::int64_t(Clip.x) + Clip.w || std::int64_t(X) + Src.w <= Clip.x ||
      std::int64_t(Y) >= std::int64_t(Clip.y) + Clip.h || std::int64_t(Y) + Src.h <= Clip.y)
    return;
  SDL_Rect Dst{X, Y, Src.w, Src.h};
  SDL_BlitSurface(FSurface.get(), &Src, Dest, &Dst);
}

void TPictureCollectionItem::Restore(const SDL_PixelFormat* Format) {
  if (!TakeBackFromRuns()) throw Exception(FormatMessage("Image '%s' cannot be made", Name));
  FSurface.reset();
  FRunsCanHold = false;
  FPixels.reset();
  if (!Picture || Picture->w <= 0 || Picture->h <= 0) return;

  SurfacePtr Converted;
  SDL_Surface* Src = Picture.get();
  if (Src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    Converted.reset(SDL_ConvertSurfaceFormat(Src, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!Converted) throw Exception(FormatMessage("Image '%s' cannot be made", Name));
    Src = Converted.get();
  }
  Uint32 Target = (Format && Format->BytesPerPixel == 4) ? Format->format : Uint32(SDL_PIXELFORMAT_RGB888);

  bool Locked = SDL_MUSTLOCK(Src) && SDL_LockSurface(Src) == 0;
  bool HasMask = false, AllOpaque = true, KeyColoured = false;
  for (int Y = 0; Y < Src->h && !HasMask; ++Y) {
    auto Row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(Src->pixels) +
                                                      static_cast<std::ptrdiff_t>(Y) * Src->pitch);
    for (int X = 0; X < Src->w; ++X) {
      if ((Row[X] >> 24) != 0xFF) AllOpaque = false;
      if ((Row[X] >> 24) == 0) {
        HasMask = true;
        break;
      }
    }
  }

  bool Keyed = Transparent || HasMask;
  if (!Keyed && AllOpaque && !Locked &&
      (Target == SDL_PIXELFORMAT_RGB888 || Target == SDL_PIXELFORMAT_ARGB8888)) {
    // A picture that covers its cells wholly is drawn from its own pixels, which are already
    // in the target's layout (the byte above red, 0xFF here, is not shown): no second copy.
    SurfacePtr View(SDL_CreateRGBSurfaceWithFormatFrom(Src->pixels, Src->w, Src->h, 32, Src->pitch, Target));
    if (!View) throw Exception(FormatMessage("Image '%s' cannot be made", Name));
    SDL_SetSurfaceBlendMode(View.get(), SDL_BLENDMODE_NONE);
    if (Converted) {
      FPixels = std::move(Converted);
    } else {
      ++Src->refcount;  // the view keeps the picture's pixels alive
      FPixels.reset(Src);
    }
    FSurface = std::move(View);
    return;
  }

  SurfacePtr Out(SDL_CreateRGBSurfaceWithFormat(0, Src->w, Src->h, 32, Target));
  if (!Out) {
    if (Locked) SDL_UnlockSurface(Src);
    throw Exception(FormatMessage("Image '%s' cannot be made", Name));
  }
  std::uint32_t KeyRGB = Transparent ? (std::uint32_t(GetRValue(TransparentColor)) << 16) |
                                           (std::uint32_t(GetGValue(TransparentColor)) << 8) |
                                           GetBValue(TransparentColor)
                         : HasMask ? FreeColour(Src)
                                   : 0;
  Uint32 KeyPixel = SDL_MapRGB(Out->format, (KeyRGB >> 16) & 0xFF, (KeyRGB >> 8) & 0xFF, KeyRGB & 0xFF);

  for (int Y = 0; Y < Src->h; ++Y) {
    auto In = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(Src->pixels) +
                                                     static_cast<std::ptrdiff_t>(Y) * Src->pitch);
    auto Px = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(Out->pixels) +
                                        static_cast<std::ptrdiff_t>(Y) * Out->pitch);
    for (int X = 0; X < Src->w; ++X) {
      std::uint32_t P = In[X];
      Px[X] =
          (P >> 24) == 0 ? KeyPixel : SDL_MapRGB(Out->format, (P >> 16) & 0xFF, (P >> 8) & 0xFF, P & 0xFF);
      if ((P >> 24) != 0 && Px[X] == KeyPixel) KeyColoured = true;
    }
  }
  // What the key stands for, so that the picture can be taken back from its runs: the
  // pixels of the key colour, or the clear ones. A picture with both keeps its pixels.
  FKeyIsClear = HasMask;
  FRunsCanHold = Keyed && !(HasMask && KeyColoured);
  if (Locked) SDL_UnlockSurface(Src);

  // Pattern drawing is a plain copy: the key leaves pixels out, alpha plays no part.
  SDL_SetSurfaceBlendMode(Out.get(), SDL_BLENDMODE_NONE);
  if (Keyed) {
    SDL_SetColorKey(Out.get(), SDL_TRUE, KeyPixel);
    // Run-length encoding turns a keyed blit into a few block copies per row.
    SDL_SetSurfaceRLE(Out.get(), 1);
  }
  FSurface = std::move(Out);
}

void TPictureCollectionItem::Prepare(SDL_Surface* Target) {
  if (!FSurface || !Target || !FSurface->pixels || !Target->pixels || Target->w < 1 || Target->h < 1 ||
      Target->format->BytesPerPixel != 4 || SDL_MUSTLOCK(Target))
    return;
  Uint32 Key;
  if (SDL_GetColorKey(FSurface.get(), &Key) != 0) return;  // not keyed: nothing to encode
  // A keyed picture is run-length encoded when it is first drawn on a target, and its
  // converted pixels are then freed. Drawing one pixel of it now, at a spot whose pixel is
  // put back at once, does that before the picture is ever shown: a picture kept for later
  // (a game over, a level-up) holds only its runs until then.
  auto* Spot = static_cast<std::uint32_t*>(Target->pixels);
  const std::uint32_t Saved = *Spot;
  SDL_Rect From{0, 0, 1, 1}, To{0, 0, 1, 1};
  SDL_LowerBlit(FSurface.get(), &From, Target, &To);
  *Spot = Saved;
  // The runs now hold the whole picture: its decoded pixels are let go, to be taken back
  // from the runs if it is ever made again. A picture other owners share stays.
  if (FRunsCanHold && (FSurface->flags & SDL_RLEACCEL) && Picture && Picture->refcount == 1 && !FPixels) {
    FRunsWidth = Picture->w;
    FRunsHeight = Picture->h;
    FRunsKey = Key;
    Picture.reset();
    FInRuns = true;
  }
}

void TPictureCollectionItem::Finalize(bool KeepPicture) {
  // Out of memory, the picture is lost: it draws as an empty one.
  if (KeepPicture) TakeBackFromRuns();
  FInRuns = false;
  FSurface.reset();
  FPixels.reset();
}

// ---------------------------------------------------------------------------------------
// TPictureCollection

void TPictureCollection::MakeReady(TPictureCollectionItem& Item) {
  TDXDraw* Draw = FOwner ? FOwner->DXDraw() : nullptr;
  if (!Draw || !Draw->Initialized() || Item.Initialized()) return;
  Item.Restore(Draw->Surface()->format);
  Item.Prepare(Draw->Surface());
}

void TPictureCollection::TakeItems(TPictureCollection& Other) {
  FItems = std::move(Other.FItems);
  Other.FItems.clear();
  for (auto& Item : FItems) Item->FOwner = this;
}

void TPictureCollection::EndLoad() {
  for (auto& Item : FItems) MakeReady(*Item);
}

void TPictureCollection::Restore(const SDL_PixelFormat* Format) {
  for (auto& Item : FItems) Item->Restore(Format);
}

void TPictureCollection::Prepare(SDL_Surface* Target) {
  for (auto& Item : FItems) Item->Prepare(Target);
}

void TPictureCollection::Finalize(bool KeepPictures) {
  for (auto& Item : FItems) Item->Finalize(KeepPictures);
}

// ---------------------------------------------------------------------------------------
// TDXImageList

TDXImageList::TDXImageList(TDXDraw* DXDraw) : Items(this) { SetDXDraw(DXDraw); }

TDXImageList::~TDXImageList() {
  // The items go with the list: nothing of theirs needs taking back from the draw.
  if (FDXDraw) FDXDraw->Detach(this);
}

void TDXImageList::SetDXDraw(TDXDraw* Value) {
  if (Value == FDXDraw) return;
  if (FDXDraw) FDXDraw->Detach(this);
  Items.Finalize();
  FDXDraw = Value;
  if (FDXDraw) {
    FDXDraw->Attach(this);
    if (FDXDraw->Initialized()) Items.Restore(FDXDraw->Surface()->format);
  }
}

// ---------------------------------------------------------------------------------------
// TDXDraw

TDXDraw::~TDXDraw() {
  Finalize();
  // Whatever is still bound outlives us unbound.
  while (!FImageLists.empty()) FImageLists.back()->SetDXDraw(nullptr);
  while (!FSpriteEngines.empty()) FSpriteEngines.back()->SetDXDraw(nullptr);
}

void TDXDraw::Initialize() {
  Finalize();
  if (SurfaceWidth <= 0 || SurfaceHeight <= 0)
    throw Exception(FormatMessage("%s cannot be made", "Back Surface"));
  SurfacePtr Back(SDL_CreateRGBSurfaceWithFormat(0, SurfaceWidth, SurfaceHeight, 32, SDL_PIXELFORMAT_RGB888));
  if (!Back) throw Exception(FormatMessage("%s cannot be made", "Back Surface"));
  SDL_FillRect(Back.get(), nullptr,
               SDL_MapRGB(Back->format, GetRValue(Color), GetGValue(Color), GetBValue(Color)));
  try {
    for (TDXImageList* List : FImageLists) {
      List->Items.Restore(Back->format);
      List->Items.Prepare(Back.get());
    }
  } catch (...) {
    for (TDXImageList* List : FImageLists) List->Items.Finalize();
    throw;
  }
  FSurface = std::move(Back);
  for (TDXSpriteEngine* Engine : FSpriteEngines) Engine->SurfaceChanged();
}

void TDXDraw::Finalize(bool KeepPictures) {
  if (!FSurface) return;
  for (TDXSpriteEngine* Engine : FSpriteEngines) Engine->FSurface = nullptr;
  for (TDXImageList* List : FImageLists) List->Items.Finalize(KeepPictures);
  FSurface.reset();
}

void TDXDraw::Flip() {
  if (FSurface && OnPresent) OnPresent(FSurface.get());
}

void TDXDraw::Attach(TDXImageList* List) { FImageLists.push_back(List); }

void TDXDraw::Detach(TDXImageList* List) {
  FImageLists.erase(std::remove(FImageLists.begin(), FImageLists.end(), List), FImageLists.end());
}

void TDXDraw::Attach(TDXSpriteEngine* Engine) { FSpriteEngines.push_back(Engine); }

void TDXDraw::Detach(TDXSpriteEngine* Engine) {
  FSpriteEngines.erase(std::remove(FSpriteEngines.begin(), FSpriteEngines.end(), Engine),
                       FSpriteEngines.end());
}
