/*
 * Paints the score, level and temperature panels onto their image controls. A setter clamps its
 * value, stores it and repaints at once; on the title screen a repaint stops after the panel's
 * picture. Score and level share one repaint, which centres whatever their Text returns, while the
 * temperature panel builds a gauge from two pictures. The number formatting and panel font here
 * also serve the playfield's score table.
 */
#include "scorebox.h"

#include <algorithm>
#include <cmath>

#include "config.h"
#include "panelitems.h"
#include "sysinfo.h"
#include "vclcontrols.h"
#include "vclgraphics.h"

std::string FormatThousands(long long Value, const std::string& Separator) {
  bool Negative = Value < 0;
  // Negating in unsigned arithmetic keeps the lowest long long valid, whose magnitude does not fit
  // the signed type.
  unsigned long long Magnitude = Negative ? 0ull - static_cast<unsigned long long>(Value) : Value;
  std::string Digits = std::to_string(Magnitude);
  std::string Out;
  for (std::size_t i = 0; i < Digits.size(); ++i) {
    // A separator goes in wherever the digits still to come are a multiple of three. For 1234567
    // that is before index 1 (6 left) and index 4 (3 left), giving 1,234,567 with a comma.
    if (i > 0 && (Digits.size() - i) % 3 == 0) Out += Separator;
    Out += Digits[i];
  }
  return Negative ? "-" + Out : Out;
}

std::string UserThousandSeparator() {
  // The user's own, as UTF-8; a comma where the system gives none that can be shown.
  std::string Separator = LocaleThousandSeparator();
  return Separator.empty() ? std::string(",") : Separator;
}

int GaugeLevelLine(int H, int Temperature) {
  // The result is a distance from the top: temperature 0 gives H, an empty gauge, and 100 gives 0,
  // a full one. With H 90 and temperature 25, 22.5 rounds to 22 and the line is at 68.
  long double Filled = static_cast<long double>(H) * (static_cast<long double>(Temperature) / 100.0L);
  // nearbyint rounds in the default mode: to nearest, halves to even.
  return H - static_cast<int>(std::nearbyint(Filled));
}

// Resets size and style too, so a caller wanting another size must set it after this call.
void SetPanelFont(TCanvas& Canvas, std::uint32_t Colour) {
  Canvas.Brush.Style = bsClear;
  Canvas.Font.SetPixelsPerInch(96);
  Canvas.Font.SetColor(Colour);
  Canvas.Font.SetName(PanelFontName);
  Canvas.Font.SetSize(10);
  Canvas.Font.SetStyle(TFontStyles{fsBold});
}

TNumberBox::TNumberBox(TImage* ImageControl, TBinList& Items, const std::string& ItemName,
                       const IGameModeSource& Mode)
    : FImageControl(ImageControl), FMode(Mode), FPanelBitmap(std::make_unique<TBitmap>()) {
  // Painting is left to the derived constructors, because a virtual call to Text from here would
  // not reach their versions.
  LoadPanelBitmap(Items, ItemName, *FPanelBitmap);
}

TNumberBox::~TNumberBox() = default;

void TNumberBox::Redraw() {
  TCanvas& Canvas = *FImageControl->Canvas();
  Canvas.Draw(0, 0, *FPanelBitmap);
  if (FMode.CurrentGameMode() == gmTitle) return;
  SetPanelFont(Canvas);
  std::string S = Text();
  Canvas.TextOut((FPanelBitmap->Width() - Canvas.TextWidth(S)) / 2, 7, S);
}

TScoreBox::TScoreBox(TImage* ImageControl, TBinList& Items, const IGameModeSource& Mode)
    : TNumberBox(ImageControl, Items, "frscorebox", Mode) {
  Redraw();
}

void TScoreBox::SetScore(long long Value) {
  FScore = static_cast<int>(std::clamp<long long>(Value, 0, MaxScore));
  Redraw();
}

std::string TScoreBox::Text() const { return FormatThousands(FScore, UserThousandSeparator()); }

TLevelBox::TLevelBox(TImage* ImageControl, TBinList& Items, const IGameModeSource& Mode)
    : TNumberBox(ImageControl, Items, "frlevelbox", Mode) {
  Redraw();
}

void TLevelBox::SetLevel(int Value) {
  // The clamp comes before the narrowing to eight bits; 300 cast directly would wrap to 44.
  FLevel = static_cast<std::uint8_t>(std::clamp(Value, MinPanelLevel, MaxPanelLevel));
  Redraw();
}

std::string TLevelBox::Text() const { return std::to_string(FLevel); }

TTempBox::TTempBox(TImage* ImageControl, TBinList& Items, const IGameModeSource& Mode)
    : FImageControl(ImageControl),
      FMode(Mode),
      FLowBitmap(std::make_unique<TBitmap>()),
      FHighBitmap(std::make_unique<TBitmap>()) {
  LoadPanelBitmap(Items, "frtemplow", *FLowBitmap);
  LoadPanelBitmap(Items, "frtemphigh", *FHighBitmap);
  Redraw();
}

TTempBox::~TTempBox() = default;

void TTempBox::SetTemperature(int Value) {
  FTemperature = static_cast<std::uint8_t>(std::clamp(Value, 0, MaxPanelTemperature));
  Redraw();
}

void TTempBox::Redraw() {
  TCanvas& Canvas = *FImageControl->Canvas();
  // The low picture covers the whole gauge first, which wipes the previous level and its line
  // before the new ones are drawn.
  Canvas.Draw(0, 0, *FLowBitmap);
  if (FMode.CurrentGameMode() == gmTitle) return;
  int W = FHighBitmap->Width(), H = FHighBitmap->Height();
  int Y = GaugeLevelLine(H, FTemperature);
  // The full-heat picture fills the gauge from the bottom up to the line.
  Canvas.CopyRect(Rect(0, Y, W, H), FHighBitmap->Canvas(), Rect(0, Y, W, H));
  Canvas.Brush.Style = bsClear;
  Canvas.Pen.Style = psDot;
  Canvas.Pen.Color = RGBColor(255, 0, 0);
  Canvas.MoveTo(2, Y);
  Canvas.LineTo(W, Y);
}
