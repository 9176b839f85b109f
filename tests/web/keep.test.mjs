// What a player keeps in the browser: a game lost to a new high score leaves its table and
// its replay in the page's storage through a reload, the replay downloads and plays to the
// same end in kelporan-sim; a replay the simulator recorded, dropped on the page, plays there
// to the same end; a damaged one picked with the file picker gets the game's one message.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Mode, State, openGame, pageFile, pressUntil, scoresIn, setUp, simFolder, simLines, simReplay, waitTrace } from './lib.mjs';

// Drops every piece at once until the game is lost; the trace line of the lost game.
async function loseGame(page) {
  const from = page.console.length;
  await page.key('F2');
  await waitTrace(page, (s) => s.mode === Mode.Play && s.ps === State.Falling, { from, what: 'the first piece' });
  return pressUntil(page, 'ArrowDown', (s) => s.mode === Mode.GameOver, { from, ms: 180000, what: 'the game lost' });
}

test('a new high score and its replay survive a reload, and the downloaded replay plays to the same score', async (t) => {
  const downloads = mkdtempSync(join(tmpdir(), 'kelporan-web-downloads-'));
  const env = await setUp({ downloads });
  t.after(async () => {
    await env.done();
    rmSync(downloads, { recursive: true, force: true });
  });
  const page = await openGame(env, { seed: 11 });
  const folder = await page.evaluate('Module.kelporanStorage.folder');
  assert.equal(await page.evaluate('Module.kelporanStorage.state'), 'kept');

  const lost = await loseGame(page);
  assert.ok(lost.score > 0, `a scored game (${JSON.stringify(lost)})`);
  // F5 brings the name box at once; the name is typed into it, and F5 then shows the table.
  let from = page.console.length;
  await page.key('F5');
  await page.waitConsole((l) => l === 'vodrelsh: trace-window name open', { from, what: 'the name box' });
  await page.type('Reef Web');
  await page.key('Enter');
  ({ index: from } = await page.waitConsole((l) => l === 'vodrelsh: trace-window name closed', { from, what: 'the name given' }));
  await page.waitConsole((l) => l === 'kelporan: storage synced', { from, what: 'the table written to storage' });
  await page.evaluate('Module.kelporanStorage.idle()');

  from = page.console.length;
  await page.reload();
  await waitTrace(page, (s) => s.mode === Mode.Title, { from, what: 'the title after the reload' });
  const settings = await pageFile(page, `${folder}/vodrel.dat`);
  assert.equal(settings.length, 542);
  assert.deepEqual(scoresIn(settings)[0], ['Reef Web', lost.score, lost.level]);

  const listed = await page.evaluate(`[...document.querySelectorAll('#kp-replay-list a')].map((a) => a.textContent)`);
  assert.equal(listed.length, 1, `one replay listed: ${listed}`);
  assert.match(listed[0], new RegExp(`^game-a_${String(lost.score).padStart(7, '0')}_.*\\.kpreplay$`));
  const downloaded = env.browser.waitEvent('Browser.downloadProgress', undefined, 30000, (e) => e.state === 'completed');
  await page.evaluate(`document.querySelector('#kp-replay-list a').click()`);
  const file = (await downloaded).filePath;
  assert.equal(file, join(downloads, listed[0]));
  const end = simReplay(file).end;
  assert.deepEqual(end, { recorded: { ending: 'gameover', score: lost.score, level: lost.level, frames: end.recorded.frames }, matches: true });
  assert.equal(end.recorded.frames, lost.frame);
});

test('a replay from the simulator plays in the page to the same end; a damaged one gets the one message', async (t) => {
  // A game of Game A recorded by the simulator: every piece dropped at once.
  const rec = simFolder();
  t.after(rec.remove);
  const recorded = join(rec.dir, 'rec');
  mkdirSync(recorded);
  let script = '1 key f2\n';
  for (let f = 100; f < 2000; f += 5) script += `${f} key down\n`;
  writeFileSync(join(rec.dir, 'drop.script'), script);
  const last = simLines(['--last', '--record', recorded, '--seed', '7', '--frames', '700', '--dir', rec.dir, join(rec.dir, 'drop.script')]);
  assert.equal(last[0].mode, Mode.GameOver);
  const replay = join(recorded, readdirSync(recorded)[0]);
  const damaged = join(rec.dir, 'damaged.kpreplay');
  const bytes = readFileSync(replay);
  bytes[bytes.length - 10] ^= 0x40;
  writeFileSync(damaged, bytes);

  const env = await setUp();
  t.after(env.done);
  const page = await openGame(env, { seed: 2 });

  const from = page.console.length;
  await page.dropFiles(200, 200, [replay]);
  const { state } = await waitTrace(page, (s) => s.mode === Mode.GameOver, { from, kind: 'trace-replay', ms: 120000, what: 'the dropped replay played to its end' });
  const played = simReplay(replay);
  assert.deepEqual([state.frame, state.score, state.level, state.board], [played.frame, played.score, played.level, played.board]);
  await waitTrace(page, (s) => s.mode === Mode.Title, { from, kind: 'trace-replay', what: 'the title after the replay' });

  const before = page.console.length;
  await page.chooseFiles('#kp-replay-file', [damaged]);
  const { line } = await page.waitConsole((l) => l.startsWith("vodrelsh: 'damaged.kpreplay': "), { from: before, what: 'the message for the damaged replay' });
  assert.match(line, /checksum|damaged/i);
  await new Promise((r) => setTimeout(r, 1000));
  assert.ok(!page.console.slice(before).some((l) => l.text.startsWith('vodrelsh: trace-replay')), 'the damaged replay does not play');
});
