// Playing in the page: F2 starts a game, the arrow keys move the piece, which lands and
// scores; F1 opens the help window, which shows its page.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { Mode, State, decode, openGame, pressUntil, setUp, waitTrace } from './lib.mjs';

test('F2 starts a game, the arrows move the piece, and the landed piece scores', async (t) => {
  const env = await setUp();
  t.after(env.done);
  const page = await openGame(env, { seed: 5 });
  const from = page.console.length;
  await page.key('F2');
  const { state: spawned } = await waitTrace(page, (s) => s.mode === Mode.Play && s.ps === State.Falling, { from, what: 'the first piece' });
  await page.key('ArrowLeft');
  await page.key('ArrowLeft');
  await page.key('ArrowRight');
  const landed = await pressUntil(page, 'ArrowDown', (s) => s.ps === State.Landed, { from, what: 'the piece landed' });
  assert.equal(landed.x, spawned.x - 1);
  assert.ok(landed.score > spawned.score, `scored: ${spawned.score} -> ${landed.score}`);
  assert.match(landed.board, /[1-6]/);
});

// Pixels of the page's picture within 8 levels of the colour #RRGGBB.
function count(pic, hex) {
  const c = [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16));
  let n = 0;
  for (let i = 0; i < pic.rgb.length; i += 3)
    n += Math.abs(pic.rgb[i] - c[0]) <= 8 && Math.abs(pic.rgb[i + 1] - c[1]) <= 8 && Math.abs(pic.rgb[i + 2] - c[2]) <= 8;
  return n;
}

test('F1 opens the help window, which shows its page, and Esc closes it', async (t) => {
  const env = await setUp();
  t.after(env.done);
  const page = await openGame(env, { seed: 5 });
  // The help page: its banner and headings' blue (#1C6E8C) and its tables' white.
  const look = async () => {
    const pic = decode(await page.screenshot());
    return { blue: count(pic, '1C6E8C'), white: count(pic, 'FFFFFF') };
  };
  const before = await look();
  await page.key('F1');
  let shown;
  for (let i = 0; i < 100; ++i) {
    shown = await look();
    if (shown.blue > before.blue + 8000) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.ok(shown.blue > before.blue + 8000, `the page's blue shows (${before.blue} -> ${shown.blue})`);
  await page.key('Escape');
  let after;
  for (let i = 0; i < 100; ++i) {
    after = await look();
    if (after.blue < before.blue + 500) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.ok(after.blue < before.blue + 500, `the help window closed (${after.blue})`);
});

test('F6 during a game opens the options window over the paused game, and Esc closes it', async (t) => {
  const env = await setUp();
  t.after(env.done);
  const page = await openGame(env, { seed: 5 });
  const from = page.console.length;
  await page.key('F2');
  await waitTrace(page, (s) => s.mode === Mode.Play && s.ps === State.Falling, { from, what: 'the first piece' });
  // The options list's cream (#F7F1E1), which nothing else on the page shows.
  const cream = async () => count(decode(await page.screenshot()), 'F7F1E1');
  const waitCream = async (test) => {
    let n;
    for (let i = 0; i < 100; ++i) {
      n = await cream();
      if (test(n)) break;
      await new Promise((r) => setTimeout(r, 100));
    }
    return n;
  };
  assert.ok((await cream()) < 1000, 'no options window before F6');
  const opened = page.console.length;
  await page.key('F6');
  await waitTrace(page, (s) => s.mode === Mode.Paused, { from: opened, what: 'the game paused' });
  const shown = await waitCream((n) => n > 20000);
  assert.ok(shown > 20000, `the options list shows (${shown})`);
  await page.key('Escape');
  const after = await waitCream((n) => n < 1000);
  assert.ok(after < 1000, `the options window closed (${after})`);
});
