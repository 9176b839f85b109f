// Replays in the running game: every game is recorded with its commands, a replay plays the
// same game again frame for frame, and the title lets the player watch the table's games and
// shows the best one as a demo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "config.h"
#include "coretestutil.h"
#include "fish.h"
#include "game.h"
#include "highscores.h"
#include "random.h"
#include "replayplayer.h"
#include "replaystore.h"

namespace {

using namespace coretest;

constexpr TKeyModifiers NoModifiers{};

// What one frame of a game shows of its state.
std::string StateOf(const TGame& G) {
  std::string S = std::to_string(G.GameMode()) + " " + std::to_string(G.PlayState()) + " " +
                  std::to_string(G.Score()) + " " + std::to_string(G.Level()) + " " +
                  std::to_string(G.Temperature()) + " " + std::to_string(G.Field().PieceX) + "," +
                  std::to_string(G.Field().PieceY) + " " + G.Field().CurrentPiece.Cells + " " +
                  G.NextPiece().Cells + " ";
  for (int R = 0; R < BoardRows; ++R)
    for (int C = 0; C < BoardColumns; ++C) S += static_cast<char>('0' + G.Field().Board.At(C, R).Colour % 10);
  return S;
}

class ReplayTest : public ::testing::Test {
 protected:
  ReplayTest() { Out.Game = &Game; }

  void Press(TGameKey Key) {
    RunCommand(Game, TGameCommand::Down(Key, NoModifiers), Out);
    RunCommand(Game, TGameCommand::Up(Key, NoModifiers), Out);
  }
  // One frame of the live game, its state noted while a game is recorded.
  void Tick() {
    Game.Tick();
    if (Game.GameMode() == gmPlay || Game.GameMode() == gmPaused) States.push_back(StateOf(Game));
  }

  // A restless game on Seed: keys from the generator's own numbers, a pause by F2 (of 60
  // frames and LongPause more), a lost focus, help opened, a reset refused, the options
  // opened, then pieces dropped until the game is lost.
  void PlayRestlessGame(std::uint32_t Seed, bool GameB, std::uint32_t LongPause = 0) {
    Game.Start(Seed);
    if (GameB) Press(TGameKey::F4);
    Press(TGameKey::F2);
    std::uint32_t Dice = Seed;
    for (int Frame = 0; Frame < 30000 && (Game.GameMode() == gmPlay || Game.GameMode() == gmPaused);
         ++Frame) {
      Dice = Dice * 1103515245u + 12345u;
      const int Roll = static_cast<int>((Dice >> 16) % 100);
      if (Frame == 200 || Frame == 260) Press(TGameKey::F2);  // paused for 60 frames
      if (Frame == 200)
        for (std::uint32_t I = 0; I < LongPause; ++I) Game.Tick();
      if (Frame == 400) Game.Input(TGameCommand::FocusIs(false));  // paused at the next frame
      if (Frame == 460) Game.Input(TGameCommand::FocusIs(true));
      if (Frame == 520) Press(TGameKey::F2);
      if (Frame == 700)
        RunCommand(Game, TGameCommand::Down(TGameKey::F1, NoModifiers), Out);  // help, around a pause
      if (Frame == 800) {
        Out.Answers.push_back(false);
        Press(TGameKey::F10);  // reset? no
      }
      if (Frame == 900) Press(TGameKey::F6);  // the options, around a pause
      if (Game.GameMode() == gmPlay && Game.PlayState() == psFalling) {
        const TGameKey Keys[] = {TGameKey::Left, TGameKey::Right, TGameKey::Up, TGameKey::Space,
                                 TGameKey::Down};
        if (Roll < 40) RunCommand(Game, TGameCommand::Down(Keys[Roll % 5], NoModifiers), Out);
      }
      Tick();
    }
  }

  // Plays Replay through with its own player, noting each frame's state.
  std::vector<std::string> PlayBack(const TReplay& Replay, bool& Matches) {
    std::vector<std::string> Played;
    TFakeOutput Silent;
    TReplayPlayer Player(Replay, Looks, Silent, 1);
    while (!Player.Ended()) {
      Player.Step();
      Played.push_back(StateOf(Player.Game()));
    }
    Matches = Player.Matches();
    return Played;
  }

  TScratchFolder Folder;
  TGameConfig Config{Folder.Settings()};
  const TPictureLooks Looks = HandMadeLooks();
  TFakeOutput Out;
  TGame Game{Config, Looks, Out};
  std::vector<std::string> States;
};

TEST_F(ReplayTest, AGameOfEachTypePlaysAgainFrameForFrame) {
  for (const bool GameB : {false, true}) {
    SCOPED_TRACE(GameB ? "Game B" : "Game A");
    Out.Recorded.clear();
    States.clear();
    PlayRestlessGame(GameB ? 77 : 5, GameB);
    ASSERT_EQ(Game.GameMode(), gmGameOver);
    ASSERT_EQ(Out.Recorded.size(), 1u);
    const TReplay& R = Out.Recorded[0];
    EXPECT_EQ(R.GameType, GameB ? TGameType::GameB : TGameType::GameA);
    EXPECT_EQ(R.Ending, TReplayEnding::GameOver);
    EXPECT_EQ(R.FinalScore, Game.Score());
    EXPECT_EQ(R.FrameCount, States.size() + 1) << "every frame of the game, the one that lost it included";
    // The commands include the pauses, the lost and regained focus and the answer.
    auto Count = [&](TReplayCommand C) {
      return std::count_if(R.Events.begin(), R.Events.end(),
                           [&](const TReplayEvent& E) { return E.Command == C; });
    };
    EXPECT_EQ(Count(TReplayCommand::Pause), 5);  // F2, focus, help, the question, the options
    EXPECT_EQ(Count(TReplayCommand::Resume), 5);
    // F6 is no game key: a replay keeps only its pause.
    EXPECT_TRUE(std::none_of(R.Events.begin(), R.Events.end(), [](const TReplayEvent& E) {
      return E.Command == TReplayCommand::Key && (E.Value < 1 || E.Value > 5);
    }));
    EXPECT_EQ(Count(TReplayCommand::Focus), 2);
    EXPECT_EQ(Count(TReplayCommand::Answer), 1);
    EXPECT_GT(Count(TReplayCommand::Key), 50);
    // A long game in a few kilobytes.
    EXPECT_LT(EncodeReplay(R).size(), 4096u);

    const std::uint32_t SeedBefore = Game.Rng().Seed();
    bool Matches = false;
    const std::vector<std::string> Played = PlayBack(R, Matches);
    EXPECT_TRUE(Matches);
    EXPECT_EQ(Game.Rng().Seed(), SeedBefore) << "the playback draws from its own generator";
    // Every frame of play is the same, in the same order (a long pause is cut short when
    // played again, so the paused frames are left out of the comparison).
    auto Playing = [](const std::vector<std::string>& V) {
      std::vector<std::string> Kept;
      for (const std::string& S : V)
        if (S[0] == '0' + gmPlay) Kept.push_back(S);
      return Kept;
    };
    const std::vector<std::string> Live = Playing(States), Again = Playing(Played);
    ASSERT_EQ(Again.size(), Live.size());
    const auto Differ = std::mismatch(Live.begin(), Live.end(), Again.begin());
    EXPECT_TRUE(Differ.first == Live.end())
        << "first difference at frame of play " << (Differ.first - Live.begin()) << ":\n  " << *Differ.first
        << "\n  " << *Differ.second;
  }
}

TEST_F(ReplayTest, AResetOrARestartEndsTheRecording) {
  struct TCase {
    const char* Name;
    TGameKey Key;
  } Cases[] = {{"reset", TGameKey::F10}, {"other game type", TGameKey::F4}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Out.Recorded.clear();
    Game.Start(9);
    Press(TGameKey::F2);
    for (int I = 0; I < 150; ++I) {
      if (Game.PlayState() == psFalling && I % 7 == 0)
        RunCommand(Game, TGameCommand::Down(TGameKey::Right, NoModifiers), Out);
      Game.Tick();
    }
    const int Score = Game.Score();
    Out.Answers.push_back(true);
    Press(C.Key);
    ASSERT_FALSE(Out.Recorded.empty());
    const TReplay& R = Out.Recorded[0];
    EXPECT_EQ(R.Ending, TReplayEnding::Reset);
    EXPECT_EQ(R.FrameCount, 150u);
    EXPECT_EQ(R.FinalScore, Score);
    ASSERT_FALSE(R.Events.empty());
    EXPECT_EQ(R.Events.back().Command, TReplayCommand::Answer);
    bool Matches = false;
    PlayBack(R, Matches);
    EXPECT_TRUE(Matches);
    if (C.Key == TGameKey::F4) Press(TGameKey::F4);  // back to Game A for the next case
  }
}

// Every long pause is played again in a moment, whatever ends it: the focus coming back an
// hour later, or the recording's end a day later with the game still paused.
TEST_F(ReplayTest, EveryLongPauseIsCutShort) {
  PlayRestlessGame(5, false);
  ASSERT_EQ(Out.Recorded.size(), 1u);
  TReplay Away = Out.Recorded[0];
  // The focus lost comes back an hour later (the game going on later still).
  const auto Back = std::find_if(Away.Events.begin(), Away.Events.end(), [](const TReplayEvent& E) {
    return E.Command == TReplayCommand::Focus && E.Value == 1;
  });
  ASSERT_NE(Back, Away.Events.end());
  const std::uint32_t Hour = 30 * 60 * 60;
  for (auto E = Back; E != Away.Events.end(); ++E) E->Frame += Hour;
  Away.FrameCount += Hour;

  // Paused on its fifth frame and reset a day later.
  TReplay Day;
  Day.Seed = 3;
  Day.Events = {{5, TReplayCommand::Pause, 0}};
  Day.Ending = TReplayEnding::Reset;
  Day.FinalScore = 0;
  Day.FinalLevel = 1;
  Day.FrameCount = MaxReplayFrames;
  ASSERT_LE(EncodeReplay(Day).size(), 48u);

  struct TCase {
    const char* Name;
    const TReplay& Replay;
    std::uint32_t Steps;  // what the playback may take at most
  } Cases[] = {{"an hour away", Away, Out.Recorded[0].FrameCount}, {"a day paused", Day, 200}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeOutput Silent;
    TReplayPlayer Player(C.Replay, Looks, Silent, 0);
    std::uint32_t Steps = 0;
    for (; !Player.Ended() && Steps < C.Steps; ++Steps) Player.Step();
    ASSERT_TRUE(Player.Ended()) << "still playing after " << Steps << " frames";
    EXPECT_TRUE(Player.Matches()) << Player.Mismatch();
    EXPECT_EQ(Player.Frame(), C.Replay.FrameCount);
  }
}

TEST_F(ReplayTest, AReplayThatDoesNotEndAsRecordedIsRefusedBeforeAnythingChanges) {
  PlayRestlessGame(5, false);
  ASSERT_EQ(Out.Recorded.size(), 1u);
  const TReplay Good = Out.Recorded[0];
  TReplay OtherScore = Good;
  OtherScore.FinalScore += 400;
  TReplay Shorter = Good;
  Shorter.FrameCount -= 10;
  TReplay OtherSeed = Good;
  OtherSeed.Seed ^= 0x5A5A;
  ASSERT_GE(EnterName(Game, ""), 0);
  Press(TGameKey::F5);  // the title
  ASSERT_EQ(Game.GameMode(), gmTitle);
  for (const TReplay* R : {&OtherScore, &Shorter, &OtherSeed}) {
    std::string Why;
    EXPECT_FALSE(CheckReplay(*R, Looks, Why));
    EXPECT_NE(Why.find("did not end as it was recorded"), std::string::npos) << Why;
    Why.clear();
    EXPECT_FALSE(Game.Watch(*R, TGame::FileReplay, Why));
    EXPECT_FALSE(Game.PlaybackRunning());
    EXPECT_EQ(Game.GameMode(), gmTitle);
  }
  std::string Why;
  EXPECT_TRUE(CheckReplay(Good, Looks, Why)) << Why;
}

// The title with a replay store: the table's entries are watched, the best game is a demo.
class TitleReplayTest : public ReplayTest {
 protected:
  TitleReplayTest() : Store((Folder.Path / "replays").string()) { Game.SetReplayStore(&Store); }

  // A game lost on the title's seed, its high score entered under Name.
  void EarnEntry(const char* Name, std::uint32_t Seed) {
    PlayRestlessGame(Seed, false);
    ASSERT_EQ(Game.GameMode(), gmGameOver);
    ASSERT_GE(EnterName(Game, Name), 0);
    Press(TGameKey::F5);
    ASSERT_EQ(Game.GameMode(), gmTitle);
    ASSERT_TRUE(Game.TitleShowsScores());
  }
  void TickTitle(int Frames) {
    for (int I = 0; I < Frames; ++I) Game.Tick();
  }

  TReplayStore Store;
};

TEST_F(TitleReplayTest, AnEntryPickedInTheTableIsWatchedAndTheTableComesBack) {
  EarnEntry("ANNA", 5);
  TickTitle(1);
  EXPECT_EQ(Game.Scene().ScoreReplays & 1, 1) << "the entry shows it has a replay";
  Press(TGameKey::Down);  // the cursor starts on the entry just made
  EXPECT_EQ(Game.ScoreCursor(), 0);
  Out.Music.clear();
  Press(TGameKey::Enter);
  ASSERT_TRUE(Game.PlaybackRunning());
  EXPECT_FALSE(Game.DemoRunning());
  TickTitle(1);
  EXPECT_EQ(Game.Scene().Label, TSceneLabel::Replay);
  EXPECT_EQ(Game.ShownPlay().GameMode(), gmPlay) << "the panels follow the replayed game";
  EXPECT_EQ(Game.GameMode(), gmTitle);

  // F2 holds the replay, and goes on.
  TickTitle(100);
  Press(TGameKey::F2);
  const std::string Held = StateOf(Game.ShownPlay());
  TickTitle(20);
  EXPECT_EQ(StateOf(Game.ShownPlay()), Held);
  EXPECT_EQ(Game.Scene().Label, TSceneLabel::ReplayPaused);
  Press(TGameKey::F2);
  // Right plays four frames a frame while held.
  const std::uint32_t Before = Game.ShownPlay().GameFrame();
  RunCommand(Game, TGameCommand::Down(TGameKey::Right, NoModifiers), Out);
  TickTitle(10);
  EXPECT_EQ(Game.ShownPlay().GameFrame(), Before + 40);
  RunCommand(Game, TGameCommand::Up(TGameKey::Right, NoModifiers), Out);
  TickTitle(10);
  EXPECT_EQ(Game.ShownPlay().GameFrame(), Before + 50);

  // It plays to its end, and the table comes back with the entry picked; no score, no
  // name, no question came of it, and the title's music is back.
  const int Names = Out.NamesWanted;
  const auto Questions = Out.Questions.size();
  const TScoreTable Table = Config.GetScoreTable(TGameType::GameA);
  for (int I = 0; I < 20000 && Game.PlaybackRunning(); ++I) Game.Tick();
  EXPECT_FALSE(Game.PlaybackRunning());
  EXPECT_TRUE(Game.TitleShowsScores());
  EXPECT_EQ(Game.ScoreCursor(), 0);
  EXPECT_EQ(Out.NamesWanted, Names);
  EXPECT_EQ(Out.Questions.size(), Questions);
  EXPECT_EQ(Config.GetScoreTable(TGameType::GameA), Table);
  EXPECT_TRUE(Out.Refused.empty());
  ASSERT_FALSE(Out.Music.empty());
  EXPECT_EQ(Out.Music.back(), "mtitle");
  EXPECT_EQ(Game.MusicName(), "mtitle");
}

TEST_F(TitleReplayTest, APauseOfTheRecordedGameShowsTheReplaysNoticeNotThePausedPicture) {
  EarnEntry("ANNA", 5);
  Press(TGameKey::Down);
  Press(TGameKey::Enter);
  ASSERT_TRUE(Game.PlaybackRunning());
  for (int I = 0; I < 2000 && Game.ShownPlay().GameMode() != gmPaused; ++I) Game.Tick();
  ASSERT_EQ(Game.ShownPlay().GameMode(), gmPaused);
  const TPictureLook* Paused = &Looks.Find("paused");
  auto ShowsPausedPicture = [&] {
    const auto& Sprites = Game.Scene().Sprites;
    return std::any_of(Sprites.begin(), Sprites.end(),
                       [&](const TSceneSprite& S) { return S.Look == Paused; });
  };
  EXPECT_TRUE(Game.Scene().RecordedPause);
  EXPECT_FALSE(ShowsPausedPicture()) << "its \"Press F2 to resume\" would hold the replay";
  EXPECT_EQ(Game.Scene().Label, TSceneLabel::Replay);
  // The viewer's own hold says so beside the playfield.
  Press(TGameKey::F2);
  Game.Tick();
  EXPECT_TRUE(Game.Scene().RecordedPause);
  EXPECT_EQ(Game.Scene().Label, TSceneLabel::ReplayPaused);
  Press(TGameKey::F2);
  for (int I = 0; I < 2000 && Game.ShownPlay().GameMode() == gmPaused; ++I) Game.Tick();
  Game.Tick();
  EXPECT_FALSE(Game.Scene().RecordedPause);
}

TEST_F(TitleReplayTest, EscF10AndAClickEndAReplay) {
  EarnEntry("ANNA", 5);
  TickTitle(1);
  struct TCase {
    const char* Name;
    std::function<void()> End;
  } Cases[] = {
      {"Esc", [&] { RunCommand(Game, TGameCommand::Down(TGameKey::Escape, NoModifiers), Out); }},
      {"F10", [&] { Press(TGameKey::F10); }},
      {"click", [&] { RunCommand(Game, TGameCommand::ShotAt(50, 50), Out); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int Minimised = Out.Minimised;
    RunCommand(Game, TGameCommand::ShotAt(20, ScorePlatesTop + 5),
               Out);  // a click on the first plate watches it
    ASSERT_TRUE(Game.PlaybackRunning());
    TickTitle(30);
    C.End();
    EXPECT_FALSE(Game.PlaybackRunning());
    EXPECT_EQ(Game.GameMode(), gmTitle);
    EXPECT_TRUE(Game.TitleShowsScores());
    EXPECT_EQ(Out.Minimised, Minimised) << "Esc ends the replay instead of minimising";
  }
}

TEST_F(TitleReplayTest, AShotAtAFishOrTheStarfishOverAPlateHitsItAndABarePlateIsWatched) {
  EarnEntry("ANNA", 5);
  TickTitle(1);
  ASSERT_EQ(Game.Scene().ScoreReplays & 1, 1);
  TFish1* Fish = nullptr;
  TStarFish* Star = nullptr;
  for (int I = 0; I < Game.Sprites().Count(); ++I) {
    if (auto* F = dynamic_cast<TFish1*>(Game.Sprites()[I]); F && !Fish) Fish = F;
    if (auto* S = dynamic_cast<TStarFish*>(Game.Sprites()[I])) Star = S;
  }
  ASSERT_TRUE(Fish && Star);
  // Both over the first plate, which has a replay: the fish at its left, the starfish at its
  // right.
  Fish->X = ScorePlateLeft + 10;
  Fish->Y = ScorePlatesTop + 2;
  Star->X = ScorePlateRight - 40;
  Star->Y = ScorePlatesTop + 4;
  struct TCase {
    const char* Name;
    TSprite* Target;
    const char* Sound;
  } Cases[] = {{"fish", Fish, "fish"}, {"starfish", Star, "starfish"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Out.Effects.clear();
    RunCommand(
        Game, TGameCommand::ShotAt(C.Target->X + C.Target->Width / 2.0, C.Target->Y + C.Target->Height / 2.0),
        Out);
    EXPECT_FALSE(Game.PlaybackRunning()) << "the shot takes the sprite, not the entry";
    EXPECT_TRUE(Out.Played(C.Sound));
  }
  EXPECT_TRUE(Fish->FDead);
  // Between the two, where no sprite is, the click watches the entry.
  RunCommand(Game, TGameCommand::ShotAt(Fish->X + Fish->Width + 8, ScorePlatesTop + ScorePlateHeight / 2.0),
             Out);
  EXPECT_TRUE(Game.PlaybackRunning());
  EXPECT_EQ(Game.ScoreCursor(), 0);
}

TEST_F(TitleReplayTest, TheBestGamePlaysAsADemoAfterTheTableAndAKeyEndsItAndStillActs) {
  EarnEntry("ANNA", 5);
  // The table's turn (about 6 s), then the demo.
  TickTitle(200);
  ASSERT_TRUE(Game.DemoRunning());
  TickTitle(1);
  EXPECT_EQ(Game.Scene().Label, TSceneLabel::Demo);
  // At most about 30 s, then the title's picture.
  TickTitle(900);
  EXPECT_FALSE(Game.PlaybackRunning());
  EXPECT_FALSE(Game.TitleShowsScores());
  TickTitle(1);
  EXPECT_EQ(Game.Scene().Background, &Looks.Find("title"));

  // The next demo is cut short by F2, which then starts a game.
  TickTitle(300 + 200);
  ASSERT_TRUE(Game.DemoRunning());
  TickTitle(50);
  Press(TGameKey::F2);
  EXPECT_FALSE(Game.PlaybackRunning());
  EXPECT_EQ(Game.GameMode(), gmPlay);
  // A game started so is recorded as any other.
  EXPECT_EQ(Game.GameFrame(), 0u);
  Game.Tick();
  EXPECT_EQ(Game.GameFrame(), 1u);
}

// The playback frames (from 1) on which a round of clears begins.
std::vector<int> ClearsOf(const TReplay& Replay, const TPictureLooks& Looks) {
  TFakeOutput Silent;
  TReplayPlayer Player(Replay, Looks, Silent, 0);
  std::vector<int> Clears;
  bool Clearing = false;
  for (int Frame = 1; !Player.Ended(); ++Frame) {
    Player.Step();
    const bool Now = Player.Game().GameMode() == gmPlay && Player.Game().PlayState() == psClearing;
    if (Now && !Clearing) Clears.push_back(Frame);
    Clearing = Now;
  }
  return Clears;
}

TEST_F(TitleReplayTest, TheDemoStartsWhereTheGameIsLiveliestWoundOnUnheard) {
  // A Game B game whose first piece sinks untouched for twenty seconds; then each piece is
  // taken to the next column of a round and dropped, so that the rows fill evenly and clear.
  Game.Start(21);
  Press(TGameKey::F4);
  Press(TGameKey::F2);
  int Pieces = 0;
  bool Falling = false;
  for (int Frame = 0; Frame < 30000 && Game.GameMode() == gmPlay; ++Frame) {
    const bool Now = Game.PlayState() == psFalling;
    Pieces += Now && !Falling;
    Falling = Now;
    if (Frame > 650 && Now) {
      const int Column = (Pieces * 3) % BoardColumns;
      RunCommand(Game,
                 TGameCommand::Down(Game.Field().PieceX < Column   ? TGameKey::Right
                                    : Game.Field().PieceX > Column ? TGameKey::Left
                                                                   : TGameKey::Down,
                                    NoModifiers),
                 Out);
    }
    Game.Tick();
  }
  ASSERT_EQ(Game.GameMode(), gmGameOver);
  ASSERT_EQ(Out.Recorded.size(), 1u);
  const TReplay Played = Out.Recorded[0];
  ASSERT_GE(EnterName(Game, "SLOW"), 0);
  Press(TGameKey::F5);

  // What the liveliest half minute of it holds, counted frame by frame.
  constexpr int Stretch = 900;
  const std::vector<int> Clears = ClearsOf(Played, Looks);
  std::size_t Most = 0;
  for (int Skip = 0; Skip + Stretch <= int(Played.FrameCount); ++Skip)
    Most = std::max<std::size_t>(Most, std::count_if(Clears.begin(), Clears.end(),
                                                     [&](int F) { return F > Skip && F <= Skip + Stretch; }));
  const auto FirstStretch = std::count_if(Clears.begin(), Clears.end(), [&](int F) { return F <= Stretch; });
  ASSERT_GT(Most, std::size_t(FirstStretch) + 2) << "the game's first half minute is its dullest";

  TickTitle(199);
  Out.Effects.clear();
  Out.Music.clear();
  TickTitle(1);
  ASSERT_TRUE(Game.DemoRunning());
  // Wound on without a sound; the game's music starts as the demo shows.
  for (const TEffect& E : Out.Effects) EXPECT_EQ(E.first, "sea");
  ASSERT_FALSE(Out.Music.empty());
  EXPECT_EQ(Out.Music.back(), "mpb1");
  EXPECT_GT(Game.ShownPlay().GameFrame(), 0u);

  std::size_t Shown = 0;
  bool Clearing = false;
  for (int I = 0; I < Stretch && Game.DemoRunning(); ++I) {
    Game.Tick();
    const bool Now = Game.ShownPlay().GameMode() == gmPlay && Game.ShownPlay().PlayState() == psClearing;
    Shown += Now && !Clearing;
    Clearing = Now;
  }
  EXPECT_EQ(Shown, Most);
  EXPECT_FALSE(Game.DemoRunning()) << "still half a minute at most";
}

// A game left paused for more than a day is not recorded whole and keeps no replay; the
// entries it pushes down keep theirs.
TEST_F(TitleReplayTest, AnEntryWithoutAReplayLeavesTheOthersTheirs) {
  EarnEntry("ANNA", 5);
  const std::int32_t Anna = ReadScoreEntry(Config.GetScoreTable(TGameType::GameA), 0).Score;
  Out.Recorded.clear();
  PlayRestlessGame(11, false, MaxReplayFrames);
  ASSERT_EQ(Game.GameMode(), gmGameOver);
  EXPECT_TRUE(Out.Recorded.empty());
  ASSERT_GT(Game.Score(), Anna) << "the long game must go in above ANNA";
  ASSERT_EQ(EnterName(Game, "LONG"), 0);
  const TScoreTable Table = Config.GetScoreTable(TGameType::GameA);
  EXPECT_EQ(Store.PlacesWithReplays(TGameType::GameA, Table), 0b10);
  const std::vector<TReplayIndexRow> Rows = Store.Rows();
  ASSERT_EQ(Rows.size(), 1u);
  EXPECT_EQ(Rows[0].Place, 1) << "the index follows the table";
  TReplay Found;
  EXPECT_TRUE(Store.Find(TGameType::GameA, 1, Table, Found));
}

TEST_F(TitleReplayTest, AnEntryWhoseReplayIsDamagedJustHasNone) {
  EarnEntry("ANNA", 5);
  const std::string File = Store.FileOf(TGameType::GameA, 0, Config.GetScoreTable(TGameType::GameA));
  ASSERT_FALSE(File.empty());
  {
    std::FILE* F = std::fopen(File.c_str(), "r+b");
    ASSERT_NE(F, nullptr);
    std::fseek(F, 20, SEEK_SET);
    std::fputc(0x7F, F);
    std::fclose(F);
  }
  TickTitle(1);
  Press(TGameKey::Down);
  Press(TGameKey::Enter);
  EXPECT_FALSE(Game.PlaybackRunning());
  EXPECT_TRUE(Out.Refused.empty());
  EXPECT_EQ(ReadScoreEntry(Config.GetScoreTable(TGameType::GameA), 0).Name, "ANNA")
      << "the table stays as it is";
  // No demo either: the table's turn gives way to the picture.
  TickTitle(200);
  EXPECT_FALSE(Game.PlaybackRunning());
  EXPECT_FALSE(Game.TitleShowsScores());
}

}  // namespace
