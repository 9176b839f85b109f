// Fuzz target: the settings store and the score tables it keeps, from any settings file and
// any run of a player's actions on it. The input is a scene byte, the settings record (in
// plain form, scrambled here as the game stores it, unless the scene asks for the bytes as
// they stand), then actions: switching the game type and the sound, a finished game's score
// and typed name going into its table, a whole table replaced, the file read again.
//
// After each action the store must hold a game type and a sound switch of 0 or 1 and a
// clamped table for the game type; a table the game puts a score into must stay in order
// with the entry at the place it was given; a kept name must be printable and trimmed; and
// every save must leave a whole 542-byte file that reads back as the store holds it, never
// write through a link or over a folder, and leave no new file behind. Each input gets a
// folder of its own in the temporary folder, gone again when the input is done.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "config.h"
#include "highscores.h"

namespace {

// What stands at the settings file's name as the store first opens it.
enum TForm : std::uint8_t {
  Whole,         // the record
  OtherLength,   // a file of any other length
  Missing,       // no file: the defaults are written
  Folder,        // a folder of that name
  LinkToFile,    // a link to a file of the player's
  DanglingLink,  // a link that leads nowhere
  Leftover,      // the record, and a cut-off save's new file beside it
  FolderAtNew,   // the record, and a folder where a save makes its new file
  FormCount
};

// A broken rule stops the run, naming its line.
void Fail(int Line) {
  std::fprintf(stderr, "fuzz_config.cpp:%d: a rule of the store was broken\n", Line);
  std::abort();
}
#define Check(Ok) ((Ok) ? void(0) : Fail(__LINE__))

bool WriteBytes(const std::string& Path, const std::vector<std::uint8_t>& Bytes) {
  std::FILE* F = std::fopen(Path.c_str(), "wb");
  if (!F) return false;
  const bool Ok = std::fwrite(Bytes.data(), 1, Bytes.size(), F) == Bytes.size();
  return std::fclose(F) == 0 && Ok;
}

std::vector<std::uint8_t> ReadBytes(const std::string& Path) {
  std::vector<std::uint8_t> Bytes;
  if (std::FILE* F = std::fopen(Path.c_str(), "rb")) {
    std::uint8_t Buffer[1024];
    for (std::size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, F)) > 0;)
      Bytes.insert(Bytes.end(), Buffer, Buffer + N);
    std::fclose(F);
  }
  return Bytes;
}

std::vector<std::uint8_t> Scrambled(std::vector<std::uint8_t> Bytes) {
  for (std::size_t I = 0; I < Bytes.size(); ++I) Bytes[I] ^= std::uint8_t(ScrambleKey[I % ScrambleKeyLength]);
  return Bytes;
}

// The store's invariants that hold at any time.
void CheckStore(const TGameConfig& C) {
  Check(GameTypeIndex(C.GetGameType()) <= 1 && C.GetSound() <= 1);
  const TScoreTable Table = C.GetScoreTable(C.GetGameType());
  for (std::size_t E = 0; E < ScoreEntryCount; ++E) {
    const TScoreEntry Entry = ReadScoreEntry(Table, E);
    Check(Entry.Score <= MaxScore && Entry.Level <= MaxLevel && Entry.Name.size() <= MaxScoreNameLength);
    const std::string Shown = PrintableName(Entry.Name);
    Check(Shown.size() == Entry.Name.size());
    for (char Ch : Shown) Check(Ch >= 0x20 && Ch <= 0x7E);
  }
}

class TScene {
 public:
  TScene(const std::string& Dir, TForm Form)
      : FPath(Dir + "/vodrel.dat"), FMine(Dir + "/mine.dat"), FForm(Form) {}

  const std::string& Path() const { return FPath; }

  void Lay(const std::vector<std::uint8_t>& File) {
    switch (FForm) {
      case Whole:
      case OtherLength:
        WriteBytes(FPath, File);
        break;
      case Missing:
        break;
      case Folder:
        ::mkdir(FPath.c_str(), 0755);
        break;
      case LinkToFile:
        WriteBytes(FMine, File);
        FMineBytes = File;
        Check(::symlink(FMine.c_str(), FPath.c_str()) == 0);
        break;
      case DanglingLink:
        Check(::symlink(FMine.c_str(), FPath.c_str()) == 0);
        break;
      case Leftover:
        WriteBytes(FPath, File);
        WriteBytes(FPath + ".new", {1, 2, 3});
        break;
      case FolderAtNew:
        WriteBytes(FPath, File);
        ::mkdir((FPath + ".new").c_str(), 0755);
        break;
      case FormCount:
        break;
    }
  }

  // After the store opened or saved: the player's file behind a link is never written, a
  // folder never replaced; no new file is left; a file the store could write holds the record
  // whole and reads back as the store holds it.
  void CheckSaved(const TGameConfig& C) const {
    if (FForm == LinkToFile) Check(ReadBytes(FMine) == FMineBytes);
    if (FForm == DanglingLink) Check(::access(FMine.c_str(), F_OK) != 0);
    struct stat St;
    Check(::lstat(FPath.c_str(), &St) == 0);
    if (FForm == Folder) {
      Check(S_ISDIR(St.st_mode));
      Check(::lstat((FPath + ".new").c_str(), &St) != 0);
      return;
    }
    struct stat New;
    Check(::lstat((FPath + ".new").c_str(), &New) == (FForm == FolderAtNew ? 0 : -1));
    if (!S_ISREG(St.st_mode) || ::access(FPath.c_str(), W_OK) != 0) return;
    Check(St.st_size == std::int64_t(ConfigRecordSize));
    const std::vector<std::uint8_t> Stored = ReadBytes(FPath);
    Check(Scrambled(Stored) == std::vector<std::uint8_t>(C.Data().begin(), C.Data().end()));
    TGameConfig Again(FPath);
    Check(Again.Data() == C.Data());
  }

 private:
  std::string FPath, FMine;
  TForm FForm;
  std::vector<std::uint8_t> FMineBytes;
};

// A finished game of the current type: its score goes into the table at the place the game
// gives it, under the name the player typed. True when the table was saved.
bool FinishGame(TGameConfig& C, FuzzedDataProvider& In) {
  const TGameType Type = C.GetGameType();
  // The score panel never goes past the highest score; below nothing it can go.
  const std::int32_t Score =
      In.ConsumeIntegralInRange<std::int32_t>(std::numeric_limits<std::int32_t>::min(), MaxScore);
  const std::uint8_t Level = In.ConsumeIntegralInRange<std::uint8_t>(1, MaxLevel);
  const std::string Typed = In.ConsumeRandomLengthString(24);
  TScoreTable Table = C.GetScoreTable(Type);
  const int Place = PlaceForScore(Table, Type, Score);
  Check(Place >= -1 && Place < int(ScoreEntryCount));
  if (Score <= 0) Check(Place == -1);

  const std::string Default = DefaultScoreName(Type);
  const std::string Name = CleanScoreName(Typed, Default);
  Check(!Name.empty() && Name.size() <= MaxScoreNameLength && Name.front() != ' ' && Name.back() != ' ');
  for (char Ch : Name) Check(Ch >= 0x20 && Ch <= 0x7E);
  Check(CleanScoreName(Name, Default) == Name);

  const TScoreEntry Entry{Name, Score, Level};
  const TScoreTable Before = Table;
  Check(InsertScore(Table, Type, Entry) == Place);
  if (Place < 0) {
    Check(Table == Before);
    return false;
  }
  const TScoreEntry Kept = ReadScoreEntry(Table, std::size_t(Place));
  Check(Kept.Name == Name && Kept.Score == Score && Kept.Level == Level);
  // In order: the highest first, empty places last.
  bool EmptySeen = false;
  for (std::size_t E = 0; E < ScoreEntryCount; ++E) {
    const TScoreEntry Here = ReadScoreEntry(Table, E);
    const bool Empty = IsEmptyPlace(Here, Type);
    Check(!EmptySeen || Empty);
    EmptySeen = EmptySeen || Empty;
    if (E > 0 && !Empty) Check(ReadScoreEntry(Table, E - 1).Score >= Here.Score);
  }
  C.SetScoreTable(Type, Table);
  Check(C.GetScoreTable(Type) == Table);
  return true;
}

void RunOne(const std::string& Dir, const std::uint8_t* Data, std::size_t Size) {
  FuzzedDataProvider In(Data, Size);
  const std::uint8_t SceneByte = In.ConsumeIntegral<std::uint8_t>();
  const TForm Form = TForm((SceneByte & 7) % FormCount);
  const bool Raw = SceneByte & 0x10;
  const bool SoundAvailable = !(SceneByte & 0x20);

  std::vector<std::uint8_t> Record = In.ConsumeBytes<std::uint8_t>(
      Form == OtherLength ? In.ConsumeIntegralInRange<std::size_t>(0, 2 * ConfigRecordSize)
                          : ConfigRecordSize);
  if (Form != OtherLength) Record.resize(ConfigRecordSize);
  TScene Scene(Dir, Form);
  Scene.Lay(Raw ? Record : Scrambled(Record));
  if (SceneByte & 0x08) ::chmod(Scene.Path().c_str(), 0444);

  TGameConfig C(Scene.Path());
  C.SetSoundAvailable(SoundAvailable);
  CheckStore(C);
  // A store that found no file of that name (a link that leads nowhere) wrote its defaults.
  if (Form == Missing || Form == DanglingLink) Scene.CheckSaved(C);
  for (int Steps = 0; In.remaining_bytes() > 0 && Steps < 32; ++Steps) {
    bool Saved = true;
    switch (In.ConsumeIntegralInRange<int>(0, 6)) {
      case 0:
        C.ToggleGameType();
        break;
      case 1: {
        const std::uint8_t Sound = C.GetSound();
        C.ToggleSound();
        Check(C.GetSound() == (SoundAvailable ? Sound ^ 1 : 0));
        break;
      }
      case 2: {
        const std::uint8_t Value = In.ConsumeIntegral<std::uint8_t>();
        C.SetSound(Value);
        Check(C.GetSound() == (Value != 0));
        break;
      }
      case 3:
        Saved = FinishGame(C, In);
        break;
      case 4: {
        // A whole table replaced, as a damaged or foreign file would bring it.
        const TGameType Type = GameTypeOfByte(In.ConsumeIntegral<std::uint8_t>());
        const std::vector<std::uint8_t> Bytes = In.ConsumeBytes<std::uint8_t>(ScoreTableSize);
        TScoreTable Table{};
        std::copy(Bytes.begin(), Bytes.end(), Table.begin());
        C.SetScoreTable(Type, Table);
        if (Type != C.GetGameType()) Check(C.GetScoreTable(Type) == Table);
        break;
      }
      case 5:
        C.Load();
        Saved = false;
        break;
      case 6:
        C.Save();
        break;
    }
    CheckStore(C);
    if (Saved) Scene.CheckSaved(C);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::error_code Error;
  const std::string Template =
      (std::filesystem::temp_directory_path(Error) / "kp-fuzz-config-XXXXXX").string();
  std::string Dir = Error ? "/tmp/kp-fuzz-config-XXXXXX" : Template;
  if (!::mkdtemp(Dir.data())) std::abort();
  RunOne(Dir, Data, Size);
  std::filesystem::remove_all(Dir, Error);
  return 0;
}
