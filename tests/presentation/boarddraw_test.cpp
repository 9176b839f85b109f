// The board and the falling piece drawn on a real back surface with a small "block" picture.
#include "boarddraw.h"

#include <gtest/gtest.h>

#include "dxdraws.h"
#include "moves.h"
#include "rules_fixtures.h"

namespace {

constexpr TColor Key = RGBColor(255, 0, 255);

// Seven 25 x 25 patterns side by side; pattern i is the solid grey level 30 * (i + 1), and
// its top-left pixel is the magenta colour key.
std::uint32_t PatternPixel(int i) {
  return 0xFF000000u | 0x010101u * static_cast<std::uint32_t>(30 * (i + 1));
}

struct BoardDrawTest : ::testing::Test {
  SurfacePtr Back{SDL_CreateRGBSurfaceWithFormat(0, 178, 356, 32, SDL_PIXELFORMAT_ARGB8888)};
  TPictureCollectionItem Block;

  void SetUp() override {
    ASSERT_TRUE(Back);
    SurfacePtr Picture(SDL_CreateRGBSurfaceWithFormat(0, 175, 25, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int i = 0; i < 7; ++i) {
      SDL_Rect R{i * 25, 0, 25, 25};
      SDL_FillRect(Picture.get(), &R, PatternPixel(i));
      SDL_Rect Corner{i * 25, 0, 1, 1};
      SDL_FillRect(Picture.get(), &Corner, 0xFFFF00FFu);
    }
    Block.Name = "block";
    Block.PatternWidth = 25;
    Block.PatternHeight = 25;
    Block.Transparent = true;
    Block.TransparentColor = Key;
    Block.Picture = std::move(Picture);
    Block.Restore(Back->format);
    SDL_FillRect(Back.get(), nullptr, 0xFF000000u);
  }

  std::uint32_t Pixel(int X, int Y) const {
    return static_cast<const std::uint32_t*>(Back->pixels)[Y * Back->pitch / 4 + X] | 0xFF000000u;
  }
  // The pattern a board cell shows, judged by a pixel inside it; -1 = nothing drawn.
  int ShownPattern(int Column, int Row) const {
    std::uint32_t P = Pixel(CellPixelX(Column) + 12, CellPixelY(Row) + 12);
    for (int i = 0; i < 7; ++i)
      if (P == PatternPixel(i)) return i;
    return -1;
  }
};

TEST(BoardDraw, CellPixelsSitOnThe25PixelGrid) {
  EXPECT_EQ(CellPixelX(0), 2);
  EXPECT_EQ(CellPixelY(0), 3);
  EXPECT_EQ(CellPixelX(6), 152);
  EXPECT_EQ(CellPixelY(13), 328);
}

TEST_F(BoardDrawTest, CellsLandOnTheGridWithThePictureTransparency) {
  TBoard Board;
  Board.At(6, 13).Colour = 7;
  DrawBoard(Back.get(), Block, Board, 1);
  EXPECT_EQ(Pixel(153, 329), PatternPixel(6));
  EXPECT_EQ(Pixel(152 + 24, 328 + 24), PatternPixel(6));
  EXPECT_EQ(Pixel(152, 328), 0xFF000000u) << "the colour-keyed corner shows the background";
  EXPECT_EQ(Pixel(151, 329), 0xFF000000u);
  EXPECT_EQ(Pixel(153, 327), 0xFF000000u);
}

TEST_F(BoardDrawTest, MaskHidesMarkedCellsOnly) {
  TBoard Board = BoardFromRows({"12....3"});
  Board.At(1, 13).Mark = 1;
  DrawBoard(Back.get(), Block, Board, 0);
  EXPECT_EQ(ShownPattern(0, 13), 0);
  EXPECT_EQ(ShownPattern(1, 13), -1);
  EXPECT_EQ(ShownPattern(6, 13), 2);
  EXPECT_EQ(ShownPattern(2, 13), -1) << "empty cells draw nothing";
  DrawBoard(Back.get(), Block, Board, 1);
  EXPECT_EQ(ShownPattern(1, 13), 1);
}

TEST_F(BoardDrawTest, PieceIsDrawnThroughItsOffsetWhateverTheBoardHolds) {
  // The Game B column lying: one row lower and one column further left than its frame.
  TBlock Lying = QuarterTurn(GameBPiece);  // "123"
  DrawPiece(Back.get(), Block, Lying, 3, 0);
  EXPECT_EQ(ShownPattern(2, 1), 0);
  EXPECT_EQ(ShownPattern(3, 1), 1);
  EXPECT_EQ(ShownPattern(4, 1), 2);
  EXPECT_EQ(ShownPattern(3, 0), -1);
  // Spaces of the grid draw nothing: the T's top corners stay empty.
  DrawPiece(Back.get(), Block, GameAShapes[0], 0, 10);  // " 3 " / "145"
  EXPECT_EQ(ShownPattern(0, 10), -1);
  EXPECT_EQ(ShownPattern(1, 10), 2);
  EXPECT_EQ(ShownPattern(2, 11), 4);
}

}  // namespace
