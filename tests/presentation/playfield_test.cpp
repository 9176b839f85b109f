// The painter's two choices on real games: the landing shadow shows where the falling piece
// does land, and only while one falls; calmer flashing draws every frame of a blink alike.
// The game runs on hand-made pictures whose patterns are told apart by colour.
#include "playfield.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "boarddraw.h"
#include "config.h"
#include "coretestutil.h"
#include "gameprobe.h"
#include "spritetestutil.h"

namespace {

using namespace coretest;
using TCells = std::set<std::pair<int, int>>;  // (column, row)

class PlayfieldChoices : public ::testing::Test {
 protected:
  PlayfieldChoices() {
    // Every picture the game looks for, at the sizes of the core's tests.
    const TPictureLooks Hand = HandMadeLooks();
    for (const char* Name : {"title", "pb", "block", "fish1", "fish2", "starfish", "ready", "go", "levelup",
                             "gameover", "paused"}) {
      const TPictureLook& L = Hand.Find(Name);
      F.AddPicture(Name, L.Width, L.Height, L.PatternCount);
    }
    Game = std::make_unique<TGame>(Config, F.Looks, Out);
    Out.Game = Game.get();
  }

  void Press(TGameKey Key) {
    RunCommand(*Game, TGameCommand::Down(Key), Out);
    RunCommand(*Game, TGameCommand::Up(Key), Out);
  }
  bool TickUntil(const std::function<bool()>& Done, int Limit = 3000) {
    for (int Frame = 0; Frame < Limit && !Done(); ++Frame) Game->Tick();
    return Done();
  }
  // The frame's pixels as the painter draws the game's scene.
  std::vector<std::uint32_t> Painted() {
    SDL_Surface* Back = F.Paint(Game->Scene());
    std::vector<std::uint32_t> Pixels;
    for (int Y = 0; Y < Back->h; ++Y)
      for (int X = 0; X < Back->w; ++X) Pixels.push_back(RGBAt(Back, X, Y));
    return Pixels;
  }
  // The board cells in which two pictures of the frame differ.
  static TCells CellsThatDiffer(const std::vector<std::uint32_t>& A, const std::vector<std::uint32_t>& B) {
    TCells Cells;
    for (int r = 0; r < BoardRows; ++r)
      for (int c = 0; c < BoardColumns; ++c)
        for (int y = 0; y < CellPitch; ++y)
          for (int x = 0; x < CellPitch; ++x) {
            const std::size_t At =
                std::size_t(CellPixelY(r) + y) * PlayfieldWidth + std::size_t(CellPixelX(c) + x);
            if (A[At] != B[At]) Cells.insert({c, r});
          }
    return Cells;
  }
  static TCells Occupied(const TBoard& Board) {
    TCells Cells;
    for (int r = 0; r < BoardRows; ++r)
      for (int c = 0; c < BoardColumns; ++c)
        if (Board.At(c, r).Colour != EmptyColour) Cells.insert({c, r});
    return Cells;
  }

  TScratchFolder Folder;
  TGameConfig Config{Folder.Settings()};
  TPlayfield F;
  TFakeOutput Out;
  std::unique_ptr<TGame> Game;
};

// ---------------------------------------------------------------------------------------
// The landing shadow

struct ShadowGame {
  const char* Name;
  bool GameB;
  std::vector<int> Shifts;  // where each piece is sent before it is dropped: < 0 left, > 0 right
};

class LandingShadow : public PlayfieldChoices, public ::testing::WithParamInterface<ShadowGame> {};

TEST_P(LandingShadow, ShowsWherePiecesLandOnlyWhileOneFalls) {
  const ShadowGame& C = GetParam();
  Game->Start(20261215);
  if (C.GameB) Press(TGameKey::F4);
  Press(TGameKey::F2);
  for (int Shift : C.Shifts) {
    SCOPED_TRACE(Shift);
    ASSERT_TRUE(TickUntil([&] { return Game->PlayState() == psFalling; }));
    for (int I = 0; I < std::abs(Shift); ++I) Press(Shift < 0 ? TGameKey::Left : TGameKey::Right);
    Game->Tick();
    F.Painter.SetShadow(false);
    const auto Plain = Painted();
    F.Painter.SetShadow(true);
    const TCells Shadow = CellsThatDiffer(Plain, Painted());
    ASSERT_FALSE(Shadow.empty());
    // The piece sinks row by row until it lands: its blocks take the shadow's cells.
    const TCells Before = Occupied(Game->Field().Board);
    while (Game->PlayState() == psFalling) Press(TGameKey::Down);
    TCells Landed;
    for (const auto& Cell : Occupied(Game->Field().Board))
      if (!Before.count(Cell)) Landed.insert(Cell);
    EXPECT_EQ(Shadow, Landed);
    // No piece falls while it lands: the shadow is gone.
    Game->Tick();
    ASSERT_NE(Game->PlayState(), psFalling);
    F.Painter.SetShadow(false);
    const auto Off = Painted();
    F.Painter.SetShadow(true);
    EXPECT_EQ(Painted(), Off);
  }
  EXPECT_EQ(Game->GameMode(), gmPlay);
}

INSTANTIATE_TEST_SUITE_P(Games, LandingShadow,
                         ::testing::Values(ShadowGame{"GameA", false, {-3, 3, 0, -2, 1}},
                                           ShadowGame{"GameB", true, {-3, 3, -3, 0, 2, -3}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------------------
// Calmer flashing

TEST_F(PlayfieldChoices, CalmFlashingDrawsEveryFrameOfTheBlinkAlike) {
  Game->Start(20261215);
  Press(TGameKey::F2);
  ASSERT_TRUE(TickUntil([&] { return Game->PlayState() == psFalling; }));
  // A full bottom row, marked, at the start of its blink.
  TBoard& Board = TGameProbe::Field(*Game).Board;
  for (int c = 0; c < BoardColumns; ++c)
    Board.At(c, 13) = {static_cast<std::uint8_t>(2 + c % 6), 1};  // colour 1 looks like the water here
  Board.At(3, 12).Colour = 2;                                     // a block that is not marked
  TGameProbe::SetPlayState(*Game, psClearing);
  TGameProbe::SetFlashCounter(*Game, 20);

  std::vector<std::vector<std::uint32_t>> Calm, Blinking;
  for (int Frame = 1; Frame <= 20; ++Frame) {
    TGameProbe::PlayFrame(*Game);
    F.Painter.SetCalmFlashing(true);
    Calm.push_back(Painted());
    F.Painter.SetCalmFlashing(false);
    Blinking.push_back(Painted());
  }
  EXPECT_EQ(Game->FlashCounter(), 0) << "the blink keeps its 20 frames";
  TCells Row;
  for (int c = 0; c < BoardColumns; ++c) Row.insert({c, 13});
  for (int Frame = 0; Frame < 20; ++Frame) {
    SCOPED_TRACE(Frame + 1);
    EXPECT_TRUE(Calm[Frame] == Calm[0]) << "the same steady picture on every frame";
    // Without it the row shows on the first frame and every second one after, and is
    // hidden on the others; the block above it never changes.
    EXPECT_EQ(CellsThatDiffer(Blinking[Frame], Blinking[0]), Frame % 2 == 0 ? TCells{} : Row);
  }
  // The steady picture is neither blink frame: the row shows, highlighted, the rest alike.
  EXPECT_EQ(CellsThatDiffer(Calm[0], Blinking[0]), Row);
  EXPECT_EQ(CellsThatDiffer(Calm[0], Blinking[1]), Row);
}

}  // namespace
