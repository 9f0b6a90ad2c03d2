// The drawing language read as the program reads one prompt line (src/draw/macro_scanner.cpp
// and src/draw/draw_commands.cpp): blanks are the space and the tab, a to z fold to A to Z,
// a number has at most five digits (a fifth one only as the last thing on the line), blanks
// may stand between its digits, one ';' after it is swallowed, a letter after a command
// that takes a number starts the next command, and a character 128 above a command letter
// is that command. The reading stops where the program's would, at the same column: so
// the editor's colours, hints and drags never disagree with what runs.
//
// scanLine(text, codeOf) takes one line of the editor (no line end) and the code page
// (codeOf(character) is its byte, or null when no key types it) and gives:
//   tokens:   [{from, to, kind}] in order, `from`/`to` offsets in the line's UTF-16 text;
//   commands: [{letter, from, to, args: [{from, to, value, given, role}]}];
//   refusal:  null, or {from, to, column, reason}: where the program gives the line up
//             (`column` counts as the program's report does: the line's characters from
//             1, a Tab as one), and why;
//   shell:    'help' or 'exit' for a line that is exactly a shell word, else null.

export const KIND = Object.freeze({
  COMMAND: 'command', PREFIX: 'prefix', NUMBER: 'number', SEPARATOR: 'separator',
  SHELL: 'shell', REFUSED: 'refused', UNREACHED: 'unreached',
});

// The prompt takes at most this many characters.
export const LINE_LIMIT = 255;

const LETTERS = 'UDLRMEFGHATBNXCSP';
const TAKES_NUMBER = 'UDLREFGHACS';
const MOVES = 'UDLREFGH';
const SPACE = 32, TAB = 9, PLUS = 43, MINUS = 45, COMMA = 44, SEMICOLON = 59, EQUALS = 61;
const SHELL_WORDS = {help: 'help', HELP: 'help', exit: 'exit', EXIT: 'exit'};

const isBlank = (c) => c === SPACE || c === TAB;
const isDigit = (c) => c >= 48 && c <= 57;
const isUpperLetter = (c) => c >= 65 && c <= 90;
// 16-bit two's complement.
export const wrap16 = (v) => ((v & 0xFFFF) ^ 0x8000) - 0x8000;

class Stop {
  constructor(reason) { this.reason = reason; }
}

// One line's characters: the code page byte of each (-1 when no key types it), and where
// it stands in the line's UTF-16 text.
// Only the first LINE_LIMIT + 1 are taken: the prompt takes no more, and a line of megabytes
// costs no more than one it can take.
function charactersOf(text, codeOf) {
  const chars = [];
  let from = 0;
  for (const ch of text) {
    if (chars.length > LINE_LIMIT) break;
    const code = codeOf(ch);
    chars.push({code: code === null || code === undefined ? -1 : code, from, to: from + ch.length});
    from += ch.length;
  }
  return chars;
}

export function scanLine(text, codeOf) {
  const shell = Object.prototype.hasOwnProperty.call(SHELL_WORDS, text) ? SHELL_WORDS[text] : null;
  if (shell) {
    return {tokens: [{from: 0, to: text.length, kind: KIND.SHELL}], commands: [], refusal: null, shell};
  }
  const all = charactersOf(text, codeOf);
  // What lies past the prompt's limit is refused (markUntypeable) and not read.
  const chars = all.slice(0, LINE_LIMIT);
  const tokens = [], commands = [];
  const n = chars.length;
  let pos = 0;

  const nextChar = () => {
    while (pos < n) {
      const c = chars[pos++].code;
      if (isBlank(c)) continue;
      return c >= 97 && c <= 122 ? c & ~0x20 : c;
    }
    return null;
  };
  const requireChar = (reason) => {
    const c = nextChar();
    if (c === null) throw new Stop(reason);
    return c;
  };
  const unreadChar = () => { --pos; };
  const token = (first, last, kind) => tokens.push({from: chars[first].from, to: chars[last].to, kind});

  // value -> '+' value | '-' value | '=' reference | {digit} [';']
  const parseValue = (first, role) => {
    const start = pos - 1;
    let end = -1;  // the last character of the number read so far
    let negate = false, c = first;
    while (c === PLUS || c === MINUS) {
      if (c === MINUS) negate = !negate;
      end = pos - 1;
      c = requireChar('a number is needed after the sign');
    }
    if (c === EQUALS) readValueReference();
    let value = 0, digits = 0, separator = -1;
    for (;;) {
      if (c === SEMICOLON) {
        separator = pos - 1;
        break;
      }
      if (!isDigit(c)) {
        unreadChar();
        break;
      }
      value = wrap16(value * 10 + (c - 48));
      ++digits;
      end = pos - 1;
      const next = nextChar();
      if (next === null) break;
      if (digits === 5) {
        if (end >= start) token(start, end, KIND.NUMBER);
        throw new Stop('a number has at most five digits, and a fifth only at the end of the line');
      }
      c = next;
    }
    if (end >= start) token(start, end, KIND.NUMBER);
    if (separator >= 0) token(separator, separator, KIND.SEPARATOR);
    const arg = {value: negate ? wrap16(-value) : value, given: digits > 0, role};
    if (end >= start) {
      arg.from = chars[start].from;
      arg.to = chars[end].to;
    }
    return arg;
  };
  const readValue = (role, reason) => parseValue(requireChar(reason), role);
  const readValueReference = () => {
    // The form check looks at the raw byte: no blank is skipped.
    if (n - pos < 3 || chars[pos].code < 0 || chars[pos].code >= 9) throw new Stop('no value can be named here');
    pos += 3;
    throw new Stop('no value can be named here');
  };
  const readCommandArgument = (role) => {
    const d = nextChar();
    if (d === null) return {value: 1, given: false, role};
    if (isUpperLetter(d)) {  // the letter starts the next command
      unreadChar();
      return {value: 1, given: false, role};
    }
    const arg = parseValue(d, role);
    if (!arg.given) arg.value = 1;
    return arg;
  };

  let command = null, commandStart = 0, tokensBefore = 0;
  try {
    for (;;) {
      const c = nextChar();
      if (c === null) break;
      commandStart = pos - 1;
      tokensBefore = tokens.length;
      const letter = c >= 0 ? String.fromCharCode(c & 0x7F) : '';
      if (letter === '' || !LETTERS.includes(letter)) {
        command = null;
        throw new Stop(c === SEMICOLON ? 'a ";" stands only after a number or a command that takes one'
          : c === COMMA ? 'a "," stands only between the two numbers of M or P'
            : c >= 0 && isDigit(c) ? 'a number stands only after its command' : 'no command is this character');
      }
      command = {letter, from: chars[commandStart].from, to: chars[commandStart].to, args: []};
      token(commandStart, commandStart, letter === 'B' || letter === 'N' ? KIND.PREFIX : KIND.COMMAND);
      if (TAKES_NUMBER.includes(letter)) {
        const role = MOVES.includes(letter) ? 'n' : letter === 'A' ? 'quarter' : letter === 'C' ? 'colour' : 'scale';
        const arg = readCommandArgument(role);
        command.args.push(arg);
        if (letter === 'A' && !arg.given) throw new Stop('A needs a number, 0 to 3');
        if (letter === 'A' && (arg.value & 0xFF) >= 4) throw new Stop('A takes 0 to 3');
        if (letter === 'C' && !arg.given) throw new Stop('C needs a number, 0 to 15');
        if (letter === 'S' && (!arg.given || (arg.value & 0xFFFF) === 0 || (arg.value & 0xFFFF) > 255))
          throw new Stop('S takes 1 to 255');
      } else if (letter === 'M') {
        const first = requireChar('M needs x,y');
        const relative = first === PLUS || first === MINUS;
        unreadChar();
        command.relative = relative;
        command.args.push(readValue(relative ? 'dx' : 'x', 'M needs x,y'));
        const comma = requireChar('M needs x,y');
        if (comma !== COMMA) throw new Stop('M needs a "," between x and y');
        token(pos - 1, pos - 1, KIND.SEPARATOR);
        command.args.push(readValue(relative ? 'dy' : 'y', 'M needs x,y'));
      } else if (letter === 'T') {
        command.letter = 'TA';  // T is only ever the start of TA
        if (requireChar('T stands only in TA') !== 65) throw new Stop('T stands only in TA');
        token(pos - 1, pos - 1, KIND.COMMAND);
        const arg = readValue('angle', 'TA needs an angle, -360 to 360');
        command.args.push(arg);
        let angle = arg.value;
        if (angle < 0) angle = wrap16(angle + 360);
        if ((angle & 0xFFFF) > 360) throw new Stop('TA takes -360 to 360');
      } else if (letter === 'X') {
        readValueReference();
      } else if (letter === 'P') {
        command.args.push(readValue('paint', 'P needs paint,border'));
        const comma = requireChar('P needs paint,border');
        if (comma !== COMMA) throw new Stop('P needs a "," between paint and border');
        token(pos - 1, pos - 1, KIND.SEPARATOR);
        command.args.push(readValue('border', 'P needs paint,border'));
      }
      command.to = tokens[tokens.length - 1].to;
      commands.push(command);
      command = null;
    }
  } catch (stop) {
    if (!(stop instanceof Stop)) throw stop;
    // Where the program gives the line up: the last character read that is not a blank.
    let end = pos;
    while (end > 0 && isBlank(chars[end - 1].code)) --end;
    const at = Math.max(0, end - 1);
    // The refused command, from its letter to there; nothing after it runs.
    tokens.length = tokensBefore;
    const first = Math.min(commandStart, at);
    if (n > 0) tokens.push({from: chars[first].from, to: chars[at].to, kind: KIND.REFUSED});
    if (at + 1 < n) tokens.push({from: chars[at + 1].from, to: text.length, kind: KIND.UNREACHED});
    if (command) {
      command.to = chars[at].to;
      command.refused = true;
      commands.push(command);
    }
    const refusal = {from: n > 0 ? chars[first].from : 0, to: n > 0 ? chars[at].to : 0,
                     column: at + 1, reason: stop.reason};
    return {tokens: markUntypeable(tokens, all, text), commands, refusal, shell: null};
  }
  return {tokens: markUntypeable(tokens, all, text), commands, refusal: null, shell: null};
}

// A character that no key types, and every character past the prompt's limit, is refused
// whatever the scanner made of it: the text cannot be typed, and nothing of it runs.
function markUntypeable(tokens, chars, text) {
  const bad = [];
  for (let i = 0; i < Math.min(chars.length, LINE_LIMIT); ++i)
    if (chars[i].code < 0) bad.push({from: chars[i].from, to: chars[i].to, kind: KIND.REFUSED});
  if (chars.length > LINE_LIMIT) bad.push({from: chars[LINE_LIMIT].from, to: text.length, kind: KIND.REFUSED});
  if (bad.length === 0) return tokens;
  const out = tokens.filter((t) => t.kind === KIND.UNREACHED || !bad.some((b) => b.from < t.to && b.to > t.from));
  out.push(...bad);
  out.sort((a, b) => a.from - b.from);
  return out;
}

// The command whose letter or numbers stand at offset `at` of the line (the caret just
// after its last character counts as on it), or null.
export function commandAt(scan, at) {
  for (const command of scan.commands) if (at >= command.from && at <= command.to) return command;
  return null;
}
