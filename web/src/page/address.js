// The address follows the editor: its "#z=" part carries the text (its code-page bytes
// compressed by the program, see links.js), replaced in place so the history does not grow.
// A text too long for an address says so and offers Save script. A changed address (or
// such a link followed in the same tab) loads its script, of either form.
import {scriptPart} from './links.js';

// Chromium drops an address over about 2 MB without a word; stay well under it.
const ADDRESS_LIMIT = 1900000;
// A short text's link is written at once after its run; a long one's when the page is idle,
// since making it costs time the run would rather have.
const SHORT_TEXT = 100000, SHORT_DELAY_MS = 30, LONG_DELAY_MS = 300;

export class Address {
  constructor({program, say, saveScript}) {
    this.program = program;
    this.say = say;
    this.saveScript = saveScript;
    this.doc = null;
    this.timer = 0;
    this.idle = 0;
  }

  setDocument(doc) { this.doc = doc; }

  // The script of the address (or of `hash`), as {text} or {problem}, or null when it
  // carries none.
  script(hash = location.hash) {
    const part = scriptPart(hash);
    return part === null ? null : this.program.openLink(part);
  }

  // The address's script part ("z=..."), as write() leaves it; '' when it carries none.
  part() {
    return this.write() ? scriptPart(location.hash) || '' : null;
  }

  follow() {
    clearTimeout(this.timer);
    if (this.idle && window.cancelIdleCallback) cancelIdleCallback(this.idle);
    this.idle = 0;
    if (this.doc.length() < SHORT_TEXT) {
      this.timer = setTimeout(() => this.write(), SHORT_DELAY_MS);
      return;
    }
    this.timer = setTimeout(() => {
      if (window.requestIdleCallback) this.idle = requestIdleCallback(() => this.write(), {timeout: 2000});
      else this.write();
    }, LONG_DELAY_MS);
  }

  // Writes the address of the text; false when it cannot carry it.
  write() {
    clearTimeout(this.timer);
    this.idle = 0;
    if (!this.program.ready) return true;
    const text = this.doc.text();
    const base = location.pathname + location.search;
    if (this.program.edit(text, false)) return false;  // the address keeps the last
    const hash = text === '' ? '' : '#' + this.program.link();
    if (base.length + hash.length > ADDRESS_LIMIT) {
      history.replaceState(null, '', base);
      this.say('The script is too long for an address (browsers drop addresses over about 2 MB): ' +
               'the address no longer carries it.', {label: 'Save script', action: this.saveScript});
      return false;
    }
    if (location.hash !== hash) history.replaceState(null, '', base + hash);
    return true;
  }
}
