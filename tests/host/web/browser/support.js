// What the browser tests share: a static server for the site on 127.0.0.1, Debian's chromium
// driven by puppeteer-core, the native reader's screens rendered by ansrender, and the canvas's
// pixels read back exactly.
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const puppeteer = require('puppeteer-core');
const { decodePng } = require('./png.js');

const root = path.resolve(__dirname, '../../../..');
const site = process.env.ZOL_SITE || path.join(root, 'build-web/site');
const nativeBuild = process.env.ZOL_NATIVE_BUILD || path.join(root, 'build');
const chromium = process.env.ZOL_CHROMIUM || '/usr/bin/chromium';

// Generous bounds: CI machines are slow and shared.
const StartMs = 20000;
const ChangeMs = 10000;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves the site's folder on a free port of 127.0.0.1, with no headers beyond the plain ones.
async function startServer() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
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
  runNative('tests/web/zol-web-screens', path.join(nativeBuild, 'Zol-05.Exe'), folder, keys);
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
  await page.waitForFunction(() => window.zol && window.zol.keyWaits >= 1, { timeout: StartMs });
}

// Presses a key (puppeteer's name) and waits for the program's next key wait.
async function press(page, key) {
  const waits = await page.evaluate(() => window.zol.keyWaits);
  await page.keyboard.press(key);
  await page.waitForFunction((n) => window.zol.keyWaits > n || window.zol.ended,
                             { timeout: ChangeMs }, waits);
}

module.exports = {
  StartMs, ChangeMs, site, startServer, startBrowser, nativeScreens, ansrender, canvasPicture,
  digest,
  samePicture, waitForScreen, openReader, press, decodePng
};
