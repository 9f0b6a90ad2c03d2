// The bell: a short tone, once the page has had a user gesture (browsers allow sound only
// after one). The window's bell is the same tone (src/backends/sdl/sdl_platform.cpp,
// SdlPlatform::bell).

export class Bell {
  constructor() {
    this.audio = null;
    const unlock = () => {
      if (!this.audio && window.AudioContext) this.audio = new AudioContext();
      if (this.audio && this.audio.state === 'suspended') this.audio.resume();
    };
    for (const type of ['keydown', 'pointerdown']) document.addEventListener(type, unlock, true);
  }

  ring() {
    const audio = this.audio;
    if (!audio || audio.state !== 'running') return;
    const tone = audio.createOscillator(), gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    gain.gain.value = 0.05;
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.15);
  }
}
