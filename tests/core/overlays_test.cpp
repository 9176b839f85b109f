// The playfield's overlays: ready and go, the level-up picture, and the game-over sequence
// greying the board row by row before its picture and music.
#include "overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "board.h"
#include "spritetestutil.h"

namespace {

using Call = TRecordingSound::TCall;

void ExpectCentredOverlaySprite(const TLookSprite& S, const TPictureLook& Look, double X, double Speed) {
  EXPECT_EQ(S.Look, &Look);
  EXPECT_EQ(S.X, X);
  EXPECT_EQ(S.Y, (356 - Look.Height) / 2);
  EXPECT_EQ(S.Z(), 0);
  EXPECT_EQ(S.Width, Look.Width);
  EXPECT_EQ(S.Height, Look.Height);
  EXPECT_EQ(S.AnimCount, Look.PatternCount);
  EXPECT_FALSE(S.AnimLooped);
  EXPECT_EQ(S.AnimPos, 0);
  EXPECT_EQ(S.AnimSpeed, Speed);
}

// ---------------------------------------------------------------------------------------
// Ready / go

struct SlideCase {
  int ReadyHeight;
  int Frames;  // frames until "ready" stops (and "go" is made)
  int StopY;
};

class ReadySlide : public ::testing::TestWithParam<SlideCase> {};

TEST_P(ReadySlide, StopsOnTheTenPixelGridAtOrBelow110AndStartsGo) {
  const SlideCase& C = GetParam();
  TPlayfield F;
  F.AddPicture("ready", 20, C.ReadyHeight, 1);
  const TPictureLook& Go = F.AddPicture("go", 30, 31, 4);
  TRecordingSound Sound;
  TReadyGo R(&F.Root, F.Looks, Sound);
  EXPECT_EQ(R.ReadyY(), -C.ReadyHeight);
  EXPECT_EQ(R.TargetY(), 110);

  for (int Frame = 1; Frame < C.Frames; ++Frame) {
    EXPECT_FALSE(R.Step());
    EXPECT_EQ(R.ReadyY(), -C.ReadyHeight + 10 * Frame);
    EXPECT_EQ(R.GoSprite(), nullptr);
  }
  EXPECT_TRUE(Sound.Calls.empty());
  // The frame that makes "go" never ends the sequence.
  EXPECT_FALSE(R.Step());
  EXPECT_EQ(R.ReadyY(), C.StopY);
  ASSERT_NE(R.GoSprite(), nullptr);
  EXPECT_EQ(F.Root.Count(), 1);
  ExpectCentredOverlaySprite(*R.GoSprite(), Go, 0, 1.0 / 3);
  EXPECT_EQ(Sound.Calls, (std::vector<Call>{{"go", false}}));

  // "ready" stays where it stopped while "go" plays.
  R.Step();
  EXPECT_EQ(R.ReadyY(), C.StopY);
  EXPECT_EQ(Sound.Calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Heights, ReadySlide,
                         ::testing::Values(SlideCase{40, 15, 110}, SlideCase{45, 16, 115},
                                           SlideCase{1, 12, 119}, SlideCase{50, 16, 110}));

class GoLength : public ::testing::TestWithParam<int> {};

// Step is true on the 20th frame whose move finds "go" finished, counting the frame on
// which it finished.
TEST_P(GoLength, EndsOnThe20thFrameAfterGoHasFinished) {
  const int Patterns = GetParam();
  TPlayfield F;
  F.AddPicture("ready", 20, 40, 1);
  F.AddPicture("go", 30, 30, Patterns);
  TRecordingSound Sound;
  TReadyGo R(&F.Root, F.Looks, Sound);
  for (int Frame = 1; Frame <= 15; ++Frame) ASSERT_FALSE(R.Step());
  ASSERT_NE(R.GoSprite(), nullptr);

  int Frame = 0, FinishedAt = 0;
  bool Over = false;
  while (!Over && Frame < 200) {
    ++Frame;
    Over = R.Step();
    if (!FinishedAt && R.GoSprite()->AnimSpeed == 0) FinishedAt = Frame;
    if (!Over) {
      EXPECT_LT(R.WaitCount(), 20);
    }
  }
  ASSERT_TRUE(Over);
  // At 1/3 pattern a step the last pattern is reached after about three steps a pattern.
  EXPECT_GE(FinishedAt, 3 * Patterns - 1);
  EXPECT_LE(FinishedAt, 3 * Patterns + 1);
  EXPECT_EQ(Frame, FinishedAt + 19);
  EXPECT_EQ(R.WaitCount(), 20);
  EXPECT_EQ(R.GoSprite()->AnimPos, Patterns - 1);
}

INSTANTIATE_TEST_SUITE_P(Patterns, GoLength, ::testing::Values(1, 4, 7));

TEST(ReadyGo, ShowsReadyAndThenGoOverIt) {
  TPlayfield F;
  const TPictureLook& Ready = F.AddPicture("ready", 20, 40, 2);
  const TPictureLook& Go = F.AddPicture("go", 10, 10, 3);
  TRecordingSound Sound;
  TReadyGo R(&F.Root, F.Looks, Sound);
  auto Frame = [&] {
    TFrameScene Scene;
    Scene.Clear();
    R.Draw(Scene);
    return Scene;
  };

  R.Step();  // "ready" at y = -30: its lowest 10 rows show
  // Shown in a frame that drew nothing (none has started), it leaves the surface as it was;
  // without a surface nothing is drawn either.
  TFrameScene Undrawn;
  R.Draw(Undrawn);
  SDL_Surface* Back = F.Paint(TFrameScene{});
  FillRGB(Back, 0x123456);
  F.Painter.Draw(Back, Undrawn);
  F.Painter.Draw(nullptr, Frame());
  EXPECT_EQ(RGBAt(Back, 0, 5), 0x123456u);

  TFrameScene Scene = Frame();
  EXPECT_EQ(Scene.Ready, &Ready);
  EXPECT_EQ(Scene.ReadyY, -30);
  EXPECT_TRUE(Scene.Sprites.empty());
  Back = F.Paint(Scene);
  EXPECT_EQ(RGBAt(Back, 0, 9), PatternColour(0));
  EXPECT_EQ(RGBAt(Back, 19, 0), PatternColour(0));
  EXPECT_EQ(RGBAt(Back, 0, 10), 0u);
  EXPECT_EQ(RGBAt(Back, 20, 0), 0u);

  while (!R.GoSprite()) R.Step();
  Scene = Frame();
  EXPECT_EQ(Scene.ReadyY, 110);
  ASSERT_EQ(Scene.Sprites.size(), 1u);
  EXPECT_EQ(Scene.Sprites[0].Look, &Go);
  EXPECT_EQ(Scene.Sprites[0].Y, 173);
  Back = F.Paint(Scene);
  EXPECT_EQ(RGBAt(Back, 0, 110), PatternColour(0));
  EXPECT_EQ(RGBAt(Back, 0, 173), PatternColour(0));  // "go", centred at y = 173
  EXPECT_EQ(RGBAt(Back, 19, 149), PatternColour(0));
  EXPECT_EQ(RGBAt(Back, 0, 150), 0u);
  // "go" plays on, a third of a pattern a frame: on pattern 1 after four frames.
  for (int I = 0; I < 4; ++I) R.Step();
  EXPECT_EQ(RGBAt(F.Paint(Frame()), 0, 173), PatternColour(1));
}

TEST(ReadyGo, DestroysItsGoSpriteWithItself) {
  TPlayfield F;
  F.AddPicture("ready", 20, 40, 1);
  F.AddPicture("go", 10, 10, 3);
  TRecordingSound Sound;
  auto R = std::make_unique<TReadyGo>(&F.Root, F.Looks, Sound);
  while (!R->GoSprite()) R->Step();
  EXPECT_EQ(F.Root.Count(), 1);
  R.reset();
  EXPECT_EQ(F.Root.Count(), 0);
}

TEST(Overlays, MissingPicturesRaiseTheListsMessage) {
  TPlayfield F;
  TRecordingSound Sound;
  TBoard Board;
  auto Message = [](auto&& Make) {
    try {
      Make();
    } catch (const Exception& E) {
      return E.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(Message([&] { TReadyGo R(&F.Root, F.Looks, Sound); }), "Image 'ready' not found");
  EXPECT_EQ(Message([&] { new TLevelUp(&F.Root, F.Looks); }), "Image 'levelup' not found");
  F.AddPicture("ready", 20, 40, 1);
  EXPECT_EQ(Message([&] {
              TReadyGo R(&F.Root, F.Looks, Sound);
              for (int I = 0; I < 15; ++I) R.Step();
            }),
            "Image 'go' not found");
  EXPECT_EQ(Message([&] {
              TGameOver G(&F.Root, F.Looks, Board, {});
              for (int I = 0; I < 28; ++I) G.Step();
            }),
            "Image 'gameover' not found");
  EXPECT_EQ(F.Root.Count(), 0);
}

// ---------------------------------------------------------------------------------------
// Level-up

TEST(LevelUp, RunsThroughThenBlinksEveryThirdStepThenFliesOff) {
  TPlayfield F;
  const TPictureLook& Picture = F.AddPicture("levelup", 150, 51, 6);
  auto* L = new TLevelUp(&F.Root, F.Looks);
  ExpectCentredOverlaySprite(*L, Picture, 2, 1.0 / 3);
  EXPECT_EQ(L->Y, 152);  // 305 / 2, toward zero
  EXPECT_EQ(L->FStepCount, 0);

  std::vector<int> Pattern(1, 0);  // pattern shown after each step, from step 1
  int FinishedAt = 0;
  for (int Step = 1; Step <= 45; ++Step) {
    F.Root.Move(1);
    Pattern.push_back(static_cast<int>(L->AnimPos));
    if (!FinishedAt && L->AnimSpeed == 0) FinishedAt = Step;
    EXPECT_EQ(L->Y, 152);
    EXPECT_EQ(L->FStepCount, Step);
  }
  ASSERT_TRUE(FinishedAt == 18 || FinishedAt == 19) << FinishedAt;
  // A third of a pattern a step (sums of thirds may fall just short of a whole number).
  for (int Step = 1; Step < 15; ++Step) {
    EXPECT_GE(Pattern[Step], (Step - 1) / 3) << Step;
    EXPECT_LE(Pattern[Step], Step / 3) << Step;
  }
  // Blinks on the steps that find a step count of 18, 21, ... 42 (steps 19, 22, ... 43).
  EXPECT_EQ(Pattern[19], 4);
  for (int Step = 20; Step <= 45; ++Step) {
    int Expected = (Step - 19) / 3 % 2 == 0 ? 4 : 5;
    EXPECT_EQ(Pattern[Step], Expected) << Step;
  }

  // From the 46th step on: pattern 4, 20 pixels up a step, dead once above -(51 + 30).
  for (int Fly = 1; Fly <= 12; ++Fly) {
    F.Root.Move(1);
    EXPECT_EQ(L->AnimPos, 4);
    EXPECT_EQ(L->Y, 152 - 20 * Fly);
    EXPECT_EQ(L->FStepCount, 45);
    EXPECT_EQ(L->IsDead(), Fly == 12) << Fly;  // -68 is not above -81, -88 is
  }
  F.Root.FreeDead();
  EXPECT_EQ(F.Root.Count(), 0);
}

TEST(LevelUp, APictureWithoutPatterns4And5ShowsNothingWhileTheyAreAskedFor) {
  TPlayfield F;
  F.AddPicture("levelup", 20, 20, 3);
  auto* L = new TLevelUp(&F.Root, F.Looks);
  auto Shows = [&] {  // the colour at the sprite's top-left corner, as the frame shows it
    return RGBAt(F.Paint(F.SpritesScene()), 2, static_cast<int>(L->Y));
  };
  for (int Step = 1; Step <= 9; ++Step) F.Root.Move(1);  // finished on pattern 2
  EXPECT_EQ(Shows(), PatternColour(2));
  F.Root.Move(1);  // step count 9: the blink asks for pattern 4
  EXPECT_EQ(L->AnimPos, 4);
  EXPECT_TRUE(F.SpritesScene().Sprites.empty());
  EXPECT_EQ(Shows(), 0u);
  while (L->FStepCount < 45) F.Root.Move(1);
  F.Root.Move(1);  // flying on pattern 4
  EXPECT_EQ(L->Y, 148);
  EXPECT_EQ(Shows(), 0u);
}

TEST(LevelUp, CalmFlashingHoldsTheSignAtRestWhereItWouldBlink) {
  TPlayfield F;
  F.AddPicture("levelup", 150, 51, 6);
  auto* L = new TLevelUp(&F.Root, F.Looks);
  // The pattern each step's frame shows, by the colour at the sprite's top-left corner.
  auto Shown = [&](bool Calm) {
    F.Painter.SetCalmFlashing(Calm);
    const std::uint32_t Colour = RGBAt(F.Paint(F.SpritesScene()), 2, static_cast<int>(L->Y));
    for (int I = 0; I < 6; ++I)
      if (Colour == PatternColour(I)) return I;
    return -1;
  };
  std::vector<int> Calm, Blinking;
  for (int Step = 1; Step <= 50; ++Step) {
    F.Root.Move(1);
    if (L->Y < 0) break;
    Calm.push_back(Shown(true));
    Blinking.push_back(Shown(false));
  }
  ASSERT_GE(Calm.size(), 46u);
  // The pop-in is the same either way; where the sign blinks between 4 and 5, it stays on 4.
  for (std::size_t I = 0; I < Calm.size(); ++I) {
    SCOPED_TRACE(I + 1);
    if (Blinking[I] < 4)
      EXPECT_EQ(Calm[I], Blinking[I]);
    else
      EXPECT_EQ(Calm[I], 4);
  }
  EXPECT_NE(std::count(Blinking.begin(), Blinking.end(), 5), 0) << "the sign blinks without it";
}

// ---------------------------------------------------------------------------------------
// Game over

class GameOverSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    // Occupied cells in a few rows, with marks; rows 0, 5 and 12 stay empty.
    for (int Column = 0; Column < BoardColumns; ++Column) Board.At(Column, 13).Colour = 1 + Column % 6;
    Board.At(0, 11).Colour = 3;
    Board.At(6, 11).Colour = 6;
    Board.At(6, 11).Mark = 1;
    Board.At(3, 7).Colour = 2;
    Board.At(2, 1).Colour = 5;
    Original = Board;
  }
  // The board as it must be once rows From..13 have been turned.
  TBoard TurnedFrom(int From) const {
    TBoard B = Original;
    for (int Row = From; Row < BoardRows; ++Row)
      for (int Column = 0; Column < BoardColumns; ++Column)
        if (B.At(Column, Row).Colour) B.At(Column, Row).Colour = GreyColour;
    return B;
  }
  TPlayfield F;
  TBoard Board, Original;
  int Cues = 0;
};

TEST_F(GameOverSequence, GreysOccupiedCellsTwoFramesARowFromTheBottomThenShowsThePicture) {
  const TPictureLook& Picture = F.AddPicture("gameover", 160, 61, 4);
  TGameOver G(&F.Root, F.Looks, Board, [this] { ++Cues; });
  EXPECT_EQ(G.Row(), 13);
  EXPECT_EQ(G.OverSprite(), nullptr);
  for (int Frame = 1; Frame <= 28; ++Frame) {
    const int Row = 13 - (Frame - 1) / 2;
    TFrameScene Scene;
    Scene.Clear();
    const TBoard Before = Board;
    G.Draw(Scene);
    EXPECT_EQ(Board, Before) << "frame " << Frame << ": showing the sequence changes nothing";
    EXPECT_TRUE(Scene.Sprites.empty()) << "frame " << Frame;
    G.Step();  // the turning happens in the step, shown by the next board drawing
    EXPECT_EQ(Board, TurnedFrom(Row)) << "frame " << Frame;
    EXPECT_EQ(G.OverSprite() != nullptr, Frame == 28) << "frame " << Frame;
  }
  EXPECT_EQ(G.Row(), -1);
  EXPECT_EQ(Board, TurnedFrom(0));
  EXPECT_EQ(F.Root.Count(), 1);
  ExpectCentredOverlaySprite(*G.OverSprite(), Picture, 0, 0.5);
  EXPECT_EQ(G.OverSprite()->Y, 147);

  // Afterwards the board is left alone.
  Board.At(4, 4).Colour = 2;
  TFrameScene Scene;
  G.Draw(Scene);
  G.Step();
  EXPECT_EQ(Board.At(4, 4).Colour, 2);
  EXPECT_EQ(G.OverSprite()->AnimPos, 0.5);
  EXPECT_EQ(Cues, 0);
}

TEST_F(GameOverSequence, ShowsTheSpriteOnceTheRowsAreDone) {
  const TPictureLook& Picture = F.AddPicture("gameover", 10, 10, 2);
  TGameOver G(&F.Root, F.Looks, Board, {});
  TFrameScene Scene;
  for (int Frame = 1; Frame <= 28; ++Frame) {
    G.Draw(Scene);
    G.Step();
  }
  auto Frame = [&] {
    Scene.Clear();
    G.Draw(Scene);
    return F.Paint(Scene);
  };
  SDL_Surface* Back = Frame();
  ASSERT_EQ(Scene.Sprites.size(), 1u);
  EXPECT_EQ(Scene.Sprites[0].Look, &Picture);
  EXPECT_EQ(RGBAt(Back, 0, 173), PatternColour(0));
  G.Step();  // pattern 0.5: still 0
  EXPECT_EQ(RGBAt(Frame(), 0, 173), PatternColour(0));
  G.Step();  // pattern 1
  Back = Frame();
  EXPECT_EQ(Scene.Sprites[0].Pattern, 1);
  EXPECT_EQ(RGBAt(Back, 9, 182), PatternColour(1));
}

struct CueCase {
  int Patterns;
  int CueFrame;  // 28 frames of rows, then two moves a pattern at speed 0.5
  bool Nested;   // the cue runs a whole frame (Draw and Step) at once, as the main window does
};

class GameOverMusic : public GameOverSequence, public ::testing::WithParamInterface<CueCase> {};

TEST_P(GameOverMusic, IsCuedOnceWhenThePictureHasPlayed) {
  const CueCase& C = GetParam();
  F.AddPicture("gameover", 10, 10, C.Patterns);
  // A looping sprite counts the moves of every frame.
  auto* Counter = new TImageSprite(&F.Root);
  Counter->AnimLooped = true;
  Counter->AnimCount = 1000;
  Counter->AnimSpeed = 1;

  std::unique_ptr<TGameOver> G;
  int CueFrame = 0, Frame = 0;
  double MovesInCue = -1;
  G = std::make_unique<TGameOver>(&F.Root, F.Looks, Board, [&] {
    ++Cues;
    CueFrame = Frame;
    EXPECT_TRUE(G->MusicStarted());
    if (C.Nested) {
      double Before = Counter->AnimPos;
      TFrameScene Nested;
      G->Draw(Nested);
      G->Step();
      MovesInCue = Counter->AnimPos - Before;
    }
  });
  for (Frame = 1; Frame <= C.CueFrame + 30; ++Frame) {
    TFrameScene Scene;
    G->Draw(Scene);
    G->Step();
    EXPECT_EQ(G->MusicStarted(), Frame >= C.CueFrame) << Frame;
  }
  EXPECT_EQ(Cues, 1);
  EXPECT_EQ(CueFrame, C.CueFrame);
  if (C.Nested) {
    EXPECT_EQ(MovesInCue, 1);
  }
  EXPECT_EQ(G->OverSprite()->AnimPos, C.Patterns - 1);
  EXPECT_EQ(G->OverSprite()->AnimSpeed, 0);
  // Moves ran on every frame after the rows, plus the nested one.
  EXPECT_EQ(Counter->AnimPos, C.CueFrame + 30 - 28 + (C.Nested ? 1 : 0));
  G.reset();
  EXPECT_EQ(F.Root.Count(), 1);  // the sprite went with the sequence; the counter stays
}

INSTANTIATE_TEST_SUITE_P(Cases, GameOverMusic,
                         ::testing::Values(CueCase{4, 36, false}, CueCase{4, 36, true}, CueCase{1, 30, false},
                                           CueCase{9, 46, true}));

}  // namespace
