// The title music through Web Audio: heard with the sound on, silence with it off (F3). A tap
// on every node the page connects to its audio output measures what the player would hear.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { openGame, setUp } from './lib.mjs';

const tap = `(() => {
  const taps = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      let a = taps.find((x) => x.context === this.context);
      if (!a) {
        a = this.context.createAnalyser();
        a.fftSize = 2048;
        taps.push(a);
      }
      connect.call(this, a);
    }
    return result;
  };
  // The loudest sample sent to the output over the next Ms milliseconds.
  globalThis.kelporanTestPeak = (ms) => new Promise((resolve) => {
    const buf = new Float32Array(2048);
    const end = performance.now() + ms;
    let peak = 0;
    const look = () => {
      for (const a of taps) {
        a.getFloatTimeDomainData(buf);
        for (const v of buf) peak = Math.max(peak, Math.abs(v));
      }
      if (performance.now() < end) setTimeout(look, 20);
      else resolve(peak);
    };
    look();
  });
})();`;

test('the title music is heard with the sound on and silent with it off', async (t) => {
  const env = await setUp();
  t.after(env.done);
  const page = await openGame(env, { before: tap });
  const on = await page.evaluate('kelporanTestPeak(3000)');
  assert.ok(on > 0.01, `music heard (peak ${on})`);
  await page.key('F3');
  await new Promise((r) => setTimeout(r, 500));
  const off = await page.evaluate('kelporanTestPeak(2000)');
  assert.ok(off < 1e-4, `silence (peak ${off})`);
  await page.key('F3');
  const again = await page.evaluate('kelporanTestPeak(3000)');
  assert.ok(again > 0.01, `music again (peak ${again})`);
});
