// Stepping through a long drawing on the page: each script is opened (Open script…), then the
// step control is taken (its steps made: the text run once more, every step kept); then steps
// far apart are shown, forwards and backwards in turn: for each, the time from the slider's
// change to the frame that shows its picture (the target is 50 ms). Also the page's memory:
// the program's heap (WebAssembly memory only grows, so it is the peak).
// Usage: node measure_steps.mjs URL SCRIPT... (prints a few lines per script)
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [url, ...scripts] = process.argv.slice(2);
const SEEKS = 40;

const args = ['--headless=new', '--disable-gpu', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--no-first-run'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args,
                                        defaultViewport: {width: 1280, height: 800}, protocolTimeout: 600000});

const mb = (bytes) => (bytes / 1048576).toFixed(1) + ' MiB';
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

async function settled(page, run) {
  await page.waitForFunction((r) => {
    const e = document.getElementById('status');
    return Number(e.dataset.run) > r && /^(at the prompt|ended|waiting)/.test(e.textContent);
  }, {timeout: 600000, polling: 20}, run);
}

for (const script of scripts) {
  const page = await (await browser.createBrowserContext()).newPage();
  await page.goto(url + 'index.html');
  await page.waitForFunction(() => Number(document.getElementById('status').dataset.run) >= 1, {polling: 20});
  await page.waitForFunction(() => document.querySelector('.cm-content') !== null, {polling: 20, timeout: 30000});
  const heap = () => page.evaluate(() => Module.HEAPU8.length);
  const heapBefore = await heap();
  let run = await page.$eval('#status', (e) => Number(e.dataset.run));
  const input = await page.$('#file');
  const start = Date.now();
  await input.uploadFile(script);
  await settled(page, run);
  const drawn = Date.now() - start;
  const heapDrawn = await heap();

  // The steps: made as the slider is first taken.
  const made = await page.evaluate(async () => {
    const slider = document.getElementById('step');
    const t = performance.now();
    slider.dispatchEvent(new Event('focus'));
    await new Promise((resolve) => {
      const poll = () => (Number(slider.max) > 1 ? resolve() : setTimeout(poll, 1));
      poll();
    });
    return {ms: performance.now() - t, commands: Number(slider.max) - 1};
  });
  const heapStepped = await heap();

  // Steps far apart, forwards and backwards in turn: from the slider's change to the frame.
  const times = await page.evaluate(async (seeks) => {
    const slider = document.getElementById('step');
    const n = Number(slider.max) - 1;
    const out = [];
    let at = 1;
    for (let i = 0; i < seeks; ++i) {
      // Forwards by about a third of the way, then back by about a quarter, and so on.
      at = i % 2 === 0 ? 1 + (at + Math.floor(n / 3) + i * 7919) % n : Math.max(1, at - Math.floor(n / 4));
      const t = performance.now();
      slider.value = String(at);
      slider.dispatchEvent(new Event('input'));
      await new Promise((r) => requestAnimationFrame(() => r()));
      out.push(performance.now() - t);
    }
    return out;
  }, SEEKS);

  console.log(`  ${path.basename(script)} (${(fs.statSync(script).size / 1e6).toFixed(1)} MB): drawn in ` +
              `${drawn} ms; its steps made in ${Math.round(made.ms)} ms (${made.commands} commands)`);
  console.log(`    a step to its frame, ${SEEKS} steps far apart, forwards and backwards: median ` +
              `${median(times).toFixed(1)} ms, longest ${Math.max(...times).toFixed(1)} ms (target 50)`);
  console.log(`    the program's memory: ${mb(heapBefore)} at the start, ${mb(heapDrawn)} once drawn, ` +
              `${mb(heapStepped)} with its steps`);
  await page.browserContext().close();
}
await browser.close();
