// The steps of the editor's text: the text run once more on a machine of its own in the
// program (src/backends/web/step_run.h), every wait ended at once, with every step kept:
// each command with its pen, colour, scale and turn, each stretch of console text, and the
// screens to show any step again. The page's own run is not watched: a text is stepped only
// when something asks (the step control, a hint, the pixel finder), and kept until the text
// changes.
//
// Lines and columns are the editor's, from 1 (a Tab is one character).

const FIELDS = 13;
// Texts up to SHORT_TEXT characters are stepped as soon as anything asks; up to LONG_TEXT,
// at once when a person asks; longer ones once still for QUIET_MS.
const SHORT_TEXT = 4000, LONG_TEXT = 1000000, QUIET_MS = 400;
// What a console step painted (ConsoleText), as the pixel finder names it (with the line's
// number after "line ").
export const CONSOLE = ['the start-up screen', 'the prompt of line ', 'the echo of line ', 'a help page',
                        'the help pages\' erasing, line ', 'the error report', 'the break report',
                        'the key wait\'s words'];

// The UTF-16 offset of character `column` (from 1) of a line, and back.
export function offsetOfColumn(text, column) {
  let offset = 0, i = 1;
  for (const ch of text) {
    if (i++ >= column) break;
    offset += ch.length;
  }
  return offset;
}
export function columnOfOffset(text, offset) {
  let column = 1;
  for (let i = 0; i < offset && i < text.length; ++i) {
    const c = text.charCodeAt(i);
    if (c < 0xD800 || c > 0xDBFF) ++column;
  }
  return column;
}

// One text's steps. Steps are numbered from 1, commands and console text together; the
// slider counts commands alone (`commands[i - 1]` is the step of command i).
export class TextSteps {
  constructor(module, text, handle) {
    this.m = module;
    this.text = text;
    this.handle = handle;
    this.count = module._pw_steps_count(handle);
    const n = module._pw_steps_command_count(handle);
    const at = module._pw_steps_commands(handle) >> 2;
    this.commands = module.HEAPU32.slice(at, at + n);
    // By line: the command steps of each, in order.
    this.byLine = new Map();
    for (const step of this.commands) {
      const s = this.step(step);
      if (!this.byLine.has(s.line)) this.byLine.set(s.line, []);
      this.byLine.get(s.line).push(s);
    }
  }

  free() {
    if (this.handle) this.m._pw_steps_free(this.handle);
    this.handle = 0;
  }

  step(step) {
    const m = this.m;
    const at = m._pw_steps_fields(this.handle, step) >> 2;
    const f = m.HEAP32.subarray(at, at + FIELDS);
    const s = {step, console: f[0] < 0 ? null : CONSOLE[f[0]], line: f[1], column: f[2], endColumn: f[3],
               before: {x: f[4], y: f[5]}, after: {x: f[6], y: f[7]}, colour: f[8], scale: f[9],
               turn: f[10] < 0 ? null : f[10], page: f[11], error: f[12]};
    if (!s.console) {
      const line = this.lineText(s.line);
      s.text = line.slice(offsetOfColumn(line, s.column), offsetOfColumn(line, s.endColumn + 1));
    }
    return s;
  }

  // Line `n` (from 1) of the text stepped.
  lineText(n) {
    if (!this.starts) {
      const starts = [0];
      for (let at = this.text.indexOf('\n'); at >= 0; at = this.text.indexOf('\n', at + 1)) starts.push(at + 1);
      this.starts = starts;
    }
    if (n < 1 || n > this.starts.length) return '';
    const end = n < this.starts.length ? this.starts[n] - 1 : this.text.length;
    return this.text.slice(this.starts[n - 1], end).replace(/\r$/, '');
  }

  // The command of line `line` whose characters hold `column`, or null.
  commandAt(line, column) {
    for (const s of this.byLine.get(line) || []) if (column >= s.column && column <= s.endColumn) return s;
    return null;
  }
  // The slider's index (from 1) of a command step.
  indexOf(step) {
    let lo = 0, hi = this.commands.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (this.commands[mid] < step) lo = mid + 1; else hi = mid;
    }
    return this.commands[lo] === step ? lo + 1 : 0;
  }
  get last() { return this.count; }
  get rejected() { return this.commands.length > 0 && this.step(this.commands[this.commands.length - 1]).error !== 0; }

  // The screen after `step` as R, G, B, A bytes, 640x350: a view of the program's memory,
  // valid until the next call into it.
  screen(step) {
    const at = this.m._pw_steps_screen(this.handle, step);
    return this.m.HEAPU8.subarray(at, at + 640 * 350 * 4);
  }
  // Pixel (x, y) as of step `asOf`: [the step that last changed it (0: none), its colour].
  pixel(asOf, x, y) {
    const at = this.m._pw_steps_pixel(this.handle, asOf, x, y) >> 2;
    return [this.m.HEAP32[at], this.m.HEAP32[at + 1]];
  }
  // The pixel's colour after `step` as 0xRRGGBB.
  rgbAt(step, x, y) {
    const at = this.m._pw_steps_screen(this.handle, step) + (y * 640 + x) * 4;
    const b = this.m.HEAPU8;
    return (b[at] << 16) | (b[at + 1] << 8) | b[at + 2];
  }
  // The pixels `step` changed that still show after `asOf`: {count, mask} (a byte a pixel).
  remaining(step, asOf) {
    const count = this.m._pw_steps_remaining(this.handle, step, asOf);
    const at = this.m._pw_steps_mask(this.handle);
    return {count, mask: count ? this.m.HEAPU8.slice(at, at + 640 * 350) : null};
  }
}

// What a command did in this run, for its hint: "R200: pen 100,150 → 300,150, colour 14".
export function describeCommand(s) {
  const pen = (p) => p.x + ',' + p.y;
  if (s.error) return s.text + ': rejected (error ' + s.error + '), the pen at ' + pen(s.before);
  const moved = s.before.x !== s.after.x || s.before.y !== s.after.y;
  let out = s.text + ': pen ' + (moved ? pen(s.before) + ' → ' + pen(s.after) : 'at ' + pen(s.after)) +
    ', colour ' + s.colour;
  if (s.scale) out += ', scale ' + s.scale;
  if (s.turn !== null) out += ', turn ' + s.turn + '°';
  return out;
}

// The steps of the editor's text, made when asked and kept while the text stays.
export class Stepper {
  constructor(program) {
    this.program = program;
    this.doc = null;
    this.steps = null;     // the TextSteps of the last text stepped
    this.refused = null;   // the last text that could not be typed
    this.waiting = [];     // resolves for whenReady
    this.soon = false;     // a person waits for them
    this.timer = 0;
    this.listeners = [];
  }

  setDocument(doc) { this.doc = doc; }
  // listener(steps) hears each text's steps as they are made (null: the text cannot be
  // typed, and has none); the steps before are freed after it.
  onSteps(listener) { this.listeners.push(listener); }

  // The steps of the editor's text as it stands, when they are made already; else null.
  current() {
    const text = this.doc.text();
    return this.steps && this.steps.text === text ? this.steps : null;
  }

  // The steps of the text as it stands, made now if need be (null: it cannot be typed).
  now() {
    const text = this.doc.text();
    if (this.steps && this.steps.text === text) return this.steps;
    if (this.refused === text || !this.program.ready) return null;
    const m = this.program.module;
    const handle = this.program.withBytes(new TextEncoder().encode(text),
                                          (ptr, n) => m._pw_steps_of_text(ptr, n));
    // (The old steps are freed once the listeners have moved from them to the new.)
    const old = this.steps;
    this.steps = null;
    if (handle) this.steps = new TextSteps(m, text, handle);
    else this.refused = text;
    for (const listener of this.listeners) listener(this.steps);
    if (old) old.free();
    return this.steps;
  }

  // The steps once made. Asked for by a person's act on the steps (`soon`: the step control,
  // the pixel finder), they are made at once; asked for by the hints and the caret, a text
  // longer than a screenful waits until it has been still a moment, so that keys typed in a
  // row never wait for a run of it.
  whenReady(soon = true) {
    const made = this.current();
    if (made) return Promise.resolve(made);
    const promise = new Promise((resolve) => this.waiting.push(resolve));
    this.soon = this.soon || soon;
    this.schedule();
    return promise;
  }

  schedule() {
    clearTimeout(this.timer);
    const quiet = this.soon ? (this.doc.length() > LONG_TEXT ? QUIET_MS : 0)
      : this.doc.length() > SHORT_TEXT ? QUIET_MS : 0;
    this.timer = setTimeout(() => {
      this.soon = false;
      const steps = this.now();
      const waiting = this.waiting;
      this.waiting = [];
      for (const resolve of waiting) resolve(steps);
    }, quiet);
  }

  // The text changed: the steps asked for wait for it to be still again.
  changed() {
    if (this.waiting.length) this.schedule();
  }
}
