// The picture: the plane as the program sends it, shown 4:3 as large as the stage allows;
// the screen's coordinates under the pointer; the pen after the last line, with a ring over
// the picture (never in it); and picking a point of the screen for the editor. While a step
// of the run is shown (step_control.js), the program's frames and pens are kept, not shown,
// until the picture goes back to them.

export const PLANE_W = 640, PLANE_H = 350;
const ASPECT_W = 4, ASPECT_H = 3;

export class Picture {
  constructor({screen, stage, marker, pointer, pen}) {
    this.screen = screen;
    this.stage = stage;
    this.marker = marker;
    this.pointerReading = pointer;
    this.penReading = pen;
    this.plane = document.createElement('canvas');
    this.plane.width = PLANE_W;
    this.plane.height = PLANE_H;
    this.planeCtx = this.plane.getContext('2d');
    this.image = this.planeCtx.createImageData(PLANE_W, PLANE_H);
    this.screenCtx = screen.getContext('2d');
    this.pen = null;
    this.stepping = false;
    this.livePen = null;  // the program's last pen: [x, y, color, scale, turn]
    this.onLayout = () => {};
    this.layoutListeners = [];  // beside onLayout: each hears every layout too

    screen.addEventListener('pointermove', (e) => {
      const point = this.pointAt(e);
      if (point) this.pointerReading.textContent = 'x ' + point.x + ', y ' + point.y;
    });
    screen.addEventListener('pointerleave', () => { this.pointerReading.textContent = 'x –, y –'; });
    // Laid out again whenever the picture's room changes size: the window, a message that
    // wraps the controls, the editor's panel.
    new ResizeObserver(() => this.layout()).observe(stage);
    window.addEventListener('resize', () => this.layout());
  }

  // The screen's point under a pointer event, or null outside the picture.
  pointAt(e) {
    const r = this.screen.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * PLANE_W / r.width);
    const y = Math.floor((e.clientY - r.top) * PLANE_H / r.height);
    return x < 0 || x >= PLANE_W || y < 0 || y >= PLANE_H ? null : {x, y};
  }

  // The 4:3 picture as large as the stage allows; the canvas pre-scaled by the whole
  // multiples that reach that size, then smoothed to it by the browser. The window does
  // the same in its own way (src/backends/sdl/sdl_platform.cpp, SdlPlatform::present).
  layout() {
    const ratio = window.devicePixelRatio || 1;
    const {stage, screen, plane} = this;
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
    this.drawScaled();
    this.placeMarker();
    this.onLayout();
    for (const listener of this.layoutListeners) listener();
  }

  drawScaled() {
    this.screenCtx.imageSmoothingEnabled = false;
    this.screenCtx.drawImage(this.plane, 0, 0, this.screen.width, this.screen.height);
  }

  // The picture: `width` x `height` pixels, each the bytes R, G, B, A.
  present(rgba, width, height) {
    if (this.image.width !== width || this.image.height !== height) {
      this.plane.width = width;
      this.plane.height = height;
      this.image = this.planeCtx.createImageData(width, height);
      this.layout();
    }
    this.image.data.set(rgba);
    if (this.stepping) return;
    this.planeCtx.putImageData(this.image, 0, 0);
    this.drawScaled();
  }

  // A step's picture (R, G, B, A bytes of the 640x350 plane) and its pen, in place of the
  // program's until showLive.
  showStep(rgba, pen) {
    this.stepping = true;
    if (!this.stepImage) this.stepImage = this.planeCtx.createImageData(PLANE_W, PLANE_H);
    this.stepImage.data.set(rgba);
    this.planeCtx.putImageData(this.stepImage, 0, 0);
    this.drawScaled();
    this.penShown(pen.x, pen.y, pen.colour, pen.scale, pen.turn ?? 0);
  }
  showLive() {
    if (!this.stepping) return;
    this.stepping = false;
    this.planeCtx.putImageData(this.image, 0, 0);
    this.drawScaled();
    if (this.livePen) this.penShown(...this.livePen);
    else this.penReading.textContent = 'pen –';
  }

  // The program's picture at (x, y) as 0xRRGGBB.
  liveRgbAt(x, y) {
    const d = this.image.data, at = (y * this.image.width + x) * 4;
    return (d[at] << 16) | (d[at + 1] << 8) | d[at + 2];
  }

  showPen(x, y, color, scale, turn) {
    this.livePen = [x, y, color, scale, turn];
    if (!this.stepping) this.penShown(x, y, color, scale, turn);
  }

  penShown(x, y, color, scale, turn) {
    this.pen = {x, y};
    const degrees = Math.round(turn * 10) / 10;
    this.penReading.textContent = 'pen ' + x + ',' + y + ' colour ' + color + ' scale ' +
      (scale === 0 ? 'none' : scale) + ' turn ' + degrees + '°';
    this.placeMarker();
  }

  placeMarker() {
    const {pen, marker, screen} = this;
    if (!pen || pen.x < 0 || pen.x >= PLANE_W || pen.y < 0 || pen.y >= PLANE_H) {
      marker.hidden = true;
      return;
    }
    marker.hidden = false;
    marker.style.left = (screen.offsetLeft + (pen.x + 0.5) * screen.clientWidth / PLANE_W) + 'px';
    marker.style.top = (screen.offsetTop + (pen.y + 0.5) * screen.clientHeight / PLANE_H) + 'px';
  }
}
