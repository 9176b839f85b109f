// Playing in the page: F2 starts a game, the arrow keys move the piece, which lands and
// scores; F1 opens the help window, which shows its page.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { Mode, State, openGame, pressUntil, setUp, waitTrace } from './lib.mjs';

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
