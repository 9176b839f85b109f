// The clearing scans, the removal and the gravity of both game types.
#include "scans.h"

#include <gtest/gtest.h>

#include <random>

#include "moves.h"
#include "rules_fixtures.h"

namespace {

using Rows = std::vector<std::string>;

// Used is the opposite of empty: one block is enough, so row 11 is used without being full.
TEST(RowTests, FullEmptyUsed) {
  TBoard Board = BoardFromRows({"1......", "7777777", "......."});
  EXPECT_TRUE(RowFull(Board, 12));
  EXPECT_FALSE(RowFull(Board, 11));
  EXPECT_TRUE(RowUsed(Board, 11));
  EXPECT_FALSE(RowEmpty(Board, 11));
  EXPECT_TRUE(RowEmpty(Board, 13));
  EXPECT_FALSE(RowUsed(Board, 13));
}

TEST(GameAClearing, FullRowsAroundAPartRowClearAndTheRestFallsAsWholes) {
  TRecordingSound Sound;
  TBoard Board = BoardFromRows({
      ".2.....",  // row 9: falls by two
      "3.3.3.3",  // row 10: holes stay holes
      "1234561",  // row 11: full
      "44.4444",  // row 12: falls by one
      "6543216",  // row 13: full
  });
  // The later steps need these marks, so the test stops here if the scan finds nothing.
  ASSERT_TRUE(MarkMatches(Board, TGameType::GameA, &Sound));
  EXPECT_EQ(BottomRows(Board, 5, true), (Rows{".2.....", "3.3.3.3", "*******", "44.4444", "*******"}));
  EXPECT_EQ(Sound.Calls, (std::vector<TSoundCall>{{"mark", true}}));
  // The count is in cells, two rows of 7, not in rows.
  EXPECT_EQ(RemoveMarked(Board), 14);
  // In Game A gravity returns false even though rows have just moved, as the next check shows. The
  // result therefore does not tell whether anything fell; a clearing round reports it as Fell and
  // ends without a second scan.
  EXPECT_FALSE(ApplyGravity(Board, TGameType::GameA));
  EXPECT_EQ(BoardRowsText(Board),
            (Rows{".......", ".......", ".......", ".......", ".......", ".......", ".......", ".......",
                  ".......", ".......", ".......", ".2.....", "3.3.3.3", "44.4444"}));
  // Removing a cell takes its mark away too, so no mark travels with the rows that fall.
  EXPECT_EQ(MarkedCells(Board), TCellSet{});
}

// Gravity also has to finish on a board that is completely empty. The scan is given no sound
// player, which it accepts.
TEST(GameAClearing, LoneFullBottomRowLeavesNothingToFall) {
  TBoard Board = BoardFromRows({"1111111"});
  ASSERT_TRUE(MarkMatches(Board, TGameType::GameA, nullptr));
  EXPECT_EQ(RemoveMarked(Board), 7);
  EXPECT_FALSE(ApplyGravity(Board, TGameType::GameA));
  EXPECT_EQ(Board, TBoard{});
}

// The gap is in the last, the first and a middle column, so a scan that skipped either end would
// be caught. The board must come back without a single mark.
TEST(GameAClearing, RowsWithGapsAreNotCleared) {
  TRecordingSound Sound;
  TBoard Board = BoardFromRows({"111111.", ".222222", "333.333"});
  TBoard Before = Board;
  EXPECT_FALSE(MarkMatches(Board, TGameType::GameA, &Sound));
  EXPECT_EQ(Board, Before);
  EXPECT_TRUE(Sound.Calls.empty()) << "nothing found, nothing played";
}

// The rows stand at 8, 11 and 13. The 2 falls one row and the 1 falls three, past both gaps, and
// their order is kept.
TEST(GameAClearing, GravityClosesSeveralGapsInOneCall) {
  TBoard Board = BoardFromRows({"1......", ".......", ".......", "..2....", ".......", "...3..."});
  ApplyGravity(Board, TGameType::GameA);
  EXPECT_EQ(BottomRows(Board, 4), (Rows{".......", "1......", "..2....", "...3..."}));
}

// Game B: every maximal straight run of 3 or more equal colours is marked whole.
struct RunCase {
  const char* Name;
  std::vector<std::tuple<int, int, int>> Blocks;  // column, row, colour
  // Empty when the blocks hold no run; the scan must then return false and play nothing.
  TCellSet Marked;
};

// Walks from (C, R) by (DC, DR) for each character; a '.' takes a step without placing a block, so
// "11.1" from column 0 fills columns 0, 1 and 3. Nothing here checks the edges, so the caller has
// to keep the line on the board.
std::vector<std::tuple<int, int, int>> Line(int C, int R, int DC, int DR, std::string Colours) {
  std::vector<std::tuple<int, int, int>> Out;
  for (char Ch : Colours) {
    if (Ch != '.') Out.push_back({C, R, Ch - '0'});
    C += DC;
    R += DR;
  }
  return Out;
}

// Gives the nested braces in the table below a type.
TCellSet Cells(std::initializer_list<std::pair<int, int>> List) { return TCellSet(List); }

TEST(GameBClearing, RunsInAllFourDirections) {
  // The diagonals cover both extremes: the longest have 7 cells, and those in the top corners have
  // exactly 3, the shortest that can hold a run. In "22333" the count has to start again at the
  // change of colour.
  const RunCase Cases[] = {
      {"row of 3", Line(0, 13, 1, 0, "111"), Cells({{0, 13}, {1, 13}, {2, 13}})},
      {"row of 2", Line(0, 13, 1, 0, "11"), {}},
      {"row of 4", Line(3, 13, 1, 0, "2222"), Cells({{3, 13}, {4, 13}, {5, 13}, {6, 13}})},
      {"broken row", Line(0, 13, 1, 0, "11.1"), {}},
      {"row of 3 after a pair of another colour", Line(0, 13, 1, 0, "22333"),
       Cells({{2, 13}, {3, 13}, {4, 13}})},
      {"row of 7", Line(0, 5, 1, 0, "4444444"),
       Cells({{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}})},
      {"column of 3 at the top", Line(6, 0, 0, 1, "555"), Cells({{6, 0}, {6, 1}, {6, 2}})},
      {"column of 2", Line(0, 12, 0, 1, "55"), {}},
      {"column broken by another colour", Line(1, 10, 0, 1, "6636"), {}},
      {"falling-right diagonal, longest", Line(0, 7, 1, 1, "1111111"),
       Cells({{0, 7}, {1, 8}, {2, 9}, {3, 10}, {4, 11}, {5, 12}, {6, 13}})},
      {"falling-left diagonal, longest", Line(6, 7, -1, 1, "2222222"),
       Cells({{6, 7}, {5, 8}, {4, 9}, {3, 10}, {2, 11}, {1, 12}, {0, 13}})},
      {"falling-right diagonal in the top corner", Line(4, 0, 1, 1, "333"), Cells({{4, 0}, {5, 1}, {6, 2}})},
      {"falling-left diagonal in the top corner", Line(2, 0, -1, 1, "444"), Cells({{2, 0}, {1, 1}, {0, 2}})},
      {"diagonal of 2", Line(2, 5, 1, 1, "33"), {}},
      {"broken diagonal", Line(0, 3, 1, 1, "33.3"), {}},
      {"row and column sharing a cell",
       [] {
         auto B = Line(0, 13, 1, 0, "111");
         // Adds rows 11 and 12 above the row's last block, so (2, 13) belongs to both runs. It is
         // marked once: five cells are marked and removed, not six.
         auto V = Line(2, 11, 0, 1, "11");
         B.insert(B.end(), V.begin(), V.end());
         return B;
       }(),
       Cells({{0, 13}, {1, 13}, {2, 13}, {2, 12}, {2, 11}})},
  };
  for (const RunCase& C : Cases) {
    TRecordingSound Sound;
    TBoard Board;
    for (auto [c, r, colour] : C.Blocks) Board.At(c, r).Colour = static_cast<std::uint8_t>(colour);
    bool Found = MarkMatches(Board, TGameType::GameB, &Sound);
    // The marks are read before RemoveMarked below, which clears them.
    EXPECT_EQ(MarkedCells(Board), C.Marked) << C.Name;
    EXPECT_EQ(Found, !C.Marked.empty()) << C.Name;
    EXPECT_EQ(Sound.Calls.size(), C.Marked.empty() ? 0u : 1u) << C.Name;
    EXPECT_EQ(RemoveMarked(Board), static_cast<int>(C.Marked.size())) << C.Name;
  }
}

// On crowded random boards the scan marks exactly the cells that lie in a run of three or
// more in some direction, counted independently of the scan's line order.
TEST(GameBClearing, MarksExactlyTheCellsOfLongRunsOnRandomBoards) {
  // The standard fixes the numbers mt19937 gives for a seed, so every run tests the same 200
  // boards.
  std::mt19937 Rng(7);
  // Four directions are enough, because each line is followed both ways from the cell.
  const int Dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  for (int Round = 0; Round < 200; ++Round) {
    TBoard Board;
    // Colours 1 to 3 and 0 for empty: with so few, runs are frequent and often cross.
    for (int r = 0; r < BoardRows; ++r)
      for (int c = 0; c < BoardColumns; ++c) Board.At(c, r).Colour = static_cast<std::uint8_t>(Rng() % 4);
    TCellSet Expected;
    for (int r = 0; r < BoardRows; ++r)
      for (int c = 0; c < BoardColumns; ++c) {
        std::uint8_t Colour = Board.At(c, r).Colour;
        if (Colour == 0) continue;
        for (auto& D : Dirs) {
          int Length = 1;
          // No edge check is needed: BoardAt gives 255 outside the board, which equals none of
          // these colours, so the walk stops there. Length already counts the cell itself.
          for (int k = 1; BoardAt(Board, c + k * D[0], r + k * D[1]) == Colour; ++k) ++Length;
          for (int k = 1; BoardAt(Board, c - k * D[0], r - k * D[1]) == Colour; ++k) ++Length;
          if (Length >= 3) Expected.insert({c, r});
        }
      }
    MarkMatches(Board, TGameType::GameB, nullptr);
    ASSERT_EQ(MarkedCells(Board), Expected) << "round " << Round;
  }
}

// Column 1 holds 4 5 2 2 2 from row 9 down. Once the 2s are gone, 4 and 5 fall three rows in the
// same order, to rows 12 and 13. Here gravity returns true because blocks moved.
TEST(GameBClearing, GravityPacksColumnsInOrderAndFallsIntoANewRun) {
  TRecordingSound Sound;
  TBoard Board = BoardFromRows({
      ".4.....",
      ".5.....",
      ".2.....",  // row 11: removed below
      ".2.....",
      "12.13..",
  });
  // Marks are set by hand, so removal and gravity are tested without relying on the scan.
  Board.At(1, 11).Mark = Board.At(1, 12).Mark = Board.At(1, 13).Mark = 1;
  EXPECT_EQ(RemoveMarked(Board), 3);
  EXPECT_TRUE(ApplyGravity(Board, TGameType::GameB));
  EXPECT_EQ(BottomRows(Board, 3), (Rows{".......", ".4.....", "15.13.."}));
  EXPECT_FALSE(ApplyGravity(Board, TGameType::GameB)) << "a packed board does not move";
  EXPECT_FALSE(MarkMatches(Board, TGameType::GameB, &Sound));
  // A block dropped into the gap of "1.1" completes a row of three.
  TBoard Chain = BoardFromRows({".1.....", ".3.....", "1.1...."});
  // Taking out the 3 lets the 1 above it fall two rows, from row 11 to the gap in row 13.
  Chain.At(1, 12).Mark = 1;
  RemoveMarked(Chain);
  EXPECT_TRUE(ApplyGravity(Chain, TGameType::GameB));
  EXPECT_EQ(BottomRows(Chain, 2), (Rows{".......", "111...."}));
  EXPECT_TRUE(MarkMatches(Chain, TGameType::GameB, &Sound));
  EXPECT_EQ(MarkedCells(Chain), Cells({{0, 13}, {1, 13}, {2, 13}}));
  // Both scans shared this recorder, so the single call comes from the second; the first found
  // nothing.
  EXPECT_EQ(Sound.Calls, (std::vector<TSoundCall>{{"mark", true}}));
}

TEST(GameBClearing, GameTypeChoosesTheRule) {
  // A full row of mixed colours is a Game A clear but nothing in Game B; a column of three
  // is the reverse. Rows fall as wholes in Game A, cells fall in Game B.
  TBoard Mixed = BoardFromRows({"1212121"});
  EXPECT_TRUE(MarkMatches(Mixed, TGameType::GameA, nullptr));
  // Built again because the Game A scan has left its marks on the board.
  Mixed = BoardFromRows({"1212121"});
  EXPECT_FALSE(MarkMatches(Mixed, TGameType::GameB, nullptr));
  TBoard Hanging = BoardFromRows({"3.5....", ".4....."});
  // Gravity changes the board it is given, so Game A works on a copy and Game B starts from the
  // same position.
  TBoard A = Hanging;
  EXPECT_FALSE(ApplyGravity(A, TGameType::GameA));
  EXPECT_EQ(A, Hanging) << "no empty row under a used row";
  // The 3 and the 5 each drop one row beside the 4, though the row below them was not empty.
  EXPECT_TRUE(ApplyGravity(Hanging, TGameType::GameB));
  EXPECT_EQ(BottomRows(Hanging, 2), (Rows{".......", "345...."}));
}

}  // namespace
