// Sharing a drawing from the page: #z= links and what they carry, the embed player in a
// frame of another origin, Copy embed code, PNGs that hold their script, Save SVG, and the
// page kept for use offline. A second server of the test's own (another port, so another
// origin) serves the page around an embed, and a copy of the site under a folder of its
// own for the offline visits.
// Usage: node share_test.mjs URL NATIVE_PLOTWHISK SCRATCH_DIR
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import {
  browser, closePage, ctrl, decode, download, editorReady, editorText, nativeProgram,
  nativeScriptSnapshot, openPage, picture, same, savePng, scratch, setEditor, sleep, statusOf,
  until, untilPromptAfter, url,
} from './page_lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.join(here, '../../build-web');
const TOUR = fs.readFileSync(path.join(here, '../../examples/tour.pwk'), 'latin1').replace(/\r\n/g, '\n');
// The tour's link as encodeURIComponent wrote it before links were compressed.
const OLD_TOUR_LINK = 2078;

// --- The second origin: a static server of the scratch folder ---
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
               '.png': 'image/png', '.json': 'application/json', '.webmanifest': 'application/manifest+json'};
const served = path.join(scratch, 'second');
let server, second, secondPort = 0;
// Serves the folder, on the port it had before when started again.
async function startSecond() {
  server = http.createServer((request, reply) => {
    let file = path.join(served, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (file.endsWith('/')) file += 'index.html';  // as every static host does
    if (!file.startsWith(served) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      reply.writeHead(404).end();
      return;
    }
    reply.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                          'Cache-Control': 'no-cache'});
    reply.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(secondPort, '127.0.0.1', resolve));
  secondPort = server.address().port;
  second = 'http://127.0.0.1:' + secondPort + '/';
}
// The network off for the second origin, for the page and its service worker alike.
async function stopSecond() {
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  server = null;
}
before(async () => {
  fs.mkdirSync(served, {recursive: true});
  await startSecond();
});
after(() => server && server.close());

// --- Helpers ---
const hashOf = (page) => page.evaluate(() => location.hash);
const messageOf = (page) => page.$eval('#message', (e) => e.textContent);

// The native program's link of a script's bytes, from its "#".
function nativeLink(bytes, name) {
  const file = path.join(scratch, name + '.pwk');
  fs.writeFileSync(file, bytes);
  const run = spawnSync(nativeProgram, ['--link', file, '--link-base', 'https://example.org/'], {encoding: 'utf8'});
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.trim().slice('https://example.org/'.length);
}

// The editor's text once the address has followed it: the address's "#z=..." part.
async function linkOf(page, text) {
  const before = await hashOf(page);
  await setEditor(page, text);
  await until(page, async (p) => (await hashOf(p)).startsWith('#z=') && (await hashOf(p)) !== before, 3000);
  return hashOf(page);
}

// A file given to the page as a drop of it on the page, as a person drops one.
async function dropFile(page, bytes, name, type) {
  await page.evaluate((b64, name, type) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const data = new DataTransfer();
    data.items.add(new File([bytes], name, {type}));
    document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
  }, Buffer.from(bytes).toString('base64'), name, type);
}

// The frame of `page` whose address starts with `prefix`.
async function frameOf(page, prefix) {
  await until(page, async (p) => p.frames().some((f) => f.url().startsWith(prefix)), 10000);
  return page.frames().find((f) => f.url().startsWith(prefix));
}

// The native snapshot's pixels of a script's text (as the page's picture reads them).
async function nativePixels(page, text, name) {
  return (await decode(page, nativeScriptSnapshot(text, name).png)).pixels;
}

// --- Links ---

test('a #z= link carries the text: the native link of its bytes, a third of the old length, and back', async () => {
  const page = await openPage();
  const hash = await linkOf(page, TOUR);
  await until(page, async (p) => (await statusOf(p)) === 'at the prompt', 20000);
  assert.equal(hash, nativeLink(Buffer.from(TOUR, 'latin1'), 'tour-lf'), 'the page writes what --link writes');
  // At most a third of the link that encodeURIComponent made of the tour.
  assert.ok(hash.length - 1 <= OLD_TOUR_LINK / 3, `#z= part of ${hash.length - 1} characters`);
  const web = await picture(page);
  await closePage(page);

  // Shared, the link gives the same text and the same picture (the tour's native snapshot).
  const shared = await openPage(hash);
  await until(shared, async (p) => (await statusOf(p)) === 'at the prompt', 20000);
  assert.equal(await editorText(shared), TOUR);
  assert.ok(same(await picture(shared), web), 'the same picture');
  assert.ok(same(web, await nativePixels(shared, TOUR, 'tour-link')), 'the native snapshot\'s pixels');
  await closePage(shared);
});

test('é round-trips through a link; a link that is not valid gives a message, never other characters', async () => {
  const page = await openPage();
  // é and ░ are bytes 0x82 and 0xB0 of code page 437, which the link carries as those bytes.
  const text = 'C14 R40 \u00e9\u2591\nU10\n';
  const hash = await linkOf(page, text);
  assert.equal(hash, nativeLink(Buffer.from([...'C14 R40 ', 0x82, 0xB0, ...'\nU10\n'].map(
    (c) => typeof c === 'number' ? c : c.charCodeAt(0))), 'e-acute'));
  await closePage(page);
  for (const link of [hash, '#script=C14%20R40%20%C3%A9%E2%96%91%0AU10%0A', '#script=C14%20R40%20%82%B0%0AU10%0A']) {
    const shared = await openPage(link);
    await editorReady(shared);
    assert.equal(await editorText(shared), text, link);
    await closePage(shared);
  }

  // Each refused with its reason; the editor keeps the text kept before it (here: none).
  const refused = [
    ['#z=AB*D', /not of base64url/],
    ['#z=' + hash.slice(3, 10), /cut short/],
    ['#script=R1%20%C3%A9%82', /line 1, column 5: the address mixes UTF-8/],
    ['#script=R1%20%E2%82%AC', /line 1, column 4: character U\+20AC is not in code page 437/],
  ];
  for (const [link, reason] of refused) {
    const bad = await openPage(link);
    await until(bad, async (p) => /The script in the address is refused/.test(await messageOf(p)), 3000);
    assert.match(await messageOf(bad), reason, link);
    await editorReady(bad);
    assert.equal(await editorText(bad), '', link + ': no text');
    await closePage(bad);
  }
});

// --- The embed player ---

test('an embed in a frame of another origin shows the picture alone, and leaves the keyboard to its page', async () => {
  const text = 'C14 BM100,100 R200 D100 L200 U100 BM+10,10 P3,14\nTA30 S8 C2 R20\n';
  const page = await openPage();
  const hash = await linkOf(page, text);
  await closePage(page);
  const embed = url + 'embed.html#embed&' + hash.slice(1);
  fs.writeFileSync(path.join(served, 'outer.html'),
                   '<!doctype html><input id="typed" autofocus>' +
                   `<iframe id="drawing" src="${embed.replace(/&/g, '&amp;')}" width="640" height="480" style="border:0"></iframe>` +
                   `<iframe id="small" src="${embed.replace(/&/g, '&amp;')}" width="300" height="400" style="border:0"></iframe>`);
  const outer = await (await browser.createBrowserContext()).newPage();
  await outer.goto(second + 'outer.html');
  const frame = await frameOf(outer, url + 'embed.html');
  assert.notEqual(new URL(frame.url()).origin, new URL(outer.url()).origin, 'another origin');
  await until(frame, async (f) => (await f.evaluate(() => document.getElementById('screen').width)) >= 640, 10000);
  await sleep(1500);  // the script's first key ends the start-up pause; the lines are drawn at once
  await outer.screenshot({path: path.join(scratch, 'embed-outer.png')});

  // The picture is the native snapshot's; no editor was loaded, nor any control but its own.
  assert.ok(same(await picture(frame), await nativePixels(outer, text, 'embed')), 'the native snapshot\'s pixels');
  const loaded = await frame.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
  assert.ok(!loaded.some((name) => /editor\.js|page\.js/.test(name)), 'no editor code: ' + loaded.join(' '));
  assert.equal(await frame.evaluate(() => document.querySelector('textarea, [contenteditable], .cm-editor')), null);
  // Its link opens the same script in the full page.
  assert.equal(await frame.$eval('#open', (a) => a.href), url + 'index.html' + hash);
  assert.equal(await frame.$eval('#open', (a) => a.textContent), 'Open in Plotwhisk');
  // Scaled to its frame at 4:3: the whole width of 640x480, the whole width of 300x400.
  const box = (f) => f.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {width: r.width, height: r.height};
  });
  assert.deepEqual(await box(frame), {width: 640, height: 480});
  assert.deepEqual(await box(await outer.frames().find((f) => f !== frame && f.url().startsWith(url))), {width: 300, height: 225});

  // The page around it keeps the keyboard: its field had the focus, and keeps what is typed.
  await outer.keyboard.type('U10 R5');
  assert.equal(await outer.$eval('#typed', (e) => e.value), 'U10 R5');
  assert.equal(await outer.evaluate(() => document.activeElement.id), 'typed');
  await outer.browserContext().close();
});

test('#embed on the page\'s own address opens the player; &play plays the build-up, the file of --gif', async () => {
  const text = 'C14 R40\nTA120 R40\nTA240 R40\n';
  const page = await openPage();
  const hash = await linkOf(page, text);
  await page.goto(url + 'index.html#embed&play&' + hash.slice(1));
  await until(page, async (p) => p.url().startsWith(url + 'embed.html#embed&play&z='), 5000);
  const shown = await until(page, async (p) => p.$eval('#build-up', (e) => !e.hidden && e.naturalWidth === 640), 10000);
  assert.ok(shown >= 0);
  const gif = Buffer.from(await page.$eval('#build-up', async (e) =>
    Array.from(new Uint8Array(await (await fetch(e.src)).arrayBuffer()))));
  const script = path.join(scratch, 'embed-gif.pwk'), file = path.join(scratch, 'embed.gif');
  fs.writeFileSync(script, text);
  spawnSync(nativeProgram, ['--headless', '--gif', file, script], {stdio: ['ignore', 'ignore', 'inherit']});
  assert.ok(gif.equals(fs.readFileSync(file)), 'the build-up is the native --gif file');
  // Pressed, the picture comes back.
  await page.click('#play');
  assert.equal(await page.$eval('#build-up', (e) => e.hidden), true);
  await closePage(page);
});

test('Copy embed code gives the <iframe> of the text\'s embed', async () => {
  const page = await openPage();
  await page.context.overridePermissions(url.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const text = 'C4 BM200,200 R50 U50 L50 D50 BM210,190 P4,4\n';
  const hash = await linkOf(page, text);
  await until(page, async (p) => (await statusOf(p)) === 'at the prompt', 5000);
  await page.bringToFront();
  await page.click('#copy-embed');
  await until(page, async (p) => /Embed code|Copy this/.test(await messageOf(p)), 3000);
  assert.match(await messageOf(page), /^Embed code copied/);
  const code = await page.evaluate(() => navigator.clipboard.readText());
  const src = url + 'embed.html#embed&amp;' + hash.slice(1);
  assert.equal(code, `<iframe src="${src}" width="640" height="480" style="border:0;max-width:100%" ` +
                     'title="A drawing made with Plotwhisk" loading="lazy"></iframe>');
  // The snippet's address draws the text's picture.
  const web = await picture(page);
  await page.goto(src.replace(/&amp;/g, '&'));
  await sleep(1500);
  assert.ok(same(await picture(page), web), 'the embed shows the page\'s picture');
  await closePage(page);
});

// --- PNGs that hold their script ---

test('Save PNG holds the script; opened or dropped, it restores the text as one undoable change', async () => {
  const text = 'C14 BM100,100 R200 D100 L200 U100\nBM+10,10 P3,14\nTA30 C2 R20\n';
  const page = await openPage();
  const run = await setEditor(page, text);
  await untilPromptAfter(page, run);
  const png = await savePng(page, 'png-script');
  // The native program reads the script back out of it: its record of the picture's lines
  // is the text, since each line of the text was returned at the prompt with an LF end.
  const record = path.join(scratch, 'png-script.pwk'), saved = path.join(scratch, 'png-script.png');
  fs.writeFileSync(saved, png);
  const back = spawnSync(nativeProgram, ['--headless', '--record', record, saved], {stdio: ['ignore', 'ignore', 'pipe']});
  assert.equal(back.status, 0, back.stderr.toString());
  assert.equal(fs.readFileSync(record, 'latin1'), text);

  const other = 'U10\n';
  await untilPromptAfter(page, await setEditor(page, other));
  const runBefore = await page.$eval('#status', (e) => Number(e.dataset.run));
  await dropFile(page, png, 'png-script.png', 'image/png');
  await until(page, async (p) => (await editorText(p)) === text, 5000);
  await untilPromptAfter(page, runBefore);
  assert.ok(same(await picture(page), (await decode(page, png)).pixels), 'the picture drawn again');
  // One Ctrl+Z takes the load back.
  await page.click('.cm-content');
  await ctrl(page, 'z');
  assert.equal(await editorText(page), other);

  // A PNG of another program's, without the script: refused, and the editor keeps its text.
  const plain = path.join(scratch, 'plain.png');
  fs.writeFileSync(plain, await page.screenshot({type: 'png'}));
  await (await page.$('#file')).uploadFile(plain);
  await until(page, async (p) => /plain\.png/.test(await messageOf(p)), 3000);
  assert.equal(await messageOf(page), 'Picture "plain.png" refused, the editor keeps its text: the PNG holds no ' +
               'script (no "Plotwhisk script" text: only a picture saved by Save PNG or plotwhisk --snapshot holds one)');
  assert.equal(await editorText(page), other);
  await closePage(page);
});

// --- Save SVG ---

test('Save SVG: the native --svg file, whose pixels are the snapshot\'s in librsvg and in Chromium', async () => {
  const text = 'C2 BM100,100 R200 D100 L200 U100 BM+10,10 P9,2\nC14 S12 TA45 U20 TA135 U20 TA225 U20 TA315 U20\n' +
               'A1 C12 BM400,250 R30 BM-5,-5 P13,12\n';
  const page = await openPage();
  await untilPromptAfter(page, await setEditor(page, text));
  const svg = await download(page, '#save-svg', 'svg', 'plotwhisk.svg');
  const script = path.join(scratch, 'svg.pwk'), nativeSvg = path.join(scratch, 'svg.svg');
  fs.writeFileSync(script, text);
  spawnSync(nativeProgram, ['--headless', '--svg', nativeSvg, script], {stdio: ['ignore', 'ignore', 'inherit']});
  assert.ok(svg.equals(fs.readFileSync(nativeSvg)), 'the bytes of --svg');

  const snapshot = await nativePixels(page, text, 'svg');
  const drawn = path.join(scratch, 'svg-rsvg.png');
  const rsvg = spawnSync('rsvg-convert', ['-w', '640', '-h', '350', '-o', drawn, nativeSvg]);
  assert.equal(rsvg.status, 0, String(rsvg.stderr));
  assert.ok(same((await decode(page, fs.readFileSync(drawn))).pixels, snapshot), 'librsvg');
  const chromium = await page.evaluate(async (source) => {
    const image = new Image(640, 350);
    image.src = URL.createObjectURL(new Blob([source], {type: 'image/svg+xml'}));
    await image.decode();
    const c = new OffscreenCanvas(640, 350);
    const ctx = c.getContext('2d');
    ctx.drawImage(image, 0, 0, 640, 350);
    const px = ctx.getImageData(0, 0, 640, 350).data;
    const out = [];
    for (let i = 0; i < px.length; i += 4) out.push((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return out;
  }, svg.toString());
  assert.ok(same(chromium, snapshot), 'Chromium');
  assert.ok(same(await picture(page), snapshot), 'the page\'s picture');
  await closePage(page);
});

// --- Offline ---

// A copy of the site under a folder of the second server's (any path works).
function copySite(folder) {
  const to = path.join(served, folder);
  fs.rmSync(to, {recursive: true, force: true});
  fs.mkdirSync(path.join(to, 'examples'), {recursive: true});
  for (const file of fs.readFileSync(path.join(site, 'sw.js'), 'utf8').match(/const FILES = \[(.*)\]/)[1]
                       .split(', ').map((f) => f.slice(1, -1)).concat(['sw.js']))
    fs.copyFileSync(path.join(site, file), path.join(to, file));
  return second + folder + '/';
}

async function untilControlled(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await until(page, async (p) => p.evaluate(() => navigator.serviceWorker.controller !== null), 10000);
}

test('after one visit the page opens and draws offline; a new version is told, and opens at the next visit', async () => {
  const home = copySite('deep/plotwhisk');
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(home);
  await untilControlled(page);
  await editorReady(page);

  // Offline: the page, a link's drawing and the editor, all from what the first visit kept.
  // Chromium's network emulation takes the page offline; its service worker fetches on a
  // network of its own, so the server stops too.
  const text = 'C4 BM200,200 R50 U50 L50 D50 BM210,190 P4,4\n';
  const hash = nativeLink(Buffer.from(text), 'offline');
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  await stopSecond();
  await page.goto(home + 'index.html' + hash);
  await until(page, async (p) => (await statusOf(p)) === 'at the prompt', 20000);
  assert.equal(await editorText(page), text);
  assert.ok(same(await picture(page), await nativePixels(page, text, 'offline')), 'drawn offline');
  const failed = await page.evaluate(() => fetch('nothing-here.txt').then(() => 'fetched', () => 'refused'));
  assert.equal(failed, 'refused', 'the network is off');
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  await startSecond();

  // A new version on the server: the next visit fetches it and says so...
  const sw = path.join(served, 'deep/plotwhisk/sw.js');
  fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const VERSION = '(\w+)'/, "const VERSION = 'new$1'"));
  fs.appendFileSync(path.join(served, 'deep/plotwhisk/page.css'), '\n/* the new version */\n');
  await page.goto(home);
  await until(page, async (p) => /A new version of Plotwhisk has been fetched/.test(await messageOf(p)), 10000);
  const oldCss = await page.evaluate(() => fetch('page.css').then((r) => r.text()));
  assert.ok(!oldCss.includes('the new version'), 'this visit stays with the version it opened');
  await page.close();
  // ...and the visit after it opens the new version, and says it was updated.
  const next = await context.newPage();
  await next.goto(home);
  await until(next, async (p) => /Plotwhisk has been updated/.test(await messageOf(p)), 10000);
  assert.ok((await next.evaluate(() => fetch('page.css').then((r) => r.text()))).includes('the new version'));
  await context.close();
});
