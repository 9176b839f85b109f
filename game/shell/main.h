// The main window of the game, frmain: it owns every game object for the life of the
// process, builds them at start-up and drives the game from its 30 ms frame timer.
#pragma once

#include <memory>
#include <string>

#include "dxclass.h"
#include "dxdraws.h"
#include "dxsounds.h"
#include "dxsprite.h"
#include "formutil.h"
#include "gamemode.h"
#include "panels.h"
#include "vclforms.h"

class TGameConfig;
class TBinList;
class tmmp;

// The program-wide state of the game window.
extern std::string ExeFolder;  // folder of the program file, ending in a path separator
extern std::string PackPath;   // ExeFolder + "vodrelsh.gsl"
extern bool FormsReady;        // true once every window of the program exists
// When not empty, start-up takes the program's folder from here instead of the program
// file's location (tests run the main window on a folder of their own).
extern std::string ProgramFolderOverride;

// The one message the general error handler shows before the program ends.
extern const char* const GeneralErrorMessage;

class Tfrmain : public TDXShapeForm, public IGameModeSource {
public:
  explicit Tfrmain(TComponent* AOwner);
  ~Tfrmain() override;

  // Controls, at their places on the skin.
  TImage* formshape = nullptr;
  TImage* nextimg = nullptr;
  TImage* scoreimg = nullptr;
  TImage* levelimg = nullptr;
  TImage* tempimg = nullptr;
  TSurfaceView* DXDraw1View = nullptr;  // shows the playfield's frames at (108, 53)
  TShapeButton* gameabut = nullptr;
  TShapeButton* gamebbut = nullptr;
  TShapeButton* playbut = nullptr;
  TShapeButton* pausebut = nullptr;
  TShapeButton* soundonbut = nullptr;
  TShapeButton* soundoffbut = nullptr;
  TShapeButton* homebut = nullptr;
  TShapeButton* resetbut = nullptr;
  TShapeButton* helpbut = nullptr;
  TShapeButton* minbut = nullptr;
  TShapeButton* closebut = nullptr;
  TApplicationEvents* ApplicationEvents1 = nullptr;

  // The playfield and its lists, the sprites, the sound device and the frame timer.
  TDXDraw DXDraw1;
  TDXImageList DXImageList1{&DXDraw1};
  TDXSpriteEngine DXSpriteEngine1{&DXDraw1};
  TDXSound DXSound1;
  TDXWaveList DXWaveList1{&DXSound1};
  TDXTimer DXTimer1;

  // The game's objects.
  std::unique_ptr<TGameConfig> Config;
  std::unique_ptr<TBinList> ItemList;
  std::unique_ptr<tmmp> Player;
  TSidePanels Panels;

  TGameMode GameMode = gmStart;
  TGameMode CurrentGameMode() const override { return GameMode; }

  // Event handlers.
  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void DXTimer1Timer(TObject* Sender);
  void ApplicationEvents1Activate(TObject* Sender);
  void ApplicationEvents1Exception(TObject* Sender, const std::exception& E);
  void minbutClick(TObject* Sender);
  void closebutClick(TObject* Sender);

  // Brings the buttons and the side panels up to date with the mode and the settings.
  void UpdateControls();
  // Releases what belongs to the current mode.
  void LeaveMode();

  // The frame routine of the current mode; nothing for a mode whose screen is not built.
  void RunFrame();

private:
  TShapeButton* MakeButton(const char* Resource, int Left, int Top, const char* Hint, bool Visible);
  void LoadSkin();
};

extern Tfrmain* frmain;

// Program start: the application title, the main window, the dialogs, then the message
// loop. Returns the process exit code.
int RunGame();
