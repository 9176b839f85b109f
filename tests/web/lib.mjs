// What the browser tests share: the folders CTest hands them, the game's trace lines read
// from the console, a page of the game started at a seed, and the desktop tools beside.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, writeFileSync, symlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Browser } from './cdp.mjs';
import { serve } from './serve.mjs';

function required(name) {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set (CTest sets it: ctest --test-dir build -L web)`);
  return v;
}

// The browser build's folder (index.html, serve.py, ...), the desktop game's folder (its pack)
// and the simulator.
export const WebDir = required('KELPORAN_WEB_DIR');
export const GameDir = required('KELPORAN_GAME_DIR');
export const Sim = required('KELPORAN_SIM');

// Game modes and play states as the trace numbers them.
export const Mode = { Title: 1, Play: 2, Paused: 3, GameOver: 5, Win: 6 };
export const State = { ReadyGo: 0, LevelUp: 1, Falling: 2, Landed: 3, Clearing: 4 };

// The words of a trace line ("vodrelsh: trace frame=3 mode=1 ..."), numbers as numbers, with
// kind "trace" (the player's game) or "trace-replay" (a replay shown on the title); null for
// any other line.
export function parseTrace(line) {
  const m = /^vodrelsh: (trace|trace-replay) (.*)$/.exec(line);
  if (!m) return null;
  const s = { kind: m[1] };
  for (const word of m[2].split(' ')) {
    const eq = word.indexOf('=');
    if (eq < 0) continue;
    const v = word.slice(eq + 1);
    const key = word.slice(0, eq);
    s[key] = key !== 'board' && /^-?\d+$/.test(v) ? Number(v) : v;
  }
  return s;
}

// The first trace line of Kind from console line `from` on that satisfies Test: {index, state}.
export async function waitTrace(page, test, { from = 0, ms = 30000, kind = 'trace', what = 'a trace line' } = {}) {
  const { index, line } = await page.waitConsole((t) => {
    const s = parseTrace(t);
    return s !== null && s.kind === kind && test(s);
  }, { from, ms, what });
  return { index, state: parseTrace(line) };
}

// The last trace line of Kind seen so far, or null.
export function lastTrace(page, kind = 'trace') {
  for (let i = page.console.length - 1; i >= 0; --i) {
    const s = parseTrace(page.console[i].text);
    if (s && s.kind === kind) return s;
  }
  return null;
}

// A server for the browser build and a browser; `done()` ends both.
export async function setUp({ plain = false, downloads } = {}) {
  if (!existsSync(join(WebDir, 'index.html')) || !existsSync(join(WebDir, 'serve.py')))
    throw new Error(`no browser build in ${WebDir} (scripts/build-web.sh makes it; scripts/test.sh runs it)`);
  const server = await serve(WebDir, { plain });
  const browser = await Browser.launch({ downloads });
  return { server, browser, done: async () => { await browser.close(); await server.stop(); } };
}

// A page of the game at the seed, with its trace on, once the title shows (unless title is
// false). Before is a script run in the page before its own (see Page.addScriptToEvaluate...).
export async function openGame(env, { seed = 1, before, title = true, width = 1024, height = 768 } = {}) {
  const page = await env.browser.newPage({ width, height });
  if (before) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: before });
  await page.goto(`${env.server.url}?trace=1&seed=${seed}`);
  if (title) await waitTrace(page, (s) => s.mode === Mode.Title, { what: 'the title', ms: 60000 });
  return page;
}

// Presses Key until the game's trace moves on from the line at `from`, as a player taps.
export async function pressUntil(page, key, test, { from = 0, ms = 60000, what } = {}) {
  const end = Date.now() + ms;
  for (;;) {
    const found = page.console.slice(from).map((l) => parseTrace(l.text)).find((s) => s && s.kind === 'trace' && test(s));
    if (found) return found;
    if (Date.now() > end) throw new Error(`pressing ${key}: no ${what || 'change'} within ${ms} ms; last: ${JSON.stringify(lastTrace(page))}`);
    await page.key(key);
    await new Promise((r) => setTimeout(r, 15));
  }
}

// A game folder for the simulator: the desktop build's pack, with Files ({name: bytes}).
export function simFolder(files = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'kelporan-web-sim-'));
  symlinkSync(join(GameDir, 'vodrelsh.gsl'), join(dir, 'vodrelsh.gsl'));
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

const SimEnv = { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' };

// The simulator's JSON lines for Args (it exits 0, else this throws with its stderr).
export function simLines(args) {
  const out = execFileSync(Sim, args, { env: SimEnv, encoding: 'utf8', maxBuffer: 256 << 20, stdio: ['ignore', 'pipe', 'pipe'] });
  return out.trim().split('\n').map((l) => JSON.parse(l));
}

// The high-score table the settings file Bytes holds for its game type, as the simulator
// reads it: ten [name, score, level].
export function scoresIn(bytes) {
  const f = simFolder({ 'vodrel.dat': bytes });
  try {
    writeFileSync(join(f.dir, 'none.script'), '');
    return simLines(['--last', '--seed', '1', '--frames', '0', '--dir', f.dir, join(f.dir, 'none.script')])[0].scores;
  } finally {
    f.remove();
  }
}

// The last line of the simulator playing the replay file at Path.
export function simReplay(path) {
  const f = simFolder();
  try {
    const lines = simLines(['--replay', path, '--dir', f.dir]);
    return lines[lines.length - 1];
  } finally {
    f.remove();
  }
}

// A file of the page's file system, read through the protocol.
export async function pageFile(page, path) {
  const b64 = await page.evaluate(`(() => {
    const bytes = FS.readFile(${JSON.stringify(path)});
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  })()`);
  return Buffer.from(b64, 'base64');
}

// A picture file's pixels as ImageMagick decodes them: {width, height, rgb} (8-bit RGB).
export function pixels(path) {
  const size = execFileSync('identify', ['-format', '%w %h', path], { encoding: 'utf8' }).trim().split(' ').map(Number);
  const rgb = execFileSync('convert', [path, '-alpha', 'off', '-depth', '8', 'rgb:-'], { maxBuffer: 256 << 20 });
  return { width: size[0], height: size[1], rgb };
}


// A picture held in memory (PNG or JPEG bytes) decoded as by pixels().
export function decode(bytes, ext = 'png') {
  const dir = mkdtempSync(join(tmpdir(), 'kelporan-web-picture-'));
  try {
    const path = join(dir, `p.${ext}`);
    writeFileSync(path, bytes);
    return pixels(path);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A picture's pixels after a round through JPEG at Quality, by ImageMagick.
export function throughJpeg(pic, quality = 90) {
  const jpeg = execFileSync('convert', ['-size', `${pic.width}x${pic.height}`, '-depth', '8', 'rgb:-', '-quality', String(quality), 'jpeg:-'],
    { input: pic.rgb, maxBuffer: 256 << 20 });
  return decode(jpeg, 'jpg');
}

export const at = (pic, x, y) => {
  const i = (y * pic.width + x) * 3;
  return [pic.rgb[i], pic.rgb[i + 1], pic.rgb[i + 2]];
};

// Where the window picture Win (with Opaque(x, y) telling the pixels of its shape) shows in
// Pic, drawn Scale times as large: {x, y, scale}, or null. Checks a spread of opaque pixels,
// every one within Tolerance levels.
export function locate(pic, win, opaque, { tolerance = 8, scales = [1, 2, 3, 4] } = {}) {
  const samples = [];
  const step = Math.max(1, Math.floor(Math.sqrt((win.width * win.height) / 400)));
  for (let y = 0; y < win.height; y += step)
    for (let x = (y * 7) % step; x < win.width; x += step) if (opaque(x, y)) samples.push([x, y, at(win, x, y)]);
  for (const scale of scales) {
    const w = win.width * scale, h = win.height * scale;
    for (let oy = 0; oy + h <= pic.height; ++oy)
      for (let ox = 0; ox + w <= pic.width; ++ox) {
        let ok = true;
        for (const [x, y, c] of samples) {
          const i = ((oy + y * scale) * pic.width + ox + x * scale) * 3;
          if (Math.abs(pic.rgb[i] - c[0]) > tolerance || Math.abs(pic.rgb[i + 1] - c[1]) > tolerance || Math.abs(pic.rgb[i + 2] - c[2]) > tolerance) {
            ok = false;
            break;
          }
        }
        if (ok) return { x: ox, y: oy, scale };
      }
  }
  return null;
}

// The part of Pic at {x, y, scale} the size of a Width x Height window, back at 1x.
export function crop(pic, { x, y, scale }, width, height) {
  const rgb = Buffer.alloc(width * height * 3);
  for (let j = 0; j < height; ++j)
    for (let i = 0; i < width; ++i) {
      const from = ((y + j * scale) * pic.width + x + i * scale) * 3;
      pic.rgb.copy(rgb, (j * width + i) * 3, from, from + 3);
    }
  return { width, height, rgb };
}
