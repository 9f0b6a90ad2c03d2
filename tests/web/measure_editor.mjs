// The page's change-to-picture time: a script in the editor, then a blank typed at its end
// (a key press of the space bar), which runs the whole text afresh; the time from
// the keystroke to the run standing at the prompt after the script's last line, with its
// picture presented. Blanks are skipped by the drawing language, so every run draws the
// same picture.
// With --long=N, a text of N lines (12 bytes each) is pasted, then keys typed at its end:
// for each key, the time from the key to the frame that shows it in the editor (the target
// is 50 ms), and the longest handling of its events on the page's thread.
// Usage: node measure_editor.mjs URL [--long=N] SCRIPT... (prints one line per script)
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {pasteIntoEditor, typeTimed} from './editor_keys.mjs';

const [url, ...scripts] = process.argv.slice(2);
const RUNS = 7;

const args = ['--headless=new', '--disable-gpu', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--no-first-run'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args,
                                        defaultViewport: {width: 1280, height: 800}});

const state = (page) => page.$eval('#status', (e) => ({run: Number(e.dataset.run), text: e.textContent,
                                                       at: Number(e.dataset.at)}));
async function untilPrompt(page, run) {
  await page.waitForFunction((r) => {
    const e = document.getElementById('status');
    return Number(e.dataset.run) > r && e.textContent === 'at the prompt';
  }, {timeout: 120000, polling: 5}, run);
}

async function longText(lines) {
  // (A context of its own: no text kept by the page before is brought back.)
  const page = await (await browser.createBrowserContext()).newPage();
  await page.goto(url + 'index.html');
  await page.waitForFunction(() => Number(document.getElementById('status').dataset.run) >= 1,
                             {polling: 5});
  const text = 'U1 D1 U1 D1\n'.repeat(lines);
  const start = Date.now();
  await pasteIntoEditor(page, text);
  await page.waitForFunction((n) => document.querySelector('.cm-content').cmTile.root.view.state.doc.length === n,
                             {polling: 5, timeout: 60000}, text.length);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  const paste = Date.now() - start;
  const keys = ['U', '1', '0', ' ', 'R', '5'];
  const {shown, handled} = await typeTimed(page, keys);
  const sorted = [...shown].sort((a, b) => a - b);
  console.log(`  ${lines} lines (${(text.length / 1e6).toFixed(1)} MB): pasted and shown after ${paste} ms; ` +
              `a key to the frame that shows it: ${shown.map(Math.round).join(', ')} ms (median ` +
              `${Math.round(sorted[sorted.length >> 1])}, target 50); longest event handling ` +
              `${Math.round(Math.max(...handled))} ms`);
  await page.browserContext().close();
}

for (const script of scripts) {
  const long = /^--long=(\d+)$/.exec(script);
  if (long) {
    await longText(Number(long[1]));
    continue;
  }
  // (A last "exit" goes: the run is to stay at the prompt.)
  const text = fs.readFileSync(script, 'latin1').replace(/\r\n?/g, '\n').replace(/\n$/, '')
    .replace(/\nexit$/, '');
  // (A context of its own: no text kept by the page before is brought back.)
  const page = await (await browser.createBrowserContext()).newPage();
  await page.goto(url + 'index.html');
  await page.waitForFunction(() => Number(document.getElementById('status').dataset.run) >= 1,
                             {polling: 5});
  let before = await state(page);
  await pasteIntoEditor(page, text);
  await untilPrompt(page, before.run);
  const times = [];
  for (let i = 0; i < RUNS; ++i) {
    before = await state(page);
    const start = await page.evaluate(() => performance.now());
    await page.keyboard.press('Space');
    await untilPrompt(page, before.run);
    const after = await state(page);
    times.push(after.at - start);
  }
  const sorted = [...times].sort((a, b) => a - b);
  const lines = text.split('\n').length;
  console.log(`  ${path.basename(script)} (${lines} lines): change to picture best ` +
              `${sorted[0].toFixed(0)} ms, median ${sorted[RUNS >> 1].toFixed(0)} ms (${RUNS} changes)`);
  await page.browserContext().close();
}
await browser.close();
