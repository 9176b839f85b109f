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

// ---------------------------------------------------------------------------------------
// The landing shadow and the steady highlight

// The board cells any of whose pixels are no longer the black background.
TCellSet TouchedCells(SDL_Surface* Back) {
  TCellSet Cells;
  for (int r = 0; r < BoardRows; ++r)
    for (int c = 0; c < BoardColumns; ++c)
      for (int y = 0; y < CellPitch; ++y)
        for (int x = 0; x < CellPitch; ++x) {
          const auto* Row = reinterpret_cast<const std::uint32_t*>(
              static_cast<const std::uint8_t*>(Back->pixels) + (CellPixelY(r) + y) * Back->pitch);
          if ((Row[CellPixelX(c) + x] & 0xFFFFFFu) != 0) Cells.insert({c, r});
        }
  return Cells;
}

struct ShadowCase {
  const char* Name;
  std::vector<std::string> Rows;  // the board, bottom-aligned
  TBlock Piece;
  int X, Y;
  int Landing;
  TCellSet Shadow;  // the cells the shadow shows
};

class Shadow : public BoardDrawTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(Shadow, ShowsThePieceWhereItLandsAndNothingWhereItIsAlready) {
  const ShadowCase& C = GetParam();
  const TBoard Board = BoardFromRows(C.Rows);
  EXPECT_EQ(LandingRow(Board, C.Piece, C.X, C.Y), C.Landing);
  DrawShadow(Back.get(), Board, C.Piece, C.X, C.Y);
  EXPECT_EQ(TouchedCells(Back.get()), C.Shadow);
}

const TBlock T = GameAShapes[0];  // " 3 " over "145"
const TBlock LyingB = QuarterTurn(GameBPiece);
INSTANTIATE_TEST_SUITE_P(
    Pieces, Shadow,
    ::testing::Values(
        ShadowCase{"TOnTheFloor", {}, T, 2, 0, 12, {{3, 12}, {2, 13}, {3, 13}, {4, 13}}},
        ShadowCase{"TOnABlockUnderItsArm", {"..1...."}, T, 2, 0, 11, {{3, 11}, {2, 12}, {3, 12}, {4, 12}}},
        ShadowCase{
            "ColumnOnItsStack", {".....2.", ".....3."}, GameBPiece, 5, 0, 9, {{5, 9}, {5, 10}, {5, 11}}},
        ShadowCase{"LyingColumnThroughItsOffset", {"3......"}, LyingB, 1, 2, 11, {{0, 12}, {1, 12}, {2, 12}}},
        ShadowCase{"ColumnOneRowAboveShowsOnlyTheUncoveredCell", {}, GameBPiece, 3, 10, 11, {{3, 13}}},
        ShadowCase{"PieceAtRest", {}, T, 2, 12, 12, {}},
        ShadowCase{"PieceThatDoesNotFit", {"...1..."}, T, 2, 12, 12, {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(BoardDrawTest, MarkedHighlightLightsTheMarkedBlocksOnly) {
  TBoard Board = BoardFromRows({"12....3"});
  Board.At(1, 13).Mark = 1;
  DrawBoard(Back.get(), Block, Board, 1);
  DrawMarkedHighlight(Back.get(), Board);
  EXPECT_EQ(ShownPattern(0, 13), 0);
  EXPECT_EQ(ShownPattern(6, 13), 2);
  const std::uint32_t Lit = Pixel(CellPixelX(1) + 12, CellPixelY(13) + 12) & 0xFF;
  EXPECT_GT(Lit, PatternPixel(1) & 0xFF) << "the marked block is washed lighter";
  EXPECT_EQ(TouchedCells(Back.get()), (TCellSet{{0, 13}, {1, 13}, {6, 13}}));
}

}  // namespace
