// The name box of a new high score.

#include "nameentry.h"

#include <string_view>

#include "highscores.h"
#include "scorebox.h"

namespace {
// The characters a name may hold, in the order the pad's d-pad steps through them: the
// capitals first, then small letters, digits, a space and the rest of printable ASCII.
constexpr std::string_view PadLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
// The placeholder in the shell metal's shadow colour (#5E7A8C), a refusal's hint in the
// heat's red (#E63946), both as BGR.
constexpr TColor PlaceholderColour = 0x8C7A5E;
constexpr TColor HintColour = 0x4639E6;
// Where the name's text starts in its well; the placeholder sits a little right of the
// caret, which stands before it.
constexpr int NameLeft = 26, NameTop = 83, PlaceholderIndent = 4;

constexpr const char* UnstorableHint = "Only plain letters, digits\r\nand signs fit the table.";
constexpr const char* FullHint = "A name in the table has\r\n12 characters at most.";

// The text caret: a thin upright bar in the window text's colour.
class TCaretBar : public TGraphicControl {
 public:
  explicit TCaretBar(TComponent* AOwner) : TGraphicControl(AOwner) {}
  void Paint() override {
    TCanvas* C = Canvas();
    C->Brush.Style = bsSolid;
    C->Brush.Color = clWindowText;
    C->FillRect(ClientRect());
  }
};
}  // namespace

TNameBox::TNameBox(TComponent* AOwner, TBinList& Items) : TShapeForm(AOwner) {
  dialogparts::SetUpDialog(*this, "frnameentry", "High score", 265, 152);

  SkinImage = dialogparts::MakeSkinImage(*this, Items, "frname");

  auto MakeLabel = [this](const char* LabelName, int Left, int Top) {
    auto* L = new TLabel(this);
    L->Name = LabelName;
    L->SetParent(this);
    L->SetLeft(Left);
    L->SetTop(Top);
    L->SetTransparent(true);
    L->Font().SetName("Arial");
    L->Font().SetHeight(-13);
    L->Font().SetColor(clWindowText);
    L->SetAutoSize(true);
    return L;
  };
  NewsLabel = MakeLabel("NewsLabel", 63, 40);
  HintLabel = MakeLabel("HintLabel", 63, 40);
  HintLabel->Font().SetColor(HintColour);
  HintLabel->SetVisible(false);
  NameLabel = MakeLabel("NameLabel", NameLeft, NameTop);
  NameLabel->Font().SetStyle(TFontStyles{fsBold});

  auto* Bar = new TCaretBar(this);
  Bar->Name = "CaretBar";
  Bar->SetParent(this);
  CaretBar = Bar;

  okbut = dialogparts::MakeButton(*this, "okbut", "HELPOK", 98, 113, false);
  closebut = dialogparts::MakeButton(*this, "closebut", "DLGCLOSE", 231, 8, false, "Close");

  okbut->OnClick = [this](TObject* S) { okbutClick(S); };
  closebut->OnClick = [this](TObject* S) { closebutClick(S); };
  OnKeyDown = [this](TObject* S, Word& Key, TShiftState Shift) { FormKeyDown(S, Key, Shift); };
  OnKeyPress = [this](TObject* S, char32_t& Key) { FormKeyPress(S, Key); };
}

TNameBox::~TNameBox() {
  if (Dialogs && Dialogs->NameBox == this) Dialogs->NameBox = nullptr;
}

std::string TNameBox::Execute(int Score, int Place, const std::string& DefaultName, bool Won) {
  if (Visible()) return CleanScoreName("", DefaultName);
  FDefaultName = CleanScoreName("", DefaultName);
  FTyped.clear();
  FCaret = 0;
  Tag = 0;
  NewsLabel->SetCaption((Won ? "You won the game! Place " : "A new high score: place ") +
                        std::to_string(Place + 1) + "\r\nwith " +
                        FormatThousands(Score, UserThousandSeparator()) + " points. Your name?");
  HintLabel->SetVisible(false);
  NewsLabel->SetVisible(true);
  ShowName();
  dialogparts::CentreAndShape(*this, SkinImage);
  if (IDialogAnswers* Answers = DialogAnswers(Dialogs)) {
    FTyped = Answers->AnswerName(FDefaultName);
    Tag = 1;
  } else {
    ShowModal();
  }
  return Tag == 1 ? CleanScoreName(FTyped, FDefaultName) : FDefaultName;
}

void TNameBox::ShowName() {
  if (FTyped.empty()) {
    // The name that Enter or Esc would keep, in grey, with the caret before it.
    NameLabel->Font().SetColor(PlaceholderColour);
    NameLabel->SetLeft(NameLeft + PlaceholderIndent);
    NameLabel->SetCaption(FDefaultName);
  } else {
    NameLabel->Font().SetColor(clWindowText);
    NameLabel->SetLeft(NameLeft);
    NameLabel->SetCaption(FTyped);
  }
  TCanvas Measure;
  Measure.Font = NameLabel->Font();
  const int Before = FCaret > 0 ? Measure.TextWidth(FTyped.substr(0, FCaret)) : 0;
  const int LineHeight = Measure.TextHeight("");
  CaretBar->SetBounds(NameLeft - 1 + Before, NameTop + 1, 1, LineHeight - 2);
}

void TNameBox::Edited() {
  // The news is back in place of a hint.
  HintLabel->SetVisible(false);
  NewsLabel->SetVisible(true);
  ShowName();
}

void TNameBox::Refuse(const char* Why) {
  HintLabel->SetCaption(Why);
  NewsLabel->SetVisible(false);
  HintLabel->SetVisible(true);
  if (OnRefused) OnRefused();
}

void TNameBox::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt)) return;
  switch (Key) {
    case VK_LEFT:
      if (FCaret > 0) --FCaret;
      break;
    case VK_RIGHT:
      if (FCaret < FTyped.size()) ++FCaret;
      break;
    case VK_HOME:
      FCaret = 0;
      break;
    case VK_END:
      FCaret = FTyped.size();
      break;
    case VK_DELETE:
      if (FCaret < FTyped.size()) FTyped.erase(FCaret, 1);
      break;
    default:
      return;
  }
  Key = 0;
  Edited();
}

void TNameBox::FormKeyPress(TObject*, char32_t& Key) {
  const char32_t Ch = Key;
  Key = 0;
  switch (Ch) {
    case 13:  // Enter
      okbutClick(this);
      return;
    case 27:  // Esc
      closebutClick(this);
      return;
    case 8:  // Backspace
      if (FCaret > 0) FTyped.erase(--FCaret, 1);
      break;
    default:
      // Other control characters (Tab) type nothing.
      if (Ch < 0x20 || Ch == 0x7F) return;
      // The table keeps printable ASCII only, 12 characters of it.
      if (Ch > 0x7E) {
        Refuse(UnstorableHint);
        return;
      }
      if (FTyped.size() >= MaxScoreNameLength) {
        Refuse(FullHint);
        return;
      }
      FTyped.insert(FCaret++, 1, static_cast<char>(Ch));
      break;
  }
  Edited();
}

void TNameBox::okbutClick(TObject*) {
  Tag = 1;
  Close();
}

void TNameBox::closebutClick(TObject*) {
  Tag = 0;
  Close();
}

bool TNameBox::PadInput(TPadButton Button, bool Down, bool Repeat) {
  if (!Down) return false;
  const std::string_view Letters = PadLetters;
  switch (Button) {
    case TPadButton::Up:
    case TPadButton::Down: {
      const int Step = Button == TPadButton::Up ? 1 : -1;
      if (FCaret >= FTyped.size()) {
        // At the end of the name: a new letter, the first of the list.
        if (FTyped.size() >= MaxScoreNameLength) {
          Refuse(FullHint);
          return true;
        }
        FTyped.insert(FCaret, 1, Letters[0]);
      } else {
        const std::size_t At = Letters.find(FTyped[FCaret]);
        const int N = int(Letters.size());
        const int From = At == std::string::npos ? 0 : int(At);
        FTyped[FCaret] = Letters[std::size_t((From + Step + N) % N)];
      }
      break;
    }
    case TPadButton::Left:
      if (FCaret > 0) --FCaret;
      break;
    case TPadButton::Right:
      if (FCaret < FTyped.size()) ++FCaret;
      break;
    case TPadButton::B:
      if (Repeat) return true;
      if (FCaret < FTyped.size())
        FTyped.erase(FCaret, 1);
      else if (FCaret > 0)
        FTyped.erase(--FCaret, 1);
      break;
    case TPadButton::A:
    case TPadButton::Start:
      if (!Repeat) okbutClick(this);
      return true;
    default:
      return false;
  }
  Edited();
  return true;
}
