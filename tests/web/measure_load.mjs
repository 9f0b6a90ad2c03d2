// The page's load: from the start of the navigation to the first picture of a link (the
// link's script drawn and presented: the run's first report of its state), and to the
// editor, for each site given (the current build, and another to compare, such as an
// older one). Each site is loaded afresh RUNS times, with an empty cache.
// Usage: node measure_load.mjs SCRIPT_FILE URL... (prints one line per site)
import fs from 'node:fs';
import puppeteer from 'puppeteer-core';

const [scriptFile, ...sites] = process.argv.slice(2);
const RUNS = 15;
const link = '#script=' + encodeURIComponent(fs.readFileSync(scriptFile, 'latin1').replace(/\r\n?/g, '\n'));

const args = ['--headless=new', '--disable-gpu', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--no-first-run'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args,
                                        defaultViewport: {width: 1280, height: 800}});

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
async function load(site) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  await page.goto(site + 'index.html' + link);
  await page.waitForFunction(() => {
    const e = document.getElementById('status');
    return Number(e.dataset.run) >= 1 && e.textContent === 'at the prompt';
  }, {polling: 5, timeout: 30000});
  const picture = await page.$eval('#status', (e) => Number(e.dataset.at));
  // The editor: the code editor's content in the page (the old page's text field at once).
  const ready = await page.waitForFunction(() => {
    if (document.querySelector('.cm-content') || document.getElementById('script')) return performance.now();
    return false;
  }, {polling: 5, timeout: 30000});
  const editor = await ready.jsonValue();
  await context.close();
  return {picture, editor};
}
// The sites in turn, so that the machine's load falls on each alike.
const times = sites.map(() => ({picture: [], editor: []}));
for (let i = 0; i < RUNS; ++i) {
  for (const [k, site] of sites.entries()) {
    const {picture, editor} = await load(site);
    times[k].picture.push(picture);
    times[k].editor.push(editor);
  }
}
for (const [k, site] of sites.entries()) {
  const {picture, editor} = times[k];
  console.log(`  ${site}: the link's first picture after ${median(picture).toFixed(0)} ms (median of ${RUNS}, ` +
              `best ${Math.min(...picture).toFixed(0)}); its editor after ${median(editor).toFixed(0)} ms`);
}
await browser.close();
