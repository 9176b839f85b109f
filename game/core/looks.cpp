/*
 * Stores picture looks under upper-cased names, so "Go" and "go" share one entry, and hands their
 * measurements to sprites.
 */
#include "looks.h"

#include <cctype>

#include "exceptions.h"

namespace {
std::string Key(const std::string& Name) {
  std::string K = Name;
  // toupper is undefined for negative values, hence the unsigned cast.
  for (char& C : K) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return K;
}
}  // namespace

// A repeated name overwrites the entry in place.
void TPictureLooks::Add(const TPictureLook& Look) { FLooks[Key(Look.Name)] = Look; }

const TPictureLook& TPictureLooks::Find(const std::string& Name) const {
  auto It = FLooks.find(Key(Name));
  if (It == FLooks.end()) throw Exception(FormatMessage("Image '%s' not found", Name));
  return It->second;
}

void TPictureLooks::Remove(const std::string& Name) { FLooks.erase(Key(Name)); }

void TLookSprite::TakeLook(const TPictureLook& Value) {
  // Only the address is kept, so the look must outlive its use here.
  Look = &Value;
  Width = Value.Width;
  Height = Value.Height;
  AnimCount = Value.PatternCount;
}
