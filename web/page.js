// The page around the program: the picture's scaling, the controls, the sound, and the few
// functions the program calls on `Module` (pwPresent, pwSleep, pwWake, pwBell, pwAttach,
// pwRunStarts, pwRunEnded, pwWaitForRestart).
'use strict';

var Module = (function () {
  const PLANE_W = 640, PLANE_H = 350, ASPECT_W = 4, ASPECT_H = 3;
  const $ = (id) => document.getElementById(id);
  const screen = $('screen'), stage = $('stage'), status = $('status'), message = $('message');

  // The plane as the program drew it, at the size it sends (640x350): what Save PNG writes.
  const plane = document.createElement('canvas');
  plane.width = PLANE_W;
  plane.height = PLANE_H;
  const planeCtx = plane.getContext('2d');
  let image = planeCtx.createImageData(PLANE_W, PLANE_H);
  const screenCtx = screen.getContext('2d');

  let handle = 0;           // the program's platform, for the exported functions
  let lastScript = null;    // the last script typed from a file or the address, for Save GIF
  let running = false;
  let wake = null, wakeTimer = 0, restart = null;
  let audio = null;

  function focusPicture() { screen.focus({preventScroll: true}); }
  function say(text) { message.textContent = text; }

  // The 4:3 picture as large as the stage allows; the canvas pre-scaled by the whole
  // multiples that reach that size, then smoothed to it by the browser. The window does the
  // same in its own way (src/backends/sdl/sdl_platform.cpp, SdlPlatform::present).
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    let w = stage.clientWidth, h = Math.floor(w * ASPECT_H / ASPECT_W);
    if (h > stage.clientHeight) { h = stage.clientHeight; w = Math.floor(h * ASPECT_W / ASPECT_H); }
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
  }

  function drawScaled() {
    screenCtx.imageSmoothingEnabled = false;
    screenCtx.drawImage(plane, 0, 0, screen.width, screen.height);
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

  // --- Scripts ---
  function offerBytes(bytes, what) {
    if (!handle) return;
    if (!running) { say(what + ' not typed: the program has ended; Start again first.'); return; }
    const ptr = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, ptr);
    // Called directly: ccall would take the program's pending wait for this call's own.
    const refusal = Module.UTF8ToString(Module._pw_type_script(handle, ptr, bytes.length));
    Module._free(ptr);
    say(refusal ? what + ' refused, nothing typed: ' + refusal : '');
    if (!refusal) rememberScript({bytes: bytes.slice()});
  }

  function offerLink() {
    const hash = window.location.hash;
    if (!hash.startsWith('#script=')) return;
    const encoded = hash.slice('#script='.length);
    const size = Module.lengthBytesUTF8(encoded) + 1;
    const ptr = Module._malloc(size);
    Module.stringToUTF8(encoded, ptr, size);
    const refusal = Module.UTF8ToString(Module._pw_type_script_link(handle, ptr));
    Module._free(ptr);
    if (refusal) say('The script in the address is refused, nothing typed: ' + refusal);
    else rememberScript({link: encoded});
  }

  // --- Save GIF: the last script, drawn afresh line by line on a machine of its own ---
  function rememberScript(script) {
    lastScript = script;
    $('save-gif').disabled = false;
  }

  // The GIF's bytes (a copy), or null with the reason said.
  function makeGif(script) {
    let gif;
    if (script.link !== undefined) {
      const size = Module.lengthBytesUTF8(script.link) + 1;
      const ptr = Module._malloc(size);
      Module.stringToUTF8(script.link, ptr, size);
      gif = Module._pw_gif_of_script_link(ptr);
      Module._free(ptr);
    } else {
      const ptr = Module._malloc(Math.max(1, script.bytes.length));
      Module.HEAPU8.set(script.bytes, ptr);
      gif = Module._pw_gif_of_script(ptr, script.bytes.length);
      Module._free(ptr);
    }
    const refusal = Module.UTF8ToString(Module._pw_gif_refusal(gif));
    const start = Module._pw_gif_bytes(gif), size = Module._pw_gif_size(gif);
    const bytes = refusal ? null : Module.HEAPU8.slice(start, start + size);
    Module._pw_gif_free(gif);
    if (refusal) say('No GIF: ' + refusal);
    return bytes;
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  async function offerFile(file) {
    offerBytes(new Uint8Array(await file.arrayBuffer()), 'Script "' + file.name + '"');
    focusPicture();
  }

  // --- Controls: each gives the keyboard back to the picture ---
  $('save').addEventListener('click', () => {
    plane.toBlob((blob) => download(blob, 'plotwhisk.png'), 'image/png');
    focusPicture();
  });
  $('save-gif').addEventListener('click', () => {
    if (!handle || !lastScript) return;
    const button = $('save-gif');
    button.disabled = true;
    say('Making the GIF…');
    // Drawing a long script takes a while: let the page show the message first.
    setTimeout(() => {
      const bytes = makeGif(lastScript);
      if (bytes) {
        say('');
        download(new Blob([bytes], {type: 'image/gif'}), 'plotwhisk.gif');
      }
      button.disabled = false;
      focusPicture();
    }, 20);
  });
  $('open').addEventListener('click', () => $('file').click());
  $('file').addEventListener('change', (e) => {
    if (e.target.files.length) offerFile(e.target.files[0]);
    e.target.value = '';
    focusPicture();
  });
  $('examples').addEventListener('change', async (e) => {
    const name = e.target.value;
    e.target.value = '';
    focusPicture();
    if (!name) return;
    const reply = await fetch('examples/' + encodeURIComponent(name));
    if (!reply.ok) { say('Example "' + name + '" could not be loaded.'); return; }
    offerBytes(new Uint8Array(await reply.arrayBuffer()), 'Example "' + name + '"');
  });
  fetch('examples/index.json').then((r) => (r.ok ? r.json() : [])).then((names) => {
    for (const name of names) {
      const option = document.createElement('option');
      option.value = option.textContent = name;
      $('examples').append(option);
    }
  }).catch(() => {});
  $('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    focusPicture();
  });
  document.addEventListener('fullscreenchange', () => { layout(); focusPicture(); });
  $('restart').addEventListener('click', () => {
    if (restart) { const go = restart; restart = null; go(); }
    focusPicture();
  });
  screen.addEventListener('pointerdown', focusPicture);
  stage.addEventListener('dragover', (e) => e.preventDefault());
  stage.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer.files.length) offerFile(e.dataTransfer.files[0]);
  });
  window.addEventListener('resize', layout);
  window.addEventListener('load', () => { layout(); focusPicture(); });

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
    pwAttach(platform) {
      handle = platform;
    },
    pwRunStarts() {
      running = true;
      status.textContent = 'running';
      status.classList.remove('ended');
      $('restart').disabled = true;
      // The address's script is typed at load and at each start.
      setTimeout(offerLink, 0);
    },
    pwRunEnded(code) {
      running = false;
      status.textContent = 'ended with status ' + code;
      status.classList.add('ended');
      $('restart').disabled = false;
    },
    pwWaitForRestart() {
      return new Promise((resolve) => { restart = resolve; });
    },
  };
})();
