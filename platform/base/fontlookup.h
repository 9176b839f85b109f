// Which font file serves a family name: one lookup through fontconfig for the whole program,
// used by the window layer's canvas fonts and by the HTML view alike. fontconfig's
// configuration is read once, on the first lookup, and freed when the program ends.
#pragma once

#include <string>

// One face fontconfig chose for a family name, weight and slant.
struct TFontMatch {
  std::string File;    // the face's file; "" when fontconfig has no scalable face at all
  std::string Family;  // the family of the face chosen, lower case
  int Index = 0;       // the face within its file
  // The face lacks the weight or the slant asked for, so the renderer makes it.
  bool SynthesizeBold = false;
  bool SynthesizeItalic = false;
};

// The best scalable face for a family name ("arial" gives Liberation Sans); fontconfig's
// default face stands in for a family that is not installed.
TFontMatch MatchFont(const std::string& Family, bool Bold, bool Italic);

// The face for a family only when the family is really installed, or has a stand-in that
// fontconfig names for it (Liberation Sans for Arial), and not merely fontconfig's default
// face; false otherwise. The generic names serif, sans-serif, monospace, cursive and fantasy
// always match.
bool MatchInstalledFont(const std::string& Family, bool Bold, bool Italic, TFontMatch& Out);

// Whether fontconfig's configuration could be read.
bool FontConfigLoaded();
