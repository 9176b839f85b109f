/*
 * Settles the whole-number window factor, keeps it in a small settings file and enlarges pictures
 * by it. StartScale takes the factor from the arguments, the environment value or the remembered
 * number, and leaves 0 when the display has to decide; ChooseScale then works from the display's
 * size. Options and the settings file both go through ParseScale, so they accept the same
 * spellings. MagnifyRect shares no state with the rest: it clips first, then writes rows directly
 * for plain 32-bit surfaces or hands the job to SDL.
 */
#include "vclscale.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sysio.h"
#include "userfiles.h"

int ChooseScale(int UsableW, int UsableH, float Dpi, int WindowW, int WindowH) {
  // Written as !(Dpi > 0) so that a NaN, for which every comparison is false, also ends here.
  if (!(Dpi > 0) || !std::isfinite(Dpi)) return MinScale;
  if (UsableW <= 0 || UsableH <= 0 || WindowW <= 0 || WindowH <= 0) return MinScale;
  for (int K = MaxScale; K > MinScale; --K) {
    const long long H = static_cast<long long>(WindowH) * K, W = static_cast<long long>(WindowW) * K;
    // Multiplied out, so that two thirds of the height is never rounded. A 640 x 480 window with
    // 1920 x 1440 usable fails at 3 (4320 > 2880) and just passes at 2 (2880 <= 2880).
    if (3 * H <= 2 * static_cast<long long>(UsableH) && W <= UsableW) return K;
  }
  return MinScale;
}

int LargestFittingScale(int UsableW, int UsableH, int WindowW, int WindowH) {
  for (int K = MaxScale; K > MinScale; --K)
    if (static_cast<long long>(WindowW) * K <= UsableW && static_cast<long long>(WindowH) * K <= UsableH)
      return K;
  return MinScale;
}

int ParseScale(const std::string& Text) {
  // The length is tested first, so Text[0] is a real character; "04", "+2" and "2 " all give 0.
  if (Text.size() != 1 || Text[0] < '0' + MinScale || Text[0] > '0' + MaxScale) return 0;
  return Text[0] - '0';
}

namespace {

std::string Unusable(const std::string& What) {
  return What + " is not a window scale (a whole number from " + std::to_string(MinScale) + " to " +
         std::to_string(MaxScale) + "); the scale is chosen to fit the screen";
}

}  // namespace

TStartScale StartScale(const std::vector<std::string>& Args, const char* Env, int Remembered) {
  TStartScale Result;
  // The last --scale counts, as with most programs' options.
  bool Given = false;
  std::string Value, Shown;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    if (Args[I] == "--scale") {
      Given = true;
      if (I + 1 < Args.size()) {
        // The next argument is taken as the value whatever it looks like: "--scale --scale=3" is
        // an unusable value, not the factor 3.
        Value = Args[++I];
        Shown = "--scale " + Value;
      } else {
        // Forgets the value of an earlier --scale, so "--scale 2 --scale" is reported and does not
        // quietly give 2.
        Value.clear();
        Shown = "--scale without a value";
      }
    } else if (Args[I].rfind("--scale=", 0) == 0) {
      Given = true;
      Value = Args[I].substr(8);
      Shown = Args[I];
    }
  }
  if (Given) {
    Result.Factor = ParseScale(Value);
    if (!Result.Factor) Result.Problems.push_back(Unusable(Shown));
    return Result;
  }
  if (Env && *Env) {
    Result.Factor = ParseScale(Env);
    if (!Result.Factor) Result.Problems.push_back(Unusable("KELPORAN_SCALE=" + std::string(Env)));
    return Result;
  }
  if (Remembered >= MinScale && Remembered <= MaxScale) Result.Factor = Remembered;
  return Result;
}

std::string ScaleSettingsPath() {
  const std::string Base = XdgConfigHome();
  return Base.empty() ? std::string() : Base + "/kelporan/scale.conf";
}

int ReadScaleSettings(const std::string& Path) {
  if (Path.empty()) return 0;
  const int Fd = kpio::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0) return 0;
  // The file is one short line; anything much longer is not ours.
  char Buf[512];
  std::size_t N = 0;
  while (N < sizeof Buf) {
    const auto Got = kpio::read(Fd, Buf + N, sizeof Buf - N);
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) break;
    N += static_cast<std::size_t>(Got);
  }
  kpio::close(Fd);
  // A full buffer may hold only the start of the file, so it is refused and not parsed in part.
  if (N == sizeof Buf) return 0;
  std::string Text(Buf, N);
  int Factor = 0;
  std::size_t Pos = 0;
  // For "scale=2\n" (8 characters) Pos goes 0, 8, 9: the pass at 8 sees an empty line, and the
  // step past the end stops the loop.
  while (Pos <= Text.size()) {
    std::size_t End = Text.find('\n', Pos);
    if (End == std::string::npos) End = Text.size();
    std::string Line = Text.substr(Pos, End - Pos);
    Pos = End + 1;
    auto Trim = [](std::string S) {
      const char* Space = " \t\r";
      std::size_t A = S.find_first_not_of(Space);
      if (A == std::string::npos) return std::string();
      return S.substr(A, S.find_last_not_of(Space) - A + 1);
    };
    Line = Trim(Line);
    if (Line.empty() || Line[0] == '#') continue;
    std::size_t Eq = Line.find('=');
    if (Eq == std::string::npos || Trim(Line.substr(0, Eq)) != "scale") return 0;
    // With several good lines the last one counts; a single bad one makes the whole file count as
    // damaged.
    Factor = ParseScale(Trim(Line.substr(Eq + 1)));
    if (!Factor) return 0;
  }
  return Factor;
}

bool WriteScaleSettings(const std::string& Path, int Factor) {
  if (Path.empty() || Factor < MinScale || Factor > MaxScale) return false;
  std::size_t Slash = Path.find_last_of(kpio::PathSeparators);
  if (Slash == std::string::npos || Slash == 0) return false;
  if (!MakeFolders(Path.substr(0, Slash), 0700)) return false;
  // A new file beside it takes the name once it is whole; whatever stands at the new file's
  // name is a leftover and goes first, and the file is made anew, never written through a link.
  std::string Temp = Path + ".new";
  kpio::unlink(Temp.c_str());
  int Fd = kpio::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (Fd < 0) return false;
  std::string Text = "scale=" + std::to_string(Factor) + "\n";
  bool Ok = kpio::write(Fd, Text.data(), Text.size()) == static_cast<int>(Text.size());
  // The data must be on the disk before the rename, or a crash could leave the final name on an
  // incomplete file. The calls stand left of && so that the descriptor is closed even after a
  // failed write.
  Ok = kpio::fsync(Fd) == 0 && Ok;
  Ok = kpio::close(Fd) == 0 && Ok;
  if (Ok) Ok = kpio::rename(Temp.c_str(), Path.c_str()) == 0;
  if (!Ok) kpio::unlink(Temp.c_str());
  return Ok;
}

namespace {

// One device row [X0, X1) from the logical row S (indexed by logical x).
template <int K>
void WidenRow(const std::uint32_t* __restrict S, std::uint32_t* __restrict T, int X0, int X1) {
  // Single pixels up to a multiple of K, then whole squares, then the rest. With K = 3 and [4,
  // 11): 4 and 5 read S[1], 6 to 8 read S[2], 9 and 10 read S[3].
  int X = X0;
  for (; X < X1 && X % K != 0; ++X) T[X] = S[X / K];
  for (; X + K <= X1; X += K) {
    const std::uint32_t P = S[X / K];
    for (int I = 0; I < K; ++I) T[X + I] = P;
  }
  for (; X < X1; ++X) T[X] = S[X / K];
}

void WidenRowAny(const std::uint32_t* S, std::uint32_t* T, int X0, int X1, int K) {
  for (int X = X0; X < X1; ++X) T[X] = S[X / K];
}

bool Plain32(const SDL_Surface* S) {
  const Uint32 F = S->format->format;
  // The two formats differ only in the use of the top byte, so pixels can be copied whole between
  // them.
  return (F == SDL_PIXELFORMAT_RGB888 || F == SDL_PIXELFORMAT_ARGB8888) && !SDL_MUSTLOCK(S);
}

}  // namespace

SDL_Rect MagnifyRect(SDL_Surface* Source, const SDL_Rect& Part, SDL_Surface* Target, int Factor) {
  SDL_Rect None{0, 0, 0, 0};
  if (!Source || !Target || Factor < 1) return None;
  SDL_Rect Whole{0, 0, Source->w, Source->h}, P;
  if (!SDL_IntersectRect(&Part, &Whole, &P)) return None;
  SDL_Rect Scaled{P.x * Factor, P.y * Factor, P.w * Factor, P.h * Factor};
  SDL_Rect TargetWhole{0, 0, Target->w, Target->h}, D;
  if (!SDL_IntersectRect(&Scaled, &TargetWhole, &D)) return None;
  if (!Plain32(Source) || !Plain32(Target)) {
    SDL_BlendMode Mode;
    SDL_GetSurfaceBlendMode(Source, &Mode);
    SDL_SetSurfaceBlendMode(Source, SDL_BLENDMODE_NONE);
    // SDL gets the unclipped target and clips it itself; passing D would squeeze the picture
    // wherever an edge is cut off.
    SDL_Rect To = Scaled;
    if (Factor == 1)
      SDL_BlitSurface(Source, &P, Target, &To);
    else
      SDL_BlitScaled(Source, &P, Target, &To);
    SDL_SetSurfaceBlendMode(Source, Mode);
    return D;
  }
  auto* TPixels = static_cast<std::uint8_t*>(Target->pixels);
  const auto* SPixels = static_cast<const std::uint8_t*>(Source->pixels);
  const std::size_t RowBytes = static_cast<std::size_t>(D.w) * 4;
  const std::uint8_t* Done = nullptr;  // the last device row made, and its logical row
  int DoneRow = -1;
  for (int Y = D.y; Y < D.y + D.h; ++Y) {
    std::uint8_t* TRow =
        TPixels + static_cast<std::size_t>(Y) * Target->pitch + static_cast<std::size_t>(D.x) * 4;
    // Y counts from the surface's top, so clipping does not shift the grid: with Factor 3, rows 15
    // to 20 read logical rows 5, 5, 5, 6, 6, 6.
    const int Sy = Y / Factor;
    if (Sy == DoneRow) {
      // The rows of one logical row are alike: copy the first.
      std::memcpy(TRow, Done, RowBytes);
      continue;
    }
    const auto* S =
        reinterpret_cast<const std::uint32_t*>(SPixels + static_cast<std::size_t>(Sy) * Source->pitch);
    // Points at the row's start, not at D.x, because the widening functions index by the full
    // device X.
    auto* T = reinterpret_cast<std::uint32_t*>(TPixels + static_cast<std::size_t>(Y) * Target->pitch);
    switch (Factor) {
      case 1:
        std::memcpy(T + D.x, S + D.x, RowBytes);
        break;
      case 2:
        WidenRow<2>(S, T, D.x, D.x + D.w);
        break;
      case 3:
        WidenRow<3>(S, T, D.x, D.x + D.w);
        break;
      case 4:
        WidenRow<4>(S, T, D.x, D.x + D.w);
        break;
      default:
        WidenRowAny(S, T, D.x, D.x + D.w, Factor);
        break;
    }
    Done = TRow;
    DoneRow = Sy;
  }
  return D;
}

int ScaleKeyStep(const SDL_Keysym& Key) {
  if (!(Key.mod & KMOD_CTRL) || (Key.mod & KMOD_ALT)) return 0;
  switch (Key.sym) {
    case SDLK_PLUS:
    // On a US keyboard Plus is Shift with =, and SDL reports the unshifted key.
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return 1;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return -1;
    default:
      return 0;
  }
}
