// The help window.

#include "help.h"

THelpWindow::THelpWindow(TComponent* AOwner, TBinList& Items, const std::string& ExeFolder)
    : TShapeForm(AOwner), FExeFolder(ExeFolder) {
  dialogparts::SetUpDialog(*this, "frhelp", "Help", 500, 400);

  SkinImage = dialogparts::MakeSkinImage(*this, Items, "frhelp");
  closebut = dialogparts::MakeButton(*this, "closebut", "DLGCLOSE", 465, 8, false, "Close");
  okbut = dialogparts::MakeButton(*this, "okbut", "HELPOK", 424, 362, false);

  HtmlView = new THtmlView(this);
  HtmlView->Name = "HtmlView";
  HtmlView->SetParent(this);
  HtmlView->SetBounds(37, 39, 423, 310);
  HtmlView->OnTitleChange = [this](TObject* S, const std::string& Title) { HtmlViewTitleChange(S, Title); };

  closebut->OnClick = [this](TObject* S) { closebutClick(S); };
  okbut->OnClick = [this](TObject* S) { okbutClick(S); };
  OnShow = [this](TObject* S) { FormShow(S); };
  OnKeyDown = [this](TObject* S, Word& Key, TShiftState Shift) { FormKeyDown(S, Key, Shift); };
  OnKeyPress = [this](TObject* S, char32_t& Key) { FormKeyPress(S, Key); };
}

THelpWindow::~THelpWindow() {
  if (Dialogs && Dialogs->HelpWindow == this) Dialogs->HelpWindow = nullptr;
}

void THelpWindow::Execute() {
  if (Visible()) return;
  dialogparts::CentreAndShape(*this, SkinImage);
  if (IDialogAnswers* Answers = DialogAnswers(Dialogs)) {
    FormShow(this);
    Answers->DialogShown("help");
  } else {
    ShowModal();
  }
}

void THelpWindow::FormShow(TObject*) {
  // The page opens afresh at every showing, so it starts from its top.
  HtmlView->Navigate(HelpPath());
  HtmlView->SetScrollTop(0);
  // No control holds the focus: every key reaches the window's own handling.
  SetActiveControl(nullptr);
}

void THelpWindow::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // The page scrolls with the arrows, the page keys, Home, End and Space.
  if (HtmlView->ScrollKey(Key, Shift)) Key = 0;
}

void THelpWindow::FormKeyPress(TObject*, char32_t& Key) { dialogparts::CloseOnEscOrEnter(*this, Key); }

void THelpWindow::okbutClick(TObject*) { Close(); }

void THelpWindow::closebutClick(TObject*) { Close(); }

void THelpWindow::HtmlViewTitleChange(TObject*, const std::string& Title) {
  // A page without a title leaves the window its own name.
  SetCaption(Title.empty() ? "Help" : Title);
}

bool THelpWindow::PadInput(TPadButton Button, bool Down, bool Repeat) {
  if (!Down) return false;
  if (Button == TPadButton::A || Button == TPadButton::B) {
    if (!Repeat) okbutClick(this);
    return true;
  }
  // The d-pad scrolls as the arrow keys and the page keys do.
  Word Key = 0;
  switch (Button) {
    case TPadButton::Up:
      Key = VK_UP;
      break;
    case TPadButton::Down:
      Key = VK_DOWN;
      break;
    case TPadButton::Left:
      Key = VK_PRIOR;
      break;
    case TPadButton::Right:
      Key = VK_NEXT;
      break;
    default:
      return false;
  }
  return HtmlView->ScrollKey(Key, TShiftState{});
}
