#include "vclregion.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

struct TSpan {
  int Left, Right;
};

// Appends bands to a rectangle list in canonical form: a band whose spans equal those of
// the band just above it, and that touches it, only lowers that band's bottom.
class TBandWriter {
 public:
  explicit TBandWriter(std::vector<TRect>& Out) : FOut(Out) {
    // Continue after the list's last band, which a new band may still extend.
    if (!FOut.empty()) {
      std::size_t I = FOut.size() - 1;
      while (I > 0 && FOut[I - 1].Top == FOut.back().Top) --I;
      FLastBand = I;
    }
  }

  void Emit(int Top, int Bottom, const std::vector<TSpan>& Spans) {
    if (Spans.empty() || Top >= Bottom) return;
    if (FLastBand < FOut.size() && FOut[FLastBand].Bottom == Top && FOut.size() - FLastBand == Spans.size()) {
      bool Same = true;
      for (std::size_t I = 0; I < Spans.size() && Same; ++I) {
        const TRect& R = FOut[FLastBand + I];
        Same = R.Left == Spans[I].Left && R.Right == Spans[I].Right;
      }
      if (Same) {
        for (std::size_t I = FLastBand; I < FOut.size(); ++I) FOut[I].Bottom = Bottom;
        return;
      }
    }
    FLastBand = FOut.size();
    for (const TSpan& S : Spans) FOut.push_back(TRect{S.Left, Top, S.Right, Bottom});
  }

 private:
  std::vector<TRect>& FOut;
  std::size_t FLastBand = static_cast<std::size_t>(-1);
};

// One band of a canonical rectangle list: the rectangles [First, Last).
struct TBand {
  const TRect* First;
  const TRect* Last;
  int Top() const { return First->Top; }
  int Bottom() const { return First->Bottom; }
};

std::vector<TBand> BandsOf(const std::vector<TRect>& Rects) {
  std::vector<TBand> Bands;
  const TRect* P = Rects.data();
  const TRect* End = P + Rects.size();
  while (P != End) {
    const TRect* Q = P + 1;
    while (Q != End && Q->Top == P->Top) ++Q;
    Bands.push_back(TBand{P, Q});
    P = Q;
  }
  return Bands;
}

void SpansOf(const TBand& B, std::vector<TSpan>& Out) {
  Out.clear();
  for (const TRect* R = B.First; R != B.Last; ++R) Out.push_back(TSpan{R->Left, R->Right});
}

// The union of two sorted lists of spans, touching spans joined.
void MergeSpans(const TBand& A, const TBand& B, std::vector<TSpan>& Out) {
  Out.clear();
  const TRect* PA = A.First;
  const TRect* PB = B.First;
  while (PA != A.Last || PB != B.Last) {
    const TRect* Next;
    if (PB == B.Last || (PA != A.Last && PA->Left <= PB->Left))
      Next = PA++;
    else
      Next = PB++;
    if (!Out.empty() && Next->Left <= Out.back().Right)
      Out.back().Right = std::max(Out.back().Right, Next->Right);
    else
      Out.push_back(TSpan{Next->Left, Next->Right});
  }
}

bool HasArea(const TRect& R) { return R.Left < R.Right && R.Top < R.Bottom; }

// True when the rectangles with area already come in bands: runs of equal top and bottom,
// each run below the one before it and sorted by left edge. Row runs read from a picture
// come this way, and then the region is built in one pass.
bool IsBanded(const TRect* Rects, int Count) {
  const TRect* Prev = nullptr;
  for (int I = 0; I < Count; ++I) {
    const TRect& R = Rects[I];
    if (!HasArea(R)) continue;
    if (Prev) {
      if (R.Top == Prev->Top && R.Bottom == Prev->Bottom) {
        if (R.Left < Prev->Left) return false;
      } else if (R.Top < Prev->Bottom) {
        return false;
      }
    }
    Prev = &R;
  }
  return true;
}

}  // namespace

TRegion::TRegion() = default;

std::unique_ptr<TRegion> TRegion::CreateRect(int Left, int Top, int Right, int Bottom) {
  auto Rgn = std::make_unique<TRegion>();
  if (Left > Right) std::swap(Left, Right);
  if (Top > Bottom) std::swap(Top, Bottom);
  if (Left < Right && Top < Bottom) {
    Rgn->FRects.push_back(TRect{Left, Top, Right, Bottom});
    Rgn->FBounds = Rgn->FRects.front();
  }
  return Rgn;
}

std::unique_ptr<TRegion> TRegion::FromRects(const TRect& Bounds, const TRect* Rects, int Count) {
  (void)Bounds;  // the rectangles alone say which pixels belong to the region
  auto Rgn = std::make_unique<TRegion>();
  if (!Rects || Count <= 0) return Rgn;

  if (IsBanded(Rects, Count)) {
    TBandWriter Writer(Rgn->FRects);
    std::vector<TSpan> Spans;
    int Top = 0, Bottom = 0;
    for (int I = 0; I < Count; ++I) {
      const TRect& R = Rects[I];
      if (!HasArea(R)) continue;
      if (!Spans.empty() && (R.Top != Top || R.Bottom != Bottom)) {
        Writer.Emit(Top, Bottom, Spans);
        Spans.clear();
      }
      Top = R.Top;
      Bottom = R.Bottom;
      if (!Spans.empty() && R.Left <= Spans.back().Right)
        Spans.back().Right = std::max(Spans.back().Right, R.Right);
      else
        Spans.push_back(TSpan{R.Left, R.Right});
    }
    Writer.Emit(Top, Bottom, Spans);
    Rgn->UpdateBounds();
    return Rgn;
  }

  // Rectangles in no particular order: unite them pairwise, smallest regions first, so
  // the work grows like n log n rather than with the square of the count.
  std::vector<std::unique_ptr<TRegion>> Parts;
  for (int I = 0; I < Count; ++I) {
    const TRect& R = Rects[I];
    if (HasArea(R)) Parts.push_back(CreateRect(R.Left, R.Top, R.Right, R.Bottom));
  }
  if (Parts.empty()) return Rgn;
  while (Parts.size() > 1) {
    std::size_t Half = (Parts.size() + 1) / 2;
    for (std::size_t I = 0; I + Half < Parts.size(); ++I) Parts[I]->Union(*Parts[I + Half]);
    Parts.resize(Half);
  }
  return std::move(Parts.front());
}

void TRegion::Union(const TRegion& Other) {
  if (&Other == this || Other.IsEmpty()) return;
  if (IsEmpty()) {
    FRects = Other.FRects;
    FBounds = Other.FBounds;
    return;
  }

  // Other lies wholly below: its bands follow ours (the usual case when a picture's region
  // is put together batch by batch from top to bottom).
  if (Other.FBounds.Top >= FBounds.Bottom) {
    TBandWriter Writer(FRects);
    std::vector<TSpan> Spans;
    for (const TBand& B : BandsOf(Other.FRects)) {
      SpansOf(B, Spans);
      Writer.Emit(B.Top(), B.Bottom(), Spans);
    }
    UpdateBounds();
    return;
  }

  // General case: walk both band lists top to bottom. Where only one region has a band,
  // its spans are taken as they are; where both have one, the spans are merged.
  std::vector<TBand> A = BandsOf(FRects);
  std::vector<TBand> B = BandsOf(Other.FRects);
  std::vector<TRect> Out;
  Out.reserve(FRects.size() + Other.FRects.size());
  TBandWriter Writer(Out);
  std::vector<TSpan> Spans;

  std::size_t IA = 0, IB = 0;
  int TopA = A[0].Top(), TopB = B[0].Top();  // the unprocessed part of the current bands
  while (IA < A.size() && IB < B.size()) {
    if (TopA < TopB) {
      int Bottom = std::min(A[IA].Bottom(), TopB);
      SpansOf(A[IA], Spans);
      Writer.Emit(TopA, Bottom, Spans);
      TopA = Bottom;
    } else if (TopB < TopA) {
      int Bottom = std::min(B[IB].Bottom(), TopA);
      SpansOf(B[IB], Spans);
      Writer.Emit(TopB, Bottom, Spans);
      TopB = Bottom;
    } else {
      int Bottom = std::min(A[IA].Bottom(), B[IB].Bottom());
      MergeSpans(A[IA], B[IB], Spans);
      Writer.Emit(TopA, Bottom, Spans);
      TopA = TopB = Bottom;
    }
    if (TopA == A[IA].Bottom() && ++IA < A.size()) TopA = A[IA].Top();
    if (TopB == B[IB].Bottom() && ++IB < B.size()) TopB = B[IB].Top();
  }
  for (; IA < A.size(); ++IA) {
    SpansOf(A[IA], Spans);
    Writer.Emit(TopA, A[IA].Bottom(), Spans);
    if (IA + 1 < A.size()) TopA = A[IA + 1].Top();
  }
  for (; IB < B.size(); ++IB) {
    SpansOf(B[IB], Spans);
    Writer.Emit(TopB, B[IB].Bottom(), Spans);
    if (IB + 1 < B.size()) TopB = B[IB + 1].Top();
  }
  FRects = std::move(Out);
  UpdateBounds();
}

bool TRegion::Contains(int X, int Y) const {
  // Bottoms never decrease along the list, so the first rectangle ending below Y starts
  // the only band that can hold row Y.
  auto Band =
      std::upper_bound(FRects.begin(), FRects.end(), Y, [](int V, const TRect& R) { return V < R.Bottom; });
  if (Band == FRects.end() || Band->Top > Y) return false;
  int Top = Band->Top;
  auto BandEnd = std::find_if(Band, FRects.end(), [Top](const TRect& R) { return R.Top != Top; });
  auto After = std::upper_bound(Band, BandEnd, X, [](int V, const TRect& R) { return V < R.Left; });
  if (After == Band) return false;
  return X < std::prev(After)->Right;
}

std::vector<std::uint8_t> TRegion::Mask(int W, int H) const {
  if (W <= 0 || H <= 0) return {};
  std::vector<std::uint8_t> Out(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), 0);
  for (const TRect& R : FRects) {
    int L = std::max(R.Left, 0), Rt = std::min(R.Right, W);
    int T = std::max(R.Top, 0), B = std::min(R.Bottom, H);
    if (L >= Rt) continue;
    for (int Y = T; Y < B; ++Y)
      std::memset(Out.data() + static_cast<std::size_t>(Y) * W + L, 1, static_cast<std::size_t>(Rt - L));
  }
  return Out;
}

void TRegion::UpdateBounds() {
  if (FRects.empty()) {
    FBounds = TRect{0, 0, 0, 0};
    return;
  }
  TRect B{FRects.front().Left, FRects.front().Top, FRects.front().Right, FRects.back().Bottom};
  for (const TRect& R : FRects) {
    B.Left = std::min(B.Left, R.Left);
    B.Right = std::max(B.Right, R.Right);
  }
  FBounds = B;
}
