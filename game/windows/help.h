// The help window: the game's help page, shown in an HTML view on the game's skin, closed
// with OK, the close button, Esc or Enter.
#pragma once

#include <string>

#include "dialogs.h"
#include "htmlview.h"

class Tfrhelp : public TShapeForm {
 public:
  // Created hidden, its skin read from the named item "frhelp" of Items (raises when the
  // item is missing or no picture). ExeFolder is the program's folder, ending in a path
  // separator; the help page is ExeFolder + "help/help.html".
  Tfrhelp(TComponent* AOwner, TBinList& Items, const std::string& ExeFolder);
  ~Tfrhelp() override;

  // Shows the help page from its top, modally, centred and shaped, and returns when the
  // window is closed. Returns at once while it is already showing. With an answer source
  // set (SetDialogAnswers) it does not show: the page is still opened (title and caption
  // follow) and the source hears DialogShown("help").
  void Execute();

  // The page the window opens. When it is missing or empty, the view shows a short notice
  // naming this file instead of a blank page.
  std::string HelpPath() const { return FExeFolder + "help/help.html"; }

  TImage* Image1 = nullptr;
  TShapeButton* closebut = nullptr;
  TShapeButton* ShapeButton1 = nullptr;  // OK
  THtmlView* WebBrowser1 = nullptr;

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void ShapeButton1Click(TObject* Sender);
  void closebutClick(TObject* Sender);
  void WebBrowser1TitleChange(TObject* Sender, const std::string& Title);

 private:
  std::string FExeFolder;
};

extern Tfrhelp* frhelp;
