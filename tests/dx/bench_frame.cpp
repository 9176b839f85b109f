// One playfield frame as the play screen composes it: the background, a full board of
// colour-keyed block cells and a handful of sprites over it.
#include <benchmark/benchmark.h>

#include "dxdraws.h"
#include "dxsprite.h"
#include "dxtestutil.h"

namespace {

void BM_ComposePlayfieldFrame(benchmark::State& State) {
  TDXDraw Draw;
  TDXImageList Images(&Draw);
  TDXSpriteEngine Sprites(&Draw);

  TPictureCollectionItem& Background = Images.Items.Add();
  Background.Name = "pb";
  Background.Picture = MakePicture(178, 356, [](int X, int Y) { return 0xFF000000u | (X << 16) | (Y << 4); });

  // Eight 25 x 25 block patterns with rounded corners in the key colour.
  TPictureCollectionItem& Block = Images.Items.Add();
  Block.Name = "block";
  Block.PatternWidth = Block.PatternHeight = 25;
  Block.Transparent = true;
  Block.TransparentColor = RGBColor(255, 0, 255);
  Block.Picture = MakePicture(200, 25, [](int X, int Y) {
    int CX = X % 25, CY = Y;
    bool Corner = (CX < 3 || CX > 21) && (CY < 3 || CY > 21);
    return Corner ? 0xFFFF00FFu : 0xFF000000u | ((X / 25 + 1) * 0x1F2F3Fu & 0xFFFFFF);
  });

  // A fish: two 40 x 24 patterns with a keyed outline.
  TPictureCollectionItem& Fish = Images.Items.Add();
  Fish.Name = "fish1";
  Fish.PatternWidth = 40;
  Fish.PatternHeight = 24;
  Fish.Transparent = true;
  Fish.TransparentColor = RGBColor(255, 0, 255);
  Fish.Picture = MakePicture(80, 24, [](int X, int Y) {
    int CX = X % 40 - 20, CY = Y - 12;
    return CX * CX / 4 + CY * CY < 120 ? 0xFFE08030u : 0xFFFF00FFu;
  });

  Draw.Initialize();
  for (int I = 0; I < 8; ++I) {
    auto* S = new TDXImageSprite(&Sprites.Engine);
    S->Image = &Fish;
    S->Width = 40;
    S->Height = 24;
    S->AnimCount = 2;
    S->X = 10 + I * 17.5;
    S->Y = 40 + I * 33.25;
    S->SetZ(static_cast<int>(S->Y));
  }

  SDL_Surface* Back = Draw.Surface();
  for (auto _ : State) {
    Background.Draw(Back, 0, 0, 0);
    for (int Cell = 0; Cell < 98; ++Cell)
      Block.Draw(Back, (Cell % 7) * 25 + 2, (Cell / 7) * 25 + 3, Cell % 8);
    Sprites.Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposePlayfieldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
