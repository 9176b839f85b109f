// The about box.

#include "aboutsh.h"

tfraboutsh* fraboutsh = nullptr;

tfraboutsh::tfraboutsh(TComponent* AOwner, TBinList& Items) : TShapeForm(AOwner) {
  dialogparts::SetUpDialog(*this, "fraboutsh", "About", 265, 260);

  Image1 = dialogparts::MakeSkinImage(*this, Items, "fraboutsh");
  closebut = dialogparts::MakeButton(*this, "closebut", "DLGCLOSE", 231, 8, false, "Close");
  ShapeButton3 = dialogparts::MakeButton(*this, "ShapeButton3", "ABOUTOK", 155, 226, true);

  closebut->OnClick = [this](TObject* S) { closebutClick(S); };
  ShapeButton3->OnClick = [this](TObject* S) { ShapeButton3Click(S); };
  OnKeyPress = [this](TObject* S, char32_t& Key) { FormKeyPress(S, Key); };
}

tfraboutsh::~tfraboutsh() {
  if (fraboutsh == this) fraboutsh = nullptr;
}

void tfraboutsh::Execute() {
  if (Visible()) return;
  dialogparts::CentreAndShape(*this, Image1);
  if (IDialogAnswers* Answers = DialogAnswers())
    Answers->DialogShown("about");
  else
    ShowModal();
}

void tfraboutsh::FormKeyPress(TObject*, char32_t& Key) {
  if (Key == 27 || Key == 13) {  // Esc, Enter
    Key = 0;
    Close();
  }
}

void tfraboutsh::ShapeButton3Click(TObject*) { Close(); }

void tfraboutsh::closebutClick(TObject*) { Close(); }
