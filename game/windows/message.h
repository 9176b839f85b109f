// The message box: one message in the game's skin, in the look of the question box, with one
// OK button. Its text wraps to the box's width and the box grows to hold it. Closed with OK,
// Enter, Esc or the close button. Without its skin it shows plain: framed by the window
// system, on the panel's colour, with the same text and OK button.
#pragma once

#include <string>

#include "dialogs.h"

class TMessageForm : public TShapeForm {
 public:
  // Skin: the decoded skin (the named item "frmessage"), copied; null for the plain box.
  // Caption names the window; Text is the message (a line break inside it starts a new
  // line). Lines past MaxLines are left out, the last one shown ending in "...".
  TMessageForm(TComponent* AOwner, const TBitmap* Skin, const std::string& Caption, const std::string& Text);

  // Shows the message modally, centred (and shaped when skinned); returns when it is closed.
  // With an answer source set (TDialogs::SetAnswers) nothing shows: the source hears "message".
  void Execute();

  // The program's dialogs whose answer source this box heeds: null for one that shows.
  TDialogs* Dialogs = nullptr;

  // The skin's size at its shortest, where the message's lines start, and the row that is
  // repeated to make the box taller.
  static constexpr int SkinWidth = 325;
  static constexpr int SkinHeight = 129;
  static constexpr int TextLeft = 63;
  static constexpr int TextTop = 43;
  static constexpr int TextWidth = 244;
  static constexpr int StretchRow = 80;
  static constexpr int OkTop = 89;
  static constexpr int MaxLines = 20;

  bool Skinned() const { return SkinImage != nullptr; }

  TImage* SkinImage = nullptr;  // the skin, stretched to the box's height (skinned only)
  TLabel* TextLabel = nullptr;
  TShapeButton* okbut = nullptr;
  TShapeButton* closebut = nullptr;  // skinned only: the plain box has the window's own

  // The pad: A or B closes the box.
  bool PadInput(TPadButton Button, bool Down, bool Repeat) override;
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void okbutClick(TObject* Sender);
  void closebutClick(TObject* Sender);
};

// Skin made Extra rows taller by repeating its row Row; Skin stays the caller's.
void StretchSkin(const TBitmap& Skin, int Row, int Extra, TBitmap& Into);
