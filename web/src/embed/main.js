// The embed player (embed.html): the picture of the script in the address, scaled to its
// frame at 4:3, with the build-up to play (at once with #embed&play&z=...) and a link that
// opens the same script in the full page. It loads the program and nothing of the editor,
// and takes no key: it never focuses anything, so the page around it keeps the keyboard.
// It gives the program the functions it calls on `Module`, as the page shell does.
import {embedOptions, pageAddress, scriptPart} from '../page/links.js';
import {Picture} from '../page/picture.js';
import {describeProblem, Program} from '../page/program.js';
import {sleepCalls} from '../page/sleeps.js';

const $ = (id) => document.getElementById(id);
const say = (text) => { $('message').textContent = text; };

const Module = globalThis.Module = {canvas: $('screen'), ...sleepCalls()};
const program = new Program(Module);
// The picture's readings have no place here: they go to elements never shown.
const unseen = () => document.createElement('span');
const picture = new Picture({screen: $('screen'), stage: $('stage'), marker: unseen(), pointer: unseen(), pen: unseen()});
const buildUp = $('build-up');
picture.onLayout = () => {
  buildUp.style.width = picture.screen.style.width;
  buildUp.style.height = picture.screen.style.height;
};

const part = scriptPart(location.hash);
$('open').href = pageAddress(part);
let text = '', gifUrl = null;

// The build-up as the page's Save GIF makes it, shown over the picture; again to stop.
function play() {
  if (!buildUp.hidden) {
    buildUp.hidden = true;
    $('play').textContent = '▶ Build-up';
    return;
  }
  if (!gifUrl) {
    if (!program.ready) return;
    const gif = program.gif(text);
    if (gif.failure) {
      say(gif.failure);
      return;
    }
    gifUrl = URL.createObjectURL(new Blob([gif.bytes], {type: 'image/gif'}));
  }
  buildUp.src = gifUrl;  // (set again: it plays from its first frame)
  buildUp.hidden = false;
  $('play').textContent = '■ Picture';
}
$('play').addEventListener('click', play);
window.addEventListener('hashchange', () => location.reload());
window.addEventListener('load', () => picture.layout());

Object.assign(Module, {
  pwPresent: (rgba, width, height) => picture.present(rgba, width, height),
  pwBell: () => {},
  pwAttach(handle) {
    program.handle = handle;
    if (part === null) {
      say('This address carries no drawing.');
    } else {
      const linked = program.openLink(part);
      if (linked.problem) say('The drawing in the address is refused: ' + describeProblem(linked.problem));
      else text = linked.text;
    }
    program.edit(text, true);
    if (embedOptions(location.hash).play) setTimeout(play, 0);
  },
  pwRunStarts: () => {},
  pwPhase: () => {},
  pwPen: () => {},
  pwAppendLine: () => {},
  pwRunEnded: () => {},
});
