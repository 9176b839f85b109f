// Fuzz target: one picture's bytes through each of the bitmap decoders.
#include <cstddef>
#include <cstdint>

#include "dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  try {
    DecodePackedDIB(Data, Size);
  } catch (const Exception&) {
  }
  try {
    DecodeBitmapFile(Data, Size);
  } catch (const Exception&) {
  }
  try {
    DecodeIconFile(Data, Size);
  } catch (const Exception&) {
  }
  return 0;
}
