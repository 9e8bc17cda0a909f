// The page around the game: checks that the browser can run it, downloads the program and its
// data with a progress bar, turns the address's query string into the game's options
// (?autoplay&levels=3 is --autoplay --levels=3, read by the same parser as the command line),
// starts it on the canvas, and does what a phone's page needs: full screen and an upright lock
// on the first tap where the browser allows them, no long-press menu, the service worker for
// playing offline. The game's standard output (its result lines) goes to the console with
// console.log, line by line; its errors with console.error.
(function () {
  'use strict';

  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const loadingText = document.getElementById('loading-text');

  // Times since the page began loading (ms), for the tests and docs/performance.md.
  const times = (window.skewerTimes = {});
  // The game's lines, as the console gets them (the tests read them here too).
  const lines = (window.skewerLines = []);

  function showMessage(text) {
    loading.hidden = true;
    document.getElementById('message-text').textContent = text;
    document.getElementById('message').hidden = false;
  }

  function missingFeature() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
      return 'This browser cannot run WebAssembly, which the game is made of. ' +
        'A recent Chrome, Firefox, Safari or Edge can.';
    const probe = document.createElement('canvas');
    let gl = null;
    try {
      gl = probe.getContext('webgl2');
    } catch (e) {
      gl = null;
    }
    if (!gl)
      return 'This browser (or this device) has no WebGL 2, which the game draws with. ' +
        'A recent Chrome, Firefox, Safari or Edge with hardware acceleration on can.';
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return '';
  }

  // ?autoplay&levels=3&seed=1 -> ['--autoplay', '--levels=3', '--seed=1']
  function optionsFromQuery(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      if (!key) continue;
      args.push(value === '' ? '--' + key : '--' + key + '=' + value);
    }
    return args;
  }

  // Downloads `url` as bytes, telling `onBytes` how many have arrived so far.
  async function download(url, onBytes) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
    if (!response.body || !response.body.getReader) {
      const bytes = await response.arrayBuffer();
      onBytes(bytes.byteLength);
      return bytes;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      received += value.length;
      onBytes(received);
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes.buffer;
  }

  // Full screen and the upright lock, on the first tap (browsers allow them only then).
  function onFirstTap() {
    const root = document.documentElement;
    const lock = () => {
      if (screen.orientation && screen.orientation.lock)
        screen.orientation.lock('portrait').catch(() => {});
    };
    if (!document.fullscreenElement && root.requestFullscreen)
      root.requestFullscreen({ navigationUI: 'hide' }).then(lock, lock);
    else lock();
  }
  window.addEventListener('touchend', onFirstTap, { once: true, capture: true });
  window.addEventListener('click', onFirstTap, { once: true, capture: true });
  window.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());  // Safari's pinch zoom

  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('service-worker.js').catch((e) => {
      console.error('skewer: the service worker could not be registered: ' + e);
    });
  }

  async function start() {
    const missing = missingFeature();
    if (missing) {
      showMessage(missing);
      return;
    }
    registerServiceWorker();
    const manifest = await (await fetch('files.json')).json();
    const total = manifest.sizes['skewer.wasm'] + manifest.sizes['skewer.data'];
    const got = { wasm: 0, data: 0 };
    const update = () => {
      const share = Math.min(1, (got.wasm + got.data) / total);
      progress.style.width = (share * 100).toFixed(1) + '%';
      loadingText.textContent = 'Loading… ' + Math.round(share * 100) + ' %';
    };
    const [wasm, data] = await Promise.all([
      download('skewer.wasm', (n) => { got.wasm = n; update(); }),
      download('skewer.data', (n) => { got.data = n; update(); }),
    ]);
    times.downloaded = performance.now();
    loadingText.textContent = 'Starting…';

    window.Module = {
      canvas: canvas,
      arguments: optionsFromQuery(location.search),
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      print: (line) => {
        lines.push(line);
        console.log(line);
      },
      printErr: (line) => console.error(line),
      skewerMessage: showMessage,
      skewerFirstFrame: () => {
        times.firstFrame = performance.now();
        loading.hidden = true;
      },
      skewerFinished: (status) => {
        times.finished = performance.now();
        window.skewerExitStatus = status;
        if (status !== 0 && document.getElementById('message').hidden)
          showMessage('The game stopped (status ' + status + ').');
      },
      onAbort: (what) => showMessage('The game stopped with a fault: ' + what),
      onExit: (status) => {
        window.skewerExitStatus = status;
        loading.hidden = true;
      },
    };
    canvas.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();
      showMessage('The graphics were lost (the browser took WebGL away). Reload to play on.');
    });
    const script = document.createElement('script');
    script.src = 'skewer.js';
    script.onerror = () => showMessage('The game could not be loaded.');
    document.body.appendChild(script);
  }

  start().catch((e) => showMessage('The game could not be loaded: ' + e.message));
})();
