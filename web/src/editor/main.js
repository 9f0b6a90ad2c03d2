// The code editor (CodeMirror): the script's text, coloured by the drawing language, with
// the program's rejection marked where it is, hints, number drags, colour chips, and undo
// for everything that replaces the text. It loads beside the program and takes the text
// over from the page's plain holder (web/src/page/plain_text.js), with the same calls.
import {history, isolateHistory} from '@codemirror/commands';
import {lintGutter, setDiagnostics} from '@codemirror/lint';
import {Annotation, EditorState, Transaction} from '@codemirror/state';
import {
  EditorView, drawSelection, highlightActiveLine, highlightActiveLineGutter, keymap, lineNumbers, placeholder,
} from '@codemirror/view';
import {TEXT_LIMIT, tooLong} from '../page/files.js';
import {commandFacts, hints} from './hints.js';
import {editorKeys} from './keys.js';
import {colouring, commandAtPos} from './language.js';
import {numbers} from './numbers.js';
import {setStepMark, stepMark} from './step_mark.js';
import {theme} from './theme.js';

// How a change came: 'load' (a file, an example, an address), 'append' (a line returned at
// the prompt); anything else is the user's 'edit'.
const changeKind = Annotation.define();

// `facts(lineNumber, command, lineText)` says what a command did in this run (hints.js);
// `caret(lineNumber, command)` hears the command the caret stands on while the editor has
// the keyboard (null: none).
export function createEditor({parent, text, underneath, problem, save, say, facts, caret}) {
  const listeners = [];
  let cached = null, cachedDoc = null;

  // Changes that would take the text over the limit are refused, but for a load, which
  // the page has checked.
  const limit = EditorState.transactionFilter.of((tr) => {
    if (!tr.docChanged || tr.newDoc.length <= TEXT_LIMIT || tr.annotation(changeKind)) return tr;
    say('The change is refused, the editor keeps its text: ' + tooLong(tr.newDoc.length) + '.');
    return [];
  });

  const state = EditorState.create({
    doc: underneath !== null ? underneath : text,
    extensions: [
      lineNumbers(), highlightActiveLineGutter(), highlightActiveLine(), drawSelection(),
      history(), lintGutter(),
      EditorState.tabSize.of(8),  // as the prompt's Tab
      placeholder('Type drawing lines here, e.g.\nC14 BM200,150 R200 D100 L200 U100'),
      keymap.of([{key: 'Mod-s', run: () => { save(); return true; }, preventDefault: true}, ...editorKeys]),
      EditorView.contentAttributes.of({'aria-label': 'The script: each change runs it afresh',
                                       spellcheck: 'false', autocorrect: 'off', autocapitalize: 'off'}),
      theme, colouring, hints, numbers, limit, stepMark,
      ...(facts ? [commandFacts.of(facts)] : []),
      EditorView.updateListener.of((update) => {
        if (!caret || !(update.selectionSet || update.focusChanged || update.docChanged) || !update.view.hasFocus) return;
        const found = commandAtPos(update.state, update.state.selection.main.head);
        caret(found ? found.line.number : 0, found ? found.command : null);
      }),
      EditorView.updateListener.of((update) => {
        if (!update.docChanged) return;
        let kind = null;
        for (const tr of update.transactions) {
          if (!tr.docChanged) continue;
          const how = tr.annotation(changeKind) || 'edit';
          kind = kind === null || kind === how ? how : 'edit';
        }
        for (const listener of listeners) listener({kind});
      }),
    ],
  });
  const view = new EditorView({state, parent});
  if (underneath !== null) {
    // The text the page holds now came over the one kept before: Ctrl+Z brings that back.
    // (The picture already is this text's: no run comes of it.)
    view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: text},
                   annotations: [changeKind.of('takeover'), Transaction.addToHistory.of(true)]});
  }

  const editor = {
    view,
    text() {
      const doc = view.state.doc;
      if (cachedDoc !== doc) {
        cached = doc.toString();
        cachedDoc = doc;
      }
      return cached;
    },
    length: () => view.state.doc.length,
    lineText(n) {
      const doc = view.state.doc;
      return n >= 1 && n <= doc.lines ? doc.line(n).text : '';
    },
    // A load replaces the whole text as one undoable change.
    replace(next) {
      view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: next}, selection: {anchor: 0},
                     scrollIntoView: true, userEvent: 'input.load',
                     annotations: [changeKind.of('load'), isolateHistory.of('full')]});
    },
    // A line returned at the prompt joins the text as a record takes it: one undo step.
    appendLine(line) {
      const doc = view.state.doc;
      const end = doc.length;
      const prefix = end === 0 || doc.sliceString(end - 1, end) === '\n' ? '' : '\n';
      view.dispatch({changes: {from: end, insert: prefix + line + '\n'}, userEvent: 'input.append',
                     annotations: [changeKind.of('append'), isolateHistory.of('full')],
                     effects: EditorView.scrollIntoView(end + prefix.length + line.length + 1)});
    },
    insertAtCaret(inserted) {
      view.dispatch({...view.state.replaceSelection(inserted), userEvent: 'input', scrollIntoView: true});
      view.focus();
    },
    // The program's rejection, or text that cannot be typed: {line, from, to, message}.
    showProblem(found) {
      const doc = view.state.doc;
      const diagnostics = [];
      if (found && found.line >= 1 && found.line <= doc.lines) {
        const line = doc.line(found.line);
        const from = Math.min(line.from + found.from, line.to), to = Math.min(line.from + found.to, line.to);
        diagnostics.push({from, to, severity: 'error', message: found.message, source: 'plotwhisk'});
      }
      view.dispatch(setDiagnostics(view.state, diagnostics));
    },
    // The command a step shows: {line, from, to} (offsets in the line), or null.
    markStep(found) {
      const doc = view.state.doc;
      let range = null;
      if (found && found.line >= 1 && found.line <= doc.lines) {
        const line = doc.line(found.line);
        range = {from: Math.min(line.from + found.from, line.to), to: Math.min(line.from + found.to, line.to)};
      }
      view.dispatch({effects: range ? [setStepMark.of(range), EditorView.scrollIntoView(range.from, {y: 'nearest'})]
        : [setStepMark.of(null)]});
    },
    // Selects characters `from` to `to` of line `line` (offsets in the line), in view.
    selectRange(n, from, to) {
      const doc = view.state.doc;
      if (n < 1 || n > doc.lines) return;
      const line = doc.line(n);
      view.dispatch({selection: {anchor: Math.min(line.from + from, line.to), head: Math.min(line.from + to, line.to)},
                     scrollIntoView: true});
    },
    onChange(listener) { listeners.push(listener); },
    focus() { view.focus(); },
    holds(element) { return element !== null && view.dom.contains(element); },
  };
  if (problem) editor.showProblem(problem);
  return editor;
}
