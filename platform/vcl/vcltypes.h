// Small types shared by the window layer: the object root, sets of enumerated flags, points,
// notify events, the shift state of key and mouse events, and the platform's colour names.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "vclclasses.h"

// Root of the window layer's objects, so that events can name their sender.
class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A set of values of a small enumeration (at most 32 members), used like the platform's
// sets: Shift.Contains(ssAlt), TShiftState{ssShift, ssCtrl}, Style << fsBold.
template <typename E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Items) {
    for (E Item : Items) FBits |= Bit(Item);
  }
  constexpr bool Contains(E Item) const { return (FBits & Bit(Item)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E Item) {
    FBits |= Bit(Item);
    return *this;
  }
  constexpr TSet& Exclude(E Item) {
    FBits &= ~Bit(Item);
    return *this;
  }
  constexpr TSet operator<<(E Item) const { return TSet(FBits | Bit(Item)); }
  constexpr TSet operator>>(E Item) const { return TSet(FBits & ~Bit(Item)); }
  constexpr TSet operator+(TSet Other) const { return TSet(FBits | Other.FBits); }
  constexpr TSet operator*(TSet Other) const { return TSet(FBits & Other.FBits); }
  constexpr TSet operator-(TSet Other) const { return TSet(FBits & ~Other.FBits); }
  constexpr bool operator==(const TSet&) const = default;
  constexpr std::uint32_t Bits() const { return FBits; }

 private:
  constexpr explicit TSet(std::uint32_t Bits) : FBits(Bits) {}
  static constexpr std::uint32_t Bit(E Item) { return std::uint32_t(1) << static_cast<unsigned>(Item); }
  std::uint32_t FBits = 0;
};

struct TPoint {
  int X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Modifier keys and mouse buttons held during a key or mouse event; ssDouble marks the
// second press of a double click.
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Colours (0x00BBGGRR). The system colours carry 0x80000000 and a colour index; drawing
// resolves them through ColorToRGB to this desktop's look.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

// The plain 0x00BBGGRR value of a colour, system colours resolved.
TColor ColorToRGB(TColor Color);
