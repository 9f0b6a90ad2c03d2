// The forms of a page address's fragment, shared by the page and the embed player:
//   #z=DATA          the script's bytes compressed (raw deflate, base64url): what the page writes
//   #script=TEXT     the script as escaped text: older links, and links written by hand
//   #embed&z=DATA    the embed player (embed.html) of that script; options may stand between
//                    "embed" and the script: #embed&play&z=DATA plays the build-up
// The script's part is the rest of the fragment from "z=" or "script=" on, since a
// #script= text may itself hold '&'.

const SCRIPT_FORMS = ['z=', 'script='];
const startsScript = (part) => SCRIPT_FORMS.some((form) => part.startsWith(form));

// The fragment's script part ("z=..." or "script=..."), or null when it carries none.
export function scriptPart(hash) {
  let rest = hash.startsWith('#') ? hash.slice(1) : hash;
  if (rest === 'embed' || rest.startsWith('embed&')) {
    rest = rest.slice('embed'.length);
    while (rest.startsWith('&') && !startsScript(rest.slice(1))) {
      const next = rest.indexOf('&', 1);
      rest = next < 0 ? '' : rest.slice(next);
    }
    rest = rest.slice(1);
  }
  return startsScript(rest) ? rest : null;
}

// The embed's options before its script part: {embed, play}.
export function embedOptions(hash) {
  const rest = hash.startsWith('#') ? hash.slice(1) : hash;
  if (rest !== 'embed' && !rest.startsWith('embed&')) return {embed: false, play: false};
  const options = [];
  for (const part of rest.split('&').slice(1)) {
    if (startsScript(part)) break;
    options.push(part);
  }
  return {embed: true, play: options.includes('play')};
}

// The full page's and the embed's addresses of a script part, beside the current page
// (any folder the site is published under).
export function pageAddress(part, from = location.href) {
  return new URL('index.html', from).href + (part ? '#' + part : '');
}
export function embedAddress(part, {play = false} = {}, from = location.href) {
  return new URL('embed.html', from).href + '#embed' + (play ? '&play' : '') + (part ? '&' + part : '');
}

// The <iframe> that shows the drawing in another page, at the screen's 4:3.
export function embedCode(part, options) {
  const src = embedAddress(part, options).replace(/&/g, '&amp;').replace(/"/g, '&quot;');
  return '<iframe src="' + src + '" width="640" height="480" style="border:0;max-width:100%" ' +
    'title="A drawing made with Plotwhisk" loading="lazy"></iframe>';
}
