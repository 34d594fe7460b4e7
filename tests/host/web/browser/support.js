// What the browser tests share: a static server for the site on 127.0.0.1, Debian's chromium and
// firefox-esr driven by puppeteer-core (the DevTools protocol and WebDriver BiDi), WebKitGTK
// driven over WebDriver (webkit2gtk-driver under Xvfb, by a few HTTP calls), the native reader's
// screens rendered by ansrender and as text, and the canvas's pixels read back exactly.
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawn } = require('node:child_process');
const puppeteer = require('puppeteer-core');
const { decodePng } = require('./png.js');

const root = path.resolve(__dirname, '../../../..');
const site = process.env.ZOL_SITE || path.join(root, 'build-web/site');
const nativeBuild = process.env.ZOL_NATIVE_BUILD || path.join(root, 'build');
const chromium = process.env.ZOL_CHROMIUM || '/usr/bin/chromium';
const firefox = process.env.ZOL_FIREFOX || '/usr/bin/firefox-esr';
const webkitDriver = process.env.ZOL_WEBKIT_DRIVER || 'WebKitWebDriver';
const miniBrowser = process.env.ZOL_MINIBROWSER ||
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Generous bounds: CI machines are slow and shared.
const StartMs = 20000;
const ChangeMs = 10000;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.json': 'application/manifest+json', '.png': 'image/png' };

// The compressed form beside a file that a request takes (brotli before gzip), or null.
function compressedFor(request, file) {
  const takes = request.headers['accept-encoding'] || '';
  for (const [encoding, extension] of [['br', '.br'], ['gzip', '.gz']]) {
    if (new RegExp(`\\b${encoding}\\b`).test(takes) && fs.existsSync(file + extension)) {
      return { encoding, file: file + extension };
    }
  }
  return null;
}

// Serves the site's folder on a free port of 127.0.0.1, with no headers beyond the plain ones
// (and pages of a test's own: their paths and HTML, a function that answers the request itself,
// or null for a file it does not have); with precompressed, as the servers the
// README sets up do, the .br or .gz file beside one where the browser takes that encoding.
async function startServer(pages = {}, { precompressed = false } = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (pages[name] === null) {
      response.writeHead(404).end();
      return;
    }
    if (typeof pages[name] === 'function') {
      pages[name](request, response);
      return;
    }
    if (pages[name] !== undefined) {
      response.writeHead(200, { 'Content-Type': 'text/html' }).end(pages[name]);
      return;
    }
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
    const compressed = precompressed ? compressedFor(request, file) : null;
    if (precompressed) headers.Vary = 'Accept-Encoding';
    if (compressed) headers['Content-Encoding'] = compressed.encoding;
    response.writeHead(200, headers);
    fs.createReadStream(compressed ? compressed.file : file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  // Stops the server at once, its open connections too (as a server gone away).
  server.stop = () => { server.close(); server.closeAllConnections(); };
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Starts headless chromium with a profile folder of its own; the folder goes when it closes.
async function startBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zol-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-renderer-backgrounding', '--disable-background-timer-throttling'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile, args,
    protocolTimeout: 120000
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The site's server and chromium for the tests of one file: started before its first test, stopped
// after its last. suite.url and suite.browser are set once they run; suite.newPage opens a page at
// a viewport (fresh: in a browser context of its own, without a service worker or kept choices,
// which page.closeAll closes).
function chromiumSuite() {
  const { before, after } = require('node:test');
  const suite = { url: null, browser: null };
  let server;
  before(async () => {
    ({ server, url: suite.url } = await startServer());
    suite.browser = await startBrowser();
  });
  after(async () => {
    if (suite.browser) await suite.browser.close();
    if (server) server.close();
  });
  suite.newPage = async (viewport = { width: 1000, height: 700, deviceScaleFactor: 1 },
                         { fresh = false } = {}) => {
    const opener = fresh ? await suite.browser.createBrowserContext() : suite.browser;
    const page = await opener.newPage();
    await page.setViewport(viewport);
    page.on('pageerror', (error) => console.error('page error:', error.message));
    if (fresh) page.closeAll = () => opener.close();
    return page;
  };
  return suite;
}

// Starts headless firefox-esr, driven over WebDriver BiDi.
async function startFirefox() {
  return puppeteer.launch({ browser: 'firefox', executablePath: firefox, headless: true,
                            protocolTimeout: 120000 });
}

// A virtual X display of its own (Xvfb picks a free number): { display, stop }.
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
                     { stdio: ['ignore', 'ignore', 'inherit', 'pipe'] });
  const number = await new Promise((resolve, reject) => {
    xvfb.stdio[3].once('data', (data) => resolve(data.toString().trim()));
    xvfb.once('exit', () => reject(new Error('Xvfb did not start')));
  });
  return { display: `:${number}`, stop: () => xvfb.kill() };
}

// A free port of 127.0.0.1.
async function freePort() {
  const probe = http.createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// The WebDriver names of the keys the tests press.
const webDriverKeys = { ArrowDown: '\uE015', ArrowUp: '\uE013', Enter: '\uE007',
                        PageDown: '\uE00F', Escape: '\uE00C' };

// WebKitGTK's MiniBrowser under Xvfb, driven by its WebDriver over HTTP: a page-like object with
// goto, evaluate (a function and arguments, as puppeteer takes them) and keyboard.press.
async function startWebKit() {
  const xvfb = await startXvfb();
  const port = await freePort();
  const driver = spawn(webkitDriver, [`--port=${port}`], {
    env: { ...process.env, DISPLAY: xvfb.display }, stdio: ['ignore', 'ignore', 'inherit']
  });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, where, body) => {
    const response = await fetch(base + where, {
      method, headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body)
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${where}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
  let session = null;
  for (let tries = 0; session === null; tries++) {
    try {
      session = (await call('POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } } })).sessionId;
    } catch (error) {
      if (tries > 50) throw error;  // the driver is still starting
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  const at = `/session/${session}`;
  return {
    engine: 'webkit',
    goto: (url) => call('POST', `${at}/url`, { url }),
    evaluate: (fn, ...args) => call('POST', `${at}/execute/sync`, {
      script: `return (${fn}).apply(null, arguments)`, args }),
    keyboard: {
      press: (key) => call('POST', `${at}/actions`, { actions: [{ type: 'key', id: 'keys', actions: [
        { type: 'keyDown', value: webDriverKeys[key] || key },
        { type: 'keyUp', value: webDriverKeys[key] || key }] }] })
    },
    close: async () => {
      await call('DELETE', at).catch(() => {});
      driver.kill();
      xvfb.stop();
    }
  };
}

// Polls a function in the page until it returns something true; that, or throws.
async function waitInPage(page, fn, arg, milliseconds, what) {
  const deadline = Date.now() + milliseconds;
  for (;;) {
    let value = null;
    try {
      value = await page.evaluate(fn, arg);
    } catch (error) {
      // WebKitGTK's driver fails a script run while the page is still being set up; the next
      // look answers.
      if (!/Could not parse script result/.test(error.message) || Date.now() > deadline) throw error;
    }
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what || fn}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Runs a native tool of the build; its standard output.
function runNative(tool, ...args) {
  return execFileSync(path.join(nativeBuild, tool), args, { encoding: 'utf8' });
}

// The picture ansrender draws of a file of cells, in a blink phase, with more options.
function ansrender(cells, phase, options = []) {
  const png = cells.replace(/\.bin$/, `-${phase}${options.join('')}.png`);
  runNative('tools/ansrender/ansrender', '--format', 'bin', '--blink-phase', phase, ...options,
            '--out', png, cells);
  return decodePng(fs.readFileSync(png));
}

// The native reader's screens for keys (the headless host's key names, or --boot): for each
// file of cells its name, cells and pictures in both blink phases (the boot's: shown only).
// The files stay in a folder of their own (screens.files) until the process ends.
const screenFolders = [];
process.on('exit', () => {
  for (const folder of screenFolders) fs.rmSync(folder, { recursive: true, force: true });
});
function nativeScreens(keys) {
  const phases = keys === '--boot' ? ['on'] : ['on', 'off'];
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zol-screens-'));
  screenFolders.push(folder);
  runNative('zol-headless-frames', path.join(nativeBuild, 'Zol-05.Exe'), folder, keys);
  const screens = { files: {} };
  for (const name of fs.readdirSync(folder).filter((n) => n.endsWith('.bin')).sort()) {
    const file = path.join(folder, name);
    const key = name.replace(/\.bin$/, '');
    screens.files[key] = file;
    screens[key] = { cells: fs.readFileSync(file) };
    for (const phase of phases) screens[key][phase] = ansrender(file, phase);
  }
  return screens;
}

// The canvas's pixels as they are now.
async function canvasPicture(page) {
  const url = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  return decodePng(Buffer.from(url.split(',')[1], 'base64'));
}

// A digest of a picture's size and pixels.
function digest(picture) {
  return crypto.createHash('sha256').update(`${picture.width}x${picture.height}`)
    .update(picture.pixels).digest('hex');
}

// Whether two pictures are the same pixels.
function samePicture(a, b) {
  return a.width === b.width && a.height === b.height && a.pixels.equals(b.pixels);
}

// Waits until the canvas shows one of a screen's blink phases; the phase, or throws.
async function waitForScreen(page, screen, what, milliseconds = ChangeMs) {
  const deadline = Date.now() + milliseconds;
  for (;;) {
    const shown = await canvasPicture(page);
    if (samePicture(shown, screen.on)) return 'on';
    if (screen.off && samePicture(shown, screen.off)) return 'off';
    if (Date.now() > deadline) throw new Error(`the canvas never showed ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Opens the page and waits for the program's first key wait (the menu).
async function openReader(page, url) {
  await page.goto(url);
  await waitInPage(page, () => window.zol && window.zol.keyWaits >= 1, null, StartMs, 'the menu');
}

// Presses a key (puppeteer's name) and waits for the program's next key wait.
async function press(page, key) {
  const waits = await page.evaluate(() => window.zol.keyWaits);
  await page.keyboard.press(key);
  await waitInPage(page, (n) => window.zol.keyWaits > n || window.zol.ended, waits, ChangeMs,
                   `the key wait after ${key}`);
}

// Code page 437 as Unicode, read from the reader's own table (src/platform/Cp437.cpp).
const cp437 = (() => {
  const source = fs.readFileSync(path.join(root, 'src/platform/Cp437.cpp'), 'utf8');
  const table = source.slice(source.indexOf('Cp437Glyphs[256] = {'));
  return table.slice(0, table.indexOf('};')).match(/0x[0-9A-F]{4}/g)
    .map((code) => String.fromCharCode(parseInt(code, 16)));
})();

// The text of a row (from 0) of a screen's cells.
function rowText(cells, row) {
  let text = '';
  for (let column = 0; column < 80; column++) text += cp437[cells[(row * 80 + column) * 2]];
  return text;
}

// A row's text as a screen reader reads it: the words, without runs of box, block and shade
// glyphs, leaders, middle dots or angle quotes, blanks collapsed.
function spokenText(text) {
  return text.split(/[\u2500-\u25a0]+|[\u00b7\u2219\u00ab\u00bb]+/).join(' ').replace(/\s+/g, ' ').trim();
}

// Whether a row holds a word (two letters or digits side by side): else it is art.
function holdsWord(text) {
  return /[0-9A-Za-z\u00c0-\u024f\u0370-\u03ff]{2}/.test(text.replace(/[\u00d7\u00f7]/g, ' '));
}

module.exports = {
  StartMs, ChangeMs, site, startServer, startBrowser, chromiumSuite, startFirefox, startWebKit, startXvfb,
  nativeScreens,
  ansrender, canvasPicture, digest, samePicture, waitForScreen, waitInPage, openReader, press,
  decodePng, rowText, spokenText, holdsWord
};

// How far (in CSS pixels) the text layer's glyphs lie from the canvas's cells: for a few cells,
// the largest distance of a glyph's box from its cell's in any edge.
async function textLayerMisfit(page) {
  return page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const rows = document.querySelectorAll('#text > div');
    const width = box.width / 80, height = box.height / 25;
    let worst = 0;
    for (const [row, column] of [[0, 0], [12, 40], [24, 79], [7, 3]]) {
      // The text node and offset of the column within the row's nodes.
      const walker = document.createTreeWalker(rows[row], NodeFilter.SHOW_TEXT);
      let node, left = column;
      while ((node = walker.nextNode()) && left >= node.length) left -= node.length;
      const range = document.createRange();
      range.setStart(node, left);
      range.setEnd(node, left + 1);
      const glyph = range.getBoundingClientRect();
      worst = Math.max(worst, Math.abs(glyph.left - (box.left + column * width)),
                       Math.abs(glyph.right - (box.left + (column + 1) * width)),
                       Math.abs(glyph.top - (box.top + row * height)),
                       Math.abs(glyph.bottom - (box.top + (row + 1) * height)));
    }
    return worst;
  });
}

module.exports.textLayerMisfit = textLayerMisfit;
