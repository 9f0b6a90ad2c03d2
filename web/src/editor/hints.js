// Hints: hovering a command, or standing on it with the caret while the editor has the
// keyboard, shows what it takes and what it does (the README's tables), why the program
// refuses it when it does, and what it did in this run when the page knows that.
import {Facet, StateEffect, StateField} from '@codemirror/state';
import {EditorView, hoverTooltip, showTooltip} from '@codemirror/view';
import {COMMANDS, SHELL, signature} from '../language/commands.js';
import {commandAtPos} from './language.js';

// What a command did in this run: (lineNumber, command, lineText) => a line of text, a
// promise of one, or null when it is not known (the page's steps: web/src/page/steps.js).
export const commandFacts = Facet.define({combine: (values) => values[0] || (() => null)});

function hintDom(state, found) {
  const dom = document.createElement('div');
  dom.className = 'pw-hint';
  const name = document.createElement('code');
  const text = document.createElement('span');
  if (found.shell) {
    name.textContent = found.shell;
    text.textContent = SHELL[found.shell];
  } else {
    const {command} = found;
    name.textContent = signature(command.letter);
    text.textContent = COMMANDS[command.letter].does;
  }
  dom.append(name, text);
  if (found.command && found.command.refused && found.scan.refusal) {
    const why = document.createElement('span');
    why.className = 'pw-why';
    why.textContent = 'refused: ' + found.scan.refusal.reason;
    dom.append(why);
  }
  if (found.command) {
    const facts = state.facet(commandFacts)(found.line.number, found.command, found.line.text);
    if (facts) {
      const line = document.createElement('span');
      line.className = 'pw-facts';
      if (typeof facts === 'string') {
        line.textContent = facts;
      } else {
        line.textContent = '…';
        facts.then((text) => { if (text) line.textContent = text; else line.remove(); });
      }
      dom.append(line);
    }
  }
  return dom;
}

function tooltipAt(state, pos) {
  const found = commandAtPos(state, pos);
  if (!found || (!found.command && !found.shell) || (found.command && !COMMANDS[found.command.letter])) return null;
  const from = found.line.from + (found.command ? found.command.from : 0);
  const to = found.line.from + (found.command ? found.command.to : found.line.length);
  return {pos: from, end: to, above: true, create: () => ({dom: hintDom(state, found)})};
}

export const hover = hoverTooltip((view, pos) => tooltipAt(view.state, pos), {hoverTime: 250});

// The caret's hint, shown while the editor has the keyboard and the selection is empty.
const setFocused = StateEffect.define();
const focused = StateField.define({
  create: () => false,
  update: (value, tr) => {
    for (const e of tr.effects) if (e.is(setFocused)) value = e.value;
    return value;
  },
});

const caretHint = StateField.define({
  create: () => null,
  update(value, tr) {
    if (!tr.docChanged && !tr.selection && !tr.effects.some((e) => e.is(setFocused))) return value;
    const state = tr.state;
    const range = state.selection.main;
    if (!state.field(focused) || !range.empty) return null;
    const tip = tooltipAt(state, range.head);
    // (Below the caret's line, where the lines typed next are not: above it, a hint with
    // what the command did is tall enough to cover the page's messages over the editor.)
    return tip ? {...tip, pos: range.head, end: undefined, above: false, strictSide: false} : null;
  },
  provide: (field) => showTooltip.from(field),
});

export const hints = [
  hover,
  focused,
  caretHint,
  EditorView.focusChangeEffect.of((state, focusing) => setFocused.of(focusing)),
];
