// The name box of a new high score.

#include "nameentry.h"

#include "highscores.h"
#include "scorebox.h"

// Asks for one name per Execute call and returns it cleaned by CleanScoreName. Key presses edit
// FTyped and ShowName redraws it; Enter and OK leave Tag at 1, Esc and the close button at 0, and
// Execute reads Tag once the modal loop has ended. An answer source replaces the loop, but its
// name gets the same cleaning.
TNameBox* NameBox = nullptr;

namespace {
// Shows the placeholder in the shell metal's shadow colour (#5E7A8C, as BGR).
constexpr TColor PlaceholderColour = 0x8C7A5E;
}  // namespace

TNameBox::TNameBox(TComponent* AOwner, TBinList& Items) : TShapeForm(AOwner) {
  dialogparts::SetUpDialog(*this, "frnameentry", "High score", 265, 152);

  SkinImage = dialogparts::MakeSkinImage(*this, Items, "frname");

  auto MakeLabel = [this](const char* LabelName, int Left, int Top) {
    auto* L = new TLabel(this);
    L->Name = LabelName;
    L->SetParent(this);
    L->SetLeft(Left);
    L->SetTop(Top);
    L->SetTransparent(true);
    L->Font().SetName("Arial");
    L->Font().SetHeight(-13);
    L->Font().SetColor(clWindowText);
    L->SetAutoSize(true);
    return L;
  };
  NewsLabel = MakeLabel("NewsLabel", 63, 40);
  NameLabel = MakeLabel("NameLabel", 26, 83);
  NameLabel->Font().SetStyle(TFontStyles{fsBold});

  okbut = dialogparts::MakeButton(*this, "okbut", "HELPOK", 98, 113, false);
  closebut = dialogparts::MakeButton(*this, "closebut", "DLGCLOSE", 231, 8, false, "Close");

  okbut->OnClick = [this](TObject* S) { okbutClick(S); };
  closebut->OnClick = [this](TObject* S) { closebutClick(S); };
  OnKeyPress = [this](TObject* S, char32_t& Key) { FormKeyPress(S, Key); };
}

TNameBox::~TNameBox() {
  // Freeing a box that the global does not point to leaves the global alone.
  if (NameBox == this) NameBox = nullptr;
}

std::string TNameBox::Execute(int Score, int Place, const std::string& DefaultName) {
  // Leaves before FTyped and Tag are touched, so a second call cannot wipe what is being typed in
  // the box on screen.
  if (Visible()) return CleanScoreName("", DefaultName);
  FDefaultName = CleanScoreName("", DefaultName);
  FTyped.clear();
  // Stays 0 unless okbutClick runs, so closing the window any other way yields the default name.
  Tag = 0;
  // Place counts from 0: Place 2 is announced as place 3.
  NewsLabel->SetCaption("A new high score: place " + std::to_string(Place + 1) + "\r\nwith " +
                     FormatThousands(Score, UserThousandSeparator()) + " points. Your name?");
  ShowName();
  dialogparts::CentreAndShape(*this, SkinImage);
  if (IDialogAnswers* Answers = DialogAnswers()) {
    FTyped = Answers->AnswerName(FDefaultName);
    Tag = 1;
  } else {
    ShowModal();
  }
  return Tag == 1 ? CleanScoreName(FTyped, FDefaultName) : FDefaultName;
}

void TNameBox::ShowName() {
  if (FTyped.empty()) {
    // The name that Enter or Esc would keep, in grey, with the caret before it.
    NameLabel->Font().SetColor(PlaceholderColour);
    NameLabel->SetCaption("_ " + FDefaultName);
  } else {
    NameLabel->Font().SetColor(clWindowText);
    NameLabel->SetCaption(FTyped + "_");
  }
}

void TNameBox::FormKeyPress(TObject*, char32_t& Key) {
  switch (Key) {
    case 13:  // Enter
      Key = 0;
      okbutClick(this);
      break;
    case 27:  // Esc
      Key = 0;
      closebutClick(this);
      break;
    case 8:  // Backspace
      Key = 0;
      if (!FTyped.empty()) FTyped.pop_back();
      ShowName();
      break;
    default:
      // Accepts one-byte ASCII only, so the cast below loses nothing and Backspace's pop_back
      // removes exactly one character.
      if (Key >= 0x20 && Key <= 0x7E) {
        // A key typed at the full length is dropped, and the name stays as it is.
        if (FTyped.size() < MaxScoreNameLength) FTyped += static_cast<char>(Key);
        ShowName();
      }
      Key = 0;
      break;
  }
}

void TNameBox::okbutClick(TObject*) {
  Tag = 1;
  Close();
}

void TNameBox::closebutClick(TObject*) {
  Tag = 0;
  Close();
}
