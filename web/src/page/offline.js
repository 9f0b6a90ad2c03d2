// The page kept for use offline. A service worker (sw.js beside the page, written by the
// build with the list of the page's files and a version made from their contents) keeps
// them all on the first visit and answers from them on every visit after, with the
// network or without. On a later visit the browser fetches a changed sw.js, the new
// version's files come with it, and the page says so; that version takes over on the next
// visit (or at once, when asked), and the page it opens says it was updated.

const VERSION_KEY = 'plotwhisk.version';

function askVersion(worker) {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (e) => resolve(e.data);
    worker.postMessage('version', [channel.port2]);
    setTimeout(() => resolve(null), 3000);
  });
}

export function keepOffline(say) {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const workers = navigator.serviceWorker;
  const controlled = workers.controller !== null;
  let takingOver = false;
  const takeOver = (worker) => {
    takingOver = true;
    worker.postMessage('take over');
  };
  workers.addEventListener('controllerchange', () => {
    if (takingOver) location.reload();
  });
  workers.register(new URL('sw.js', document.baseURI), {scope: './'}).then((registration) => {
    // A version fetched on an earlier visit waits for this one: it takes over now.
    if (registration.waiting && controlled) {
      takeOver(registration.waiting);
      return;
    }
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && controlled) {
          say('A new version of Plotwhisk has been fetched: it opens at your next visit.',
              {label: 'Open it now', action: () => takeOver(worker)});
        }
      });
    });
  }).catch(() => {});
  // The version that serves this page, against the one that served the last visit.
  workers.ready.then(async (registration) => {
    const version = await askVersion(registration.active);
    if (!version) return;
    let before = null;
    try {
      before = localStorage.getItem(VERSION_KEY);
      localStorage.setItem(VERSION_KEY, version);
    } catch (e) {
      return;
    }
    if (before !== null && before !== version) say('Plotwhisk has been updated: this is its new version.');
  });
}
