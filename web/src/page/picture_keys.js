// The picture's keyboard: a text field over the picture that has the focus while the
// picture takes keys. The program reads its key events (src/backends/web/web_platform.cpp,
// "#keys"); what arrives as text without keys (an input method's commit, a phone's soft
// keyboard, which a tap on the picture brings up) is typed at the prompt from here. So
// text never lands in the editor while the picture has the keyboard.
//
// A click on the picture gives it the keyboard, but for a pick: with Shift held, or in
// pick mode (for touch screens), the click writes the screen's point for M and BM into
// the editor at its caret instead.

const EDITOR_NOTICE = 'Keys go to the editor: click the picture to type at its prompt';
const NO_KEYS_NOTICE = 'The picture has no keyboard: click it to type at its prompt';
// A soft keyboard's Backspace deletes text that is there: the field keeps one blank.
const KEEP = ' ';

export class PictureKeys {
  constructor({keys, screen, notice, pickButton, program, picture, editorHolds, pickPoint}) {
    this.keys = keys;
    this.notice = notice;
    this.pickButton = pickButton;
    this.program = program;
    this.editorHolds = editorHolds;  // (element) => true when it is the editor's
    this.picking = false;
    this.picked = false;  // the pointer that is down picked a point
    this.composing = false;
    this.resetField();

    keys.addEventListener('compositionstart', () => { this.composing = true; });
    keys.addEventListener('compositionend', (e) => {
      this.composing = false;
      if (e.data) this.type(e.data);
      this.resetField();
    });
    keys.addEventListener('input', (e) => this.onInput(e));

    screen.addEventListener('pointerdown', (e) => {
      const point = picture.pointAt(e);
      this.picked = false;
      if (point && (this.picking || e.shiftKey)) {
        e.preventDefault();  // the keyboard stays where it is
        this.picked = true;
        this.setPicking(false);
        pickPoint(point);
        return;
      }
      // (On a touch screen the focus must come in the tap itself to bring up the keyboard.)
      this.focus();
    });
    // The canvas takes no focus itself: a click (or a tap's mouse events) must not take it
    // from the picture's keyboard, nor from the editor for a pick.
    screen.addEventListener('mousedown', (e) => e.preventDefault());
    // (A phone shows its keyboard for a focus given in a click as well.)
    screen.addEventListener('click', () => { if (!this.picked) this.focus(); });
    pickButton.addEventListener('click', () => this.setPicking(!this.picking));
    notice.addEventListener('click', () => this.focus());
    // Whoever has the keyboard, the notice says it: a control that takes the focus (a
    // button, the examples list) leaves the picture without it too.
    document.addEventListener('focusin', () => this.showOwner());
    document.addEventListener('focusout', () => setTimeout(() => this.showOwner(), 0));
    window.addEventListener('blur', () => this.showOwner());
  }

  focus() { this.keys.focus({preventScroll: true}); }
  hasKeys() { return document.activeElement === this.keys; }

  setPicking(on) {
    this.picking = on;
    this.pickButton.setAttribute('aria-pressed', String(on));
    this.pickButton.textContent = on ? 'Tap a point…' : 'Pick a point';
  }

  showOwner() {
    const owner = this.hasKeys();
    // (Hidden by its visibility: its room stays, so the picture never moves.)
    this.notice.classList.toggle('shown', !owner);
    this.notice.textContent = this.editorHolds(document.activeElement) ? EDITOR_NOTICE : NO_KEYS_NOTICE;
  }

  resetField() {
    this.keys.value = KEEP;
    this.keys.setSelectionRange(KEEP.length, KEEP.length);
  }

  onInput(e) {
    if (this.composing || e.isComposing) return;  // its text comes at compositionend
    switch (e.inputType) {
      case 'insertLineBreak': case 'insertParagraph':
        this.program.pressKey('Enter');
        break;
      case 'deleteContentBackward':
        this.program.pressKey('Backspace');
        break;
      case 'deleteContentForward':
        this.program.pressKey('Delete');
        break;
      default: {
        const text = e.data !== null && e.data !== undefined ? e.data : this.keys.value.slice(KEEP.length);
        this.type(text);
      }
    }
    this.resetField();
  }

  type(text) {
    if (!this.program.ready) return;
    // A line end typed as text (a paste) is Enter, as in a script.
    const parts = text.split(/\r\n|\r|\n/);
    parts.forEach((part, i) => {
      if (i > 0) this.program.pressKey('Enter');
      if (part) this.program.typeText(part);
    });
  }
}
