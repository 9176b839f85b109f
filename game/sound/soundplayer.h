// The sound and music player: every sound effect and the one background piece of the game
// go through it. Effects are played by name from the wave list; music is read by name from
// the named item list and loops until it is stopped or replaced. Both honour the sound
// switch of the settings store, and nothing at all happens without a sound device.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "gamesound.h"
#include "mididata.h"
#include "midioutputs.h"
#include "midiplayer.h"

class TBinList;
class TDXWaveList;
class TWaveCollectionItem;
class TGameConfig;

class TSoundPlayer : public IGameSound {
 public:
  // Create: bound to the wave list (not owned); no music yet. The music renders into the
  // wave list's sound device.
  explicit TSoundPlayer(TDXWaveList* WaveList);
  // Forgets the piece and releases the music (which stops it).
  ~TSoundPlayer() override;
  TSoundPlayer(const TSoundPlayer&) = delete;
  TSoundPlayer& operator=(const TSoundPlayer&) = delete;

  // (Re)starts a piece from its beginning; an empty name means the current piece. With the
  // sound switch off the piece is prepared and remembered but stays silent. Raises
  // "Invalid MIDI file ID" or "Invalid MIDI header size" (damaged piece).
  //
  // The first piece does not wait for the synthesizer: it is made on a thread of its own
  // (see StartInBackground) and the piece asked for meanwhile starts once it is ready. A
  // synthesizer that cannot be made (no soundfont, no synthesizer library) leaves the game
  // without music: that is said once on stderr, and effects still play.
  void PlayMusic(const std::string& Name);
  // Stops the music; the piece is remembered for RestartMusic.
  void StopMusic();
  // The current piece from its beginning (nothing before any piece was started).
  void RestartMusic();
  // The end of the piece: while the music is meant to sound, it starts again. Runs on the
  // main thread (see HandleEvent). A piece in which no time passes (nothing loaded, or no
  // events) is not started again: it would end at once, over and over.
  void MusicEnded();

  // A sound effect by name. Restart false: dropped while the effect still sounds. Restart
  // true: always starts (cutting off its oldest voice at the limit). Raises "Wave '%s' not
  // found" for an unknown name, except without a sound device, where nothing is looked up.
  void PlaySound(const std::string& Name, bool Restart) override;
  void PlayWave(TWaveCollectionItem* Item, bool Restart);
  // Frees the player, the track outputs and the piece, in that order.
  void ReleaseMusic();

  // The music's and the effects' volumes in percent, from 0 to 100 in steps of 10: 100 (the
  // default) plays them as made, 0 is silent without switching the sound off (the sound
  // switch stays as it is). A value between two steps goes to the nearer one, a value
  // outside the range to its end. Both take effect at once, also on what sounds already:
  // the effects through the sound device's mixer, the music through its MIDI output.
  void SetMusicVolume(int Percent);
  void SetEffectsVolume(int Percent);
  int MusicVolume() const { return FMusicVolume; }
  int EffectsVolume() const { return FEffectsVolume; }
  // The level a volume sounds at: the square of its fraction (50 % is a quarter of the
  // amplitude, about 12 dB down), near how loudness is heard.
  static float VolumeGain(int Percent);

  // The named item list the music is read from, and whether it is (start-up sets both).
  TBinList* ItemList() const { return FItemList; }
  void SetItemList(TBinList* Value) { FItemList = Value; }
  // The settings whose sound switch and sound device the player follows (not owned; null,
  // the default: sound on, with a device).
  void SetSettings(const TGameConfig* Settings) { FSettings = Settings; }
  bool MusicFromItems() const { return FMusicFromItems; }
  void SetMusicFromItems(bool Value) { FMusicFromItems = Value; }

  // Whether the first piece waits for the synthesizer to be made (false) or starts once a
  // thread of its own has made it (true, the default), so that the program's start does
  // not wait for a soundfont to be read.
  bool StartInBackground() const { return FStartInBackground; }
  void SetStartInBackground(bool Value) { FStartInBackground = Value; }
  // No synthesizer could be made: the game runs without music.
  bool MusicUnavailable() const { return FMusicUnavailable; }

  // The music is meant to sound; the current piece's name; its player (none when idle, and
  // none while the synthesizer is still being made).
  bool Playing() const { return FPlaying; }
  const std::string& MusicName() const { return FMusicName; }
  TMidiPlayer* Player() const { return FPlayer.get(); }

  // The voice rules start-up gives the wave list right after loading the pack, when a sound
  // device is available: one voice for every wave, ten for "mark" (raises "Wave 'mark' not
  // found" when the pack has none).
  static void ApplyWaveRules(TDXWaveList& WaveList);

 private:
  bool SoundAvailable() const;
  bool SoundSwitchOn() const;
  // Gives the music's output the music volume's level.
  void ApplyMusicVolume();

 public:
  // The end of a piece arrives on the player's timer thread, and the news that the
  // synthesizer is ready on the thread that made it. Both are carried to the main thread as
  // SDL user events of this type; the main window's event loop hands every such event to
  // HandleEvent, which restarts or starts the music there.
  static std::uint32_t MusicEndedEventType();
  // True when the event was this player's end-of-piece event or the synthesizer's news (and
  // has been handled).
  bool HandleEvent(const SDL_Event& Event);

 private:
  void PostMusicEnded(std::uint32_t Generation);
  // The synthesizer is ready, or could not be made.
  void SynthesizerMade();
  // Says once why there is no music, and plays none from now on.
  void NoMusic(const std::string& Why);

  std::unique_ptr<TMidiPlayer> FPlayer;
  std::unique_ptr<TMidiData> FMusicData;
  std::unique_ptr<TTrackOutputs> FMusicOutputs;
  TDXWaveList* FWaveList;
  bool FPlaying = false;
  std::string FMusicName;
  bool FMusicFromItems = false;
  TBinList* FItemList = nullptr;
  const TGameConfig* FSettings = nullptr;
  // The synthesizer has been told the instruments of the music among the items.
  bool FInstrumentsPlanned = false;
  bool FStartInBackground = true;
  // The synthesizer is being made on its own thread; it could not be made.
  bool FSynthesizerComing = false;
  bool FMusicUnavailable = false;
  // Tells the end events of the current player from those of players already released.
  std::uint32_t FGeneration = 0;
  TMixer* FMixer = nullptr;
  int FMusicVolume = 100;
  int FEffectsVolume = 100;
};
