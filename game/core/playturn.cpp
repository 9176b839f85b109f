// The play turn: a new game, each level, pieces spawning, falling and landing, the blink
// and removal of matches, points, heat, level-up, winning and losing.

#include <algorithm>

#include "config.h"
#include "game.h"
#include "overlays.h"
#include "scans.h"

const TLevelRow LevelTable[2][3] = {
    {{15, 30}, {20, 30}, {25, 25}},  // Game A: rows
    {{30, 30}, {40, 30}, {50, 25}},  // Game B: cells
};

int TemperatureOf(int Heat, int Limit) {
  if (Limit <= 0) return 0;
  const long long Num = static_cast<long long>(Heat) * 100;
  long long Q = Num / Limit;
  const long long R = Num % Limit;
  // Round to the nearest, halves to the even neighbour (heat is never negative).
  if (2 * R > Limit || (2 * R == Limit && (Q % 2) != 0)) ++Q;
  return static_cast<int>(Q);
}

void TGame::StartGame() {
  LeaveMode();
  // The pictures a mode shows are looked up when it starts: a pack without them fails here,
  // before anything changes.
  FLooks.Find("block");
  // The recording starts from the generator as it stands, before the held piece goes.
  BeginRecording();
  GameMode = gmPlay;
  Field.GameType = FConfig.GetGameType();
  ClearBoard(Field.Board);
  // The held piece may be of the other game type: throw it away.
  DealNext();
  SetTemperature(0);
  SetScore(0);
  SetLevel(1);
  StartLevel();
  ReadyGo = std::make_unique<TReadyGo>(&Sprites, FLooks, FOutput);
  SpawnPiece();
  PlayState = psReadyGo;
  PlaySound("ready", false);
}

void TGame::StartLevel() {
  FLooks.Find("pb");  // the play background, raising when the pack has none
  const int Type = GameTypeIndex(Field.GameType);
  const int Index = std::clamp(Level(), 1, 3) - 1;
  HeatLimit = LevelTable[Type][Index].HeatLimit;
  FallDelay = LevelTable[Type][Index].FallDelay;
  Heat = 0;
  SetTemperature(0);
  if ((Level() - 1) % 3 == 0) PlayMusic("mpb1");
}

void TGame::SpawnPiece() {
  PlayState = psFalling;
  FallCounter = FallDelay;
  LandedCounter = 0;
  Field.PieceX = Field.GameType == TGameType::GameB ? 3 : 2;
  Field.PieceY = 0;
  Field.CurrentPiece = NextPiece;
  DealNext();
}

void TGame::StepDown() {
  if (Field.Fits(Field.CurrentPiece, Field.PieceX, Field.PieceY + 1)) {
    ++Field.PieceY;
    FallCounter = FallDelay;
    PlaySound("down", true);
    return;
  }
  // The piece lands, hanging Game B blocks drop, and the scan marks what it completed, all
  // in this frame.
  Field.Land();
  AddScore(Field.ClearStep().Points);
  Field.ClearStep();
  if (Field.ClearStep().Marked) {
    FlashCounter = 20;
    PlayState = psClearing;
  } else {
    LandedCounter = 10;
    PlayState = psLanded;
    PlaySound("tuit", false);
  }
}

void TGame::PlayFrame() {
  FScene.Clear();
  FScene.SetBackground(FLooks.Find("pb"));
  switch (PlayState) {
    case psReadyGo:
      if (ReadyGo) {
        ReadyGo->Draw(FScene);
        if (!ReadyGo->Step()) return;
        ReadyGo.reset();
      }
      PlayState = psFalling;
      break;

    case psLevelUp: {
      FScene.SetBoard(Field.Board, 1);
      FScene.AddSprites(Sprites);
      Sprites.Move(1);
      Sprites.FreeDead();
      if (Sprites.Count() != 0) return;
      SetLevel(Level() + 1);
      AddScore(LevelPoints);
      StartLevel();
      SpawnPiece();
      break;
    }

    case psFalling:
      FScene.SetBoard(Field.Board, 1);
      if (Field.CurrentFits()) {
        FScene.SetPiece(Field.CurrentPiece, Field.PieceX, Field.PieceY);
      } else {
        // Only a piece just spawned over the stack gets here: it is written over the
        // stack, and the game is lost.
        SettlePiece(Field.Board, Field.CurrentPiece, Field.PieceX, Field.PieceY);
        EnterGameOver();
      }
      if (FallCounter < 1)
        StepDown();
      else
        --FallCounter;
      break;

    case psLanded:
      FScene.SetBoard(Field.Board, 1);
      if (LandedCounter < 1)
        SpawnPiece();
      else
        --LandedCounter;
      break;

    case psClearing: {
      if (FlashCounter > 0) {
        // Marked cells blink, shown first.
        FScene.SetBoard(Field.Board, FlashCounter % 2 == 0 ? 1 : 0);
        --FlashCounter;
        return;
      }
      // After the blink, the marked cells go and the rest falls in one frame; a fall ends
      // the frame, and the round's end waits for the next (a chain blinks first).
      bool Fell = false;
      if (!Field.Round.Done()) {
        const TClearReport Removed = Field.ClearStep();
        Fell = Field.ClearStep().Fell;
        if (Fell && Field.ClearStep().Marked) FlashCounter = 20;  // a chain: blink again
        AddScore(Removed.Points);
        Heat += Removed.Removed;
      }
      FScene.SetBoard(Field.Board, 1);
      if (Fell) return;
      if (Heat < HeatLimit) {
        SetTemperature(TemperatureOf(Heat, HeatLimit));
        SpawnPiece();
        return;
      }
      // The level is complete.
      SetTemperature(100);
      if (Level() >= 3) {
        AddScore(WinPoints);
        EnterWin();
      } else {
        PlaySound("levelup", false);
        new TLevelUp(&Sprites, FLooks);
        PlayState = psLevelUp;
      }
      break;
    }
  }
}
