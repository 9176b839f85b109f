// The playfield's drawing layer: the draw surface with its off-screen back surface, and
// the picture list whose named pictures are cut into grids of pattern cells and drawn
// onto it with colour-key transparency. Everything here is plain SDL software surfaces,
// so a frame is composed (and can be checked pixel by pixel) without any display.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dxcollection.h"
#include "vclclasses.h"

// SDL works out the processor's features (and from them its fill, blit and sound-conversion
// routines) once, when first asked, and not safely when two threads ask first at the same
// time: one of them can take the processor for one without SSE2 for the rest of the run,
// and then no wave converts. Called on the main thread before another thread that draws
// starts, it has SDL settle all that first. Cheap after the first call.
void SettleSdlForThreads();

class TDXDraw;
class TDXImageList;
class TPictureCollection;
class TSpriteEngine;
class TDXSpriteEngine;

// A named picture, cut into a grid of equal pattern cells numbered row by row from 0.
class TPictureCollectionItem {
 public:
  explicit TPictureCollectionItem(TPictureCollection* Owner = nullptr) : FOwner(Owner) {}
  TPictureCollectionItem(const TPictureCollectionItem&) = delete;
  TPictureCollectionItem& operator=(const TPictureCollectionItem&) = delete;

  std::string Name;
  int PatternWidth = 0;  // size of one cell; 0 (or less) = the whole picture
  int PatternHeight = 0;
  int SkipWidth = 0;  // gap between cells
  int SkipHeight = 0;
  bool SystemMemory = false;  // kept for the pack's sake; every surface here is in system memory
  bool Transparent = false;   // leave out pixels of TransparentColor when drawing
  TColor TransparentColor = 0;
  // ARGB8888; null = an empty picture, or a keyed picture whose drawing surface holds it as
  // runs (see Prepare).
  SurfacePtr Picture;

  // The whole picture's size, also while only its runs are kept.
  int PictureWidth() const;
  int PictureHeight() const;
  // Cell size: the pattern size when above 0, else the picture's size.
  int Width() const;
  int Height() const;
  int PatternCount() const;
  // The cell of pattern Index inside the picture (zero size when out of range).
  SDL_Rect PatternRect(int Index) const;

  // Copies pattern PatternIndex with its top-left corner at (X, Y), clipped to Dest's clip
  // rectangle, leaving out the colour-keyed pixels. Draws nothing for an index outside
  // 0 .. PatternCount() - 1 or while the item's drawing surface is not made.
  void Draw(SDL_Surface* Dest, int X, int Y, int PatternIndex) const;

  // Makes the drawing surface: the picture converted once into Format (a 32-bit format,
  // normally the back surface's) with its colour key set. Pixels of the key colour (when
  // Transparent) and pixels with alpha 0 (a mask from the picture itself) are left out. A
  // wholly opaque picture without a key is drawn from its own pixels, not from a copy.
  // Call again after changing the picture or its transparency settings.
  void Restore(const SDL_PixelFormat* Format);
  // Readies the drawing surface for drawing on Target (a surface of the Format it was made
  // for): a keyed picture is run-length encoded for it at once, which frees its converted
  // pixels. Target's pixels are left as they were. The runs then hold all of a keyed
  // picture, so Picture is let go too; Restore and Finalize take it back from the runs.
  void Prepare(SDL_Surface* Target);
  // Frees the drawing surface; the picture itself stays (taken back from the runs first,
  // when only they hold it), unless KeepPicture is false: then a picture only the runs hold
  // goes with them, as at the program's end.
  void Finalize(bool KeepPicture = true);
  bool Initialized() const { return FSurface != nullptr; }
  // The drawing surface (null until made).
  SDL_Surface* Surface() const { return FSurface.get(); }

  TPictureCollection* Owner() const { return FOwner; }

 private:
  friend class TPictureCollection;
  TPictureCollection* FOwner;
  SurfacePtr FSurface;
  SurfacePtr FPixels;  // the surface whose pixels FSurface draws from, when it has none of its own
  // Set while Picture is let go and FSurface's runs hold it: its size, and the key pixel
  // that marks the pixels left out.
  bool FInRuns = false;
  bool FRunsCanHold = false;  // the runs of the drawing surface hold the whole picture
  bool FKeyIsClear = false;   // its key pixels stand for clear pixels, not for the key colour
  int FRunsWidth = 0, FRunsHeight = 0;
  Uint32 FRunsKey = 0;

  // Picture back from the runs, when only they hold it; false when memory ran out.
  bool TakeBackFromRuns() noexcept;
};

// The items of a picture list, in the order they were added.
// Find raises "Image '%s' not found".
class TPictureCollection : public TNamedCollection<TPictureCollection, TPictureCollectionItem, TDXImageList> {
 public:
  static constexpr const char* NotFoundMessage = "Image '%s' not found";
  explicit TPictureCollection(TDXImageList* Owner = nullptr) : TNamedCollection(Owner) {}

  // Ends a load (Clear, Add per picture): makes the new items' surfaces at once when the
  // draw surface is initialized (else the draw surface's Initialize makes them).
  void EndLoad();
  // Makes one loaded item's surface as EndLoad would, before the rest are loaded: a keyed
  // picture then lets go of its decoded pixels at once.
  void MakeReady(TPictureCollectionItem& Item);
  // Takes every item of Other in place of its own (Other is left empty), with their
  // drawing surfaces as they are: Other's were made for a surface of the same format as
  // this list's draw surface.
  void TakeItems(TPictureCollection& Other);

  // Makes (or re-makes) every item's drawing surface in Format; frees them all.
  void Restore(const SDL_PixelFormat* Format);
  // Readies every item's drawing surface for drawing on Target.
  void Prepare(SDL_Surface* Target);
  void Finalize(bool KeepPictures = true);
};

// The picture list, bound to a draw surface whose back surface its pictures draw onto.
class TDXImageList {
 public:
  explicit TDXImageList(TDXDraw* DXDraw = nullptr);
  ~TDXImageList();
  TDXImageList(const TDXImageList&) = delete;
  TDXImageList& operator=(const TDXImageList&) = delete;

  TPictureCollection Items;

  TDXDraw* DXDraw() const { return FDXDraw; }
  // Binds the list to another draw surface (or none); the items' surfaces follow it.
  void SetDXDraw(TDXDraw* Value);

 private:
  TDXDraw* FDXDraw = nullptr;
};

// The playfield's draw surface: a software back surface of SurfaceWidth x SurfaceHeight
// 32-bit pixels that every frame is drawn on. Presenting hands it to OnPresent, which the
// window layer sets to show the frame at the control's place.
class TDXDraw {
 public:
  TDXDraw() = default;
  ~TDXDraw();
  TDXDraw(const TDXDraw&) = delete;
  TDXDraw& operator=(const TDXDraw&) = delete;

  int SurfaceWidth = 178;
  int SurfaceHeight = 356;
  TColor Color = 0;  // fills a new back surface
  std::function<void(SDL_Surface* Back)> OnPresent;

  // Makes the back surface (filled with Color), the surfaces of every picture in the bound
  // lists and gives the bound sprite roots the back surface. A draw surface that is already
  // initialized is finalized first. Raises "Back Surface cannot be made" on failure.
  void Initialize();
  // Frees the back surface and the pictures' surfaces. With KeepPictures false (the end of
  // the program) a picture only its runs hold is not taken back from them first.
  void Finalize(bool KeepPictures = true);
  bool Initialized() const { return FSurface != nullptr; }
  // True when frames can be drawn: initialized and the surfaces exist.
  bool CanDraw() const { return Initialized(); }
  // The back surface (null while not initialized).
  SDL_Surface* Surface() const { return FSurface.get(); }
  // Presents the back surface through OnPresent; nothing when not initialized.
  void Flip();

  // The control's size: the surface size.
  int Width() const { return SurfaceWidth; }
  int Height() const { return SurfaceHeight; }

 private:
  friend class TDXImageList;
  friend class TDXSpriteEngine;
  void Attach(TDXImageList* List);
  void Detach(TDXImageList* List);
  void Attach(TDXSpriteEngine* Engine);
  void Detach(TDXSpriteEngine* Engine);

  SurfacePtr FSurface;
  std::vector<TDXImageList*> FImageLists;
  std::vector<TDXSpriteEngine*> FSpriteEngines;
};
