// Stepping through the run, and the pixels behind it (steps.js makes the steps):
//  - the control under the picture: a slider over the run's commands (its last stop is the
//    run's own picture), ← and → a command at a time (with Ctrl, Alt or Shift a whole line),
//    Play at a chosen pace; at a step the picture is the screen after that command, with
//    its pen, and the command is lit in the editor;
//  - the pixel finder: a click on the picture (or the pointer over it with Alt held) names
//    the step that last set the pixel, and a click selects that command in the editor;
//  - the overlay: the pixels of the lit command (the one the finder found, or the one at the
//    caret in the editor) that still show, lit over the picture in a canvas of their own,
//    never in the picture itself.
import {CONSOLE, describeCommand, offsetOfColumn, columnOfOffset} from './steps.js';

const W = 640, H = 350;
const LIT = [255, 153, 0, 255];  // orange: a colour the palette lacks

// How the pixel finder names a pixel that step `s` set (null: none did).
function whoSet(s, x, y, colour) {
  const at = x + ',' + y;
  if (!s) return at + ' in colour ' + colour + ' is as the screen began: no step painted it';
  if (!s.console) return s.text + ' on line ' + s.line + ', column ' + s.column + ' drew ' + at + ' in colour ' + colour;
  const onFrame = (x === 1 || x === 639) && y >= 70 || (y === 70 || y === 349) && x >= 1;
  const what = s.console === CONSOLE[0] && onFrame ? 'the frame'
    : s.console === CONSOLE[3] ? 'help page ' + s.page + ' (line ' + s.line + ')'
      : s.console + (s.console.endsWith('line ') ? s.line : '');
  return at + ' in colour ' + colour + ' is ' + what;
}

export class StepControl {
  constructor({stepper, picture, elements}) {
    this.stepper = stepper;
    this.picture = picture;
    this.e = elements;
    this.doc = null;
    this.steps = null;
    this.index = 0;        // the command shown (from 1), or 0: the run's own picture
    this.lit = null;       // {line, column} of the lit command
    this.playing = 0;
    this.refused = false;  // the last text could not be typed
    this.overlayCtx = elements.overlay.getContext('2d');
    this.overlayImage = this.overlayCtx.createImageData(W, H);

    const {slider, back, on, play, screen} = elements;
    slider.addEventListener('pointerdown', () => this.ready());
    slider.addEventListener('focus', () => this.ready());
    slider.addEventListener('input', () => this.go(Number(slider.value)));
    slider.addEventListener('keydown', (e) => this.onKey(e));
    back.addEventListener('click', (e) => this.ready().then(() => this.move(-1, e.ctrlKey || e.altKey || e.shiftKey)));
    on.addEventListener('click', (e) => this.ready().then(() => this.move(1, e.ctrlKey || e.altKey || e.shiftKey)));
    for (const b of [back, on]) b.addEventListener('keydown', (e) => this.onKey(e));
    play.addEventListener('click', () => this.togglePlay());
    screen.addEventListener('pointerdown', (e) => {
      // (A pick of a point for the editor has taken the click: Shift+click, pick mode.)
      if (e.defaultPrevented || e.shiftKey || e.button !== 0) return;
      this.find(e, true);
    });
    screen.addEventListener('pointermove', (e) => { if (e.altKey) this.find(e, false); });
    picture.layoutListeners.push(() => this.placeOverlay());
    stepper.onSteps((steps) => this.took(steps));
  }

  setDocument(doc) { this.doc = doc; }

  // The steps of the text as it stands: the slider then spans its commands.
  ready() { return this.stepper.whenReady().then((steps) => { if (steps) this.took(steps); return steps; }); }

  // New steps (the text changed): the step shown stays on its command if the command is
  // still there (its line and column), else the slider goes to the run's own picture.
  took(steps) {
    if (steps === this.steps) return;
    this.refused = false;
    if (!steps) {  // a text that cannot be typed has no steps: the run's own picture
      if (this.playing) this.togglePlay();
      this.steps = null;
      this.index = 0;
      this.picture.showLive();
      this.markLater(null);
      this.e.slider.disabled = true;
      this.e.reading.textContent = 'No steps: the text cannot be typed';
      this.refused = true;
      this.showLit();
      return;
    }
    const old = this.steps && this.index ? this.steps.step(this.steps.commands[this.index - 1]) : null;
    this.steps = steps;
    steps.screen(0);  // (the program's frame for the steps is made now, not at the first step)
    const {slider} = this.e;
    slider.max = String(steps.commands.length + 1);
    slider.disabled = steps.commands.length === 0;
    let index = 0;
    if (old) {
      const same = steps.commandAt(old.line, old.column);
      if (same && same.column === old.column) index = steps.indexOf(same.step);
    }
    this.go(index || steps.commands.length + 1);
    this.showLit();
  }

  // The text changed: what is shown stays until its new steps come, if they are wanted.
  changed() {
    // (After a text that could not be typed, the slider waits for the next that can.)
    if (this.index || (this.refused && !this.steps)) this.ready();
    else if (this.lit) this.stepper.whenReady(false).then(() => this.showLit());
  }

  onKey(e) {
    if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight' && e.key !== 'Home' && e.key !== 'End') return;
    e.preventDefault();
    this.ready().then(() => {
      if (e.key === 'Home') this.go(1);
      else if (e.key === 'End') this.go(Number(this.e.slider.max));
      else this.move(e.key === 'ArrowLeft' ? -1 : 1, e.ctrlKey || e.altKey || e.shiftKey || e.metaKey);
    });
  }

  // One command on or back; with `wholeLine`, on to the last command of the line of the
  // next command, or back to the last command of the line before the one shown.
  move(direction, wholeLine) {
    if (!this.steps) return;
    const n = this.steps.commands.length;
    const lineOf = (k) => this.steps.step(this.steps.commands[k - 1]).line;
    let i = this.index || n + 1;
    if (!wholeLine) {
      i += direction;
    } else if (direction > 0) {
      if (i <= n) {
        ++i;
        while (i < n && lineOf(i + 1) === lineOf(i)) ++i;
      }
    } else {
      const line = i <= n ? lineOf(i) : null;
      --i;
      while (i >= 1 && lineOf(i) === line) --i;
    }
    this.go(Math.max(1, Math.min(n + 1, i)));
  }

  // Shows command `index` (from 1); one past the last is the run's own picture.
  go(index) {
    const steps = this.steps;
    if (!steps) return;
    const n = steps.commands.length;
    const {slider, reading} = this.e;
    slider.value = String(index);
    if (index < 1 || index > n) {
      this.index = 0;
      this.picture.showLive();
      this.markLater(null);
      reading.textContent = n === 0 ? 'No command to step through'
        : steps.rejected ? `The end: the run stopped at the rejected command, step ${n} of ${n}`
          : `The end: the run's picture, after ${n} command${n === 1 ? '' : 's'}`;
      if (this.playing) this.togglePlay();
    } else {
      this.index = index;
      const s = steps.step(steps.commands[index - 1]);
      this.picture.showStep(steps.screen(s.step), {x: s.after.x, y: s.after.y, colour: s.colour,
                                                   scale: s.scale, turn: s.turn});
      const lineText = this.doc.lineText(s.line);
      this.markLater({line: s.line, from: offsetOfColumn(lineText, s.column),
                      to: offsetOfColumn(lineText, s.endColumn + 1)});
      reading.textContent = `Step ${index} of ${n}: ` +
        (s.error ? `${s.text} rejected (error ${s.error}): the steps end here` : s.text) +
        `, line ${s.line}, column ${s.column}`;
    }
    this.showLit();
  }

  // The command is lit in the editor with the frame after the picture's: a step far from the
  // last scrolls the editor, which may take longer than showing the picture.
  markLater(found) {
    const first = this.marking === undefined;
    this.marking = found;
    if (!first) return;
    // (After the frame that shows the picture has been painted.)
    requestAnimationFrame(() => setTimeout(() => {
      const mark = this.marking;
      this.marking = undefined;
      this.doc.markStep?.(mark);
    }, 0));
  }

  // The step the picture shows (the last, at the run's own picture).
  get asOf() {
    if (!this.steps) return 0;
    return this.index ? this.steps.commands[this.index - 1] : this.steps.last;
  }

  togglePlay() {
    const {play, pace} = this.e;
    if (this.playing) {
      clearInterval(this.playing);
      this.playing = 0;
      play.textContent = 'Play';
      return;
    }
    this.ready().then((steps) => {
      if (!steps || !steps.commands.length || this.playing) return;
      if (!this.index) this.go(1);
      play.textContent = 'Pause';
      let last = performance.now(), owed = 0;
      this.playing = setInterval(() => {
        const now = performance.now();
        owed += (now - last) * Number(pace.value) / 1000;
        last = now;
        const ahead = Math.floor(owed);
        if (ahead < 1) return;
        owed -= ahead;
        this.go(Math.min(this.index + ahead, steps.commands.length + 1));
      }, 20);
    });
  }

  // --- The pixel finder ---
  find(e, select) {
    const point = this.picture.pointAt(e);
    if (!point) return;
    this.ready().then((steps) => {
      if (!steps) return;
      const asOf = this.asOf;
      const [setter, colour] = steps.pixel(asOf, point.x, point.y);
      const s = setter ? steps.step(setter) : null;
      // The run's own picture may hold more than the text's steps: a key wait's words, keys
      // typed at the prompt and not yet returned.
      const shown = this.index ? null : this.picture.liveRgbAt(point.x, point.y);
      this.e.finder.textContent = shown !== null && shown !== steps.rgbAt(asOf, point.x, point.y)
        ? point.x + ',' + point.y + ' came after the text\'s steps: the run\'s own (a key wait, or keys typed at the prompt)'
        : whoSet(s, point.x, point.y, colour);
      if (s && !s.console) {
        this.lit = {line: s.line, column: s.column};
        if (select) {
          const lineText = this.doc.lineText(s.line);
          this.doc.selectRange?.(s.line, offsetOfColumn(lineText, s.column), offsetOfColumn(lineText, s.endColumn + 1));
        }
      } else {
        this.lit = null;
      }
      this.showLit();
    });
  }

  // The caret in the editor stands on `command` of line `line` (the editor's scanner's), or
  // on none.
  caretOn(line, command) {
    if (!command) {
      this.lit = null;
      this.showLit();
      return;
    }
    this.lit = {line, column: columnOfOffset(this.doc.lineText(line), command.from)};
    this.stepper.whenReady(false).then(() => this.showLit());
  }

  // --- The overlay ---
  showLit() {
    const ctx = this.overlayCtx, data = this.overlayImage.data;
    const steps = this.stepper.current();
    const s = steps && this.lit ? steps.commandAt(this.lit.line, this.lit.column) : null;
    data.fill(0);
    let said = '';
    if (s) {
      const asOf = this.asOf;
      if (s.step > asOf) {
        said = `${s.text}: not drawn yet at this step`;
      } else {
        const {count, mask} = steps.remaining(s.step, asOf);
        const own = s.step === asOf ? count : steps.remaining(s.step, s.step).count;
        if (count) {
          for (let p = 0; p < mask.length; ++p)
            if (mask[p]) data.set(LIT, p * 4);
          said = `${s.text}: ${count} pixel${count === 1 ? '' : 's'} lit` + (own > count ? ` of the ${own} it set` : '');
        } else {
          said = own ? `${s.text}: all ${own} pixel${own === 1 ? '' : 's'} it set are painted over`
            : `${s.text} changed no pixel`;
        }
      }
    }
    ctx.putImageData(this.overlayImage, 0, 0);
    this.e.overlay.hidden = !s;
    this.e.lit.textContent = said;
  }

  placeOverlay() {
    const {overlay, screen} = this.e;
    overlay.style.left = screen.offsetLeft + 'px';
    overlay.style.top = screen.offsetTop + 'px';
    overlay.style.width = screen.clientWidth + 'px';
    overlay.style.height = screen.clientHeight + 'px';
  }

  // What the hint of a command says it did: text, or a promise of it (null: not known).
  facts(lineNumber, command, lineText) {
    const say = (steps) => {
      if (!steps) return null;
      const s = steps.commandAt(lineNumber, columnOfOffset(lineText, command.from));
      return s ? describeCommand(s) : 'not reached';
    };
    const steps = this.stepper.current();
    return steps ? say(steps) : this.stepper.whenReady(false).then(say);
  }
}
