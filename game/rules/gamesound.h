// The one narrow way the playfield rules ask for a sound effect. The sound and music
// player implements it; tests record the calls.
#pragma once

#include <string>

class IGameSound {
 public:
  virtual ~IGameSound() = default;
  // Restart true: forced, the effect always starts (cutting off its oldest voice).
  // Restart false: dropped while the effect's latest voice still sounds.
  virtual void PlaySound(const std::string& Name, bool Restart) = 0;
};
