// The program's sleeps (pwSleep, pwWake on `Module`): a wait of the program sleeps until
// its time is up (ms >= 0) or until something wakes it (a key, a stop); a wait of -1 only
// ends when woken.
export function sleepCalls() {
  let wake = null, wakeTimer = 0;
  const calls = {
    pwSleep(ms) {
      return new Promise((resolve) => {
        wake = resolve;
        if (ms >= 0) wakeTimer = setTimeout(() => calls.pwWake(), ms);
      });
    },
    pwWake() {
      clearTimeout(wakeTimer);
      const go = wake;
      wake = null;
      if (go) go();
    },
  };
  return calls;
}
