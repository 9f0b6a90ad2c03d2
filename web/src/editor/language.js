// The editor's colours: each line in view read by the language's scanner
// (web/src/language/scanner.js), its tokens marked with their classes (pw-command,
// pw-prefix, pw-number, pw-separator, pw-shell, pw-refused, pw-unreached). Only the lines in
// view are read, so a text of megabytes costs no more than a screenful.
import {Decoration, ViewPlugin} from '@codemirror/view';
import {codeOf} from '../language/code_page.js';
import {scanLine} from '../language/scanner.js';

// Lines read lately, by their text: scrolling and typing read the same lines again.
const cache = new Map();
const CACHE_SIZE = 2000;

export function scanOf(text) {
  let scan = cache.get(text);
  if (scan === undefined) {
    scan = scanLine(text, codeOf);
    if (cache.size >= CACHE_SIZE) cache.delete(cache.keys().next().value);
    cache.set(text, scan);
  }
  return scan;
}

const marks = {};
for (const kind of ['command', 'prefix', 'number', 'separator', 'shell', 'refused', 'unreached'])
  marks[kind] = Decoration.mark({class: 'pw-' + kind});

function decorate(view) {
  const ranges = [];
  for (const {from, to} of view.visibleRanges) {
    for (let pos = from; pos <= to;) {
      const line = view.state.doc.lineAt(pos);
      if (line.length > 0) {
        for (const token of scanOf(line.text).tokens)
          if (token.to > token.from) ranges.push(marks[token.kind].range(line.from + token.from, line.from + token.to));
      }
      pos = line.to + 1;
    }
  }
  return Decoration.set(ranges, true);
}

export const colouring = ViewPlugin.fromClass(class {
  constructor(view) { this.decorations = decorate(view); }
  update(update) {
    if (update.docChanged || update.viewportChanged) this.decorations = decorate(update.view);
  }
}, {decorations: (plugin) => plugin.decorations});

// The command at document position `pos` (the caret just after it counts), with its line:
// {line, scan, command} or null.
export function commandAtPos(state, pos) {
  const line = state.doc.lineAt(pos);
  const scan = scanOf(line.text);
  const at = pos - line.from;
  if (scan.shell) return {line, scan, command: null, shell: scan.shell};
  for (const command of scan.commands) if (at >= command.from && at <= command.to) return {line, scan, command};
  return null;
}
