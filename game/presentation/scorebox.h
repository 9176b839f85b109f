// The score, level and temperature panels. The score and level panels are also where the
// game keeps its score and level: the play turn reads them back and sets new values through
// the clamping setters, each of which repaints its panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gamemode.h"
#include "score.h"

class TImage;
class TBitmap;
class TBinList;
class TCanvas;

constexpr int MinPanelLevel = 1;
constexpr int MaxPanelLevel = 3;
constexpr int MaxPanelTemperature = 100;

// The score as the panel shows it: grouped by thousands with Separator, no decimals.
std::string FormatThousands(long long Value, const std::string& Separator);
// The user's thousands separator from the locale (LC_ALL, LC_NUMERIC, LANG); "," when the
// locale names none or it cannot be shown.
std::string UserThousandSeparator();
// The gauge's level line for a picture H pixels high: H - round(H * Temperature / 100),
// rounded to nearest with halves to even.
int GaugeLevelLine(int H, int Temperature);
// The number panels' font on Canvas: "arial" bold 10 pt at 96 pixels per inch, in Colour
// (black on the panels), drawn without a background.
void SetPanelFont(TCanvas& Canvas, std::uint32_t Colour = 0);

// Shared by the two number panels: the panel picture with a number centred on it.
class TNumberBox {
 public:
  virtual ~TNumberBox();
  TNumberBox(const TNumberBox&) = delete;
  TNumberBox& operator=(const TNumberBox&) = delete;
  // Paints the panel picture, then (except on the title screen) the number.
  void Redraw();

 protected:
  TNumberBox(TImage* ImageControl, TBinList& Items, const std::string& ItemName, const IGameModeSource& Mode);
  virtual std::string Text() const = 0;

 private:
  TImage* FImageControl;
  const IGameModeSource& FMode;
  std::unique_ptr<TBitmap> FPanelBitmap;
};

// On "scoreimg", picture "frscorebox": the score, 0 to 999,999,999.
class TScoreBox : public TNumberBox {
 public:
  TScoreBox(TImage* ImageControl, TBinList& Items, const IGameModeSource& Mode);
  int Score() const { return FScore; }
  // Below 0 stores 0, above 999,999,999 stores 999,999,999; then repaints.
  void SetScore(long long Value);

 protected:
  std::string Text() const override;

 private:
  int FScore = 0;
};

// On "levelimg", picture "frlevelbox": the level, 1 to 3.
class TLevelBox : public TNumberBox {
 public:
  TLevelBox(TImage* ImageControl, TBinList& Items, const IGameModeSource& Mode);
  int Level() const { return FLevel; }
  // Below 1 stores 1, above 3 stores 3; then repaints.
  void SetLevel(int Value);

 protected:
  std::string Text() const override;

 private:
  std::uint8_t FLevel = 1;
};

// On "tempimg", pictures "frtemplow" and "frtemphigh": the temperature gauge, 0 to 100 percent.
class TTempBox {
 public:
  TTempBox(TImage* ImageControl, TBinList& Items, const IGameModeSource& Mode);
  ~TTempBox();
  TTempBox(const TTempBox&) = delete;
  TTempBox& operator=(const TTempBox&) = delete;

  int Temperature() const { return FTemperature; }
  // Above 100 stores 100 (below 0 stores 0); then repaints.
  void SetTemperature(int Value);
  // Paints the base picture, then (except on the title screen) the full-heat picture from
  // the bottom up to the level line and a dotted red line on it.
  void Redraw();

 private:
  TImage* FImageControl;
  const IGameModeSource& FMode;
  std::uint8_t FTemperature = 0;
  std::unique_ptr<TBitmap> FLowBitmap;
  std::unique_ptr<TBitmap> FHighBitmap;
};
