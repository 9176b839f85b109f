// What the player keeps in the browser: vodrel.dat and the replays live in emscripten's file
// system, in a folder the page mounts on the origin's IndexedDB and fills from it before the
// game starts. Each change to a kept file asks the page to write the folder back; the page
// runs one write at a time and one more when changes came during it. A page whose storage
// was refused plays on from memory and writes nothing.
// The page also hands the game files the player drops or picks: as SDL's own drop event, so
// that the window layer treats them as a file dropped on a desktop window.
#include <SDL.h>
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sysio.h"

namespace {

void AskForSync() {
  // The file system and IndexedDB belong to the page's main thread.
  MAIN_THREAD_ASYNC_EM_ASM({
    if (Module.kelporanStorage) Module.kelporanStorage.persist();
  });
}

}  // namespace

int kpio::fsync(int Fd) {
  const int Result = ::fsync(Fd);
  if (Result == 0) AskForSync();
  return Result;
}

int kpio::rename(const char* From, const char* To) {
  const int Result = std::rename(From, To);
  if (Result == 0) AskForSync();
  return Result;
}

int kpio::unlink(const char* Path) {
  const int Result = ::unlink(Path);
  if (Result == 0) AskForSync();
  return Result;
}

// The page writes a file the player dropped or picked as the only file of this folder, then
// calls kelporan_play_dropped (no string crosses: the program may be asleep in the event
// loop, where the page cannot lend it stack).
constexpr const char* DroppedFolder = "/dropped";

extern "C" EMSCRIPTEN_KEEPALIVE void kelporan_play_dropped() {
  std::vector<std::string> Names;
  if (!kpio::ListFolder(DroppedFolder, Names) || Names.empty()) return;
  // The game's messages name the file as the player knows it: by its own name, in the
  // working folder (which nothing else in the page uses).
  const std::string Path =
      ::chdir(DroppedFolder) == 0 ? Names.front() : std::string(DroppedFolder) + "/" + Names.front();
  SDL_Event E{};
  E.type = SDL_DROPFILE;
  E.drop.file = SDL_strdup(Path.c_str());
  if (E.drop.file && SDL_PushEvent(&E) != 1) SDL_free(E.drop.file);
}
