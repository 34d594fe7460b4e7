// The web edition in Debian's headless chromium, served from 127.0.0.1: its frames are the native
// reader's pixel for pixel, it ends as the PC did and starts again, it blinks at the VGA's rate,
// it stays sharp at two device pixels a dot, and its touch keys and the wheel scroll an article.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const support = require('./support.js');

const chromium = support.chromiumSuite();

test('the boot frame shows the bar and every screen is the native reader\'s', async () => {
  const boot = support.nativeScreens('--boot');
  const keys = ['ArrowDown', 'Enter', 'Enter', 'PageDown', 'ArrowDown'];
  const screens = support.nativeScreens('Down Enter Enter PgDn Down');
  const page = await chromium.newPage();
  // Every frame the page draws before the menu, as a PNG of the canvas.
  await page.evaluateOnNewDocument(() => {
    window.zolBootFrames = [];
    window.zolOnFrame = (canvas) => {
      if (window.zol.keyWaits === 0) window.zolBootFrames.push(canvas.toDataURL('image/png'));
    };
  });
  await support.openReader(page, chromium.url);
  const frames = (await page.evaluate(() => window.zolBootFrames))
    .map((data) => support.decodePng(Buffer.from(data.split(',')[1], 'base64')));
  const bars = Object.keys(boot.files).map((name) => boot[name].on);
  const barFrames = new Map(bars.map((picture, i) => [support.digest(picture), i]));
  const matched = frames.map((frame) => barFrames.get(support.digest(frame)));
  assert.ok(frames.length >= 1, 'the page drew no frame before the menu');
  // The first is the boot picture the page carries, with the bar begun, drawn before the module.
  assert.equal(matched[0], 0, `the first frame is not the boot picture with the bar begun`);
  // At least one frame shows the bar part way, as the native reader drew it at that byte.
  assert.ok(matched.some((i) => i !== undefined && i > 0 && i < bars.length - 1),
            `no boot frame showed the bar part way: ${JSON.stringify(matched)}`);

  await support.waitForScreen(page, screens['wait-00'], 'the menu');
  for (let i = 0; i < keys.length; i++) {
    await support.press(page, keys[i]);
    await support.waitForScreen(page, screens[`wait-${String(i + 1).padStart(2, '0')}`],
                                `the screen after ${keys.slice(0, i + 1).join(' ')}`);
  }
  await page.close();
});

test('Escape ends with code 0 and Zol5.Dat gone, the closing picture stays, a key starts again',
     async () => {
  const screens = support.nativeScreens('Esc');
  const page = await chromium.newPage();
  await support.openReader(page, chromium.url);
  assert.equal(await page.evaluate(() => window.zol.module.FS.analyzePath('/Zol5.Dat').exists),
               true, 'the table of contents was not extracted');
  await support.press(page, 'Escape');
  await page.waitForFunction(() => window.zol.ended, { timeout: support.ChangeMs });
  assert.equal(await page.evaluate(() => window.zol.exitCode), 0);
  const disk = await page.evaluate(() => ({
    index: window.zol.module.FS.analyzePath('/Zol5.Dat').exists,
    program: window.zol.module.FS.analyzePath('/Zol-05.Exe').exists
  }));
  assert.deepEqual(disk, { index: false, program: true });
  // The closing picture stays, its cursor blinking: in the phase without it, it is the native one.
  await support.waitForScreen(page, screens.end, 'the closing picture');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await support.waitForScreen(page, screens.end, 'the closing picture a second later');
  assert.ok(await page.evaluate(() => window.zol.ended));
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.zol.runs === 2 && window.zol.keyWaits >= 1,
                             { timeout: support.StartMs });
  await support.waitForScreen(page, screens['wait-00'], 'the menu of the second run');
  await page.close();
});

test('Ctrl-C is the break key: the reader ends at once, as the PC\'s did', async () => {
  const page = await chromium.newPage();
  await support.openReader(page, chromium.url);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => window.zol.ended, { timeout: support.ChangeMs });
  assert.equal(await page.evaluate(() => window.zol.exitCode), 255);
  // The break leaves the extracted table of contents behind, as on the PC.
  assert.ok(await page.evaluate(() => window.zol.module.FS.analyzePath('/Zol5.Dat').exists));
  await page.close();
});

test('blinking characters change every 229 ms', async () => {
  const screens = support.nativeScreens('Enter Down Enter');
  const article = screens['wait-03'];
  // A blinking cell whose character shows: its pixels differ between the two phases.
  let cell = -1;
  for (let at = 0; at < 2000 && cell < 0; at++) {
    if ((article.cells[at * 2 + 1] & 0x80) === 0) continue;
    const x = (at % 80) * 9, y = Math.floor(at / 80) * 16;
    for (let dy = 0; dy < 16 && cell < 0; dy++) {
      const i = ((y + dy) * 720 + x) * 4;
      if (!article.on.pixels.subarray(i, i + 36).equals(article.off.pixels.subarray(i, i + 36))) {
        cell = at;
      }
    }
  }
  assert.ok(cell >= 0, 'the article has no blinking character to watch');
  const page = await chromium.newPage();
  await support.openReader(page, chromium.url);
  for (const key of ['Enter', 'ArrowDown', 'Enter']) await support.press(page, key);
  await support.waitForScreen(page, article, 'the article with blinking characters');
  // The page watches the cell at every animation frame and notes when it changes.
  const changes = await page.evaluate((column, row) => new Promise((resolve) => {
    const context = document.getElementById('screen').getContext('2d');
    const times = [];
    let last = null;
    const look = (now) => {
      const pixels = context.getImageData(column * 9, row * 16, 9, 16).data.join(',');
      if (last !== null && pixels !== last) times.push(now);
      last = pixels;
      if (times.length < 6) requestAnimationFrame(look); else resolve(times);
    };
    requestAnimationFrame(look);
  }), cell % 80, Math.floor(cell / 80));
  const phases = changes.slice(1).map((t, i) => t - changes[i]);
  for (const phase of phases) {
    assert.ok(Math.abs(phase - 228.6) <= 20, `a blink phase lasted ${phase.toFixed(1)} ms`);
  }
  await page.close();
});

test('at 2 and at 1.5 device pixels a CSS pixel each dot is exactly 2x2 device pixels',
     async () => {
  const screens = support.nativeScreens('Esc');
  const menu = screens['wait-00'].on;
  for (const [ratio, width, height] of [[2, 800, 520], [1.5, 1100, 700]]) {
    const page = await chromium.newPage({ width, height, deviceScaleFactor: ratio });
    await support.openReader(page, chromium.url);
    await support.waitForScreen(page, screens['wait-00'], 'the menu');
    // Layout keeps CSS pixels in 64ths, so at 1.5 a size may be a 64th off a whole device pixel.
    const box = await page.evaluate((r) => {
      const rect = document.getElementById('screen').getBoundingClientRect();
      return { left: Math.round(rect.left * r), top: Math.round(rect.top * r),
               width: Math.round(rect.width * r), height: Math.round(rect.height * r) };
    }, ratio);
    assert.deepEqual([box.width, box.height], [1440, 800], `at ${ratio}`);
    const shot = support.decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
    let wrong = 0;
    for (let y = 0; y < 800; y++) {
      for (let x = 0; x < 1440; x++) {
        const from = ((y >> 1) * 720 + (x >> 1)) * 4;
        const at = ((box.top + y) * shot.width + box.left + x) * 4;
        if (shot.pixels.readUIntBE(at, 3) !== menu.pixels.readUIntBE(from, 3)) wrong++;
      }
    }
    assert.equal(wrong, 0, `at ${ratio}, ${wrong} device pixels differ from their dot`);
    await page.close();
  }
});

// Whether every pixel of a picture is black.
function allBlack(picture) {
  for (let i = 0; i < picture.pixels.length; i += 4) {
    if (picture.pixels[i] || picture.pixels[i + 1] || picture.pixels[i + 2]) return false;
  }
  return true;
}

test('a page that stalls part way shows nothing until it is laid out, then the boot picture ' +
     'where it stays, stretched or not', async () => {
  const boot = support.nativeScreens('--boot');
  const first = support.digest(boot[Object.keys(boot.files)[0]].on);
  // The page as a slow link brings it: the part up to the boot picture's script, which draws
  // it, then nothing until the test lets the rest come.
  const html = fs.readFileSync(path.join(support.site, 'index.html'), 'utf8');
  const cut = html.indexOf('</script>') + '</script>'.length;
  const held = [];
  const { server, url } = await support.startServer({
    '/held.html': (request, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.write(html.slice(0, cut));
      held.push(() => response.end(html.slice(cut)));
    }
  });
  const HeldMs = 1000;
  try {
    for (const stretched of [false, true]) {
      const what = stretched ? 'kept stretched' : 'unstretched';
      const page = await chromium.newPage(undefined, { fresh: true });
      await page.evaluateOnNewDocument((stretch) => {
        if (stretch) localStorage.setItem('zol.stretched', '1');
        window.zolShifts = 0;
        new PerformanceObserver((list) => {
          for (const shift of list.getEntries()) window.zolShifts += shift.value;
        }).observe({ type: 'layout-shift', buffered: true });
        window.zolOnFrame = (canvas) => {
          if (!window.zolFirstFrame) window.zolFirstFrame = canvas.toDataURL('image/png');
        };
      }, stretched);
      const loaded = page.goto(url + 'held.html');
      while (held.length === 0) await new Promise((resolve) => setTimeout(resolve, 20));
      // What the window shows while the rest is held back: nothing.
      const deadline = Date.now() + HeldMs;
      do {
        const shown = support.decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
        assert.ok(allBlack(shown), `a page ${what} showed something before it was laid out`);
      } while (Date.now() < deadline);
      held.shift()();
      await loaded;
      await support.waitInPage(page, () => window.zol && window.zol.keyWaits >= 1, null,
                               support.StartMs, 'the menu');
      const seen = await page.evaluate(() => ({ shifts: window.zolShifts,
                                                firstFrameAt: window.zol.firstFrameAt,
                                                firstFrame: window.zolFirstFrame }));
      assert.ok(seen.shifts <= 0.01, `a page ${what} shifted by ${seen.shifts} as it came`);
      assert.ok(seen.firstFrameAt >= HeldMs,
                `the first frame of a page ${what} is noted at ${seen.firstFrameAt} ms, before ` +
                'the page was laid out');
      if (!stretched) {
        const picture = support.decodePng(Buffer.from(seen.firstFrame.split(',')[1], 'base64'));
        assert.equal(support.digest(picture), first, 'the first frame is not the boot picture');
      }
      await page.closeAll();
    }
  } finally {
    server.stop();
  }
});

test('the 4:3 switch shows the renderer\'s stretched picture, kept for the next load, whose ' +
     'first frame is stretched too', async () => {
  const screens = support.nativeScreens('Esc');
  const stretched = support.ansrender(screens.files['wait-00'], 'on', ['--aspect']);
  const boot = support.nativeScreens('--boot');
  const bootStretched = Object.keys(boot.files).map((name) => support.digest(
    support.ansrender(boot.files[name], 'on', ['--aspect'])));
  const page = await chromium.newPage(undefined, { fresh: true });
  await support.openReader(page, chromium.url);
  await support.waitForScreen(page, screens['wait-00'], 'the menu');
  await page.click('#aspect');
  await support.waitForScreen(page, { on: stretched }, 'the menu stretched to 4:3');
  // The next load: the page's own boot picture, unstretched, is never the first frame.
  await page.evaluateOnNewDocument(() => {
    window.zolOnFrame = (canvas) => {
      if (!window.zolFirstFrame) window.zolFirstFrame = canvas.toDataURL('image/png');
    };
  });
  await page.reload();
  await support.waitInPage(page, () => window.zolFirstFrame, null, support.StartMs, 'a frame');
  const first = support.decodePng(Buffer.from(
    (await page.evaluate(() => window.zolFirstFrame)).split(',')[1], 'base64'));
  assert.ok(bootStretched.includes(support.digest(first)),
            `the first frame of a stretched load is not a boot frame stretched (${first.width}x` +
            `${first.height})`);
  await support.waitForScreen(page, { on: stretched }, 'the menu stretched after the load');
  await page.click('#aspect');
  await support.waitForScreen(page, screens['wait-00'], 'the menu in its dots again');
  await page.closeAll();
});

test('the touch keys, the wheel and a swipe scroll an article', async () => {
  const screens = support.nativeScreens('Down Enter Enter PgDn Down Down Down Down Down Down Down');
  const page = await chromium.newPage({ width: 800, height: 700, deviceScaleFactor: 1, hasTouch: true,
                                      isMobile: true });
  await support.openReader(page, chromium.url);
  assert.ok(await page.$eval('#touch', (e) => getComputedStyle(e).display !== 'none'),
            'no touch keys on a touch screen');
  // Taps a touch key and waits for the screen it leads to.
  const tap = async (key, screen) => {
    const waits = await page.evaluate(() => window.zol.keyWaits);
    await (await page.$(`#touch button[data-key="${key}"]`)).tap();
    await page.waitForFunction((n) => window.zol.keyWaits > n, { timeout: support.ChangeMs },
                               waits);
    await support.waitForScreen(page, screens[screen], `the screen after ${key}`);
  };
  await tap('ArrowDown', 'wait-01');
  await tap('Enter', 'wait-02');
  await tap('Enter', 'wait-03');
  await tap('PageDown', 'wait-04');
  await tap('ArrowDown', 'wait-05');
  // One notch of the wheel over the screen: three rows.
  const box = await (await page.$('#screen')).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel({ deltaY: 100 });
  await support.waitForScreen(page, screens['wait-08'], 'the article three rows further');
  // A swipe up over three rows of the screen (and a little, as touch points fall on whole
  // pixels) scrolls three rows.
  const x = box.x + box.width / 2, y = box.y + box.height / 2, row = box.height / 25;
  await page.touchscreen.touchStart(x, y);
  for (let step = 1; step <= 6; step++) await page.touchscreen.touchMove(x, y - step * row * 0.55);
  await page.touchscreen.touchEnd();
  await support.waitForScreen(page, screens['wait-11'], 'the article after a swipe of three rows');
  await page.close();
});
