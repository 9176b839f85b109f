// The two game types. The values are the bytes the settings file and the replay file keep
// for them.
#pragma once

#include <cstdint>

enum class TGameType : std::uint8_t { GameA = 0, GameB = 1 };

// The game type a stored byte names; only 0 and 1 name one, so check the byte first.
constexpr TGameType GameTypeOfByte(std::uint8_t Byte) {
  return Byte == 1 ? TGameType::GameB : TGameType::GameA;
}
constexpr std::uint8_t GameTypeByte(TGameType Type) { return static_cast<std::uint8_t>(Type); }
// The place of the game type's row in tables kept per game type.
constexpr int GameTypeIndex(TGameType Type) { return static_cast<int>(Type); }
