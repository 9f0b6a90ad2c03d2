// The page shell: it wires the picture, the picture's keyboard, the runs of the editor's
// text, the address, the kept text, the files and the controls, and gives the program the
// functions it calls on `Module` (pwPresent, pwSleep, pwWake, pwBell, pwAttach,
// pwRunStarts, pwPhase, pwPen, pwAppendLine, pwRunEnded). The code editor loads beside the
// program, once the first picture is shown (editor.js). Whatever comes from an address, a
// file or the program is shown as text, never as markup. The page keeps itself for use
// offline (offline.js); an #embed address is the embed player's (embed.html), to which
// index.html sends it on at once.
import {Address} from './address.js';
import {Files, TEXT_LIMIT, tooLong} from './files.js';
import {KeptText} from './kept_text.js';
import {embedCode, embedOptions} from './links.js';
import {keepOffline} from './offline.js';
import {Picture} from './picture.js';
import {PictureKeys} from './picture_keys.js';
import {PlainText} from './plain_text.js';
import {describeProblem, Program} from './program.js';
import {Runs} from './runs.js';
import {sleepCalls} from './sleeps.js';
import {StepControl} from './step_control.js';
import {Stepper} from './steps.js';
import {Bell} from './sound.js';
import {warmUp} from './warm_up.js';

const $ = (id) => document.getElementById(id);
const message = $('message');
// On the way to embed.html: nothing starts here.
const leaving = embedOptions(location.hash).embed;

// A message beside the controls: text, and buttons for what can be done about it.
function say(text, ...buttons) {
  message.textContent = text;
  for (const button of buttons) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = button.label;
    b.addEventListener('click', button.action);
    message.append(b);
  }
}

const Module = globalThis.Module = {canvas: $('screen'), ...sleepCalls()};

const program = new Program(Module);
const picture = new Picture({screen: $('screen'), stage: $('stage'), marker: $('pen-marker'),
                             pointer: $('pointer'), pen: $('pen')});
const bell = new Bell();
let doc = new PlainText($('plain-text'));
const stepper = new Stepper(program);
const stepControl = new StepControl({
  stepper, picture,
  elements: {slider: $('step'), back: $('step-back'), on: $('step-on'), play: $('play'), pace: $('pace'),
             reading: $('step-reading'), finder: $('finder'), lit: $('lit'), overlay: $('overlay'), screen: $('screen')},
});

const runs = new Runs({program, status: $('status'), mark: $('mark'), afterRun: () => address.follow()});
const files = new Files({program, say, examples: $('examples'), load: (text, how) => load(text, how)});
const address = new Address({program, say, saveScript: () => files.saveScript()});
const kept = new KeptText({say, reload: (text) => load(text)});
const keys = new PictureKeys({
  keys: $('keys'), screen: $('screen'), notice: $('nokeys'), pickButton: $('pick'), program, picture,
  editorHolds: (element) => doc.holds(element),
  pickPoint: (point) => doc.insertAtCaret(point.x + ',' + point.y),
});

function useDocument(next) {
  doc = next;
  for (const user of [runs, files, address, kept, stepper, stepControl]) user.setDocument(doc);
  doc.onChange(({kind}) => {
    runs.changed(kind);
    stepper.changed();
    stepControl.changed();
    // (The text the page starts with is kept already, or is the address's, which must not
    // replace the kept text before the user changes it.)
    if (kind !== 'start' && kind !== 'takeover') kept.changed();
    showExample();
  });
}
useDocument(doc);

// --- The Examples list names the example in the editor, until its text changes ---
let exampleText = null;
function showExample() {
  const list = $('examples');
  if (list.value && (exampleText === null || doc.length() !== exampleText.length || doc.text() !== exampleText)) {
    list.value = '';
    exampleText = null;
  }
}

// Loads text into the editor as one undoable change; it runs afresh (at once: the editor
// takes it just after).
function load(text, {example = ''} = {}) {
  if (text.length > TEXT_LIMIT) {
    say('Refused, the editor keeps its text: ' + tooLong(text.length) + '.');
    return;
  }
  runs.runLoaded(text, () => doc.replace(text));
  if (example) {
    exampleText = text;
    $('examples').value = example;
  }
}

// --- The first run: the address's script, else the kept text ---
function start() {
  const keptText = kept.read();
  const linked = address.script();
  if (linked && linked.problem) {
    say('The script in the address is refused, the editor keeps its text: ' + describeProblem(linked.problem));
  }
  if (linked && linked.text !== undefined) {
    doc.replace(linked.text, 'start');
    if (keptText !== null && keptText !== linked.text) {
      // The kept text goes under the address's in the editor's history (Ctrl+Z), and one
      // click brings it back.
      doc.underneath = keptText;
      say('The address carries a script: the text kept from before is not shown.',
          {label: 'Open the kept text', action: () => { say(''); load(keptText); }});
    }
  } else if (keptText !== null) {
    doc.replace(keptText, 'start');
  }
  // At once: the first picture waits for nothing else.
  runs.run(true);
}
window.addEventListener('hashchange', (e) => {
  if (embedOptions(location.hash).embed) {
    location.replace('embed.html' + location.hash);
    return;
  }
  say('');
  // The address as it was changed: the page may have written its own since.
  const linked = address.script(new URL(e.newURL).hash);
  if (!linked) {
    address.follow();
  } else if (linked.problem) {
    say('The script in the address is refused, the editor keeps its text: ' + describeProblem(linked.problem));
  } else if (linked.text !== doc.text()) {
    load(linked.text);
  }
});

// --- The code editor, beside the program: loaded once the first picture is shown ---
let editorLoading = false;
function loadEditor() {
  if (editorLoading || leaving) return;
  editorLoading = true;
  import(new URL('editor.js', document.baseURI).href).then(({createEditor}) => {
    const plain = doc;
    const editor = createEditor({
      parent: $('editor'), text: plain.text(), underneath: plain.underneath ?? null,
      problem: runs.problem, runLine: () => runs.run(true), save: () => files.saveScript(), say,
      facts: (line, command, lineText) => stepControl.facts(line, command, lineText),
      caret: (line, command) => stepControl.caretOn(line, command),
    });
    $('plain-text').remove();
    useDocument(editor);
  }).catch((e) => {
    editorLoading = false;
    say('The editor could not be loaded: ' + e.message);
  });
}
setTimeout(loadEditor, 3000);  // should the program never show a picture

// --- Controls ---
$('save').addEventListener('click', () => files.savePng());
$('save-svg').addEventListener('click', () => files.saveSvg());
$('save-gif').addEventListener('click', () => files.saveGif($('save-gif')));
$('save-script').addEventListener('click', () => files.saveScript());
$('open').addEventListener('click', () => $('file').click());
$('file').addEventListener('change', (e) => {
  if (e.target.files.length) files.openFile(e.target.files[0]);
  e.target.value = '';
});
$('examples').addEventListener('change', (e) => {
  const name = e.target.value;
  if (name) files.openExample(name);
});
$('copy-link').addEventListener('click', async () => {
  if (!address.write()) return;
  try {
    await navigator.clipboard.writeText(location.href);
    say('Link copied: it carries the editor\'s text.');
  } catch (e) {
    say('The link is the page\'s address: copy it from the address bar.');
  }
});
$('copy-embed').addEventListener('click', async () => {
  const part = address.part();
  if (part === null) return;
  const code = embedCode(part);
  try {
    await navigator.clipboard.writeText(code);
    say('Embed code copied: put it into the HTML of another page to show this drawing there.');
  } catch (e) {
    say('Copy this into the HTML of another page to show this drawing there: ' + code);
  }
});
$('fullscreen').addEventListener('click', () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else if ($('stage').requestFullscreen) $('stage').requestFullscreen().catch(() => {});
  keys.focus();
});
document.addEventListener('fullscreenchange', () => { picture.layout(); keys.focus(); });
$('restart').addEventListener('click', () => {
  say('');
  runs.run(true);
  keys.focus();
});
document.addEventListener('dragover', (e) => e.preventDefault());
document.addEventListener('drop', (e) => {
  e.preventDefault();
  if (e.dataTransfer.files.length) files.openFile(e.dataTransfer.files[0]);
});
// Ctrl+S saves the script, but for the picture's keys: there it is the program's key.
document.addEventListener('keydown', (e) => {
  if ((e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && e.key.toLowerCase() === 's' && !keys.hasKeys()) {
    e.preventDefault();
    files.saveScript();
  }
});

// --- A soft keyboard that overlays the page: the error message stays above it ---
if (window.visualViewport) {
  const vv = window.visualViewport;
  const follow = () => {
    const covered = Math.max(0, window.innerHeight - vv.offsetTop - vv.height);
    document.body.classList.toggle('keyboard-up', covered > 80);
    document.body.style.setProperty('--covered', covered + 'px');
  };
  vv.addEventListener('resize', follow);
  vv.addEventListener('scroll', follow);
}

window.addEventListener('load', () => { picture.layout(); keys.focus(); keys.showOwner(); });
if (!leaving) keepOffline(say);

// --- What the program calls ---
let shownFirst = false;
Object.assign(Module, {
  pwPresent: (rgba, width, height) => picture.present(rgba, width, height),
  pwBell: () => bell.ring(),
  pwAttach(handle) {
    if (leaving) return;
    program.handle = handle;
    // (The program takes the first text before it first waits: its first run starts at once.)
    start();
  },
  pwRunStarts: () => runs.started(),
  pwPhase(phase, end) {
    runs.phase(phase, end);
    if (!shownFirst) {
      // The first picture is shown with the next frame; the editor and the list of examples
      // come after it.
      shownFirst = true;
      files.listExamples();
      // (A tab in the background draws no frames.)
      if (document.visibilityState === 'visible') requestAnimationFrame(() => setTimeout(loadEditor, 0));
      else setTimeout(loadEditor, 0);
      warmUp(Module);
    }
  },
  pwPen: (x, y, color, scale, turn) => picture.showPen(x, y, color, scale, turn),
  // A line returned at the prompt joins the text as a record takes it; no new run.
  pwAppendLine: (text) => doc.appendLine(text),
  pwRunEnded: (end) => runs.ended(end),
});
