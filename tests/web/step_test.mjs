// Stepping through a run on the page, against the native program: the picture at every
// step is the snapshot of the script cut after that command; the hints say what each
// command did; the pixel finder names the command behind a pixel; the overlay lights the
// pixels of a command that still show, and Save PNG does not see it.
// Usage: node step_test.mjs URL NATIVE_PLOTWHISK SCRATCH_DIR
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {
  VIEWPORT, W, band, closePage, decode, nativeScriptSnapshot, openPage, picture, savePng, setEditor, sleep,
  until, withView,
} from './page_lib.mjs';

// The report of the error stands on text rows 7 and 8 (y 84 to 111), its key wait's words
// on row 9: inside the viewport.
const REPORT_ROWS = {y0: 84, y1: 126};

// The document position of line `n`, character `ch` (from 0), on the screen.
function coordsOf(page, n, ch) {
  return withView(page, (view, [n, ch]) => {
    const c = view.coordsAtPos(view.state.doc.line(n).from + ch);
    return {x: (c.left + c.right) / 2 + 1, y: (c.top + c.bottom) / 2};
  }, [n, ch]);
}

async function hoverAt(page, n, ch) {
  await page.mouse.move(5, 5);
  await until(page, (p) => p.$$eval('.cm-tooltip-hover', (t) => t.length === 0), 3000);
  const at = await coordsOf(page, n, ch);
  await page.mouse.move(at.x, at.y);
  await until(page, (p) => p.$$eval('.cm-tooltip-hover .pw-facts', (t) => t.length === 1 && t[0].textContent !== '…'), 5000);
  return page.$eval('.cm-tooltip-hover .pw-facts', (e) => e.textContent);
}

// The palette's colour index of the picture's pixel (x, y), read from the canvas.
const PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
async function colourIndexAt(page, x, y) { return PALETTE.indexOf((await picture(page))[y * W + x]); }

// Waits until the run after `run` has drawn the whole text: at the prompt, at a key wait (a
// help page, an error's), or ended.
async function untilSettledAfter(page, run) {
  await until(page, (p) => p.$eval('#status', (e, r) => Number(e.dataset.run) > r &&
    /^(at the prompt|waiting for a key|ended)/.test(e.textContent), run), 20000);
  await sleep(100);
}

const readingOf = (page) => page.$eval('#step-reading', (e) => e.textContent);
const finderOf = (page) => page.$eval('#finder', (e) => e.textContent);

// Clicks pixel (x, y) of the picture; returns what the finder says of it.
async function clickPixel(page, x, y, modifier) {
  const r = await page.$eval('#screen', (c) => { const b = c.getBoundingClientRect(); return {l: b.left, t: b.top, w: b.width, h: b.height}; });
  const before = await finderOf(page);
  if (modifier) await page.keyboard.down(modifier);
  await page.mouse.click(r.l + (x + 0.5) * r.w / 640, r.t + (y + 0.5) * r.h / 350);
  if (modifier) await page.keyboard.up(modifier);
  await until(page, async (p) => (await finderOf(p)) !== before || before.startsWith(x + ',') || before.includes(' ' + x + ',' + y + ' '), 3000)
    .catch(() => {});
  return finderOf(page);
}

test('hints: what a command did, its pen before and after; after the rejected one, not reached', async () => {
  const page = await openPage();
  const run = await setEditor(page, 'C14 BM100,150 R200\nS8 TA90 U10\nR5 A7 U1\nD10');
  await untilSettledAfter(page, run);
  // R200 from (100,150) runs 200 pixels right.
  assert.equal(await hoverAt(page, 1, 15), 'R200: pen 100,150 → 300,150, colour 14');
  assert.equal(await hoverAt(page, 1, 0), 'C14: pen at 320,210, colour 14');
  // S8 doubles the 10 units; TA90 turns the move up to the left, where 20 units are
  // 20 / 0.73046875 = 27.4 pixels: from the middle of pixel 300 to 273.1.
  assert.equal(await hoverAt(page, 2, 9), 'U10: pen 300,150 → 273,150, colour 14, scale 8, turn 90°');
  // R5 goes up the same way: 10 units are 7.3 pixels, from the middle of row 150 to 143.2.
  // A takes 0 to 3: A7 is rejected.
  assert.equal(await hoverAt(page, 3, 3), 'A7: rejected (error 5), the pen at 273,143');
  // (U1 after the A7 is text the scanner never reads: it has no hint. D10 is a command.)
  assert.equal(await hoverAt(page, 4, 0), 'not reached');
  await closePage(page);
});

// Lines, a scale and turns, a fill, a help page and a rejected line, command by command as the
// native program's scanner reads them (a B or N prefix with its move).
const SCRIPT = [
  ['C14 BM100,150 R200 D80', ['C14', 'BM100,150', 'R200', 'D80']],
  ['S8 TA30 U10 A1 E5 S4', ['S8', 'TA30', 'U10', 'A1', 'E5', 'S4']],
  ['BM150,200 P2,14 C3 TA0 NL40', ['BM150,200', 'P2,14', 'C3', 'TA0', 'NL40']],
  ['help', []],
  ['C12 M400,300 L5 Q2 U3', ['C12', 'M400,300', 'L5', 'Q']],
];

// The script cut just after command `j` of line `n` (from 0): the lines before, then the
// line up to the command's last character.
function cutAfter(n, j) {
  const lines = SCRIPT.slice(0, n).map(([text]) => text);
  const [text, commands] = SCRIPT[n];
  let end = 0;
  for (let k = 0; k <= j; ++k) end = text.indexOf(commands[k], end) + commands[k].length;
  lines.push(text.slice(0, end));
  return lines.join('\n') + '\n';
}

test('stepping: the picture at each step is the snapshot of the script cut after that command', async () => {
  const page = await openPage();
  const text = SCRIPT.map(([line]) => line).join('\n') + '\n';
  const run = await setEditor(page, text);
  // (The page's own run waits at the first help page for a key; the steps never wait.)
  await untilSettledAfter(page, run);
  const cuts = [];
  SCRIPT.forEach(([, commands], n) => commands.forEach((_, j) => cuts.push([n, j])));
  await page.focus('#step');
  await page.keyboard.press('Home');
  await until(page, async (p) => (await readingOf(p)).startsWith('Step 1 of ' + cuts.length), 3000);
  for (let i = 0; i < cuts.length; ++i) {
    if (i > 0) await page.keyboard.press('ArrowRight');
    await until(page, async (p) => (await readingOf(p)).startsWith(`Step ${i + 1} of`), 3000);
    const [n, j] = cuts[i];
    const native = await decode(page, nativeScriptSnapshot(cutAfter(n, j), 'cut-' + i).png);
    const web = await picture(page);
    const rejected = i === cuts.length - 1;
    // At the rejected Q the screen is as it stood before its report: the cut script's
    // snapshot has the report on rows 7 to 9, the rest of the viewport is the same.
    const rows = rejected ? [{y0: VIEWPORT.y0, y1: REPORT_ROWS.y0}, {y0: REPORT_ROWS.y1, y1: VIEWPORT.y1}] : [VIEWPORT];
    for (const region of rows) {
      const a = band(web, region), b = band(native.pixels, region);
      const differing = a.filter((p, k) => p !== b[k]).length;
      assert.equal(differing, 0, `step ${i + 1} (${SCRIPT[n][1][j]}), rows ${region.y0}-${region.y1 - 1}: ${differing} pixels differ`);
    }
    if (rejected) assert.match(await readingOf(page), /Q rejected \(error 5\): the steps end here, line 5, column 17$/);
  }
  // The pen marker stands on the pen as it was: after NL40 (step 15), back at (150,200).
  await page.keyboard.press('Home');
  for (let i = 1; i < 15; ++i) await page.keyboard.press('ArrowRight');
  await until(page, async (p) => (await readingOf(p)).startsWith('Step 15 of'), 3000);
  assert.match(await page.$eval('#pen', (e) => e.textContent), /^pen 150,200 colour 3 scale 4 turn 0°$/);
  // (The command is lit in the editor just after the picture has shown.)
  await until(page, (p) => p.$$eval('#editor .pw-step', (e) => e.length === 1 && e[0].textContent === 'NL40'), 3000);
  // A whole line: Ctrl+→ from NL40 (the end of line 3) goes to the end of line 5's steps (the
  // help line has none), Ctrl+← back to the end of line 2 (S4, step 10).
  await page.keyboard.down('Control');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.up('Control');
  await until(page, async (p) => (await readingOf(p)).startsWith(`Step ${cuts.length} of`), 3000);
  await page.keyboard.down('Control');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.up('Control');
  await until(page, async (p) => (await readingOf(p)).startsWith('Step 10 of'), 3000);
  // Editing keeps the step on its command: R200 becomes R180 before it, S4 stays step 10,
  // and the picture is the new text's cut there.
  await withView(page, (view) => {
    const at = view.state.doc.line(1).from + 'C14 BM100,150 R'.length;
    view.dispatch({changes: {from: at, to: at + 3, insert: '180'}, userEvent: 'input.type'});
  });
  SCRIPT[0][0] = 'C14 BM100,150 R180 D80';
  SCRIPT[0][1][2] = 'R180';
  await until(page, async (p) => (await readingOf(p)).startsWith('Step 10 of') &&
    (await p.$eval('#editor .pw-step', (e) => e.textContent)) === 'S4', 3000);
  await sleep(200);
  const edited = await decode(page, nativeScriptSnapshot(cutAfter(1, 5), 'cut-edited').png);
  assert.deepEqual(band(await picture(page), VIEWPORT), band(edited.pixels, VIEWPORT));
  // The end of the slider is the run's own picture: the edited text's, waiting at its first
  // help page, which Save PNG writes.
  await page.keyboard.press('End');
  await until(page, async (p) => /^The end: the run stopped at the rejected command/.test(await readingOf(p)), 3000);
  const own = await decode(page, await savePng(page, 'step-end'));
  assert.deepEqual(await picture(page), own.pixels);
  assert.ok(band(own.pixels, VIEWPORT).some((p, k) => p !== band(edited.pixels, VIEWPORT)[k]), 'the help page shows');
  await closePage(page);
});

test('a text that cannot be typed has no steps, and stepping goes on once it can', async () => {
  const page = await openPage();
  await untilSettledAfter(page, await setEditor(page, 'C14 R20\nD20\n'));
  await page.focus('#step');
  await page.keyboard.press('Home');
  await until(page, async (p) => (await readingOf(p)).startsWith('Step 1 of 3: C14'), 3000);
  await setEditor(page, 'C14 R20\nD20 \u20ac\n');  // the euro sign is in no code page 437 key
  await until(page, async (p) => (await readingOf(p)) === 'No steps: the text cannot be typed', 3000);
  await page.focus('#step');
  await page.keyboard.press('ArrowRight');
  await setEditor(page, 'C14 R20\nD20 L5\n');
  await page.focus('#step');
  await page.keyboard.press('End');
  await until(page, async (p) => (await readingOf(p)) === 'The end: the run\'s picture, after 4 commands', 3000);
  await closePage(page);
});

// Ten pixels of a picture whose commands' geometry is known:
//   line 1: R100 from (100,100) to (200,100) in colour 14;
//   line 2: D40 from (150,80) to (150,120) in colour 2, crossing it at (150,100);
//   line 3: a box in colour 4, R40 (300,150)-(340,150), D40 to (340,190), L40 to (300,190),
//           U40 back to (300,150): each side starts on the corner the one before ended on,
//           in the same colour, so the corner stays the earlier side's;
//   line 4: P1,4 from (320,170) fills the box's inside in colour 1.
const FINDER_TEXT = 'C14 BM100,100 R100\nC2 BM150,80 D40\nC4 BM300,150 R40 D40 L40 U40\nBM320,170 P1,4\n';
const FINDER_CASES = [
  [120, 100, 'R100 on line 1, column 15 drew 120,100 in colour 14'],
  [150, 100, 'D40 on line 2, column 13 drew 150,100 in colour 2'],  // the later line wins
  [150, 118, 'D40 on line 2, column 13 drew 150,118 in colour 2'],
  [300, 160, 'U40 on line 3, column 26 drew 300,160 in colour 4'],
  [300, 190, 'L40 on line 3, column 22 drew 300,190 in colour 4'],  // U40 painted it 4 again: no change
  [300, 150, 'R40 on line 3, column 14 drew 300,150 in colour 4'],  // U40's last pixel, already 4
  [340, 170, 'D40 on line 3, column 18 drew 340,170 in colour 4'],
  [320, 170, 'P1,4 on line 4, column 11 drew 320,170 in colour 1'],
  [1, 200, '1,200 in colour 5 is the frame'],
  [0, 200, '0,200 in colour 0 is as the screen began: no step painted it'],
];

test('the pixel finder names the command behind ten pixels, and the console\'s text', async () => {
  const page = await openPage();
  const run = await setEditor(page, FINDER_TEXT);
  await untilSettledAfter(page, run);
  for (const [x, y, said] of FINDER_CASES) assert.equal(await clickPixel(page, x, y), said, `(${x},${y})`);
  // A click selects the command in the editor.
  await clickPixel(page, 320, 170);
  assert.equal(await withView(page, (view) => view.state.sliceDoc(view.state.selection.main.from, view.state.selection.main.to)), 'P1,4');
  // A rejected line: its report stands on row 7 (y 84 to 97), its key wait's words below it.
  await untilSettledAfter(page, await setEditor(page, FINDER_TEXT + 'Q\n'));
  const pixels = await picture(page);
  const reportAt = (y0, y1) => {  // the first lit pixel inside the frame, left of the drawing
    const i = band(pixels, {y0, y1}).findIndex((p, k) => k % W > 1 && k % W < 100 && p !== 0);
    return [i % W, y0 + Math.floor(i / W)];
  };
  const [rx, ry] = reportAt(84, 98);
  assert.equal(await clickPixel(page, rx, ry), `${rx},${ry} in colour ${await colourIndexAt(page, rx, ry)} is the error report`);
  const [wx, wy] = reportAt(98, 126);
  // The key wait after the report is the page's run's own: headless, and so in the steps,
  // there is no keyboard to wait for.
  assert.equal(await clickPixel(page, wx, wy), `${wx},${wy} came after the text's steps: the run's own (a key wait, or keys typed at the prompt)`);
  // With Alt held, the pointer over a pixel is enough.
  const r = await page.$eval('#screen', (c) => { const b = c.getBoundingClientRect(); return {l: b.left, t: b.top, w: b.width, h: b.height}; });
  await page.keyboard.down('Alt');
  await page.mouse.move(r.l + 130.5 * r.w / 640, r.t + 100.5 * r.h / 350);
  await page.keyboard.up('Alt');
  await until(page, async (p) => (await finderOf(p)) === 'R100 on line 1, column 15 drew 130,100 in colour 14', 3000);
  await closePage(page);
});

test('the pixel finder: a fill that an echo stopped is the fill\'s, the echo\'s glyphs the echo\'s', async () => {
  const page = await openPage();
  // Line 1 runs past column 71 of the prompt's row: its characters 72 on are echoed on row 6
  // (y 70 to 83), over the frame and the top of the viewport, in colour 4. Line 2 fills from
  // (20,76) in colour 9 up to colour 4: the glyphs stop it, the rest of the viewport fills.
  // (The line's characters 73 to 80 stand in cells 2 to 9 of row 6: x 8 to 79.)
  const run = await setEditor(page, 'C1' + ' '.repeat(70) + 'C4C4C4C4\nBM200,76 P9,4\n');
  await untilSettledAfter(page, run);
  assert.equal(await clickPixel(page, 200, 76), 'P9,4 on line 2, column 10 drew 200,76 in colour 9');
  const pixels = await picture(page);
  const glyph = band(pixels, {y0: 71, y1: 84}).findIndex((p) => p === 0xAA0000);  // colour 4
  assert.ok(glyph >= 0, 'the echo stands on row 6');
  const gx = glyph % W, gy = 71 + Math.floor(glyph / W);
  assert.equal(await clickPixel(page, gx, gy), `${gx},${gy} in colour 4 is the echo of line 1`);
  await closePage(page);
});

// The overlay canvas's lit pixels: offsets y * 640 + x.
function overlayPixels(page) {
  return page.evaluate(() => {
    const c = document.getElementById('overlay');
    if (c.hidden) return [];
    const px = c.getContext('2d').getImageData(0, 0, 640, 350).data;
    const out = [];
    for (let i = 0; i < 640 * 350; ++i) if (px[i * 4 + 3] > 0) out.push(i);
    return out;
  });
}

test('the overlay lights exactly the caret command\'s pixels that still show; Save PNG is unchanged', async () => {
  const page = await openPage();
  const run = await setEditor(page, FINDER_TEXT + 'C4 BM100,120 R100\nC5 BM100,120 R100\n');
  await untilSettledAfter(page, run);
  const plain = await savePng(page, 'overlay-off');
  // The caret on R100 of line 1: its 101 pixels but (150,100), which D40 took.
  await withView(page, (view) => { view.focus(); view.dispatch({selection: {anchor: view.state.doc.line(1).from + 16}}); });
  await until(page, async (p) => (await p.$eval('#lit', (e) => e.textContent)) === 'R100: 100 pixels lit of the 101 it set', 3000);
  const expected = [];
  for (let x = 100; x <= 200; ++x) if (x !== 150) expected.push(100 * 640 + x);
  assert.deepEqual(await overlayPixels(page), expected);
  // The overlay is not in the picture: Save PNG writes the same bytes with it shown.
  const lit = await savePng(page, 'overlay-on');
  assert.ok(lit.equals(plain), 'Save PNG is the same file with the overlay on');
  assert.ok(!(await picture(page)).includes(0xFF9900), 'the canvas of the picture holds no overlay colour');
  // Line 5's R100 in colour 4 is all painted over by line 6's in colour 5.
  await withView(page, (view) => { view.focus(); view.dispatch({selection: {anchor: view.state.doc.line(5).from + 14}}); });
  await until(page, async (p) => (await p.$eval('#lit', (e) => e.textContent)) === 'R100: all 101 pixels it set are painted over', 3000);
  assert.deepEqual(await overlayPixels(page), []);
  // At a step, the overlay is the command's pixels as of that step: at line 5's R100 (the
  // 17th of the 20 commands: 3, 3, 6, 2 on the lines before) nothing has painted over them.
  await page.focus('#step');
  await page.keyboard.press('Home');
  for (let i = 1; i < 17; ++i) await page.keyboard.press('ArrowRight');
  await until(page, async (p) => (await readingOf(p)).startsWith('Step 17 of 20: R100, line 5'), 3000);
  await until(page, async (p) => (await p.$eval('#lit', (e) => e.textContent)) === 'R100: 101 pixels lit', 3000);
  const row = [];
  for (let x = 100; x <= 200; ++x) row.push(120 * 640 + x);
  assert.deepEqual(await overlayPixels(page), row);
  await closePage(page);
});
