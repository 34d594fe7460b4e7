// The web edition in the other two browser engines, served from 127.0.0.1: Firefox ESR (driven
// over WebDriver BiDi) and WebKitGTK (its MiniBrowser under Xvfb, over WebDriver). In each, the
// boot picture the page draws itself before its module arrives, the menu, a list, an article,
// Page Down and a row further, the closing picture after Escape, and the menu of the run a key
// starts again are exactly the native reader's pixels; and the text
// layer's glyphs lie on the canvas's cells, so that a selection covers what it shows.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const support = require('./support.js');

let server, url, screens, ending, boot, withoutModule;

before(async () => {
  ({ server, url } = await support.startServer());
  // A server whose glue never comes: the page shows only what it draws itself.
  const glue = fs.readdirSync(support.site).find((n) => /^zol-.*\.js$/.test(n));
  withoutModule = await support.startServer({ [`/${glue}`]: null });
  screens = support.nativeScreens('Down Enter Enter PgDn Down');
  ending = support.nativeScreens('Esc');
  const bootScreens = support.nativeScreens('--boot');
  boot = bootScreens[Object.keys(bootScreens.files)[0]];
});

after(() => {
  if (server) server.close();
  if (withoutModule) withoutModule.server.close();
});

// The tour in a page of an engine: the boot picture before the module, every screen the native
// reader's, then its end and restart.
async function tour(page) {
  await page.goto(withoutModule.url);
  await support.waitInPage(page, () => window.zol && window.zol.firstFrameAt !== null, null,
                           support.StartMs, 'the boot picture');
  assert.ok(support.samePicture(await support.canvasPicture(page), boot.on),
            'the boot picture the page draws is not the native reader\'s first frame');
  const keys = ['ArrowDown', 'Enter', 'Enter', 'PageDown', 'ArrowDown'];
  await support.openReader(page, url);
  await support.waitForScreen(page, screens['wait-00'], 'the menu');
  const misfit = await support.textLayerMisfit(page);
  assert.ok(misfit <= 1.5, `a glyph of the text layer lies ${misfit} CSS pixels off its cell`);
  for (let i = 0; i < keys.length; i++) {
    await support.press(page, keys[i]);
    await support.waitForScreen(page, screens[`wait-${String(i + 1).padStart(2, '0')}`],
                                `the screen after ${keys.slice(0, i + 1).join(' ')}`);
  }
  // Back to the menu, out with Escape, and a key starts the magazine again.
  for (const key of ['Escape', 'Escape', 'Escape']) await support.press(page, key);
  await support.waitInPage(page, () => window.zol.ended && window.zol.exitCode === 0, null,
                           support.ChangeMs, 'the end');
  await support.waitForScreen(page, ending.end, 'the closing picture');
  await page.keyboard.press('x');
  await support.waitInPage(page, () => window.zol.runs === 2 && window.zol.keyWaits >= 1, null,
                           support.StartMs, 'the second run');
  await support.waitForScreen(page, screens['wait-00'], 'the menu of the second run');
}

test('Firefox ESR shows the native reader\'s pixels, ends and starts again', async () => {
  const browser = await support.startFirefox();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 1 });
    await tour(page);
  } finally {
    await browser.close();
  }
});

test('WebKitGTK shows the native reader\'s pixels, ends and starts again', async () => {
  const page = await support.startWebKit();
  try {
    await tour(page);
  } finally {
    await page.close();
  }
});
