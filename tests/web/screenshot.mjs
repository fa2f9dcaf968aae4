// The README's picture of the web build: the game in headless chromium at a phone's size
// (412 x 915 CSS pixels, device pixel ratio 2.625), a few seconds into a climb played by touch.
// Usage, after ./web.sh: node tests/web/screenshot.mjs [OUT.jpg] (default docs/web-phone.jpg).
import path from 'node:path';
import * as h from './harness.mjs';

const out = process.argv[2] || path.join(h.repo, 'docs/web-phone.jpg');
h.requireSite();
const srv = await h.serve();
const browser = await h.launch();
try {
  const { page, errors } = await h.phonePage(browser);
  await page.bringToFront();
  const cdp = await page.createCDPSession();
  await page.goto(srv.url);
  await h.waitFirstFrame(page);
  await h.waitFrames(page, 30);
  const play = await h.uiPoint(page, 'StartPanel/PlayButton');
  await h.tap(cdp, play.x, play.y);
  for (let i = 0; i < 50; i++) {
    await h.tap(cdp, 206, 250, i + 1);
    await new Promise((r) => setTimeout(r, 120));
  }
  await page.screenshot({ path: out, type: 'jpeg', quality: 80 });
  if (errors.length) throw new Error(`console errors: ${errors.join('; ')}`);
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
  await srv.close();
}
