// The help window.

#include "help.h"

Tfrhelp* frhelp = nullptr;

Tfrhelp::Tfrhelp(TComponent* AOwner, TBinList& Items, const std::string& ExeFolder)
    : TShapeForm(AOwner), FExeFolder(ExeFolder) {
  dialogparts::SetUpDialog(*this, "frhelp", "Help", 500, 400);

  Image1 = dialogparts::MakeSkinImage(*this, Items, "frhelp");
  closebut = dialogparts::MakeButton(*this, "closebut", "DLGCLOSE", 465, 8, false, "Close");
  ShapeButton1 = dialogparts::MakeButton(*this, "ShapeButton1", "HELPOK", 424, 362, false);

  WebBrowser1 = new THtmlView(this);
  WebBrowser1->Name = "WebBrowser1";
  WebBrowser1->SetParent(this);
  WebBrowser1->SetBounds(37, 39, 423, 310);
  WebBrowser1->OnTitleChange = [this](TObject* S, const std::string& Title) { WebBrowser1TitleChange(S, Title); };

  closebut->OnClick = [this](TObject* S) { closebutClick(S); };
  ShapeButton1->OnClick = [this](TObject* S) { ShapeButton1Click(S); };
  OnShow = [this](TObject* S) { FormShow(S); };
  OnKeyDown = [this](TObject* S, Word& Key, TShiftState Shift) { FormKeyDown(S, Key, Shift); };
  OnKeyPress = [this](TObject* S, char32_t& Key) { FormKeyPress(S, Key); };
}

Tfrhelp::~Tfrhelp() {
  if (frhelp == this) frhelp = nullptr;
}

void Tfrhelp::Execute() {
  if (Visible()) return;
  dialogparts::CentreAndShape(*this, Image1);
  if (IDialogAnswers* Answers = DialogAnswers()) {
    FormShow(this);
    Answers->DialogShown("help");
  } else {
    ShowModal();
  }
}

void Tfrhelp::FormShow(TObject*) {
  // The page opens afresh at every showing, so it starts from its top.
  WebBrowser1->Navigate(HelpPath());
  WebBrowser1->SetScrollTop(0);
  // No control holds the focus: every key reaches the window's own handling.
  SetActiveControl(nullptr);
}

void Tfrhelp::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // The page scrolls with the arrows, the page keys, Home, End and Space.
  if (WebBrowser1->ScrollKey(Key, Shift)) Key = 0;
}

void Tfrhelp::FormKeyPress(TObject*, char32_t& Key) {
  if (Key == 27 || Key == 13) {  // Esc, Enter
    Key = 0;
    Close();
  }
}

void Tfrhelp::ShapeButton1Click(TObject*) { Close(); }

void Tfrhelp::closebutClick(TObject*) { Close(); }

void Tfrhelp::WebBrowser1TitleChange(TObject*, const std::string& Title) {
  // A page without a title leaves the window its own name.
  SetCaption(Title.empty() ? "Help" : Title);
}
