#include "dxsprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "dxdraws.h"
#include "dxtestutil.h"

namespace {

struct AnimCase {
  bool Looped;
  int Count;
  double Pos, Speed;
  int Steps;
  double NewPos, NewSpeed;
};

class ImageSpriteMove : public ::testing::TestWithParam<AnimCase> {};

TEST_P(ImageSpriteMove, FollowsTheAnimationRules) {
  const AnimCase& C = GetParam();
  TSpriteEngine Root;
  TImageSprite S(&Root);
  S.AnimLooped = C.Looped;
  S.AnimCount = C.Count;
  S.AnimPos = C.Pos;
  S.AnimSpeed = C.Speed;
  S.DoMove(C.Steps);
  EXPECT_DOUBLE_EQ(S.AnimPos, C.NewPos);
  EXPECT_DOUBLE_EQ(S.AnimSpeed, C.NewSpeed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageSpriteMove,
    ::testing::Values(AnimCase{true, 4, 3.5, 1, 1, 0.5, 1},          // wraps past the end
                      AnimCase{true, 4, 1, 2.5, 3, 0.5, 2.5},        // several steps, several laps
                      AnimCase{true, 4, 0.25, -0.5, 1, 3.75, -0.5},  // backwards wraps to the top
                      AnimCase{true, 0, 2, 1, 1, 0, 1},              // no patterns: stays at 0
                      AnimCase{false, 6, 4, 0.5, 1, 4.5, 0.5},       // runs on below the end
                      AnimCase{false, 6, 5.5, 0.5, 1, 5, 0},         // reaching the count: last pattern, done
                      AnimCase{false, 6, 4, 0.5, 10, 5, 0},          // overshooting by many steps
                      AnimCase{false, 6, 0.2, -0.5, 1, 0, 0},        // below 0: start, done
                      AnimCase{false, 0, 0, 0, 1, 0, 0}));           // no patterns: 0, done

// A sprite that counts its steps and can act on the root from inside its own step.
class Probe : public TDXImageSprite {
 public:
  explicit Probe(TSpriteEngine* Root) : TDXImageSprite(Root) {}
  std::function<void(Probe*)> OnMove;
  int Steps = 0;
  int Draws = 0;
  void DoMove(int MoveCount) override {
    TImageSprite::DoMove(MoveCount);
    ++Steps;
    if (OnMove) OnMove(this);  // may delete this: nothing after it
  }
  void DoDraw(SDL_Surface* Surface) override {
    ++Draws;
    TDXImageSprite::DoDraw(Surface);
  }
};

TEST(SpriteRoot, ListsInCreationOrderAndCountsLiveSprites) {
  TSpriteEngine Root;
  auto* A = new Probe(&Root);
  auto* B = new Probe(&Root);
  auto* C = new Probe(&Root);
  EXPECT_EQ(Root.Count(), 3);
  EXPECT_EQ(Root[0], A);
  EXPECT_EQ(Root[2], C);
  delete B;
  EXPECT_EQ(Root.Count(), 2);
  EXPECT_EQ(Root[1], C);
  EXPECT_THROW(Root.Items(2), Exception);
  // The root destroys what is left (leaks show under the sanitizers).
}

TEST(SpriteRoot, DeadSpritesMoveAndDrawUntilFreed) {
  TDXDraw Draw;
  TDXSpriteEngine Engine(&Draw);
  Draw.Initialize();
  auto* A = new Probe(&Engine.Engine);
  auto* B = new Probe(&Engine.Engine);
  for (Probe* P : {A, B}) {
    P->Width = P->Height = 10;
  }
  A->Dead();
  A->Dead();
  Engine.Move(1);
  Engine.Draw();
  EXPECT_EQ(A->Steps, 1);
  EXPECT_EQ(A->Draws, 1);
  EXPECT_EQ(Engine.Engine.Count(), 2);
  Engine.FreeDead();  // frees A once
  EXPECT_EQ(Engine.Engine.Count(), 1);
  EXPECT_EQ(Engine.Engine[0], B);
  // Marked dead, then destroyed by its owner before the root frees the dead.
  B->Dead();
  delete B;
  Engine.FreeDead();
  EXPECT_EQ(Engine.Engine.Count(), 0);
  EXPECT_TRUE(Engine.Engine.DrawList().empty());
}

TEST(SpriteRoot, StepsMayMarkDeadOrDestroySpritesWhileMoving) {
  TSpriteEngine Root;
  std::vector<Probe*> S;
  for (int I = 0; I < 5; ++I) S.push_back(new Probe(&Root));
  // S[0] destroys a later sprite, S[1] destroys itself, S[2] destroys an earlier one,
  // S[3] marks itself dead and makes a new sprite.
  Probe* Made = nullptr;
  S[0]->OnMove = [&](Probe*) { delete S[4]; };  // S[0] is gone before the next Move
  S[1]->OnMove = [](Probe* Self) { delete Self; };
  S[2]->OnMove = [&](Probe* Self) {
    delete S[0];
    Self->OnMove = nullptr;
  };
  S[3]->OnMove = [&](Probe* Self) {
    Self->Dead();
    if (!Made) Made = new Probe(&Root);
  };
  Root.Move(1);
  EXPECT_EQ(S[2]->Steps, 1);
  EXPECT_EQ(S[3]->Steps, 1);
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->Steps, 0);   // new sprites move from the next call on
  EXPECT_EQ(Root.Count(), 3);  // S[2], S[3], Made
  Root.FreeDead();
  EXPECT_EQ(Root.Count(), 2);
  Root.Move(1);
  EXPECT_EQ(Made->Steps, 1);
}

TEST(SpriteRoot, SpritesWithoutMovedTakeNoStep) {
  TSpriteEngine Root;
  auto* A = new Probe(&Root);
  A->Moved = false;
  Root.Move(1);
  EXPECT_EQ(A->Steps, 0);
}

TEST(SpriteRoot, EqualDepthPlacedLaterIsDrawnBeneath) {
  TSpriteEngine Root;
  auto* A = new Probe(&Root);
  auto* B = new Probe(&Root);
  auto* C = new Probe(&Root);
  using L = std::vector<TSprite*>;
  EXPECT_EQ(Root.DrawList(), (L{C, B, A}));
  C->SetZ(-1);
  B->SetZ(5);
  EXPECT_EQ(Root.DrawList(), (L{C, A, B}));
  A->SetZ(5);  // placed after B: drawn first among the 5s
  EXPECT_EQ(Root.DrawList(), (L{C, A, B}));
  B->SetZ(5);  // unchanged depth keeps its place
  EXPECT_EQ(Root.DrawList(), (L{C, A, B}));
  B->SetZ(4);
  B->SetZ(5);
  EXPECT_EQ(Root.DrawList(), (L{C, B, A}));
}

// A playfield with one picture of two 4 x 4 patterns: pattern 0 red, pattern 1 green.
class SpriteDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    TPictureCollectionItem& I = Images.Items.Add();
    I.Name = "two";
    I.Picture = MakePicture(8, 4, [](int X, int) { return X < 4 ? 0xFFFF0000u : 0xFF00FF00u; });
    I.PatternWidth = I.PatternHeight = 4;
    Picture = &I;
  }
  Probe* NewSprite(double X, double Y, double AnimPos = 0, int AnimStart = 0) {
    auto* S = new Probe(&Engine.Engine);
    S->Image = Picture;
    S->Width = S->Height = 4;
    S->AnimCount = 2;
    S->X = X;
    S->Y = Y;
    S->AnimPos = AnimPos;
    S->AnimStart = AnimStart;
    return S;
  }
  TDXDraw Draw;
  TDXImageList Images{&Draw};
  TDXSpriteEngine Engine{&Draw};
  TPictureCollectionItem* Picture = nullptr;
};

TEST_F(SpriteDrawing, NothingIsDrawnBeforeTheSurfaceIsInitialized) {
  Probe* S = NewSprite(0, 0);
  Engine.Draw();
  EXPECT_EQ(S->Draws, 0);
  Draw.Initialize();
  Engine.Draw();
  EXPECT_EQ(S->Draws, 1);
  Draw.Finalize();
  Engine.Draw();
  EXPECT_EQ(S->Draws, 1);
}

TEST_F(SpriteDrawing, DrawsTruncatedPositionAndPatternOfVisibleOverlappingSprites) {
  Draw.Initialize();
  SDL_Surface* Back = Draw.Surface();
  FillRGB(Back, 0);
  NewSprite(10.9, 20.9, 1.99);  // pattern 1 at (10, 20)
  NewSprite(-0.7, 40, 0.5, 1);  // trunc, not floor: at (0, 40); pattern 0 + 1
  NewSprite(50, 50, 1, 1);      // pattern 2 does not exist: nothing
  Probe* Hidden = NewSprite(60, 60);
  Hidden->Visible = false;
  Probe* Off[] = {NewSprite(-4, 0), NewSprite(178, 0), NewSprite(0, -4), NewSprite(0, 356)};
  Probe* Edge = NewSprite(-3.5, 352.5);  // one column still on the surface
  Engine.Draw();
  EXPECT_EQ(RGBAt(Back, 10, 20), 0x00FF00u);
  EXPECT_EQ(RGBAt(Back, 13, 23), 0x00FF00u);
  EXPECT_EQ(RGBAt(Back, 14, 20), 0u);
  EXPECT_EQ(RGBAt(Back, 9, 20), 0u);
  EXPECT_EQ(RGBAt(Back, 0, 40), 0x00FF00u);
  EXPECT_EQ(RGBAt(Back, 3, 43), 0x00FF00u);
  EXPECT_EQ(RGBAt(Back, 50, 50), 0u);
  EXPECT_EQ(Hidden->Draws, 0);
  for (Probe* P : Off) EXPECT_EQ(P->Draws, 0);
  EXPECT_EQ(Edge->Draws, 1);
  EXPECT_EQ(RGBAt(Back, 0, 355), 0xFF0000u);
}

TEST_F(SpriteDrawing, EqualDepthTheFirstCreatedEndsOnTop) {
  Draw.Initialize();
  NewSprite(0, 0, 0);  // red, created first
  NewSprite(2, 0, 1);  // green, overlapping its right half
  Engine.Draw();
  EXPECT_EQ(RGBAt(Draw.Surface(), 3, 0), 0xFF0000u);
  Engine.Engine[1]->SetZ(1);
  Engine.Draw();
  EXPECT_EQ(RGBAt(Draw.Surface(), 3, 0), 0x00FF00u);
}

TEST(SpriteAtPoint, RoundsHalvesToEvenAndIncludesAllEdges) {
  struct Case {
    double SX, SY, PX, PY;
    bool Hit;
  };
  const Case Cases[] = {
      {0.5, 0, 0, 0, true},                             // 0.5 -> 0
      {1.5, 0, 1, 0, false},                            // 1.5 -> 2
      {2.5, 0, 2, 0, true},                             // 2.5 -> 2
      {2.5, 0, 12, 0, true},                            // right edge (2 + 10) included
      {2.5, 0, 13, 0, false},   {0, 3.5, 0, 3, false},  // 3.5 -> 4
      {0, 3.5, 0, 14, true},                            // bottom edge (4 + 10) included
      {0, -0.5, 0, 0, true},                            // -0.5 -> -0 ; top edge 0 included
      {0, -1.5, 0, 8, true},                            // -1.5 -> -2, bottom edge 8
      {0, -1.5, 0, 8.5, false},
  };
  for (const Case& C : Cases) {
    TSpriteEngine Root;
    TImageSprite S(&Root);
    S.Width = S.Height = 10;
    S.X = C.SX;
    S.Y = C.SY;
    EXPECT_EQ(Root.SpriteAt(C.PX, C.PY) == &S, C.Hit)
        << C.SX << "," << C.SY << " point " << C.PX << "," << C.PY;
  }
}

TEST(SpriteAtPoint, PicksHighestDepthThenEarliestCreated) {
  TSpriteEngine Root;
  auto Make = [&](int Z) {
    auto* S = new TImageSprite(&Root);
    S->Width = S->Height = 10;
    S->SetZ(Z);
    return S;
  };
  TImageSprite* Low = Make(-1);
  TImageSprite* First = Make(3);
  TImageSprite* Second = Make(3);
  EXPECT_EQ(Root.SpriteAt(5, 5), First);
  First->Visible = false;
  EXPECT_EQ(Root.SpriteAt(5, 5), Second);
  Second->X = 20;
  EXPECT_EQ(Root.SpriteAt(5, 5), Low);
  EXPECT_EQ(Root.SpriteAt(50, 50), nullptr);
}

}  // namespace
