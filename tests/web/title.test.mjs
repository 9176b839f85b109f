// The title in the page: its first frame is the desktop build's for the same seed (as JPEG
// pictures, within 2 levels), and the window is cut to its skin, the page showing through
// around it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { at, crop, decode, locate, openGame, pixels, setUp, simFolder, simLines, throughJpeg } from './lib.mjs';

const Seed = 4;

// The main window's picture after the first frame, as the simulator draws it: 426 x 441, the
// colour key (magenta) outside the skin.
function desktopTitle() {
  const f = simFolder();
  try {
    writeFileSync(join(f.dir, 'shot.script'), `1 shot ${join(f.dir, 'title.png')}\n`);
    simLines(['--last', '--seed', String(Seed), '--frames', '1', '--dir', f.dir, join(f.dir, 'shot.script')]);
    return pixels(join(f.dir, 'title.png'));
  } finally {
    f.remove();
  }
}

// Takes the canvas's picture as the game's first trace line is written: right after the
// first frame was drawn, before the next.
const takeFirstFrame = `(() => {
  let taken = false;
  for (const kind of ['log', 'info', 'warn', 'error', 'debug']) {
    const write = console[kind];
    console[kind] = function (...args) {
      if (!taken && typeof args[0] === 'string' && args[0].startsWith('vodrelsh: trace ')) {
        taken = true;
        globalThis.kelporanTestFirstFrame = document.querySelector('canvas').toDataURL('image/png');
      }
      return write.apply(this, args);
    };
  }
})();`;

const isKey = (c) => c[0] === 255 && c[1] === 0 && c[2] === 255;

// The largest difference, in levels, of the means of the 8 x 8 blocks of A and B.
function blockDifference(a, b) {
  let worst = 0;
  for (let by = 0; by < a.height; by += 8)
    for (let bx = 0; bx < a.width; bx += 8)
      for (let ch = 0; ch < 3; ++ch) {
        let sa = 0, sb = 0, n = 0;
        for (let y = by; y < Math.min(by + 8, a.height); ++y)
          for (let x = bx; x < Math.min(bx + 8, a.width); ++x) {
            sa += at(a, x, y)[ch];
            sb += at(b, x, y)[ch];
            ++n;
          }
        worst = Math.max(worst, Math.abs(sa - sb) / n);
      }
  return worst;
}

test('the title: the first frame is the desktop build\'s, and the page shows through outside the skin', async (t) => {
  const desktop = desktopTitle();
  const opaque = (x, y) => !isKey(at(desktop, x, y));
  const env = await setUp();
  t.after(env.done);
  const page = await openGame(env, { seed: Seed, before: takeFirstFrame });

  // The first frame, from the canvas.
  const url = await page.evaluate('globalThis.kelporanTestFirstFrame');
  assert.ok(url && url.startsWith('data:image/png;base64,'), 'the first frame was taken');
  const canvas = decode(Buffer.from(url.split(',')[1], 'base64'));
  // Found by the skin's parts that stay still (the playfield's fish swim).
  const still = (x, y) => opaque(x, y) && y > 60 && (x < 100 || x > 300);
  const where = locate(canvas, desktop, still);
  assert.ok(where, 'the main window is on the canvas');
  // Outside the skin the desktop picture has its key colour; the page's own background shows
  // there, so only the skin's pixels are compared.
  const shown = crop(canvas, where, desktop.width, desktop.height);
  for (let y = 0; y < desktop.height; ++y)
    for (let x = 0; x < desktop.width; ++x)
      if (!opaque(x, y)) shown.rgb.fill(0, (y * desktop.width + x) * 3, (y * desktop.width + x) * 3 + 3);
  const masked = { ...desktop, rgb: Buffer.from(desktop.rgb) };
  for (let i = 0; i < masked.rgb.length; i += 3) if (isKey(masked.rgb.subarray(i, i + 3))) masked.rgb.fill(0, i, i + 3);
  const diff = blockDifference(throughJpeg(shown), throughJpeg(masked));
  assert.ok(diff <= 2, `the first frame within 2 levels of the desktop's (worst block: ${diff.toFixed(2)})`);

  // The shape: on the page as the player sees it, each pixel outside the skin is the page's
  // own (as it shows with the canvas hidden), each inside is the skin's.
  const seen = decode(await page.screenshot());
  await page.evaluate(`document.querySelector('canvas').style.visibility = 'hidden'`);
  const behind = decode(await page.screenshot());
  await page.evaluate(`document.querySelector('canvas').style.visibility = ''`);
  const placed = locate(seen, desktop, still);
  assert.ok(placed, 'the main window is on the page');
  let outside = 0, throughs = 0, inside = 0, skins = 0;
  for (let y = 0; y < desktop.height; ++y)
    for (let x = 0; x < desktop.width; ++x) {
      const px = placed.x + x * placed.scale, py = placed.y + y * placed.scale;
      const s = at(seen, px, py);
      const page = at(behind, px, py);
      if (opaque(x, y)) {
        // (The skin has the page's own colour in places; those tell nothing.)
        if (at(desktop, x, y).every((v, i) => v === page[i])) continue;
        ++inside;
        skins += !page.every((v, i) => v === s[i]);
      } else {
        ++outside;
        throughs += page.every((v, i) => Math.abs(v - s[i]) <= 1);
        assert.ok(!isKey(s), `no key colour on the page at ${x},${y}`);
      }
    }
  assert.ok(outside > 1000, 'the skin has an outline');
  assert.equal(throughs, outside, 'the page shows through everywhere outside the skin');
  assert.ok(skins > inside * 0.95, `the skin covers the page (${skins} of ${inside})`);
});
