// The editor's text kept in the browser (localStorage) as it changes, so that a reload or a
// reopened tab brings it back. Two tabs never overwrite each other's kept text without
// saying so: each tab knows which writing of the kept text it took up (the stamp of the
// one it loaded or wrote last), and when another tab has written since, this tab asks
// before it writes. When the browser refuses to keep it (storage full, or turned off), the
// user is told.

const TEXT_KEY = 'plotwhisk.text', STAMP_KEY = 'plotwhisk.stamp';
// Written once the text has been still a moment, when the page is idle: a long text
// takes a while to store.
const QUIET_MS = 400;

export class KeptText {
  constructor({say, reload}) {
    this.say = say;
    this.reload = reload;  // (text) => void: loads a kept text into the editor, undoably
    this.doc = null;
    this.tab = Math.random().toString(36).slice(2) + Date.now().toString(36);
    this.stamp = null;  // the writing this tab took up (null: none seen)
    this.timer = 0;
    this.conflict = false;
    this.refused = false;
    this.storage = null;
    try {
      this.storage = window.localStorage;
    } catch (e) {
      this.refused = true;
    }
  }

  setDocument(doc) { this.doc = doc; }

  // The kept text, or null; the tab takes up its writing.
  read() {
    if (!this.storage) return null;
    try {
      this.stamp = this.storage.getItem(STAMP_KEY);
      return this.stamp === null ? null : this.storage.getItem(TEXT_KEY);
    } catch (e) {
      return null;
    }
  }

  changed() {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      if (window.requestIdleCallback) requestIdleCallback(() => this.write(), {timeout: 1000});
      else this.write();
    }, QUIET_MS);
  }

  write(force = false) {
    clearTimeout(this.timer);
    if (!this.storage) {
      this.tellRefused('the browser keeps nothing for this page');
      return;
    }
    if (this.conflict && !force) return;
    try {
      const current = this.storage.getItem(STAMP_KEY);
      if (!force && current !== null && current !== this.stamp && !current.startsWith(this.tab + ':')) {
        this.conflict = true;
        this.say('Another tab has kept its text since this one: keeping this tab\'s would replace it.',
                 {label: 'Keep this tab\'s text', action: () => { this.conflict = false; this.say(''); this.write(true); }},
                 {label: 'Open the other tab\'s text', action: () => this.takeOther()});
        return;
      }
      const stamp = this.tab + ':' + Date.now();
      this.storage.setItem(TEXT_KEY, this.doc.text());
      this.storage.setItem(STAMP_KEY, stamp);
      this.stamp = stamp;
      if (this.refused) {
        this.refused = false;
        this.say('');
      }
    } catch (e) {
      // What was kept before stays as it was: the stamp is written only after the text.
      this.tellRefused(e && e.name === 'QuotaExceededError'
        ? 'the browser\'s storage for this page is full (this text is ' + sizeOf(this.doc.length()) + ')'
        : 'the browser refuses to store it');
    }
  }

  takeOther() {
    this.conflict = false;
    this.say('');
    const text = this.read();
    if (text !== null) this.reload(text);
  }

  tellRefused(why) {
    this.refused = true;
    this.say('The text is not kept in this browser: ' + why + '. Save script keeps it in a file.');
  }
}

function sizeOf(chars) {
  return chars >= 1e6 ? (chars / 1e6).toFixed(1) + ' million characters' : chars + ' characters';
}
