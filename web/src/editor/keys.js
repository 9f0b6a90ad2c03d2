// The editor's keys: CodeMirror's standard and default bindings that fit a language of
// one-letter commands (no indentation rules, comments or brackets), undo and search. Tab
// types a Tab, as at the prompt, and Shift+Tab takes one back from the selected lines;
// Escape, then Tab, leaves the editor (CodeMirror's own rule for editors that take Tab).
import {
  addCursorAbove, addCursorBelow, copyLineDown, copyLineUp, cursorCharLeft, cursorCharRight, cursorDocEnd,
  cursorDocStart, cursorGroupLeft, cursorGroupRight, cursorLineBoundaryBackward, cursorLineBoundaryForward,
  cursorLineDown, cursorLineUp, cursorPageDown, cursorPageUp, deleteGroupBackward, deleteGroupForward, deleteLine, deleteLineBoundaryBackward, deleteLineBoundaryForward,
  historyKeymap, insertNewline, moveLineDown, moveLineUp, selectAll,
  selectCharLeft, selectCharRight, selectDocEnd, selectDocStart, selectGroupLeft, selectGroupRight,
  selectLine, selectLineBoundaryBackward, selectLineBoundaryForward, selectLineDown, selectLineUp,
  selectPageDown, selectPageUp, simplifySelection, toggleTabFocusMode,
} from '@codemirror/commands';
import {searchKeymap} from '@codemirror/search';
import {EditorSelection, findClusterBreak} from '@codemirror/state';

// Deletes the selection, or the character before (forward: after) each caret; at a line's
// start (end), the line break.
function deleteCharacter(forward) {
  return ({state, dispatch}) => {
    if (state.readOnly) return false;
    const changes = state.changeByRange((range) => {
      let {from, to} = range;
      if (range.empty) {
        const line = state.doc.lineAt(range.head);
        const at = range.head - line.from;
        if (forward) to = at < line.length ? line.from + findClusterBreak(line.text, at, true) : Math.min(range.head + 1, state.doc.length);
        else from = at > 0 ? line.from + findClusterBreak(line.text, at, false) : Math.max(range.head - 1, 0);
      }
      return {changes: {from, to}, range: EditorSelection.cursor(from)};
    });
    if (changes.changes.empty) return false;
    dispatch(state.update(changes, {scrollIntoView: true, userEvent: forward ? 'delete.forward' : 'delete.backward'}));
    return true;
  };
}
const deleteCharBackward = deleteCharacter(false), deleteCharForward = deleteCharacter(true);


// The lines that the selection's ranges touch, each once, in order.
function selectedLines(state) {
  const lines = [];
  let last = -1;
  for (const range of state.selection.ranges) {
    for (let pos = range.from; pos <= range.to;) {
      const line = state.doc.lineAt(pos);
      if (line.number > last) {
        last = line.number;
        lines.push(line);
      }
      pos = line.to + 1;
    }
  }
  return lines;
}

// Tab: a Tab at each caret; with text selected, one at the start of each selected line.
function typeTab({state, dispatch}) {
  if (state.readOnly) return false;
  if (state.selection.ranges.every((r) => r.empty)) {
    dispatch(state.update(state.replaceSelection('\t'), {scrollIntoView: true, userEvent: 'input'}));
    return true;
  }
  const changes = selectedLines(state).map((line) => ({from: line.from, insert: '\t'}));
  dispatch(state.update({changes, userEvent: 'input.indent'}));
  return true;
}

// Ctrl+Enter: a new line below the caret's, the caret on it.
function newLineBelow({state, dispatch}) {
  if (state.readOnly) return false;
  dispatch(state.update(state.changeByRange((range) => {
    const end = state.doc.lineAt(range.head).to;
    return {changes: {from: end, insert: '\n'}, range: EditorSelection.cursor(end + 1)};
  }), {scrollIntoView: true, userEvent: 'input'}));
  return true;
}

// Shift+Tab: each selected line loses one Tab, or up to eight blanks, at its start.
function takeTab({state, dispatch}) {
  if (state.readOnly) return false;
  const changes = [];
  for (const line of selectedLines(state)) {
    const lead = /^(\t| {1,8})/.exec(line.text);
    if (lead) changes.push({from: line.from, to: line.from + lead[0].length});
  }
  if (changes.length === 0) return true;
  dispatch(state.update({changes, userEvent: 'delete.dedent'}));
  return true;
}

export const editorKeys = [
  {key: 'ArrowLeft', run: cursorCharLeft, shift: selectCharLeft, preventDefault: true},
  {key: 'Mod-ArrowLeft', mac: 'Alt-ArrowLeft', run: cursorGroupLeft, shift: selectGroupLeft, preventDefault: true},
  {mac: 'Cmd-ArrowLeft', run: cursorLineBoundaryBackward, shift: selectLineBoundaryBackward, preventDefault: true},
  {key: 'ArrowRight', run: cursorCharRight, shift: selectCharRight, preventDefault: true},
  {key: 'Mod-ArrowRight', mac: 'Alt-ArrowRight', run: cursorGroupRight, shift: selectGroupRight, preventDefault: true},
  {mac: 'Cmd-ArrowRight', run: cursorLineBoundaryForward, shift: selectLineBoundaryForward, preventDefault: true},
  {key: 'ArrowUp', run: cursorLineUp, shift: selectLineUp, preventDefault: true},
  {mac: 'Cmd-ArrowUp', run: cursorDocStart, shift: selectDocStart},
  {mac: 'Ctrl-ArrowUp', run: cursorPageUp, shift: selectPageUp},
  {key: 'ArrowDown', run: cursorLineDown, shift: selectLineDown, preventDefault: true},
  {mac: 'Cmd-ArrowDown', run: cursorDocEnd, shift: selectDocEnd},
  {mac: 'Ctrl-ArrowDown', run: cursorPageDown, shift: selectPageDown},
  {key: 'PageUp', run: cursorPageUp, shift: selectPageUp},
  {key: 'PageDown', run: cursorPageDown, shift: selectPageDown},
  {key: 'Home', run: cursorLineBoundaryBackward, shift: selectLineBoundaryBackward, preventDefault: true},
  {key: 'Mod-Home', run: cursorDocStart, shift: selectDocStart},
  {key: 'End', run: cursorLineBoundaryForward, shift: selectLineBoundaryForward, preventDefault: true},
  {key: 'Mod-End', run: cursorDocEnd, shift: selectDocEnd},
  {key: 'Enter', run: insertNewline, shift: insertNewline},
  {key: 'Mod-a', run: selectAll},
  {key: 'Backspace', run: deleteCharBackward, shift: deleteCharBackward, preventDefault: true},
  {key: 'Delete', run: deleteCharForward, preventDefault: true},
  {key: 'Mod-Backspace', mac: 'Alt-Backspace', run: deleteGroupBackward, preventDefault: true},
  {key: 'Mod-Delete', mac: 'Alt-Delete', run: deleteGroupForward, preventDefault: true},
  {mac: 'Mod-Backspace', run: deleteLineBoundaryBackward, preventDefault: true},
  {mac: 'Mod-Delete', run: deleteLineBoundaryForward, preventDefault: true},
  {key: 'Alt-ArrowUp', run: moveLineUp, shift: copyLineUp},
  {key: 'Alt-ArrowDown', run: moveLineDown, shift: copyLineDown},
  {key: 'Mod-Alt-ArrowUp', run: addCursorAbove},
  {key: 'Mod-Alt-ArrowDown', run: addCursorBelow},
  {key: 'Escape', run: simplifySelection},
  {key: 'Mod-Enter', run: newLineBelow},
  {key: 'Alt-l', mac: 'Ctrl-l', run: selectLine},
  {key: 'Shift-Mod-k', run: deleteLine},
  {key: 'Ctrl-m', mac: 'Shift-Alt-m', run: toggleTabFocusMode},
  {key: 'Tab', run: typeTab, shift: takeTab},
  ...historyKeymap,
  ...searchKeymap,
];


