#include "boarddraw.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dxdraws.h"
#include "moves.h"

void DrawBoard(SDL_Surface* Back, const TPictureCollectionItem& Block, const TBoard& Board, int Mask) {
  for (int r = 0; r < BoardRows; ++r)
    for (int c = 0; c < BoardColumns; ++c) {
      const TBoardCell& Cell = Board.At(c, r);
      // Colour 0 has no pattern: it would give index -1 below.
      if (Cell.Colour == 0) continue;
      if (Cell.Mark == 0 || (Cell.Mark & Mask) != 0)
        Block.Draw(Back, CellPixelX(c), CellPixelY(r), Cell.Colour - 1);
    }
}

void DrawPiece(SDL_Surface* Back, const TPictureCollectionItem& Block, const TBlock& Piece, int X, int Y) {
  const TOffset At = Piece.Offsets[0];
  for (int cy = 0; cy < Piece.Height; ++cy)
    for (int cx = 0; cx < Piece.Width; ++cx) {
      // A space is a gap in the piece's grid; '3' gives pattern 2.
      char Ch = PieceCell(Piece, cx, cy);
      if (Ch != ' ') Block.Draw(Back, CellPixelX(X + At.X + cx), CellPixelY(Y + At.Y + cy), Ch - '1');
    }
}

int LandingRow(const TBoard& Board, const TBlock& Piece, int X, int Y) {
  if (!PieceFits(Board, Piece, X, Y)) return Y;
  // Every row below the board is outside it, so the piece stops within BoardRows steps.
  int Row = Y;
  while (Row < Y + BoardRows && PieceFits(Board, Piece, X, Row + 1)) ++Row;
  return Row;
}

TBoardCells PieceCells(const TBlock& Piece, int X, int Y) {
  TBoardCells Cells{};
  const TOffset At = Piece.Offsets[0];
  for (int cy = 0; cy < Piece.Height; ++cy)
    for (int cx = 0; cx < Piece.Width; ++cx) {
      const int Column = X + At.X + cx, Row = Y + At.Y + cy;
      if (PieceCell(Piece, cx, cy) != ' ' && InBoard(Column, Row)) Cells[Row][Column] = true;
    }
  return Cells;
}

namespace {

// A glow over a set of cells, in three bands from the outline in: the outermost pixel, the
// one inside it, and the rest.
struct TGlowLook {
  std::uint32_t Rim;  // 0xRRGGBB
  int RimAlpha;
  std::uint32_t Inner;
  int InnerAlpha;
  std::uint32_t Fill;
  int FillAlpha;
};

constexpr std::uint32_t Foam = 0xE6FBFB, Aqua = 0x3FB8C6, Sun = 0xFFC857;
// Faint enough that the grid and the water show through: clearly no block.
constexpr TGlowLook ShadowLook{Foam, 230, Aqua, 150, Foam, 46};
// Bright enough to tell at a glance which blocks go, without any change from frame to frame.
constexpr TGlowLook HighlightLook{Sun, 255, Sun, 150, Foam, 96};

// Mixes Colour into the pixel at (X, Y) of Back with Alpha out of 255 (the surface is
// locked and (X, Y) inside its clip rectangle).
void BlendPixel(SDL_Surface* Back, int X, int Y, std::uint32_t Colour, int Alpha) {
  auto* Pixel = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(Back->pixels) +
                                                 static_cast<std::ptrdiff_t>(Y) * Back->pitch) +
                X;
  Uint8 R, G, B;
  SDL_GetRGB(*Pixel, Back->format, &R, &G, &B);
  auto Mix = [Alpha](int From, int To) {
    return static_cast<Uint8>((From * (255 - Alpha) + To * Alpha + 127) / 255);
  };
  *Pixel = SDL_MapRGB(Back->format, Mix(R, (Colour >> 16) & 0xFF), Mix(G, (Colour >> 8) & 0xFF),
                      Mix(B, Colour & 0xFF));
}

// Draws the glow over Cells as one shape: neighbouring cells join across the board's
// one-pixel gap between tiles, and the shape's outer corners are rounded like the tiles'.
void DrawGlow(SDL_Surface* Back, const TBoardCells& Cells, const TGlowLook& Look) {
  if (!Back || Back->format->BytesPerPixel != 4) return;
  int C0 = BoardColumns, C1 = -1, R0 = BoardRows, R1 = -1;
  for (int r = 0; r < BoardRows; ++r)
    for (int c = 0; c < BoardColumns; ++c)
      if (Cells[r][c]) {
        C0 = std::min(C0, c), C1 = std::max(C1, c);
        R0 = std::min(R0, r), R1 = std::max(R1, r);
      }
  if (C1 < 0) return;
  auto Has = [&](int c, int r) { return InBoard(c, r) && Cells[r][c]; };
  const int Tile = CellPitch - 1;  // a tile leaves the last row and column of its cell clear
  const int W = (C1 - C0 + 1) * CellPitch - 1, H = (R1 - R0 + 1) * CellPitch - 1;
  std::vector<std::uint8_t> In(static_cast<std::size_t>(W) * H, 0);
  auto At = [&](int x, int y) -> std::uint8_t& { return In[static_cast<std::size_t>(y) * W + x]; };
  auto Inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H && At(x, y) != 0; };
  auto Fill = [&](int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) At(x, y) = 1;
  };
  for (int r = R0; r <= R1; ++r)
    for (int c = C0; c <= C1; ++c) {
      if (!Cells[r][c]) continue;
      const int x0 = (c - C0) * CellPitch, y0 = (r - R0) * CellPitch;
      Fill(x0, y0, Tile, Tile);
      if (Has(c + 1, r)) Fill(x0 + Tile, y0, 1, Tile);
      if (Has(c, r + 1)) Fill(x0, y0 + Tile, Tile, 1);
      if (Has(c + 1, r) && Has(c, r + 1) && Has(c + 1, r + 1)) Fill(x0 + Tile, y0 + Tile, 1, 1);
    }
  // Two passes take the outer corners' pixels off: a pixel open both across and up or down.
  for (int Pass = 0; Pass < 2; ++Pass) {
    std::vector<std::size_t> Off;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (At(x, y) && (!Inside(x - 1, y) || !Inside(x + 1, y)) && (!Inside(x, y - 1) || !Inside(x, y + 1)))
          Off.push_back(static_cast<std::size_t>(y) * W + x);
    for (std::size_t I : Off) In[I] = 0;
  }
  // How far a pixel lies inside the shape: 1 on the outline, 2 just inside, 3 beyond.
  auto Depth = [&](int x, int y) {
    for (int D = 1; D <= 2; ++D)
      for (int dy = -D; dy <= D; ++dy)
        for (int dx = -D; dx <= D; ++dx)
          if (!Inside(x + dx, y + dy)) return D;
    return 3;
  };
  const int Left = CellPixelX(C0), Top = CellPixelY(R0);
  const SDL_Rect& Clip = Back->clip_rect;
  const bool Lock = SDL_MUSTLOCK(Back) && SDL_LockSurface(Back) == 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (!At(x, y)) continue;
      const int PX = Left + x, PY = Top + y;
      if (PX < Clip.x || PY < Clip.y || PX >= Clip.x + Clip.w || PY >= Clip.y + Clip.h) continue;
      switch (Depth(x, y)) {
        case 1:
          BlendPixel(Back, PX, PY, Look.Rim, Look.RimAlpha);
          break;
        case 2:
          BlendPixel(Back, PX, PY, Look.Inner, Look.InnerAlpha);
          break;
        default:
          BlendPixel(Back, PX, PY, Look.Fill, Look.FillAlpha);
          break;
      }
    }
  if (Lock) SDL_UnlockSurface(Back);
}

}  // namespace

void DrawShadow(SDL_Surface* Back, const TBoard& Board, const TBlock& Piece, int X, int Y) {
  const int Landing = LandingRow(Board, Piece, X, Y);
  if (Landing == Y) return;
  TBoardCells Cells = PieceCells(Piece, X, Landing);
  const TBoardCells Covered = PieceCells(Piece, X, Y);
  for (int r = 0; r < BoardRows; ++r)
    for (int c = 0; c < BoardColumns; ++c) Cells[r][c] = Cells[r][c] && !Covered[r][c];
  DrawGlow(Back, Cells, ShadowLook);
}

void DrawMarkedHighlight(SDL_Surface* Back, const TBoard& Board) {
  TBoardCells Cells{};
  for (int r = 0; r < BoardRows; ++r)
    for (int c = 0; c < BoardColumns; ++c) {
      const TBoardCell& Cell = Board.At(c, r);
      Cells[r][c] = Cell.Colour != EmptyColour && Cell.Mark != 0;
    }
  DrawGlow(Back, Cells, HighlightLook);
}
