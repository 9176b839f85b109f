/*
 * Paints the next-piece panel from bitmaps prepared once in the constructor. The strip is cut
 * there into seven separate blocks, so that Draw only has to pick one by the piece's character.
 * SetPiece stores a copy and repaints at once, while the game mode is asked for again on each
 * Draw.
 */
#include "nextbox.h"

#include "panelitems.h"
#include "vclcontrols.h"
#include "vclgraphics.h"

TNextBox::TNextBox(TImage* Image, TBinList& Items, const IGameModeSource& Mode)
    : FImage(Image), FMode(Mode), FBackground(std::make_unique<TBitmap>()) {
  LoadPanelBitmap(Items, "frnextbox", *FBackground);
  TBitmap Strip;
  LoadPanelBitmap(Items, "frsmallblock", Strip);
  for (int i = 0; i < 7; ++i) {
    auto Block = std::make_unique<TBitmap>(SmallBlockSize, SmallBlockSize);
    int Left = i * SmallBlockSize;
    Block->Canvas()->CopyRect(Rect(0, 0, SmallBlockSize, SmallBlockSize), Strip.Canvas(),
                              Rect(Left, 0, Left + SmallBlockSize, SmallBlockSize));
    // Magenta pixels of the strip are left out when a block is drawn, so the background shows
    // around its shape.
    Block->SetTransparentColor(RGBColor(255, 0, 255));
    Block->SetTransparent(true);
    FSmallBlocks[static_cast<std::size_t>(i)] = std::move(Block);
  }
}

TNextBox::~TNextBox() = default;

void TNextBox::SetPiece(const TBlock& Piece) {
  FPiece = Piece;
  Draw();
}

void TNextBox::Draw() {
  TCanvas* Canvas = FImage->Canvas();
  Canvas->Draw(0, 0, *FBackground);
  TGameMode Mode = FMode.CurrentGameMode();
  // The background is already painted here, so returning also wipes an earlier piece.
  if (Mode == gmTitle || Mode == gmWin) return;
  // The panel centres the cell grid itself; the piece's offsets play no part here.
  int X0 = (FBackground->Width() - FPiece.Width * SmallBlockSize) / 2;
  // On a picture 90 high, a piece two cells high starts at (90 - 30) / 2 = 30.
  int Y0 = (FBackground->Height() - FPiece.Height * SmallBlockSize) / 2;
  for (int cy = 0; cy < FPiece.Height; ++cy)
    for (int cx = 0; cx < FPiece.Width; ++cx) {
      char Ch = PieceCell(FPiece, cx, cy);
      if (Ch == ' ') continue;
      Canvas->Draw(X0 + cx * SmallBlockSize, Y0 + cy * SmallBlockSize,
                   *FSmallBlocks[static_cast<std::size_t>(Ch - '1')]);
    }
}
