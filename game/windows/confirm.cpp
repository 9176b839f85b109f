// The question box.

#include "confirm.h"

// Builds a yes/no window and reduces every way of closing it to one bool. Ask clears Tag, then
// takes the answer from the answer source if one is set, or else runs the window modally. The Yes
// button, the Y key and pad A set Tag to 1 before Close; No, Esc and the close button just close,
// so the 0 stands and Ask returns false.
TConfirmBox::TConfirmBox(TComponent* AOwner, TBinList& Items) : TShapeForm(AOwner) {
  dialogparts::SetUpDialog(*this, "frconfirm", "Confirm", 265, 129);

  SkinImage = dialogparts::MakeSkinImage(*this, Items, "frconfirm");

  QuestionLabel = new TLabel(this);
  QuestionLabel->Name = "QuestionLabel";
  QuestionLabel->SetParent(this);
  QuestionLabel->SetLeft(63);
  QuestionLabel->SetTop(43);
  QuestionLabel->SetTransparent(true);
  QuestionLabel->Font().SetName("Arial");
  QuestionLabel->Font().SetHeight(-13);
  QuestionLabel->Font().SetStyle(TFontStyles{});
  QuestionLabel->Font().SetColor(clWindowText);
  QuestionLabel->SetAutoSize(true);

  yesbut = dialogparts::MakeButton(*this, "yesbut", "YES", 58, 89, false);
  nobut = dialogparts::MakeButton(*this, "nobut", "NO", 137, 89, false);
  closebut = dialogparts::MakeButton(*this, "closebut", "DLGCLOSE", 231, 8, false, "Close");

  yesbut->OnClick = [this](TObject* S) { yesbutClick(S); };
  nobut->OnClick = [this](TObject* S) { nobutClick(S); };
  closebut->OnClick = [this](TObject* S) { closebutClick(S); };
  OnKeyPress = [this](TObject* S, char32_t& Key) { FormKeyPress(S, Key); };
}

TConfirmBox::~TConfirmBox() {
  // A box made on its own has no set, and one that no longer holds the place must not empty it for
  // another.
  if (Dialogs && Dialogs->ConfirmBox == this) Dialogs->ConfirmBox = nullptr;
}

bool TConfirmBox::Ask(const std::string& Text) {
  // A question already on the screen keeps it; the second asker hears no.
  if (Visible()) return false;
  QuestionLabel->SetCaption(Text);
  // The box is reused, so a yes left from the last question would otherwise turn Esc into a yes.
  Tag = 0;
  dialogparts::CentreAndShape(*this, SkinImage);
  if (IDialogAnswers* Answers = DialogAnswers(Dialogs))
    Tag = Answers->AnswerQuestion(Text) ? 1 : 0;
  else
    ShowModal();
  return Tag == 1;
}

void TConfirmBox::FormKeyPress(TObject*, char32_t& Key) {
  switch (Key) {
    case U'Y':
    case U'y':
      // Zeroing Key consumes it, so the focused control does not act on it as well.
      Key = 0;
      Tag = 1;
      Close();
      break;
    case U'N':
    case U'n':
    case 27:  // Esc
      Key = 0;
      Close();
      break;
    case 13:  // Enter answers nothing here: the question needs a deliberate yes or no.
      Key = 0;
      break;
    default:
      break;
  }
}

void TConfirmBox::yesbutClick(TObject*) {
  Tag = 1;
  Close();
}

void TConfirmBox::nobutClick(TObject*) { Close(); }

void TConfirmBox::closebutClick(TObject*) { Close(); }

bool TConfirmBox::PadInput(TPadButton Button, bool Down, bool Repeat) {
  // Only the first press counts; releases and repeats are reported as unused.
  if (!Down || Repeat) return false;
  if (Button == TPadButton::A) {
    yesbutClick(this);
    return true;
  }
  if (Button == TPadButton::B) {
    nobutClick(this);
    return true;
  }
  return false;
}
