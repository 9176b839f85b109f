// The question box.

#include "confirm.h"

Tfrconfirm* frconfirm = nullptr;

Tfrconfirm::Tfrconfirm(TComponent* AOwner, TBinList& Items) : TShapeForm(AOwner) {
  dialogparts::SetUpDialog(*this, "frconfirm", "Confirm", 265, 129);

  Image1 = dialogparts::MakeSkinImage(*this, Items, "frconfirm");

  Label1 = new TLabel(this);
  Label1->Name = "Label1";
  Label1->SetParent(this);
  Label1->SetLeft(63);
  Label1->SetTop(43);
  Label1->SetTransparent(true);
  Label1->Font().SetName("Arial");
  Label1->Font().SetHeight(-13);
  Label1->Font().SetStyle(TFontStyles{});
  Label1->Font().SetColor(clWindowText);
  Label1->SetAutoSize(true);

  ShapeButton1 = dialogparts::MakeButton(*this, "ShapeButton1", "YES", 58, 89, false);
  ShapeButton2 = dialogparts::MakeButton(*this, "ShapeButton2", "NO", 137, 89, false);
  closebut = dialogparts::MakeButton(*this, "closebut", "DLGCLOSE", 231, 8, false, "Close");

  ShapeButton1->OnClick = [this](TObject* S) { ShapeButton1Click(S); };
  ShapeButton2->OnClick = [this](TObject* S) { ShapeButton2Click(S); };
  closebut->OnClick = [this](TObject* S) { closebutClick(S); };
  OnKeyPress = [this](TObject* S, char32_t& Key) { FormKeyPress(S, Key); };
}

Tfrconfirm::~Tfrconfirm() {
  if (frconfirm == this) frconfirm = nullptr;
}

bool Tfrconfirm::Ask(const std::string& Text) {
  // A question already on the screen keeps it; the second asker hears no.
  if (Visible()) return false;
  Label1->SetCaption(Text);
  Tag = 0;
  dialogparts::CentreAndShape(*this, Image1);
  if (IDialogAnswers* Answers = DialogAnswers())
    Tag = Answers->AnswerQuestion(Text) ? 1 : 0;
  else
    ShowModal();
  return Tag == 1;
}

void Tfrconfirm::FormKeyPress(TObject*, char32_t& Key) {
  switch (Key) {
    case U'Y':
    case U'y':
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

void Tfrconfirm::ShapeButton1Click(TObject*) {
  Tag = 1;
  Close();
}

void Tfrconfirm::ShapeButton2Click(TObject*) { Close(); }

void Tfrconfirm::closebutClick(TObject*) { Close(); }
