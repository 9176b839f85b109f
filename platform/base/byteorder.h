// Little-endian numbers in byte buffers, as the pack, the settings file, the replays, the
// soundfont and the pictures keep them: read and set in place, or appended to a buffer of
// bytes or chars.
#pragma once

#include <cstdint>

inline std::uint16_t GetLE16(const std::uint8_t* P) { return std::uint16_t(P[0] | (P[1] << 8)); }
inline std::uint32_t GetLE32(const std::uint8_t* P) {
  return std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) | (std::uint32_t(P[2]) << 16) |
         (std::uint32_t(P[3]) << 24);
}

inline void SetLE16(std::uint8_t* P, std::uint16_t V) {
  P[0] = std::uint8_t(V);
  P[1] = std::uint8_t(V >> 8);
}
inline void SetLE32(std::uint8_t* P, std::uint32_t V) {
  for (int K = 0; K < 4; ++K) P[K] = std::uint8_t(V >> (8 * K));
}

// Appends to a std::string or a std::vector of bytes.
template <typename TBuffer>
void PutLE16(TBuffer& Out, std::uint16_t V) {
  Out.push_back(typename TBuffer::value_type(std::uint8_t(V)));
  Out.push_back(typename TBuffer::value_type(std::uint8_t(V >> 8)));
}
template <typename TBuffer>
void PutLE32(TBuffer& Out, std::uint32_t V) {
  PutLE16(Out, std::uint16_t(V));
  PutLE16(Out, std::uint16_t(V >> 16));
}
