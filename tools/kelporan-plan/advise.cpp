// kelporan-plan --advise: the keys for each piece of a game played elsewhere (the real game,
// followed through its KELPORAN_TRACE lines), one answer per state line read.
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "planner.h"

namespace {

// Out is written only on success. The whole text must be the number: from_chars takes a minus sign
// but no plus sign or leading space, so "-3" passes while "+3", "3a" and an empty text are
// refused.
bool Number(std::string_view Text, int Min, int Max, int& Out) {
  int N = 0;
  const auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), N);
  if (Ec != std::errc() || End != Text.data() + Text.size() || N < Min || N > Max) return false;
  Out = N;
  return true;
}

// "WxH:CELLS/X,Y/X,Y/X,Y/X,Y", as the trace writes a piece.
bool ParsePiece(std::string_view Text, TBlock& P) {
  const std::size_t Times = Text.find('x'), Colon = Text.find(':');
  if (Times == std::string_view::npos || Colon == std::string_view::npos || Times > Colon) return false;
  if (!Number(Text.substr(0, Times), 1, 4, P.Width) ||
      !Number(Text.substr(Times + 1, Colon - Times - 1), 1, 4, P.Height))
    return false;
  std::string_view Rest = Text.substr(Colon + 1);
  const std::size_t Size = static_cast<std::size_t>(P.Width * P.Height);
  if (Rest.size() < Size) return false;
  P.Cells.clear();
  bool AnyBlock = false;
  for (char C : Rest.substr(0, Size)) {
    if (C != '.' && (C < '1' || C > '6')) return false;
    AnyBlock |= C != '.';
    // The trace's dot becomes a space, which the scoring in placement.cpp takes for no block.
    P.Cells += C == '.' ? ' ' : C;
  }
  if (!AnyBlock) return false;
  Rest.remove_prefix(Size);
  for (TOffset& O : P.Offsets) {
    if (Rest.empty() || Rest[0] != '/') return false;
    Rest.remove_prefix(1);
    // With "0,-1/1,0" left, Comma is 1 and End is 4, so X is read from "0" and Y from "-1". The
    // last offset has no slash behind it, and min turns npos into the end of the text. A comma
    // past End belongs to a later offset.
    const std::size_t Comma = Rest.find(','), End = std::min(Rest.find('/'), Rest.size());
    if (Comma == std::string_view::npos || Comma > End || !Number(Rest.substr(0, Comma), -4, 4, O.X) ||
        !Number(Rest.substr(Comma + 1, End - Comma - 1), -4, 4, O.Y))
      return false;
    Rest.remove_prefix(End);
  }
  return Rest.empty();
}

}  // namespace

// Fields may come in any order, unknown keys are skipped and a repeated key overwrites the earlier
// one. The work is done on a local R, so Out stays as it was when the line is refused.
bool ParseAdviceRequest(const std::string& Line, TAdviceRequest& Out, std::string& Why) {
  TAdviceRequest R;
  bool HaveX = false, HaveY = false, HavePiece = false, HaveBoard = false, HaveType = false;
  std::string_view Rest(Line);
  while (!Rest.empty()) {
    const std::size_t Space = Rest.find(' ');
    const std::string_view Word = Rest.substr(0, Space);
    Rest.remove_prefix(Space == std::string_view::npos ? Rest.size() : Space + 1);
    const std::size_t Eq = Word.find('=');
    if (Eq == std::string_view::npos) continue;  // "vodrelsh:", "trace"
    const std::string_view Key = Word.substr(0, Eq), Value = Word.substr(Eq + 1);
    bool Ok = true;
    if (Key == "x") {
      Ok = HaveX = Number(Value, -4, BoardColumns + 4, R.X);
    } else if (Key == "y") {
      Ok = HaveY = Number(Value, -4, BoardRows + 4, R.Y);
    } else if (Key == "type") {
      int Type = 0;
      Ok = HaveType = Number(Value, 0, 1, Type);
      R.GameType = GameTypeOfByte(std::uint8_t(Type));
    } else if (Key == "piece") {
      Ok = HavePiece = ParsePiece(Value, R.Piece);
    } else if (Key == "board") {
      Ok = HaveBoard = Value.size() == BoardRows * BoardColumns;
      for (std::size_t I = 0; Ok && I < Value.size(); ++I) {
        Ok = Value[I] >= '0' && Value[I] <= '7';
        R.Board.At(static_cast<int>(I % BoardColumns), static_cast<int>(I / BoardColumns)).Colour =
            static_cast<std::uint8_t>(Value[I] - '0');
      }
    } else if (Key == "plan") {
      Ok = Value == "best" || Value == "drop";
      R.Drop = Value == "drop";
    }
    if (!Ok) {
      Why = "a bad " + std::string(Key);
      return false;
    }
  }
  if (!HaveX || !HaveY || !HavePiece || !HaveBoard || !HaveType) {
    Why = "the line lacks x, y, type, piece or board";
    return false;
  }
  Out = R;
  return true;
}

// A request for a plain drop wins over the game type. Game B is weighed here with its clearing
// played out, unlike in BestPlacement, which weighs the board before the clearing scan.
TPlacement Advise(const TAdviceRequest& R) {
  if (R.Drop) return StraightDown(R.Board, R.Piece, R.X, R.Y);
  if (R.GameType == TGameType::GameB) return BestClearingPlacement(R.Board, R.Piece, R.X, R.Y);
  return BestPlacement(R.Board, R.Piece, R.X, R.Y, R.GameType);
}

// Each line read gets exactly one line back, an error included, so the reader can pair them. A
// piece that does not fit where it stands gets "keys:" with nothing behind it.
int AdviseLoop(std::istream& In, std::ostream& Out) {
  std::string Line;
  while (std::getline(In, Line)) {
    TAdviceRequest R;
    std::string Why;
    if (!ParseAdviceRequest(Line, R, Why)) {
      Out << "error: " << Why << std::endl;
      continue;
    }
    Out << "keys:";
    for (TPlanKey K : Advise(R).Keys) Out << ' ' << PlanKeyName(K);
    // Each answer goes out at once: the piece is falling meanwhile.
    Out << std::endl;
  }
  return Out ? 0 : 1;
}
