// The question box: a yes/no question in the game's skin, answered with the Yes and No
// buttons, the keys Y and N, Esc or the close button.
#pragma once

#include <string>

#include "dialogs.h"

class TConfirmBox : public TShapeForm {
 public:
  // Created hidden, its skin read from the named item "frconfirm" of Items (raises when
  // the item is missing or no picture).
  TConfirmBox(TComponent* AOwner, TBinList& Items);
  ~TConfirmBox() override;

  // The program's dialogs this one is of (its answer source, its place): null for one made
  // on its own, which shows to the user.
  TDialogs* Dialogs = nullptr;

  // Shows Text (a CR LF inside it starts a second line) modally, centred and shaped, and
  // returns true when the user chose yes, false for every other way of closing. Returns
  // false at once, showing nothing, while the box is already showing. With an answer source
  // set (TDialogs::SetAnswers) the box does not show: the source answers.
  bool Ask(const std::string& Text);

  // Tag holds the answer: 1 after yes, 0 while open and after any other way of closing.

  TImage* SkinImage = nullptr;
  TLabel* QuestionLabel = nullptr;
  TShapeButton* yesbut = nullptr;  // Yes
  TShapeButton* nobut = nullptr;   // No
  TShapeButton* closebut = nullptr;

  // The pad: A answers yes, B no.
  bool PadInput(TPadButton Button, bool Down, bool Repeat) override;
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void yesbutClick(TObject* Sender);
  void nobutClick(TObject* Sender);
  void closebutClick(TObject* Sender);
};
