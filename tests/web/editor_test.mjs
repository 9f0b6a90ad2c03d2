// The page's editor in headless Chromium: its colours, the program's rejection marked in the
// text, hints, number drags and colour chips, picked points, undo of everything that
// replaces the text, the text kept in the browser, and the page's defects found as a new
// user: the status during a script's help pages, an input method's text, a phone's
// keyboard for the picture, the keyboard notice, scrolling, the address, Save PNG.
// Usage: node editor_test.mjs URL NATIVE_PLOTWHISK SCRATCH_DIR
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';
import {
  H, allowDownloads, assertSameRegions, browser, closePage, decode, download, editorReady, editorText, nativeProgram,
  nativeScriptSnapshot, openPage, pasteIntoEditor, picture, same, savePng, scratch, setEditor, sleep, statusOf,
  toPrompt, typeLine, until, untilPromptAfter, url, withView,
} from './page_lib.mjs';

const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// The text of each coloured span, by its class: [[class, text], ...] for line `n`.
function coloursOf(page, n) {
  return page.evaluate((n) => {
    const line = document.querySelectorAll('.cm-content .cm-line')[n - 1];
    return [...line.querySelectorAll('span[class^="pw-"]')].map((e) => [e.className, e.textContent]);
  }, n);
}

// The document position of line `n`, character `ch` (from 0), on the screen: {x, y}.
function coordsOf(page, n, ch) {
  return withView(page, (view, [n, ch]) => {
    const c = view.coordsAtPos(view.state.doc.line(n).from + ch);
    return {x: (c.left + c.right) / 2 + 1, y: (c.top + c.bottom) / 2};
  }, [n, ch]);
}

async function ctrlKey(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

// The relative luminance and contrast of two CSS colours (WCAG 2).
function contrast(a, b) {
  const lum = (css) => {
    const [r, g, b] = css.match(/\d+/g).slice(0, 3).map(Number).map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

test('colours: each kind of token has its class, at a contrast of 4.5:1 or more', async () => {
  const page = await openPage();
  await setEditor(page, 'c14 BNM+10,-5; P1,2\nhelp\nR5 Q7 U1\n\u20ac\nexit');
  await until(page, async (p) => (await coloursOf(p, 5)).length === 1, 3000);
  assert.deepEqual(await coloursOf(page, 1), [
    ['pw-command', 'c'], ['pw-number', '14'], ['pw-prefix', 'B'], ['pw-prefix', 'N'], ['pw-command', 'M'],
    ['pw-number', '+10'], ['pw-separator', ','], ['pw-number', '-5'], ['pw-separator', ';'],
    ['pw-command', 'P'], ['pw-number', '1'], ['pw-separator', ','], ['pw-number', '2']]);
  assert.deepEqual(await coloursOf(page, 2), [['pw-shell', 'help']]);
  // The program stops at the Q: nothing after it runs.
  assert.deepEqual(await coloursOf(page, 3), [['pw-command', 'R'], ['pw-number', '5'], ['pw-refused', 'Q'],
                                             ['pw-unreached', '7 U1']]);
  assert.deepEqual(await coloursOf(page, 4), [['pw-refused', '\u20ac']], 'a character no key types');
  assert.deepEqual(await coloursOf(page, 5), [['pw-shell', 'exit']]);
  const colours = await page.evaluate(() => {
    const background = getComputedStyle(document.querySelector('.cm-editor')).backgroundColor;
    const of = (selector) => getComputedStyle(document.querySelector(selector)).color;
    return {background, plain: of('.cm-content'),
            kinds: ['command', 'prefix', 'number', 'separator', 'shell', 'refused', 'unreached']
              .map((k) => [k, of('.pw-' + k)]),
            gutter: of('.cm-lineNumbers .cm-gutterElement:not(.cm-activeLineGutter)')};
  });
  for (const [kind, colour] of [['text', colours.plain], ['gutter', colours.gutter], ...colours.kinds]) {
    const ratio = contrast(colour, colours.background);
    assert.ok(ratio >= 4.5, `${kind}: ${colour} on ${colours.background} is ${ratio.toFixed(2)}:1`);
  }
  // The picture's scrollbar and the editor's are dark.
  assert.equal(await page.$eval('.cm-editor', (e) => getComputedStyle(e).colorScheme), 'dark');
  await closePage(page);
});

test('the rejection is a diagnostic at the engine\'s line and column, with its message', async () => {
  const page = await openPage();
  // Line 2 is refused at the Q, its seventh character (a Tab counts as one).
  await setEditor(page, 'U10\nR5\tR1 Q7\n');
  await until(page, async (p) => (await statusOf(p)).startsWith('waiting for a key: error 5'));
  const native = nativeScriptSnapshot('U10\nR5\tR1 Q7\n', 'diagnostic');
  assert.match(native.stderr, /diagnostic\.pwk:2:7: Illegal function call/);
  assert.equal(await statusOf(page), 'waiting for a key: error 5, Illegal function call, line 2, column 7');
  assert.equal(await page.$eval('#mark', (e) => e.textContent), 'line 2, column 7: Illegal function call');
  await until(page, async (p) => (await p.$$eval('.cm-lintRange-error', (e) => e.map((n) => n.textContent))).join() === 'Q');
  // Its message in a tooltip, over the mark and over the gutter's marker.
  const at = await coordsOf(page, 2, 6);
  await page.mouse.move(at.x, at.y);
  await until(page, async (p) => /Illegal function call/.test(await p.$$eval('.cm-tooltip', (t) => t.map((e) => e.textContent).join())));
  const marker = await page.$eval('.cm-gutter-lint .cm-lint-marker-error', (m) => m.getBoundingClientRect().toJSON());
  await page.mouse.move(10, 10);
  await sleep(300);
  await page.mouse.move(marker.x + marker.width / 2, marker.y + marker.height / 2);
  await until(page, async (p) => (await p.$$eval('.cm-tooltip-lint', (t) => t.map((e) => e.textContent).join()))
    .includes('line 2, column 7: Illegal function call'));
  await closePage(page);
});

test('hints: hovering a command or standing on it says what it does and what it takes', async () => {
  const page = await openPage();
  await setEditor(page, 'C14 BM100,100 TA30 R20\nS0 U5\nhelp');
  const hoverAt = async (n, ch) => {
    await page.mouse.move(5, 5);
    await sleep(100);
    const at = await coordsOf(page, n, ch);
    await page.mouse.move(at.x, at.y);
    await until(page, (p) => p.$$eval('.cm-tooltip-hover .pw-hint', (t) => t.length === 1), 3000);
    // (What the command did in this run follows, in .pw-facts: step_test.mjs tests it.)
    return page.$eval('.cm-tooltip-hover .pw-hint', (e) =>
      [...e.children].filter((c) => !c.classList.contains('pw-facts')).map((c) => c.textContent).join(''));
  };
  assert.equal(await hoverAt(1, 1), 'C 0–15draws in colour n from here on');
  assert.equal(await hoverAt(1, 15), 'TA −360 to 360turns the relative moves after it by n degrees; ' +
               'a positive angle turns counter-clockwise');
  assert.match(await hoverAt(2, 0), /^S 1–255.*refused: S takes 1 to 255$/);
  assert.match(await hoverAt(3, 1), /^helpshows the help pages/);
  // While a command is typed, the caret's hint says what it takes.
  await withView(page, (view) => view.focus());
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await page.keyboard.press('Enter');
  await page.keyboard.down('Shift');
  await page.keyboard.press('P');
  await page.keyboard.up('Shift');
  await until(page, (p) => p.$$eval('.cm-tooltip.pw-hint code', (t) =>
    t.map((e) => e.textContent).join() === 'P paint,border'), 3000);
  await page.keyboard.type('4,');
  await sleep(100);
  assert.equal(await page.$$eval('.cm-tooltip.pw-hint code', (t) => t.map((e) => e.textContent).join()),
               'P paint,border', 'still, in its numbers');
  // T alone is the start of TA: its hint is TA's (and the hints go on working after it).
  await page.keyboard.type('5 T');
  await until(page, (p) => p.$$eval('.cm-tooltip.pw-hint code', (t) =>
    t.map((e) => e.textContent).join() === 'TA −360 to 360'), 3000);
  await page.keyboard.type('A');
  await until(page, (p) => p.$$eval('.cm-tooltip.pw-hint code', (t) =>
    t.map((e) => e.textContent).join() === 'TA −360 to 360'), 3000);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('a number dragged with Alt runs through its command\'s range, and the picture is its text\'s', async () => {
  const page = await openPage();
  let run = await setEditor(page, 'C14 BM100,150 R40\nA1 S4 U30');
  await untilPromptAfter(page, run);
  // Dragging the 40 of R40 to the right: one unit a pixel (a move's range is wide).
  const at = await coordsOf(page, 1, 15);
  run = await page.$eval('#status', (e) => Number(e.dataset.run));
  await page.keyboard.down('Alt');
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  for (let dx = 5; dx <= 25; dx += 5) await page.mouse.move(at.x + dx, at.y);
  await page.mouse.up();
  await page.keyboard.up('Alt');
  assert.equal(await editorText(page), 'C14 BM100,150 R65\nA1 S4 U30');
  await untilPromptAfter(page, run);
  const native = await decode(page, nativeScriptSnapshot('C14 BM100,150 R65\nA1 S4 U30', 'dragged').png);
  assertSameRegions(await picture(page), native.pixels, [{y0: 0, y1: H}]);
  // A's number keeps to 0-3 however far it goes: A3, never A4, which the language refuses.
  const a = await coordsOf(page, 2, 1);
  await page.keyboard.down('Alt');
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  for (let dx = 10; dx <= 200; dx += 10) await page.mouse.move(a.x + dx, a.y);
  await page.mouse.up();
  await page.keyboard.up('Alt');
  assert.equal(await editorText(page), 'C14 BM100,150 R65\nA3 S4 U30');
  // Ctrl+Z takes the drag back.
  await withView(page, (view) => view.focus());
  await ctrlKey(page, 'z');
  assert.equal(await editorText(page), 'C14 BM100,150 R65\nA1 S4 U30');
  await closePage(page);
});

test('on a touch screen, the handle beside the number at the caret drags it', async () => {
  const page = await openPage('', {viewport: PHONE});
  const run = await setEditor(page, 'C14 BM100,150 S4 R40');
  await untilPromptAfter(page, run);
  const at = await coordsOf(page, 1, 19);  // the 4 of R40
  await page.touchscreen.tap(at.x, at.y);
  await until(page, (p) => p.$$eval('.pw-handle', (h) => h.length === 1), 3000);
  const handle = await page.$eval('.pw-handle', (h) => h.getBoundingClientRect().toJSON());
  const x = handle.x + handle.width / 2, y = handle.y + handle.height / 2;
  await page.touchscreen.touchStart(x, y);
  for (let dx = 4; dx <= 20; dx += 4) await page.touchscreen.touchMove(x - dx, y);
  await page.touchscreen.touchEnd();
  // 20 pixels to the left, one unit a pixel: R20.
  assert.equal(await editorText(page), 'C14 BM100,150 S4 R20');
  await untilPromptAfter(page, run + 1);
  const native = await decode(page, nativeScriptSnapshot('C14 BM100,150 S4 R20', 'handle').png);
  assertSameRegions(await picture(page), native.pixels, [{y0: 0, y1: H}]);
  await closePage(page);
});

test('a colour chip shows the palette colour of C and P, and opens the 16 colours', async () => {
  const page = await openPage();
  const run = await setEditor(page, 'C14 BM100,100 R50 D50 L50 U50\nBM+5,5 P4,14 C16');
  await untilPromptAfter(page, run);
  const chips = await page.$$eval('.pw-chip', (c) => c.map((e) => [e.style.backgroundColor, e.title]));
  assert.deepEqual(chips, [
    ['rgb(255, 255, 85)', 'Colour 14, yellow: click to choose another'],
    ['rgb(170, 0, 0)', 'Colour 4, red: click to choose another'],
    ['rgb(255, 255, 85)', 'Colour 14, yellow: click to choose another'],
    ['rgb(255, 255, 255)', 'Colour 15, white: click to choose another'],  // C16 draws in 15
  ]);
  const next = await page.$eval('#status', (e) => Number(e.dataset.run));
  await page.click('.cm-line:nth-child(2) .pw-chip');  // P's paint
  await until(page, (p) => p.$$eval('.pw-palette button', (b) => b.length === 16), 3000);
  assert.equal(await page.$eval('.pw-palette button[aria-current="true"]', (b) => b.dataset.colour), '4');
  await page.click('.pw-palette button[data-colour="2"]');
  assert.equal(await editorText(page), 'C14 BM100,100 R50 D50 L50 U50\nBM+5,5 P2,14 C16');
  await untilPromptAfter(page, next);
  const native = await decode(page, nativeScriptSnapshot('C14 BM100,100 R50 D50 L50 U50\nBM+5,5 P2,14 C16', 'chip').png);
  assertSameRegions(await picture(page), native.pixels, [{y0: 0, y1: H}]);
  await closePage(page);
});

test('a point picked on the picture goes into the editor at the caret', async () => {
  const page = await openPage();
  const run = await setEditor(page, 'C14 BM');
  await untilPromptAfter(page, run).catch(() => {});
  await withView(page, (view) => { view.focus(); view.dispatch({selection: {anchor: view.state.doc.length}}); });
  const r = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
  const spot = (x, y) => [r.left + (x + 0.5) * r.width / 640, r.top + (y + 0.5) * r.height / 350];
  // Shift+click: the screen's point, and the editor keeps the keyboard.
  await page.keyboard.down('Shift');
  await page.mouse.click(...spot(200, 150));
  await page.keyboard.up('Shift');
  assert.equal(await editorText(page), 'C14 BM200,150');
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains('cm-content')), true);
  // Pick mode, for a touch screen: the next click (tap) picks.
  await page.keyboard.type(' M');
  await page.click('#pick');
  assert.equal(await page.$eval('#pick', (b) => b.getAttribute('aria-pressed')), 'true');
  await page.mouse.click(...spot(320, 250));
  assert.equal(await editorText(page), 'C14 BM200,150 M320,250');
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains('cm-content')), true,
               'the editor keeps the keyboard');
  assert.equal(await page.$eval('#pick', (b) => b.getAttribute('aria-pressed')), 'false');
  await untilPromptAfter(page, run);
  const native = await decode(page, nativeScriptSnapshot('C14 BM200,150 M320,250', 'picked').png);
  assertSameRegions(await picture(page), native.pixels, [{y0: 0, y1: H}]);
  await closePage(page);
});

test('nothing replaces the text for good: Examples, Open script and the address undo with Ctrl+Z', async () => {
  const page = await openPage();
  await setEditor(page, 'C4 R30');
  // An example: the list names it; Ctrl+Z brings the text back, and redo the example.
  await page.select('#examples', 'house.pwk');
  // (The editor's lines end with LF, whatever the file's end.)
  const house = fs.readFileSync(new URL('../../examples/house.pwk', import.meta.url), 'latin1').replace(/\r\n?/g, '\n');
  await until(page, async (p) => (await editorText(p)) === house, 5000);
  assert.equal(await page.$eval('#examples', (s) => s.value), 'house.pwk');
  await withView(page, (view) => view.focus());
  await ctrlKey(page, 'z');
  assert.equal(await editorText(page), 'C4 R30');
  assert.equal(await page.$eval('#examples', (s) => s.value), '', 'the list no longer names it');
  await ctrlKey(page, 'y');
  assert.equal(await editorText(page), house);
  // A changed address, then Open script: each one undo step.
  await page.evaluate(() => { location.hash = '#script=U10'; });
  await until(page, async (p) => (await editorText(p)) === 'U10');
  const file = path.join(scratch, 'undo.pwk');
  fs.writeFileSync(file, 'D20\n');
  await (await page.$('#file')).uploadFile(file);
  await until(page, async (p) => (await editorText(p)) === 'D20\n');
  await withView(page, (view) => view.focus());
  await ctrlKey(page, 'z');
  assert.equal(await editorText(page), 'U10');
  await ctrlKey(page, 'z');
  assert.equal(await editorText(page), house);
  // A file opened runs afresh, even when the editor holds its text already.
  await (await page.$('#file')).uploadFile(file);
  await until(page, async (p) => (await editorText(p)) === 'D20\n');
  const runs = await page.$eval('#status', (e) => Number(e.dataset.run));
  await (await page.$('#file')).uploadFile(file);
  await until(page, (p) => p.$eval('#status', (e, r) => Number(e.dataset.run) > r, runs), 3000);
  await closePage(page);
});

test('a line returned at the prompt is one undo step, and undo and redo start only the runs needed', async () => {
  const page = await openPage();
  const first = await setEditor(page, 'C4 BM100,100 R50\n');
  await untilPromptAfter(page, first);
  await page.click('#screen');
  const typed = await page.$eval('#status', (e) => Number(e.dataset.run));
  await typeLine(page, 'D30 L50');
  await until(page, async (p) => (await editorText(p)) === 'C4 BM100,100 R50\nD30 L50\n');
  await sleep(300);
  assert.equal(await page.$eval('#status', (e) => Number(e.dataset.run)), typed, 'the picture is the text\'s: no run');
  // Ctrl+Z takes the whole line back: one run, of the text without it.
  await withView(page, (view) => view.focus());
  await ctrlKey(page, 'z');
  assert.equal(await editorText(page), 'C4 BM100,100 R50\n');
  await untilPromptAfter(page, typed);
  await sleep(300);
  assert.equal(await page.$eval('#status', (e) => Number(e.dataset.run)), typed + 1, 'one run');
  let native = await decode(page, nativeScriptSnapshot('C4 BM100,100 R50\n', 'undone').png);
  assertSameRegions(await picture(page), native.pixels, [{y0: 0, y1: H}]);
  // Redo brings it back, with one run of it.
  await ctrlKey(page, 'y');
  assert.equal(await editorText(page), 'C4 BM100,100 R50\nD30 L50\n');
  await untilPromptAfter(page, typed + 1);
  await sleep(300);
  assert.equal(await page.$eval('#status', (e) => Number(e.dataset.run)), typed + 2, 'one run');
  native = await decode(page, nativeScriptSnapshot('C4 BM100,100 R50\nD30 L50\n', 'redone').png);
  assertSameRegions(await picture(page), native.pixels, [{y0: 0, y1: H}]);
  await closePage(page);
});

test('the text is kept in the browser: a reload brings it back; the address wins and offers it', async () => {
  const page = await openPage();
  await setEditor(page, 'C2 BM50,100 R80');
  await sleep(1500);  // kept once it has been still a moment
  await page.reload();
  await editorReady(page);
  await until(page, async (p) => (await editorText(p)) === 'C2 BM50,100 R80', 5000);
  // A link's script wins; the kept text is one click away, and under it in the history.
  await page.goto('about:blank');
  await page.goto(url + 'index.html#script=U5');
  await editorReady(page);
  await until(page, async (p) => (await editorText(p)) === 'U5', 5000);
  assert.match(await page.$eval('#message', (e) => e.textContent), /text kept from before/);
  await withView(page, (view) => view.focus());
  await ctrlKey(page, 'z');
  assert.equal(await editorText(page), 'C2 BM50,100 R80');
  await ctrlKey(page, 'y');
  await page.click('#message button');
  assert.equal(await editorText(page), 'C2 BM50,100 R80');
  await closePage(page);
});

test('two tabs never overwrite each other\'s kept text without saying so', async () => {
  const first = await openPage();
  await setEditor(first, 'U1');
  await sleep(1500);
  const second = await openPage('', {context: first.context});
  await second.bringToFront();
  await editorReady(second);
  await until(second, async (p) => (await editorText(p)) === 'U1', 5000);
  await setEditor(second, 'D2');
  await sleep(1500);
  // The first tab changes its text: it asks before it replaces the second tab's.
  await first.bringToFront();
  await setEditor(first, 'L3');
  await until(first, async (p) => /Another tab has kept its text/.test(await p.$eval('#message', (e) => e.textContent)), 5000);
  assert.equal(await first.evaluate(() => localStorage.getItem('plotwhisk.text')), 'D2');
  const buttons = await first.$$eval('#message button', (b) => b.map((e) => e.textContent));
  assert.deepEqual(buttons, ['Keep this tab\'s text', 'Open the other tab\'s text']);
  await first.click('#message button:first-of-type');
  assert.equal(await first.evaluate(() => localStorage.getItem('plotwhisk.text')), 'L3');
  await second.close();
  await closePage(first);
});

test('storage full or refused is said; a text over the size limit is refused and the text stays', async () => {
  const page = await openPage();
  await page.evaluate(() => {
    Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };
  });
  await setEditor(page, 'R10');
  await until(page, async (p) => /not kept in this browser: the browser's storage for this page is full/
    .test(await p.$eval('#message', (e) => e.textContent)), 5000);
  // 8,000,001 characters: over the limit the README gives.
  const big = path.join(scratch, 'big.pwk');
  fs.writeFileSync(big, 'U1 D1 U1 D1\n'.repeat(666667).slice(0, 8000001));
  await (await page.$('#file')).uploadFile(big);
  await until(page, async (p) => /big\.pwk" refused, the editor keeps its text: it has 8,000,001 characters/
    .test(await p.$eval('#message', (e) => e.textContent)), 10000);
  assert.equal(await editorText(page), 'R10');
  await closePage(page);
});

test('keys: Ctrl+S saves the script; Escape then Tab leaves the editor', async () => {
  const page = await openPage();
  await setEditor(page, 'C3 R20');
  await withView(page, (view) => view.focus());
  const dir = path.join(scratch, 'ctrl-s');
  fs.mkdirSync(dir, {recursive: true});
  await allowDownloads(page, dir);
  await ctrlKey(page, 's');
  const file = path.join(dir, 'plotwhisk.pwk');
  await until(page, () => fs.existsSync(file) && !fs.existsSync(file + '.crdownload'), 10000);
  await sleep(100);
  assert.equal(fs.readFileSync(file, 'latin1'), 'C3 R20');
  // Tab types a Tab in the editor; Escape, then Tab, moves the focus on.
  await ctrlKey(page, 'End');
  await page.keyboard.press('Tab');
  assert.equal(await editorText(page), 'C3 R20\t');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.querySelector('.cm-content') === document.activeElement), false);
  assert.equal(await editorText(page), 'C3 R20\t');
  await closePage(page);
});

// --- The page's defects, each found as a new user ---

test('while a script\'s help page waits for a key, the status says so', async () => {
  const page = await openPage('#script=' + encodeURIComponent('U10\nhelp\nR10'));
  await until(page, async (p) => (await statusOf(p)) === 'waiting for a key', 5000);
  await sleep(300);
  assert.equal(await statusOf(page), 'waiting for a key', 'not "drawing"');
  for (let k = 0; k < 6; ++k) {
    await page.keyboard.press('Enter');
    await sleep(150);
  }
  await until(page, async (p) => (await statusOf(p)) === 'at the prompt', 5000);
  await closePage(page);
});

test('an input method\'s text goes to the prompt while the picture has the keyboard', async () => {
  const page = await openPage();
  const run = await setEditor(page, 'BU70 E60\nF60');
  await untilPromptAfter(page, run);
  await withView(page, (view) => { view.focus(); view.dispatch({selection: {anchor: 2}}); });
  await page.click('#screen');
  const cdp = await page.createCDPSession();
  await cdp.send('Input.insertText', {text: 'R30'});
  await page.keyboard.press('Enter');
  // The line reached the prompt and joined the text as its own line; line 1 is as it was.
  await until(page, async (p) => (await editorText(p)) === 'BU70 E60\nF60\nR30\n', 5000);
  await closePage(page);
});

test('a phone: a tap on the picture gives it the keyboard, and soft-keyboard text reaches the prompt', async () => {
  const page = await openPage('', {viewport: PHONE});
  await toPrompt(page);
  await editorReady(page);
  await page.tap('.cm-content');
  await page.tap('#screen');
  // The picture's keyboard is a text field, which a phone shows its keyboard for.
  assert.deepEqual(await page.evaluate(() => [document.activeElement.id, document.activeElement.tagName]),
                   ['keys', 'TEXTAREA']);
  const cdp = await page.createCDPSession();
  await cdp.send('Input.insertText', {text: 'C14 R40'});
  await cdp.send('Input.insertText', {text: '\n'});
  await until(page, async (p) => (await editorText(p)) === 'C14 R40\n', 5000);
  await closePage(page);
});

test('the keyboard notice says who has the keys, also after a control took them', async () => {
  const page = await openPage();
  await editorReady(page);
  const notice = () => page.$eval('#nokeys', (b) => [getComputedStyle(b).visibility, b.textContent]);
  await page.click('.cm-content');
  assert.deepEqual(await notice(), ['visible', 'Keys go to the editor: click the picture to type at its prompt']);
  await page.click('#save-script');
  assert.deepEqual(await notice(), ['visible', 'The picture has no keyboard: click it to type at its prompt']);
  // The notice keeps its room when hidden: the picture does not move.
  const before = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
  await page.click('#nokeys');
  assert.equal((await notice())[0], 'hidden');
  assert.deepEqual(await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON()), before);
  await closePage(page);
});

test('a small screen scrolls to the message and the Commands; a soft keyboard leaves the message in view', async () => {
  const page = await openPage('#script=' + encodeURIComponent('R5 Q7'), {viewport: {...PHONE, height: 500}});
  await until(page, async (p) => (await p.$eval('#mark', (e) => e.textContent)) !== '', 5000);
  // Nothing lies over anything else: the picture, the controls and the editor one below the other.
  const boxes = await page.evaluate(() => ['#stage', '#info', '#bar', '#editor', '#mark'].map((s) =>
    [s, document.querySelector(s).getBoundingClientRect().toJSON()]));
  for (let k = 1; k < boxes.length; ++k) {
    const [name, box] = boxes[k], [above, prior] = boxes[k - 1];
    assert.ok(box.top >= prior.bottom - 1, `${name} (${box.top}) below ${above} (${prior.bottom})`);
  }
  // Scrolled as a person scrolls (the wheel), down to the end of the page.
  for (let k = 0; k < 5; ++k) {
    await page.mouse.move(195, 100);
    await page.mouse.wheel({deltaY: 400});
    await sleep(100);
  }
  for (const selector of ['#mark', '#reference summary']) {
    const r = await page.$eval(selector, (e) => e.getBoundingClientRect().toJSON());
    assert.ok(r.top >= 0 && r.bottom <= 500 + 1 && r.height > 0, `${selector} reached: ${JSON.stringify(r)}`);
  }
  // A keyboard over the lower half: the visual viewport shrinks (here by zooming in), and
  // the message stands at its foot.
  await page.$eval('.cm-content', (e) => e.focus());
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setPageScaleFactor', {pageScaleFactor: 2});
  await sleep(300);
  const seen = await page.evaluate(() => {
    const vv = visualViewport, r = document.getElementById('mark').getBoundingClientRect();
    return {top: r.top, bottom: r.bottom, from: vv.offsetTop, to: vv.offsetTop + vv.height};
  });
  assert.ok(seen.top >= seen.from - 1 && seen.bottom <= seen.to + 1, `the message in view: ${JSON.stringify(seen)}`);
  await closePage(page);
});

test('the address follows a line typed at the prompt at once', async () => {
  const page = await openPage();
  await toPrompt(page);
  await typeLine(page, 'R20');
  // The text "R20\n" compressed, as `plotwhisk --link -` writes it after its "#".
  const linked = spawnSync(nativeProgram, ['--link', '-', '--link-base', 'https://example.org/'],
                           {input: 'R20\n', encoding: 'utf8'}).stdout.trim().slice('https://example.org/'.length);
  assert.match(linked, /^#z=/);
  const took = await until(page, async (p) => (await p.evaluate(() => location.hash)) === linked, 3000);
  assert.ok(took < 500, `the address followed after ${took} ms`);
  await closePage(page);
});

test('Save PNG writes the bytes that --snapshot writes', async () => {
  const text = 'C14 BM100,100 R200 D100 L200 U100\nBM+10,10 P3,14\nTA30 S8 C2 R20\n';
  const page = await openPage('#script=' + encodeURIComponent(text));
  await until(page, async (p) => (await statusOf(p)) === 'at the prompt', 5000);
  const web = await savePng(page, 'snapshot-bytes');
  const native = nativeScriptSnapshot(text, 'snapshot-bytes').png;
  assert.ok(web.equals(native), `the page's PNG (${web.length} bytes) is the native one (${native.length} bytes)`);
  assert.equal(web[25], 3, 'indexed colour');
  assert.ok(same((await decode(page, web)).pixels, await picture(page)), 'the picture on the screen');
  await closePage(page);
});
