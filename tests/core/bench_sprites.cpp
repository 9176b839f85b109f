// One title frame (background, starfish and seven fish recorded in the frame's scene, then
// moved, and the scene painted) and one frame of the game-over picture (recorded and moved
// once the board has turned grey, then painted), on the playfield's 178 x 356 back surface.
// Each should stay well under 100 microseconds.
#include <benchmark/benchmark.h>

#include "board.h"
#include "fish.h"
#include "overlays.h"
#include "random.h"
#include "spritetestutil.h"

namespace {

constexpr TColor KeyColour = RGBColor(255, 0, 255);

// A keyed sprite picture: Patterns cells of W x H, each an ellipse on the key colour.
void AddSpritePicture(TPlayfield& F, const char* Name, int W, int H, int Patterns) {
  TPictureCollectionItem& Item = F.Pictures.Add();
  Item.Name = Name;
  Item.PatternWidth = W;
  Item.PatternHeight = H;
  Item.Transparent = true;
  Item.TransparentColor = KeyColour;
  Item.Picture = MakePicture(W * Patterns, H, [W, H](int X, int Y) {
    double DX = (X % W - W / 2.0) / (W / 2.0), DY = (Y - H / 2.0) / (H / 2.0);
    return DX * DX + DY * DY < 1 ? 0xFF000000u | PatternColour(X / W) : 0xFFFF00FFu;
  });
}

// As the game's title frame does it: the scene (background and sprites) is recorded and the
// sprites move; then the window paints the scene.
void BM_TitleFrame(benchmark::State& State) {
  TRandom Rng(7);
  TPlayfield F;
  TPictureCollectionItem& Title = F.Pictures.Add();
  Title.Name = "title";
  Title.Picture = MakePicture(178, 356, [](int X, int Y) { return 0xFF000000u | (X << 16) | (Y << 5); });
  AddSpritePicture(F, "fish1", 32, 26, 4);
  AddSpritePicture(F, "fish2", 46, 18, 4);
  AddSpritePicture(F, "starfish", 40, 30, 4);
  const TPictureLooks& Looks = F.RefreshLooks();
  F.Draw.Initialize();

  new TStarFish(&F.Root, Looks);
  for (int I = 0; I < 7; ++I) new TFish1(&F.Root, Looks.Find("fish1"), Looks.Find("fish2"), Rng);
  SDL_Surface* Back = F.Draw.Surface();
  TFrameScene Scene;
  for (auto _ : State) {
    Scene.Clear();
    Scene.SetBackground(Looks.Find("title"));
    Scene.AddSprites(F.Root);
    F.Root.Move(1);
    F.Painter.Draw(Back, Scene);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

void BM_GameOverFrame(benchmark::State& State) {
  TPlayfield F;
  AddSpritePicture(F, "gameover", 160, 60, 4);
  F.RefreshLooks();
  F.Draw.Initialize();
  TBoard Board;
  for (int Row = 6; Row < BoardRows; ++Row)
    for (int Column = 0; Column < BoardColumns; ++Column)
      Board.At(Column, Row).Colour = 1 + (Row + Column) % 6;
  int Cues = 0;
  TGameOver Sequence(&F.Root, F.Looks, Board, [&Cues] { ++Cues; });
  TFrameScene Scene;
  // Through the rows and the picture's animation: the frames that follow are the ones the
  // screen shows until the player leaves it.
  while (!Sequence.MusicStarted()) {
    Sequence.Draw(Scene);
    Sequence.Step();
  }
  SDL_Surface* Back = F.Draw.Surface();
  for (auto _ : State) {
    Scene.Clear();
    Sequence.Draw(Scene);
    Sequence.Step();
    F.Painter.Draw(Back, Scene);
    benchmark::ClobberMemory();
  }
  if (Cues != 1) State.SkipWithError("the music was cued more than once");
}
BENCHMARK(BM_GameOverFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
