/*
 * Asks fontconfig for a family, weight and slant and returns the first scalable face in its sorted
 * answer. The free functions at the end all go through one shared lookup object, whose mutex
 * covers the lazily loaded configuration and the cached default files. Telling an installed family
 * from a mere fallback takes a second query, for a name no font has.
 */
#include "fontlookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "textcase.h"

namespace {

bool IsGeneric(const std::string& LowerName) {
  return LowerName == "serif" || LowerName == "sans-serif" || LowerName == "monospace" ||
         LowerName == "cursive" || LowerName == "fantasy";
}

// fontconfig's configuration, loaded once for the process and freed at its end. A
// configuration of its own, so that other users of fontconfig's default one are never
// disturbed when it goes.
class TFontLookup {
 public:
  ~TFontLookup() {
    if (FConfig) FcConfigDestroy(FConfig);
  }

  bool Loaded() {
    std::lock_guard<std::mutex> Lock(FMutex);
    return Load();
  }

  TFontMatch Match(const std::string& Family, bool Bold, bool Italic) {
    std::lock_guard<std::mutex> Lock(FMutex);
    return MatchLocked(Family, Bold, Italic);
  }

  bool MatchInstalled(const std::string& Family, bool Bold, bool Italic, TFontMatch& Out) {
    std::lock_guard<std::mutex> Lock(FMutex);
    TFontMatch M = MatchLocked(Family, Bold, Italic);
    if (M.File.empty()) return false;
    std::string Key = Lower(Family);
    // For "arial" answered by Liberation Sans the names differ, so the files decide: the match
    // stands unless that file is also the default face's. A family answered under its own name
    // skips the test, so the default face itself still counts as installed.
    if (!IsGeneric(Key) && M.Family != Key) {
      // What an unknown name gives is fontconfig's default: the same file means the family
      // is missing.
      int Slot = (Bold ? 1 : 0) + (Italic ? 2 : 0);
      // An empty slot means not looked up yet; bold italic uses slot 1 + 2 = 3. MatchLocked is
      // called because FMutex is already held and Match would lock it again.
      if (FDefault[Slot].empty()) FDefault[Slot] = MatchLocked("kelporan-no-such-family", Bold, Italic).File;
      if (M.File == FDefault[Slot]) return false;
    }
    Out = M;
    return true;
  }

 private:
  std::mutex FMutex;
  FcConfig* FConfig = nullptr;
  bool FTried = false;
  std::string FDefault[4];  // the default face's file for each weight and slant

  bool Load() {
    if (!FTried) {
      // Set before the attempt, so a failed load is not repeated and later matches come back
      // empty.
      FTried = true;
      FConfig = FcInitLoadConfigAndFonts();
    }
    return FConfig != nullptr;
  }

  // The caller must hold FMutex.
  TFontMatch MatchLocked(const std::string& Family, bool Bold, bool Italic) {
    TFontMatch M;
    if (!Load()) return M;
    FcPattern* Pattern = FcPatternCreate();
    FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
    FcPatternAddInteger(Pattern, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(Pattern, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(Pattern, FC_SCALABLE, FcTrue);
    // The configuration's aliases and the defaults must be in the pattern before the sort, which
    // compares fonts with the finished pattern.
    FcConfigSubstitute(FConfig, Pattern, FcMatchPattern);
    FcDefaultSubstitute(Pattern);
    FcResult Result = FcResultNoMatch;
    FcFontSet* Set = FcFontSort(FConfig, Pattern, FcTrue, nullptr, &Result);
    if (Set) {
      // The best match that is an outline font SDL_ttf can scale.
      for (int i = 0; i < Set->nfont && M.File.empty(); ++i) {
        FcPattern* Font = Set->fonts[i];
        FcChar8* File = nullptr;
        FcBool Scalable = FcFalse;
        if (FcPatternGetString(Font, FC_FILE, 0, &File) != FcResultMatch) continue;
        // Only a face that says it is not scalable is passed over; one without the property is
        // accepted.
        if (FcPatternGetBool(Font, FC_SCALABLE, 0, &Scalable) == FcResultMatch && !Scalable) continue;
        // File points into the font set, so it is copied before the set is destroyed.
        M.File = reinterpret_cast<const char*>(File);
        FcPatternGetInteger(Font, FC_INDEX, 0, &M.Index);
        int Weight = FC_WEIGHT_REGULAR, Slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(Font, FC_WEIGHT, 0, &Weight);
        FcPatternGetInteger(Font, FC_SLANT, 0, &Slant);
        // A demibold face already serves as bold, while a medium one is emboldened; a face that
        // gives no weight counts as regular.
        M.SynthesizeBold = Bold && Weight < FC_WEIGHT_DEMIBOLD;
        M.SynthesizeItalic = Italic && Slant == FC_SLANT_ROMAN;
        FcChar8* Name = nullptr;
        if (FcPatternGetString(Font, FC_FAMILY, 0, &Name) == FcResultMatch)
          M.Family = Lower(reinterpret_cast<const char*>(Name));
      }
      FcFontSetDestroy(Set);
    }
    FcPatternDestroy(Pattern);
    return M;
  }
};

TFontLookup& Lookup() {
  static TFontLookup TheLookup;
  return TheLookup;
}

}  // namespace

TFontMatch MatchFont(const std::string& Family, bool Bold, bool Italic) {
  return Lookup().Match(Family, Bold, Italic);
}

bool MatchInstalledFont(const std::string& Family, bool Bold, bool Italic, TFontMatch& Out) {
  return Lookup().MatchInstalled(Family, Bold, Italic, Out);
}

bool FontConfigLoaded() { return Lookup().Loaded(); }
