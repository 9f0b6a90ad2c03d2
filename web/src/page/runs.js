// The runs of the editor's text: every change of the text runs it afresh, unless the picture
// already is that text's (a line returned at the prompt joins the text that drew it; an
// undo back to the text of the picture needs no run). The status line names the run's
// state, and a rejected line or text that cannot be typed is marked where it is.
import {describeProblem} from './program.js';

const PHASES = ['start-up pause', 'drawing', 'at the prompt', 'waiting for a key'];
// The error number of the break keys' end (*Break*).
const BREAK_ERROR = 0x800D;
// A text over a megabyte is run only once it has been still a moment: checking and
// starting it costs tens of milliseconds, and its run takes the thread in slices that
// keys typed in a row would each wait for; so the run going is stopped at its first change.
const LONG_TEXT = 1000000, QUIET_MS = 250;
const STOPPED = 'stopped: the text is changing';
// A loaded text up to this long goes into the editor at once; a longer one once its run
// has had the thread, since laying out thousands of lines in the editor takes as long as
// drawing them.
const LAID_OUT_AT_ONCE = 20000;

// How a run ended, from its fields: "exit", "break", or "error 5, Illegal function call,
// line 3, column 4".
export function describeEnd(end) {
  if (end.error === 0) return 'exit';
  if (end.error === BREAK_ERROR) return 'break';
  return 'error ' + end.error + ', ' + end.message +
    (end.line > 0 ? ', line ' + end.line + ', column ' + end.column : '');
}

export class Runs {
  constructor({program, status, mark, afterRun}) {
    this.program = program;
    this.status = status;
    this.mark = mark;
    this.afterRun = afterRun;  // () => void: the text was given to the program
    this.doc = null;
    this.runs = 0;
    this.timer = 0;
    this.pictureText = null;  // the text whose picture is shown or coming, if known
    this.problem = null;
    this.loading = null;  // a loaded text running before the editor holds it
    this.loadTimer = 0;
    this.endToMark = null;  // how that run ended, marked once the editor holds its text
  }

  setDocument(doc) { this.doc = doc; }

  // A text loaded (a file, an example, an address) runs afresh; `replace` puts it into the
  // editor. A long one runs at once, and goes into the editor once the run has had the
  // thread (LAID_OUT_AT_ONCE). A text that cannot be typed goes into the editor first, and
  // is marked there as an edit's is.
  runLoaded(text, replace) {
    clearTimeout(this.loadTimer);
    this.loading = null;
    if (text.length <= LAID_OUT_AT_ONCE) {
      replace();  // (which runs it: changed())
      return;
    }
    clearTimeout(this.timer);
    if (!this.program.ready || this.program.edit(text, true)) {
      replace();
      return;
    }
    this.pictureText = text;
    this.loading = text;
    this.endToMark = null;
    if (this.problem) this.showProblem(null);
    this.loadTimer = setTimeout(() => {
      replace();  // (its change is this run's: changed() lets it be)
      this.loading = null;
      if (this.endToMark) this.markRejection(this.endToMark);
      this.afterRun();
    }, 0);
  }

  // The text changed: how ('load', 'edit', 'append').
  changed(kind) {
    if (kind === 'load' && this.loading !== null && this.doc.text() === this.loading) return;
    if (kind === 'append') {
      // The picture already is this text's.
      this.pictureText = this.doc.text();
      this.afterRun();
      return;
    }
    clearTimeout(this.timer);
    if (this.doc.length() > LONG_TEXT && this.program.ready) {
      this.program.stop();
      // (Told once for a run of keys: each change of the status line lays the page out.)
      if (this.status.textContent !== STOPPED) this.setStatus(STOPPED, true);
      this.pictureText = null;
      this.timer = setTimeout(() => this.run(), QUIET_MS);
    } else {
      // A file, an example or an address loaded runs afresh, even when the text is the same.
      const again = kind === 'load';
      this.timer = setTimeout(() => this.run(again), 0);
    }
  }

  // Runs the text afresh: always when `again` (Start again), else only when the picture
  // is not already the text's.
  run(again = false) {
    clearTimeout(this.timer);
    if (!this.program.ready) return;
    const text = this.doc.text();
    if (!again && text === this.pictureText) return;
    const problem = this.program.edit(text, true);
    if (problem) {
      this.pictureText = null;  // the last picture stays, and is not this text's
      const lineText = this.doc.lineText(problem.line);
      const from = offsetOfCharacter(lineText, problem.column - 1);
      this.showProblem({line: problem.line, from, to: from + characterWidth(lineText, from),
                        message: describeProblem(problem)});
      this.setStatus('not run: the text cannot be typed', true);
    } else {
      this.pictureText = text;
      this.showProblem(null);
    }
    this.afterRun();
  }

  showProblem(problem) {
    this.problem = problem;
    this.mark.textContent = problem ? problem.message : '';
    this.doc.showProblem(problem);
  }

  setStatus(text, ended) {
    this.status.textContent = text;
    // For tests and the benchmark: which run, and when the state was last told.
    this.status.dataset.run = String(this.runs);
    this.status.dataset.at = String(performance.now());
    this.status.classList.toggle('ended', ended);
  }

  // --- What the program tells ---
  started() {
    ++this.runs;
    this.setStatus('running', false);
  }
  phase(phase, end) {
    this.setStatus(PHASES[phase] + (end ? ': ' + describeEnd(end) : ''), false);
    if (end) this.markRejection(end);
  }
  ended(end) {
    this.setStatus('ended with status ' + end.status + ': ' + describeEnd(end), true);
    this.markRejection(end);
  }

  // A rejected line: its column counts the line's characters (a Tab as one), as the native
  // FILE:LINE:COLUMN does.
  markRejection(end) {
    if (end.line <= 0) return;
    if (this.loading !== null) {
      this.endToMark = end;
      return;
    }
    const lineText = this.doc.lineText(end.line);
    const from = offsetOfCharacter(lineText, end.column - 1);
    this.showProblem({line: end.line, from, to: from + characterWidth(lineText, from),
                      message: 'line ' + end.line + ', column ' + end.column + ': ' + end.message});
  }
}

// The UTF-16 offset of character `index` (code points, from 0) of a line.
function offsetOfCharacter(text, index) {
  let offset = 0, i = 0;
  for (const ch of text) {
    if (i++ >= index) break;
    offset += ch.length;
  }
  return offset;
}

// The UTF-16 length of the character at `offset` (0 at the end of the line).
function characterWidth(text, offset) {
  return offset >= text.length ? 0 : text.codePointAt(offset) > 0xFFFF ? 2 : 1;
}
