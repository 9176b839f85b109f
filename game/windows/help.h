// The help window: the game's help page, shown in an HTML view on the game's skin, closed
// with OK, the close button, Esc or Enter.
#pragma once

#include <string>

#include "dialogs.h"
#include "htmlview.h"

class THelpWindow : public TShapeForm {
 public:
  // Created hidden, its skin read from the named item "frhelp" of Items (raises when the
  // item is missing or no picture). ExeFolder is the program's folder, ending in a path
  // separator; the help page is ExeFolder + "help/help.html".
  THelpWindow(TComponent* AOwner, TBinList& Items, const std::string& ExeFolder);
  ~THelpWindow() override;

  // The program's dialogs this one is of (its answer source, its place): null for one made
  // on its own, which shows to the user.
  TDialogs* Dialogs = nullptr;

  // Shows the help page from its top, modally, centred and shaped, and returns when the
  // window is closed. Returns at once while it is already showing. With an answer source
  // set (TDialogs::SetAnswers) it does not show: the page is still opened (title and caption
  // follow) and the source hears DialogShown("help").
  void Execute();

  // The page the window opens. When it is missing or empty, the view shows a short notice
  // naming this file instead of a blank page.
  std::string HelpPath() const { return FExeFolder + "help/help.html"; }

  TImage* SkinImage = nullptr;
  TShapeButton* closebut = nullptr;
  TShapeButton* okbut = nullptr;  // OK
  THtmlView* HtmlView = nullptr;

  // The pad: B or A closes the window; the d-pad scrolls the page (up and
  // down a line, left and right a page).
  bool PadInput(TPadButton Button, bool Down, bool Repeat) override;
  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void okbutClick(TObject* Sender);
  void closebutClick(TObject* Sender);
  void HtmlViewTitleChange(TObject* Sender, const std::string& Title);

 private:
  std::string FExeFolder;
};
