// Takes the README's picture of the page: headless Chromium at a phone's size (390 x 844 CSS
// pixels at pixel ratio 2), on the main menu of the site folder.
//
//   node tests/web/page_screenshot.js OUT.png [SITE]     (SITE default: build-web/site)
'use strict';
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('../../web/serve.js');

(async () => {
  const [out, site = path.join(__dirname, '..', '..', 'build-web', 'site')] = process.argv.slice(2);
  if (!out) {
    console.error('usage: node tests/web/page_screenshot.js OUT.png [SITE]');
    process.exit(2);
  }
  const server = await serve(site);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
    deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.skewerTimes && window.skewerTimes.firstFrame);
  await page.waitForTimeout(2500);  // the menu's fade
  await page.screenshot({ path: out });
  await browser.close();
  server.close();
  console.log('wrote ' + out);
})();
