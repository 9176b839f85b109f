/*
 * Turns a message, a kind and a set of buttons into a request and sends it to the current
 * provider, which answers with a modal result code. MessageDlg and ShowMessage both pass through
 * ShowMessageRequest, which first ends hints and pointer capture on the forms. MessageBoxRequest
 * only translates platform flags and shows nothing. The built-in provider draws with SDL, or
 * writes to the error output when no box can be shown.
 */
#include "vcldialogs.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vclforms.h"

namespace {

// The button that a box answers when it is closed without a button.
int EscapeResult(TMsgDlgButtons B) {
  // The order matters: Yes/No/Cancel gives mrCancel, Yes/No gives mrNo, and Abort/Retry/Ignore
  // gives mrIgnore. A set with none of the four tested buttons gives mrCancel.
  if (B.Contains(mbCancel)) return mrCancel;
  if (B.Contains(mbNo)) return mrNo;
  if (B.Contains(mbIgnore)) return mrIgnore;
  if (B.Contains(mbOK)) return mrOk;
  return mrCancel;
}

bool NoWindowSystem() {
  // Before video starts SDL has no current driver to report, so the environment variable stands
  // in. If that is unset too, Driver is null and the answer is false.
  const char* Driver =
      SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
  return Driver && (std::strcmp(Driver, "dummy") == 0 || std::strcmp(Driver, "offscreen") == 0);
}

class TSDLMessageBoxes : public IMessageBoxProvider {
 public:
  int ShowMessageBox(const TMessageBoxRequest& R) override {
    int Escape = EscapeResult(R.Buttons);
    // Without a window system there is nobody to answer: the message goes to the error
    // output and the box counts as closed.
    if (NoWindowSystem()) return Unshown(R, Escape, "no window system");
    struct TButtonDef {
      TMsgDlgBtn Button;
      int Result;
      const char* Text;
    };
    // Table order is the order on screen, and the first entry found in the request answers Return.
    // For Yes/No, Yes gets the Return flag and No the Escape flag; a lone OK gets both.
    static const TButtonDef Defs[] = {
        {mbYes, mrYes, "Yes"},          {mbNo, mrNo, "No"},          {mbOK, mrOk, "OK"},
        {mbCancel, mrCancel, "Cancel"}, {mbAbort, mrAbort, "Abort"}, {mbRetry, mrRetry, "Retry"},
        {mbIgnore, mrIgnore, "Ignore"}};
    std::vector<SDL_MessageBoxButtonData> Buttons;
    for (const TButtonDef& D : Defs) {
      if (!R.Buttons.Contains(D.Button)) continue;
      Uint32 Flags = 0;
      if (Buttons.empty()) Flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (D.Result == Escape) Flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      Buttons.push_back(SDL_MessageBoxButtonData{Flags, D.Result, D.Text});
    }
    if (Buttons.empty())
      Buttons.push_back(SDL_MessageBoxButtonData{
          SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, mrOk, "OK"});
    Uint32 Flags = R.Type == mtError     ? SDL_MESSAGEBOX_ERROR
                   : R.Type == mtWarning ? SDL_MESSAGEBOX_WARNING
                                         : SDL_MESSAGEBOX_INFORMATION;
    SDL_Window* Parent = nullptr;
    if (Application && SDL_WasInit(SDL_INIT_VIDEO)) {
      TForm* Owner = Screen->ActiveForm();
      if (!Owner || !Owner->Visible()) Owner = Application->MainForm();
      if (Owner && Owner->Visible()) Parent = Owner->Window();
    }
    // Data only borrows pointers into R and Buttons, so neither may change until
    // SDL_ShowMessageBox returns.
    SDL_MessageBoxData Data{Flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                            Parent,
                            R.Caption.c_str(),
                            R.Text.c_str(),
                            static_cast<int>(Buttons.size()),
                            Buttons.data(),
                            nullptr};
    // The button ids are positive mr codes, so a negative value can only mean that no button was
    // pressed.
    int Pressed = -1;
    if (SDL_ShowMessageBox(&Data, &Pressed) != 0) return Unshown(R, Escape, SDL_GetError());
    return Pressed < 0 ? Escape : Pressed;
  }

 private:
  static int Unshown(const TMessageBoxRequest& R, int Result, const char* Why) {
    std::fprintf(stderr, "%s: %s (message box not shown: %s)\n", R.Caption.c_str(), R.Text.c_str(), Why);
    return Result;
  }
};

TSDLMessageBoxes SDLBoxes;
// Never null: SetMessageBoxProvider replaces a null with SDLBoxes, so callers use it unchecked.
IMessageBoxProvider* Provider = &SDLBoxes;

}  // namespace

int ShowMessageRequest(const TMessageBoxRequest& R) {
  // A box is modal: no hint stays up and no control keeps the pointer.
  if (Application) {
    Application->CancelHint();
    // CancelMode also forgets held buttons, so a release arriving after the box closes is ignored.
    for (TForm* F : Application->Forms()) F->CancelMode();
  }
  return Provider->ShowMessageBox(R);
}

IMessageBoxProvider* SetMessageBoxProvider(IMessageBoxProvider* NewProvider) {
  // The built-in provider is reported as nullptr, so handing the result back to this function
  // restores whichever was installed before.
  IMessageBoxProvider* Old = Provider == &SDLBoxes ? nullptr : Provider;
  Provider = NewProvider ? NewProvider : &SDLBoxes;
  return Old;
}

IMessageBoxProvider* MessageBoxProvider() { return Provider; }

int MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons, int) {
  static const char* const Captions[] = {"Warning", "Error", "Information", "Confirm"};
  TMessageBoxRequest R;
  R.Text = Msg;
  // Captions follows the order of TMsgDlgType and has no entry for mtCustom, which must be caught
  // before indexing.
  R.Caption = Type == mtCustom ? (Application ? Application->Title() : std::string()) : Captions[Type];
  R.Type = Type;
  R.Buttons = Buttons;
  return ShowMessageRequest(R);
}

void ShowMessage(const std::string& Msg) {
  TMessageBoxRequest R;
  R.Text = Msg;
  R.Caption = Application ? Application->Title() : std::string();
  R.Type = mtCustom;
  R.Buttons = TMsgDlgButtons{mbOK};
  ShowMessageRequest(R);
}

TMessageBoxRequest MessageBoxRequest(const std::string& Text, const std::string& Caption, unsigned Flags) {
  TMessageBoxRequest R;
  R.Text = Text;
  R.Caption = Caption;
  // Icon and buttons occupy separate hex digits: 0x24 splits into 0x20, a question icon, and 0x04,
  // Yes and No. Unknown values fall back to mtCustom and a single OK.
  switch (Flags & 0xF0) {
    case MB_ICONERROR:
      R.Type = mtError;
      break;
    case MB_ICONQUESTION:
      R.Type = mtConfirmation;
      break;
    case MB_ICONWARNING:
      R.Type = mtWarning;
      break;
    case MB_ICONINFORMATION:
      R.Type = mtInformation;
      break;
    default:
      R.Type = mtCustom;
      break;
  }
  switch (Flags & 0x0F) {
    case MB_OKCANCEL:
      R.Buttons = {mbOK, mbCancel};
      break;
    case MB_ABORTRETRYIGNORE:
      R.Buttons = {mbAbort, mbRetry, mbIgnore};
      break;
    case MB_YESNOCANCEL:
      R.Buttons = {mbYes, mbNo, mbCancel};
      break;
    case MB_YESNO:
      R.Buttons = {mbYes, mbNo};
      break;
    case MB_RETRYCANCEL:
      R.Buttons = {mbRetry, mbCancel};
      break;
    default:
      R.Buttons = {mbOK};
      break;
  }
  return R;
}
