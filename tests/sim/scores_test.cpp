// The high-score table through kelporan-sim: games that end with new high scores take the
// scripted name (or, with none left, the last name given), show in the state line's scores
// and are in the settings file at once; the title takes turns with the table, and F5 shows
// it at once outside a game.
#include <SDL.h>

#include <sstream>

#include "config.h"
#include "highscores.h"
#include "simtest.h"

namespace {

using namespace simtest;

TEST(ScoresScriptTest, AGameOverWithANewHighScoreAsksTheNameAndSavesTheEntry) {
  fs::path Dir = MakeGameFolder();
  std::ostringstream Script;
  Script << "1 key f2\n2 name   Mara Reef  # spaces around are dropped\n";
  for (int F = 3; F <= 900; ++F) Script << F << " key down\n";
  Script << "905 key f2\n";  // a second game, no name left for it
  for (int F = 906; F <= 1800; ++F) Script << F << " key down\n";
  TRun R = RunSimProgram(Dir, Script.str(), 42, 1900);
  ASSERT_EQ(R.ExitCode, 0) << R.Errors;
  const std::string Fresh = Field(R.Lines[0], "scores");
  EXPECT_EQ(Fresh.find("[\"GAME A\",0,0]"), 1u) << Fresh;

  // Each game over: the score it ended with goes in, a few frames later at most.
  std::vector<std::string> Expected;
  for (std::size_t F = 1; F < R.Lines.size(); ++F) {
    if (Number(R.Lines[F], "mode") != gmGameOver || Number(R.Lines[F - 1], "mode") == gmGameOver) continue;
    Expected.push_back(Field(R.Lines[F], "score") + "," + Field(R.Lines[F], "level"));
  }
  ASSERT_EQ(Expected.size(), 2u) << "two games lost";
  const std::string Scores = Field(R.Lines.back(), "scores");
  const std::string First = "[\"Mara Reef\"," + Expected[0] + "]";
  const std::string Second = "[\"Mara Reef\"," + Expected[1] + "]";
  const bool SecondAbove = std::stoi(Expected[1]) > std::stoi(Expected[0]);
  const std::string Want =
      "[" + (SecondAbove ? Second + "," + First : First + "," + Second) + ",[\"GAME A\",0,0]";
  EXPECT_EQ(Scores.substr(0, Want.size()), Want) << Scores;

  // In the file already.
  TGameConfig Saved((Dir / "vodrel.dat").string());
  const TScoreTable T = Saved.GetScoreTable(TGameType::GameA);
  EXPECT_EQ(ReadScoreEntry(T, 0).Name, "Mara Reef");
  EXPECT_EQ(ReadScoreEntry(T, 2).Name, "GAME A");
  fs::remove_all(Dir);
}

using TitleScores = TSimGame;

TEST_F(TitleScores, TheTitleTakesTurnsWithTheTableAndF5ShowsItAtOnceOutsideAGame) {
  ASSERT_EQ(M().GameMode(), gmTitle);
  EXPECT_FALSE(M().TitleShowsScores());
  Tick(299);
  EXPECT_FALSE(M().TitleShowsScores());
  Tick();
  EXPECT_TRUE(M().TitleShowsScores()) << "the table's turn, after about 9 s";
  Tick(199);
  EXPECT_TRUE(M().TitleShowsScores());
  Tick();
  EXPECT_FALSE(M().TitleShowsScores()) << "the picture's turn again, after about 6 s";
  const int Fish = M().Sprites().Count();
  Key(SDLK_F5);
  EXPECT_TRUE(M().TitleShowsScores());
  EXPECT_EQ(M().Sprites().Count(), Fish) << "the fish swim on in front";
  Tick(150);
  EXPECT_TRUE(M().TitleShowsScores()) << "a whole turn from the key";

  // During a game and while paused F5 does nothing.
  Key(SDLK_F2);
  Key(SDLK_F5);
  EXPECT_EQ(M().GameMode(), gmPlay);
  Key(SDLK_F2);
  Key(SDLK_F5);
  EXPECT_EQ(M().GameMode(), gmPaused);

  // After a lost game F5 goes to the title with the table, the new entry lit.
  Key(SDLK_F2);
  for (int I = 0; I < 3000 && M().GameMode() == gmPlay; ++I) {
    Key(SDLK_DOWN);
    Tick();
  }
  ASSERT_EQ(M().GameMode(), gmGameOver);
  // The name box waits until the "GAME OVER" picture has shown for about 2 s (it comes
  // after the 28 frames of the stack turning grey), then runs with the next event.
  Tick(80);
  Send(TSimEventKind::Activate);
  EXPECT_EQ(M().ScoreHighlight(), -1) << "the picture has not shown for long enough";
  Tick(20);
  Send(TSimEventKind::Activate);
  EXPECT_EQ(M().ScoreHighlight(), 0);
  Key(SDLK_F5);
  EXPECT_EQ(M().GameMode(), gmTitle);
  EXPECT_TRUE(M().TitleShowsScores());
  EXPECT_EQ(M().ScoreHighlight(), 0);
}

}  // namespace
