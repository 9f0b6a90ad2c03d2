// The program's code warmed up while the page is idle after its first picture: a few short
// drawing runs, and a GIF of one, on a machine of the program's own (pw_warm_up), so that
// the browser has compiled the busiest code for speed before the user's first run needs
// it (it first runs a module as it compiled it quickly, and optimises a function only once
// it has run a while). Nothing of them is shown, heard or kept, and they take no keys; each
// is a few milliseconds, run only in the page's idle time.

// [lines, seed, as a GIF] of each part.
const PARTS = [...Array.from({length: 12}, (_, k) => [200, k + 1, 0]), [20, 13, 1]];
// Time a part may take at the pace of the code compiled quickly.
const PART_MS = 10;

export function warmUp(module) {
  let next = 0;
  const idle = window.requestIdleCallback ||
    ((go) => setTimeout(() => go({timeRemaining: () => PART_MS, didTimeout: false}), 50));
  const step = (deadline) => {
    while (next < PARTS.length && (deadline.timeRemaining() >= PART_MS || deadline.didTimeout)) {
      module._pw_warm_up(...PARTS[next++]);
      if (deadline.didTimeout) break;
    }
    if (next < PARTS.length) idle(step, {timeout: 1000});
  };
  idle(step, {timeout: 1000});
}
