// Helpers for the dialog tests: an item list holding skins made in memory, a watchdog that
// ends a modal loop a test forgot to end, and a recording answer source.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "binutil.h"
#include "dialogs.h"
#include "dxclass.h"
#include "vcltestutil.h"

namespace dlgtest {

constexpr std::uint32_t KeyColour = 0xFFFF00FF;   // magenta, ARGB
constexpr std::uint32_t SkinColour = 0xFF2A8FAE;  // the tablet

// The test skins: a tablet inset by Inset pixels with its four corners cut off diagonally,
// magenta (the key) outside.
constexpr int Inset = 3;
inline bool SkinOpaque(int X, int Y, int W, int H) {
  if (X < Inset || Y < Inset || X >= W - Inset || Y >= H - Inset) return false;
  const int C = 12;
  int Dx = X < W / 2 ? X - Inset : W - Inset - 1 - X;
  int Dy = Y < H / 2 ? Y - Inset : H - Inset - 1 - Y;
  return Dx + Dy >= C;
}

// A 24-bit Windows BMP of the test skin.
inline std::vector<std::uint8_t> SkinBmp(int W, int H) {
  SurfacePtr S(SDL_CreateRGBSurfaceWithFormat(0, W, H, 24, SDL_PIXELFORMAT_BGR24));
  for (int Y = 0; Y < H; ++Y) {
    auto* Row = static_cast<std::uint8_t*>(S->pixels) + Y * S->pitch;
    for (int X = 0; X < W; ++X) {
      std::uint32_t C = SkinOpaque(X, Y, W, H) ? SkinColour : KeyColour;
      Row[X * 3 + 0] = C & 0xFF;
      Row[X * 3 + 1] = (C >> 8) & 0xFF;
      Row[X * 3 + 2] = (C >> 16) & 0xFF;
    }
  }
  std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(200 + (W * 3 + 3) / 4 * 4 * H));
  SDL_RWops* Rw = SDL_RWFromMem(Bytes.data(), static_cast<int>(Bytes.size()));
  EXPECT_EQ(SDL_SaveBMP_RW(S.get(), Rw, 0), 0) << SDL_GetError();
  Bytes.resize(static_cast<std::size_t>(SDL_RWtell(Rw)));
  SDL_RWclose(Rw);
  return Bytes;
}

inline void AddItem(TBinList& List, const std::string& Name, const std::vector<std::uint8_t>& Bytes) {
  tbinitem& Item = List.items().Add();
  Item.setname(UpperItemName(Name));
  Item.bin().Write(Bytes.data(), Bytes.size());
}

// The three dialog skins, leaving out the one named Without.
inline void AddSkins(TBinList& List, const std::string& Without = "") {
  struct Skin {
    const char* Name;
    int W, H;
  };
  for (const Skin& S : {Skin{"frconfirm", 265, 129}, Skin{"frhelp", 500, 400}, Skin{"fraboutsh", 265, 260}})
    if (Without != S.Name) AddItem(List, S.Name, SkinBmp(S.W, S.H));
}

// Ends any modal loop that is still running after Seconds: a test that fails to close its
// dialog fails instead of hanging.
class TWatchdog : public IIdleHandler {
 public:
  explicit TWatchdog(int Seconds = 60) : FSeconds(Seconds) {
    Rearm();
    Application->AddIdleHandler(this);
  }
  // Starts the allowance again, for tests that open windows many times over.
  void Rearm() { FDeadline = SDL_GetTicks64() + FSeconds * 1000ull; }
  ~TWatchdog() override { Application->RemoveIdleHandler(this); }
  int DoIdle() override {
    if (SDL_GetTicks64() < FDeadline) return 100;
    if (TForm* F = Application->ModalForm()) {
      Fired = true;
      F->SetModalResult(mrAbort);
    }
    return 100;
  }
  bool Fired = false;

 private:
  int FSeconds;
  std::uint64_t FDeadline = 0;
};

// Keeps the message loop from sleeping between rounds, so that a modal loop whose window
// was closed by the last event returns at once rather than at the next event.
class TBusyLoop : public IIdleHandler {
 public:
  TBusyLoop() { Application->AddIdleHandler(this); }
  ~TBusyLoop() override { Application->RemoveIdleHandler(this); }
  int DoIdle() override { return 0; }
};

// Records what the dialogs of the set asked and told, for as long as it lives; answers
// questions from a script (no by default).
class TRecordingAnswers : public IDialogAnswers {
 public:
  explicit TRecordingAnswers(TDialogs& Dialogs) : FDialogs(Dialogs) { FBefore = Dialogs.SetAnswers(this); }
  ~TRecordingAnswers() override { FDialogs.SetAnswers(FBefore); }
  bool AnswerQuestion(const std::string& Text) override {
    Questions.push_back(Text);
    bool A = Script.empty() ? false : Script.front();
    if (!Script.empty()) Script.erase(Script.begin());
    return A;
  }
  void DialogShown(const char* Which) override { Shown.push_back(Which); }
  std::vector<bool> Script;
  std::vector<std::string> Questions;
  std::vector<std::string> Shown;

 private:
  TDialogs& FDialogs;
  IDialogAnswers* FBefore = nullptr;
};

// The centre position of a form of that size on its display.
inline TPoint CentreOf(TForm* F) {
  SDL_Rect B{0, 0, 0, 0};
  int D = SDL_GetWindowDisplayIndex(F->Window());
  SDL_GetDisplayBounds(D < 0 ? 0 : D, &B);
  return TPoint{B.x + (B.w - F->Width()) / 2, B.y + (B.h - F->Height()) / 2};
}

// The centre of a control, in its form's client pixels.
inline TPoint Middle(TControl* C) {
  TPoint O = C->ClientOrigin();
  return TPoint{O.X + C->Width() / 2, O.Y + C->Height() / 2};
}

}  // namespace dlgtest
