// Message boxes. They go through one replaceable provider: the program shows them with
// SDL_ShowMessageBox, tests install a provider of their own.
#pragma once

#include <string>

#include "vcltypes.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// MessageBox flags and results, with the platform's values (the results equal mrOk, ...).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONHAND = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// One box: its text, caption, icon and buttons.
struct TMessageBoxRequest {
  std::string Text;
  std::string Caption;
  TMsgDlgType Type = mtInformation;
  TMsgDlgButtons Buttons{mbOK};
};

class IMessageBoxProvider {
 public:
  virtual ~IMessageBoxProvider() = default;
  // Shows the box modally; returns the button pressed as mrOk, mrYes, mrNo, ... (mrCancel
  // or mrNo when the box was closed without a button).
  virtual int ShowMessageBox(const TMessageBoxRequest& Request) = 0;
};

// Installs a provider (not owned) and returns the one before; nullptr restores the SDL boxes.
IMessageBoxProvider* SetMessageBoxProvider(IMessageBoxProvider* Provider);
IMessageBoxProvider* MessageBoxProvider();

// A box with the type's caption ("Error", "Warning", "Information", "Confirm").
int MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons, int HelpCtx = 0);
// A box with one OK button, captioned with the application's title.
void ShowMessage(const std::string& Msg);
// Shows a box through the provider, with hints and pointer captures ended first.
int ShowMessageRequest(const TMessageBoxRequest& Request);
// The request a MessageBox call with platform flags stands for.
TMessageBoxRequest MessageBoxRequest(const std::string& Text, const std::string& Caption, unsigned Flags);
