// The game's random generator and the order in which a new piece draws from it.
#include "random.h"

#include <gtest/gtest.h>

#include <array>

#include "piecegen.h"

namespace {

TEST(Random, LinearCongruentialSequence) {
  TRandom Rng(0);
  EXPECT_EQ(Rng.Random(7), 0);
  EXPECT_EQ(Rng.Seed(), 1u);
  EXPECT_EQ(Rng.Random(100), 3);  // seed 134775814
  EXPECT_EQ(Rng.Seed(), 134775814u);
  EXPECT_EQ(Rng.Random(6), 5);  // seed 3698175007
  Rng.SetSeed(0xFFFFFFFFu);
  EXPECT_EQ(Rng.Random(1000), static_cast<int>((std::uint64_t{0xFFFFFFFFu * 134775813u + 1u} * 1000) >> 32));
  std::uint32_t Before = Rng.Seed();
  EXPECT_EQ(Rng.Random(0), 0);
  EXPECT_NE(Rng.Seed(), Before) << "every call advances the generator";
}

TEST(Random, GeneratorsDrawIndependently) {
  // Two games' generators on the same seed give the same numbers, whatever the other draws.
  TRandom A(42), B(42);
  for (int I = 0; I < 5; ++I) A.Random(10);
  TRandom Fresh(42);
  for (int I = 0; I < 5; ++I) EXPECT_EQ(B.Random(1000), Fresh.Random(1000));
}

TEST(Random, StaysInRange) {
  TRandom Rng(99);
  for (int i = 0; i < 10000; ++i) {
    int N = 1 + i % 50;
    int R = Rng.Random(N);
    ASSERT_GE(R, 0);
    ASSERT_LT(R, N);
  }
}

// Expected values worked out by hand from seed := seed * 134775813 + 1 and
// random(n) := (seed * n) >> 32.
TEST(PieceDealing, DrawsTemplateThenColoursThenMirrorInOrder) {
  struct Case {
    std::uint32_t Seed;
    TGameType GameType;
    const char* Cells;
    int Width;
    std::uint32_t SeedAfter;
  };
  const Case Cases[] = {
      // random 7 = 1 (L); colours 2,4,4,2 ("  2442"); random 2 = 1: mirrored.
      {5, TGameType::GameA, "2  244", 3, 3894842479u},
      // random 7 = 0 (T); colours; random 2 = 1: mirrored.
      {2, TGameType::GameA, " 5 134", 3, 4147770708u},
      // random 7 = 2 (S); colours 2,1,4,4; random 2 = 0: as dealt.
      {12345, TGameType::GameA, " 2144 ", 3, 1467157059u},
      // Game B: three colours, top to bottom, nothing else.
      {2024, TGameType::GameB, "421", 1, 527525991u},
  };
  for (const Case& C : Cases) {
    TRandom Rng(C.Seed);
    TBlock P = GeneratePiece(C.GameType, Rng);
    EXPECT_EQ(P.Cells, C.Cells) << "seed " << C.Seed;
    EXPECT_EQ(P.Width, C.Width) << "seed " << C.Seed;
    EXPECT_EQ(Rng.Seed(), C.SeedAfter) << "seed " << C.Seed << ": wrong number of draws";
  }
  TRandom Other(2024);
  EXPECT_EQ(GeneratePiece(TGameType::GameB, Other).Offsets, GameBPiece.Offsets);
}

TEST(PieceDealing, GameAColoursAndMirrorImagesComeWithEqualChance) {
  TRandom Rng(1);
  std::array<int, 10> Count{};
  int Cells = 0, L = 0, J = 0;
  const int Deals = 7000;
  for (int i = 0; i < Deals; ++i) {
    TBlock P = GeneratePiece(TGameType::GameA, Rng);
    std::string Shape;
    for (char Ch : P.Cells) {
      Shape += Ch == ' ' ? '.' : 'X';
      if (Ch == ' ') continue;
      ASSERT_TRUE(Ch >= '1' && Ch <= '6') << Ch;
      ++Count[Ch - '0'];
      ++Cells;
    }
    L += Shape == "..XXXX";
    J += Shape == "X..XXX";
  }
  for (int c = 1; c <= 6; ++c) EXPECT_NEAR(Count[c], Cells / 6.0, Cells / 6.0 * 0.1) << "colour " << c;
  EXPECT_NEAR(L, Deals / 14.0, Deals / 14.0 * 0.2);
  EXPECT_NEAR(J, Deals / 14.0, Deals / 14.0 * 0.2);
}

}  // namespace
