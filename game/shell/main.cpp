// The main window: start-up, the frame loop, drawing the game's frame, what the game asks
// of its window, and the close and error paths. Turning input into the game's commands has
// a file of its own (commands.cpp); the ordered steps of start-up are in startup.cpp; the
// game itself lives in game/core.
//
// Sections:
//   The general error and the game's message boxes
//   The window and its start-up
//   The frame
//   What the game asks of its window
//   The program's start: the first frame, the dialogs, the command line

#include "main.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "aboutsh.h"
#include "binutil.h"
#include "config.h"
#include "confirm.h"
#include "dialogs.h"
#include "gamepad.h"
#include "gsl.h"
#include "help.h"
#include "highscores.h"
#include "message.h"
#include "nameentry.h"
#include "optionswindow.h"
#include "random.h"
#include "replay.h"
#include "replaystore.h"
#include "resources.h"
#include "soundplayer.h"
#include "startup.h"
#include "userfiles.h"
#include "vcldialogs.h"

namespace {

// Where the word of a replay stands: centred on the hull below the playfield's well.
constexpr int LabelCentre = 197, LabelTop = 418;

// The skins of the windows made when first asked for: the dialogs' and the name box's.
constexpr const char* LaterSkins[] = {"frconfirm", "fraboutsh", "frhelp", "frname", "frmessage", "froptions"};

}  // namespace

std::string TProgramStart::ProgramFolder() const {
  return Folder.empty() ? Application->ExeFolder() : Folder;
}

// ---------------------------------------------------------------------------------------
// The general error and the game's message boxes

const char* const GeneralErrorMessage =
    "An error has occured. Please make sure that your computer has the recommended system requirements.";

TProgram::TProgram() = default;

TProgram::~TProgram() {
  // The main window first: its game, its name box and its error handler go with it. The
  // dialogs it asked for outlive it, and go next.
  delete MainWindow;
  MainWindow = nullptr;
  Dialogs.Free();
  PackReadAhead.reset();
  if (FHandlesErrors && Application) Application->OnException = nullptr;
  // Files dropped from now on have no program to play them.
  if (Application) Application->OnDropFile = nullptr;
  if (FMessageBoxes) {
    IMessageBoxProvider* Current = SetMessageBoxProvider(FBoxesBefore);
    if (Current != FMessageBoxes.get()) SetMessageBoxProvider(Current);
  }
}

// The error's own text goes to stderr only.
void TProgram::ShowGeneralError(const std::exception& E) {
  FEndedByError = true;
  std::fprintf(stderr, "vodrelsh: %s\n", E.what());
  // No frame runs behind the box.
  if (MainWindow) MainWindow->FrameTimer.SetEnabled(false);
  // The box that is up already stays for the player to read; the program ends when it closes.
  if (FShowingGeneralError) return;
  FShowingGeneralError = true;
  TMessageBoxRequest Box;
  Box.Text = GeneralErrorMessage;
  Box.Caption = Application->Title();
  Box.Type = mtError;
  Box.Buttons = TMsgDlgButtons{mbOK};
  ShowMessageRequest(Box);
  FShowingGeneralError = false;
  Application->Terminate();
}

namespace {

// The message box's skin from the pack, or null when the pack did not give it (the box then
// shows plain). Its item is deflated again afterwards.
std::unique_ptr<TBitmap> MessageSkin(TMainWindow* MainWindow) {
  if (!MainWindow || !MainWindow->ItemList) return nullptr;
  try {
    TMemoryStream* S = MainWindow->ItemList->FindStream("frmessage");
    if (!S) return nullptr;
    auto Skin = std::make_unique<TBitmap>();
    Skin->LoadFromStream(*S);
    MainWindow->ItemList->Pack("frmessage");
    return Skin;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The program's message boxes are windows of its own, shown by its own loop: a signal to
// end is answered at once, as in every other window, and no helper process is left behind.
// Every box is a message with its OK button.
class TGameMessageBoxes : public IMessageBoxProvider {
 public:
  explicit TGameMessageBoxes(TProgram& Program) : FProgram(Program) {}
  int ShowMessageBox(const TMessageBoxRequest& R) override {
    ShowGameMessage(FProgram, R.Caption, R.Text);
    return mrOk;
  }

 private:
  TProgram& FProgram;
};

}  // namespace

void ShowGameMessage(TProgram& Program, const std::string& Caption, const std::string& Text) {
  const std::unique_ptr<TBitmap> Skin = MessageSkin(Program.MainWindow);
  try {
    const std::unique_ptr<TMessageForm> Box(NewForm<TMessageForm>(nullptr, Skin.get(), Caption, Text));
    Box->Dialogs = &Program.Dialogs;
    Box->Execute();
  } catch (const std::exception& E) {
    // No window can show it (the window system refuses one): the message is still said.
    std::fprintf(stderr, "%s: %s (message box not shown: %s)\n", Caption.c_str(), Text.c_str(), E.what());
  }
}

void UseGameMessageBoxes(TProgram& Program) {
  if (!Program.FMessageBoxes) Program.FMessageBoxes = std::make_unique<TGameMessageBoxes>(Program);
  IMessageBoxProvider* Before = SetMessageBoxProvider(Program.FMessageBoxes.get());
  if (Before != Program.FMessageBoxes.get()) Program.FBoxesBefore = Before;
}

// ---------------------------------------------------------------------------------------
// The window and its start-up

namespace {

// Reads one of the program's own pictures (button glyphs, the cursor) into a bitmap.
void LoadResourceBitmap(TBitmap& Bitmap, const char* Name) {
  const TProgramResource* R = FindProgramResource(Name);
  if (!R) throw Exception(FormatMessage("Resource '%s' not found", Name));
  TMemoryStream S(std::vector<std::uint8_t>(R->Data, R->Data + R->Size));
  Bitmap.LoadFromStream(S);
}

// Reads a named item of the pack (a BMP) into a bitmap. A missing item has no stream, and
// reading from none fails.
void LoadItemBitmap(TBitmap& Bitmap, TBinList& Items, const char* Name) {
  TMemoryStream* S = Items.FindStream(Name);
  if (!S) throw Exception(FormatMessage("Item '%s' not found", Name));
  Bitmap.LoadFromStream(*S);
}

}  // namespace

TMainWindow::TMainWindow(TComponent* AOwner, TProgram& Program, TProgramStart Start)
    : TDXShapeForm(AOwner), FProgram(Program), FStart(std::move(Start)) {
  Name = "frmain";
  SetCaption("Kelporan : Cool and Fresh!");
  SetClientSize(426, 441);
  SetPosition(poScreenCenter);
  SetShowHint(true);
  KeyPreview = true;

  auto MakeImage = [this](const char* ControlName, int L, int T, int W, int H) {
    auto* I = new TImage(this);
    I->Name = ControlName;
    I->SetParent(this);
    I->SetBounds(L, T, W, H);
    return I;
  };
  formshape = MakeImage("formshape", 0, 0, 426, 441);
  nextimg = MakeImage("nextimg", 302, 67, 79, 78);
  scoreimg = MakeImage("scoreimg", 298, 165, 94, 28);
  levelimg = MakeImage("levelimg", 320, 217, 49, 28);
  tempimg = MakeImage("tempimg", 397, 72, 17, 121);
  labelimg = MakeImage("labelimg", LabelCentre, LabelTop, 0, 0);
  labelimg->SetVisible(false);

  PlayfieldView = new TSurfaceView(this);
  PlayfieldView->Name = "playfield";
  PlayfieldView->SetParent(this);
  PlayfieldView->SetBounds(108, 53, Playfield.SurfaceWidth, Playfield.SurfaceHeight);
  PlayfieldView->SetColor(clBlack);
  Playfield.OnPresent = [this](SDL_Surface* Back) { PlayfieldView->Present(Back); };

  gameabut = MakeButton("GAMEA", 9, 67, "Select Game Type (F4)", true);
  gamebbut = MakeButton("GAMEB", 9, 67, "Select Game Type (F4)", false);
  playbut = MakeButton("PLAY", 9, 106, "Start/Resume Game (F2)", true);
  pausebut = MakeButton("PAUSE", 9, 106, "Pause Game (F2)", false);
  soundonbut = MakeButton("SOUNDON", 9, 145, "Turn off Sound (F3)", true);
  soundoffbut = MakeButton("SOUNDOFF", 9, 145, "Turn on Sound (F3)", false);
  aboutbut = MakeButton("ABOUT", 71, 26, "About (Alt+Space)", true);
  resetbut = MakeButton("RESET", 72, 239, "Reset Game (F10)", true);
  optionsbut = MakeButton("OPTIONS", 295, 22, "Options (F6)", true);
  helpbut = MakeButton("HELP", 314, 22, "Help (F1)", true);
  minbut = MakeButton("MINIMIZE", 333, 22, "Minimize (Esc)", true);
  closebut = MakeButton("CLOSE", 352, 22, "Exit (Alt+F4)", true);
  gameabut->OnClick = [this](TObject* S) { gameabutClick(S); };
  gamebbut->OnClick = [this](TObject* S) { gameabutClick(S); };
  playbut->OnClick = [this](TObject* S) { playbutClick(S); };
  pausebut->OnClick = [this](TObject* S) { playbutClick(S); };
  soundonbut->OnClick = [this](TObject* S) { soundonbutClick(S); };
  soundoffbut->OnClick = [this](TObject* S) { soundonbutClick(S); };
  aboutbut->OnClick = [this](TObject* S) { aboutbutClick(S); };
  resetbut->OnClick = [this](TObject* S) { resetbutClick(S); };
  optionsbut->OnClick = [this](TObject* S) { optionsbutClick(S); };
  helpbut->OnClick = [this](TObject* S) { helpbutClick(S); };
  minbut->OnClick = [this](TObject* S) { minbutClick(S); };
  closebut->OnClick = [this](TObject* S) { closebutClick(S); };
  OnKeyDown = [this](TObject* S, Word& K, TShiftState Sh) { FormKeyDown(S, K, Sh); };
  OnKeyUp = [this](TObject* S, Word& K, TShiftState Sh) { FormKeyUp(S, K, Sh); };
  PlayfieldView->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    PlayfieldMouseDown(S, B, Sh, X, Y);
  };
  ApplicationActive = [] { return Application && Application->Active(); };

  AppEvents = new TApplicationEvents(this);
  AppEvents->OnActivate = [this](TObject* S) { AppActivate(S); };
  AppEvents->OnException = [this](TObject* S, const std::exception& E) { AppException(S, E); };

  // The frame timer ticks from the message loop's idle processing; off until start-up ends.
  FrameTimer.Interval = 30;
  FrameTimer.SetEnabled(false);
  FrameTimer.OnTimer = [this](int) { FrameTimerTick(this); };
  if (Application) Application->AddIdleHandler(&FrameTimer);

  OnCreate = [this](TObject* S) { FormCreate(S); };
  OnClose = [this](TObject* S, TCloseAction& A) { FormClose(S, A); };
}

TMainWindow::~TMainWindow() {
  FrameTimer.SetEnabled(false);
  // The game and its sprites go before the pictures they show.
  OwnGame.reset();
  Game = nullptr;
  if (Application) {
    Application->RemoveIdleHandler(&FrameTimer);
    Application->SetEventHandler(TSoundPlayer::MusicEndedEventType(), nullptr);
    Application->OnScaleRefused = nullptr;
  }
  // The options window goes with the window that owns it.
  FProgram.Dialogs.OptionsWindow = nullptr;
  if (FProgram.MainWindow == this) FProgram.MainWindow = nullptr;
}

TShapeButton* TMainWindow::MakeButton(const char* Resource, int Left, int Top, const char* Hint,
                                      bool Visible) {
  auto* B = new TShapeButton(this);
  B->SetParent(this);
  B->SetShapeButton(false);
  B->SetCursor(crHandPoint);
  B->SetHint(Hint);
  B->SetShowHint(true);
  TBitmap Glyph;
  LoadResourceBitmap(Glyph, Resource);
  B->SetGlyph(&Glyph);
  B->SetLeft(Left);
  B->SetTop(Top);
  B->SetVisible(Visible);
  return B;
}

void TMainWindow::FormCreate(TObject*) {
  // A window that shows a game made elsewhere only draws it: no sound, no frames of its own.
  const bool Own = FStart.ShownGame == nullptr;
  TStartUpSteps Steps;

  Steps.Paths = [this] {
    FExeFolder = FStart.ProgramFolder();
    // The target cursor, screen cursor number 1; the playfield shows it on the title.
    TBitmap Target;
    LoadResourceBitmap(Target, "TARGET");
    Screen->Cursors[1] = CreateBitmapCursor(Target, 16, 16);
  };

  std::uint32_t Seed = 0;

  if (Own) {
    // The game's random generator, seeded from the clock (or the replay's seed).
    Steps.Generator = [this, &Seed] { Seed = GameSeed(FStart.Seed); };
    Steps.Settings = [this] {
      Config = OpenSettings(FExeFolder);
      // The player's options, beside the window scale's file.
      FOptionsFile = std::make_unique<TOptionsFile>(FStart.OptionsPath.value_or(std::string()));
      FOptions = FOptionsFile->Load();
    };
    // Without a sound device the game runs silent, and a silent run records sound off.
    Steps.Sound = [this] {
      SoundDevice.SetWindow(Window());
      try {
        SoundDevice.Initialize();
      } catch (const std::exception& E) {
        Config->SetSoundAvailable(false);
        std::fprintf(stderr, "vodrelsh: no sound device could be opened (%s); the game runs silent\n",
                     E.what());
      }
      if (!Config->SoundAvailable()) Config->SetSound(0);
    };
  }

  Steps.Pack = [this, Own] {
    ItemList = std::make_unique<TBinList>();
    // The playfield surface first, so that each picture is made ready for it as it is read
    // and holds no decoded copy while the rest of the pack loads. Then the resource pack:
    // pictures, waves (only with a sound device) and named items.
    Playfield.Initialize();
    // The program's start began reading the pack already, unless this window is made some
    // other way (or for another folder): then it is read now.
    std::unique_ptr<TPackReading> Ahead = std::move(FProgram.PackReadAhead);
    TDXWaveList* WaveList = Own && Config->SoundAvailable() ? &Waves : nullptr;
    if (Ahead && Ahead->FileName() == PackPath())
      LoadResourcePack(*Ahead, &Pictures, WaveList, ItemList.get());
    else
      LoadResourcePack(PackPath(), &Pictures, WaveList, ItemList.get());
    if (WaveList) TSoundPlayer::ApplyWaveRules(Waves);
    // The skins of the windows made later are kept deflated until then: a tenth of their size.
    for (const char* Skin : LaterSkins) ItemList->Pack(Skin);
    Looks = LooksOf(Pictures.Items);
  };

  if (Own)
    Steps.Player = [this] {
      // The sound and music player, reading its music from the named items and following
      // the game's settings.
      Player = std::make_unique<TSoundPlayer>(&Waves);
      Player->SetItemList(ItemList.get());
      Player->SetSettings(Config.get());
      Player->SetMusicFromItems(true);
      Application->SetEventHandler(TSoundPlayer::MusicEndedEventType(), [this](const SDL_Event& E) {
        if (Player) Player->HandleEvent(E);
      });
      // A scale key that can go no further knocks, as a move that does not fit does.
      Application->OnScaleRefused = [this] { PlaySound("force", true); };
    };

  Steps.Window = [this] {
    // The window skin, which also gives the window its outline; what draws the game on the
    // playfield; the side panels: next piece, score, level, temperature. The name box of a
    // new high score is made when a score first asks for a name.
    LoadSkin();
    Painter = std::make_unique<TPlayfieldPainter>(Pictures.Items);
    Panels.Create(nextimg, scoreimg, levelimg, tempimg, *ItemList, *this);
  };

  Steps.Game = [this, Own, &Seed] {
    if (!Own) {
      Game = FStart.ShownGame;
      UpdateControls();
      return;
    }
    // The game on its title screen; the high-score entries' replays live in the player's
    // files, beside the settings.
    OwnGame =
        StartGame(*Config, Looks, *this, Seed, PerUserFolderPath(FExeFolder, "kelporan", "replays"), Replays);
    Game = OwnGame.get();
    ApplyOptions();
    UpdateControls();
    // The frame timer, its first frame due as soon as the window shows.
    FrameTimer.EnableDueNow();
    // The gamepads play as the keys do; the window owns their hook-up.
    new TGamepadControl(*this);
  };

  RunStartUp(Steps);
}

void TMainWindow::LoadSkin() {
  TBitmap* Skin = formshape->Picture()->Bitmap();
  LoadItemBitmap(*Skin, *ItemList, "frframesh");
  SetShape(Skin);
}

// ---------------------------------------------------------------------------------------
// The frame

namespace {

// With KELPORAN_TRACE set, every frame after which the game's mode or play state changed, or
// a new piece appeared, prints one line of the game's state to stderr, so that a test can
// follow a game from outside and play it by keys:
//   vodrelsh: trace frame=F mode=M ps=P score=S level=L type=T x=X y=Y n=N
//             piece=WxH:CELLS/OFFSETS board=DIGITS   (all on one line)
// F is the frame of the current game, N counts the pieces the program has seen appear, CELLS
// is the falling piece's grid row by row ('.' where it has no block), OFFSETS its four offset
// pairs "x,y" joined by '/', and DIGITS the board's colours, row by row from the top.
// A replay or demo shown on the title is traced the same way, its lines beginning
// "vodrelsh: trace-replay ", with its own frames and pieces, and one line more with the
// title's state when it has ended. The name box prints "vodrelsh: trace-window name open" as
// it opens and "... closed" as it closes.
// Unset, nothing is looked at but one flag.
bool TraceOn() {
  static const bool On = std::getenv("KELPORAN_TRACE") != nullptr;
  return On;
}

void TraceFrame(const TGame& G, TFrameTrace& Seen, bool Appeared, const char* Kind = "trace") {
  if (!TraceOn()) return;
  Seen.Pieces += Appeared;
  const bool Changed = G.GameMode() != Seen.Mode || G.PlayState() != Seen.State;
  Seen.Mode = G.GameMode();
  Seen.State = G.PlayState();
  if (!Changed && !Appeared) return;
  const TBlock& P = G.Field().CurrentPiece;
  std::string Cells = P.Cells, Board;
  for (char& C : Cells)
    if (C == ' ') C = '.';
  for (const TOffset& O : P.Offsets) Cells += "/" + std::to_string(O.X) + "," + std::to_string(O.Y);
  for (int R = 0; R < BoardRows; ++R)
    for (int C = 0; C < BoardColumns; ++C)
      Board += static_cast<char>('0' + G.Field().Board.At(C, R).Colour % 10);
  std::fprintf(stderr,
               "vodrelsh: %s frame=%u mode=%d ps=%d score=%d level=%d type=%d x=%d y=%d n=%lld "
               "piece=%dx%d:%s board=%s\n",
               Kind, static_cast<unsigned>(G.GameFrame()), Seen.Mode, Seen.State, G.Score(), G.Level(),
               GameTypeIndex(G.Field().GameType), G.Field().PieceX, G.Field().PieceY, Seen.Pieces, P.Width,
               P.Height, Cells.c_str(), Board.c_str());
  std::fflush(stderr);
}

void TraceWindow(const char* What) {
  if (!TraceOn()) return;
  std::fprintf(stderr, "vodrelsh: trace-window %s\n", What);
  std::fflush(stderr);
}

}  // namespace

void TMainWindow::FrameTimerTick(TObject*) {
  if (!Game) return;
  const bool Active = !ApplicationActive || ApplicationActive();
  Game->Input(TGameCommand::FocusIs(Active));
  // Keys and buttons held when the focus went, or when a box came up in front, are let go:
  // their releases go elsewhere, and the game's own repeat must not run on behind the box.
  if (!Active || (Application && Application->ModalForm())) FInput.ReleaseAll();
  // 1. A running game pauses when the program is no longer the active application. 2. One
  // frame of the game, then draw and present it; no frame while the surface cannot draw.
  // The game's own repeat gives its presses before the frame, as keys between frames do.
  if (Playfield.CanDraw()) {
    FInput.Frame();
    if (!Game) return;
    Game->Tick();
    DrawFrame();
    Playfield.Flip();
  } else {
    Game->CheckFocus();
  }
  const bool Appeared = FPieceWatch.Look(*Game);
  if (Appeared) FInput.PieceAppeared();
  TraceFrame(*Game, FTrace, Appeared);
  // A replay or demo shown on the title is watched only for the trace.
  if (TraceOn() && (Game->PlaybackRunning() || FReplayTrace.Mode >= 0)) {
    TraceFrame(Game->ShownPlay(), FReplayTrace, FReplayWatch.Look(Game->ShownPlay()), "trace-replay");
    if (!Game->PlaybackRunning()) {
      FReplayTrace = {};
      FReplayWatch = {};
    }
  }
  UpdateControls();
}

void TMainWindow::DrawFrame() {
  if (Game && Painter) Painter->Draw(Playfield.Surface(), Game->Scene());
}

void TMainWindow::UpdateControls() {
  if (!Game) return;
  const TGameMode Mode = Game->GameMode();
  // While a replay plays, the game type is the replayed game's.
  const int GameType = GameTypeIndex(Game->ShownPlay().Config().GetGameType());
  const int Sound = Game->Config().GetSound();
  if (Mode != FShownMode || GameType != FShownType || Sound != FShownSound) {
    FShownMode = Mode;
    FShownType = GameType;
    FShownSound = Sound;
    gameabut->SetVisible(GameType == 0);
    gamebbut->SetVisible(GameType == 1);
    playbut->SetVisible(Mode == gmTitle || Mode == gmPaused || Mode == gmGameOver || Mode == gmWin);
    pausebut->SetVisible(Mode == gmPlay);
    soundonbut->SetVisible(Sound == 1);
    soundoffbut->SetVisible(Sound == 0);
    // The title's playfield takes aim at the fish.
    if (Mode != gmStart) PlayfieldView->SetCursor(Mode == gmTitle ? TargetCursor : crDefault);
  }
  // The panels follow a replayed game while one plays.
  const TGame& Shown = Game->ShownPlay();
  Panels.Show(Shown.GameMode(), Shown.NextPiece(), Shown.Score(), Shown.Level(), Shown.Temperature());
  // The replay's word stands off the board, where it hides nothing of the game.
  const TSceneLabel Label = Game->Scene().Label;
  if (Label != FShownLabel) {
    FShownLabel = Label;
    if (Label != TSceneLabel::None) {
      TBitmap* Word = labelimg->Picture()->Bitmap();
      PaintLabel(*Word, SceneLabelText(Label));
      labelimg->SetBounds(LabelCentre - Word->Width() / 2, LabelTop, Word->Width(), Word->Height());
    }
    labelimg->SetVisible(Label != TSceneLabel::None);
  }
}

void TMainWindow::AppActivate(TObject*) {
  // Brings the visible dialogs to the front; those not made yet cannot be showing.
  const TDialogs& D = FProgram.Dialogs;
  for (TForm* Dialog :
       {static_cast<TForm*>(D.AboutBox), static_cast<TForm*>(D.ConfirmBox), static_cast<TForm*>(D.HelpWindow),
        static_cast<TForm*>(D.NameBox), static_cast<TForm*>(D.OptionsWindow)})
    if (Dialog && Dialog->Visible()) Dialog->BringToFront();
  // A message box (made for its message alone) is the modal window in front of them all.
  if (auto* Message = dynamic_cast<TMessageForm*>(Application->ModalForm()); Message && Message->Visible())
    Message->BringToFront();
}

void TMainWindow::AppException(TObject*, const std::exception& E) {
  FrameTimer.SetEnabled(false);
  FProgram.ShowGeneralError(E);
}

// ---------------------------------------------------------------------------------------
// What the game asks of its window

void TMainWindow::PlaySound(const std::string& Name, bool Restart) {
  if (Player) Player->PlaySound(Name, Restart);
}

void TMainWindow::PlayMusic(const std::string& Name) {
  if (Player) Player->PlayMusic(Name);
}

void TMainWindow::SoundSwitched(bool On) {
  if (!Player) return;
  if (On) {
    Player->RestartMusic();
    return;
  }
  Player->StopMusic();
  if (Config->SoundAvailable()) {
    // Opening the device again cuts off every effect still sounding. A device that has
    // gone meanwhile leaves the game silent rather than ending it.
    try {
      SoundDevice.Initialize();
    } catch (const std::exception&) {
      Config->SetSoundAvailable(false);
    }
  }
}

bool TMainWindow::AskQuestion(const std::string& Text) {
  UpdateControls();
  // A question the dialogs cannot be made for is not asked: the answer is no.
  return EnsureDialog(FProgram, TDialog::Question) && FProgram.Dialogs.ConfirmBox->Ask(Text);
}

void TMainWindow::ShowHelp() {
  UpdateControls();
  if (EnsureDialog(FProgram, TDialog::Help)) FProgram.Dialogs.HelpWindow->Execute();
}

void TMainWindow::ShowAbout() {
  UpdateControls();
  if (EnsureDialog(FProgram, TDialog::About)) FProgram.Dialogs.AboutBox->Execute();
}

void TMainWindow::ShowOptions() {
  UpdateControls();
  if (!EnsureOptionsBox()) return;
  // The window changes a copy; each change is put in force and saved as it is made.
  TOptions Edited = FOptions;
  FProgram.Dialogs.OptionsWindow->Execute(Edited, [this, &Edited] { SetOptions(Edited); });
}

bool TMainWindow::EnsureOptionsBox() { return EnsureOwnDialog(FProgram.Dialogs.OptionsWindow, "froptions"); }

template <class TBox>
bool TMainWindow::EnsureOwnDialog(TBox*& Box, const char* Skin) {
  if (Box) return true;
  if (FProgram.Failed() || !ItemList) return false;
  try {
    Box = NewForm<TBox>(this, *ItemList);
    Box->Dialogs = &FProgram.Dialogs;
  } catch (...) {
    Application->HandleException(this);
    return false;
  }
  // Its skin is decoded: the item's bytes are no longer needed.
  ItemList->Release(Skin);
  return true;
}

void TMainWindow::Minimise() {
  UpdateControls();
  Application->Minimize();
}

bool TMainWindow::Continuing() const { return !FProgram.Failed() && !Application->Terminated(); }

void TMainWindow::NameWanted() {
  // The name box is modal: it opens from the message loop once this frame is done, never
  // inside the frame timer's tick, so that the frames keep coming behind it.
  Application->Post([this, Alive = AliveToken()] {
    if (!Alive.expired()) AskHighScoreName();
  });
}

void TMainWindow::AskHighScoreName() {
  if (Game) ServeNames(*Game, *this);
}

bool TMainWindow::AskName(const TNameRequest& Request, int Place, const std::string& Default,
                          std::string& Typed) {
  if (!EnsureNameBox()) return false;
  TraceWindow("name open");
  Typed = FProgram.Dialogs.NameBox->Execute(Request.Score, Place, Default, Request.Won);
  TraceWindow("name closed");
  // A program ended by an error keeps nothing more. One asked to end while the box was open
  // (a logout, a signal) keeps the score, under the name the box offered, before it ends.
  return !FProgram.Failed();
}

bool TMainWindow::EnsureNameBox() {
  TNameBox*& NameBox = FProgram.Dialogs.NameBox;
  if (NameBox) return true;
  if (!EnsureOwnDialog(NameBox, "frname")) return false;
  // A character the table cannot keep knocks as a move that does not fit.
  NameBox->OnRefused = [this] { PlaySound("force", false); };
  return true;
}

void TMainWindow::ReplayRefused(const std::string& Why) {
  // The message box is modal: it opens from the message loop, so that the game's frames
  // go on behind it.
  Application->Post([this, Why, Alive = AliveToken()] {
    if (!Alive.expired()) ReplayRefused(std::string(), Why);
  });
}

void TMainWindow::ReplayRefused(const std::string& Path, const std::string& Why) {
  const std::string Where = Path.empty() ? std::string() : "'" + Path + "': ";
  std::fprintf(stderr, "vodrelsh: %s%s\n", Where.c_str(), Why.c_str());
  TMessageBoxRequest Box;
  Box.Text =
      (Path.empty() ? std::string("This replay") : "The replay " + Path) + " cannot be played:\n" + Why + ".";
  Box.Caption = Application->Title();
  Box.Type = mtInformation;
  Box.Buttons = TMsgDlgButtons{mbOK};
  ShowMessageRequest(Box);
}

void TMainWindow::WatchReplayFile(const std::string& Path) {
  if (!Game) return;
  TReplay Replay;
  std::string Why;
  if (!ReadReplayFile(Path, Replay, Why) || !Game->Watch(Replay, TGame::FileReplay, Why)) {
    ReplayRefused(Path, Why);
    return;
  }
  UpdateControls();
}

void TMainWindow::FormClose(TObject*, TCloseAction&) {
  FrameTimer.SetEnabled(false);
  if (Config && Config->SoundAvailable()) Player.reset();
  SoundDevice.Finalize();
  // The window closes for good: the pictures need not be taken back from their runs.
  Playfield.Finalize(false);
}

// ---------------------------------------------------------------------------------------
// The program's start: the first frame, the dialogs, the command line

void InstallStartUpErrorHandler(TProgram& Program) {
  // Errors before the main window's own handler exists (its window cannot be made, say)
  // take the same way out: the one message, then the end with a failure code.
  Application->OnException = [&Program](TObject*, const std::exception& E) {
    if (!Program.MainWindow || !Program.MainWindow->AppEvents) Program.ShowGeneralError(E);
  };
  Program.FHandlesErrors = true;
}

namespace {

// Pictures among the named items that are decoded once, when their window or panel is
// made: the main window's skin and the side panels' at the start, each dialog's and the
// name box's when it is first asked for. Once decoded the bytes are no longer needed, so
// they are given back. The music stays: the player reads a piece again each time it
// starts it.
constexpr const char* MainWindowPictures[] = {"frframesh",  "frnextbox", "frsmallblock", "frscorebox",
                                              "frlevelbox", "frtemplow", "frtemphigh"};

template <std::size_t N>
void ReleaseItems(TBinList& Items, const char* const (&Names)[N]) {
  for (const char* Name : Names) Items.Release(Name);
}

}  // namespace

namespace {

// Runs Then once, right after the main window has presented its first frame.
void AfterFirstFrame(TMainWindow& Window, std::function<void()> Then) {
  Window.Playfield.OnPresent = [Show = Window.Playfield.OnPresent, Then = std::move(Then),
                                Done = false](SDL_Surface* Back) mutable {
    Show(Back);
    if (Done) return;
    Done = true;
    Then();
  };
}

}  // namespace

bool StartProgram(TProgram& Program, const TProgramStart& Start, int Argc, char** Argv) {
  try {
    Application->Initialize();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "vodrelsh: %s\n", E.what());
    return false;
  }
  // The pack is read on a thread of its own while the main window is made. Not before the
  // window system has started: its start may fork a helper (the session bus's), and a
  // child forked while another thread allocates can find the allocator locked for good.
  Program.PackReadAhead = std::make_unique<TPackReading>(Start.ProgramFolder() + "vodrelsh.gsl");
  // The window scale: --scale N, KELPORAN_SCALE, the player's last choice, or what fits the
  // screen.
  if (Argv) {
    std::vector<std::string> Args;
    for (int I = 1; I < Argc; ++I) Args.emplace_back(Argv[I]);
    for (const std::string& Problem : Application->StartScaling(Args, std::getenv("KELPORAN_SCALE")))
      std::fprintf(stderr, "vodrelsh: %s\n", Problem.c_str());
  }
  Application->SetTitle("Kelporan Shareware");
  UseGameMessageBoxes(Program);
  InstallStartUpErrorHandler(Program);
  Application->CreateForm(Program.MainWindow, Program, Start);
  if (!Program.MainWindow && !Program.Failed())
    Program.ShowGeneralError(Exception("The main window could not be created"));
  if (!Program.Failed()) ReleaseItems(*Program.MainWindow->ItemList, MainWindowPictures);
  // Each dialog is made when it is first asked for: until then only its skin's item, kept
  // deflated, takes memory, and the window shows sooner.
  // The replay asked for plays then too (its message, if any, comes over the title).
  if (!Program.Failed() && Start.Replay)
    AfterFirstFrame(*Program.MainWindow, [&Program, Replay = *Start.Replay] {
      Application->Post([&Program, Replay] {
        if (Program.MainWindow && !Program.Failed()) Program.MainWindow->WatchReplayFile(Replay);
      });
    });
  // A replay file dropped on the window plays as one given with --replay does.
  Application->OnDropFile = [&Program](const std::string& Path) {
    if (Program.MainWindow && !Program.Failed()) Program.MainWindow->WatchReplayFile(Path);
  };
  return !Program.Failed();
}

bool EnsureDialog(TProgram& Program, TDialog Which) {
  const TDialogs& D = Program.Dialogs;
  const TForm* Made = Which == TDialog::Question ? static_cast<TForm*>(D.ConfirmBox)
                      : Which == TDialog::About  ? static_cast<TForm*>(D.AboutBox)
                                                 : static_cast<TForm*>(D.HelpWindow);
  if (!Made) {
    TMainWindow* Window = Program.MainWindow;
    if (Program.Failed() || !Window || !Window->ItemList) return false;
    if (!CreateDialog(Which, Program.Dialogs, Application, *Window->ItemList, Window->ExeFolder()))
      return false;
    Window->ItemList->Release(DialogSkinItem(Which));
  }
  return true;
}

bool EnsureDialogs(TProgram& Program) {
  for (TDialog Which : {TDialog::Question, TDialog::About, TDialog::Help})
    if (!EnsureDialog(Program, Which)) return false;
  return true;
}

namespace {

// With KELPORAN_FIRST_FRAME_STAMP set, the first frame shown prints the monotonic clock to
// stderr, so that scripts/bench-startup.sh can time the start from outside.
void StampFirstFrame(TMainWindow& Window) {
  if (!std::getenv("KELPORAN_FIRST_FRAME_STAMP")) return;
  AfterFirstFrame(Window, [] {
    timespec T{};
    clock_gettime(CLOCK_MONOTONIC, &T);
    std::fprintf(stderr, "vodrelsh: first frame at %lld.%09ld\n", static_cast<long long>(T.tv_sec),
                 T.tv_nsec);
  });
}

}  // namespace

bool TakeReplayOption(const std::vector<std::string>& Args, std::size_t& I, std::optional<std::string>& File,
                      std::string& Problem) {
  const std::string& Option = Args[I];
  std::string Value;
  if (Option == "--replay") {
    if (I + 1 >= Args.size() || Args[I + 1].empty()) {
      Problem = "--replay needs a file";
      return true;
    }
    // What follows is taken for the next option, not for a file: "--replay --scale 2" must
    // not look for a file called "--scale".
    if (Args[I + 1][0] == '-') {
      const std::string Next = PrintableName(Args[I + 1]);
      Problem = "--replay needs a file, not the option '" + Next + "' (a file of that name is given as ./" +
                Next + ")";
      return true;
    }
    Value = Args[++I];
  } else if (Option.rfind("--replay=", 0) == 0) {
    Value = Option.substr(9);
    if (Value.empty()) {
      Problem = "--replay= needs a file after the '='";
      return true;
    }
  } else {
    return false;
  }
  if (File) {
    Problem = "--replay is given twice ('" + PrintableName(*File) + "' and '" + PrintableName(Value) +
              "'); one replay plays at a time";
    return true;
  }
  File = Value;
  return true;
}

bool ReadCommandLine(int Argc, char** Argv, TProgramStart& Start) {
  if (!Argv) return true;
  const std::vector<std::string> Args(Argv + 1, Argv + Argc);
  std::optional<std::string> Replay;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    std::string Problem;
    TakeReplayOption(Args, I, Replay, Problem);
    if (!Problem.empty()) {
      std::fprintf(stderr, "vodrelsh: %s\n", Problem.c_str());
      return false;
    }
  }
  Start.Replay = Replay;
  // With KELPORAN_SEED set to a number, the random generator starts from it instead of the
  // clock, so that a test outside the program (the browser's page among them) can play a
  // game it knows in advance; any other value is named on stderr and the clock is used.
  if (const char* Seed = std::getenv("KELPORAN_SEED"); Seed && *Seed) {
    char* End = nullptr;
    errno = 0;
    const unsigned long long Value = std::strtoull(Seed, &End, 10);
    if (*End == '\0' && errno == 0 && Value <= 0xFFFFFFFFull &&
        std::isdigit(static_cast<unsigned char>(*Seed)))
      Start.Seed = static_cast<std::uint32_t>(Value);
    else
      std::fprintf(stderr,
                   "vodrelsh: KELPORAN_SEED '%s' is not a seed (0 to 4294967295); the clock seeds the game\n",
                   PrintableName(Seed).c_str());
  }
  return true;
}

int RunGame(int Argc, char** Argv) {
  // A command line that cannot be followed ends the program before any window shows.
  TProgramStart Start;
  if (!ReadCommandLine(Argc, Argv, Start)) return 2;
  Start.OptionsPath = OptionsFilePath();
  // The program outlives its main window and its dialogs, and frees them in that order.
  TProgram Program;
  if (!StartProgram(Program, Start, Argc, Argv)) return 1;
  StampFirstFrame(*Program.MainWindow);
  Application->Run();
  return Program.Failed() ? 1 : 0;
}
