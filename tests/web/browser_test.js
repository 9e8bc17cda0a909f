// The browser tests of the web build: headless Debian Chromium driven by playwright-core, on a
// phone-sized page (390 x 844 CSS pixels, touch, mobile), against the site folder of
// `make web-site`, served on 127.0.0.1. One case a run; ctest runs each (tests/CMakeLists.txt):
//
//   node tests/web/browser_test.js CASE
//
//   autoplay  ?autoplay&levels=3&seed=1&fixed-dt=0.0166667 gives the same result lines as the
//             native headless run with those options (SKEWER_GAME_BIN)
//   touch     tap PLAY where the screen shows it, hold and drag with a finger to the level's
//             end: the game's pointer follows that finger, and a second finger's touch, drag
//             and lift do not move it or lift it; the spear takes the bodies in its way (the
//             level is won, and the phone vibrates)
//   reload    a level and a toggled setting (vibration off) are saved in the browser's storage
//             and still there after a reload
//   pause     in a level, the page hidden, the pause button and the focus lost each open the
//             pause panel, and its RESUME closes it
//   offline   with the network cut after the first load, a reload still plays (service worker),
//             without multisampling on a software-drawn page;
//             while the page is hidden no frame runs, and shown again it goes on
//   loading   while the files come down (throttled) the loading screen's bar shows and grows,
//             and the screen goes with the first frame
//   firsttap  with sound kept off until a touch (as on a phone), the sound is suspended before
//             the first tap and running after it; that tap asks for full screen and the
//             upright lock, once
//   messages  a refused option, a missing WebGL 2 and a missing WebAssembly give a message on
//             the page, not a blank
//
// Every case at pixel ratio 3. A software-drawn 3x page (3.5 million pixels a frame) draws two
// or three frames a second on two cores; a run at a fixed frame time catches up (the page
// plays the frames that fell due since its last refresh and draws the last of them), so the
// cases that play whole levels give that frame time, and play at the game's speed.
//
// A failing case saves a screenshot in SKEWER_WEB_OUT (default: the working folder). Without
// Chromium or the site the case is skipped (exit 77), but fails under CI=true.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { decodePng, centreOf } = require('./png.js');
const { serve } = require('../../web/serve.js');

const root = path.resolve(__dirname, '..', '..');
const site = process.env.SKEWER_WEB_SITE || path.join(root, 'build-web', 'site');
const chromiumPath = process.env.SKEWER_CHROMIUM || '/usr/bin/chromium';
const outDir = process.env.SKEWER_WEB_OUT || process.cwd();
const ci = process.env.CI === 'true';
const SKIP = 77;

const kPhone = { width: 390, height: 844 };
const kFixedDt = '0.0166667';
const kDpr = 3;  // a phone's pixel ratio

function skipOrFail(why) {
  if (ci) {
    console.error('FAIL (CI=true: nothing may be skipped): ' + why);
    process.exit(1);
  }
  console.error('SKIP: ' + why);
  process.exit(SKIP);
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// ---- The page ---------------------------------------------------------------------------------

async function openPhone(browser, dpr, init) {
  const context = await browser.newContext({
    viewport: kPhone, deviceScaleFactor: dpr, isMobile: true, hasTouch: true,
  });
  // Every vibration the game asks for is kept (and the phone's motor is there).
  await context.addInitScript(() => {
    window.skewerVibrations = [];
    Object.defineProperty(Navigator.prototype, 'vibrate', {
      configurable: true,
      value: function (pattern) {
        window.skewerVibrations.push(pattern);
        return true;
      },
    });
  });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => page.consoleLines.push('pageerror: ' + e.message));
  return { context, page };
}

async function waitForFirstFrame(page, timeout = 120000) {
  await page.waitForFunction(() => window.skewerTimes && window.skewerTimes.firstFrame, null,
                             { timeout });
}

// Waits until the page has said the run ended (after --levels results); returns the status.
async function waitForEnd(page, timeout) {
  await page.waitForFunction(() => window.skewerExitStatus !== undefined, null,
                             { timeout, polling: 500 });
  return page.evaluate(() => window.skewerExitStatus);
}

async function resultLines(page) {
  return page.evaluate(() => window.skewerLines.filter((l) => l.startsWith('level ')));
}

// The screen as RGBA pixels, and the CSS pixel of a picture pixel.
async function look(page) {
  const image = decodePng(await page.screenshot());
  image.toCss = (p) => ({ x: (p.x * kPhone.width) / image.width,
                          y: (p.y * kPhone.height) / image.height });
  return image;
}

// The PLAY button: the orange in the middle of the main menu.
const isOrange = (r, g, b) => r > 200 && g > 100 && g < 180 && b < 80;
// The vibration toggle: the first (blue) of the settings' round buttons at the bottom left.
const isToggleBlue = (r, g, b) => b > 200 && r < 90 && g > 100 && g < 170;

async function findOnScreen(page, match, box, what, timeout = 60000) {
  const until = Date.now() + timeout;
  for (;;) {
    const image = await look(page);
    const found = centreOf(image, match, box);
    if (found) return image.toCss(found);
    if (Date.now() > until) throw new Error(what + ' is not on the screen');
    await page.waitForTimeout(500);
  }
}

// Waits until the game has played `count` more frames.
async function waitForFrames(page, count, timeout = 300000) {
  const now = await page.evaluate(() => window.Module.skewerFrames || 0);
  await page.waitForFunction((until) => (window.Module.skewerFrames || 0) >= until, now + count,
                             { timeout, polling: 100 });
}

async function waitUntilGone(page, match, box, what, timeout = 120000) {
  const until = Date.now() + timeout;
  while (centreOf(await look(page), match, box)) {
    if (Date.now() > until) throw new Error(what + ' stays on the screen');
    await page.waitForTimeout(250);
  }
}

// ---- The cases ------------------------------------------------------------------------------

const cases = {};

cases.autoplay = async (browser, url) => {
  const game = process.env.SKEWER_GAME_BIN || path.join(root, 'build', 'skewer');
  check(fs.existsSync(game), 'no native game at ' + game + ' (SKEWER_GAME_BIN)');
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'skewer-web-native-'));
  const native = spawnSync(game, ['--headless', '--autoplay', '--levels', '3', '--seed', '1',
                                  '--fixed-dt', kFixedDt, '--data-dir', data],
                           { encoding: 'utf8', env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
  fs.rmSync(data, { recursive: true, force: true });
  check(native.status === 0, 'the native run failed: ' + native.stderr);
  const expected = native.stdout.split('\n').filter((l) => l.startsWith('level '));
  check(expected.length === 3, 'the native run gave ' + expected.length + ' result lines');

  const { page } = await openPhone(browser, kDpr);
  await page.goto(url + '?autoplay&levels=3&seed=1&fixed-dt=' + kFixedDt);
  const status = await waitForEnd(page, 900000);
  const lines = await resultLines(page);
  console.log('native: ' + expected.join(' | '));
  console.log('page:   ' + lines.join(' | '));
  const [played, drawn] = await page.evaluate(() => [window.Module.skewerFrames,
                                                     window.Module.skewerDrawnFrames]);
  console.log('frames: ' + played + ' played, ' + drawn + ' of them drawn');
  check(status === 0, 'the page run ended with status ' + status);
  check(JSON.stringify(lines) === JSON.stringify(expected),
        'the page\'s result lines differ from the native run\'s');
  const consoleResults = page.consoleLines.filter((l) => l.startsWith('log: level '));
  check(consoleResults.length === 3, 'the result lines are not in the console as lines');
  // The bodies taken made the phone vibrate (the setting is on by default).
  const vibrations = await page.evaluate(() => window.skewerVibrations.length);
  check(vibrations > 0, 'bodies were taken, yet the phone never vibrated');
  return page;
};

// The pointer the game reads, in CSS pixels: [held, x] (x from the left of the page).
async function gamePointer(page) {
  return page.evaluate((dpr) => {
    const p = window.Module.skewerPointer;
    return p ? [p.held, p.x / dpr] : [false, NaN];
  }, kDpr);
}

// Waits until the game reads the pointer held at x (CSS pixels, within one), or says what it
// reads instead.
async function waitForPointer(page, x, what) {
  const until = Date.now() + 60000;
  for (;;) {
    const [held, at] = await gamePointer(page);
    if (held && Math.abs(at - x) <= 1) return;
    if (Date.now() > until)
      throw new Error(what + ': the game reads the pointer ' + (held ? 'held at ' + at.toFixed(1)
                                                                      : 'up') + ', not at ' + x);
    await page.waitForTimeout(100);
  }
}

cases.touch = async (browser, url) => {
  const { page, context } = await openPhone(browser, kDpr);
  // A fixed frame time: however slowly the page draws, the game keeps to real time (it
  // catches up) and plays the same frames for the same moves of the finger.
  await page.goto(url + '?fixed-dt=' + kFixedDt);
  await waitForFirstFrame(page);
  const play = await findOnScreen(page, isOrange, [0.1, 0.3, 0.9, 0.8], 'The PLAY button');
  await page.touchscreen.tap(play.x, play.y);
  // The level opens when the menu has gone, and waits for the first finger.
  await waitUntilGone(page, isOrange, [0.1, 0.3, 0.9, 0.8], 'The PLAY button');
  const cdp = await context.newCDPSession(page);
  // Chromium's touchStart and touchMove list every finger on the screen, touchEnd the ones
  // that lift.
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const first = (x) => ({ x, y: 600, id: 1 });
  const second = (x) => ({ x, y: 300, id: 2 });
  // One finger down starts the level with the spear forward; it drags a little to the left.
  await touch('touchStart', [first(195)]);
  await waitForPointer(page, 195, 'the first finger down');
  await touch('touchMove', [first(180)]);
  await waitForPointer(page, 180, 'the first finger dragged');
  // A second finger touches far to the right, drags further and lifts: the game's pointer
  // stays the first finger's, held (the spear stays forward) where it rests. Were the newest
  // finger the pointer, it would be 120 to 200 pixels away, then up.
  await touch('touchStart', [first(180), second(300)]);
  await waitForFrames(page, 2);
  await waitForPointer(page, 180, 'a second finger down');
  await touch('touchMove', [first(180), second(380)]);
  await waitForFrames(page, 2);
  await waitForPointer(page, 180, 'the second finger dragged');
  await touch('touchEnd', [second(380)]);
  await waitForFrames(page, 2);
  await waitForPointer(page, 180, 'the second finger lifted');
  // The first finger still steers, back to the middle.
  await touch('touchMove', [first(195)]);
  await waitForPointer(page, 195, 'the first finger dragged back');
  // Held to the end of the level: the spear stays forward and takes the enemies in its way.
  await page.waitForFunction(() => window.skewerLines.some((l) => l.startsWith('level ')),
                             null, { timeout: 900000, polling: 500 });
  await touch('touchEnd', [first(195)]);
  const vibrations = await page.evaluate(() => window.skewerVibrations.length);
  const lines = await resultLines(page);
  console.log('vibrations: ' + vibrations + '; result lines: ' + lines.join(' | '));
  // A spear held forward takes bodies, and a level with bodies on the spear is won.
  check(/^level 1 won bodies=[1-9]/.test(lines[0] || ''),
        'the level was not won with bodies on the spear: ' + lines[0]);
  check(vibrations > 0, 'bodies were taken, yet the phone never vibrated');
  return page;
};

// The pause panel's RESUME button: the green in the middle of the screen.
const isGreen = (r, g, b) => g > 170 && r < 90 && b < 130;
const kResumeBox = [0.2, 0.36, 0.8, 0.47];

cases.pause = async (browser, url) => {
  const { page } = await openPhone(browser, kDpr);
  await page.goto(url + '?fixed-dt=' + kFixedDt);
  await waitForFirstFrame(page);
  const play = await findOnScreen(page, isOrange, [0.1, 0.3, 0.9, 0.8], 'The PLAY button');
  await page.touchscreen.tap(play.x, play.y);
  await waitUntilGone(page, isOrange, [0.1, 0.3, 0.9, 0.8], 'The PLAY button');
  // The level waits for its first press: paused and resumed, it still waits (RESUME's tap is
  // the panel's), so the level cannot end while the test looks.
  // Each way of pausing opens the pause panel; RESUME closes it and the level goes on.
  const resume = async (how) => {
    const button = await findOnScreen(page, isGreen, kResumeBox, 'The pause panel (' + how + ')',
                                      20000);
    await page.touchscreen.tap(button.x, button.y);
    await waitUntilGone(page, isGreen, kResumeBox, 'The pause panel (' + how + ')');
  };
  // The page hidden (another tab, the screen off) and shown again.
  await page.evaluate(() => {
    const hide = (h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                           get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    hide(true);
    hide(false);
  });
  await resume('the page hidden');
  // The pause button at the top left.
  const pauseButton = { x: 40, y: 48 };
  await page.touchscreen.tap(pauseButton.x, pauseButton.y);
  await resume('the pause button');
  // The page loses the focus (a call, another app).
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await resume('the focus lost');
  check((await resultLines(page)).length === 0, 'the level ended while it waited for a press');
  return page;
};

cases.reload = async (browser, url) => {
  const { page } = await openPhone(browser, kDpr);
  await page.goto(url + '?level=5');
  await waitForFirstFrame(page);
  const toggle = await findOnScreen(page, isToggleBlue, [0, 0.75, 0.4, 0.95], 'The vibration toggle');
  const saved = await page.evaluate(() => (window.Module && window.Module.skewerSaved) || 0);
  await page.touchscreen.tap(toggle.x, toggle.y);
  // "Saved" is when the write has reached IndexedDB.
  await page.waitForFunction((before) => window.Module.skewerSaved > before, saved,
                             { timeout: 30000 });
  await page.goto(url + '?autoplay&levels=1&fixed-dt=' + kFixedDt);
  const status = await waitForEnd(page, 600000);
  const lines = await resultLines(page);
  const vibrations = await page.evaluate(() => window.skewerVibrations.length);
  console.log('after the reload: ' + lines.join(' | ') + '; vibrations: ' + vibrations);
  check(status === 0, 'the run after the reload ended with status ' + status);
  check(lines.length === 1 && lines[0].startsWith('level 5 '), 'the saved level was not kept');
  check(/ bodies=[1-9]/.test(lines[0]), 'no body was taken, so vibration went untested');
  check(vibrations === 0, 'vibration was switched off, yet the phone vibrated ' + vibrations + ' times');
  return page;
};

cases.loading = async (browser, url) => {
  // The files come down at 1 MB a second (the program alone is several): the loading screen's
  // bar shows and grows while they do, then the screen goes with the first frame.
  const { page, context } = await openPhone(browser, kDpr);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 20, downloadThroughput: 1000000, uploadThroughput: 1000000 });
  const seen = [];
  await page.goto(url);
  for (;;) {
    const state = await page.evaluate(() => ({
      shown: !document.getElementById('loading').hidden,
      width: parseFloat(document.getElementById('progress').style.width || '0'),
      text: document.getElementById('loading-text').textContent,
      frame: !!(window.skewerTimes && window.skewerTimes.firstFrame),
    }));
    if (state.frame) break;
    if (state.shown) seen.push(state.width);
    if (seen.length > 600) throw new Error('the page did not start in a minute');
    await page.waitForTimeout(100);
  }
  const widths = [...new Set(seen)];
  console.log('progress bar widths (%): ' + widths.join(' '));
  check(widths.filter((w) => w > 0 && w < 100).length >= 3,
        'the bar did not grow while the files came down: ' + widths.join(' '));
  check(seen.every((w, i) => i === 0 || w >= seen[i - 1]), 'the bar went back: ' + seen.join(' '));
  const after = await page.evaluate(() => document.getElementById('loading').hidden);
  check(after, 'the loading screen stays over the game after its first frame');
  return page;
};

cases.firsttap = async (browser, url) => {
  // Sound kept off until the page is touched, as a phone's browser does (headless Chromium
  // lets it play at once: every audio context starts suspended here), and a record of what the
  // page asks for: full screen and the upright lock (headless Chromium may refuse both).
  const { page } = await openPhone(browser, kDpr, () => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        this.suspend();
      }
    };
    window.skewerAsked = [];
    Element.prototype.requestFullscreen = function (options) {
      window.skewerAsked.push('fullscreen ' + JSON.stringify(options || {}));
      return Promise.resolve();
    };
    if (screen.orientation)
      screen.orientation.lock = (how) => {
        window.skewerAsked.push('lock ' + how);
        return Promise.resolve();
      };
  });
  await page.goto(url);
  await waitForFirstFrame(page);
  await waitForFrames(page, 2, 30000);
  const state = () => page.evaluate(() => ({
    audio: window.Module.SDL2 && window.Module.SDL2.audioContext
      ? window.Module.SDL2.audioContext.state : 'none',
    asked: window.skewerAsked,
  }));
  const before = await state();
  console.log('before the first tap: ' + JSON.stringify(before));
  check(before.audio === 'suspended', 'before any touch the sound is ' + before.audio);
  check(before.asked.length === 0, 'asked before any tap: ' + before.asked.join(', '));
  await page.touchscreen.tap(195, 780);  // below the menu's buttons
  await page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'running', null,
                             { timeout: 20000 }).catch(() => {});
  await page.touchscreen.tap(195, 780);
  await waitForFrames(page, 2, 30000);
  const after = await state();
  console.log('after two taps: ' + JSON.stringify(after));
  check(after.audio === 'running', 'after the first touch the sound is ' + after.audio);
  check(JSON.stringify(after.asked) ===
          JSON.stringify(['fullscreen {"navigationUI":"hide"}', 'lock portrait']),
        'the taps asked for ' + JSON.stringify(after.asked) +
          ', not full screen then the upright lock, once');
  return page;
};

cases.offline = async (browser, url) => {
  const { page, context } = await openPhone(browser, kDpr);
  await page.goto(url);
  await waitForFirstFrame(page);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 100));
  });
  await context.setOffline(true);
  await page.reload();
  await waitForFirstFrame(page);
  await findOnScreen(page, isOrange, [0.1, 0.3, 0.9, 0.8], 'The PLAY button, offline,');
  const message = await page.evaluate(() => !document.getElementById('message').hidden);
  check(!message, 'offline, the page shows a message instead of the game');
  // SwiftShader draws in software: the page asks for no multisampling there.
  check(page.consoleLines.some((l) => /^log: Window: .* no multisampling/.test(l)),
        'the game multisamples a software-drawn page: ' +
          page.consoleLines.filter((l) => /Window:/.test(l)).join(' | '));

  // Hidden (another tab, the screen off), the game runs no frames; shown again, it goes on.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                         get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const frames = () => page.evaluate(() => window.Module.skewerFrames);
  await setHidden(true);
  const atHide = await frames();
  await page.waitForTimeout(1500);
  const whileHidden = (await frames()) - atHide;
  await setHidden(false);
  await waitForFrames(page, 3, 30000);
  check(whileHidden <= 1, 'the hidden page ran ' + whileHidden + ' frames');
  return page;
};

cases.messages = async (browser, url) => {
  const { page } = await openPhone(browser, kDpr);
  await page.goto(url + '?content=levels');
  await page.waitForFunction(() => !document.getElementById('message').hidden, null,
                             { timeout: 60000 });
  const shown = await page.textContent('#message-text');
  check(/--content makes no sense in a page/.test(shown), 'the refusal is not shown: ' + shown);
  check(page.consoleLines.some((l) => /^error: .*--content makes no sense in a page/.test(l)),
        'the refusal is not in the console');
  // A browser without WebGL 2: the page says so.
  const bare = await browser.browserType().launch({
    executablePath: chromiumPath, args: ['--disable-webgl2', '--disable-webgl'] });
  try {
    const other = await (await bare.newContext({ viewport: kPhone, deviceScaleFactor: kDpr })).newPage();
    await other.goto(url);
    await other.waitForFunction(() => !document.getElementById('message').hidden, null,
                                { timeout: 30000 });
    const text = await other.textContent('#message-text');
    check(/WebGL 2/.test(text), 'no message about WebGL 2: ' + text);
    // A browser without WebAssembly: the page says so.
    const { page: noWasm } = await openPhone(browser, kDpr, () => { delete window.WebAssembly; });
    await noWasm.goto(url);
    await noWasm.waitForFunction(() => !document.getElementById('message').hidden, null,
                                 { timeout: 30000 });
    const wasmText = await noWasm.textContent('#message-text');
    check(/cannot run WebAssembly/.test(wasmText), 'no message about WebAssembly: ' + wasmText);
  } finally {
    await bare.close();
  }
  return page;
};

// ---- Running one --------------------------------------------------------------------------------

async function main() {
  const name = process.argv[2];
  if (!cases[name]) {
    console.error('usage: node browser_test.js ' + Object.keys(cases).join('|'));
    process.exit(2);
  }
  if (!fs.existsSync(chromiumPath)) skipOrFail('no Chromium at ' + chromiumPath);
  if (!fs.existsSync(path.join(site, 'index.html')))
    skipOrFail('no web build at ' + site + ' (make web-site makes it)');
  let playwright;
  try {
    playwright = require('playwright-core');
  } catch (e) {
    skipOrFail('no playwright-core in tests/web/node_modules (scripts/setup --web installs it)');
  }
  const server = await serve(site);
  const browser = await playwright.chromium.launch({
    executablePath: chromiumPath,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
  const started = Date.now();
  try {
    await cases[name](browser, server.url);
    console.log('PASS ' + name + ' in ' + ((Date.now() - started) / 1000).toFixed(1) + ' s');
    process.exitCode = 0;
  } catch (error) {
    console.error('FAIL ' + name + ': ' + error.message);
    for (const context of browser.contexts()) {
      for (const [i, p] of context.pages().entries()) {
        const shot = path.join(outDir, 'web-' + name + '-' + i + '.png');
        await p.screenshot({ path: shot }).catch(() => {});
        console.error('screenshot: ' + shot);
        if (p.consoleLines) console.error(p.consoleLines.slice(-30).join('\n'));
      }
    }
    process.exitCode = 1;
  } finally {
    await browser.close();
    server.close();
  }
}

main();
