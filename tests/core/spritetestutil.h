// A small playfield for the overlay and title sprite tests: a picture list and the looks
// read from it, a sprite root, a draw surface the frame's scene is painted on with the
// window's painter, hand-made pictures whose patterns are told apart by colour, and a sound
// that records what was asked of it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dxdraws.h"
#include "dxsprite.h"
#include "dxtestutil.h"
#include "gamesound.h"
#include "looks.h"
#include "playfield.h"
#include "scene.h"

class TRecordingSound : public IGameSound {
 public:
  using TCall = std::pair<std::string, bool>;  // effect, forced
  std::vector<TCall> Calls;
  void PlaySound(const std::string& Name, bool Restart) override { Calls.emplace_back(Name, Restart); }
};

// The colour of pattern i in the test pictures: opaque, different for every pattern.
inline std::uint32_t PatternColour(int Index) { return 0x102030u + 0x201008u * std::uint32_t(Index + 1); }

class TPlayfield {
 public:
  TDXDraw Draw;
  TDXImageList Images{&Draw};
  TPictureCollection& Pictures = Images.Items;
  // The looks the sprites take, read from Pictures. Declared before the root: the sprites
  // point into it and go first.
  TPictureLooks Looks;
  TSpriteEngine Root;
  TPlayfieldPainter Painter{Pictures};

  // A picture of Patterns cells of W x H side by side; cell i is filled with PatternColour(i).
  // Its look is in Looks from now on.
  const TPictureLook& AddPicture(const std::string& Name, int W, int H, int Patterns) {
    TPictureCollectionItem& Item = Pictures.Add();
    Item.Name = Name;
    Item.PatternWidth = W;
    Item.PatternHeight = H;
    Item.Picture =
        MakePicture(W * Patterns, H, [W](int X, int) { return 0xFF000000u | PatternColour(X / W); });
    Pictures.EndLoad();
    return RefreshLooks().Find(Name);
  }

  // Reads the looks of every picture added so far. Looks already in use keep their place
  // (their values are written over), so sprites made before a later picture stay valid.
  const TPictureLooks& RefreshLooks() {
    const TPictureLooks Fresh = LooksOf(Pictures);
    for (int I = 0; I < Pictures.Count(); ++I) Looks.Add(Fresh.Find(Pictures.Items(I).Name));
    return Looks;
  }

  // Paints Scene with the window's painter on the back surface, cleared to black first,
  // and returns the surface.
  SDL_Surface* Paint(const TFrameScene& Scene) {
    if (!Draw.Initialized()) Draw.Initialize();
    SDL_Surface* Back = Draw.Surface();
    FillRGB(Back, 0);
    Painter.Draw(Back, Scene);
    return Back;
  }

  // A frame that shows every sprite of the root and nothing else.
  TFrameScene SpritesScene() const {
    TFrameScene Scene;
    Scene.Clear();
    Scene.AddSprites(Root);
    return Scene;
  }
};
