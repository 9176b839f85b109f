// The game's three small modal windows (the question box, the help window and the about
// box): what they share, how they are created, and the answer source that lets
// them run without a display or a user.
#pragma once

#include <string>

#include "formutil.h"

class TBinList;
class TConfirmBox;
class TAboutBox;
class THelpWindow;
class TNameBox;
class TOptionsWindow;

// Answers the dialogs in place of a user. While one is set (TDialogs::SetAnswers), no dialog
// shows or waits: the question box takes its answer from AnswerQuestion, the name box its
// name from AnswerName, and the help window and the about box report themselves through
// DialogShown and return at once. Everything
// else a call does still happens (the question's text and Tag, the help page and caption,
// centring and shaping). Tests and the headless simulator use it.
class IDialogAnswers {
 public:
  virtual ~IDialogAnswers() = default;
  // The question box's answer to Text (true = yes).
  virtual bool AnswerQuestion(const std::string& Text) = 0;
  // The help window ("help") or the about box ("about") would have been shown now.
  virtual void DialogShown(const char* Which) = 0;
  // The name box's answer: the name as typed (kept as it would be from the keyboard: only
  // printable characters, at most 12, nothing or only spaces giving DefaultName). By default
  // nothing is typed.
  virtual std::string AnswerName(const std::string& DefaultName) {
    (void)DefaultName;
    return {};
  }
};

// One of the three dialogs.
enum class TDialog { Question, About, Help };

// The program's dialogs, each made when first asked for, and the answer source they heed.
// A dialog made for a set points back at it (its Dialogs) and leaves its place empty when it
// goes; the set frees the dialogs still made when it goes itself, so it must outlive whatever
// owns them otherwise or be freed after that owner (the program frees its main window first).
class TDialogs {
 public:
  TDialogs() = default;
  TDialogs(const TDialogs&) = delete;
  TDialogs& operator=(const TDialogs&) = delete;
  ~TDialogs() { Free(); }

  TConfirmBox* ConfirmBox = nullptr;
  TAboutBox* AboutBox = nullptr;
  THelpWindow* HelpWindow = nullptr;
  // Made by the main window, which owns them (and empties the options window's place when
  // it goes).
  TNameBox* NameBox = nullptr;
  TOptionsWindow* OptionsWindow = nullptr;

  // The answer source in force, or null when the dialogs show to the user.
  IDialogAnswers* Answers() const { return FAnswers; }
  // Sets the answer source (null: the dialogs show to the user again); returns the one before.
  IDialogAnswers* SetAnswers(IDialogAnswers* Answers);
  // Frees the question box, the about box and the help window if they are made, in the
  // reverse of their making; the name box and the options window, their window's, are only
  // forgotten.
  void Free();

 private:
  IDialogAnswers* FAnswers = nullptr;
};

// The answer source in force for a dialog of the set Dialogs (none: it shows to the user).
inline IDialogAnswers* DialogAnswers(const TDialogs* Dialogs) {
  return Dialogs ? Dialogs->Answers() : nullptr;
}

// Creates the three dialogs hidden, in the order question box, about box, help window, into
// their places in Dialogs; one that exists already is kept. Items is the named item list that
// holds the skins "frconfirm", "fraboutsh" and "frhelp"; ExeFolder the program's folder,
// ending in a path separator (the help page is ExeFolder + "help/help.html"). Owner frees them
// (or Dialogs, should it go first). Like the application's CreateForm, a failure (a missing
// skin item, say) goes to the application's general error handler and the rest are not
// created; returns false then.
bool CreateDialogs(TDialogs& Dialogs, TComponent* Owner, TBinList& Items, const std::string& ExeFolder);

// The skin item a dialog is made from: "frconfirm", "fraboutsh" or "frhelp".
const char* DialogSkinItem(TDialog Which);
// Creates that one dialog as CreateDialogs would, unless it exists; false when it could not
// be made (the failure went to the general error handler).
bool CreateDialog(TDialog Which, TDialogs& Dialogs, TComponent* Owner, TBinList& Items,
                  const std::string& ExeFolder);

// Building blocks of the three dialogs.
namespace dialogparts {

// The settings every dialog starts with: dialog border (replaced by the outline when shown),
// centred on the screen at every showing, key preview, hints, the default font "MS Sans
// Serif" 11 pixels high, the button face colour, and the client size.
void SetUpDialog(TShapeForm& Form, const char* Name, const char* Caption, int ClientWidth, int ClientHeight);

// The picture control SkinImage over the whole client area, holding the skin read from the
// named item Item (a BMP). Raises when the list has no such item or it is no picture.
TImage* MakeSkinImage(TShapeForm& Form, TBinList& Items, const char* Item);

// A bitmap button with the hand-point cursor whose glyph is the program resource Resource,
// at (Left, Top), sized by its glyph. Raises when the program has no such resource.
TShapeButton* MakeButton(TShapeForm& Form, const char* Name, const char* Resource, int Left, int Top,
                         bool Shaped, const char* Hint = "");

// Places the form at the centre of its screen.
void Centre(TForm& Form);
// The keys of a window that only tells something: Esc and Enter close it (the key consumed).
void CloseOnEscOrEnter(TForm& Form, char32_t& Key);
// Places the form at the centre of its screen and cuts it to the skin of SkinImage.
void CentreAndShape(TShapeForm& Form, TImage* SkinImage);

}  // namespace dialogparts
