// The page around the program: the editor whose text is the script, the picture's scaling,
// the controls, the address, the readings beside the picture, the sound, and the functions
// the program calls on `Module` (pwPresent, pwSleep, pwWake, pwBell, pwAttach, pwRunStarts,
// pwPhase, pwPen, pwAppendLine, pwRunEnded). Whatever comes from an address, a file or the
// program is shown as text, never as markup.
'use strict';

var Module = (function () {
  const PLANE_W = 640, PLANE_H = 350, ASPECT_W = 4, ASPECT_H = 3;
  // Chromium drops an address over about 2 MB without a word; stay well under it.
  const ADDRESS_LIMIT = 1900000;
  const LINK_PREFIX = '#script=';
  const $ = (id) => document.getElementById(id);
  const screen = $('screen'), stage = $('stage'), status = $('status'), message = $('message');
  const editor = $('script'), numbers = $('numbers'), markLine = $('mark-line');
  const markColumn = $('mark-column'), mark = $('mark'), marker = $('pen-marker');

  // The plane as the program drew it, at the size it sends (640x350): what Save PNG writes.
  const plane = document.createElement('canvas');
  plane.width = PLANE_W;
  plane.height = PLANE_H;
  const planeCtx = plane.getContext('2d');
  let image = planeCtx.createImageData(PLANE_W, PLANE_H);
  const screenCtx = screen.getContext('2d');

  let handle = 0;           // the program's playground, for the exported functions
  let wake = null, wakeTimer = 0;
  let audio = null;
  let pen = null;           // the pen after the last line: {x, y}
  let problem = null;       // the editor's mark: {line, column, text}
  let addressTimer = 0, addressIdle = 0;

  function focusPicture() { screen.focus({preventScroll: true}); }

  // A message beside the controls: text, and optionally one button.
  function say(text, button) {
    message.textContent = text;
    if (button) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = button.label;
      b.addEventListener('click', button.action);
      message.append(b);
    }
  }

  // --- Calls into the program (it sleeps meanwhile) ---
  function withBytes(bytes, call) {
    const ptr = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, ptr);
    try { return call(ptr, bytes.length); } finally { Module._free(ptr); }
  }
  const utf8 = new TextEncoder();
  // Called directly: ccall would take the program's pending wait for this call's own.
  // The text is encoded straight into the program's memory: a text of megabytes is copied
  // once, not once into a buffer and again into the heap.
  function edit(text, run) {
    const room = text.length * 3 + 1;
    const ptr = Module._malloc(room);
    try {
      const {written} = utf8.encodeInto(text, Module.HEAPU8.subarray(ptr, ptr + room));
      return Module.UTF8ToString(Module._pw_edit(handle, ptr, written, run ? 1 : 0));
    } finally {
      Module._free(ptr);
    }
  }
  function openBytes(bytes) {
    const refusal = withBytes(bytes, (ptr, n) => Module.UTF8ToString(Module._pw_open(handle, ptr, n)));
    return refusal ? {refusal} : {text: Module.UTF8ToString(Module._pw_text(handle))};
  }
  function openLink(encoded) {
    const refusal = withBytes(utf8.encode(encoded + '\0'),
                              (ptr) => Module.UTF8ToString(Module._pw_open_link(handle, ptr)));
    return refusal ? {refusal} : {text: Module.UTF8ToString(Module._pw_text(handle))};
  }

  // --- Layout: the 4:3 picture as large as the stage allows; the canvas pre-scaled by the
  // whole multiples that reach that size, then smoothed to it by the browser. The window
  // does the same in its own way (src/backends/sdl/sdl_platform.cpp, SdlPlatform::present).
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    let w = stage.clientWidth, h = Math.floor(w * ASPECT_H / ASPECT_W);
    if (h > stage.clientHeight) { h = stage.clientHeight; w = Math.floor(h * ASPECT_W / ASPECT_H); }
    w = Math.max(w, 1);
    h = Math.max(h, 1);
    const clamp = (n) => Math.min(8, Math.max(1, n));
    const sx = clamp(Math.ceil(w * ratio / plane.width));
    const sy = clamp(Math.ceil(h * ratio / plane.height));
    if (screen.width !== plane.width * sx || screen.height !== plane.height * sy) {
      screen.width = plane.width * sx;
      screen.height = plane.height * sy;
    }
    screen.style.width = w + 'px';
    screen.style.height = h + 'px';
    drawScaled();
    placeMarker();
  }

  function drawScaled() {
    screenCtx.imageSmoothingEnabled = false;
    screenCtx.drawImage(plane, 0, 0, screen.width, screen.height);
  }

  // --- Readings beside the picture ---
  function placeMarker() {
    if (!pen || pen.x < 0 || pen.x >= PLANE_W || pen.y < 0 || pen.y >= PLANE_H) {
      marker.hidden = true;
      return;
    }
    marker.hidden = false;
    marker.style.left = (screen.offsetLeft + (pen.x + 0.5) * screen.clientWidth / PLANE_W) + 'px';
    marker.style.top = (screen.offsetTop + (pen.y + 0.5) * screen.clientHeight / PLANE_H) + 'px';
  }

  screen.addEventListener('pointermove', (e) => {
    const r = screen.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * PLANE_W / r.width);
    const y = Math.floor((e.clientY - r.top) * PLANE_H / r.height);
    if (x < 0 || x >= PLANE_W || y < 0 || y >= PLANE_H) return;
    $('pointer').textContent = 'x ' + x + ', y ' + y;
  });
  screen.addEventListener('pointerleave', () => { $('pointer').textContent = 'x –, y –'; });

  function showKeyboardOwner() {
    $('nokeys').hidden = document.activeElement === screen;
    $('nokeys').textContent = document.activeElement === editor
      ? 'Keys go to the editor: click the picture to type at its prompt'
      : 'The picture has no keyboard: click it to type at its prompt';
  }
  screen.addEventListener('focus', showKeyboardOwner);
  screen.addEventListener('blur', showKeyboardOwner);
  editor.addEventListener('focus', showKeyboardOwner);
  $('nokeys').addEventListener('click', focusPicture);

  // --- The editor: a text field with a line-number gutter and a mark at a line's column ---
  const LINE_HEIGHT = 18, PAD_TOP = 4, PAD_LEFT = 6;
  let charWidth = 7.8, lineCount = 1;

  function measureChar() {
    const probe = document.createElement('span');
    probe.textContent = '0'.repeat(100);
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;font:inherit';
    $('field').append(probe);
    charWidth = probe.getBoundingClientRect().width / 100 || charWidth;
    probe.remove();
  }

  function countLines(text) {
    let n = 1;
    for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) ++n;
    return n;
  }

  // Only the numbers in view are written, so a text of many lines costs no more.
  function drawGutter() {
    const top = editor.scrollTop;
    const first = Math.max(0, Math.floor((top - PAD_TOP) / LINE_HEIGHT));
    const shown = Math.ceil(editor.clientHeight / LINE_HEIGHT) + 2;
    const last = Math.min(lineCount, first + shown);
    numbers.textContent = '';
    for (let n = first + 1; n <= last; ++n) {
      const row = document.createElement('div');
      row.textContent = String(n);
      if (problem && problem.line === n) row.className = 'bad';
      numbers.append(row);
    }
    numbers.style.transform = 'translateY(' + (first * LINE_HEIGHT - top) + 'px)';
    placeMark();
  }

  // The column on screen of character `index` (from 0) of a line: a Tab goes to the next
  // multiple of 8, as in the program's line.
  function screenColumn(line, index) {
    let col = 0;
    for (let i = 0; i < index && i < line.length; ++i) col = line[i] === '\t' ? (col + 8) & ~7 : col + 1;
    return col;
  }

  function placeMark() {
    markLine.hidden = markColumn.hidden = !problem;
    if (!problem) return;
    const y = PAD_TOP + (problem.line - 1) * LINE_HEIGHT - editor.scrollTop;
    markLine.style.top = markColumn.style.top = y + 'px';
    const x = PAD_LEFT + (problem.screenColumn - 1) * charWidth - editor.scrollLeft;
    markColumn.style.left = x + 'px';
  }

  // Marks line `line`, column `column` (counted from 1; `tabsExpanded` when the column
  // counts the line as the prompt returned it, with each Tab as its blanks).
  function setMark(line, column, text, tabsExpanded) {
    const lines = editor.value.split('\n', line);
    const source = lines[line - 1] || '';
    const shown = tabsExpanded ? column : screenColumn(source, column - 1) + 1;
    problem = {line, column, screenColumn: shown, text};
    mark.textContent = text;
    queueGutter();
  }
  function clearMark() {
    if (!problem && !mark.textContent) return;
    problem = null;
    mark.textContent = '';
    queueGutter();
  }

  // The gutter is drawn with the next frame, when the browser lays the text out anyway:
  // reading the scroll position now would lay out a long text once more.
  let gutterQueued = false;
  function queueGutter() {
    if (gutterQueued) return;
    gutterQueued = true;
    requestAnimationFrame(() => { gutterQueued = false; drawGutter(); });
  }
  function editorChanged(text = editor.value) {
    lineCount = countLines(text);
    queueGutter();
  }
  editor.addEventListener('scroll', drawGutter);

  // --- Runs: every change of the text runs it afresh ---
  function runEditor() {
    clearTimeout(runTimer);
    const text = editor.value;
    lastLength = text.length;
    const refusal = edit(text, true);
    editorChanged(text);
    if (refusal) {
      const m = /^line (\d+), column (\d+): /.exec(refusal);
      if (m) setMark(Number(m[1]), Number(m[2]), refusal, false);
      status.textContent = 'not run: the text cannot be typed';
      status.classList.add('ended');
    } else {
      clearMark();
    }
    followAddress();
  }
  // Changes that come together make one run. A long text is run only after a short quiet
  // time: checking and starting it costs tens of milliseconds, and its run takes the thread
  // in slices, which keys typed in a row would each have to wait for; so the run going is
  // stopped at the first change. (The length is that of the last run's text: reading the
  // field's value now would rebuild it at every key.)
  const LONG_TEXT = 1000000, QUIET_MS = 250, STOPPED = 'stopped: the text is changing';
  let runTimer = 0, lastLength = 0;
  editor.addEventListener('input', () => {
    clearTimeout(runTimer);
    if (lastLength > LONG_TEXT && handle) {
      Module._pw_stop(handle);
      // (Told once for a run of keys: each change of the status line lays the page out.)
      if (status.textContent !== STOPPED) setStatus(STOPPED, true);
      runTimer = setTimeout(runEditor, QUIET_MS);
    } else {
      runTimer = setTimeout(runEditor, 0);
    }
  });

  // --- The address follows the editor ---
  function linkOfText() {
    // The link of the last text that could be typed (edit has just been called with it).
    return LINK_PREFIX + Module.UTF8ToString(Module._pw_link(handle));
  }
  function followAddress() {
    clearTimeout(addressTimer);
    if (addressIdle && window.cancelIdleCallback) cancelIdleCallback(addressIdle);
    addressIdle = 0;
    // Not at every key: a long text's link costs time the run would rather have. It is
    // made once the text has been still a moment and the page is idle.
    addressTimer = setTimeout(() => {
      if (window.requestIdleCallback) addressIdle = requestIdleCallback(writeAddress, {timeout: 2000});
      else writeAddress();
    }, 300);
  }
  function writeAddress() {
    clearTimeout(addressTimer);
    addressIdle = 0;
    if (!handle) return true;
    const base = location.pathname + location.search;
    // A link is at least as long as its text: a text over the limit needs no link made.
    const tooLong = editor.value.length > ADDRESS_LIMIT;
    if (!tooLong && edit(editor.value, false)) return false;  // the address keeps the last
    const hash = editor.value === '' || tooLong ? '' : linkOfText();
    if (tooLong || base.length + hash.length > ADDRESS_LIMIT) {
      history.replaceState(null, '', base);
      say('The script is too long for an address (browsers drop addresses over about 2 MB): ' +
          'the address no longer carries it.', {label: 'Save script', action: saveScript});
      return false;
    }
    if (location.hash !== hash) history.replaceState(null, '', base + hash);
    return true;
  }

  // Loads text into the editor and runs it afresh.
  function load(text) {
    editor.value = text;
    editor.scrollTop = 0;
    runEditor();
  }

  function loadAddress() {
    const hash = location.hash;
    if (!hash.startsWith(LINK_PREFIX)) return false;
    const result = openLink(hash.slice(LINK_PREFIX.length));
    if (result.refusal) {
      say('The script in the address is refused, the editor keeps its text: ' + result.refusal);
      return false;
    }
    if (result.text !== editor.value) load(result.text);
    return true;
  }
  window.addEventListener('hashchange', () => { say(''); if (!loadAddress()) followAddress(); });

  function loadBytes(bytes, what) {
    const result = openBytes(bytes);
    if (result.refusal) {
      say(what + ' refused, the editor keeps its text: ' + result.refusal);
      return;
    }
    say('');
    load(result.text);
  }

  async function openFile(file) {
    loadBytes(new Uint8Array(await file.arrayBuffer()), 'Script "' + file.name + '"');
  }

  // --- Sound: a short tone, once the page has had a user gesture ---
  function unlockAudio() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }
  for (const type of ['keydown', 'pointerdown']) document.addEventListener(type, unlockAudio, true);

  // The window's bell is the same tone (src/backends/sdl/sdl_platform.cpp, SdlPlatform::bell).
  function bell() {
    if (!audio || audio.state !== 'running') return;
    const tone = audio.createOscillator(), gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    gain.gain.value = 0.05;
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.15);
  }

  // --- Controls ---
  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // The script file: the text's code-page bytes, as the native program reads them; a text
  // that cannot be typed is kept as it stands, in UTF-8.
  function saveScript() {
    const refusal = edit(editor.value, false);
    if (refusal) {
      download(new Blob([editor.value], {type: 'text/plain'}), 'plotwhisk.pwk');
      say('Saved as UTF-8: the text cannot be typed (' + refusal + ').');
      return;
    }
    const ptr = Module._pw_file_bytes(handle), size = Module._pw_file_size(handle);
    download(new Blob([Module.HEAPU8.slice(ptr, ptr + size)], {type: 'application/octet-stream'}),
             'plotwhisk.pwk');
  }

  // The GIF of the editor's text, drawn afresh line by line on a machine of its own (the
  // page's own run is not touched): its bytes (a copy), or null with the reason said.
  function makeGif() {
    const refusal = edit(editor.value, false);
    if (refusal) {
      say('No GIF: the text cannot be typed (' + refusal + ').');
      return null;
    }
    const gif = Module._pw_gif_of_script(Module._pw_file_bytes(handle), Module._pw_file_size(handle));
    const failure = Module.UTF8ToString(Module._pw_gif_refusal(gif));
    const start = Module._pw_gif_bytes(gif), size = Module._pw_gif_size(gif);
    const bytes = failure ? null : Module.HEAPU8.slice(start, start + size);
    Module._pw_gif_free(gif);
    if (failure) say('No GIF: ' + failure);
    return bytes;
  }

  $('save').addEventListener('click', () => {
    plane.toBlob((blob) => download(blob, 'plotwhisk.png'), 'image/png');
  });
  $('save-gif').addEventListener('click', () => {
    if (!handle) return;
    const button = $('save-gif');
    button.disabled = true;
    say('Making the GIF…');
    // Drawing a long script takes a while: let the page show the message first.
    setTimeout(() => {
      const bytes = makeGif();
      if (bytes) {
        say('');
        download(new Blob([bytes], {type: 'image/gif'}), 'plotwhisk.gif');
      }
      button.disabled = false;
    }, 20);
  });
  $('save-script').addEventListener('click', saveScript);
  $('open').addEventListener('click', () => $('file').click());
  $('file').addEventListener('change', (e) => {
    if (e.target.files.length) openFile(e.target.files[0]);
    e.target.value = '';
  });
  $('examples').addEventListener('change', async (e) => {
    const name = e.target.value;
    e.target.value = '';
    if (!name) return;
    const reply = await fetch('examples/' + encodeURIComponent(name));
    if (!reply.ok) { say('Example "' + name + '" could not be loaded.'); return; }
    loadBytes(new Uint8Array(await reply.arrayBuffer()), 'Example "' + name + '"');
  });
  fetch('examples/index.json').then((r) => (r.ok ? r.json() : [])).then((names) => {
    for (const name of names) {
      const option = document.createElement('option');
      option.value = option.textContent = name;
      $('examples').append(option);
    }
  }).catch(() => {});
  $('copy-link').addEventListener('click', async () => {
    if (!writeAddress()) return;
    try {
      await navigator.clipboard.writeText(location.href);
      say('Link copied: it carries the editor\'s text.');
    } catch (e) {
      say('The link is the page\'s address: copy it from the address bar.');
    }
  });
  $('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    focusPicture();
  });
  document.addEventListener('fullscreenchange', () => { layout(); focusPicture(); });
  $('restart').addEventListener('click', () => {
    say('');
    runEditor();
    focusPicture();
  });
  screen.addEventListener('pointerdown', focusPicture);
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer.files.length) openFile(e.dataTransfer.files[0]);
  });
  // The page is laid out again whenever the picture's room changes size: the window, a
  // message that wraps the controls, the editor's panel.
  new ResizeObserver(layout).observe(stage);
  window.addEventListener('resize', layout);
  window.addEventListener('load', () => { measureChar(); layout(); focusPicture(); showKeyboardOwner(); });

  // --- The run's state ---
  const PHASES = ['start-up pause', 'drawing', 'at the prompt', 'waiting for a key'];
  let runs = 0;
  function setStatus(text, ended) {
    status.textContent = text;
    // For tests and the benchmark: which run, and when the state was last told.
    status.dataset.run = String(runs);
    status.dataset.at = String(performance.now());
    status.classList.toggle('ended', ended);
  }
  // A run's end as the program gives it: the error (0: none; 0x800D: the break keys, as
  // kBreakError in src/ground/errors.h), its message, and the line and column of a rejected
  // line (0 for none).
  const BREAK_ERROR = 0x800D;
  function ending(error, message, line, column) {
    if (error === 0) return 'exit';
    if (error === BREAK_ERROR) return 'break';
    return 'error ' + error + ', ' + message + (line > 0 ? ', line ' + line + ', column ' + column : '');
  }
  function markEnding(line, column, message) {
    if (line > 0) setMark(line, column, 'line ' + line + ', column ' + column + ': ' + message, true);
  }

  return {
    canvas: screen,
    // The picture: `width` x `height` pixels, each the bytes R, G, B, A.
    pwPresent(rgba, width, height) {
      if (image.width !== width || image.height !== height) {
        plane.width = width;
        plane.height = height;
        image = planeCtx.createImageData(width, height);
        layout();
      }
      image.data.set(rgba);
      planeCtx.putImageData(image, 0, 0);
      drawScaled();
    },
    pwSleep(ms) {
      return new Promise((resolve) => {
        wake = resolve;
        if (ms >= 0) wakeTimer = setTimeout(() => Module.pwWake(), ms);
      });
    },
    pwWake() {
      clearTimeout(wakeTimer);
      const go = wake;
      wake = null;
      if (go) go();
    },
    pwBell: bell,
    pwAttach(playground) {
      handle = playground;
      // The address's script, else the editor's text, is the first run's.
      setTimeout(() => { if (!loadAddress()) runEditor(); }, 0);
    },
    pwRunStarts() {
      ++runs;
      setStatus('running', false);
    },
    pwPhase(phase, error, message, line, column) {
      setStatus(PHASES[phase] + (error ? ': ' + ending(error, message, line, column) : ''), false);
      markEnding(line, column, message);
    },
    pwPen(x, y, color, scale, turn) {
      pen = {x, y};
      const degrees = Math.round(turn * 10) / 10;
      $('pen').textContent = 'pen ' + x + ',' + y + ' colour ' + color + ' scale ' +
        (scale === 0 ? 'none' : scale) + ' turn ' + degrees + '°';
      placeMarker();
    },
    pwAppendLine(text) {
      // A line returned at the prompt joins the text as a record takes it; no new run.
      const value = editor.value;
      const joined = (value === '' || value.endsWith('\n') ? '' : '\n') + text + '\n';
      editor.setRangeText(joined, value.length, value.length, 'preserve');
      editorChanged();
      editor.scrollTop = editor.scrollHeight;
      followAddress();
    },
    pwRunEnded(code, error, message, line, column) {
      setStatus('ended with status ' + code + ': ' + ending(error, message, line, column), true);
      markEnding(line, column, message);
    },
  };
})();
