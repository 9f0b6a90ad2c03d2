// What the page's tests share: the browser, a page of the built site, its picture read back
// pixel for pixel, keys typed as a person types them, the editor's text, downloads, and the
// native program's snapshots of the same lines to compare with.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before} from 'node:test';
import puppeteer from 'puppeteer-core';

export const [url, nativeProgram, scratch] = process.argv.slice(2);
export const W = 640, H = 350;
// Text rows are 14 pixels high: row 5 (the hint, then the prompt) is y 56 to 69; the
// banner is rows 1 to 4; the framed viewport and its frame are y 70 to 349.
// The report of an error stands on row 7 (y 84 to 97), the key wait's words below it.
export const BANNER = {y0: 0, y1: 56}, PROMPT_ROW = {y0: 56, y1: 70}, VIEWPORT = {y0: 70, y1: 350};
export const REPORT = {y0: 70, y1: 98}, HIT_ANY_KEY = {y0: 98, y1: 126};
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export let browser;
before(async () => {
  const args = ['--headless=new', '--disable-gpu', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args,
                                    defaultViewport: {width: 1024, height: 768}});
});
after(async () => { if (browser) await browser.close(); });

// A page in a browser context of its own (its own storage: a kept text of another test is
// not there); `options.viewport` sets its size before it loads, `options.context` reuses a
// context (a second tab, a reload).
export async function openPage(hash = '', options = {}) {
  const context = options.context || await browser.createBrowserContext();
  const page = await context.newPage();
  if (options.viewport) await page.setViewport(options.viewport);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  // (CodeMirror reports a crashed extension on the console, and goes on without it.)
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.errors = errors;
  await page.goto(url + 'index.html' + hash);
  // Polled on a timer: animation frames may not come while a script is typed.
  await page.waitForFunction(() => Number(document.getElementById('status').dataset.run) >= 1,
                             {timeout: 15000, polling: 50});
  page.context = context;
  return page;
}

// Closes the page and its context, once it is clear that nothing went wrong in it (no
// uncaught error, nothing on the console's error stream).
export async function closePage(page) {
  assert.deepEqual(page.errors, [], 'no errors in the page');
  await page.close();
  if (page.context !== browser.defaultBrowserContext()) await page.context.close().catch(() => {});
}

// Waits until the code editor has taken over the text (it loads after the first picture).
export async function editorReady(page) {
  await page.waitForFunction(() => document.querySelector('.cm-editor .cm-content') !== null,
                             {timeout: 15000, polling: 50});
}

export async function statusOf(page) { return page.$eval('#status', (e) => e.textContent); }

// The picture as the program drew it: the screen canvas holds it pre-scaled by whole
// numbers without smoothing, so one pixel of each block is the plane's pixel.
export async function picture(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const sx = c.width / 640, sy = c.height / 350;
    const px = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const out = new Array(640 * 350);
    for (let y = 0; y < 350; ++y)
      for (let x = 0; x < 640; ++x) {
        const i = ((y * sy) * c.width + x * sx) * 4;
        out[y * 640 + x] = (px[i] << 16) | (px[i + 1] << 8) | px[i + 2];
      }
    return out;
  });
  return data;
}

export const band = (pixels, {y0, y1}) => pixels.slice(y0 * W, y1 * W);
export const lit = (pixels) => pixels.filter((p) => p !== 0).length;
export const same = (a, b) => a.length === b.length && a.every((p, i) => p === b[i]);

// Types text as a person would: Shift held for the characters that need it on the US layout.
export async function typeLine(page, text) {
  for (const ch of text) {
    const shifted = /[A-Z!@#$%^&*()_+{}|:"<>?~]/.test(ch);
    if (shifted) await page.keyboard.down('Shift');
    await page.keyboard.press(ch);
    if (shifted) await page.keyboard.up('Shift');
  }
  await page.keyboard.press('Enter');
}

export async function ctrl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

// Waits until `probe(page)` is true; returns the milliseconds it took.
export async function until(page, probe, timeoutMs = 8000) {
  const start = Date.now();
  while (!(await probe(page))) {
    if (Date.now() - start > timeoutMs) throw new Error('timed out after ' + timeoutMs + ' ms');
    await sleep(50);
  }
  return Date.now() - start;
}

// Ends the start-up pause with a key that types nothing (Shift) and waits for the prompt.
export async function toPrompt(page) {
  const hint = band(await picture(page), PROMPT_ROW);
  await page.keyboard.press('Shift');
  await until(page, async (p) => !same(band(await picture(p), PROMPT_ROW), hint));
}

// The native program's snapshot of the same lines (CR-ended standard input; standard
// output to the null device, which is the console, so text is drawn as on the page).
export function nativeSnapshot(lines, name) {
  const file = path.join(scratch, name + '.png');
  const input = path.join(scratch, name + '.txt');
  fs.writeFileSync(input, lines.map((l) => l + '\r').join(''));
  const stdin = fs.openSync(input, 'r');
  const run = spawnSync(nativeProgram, ['--headless', '--snapshot', file],
                        {stdio: [stdin, 'ignore', 'inherit']});
  fs.closeSync(stdin);
  assert.ok(fs.existsSync(file), 'native snapshot written (status ' + run.status + ')');
  return fs.readFileSync(file);
}

// Downloads of the page go to `dir` (in its own browser context).
export async function allowDownloads(page, dir) {
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir,
                                                  ...(page.context.id ? {browserContextId: page.context.id} : {})});
}

// Presses a download control and returns the file it saved.
export async function download(page, control, name, fileName) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir, {recursive: true});
  await allowDownloads(page, dir);
  await page.click(control);
  const file = path.join(dir, fileName);
  await until(page, () => fs.existsSync(file) && !fs.existsSync(file + '.crdownload'), 30000);
  await sleep(100);
  return fs.readFileSync(file);
}

// Presses Save PNG and returns the downloaded file.
export function savePng(page, name) {
  return download(page, '#save', name, 'plotwhisk.png');
}

// Both PNGs decoded by the browser: width, height and 0xRRGGBB pixels.
export async function decode(page, png) {
  return page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = c.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const px = ctx.getImageData(0, 0, c.width, c.height).data;
    const out = [];
    for (let i = 0; i < px.length; i += 4) out.push((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return {width: c.width, height: c.height, pixels: out};
  }, png.toString('base64'));
}

export function assertSameRegions(web, native, regions) {
  for (const region of regions) {
    const a = band(web, region), b = band(native, region);
    const differing = a.filter((p, i) => p !== b[i]).length;
    assert.equal(differing, 0, `rows ${region.y0}-${region.y1 - 1}: ${differing} pixels differ`);
  }
}

export async function decodeGif(page, gif) {
  return page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const decoder = new ImageDecoder({data: bytes, type: 'image/gif'});
    await decoder.tracks.ready;
    await decoder.completed;
    const track = decoder.tracks.selectedTrack || decoder.tracks[0];
    const frames = [];
    const c = new OffscreenCanvas(640, 350);
    const ctx = c.getContext('2d');
    for (let i = 0; i < track.frameCount; ++i) {
      const {image} = await decoder.decode({frameIndex: i});
      ctx.drawImage(image, 0, 0);
      const px = ctx.getImageData(0, 0, 640, 350).data;
      const out = new Array(640 * 350);
      for (let j = 0; j < out.length; ++j)
        out[j] = (px[4 * j] << 16) | (px[4 * j + 1] << 8) | px[4 * j + 2];
      frames.push({ms: image.duration / 1000, pixels: out, width: image.displayWidth});
      image.close();
    }
    return frames;
  }, gif.toString('base64'));
}

// --- The editor: its text is the script, run afresh at every change ---

// Runs `fn(view, arg)` in the page on the code editor's view (CodeMirror's; found from its
// DOM as EditorView.findFromDOM does).
export async function withView(page, fn, arg) {
  await editorReady(page);
  return page.evaluate((source, a) => {
    const content = document.querySelector('.cm-content');
    const view = content.cmTile.root.view;
    return (0, eval)('(' + source + ')')(view, a);
  }, fn.toString(), arg);
}

// Replaces the editor's text as typing would (a user's change), and returns the run number
// before it, for untilPromptAfter.
export async function setEditor(page, text) {
  await editorReady(page);
  const run = await page.$eval('#status', (e) => Number(e.dataset.run));
  await withView(page, (view, t) => {
    view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: t}, userEvent: 'input.paste'});
  }, text);
  return run;
}
export async function untilPromptAfter(page, run, timeoutMs = 20000) {
  await until(page, async (p) => p.$eval('#status', (e, r) => Number(e.dataset.run) > r &&
                                         e.textContent === 'at the prompt', run), timeoutMs);
  await sleep(100);
}
export const editorText = (page) => withView(page, (view) => view.state.doc.toString());

// The native snapshot of a script file named on the command line, headless, with standard
// output on the null device (the console), so that it paints the typed text as the page.
export function nativeScriptSnapshot(text, name) {
  const script = path.join(scratch, name + '.pwk');
  fs.writeFileSync(script, Buffer.from(text, 'latin1'));
  const file = path.join(scratch, name + '.png');
  const run = spawnSync(nativeProgram, ['--headless', '--snapshot', file, script],
                        {stdio: ['ignore', 'ignore', 'pipe']});
  assert.ok(fs.existsSync(file), 'native snapshot written (status ' + run.status + ')');
  return {png: fs.readFileSync(file), stderr: run.stderr.toString()};
}


export {pasteIntoEditor, typeTimed} from './editor_keys.mjs';
