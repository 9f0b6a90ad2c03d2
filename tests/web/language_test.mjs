// The editor's reading of the drawing language (web/src/language/scanner.js) against the
// program's: where it says a line is refused must be where the program refuses it, at the
// same column, for the worked cases and for a few hundred random lines run by the native
// program. Usage: node language_test.mjs NATIVE_PLOTWHISK PAGE_TABLES_JS SCRATCH_DIR
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {test} from 'node:test';
import {KIND, scanLine} from '../../web/src/language/scanner.js';

const [nativeProgram, tablesFile, scratch] = process.argv.slice(2);
const {CODE_PAGE} = await import(pathToFileURL(path.resolve(tablesFile)).href);
const codeOf = (ch) => (ch === '\t' ? 9 : CODE_PAGE.has(ch.codePointAt(0)) ? CODE_PAGE.get(ch.codePointAt(0)) : null);
const scan = (line) => scanLine(line, codeOf);

// The kinds of the tokens as a string: one letter a token, with its text.
const shape = (line) => scan(line).tokens.map((t) => t.kind[0] + ':' + line.slice(t.from, t.to)).join(' ');

test('tokens: command letters, prefixes, numbers with their signs, separators, shell words', () => {
  const cases = [
    // Letters fold, blanks are skipped even between digits, ';' ends a number.
    ['u10 r5', 'c:u n:10 c:r n:5'],
    ['U 1 0', 'c:U n:1 0'],
    ['U10;R5', 'c:U n:10 s:; c:R n:5'],
    ['U;', 'c:U s:;'],
    // A letter after a command that takes a number starts the next command.
    ['UU', 'c:U c:U'],
    ['BNU-5', 'p:B p:N c:U n:-5'],
    ['M+10,-5', 'c:M n:+10 s:, n:-5'],
    ['ta-90', 'c:t c:a n:-90'],
    ['P4,5', 'c:P n:4 s:, n:5'],
    ['P,5', 'c:P s:, n:5'],
    // 213 is 128 + the code of U: it is U (the code page's ╒).
    ['\u2552' + '3', 'c:\u2552 n:3'],
    // Only the exact shell words are shell words.
    ['help', 's:help'], ['EXIT', 's:EXIT'],
  ];
  for (const [line, expected] of cases) assert.equal(shape(line), expected, line);
  assert.equal(scan('help').shell, 'help');
  assert.equal(scan(' help').shell, null);
  assert.equal(scan('Help').shell, null);
});

test('refusals: the failing command is refused, what follows is not reached', () => {
  // [line, column the program names (README's table and the scanner's rules), refused text]
  const cases = [
    ['R5 Q7', 4, 'Q'],            // no command: the Q
    ['M10,', 4, 'M10,'],          // the end where a number is needed: the comma
    ['A4', 2, 'A4'],              // out of range: the end of its number
    ['TA400 R1', 5, 'TA400'],
    ['U12345;', 7, 'U12345;'],    // a fifth digit followed by more: the character after it
    ['U5;;', 4, ';'],             // the second ';' stands where a command must
    ['B;U5', 2, ';'],
    ['U.5', 2, '.'],              // moves 1, then the point
    ['U=ab', 2, 'U='],            // a value reference: at the '='
    ['S0', 2, 'S0'], ['S256', 4, 'S256'], ['C', 1, 'C'], ['A', 1, 'A'], ['T5', 2, 'T5'],
    ['M10;5', 5, 'M10;5'],        // the ';' is swallowed by x; then the 5 is no ','
    ['AU5', 1, 'A'],              // A's number is missing: U is read and put back
    ['\u2321', 1, '\u2321'],      // 245 is 128 + u: only a to z fold
  ];
  for (const [line, column, refused] of cases) {
    const {refusal, tokens} = scan(line);
    assert.ok(refusal, line + ' is refused');
    assert.equal(refusal.column, column, line);
    const marked = tokens.filter((t) => t.kind === KIND.REFUSED).map((t) => line.slice(t.from, t.to)).join('');
    assert.equal(marked, refused, line);
    const after = line.slice(refusal.to);
    const unreached = tokens.filter((t) => t.kind === KIND.UNREACHED).map((t) => line.slice(t.from, t.to)).join('');
    assert.equal(unreached, after, line + ': the rest is not reached');
  }
  for (const line of ['', '   ', 'U12345', 'U1234;R1', 'U40000', 'TA360', 'TA-360', 'A256', 'TAU10', 'M,5', 'C16', 'P,5'])
    assert.equal(scan(line).refusal, null, line + ' is taken');
});

test('a Tab is one character of the column, as in the program\'s report', () => {
  // "R5\tQ": the Q is the fourth character (the prompt shows it in its column 9).
  assert.equal(scan('R5\tQ').refusal.column, 4);
  assert.equal(scan('\t\tA4').refusal.column, 4);
});

test('text that cannot be typed, and a line past the prompt\'s limit, are refused', () => {
  const euro = scan('C2 U10 \u20ac');
  assert.deepEqual(euro.tokens.filter((t) => t.kind === KIND.REFUSED).map((t) => t.from), [7]);
  const long = 'R'.repeat(256);
  const refused = scan(long).tokens.filter((t) => t.kind === KIND.REFUSED);
  assert.deepEqual(refused.map((t) => [t.from, t.to]), [[255, 256]]);
});

// The native program's verdict on one line: null when it takes it, else the column of its
// "FILE:1:COLUMN: Illegal function call" line; undefined when it refuses the line for what
// only a run knows (an overflow, memory).
function nativeColumn(line, k) {
  const file = path.join(scratch, 'line' + k + '.pwk');
  fs.writeFileSync(file, Buffer.from(line + '\n', 'latin1'));
  const run = spawnSync(nativeProgram, ['--headless', file], {stdio: ['ignore', 'ignore', 'pipe']});
  if (run.status === 0) return null;
  const m = /:1:(\d+): (.*)$/m.exec(run.stderr.toString());
  assert.ok(m, 'a rejection line for ' + JSON.stringify(line) + ': ' + run.stderr);
  return m[2] === 'Illegal function call' ? Number(m[1]) : undefined;
}

test('random lines: refused where and only where the program refuses them', () => {
  // A small generator with a fixed seed: the same lines every run.
  let seed = 12345;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return seed % n;
  };
  const pieces = ['U', 'D', 'R', 'l', 'e', 'F', 'G', 'h', 'M', 'm', 'A', 'TA', 'ta', 'T', 'B', 'N', 'C', 'S', 's',
                  'P', 'X', '1', '2', '0', '9', '45', '360', '361', '12345', '255', '-', '+', ',', ';', ' ', '\t',
                  '=', '.', 'Q', 'z', '\u00c9', '\u2552', '\u2569'];
  let compared = 0;
  for (let k = 0; k < 400; ++k) {
    let line = '';
    const parts = 1 + random(8);
    for (let i = 0; i < parts; ++i) line += pieces[random(pieces.length)];
    const bytes = Array.from(line, (ch) => codeOf(ch));
    if (line === 'help' || line === 'exit') continue;
    const native = nativeColumn(String.fromCharCode(...bytes), k);
    if (native === undefined) continue;
    const ours = scan(line).refusal;
    assert.equal(ours ? ours.column : null, native, JSON.stringify(line));
    ++compared;
  }
  assert.ok(compared > 300, compared + ' lines compared');
});
