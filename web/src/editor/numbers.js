// Direct changes of numbers: a number dragged with Alt held (or by the handle beside it on
// a touch screen) runs through the range its command takes, and the picture redraws as it
// moves; a chip beside the colour numbers of C and P shows their palette colour and opens the
// 16 colours to choose from. A change is written only when the language takes the line it
// makes, so a drag never writes a line that the program refuses.
import {isolateHistory} from '@codemirror/commands';
import {StateEffect, StateField} from '@codemirror/state';
import {Decoration, EditorView, ViewPlugin, WidgetType, showTooltip} from '@codemirror/view';
import {PALETTE, codeOf} from '../language/code_page.js';
import {PALETTE_NAMES, colourIndex, dragRange} from '../language/commands.js';
import {scanLine} from '../language/scanner.js';
import {scanOf} from './language.js';

const COLOUR_ROLES = ['colour', 'paint', 'border'];
const touchScreen = () => window.matchMedia && window.matchMedia('(pointer: coarse)').matches;

// The number at document position `pos`: {line, command, arg, from, to} or null.
export function numberAt(state, pos) {
  const line = state.doc.lineAt(pos);
  const at = pos - line.from;
  for (const command of scanOf(line.text).commands) {
    for (const arg of command.args)
      if (arg.from !== undefined && at >= arg.from && at <= arg.to)
        return {line, command, arg, from: line.from + arg.from, to: line.from + arg.to};
  }
  return null;
}

// The number as its command writes it: a relative M keeps the sign that makes it relative.
function numberText(value, role) {
  return role === 'dx' && value >= 0 ? '+' + value : String(value);
}

// Replaces the number standing at [from, to) of its line with `value`, when the language
// takes the line that makes. Returns the new end of the number, or null when not written.
function writeNumber(view, from, to, value, role, history) {
  const line = view.state.doc.lineAt(from);
  const text = numberText(value, role);
  const current = view.state.doc.sliceString(from, to);
  if (current === text) return to;
  const next = line.text.slice(0, from - line.from) + text + line.text.slice(to - line.from);
  if (scanLine(next, codeOf).refusal) return null;
  // (A drag's steps are one undo step: typed input joins in the history, a new step at
  // its start.)
  view.dispatch({changes: {from, to, insert: text}, userEvent: history === 'full' ? 'input.pick' : 'input.type.drag',
                 annotations: history ? [isolateHistory.of(history)] : []});
  return from + text.length;
}

// --- Dragging ---

function clamp(value, [low, high]) { return Math.max(low, Math.min(high, value)); }

function startDrag(view, found, startX, pointerTarget, pointerId) {
  const range = dragRange(found.arg.role);
  const start = clamp(found.arg.value, range);
  const span = range[1] - range[0];
  const pxPerStep = span <= 20 ? 8 : span <= 800 ? 2 : 1;
  const from = found.from;
  let to = found.to, first = true;
  view.dom.classList.add('pw-dragging');
  const move = (e) => {
    if (pointerId !== undefined && e.pointerId !== pointerId) return;
    e.preventDefault();
    const value = clamp(start + Math.round((e.clientX - startX) / pxPerStep), range);
    const end = writeNumber(view, from, to, value, found.arg.role, first ? 'before' : null);
    if (end !== null) {
      to = end;
      first = false;
    }
  };
  const up = (e) => {
    if (pointerId !== undefined && e.pointerId !== pointerId) return;
    pointerTarget.removeEventListener('pointermove', move);
    pointerTarget.removeEventListener('pointerup', up);
    pointerTarget.removeEventListener('pointercancel', up);
    view.dom.classList.remove('pw-dragging');
    view.dispatch({annotations: isolateHistory.of('after')});
  };
  pointerTarget.addEventListener('pointermove', move);
  pointerTarget.addEventListener('pointerup', up);
  pointerTarget.addEventListener('pointercancel', up);
}

const altDrag = EditorView.domEventHandlers({
  pointerdown(e, view) {
    if (!e.altKey || e.button !== 0) return false;
    const pos = view.posAtCoords({x: e.clientX, y: e.clientY});
    const found = pos === null ? null : numberAt(view.state, pos);
    if (!found) return false;
    e.preventDefault();
    startDrag(view, found, e.clientX, window, e.pointerId);
    return true;
  },
  // (Without this, the mouse's own selection would start under the drag.)
  mousedown(e) { return e.altKey; },
});

// --- Chips and the touch handle ---

const openPalette = StateEffect.define();
const closePalette = StateEffect.define();

class Chip extends WidgetType {
  constructor(from, to, value, role) {
    super();
    this.from = from;
    this.to = to;
    this.value = value;
    this.role = role;
  }
  eq(other) { return other.value === this.value && other.from === this.from && other.to === this.to; }
  toDOM(view) {
    const chip = document.createElement('button');
    chip.type = 'button';
    chip.className = 'pw-chip';
    const index = colourIndex(this.value);
    chip.style.backgroundColor = PALETTE[index];
    chip.title = 'Colour ' + index + ', ' + PALETTE_NAMES[index] + ': click to choose another';
    chip.setAttribute('aria-label', chip.title);
    chip.addEventListener('mousedown', (e) => e.preventDefault());
    chip.addEventListener('click', (e) => {
      e.preventDefault();
      view.dispatch({effects: openPalette.of({from: this.from, to: this.to, value: this.value, role: this.role})});
    });
    return chip;
  }
  ignoreEvent() { return true; }
}

class Handle extends WidgetType {
  constructor(from, to) {
    super();
    this.from = from;
    this.to = to;
  }
  eq(other) { return other.from === this.from && other.to === this.to; }
  toDOM(view) {
    const handle = document.createElement('span');
    handle.className = 'pw-handle';
    handle.textContent = '⇔';
    handle.title = 'Drag sideways to change the number';
    handle.addEventListener('pointerdown', (e) => {
      const found = numberAt(view.state, this.from);
      if (!found) return;
      e.preventDefault();
      handle.setPointerCapture(e.pointerId);
      startDrag(view, found, e.clientX, handle, e.pointerId);
    });
    return handle;
  }
  ignoreEvent() { return true; }
}

function widgets(view) {
  const ranges = [];
  for (const {from, to} of view.visibleRanges) {
    for (let pos = from; pos <= to;) {
      const line = view.state.doc.lineAt(pos);
      for (const command of line.length ? scanOf(line.text).commands : []) {
        if (command.letter !== 'C' && command.letter !== 'P') continue;
        for (const arg of command.args) {
          if (arg.from === undefined || !COLOUR_ROLES.includes(arg.role)) continue;
          const end = line.from + arg.to;
          ranges.push(Decoration.widget({widget: new Chip(line.from + arg.from, end, arg.value, arg.role), side: 1})
            .range(end));
        }
      }
      pos = line.to + 1;
    }
  }
  const head = view.state.selection.main;
  if (view.hasFocus && head.empty && touchScreen()) {
    const found = numberAt(view.state, head.head);
    if (found) ranges.push(Decoration.widget({widget: new Handle(found.from, found.to), side: 2}).range(found.to));
  }
  return Decoration.set(ranges, true);
}

const numberWidgets = ViewPlugin.fromClass(class {
  constructor(view) { this.decorations = widgets(view); }
  update(update) {
    if (update.docChanged || update.viewportChanged || update.selectionSet || update.focusChanged)
      this.decorations = widgets(update.view);
  }
}, {decorations: (plugin) => plugin.decorations});

// The palette: 16 colours, the number's own marked; a choice writes its index.
const palette = StateField.define({
  create: () => null,
  update(value, tr) {
    for (const e of tr.effects) {
      if (e.is(openPalette)) return e.value;
      if (e.is(closePalette)) return null;
    }
    if (value && tr.docChanged) return null;
    return value;
  },
  provide: (field) => showTooltip.compute([field], (state) => {
    const open = state.field(field);
    if (!open) return null;
    return {
      pos: open.to, above: false,
      create: (view) => {
        const dom = document.createElement('div');
        dom.className = 'pw-palette';
        dom.setAttribute('role', 'listbox');
        dom.setAttribute('aria-label', 'The 16 colours');
        const current = colourIndex(open.value);
        PALETTE.forEach((colour, index) => {
          const swatch = document.createElement('button');
          swatch.type = 'button';
          swatch.style.backgroundColor = colour;
          swatch.textContent = String(index);
          swatch.title = index + ' ' + PALETTE_NAMES[index];
          swatch.setAttribute('aria-label', swatch.title);
          swatch.setAttribute('aria-current', String(index === current));
          swatch.dataset.colour = String(index);
          swatch.addEventListener('mousedown', (e) => e.preventDefault());
          swatch.addEventListener('click', () => {
            writeNumber(view, open.from, open.to, index, open.role, 'full');
            view.dispatch({effects: closePalette.of(null)});
            view.focus();
          });
          dom.append(swatch);
        });
        return {dom};
      },
    };
  }),
});

const paletteKeys = EditorView.domEventHandlers({
  keydown(e, view) {
    if (e.key !== 'Escape' || !view.state.field(palette)) return false;
    view.dispatch({effects: closePalette.of(null)});
    return true;
  },
});

export const numbers = [altDrag, numberWidgets, palette, paletteKeys];
