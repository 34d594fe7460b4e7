// The web edition for readers who do not see the canvas or do not use a mouse, in headless
// chromium (its DevTools protocol shows the accessibility tree): the text layer's rows in the
// tree, art hidden, the live region after a key, selection, copy and find over the screen, the
// focus moving with Tab, and blinking under reduced motion and the blink switch.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const support = require('./support.js');

const chromium = support.chromiumSuite();

// The text of the accessibility tree under the region of the reader's screen, blanks collapsed.
async function screenInTree(page) {
  const client = await page.createCDPSession();
  const { nodes } = await client.send('Accessibility.getFullAXTree');
  await client.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const region = nodes.find((node) => node.role && node.role.value === 'application' &&
                                      node.name && node.name.value === 'Zol #5, the reader\'s screen');
  assert.ok(region, 'no application region for the reader\'s screen in the accessibility tree');
  const texts = [];
  const visit = (node) => {
    if (node.role && node.role.value === 'StaticText' && !node.ignored) texts.push(node.name.value);
    for (const child of node.childIds || []) if (byId.has(child)) visit(byId.get(child));
  };
  visit(region);
  return texts.join(' ').replace(/\s+/g, ' ');
}

test('the accessibility tree holds every text row of an open article and the row Down brings ' +
     'in; art rows are hidden; the live region says the new row', async () => {
  // The interviews' first article, 111 rows long, and a row down.
  const screens = support.nativeScreens('Down Down Enter Enter Down');
  const page = await chromium.newPage();
  await support.openReader(page, chromium.url);
  for (const key of ['ArrowDown', 'ArrowDown', 'Enter', 'Enter']) await support.press(page, key);
  await support.waitForScreen(page, screens['wait-04'], 'the article');
  const article = screens['wait-04'].cells;
  const tree = await screenInTree(page);
  let textRows = 0, artRows = 0;
  for (let row = 0; row < 25; row++) {
    const text = support.rowText(article, row);
    if (support.holdsWord(text)) {
      textRows++;
      assert.ok(tree.includes(support.spokenText(text)), `row ${row} is not in the tree: ${text}`);
    } else if (text.trim() !== '') {
      artRows++;
      assert.equal(await page.evaluate((r) => document.querySelectorAll('#text > div')[r]
        .getAttribute('aria-hidden'), row), 'true', `art row ${row} is not hidden: ${text}`);
    }
  }
  assert.ok(textRows >= 15 && artRows >= 2, `${textRows} text rows, ${artRows} art rows`);
  assert.ok(!/[\u2580-\u259f]/.test(tree), 'block glyphs reach the accessibility tree');

  await support.press(page, 'ArrowDown');
  await support.waitForScreen(page, screens['wait-05'], 'the article a row further');
  const cameIn = support.spokenText(support.rowText(screens['wait-05'].cells, 23));
  assert.ok((await screenInTree(page)).includes(cameIn), `the new row is not in the tree`);
  assert.equal(await page.evaluate(() => window.zol.said), cameIn);
  assert.equal(await page.$eval('#said', (e) => e.getAttribute('aria-live')), 'polite');
  // What was said does not stay to be read again.
  await support.waitInPage(page, () => document.getElementById('said').textContent === '', null,
                           support.ChangeMs, 'the live region emptied');
  await page.close();
});

test('a row of the screen selected and copied gives its text; find finds it over its cells',
     async () => {
  const screens = support.nativeScreens('Down Down Enter Enter');
  const context = chromium.browser.defaultBrowserContext();
  await context.overridePermissions(chromium.url.replace(/\/$/, ''), ['clipboard-read',
                                                             'clipboard-sanitized-write']);
  const page = await chromium.newPage();
  await support.openReader(page, chromium.url);
  for (const key of ['ArrowDown', 'ArrowDown', 'Enter', 'Enter']) await support.press(page, key);
  await support.waitForScreen(page, screens['wait-04'], 'the article');
  // A triple click selects the row; Ctrl-C copies it (and is not the break key while it does).
  const rows = [...Array(25).keys()].map((r) => support.rowText(screens['wait-04'].cells, r));
  const row = rows.findIndex((t, r) => r > 10 && t.trim().split(/\s+/).length >= 5);
  const text = rows[row];
  const box = await (await page.$('#screen')).boundingBox();
  const y = box.y + (row + 0.5) * box.height / 25;
  await page.mouse.click(box.x + box.width / 3, y, { clickCount: 3 });
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied.replace(/\n$/, ''), text);
  assert.equal(await page.evaluate(() => window.zol.ended), false, 'Ctrl-C broke the reader');

  // The browser's find selects a word of the article where the canvas shows it.
  const word = text.trim().split(/\s+/).sort((a, b) => b.length - a.length)[0];
  const found = await page.evaluate((w) => {
    window.getSelection().removeAllRanges();
    if (!window.find(w)) return null;
    const rect = window.getSelection().getRangeAt(0).getBoundingClientRect();
    return { left: rect.left, top: rect.top };
  }, word);
  assert.ok(found, `find did not find "${word}"`);
  const column = text.indexOf(word);
  assert.ok(Math.abs(found.left - (box.x + column * box.width / 80)) <= 1.5, JSON.stringify(found));
  assert.ok(Math.abs(found.top - (box.y + row * box.height / 25)) <= 1.5, JSON.stringify(found));
  assert.ok(await support.textLayerMisfit(page) <= 1.5, 'the text layer is off its cells');
  await page.close();
});

test('Tab moves from the screen to the switches and back, with a focus ring; Enter on a switch ' +
     'acts on it; the reader takes keys while the screen has the focus', async () => {
  const screens = support.nativeScreens('Esc');
  const stretched = support.ansrender(screens.files['wait-00'], 'on', ['--aspect']);
  const page = await chromium.newPage();
  await support.openReader(page, chromium.url);
  const focus = () => page.evaluate(() => {
    const element = document.activeElement;
    return { id: element.id, ring: getComputedStyle(element).outlineStyle };
  });
  assert.equal((await focus()).id, 'view', 'the screen has not the focus at the start');
  await page.keyboard.press('Tab');
  assert.deepEqual(await focus(), { id: 'aspect', ring: 'solid' });
  const waits = await page.evaluate(() => window.zol.keyWaits);
  await page.keyboard.press('Enter');
  await support.waitForScreen(page, { on: stretched }, 'the menu stretched to 4:3');
  await page.keyboard.press('Enter');
  await support.waitForScreen(page, screens['wait-00'], 'the menu in its dots again');
  assert.equal(await page.evaluate(() => window.zol.keyWaits), waits, 'the reader took the Enter');
  await page.keyboard.press('Tab');
  assert.deepEqual(await focus(), { id: 'blink', ring: 'solid' });
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.deepEqual(await focus(), { id: 'view', ring: 'solid' });
  await support.press(page, 'ArrowDown');
  assert.equal(await page.evaluate(() => window.zol.keyWaits), waits + 1);
  await page.close();
});

// The pictures the canvas shows at each animation frame for a while, as digests.
async function shownOver(page, milliseconds) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const canvas = document.getElementById('screen');
    const seen = new Set();
    const end = performance.now() + ms;
    const look = (now) => {
      seen.add(canvas.toDataURL());
      if (now < end) requestAnimationFrame(look); else resolve([...seen].length);
    };
    requestAnimationFrame(look);
  }), milliseconds);
}

test('with reduced motion the screen does not blink; the blink switch turns it on and off',
     async () => {
  const screens = support.nativeScreens('Enter Down Enter');
  const article = screens['wait-03'];  // an article with blinking characters
  const page = await chromium.newPage();
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await support.openReader(page, chromium.url);
  for (const key of ['Enter', 'ArrowDown', 'Enter']) await support.press(page, key);
  assert.equal(await support.waitForScreen(page, article, 'the article'), 'on');
  assert.equal(await shownOver(page, 1000), 1, 'the screen changed without a key');
  assert.equal(await page.$eval('#blink', (b) => b.getAttribute('aria-pressed')), 'false');
  await page.click('#blink');
  assert.ok(await shownOver(page, 1000) >= 2, 'the blink switch did not start blinking');
  await page.click('#blink');
  await support.waitForScreen(page, { on: article.on }, 'the blinking cells shown');
  assert.equal(await shownOver(page, 700), 1, 'the blink switch did not stop blinking');
  // The choice is kept for the next visit, whatever the system asks for.
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
  await support.openReader(page, chromium.url);
  assert.equal(await page.evaluate(() => window.zol.blinking), false);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});
