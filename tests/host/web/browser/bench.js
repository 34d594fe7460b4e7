// The web edition's figures, for `make bench`: the site's bytes raw and under gzip -9, and in
// headless chromium against a local server the time from navigation to the boot picture's first
// frame and to the menu (the median of five fresh loads), and the longest frame drawn.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const support = require('./support.js');

const Loads = 5;

// The middle value of a list of numbers.
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The site's files with their sizes raw and under gzip -9.
function siteSizes() {
  return ['index.html', 'zol.js', 'zol.wasm'].map((name) => {
    const file = path.join(support.site, name);
    return { name, raw: fs.statSync(file).size,
             gzip: execFileSync('gzip', ['-9c', file], { maxBuffer: 1 << 26 }).length };
  });
}

// One fresh load (a context without cache): the times of its first frame and menu, and the
// longest frame over the boot, the menu and a short tour of a list and an article.
async function load(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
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

(async () => {
  const sizes = siteSizes();
  const kb = (bytes) => (bytes / 1024).toFixed(1);
  console.log('web edition (build-web/site):');
  for (const { name, raw, gzip } of sizes) {
    console.log(`  ${name.padEnd(10)} ${String(raw).padStart(8)} bytes, ${String(gzip).padStart(7)} gzip -9`);
  }
  const raw = sizes.reduce((sum, s) => sum + s.raw, 0);
  const gzip = sizes.reduce((sum, s) => sum + s.gzip, 0);
  console.log(`  whole site ${String(raw).padStart(8)} bytes (${kb(raw)} KiB), ${gzip} gzip -9 ` +
              `(${kb(gzip)} KiB; goal <= 130 KB)`);

  const { server, url } = await support.startServer();
  const browser = await support.startBrowser();
  try {
    const loads = [];
    for (let i = 0; i < Loads; i++) loads.push(await load(browser, url));
    const first = median(loads.map((l) => l.firstFrame));
    const menu = median(loads.map((l) => l.menu));
    const firstDrawn = Math.max(...loads.map((l) => l.firstFrameDrawn));
    const laterDrawn = Math.max(...loads.map((l) => l.laterFrameDrawn));
    const longest = Math.max(firstDrawn, laterDrawn);
    console.log(`  boot picture's first frame ${first.toFixed(1)} ms after navigation ` +
                `(median of ${Loads}; goal <= 60 ms)`);
    console.log(`  menu                       ${menu.toFixed(1)} ms after navigation (median of ${Loads})`);
    console.log(`  longest frame drawn        ${longest.toFixed(2)} ms of ` +
                `${loads.reduce((s, l) => s + l.frames, 0)} frames (goal <= 4 ms): ` +
                `a load's first ${firstDrawn.toFixed(2)} ms, any later one ${laterDrawn.toFixed(2)} ms`);
    const missed = [[gzip <= 130000, 'the site under gzip -9'], [first <= 60, 'the boot picture'],
                    [longest <= 4, 'the longest frame']].filter(([met]) => !met);
    console.log(missed.length === 0 ? '\nEvery web goal is met.'
                : `\nWeb goals missed here: ${missed.map(([, what]) => what).join(', ')}.`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
