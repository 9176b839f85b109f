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

int TemperatureOf(int FHeat, int Limit) {
  if (Limit <= 0) return 0;
  const long long Num = static_cast<long long>(FHeat) * 100;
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
  FGameMode = gmPlay;
  FField.GameType = FConfig.GetGameType();
  ClearBoard(FField.Board);
  // The held piece may be of the other game type: throw it away.
  DealNext();
  SetTemperature(0);
  SetScore(0);
  SetLevel(1);
  StartLevel();
  FReadyGo = std::make_unique<TReadyGo>(&FSprites, FLooks, FOutput);
  SpawnPiece();
  FPlayState = psReadyGo;
  PlaySound("ready", false);
}

void TGame::StartLevel() {
  FLooks.Find("pb");  // the play background, raising when the pack has none
  const int Type = GameTypeIndex(FField.GameType);
  const int Index = std::clamp(Level(), 1, 3) - 1;
  FHeatLimit = LevelTable[Type][Index].HeatLimit;
  FFallDelay = LevelTable[Type][Index].FallDelay;
  FHeat = 0;
  SetTemperature(0);
  if ((Level() - 1) % 3 == 0) PlayMusic("mpb1");
}

void TGame::SpawnPiece() {
  FPlayState = psFalling;
  FFallCounter = FFallDelay;
  FLandedCounter = 0;
  FField.PieceX = FField.GameType == TGameType::GameB ? 3 : 2;
  FField.PieceY = 0;
  FField.CurrentPiece = FNextPiece;
  DealNext();
}

void TGame::StepDown() {
  if (FField.Fits(FField.CurrentPiece, FField.PieceX, FField.PieceY + 1)) {
    ++FField.PieceY;
    FFallCounter = FFallDelay;
    PlaySound("down", true);
    return;
  }
  // The piece lands, hanging Game B blocks drop, and the scan marks what it completed, all
  // in this frame.
  FField.Land();
  AddScore(FField.ClearStep().Points);
  FField.ClearStep();
  if (FField.ClearStep().Marked) {
    FFlashCounter = 20;
    FPlayState = psClearing;
  } else {
    FLandedCounter = 10;
    FPlayState = psLanded;
    PlaySound("tuit", false);
  }
}

void TGame::PlayFrame() {
  FScene.Clear();
  FScene.SetBackground(FLooks.Find("pb"));
  switch (FPlayState) {
    case psReadyGo:
      if (FReadyGo) {
        FReadyGo->Draw(FScene);
        if (!FReadyGo->Step()) return;
        FReadyGo.reset();
      }
      FPlayState = psFalling;
      break;

    case psLevelUp: {
      FScene.SetBoard(FField.Board, 1);
      FScene.AddSprites(FSprites);
      FSprites.Move(1);
      FSprites.FreeDead();
      if (FSprites.Count() != 0) return;
      SetLevel(Level() + 1);
      AddScore(LevelPoints);
      StartLevel();
      SpawnPiece();
      break;
    }

    case psFalling:
      FScene.SetBoard(FField.Board, 1);
      if (FField.CurrentFits()) {
        FScene.SetPiece(FField.CurrentPiece, FField.PieceX, FField.PieceY);
      } else {
        // Only a piece just spawned over the stack gets here: it is written over the
        // stack, and the game is lost.
        SettlePiece(FField.Board, FField.CurrentPiece, FField.PieceX, FField.PieceY);
        EnterGameOver();
      }
      if (FFallCounter < 1)
        StepDown();
      else
        --FFallCounter;
      break;

    case psLanded:
      FScene.SetBoard(FField.Board, 1);
      if (FLandedCounter < 1)
        SpawnPiece();
      else
        --FLandedCounter;
      break;

    case psClearing: {
      if (FFlashCounter > 0) {
        // Marked cells blink, shown first.
        FScene.SetBoard(FField.Board, FFlashCounter % 2 == 0 ? 1 : 0);
        --FFlashCounter;
        return;
      }
      // After the blink, the marked cells go and the rest falls in one frame; a fall ends
      // the frame, and the round's end waits for the next (a chain blinks first).
      bool Fell = false;
      if (!FField.Round.Done()) {
        const TClearReport Removed = FField.ClearStep();
        Fell = FField.ClearStep().Fell;
        if (Fell && FField.ClearStep().Marked) FFlashCounter = 20;  // a chain: blink again
        AddScore(Removed.Points);
        FHeat += Removed.Removed;
      }
      FScene.SetBoard(FField.Board, 1);
      if (Fell) return;
      if (FHeat < FHeatLimit) {
        SetTemperature(TemperatureOf(FHeat, FHeatLimit));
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
        new TLevelUp(&FSprites, FLooks);
        FPlayState = psLevelUp;
      }
      break;
    }
  }
}
