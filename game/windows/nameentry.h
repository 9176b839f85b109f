// The name box: after a game that made the high-score table, asks the player's name in the
// game's skin. Typed with the keyboard (printable ASCII, up to 12 characters) at a caret
// that Left, Right, Home and End move; Backspace takes back the character before it and
// Delete the one after it. A character the table cannot keep (one outside printable ASCII,
// or one more than 12) is refused with a short sound and a hint in place of the news.
// Enter or OK keeps the name, Esc or the close button keep the default name. A gamepad
// picks the letters with its d-pad (PadInput).
#pragma once

#include <functional>
#include <string>

#include "dialogs.h"

class TNameBox : public TShapeForm {
 public:
  // Created hidden, its skin read from the named item "frname" of Items (raises when the
  // item is missing or no picture).
  TNameBox(TComponent* AOwner, TBinList& Items);
  ~TNameBox() override;

  // The program's dialogs this one is of (its answer source, its place): null for one made
  // on its own, which shows to the user.
  TDialogs* Dialogs = nullptr;

  // Shows the news of Score at Place (0 = first), of a game won or lost, modally, centred
  // and shaped, and returns the name to keep: what was typed, or DefaultName when the box
  // was closed another way or nothing but spaces was typed. With an answer source set
  // (TDialogs::SetAnswers) the box does not show: the source gives the name. While the box
  // already shows, returns DefaultName.
  std::string Execute(int Score, int Place, const std::string& DefaultName, bool Won = false);

  // The name as typed so far, and the caret's place in it (0 = before the first character).
  const std::string& Typed() const { return FTyped; }
  std::size_t Caret() const { return FCaret; }

  // Called for every character refused (the window plays the "force" knock through it).
  std::function<void()> OnRefused;

  TImage* SkinImage = nullptr;
  TLabel* NewsLabel = nullptr;  // the news
  TLabel* HintLabel = nullptr;  // in the news's place after a refused character
  TLabel* NameLabel = nullptr;  // the name being typed, or the default name in grey
  TControl* CaretBar = nullptr;
  TShapeButton* okbut = nullptr;
  TShapeButton* closebut = nullptr;

  // The pad: the d-pad picks the letters: up and down change the one after the
  // caret through PadLetters (at the end of the name they add one), left and right move the
  // caret; B takes back the letter after the caret (at the end, the one before it); A or
  // Start keeps the name.
  bool PadInput(TPadButton Button, bool Down, bool Repeat) override;
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void okbutClick(TObject* Sender);
  void closebutClick(TObject* Sender);

 private:
  void ShowName();
  void Edited();
  void Refuse(const char* Why);
  std::string FTyped;
  std::size_t FCaret = 0;
  std::string FDefaultName;
};
