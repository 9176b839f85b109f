// The message box.

#include "message.h"

#include <algorithm>

namespace {

// The light panel of the skins, the ground of the dialog buttons (#DDF3F4, as BGR).
constexpr TColor PanelColour = 0xF4F3DD;
// The plain box: its margins around the text and below the OK button.
constexpr int PlainMargin = 18;
constexpr int PlainBottom = 14;
// Between the message's last line and the OK button.
constexpr int TextToButton = 16;

}  // namespace

// Rows 0 to Row are copied as they are, Row is then drawn Extra more times, and the rows below it
// move down by Extra. With a height of 129, Row 80 and Extra 48, copies of row 80 fill rows 81 to
// 128 and the old rows 81 to 128 land at 129 to 176.
void StretchSkin(const TBitmap& Skin, int Row, int Extra, TBitmap& Into) {
  const int W = Skin.Width(), H = Skin.Height();
  // The inner max keeps the upper bound from going below 0 for a bitmap without rows, which
  // std::clamp does not allow.
  Row = std::clamp(Row, 0, std::max(0, H - 1));
  Extra = std::max(0, Extra);
  Into.SetSize(W, H + Extra);
  TCanvas* From = const_cast<TBitmap&>(Skin).Canvas();
  TCanvas* To = Into.Canvas();
  To->CopyRect(TRect{0, 0, W, Row + 1}, From, TRect{0, 0, W, Row + 1});
  for (int K = 1; K <= Extra; ++K)
    To->CopyRect(TRect{0, Row + K, W, Row + K + 1}, From, TRect{0, Row, W, Row + 1});
  To->CopyRect(TRect{0, Row + 1 + Extra, W, H + Extra}, From, TRect{0, Row + 1, W, H});
}

TMessageForm::TMessageForm(TComponent* AOwner, const TBitmap* Skin, const std::string& Caption,
                           const std::string& Text)
    : TShapeForm(AOwner) {
  const bool WithSkin = Skin && !Skin->Empty();
  const int Width = WithSkin ? Skin->Width() : SkinWidth;
  // The height is provisional: both branches below set the client size again once the text has
  // been measured.
  dialogparts::SetUpDialog(*this, "frmessage", Caption.c_str(), Width, SkinHeight);

  TextLabel = new TLabel(this);
  TextLabel->Name = "TextLabel";
  TextLabel->SetParent(this);
  TextLabel->SetTransparent(true);
  TextLabel->Font().SetName("Arial");
  TextLabel->Font().SetHeight(-13);
  TextLabel->Font().SetStyle(TFontStyles{});
  TextLabel->Font().SetColor(clWindowText);
  TextLabel->SetBounds(WithSkin ? TextLeft : PlainMargin, WithSkin ? TextTop : PlainMargin,
                       WithSkin ? TextWidth : Width - 2 * PlainMargin, 13);
  TextLabel->SetWordWrap(true);
  TextLabel->SetCaption(Text);
  // A message too long for the screen keeps its first lines.
  std::vector<std::string> Lines = TextLabel->Lines();
  if (static_cast<int>(Lines.size()) > MaxLines) {
    // The kept lines are joined with line breaks further down, so the wrapping found here becomes
    // fixed in the caption.
    Lines.resize(MaxLines);
    std::string& Last = Lines.back();
    TCanvas Measure;
    Measure.Font = TextLabel->Font();
    // The dots are measured along with the text, so the shortened line still fits the label's
    // width and does not wrap onto one more line.
    while (!Last.empty() && Measure.TextWidth(Last + "...") > TextLabel->Width()) {
      // One character off the end, all the bytes of its UTF-8 sequence.
      while (!Last.empty()) {
        const unsigned char C = static_cast<unsigned char>(Last.back());
        Last.pop_back();
        // Continuation bytes have the form 10xxxxxx, so removal goes on until a lead byte or an
        // ASCII byte is gone: for C3 A9, A9 goes first and C3 ends the loop.
        if ((C & 0xC0) != 0x80) break;
      }
    }
    Last += "...";
    std::string Shown;
    for (const std::string& L : Lines) Shown += (Shown.empty() ? "" : "\n") + L;
    TextLabel->SetCaption(Shown);
  }
  const int TextBottom = TextLabel->Top() + TextLabel->Height();

  int OkAt = 0;
  if (WithSkin) {
    // Text ending at 56 needs no extra rows (56 + 16 - 89 is negative), while text ending at 121
    // needs 48.
    const int Extra = std::max(0, TextBottom + TextToButton - OkTop);
    SetClientSize(Width, Skin->Height() + Extra);
    SkinImage = new TImage(this);
    SkinImage->Name = "SkinImage";
    SkinImage->SetParent(this);
    StretchSkin(*Skin, StretchRow, Extra, *SkinImage->Picture()->Bitmap());
    SkinImage->SetBounds(0, 0, ClientWidth(), ClientHeight());
    // The image is created after the label and covers the whole client area, so it has to go
    // behind the text.
    SkinImage->SendToBack();
    OkAt = OkTop + Extra;
    closebut = dialogparts::MakeButton(*this, "closebut", "DLGCLOSE", Width - 34, 8, false, "Close");
    closebut->OnClick = [this](TObject* S) { closebutClick(S); };
  } else {
    SetColor(PanelColour);
    OkAt = TextBottom + TextToButton;
  }
  okbut = dialogparts::MakeButton(*this, "okbut", "HELPOK", 0, OkAt, false);
  // Centring waits until the button exists, because its width is read from the button itself.
  okbut->SetLeft((Width - okbut->Width()) / 2);
  if (!WithSkin) SetClientSize(Width, OkAt + okbut->Height() + PlainBottom);

  okbut->OnClick = [this](TObject* S) { okbutClick(S); };
  OnKeyPress = [this](TObject* S, char32_t& Key) { FormKeyPress(S, Key); };
}

void TMessageForm::Execute() {
  if (Visible()) return;
  if (Skinned())
    dialogparts::CentreAndShape(*this, SkinImage);
  else
    dialogparts::Centre(*this);
  // An answer source is told only after the box has been placed, and Execute then returns without
  // waiting for a close.
  if (IDialogAnswers* Answers = DialogAnswers(Dialogs))
    Answers->DialogShown("message");
  else
    ShowModal();
}

void TMessageForm::FormKeyPress(TObject*, char32_t& Key) { dialogparts::CloseOnEscOrEnter(*this, Key); }

void TMessageForm::okbutClick(TObject*) { Close(); }

void TMessageForm::closebutClick(TObject*) { Close(); }

bool TMessageForm::PadInput(TPadButton Button, bool Down, bool Repeat) {
  // Only a fresh press closes the box; releases, repeats of a held button and other buttons are
  // reported as not handled.
  if (!Down || Repeat || (Button != TPadButton::A && Button != TPadButton::B)) return false;
  okbutClick(this);
  return true;
}
