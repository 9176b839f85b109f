// The title's fish and starfish: their motion and bob, new looks drawn from the generator
// in order, swimming off an edge and back, hits that turn a fish over, the frame's pictures,
// and what a shot hits and sounds.
#include "fish.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "random.h"
#include "spritetestutil.h"

namespace {

using Call = TRecordingSound::TCall;

// The title's pictures: two fish of different sizes (right, left, and both turned over) and
// a starfish of three patterns.
class Title : public ::testing::Test {
 protected:
  void SetUp() override {
    Rng.SetSeed(20240611);
    Fish1 = &F.AddPicture("fish1", 40, 24, 4);
    Fish2 = &F.AddPicture("fish2", 30, 20, 4);
    Star = &F.AddPicture("starfish", 20, 18, 3);
  }
  TFish1* NewFish() { return new TFish1(&F.Root, *Fish1, *Fish2, Rng); }
  // A fish swimming in a straight line at (X, Y).
  TFish1* FishAt(double X, double Y, float Speed) {
    TFish1* Fish = NewFish();
    Fish->X = X;
    Fish->Y = Y;
    Fish->FSwimSpeed = Speed;
    Fish->AnimPos = Speed < 0 ? 1 : 0;
    Fish->FWavy = false;
    return Fish;
  }

  TPlayfield F;
  const TPictureLook* Fish1 = nullptr;
  const TPictureLook* Fish2 = nullptr;
  const TPictureLook* Star = nullptr;
  TRandom Rng;  // the game's generator, which every fish draws from
};

// ---------------------------------------------------------------------------------------
// Starfish

// Moves the starfish until it starts a rest; returns the moves it took.
int MovesUntilRest(TSpriteEngine& Root, TStarFish& S) {
  int Moves = 0;
  // The cap ends the loop if the starfish never rests; the count returned then fails the caller's
  // comparison.
  while (S.FPause == 0 && Moves < 1000) {
    double Before = S.X;
    Root.Move(1);
    ++Moves;
    // The move that starts the rest is left out, because it sets the starfish on the bound instead
    // of taking a plain step.
    if (S.FPause == 0) {
      EXPECT_NE(S.X, Before);
    }
    EXPECT_GE(S.X, 100);
    EXPECT_LE(S.X, 115);
  }
  return Moves;
}

// Rests the starfish through its pause: it stays put while its patterns keep cycling.
void Rest(TSpriteEngine& Root, TStarFish& S, int Steps) {
  const double X = S.X;
  for (int Step = 1; Step <= Steps; ++Step) {
    double Pattern = S.AnimPos;
    Root.Move(1);
    EXPECT_EQ(S.X, X);
    // The pause must already stand at Steps on entry and drops by one a move, so it reaches 0
    // exactly on the last one.
    EXPECT_EQ(S.FPause, Steps - Step);
    EXPECT_NE(S.AnimPos, Pattern);
  }
}

TEST_F(Title, StarfishCrawlsBetween100And115InSinglePrecisionSteps) {
  auto* S = new TStarFish(&F.Root, F.Looks);
  EXPECT_EQ(S->Look, Star);
  EXPECT_EQ(S->X, 110);
  EXPECT_EQ(S->Y, 305);
  EXPECT_EQ(S->Z(), -1);
  EXPECT_EQ(S->Width, 20);
  EXPECT_EQ(S->Height, 18);
  EXPECT_EQ(S->AnimCount, 3);
  EXPECT_TRUE(S->AnimLooped);
  EXPECT_EQ(S->AnimSpeed, 1.0 / 30);
  // The pattern speed above is a double and the crawl speed a float. 1.0 / 30 and 1.0f / 30 are
  // different numbers, so neither constant would match the other field.
  EXPECT_EQ(S->FCrawlSpeed, 1.0f / 30);
  EXPECT_EQ(S->FPause, 0);

  // 1/30 in single precision is a hair above 1/30: 150 steps pass 115 (in double they
  // would take 151).
  EXPECT_EQ(MovesUntilRest(F.Root, *S), 150);
  EXPECT_EQ(S->X, 115);
  EXPECT_EQ(S->FPause, 90);
  EXPECT_EQ(S->FCrawlSpeed, -1.0f / 30);
  Rest(F.Root, *S, 90);

  // The full crawl is 15 wide, and 450 steps of slightly more than 1/30 come to slightly more than
  // 15. The last step therefore passes the bound and X is set back to exactly 100.
  EXPECT_EQ(MovesUntilRest(F.Root, *S), 450);
  EXPECT_EQ(S->X, 100);
  EXPECT_EQ(S->FPause, 120);
  EXPECT_EQ(S->FCrawlSpeed, 1.0f / 30);
  Rest(F.Root, *S, 120);

  EXPECT_EQ(MovesUntilRest(F.Root, *S), 450);
  EXPECT_EQ(S->X, 115);
  EXPECT_EQ(S->FPause, 90);
}

TEST_F(Title, MissingPicturesRaiseTheListsMessage) {
  TPlayfield Empty;
  try {
    new TStarFish(&Empty.Root, Empty.Looks);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Image 'starfish' not found");
  }
  // The memory of an object whose constructor throws is released, so an entry left in the engine's
  // list would dangle.
  EXPECT_EQ(Empty.Root.Count(), 0);
}

// ---------------------------------------------------------------------------------------
// Fish: look and heading

TEST_F(Title, NewFishDrawsPositionHeadingPictureSpeedHeightAndBobInThatOrder) {
  std::set<int> Speeds, Heights, Xs;
  std::set<bool> Headings, Bobs;
  std::set<const TPictureLook*> Looks;
  for (int Round = 0; Round < 2000; ++Round) {
    TRandom Dice(Rng.Seed());
    const int X = Dice.Random(130), Right = Dice.Random(2), Look = Dice.Random(2), Speed = Dice.Random(15),
              Y = Dice.Random(100), Wavy = Dice.Random(2);
    TFish1* Fish = NewFish();
    ASSERT_EQ(Rng.Seed(), Dice.Seed());

    EXPECT_EQ(Fish->X, X + 30);
    const TPictureLook* Picture = Look == 1 ? Fish2 : Fish1;
    EXPECT_EQ(Fish->Look, Picture);
    EXPECT_EQ(Fish->Width, Picture->Width);
    EXPECT_EQ(Fish->Height, Picture->Height);
    EXPECT_EQ(Fish->AnimCount, 4);
    const float Magnitude = static_cast<float>(Speed / 10.0 + 0.4);
    EXPECT_EQ(Fish->FSwimSpeed, Right == 1 ? Magnitude : -Magnitude);
    EXPECT_EQ(Fish->AnimPos, Right == 1 ? 0 : 1);
    EXPECT_EQ(Fish->Y, Y + 170);
    EXPECT_EQ(Fish->Z(), Y + 170);
    EXPECT_EQ(Fish->FWavy, Wavy == 1);
    EXPECT_EQ(Fish->FWaveAngle, 0);
    EXPECT_EQ(Fish->FWait, 0);
    EXPECT_FALSE(Fish->FDead);
    EXPECT_EQ(Fish->AnimSpeed, 0);
    EXPECT_FALSE(Fish->AnimLooped);

    Xs.insert(static_cast<int>(Fish->X));
    Speeds.insert(static_cast<int>(std::lround(std::fabs(Fish->FSwimSpeed) * 10)));
    Heights.insert(static_cast<int>(Fish->Y));
    Headings.insert(Right == 1);
    Bobs.insert(Fish->FWavy);
    Looks.insert(Picture);
    delete Fish;
  }
  EXPECT_EQ(*Xs.begin(), 30);
  EXPECT_EQ(*Xs.rbegin(), 159);
  EXPECT_EQ(Speeds, (std::set<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(*Heights.begin(), 170);
  EXPECT_EQ(*Heights.rbegin(), 269);
  EXPECT_EQ(Headings.size(), 2u);
  EXPECT_EQ(Bobs.size(), 2u);
  EXPECT_EQ(Looks.size(), 2u);
}

TEST_F(Title, NewLookKeepsTheHeading) {
  TFish1* Fish = NewFish();
  for (int Round = 0; Round < 20; ++Round) {
    // 0.1 lies outside the range of drawn speeds, 0.4 to 1.8, so a NewLook that left the speed
    // alone would fail the checks below.
    Fish->FSwimSpeed = Round % 2 ? -0.1f : 0.1f;
    Fish->NewLook();
    EXPECT_EQ(Fish->FSwimSpeed < 0, Round % 2 == 1);
    EXPECT_GE(std::fabs(Fish->FSwimSpeed), 0.4f);
    EXPECT_LE(std::fabs(Fish->FSwimSpeed), 1.8f);
  }
}

// ---------------------------------------------------------------------------------------
// Fish: swimming

struct BobCase {
  float Angle;
  float Speed;
  float NextAngle;
};

class FishBob : public Title, public ::testing::WithParamInterface<BobCase> {};

// The bob works on the single-precision speed: 0.7f is not 0.7.
TEST_P(FishBob, FollowsTheSignedSingleSpeedAndWrapsAbove360) {
  const BobCase& C = GetParam();
  TFish1* Fish = FishAt(80, 200, C.Speed);
  Fish->FWavy = true;
  Fish->FWaveAngle = C.Angle;
  F.Root.Move(1);
  EXPECT_DOUBLE_EQ(Fish->X, 80 + double(C.Speed));
  // The height uses the angle from before the step and the signed speed. At 30 degrees the sine is
  // 0.5, so 0.7f moves the fish to about 200.35 and -0.7f to about 199.65.
  EXPECT_DOUBLE_EQ(Fish->Y, 200 + std::sin(double(C.Angle) * std::numbers::pi / 180) * double(C.Speed));
  EXPECT_EQ(Fish->FWaveAngle, C.NextAngle);
}

// The angle grows by 10 whichever way the fish swims. 350 goes to 360 and stays there, while 360
// would become 370 and restarts at 0, not at 10.
INSTANTIATE_TEST_SUITE_P(Cases, FishBob,
                         ::testing::Values(BobCase{30, 0.7f, 40}, BobCase{30, -0.7f, 40},
                                           BobCase{250, 1.3f, 260}, BobCase{350, 1.1f, 360},
                                           BobCase{360, 0.9f, 0}));

TEST_F(Title, AStraightFishKeepsItsHeightAndAngle) {
  TFish1* Fish = FishAt(80, 200, -0.7f);
  Fish->FWaveAngle = 30;
  for (int Step = 1; Step <= 10; ++Step) F.Root.Move(1);
  EXPECT_EQ(Fish->Y, 200);
  EXPECT_EQ(Fish->FWaveAngle, 30);
  // Ten steps of -0.7f do not add up to exactly -7, hence the tolerance; the height is never
  // touched and can be compared exactly.
  EXPECT_NEAR(Fish->X, 73, 1e-5);
}

struct EdgeCase {
  bool Right;  // leaving at the right edge (else the left)
};

class FishEdge : public Title, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(FishEdge, LeavesCompletelyWaitsThenSwimsBackWithANewLook) {
  std::set<int> Looks;  // old and new width: every change of picture is covered
  for (std::uint32_t Seed = 1; Seed <= 24; ++Seed) {
    Rng.SetSeed(Seed * 7919u);
    const bool Right = GetParam().Right;
    TFish1* Fish = NewFish();
    const int OldWidth = Fish->Width;
    // One step from leaving.
    Fish->FSwimSpeed = Right ? 0.4f : -0.4f;
    Fish->AnimPos = Right ? 0 : 1;
    Fish->FWavy = false;
    Fish->X = Right ? 177.7 : -OldWidth + 0.3;
    F.Root.Move(1);

    // Wholly out of sight, whichever picture the new look took.
    EXPECT_EQ(Fish->X, Right ? 178 : -Fish->Width);
    EXPECT_EQ(Fish->FSwimSpeed < 0, Right);
    EXPECT_EQ(Fish->AnimPos, Right ? 1 : 0);
    EXPECT_GE(Fish->FWait, 30);
    EXPECT_LE(Fish->FWait, 79);
    EXPECT_GE(Fish->Y, 170);
    EXPECT_LE(Fish->Y, 269);
    EXPECT_EQ(Fish->Z(), Fish->Y);

    const double X = Fish->X, Y = Fish->Y;
    const int Wait = Fish->FWait;
    for (int Step = 1; Step <= Wait; ++Step) F.Root.Move(1);
    EXPECT_EQ(Fish->FWait, 0);
    EXPECT_EQ(Fish->X, X);
    EXPECT_EQ(Fish->Y, Y);
    // Then it swims back in, the way it now faces.
    Fish->FWavy = false;
    const float Speed = Fish->FSwimSpeed;
    F.Root.Move(1);
    EXPECT_DOUBLE_EQ(Fish->X, X + Speed);
    EXPECT_EQ(Fish->FSwimSpeed, Speed);
    EXPECT_EQ(Fish->FWait, 0);
    Looks.insert(static_cast<int>(OldWidth * 100 + Fish->Width));
    delete Fish;
  }
  EXPECT_EQ(Looks, (std::set<int>{3030, 3040, 4030, 4040}));
}

INSTANTIATE_TEST_SUITE_P(Sides, FishEdge, ::testing::Values(EdgeCase{true}, EdgeCase{false}));

// ---------------------------------------------------------------------------------------
// Fish: hit and sinking

TEST_F(Title, AHitFishTurnsOverSinksAndComesBackFromASide) {
  std::set<bool> Sides;
  for (std::uint32_t Seed = 1; Seed <= 16; ++Seed) {
    Rng.SetSeed(Seed * 104729u);
    const bool Left = Seed % 2 == 0;
    TFish1* Fish = FishAt(60, 289, Left ? -0.9f : 0.9f);
    Fish->FWait = 5;  // sinking does not wait
    Fish->Hit();
    EXPECT_TRUE(Fish->FDead);
    EXPECT_EQ(Fish->AnimPos, Left ? 3 : 2);
    Fish->Hit();
    EXPECT_EQ(Fish->AnimPos, Left ? 3 : 2);

    for (int Step = 1; Step <= 3; ++Step) {
      F.Root.Move(1);
      EXPECT_EQ(Fish->Y, 289 + 2 * Step);  // 295 is not below the floor yet
      EXPECT_EQ(Fish->X, 60);
      EXPECT_TRUE(Fish->FDead);
    }
    F.Root.Move(1);  // 297: back in from a side with a new look
    EXPECT_FALSE(Fish->FDead);
    const bool FromLeft = Fish->X < 0;
    Sides.insert(FromLeft);
    EXPECT_EQ(Fish->X, FromLeft ? -Fish->Width : 178);
    EXPECT_EQ(Fish->FSwimSpeed > 0, FromLeft);
    EXPECT_EQ(Fish->AnimPos, FromLeft ? 0 : 1);
    EXPECT_GE(Fish->Y, 170);
    EXPECT_LE(Fish->Y, 269);
    EXPECT_EQ(Fish->FWait, 5);
    delete Fish;
  }
  EXPECT_EQ(Sides.size(), 2u);
}

// ---------------------------------------------------------------------------------------
// The title's frame

// The frame shows the starfish beneath the fish, and each fish on the pattern of its
// heading (turned over once hit), as the window paints it.
TEST_F(Title, TheFrameShowsEachFishOnItsHeadingsPatternOverTheStarfish) {
  new TStarFish(&F.Root, F.Looks);
  TFish1* Fish = FishAt(100, 300, -0.5f);
  Fish->TakeLook(*Fish2);  // 30 x 20: covers the starfish's top left
  Fish->SetZ(300);

  TFrameScene Scene = F.SpritesScene();
  ASSERT_EQ(Scene.Sprites.size(), 2u);
  EXPECT_EQ(Scene.Sprites[0].Look, Star);
  EXPECT_EQ(Scene.Sprites[1].Look, Fish2);
  EXPECT_EQ(Scene.Sprites[1].Pattern, 1);
  SDL_Surface* Back = F.Paint(Scene);
  // The fish covers columns 100 to 129 and rows 300 to 319, the starfish columns 110 to 129 and
  // rows 305 to 322. Row 321 is therefore below the fish but still on the starfish, and column 99
  // is outside both.
  EXPECT_EQ(RGBAt(Back, 102, 302), PatternColour(1));  // the fish alone, swimming left
  EXPECT_EQ(RGBAt(Back, 112, 310), PatternColour(1));  // the fish over the starfish
  EXPECT_EQ(RGBAt(Back, 115, 321), PatternColour(0));  // the starfish alone
  EXPECT_EQ(RGBAt(Back, 99, 310), 0u);

  Fish->Hit();
  // A scene holds the pattern recorded when it was made, so the hit shows only in a newly made
  // one.
  Back = F.Paint(F.SpritesScene());
  EXPECT_EQ(RGBAt(Back, 102, 302), PatternColour(3));

  TFish1* Right = FishAt(20, 100, 0.5f);
  Right->TakeLook(*Fish2);
  Back = F.Paint(F.SpritesScene());
  EXPECT_EQ(RGBAt(Back, 22, 102), PatternColour(0));
  Right->Hit();
  Back = F.Paint(F.SpritesScene());
  EXPECT_EQ(RGBAt(Back, 22, 102), PatternColour(2));
}

// ---------------------------------------------------------------------------------------
// Shots

TEST_F(Title, ShotsAnswerWithTheSoundOfWhatTheyHit) {
  TRecordingSound Sound;
  // This local sprite hides the fixture's member of the same name, which is a picture.
  auto* Star = new TStarFish(&F.Root, F.Looks);
  TFish1* Fish = FishAt(20, 100, 0.5f);
  Fish->SetZ(100);
  auto* Other = new TImageSprite(&F.Root);  // a sprite of some other kind
  Other->X = 100;
  Other->Y = 20;
  Other->Width = Other->Height = 10;

  ShootAt(F.Root, Sound, 5, 5);
  EXPECT_EQ(Sound.Calls, (std::vector<Call>{{"miss", false}}));

  Sound.Calls.clear();
  // The fish's picture is random here, but the point lies inside both sizes: the smaller one spans
  // 20 to 49 by 100 to 119.
  ShootAt(F.Root, Sound, 30, 110);
  EXPECT_EQ(Sound.Calls, (std::vector<Call>{{"fish", true}}));
  EXPECT_TRUE(Fish->FDead);
  EXPECT_EQ(Fish->AnimPos, 2);

  Sound.Calls.clear();
  ShootAt(F.Root, Sound, 30, 110);
  EXPECT_EQ(Sound.Calls, (std::vector<Call>{{"dead", true}}));
  EXPECT_TRUE(Fish->FDead);
  EXPECT_EQ(Fish->AnimPos, 2);
  // ShootAt does not move anything; sinking waits for the engine's next move.
  EXPECT_EQ(Fish->Y, 100);

  Sound.Calls.clear();
  const double StarPattern = Star->AnimPos;
  ShootAt(F.Root, Sound, 115, 310);
  EXPECT_EQ(Sound.Calls, (std::vector<Call>{{"starfish", true}}));
  EXPECT_EQ(Star->X, 110);
  EXPECT_EQ(Star->AnimPos, StarPattern);
  EXPECT_EQ(Star->FPause, 0);
  EXPECT_EQ(Star->FCrawlSpeed, 1.0f / 30);
  EXPECT_FALSE(Star->IsDead());

  Sound.Calls.clear();
  // A sprite that is neither fish nor starfish takes the shot in silence: not even the miss is
  // played.
  ShootAt(F.Root, Sound, 105, 25);
  EXPECT_TRUE(Sound.Calls.empty());
}

struct OverlapCase {
  int FirstZ, SecondZ;
  bool SecondPlacedFirst;  // depth of the second fish set before the first's
  bool SecondHit;
};

class ShotOverlap : public Title, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(ShotOverlap, HitsTheGreaterDepthThenTheFirstCreated) {
  const OverlapCase& C = GetParam();
  TRecordingSound Sound;
  new TStarFish(&F.Root, F.Looks);
  TFish1* First = FishAt(100, 300, 0.5f);
  TFish1* Second = FishAt(100.4, 299.6, -0.5f);  // rounds to the same corner
  // Giving the second fish its depth early checks that a tie goes by order of creation and not by
  // which depth was set first.
  if (C.SecondPlacedFirst) Second->SetZ(C.SecondZ);
  First->SetZ(C.FirstZ);
  Second->SetZ(C.SecondZ);
  // A shot where both fish lie over the starfish as well.
  ShootAt(F.Root, Sound, 112, 310);
  // One shot makes one sound and hits one sprite, though three lie under the point.
  EXPECT_EQ(Sound.Calls, (std::vector<Call>{{"fish", true}}));
  EXPECT_EQ(Second->FDead, C.SecondHit);
  EXPECT_EQ(First->FDead, !C.SecondHit);
}

INSTANTIATE_TEST_SUITE_P(Depths, ShotOverlap,
                         ::testing::Values(OverlapCase{200, 210, false, true},
                                           OverlapCase{210, 200, false, false},
                                           OverlapCase{200, 200, false, false},
                                           OverlapCase{200, 200, true, false}));

}  // namespace
