// Shared pieces of the browser tests: the site served on 127.0.0.1, Debian's chromium driven by
// puppeteer-core (nothing downloads a browser), and a page shaped like a phone.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { createServer } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const site = process.env.ROPETEAM_WEB_SITE || path.join(repo, 'build-web/site');
export const chromiumPath = process.env.ROPETEAM_CHROMIUM || '/usr/bin/chromium';

/// A phone: 412 x 915 CSS pixels at a device pixel ratio of 2.625, touch, portrait.
export const phone = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: false };

export function requireSite() {
  for (const f of ['index.html', 'ropeteam.js', 'ropeteam.wasm', 'ropeteam.data', 'sw.js']) {
    if (!fs.existsSync(path.join(site, f))) throw new Error(`${site}/${f} is missing: run ./web.sh first`);
  }
}

export function requireChromium() {
  if (!fs.existsSync(chromiumPath)) {
    throw new Error(`NO BROWSER: ${chromiumPath} is missing (apt-get install chromium); the web tests cannot run`);
  }
}

export async function serve(folder = site) {
  const server = createServer(folder);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return { server, url: `http://127.0.0.1:${port}/`, close: () => new Promise((r) => server.close(r)) };
}

export async function launch() {
  requireChromium();
  const args = [
    '--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run',
    // Timers and animation frames of a page in the background tab must not be throttled away.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    '--autoplay-policy=user-gesture-required',
  ];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath, headless: true, args, defaultViewport: phone, protocolTimeout: 300000 });
}

/// A fresh page (own storage when a new browser context is given) that records console errors.
export async function phonePage(browser, { context } = {}) {
  const ctx = context || browser.defaultBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport(phone);
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  return { page, errors };
}

export async function state(page) {
  const text = await page.evaluate(() => (window.Module && Module.calledRun ? Module.UTF8ToString(Module._ropeteam_state()) : '{}'));
  return JSON.parse(text);
}

export async function uiPoint(page, uiPath) {
  const text = await page.evaluate((p) => Module.UTF8ToString(Module.ccall('ropeteam_ui_point', 'number', ['string'], [p])), uiPath);
  return JSON.parse(text);
}

export async function waitFirstFrame(page, timeout = 90000) {
  await page.waitForFunction(() => typeof window.ropeteamFirstFrameMs === 'number', { timeout, polling: 100 });
}

/// Waits until the game has stepped this many more frames.
export async function waitFrames(page, n, timeout = 90000) {
  const start = (await state(page)).frames;
  await page.waitForFunction((target) => JSON.parse(Module.UTF8ToString(Module._ropeteam_state())).frames >= target,
    { timeout, polling: 100 }, start + n);
}

/// One finger tap at (x, y) CSS pixels through the DevTools protocol's touch input.
export async function tap(cdp, x, y, id = 0) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
