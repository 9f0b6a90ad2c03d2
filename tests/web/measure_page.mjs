// The page beside the native program on the same work, in one run. Each work is a script
// (ending with "exit"):
//  - run: on the page through "Open script…" (into the editor, which runs it afresh), from
//    the file's arrival in the page (its input's change event) to the status line's
//    "ended", both read on the page's clock, so the driver's own round trips are not
//    counted; the first run of a freshly loaded page, and the same file opened again in
//    that page. Natively as a script argument of `--headless` with the null device as
//    standard output (so both paint the prompt and the echo and both type the script
//    through the same typist), from launch to exit.
//  - Save GIF: from the click on the page to the file handed to the browser's download,
//    beside `--headless --gif FILE SCRIPT` from launch to exit; the two files must be the
//    same bytes.
// With --before=URL a second page (another build) is measured in the same run, its loads
// taken in turns with the first's, so that the machine's load falls on both alike.
// Usage: node measure_page.mjs URL NATIVE_PLOTWHISK [--before=URL] SCRIPT...
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const args = process.argv.slice(2);
const before = args.find((a) => a.startsWith('--before='))?.slice('--before='.length);
const [url, nativeProgram, ...scripts] = args.filter((a) => !a.startsWith('--before='));
const RUNS = 5;
const TARGET = 1.5;  // the page at most 1.5 times the native program
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'plotwhisk-measure-'));

const browserArgs = ['--headless=new', '--disable-gpu', '--disable-background-networking',
                     '--disable-component-update', '--disable-sync', '--no-first-run'];
if (process.getuid && process.getuid() === 0) browserArgs.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
                                        args: browserArgs,
                                        defaultViewport: {width: 1024, height: 768}});

const ended = (page, run) => page.waitForFunction((r) => {
  const e = document.getElementById('status');
  return Number(e.dataset.run) >= r && e.textContent.startsWith('ended');
}, {timeout: 600000, polling: 5}, run);

// Opens `script` through the page's file input; seconds on the page's clock from the file's
// arrival to the run's end.
async function openAndRun(page, script, run) {
  await page.evaluate(() => {
    window.measuredArrival = undefined;
    document.getElementById('file').addEventListener(
        'change', () => { window.measuredArrival = performance.now(); }, {capture: true, once: true});
  });
  await (await page.$('#file')).uploadFile(script);
  await ended(page, run);
  const {arrival, end, status} = await page.$eval('#status', (e) => ({
    arrival: window.measuredArrival, end: Number(e.dataset.at), status: e.textContent}));
  if (status !== 'ended with status 0: exit') throw new Error(path.basename(script) + ': ' + status);
  return (end - arrival) / 1000;
}

// Seconds from the click on Save GIF to the file handed to the download, and the file.
async function saveGif(page, name, context) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir, {recursive: true});
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir,
                                                  browserContextId: context.id});
  await page.evaluate(() => {
    window.measuredGif = {};
    document.getElementById('save-gif').addEventListener(
        'click', () => { window.measuredGif.click = performance.now(); }, {capture: true, once: true});
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (this.download === 'plotwhisk.gif') window.measuredGif.saved = performance.now();
      return click.call(this);
    };
  });
  await page.click('#save-gif');
  const file = path.join(dir, 'plotwhisk.gif');
  const deadline = Date.now() + 600000;
  while (!(fs.existsSync(file) && !fs.existsSync(file + '.crdownload'))) {
    if (Date.now() > deadline) throw new Error('Save GIF: no file');
    await sleep(10);
  }
  const times = await page.evaluate(() => window.measuredGif);
  return {seconds: (times.saved - times.click) / 1000, bytes: fs.readFileSync(file)};
}

// One fresh page: the first run, the same file again, then Save GIF.
async function pageRound(base, script, name) {
  // (A context of its own: no text kept by the page before is brought back.)
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(base + 'index.html');
  await page.waitForFunction(() => {
    const e = document.getElementById('status');
    return Number(e.dataset.run) >= 1 && e.textContent === 'at the prompt';
  }, {polling: 5});
  await sleep(200);  // the page settled, as a person finds it
  const first = await openAndRun(page, script, 2);
  const again = await openAndRun(page, script, 3);
  const gif = await saveGif(page, name, context);
  await context.close();
  return {first, again, gif};
}

function nativeSeconds(argv) {
  const start = process.hrtime.bigint();
  const run = spawnSync(nativeProgram, argv, {stdio: ['ignore', 'ignore', 'inherit']});
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (run.status !== 0) throw new Error(argv.join(' ') + ': native status ' + run.status);
  return seconds;
}

const best = (xs) => Math.min(...xs);
const ms = (s) => (s * 1000).toFixed(1) + ' ms';
const verdict = (ratio) => `${ratio.toFixed(2)}x (${ratio <= TARGET ? 'within' : 'NOT within'} ${TARGET}x)`;
const pages = before ? [['after', url], ['before', before]] : [['page', url]];

for (const script of scripts) {
  const name = path.basename(script);
  const nativeGif = path.join(scratch, name + '.gif');
  const native = {run: [], gif: []};
  const web = Object.fromEntries(pages.map(([label]) => [label, {first: [], again: [], gif: []}]));
  for (let i = 0; i < RUNS; ++i) {
    native.run.push(nativeSeconds(['--headless', script]));
    native.gif.push(nativeSeconds(['--headless', '--gif', nativeGif, script]));
    for (const [label, base] of pages) {
      const round = await pageRound(base, script, `${label}-${name}-${i}`);
      if (!round.gif.bytes.equals(fs.readFileSync(nativeGif)))
        throw new Error(`${name}: the ${label} page's GIF is not the native --gif file`);
      web[label].first.push(round.first);
      web[label].again.push(round.again);
      web[label].gif.push(round.gif.seconds);
    }
  }
  console.log(`  ${name} (best of ${RUNS}): native run ${ms(best(native.run))}, --gif ${ms(best(native.gif))}`);
  for (const [label] of pages) {
    const w = web[label];
    console.log(`    ${label.padEnd(6)} run in a fresh page ${ms(best(w.first))}: ` +
                `${verdict(best(w.first) / best(native.run))}; opened again ${ms(best(w.again))}: ` +
                `${(best(w.again) / best(native.run)).toFixed(2)}x; Save GIF ${ms(best(w.gif))}: ` +
                `${verdict(best(w.gif) / best(native.gif))}`);
  }
}
await browser.close();
fs.rmSync(scratch, {recursive: true, force: true});
