// The web edition as a site, in headless chromium (its DevTools protocol emulates phones, counts
// memory after a forced collection and cuts the network): phones in portrait and landscape, the
// memory of many restarts, reading offline after one visit, and what every load asks for and
// gets (no failed request, the manifest and its icons, the noscript text, compressed files).
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const support = require('./support.js');

const chromium = support.chromiumSuite();

test('on phones the screen fills the width (or is sharp at two device pixels a dot or more, or ' +
     'lying down leaves room for the touch keys), nothing moves while it loads, and taps, touch ' +
     'keys and swipes work, pinch zoom allowed',
     async () => {
  const screens = support.nativeScreens('Down Enter Enter Down Down Down');
  for (const [width, height, ratio] of [[390, 844, 3], [844, 390, 3], [360, 640, 2], [640, 360, 2]]) {
    const what = `${width}x${height} at ${ratio}`;
    const page = await chromium.newPage({ width, height, deviceScaleFactor: ratio, isMobile: true,
                                          hasTouch: true }, { fresh: true });
    await page.evaluateOnNewDocument(() => {
      window.zolShifts = 0;
      new PerformanceObserver((list) => {
        for (const shift of list.getEntries()) if (!shift.hadRecentInput) window.zolShifts += shift.value;
      }).observe({ type: 'layout-shift', buffered: true });
    });
    await support.openReader(page, chromium.url);
    await support.waitForScreen(page, screens['wait-00'], `the menu at ${what}`);
    const shown = await page.evaluate(() => ({
      width: document.getElementById('screen').getBoundingClientRect().width,
      room: document.documentElement.clientWidth, shifts: window.zolShifts,
      turn: !document.getElementById('turn').hidden,
      belowBottom: document.getElementById('below').getBoundingClientRect().bottom,
      belowHeight: document.getElementById('below').getBoundingClientRect().height,
      touchAction: getComputedStyle(document.getElementById('view')).touchAction,
      viewport: document.querySelector('meta[name=viewport]').content
    }));
    const dots = shown.width * ratio / 720;
    const sharp = dots >= 2 && Math.abs(dots - Math.round(dots)) < 0.01;
    // The screen as wide as the window, or as tall as the room the keys under it leave.
    const room = Math.min(shown.room, (height - shown.belowHeight) * 720 / 400);
    assert.ok(shown.width >= 0.95 * room || sharp,
              `at ${what} the screen is ${shown.width} of ${room} CSS pixels wide`);
    assert.ok(shown.shifts <= 0.01, `at ${what} the layout shifted by ${shown.shifts}`);
    assert.equal(shown.turn, height > width && !sharp, `the hint to turn the phone at ${what}`);
    // Upright or lying down, the screen and everything under it fit the window: every touch key
    // is reached without scrolling.
    assert.ok(shown.belowBottom <= height, `at ${what} the keys end at ${shown.belowBottom}`);
    // Two fingers zoom the page (headless chromium zooms no page, so this reads what allows it).
    assert.equal(shown.touchAction, 'pinch-zoom');
    assert.doesNotMatch(shown.viewport, /user-scalable=no|maximum-scale/);

    // The touch keys open an article; a swipe up over three rows (and a little, as touch points
    // fall on whole pixels) scrolls three rows.
    for (const [key, screen] of [['ArrowDown', 'wait-01'], ['Enter', 'wait-02'], ['Enter', 'wait-03']]) {
      const waits = await page.evaluate(() => window.zol.keyWaits);
      await (await page.$(`#touch button[data-key="${key}"]`)).tap();
      await support.waitInPage(page, (n) => window.zol.keyWaits > n, waits, support.ChangeMs);
      await support.waitForScreen(page, screens[screen], `the screen after ${key} at ${what}`);
    }
    await page.evaluate(() => window.scrollTo(0, 0));
    const box = await (await page.$('#view')).boundingBox();
    const x = box.x + box.width / 2, y = box.y + box.height * 0.6, row = box.height / 25;
    await page.touchscreen.touchStart(x, y);
    for (let step = 1; step <= 6; step++) await page.touchscreen.touchMove(x, y - step * row * 0.55);
    await page.touchscreen.touchEnd();
    await support.waitForScreen(page, screens['wait-06'], `the article after a swipe at ${what}`);
    await page.closeAll();
  }
});

// The JavaScript heap in use and the bytes of every WebAssembly memory still alive (the page's
// instances are noted, weakly, as they are made), after a forced collection.
async function memoryInUse(page) {
  const client = await page.createCDPSession();
  for (let i = 0; i < 3; i++) await client.send('HeapProfiler.collectGarbage');
  const { usedSize } = await client.send('Runtime.getHeapUsage');
  await client.detach();
  return usedSize + await page.evaluate(() => window.zolMemories
    .map((memory) => memory.deref()).filter(Boolean)
    .reduce((sum, memory) => sum + memory.buffer.byteLength, 0));
}

// Notes each WebAssembly instance's memory as the page makes it, without keeping it alive.
function noteMemories() {
  window.zolMemories = [];
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function (...args) {
    return instantiate.apply(this, args).then((made) => {
      const instance = made.instance || made;
      window.zolMemories.push(new WeakRef(instance.exports.memory));
      return made;
    });
  };
}

test('fifteen restarts keep memory flat: under 2 MiB more after a forced collection', async () => {
  const page = await chromium.newPage(undefined, { fresh: true });
  await page.evaluateOnNewDocument(noteMemories);
  await support.openReader(page, chromium.url);
  // Ends the magazine and starts it again, waiting for the new run's menu.
  const restart = async () => {
    const runs = await page.evaluate(() => window.zol.runs);
    await support.press(page, 'Escape');
    await support.waitInPage(page, () => window.zol.ended, null, support.ChangeMs, 'the end');
    await page.keyboard.press('x');
    await support.waitInPage(page, (n) => window.zol.runs > n && window.zol.keyWaits >= 1, runs,
                             support.StartMs, 'the next run');
  };
  await restart();
  await new Promise((resolve) => setTimeout(resolve, 700));  // the ended run parks its last wait
  const first = await memoryInUse(page);
  for (let i = 0; i < 14; i++) await restart();
  await new Promise((resolve) => setTimeout(resolve, 700));
  const last = await memoryInUse(page);
  const growth = (last - first) / (1024 * 1024);
  assert.equal(await page.evaluate(() => window.zolMemories.length), 16);
  assert.ok(growth < 2, `15 restarts took ${growth.toFixed(2)} MiB more`);
  await page.closeAll();
});

test('after one visit the page starts again with the server gone', async () => {
  const own = await support.startServer();
  const screens = support.nativeScreens('Esc');
  const page = await chromium.newPage(undefined, { fresh: true });
  await support.openReader(page, own.url);
  await support.waitInPage(page, () => navigator.serviceWorker.controller !== null, null,
                           support.StartMs, 'the service worker');
  const kept = await page.evaluate(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names[0]);
    return { names, files: (await cache.keys()).map((r) => new URL(r.url).pathname).sort() };
  });
  const site = fs.readdirSync(support.site).filter((n) => !/\.(gz|br)$/.test(n) && n !== 'sw.js' &&
                                                          n !== 'index.html');
  assert.equal(kept.names.length, 1);
  assert.deepEqual(kept.files, ['/', ...site.map((n) => `/${n}`)].sort());
  own.server.stop();
  await page.reload();
  await support.waitInPage(page, () => window.zol && window.zol.keyWaits >= 1, null,
                           support.StartMs, 'the menu offline');
  await support.waitForScreen(page, screens['wait-00'], 'the menu offline');
  await page.closeAll();
});

test('a load asks for nothing that fails; the page has a description, a favicon, a noscript ' +
     'text and a manifest with icons of the edition; every file has its compressed forms',
     async () => {
  const page = await chromium.newPage(undefined, { fresh: true });
  const failed = [];
  page.on('requestfailed', (request) => failed.push(`${request.url()}: failed`));
  page.on('response', (response) => {
    if (response.status() >= 400) failed.push(`${response.url()}: ${response.status()}`);
  });
  page.on('console', (message) => {
    if (message.type() === 'error') failed.push(`console: ${message.text()}`);
  });
  await support.openReader(page, chromium.url);
  for (const key of ['ArrowDown', 'Enter', 'Enter', 'Escape']) await support.press(page, key);
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.deepEqual(failed, []);
  const head = await page.evaluate(() => ({
    description: document.querySelector('meta[name=description]').content,
    icon: document.querySelector('link[rel=icon]').href,
    manifest: document.querySelector('link[rel=manifest]').href,
    noscript: document.querySelector('noscript').textContent
  }));
  assert.ok(head.description.length > 40 && /JavaScript/.test(head.noscript));
  const manifest = await (await fetch(head.manifest)).json();
  assert.equal(manifest.name, 'Zol #5');
  assert.equal(manifest.theme_color, '#000000');
  assert.equal(manifest.background_color, '#000000');
  assert.equal(manifest.display, 'standalone');
  for (const icon of manifest.icons) {
    const picture = support.decodePng(Buffer.from(
      await (await fetch(new URL(icon.src, head.manifest))).arrayBuffer()));
    assert.equal(`${picture.width}x${picture.height}`, icon.sizes);
  }
  assert.ok(manifest.icons.some((icon) => parseInt(icon.sizes, 10) >= 144));
  assert.ok(manifest.icons.map((i) => new URL(i.src, head.manifest).href).includes(head.icon));

  // With scripts off the page says why it is empty.
  const quiet = await chromium.newPage(undefined, { fresh: true });
  await quiet.setJavaScriptEnabled(false);
  await quiet.goto(chromium.url);
  assert.match(await quiet.$eval('body', (body) => body.innerText), /please let this site run/);
  await quiet.closeAll();
  await page.closeAll();

  // Beside every file its gzip (and brotli) form, the same bytes, where that is smaller.
  for (const name of fs.readdirSync(support.site).filter((n) => !/\.(gz|br)$/.test(n))) {
    const bytes = fs.readFileSync(path.join(support.site, name));
    const gzip = path.join(support.site, `${name}.gz`);
    if (!name.endsWith('.png')) assert.ok(fs.existsSync(gzip), `no ${name}.gz`);
    if (fs.existsSync(gzip)) assert.ok(zlib.gunzipSync(fs.readFileSync(gzip)).equals(bytes), name);
    const brotli = path.join(support.site, `${name}.br`);
    if (fs.existsSync(brotli)) {
      assert.ok(zlib.brotliDecompressSync(fs.readFileSync(brotli)).equals(bytes), name);
    }
  }
});

// Holds back the responses of the files whose names match for a while, as a slow link would.
async function slowly(page, pattern, milliseconds) {
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (pattern.test(request.url())) setTimeout(() => request.continue(), milliseconds);
    else request.continue();
  });
}

test('nothing moves while the page loads, in desktop windows of any size, however slowly the ' +
     'glue arrives; the boot picture shows before it', async () => {
  for (const [width, height, ratio] of [[1000, 720, 1], [1280, 800, 1], [800, 520, 2],
                                        [1920, 1080, 1], [600, 900, 1]]) {
    const what = `${width}x${height} at ${ratio}`;
    const page = await chromium.newPage({ width, height, deviceScaleFactor: ratio },
                                        { fresh: true });
    await slowly(page, /zol-[0-9a-f]+\.js$/, 1500);
    await page.evaluateOnNewDocument(() => {
      window.zolShifts = 0;
      new PerformanceObserver((list) => {
        for (const shift of list.getEntries()) window.zolShifts += shift.value;
      }).observe({ type: 'layout-shift', buffered: true });
    });
    await support.openReader(page, chromium.url);
    const shown = await page.evaluate(() => ({
      shifts: window.zolShifts, firstFrame: window.zol.firstFrameAt,
      glue: performance.getEntriesByType('resource').find((e) => /zol-.*\.js$/.test(e.name))
        .responseEnd
    }));
    assert.ok(shown.shifts <= 0.01, `at ${what} the layout shifted by ${shown.shifts}`);
    assert.ok(shown.firstFrame < shown.glue,
              `at ${what} the boot picture came at ${shown.firstFrame} ms, the glue at ${shown.glue}`);
    await page.closeAll();
  }
});

// How busy the page's main thread was between two of its performance marks, as a fraction of
// the time between them: the tasks the browser ran there, from its trace.
function busyBetween(trace, first, last) {
  const events = JSON.parse(trace).traceEvents;
  const mark = (name) => events.find((e) => e.name === name && /user_timing/.test(e.cat));
  const [from, to] = [mark(first), mark(last)];
  assert.ok(from && to, `the trace has no ${first} or ${last} mark`);
  // Each task the thread ran, as chromium names it (RunTask, or ThreadControllerImpl::RunTask).
  let busy = 0, tasks = 0;
  for (const e of events) {
    if (!/^(ThreadControllerImpl::)?RunTask$/.test(e.name) || e.ph !== 'X' || e.pid !== from.pid ||
        e.tid !== from.tid) continue;
    busy += Math.max(0, Math.min(e.ts + e.dur, to.ts) - Math.max(e.ts, from.ts));
    tasks++;
  }
  assert.ok(tasks > 0, 'the trace shows no task of the page\'s main thread');
  return busy / (to.ts - from.ts);
}

test('the boot waits for the disk\'s pace without spinning: the main thread is mostly free ' +
     'while the progress bar runs', async () => {
  const page = await chromium.newPage(undefined, { fresh: true });
  await page.tracing.start({ categories: ['toplevel', 'blink.user_timing'] });
  await support.openReader(page, chromium.url);
  const trace = Buffer.from(await page.tracing.stop()).toString();
  const busy = busyBetween(trace, 'zol-module-frame', 'zol-menu');
  assert.ok(busy <= 1 / 3, `the main thread was ${(busy * 100).toFixed(0)} % busy during the boot`);
  await page.closeAll();
});

test('the first visit after a deploy shows the new page; the files named by content come from ' +
     'the worker', async () => {
  const pages = {};
  const own = await support.startServer(pages);
  const page = await chromium.newPage(undefined, { fresh: true });
  try {
    await support.openReader(page, own.url);
    await support.waitInPage(page, () => navigator.serviceWorker.controller !== null, null,
                             support.StartMs, 'the service worker');
    // A new build of the page, with the same files beside it.
    pages['/'] = fs.readFileSync(path.join(support.site, 'index.html'), 'utf8')
      .replace('<title>Zol #5</title>', '<title>Zol #5, the new build</title>');
    const fromWorker = [];
    page.on('response', (response) => {
      if (/zol-[0-9a-f]+\.(js|wasm)$/.test(response.url())) fromWorker.push(response.fromServiceWorker());
    });
    await support.openReader(page, own.url);
    assert.equal(await page.title(), 'Zol #5, the new build');
    assert.deepEqual(fromWorker, [true, true]);
  } finally {
    await page.closeAll();
    own.server.stop();
  }
});
