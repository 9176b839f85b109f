// A small playfield for the overlay and title sprite tests: a draw surface with its picture
// list and sprite root, hand-made pictures whose patterns are told apart by colour, and a
// sound that records what was asked of it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dxdraws.h"
#include "dxsprite.h"
#include "dxtestutil.h"
#include "gamesound.h"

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
  TDXSpriteEngine Sprites{&Draw};
  TSpriteEngine& Root = Sprites.Engine;
  TPictureCollection& Pictures = Images.Items;

  // A picture of Patterns cells of W x H side by side; cell i is filled with PatternColour(i).
  TPictureCollectionItem& AddPicture(const std::string& Name, int W, int H, int Patterns) {
    TPictureCollectionItem& Item = Pictures.Add();
    Item.Name = Name;
    Item.PatternWidth = W;
    Item.PatternHeight = H;
    Item.Picture = MakePicture(W * Patterns, H, [W](int X, int) { return 0xFF000000u | PatternColour(X / W); });
    Pictures.EndLoad();
    return Item;
  }
};
