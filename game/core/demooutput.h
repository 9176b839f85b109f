// The sound of the title's demo: the replayed game's effects and music go on to the game's
// output, but not while the demo is wound on unseen to its liveliest stretch; the music the
// replayed game asked for meanwhile starts as the stretch shows.
#pragma once

#include <string>

#include "replayplayer.h"

class TDemoOutput : public TQuietOutput {
 public:
  explicit TDemoOutput(IGameOutput& Output) : FOutput(Output) {}
  void PlaySound(const std::string& Name, bool Restart) override {
    if (!FUnseen) FOutput.PlaySound(Name, Restart);
  }
  void PlayMusic(const std::string& Name) override {
    if (FUnseen)
      FMusic = Name;
    else
      FOutput.PlayMusic(Name);
  }
  // The demo shows from here on.
  void Show() {
    FUnseen = false;
    if (!FMusic.empty()) FOutput.PlayMusic(FMusic);
  }

 private:
  IGameOutput& FOutput;
  bool FUnseen = true;
  std::string FMusic;
};
