// The browser's own compression against the native program's #z= links: for the examples
// and a long script, CompressionStream('deflate-raw') in Chromium, written in base64url
// without padding, gives the data that `plotwhisk --link` prints, and DecompressionStream
// reads that data back to the file's bytes. So a page that compresses with the browser
// and the program give the same link for the same bytes.
// Usage: node link_test.mjs NATIVE_PLOTWHISK SCRATCH_DIR
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

const [nativeProgram, scratch] = process.argv.slice(2);
const examples = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../examples');

let browser, page;
before(async () => {
  const args = ['--headless=new', '--disable-gpu', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args});
  page = await browser.newPage();
});
after(async () => { if (browser) await browser.close(); });

function nativeData(file) {
  const run = spawnSync(nativeProgram, ['--link', file, '--link-base', 'https://example.org/'],
                        {encoding: 'utf8'});
  assert.equal(run.status, 0, run.stderr);
  const link = run.stdout.trim();
  assert.ok(link.startsWith('https://example.org/#z='), link);
  return link.slice('https://example.org/#z='.length);
}

const inBrowser = (bytes, data) => page.evaluate(async (bytes, data) => {
  const compressed = new Uint8Array(await new Response(
      new Blob([new Uint8Array(bytes)]).stream().pipeThrough(
          new CompressionStream('deflate-raw'))).arrayBuffer());
  const base64url = btoa(String.fromCharCode(...compressed)).replace(/\+/g, '-')
                        .replace(/\//g, '_').replace(/=+$/, '');
  const b64 = data.replace(/-/g, '+').replace(/_/g, '/');
  const packed = Uint8Array.from(atob(b64 + '='.repeat((4 - b64.length % 4) % 4)),
                                 (c) => c.charCodeAt(0));
  const inflated = new Uint8Array(await new Response(
      new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw')))
                                      .arrayBuffer());
  return {base64url, inflated: Array.from(inflated)};
}, bytes, data);

test('the browser compresses a script to the data of --link, and reads that data back',
     async () => {
  const long = path.join(scratch, 'long.pwk');
  const lines = [];
  for (let i = 0; i < 3000; ++i)
    lines.push(`C${i % 15 + 1} BM${i * 7 % 600 + 10},${i * 13 % 260 + 80} TA${i % 360} R${i % 40 + 3}`);
  fs.writeFileSync(long, lines.join('\n') + '\n');
  const files = fs.readdirSync(examples).filter((f) => f.endsWith('.pwk'))
                    .map((f) => path.join(examples, f)).concat([long]);
  for (const file of files) {
    const bytes = [...fs.readFileSync(file)];
    const data = nativeData(file);
    const got = await inBrowser(bytes, data);
    assert.equal(got.base64url, data, `${path.basename(file)}: the browser's data`);
    assert.deepEqual(got.inflated, bytes, `${path.basename(file)}: inflated by the browser`);
  }
});
