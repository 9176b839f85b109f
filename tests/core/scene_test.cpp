// What a frame's scene keeps of the sprite root: the sprites the window would draw, in its
// draw order, each on the pattern its animation stands at.
#include "scene.h"

#include <gtest/gtest.h>

#include "vclclasses.h"

namespace {

TEST(Scene, KeepsTheVisibleLookSpritesOnThePlayfieldInDrawOrder) {
  TPictureLooks Looks;
  Looks.Add({"a", 20, 10, 3});
  const TPictureLook& A = Looks.Find("A");  // names are found whatever their case
  TSpriteEngine Root;
  auto Make = [&](double X, double Y, int Z) {
    auto* S = new TLookSprite(&Root);
    S->TakeLook(A);
    S->X = X;
    S->Y = Y;
    S->SetZ(Z);
    return S;
  };
  Make(10.9, 20.2, 5)->AnimPos = 1.7;  // kept: corner and pattern truncated
  Make(-19.5, -9.5, 1)->AnimPos = 0;   // kept: one pixel on the playfield
  Make(-20, 0, 0);                     // left of the playfield
  Make(PlayfieldWidth, 0, 0);          // right of it
  Make(0, PlayfieldHeight, 0);         // below it
  Make(50, 50, 0)->Visible = false;    // hidden
  Make(60, 60, 0)->AnimPos = 3;        // no such pattern
  auto* Started = Make(70, 70, 9);     // pattern 1 + AnimStart 1
  Started->AnimPos = 1;
  Started->AnimStart = 1;
  Make(80, 80, 0)->AnimStart = -1;        // before the first pattern
  auto* Plain = new TImageSprite(&Root);  // not a look sprite
  Plain->Width = Plain->Height = 10;

  TFrameScene Scene;
  EXPECT_FALSE(Scene.Drawn) << "nothing drawn before the first frame";
  Scene.Clear();
  Scene.AddSprites(Root);
  ASSERT_EQ(Scene.Sprites.size(), 3u);
  auto Is = [](const TSceneSprite& S, int X, int Y, int Pattern) {
    return S.X == X && S.Y == Y && S.Pattern == Pattern;
  };
  EXPECT_TRUE(Is(Scene.Sprites[0], -19, -9, 0));
  EXPECT_TRUE(Is(Scene.Sprites[1], 10, 20, 1));
  EXPECT_TRUE(Is(Scene.Sprites[2], 70, 70, 2));
  EXPECT_EQ(Scene.Sprites[0].Look, &A);
}

TEST(Scene, ClearStartsAnEmptyFrame) {
  TPictureLooks Looks;
  Looks.Add({"pb", 178, 356, 1});
  Looks.Add({"ready", 100, 30, 1});
  TSpriteEngine Root;
  (new TLookSprite(&Root))->TakeLook(Looks.Find("ready"));

  TFrameScene Scene;
  Scene.Clear();
  Scene.SetBackground(Looks.Find("pb"));
  Scene.Scores = true;
  TBoard Board;
  Board.At(3, 4).Colour = 2;
  Scene.SetBoard(Board, 0);
  TBlock Piece{1, 1, {}, "5"};
  Scene.SetPiece(Piece, 3, 1);
  Scene.Ready = &Looks.Find("ready");
  Scene.AddSprites(Root);
  EXPECT_EQ(Scene.Board, Board);
  EXPECT_EQ(Scene.BoardMask, 0);
  EXPECT_EQ(Scene.Piece, Piece);
  EXPECT_EQ(Scene.PieceX, 3);
  EXPECT_EQ(Scene.Sprites.size(), 1u);

  Scene.Clear();
  EXPECT_TRUE(Scene.Drawn);
  EXPECT_EQ(Scene.Background, nullptr);
  EXPECT_FALSE(Scene.Scores);
  EXPECT_FALSE(Scene.ShowBoard);
  EXPECT_FALSE(Scene.ShowPiece);
  EXPECT_EQ(Scene.Ready, nullptr);
  EXPECT_TRUE(Scene.Sprites.empty());
}

TEST(Looks, AMissingPictureRaisesTheListsMessage) {
  TPictureLooks Looks;
  EXPECT_TRUE(Looks.Empty());
  Looks.Add({"Fish1", 40, 24, 4});
  EXPECT_FALSE(Looks.Empty());
  EXPECT_EQ(Looks.Find("FISH1").Width, 40);
  Looks.Remove("fish1");
  EXPECT_TRUE(Looks.Empty());
  try {
    Looks.Find("fish2");
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Image 'fish2' not found");
  }
}

}  // namespace
