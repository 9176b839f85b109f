// What the player keeps in the browser, and what the page says where the game cannot run.
//
// - Before the game loads: a browser without WebAssembly, or a page that is not cross-origin
//   isolated (no SharedArrayBuffer, so no threads), gets a short message instead of the game.
// - vodrel.dat and the replays live in the folder the game uses as the player's data folder,
//   mounted on the origin's IndexedDB and filled from it before the game starts; every save
//   of the game asks for a write back (platform/base/userstore_web.cpp), one at a time. Where
//   storage is refused, the page says so and the game plays without keeping anything.
// - The replays kept are listed for download as .kpreplay files; a replay dropped on the page
//   or picked with the file picker is written as the only file of /dropped and handed to the
//   game as a dropped file, which plays it as --replay does (a damaged one gets the game's
//   own message).
//
// It expects `Module` (the emscripten module object the page fills, with its message box) and
// the elements with the ids kp-replays, kp-replay-list and kp-replay-file, and sets
// `Module.kelporanCanRun` (false where the game must not be loaded).
(function () {
  'use strict';

  // The game's data folder: $HOME/.local/share/kelporan, as the desktop's, with the page's
  // files counted as a system-wide install (so nothing is written beside them).
  const Folder = '/home/web_user/.local/share/kelporan';
  const Replays = Folder + '/replays';
  const Dropped = '/dropped';
  const MaxReplayBytes = 64 * 1024 * 1024;
  const Tracing = new URLSearchParams(location.search).get('trace') === '1';

  // The page's one message (Module.kelporanMessage, index.html); Aside keeps it clear of the
  // game, which plays on.
  function notice(text, aside) {
    if (!aside) document.getElementById('kp-replays').hidden = true;
    Module.kelporanMessage(text);
    document.getElementById('message').classList.toggle('kp-aside', !!aside);
  }

  // -------------------------------------------------------------------------------------
  // Can the game run here at all?

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    Module.kelporanCanRun = false;
    notice('Kelporan cannot run in this browser: it needs WebAssembly, which is missing or ' +
           'turned off. Please open the page in a current Chrome, Firefox, Edge or Safari.');
    return;
  }
  if (typeof SharedArrayBuffer === 'undefined' || !self.crossOriginIsolated) {
    Module.kelporanCanRun = false;
    notice('Kelporan cannot start: this page is not cross-origin isolated, so the browser ' +
           'gives it no SharedArrayBuffer. Its server must send the headers ' +
           '"Cross-Origin-Opener-Policy: same-origin" and ' +
           '"Cross-Origin-Embedder-Policy: require-corp" (serve.py beside the page does).');
    return;
  }
  Module.kelporanCanRun = true;

  // -------------------------------------------------------------------------------------
  // The storage

  const Storage = {
    folder: Folder,
    state: 'opening',  // 'kept' once filled from IndexedDB; 'refused' plays from memory
    busy: false,
    again: false,
    failedOnce: false,
    waiters: [],
    // Writes the folder back to IndexedDB, or once more after the write in progress.
    persist() {
      // Without storage the list still follows the replays of this visit.
      if (this.state === 'refused') listReplays();
      if (this.state !== 'kept') return;
      if (this.busy) {
        this.again = true;
        return;
      }
      this.busy = true;
      const written = (err) => {
        this.busy = false;
        if (err) {
          console.warn('kelporan: the storage could not be written:', String(err));
          if (!this.failedOnce)
            notice('The browser could not keep the latest save (its storage for this page may be ' +
                   'full): the game plays on, and tries again at the next save.', true);
          this.failedOnce = true;
        }
        if (this.again) {
          this.again = false;
          this.persist();
          return;
        }
        if (Tracing) console.log('kelporan: storage synced');
        listReplays();
        for (const w of this.waiters.splice(0)) w();
      };
      try {
        FS.syncfs(false, written);
      } catch (e) {
        written(e);
      }
    },
    // Resolves once every change asked for so far is written.
    idle() {
      return this.busy || this.again ? new Promise((resolve) => this.waiters.push(resolve)) : Promise.resolve();
    },
  };
  Module.kelporanStorage = Storage;

  function refused(why) {
    Storage.state = 'refused';
    console.warn('kelporan: no storage:', why);
    notice('This browser refused the page its storage (private browsing, or site data ' +
           'blocked): the game plays, but keeps no high scores, settings or replays after ' +
           'this page closes.', true);
  }

  Module.preRun = [].concat(Module.preRun || [], () => {
    FS.mkdirTree(Folder);
    FS.mkdirTree(Dropped);
    let probe;
    try {
      // IDBFS asserts on a missing IndexedDB, and open() throws where it is blocked.
      if (!self.indexedDB) throw new Error('IndexedDB is not available');
      probe = indexedDB.open('kelporan-probe');
    } catch (e) {
      refused(String(e));
      return;
    }
    // The probe only tells a refusal that comes later, as an error event (IDBFS's own
    // handler of that event fails before it reports); it leaves no database behind.
    probe.onsuccess = () => {
      probe.result.close();
      indexedDB.deleteDatabase('kelporan-probe');
    };
    FS.mount(IDBFS, {}, Folder);
    addRunDependency('kelporan-storage');
    let done = false;
    const filled = (err) => {
      if (done) return;
      done = true;
      if (err) {
        refused(String(err));
      } else {
        Storage.state = 'kept';
        // Asks the browser not to clear the origin's storage when its disk runs short; a
        // browser that declines still keeps it as long as it keeps any site's data.
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
        listReplays();
      }
      removeRunDependency('kelporan-storage');
    };
    try {
      FS.syncfs(true, filled);
    } catch (e) {
      filled(e);
    }
    probe.onerror = () => filled(probe.error || new Error('IndexedDB refused'));
  });

  // -------------------------------------------------------------------------------------
  // Replays out: the kept files, for download

  function listReplays() {
    const list = document.getElementById('kp-replay-list');
    if (!list) return;
    let names = [];
    try {
      names = FS.readdir(Replays).filter((n) => n.endsWith('.kpreplay'));
    } catch (e) {
      // no replays folder yet
    }
    // Each file's time is looked up once, not at every comparison of the sort.
    const when = new Map(names.map((n) => [n, FS.stat(Replays + '/' + n).mtime.getTime()]));
    names.sort((a, b) => when.get(b) - when.get(a) || a.localeCompare(b));
    list.replaceChildren();
    for (const name of names) {
      const li = document.createElement('li');
      const a = document.createElement('a');
      a.textContent = name;
      a.href = '#';
      a.download = name;
      a.addEventListener('click', (ev) => {
        ev.preventDefault();
        let bytes;
        try {
          bytes = FS.readFile(Replays + '/' + name);
        } catch (e) {
          listReplays();
          return;
        }
        const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
        const link = document.createElement('a');
        link.href = url;
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 60000);
      });
      li.appendChild(a);
      list.appendChild(li);
    }
    const panel = document.getElementById('kp-replays');
    if (panel) panel.classList.toggle('kp-empty', names.length === 0);
  }

  // -------------------------------------------------------------------------------------
  // Replays in: a file dropped on the page or picked

  // A name safe to make a file of: letters, digits, '.', '-' and '_' only.
  function safeName(name) {
    const clean = String(name).replace(/[^A-Za-z0-9._-]/g, '_').replace(/^\.+/, '').slice(-100);
    return clean || 'replay.kpreplay';
  }

  async function playFile(file) {
    if (!file || typeof Module._kelporan_play_dropped !== 'function') return;
    // A file too large to be a replay is passed on cut short: the game's reader refuses it
    // with its one message, as it would the whole file.
    const bytes = new Uint8Array(await file.slice(0, MaxReplayBytes + 1).arrayBuffer());
    for (const old of FS.readdir(Dropped)) if (old !== '.' && old !== '..') FS.unlink(Dropped + '/' + old);
    const path = Dropped + '/' + safeName(file.name);
    FS.writeFile(path, bytes);
    Module._kelporan_play_dropped();
    // The replay's keys (F2, Right, Esc) go to the game, not to the picker.
    if (Module.canvas) Module.canvas.focus();
  }

  addEventListener('dragover', (ev) => {
    if (ev.dataTransfer && [...ev.dataTransfer.types].includes('Files')) {
      ev.preventDefault();
      ev.dataTransfer.dropEffect = 'copy';
    }
  });
  addEventListener('drop', (ev) => {
    if (!ev.dataTransfer || ev.dataTransfer.files.length === 0) return;
    ev.preventDefault();
    playFile(ev.dataTransfer.files[0]);
  });
  addEventListener('DOMContentLoaded', () => {
    const picker = document.getElementById('kp-replay-file');
    if (picker)
      picker.addEventListener('change', () => {
        playFile(picker.files[0]);
        picker.value = '';
      });
  });
})();
