// The browser tests of the web build: headless Debian Chromium driven by playwright-core, on a
// phone-sized page (390 x 844 CSS pixels, touch, mobile), against the site folder of
// `make web-site`, served on 127.0.0.1. One case a run; ctest runs each (tests/CMakeLists.txt):
//
//   node tests/web/browser_test.js CASE
//
//   autoplay  ?autoplay&levels=3&seed=1&fixed-dt=0.0166667 gives the same result lines as the
//             native headless run with those options (SKEWER_GAME_BIN)
//   touch     tap PLAY where the screen shows it, hold and drag with a finger to the level's
//             end; a second finger does not take the drag away; the spear takes the bodies in
//             its way (and the phone vibrates)
//   reload    a level and a toggled setting (vibration off) are saved in the browser's storage
//             and still there after a reload
//   offline   with the network cut after the first load, a reload still plays (service worker);
//             while the page is hidden no frame runs, and shown again it goes on
//   messages  a refused option and a missing WebGL 2 give a message on the page, not a blank
//
// Pixel ratio 3 for offline and messages. Autoplay, touch and reload play whole levels, and a
// software-drawn 3x page (3.5 million pixels a frame) runs at two or three frames a second on
// two cores: they use pixel ratio 1, which draws the same game frames (the result lines do not
// depend on the canvas's size; the native run draws nothing at all).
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

  const { page } = await openPhone(browser, 1);
  await page.goto(url + '?autoplay&levels=3&seed=1&fixed-dt=' + kFixedDt);
  const status = await waitForEnd(page, 900000);
  const lines = await resultLines(page);
  console.log('native: ' + expected.join(' | '));
  console.log('page:   ' + lines.join(' | '));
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

cases.touch = async (browser, url) => {
  const { page, context } = await openPhone(browser, 1);
  // Fixed frames, so that the game does not run ahead of the finger on a slow machine.
  await page.goto(url + '?fixed-dt=' + kFixedDt);
  await waitForFirstFrame(page);
  const play = await findOnScreen(page, isOrange, [0.1, 0.3, 0.9, 0.8], 'The PLAY button');
  await page.touchscreen.tap(play.x, play.y);
  // The level opens when the menu has gone; then one finger down, a drag to the left and
  // back, held, while a second finger touches and lets go: the first keeps the pointer (the
  // spear stays forward).
  await waitUntilGone(page, isOrange, [0.1, 0.3, 0.9, 0.8], 'The PLAY button');
  await waitForFrames(page, 60);  // a second of the level, with its start
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const first = (x) => ({ x, y: 600, id: 1 });
  await touch('touchStart', [first(195)]);
  for (let i = 1; i <= 5; ++i) await touch('touchMove', [first(195 - 2 * i)]);
  for (let i = 1; i <= 5; ++i) await touch('touchMove', [first(185 + 2 * i)]);
  await waitForFrames(page, 5);
  // A second finger touches, drags far to the right and lifts: were it the pointer, the hero
  // would be steered off the enemies' line and left holding the shield. (Chromium's
  // touchStart and touchMove list every finger on the screen, touchEnd the ones that lift.)
  const second = (x) => ({ x, y: 300, id: 2 });
  await touch('touchStart', [first(195), second(200)]);
  for (let i = 1; i <= 10; ++i) {
    await touch('touchMove', [first(195), second(200 + 18 * i)]);
    await waitForFrames(page, 1);
  }
  await touch('touchEnd', [second(380)]);
  // Held to the end of the level: the spear stays forward and takes the enemies in its way.
  await page.waitForFunction(() => window.skewerLines.some((l) => l.startsWith('level ')),
                             null, { timeout: 900000, polling: 500 });
  await touch('touchEnd', [first(195)]);
  const vibrations = await page.evaluate(() => window.skewerVibrations.length);
  const lines = await resultLines(page);
  console.log('vibrations: ' + vibrations + '; result lines: ' + lines.join(' | '));
  // Held to the end, the spear takes two of the first level's three (the drag steers it past
  // one); had the second finger taken the pointer, its lift would have raised the shield
  // early, which leaves one at most on the spear.
  const bodies = Number((/ bodies=([0-9]+)/.exec(lines[0] || '') || [0, 0])[1]);
  check(/^level 1 won /.test(lines[0]) && bodies >= 2,
        'the held finger did not keep the spear forward (did the second finger take the pointer?)');
  check(vibrations > 0, 'bodies were taken, yet the phone never vibrated');
  return page;
};

cases.reload = async (browser, url) => {
  const { page } = await openPhone(browser, 1);
  await page.goto(url + '?level=5');
  await waitForFirstFrame(page);
  const toggle = await findOnScreen(page, isToggleBlue, [0, 0.75, 0.4, 0.95], 'The vibration toggle');
  const saved = await page.evaluate(() => (window.Module && window.Module.skewerSaved) || 0);
  await page.touchscreen.tap(toggle.x, toggle.y);
  // "Saved" is when the write has reached IndexedDB.
  await page.waitForFunction((before) => window.Module.skewerSaved > before, saved,
                             { timeout: 30000 });
  await page.goto(url + '?autoplay&levels=1');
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

cases.offline = async (browser, url) => {
  const { page, context } = await openPhone(browser, 3);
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
  const { page } = await openPhone(browser, 3);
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
    const other = await (await bare.newContext({ viewport: kPhone, deviceScaleFactor: 3 })).newPage();
    await other.goto(url);
    await other.waitForFunction(() => !document.getElementById('message').hidden, null,
                                { timeout: 30000 });
    const text = await other.textContent('#message-text');
    check(/WebGL 2/.test(text), 'no message about WebGL 2: ' + text);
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
