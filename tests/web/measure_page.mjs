// The page beside the native program on the same work, in one run. Each work is a script
// (ending with "exit") typed at the prompt: on the page through "Open script…" (into the
// editor, which runs it afresh), natively as
// a script argument of `--headless` with the null device as standard output, so both paint
// the prompt and the echo and both type the script through the same typist.
// Usage: node measure_page.mjs URL NATIVE_PLOTWHISK SCRIPT... (prints one line per script)
import {spawnSync} from 'node:child_process';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [url, nativeProgram, ...scripts] = process.argv.slice(2);
const RUNS = 3;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const args = ['--headless=new', '--disable-gpu', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--no-first-run'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args,
                                        defaultViewport: {width: 1024, height: 768}});

// Seconds from offering the script to the end of the run, on the page.
async function pageSeconds(script) {
  const page = await browser.newPage();
  await page.goto(url + 'index.html');
  await page.waitForFunction(() => Number(document.getElementById('status').dataset.run) >= 1);
  const input = await page.$('#file');
  const start = process.hrtime.bigint();
  await input.uploadFile(script);
  await page.waitForFunction(() => {
    const e = document.getElementById('status');
    return Number(e.dataset.run) >= 2 && e.textContent.startsWith('ended');
  }, {timeout: 600000, polling: 5});
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const status = await page.$eval('#status', (e) => e.textContent);
  if (status !== 'ended with status 0: exit') throw new Error(path.basename(script) + ': ' + status);
  await page.close();
  return seconds;
}

function nativeSeconds(script) {
  const start = process.hrtime.bigint();
  const run = spawnSync(nativeProgram, ['--headless', script], {stdio: ['ignore', 'ignore', 'inherit']});
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (run.status !== 0) throw new Error(path.basename(script) + ': native status ' + run.status);
  return seconds;
}

const best = (xs) => Math.min(...xs);
for (const script of scripts) {
  const web = [], native = [];
  for (let i = 0; i < RUNS; ++i) {
    native.push(nativeSeconds(script));
    web.push(await pageSeconds(script));
    await sleep(100);
  }
  const ratio = best(web) / best(native);
  console.log(`  ${path.basename(script)}: page ${best(web).toFixed(3)} s, native ` +
              `${best(native).toFixed(3)} s (best of ${RUNS}): ${ratio.toFixed(2)}x ` +
              `(${ratio <= 2 ? 'within' : 'NOT within'} 2x)`);
}
await browser.close();
