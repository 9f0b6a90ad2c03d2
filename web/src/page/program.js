// The calls into the program (plotwhisk.wasm), made while it sleeps in a wait. They are
// called directly, not through ccall, which would take the program's pending wait for
// the call's own. A text that cannot be typed comes back as a problem: {line, column,
// reason}, line and column counting the editor's characters from 1.

const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder();

// (Line 0: no line is to blame, as for a compressed address that does not inflate, or a
// picture that holds no script.)
export function describeProblem(problem) {
  return problem.line > 0 ? 'line ' + problem.line + ', column ' + problem.column + ': ' + problem.reason
                          : problem.reason;
}

export class Program {
  constructor(module) {
    this.module = module;
    this.handle = 0;
  }

  get ready() { return this.handle !== 0; }

  // The text is encoded straight into the program's memory: a text of megabytes is
  // copied once, not once into a buffer and again into the heap.
  edit(text, run) {
    const m = this.module;
    const room = text.length * 3 + 1;
    const ptr = m._malloc(room);
    try {
      const {written} = utf8.encodeInto(text, m.HEAPU8.subarray(ptr, ptr + room));
      return m._pw_edit(this.handle, ptr, written, run ? 1 : 0) ? null : this.problem();
    } finally {
      m._free(ptr);
    }
  }

  stop() { this.module._pw_stop(this.handle); }

  problem() {
    const m = this.module;
    return {line: m._pw_problem_line(this.handle), column: m._pw_problem_column(this.handle),
            reason: m.UTF8ToString(m._pw_problem_reason(this.handle))};
  }

  // The link (the address's part after '#': "z=" and the compressed script) and the script
  // file's bytes of the last text given to edit(text, false) that could be typed.
  link() { return this.module.UTF8ToString(this.module._pw_link(this.handle)); }
  fileBytes() {
    const m = this.module;
    const ptr = m._pw_file_bytes(this.handle), size = m._pw_file_size(this.handle);
    return m.HEAPU8.slice(ptr, ptr + size);
  }

  // A script file's bytes (or a PNG's that holds its script), or an address's script (its
  // part after '#': "z=..." or "script=..."), as the editor's text.
  open(bytes) {
    return this.withBytes(bytes, (ptr, n) => this.opened(this.module._pw_open(this.handle, ptr, n)));
  }
  openLink(fragment) {
    return this.withBytes(utf8.encode(fragment + '\0'), (ptr) => this.opened(this.module._pw_open_link(this.handle, ptr)));
  }
  opened(ok) {
    if (!ok) return {problem: this.problem()};
    // (Decoded by its length: a text of megabytes is not searched for its end first.)
    const m = this.module, ptr = m._pw_text(this.handle);
    return {text: fromUtf8.decode(m.HEAPU8.subarray(ptr, ptr + m._pw_text_size(this.handle)))};
  }

  // The screen as --snapshot writes it (the same encoder), or null before there is one.
  snapshot() {
    const m = this.module;
    if (!this.ready || !m._pw_snapshot(this.handle)) return null;
    const ptr = m._pw_snapshot_bytes(this.handle), size = m._pw_snapshot_size(this.handle);
    return m.HEAPU8.slice(ptr, ptr + size);
  }

  // The screen as --svg writes it (the same writer), or null before there is one.
  svg() {
    const m = this.module;
    if (!this.ready || !m._pw_svg(this.handle)) return null;
    const ptr = m._pw_svg_text(this.handle), size = m._pw_svg_size(this.handle);
    return m.HEAPU8.slice(ptr, ptr + size);
  }

  // The GIF of the editor's text, drawn afresh on a machine of its own: {bytes} or
  // {failure}, a text that cannot be typed too.
  gif(text) {
    const m = this.module;
    return this.withBytes(utf8.encode(text), (ptr, n) => {
      const gif = m._pw_gif_of_text(ptr, n);
      const failure = m.UTF8ToString(m._pw_gif_refusal(gif));
      const start = m._pw_gif_bytes(gif), size = m._pw_gif_size(gif);
      const result = failure ? {failure} : {bytes: m.HEAPU8.slice(start, start + size)};
      m._pw_gif_free(gif);
      return result;
    });
  }

  // Text and keys for the picture's prompt that came without key events.
  typeText(text) {
    this.withBytes(utf8.encode(text), (ptr, n) => this.module._pw_type_text(this.handle, ptr, n));
  }
  pressKey(code) {
    this.withBytes(utf8.encode(code + '\0'), (ptr) => this.module._pw_press_key(this.handle, ptr));
  }

  withBytes(bytes, call) {
    const m = this.module;
    const ptr = m._malloc(Math.max(1, bytes.length));
    m.HEAPU8.set(bytes, ptr);
    try { return call(ptr, bytes.length); } finally { m._free(ptr); }
  }
}
