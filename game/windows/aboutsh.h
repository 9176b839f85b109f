// The about box: the game's name, version and credits on its skin, closed with OK, the
// close button, Esc or Enter.
#pragma once

#include "dialogs.h"

class TAboutBox : public TShapeForm {
 public:
  // Created hidden, its skin read from the named item "fraboutsh" of Items (raises when the
  // item is missing or no picture).
  TAboutBox(TComponent* AOwner, TBinList& Items);
  ~TAboutBox() override;

  // The program's dialogs this one is of (its answer source, its place): null for one made
  // on its own, which shows to the user.
  TDialogs* Dialogs = nullptr;

  // Shows the box modally, centred and shaped, and returns when it is closed. Returns at
  // once while it is already showing. With an answer source set (TDialogs::SetAnswers) it does
  // not show: the source hears DialogShown("about").
  void Execute();

  TImage* SkinImage = nullptr;
  TShapeButton* closebut = nullptr;
  TShapeButton* okbut = nullptr;  // OK, cut to its picture

  // The pad: B or A closes the box.
  bool PadInput(TPadButton Button, bool Down, bool Repeat) override;
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void okbutClick(TObject* Sender);
  void closebutClick(TObject* Sender);
};
