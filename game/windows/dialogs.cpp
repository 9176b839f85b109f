// What the three dialogs share, and their creation.

#include "dialogs.h"

#include <SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "aboutsh.h"
#include "binutil.h"
#include "confirm.h"
#include "help.h"
#include "nameentry.h"
#include "resources.h"

// Creates the dialogs of a set, frees them again, and supplies the parts they are built from.
// CreateDialogs runs CreateDialog for each kind, which constructs the form through MakeInto and
// stores it in its place in TDialogs. A dialog's constructor calls SetUpDialog first, because
// MakeSkinImage sizes the picture by the client area set there. CentreAndShape belongs to the
// moment of showing, not of creation.
void TDialogs::Free() {
  // Each dialog empties its own place as it goes.
  delete HelpWindow;
  delete AboutBox;
  delete ConfirmBox;
  // The name box belongs to its window and can outlive this set, so its pointer back is cut before
  // it is forgotten.
  if (NameBox) NameBox->Dialogs = nullptr;
  NameBox = nullptr;
  OptionsWindow = nullptr;
}

IDialogAnswers* TDialogs::SetAnswers(IDialogAnswers* Value) {
  IDialogAnswers* Before = FAnswers;
  FAnswers = Value;
  // Handing back the earlier source lets a caller restore it when done.
  return Before;
}

bool CreateDialogs(TDialogs& Dialogs, TComponent* Owner, TBinList& Items, const std::string& ExeFolder) {
  // Stops at the first failure. Dialogs made before it stay in their places, so a later call skips
  // them and retries the rest.
  for (TDialog Which : {TDialog::Question, TDialog::About, TDialog::Help})
    if (!CreateDialog(Which, Dialogs, Owner, Items, ExeFolder)) return false;
  return true;
}

const char* DialogSkinItem(TDialog Which) {
  switch (Which) {
    case TDialog::Question:
      return "frconfirm";
    case TDialog::About:
      return "fraboutsh";
    case TDialog::Help:
      break;
  }
  return "frhelp";
}

namespace {

// Makes the dialog into its place in Dialogs unless it is there already.
template <typename TBox, typename... TArgs>
void MakeInto(TBox*& Place, TDialogs& Dialogs, TComponent* Owner, TArgs&&... Args) {
  if (Place) return;
  // If construction throws, Place stays null and the dialog can be asked for again.
  Place = NewForm<TBox>(Owner, std::forward<TArgs>(Args)...);
  Place->Dialogs = &Dialogs;
}

}  // namespace

bool CreateDialog(TDialog Which, TDialogs& Dialogs, TComponent* Owner, TBinList& Items,
                  const std::string& ExeFolder) {
  try {
    switch (Which) {
      case TDialog::Question:
        MakeInto(Dialogs.ConfirmBox, Dialogs, Owner, Items);
        break;
      case TDialog::About:
        MakeInto(Dialogs.AboutBox, Dialogs, Owner, Items);
        break;
      case TDialog::Help:
        MakeInto(Dialogs.HelpWindow, Dialogs, Owner, Items, ExeFolder);
        break;
    }
  } catch (...) {
    // Without an Application there is no general handler, so the caller gets the exception itself
    // instead of false.
    if (!Application) throw;
    Application->HandleException(Owner);
    return false;
  }
  return true;
}

namespace dialogparts {

void SetUpDialog(TShapeForm& Form, const char* Name, const char* Caption, int ClientWidth, int ClientHeight) {
  Form.Name = Name;
  Form.SetCaption(Caption);
  Form.SetBorderStyle(bsDialog);
  Form.SetClientSize(ClientWidth, ClientHeight);
  Form.SetPosition(poScreenCenter);
  Form.KeyPreview = true;
  Form.SetShowHint(true);
  Form.Font().SetName("MS Sans Serif");
  Form.Font().SetHeight(-11);
  Form.SetColor(clBtnFace);
}

TImage* MakeSkinImage(TShapeForm& Form, TBinList& Items, const char* Item) {
  auto* SkinImage = new TImage(&Form);
  SkinImage->Name = "SkinImage";
  SkinImage->SetParent(&Form);
  SkinImage->SetBounds(0, 0, Form.ClientWidth(), Form.ClientHeight());
  TMemoryStream* S = Items.FindStream(Item);
  // SkinImage already has Form as its owner here, so throwing does not leak it.
  if (!S) throw Exception(FormatMessage("Item '%s' not found", Item));
  SkinImage->Picture()->LoadFromStream(*S);
  return SkinImage;
}

TShapeButton* MakeButton(TShapeForm& Form, const char* Name, const char* Resource, int Left, int Top,
                         bool Shaped, const char* Hint) {
  const TProgramResource* R = FindProgramResource(Resource);
  if (!R) throw Exception(FormatMessage("Resource '%s' not found", Resource));
  TBitmap Glyph;
  TMemoryStream S(std::vector<std::uint8_t>(R->Data, R->Data + R->Size));
  Glyph.LoadFromStream(S);

  auto* B = new TShapeButton(&Form);
  B->Name = Name;
  B->SetParent(&Form);
  B->SetShapeButton(Shaped);
  B->SetCursor(crHandPoint);
  B->SetHint(Hint);
  // Copies the picture, so the local Glyph may go at return, and sizes the button to one frame: a
  // glyph 120 x 20 gives a button 40 x 20.
  B->SetGlyph(&Glyph);
  B->SetLeft(Left);
  B->SetTop(Top);
  return B;
}

void Centre(TForm& Form) {
  SDL_Rect Bounds;
  // Negative when SDL cannot tell the window's display; the first display is used then.
  int Display = SDL_GetWindowDisplayIndex(Form.Window());
  // Bounds.x and Bounds.y offset the result on a second display. On one 1920 wide starting at 0, a
  // form 265 wide gets left (1920 - 265) / 2 = 827. If the query fails, the form stays where it
  // is.
  if (SDL_GetDisplayBounds(Display < 0 ? 0 : Display, &Bounds) == 0)
    Form.SetBounds(Bounds.x + (Bounds.w - Form.Width()) / 2, Bounds.y + (Bounds.h - Form.Height()) / 2,
                   Form.Width(), Form.Height());
}

void CloseOnEscOrEnter(TForm& Form, char32_t& Key) {
  if (Key == 27 || Key == 13) {
    Key = 0;
    Form.Close();
  }
}

void CentreAndShape(TShapeForm& Form, TImage* SkinImage) {
  Centre(Form);
  // SetShape keeps the first picture it is given, so later showings rebuild the same outline.
  Form.SetShape(SkinImage->Picture()->Bitmap());
}

}  // namespace dialogparts
