// Typing into the page's editor as a person does, timed: shared by the page's tests and
// tools/measure-web.sh (measure_editor.mjs).

// Pastes `text` into the editor at its caret as a browser pastes: a paste event carrying
// the text (what a soft keyboard's or the clipboard's paste gives CodeMirror).
export async function pasteIntoEditor(page, text) {
  await page.waitForSelector('.cm-editor .cm-content', {timeout: 15000});
  await page.evaluate((t) => {
    const content = document.querySelector('.cm-content');
    content.focus();
    const data = new DataTransfer();
    data.setData('text/plain', t);
    content.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  }, text);
}

// Types keys into the focused editor, one at a time, and times each: `shown`, from the key
// event to the frame after the editor's text took it (the frame that shows it); `handled`,
// the longest main-thread handling of its keyboard and input events.
export async function typeTimed(page, keys) {
  await page.evaluate(() => {
    window.keyTimes = {events: []};
    new PerformanceObserver((list) => {
      for (const e of list.getEntries())
        if (['keydown', 'keypress', 'keyup', 'beforeinput', 'input'].includes(e.name))
          window.keyTimes.events.push(e.processingEnd - e.processingStart);
    }).observe({type: 'event', durationThreshold: 16, buffered: false});
  });
  const shown = [];
  for (const key of keys) {
    await page.evaluate(() => {
      const view = document.querySelector('.cm-content').cmTile.root.view;
      window.keyTimes.length = view.state.doc.length;
      window.keyTimes.done = new Promise((resolve) => {
        document.addEventListener('keydown', (e) => {
          const start = e.timeStamp;
          const poll = () => {
            if (view.state.doc.length !== window.keyTimes.length) requestAnimationFrame((t) => resolve(t - start));
            else setTimeout(poll, 0);
          };
          setTimeout(poll, 0);
        }, {once: true, capture: true});
      });
    });
    const shifted = /[A-Z]/.test(key);
    if (shifted) await page.keyboard.down('Shift');
    await page.keyboard.press(key);
    if (shifted) await page.keyboard.up('Shift');
    shown.push(await page.evaluate(() => window.keyTimes.done));
  }
  await new Promise((r) => setTimeout(r, 200));
  const events = await page.evaluate(() => window.keyTimes.events);
  return {shown, handled: events.length ? events : [0]};
}
