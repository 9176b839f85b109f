// The page's part of the game's start, run inside the program before main:
// - the address's parameters: trace=1 sends the game's trace lines (KELPORAN_TRACE) to the
//   console, seed=N starts the random generator from N (KELPORAN_SEED), stamp=1 has the
//   first frame say when it showed (KELPORAN_FIRST_FRAME_STAMP, for
//   scripts/bench-web-startup.sh);
// - the program's file: the game finds its folder (the pack, the help page, the fonts, packed
//   into /kelporan) from /proc/self/exe, as on Linux;
// - SDL's video driver is named, there being no display to look for;
// - the keys the browser would take for itself (F1 to F11, Esc, Alt+Space) go to the game
//   alone while the page has the focus.
// Module.kelporanParams holds the parameters for the rest of the page.
if (typeof window !== 'undefined') {
  (function () {
    var params = new URLSearchParams(window.location.search);
    Module.kelporanParams = params;
    Module.preRun = Module.preRun || [];
    if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
    Module.preRun.unshift(function () {
      ENV.SDL_VIDEODRIVER = 'emscripten';
      if (params.get('trace') === '1') ENV.KELPORAN_TRACE = '1';
      var seed = params.get('seed');
      if (seed !== null && seed !== '') ENV.KELPORAN_SEED = seed;
      if (params.get('stamp') === '1') ENV.KELPORAN_FIRST_FRAME_STAMP = '1';
      try {
        FS.symlink('/kelporan/vodrelsh', '/proc/self/exe');
      } catch (e) {
        console.error('vodrelsh: the game folder cannot be made known: ' + e);
      }
    });

    // The keys are the game's while the page itself (the canvas, or nothing in particular)
    // has the focus; in the page's own controls they do what they do there.
    var taken = function (e) {
      var t = e.target;
      if (t !== window && t !== document.body && t !== document.documentElement && t !== Module.canvas) return false;
      // F1 to F11 are the game's (help, start, sound, game type, scores, options, reset,
      // about, and what the player binds to them), not the browser's help, find, reload,
      // address bar, menu or full screen; F12 stays the browser's tools.
      if (/^F([1-9]|1[01])$/.test(e.key) || e.key === 'Escape') return true;
      return e.key === ' ' && e.altKey;
    };
    var keep = function (e) {
      if (taken(e)) e.preventDefault();
    };
    window.addEventListener('keydown', keep, true);
    window.addEventListener('keyup', keep, true);
  })();
}
