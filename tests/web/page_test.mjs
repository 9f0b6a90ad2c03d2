// The web page in headless Chromium, driven with real key events through the DevTools
// protocol. Usage: node page_test.mjs URL NATIVE_PLOTWHISK SCRATCH_DIR
// The page must be served at URL; NATIVE_PLOTWHISK draws the same lines headless for the
// pixel comparison.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';
import {
  BANNER, H, HIT_ANY_KEY, PROMPT_ROW, REPORT, VIEWPORT, W, assertSameRegions, band, browser, closePage, ctrl,
  decode, decodeGif, download, editorReady, editorText, lit, nativeProgram, nativeScriptSnapshot, nativeSnapshot,
  openPage, picture, same, savePng, scratch, setEditor, sleep, statusOf, toPrompt, typeLine, until,
  untilPromptAfter, url, withView, pasteIntoEditor, typeTimed,
} from './page_lib.mjs';

test('typed lines: Save PNG gives the pixels of the native snapshot', async () => {
  const lines = ['TA30 L100 U50', 'C2 BM100,100 R40 D40 L40 U40 BM110,110 P2,2', 'S8 BM400,150 C14 E5 F5 G5 H5'];
  const page = await openPage();
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys',
               'the picture has the keyboard from the start');
  await toPrompt(page);
  // Tab is the program's key: the browser does not move the focus with it.
  await page.keyboard.press('Tab');
  await page.keyboard.press('Backspace');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
  for (const line of lines) await typeLine(page, line);
  await sleep(300);
  const web = await decode(page, await savePng(page, 'lines'));
  assert.equal(web.width, 640);
  assert.equal(web.height, 350);
  // The native run ends with "exit", which leaves the banner and the viewport as they are.
  const native = await decode(page, nativeSnapshot([...lines, 'exit'], 'lines'));
  assert.ok(lit(band(web.pixels, VIEWPORT)) > 1000, 'the drawing is in the picture');
  assertSameRegions(web.pixels, native.pixels, [BANNER, VIEWPORT]);
  // The screen shows the same pixels as the saved file.
  assert.ok(same(await picture(page), web.pixels));
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('start-up pause: ends after five seconds, or at once on a key', async () => {
  const page = await openPage();
  const hint = band(await picture(page), PROMPT_ROW);
  assert.ok(lit(hint) > 0, 'the hint is shown during the pause');
  assert.equal(await statusOf(page), 'start-up pause');
  const start = Date.now();
  await until(page, async (p) => !same(band(await picture(p), PROMPT_ROW), hint), 9000);
  const elapsed = Date.now() - start;
  assert.ok(elapsed > 3500 && elapsed < 7000, `pause ended after ${elapsed} ms`);
  await closePage(page);

  const keyed = await openPage();
  const keyedHint = band(await picture(keyed), PROMPT_ROW);
  await keyed.keyboard.press('x');
  const took = await until(keyed, async (p) => !same(band(await picture(p), PROMPT_ROW), keyedHint), 2000);
  assert.ok(took < 1500, `the key ended the pause after ${took} ms`);
  // The key stays for the next line: Enter runs "x", which the language rejects.
  await keyed.keyboard.press('Enter');
  await sleep(500);  // keys in the report's first 0.2 s are thrown away
  await keyed.keyboard.press('Space');
  await until(keyed, async (p) => (await statusOf(p)).startsWith('ended with status 255'), 10000);
  await closePage(keyed);
});

test('help pages: one page per key, then the prompt as the native program leaves it', async () => {
  const page = await openPage();
  await toPrompt(page);
  await typeLine(page, 'L100');
  await typeLine(page, 'help');
  await sleep(200);
  const pages = [band(await picture(page), VIEWPORT)];
  for (let k = 1; k < 6; ++k) {
    await page.keyboard.press('Enter');
    await until(page, async (p) => !same(band(await picture(p), VIEWPORT), pages[pages.length - 1]), 10000);
    pages.push(band(await picture(page), VIEWPORT));
  }
  for (const shown of pages) assert.ok(lit(shown) > 2000, 'a page of help text');
  await page.keyboard.press('Enter');  // past the sixth page
  await sleep(300);
  const web = await picture(page);
  const native = await decode(page, nativeSnapshot(['L100', 'help', 'exit'], 'help'));
  assertSameRegions(web, native.pixels, [BANNER, VIEWPORT]);
  assert.equal(await statusOf(page), 'at the prompt');
  await closePage(page);
});

test('error: report, key wait, then the status line; Start again starts afresh', async () => {
  const page = await openPage();
  await toPrompt(page);
  await typeLine(page, 'Z');
  await sleep(1000);
  // The typed line joined the empty editor as its line 1: the error is marked there.
  assert.equal(await statusOf(page), 'waiting for a key: error 5, Illegal function call, line 1, column 1',
               'waits for a key after the report');
  await page.keyboard.press('Space');
  await until(page, async (p) => (await statusOf(p)) ===
              'ended with status 255: error 5, Illegal function call, line 1, column 1', 10000);
  const web = await picture(page);
  // The native run has its input redirected, so it shows the report on row 7 but no key
  // wait: the rows down to the report are the same, and only the page asks for the key.
  const native = await decode(page, nativeSnapshot(['Z'], 'error'));
  assertSameRegions(web, native.pixels, [BANNER, PROMPT_ROW, REPORT]);
  assert.ok(lit(band(native.pixels, REPORT)) > 0, 'the report is on row 7');
  assert.ok(lit(band(web, HIT_ANY_KEY)) > lit(band(native.pixels, HIT_ANY_KEY)),
            '"Hit any key to return to system" below the report');
  assert.equal(await page.$eval('#restart', (b) => b.disabled), false);
  assert.equal(await editorText(page), 'Z\n');
  assert.equal(await page.$eval('#mark', (e) => e.textContent), 'line 1, column 1: Illegal function call');
  // Start again runs the editor's text afresh, and a message from before goes.
  await page.evaluate(() => { document.getElementById('message').textContent = 'old news'; });
  await page.click('#restart');
  await until(page, async (p) => (await statusOf(p)).startsWith('drawing') ||
              (await statusOf(p)) === 'waiting for a key: error 5, Illegal function call, line 1, column 1', 10000);
  assert.equal(await page.$eval('#message', (e) => e.textContent), '');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys',
               'the keyboard goes back to the picture');
  await closePage(page);
});

test('Ctrl+C and Ctrl+Break: *Break* after the line, then status 0', async () => {
  for (const key of ['c', 'Pause']) {
    const page = await openPage();
    await toPrompt(page);
    await page.keyboard.type('U10');
    await sleep(200);
    // Columns 14 to 19 of row 5 hold "Break*" afterwards and nothing before (the caret
    // stands in column 13).
    const breakCells = (pixels) => band(pixels, PROMPT_ROW).filter((_, i) => i % W >= 104 && i % W < 152);
    assert.equal(lit(breakCells(await picture(page))), 0);
    await ctrl(page, key);
    await until(page, async (p) => lit(breakCells(await picture(p))) > 0, 10000);
    await sleep(500);
    assert.equal(await statusOf(page), 'waiting for a key: break');
    await page.keyboard.press('Enter');
    await until(page, async (p) => (await statusOf(p)) === 'ended with status 0: break', 10000);
    await closePage(page);
  }
});

test('Ctrl+Num Lock pauses at the prompt; the key that ends the pause is swallowed', async () => {
  const page = await openPage();
  await toPrompt(page);
  await ctrl(page, 'NumLock');
  await page.keyboard.press('x');  // ends the pause; "xU10" would be refused
  await typeLine(page, 'U10');
  await sleep(500);
  assert.equal(await statusOf(page), 'at the prompt');
  const native = await decode(page, nativeSnapshot(['U10', 'exit'], 'pause'));
  assertSameRegions(await picture(page), native.pixels, [BANNER, VIEWPORT]);
  await closePage(page);
});

test('idle at the prompt: under 2 % of the main thread', async () => {
  const page = await openPage();
  await toPrompt(page);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async () => {
    const {metrics} = await cdp.send('Performance.getMetrics');
    const get = (name) => metrics.find((m) => m.name === name).value;
    return {busy: get('TaskDuration'), at: get('Timestamp')};
  };
  const first = await metric();
  await sleep(5000);
  const last = await metric();
  const share = (last.busy - first.busy) / (last.at - first.at);
  assert.ok(share < 0.02, `main thread busy ${(share * 100).toFixed(2)} % of the time`);
  await closePage(page);
});

test('the picture stays 4:3 and fits as the window changes size', async () => {
  const page = await openPage();
  for (const [width, height] of [[800, 600], [1920, 1080], [500, 900]]) {
    await page.setViewport({width, height});
    await sleep(200);
    const box = await page.evaluate(() => {
      const c = document.getElementById('screen'), s = document.getElementById('stage');
      const r = c.getBoundingClientRect();
      return {w: r.width, h: r.height, sw: s.clientWidth, sh: s.clientHeight, cw: c.width, ch: c.height};
    });
    assert.ok(Math.abs(box.w * 3 - box.h * 4) <= 4, `${width}x${height}: ${box.w}x${box.h}`);
    // (The stage's box may have a fraction of a pixel that clientWidth rounds.)
    assert.ok(box.w <= box.sw + 1 && box.h <= box.sh + 1, 'fits the stage');
    assert.ok(Math.abs(box.w - box.sw) <= 1 || Math.abs(box.h - box.sh) <= 1,
              'as large as the stage allows');
    assert.equal(box.cw % 640, 0);
    assert.equal(box.ch % 350, 0);
    assert.ok(box.cw >= box.w && box.ch >= box.h, 'pre-scaled at least to the shown size');
  }
  // A message that wraps the controls onto more lines: the picture is laid out again and
  // stays whole in the window, below the controls.
  await page.setViewport({width: 1280, height: 800});
  await page.evaluate(() => { document.getElementById('message').textContent = 'a long message '.repeat(40); });
  await sleep(300);
  const wrapped = await page.evaluate(() => ({
    bar: document.getElementById('bar').getBoundingClientRect().bottom,
    screen: document.getElementById('screen').getBoundingClientRect().toJSON(),
  }));
  assert.ok(wrapped.bar > 100, 'the controls take several lines');
  assert.ok(wrapped.screen.top >= wrapped.bar - 1 && wrapped.screen.bottom <= 800 + 1,
            `the picture whole below them: ${JSON.stringify(wrapped)}`);
  await closePage(page);
});

test('a script in the address is typed at load; a bad address or file is refused', async () => {
  const lines = ['C4 BM200,200 R50 U50 L50 D50 BM210,190 P4,4'];
  const page = await openPage('#script=' + encodeURIComponent(lines.join('\r')));
  // The first typed key ends the start-up pause; the line is drawn at once.
  await sleep(1500);
  const native = await decode(page, nativeSnapshot([...lines, 'exit'], 'link'));
  assertSameRegions(await picture(page), native.pixels, [BANNER, VIEWPORT]);
  await closePage(page);

  const refused = await openPage('#script=L10%0AU%2');
  await sleep(300);
  const text = await refused.$eval('#message', (e) => e.textContent);
  assert.match(text, /refused.*line 2, column 2/);
  await sleep(6000);  // past the start-up pause: no script key ended it
  assert.equal(lit(band(await picture(refused), VIEWPORT).filter((_, i) => {
    const x = i % W, y = Math.floor(i / W);
    return x > 2 && x < 637 && y > 1 && y < 278;  // inside the frame
  })), 0, 'nothing ran');

  // Open script…: a file that cannot be typed is refused the same way; the program runs on.
  const bad = path.join(scratch, 'bad.pwk');
  fs.writeFileSync(bad, Buffer.from('U10\r\nL\x01\r\n', 'latin1'));
  const before = await picture(refused);
  await (await refused.$('#file')).uploadFile(bad);
  await until(refused, async (p) => (await p.$eval('#message', (e) => e.textContent)) !== text, 3000);
  assert.match(await refused.$eval('#message', (e) => e.textContent),
               /bad\.pwk.*refused.*line 2, column 2/);
  await sleep(300);
  assert.ok(same(await picture(refused), before), 'nothing of it typed');
  assert.equal(await statusOf(refused), 'at the prompt');
  assert.equal(await editorText(refused), '', 'the editor keeps its text');
  await closePage(refused);
});

// A GIF decoded by the browser: each frame as the whole screen (0xRRGGBB pixels), and its
// duration in milliseconds.
test('Save GIF: the native --gif file of the editor\'s text, frame for frame', async () => {
  // Lines, turns, a fill, the help pages and an error, as a script in the address, which
  // loads into the editor.
  const lines = ['C14 R40', 'TA120 R40', 'TA240 R40', '', 'TA0 C2 BM300,150 R60 D40 L60 U40',
                 'BM+5,5 P4,2', 'help', 'A1 C11 U30', 'U10 Q'];
  const page = await openPage('#script=' + encodeURIComponent(lines.join('\n')));
  await until(page, (p) => p.$eval('#save-gif', (e) => !e.disabled), 3000);
  const web = await download(page, '#save-gif', 'gif', 'plotwhisk.gif');

  // The native program with the same text as a script, standard output on the null device.
  const script = path.join(scratch, 'gif.pwk');
  fs.writeFileSync(script, lines.join('\n') + '\n');
  const nativeFile = path.join(scratch, 'native.gif');
  spawnSync(nativeProgram, ['--headless', '--gif', nativeFile, script],
            {stdio: ['ignore', 'ignore', 'ignore']});
  const native = fs.readFileSync(nativeFile);
  // One encoder (giflib, built for the page from the same source package) on both sides.
  assert.ok(web.equals(native), `the page's GIF (${web.length} bytes) is not the native one ` +
            `(${native.length} bytes)`);

  // Decoded by the browser: the start-up screen, the 8 lines before the error less the empty
  // one, and the end, a tenth of a second each and two seconds on the last.
  const webFrames = await decodeGif(page, web), nativeFrames = await decodeGif(page, native);
  assert.equal(webFrames.length, 9);
  assert.deepEqual(webFrames.map((f) => f.ms), [100, 100, 100, 100, 100, 100, 100, 100, 2000]);
  webFrames.forEach((f, i) => {
    assert.equal(f.width, 640);
    assert.ok(same(f.pixels, nativeFrames[i].pixels), `frame ${i} differs`);
    assert.deepEqual(f.ms, nativeFrames[i].ms);
  });
  assert.ok(lit(band(webFrames[8].pixels, REPORT)) > 100, 'the last frame shows the report');
  // A text that cannot be typed makes no GIF, and says where; the button comes back.
  await setEditor(page, 'C2 U10 \u20ac');
  await page.click('#save-gif');
  await until(page, async (p) => (await p.$eval('#message', (e) => e.textContent))
    .startsWith('No GIF: the text cannot be typed (line 1, column 8: character U+20AC'), 3000);
  assert.equal(await page.$eval('#save-gif', (e) => e.disabled), false);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('keys pressed while a script is typed come after its last line', async () => {
  // 200,000 lines, each filling the viewport with the other colour, take about a second to
  // type: a key pressed then arrives in the middle of them. A last line of its own fills the
  // viewport with colour 4, which no line before it draws.
  const lines = [];
  for (let k = 0; k < 200000; ++k) lines.push(k % 2 ? 'P2,5' : 'P1,5');
  lines.push('P4,5');
  const insideFrame = (pixels) => band(pixels, VIEWPORT).filter((_, i) => {
    const x = i % W, y = Math.floor(i / W);
    return x > 2 && x < 637 && y > 1 && y < 278;
  });
  const lastLineDrawn = (pixels) => insideFrame(pixels).every((p) => p === 0xAA0000);
  const page = await openPage('#script=' + encodeURIComponent(lines.join('\r')));
  // The page slowed down four times, so that the typing lasts long enough for a key to go in
  // surely while it runs: once the fills are seen.
  await page.emulateCPUThrottling(4);
  const centre = () => page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(320 * c.width / 640, 210 * c.height / 350, 1, 1).data;
    return (d[0] << 16) | (d[1] << 8) | d[2];
  });
  const typing = async () => [0x0000AA, 0x00AA00].includes(await centre());
  await until(page, typing, 15000);
  await page.keyboard.press('q');
  assert.ok(await typing(), 'the key came while the script was typed');
  await page.emulateCPUThrottling(null);
  // The last line drawn, or the report of a line with the q in it (white on black).
  const reported = (pixels) => band(pixels, REPORT).some((p) => p === 0xFFFFFF);
  // The script's end: the prompt, or the key wait after a rejected line.
  await until(page, async (p) => /^(at the prompt|waiting for a key)/.test(await statusOf(p)), 60000);
  await sleep(300);
  const shown = await picture(page);
  assert.ok(!reported(shown) && lastLineDrawn(shown), 'the script drew to its end: no line rejected');
  assert.equal(await statusOf(page), 'at the prompt');
  // The prompt holds the q alone: "Command> q" as the native program shows the line "q",
  // then the caret (column 11) and nothing more.
  const native = await decode(page, nativeSnapshot(['q'], 'held-key'));
  const cells = (pixels, x0, x1) => band(pixels, PROMPT_ROW).filter((_, i) => i % W >= x0 && i % W < x1);
  assert.ok(same(cells(shown, 0, 80), cells(native.pixels, 0, 80)), '"Command> q" on the prompt row');
  assert.equal(lit(cells(shown, 88, W)), 0, 'nothing after the caret');
  // Rubbed out, the q leaves an empty line: "exit" then ends the run with status 0.
  await page.keyboard.press('Backspace');
  await typeLine(page, 'exit');
  await until(page, async (p) => (await statusOf(p)) === 'ended with status 0: exit', 10000);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('editing runs afresh: ten scripts give the pixels of the native snapshot', async () => {
  const examples = ['house.pwk', 'palette.pwk', 'star.pwk', 'tour.pwk'].map(
    (name) => fs.readFileSync(new URL('../../examples/' + name, import.meta.url), 'latin1'));
  const scripts = [
    ...examples,
    'TA30 L100 U50\nC2 BM100,100 R40 D40 L40 U40 BM110,110 P2,2\nS8 BM400,150 C14 E5 F5 G5 H5\n',
    // A turn by quarters keeps the shape: A1 U10 goes 14 left.
    'C3 BM300,200 A1 U10 A2 U10 A3 U10 A0 U10\nS12 A1 NU10 NR10 NE10 A0\n',
    // Absolute moves far off the screen are clipped to the drawing area.
    'C12 M10,-5 M700,400 BM-100,200 M900,200\nC16 BM0,0 M639,349\n',
    // A turned chain of short moves keeps its sub-pixel carries.
    'C10 BM100,300 TA7 R3 R3 R3 R3 R3 R3 R3 R3 TA-33 U4 U4 U4 U4 U4 U4\nTA0 S2 BM500,320 E40 F40 G40 H40\n',
    // A fill of the whole drawing area, then one inside a closed figure.
    'BM320,200 P1,5\nC14 BM250,150 R80 D60 L80 U60 BM260,160 P6,14\nC-1 BM10,80 R20\n',
    // Tabs become blanks at the prompt; a blank line draws nothing.
    'C13\tBM50,300\tR100\n\nNU30 ND30 C256 R5\n',
  ];
  assert.equal(scripts.length, 10);
  const page = await openPage();
  for (const [k, script] of scripts.entries()) {
    const run = await setEditor(page, script);
    await untilPromptAfter(page, run);
    const web = await picture(page);
    const native = await decode(page, nativeScriptSnapshot(script, 'fresh' + k).png);
    assert.ok(lit(band(web, VIEWPORT)) > 500, `script ${k}: something is drawn`);
    assertSameRegions(web, native.pixels, [{y0: 0, y1: H}]);
  }
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('errors and untypeable text are marked at their line and column', async () => {
  const page = await openPage();
  // The README's example: "R5 Q7" is rejected at column 4, the Q; the native program
  // names the same line and column on standard error.
  const text = 'U10\nR5 Q7\n';
  await setEditor(page, text);
  await until(page, async (p) => (await statusOf(p)).startsWith('waiting for a key: error 5'));
  const native = nativeScriptSnapshot(text, 'rejected');
  assert.match(native.stderr, /rejected\.pwk:2:4: Illegal function call/);
  assert.equal(await statusOf(page), 'waiting for a key: error 5, Illegal function call, line 2, column 4');
  assert.equal(await page.$eval('#mark', (e) => e.textContent), 'line 2, column 4: Illegal function call');
  // The editor marks the Q of line 2, with the message in the gutter's marker.
  await until(page, async (p) => (await p.$$eval('.cm-lintRange-error', (e) => e.map((n) =>
    n.closest('.cm-line').textContent + '|' + n.textContent))).join() === 'R5 Q7|Q', 3000);
  assert.equal(await page.$$eval('.cm-gutter-lint .cm-lint-marker-error', (m) => m.length), 1);
  // A Tab is one character of the text, though the prompt gets it as blanks: R1 and 20 Tabs
  // take the prompt's line to 160, and the Q is the 23rd character of the text's line.
  const tabbed = 'R1' + '\t'.repeat(20) + 'QQQ';
  await setEditor(page, tabbed);
  await until(page, async (p) => (await p.$eval('#mark', (e) => e.textContent)) ===
              'line 1, column 23: Illegal function call');
  assert.match(nativeScriptSnapshot(tabbed, 'tabbed').stderr, /tabbed\.pwk:1:23: Illegal function call/);
  assert.equal(await statusOf(page), 'waiting for a key: error 5, Illegal function call, line 1, column 23');
  await until(page, async (p) => (await p.$$eval('.cm-lintRange-error', (e) => e.map((n) => n.textContent))).join() === 'Q',
              3000);
  // A line of 256 characters, a character the code page lacks: marked, and nothing runs.
  for (const [bad, where] of [['U1\n' + 'R'.repeat(256), 'line 2, column 256: line longer than 255'],
                              ['C2 U10 \u20ac', 'line 1, column 8: character U+20AC']]) {
    const before = await picture(page);
    await setEditor(page, bad);
    await sleep(500);
    assert.ok((await page.$eval('#mark', (e) => e.textContent)).startsWith(where), where);
    assert.equal(await statusOf(page), 'not run: the text cannot be typed');
    assert.ok(same(await picture(page), before), 'the picture is left as it was');
  }
  await closePage(page);
});

test('a line returned at the prompt joins the editor; its text run again gives the same pixels', async () => {
  const page = await openPage();
  const run = await setEditor(page, 'C4 BM100,100 R50');
  await untilPromptAfter(page, run);
  await page.click('#screen');
  const runs = await page.$eval('#status', (e) => e.dataset.run);
  await typeLine(page, 'D30 L50 BM110,110 P4,4');
  await typeLine(page, '');
  await until(page, async (p) => (await editorText(p)) === 'C4 BM100,100 R50\nD30 L50 BM110,110 P4,4\n\n');
  await sleep(300);
  assert.equal(await page.$eval('#status', (e) => e.dataset.run), runs, 'no new run');
  const typed = await picture(page);
  const again = await page.$eval('#status', (e) => Number(e.dataset.run));
  await page.click('#restart');
  await untilPromptAfter(page, again);
  assert.ok(same(await picture(page), typed), 'the same pixels from the editor\'s text');
  // "exit" ends the run but stays out of the text, which would end every later run at once.
  await typeLine(page, 'exit');
  await until(page, async (p) => (await statusOf(p)) === 'ended with status 0: exit');
  assert.equal(await editorText(page), 'C4 BM100,100 R50\nD30 L50 BM110,110 P4,4\n\n');
  await closePage(page);
});

test('the address follows the editor, and a changed address loads', async () => {
  const page = await openPage();
  await setEditor(page, 'C14 M+10,-5 P1,2\n\u00e9%#');
  // The address carries the text's code-page bytes compressed, as --link writes them (é is
  // byte 0x82).
  const bytes = path.join(scratch, 'follow.pwk');
  fs.writeFileSync(bytes, Buffer.concat([Buffer.from('C14 M+10,-5 P1,2\n'), Buffer.from([0x82]), Buffer.from('%#')]));
  const linked = spawnSync(nativeProgram, ['--link', bytes, '--link-base', 'https://example.org/'], {encoding: 'utf8'})
    .stdout.trim().slice('https://example.org/'.length);
  assert.match(linked, /^#z=/);
  await until(page, async (p) => (await p.evaluate(() => location.hash)) === linked, 3000);
  // Shared, the address gives the same text: é, and an older address's byte 0x82 too.
  for (const [hash, text] of [['#script=C14%20M+10,-5%20P1,2%0A%C3%A9%25%23', 'C14 M+10,-5 P1,2\n\u00e9%#'],
                              ['#script=R1%20%82', 'R1 \u00e9']]) {
    const shared = await openPage(hash);
    assert.equal(await editorText(shared), text, hash);
    await shared.close();
  }
  // UTF-8 and a lone byte in one address is neither form: a message, never other characters.
  const mixed = await openPage('#script=R1%20%C3%A9%82');
  await until(mixed, async (p) => /line 1, column 5: the address mixes UTF-8/.test(
      await p.$eval('#message', (e) => e.textContent)), 3000);
  await mixed.close();
  const run = await page.$eval('#status', (e) => Number(e.dataset.run));
  const lines = 'C4 BM200,200 R50 U50 L50 D50 BM210,190 P4,4';
  await page.evaluate((h) => { location.hash = h; }, '#script=' + encodeURIComponent(lines));
  await untilPromptAfter(page, run);
  assert.equal(await editorText(page), lines);
  const native = await decode(page, nativeScriptSnapshot(lines, 'hashchange').png);
  assertSameRegions(await picture(page), native.pixels, [{y0: 0, y1: H}]);
  // A text too long for an address: said, with Save script offered; the address lets go.
  // (Compressed, a text of random characters stays about as long as it is.)
  let random = '';
  for (let i = 0; i < 3000000; ++i) random += i % 200 === 199 ? '\n' : String.fromCharCode(32 + Math.floor(Math.random() * 95));
  await setEditor(page, random);
  await until(page, async (p) => /too long for an address/.test(await p.$eval('#message', (e) => e.textContent)), 5000);
  assert.equal(await page.$eval('#message button', (b) => b.textContent), 'Save script');
  assert.equal(await page.evaluate(() => location.hash), '');
  await closePage(page);
});

test('a text of megabytes: keys typed into it show at once, and the last run is the final text\'s', async () => {
  // 420,000 lines (5 MB) pasted, then "R99" typed at its end. Each key shows in the editor
  // (the frame after it is drawn) well within a quarter of a second, where the old text
  // field took 1 to 3 s: the editor lays out only the lines in view, colours only those,
  // and a change of a long text only stops the run going and sets a timer (the text runs
  // after a quiet time). tools/measure-web.sh gives the figure (about 10 to 30 ms here).
  const pasted = 'U1 D1 U1 D1\n'.repeat(420000) + 'C14 BM100,200 ';
  const page = await openPage();
  await pasteIntoEditor(page, pasted);
  await until(page, async (p) => (await withView(p, (view) => view.state.doc.length)) === pasted.length, 20000);
  const times = await typeTimed(page, ['R', '9', '9']);
  assert.ok(Math.max(...times.shown) < 250, `keys shown after ${times.shown.map(Math.round).join(', ')} ms`);
  assert.ok(Math.max(...times.handled) < 50, `keys handled in ${times.handled.map(Math.round).join(', ')} ms`);
  assert.ok((await editorText(page)) === pasted + 'R99', 'the text is the pasted text and the keys');
  // The run that ends at the prompt draws R99, not R9 or R: the native picture of the text.
  await until(page, async (p) => (await statusOf(p)) === 'at the prompt', 60000);
  const native = await decode(page, nativeScriptSnapshot(pasted + 'R99', 'megabytes').png);
  assertSameRegions(await picture(page), native.pixels, [{y0: 0, y1: H}]);
  assert.deepEqual(page.errors, []);
  await closePage(page);
});

test('Save script and Open script round-trip the text', async () => {
  const page = await openPage();
  // (é is no command: the third line is rejected, which does not matter to the file.)
  const text = 'C2\tBM100,100 R40\n\nU10 \u00e9\n';
  await setEditor(page, text);
  await until(page, async (p) => (await statusOf(p)).startsWith('waiting for a key: error 5'));
  const saved = await download(page, '#save-script', 'script-save', 'plotwhisk.pwk');
  // The file holds the code-page bytes that the native program reads: é is 0x82.
  assert.deepEqual(saved, Buffer.from('C2\tBM100,100 R40\n\nU10 \x82\n', 'latin1'));
  const file = path.join(scratch, 'script-save', 'plotwhisk.pwk');
  await setEditor(page, 'U1');
  await (await page.$('#file')).uploadFile(file);
  await until(page, async (p) => (await editorText(p)) === text);
  await until(page, async (p) => (await p.$eval('#mark', (e) => e.textContent)) ===
              'line 3, column 5: Illegal function call');
  // A long file's run starts before the editor takes its text, and ends first here: the
  // mark still lands on the Q of the file's line 12001, not on the text the editor held.
  const long = path.join(scratch, 'long.pwk');
  fs.writeFileSync(long, 'R1\n'.repeat(12000) + 'U10 Q\n');
  await (await page.$('#file')).uploadFile(long);
  await until(page, async (p) => (await p.$eval('#mark', (e) => e.textContent)) ===
              'line 12001, column 5: Illegal function call');
  await withView(page, (view) => view.dispatch({selection: {anchor: view.state.doc.line(12001).from},
                                                scrollIntoView: true}));
  await until(page, async (p) => (await p.$$eval('.cm-lintRange-error', (e) => e.map((n) =>
    n.closest('.cm-line').textContent + '|' + n.textContent))).join() === 'U10 Q|Q', 3000);
  await closePage(page);
});

test('a phone: the picture at the top, full width, the editor in view; soft-keyboard text reaches it', async () => {
  const page = await openPage('', {viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                                             hasTouch: true}});
  await sleep(300);
  await editorReady(page);
  const box = await page.evaluate(() => {
    const r = (e) => e.getBoundingClientRect().toJSON();
    return {screen: r(document.getElementById('screen')), editor: r(document.querySelector('.cm-editor')),
            width: innerWidth, height: innerHeight};
  });
  assert.ok(Math.abs(box.screen.top) < 1, `the picture stands at the top: ${box.screen.top}`);
  assert.ok(Math.abs(box.screen.width - 390) <= 1, `full width: ${box.screen.width}`);
  assert.ok(Math.abs(box.screen.width * 3 - box.screen.height * 4) <= 4, '4:3');
  assert.ok(box.editor.top >= box.screen.bottom && box.editor.bottom <= box.height &&
            box.editor.height >= 100, `the editor in view: ${JSON.stringify(box.editor)}`);
  // A soft keyboard types through Input.insertText into the focused field: no key events.
  await page.tap('.cm-content');
  const run = await page.$eval('#status', (e) => Number(e.dataset.run));
  const cdp = await page.createCDPSession();
  await cdp.send('Input.insertText', {text: 'C14 BM10,80 R100 D50'});
  await untilPromptAfter(page, run);
  assert.equal(await editorText(page), 'C14 BM10,80 R100 D50');
  const native = await decode(page, nativeScriptSnapshot('C14 BM10,80 R100 D50', 'soft').png);
  assertSameRegions(await picture(page), native.pixels, [{y0: 0, y1: H}]);
  await closePage(page);
});

test('the pointer\'s screen coordinates and the pen after the last line are shown', async () => {
  const page = await openPage();
  const run = await setEditor(page, 'C4 BM100,120 TA30 S8 R10');
  await untilPromptAfter(page, run);
  const r = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
  for (const [x, y] of [[0, 0], [320, 175], [639, 349]]) {
    await page.mouse.move(r.left + (x + 0.5) * r.width / W, r.top + (y + 0.5) * r.height / H);
    assert.equal(await page.$eval('#pointer', (e) => e.textContent), `x ${x}, y ${y}`);
  }
  // A click in the editor takes the keyboard from the picture: said plainly under it, and
  // the notice gives it back.
  const noticeShown = (p) => p.$eval('#nokeys', (b) => getComputedStyle(b).visibility === 'visible');
  await editorReady(page);
  assert.equal(await noticeShown(page), false);
  await page.click('.cm-content');
  assert.equal(await noticeShown(page), true);
  await page.click('#nokeys');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
  assert.equal(await noticeShown(page), false);
  // R10 at scale 8 turned 30 degrees: 20 pixels along the turn, from (100,120).
  const shown = await page.$eval('#pen', (e) => e.textContent);
  assert.match(shown, /^pen 117,11[0-9] colour 4 scale 8 turn 30°$/);
  // The marker stands over the canvas at the pen; Save PNG has none of it.
  assert.equal(await page.$eval('#pen-marker', (m) => m.hidden), false);
  const web = await decode(page, await savePng(page, 'marker'));
  assert.ok(same(web.pixels, await picture(page)));
  await closePage(page);
});
