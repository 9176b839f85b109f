// Headless Chromium driven through its DevTools protocol over --remote-debugging-pipe: the
// protocol's JSON messages, NUL-separated, written to the browser's file descriptor 3 and
// read from its descriptor 4. No WebSocket and no packages: node's own modules only.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const Chromium = process.env.KELPORAN_CHROMIUM || '/usr/bin/chromium';

// One page of the browser: its session's calls, events and console lines.
export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.console = [];  // every console line, in order: {type, text}
    this.consoleWaiters = new Set();
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  // The value of a JavaScript expression in the page (promises awaited); throws the page's
  // exception when it fails.
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error(`page: ${d.exception?.description || d.text}`);
    }
    return r.result.value;
  }

  // The first console line from `from` on (an index into this.console) that satisfies Test;
  // resolves with {index, line}, or rejects after Ms with what was seen last.
  waitConsole(test, { from = 0, ms = 30000, what = 'a console line' } = {}) {
    for (let i = from; i < this.console.length; ++i)
      if (test(this.console[i].text)) return Promise.resolve({ index: i, line: this.console[i].text });
    return new Promise((resolve, reject) => {
      const waiter = (i) => {
        if (i < from || !test(this.console[i].text)) return;
        clearTimeout(timer);
        this.consoleWaiters.delete(waiter);
        resolve({ index: i, line: this.console[i].text });
      };
      const timer = setTimeout(() => {
        this.consoleWaiters.delete(waiter);
        const tail = this.console.slice(-8).map((l) => `  ${l.type}: ${l.text}`).join('\n');
        reject(new Error(`no ${what} within ${ms} ms; the console's last lines:\n${tail}`));
      }, ms);
      this.consoleWaiters.add(waiter);
    });
  }

  addConsole(type, text) {
    this.console.push({ type, text });
    const i = this.console.length - 1;
    for (const w of [...this.consoleWaiters]) w(i);
  }

  // Opens Url and waits for its load event.
  async goto(url) {
    const loaded = this.browser.waitEvent('Page.loadEventFired', this.sessionId, 30000);
    const r = await this.send('Page.navigate', { url });
    if (r.errorText) throw new Error(`navigating to ${url}: ${r.errorText}`);
    await loaded;
  }

  async reload() {
    const loaded = this.browser.waitEvent('Page.loadEventFired', this.sessionId, 30000);
    await this.send('Page.reload', { ignoreCache: true });
    await loaded;
  }

  // A key pressed and let go, as the keyboard gives it (key names as the DOM's: "F2",
  // "ArrowLeft", " ").
  async key(name, { down = true, up = true, modifiers = 0 } = {}) {
    const k = KeyCodes[name];
    if (!k) throw new Error(`no key ${name}`);
    const base = { key: k.key, code: k.code, windowsVirtualKeyCode: k.vk, nativeVirtualKeyCode: k.vk, modifiers };
    if (down) await this.send('Input.dispatchKeyEvent', { type: k.text ? 'keyDown' : 'rawKeyDown', text: k.text, ...base });
    if (up) await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  }

  // Text typed key by key (printable ASCII), as the keyboard gives it.
  async type(text) {
    for (const ch of text) {
      const up = ch.toUpperCase();
      const code = ch === ' ' ? 'Space' : /[A-Z]/.test(up) ? `Key${up}` : /[0-9]/.test(ch) ? `Digit${ch}` : '';
      const vk = ch === ' ' ? 32 : up.charCodeAt(0);
      const base = { key: ch, code, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk };
      await this.send('Input.dispatchKeyEvent', { type: 'keyDown', text: ch, ...base });
      await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
    }
  }

  // The files at Paths dragged from the desktop and dropped at (x, y).
  async dropFiles(x, y, paths) {
    const data = { items: [], files: paths, dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop'])
      await this.send('Input.dispatchDragEvent', { type, x, y, data });
  }

  // The files at Paths chosen in the file picker Selector.
  async chooseFiles(selector, paths) {
    const { root } = await this.send('DOM.getDocument', { depth: 0 });
    const { nodeId } = await this.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    if (!nodeId) throw new Error(`no ${selector} in the page`);
    await this.send('DOM.setFileInputFiles', { nodeId, files: paths });
  }

  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }

  // The page's picture: a Buffer of JPEG (quality 100) or PNG bytes, of Clip ({x, y, width,
  // height} in CSS pixels) or the whole viewport.
  async screenshot({ format = 'png', clip } = {}) {
    const params = { format };
    if (format === 'jpeg') params.quality = 100;
    if (clip) params.clip = { ...clip, scale: 1 };
    const r = await this.send('Page.captureScreenshot', params);
    return Buffer.from(r.data, 'base64');
  }

  close() { return this.browser.send('Target.closeTarget', { targetId: this.targetId }); }
}

const KeyCodes = {
  F1: { key: 'F1', code: 'F1', vk: 112 }, F2: { key: 'F2', code: 'F2', vk: 113 },
  F3: { key: 'F3', code: 'F3', vk: 114 }, F4: { key: 'F4', code: 'F4', vk: 115 },
  F5: { key: 'F5', code: 'F5', vk: 116 }, F6: { key: 'F6', code: 'F6', vk: 117 },
  F10: { key: 'F10', code: 'F10', vk: 121 }, F11: { key: 'F11', code: 'F11', vk: 122 },
  Escape: { key: 'Escape', code: 'Escape', vk: 27 }, Enter: { key: 'Enter', code: 'Enter', vk: 13, text: '\r' },
  ArrowLeft: { key: 'ArrowLeft', code: 'ArrowLeft', vk: 37 }, ArrowUp: { key: 'ArrowUp', code: 'ArrowUp', vk: 38 },
  ArrowRight: { key: 'ArrowRight', code: 'ArrowRight', vk: 39 }, ArrowDown: { key: 'ArrowDown', code: 'ArrowDown', vk: 40 },
  ' ': { key: ' ', code: 'Space', vk: 32, text: ' ' },
};

// The browser: one headless Chromium with a profile of its own (kept across reloads of its
// pages, removed at close).
export class Browser {
  static async launch({ width = 1024, height = 768, downloads } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'kelporan-chromium-'));
    const args = [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      '--no-first-run', '--no-default-browser-check', '--disable-gpu', '--no-sandbox',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows', '--autoplay-policy=no-user-gesture-required',
      '--mute-audio', `--window-size=${width},${height}`, '--hide-scrollbars', 'about:blank',
    ];
    const proc = spawn(Chromium, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(proc, profile);
    await b.send('Browser.getVersion');
    if (downloads)
      await b.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    return b;
  }

  constructor(proc, profile) {
    this.proc = proc;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.stderr = '';
    this.buffer = Buffer.alloc(0);
    this.pages = new Map();
    proc.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    proc.stdio[4].on('data', (d) => this.receive(d));
    this.exited = new Promise((resolve) => proc.on('exit', resolve));
    this.exited.then(() => {
      for (const { reject, method } of this.pending.values())
        reject(new Error(`the browser ended before answering ${method}:\n${this.stderr}`));
      this.pending.clear();
    });
  }

  receive(data) {
    this.buffer = Buffer.concat([this.buffer, data]);
    let end;
    while ((end = this.buffer.indexOf(0)) >= 0) {
      const msg = JSON.parse(this.buffer.subarray(0, end).toString('utf8'));
      this.buffer = this.buffer.subarray(end + 1);
      if (msg.id !== undefined) {
        const p = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (!p) continue;
        if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message} ${msg.error.data || ''}`));
        else p.resolve(msg.result);
      } else {
        this.dispatch(msg);
      }
    }
  }

  dispatch(msg) {
    const page = msg.sessionId && this.pages.get(msg.sessionId);
    if (page && msg.method === 'Runtime.consoleAPICalled') {
      const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      page.addConsole(msg.params.type, text);
    } else if (page && msg.method === 'Runtime.exceptionThrown') {
      const d = msg.params.exceptionDetails;
      page.addConsole('exception', d.exception?.description || d.text);
    }
    for (const l of [...this.listeners]) l(msg);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
    });
  }

  // The next event Method (of the session, when given) that satisfies Test.
  waitEvent(method, sessionId, ms = 30000, test = () => true) {
    return new Promise((resolve, reject) => {
      const l = (msg) => {
        if (msg.method !== method || (sessionId && msg.sessionId !== sessionId) || !test(msg.params)) return;
        this.listeners.delete(l);
        clearTimeout(timer);
        resolve(msg.params);
      };
      const timer = setTimeout(() => {
        this.listeners.delete(l);
        reject(new Error(`no ${method} within ${ms} ms`));
      }, ms);
      this.listeners.add(l);
    });
  }

  // A new page (tab) with its console and page events on.
  async newPage({ width = 800, height = 600 } = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    this.pages.set(sessionId, page);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), this.exited]);
    } catch { /* already gone */ }
    const late = setTimeout(() => this.proc.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(late);
    rmSync(this.profile, { recursive: true, force: true });
  }
}
