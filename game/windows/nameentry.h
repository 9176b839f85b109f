// The name box: after a game that made the high-score table, asks the player's name in the
// game's skin. Typed with the keyboard (printable ASCII, up to 12 characters), Backspace
// takes the last character back, Enter or OK keeps the name, Esc or the close button keep
// the default name.
#pragma once

#include <string>

#include "dialogs.h"

class TNameBox : public TShapeForm {
 public:
  // Created hidden, its skin read from the named item "frname" of Items (raises when the
  // item is missing or no picture).
  TNameBox(TComponent* AOwner, TBinList& Items);
  ~TNameBox() override;

  // Shows the news of Score at Place (0 = first) modally, centred and shaped, and returns
  // the name to keep: what was typed, or DefaultName when the box was closed another way or
  // nothing but spaces was typed. With an answer source set (SetDialogAnswers) the box does
  // not show: the source gives the name. While the box already shows, returns DefaultName.
  std::string Execute(int Score, int Place, const std::string& DefaultName);

  // The name as typed so far.
  const std::string& Typed() const { return FTyped; }

  TImage* SkinImage = nullptr;
  TLabel* NewsLabel = nullptr;    // the news
  TLabel* NameLabel = nullptr;  // the name being typed, or the default name in grey
  TShapeButton* okbut = nullptr;
  TShapeButton* closebut = nullptr;

  void FormKeyPress(TObject* Sender, char32_t& Key);
  void okbutClick(TObject* Sender);
  void closebutClick(TObject* Sender);

 private:
  void ShowName();
  std::string FTyped;
  std::string FDefaultName;
};

extern TNameBox* NameBox;
