// What each command of the drawing language does and what it takes, as the README's
// tables say it: the editor's hints.

const MOVE = (where) => ({takes: 'n', does: `draws a line ${where}; without a number, 1`});

export const COMMANDS = Object.freeze({
  U: MOVE('up n pixels'),
  D: MOVE('down n pixels'),
  L: MOVE('left n pixels'),
  R: MOVE('right n pixels'),
  E: MOVE('diagonally up and right: n right and n up'),
  F: MOVE('diagonally down and right'),
  G: MOVE('diagonally down and left'),
  H: MOVE('diagonally up and left'),
  M: {takes: 'x,y', does: 'draws a line to the point (x,y); M+x,y or M-x,y moves by x and y from the pen'},
  B: {takes: '', does: 'prefix: the next move moves the pen without drawing'},
  N: {takes: '', does: 'prefix: the next move draws, but leaves the pen where it was'},
  S: {takes: '1–255', does: 'multiplies the lengths of the relative moves after it by n/4 (S8 doubles, S4 is the normal size)'},
  A: {takes: '0–3', does: 'turns the relative moves after it by n × 90 degrees counter-clockwise'},
  TA: {takes: '−360 to 360', does: 'turns the relative moves after it by n degrees; a positive angle turns counter-clockwise'},
  C: {takes: '0–15', does: 'draws in colour n from here on'},
  P: {takes: 'paint,border', does: 'fills around the pen with colour paint up to colour border'},
  X: {takes: '', does: 'would run a string named by a value: no value can be named, so the line is refused'},
});

export const SHELL = Object.freeze({
  help: 'shows the help pages, one page per key',
  exit: 'ends the program (a line typed at the picture\'s prompt: it stays out of the text)',
});

// "P paint,border", "S 1–255", "TA −360 to 360", "U n".
export function signature(letter) {
  const command = COMMANDS[letter];
  return command && command.takes ? `${letter} ${command.takes}` : letter;
}

export const PALETTE_NAMES = Object.freeze([
  'black', 'blue', 'green', 'cyan', 'red', 'magenta', 'brown', 'light grey', 'dark grey',
  'light blue', 'light green', 'light cyan', 'light red', 'light magenta', 'yellow', 'white',
]);
// The colour a number of C or P gives: its low 8 bits when 15 or less, else 15 (C16 and C-1
// are white, C256 black).
export function colourIndex(value) {
  const low = value & 0xFF;
  return low <= 15 ? low : 15;
}

// The numbers a drag may write for an argument: the range its command takes. A move's
// length keeps to four digits (a fifth is taken only at the end of the line), and an
// absolute M keeps x without a sign (a sign would make the move relative).
export function dragRange(role) {
  switch (role) {
    case 'quarter': return [0, 3];
    case 'angle': return [-360, 360];
    case 'scale': return [1, 255];
    case 'colour': case 'paint': case 'border': return [0, 15];
    case 'x': return [0, 9999];
    default: return [-9999, 9999];  // n, y, dx, dy
  }
}
