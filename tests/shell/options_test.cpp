// The player's options without a window: the bindings (defaults, the modifier rule, swap and
// refusal, reserved keys, key names), what the keys and pad buttons give the game through
// them (the game's own repeat in frames, the held-Down rule), and options.conf (round trip,
// damaged lines, a newer version, links).
#include "options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "playerinput.h"
#include "testfolder.h"

namespace fs = std::filesystem;

namespace {

constexpr TKeyModifiers None{};
constexpr TKeyModifiers Shift{true, false, false};
constexpr TKeyModifiers Alt{false, true, false};
constexpr TKeyModifiers Ctrl{false, false, true};

TKeyBinding KeyOf(const char* Name) {
  const auto B = KeyBindingFromName(Name);
  EXPECT_TRUE(B) << Name;
  return B.value_or(TKeyBinding{});
}

// ---------------------------------------------------------------------------------------
// Bindings

TEST(Bindings, DefaultsAreTheKeysAndButtonsTheGameAlwaysHad) {
  const TOptions O = TOptions::Defaults();
  struct Row {
    Word Key;
    TKeyModifiers Held;
    TAction Action;
    TGameKey Core;
  };
  for (const Row& R :
       {Row{VK_LEFT, None, TAction::Left, TGameKey::Left},
        Row{VK_RIGHT, None, TAction::Right, TGameKey::Right},
        Row{VK_DOWN, None, TAction::Down, TGameKey::Down}, Row{VK_UP, None, TAction::Rotate, TGameKey::Up},
        Row{VK_SPACE, None, TAction::Mirror, TGameKey::Space},
        Row{VK_F2, None, TAction::StartPause, TGameKey::F2}, Row{VK_F3, None, TAction::Sound, TGameKey::F3},
        Row{VK_F4, None, TAction::GameType, TGameKey::F4}, Row{VK_F10, None, TAction::Reset, TGameKey::F10},
        Row{VK_F5, None, TAction::Scores, TGameKey::F5}, Row{VK_F1, None, TAction::Help, TGameKey::F1},
        Row{VK_SPACE, Alt, TAction::About, TGameKey::Space},
        Row{VK_F11, None, TAction::About, TGameKey::Space},
        Row{VK_ESCAPE, None, TAction::Minimise, TGameKey::Escape}}) {
    SCOPED_TRACE(ActionName(R.Action));
    EXPECT_EQ(O.ActionOfKey(R.Key, R.Held), R.Action);
    EXPECT_EQ(CoreKeyOf(R.Action).Key, R.Core);
  }
  // About reaches the game as Alt+Space, whichever of its keys gave it.
  EXPECT_TRUE(CoreKeyOf(TAction::About).Modifiers.Alt);
  EXPECT_EQ(O.ActionOfPad(TPadButton::A), TAction::Rotate);
  EXPECT_EQ(O.ActionOfPad(TPadButton::B), TAction::Mirror);
  EXPECT_EQ(O.ActionOfPad(TPadButton::Start), TAction::StartPause);
  EXPECT_EQ(O.ActionOfPad(TPadButton::Back), TAction::Reset);
  EXPECT_EQ(O.ActionOfPad(TPadButton::Y), TAction::Sound);
  EXPECT_EQ(O.ActionOfPad(TPadButton::Up), std::nullopt);
}

TEST(Bindings, AKeyCountsOnlyWithExactlyTheModifiersItsBindingNames) {
  TOptions O = TOptions::Defaults();
  ASSERT_EQ(BindKey(O, TAction::Left, 1, KeyOf("Ctrl+A")).Kind, TBindResult::Bound);
  EXPECT_EQ(O.ActionOfKey('A', Ctrl), TAction::Left);
  EXPECT_EQ(O.ActionOfKey('A', None), std::nullopt);
  EXPECT_EQ(O.ActionOfKey('A', TKeyModifiers{true, false, true}), std::nullopt);
  for (TKeyModifiers M : {Shift, Alt, Ctrl}) {
    EXPECT_EQ(O.ActionOfKey(VK_LEFT, M), std::nullopt);
    EXPECT_EQ(O.ActionOfKey(VK_F2, M), std::nullopt);
  }
  EXPECT_EQ(O.ActionOfKey(VK_SPACE, TKeyModifiers{true, true, false}), std::nullopt);
}

TEST(Bindings, AKeyHeldElsewhereIsSwappedOrRefusedNeverDoubled) {
  TOptions O = TOptions::Defaults();
  // Swapped: Left takes the right arrow, and Right gets the left arrow.
  TBindResult R = BindKey(O, TAction::Left, 0, KeyOf("Right"));
  EXPECT_EQ(R.Kind, TBindResult::Swapped);
  EXPECT_EQ(R.Other, TAction::Right);
  EXPECT_NE(R.Word.find("Move right"), std::string::npos) << R.Word;
  EXPECT_EQ(O.ActionOfKey(VK_RIGHT, None), TAction::Left);
  EXPECT_EQ(O.ActionOfKey(VK_LEFT, None), TAction::Right);

  // From an empty place the other action is left with none, and is told so.
  R = BindKey(O, TAction::Help, 1, KeyOf("Right"));
  EXPECT_EQ(R.Kind, TBindResult::Swapped);
  EXPECT_TRUE(O.Key(TAction::Left, 0).Empty());
  EXPECT_NE(R.Word.find("none"), std::string::npos) << R.Word;

  // Refused: nothing changes.
  const TOptions Before = O;
  R = BindKey(O, TAction::Down, 0, KeyOf("F2"), TBindMode::Refuse);
  EXPECT_EQ(R.Kind, TBindResult::Refused);
  EXPECT_EQ(R.Other, TAction::StartPause);
  EXPECT_FALSE(R.Word.empty());
  EXPECT_EQ(O, Before);
  EXPECT_EQ(BindKey(O, TAction::Down, 0, KeyOf("Down")).Kind, TBindResult::Unchanged);

  // The pad's buttons the same way.
  EXPECT_EQ(BindPad(O, TAction::Rotate, TPadButton::X).Kind, TBindResult::Bound);
  R = BindPad(O, TAction::Rotate, TPadButton::B);
  EXPECT_EQ(R.Kind, TBindResult::Swapped);
  EXPECT_EQ(O.ActionOfPad(TPadButton::B), TAction::Rotate);
  EXPECT_EQ(O.ActionOfPad(TPadButton::X), TAction::Mirror);
  EXPECT_EQ(BindPad(O, TAction::Help, TPadButton::X, TBindMode::Refuse).Kind, TBindResult::Refused);
  // The word names the button as the options list shows it, not by its name in the file.
  R = BindPad(O, TAction::Help, TPadButton::LeftShoulder);
  R = BindPad(O, TAction::Reset, TPadButton::LeftShoulder);
  EXPECT_NE(R.Word.find("Left shoulder"), std::string::npos) << R.Word;
  EXPECT_EQ(R.Word.find("leftshoulder"), std::string::npos) << R.Word;

  // Whatever was done, no key or button is bound twice.
  for (int A = 0; A < ActionCount; ++A)
    for (int S = 0; S < KeySlots; ++S)
      for (int B = 0; B < ActionCount; ++B)
        for (int T = 0; T < KeySlots; ++T)
          if ((A != B || S != T) && !O.Keys[A][S].Empty()) {
            EXPECT_NE(O.Keys[A][S], O.Keys[B][T]);
          }
}

TEST(Bindings, ReservedKeysAreRefusedWithAWord) {
  for (const char* Name :
       {"Alt+F4", "F6", "Return", "Ctrl+=", "Ctrl+Shift+Keypad -", "Left Shift", "Right Ctrl", "Left Alt"}) {
    SCOPED_TRACE(Name);
    TOptions O = TOptions::Defaults();
    const TBindResult R = BindKey(O, TAction::Left, 0, KeyOf(Name));
    EXPECT_EQ(R.Kind, TBindResult::Refused);
    EXPECT_FALSE(R.Word.empty());
    EXPECT_EQ(O, TOptions::Defaults());
  }
  // With other modifiers they are keys like any.
  TOptions O = TOptions::Defaults();
  EXPECT_EQ(BindKey(O, TAction::Left, 1, KeyOf("Ctrl+F4")).Kind, TBindResult::Bound);
  EXPECT_EQ(BindKey(O, TAction::Right, 1, KeyOf("Shift+F6")).Kind, TBindResult::Bound);
}

TEST(Bindings, KeyNamesAreSDLsWithModifiersInFront) {
  struct Row {
    const char* Read;
    const char* Written;
  };
  for (const Row& R : {Row{"Left", "Left"}, Row{"a", "A"}, Row{"Keypad 4", "Keypad 4"}, Row{"SPACE", "Space"},
                       Row{"alt+space", "Alt+Space"}, Row{"Shift+Ctrl+Keypad +", "Ctrl+Shift+Keypad +"},
                       Row{"Ctrl++", "Ctrl+="}, Row{"=", "="}, Row{"Escape", "Escape"}, Row{"F11", "F11"},
                       Row{"Keypad Enter", "Return"}, Row{"none", ""}}) {
    SCOPED_TRACE(R.Read);
    const auto B = KeyBindingFromName(R.Read);
    ASSERT_TRUE(B);
    EXPECT_EQ(KeyBindingName(*B), R.Written);
  }
  for (const char* Bad : {"Blah", "Hyper+A", "Ctrl+", "Keypad"}) EXPECT_FALSE(KeyBindingFromName(Bad)) << Bad;
}

// ---------------------------------------------------------------------------------------
// What the game is given

// The commands the input gives, as "down Left", "up F3+alt"...
class PlayerInputTest : public ::testing::Test {
 protected:
  TPlayerInput Input{[this](const TGameCommand& C) { Sent.push_back(C); }};
  std::vector<TGameCommand> Sent;

  int Presses(TGameKey Key) const {
    int N = 0;
    for (const TGameCommand& C : Sent) N += C.Command == TCommand::KeyDown && C.Key == Key;
    return N;
  }
  void Frames(int N) {
    for (int I = 0; I < N; ++I) Input.Frame();
  }
};

TEST_F(PlayerInputTest, KeysGiveTheCommandsOfTheirActionsDefaultKeys) {
  TOptions O = TOptions::Defaults();
  BindKey(O, TAction::Left, 0, KeyOf("A"));
  BindKey(O, TAction::Sound, 0, KeyOf("Ctrl+S"));
  Input.SetOptions(O);

  Input.KeyDown('A', None);
  Input.KeyUp('A', None);
  ASSERT_EQ(Sent.size(), 2u);
  EXPECT_EQ(Sent[0].Command, TCommand::KeyDown);
  EXPECT_EQ(Sent[0].Key, TGameKey::Left);
  EXPECT_FALSE(Sent[0].Modifiers.Any());
  EXPECT_EQ(Sent[1].Command, TCommand::KeyUp);
  EXPECT_EQ(Sent[1].Key, TGameKey::Left);

  // The old key does what an unbound key does (it ends the title's demo, nothing more); a
  // bound key with a modifier its binding does not name is no binding either.
  Sent.clear();
  Input.KeyDown(VK_LEFT, None);
  Input.KeyDown('A', Shift);
  ASSERT_EQ(Sent.size(), 2u);
  EXPECT_EQ(Sent[0].Key, TGameKey::None);
  EXPECT_EQ(Sent[1].Key, TGameKey::None);

  // Ctrl+S switches the sound on release, as F3 does, with Ctrl still held or already let go;
  // let go with Shift held as well, the game hears the Shift and does nothing.
  for (TKeyModifiers AtRelease : {Ctrl, None}) {
    Sent.clear();
    Input.KeyDown('S', Ctrl);
    Input.KeyUp('S', AtRelease);
    ASSERT_EQ(Sent.size(), 2u);
    EXPECT_EQ(Sent[0].Key, TGameKey::F3);
    EXPECT_EQ(Sent[1].Command, TCommand::KeyUp);
    EXPECT_EQ(Sent[1].Key, TGameKey::F3);
    EXPECT_FALSE(Sent[1].Modifiers.Any());
  }
  Sent.clear();
  Input.KeyDown('S', Ctrl);
  Input.KeyUp('S', TKeyModifiers{true, false, true});
  ASSERT_EQ(Sent.size(), 2u);
  EXPECT_TRUE(Sent[1].Modifiers.Shift);

  // About's second key gives Alt+Space.
  Input.SetOptions(TOptions::Defaults());
  Sent.clear();
  Input.KeyDown(VK_F11, None);
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_EQ(Sent[0].Key, TGameKey::Space);
  EXPECT_TRUE(Sent[0].Modifiers.Alt);
}

TEST_F(PlayerInputTest, TheGamesOwnRepeatCountsFrames) {
  struct Row {
    int Delay, Interval, Held, Moves;
  };
  // A press moves at once; the first repeat comes Delay frames later, then one every Interval.
  for (const Row& R :
       {Row{1, 1, 0, 1}, Row{1, 1, 1, 2}, Row{1, 1, 5, 6}, Row{8, 1, 7, 1}, Row{8, 1, 8, 2}, Row{8, 1, 12, 6},
        Row{8, 3, 10, 2}, Row{8, 3, 11, 3}, Row{8, 3, 17, 5}, Row{60, 30, 59, 1}, Row{60, 30, 120, 4}}) {
    for (bool Pad : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (Pad ? "pad" : "keys") << " delay " << R.Delay << " interval "
                                        << R.Interval << " held " << R.Held);
      TOptions O = TOptions::Defaults();
      TRepeat& Rep = Pad ? O.PadRepeatOf(TRepeatGroup::Sideways) : O.KeyRepeatOf(TRepeatGroup::Sideways);
      Rep = TRepeat{true, R.Delay, R.Interval};
      Input.SetOptions(O);
      Sent.clear();
      if (Pad)
        Input.PadDown(TPadButton::Left, false);
      else
        Input.KeyDown(VK_LEFT, None);
      for (int F = 0; F < R.Held; ++F) {
        Input.Frame();
        // The desktop's and the pad's own repeats are ignored meanwhile.
        if (Pad)
          Input.PadDown(TPadButton::Left, true);
        else
          Input.KeyDown(VK_LEFT, None);
      }
      EXPECT_EQ(Presses(TGameKey::Left), R.Moves);
      // Let go, nothing more repeats.
      if (Pad)
        Input.PadUp(TPadButton::Left);
      else
        Input.KeyUp(VK_LEFT, None);
      Frames(100);
      EXPECT_EQ(Presses(TGameKey::Left), R.Moves);
    }
  }
}

TEST_F(PlayerInputTest, RepeatGroupsAndDevicesAreSeparate) {
  TOptions O = TOptions::Defaults();
  O.KeyRepeatOf(TRepeatGroup::Down) = TRepeat{true, 2, 2};
  Input.SetOptions(O);
  // Down repeats on frames; Left keeps the desktop's repeat (each press of a held key moves,
  // no frame does); the pad's Down keeps its own repeat.
  Input.KeyDown(VK_DOWN, None);
  Input.KeyDown(VK_LEFT, None);
  Input.PadDown(TPadButton::Down, false);
  Frames(4);
  Input.KeyDown(VK_LEFT, None);
  Input.KeyDown(VK_DOWN, None);
  Input.PadDown(TPadButton::Down, true);
  EXPECT_EQ(Presses(TGameKey::Down), 1 + 2 + 1 + 1);
  EXPECT_EQ(Presses(TGameKey::Left), 2);
  // Rotate never repeats on frames.
  O.KeyRepeatOf(TRepeatGroup::Sideways) = TRepeat{true, 1, 1};
  Input.SetOptions(O);
  Sent.clear();
  Input.KeyDown(VK_UP, None);
  Frames(5);
  EXPECT_EQ(Presses(TGameKey::Up), 1);
}

TEST_F(PlayerInputTest, ANewPieceIgnoresADownStillHeldWhenChosen) {
  for (bool Own : {false, true})
    for (bool Pad : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << (Own ? "game's repeat " : "standard repeat ") << (Pad ? "pad" : "keys"));
      TOptions O = TOptions::Defaults();
      O.NewPieceIgnoresDown = true;
      (Pad ? O.PadRepeatOf(TRepeatGroup::Down) : O.KeyRepeatOf(TRepeatGroup::Down)) = TRepeat{Own, 1, 1};
      Input.SetOptions(O);
      Sent.clear();
      const auto Press = [&](bool Repeat) {
        if (Pad)
          Input.PadDown(TPadButton::Down, Repeat);
        else
          Input.KeyDown(VK_DOWN, None);
      };
      const auto Hold = [&] {
        Input.Frame();
        Press(true);
      };
      Press(false);
      Hold();
      Hold();
      EXPECT_EQ(Presses(TGameKey::Down), 3);
      // The piece it pushed down is gone: the next one does not run on.
      Input.PieceAppeared();
      Hold();
      Hold();
      EXPECT_EQ(Presses(TGameKey::Down), 3);
      // Let go and pressed again, it moves the new piece.
      if (Pad)
        Input.PadUp(TPadButton::Down);
      else
        Input.KeyUp(VK_DOWN, None);
      Press(false);
      Hold();
      EXPECT_EQ(Presses(TGameKey::Down), 5);
    }
  // Off (the default), a held Down runs on into the next piece.
  Input.SetOptions(TOptions::Defaults());
  Sent.clear();
  Input.KeyDown(VK_DOWN, None);
  Input.PieceAppeared();
  Input.KeyDown(VK_DOWN, None);
  EXPECT_EQ(Presses(TGameKey::Down), 2);
}

TEST_F(PlayerInputTest, ReleaseAllForgetsWhatWasHeld) {
  TOptions O = TOptions::Defaults();
  O.KeyRepeatOf(TRepeatGroup::Sideways) = TRepeat{true, 1, 1};
  Input.SetOptions(O);
  Input.KeyDown(VK_LEFT, None);
  Input.ReleaseAll();
  Frames(3);
  EXPECT_EQ(Presses(TGameKey::Left), 1);
  // The next press is a press, not a repeat to be ignored.
  Input.KeyDown(VK_LEFT, None);
  EXPECT_EQ(Presses(TGameKey::Left), 2);
}

// ---------------------------------------------------------------------------------------
// options.conf

TOptions Changed() {
  TOptions O = TOptions::Defaults();
  BindKey(O, TAction::Left, 0, KeyOf("A"));
  BindKey(O, TAction::Right, 1, KeyOf("Ctrl+Shift+Keypad 6"));
  BindKey(O, TAction::About, 1, TKeyBinding{});
  BindPad(O, TAction::GameType, TPadButton::X);
  BindPad(O, TAction::Mirror, std::nullopt);
  O.KeyRepeatOf(TRepeatGroup::Sideways) = TRepeat{true, 5, 2};
  O.PadRepeatOf(TRepeatGroup::Down) = TRepeat{true, 60, 30};
  O.NewPieceIgnoresDown = true;
  O.MusicVolume = 30;
  O.EffectsVolume = 0;
  O.Shadow = true;
  O.CalmFlashing = true;
  return O;
}

TEST(OptionsText, RoundTripsAndNamesWhatTheReadmeShows) {
  const TOptions O = Changed();
  const std::string Text = FormatOptions(O);
  const TOptionsRead R = ParseOptions(Text);
  EXPECT_TRUE(R.Problems.empty()) << R.Problems.front();
  EXPECT_EQ(R.Options, O);
  EXPECT_EQ(ParseOptions(FormatOptions(TOptions::Defaults())).Options, TOptions::Defaults());
  // An empty text is the defaults.
  EXPECT_EQ(ParseOptions("").Options, TOptions::Defaults());
  // As a Windows editor saves it: a byte order mark, CR LF line ends.
  std::string Windows = "\xEF\xBB\xBF";
  for (char C : Text) Windows += C == '\n' ? std::string("\r\n") : std::string(1, C);
  const TOptionsRead W = ParseOptions(Windows);
  EXPECT_TRUE(W.Problems.empty()) << W.Problems.front();
  EXPECT_EQ(W.Options, O);
  for (const char* Line : {"version = 1\n", "key.left = A\n", "key.right.2 = Ctrl+Shift+Keypad 6\n",
                           "pad.gametype = x\n", "volume.music = 30\n", "volume.effects = 0\n",
                           "shadow = on\n", "calm_flashing = on\n", "repeat.keys.sideways = game\n"})
    EXPECT_NE(Text.find(Line), std::string::npos) << Line;
}

TEST(OptionsText, DamagedUnknownAndOutOfRangeLinesAreEachIgnoredWithOneNote) {
  for (const char* Line :
       {"volume.music = 55", "volume.music = 110", "volume.music = loud",
        "volume.effects =", "shadow = maybe", "key.left = NoSuchKey", "key.left = Alt+F4", "key.left.3 = A",
        "pad.left = trigger", "frobnicate = 1", "just words", "repeat.keys.down.delay = 0",
        "repeat.pad.sideways.interval = 31", "repeat.keys.down = sometimes", "version = two"}) {
    SCOPED_TRACE(Line);
    const TOptionsRead R = ParseOptions(std::string("version = 1\n") + Line + "\ncalm_flashing = on\n");
    ASSERT_EQ(R.Problems.size(), 1u);
    EXPECT_NE(R.Problems[0].find("line 2"), std::string::npos) << R.Problems[0];
    TOptions Expected = TOptions::Defaults();
    Expected.CalmFlashing = true;
    EXPECT_EQ(R.Options, Expected);
  }
}

TEST(OptionsText, AKeyGivenTwiceGoesToTheFirstAndADefaultItTakesIsCleared) {
  const TOptionsRead R = ParseOptions("version = 1\nkey.left = Right\nkey.down = Right\npad.help = a\n");
  ASSERT_EQ(R.Problems.size(), 1u);
  EXPECT_NE(R.Problems[0].find("line 3"), std::string::npos);
  EXPECT_EQ(R.Options.ActionOfKey(VK_RIGHT, None), TAction::Left);
  EXPECT_EQ(R.Options.ActionOfKey(VK_DOWN, None), TAction::Down);
  EXPECT_TRUE(R.Options.Key(TAction::Right, 0).Empty());
  EXPECT_EQ(R.Options.ActionOfPad(TPadButton::A), TAction::Help);
  EXPECT_EQ(R.Options.PadButton(TAction::Rotate), std::nullopt);
}

TEST(OptionsText, ANewerVersionIsReadAsFarAsUnderstood) {
  const TOptionsRead R =
      ParseOptions("version = 2\nshadow = on\nkey.juggle = J\nsparkles = many\nvolume.music = 15\n");
  EXPECT_TRUE(R.Newer());
  // Its new names are its own; a value this version cannot take is still told.
  ASSERT_EQ(R.Problems.size(), 1u);
  EXPECT_NE(R.Problems[0].find("line 5"), std::string::npos);
  EXPECT_TRUE(R.Options.Shadow);
}

class OptionsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = TestFolder("kelporan-options-");
    fs::remove_all(Folder);
    Path = Folder / "kelporan" / "options.conf";
  }
  void TearDown() override { fs::remove_all(Folder); }
  static std::string Read(const fs::path& P) {
    std::ifstream In(P);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  static void Write(const fs::path& P, const std::string& Text) { std::ofstream(P) << Text; }
  fs::path Folder, Path;
};

TEST_F(OptionsFileTest, SavedWithItsFolderAndReadBackAndAMissingFileIsTheDefaults) {
  TOptionsFile File(Path.string());
  EXPECT_EQ(File.Load(), TOptions::Defaults());
  EXPECT_FALSE(fs::exists(Path));
  ASSERT_TRUE(File.Save(Changed()));
  EXPECT_EQ(TOptionsFile(Path.string()).Load(), Changed());
  EXPECT_FALSE(fs::exists(Path.string() + ".new"));
  // An empty path keeps nothing.
  TOptionsFile Nowhere("");
  EXPECT_FALSE(Nowhere.Save(Changed()));
  EXPECT_EQ(Nowhere.Load(), TOptions::Defaults());
}

TEST_F(OptionsFileTest, AnythingButAPlainFileOfItsSizeIsTheDefaultsWithOneLine) {
  fs::create_directories(Path.parent_path());
  // A pipe (which must not hang the game), a folder, a file far too long for options.
  const std::vector<std::function<void()>> Makes = {
      [&] { ASSERT_EQ(::mkfifo(Path.c_str(), 0600), 0); },
      [&] { fs::create_directory(Path); },
      [&] { Write(Path, "version = 1\nshadow = on\n" + std::string(100 * 1024, '#')); },
  };
  for (const auto& Make : Makes) {
    fs::remove_all(Path);
    Make();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(TOptionsFile(Path.string()).Load(), TOptions::Defaults());
    const std::string Err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(Err.begin(), Err.end(), '\n'), 1) << Err;
  }
}

TEST_F(OptionsFileTest, EachIgnoredLineIsOneLineOnStderrAndTheRestIsKept) {
  fs::create_directories(Path.parent_path());
  Write(Path, "version = 1\nshadow = on\nvolume.music = 55\nwhat is this\nvolume.effects = 40\n");
  ::testing::internal::CaptureStderr();
  TOptionsFile File(Path.string());
  const TOptions O = File.Load();
  const std::string Err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(Err.begin(), Err.end(), '\n'), 2) << Err;
  EXPECT_NE(Err.find("line 3"), std::string::npos) << Err;
  EXPECT_NE(Err.find("line 4"), std::string::npos) << Err;
  EXPECT_TRUE(O.Shadow);
  EXPECT_EQ(O.MusicVolume, 100);
  EXPECT_EQ(O.EffectsVolume, 40);
  // Saved again, the file holds only what is understood.
  ASSERT_TRUE(File.Save(O));
  EXPECT_TRUE(ParseOptions(Read(Path)).Problems.empty());
}

TEST_F(OptionsFileTest, ANewerFileIsNeverOverwritten) {
  fs::create_directories(Path.parent_path());
  const std::string Newer = "version = 3\nshadow = on\nsparkles = many\n";
  Write(Path, Newer);
  ::testing::internal::CaptureStderr();
  TOptionsFile File(Path.string());
  const TOptions O = File.Load();
  const std::string Err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(File.Newer());
  EXPECT_TRUE(O.Shadow);
  EXPECT_EQ(std::count(Err.begin(), Err.end(), '\n'), 1) << Err;
  EXPECT_FALSE(File.Save(Changed()));
  EXPECT_EQ(Read(Path), Newer);
}

TEST_F(OptionsFileTest, ALinkIsReplacedNeverWrittenThrough) {
  fs::create_directories(Path.parent_path());
  const fs::path Notes = Folder / "notes.txt";
  Write(Notes, "my notes\n");
  fs::create_symlink(Notes, Path);
  // A leftover of a save cut off goes when the file is opened.
  Write(Path.string() + ".new", "half");
  TOptionsFile File(Path.string());
  EXPECT_FALSE(fs::exists(Path.string() + ".new"));
  ASSERT_TRUE(File.Save(Changed()));
  EXPECT_EQ(Read(Notes), "my notes\n");
  EXPECT_FALSE(fs::is_symlink(Path));
  EXPECT_EQ(TOptionsFile(Path.string()).Load(), Changed());
}

}  // namespace
