// The game's folder served on 127.0.0.1 for the browser tests: by its own serve.py (with the
// isolation headers), or by a plain server that sends none.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { get } from 'node:http';

// A port nobody listens on just now.
export function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

function answers(url) {
  return new Promise((resolve) => {
    const req = get(url, (res) => { res.resume(); resolve(res); });
    req.on('error', () => resolve(null));
  });
}

// Starts the server and waits until it answers; `stop()` ends it. With plain, Python's own
// http.server serves the folder (no isolation headers); else the folder's serve.py.
export async function serve(folder, { plain = false } = {}) {
  const port = await freePort();
  const args = plain ? ['-m', 'http.server', '--bind', '127.0.0.1', String(port)] : ['serve.py', String(port)];
  const proc = spawn('python3', args, { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  proc.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; ; ++i) {
    const res = await answers(url);
    if (res) return { url, port, headers: res.headers, stop: async () => { proc.kill(); await exited; } };
    if (proc.exitCode !== null || i > 100) {
      proc.kill();
      throw new Error(`the server for ${folder} did not answer on ${url}:\n${log}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}
