// The editor's text until the code editor has loaded (it loads beside the program, after
// the first picture): kept as a string and shown as it stands. The code editor takes it
// over with the same calls (web/src/editor/main.js):
//   text(), length(), lineText(n)     the text, its length, line n (from 1)
//   replace(text)                     a load: the whole text replaced, as one undoable change
//   appendLine(line)                  a line returned at the prompt, as one undoable change
//   insertAtCaret(text)               text the user put in (a picked point)
//   showProblem(problem)              {line, from, to, message} or null: a mark in the text
//   onChange(listener)                listener({kind}) after each change: 'load', 'append',
//                                     'edit' (and 'start', 'takeover': the page's first text)
//   focus(), holds(element)

export class PlainText {
  constructor(shown) {
    this.shown = shown;
    this.value = '';
    this.listeners = [];
  }

  text() { return this.value; }
  length() { return this.value.length; }
  lineText(n) { return this.value.split('\n', n)[n - 1] || ''; }

  set(value, kind) {
    this.value = value;
    this.shown.textContent = value;
    for (const listener of this.listeners) listener({kind});
  }
  replace(text, kind = 'load') { this.set(text, kind); }
  appendLine(line) {
    const v = this.value;
    this.set(v + (v === '' || v.endsWith('\n') ? '' : '\n') + line + '\n', 'append');
  }
  insertAtCaret(text) { this.set(this.value + text, 'edit'); }
  showProblem() {}
  onChange(listener) { this.listeners.push(listener); }
  focus() {}
  holds() { return false; }
}
