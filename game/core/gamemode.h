// The game mode, read by the side panels, the key handlers and the playfield's mouse
// handler.
#pragma once

#include <cstdint>

enum TGameMode : std::uint8_t {
  gmStart = 0,
  gmTitle = 1,
  gmPlay = 2,
  gmPaused = 3,
  gmGameOver = 5,
  gmWin = 6,
};

// The narrow way for the panels to read the current mode without the game itself.
class IGameModeSource {
 public:
  virtual ~IGameModeSource() = default;
  virtual TGameMode CurrentGameMode() const = 0;
};
