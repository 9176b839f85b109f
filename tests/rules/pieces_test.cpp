// Board access, the piece templates, placement, the transforms and the player's moves.
#include <gtest/gtest.h>

#include "moves.h"
#include "rules_fixtures.h"

namespace {

// The board has 7 columns and 14 rows. Outside reads as 255, which is neither empty (0) nor a
// colour, so code that looks past an edge sees something blocked.
TEST(Board, OutsideReadsAsBlockedAndClearEmptiesEverything) {
  TBoard Board;
  EXPECT_EQ(BoardAt(Board, 0, 0), 0);
  // One cell beyond each side: left, right, above and below.
  for (auto [c, r] : std::vector<std::pair<int, int>>{{-1, 5}, {7, 5}, {3, -1}, {3, 14}}) {
    EXPECT_FALSE(InBoard(c, r));
    EXPECT_EQ(BoardAt(Board, c, r), 255) << c << "," << r;
  }
  EXPECT_TRUE(InBoard(6, 13));
  // Sets a mark as well as a colour, since ClearBoard has to reset both to equal a fresh board.
  Board.At(6, 13) = {7, 1};
  Board.At(0, 0) = {3, 0};
  EXPECT_EQ(BoardAt(Board, 6, 13), 7);
  ClearBoard(Board);
  EXPECT_EQ(Board, TBoard{});
}

// A cell's place in the string is row * width + column: (1, 1) in the three wide L is index 4, so
// '5' becomes '9'.
TEST(Pieces, PieceCellReadsAndWritesRowByRow) {
  TBlock L = GameAShapes[1];  // "  6" over "153"
  EXPECT_EQ(PieceCell(L, 2, 0), '6');
  EXPECT_EQ(PieceCell(L, 0, 1), '1');
  EXPECT_EQ(PieceCell(L, 0, 0), ' ');
  SetPieceCell(L, 1, 1, '9');
  EXPECT_EQ(L.Cells, "  6193");
}

// The turned piece must match its template in full, or a piece would change or drift as the player
// keeps turning it.
TEST(Pieces, FourQuarterTurnsGiveBackEveryTemplate) {
  std::vector<TBlock> All(GameAShapes.begin(), GameAShapes.end());
  All.push_back(GameBPiece);
  for (const TBlock& P : All) {
    TBlock Q = P;
    for (int i = 0; i < 4; ++i) Q = QuarterTurn(Q);
    EXPECT_EQ(Q, P) << P.Cells;
  }
}

TEST(Pieces, QuarterTurnIsCounterClockwiseOnScreen) {
  // .X. / XXX  ->  .X / XX / .X : the T's top row becomes the left column, bottom to top.
  TBlock T = QuarterTurn(GameAShapes[0]);
  EXPECT_EQ(T.Width, 2);
  EXPECT_EQ(T.Height, 3);
  // Each new row is an old column read downwards, starting with the rightmost: " 5", "34", " 1".
  EXPECT_EQ(T.Cells, " 534 1");
  // Offsets[0] belongs to the piece as it now stands and the following entries to the coming
  // turns; the template's own offset has moved to the end.
  EXPECT_EQ(T.Offsets, (std::array<TOffset, 4>{{{0, 0}, {0, 1}, {1, 0}, {0, 0}}}));
}

// The T and the L turn about the board cell of their grid's centre (column 1, row 1).
TEST(Pieces, TAndLTurnAboutAFixedCell) {
  for (int k : {0, 1}) {
    TBlock P = GameAShapes[k];
    // The '9' is only a marker, a digit that can be found again after each turn.
    SetPieceCell(P, 1, 1, '9');
    for (int Turn = 0; Turn < 4; ++Turn) {
      auto Pos = P.Cells.find('9');
      ASSERT_NE(Pos, std::string::npos);
      int cx = static_cast<int>(Pos) % P.Width, cy = static_cast<int>(Pos) / P.Width;
      // Puts the piece at X 2, Y 5, so its centre cell (1, 1) lies on board cell (3, 6). After two
      // turns the marker is in grid row 0 and the offset of 1 in Y makes up for it.
      EXPECT_EQ(2 + P.Offsets[0].X + cx, 3) << "shape " << k << " turn " << Turn;
      EXPECT_EQ(5 + P.Offsets[0].Y + cy, 6) << "shape " << k << " turn " << Turn;
      P = QuarterTurn(P);
    }
  }
}

// Both pieces switch between two placements. The straight one at X 2 covers columns 2 to 5 and
// stands up in column 3; the column at X 3 lies down over columns 2 to 4, one row below its top.
// Only the covered cells are compared, not the colours.
TEST(Pieces, StraightAndColumnAlternateAboutTheirCells) {
  struct Case {
    TBlock Piece;
    int X, Y;
    TCellSet Flat, Turned;
  };
  const Case Cases[] = {
      {GameAShapes[3], 2, 0, {{2, 0}, {3, 0}, {4, 0}, {5, 0}}, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
      {GameBPiece, 3, 0, {{3, 0}, {3, 1}, {3, 2}}, {{2, 1}, {3, 1}, {4, 1}}},
  };
  for (const Case& C : Cases) {
    TBlock P = C.Piece;
    for (int Turn = 0; Turn < 4; ++Turn) {
      EXPECT_EQ(CoveredCells(P, C.X, C.Y), Turn % 2 ? C.Turned : C.Flat) << C.Piece.Cells << " turn " << Turn;
      P = QuarterTurn(P);
    }
  }
}

// Mirroring reverses each row of the grid, so "  6" and "153" become "6  " and "351". The offsets
// stay as they are, and doing it twice gives back the piece.
TEST(Pieces, MirrorKeepsSizeAndRotationState) {
  TBlock L = GameAShapes[1];
  TBlock M = MirrorPiece(L);  // ..X / XXX  ->  X.. / XXX
  EXPECT_EQ(M.Cells, "6  351");
  EXPECT_EQ(M.Width, 3);
  EXPECT_EQ(M.Offsets, L.Offsets);
  TBlock Turned = QuarterTurn(L);
  EXPECT_EQ(MirrorPiece(Turned).Offsets, Turned.Offsets);
  EXPECT_EQ(MirrorPiece(M), L);
  EXPECT_EQ(L.Cells, "  6153") << "the transforms leave their input alone";
}

// Each cell takes the colour of the one below it and the last takes the first's, so three cycles
// restore the piece. The shape and the offsets do not change.
TEST(Pieces, ColourCycleMovesColoursUpAndWrapsTheTop) {
  TBlock P = GameBPiece;
  P = CycleColours(P);
  EXPECT_EQ(P.Cells, "231");
  P = CycleColours(P);
  EXPECT_EQ(P.Cells, "312");
  P = CycleColours(P);
  EXPECT_EQ(P, GameBPiece);
  // Lying, the colours move left and the leftmost wraps to the right.
  TBlock Lying = QuarterTurn(GameBPiece);
  EXPECT_EQ(Lying.Cells, "123");  // the top block lies leftmost
  EXPECT_EQ(CycleColours(Lying).Cells, "231");
  EXPECT_EQ(CycleColours(Lying).Offsets, Lying.Offsets);
}

// The same two player actions mean different things: Rotate and Flip are a quarter turn and a
// mirror image in Game A, a colour cycle and a quarter turn in Game B.
TEST(Pieces, TransformsFollowTheGameType) {
  const TBlock& L = GameAShapes[1];
  EXPECT_EQ(RotatePiece(L, TGameType::GameA), QuarterTurn(L));
  EXPECT_EQ(FlipPiece(L, TGameType::GameA), MirrorPiece(L));
  EXPECT_EQ(RotatePiece(GameBPiece, TGameType::GameB), CycleColours(GameBPiece));
  EXPECT_EQ(FlipPiece(GameBPiece, TGameType::GameB), QuarterTurn(GameBPiece));
}

TEST(Collision, WallsFloorTopAndStackBlock) {
  TBoard Board = BoardFromRows({"..5...."});  // one block at column 2, row 13
  const TBlock& One = GameAShapes[6];
  const TBlock& Straight = GameAShapes[3];
  struct Case {
    const TBlock& Piece;
    int X, Y;
    bool Fits;
  };
  // The straight piece at X 3 just fits, covering columns 3 to 6; at X 4 it would reach column 7.
  // The Game B column fits at Y 11, rows 11 to 13, but not at Y 12. Rows above the board block
  // like the walls.
  const Case Cases[] = {
      {One, 0, 0, true},          {One, 6, 12, true},         {One, -1, 0, false},
      {One, 7, 0, false},         {One, 0, -1, false},        {One, 0, 14, false},
      {One, 2, 13, false},        {One, 2, 12, true},         {Straight, 3, 13, true},
      {Straight, 4, 0, false},    {Straight, 0, 13, false},   {GameBPiece, 6, 11, true},
      {GameBPiece, 2, 11, false}, {GameBPiece, 6, 12, false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(PieceFits(Board, C.Piece, C.X, C.Y), C.Fits) << C.Piece.Cells << " at " << C.X << "," << C.Y;
  // Spaces in the grid never collide: the T's empty top corners may overlap blocks.
  TBoard Corners = BoardFromRows({"1.1....", "......."});
  // In row 12 the blocks are at columns 0 and 2 and the T's only cell is at column 1; its lower
  // row lies on the empty row 13.
  EXPECT_TRUE(PieceFits(Corners, GameAShapes[0], 0, 12));
}

TEST(Collision, SettleWritesColoursAndSkipsCellsOffTheBoard) {
  TBoard Board;
  // This cell will be covered by the T, so the test sees that settling writes the colour without
  // touching the mark.
  Board.At(4, 13).Mark = 1;
  TBlock T = GameAShapes[0];  // " 3 " / "145"
  SettlePiece(Board, T, 3, 12);
  EXPECT_EQ(BottomRows(Board, 2), (std::vector<std::string>{"....3..", "...145."}));
  EXPECT_EQ(Board.At(4, 13).Mark, 1) << "marks are left alone";
  // A piece sticking out on the right and below keeps only its cells on the board.
  TBoard Edge;
  // Only the '6' lands on the board, at (6, 13). The '5' would be in column 7, and '3' and '4' in
  // row 14.
  SettlePiece(Edge, GameAShapes[5], 6, 13);  // "65" / "34"
  EXPECT_EQ(BottomRows(Edge, 1), (std::vector<std::string>{"......6"}));
}

// Field keeps a pointer to Sound, so Sound is declared first and outlives it. Each test gets a new
// fixture and starts with no recorded calls.
struct MovesTest : ::testing::Test {
  TRecordingSound Sound;
  TGameField Field;
  void SetUp() override { Field.Sound = &Sound; }
  // Sets the fields directly, with no check that the piece fits there.
  void Place(const TBlock& Piece, int X, int Y, TGameType GameType) {
    Field.CurrentPiece = Piece;
    Field.PieceX = X;
    Field.PieceY = Y;
    Field.GameType = GameType;
  }
};

// A refused shift returns false and leaves PieceX alone. "down" is played with restart, "force"
// without.
TEST_F(MovesTest, ShiftsPlayDownForcedOrForceWhenBlocked) {
  Place(GameAShapes[1], 1, 5, TGameType::GameA);
  EXPECT_TRUE(Field.MoveLeft());
  EXPECT_EQ(Field.PieceX, 0);
  EXPECT_FALSE(Field.MoveLeft());
  EXPECT_EQ(Field.PieceX, 0);
  EXPECT_TRUE(Field.MoveRight());
  // The L at X 1, Y 5 has its lower row in row 6, columns 1 to 3, so this block is its direct
  // neighbour.
  Field.Board.At(4, 6).Colour = 2;  // right of the L's bottom row
  EXPECT_FALSE(Field.MoveRight());
  EXPECT_EQ(Field.PieceX, 1);
  EXPECT_EQ(Sound.Calls,
            (std::vector<TSoundCall>{{"down", true}, {"force", false}, {"down", true}, {"force", false}}));
}

TEST_F(MovesTest, TurnsAndFlipsPlayRotateOrAreRefusedWithoutKick) {
  // The straight piece lying on the floor cannot stand up through it.
  Place(GameAShapes[3], 2, 13, TGameType::GameA);
  // Standing up would cover column 3 from row 13 to 16. The turn is refused, and the piece is not
  // moved up to make room.
  EXPECT_FALSE(Field.Rotate());
  EXPECT_EQ(Field.CurrentPiece, GameAShapes[3]);
  EXPECT_EQ(Field.PieceX, 2);
  Field.PieceY = 5;
  EXPECT_TRUE(Field.Rotate());
  EXPECT_EQ(Field.CurrentPiece, QuarterTurn(GameAShapes[3]));
  // Mirroring a piece one column wide changes nothing, yet it counts as done and plays "rotate".
  EXPECT_TRUE(Field.Flip());
  // The Game B column upright at the left wall would need column -1 to lie down.
  Place(GameBPiece, 0, 3, TGameType::GameB);
  EXPECT_FALSE(Field.Flip());
  EXPECT_EQ(Field.CurrentPiece, GameBPiece);
  // Rotating in Game B only cycles colours and covers the same cells, so it works at the wall
  // where the flip was refused.
  EXPECT_TRUE(Field.Rotate());
  EXPECT_EQ(Field.CurrentPiece.Cells, "231");
  EXPECT_EQ(
      Sound.Calls,
      (std::vector<TSoundCall>{
          {"force", false}, {"rotate", false}, {"rotate", false}, {"force", false}, {"rotate", false}}));
}

// Tries a blocked and a successful move, because each of them would play its own sound and both
// must cope with a null player.
TEST_F(MovesTest, SilentWithoutASoundPlayer) {
  Field.Sound = nullptr;
  Place(GameAShapes[6], 0, 0, TGameType::GameA);
  EXPECT_FALSE(Field.MoveLeft());
  EXPECT_TRUE(Field.MoveRight());
}

}  // namespace
