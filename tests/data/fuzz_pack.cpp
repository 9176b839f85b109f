// Fuzz target: the resource pack loader on any bytes. An input whose first byte is odd is
// taken as an inflated body (after 12 bytes of section sizes) and packed first, so the
// fuzzer reaches the section readers without having to find valid zlib data.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "binutil.h"
#include "dxdraws.h"
#include "dxsounds.h"
#include "gsl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::vector<std::uint8_t> Pack;
  if (Size >= 13 && (Data[0] & 1)) {
    Pack.assign(PackHeaderSize, 0);
    for (int K = 0; K < 12; ++K) Pack[PackPictureSizeAt + K] = Data[1 + K];
    uLongf Len = compressBound(uLong(Size - 13));
    Pack.resize(PackHeaderSize + Len);
    compress2(Pack.data() + PackHeaderSize, &Len, Data + 13, uLong(Size - 13), 1);
    Pack.resize(PackHeaderSize + Len);
  } else {
    Pack.assign(Data, Data + Size);
  }
  for (bool WithWaves : {true, false}) {
    TDXImageList Pictures;
    TDXWaveList Waves;
    TBinList Items;
    TMemoryStream S(Pack);
    try {
      LoadResourcePack(S, &Pictures, WithWaves ? &Waves : nullptr, &Items);
    } catch (const Exception&) {
    }
  }
  return 0;
}
