// The about box.

#include "aboutsh.h"

TAboutBox::TAboutBox(TComponent* AOwner, TBinList& Items) : TShapeForm(AOwner) {
  dialogparts::SetUpDialog(*this, "fraboutsh", "About", 265, 260);

  SkinImage = dialogparts::MakeSkinImage(*this, Items, "fraboutsh");
  closebut = dialogparts::MakeButton(*this, "closebut", "DLGCLOSE", 231, 8, false, "Close");
  okbut = dialogparts::MakeButton(*this, "okbut", "ABOUTOK", 155, 226, true);

  closebut->OnClick = [this](TObject* S) { closebutClick(S); };
  okbut->OnClick = [this](TObject* S) { okbutClick(S); };
  OnKeyPress = [this](TObject* S, char32_t& Key) { FormKeyPress(S, Key); };
}

TAboutBox::~TAboutBox() {
  // Cleared only while it still points to this box, so another box registered there stays.
  if (Dialogs && Dialogs->AboutBox == this) Dialogs->AboutBox = nullptr;
}

void TAboutBox::Execute() {
  if (Visible()) return;
  // Placed and shaped at each showing, before it is known whether an answer source takes over.
  dialogparts::CentreAndShape(*this, SkinImage);
  if (IDialogAnswers* Answers = DialogAnswers(Dialogs))
    Answers->DialogShown("about");
  else
    ShowModal();
}

void TAboutBox::FormKeyPress(TObject*, char32_t& Key) { dialogparts::CloseOnEscOrEnter(*this, Key); }

void TAboutBox::okbutClick(TObject*) { Close(); }

void TAboutBox::closebutClick(TObject*) { Close(); }

bool TAboutBox::PadInput(TPadButton Button, bool Down, bool Repeat) {
  // Only a fresh press of A or B closes the box; a release, a repeat or another button returns
  // false.
  if (!Down || Repeat || (Button != TPadButton::A && Button != TPadButton::B)) return false;
  // The handler ignores its sender, so the box can pass itself.
  okbutClick(this);
  return true;
}
