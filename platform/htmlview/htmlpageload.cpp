// Pages for the HTML view: from the page module, loaded once from the program's folder.

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "fontfile.h"
#include "fontlookup.h"
#include "htmlpageapi.h"
#include "imagelib.h"
#include "modulecheck.h"
#include "vclapplication.h"

namespace {

std::unique_ptr<IHtmlPage> (*Maker)() = nullptr;

const THtmlHost Host{&MatchInstalledFont, &OpenFontFile, &LoadImageTyped};

// The module's entry, or null (the reason printed once).
TNewHtmlPage LoadModule() {
  // Beside the program; a program of the build's own (a test, a tool) finds the module
  // in the game folder beside its own folder. Both are found from the program's file,
  // never from the working folder or the environment.
  const std::string Folder = Application ? Application->ExeFolder() : std::string();
  std::string Why;
  for (const std::string& Path :
       {Folder + KP_HTML_PAGE_MODULE, Folder + "../kelporan/" KP_HTML_PAGE_MODULE}) {
    if (Folder.empty()) break;
    // A file cut short would end the program inside the loader.
    if (std::string Damage = ModuleFileDamage(Path); !Damage.empty()) {
      if (Why.empty()) Why = Path + ": " + Damage;
      continue;
    }
    void* Handle = SDL_LoadObject(Path.c_str());
    if (!Handle) {
      if (const char* E = SDL_GetError(); E && *E && Why.empty()) Why = E;
      continue;
    }
    if (auto New = reinterpret_cast<TNewHtmlPage>(SDL_LoadFunction(Handle, KP_HTML_PAGE_ENTRY))) return New;
    Why = Path + " has no " KP_HTML_PAGE_ENTRY;
    SDL_UnloadObject(Handle);
  }
  std::fprintf(stderr, "The help pages cannot be shown: %s\n",
               Why.empty() ? "the program's folder is not known" : Why.c_str());
  return nullptr;
}

}  // namespace

std::unique_ptr<IHtmlPage> NewHtmlPage() {
  if (Maker) return Maker();
  static std::once_flag Once;
  static TNewHtmlPage New = nullptr;
  std::call_once(Once, [] { New = LoadModule(); });
  return std::unique_ptr<IHtmlPage>(New ? New(&Host) : nullptr);
}

void SetHtmlPageMaker(std::unique_ptr<IHtmlPage> (*Value)()) { Maker = Value; }
