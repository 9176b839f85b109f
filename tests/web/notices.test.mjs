// Where the game cannot run, the page says why instead of showing a blank canvas: served
// without the isolation headers, or in a browser without WebAssembly; where only storage is
// refused, it says so and the game plays without keeping anything.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { Mode, openGame, setUp, waitTrace } from './lib.mjs';

const noticeText = `(() => { const n = document.getElementById('message'); return n && !n.hidden ? n.textContent : ''; })()`;

async function settledNotice(page) {
  for (let i = 0; i < 100; ++i) {
    const text = await page.evaluate(noticeText);
    if (text) return text;
    await new Promise((r) => setTimeout(r, 100));
  }
  return '';
}

for (const c of [
  { name: 'served without the isolation headers', plain: true, says: /Cross-Origin-Opener-Policy: same-origin.*Cross-Origin-Embedder-Policy: require-corp/s },
  { name: 'a browser without WebAssembly', before: 'delete globalThis.WebAssembly;', says: /needs WebAssembly/ },
]) {
  test(`${c.name}: the page says why, and no game starts`, async (t) => {
    const env = await setUp({ plain: c.plain });
    t.after(env.done);
    const page = await openGame(env, { before: c.before, title: false });
    assert.match(await settledNotice(page), c.says);
    await new Promise((r) => setTimeout(r, 1500));
    const errors = page.console.filter((l) => l.type === 'exception' || /vodrelsh: trace/.test(l.text));
    assert.deepEqual(errors, [], 'nothing of the game ran, and nothing failed');
  });
}

test('storage refused: the page says so, and the game plays without keeping its settings', async (t) => {
  const env = await setUp();
  t.after(env.done);
  const refuse = `IDBFactory.prototype.open = function () {
    throw new DOMException('The user denied permission to access the database.', 'SecurityError');
  };`;
  const page = await openGame(env, { before: refuse });
  assert.match(await settledNotice(page), /refused the page its storage.*plays, but keeps no/s);
  assert.equal(await page.evaluate('Module.kelporanStorage.state'), 'refused');
  // F4 switches the game type, which the settings keep; after a reload it is back.
  let from = page.console.length;
  await page.key('F4');
  await page.key('F2');
  await waitTrace(page, (s) => s.mode === Mode.Play && s.type === 1, { from, what: 'a game of Game B' });
  from = page.console.length;
  await page.reload();
  const { state } = await waitTrace(page, (s) => s.mode === Mode.Title, { from, what: 'the title after the reload' });
  await page.key('F2');
  const started = await waitTrace(page, (s) => s.mode === Mode.Play, { from, what: 'a game' });
  assert.equal(started.state.type, 0, `the switch was not kept (title: ${JSON.stringify(state)})`);
});

test('a save the storage cannot take: the page says so once, and the game plays on', async (t) => {
  const env = await setUp();
  t.after(env.done);
  const full = `(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (globalThis.kelporanTestFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return put.apply(this, args);
    };
  })();`;
  const page = await openGame(env, { before: full });
  assert.equal(await page.evaluate(noticeText), '');
  await page.evaluate('globalThis.kelporanTestFull = true');
  const from = page.console.length;
  await page.key('F4');
  assert.match(await settledNotice(page), /could not keep the latest save/);
  await page.key('F2');
  await waitTrace(page, (s) => s.mode === Mode.Play, { from, what: 'a game after the failed save' });
});
