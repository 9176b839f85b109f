#include "scoreboard.h"

#include <algorithm>

#include "dxdraws.h"
#include "scene.h"
#include "scorebox.h"
#include "vclfonts.h"
#include "vclgraphics.h"

namespace {

constexpr int BoardWidth = 178;
constexpr int BoardHeight = 356;
constexpr int HeadingTop = 4, HeadingHeight = 22;
constexpr int PlatesTop = ScorePlatesTop, PlateStep = ScorePlateStep, PlateHeight = ScorePlateHeight;
constexpr int PlateLeft = ScorePlateLeft, PlateRight = ScorePlateRight;

// Colours of the content style, as the canvas takes them (0x00BBGGRR).
constexpr TColor Abyss = 0x3C1F0A;    // #0A1F3C
constexpr TColor Sea = 0x8C6E1C;      // #1C6E8C
constexpr TColor Foam = 0xFBFBE6;     // #E6FBFB
constexpr TColor Shallow = 0xF3EFBF;  // #BFEFF3, between foam and aqua
constexpr TColor Sun = 0x57C8FF;      // #FFC857
// The second line's grey-blue, darker than the shell's metal so that it reads on every ground
// of the plates: 7.3:1 on foam, 6.3:1 between foam and aqua, 5.1:1 on the lit sun.
constexpr TColor Slate = 0x66553D;  // #3D5566

// Where a plate's text stands, from the plate's top left. The picked plate's double rim
// takes the two pixels inside its edge all round, so text keeps to the rows and columns
// within: the place number ends at RankRight; the name and "Lv N" start at TextLeft; the
// name ends before the play mark, which stands at MarkLeft; the score ends at ScoreRight.
// Each line's capitals rest on a baseline, the rows below holding only descenders (and,
// on the second line, the separators' tails) clear of the rim.
constexpr int RankRight = 22, TextLeft = 25, MarkLeft = ScorePlateRight - ScorePlateLeft - 9;
constexpr int NameRight = MarkLeft - 3, ScoreRight = ScorePlateRight - ScorePlateLeft - 4;
constexpr int NameBaseline = 13, SecondBaseline = 25;
// Type sizes a name or score may shrink to, to fit its room.
constexpr int LargestSize = 10, SmallestSize = 7;

// A small play mark (a triangle pointing right, 5 by 9 pixels) with its top left at (X, Y).
void PlayMark(SDL_Surface* S, int X, int Y, TColor Colour) {
  // Red sits in the low byte: 0x57C8FF splits into red FF, green C8 and blue 57.
  const Uint32 Pixel = SDL_MapRGB(S->format, Colour & 0xFF, (Colour >> 8) & 0xFF, (Colour >> 16) & 0xFF);
  for (int Column = 0; Column < 5; ++Column) {
    SDL_Rect Line{X + Column, Y + Column, 1, 9 - 2 * Column};
    SDL_FillRect(S, &Line, Pixel);
  }
}

// Sets the panels' font in Colour at the largest size from LargestSize down to SmallestSize
// at which Text fits in Room pixels, and returns the text to draw: Text itself, or, where it
// does not fit even at the smallest size, as much of it as fits before "...".
std::string FitText(TCanvas& Canvas, const std::string& Text, int Room, TColor Colour) {
  SetPanelFont(Canvas, Colour);
  for (int Size = LargestSize; Size >= SmallestSize; --Size) {
    Canvas.Font.SetSize(Size);
    if (Canvas.TextWidth(Text) <= Room) return Text;
  }
  std::string Cut = Text;
  while (!Cut.empty() && Canvas.TextWidth(Cut + "...") > Room) {
    // A whole character at a time: a locale's thousands separator may take several bytes.
    while (!Cut.empty() && (static_cast<unsigned char>(Cut.back()) & 0xC0) == 0x80) Cut.pop_back();
    if (!Cut.empty()) Cut.pop_back();
  }
  return Cut + "...";
}

// Text with its capitals resting on the row above Baseline (plate pixels from Top), whatever
// size the font has.
void TextOnBaseline(TCanvas& Canvas, int X, int Top, int Baseline, const std::string& Text) {
  Canvas.TextOut(X, Top + Baseline - TTF_FontAscent(AcquireFont(Canvas.Font)), Text);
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
                       TGameType GameType, int Highlight, int Cursor, std::uint16_t Replays) {
  if (!Dest) return;
  if (Highlight < 0 || Highlight >= int(ScoreEntryCount)) Highlight = -1;
  if (Cursor < 0 || Cursor >= int(ScoreEntryCount)) Cursor = -1;
  if (!FPicture || FBackground != &Background || FTable != Table || FGameType != GameType ||
      FHighlight != Highlight || FCursor != Cursor || FReplays != Replays)
    Render(Background, Table, GameType, Highlight, Cursor, Replays);
  SDL_Rect Where{0, 0, BoardWidth, BoardHeight};
  SDL_BlitSurface(FPicture->Surface(), nullptr, Dest, &Where);
}

void TScoreBoard::DrawTextOver(SDL_Surface* Dest) const {
  if (!Dest || !FText) return;
  SDL_Rect Where{0, 0, BoardWidth, BoardHeight};
  SDL_BlitSurface(FText.get(), nullptr, Dest, &Where);
}

void TScoreBoard::MakeTextLayer(SDL_Surface* Ground) {
  SDL_Surface* S = FPicture->Surface();
  if (!FText)
    FText.reset(SDL_CreateRGBSurfaceWithFormat(0, BoardWidth, BoardHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!FText) return;
  SDL_SetSurfaceBlendMode(FText.get(), SDL_BLENDMODE_BLEND);
  SDL_FillRect(FText.get(), nullptr, 0);
  // Without the grounds to tell the text from, the layer stays empty: the sprites swim in
  // front of the text as they would over any picture.
  if (!Ground || SDL_LockSurface(S) != 0) return;
  // Every pixel that the text or a play mark changed, and the pixels around it, which keep
  // their plate's ground: a fish in front shows round the letters, never through them.
  auto At = [](SDL_Surface* Of, int X, int Y) {
    return static_cast<const Uint32*>(Of->pixels)[Y * (Of->pitch / 4) + X];
  };
  Uint32* Text = static_cast<Uint32*>(FText->pixels);
  const int TextPitch = FText->pitch / 4;
  for (int Y = 0; Y < BoardHeight; ++Y)
    for (int X = 0; X < BoardWidth; ++X) {
      if (At(S, X, Y) == At(Ground, X, Y)) continue;
      for (int Ny = std::max(Y - 1, 0); Ny <= std::min(Y + 1, BoardHeight - 1); ++Ny)
        for (int Nx = std::max(X - 1, 0); Nx <= std::min(X + 1, BoardWidth - 1); ++Nx) {
          Uint8 Red, Green, Blue;
          SDL_GetRGB(At(S, Nx, Ny), S->format, &Red, &Green, &Blue);
          Text[Ny * TextPitch + Nx] = SDL_MapRGBA(FText->format, Red, Green, Blue, 255);
        }
    }
  SDL_UnlockSurface(S);
}

void TScoreBoard::Render(const TPictureCollectionItem& Background, const TScoreTable& Table,
                         TGameType GameType, int Highlight, int Cursor, std::uint16_t Replays) {
  FBackground = &Background;
  FTable = Table;
  FGameType = GameType;
  FHighlight = Highlight;
  FCursor = Cursor;
  FReplays = Replays;
  if (!FPicture) FPicture = std::make_unique<TBitmap>(BoardWidth, BoardHeight);
  SDL_Surface* S = FPicture->Surface();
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
    Plate(C, R, I == Highlight ? Sun : (I % 2 == 0 ? Foam : Shallow), I == Highlight ? Abyss : Sea);
    if (I == Cursor) {
      // The entry picked to watch: a dark double rim.
      C.Brush.Color = Abyss;
      C.FrameRect(TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1});
      C.FrameRect(TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2});
    }
  }
  // The plates' grounds as they stand, before any text: what the text layer is told from.
  SurfacePtr Ground(SDL_DuplicateSurface(S));

  for (int I = 0; I < int(ScoreEntryCount); ++I) {
    const SDL_Rect P = PlateRect(I);
    const int L = P.x, T = P.y;
    const TScoreEntry E = ReadScoreEntry(Table, std::size_t(I));
    const bool Empty = IsEmptyPlace(E, GameType);
    if (!Empty && (Replays >> I) & 1) PlayMark(S, L + MarkLeft, T + 3, I == Highlight ? Abyss : Sea);
    SetPanelFont(C, clBlack);
    const std::string Rank = std::to_string(I + 1) + ".";
    TextOnBaseline(C, L + RankRight - C.TextWidth(Rank), T, NameBaseline, Rank);
    if (Empty) {
      SetPanelFont(C, Slate);
      TextOnBaseline(C, L + TextLeft, T, NameBaseline, "- - -");
      continue;
    }
    const std::string Name = FitText(C, PrintableName(E.Name), NameRight - TextLeft, clBlack);
    TextOnBaseline(C, L + TextLeft, T, NameBaseline, Name);
    SetPanelFont(C, Slate);
    const std::string Level = "Lv " + std::to_string(E.Level);
    TextOnBaseline(C, L + TextLeft, T, SecondBaseline, Level);
    const int ScoreLeft = TextLeft + C.TextWidth(Level) + 6;
    const std::string Score =
        FitText(C, FormatThousands(E.Score, Separator), ScoreRight - ScoreLeft, clBlack);
    TextOnBaseline(C, L + ScoreRight - C.TextWidth(Score), T, SecondBaseline, Score);
  }
  MakeTextLayer(Ground.get());
}
