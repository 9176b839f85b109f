// What the running game knows of the pack's pictures: their names, cell sizes and pattern
// counts. Its sprites move and animate by these alone; the window draws each sprite with
// the picture of its look.
#pragma once

#include <map>
#include <string>

#include "spriteroot.h"

struct TPictureLook {
  std::string Name;
  int Width = 0;  // one pattern cell
  int Height = 0;
  int PatternCount = 0;
};

// The looks of every picture of the pack, by name (compared without regard to case, as
// the picture list compares them).
class TPictureLooks {
 public:
  void Add(const TPictureLook& Look);
  // Raises "Image '<Name>' not found" when there is no such picture.
  const TPictureLook& Find(const std::string& Name) const;
  bool Empty() const { return FLooks.empty(); }
  // Forgets a picture (a pack without it; tests).
  void Remove(const std::string& Name);

 private:
  std::map<std::string, TPictureLook> FLooks;  // keyed by the upper-case name
};

// An image sprite that shows a look: its size and animation come from the look.
class TLookSprite : public TImageSprite {
 public:
  explicit TLookSprite(TSpriteEngine* Engine) : TImageSprite(Engine) {}
  const TPictureLook* Look = nullptr;
  // Shows the whole of Look: its cell size and pattern count.
  void TakeLook(const TPictureLook& Value);
  // While the sprite blinks between patterns: the one it holds instead when the player
  // asks for calmer flashing; -1 (the default) while it does not blink.
  virtual int SteadyPattern() const { return -1; }
};
