/*
 * Turns a page's raw bytes into UTF-8 text by choosing one reading for the whole page. HtmlToUtf8
 * looks for a byte order mark first, then checks whether the bytes already form valid UTF-8, and
 * falls back to Windows-1252 only when they do not and the page's head does not claim UTF-8. Both
 * converters work out code points and hand them to AppendUtf8. NUL characters are replaced last,
 * so that step covers the result of each route.
 */
#include "htmlencoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

// Does no range check: callers must pass a code point up to 0x10FFFF that is not a surrogate. For
// example 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& Out, std::uint32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

// The length of the valid UTF-8 sequence at I, or 0.
std::size_t Utf8SequenceAt(const std::string& S, std::size_t I) {
  auto B = [&](std::size_t K) { return static_cast<unsigned char>(S[K]); };
  unsigned char C = B(I);
  if (C < 0x80) return 1;
  std::size_t N;
  std::uint32_t Min;
  if ((C & 0xE0) == 0xC0) {
    N = 2;
    Min = 0x80;
  } else if ((C & 0xF0) == 0xE0) {
    N = 3;
    Min = 0x800;
  } else if ((C & 0xF8) == 0xF0) {
    N = 4;
    Min = 0x10000;
  } else {
    return 0;
  }
  if (I + N > S.size()) return 0;
  // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  std::uint32_t V = C & (0x7F >> N);
  for (std::size_t K = 1; K < N; ++K) {
    if ((B(I + K) & 0xC0) != 0x80) return 0;
    V = (V << 6) | (B(I + K) & 0x3F);
  }
  // Min rejects overlong forms: C0 80 has the right shape but decodes to 0, below 0x80. Surrogates
  // and values past 0x10FFFF are refused as well.
  if (V < Min || V > 0x10FFFF || (V >= 0xD800 && V <= 0xDFFF)) return 0;
  return N;
}

bool IsValidUtf8(const std::string& S) {
  for (std::size_t I = 0; I < S.size();) {
    std::size_t N = Utf8SequenceAt(S, I);
    if (!N) return false;
    I += N;
  }
  return true;
}

// Windows-1252's characters 0x80 to 0x9F (0 where the code page has none).
const std::uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string FromCp1252(const std::string& S) {
  std::string Out;
  Out.reserve(S.size() + S.size() / 8);
  for (unsigned char C : S) {
    std::uint32_t U = C;
    if (C >= 0x80 && C < 0xA0) U = kCp1252High[C - 0x80] ? kCp1252High[C - 0x80] : 0xFFFD;
    AppendUtf8(Out, U);
  }
  return Out;
}

std::string FromUtf16(const std::string& S, bool BigEndian) {
  std::string Out;
  Out.reserve(S.size());
  auto Unit = [&](std::size_t I) -> std::uint32_t {
    auto A = static_cast<unsigned char>(S[I]), B = static_cast<unsigned char>(S[I + 1]);
    return BigEndian ? (A << 8) | B : (B << 8) | A;
  };
  // Starts at 2 to skip the byte order mark; an odd last byte is dropped.
  for (std::size_t I = 2; I + 1 < S.size(); I += 2) {
    std::uint32_t U = Unit(I);
    if (U >= 0xD800 && U <= 0xDBFF && I + 3 < S.size()) {
      std::uint32_t L = Unit(I + 2);
      if (L >= 0xDC00 && L <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step over the low
        // half keeps it from being read again as a lone surrogate.
        U = 0x10000 + ((U - 0xD800) << 10) + (L - 0xDC00);
        I += 2;
      } else {
        U = 0xFFFD;
      }
    } else if (U >= 0xD800 && U <= 0xDFFF) {
      U = 0xFFFD;
    }
    AppendUtf8(Out, U);
  }
  return Out;
}

// Whether the page's head declares UTF-8 ("charset=utf-8" within its first kilobyte).
bool DeclaresUtf8(const std::string& S) {
  std::string Head = S.substr(0, 1024);
  std::transform(Head.begin(), Head.end(), Head.begin(), [](unsigned char C) { return std::tolower(C); });
  std::size_t P = Head.find("charset");
  while (P != std::string::npos) {
    std::size_t Q = P + 7;
    while (Q < Head.size() && (Head[Q] == ' ' || Head[Q] == '=' || Head[Q] == '"' || Head[Q] == '\'')) ++Q;
    if (Head.compare(Q, 5, "utf-8") == 0 || Head.compare(Q, 4, "utf8") == 0) return true;
    P = Head.find("charset", Q);
  }
  return false;
}
}  // namespace

std::string HtmlToUtf8(const std::string& Bytes) {
  std::string S;
  auto U = [&](std::size_t I) { return static_cast<unsigned char>(Bytes[I]); };
  if (Bytes.size() >= 3 && U(0) == 0xEF && U(1) == 0xBB && U(2) == 0xBF) {
    S = Bytes.substr(3);
  } else if (Bytes.size() >= 2 && ((U(0) == 0xFE && U(1) == 0xFF) || (U(0) == 0xFF && U(1) == 0xFE))) {
    // The mark settles the byte order: FE FF is big endian, FF FE little endian.
    S = FromUtf16(Bytes, U(0) == 0xFE);
  } else if (!IsValidUtf8(Bytes) && !DeclaresUtf8(Bytes)) {
    // A page that declares UTF-8 but holds a few bad bytes does not come here, since reading it as
    // Windows-1252 would garble its valid multi-byte characters.
    S = FromCp1252(Bytes);
  } else {
    S = Bytes;
  }
  if (S.find('\0') != std::string::npos) {
    std::string Out;
    Out.reserve(S.size() + 16);
    for (char C : S) {
      if (C == '\0')
        Out += "\xEF\xBF\xBD";
      else
        Out += C;
    }
    S = std::move(Out);
  }
  return S;
}
