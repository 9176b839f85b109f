#!/usr/bin/env bash
# Measures the browser game's start beside the desktop game's, in one run: the desktop's
# time from starting vodrelsh to its first frame (scripts/bench-startup.sh), then the
# page's time from the start of its navigation to the game's first frame in headless
# Chromium, served by serve.py on 127.0.0.1 with the browser's cache off (each start loads
# everything again). Prints both medians and their ratio, with the date and the cores.
#   scripts/bench-web-startup.sh [BUILD_DIR] [WEB_BUILD_DIR] [RUNS]   (build, build-web, 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-build}
web_dir=${2:-build-web}
runs=${3:-7}
[ -f "$web_dir/kelporan-web/index.html" ] || { echo "bench-web-startup: no $web_dir/kelporan-web (run scripts/build-web.sh)" >&2; exit 1; }

desktop=$("$root/scripts/bench-startup.sh" "$build_dir" "$runs" | sed -n 's/^start to first frame: .*median \([0-9.]*\) s$/\1/p')
[ -n "$desktop" ] || { echo "bench-web-startup: the desktop game gave no start time" >&2; exit 1; }

work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
python3 "$web_dir/kelporan-web/serve.py" 0 >"$work/serve.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  grep -q '^serving' "$work/serve.log" && break
  sleep 0.1
done
url=$(sed -n 's/^serving .* at \(http[^ ]*\)$/\1/p' "$work/serve.log")
[ -n "$url" ] || { echo "bench-web-startup: serve.py did not start" >&2; cat "$work/serve.log" >&2; exit 1; }

web=$(node --experimental-websocket - "$url?stamp=1&seed=1" "$runs" "$work/profile" <<'JS' 2>/dev/null
// Each run navigates anew and waits for the game's line "vodrelsh: first frame at T", T on
// the page's clock (from the navigation's start, or since the epoch where the threads' clock
// is the page's time origin plus its own).
const { spawn } = require('node:child_process');
const [url, runs, profile] = process.argv.slice(2);
const chrome = spawn('chromium', ['--headless=new', '--no-sandbox', '--disable-gpu', '--remote-debugging-port=0',
  '--user-data-dir=' + profile, '--window-size=800,600', 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
// The browser ends with the script, however it ends (a run with no first frame included).
process.on('exit', () => chrome.kill());
(async () => {
  let text = '';
  const browser = await new Promise((resolve) => chrome.stderr.on('data', (d) => {
    text += d;
    const m = text.match(/ws:\/\/\S+/);
    if (m) resolve(m[0]);
  }));
  const list = await (await fetch(browser.replace('ws://', 'http://').replace(/\/devtools\/.*/, '/json/list'))).json();
  const ws = new WebSocket(list.find((t) => t.type === 'page').webSocketDebuggerUrl);
  await new Promise((r) => (ws.onopen = r));
  let id = 0;
  const pending = new Map();
  let onStamp = null;
  ws.onmessage = (e) => {
    const m = JSON.parse(e.data);
    if (m.id && pending.has(m.id)) { pending.get(m.id)(m.result); pending.delete(m.id); }
    if (m.method === 'Runtime.consoleAPICalled') {
      const line = m.params.args.map((a) => a.value).join(' ');
      const s = /vodrelsh: first frame at ([0-9.]+)/.exec(line);
      if (s && onStamp) onStamp(parseFloat(s[1]));
    }
  };
  const send = (method, params = {}) => new Promise((r) => { pending.set(++id, r); ws.send(JSON.stringify({ id, method, params })); });
  await send('Runtime.enable');
  await send('Network.enable');
  await send('Network.setCacheDisabled', { cacheDisabled: true });
  const times = [];
  for (let i = 0; i < +runs; ++i) {
    const stamp = new Promise((r) => (onStamp = r));
    await send('Page.navigate', { url });
    const at = await Promise.race([stamp, new Promise((r) => setTimeout(() => r(null), 20000))]);
    if (at === null) { console.log('none'); process.exit(1); }
    const origin = (await send('Runtime.evaluate', { expression: 'performance.timeOrigin', returnByValue: true })).result.value;
    const ms = at * 1000 > 1e12 ? at * 1000 - origin : at * 1000;
    times.push(ms / 1000);
    await send('Page.navigate', { url: 'about:blank' });
  }
  times.sort((a, b) => a - b);
  console.log(times[Math.floor(times.length / 2)].toFixed(3));
  chrome.kill();
  process.exit(0);
})();
JS
)
if [ -z "$web" ] || [ "$web" = none ]; then
  echo "bench-web-startup: the page showed no first frame" >&2
  exit 1
fi
echo "$(date -u +%Y-%m-%d), $(nproc) cores, median of $runs starts each:"
echo "  desktop: start to first frame $desktop s"
echo "  browser: navigation to first frame $web s"
python3 -c "import sys; print(f'  ratio browser/desktop: {float(sys.argv[2]) / float(sys.argv[1]):.1f}')" "$desktop" "$web"
