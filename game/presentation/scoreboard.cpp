/*
 * Keeps the high-score board as one cached bitmap and copies it to the destination on each Draw.
 * Draw first folds out-of-range places to -1, then compares the rest of its arguments with the
 * values stored by the last Render and calls Render only when one differs. Render stores those
 * values, paints the background and heading, and then paints the plates from top to bottom. Fills,
 * frames and text share one canvas, so the order of brush and font settings matters.
 */
#include "scoreboard.h"

#include "dxdraws.h"
#include "scene.h"
#include "scorebox.h"
#include "vclgraphics.h"

namespace {

constexpr int BoardWidth = 178;
constexpr int BoardHeight = 356;
constexpr int HeadingTop = 4, HeadingHeight = 22;
constexpr int PlatesTop = ScorePlatesTop, PlateStep = ScorePlateStep, PlateHeight = ScorePlateHeight;
constexpr int PlateLeft = ScorePlateLeft, PlateRight = ScorePlateRight;

// Colours of the content style, as the canvas takes them (0x00BBGGRR).
constexpr TColor Abyss = 0x3C1F0A;  // #0A1F3C
constexpr TColor Sea = 0x8C6E1C;    // #1C6E8C
constexpr TColor Foam = 0xFBFBE6;   // #E6FBFB
constexpr TColor Shallow = 0xF3EFBF;  // #BFEFF3, between foam and aqua
constexpr TColor Sun = 0x57C8FF;    // #FFC857
constexpr TColor Metal = 0x8C7A5E;  // #5E7A8C

// A small play mark (a triangle pointing right, 5 by 9 pixels) with its top left at (X, Y).
void PlayMark(SDL_Surface* S, int X, int Y, TColor Colour) {
  // Red sits in the low byte: 0x57C8FF splits into red FF, green C8 and blue 57.
  const Uint32 Pixel = SDL_MapRGB(S->format, Colour & 0xFF, (Colour >> 8) & 0xFF, (Colour >> 16) & 0xFF);
  for (int Column = 0; Column < 5; ++Column) {
    SDL_Rect Line{X + Column, Y + Column, 1, 9 - 2 * Column};
    SDL_FillRect(S, &Line, Pixel);
  }
}

void Plate(TCanvas& Canvas, const TRect& R, TColor Fill, TColor Rim) {
  // Text drawn before through SetPanelFont leaves the brush clear, so it is made solid again
  // before filling.
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = Fill;
  Canvas.FillRect(R);
  Canvas.Brush.Color = Rim;
  Canvas.FrameRect(R);
}

}  // namespace

// Defined here because the header only declares TBitmap, and unique_ptr needs the full type to
// delete it.
TScoreBoard::TScoreBoard() = default;
TScoreBoard::~TScoreBoard() = default;

SDL_Rect TScoreBoard::PlateRect(int Index) {
  return SDL_Rect{PlateLeft, PlatesTop + Index * PlateStep, PlateRight - PlateLeft, PlateHeight};
}

void TScoreBoard::Draw(SDL_Surface* Dest, const TPictureCollectionItem& Background, const TScoreTable& Table,
                       std::uint8_t GameType, int Highlight, int Cursor, std::uint16_t Replays) {
  if (!Dest) return;
  // Makes every out-of-range value equal to -1, so that 10 and 42 do not count as different looks
  // and cause a new rendering.
  if (Highlight < 0 || Highlight >= int(ScoreEntryCount)) Highlight = -1;
  if (Cursor < 0 || Cursor >= int(ScoreEntryCount)) Cursor = -1;
  // The background is compared by address and the table by value; a missing picture forces the
  // first Render, which creates FPicture for the copy below.
  if (!FPicture || FBackground != &Background || FTable != Table || FGameType != GameType ||
      FHighlight != Highlight || FCursor != Cursor || FReplays != Replays)
    Render(Background, Table, GameType, Highlight, Cursor, Replays);
  SDL_Rect Where{0, 0, BoardWidth, BoardHeight};
  SDL_BlitSurface(FPicture->Surface(), nullptr, Dest, &Where);
}

void TScoreBoard::Render(const TPictureCollectionItem& Background, const TScoreTable& Table,
                         std::uint8_t GameType, int Highlight, int Cursor, std::uint16_t Replays) {
  FBackground = &Background;
  FTable = Table;
  FGameType = GameType;
  FHighlight = Highlight;
  FCursor = Cursor;
  FReplays = Replays;
  if (!FPicture) FPicture = std::make_unique<TBitmap>(BoardWidth, BoardHeight);
  SDL_Surface* S = FPicture->Surface();
  // Covers the previous rendering first, since the bitmap is reused.
  SDL_FillRect(S, nullptr, SDL_MapRGB(S->format, 0x0E, 0x3A, 0x5F));
  Background.Draw(S, 0, 0, 0);
  // The copy to the playfield replaces its pixels whole.
  SDL_SetSurfaceBlendMode(S, SDL_BLENDMODE_NONE);

  TCanvas& C = *FPicture->Canvas();
  Plate(C, TRect{PlateLeft, HeadingTop, PlateRight, HeadingTop + HeadingHeight}, Sea, Abyss);
  SetPanelFont(C, Foam);
  const std::string Heading = std::string("HIGH SCORES  ") + DefaultScoreName(GameType);
  C.TextOut((BoardWidth - C.TextWidth(Heading)) / 2, HeadingTop + 3, Heading);

  const std::string Separator = UserThousandSeparator();
  for (int I = 0; I < int(ScoreEntryCount); ++I) {
    const SDL_Rect P = PlateRect(I);
    const TRect R{P.x, P.y, P.x + P.w, P.y + P.h};
    const TScoreEntry E = ReadScoreEntry(Table, std::size_t(I));
    const bool Empty = IsEmptyPlace(E, GameType);
    Plate(C, R, I == Highlight ? Sun : (I % 2 == 0 ? Foam : Shallow), I == Highlight ? Abyss : Sea);
    if (I == Cursor) {
      // The entry picked to watch: a dark double rim.
      C.Brush.Color = Abyss;
      C.FrameRect(TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1});
      C.FrameRect(TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2});
    }
    // Replays 5 (binary 101) marks places 0 and 2, unless they are empty.
    if (!Empty && (Replays >> I) & 1) PlayMark(S, R.Right - 11, R.Top + 3, I == Highlight ? Abyss : Sea);
    SetPanelFont(C, clBlack);
    const std::string Rank = std::to_string(I + 1) + ".";
    // Right-aligned, so that "1." and "10." both end 20 pixels from the plate's left edge.
    C.TextOut(R.Left + 20 - C.TextWidth(Rank), R.Top + 1, Rank);
    if (Empty) {
      SetPanelFont(C, Metal);
      C.TextOut(R.Left + 24, R.Top + 1, "- - -");
      continue;
    }
    C.TextOut(R.Left + 24, R.Top + 1, PrintableName(E.Name));
    SetPanelFont(C, Metal);
    C.TextOut(R.Left + 24, R.Top + 15, "Lv " + std::to_string(E.Level));
    SetPanelFont(C, clBlack);
    const std::string Score = FormatThousands(E.Score, Separator);
    C.TextOut(R.Right - 4 - C.TextWidth(Score), R.Top + 15, Score);
  }
}
