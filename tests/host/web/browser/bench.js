// The web edition's figures, for `make bench`: the site's bytes raw and under gzip -9; in
// headless chromium and Firefox ESR against a local server, the time from navigation to the boot
// picture's first frame beside that of a page that draws one canvas frame and fetches nothing
// (loads of the two taken in turns, the median of each), and the time to the menu; how long
// frames took to draw, the first of a load and any later one; and Lighthouse's mobile performance
// score in chromium, from a plain static server and from one that sends the .br files.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const support = require('./support.js');

const Loads = Number(process.env.ZOL_LOADS || 9);

// A page that draws one frame of the screen's size on a canvas and fetches nothing.
const OneFrame = `<!doctype html><meta charset="utf-8"><title>one frame</title>
<canvas id="c" width="720" height="400"></canvas><script>
const context = document.getElementById('c').getContext('2d', { alpha: false });
const frame = new ImageData(720, 400);
for (let i = 3; i < frame.data.length; i += 4) frame.data[i] = 255;
context.putImageData(frame, 0, 0);
window.firstFrameAt = performance.now();
</script>`;

// The middle value of a list of numbers.
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The site's files (not their compressed forms) with their sizes raw and under gzip -9.
function siteSizes() {
  return fs.readdirSync(support.site).filter((name) => !/\.(gz|br)$/.test(name)).sort()
    .map((name) => {
      const file = path.join(support.site, name);
      return { name, raw: fs.statSync(file).size,
               gzip: execFileSync('gzip', ['-9c', file], { maxBuffer: 1 << 26 }).length };
    });
}

// A fresh page (in a context without cache) of the window both pages are measured in.
async function freshPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
  return { context, page };
}

// One fresh load of the reader: its first frame, menu and the frames' drawing times over a short
// tour of a list and an article.
async function loadReader(browser, url) {
  const { context, page } = await freshPage(browser);
  await support.openReader(page, url);
  for (const key of ['ArrowDown', 'Enter', 'Enter', 'PageDown', 'ArrowDown']) {
    await support.press(page, key);
  }
  const figures = await page.evaluate(() => ({
    firstFrame: window.zol.firstFrameAt, menu: window.zol.menuAt,
    firstFrameDrawn: window.zol.firstFrameMs, laterFrameDrawn: window.zol.longestLaterFrameMs,
    frames: window.zol.frames
  }));
  await context.close();
  return figures;
}

// One fresh load of the page of one canvas frame: the time of its frame.
async function loadOneFrame(browser, url) {
  const { context, page } = await freshPage(browser);
  await page.goto(url + 'one-frame.html');
  await support.waitInPage(page, () => window.firstFrameAt, null, support.StartMs);
  const at = await page.evaluate(() => window.firstFrameAt);
  await context.close();
  return at;
}

// The figures of one browser: loads of the reader and of the one-frame page in turns.
async function measure(name, browser, url) {
  const reader = [], oneFrame = [];
  for (let i = 0; i < Loads; i++) {
    reader.push(await loadReader(browser, url));
    oneFrame.push(await loadOneFrame(browser, url));
  }
  const first = median(reader.map((l) => l.firstFrame));
  const plain = median(oneFrame);
  const firstDrawn = median(reader.map((l) => l.firstFrameDrawn));
  const laterDrawn = Math.max(...reader.map((l) => l.laterFrameDrawn));
  const ratio = first / plain;
  console.log(`  ${name}:`);
  console.log(`    boot picture's first frame ${first.toFixed(1)} ms after navigation, a page of ` +
              `one canvas frame ${plain.toFixed(1)} ms: ${ratio.toFixed(2)}x (medians of ` +
              `${Loads} in turns; goal <= 1.3x)`);
  console.log(`    menu                       ${median(reader.map((l) => l.menu)).toFixed(1)} ms ` +
              'after navigation');
  console.log(`    frames drawn               a load's first ${firstDrawn.toFixed(2)} ms ` +
              `(median; goal <= 4 ms), any later one at most ${laterDrawn.toFixed(2)} ms, of ` +
              `${reader.reduce((s, l) => s + l.frames, 0)} frames`);
  return [[ratio <= 1.3, `${name}'s first frame`], [firstDrawn <= 4, `${name}'s first frame drawn`]];
}

// A visit of the page at url in an engine (a page-like object with goto and evaluate): the times
// to the boot picture and to the menu.
async function visit(page, url) {
  await page.goto(url);
  await support.waitInPage(page, () => window.zol && window.zol.menuAt !== null, null,
                           support.StartMs, 'the menu');
  return page.evaluate(() => [window.zol.firstFrameAt, window.zol.menuAt]);
}

// Repeat visits served by the worker beside visits of a server without it (its sw.js missing,
// the browser's HTTP cache alone), in an engine: after a first visit of each, visits of the two
// in turns, the medians of each.
async function workerBesideNetwork(name, open) {
  const withWorker = await support.startServer();
  const withoutWorker = await support.startServer({ '/sw.js': null });
  const opened = [];
  try {
    for (const { url } of [withWorker, withoutWorker]) {
      const engine = await open();
      opened.push(engine);
      await visit(engine.page, url);
    }
    await support.waitInPage(opened[0].page, () => navigator.serviceWorker.controller !== null,
                             null, support.StartMs, 'the service worker');
    const times = [[], []];
    for (let i = 0; i < Loads; i++) {
      times[0].push(await visit(opened[0].page, withWorker.url));
      times[1].push(await visit(opened[1].page, withoutWorker.url));
    }
    const [worker, network] = times.map((list) => [0, 1].map((k) => median(list.map((t) => t[k]))));
    console.log(`    repeat visits ${name.padEnd(12)} boot picture ${worker[0].toFixed(1)} ms by the ` +
                `worker, ${network[0].toFixed(1)} by the network; menu ${worker[1].toFixed(1)} ` +
                `against ${network[1].toFixed(1)} (medians of ${Loads} in turns; goal: the worker ` +
                'no slower)');
    return [[worker[0] <= network[0] * 1.1 + 2 && worker[1] <= network[1] * 1.1 + 2,
             `${name}'s repeat visits by the worker`]];
  } finally {
    for (const engine of opened) await engine.close();
    withWorker.server.close();
    withoutWorker.server.close();
  }
}

// The three engines for the worker's figures, each opened fresh: { page, close }.
const engines = [
  ['chromium', async () => {
    const browser = await support.startBrowser();
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
    return { page, close: () => browser.close() };
  }],
  ['firefox-esr', async () => {
    const browser = await support.startFirefox();
    const page = await browser.newPage();
    return { page, close: () => browser.close() };
  }],
  ['webkitgtk', async () => {
    const page = await support.startWebKit();
    return { page, close: () => page.close() };
  }]
];

// Lighthouse's mobile performance score (0 to 100) of the page at url, in chromium.
async function lighthouseScore(url) {
  const { default: lighthouse } = await import('lighthouse');
  const browser = await support.startBrowser();
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const { lhr } = await lighthouse(url, { port, logLevel: 'error', output: 'json',
                                            onlyCategories: ['performance'] });
    if (lhr.runtimeError) throw new Error(lhr.runtimeError.message);
    return Math.round(lhr.categories.performance.score * 100);
  } finally {
    await browser.close();
  }
}

// Lighthouse's scores from a plain static server and from one that sends the .br files.
async function lighthouseScores() {
  const scores = {};
  for (const [name, options] of [['plain', {}], ['precompressed', { precompressed: true }]]) {
    const { server, url } = await support.startServer({}, options);
    try {
      scores[name] = await lighthouseScore(url);
    } finally {
      server.close();
    }
  }
  console.log('  lighthouse (chromium, mobile):');
  console.log(`    performance ${scores.plain} from a plain static server, ${scores.precompressed} ` +
              'with the .br files sent (goal >= 95 with them)');
  return [[scores.precompressed >= 95, 'Lighthouse\'s performance with the .br files']];
}

(async () => {
  const sizes = siteSizes();
  const kb = (bytes) => (bytes / 1000).toFixed(1);
  console.log('web edition (build-web/site):');
  for (const { name, raw, gzip } of sizes) {
    console.log(`  ${name.padEnd(28)} ${String(raw).padStart(8)} bytes, ${String(gzip).padStart(7)} gzip -9`);
  }
  const raw = sizes.reduce((sum, s) => sum + s.raw, 0);
  const gzip = sizes.reduce((sum, s) => sum + s.gzip, 0);
  console.log(`  whole site ${String(raw).padStart(8)} bytes (${kb(raw)} KB), ${gzip} gzip -9 ` +
              `(${kb(gzip)} KB; goal <= 135 KB)`);

  const { server, url } = await support.startServer({ '/one-frame.html': OneFrame });
  const goals = [[gzip <= 135000, 'the site under gzip -9']];
  try {
    for (const [name, start] of [['chromium', support.startBrowser],
                                 ['firefox-esr', support.startFirefox]]) {
      const browser = await start();
      try {
        goals.push(...await measure(name, browser, url));
      } finally {
        await browser.close();
      }
    }
    console.log('  the service worker:');
    for (const [name, open] of engines) goals.push(...await workerBesideNetwork(name, open));
    goals.push(...await lighthouseScores());
  } finally {
    server.close();
  }
  const missed = goals.filter(([met]) => !met);
  console.log(missed.length === 0 ? '\nEvery web goal is met.'
              : `\nWeb goals missed here: ${missed.map(([, what]) => what).join(', ')}.`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
