// Files in and out: Save PNG (the --snapshot file of the screen as it stands, with the
// script that drew it), Save SVG (the --svg file of it), Save GIF (the --gif file of the
// text drawn afresh), Save script (the text's code-page bytes, as the native program reads
// them), and Open script…, a dropped file and Examples…, which load a file into the editor
// as one undoable change: a script, or a PNG that holds its script. A file that cannot be a
// script, a PNG without one, or a file over the editor's size limit is refused with a
// message, and the editor keeps its text.
import {describeProblem} from './program.js';

// The most the editor takes: about 8 MB of script. Beyond it, a text no longer answers keys
// at once, and each run of it takes seconds.
export const TEXT_LIMIT = 8000000;

// A script's byte is one character of the text, and a line end (CR LF) at most two: a
// file of more bytes than this has more characters than the limit (a byte-order mark
// takes 3).
const MOST_BYTES = 2 * TEXT_LIMIT + 3;

// The longest text whose GIF is made without a word first: drawing lines of moves and
// fills into a GIF takes the page about 60 ms for each 1,000 lines of 40 characters, so
// such a text is done within a tenth of a second, before a person looks for a sign.
const SHORT_GIF_TEXT = 60000;

export function tooLong(chars) {
  return 'it has ' + chars.toLocaleString('en') + ' characters, more than the editor\'s limit of ' +
    TEXT_LIMIT.toLocaleString('en');
}

export function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

export class Files {
  constructor({program, say, load, examples}) {
    this.program = program;
    this.say = say;
    this.load = load;  // (text, {example}) => void: into the editor, undoably, and run
    this.examples = examples;  // the <select>
    this.doc = null;
  }

  setDocument(doc) { this.doc = doc; }

  // The script file: the text's code-page bytes; a text that cannot be typed is kept as it
  // stands, in UTF-8.
  saveScript() {
    const text = this.doc.text();
    const problem = this.program.edit(text, false);
    if (problem) {
      download(new Blob([text], {type: 'text/plain'}), 'plotwhisk.pwk');
      this.say('Saved as UTF-8: the text cannot be typed (' + describeProblem(problem) + ').');
      return;
    }
    download(new Blob([this.program.fileBytes()], {type: 'application/octet-stream'}), 'plotwhisk.pwk');
  }

  savePng() {
    const png = this.program.snapshot();
    if (!png) {
      this.say('No picture yet.');
      return;
    }
    download(new Blob([png], {type: 'image/png'}), 'plotwhisk.png');
  }

  saveSvg() {
    const svg = this.program.svg();
    if (!svg) {
      this.say('No picture yet.');
      return;
    }
    download(new Blob([svg], {type: 'image/svg+xml'}), 'plotwhisk.svg');
  }

  // The GIF of the editor's text, drawn afresh line by line on a machine of its own (the
  // page's own run is not touched). A long text takes a while to draw: the page shows the
  // message first, with the next frame; a short one is drawn at once.
  saveGif(button) {
    if (!this.program.ready) return;
    const text = this.doc.text();
    const make = () => {
      const gif = this.program.gif(text);
      if (gif.failure) {
        this.say('No GIF: ' + gif.failure);
      } else {
        this.say('');
        download(new Blob([gif.bytes], {type: 'image/gif'}), 'plotwhisk.gif');
      }
      button.disabled = false;
    };
    button.disabled = true;
    if (text.length <= SHORT_GIF_TEXT) {
      make();
      return;
    }
    this.say('Making the GIF…');
    // (A tab in the background draws no frames.)
    if (document.visibilityState === 'visible') requestAnimationFrame(() => setTimeout(make, 0));
    else setTimeout(make, 0);
  }

  // Bytes of a file into the editor; `what` names it in a refusal.
  loadBytes(bytes, what, example = '') {
    if (bytes.length > MOST_BYTES) {
      this.say(what + ' refused, the editor keeps its text: it has more than the editor\'s limit of ' +
               TEXT_LIMIT.toLocaleString('en') + ' characters.');
      return;
    }
    const result = this.program.open(bytes);
    if (result.problem) {
      this.say(what + ' refused, the editor keeps its text: ' + describeProblem(result.problem));
      return;
    }
    if (result.text.length > TEXT_LIMIT) {
      this.say(what + ' refused, the editor keeps its text: ' + tooLong(result.text.length) + '.');
      return;
    }
    this.say('');
    this.load(result.text, {example});
  }

  async openFile(file) {
    const isPicture = (b) => b.length >= 4 && b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4E && b[3] === 0x47;
    const what = (picture) => (picture ? 'Picture "' : 'Script "') + file.name + '"';
    // Checked by its size before it is read (a picture's script is compressed: its text is
    // held to the limit once it is read); then read once, as each read of a file is a round
    // trip to the browser.
    if (file.size > MOST_BYTES) {
      const start = new Uint8Array(await file.slice(0, 4).arrayBuffer());
      this.say(what(isPicture(start)) + ' refused, the editor keeps its text: it has more than the editor\'s limit of ' +
               TEXT_LIMIT.toLocaleString('en') + ' characters.');
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    this.loadBytes(bytes, what(isPicture(bytes)));
  }

  async openExample(name) {
    const reply = await fetch('examples/' + encodeURIComponent(name));
    if (!reply.ok) {
      this.say('Example "' + name + '" could not be loaded.');
      return;
    }
    this.loadBytes(new Uint8Array(await reply.arrayBuffer()), 'Example "' + name + '"', name);
  }

  async listExamples() {
    try {
      const reply = await fetch('examples/index.json');
      const names = reply.ok ? await reply.json() : [];
      for (const name of names) {
        const option = document.createElement('option');
        option.value = option.textContent = name;
        this.examples.append(option);
      }
    } catch (e) {
      // No examples: the list keeps its first entry.
    }
  }
}
