// The browser suite of the web build: Debian's headless chromium on the site that ./web.sh
// built, with a phone's viewport (412 x 915 CSS pixels, device pixel ratio 2.625, touch).
// Run by test.sh; `node run.mjs` from here runs it alone.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as h from './harness.mjs';

// The start screen against the desktop's --screenshot: pictures of the same seed after the same
// 60 steps at the same 540 x 960 pixels. The two rasterizers (SwiftShader here, Mesa on the
// desktop) round edges and blend a little differently, so the pictures are compared on a 4 x 4
// box average: the mean difference per channel must stay within kMeanTolerance (of 255), and at
// most kFarShare of the averaged pixels may differ by more than kFar in any channel.
const kMeanTolerance = 2;
const kFar = 48;
const kFarShare = 0.01;

let srv;
let browser;
before(async () => {
  h.requireSite();
  srv = await h.serve();
  browser = await h.launch();
});
after(async () => {
  if (browser) await browser.close();
  if (srv) await srv.close();
});

async function freshPhone(viewport = h.phone) {
  const context = await browser.createBrowserContext();
  const { page, errors } = await h.phonePage(browser, { context });
  await page.setViewport(viewport);
  // A page opened beside others may start in the background, where animation frames stop.
  await page.bringToFront();
  return { context, page, errors, cdp: await page.createCDPSession() };
}

function distanceOf(text) {
  const m = /^([0-9.]+)(k?m)$/.exec(text || '');
  if (!m) return NaN;
  return parseFloat(m[1]) * (m[2] === 'km' ? 1000 : 1);
}

async function tapUi(page, cdp, uiPath) {
  const p = await h.uiPoint(page, uiPath);
  assert.ok(p, `${uiPath} is on screen`);
  await h.tap(cdp, p.x, p.y);
  return p;
}

// Opens the game on a fresh page and presses its play control by touch: the climb has begun.
async function openAndPlay(page, cdp) {
  await page.goto(srv.url);
  await h.waitFirstFrame(page);
  await h.waitFrames(page, 30);
  await tapUi(page, cdp, 'StartPanel/PlayButton');
  await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._ropeteam_state())).stage === 1, { timeout: 60000, polling: 100 });
}

// Taps the rock (upper middle of the screen) at about ten taps a second until done() or timeout.
async function tapRockUntil(page, cdp, done, seconds) {
  const end = Date.now() + seconds * 1000;
  let id = 1;
  while (Date.now() < end) {
    await h.tap(cdp, 206, 250, id++);
    await new Promise((r) => setTimeout(r, 100));
    if (await done(await h.state(page))) return true;
  }
  return false;
}

test('the page loads: first frame drawn at the device pixel ratio, no console error, no scrolling', async () => {
  const { context, page, errors } = await freshPhone();
  await page.goto(srv.url);
  await h.waitFirstFrame(page);
  await h.waitFrames(page, 10);
  const s = await h.state(page);
  assert.equal(s.width, Math.round(412 * 2.625));
  assert.equal(s.height, Math.round(915 * 2.625));
  assert.equal(s.stage, 0, 'the start screen');
  const page2 = await page.evaluate(() => {
    window.scrollTo(0, 200);
    const c = document.getElementById('canvas').getBoundingClientRect();
    return { scrollY: window.scrollY, w: c.width, h: c.height, touchAction: getComputedStyle(document.body).touchAction,
      select: getComputedStyle(document.body).userSelect, loading: getComputedStyle(document.getElementById('loading')).display };
  });
  assert.equal(page2.scrollY, 0, 'the page never scrolls');
  assert.equal(page2.w, 412);
  assert.equal(page2.h, 915);
  assert.equal(page2.touchAction, 'none');
  assert.equal(page2.select, 'none');
  assert.equal(page2.loading, 'none', 'the loading bar is gone');
  assert.deepEqual(errors, []);
  await context.close();
});

test('the start screen matches the desktop --screenshot of the same state', async (t) => {
  const binary = process.env.ROPETEAM_BINARY || path.join(h.repo, 'build/ropeteam');
  assert.ok(fs.existsSync(binary), `the desktop binary ${binary} is built (./test.sh builds it)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ropeteam-web-'));
  const desktopPng = path.join(dir, 'desktop.png');
  const args = ['--prefs', path.join(dir, 'fresh.sqlite'), '--seed', '0', '--screenshot', desktopPng];
  const run = process.env.DISPLAY ? spawnSync(binary, args) : spawnSync('xvfb-run', ['-a', binary, ...args]);
  assert.equal(run.status, 0, `desktop screenshot: ${run.stderr}`);

  const { context, page, errors } = await freshPhone({ width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await page.goto(`${srv.url}?seed=0&frames=60`);
  await page.waitForFunction(() => window.Module && Module.calledRun &&
    JSON.parse(Module.UTF8ToString(Module._ropeteam_state())).frames >= 60, { timeout: 120000, polling: 250 });
  await new Promise((r) => setTimeout(r, 300));
  const webPng = path.join(dir, 'web.png');
  await page.screenshot({ path: webPng });
  const diff = await compare(fs.readFileSync(desktopPng), fs.readFileSync(webPng));
  t.diagnostic(`start screen vs desktop: mean ${diff.mean.toFixed(2)}/255, far ${(diff.farShare * 100).toFixed(2)}%`);
  assert.equal(diff.width, 540);
  assert.equal(diff.height, 960);
  assert.ok(diff.mean <= kMeanTolerance, `mean difference ${diff.mean.toFixed(2)} > ${kMeanTolerance}`);
  assert.ok(diff.farShare <= kFarShare, `${(diff.farShare * 100).toFixed(2)}% of the picture differs by more than ${kFar}`);
  assert.deepEqual(errors, []);
  await context.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

// Decodes both pictures in a page and compares their 4 x 4 box averages.
async function compare(aPng, bPng) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (a, b, far) => {
      async function pixels(b64) {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return { w: img.width, h: img.height, d: g.getImageData(0, 0, img.width, img.height).data };
      }
      const A = await pixels(a), B = await pixels(b);
      if (A.w !== B.w || A.h !== B.h) return { width: B.w, height: B.h, mean: 255, farShare: 1 };
      const k = 4, W = Math.floor(A.w / k), H = Math.floor(A.h / k);
      let sum = 0, farCount = 0;
      for (let y = 0; y < H; y++) {
        for (let x = 0; x < W; x++) {
          let worst = 0;
          for (let ch = 0; ch < 3; ch++) {
            let sa = 0, sb = 0;
            for (let dy = 0; dy < k; dy++) {
              for (let dx = 0; dx < k; dx++) {
                const i = ((y * k + dy) * A.w + (x * k + dx)) * 4 + ch;
                sa += A.d[i];
                sb += B.d[i];
              }
            }
            const d = Math.abs(sa - sb) / (k * k);
            sum += d;
            worst = Math.max(worst, d);
          }
          if (worst > far) farCount++;
        }
      }
      return { width: A.w, height: A.h, mean: sum / (W * H * 3), farShare: farCount / (W * H) };
    }, aPng.toString('base64'), bPng.toString('base64'), kFar);
  } finally {
    await page.close();
  }
}

test('an attempt played by touch: the play control, then taps on the rock; the distance climbs', async () => {
  const { context, page, errors, cdp } = await freshPhone();
  await openAndPlay(page, cdp);
  // Web Audio starts with the first touch.
  assert.equal((await h.state(page)).audio, 'running');
  let first = NaN;
  const climbed = await tapRockUntil(page, cdp, (s) => {
    const d = distanceOf(s.distanceText);
    if (Number.isNaN(first) && d > 0) first = d;
    return d >= first + 0.5;
  }, 90);
  const s = await h.state(page);
  assert.ok(climbed, `the distance label climbed (first ${first}, now "${s.distanceText}")`);
  assert.ok(distanceOf(s.distanceText) > 0);
  // Every coin that landed a moment before a reload is kept by it: the store writes its batch
  // about a second after a coin and the page copies it to IndexedDB on that frame (the copy is
  // asynchronous in the browser, so the test allows it a second more). Coins of the last instant
  // may go.
  assert.ok(s.balance > 0, 'the holds paid');
  await new Promise((r) => setTimeout(r, 2000));
  await page.reload();
  await h.waitFirstFrame(page);
  await h.waitFrames(page, 10);
  const reloaded = (await h.state(page)).balance;
  assert.ok(reloaded >= s.balance, `no coin lost: ${s.balance} 2 s before the reload, ${reloaded} after`);
  assert.deepEqual(errors, []);
  await context.close();
});

// A meter between the game's sound and the speakers: every connection to the page's audio
// output goes through one analyser, read back as the loudest sample over a stretch of time.
function listenToSpeakers(page) {
  return page.evaluateOnNewDocument(() => {
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (dest, ...rest) {
      if (dest instanceof AudioDestinationNode) {
        if (!window.__meter) {
          window.__meter = dest.context.createAnalyser();
          window.__meter.fftSize = 2048;
          connect.call(window.__meter, dest);
        }
        return connect.call(this, window.__meter, ...rest);
      }
      return connect.call(this, dest, ...rest);
    };
  });
}

async function loudestDbfs(page, seconds) {
  return page.evaluate(async (ms) => {
    const meter = window.__meter;
    if (!meter) return -Infinity;
    const samples = new Float32Array(meter.fftSize);
    let peak = 0;
    for (const end = Date.now() + ms; Date.now() < end; ) {
      meter.getFloatTimeDomainData(samples);
      for (const v of samples) peak = Math.max(peak, Math.abs(v));
      await new Promise((r) => setTimeout(r, 20));
    }
    return peak > 0 ? 20 * Math.log10(peak) : -Infinity;
  }, seconds * 1000);
}

test('the game is heard: after the first touch its music and taps reach the speakers', async () => {
  const { context, page, cdp } = await freshPhone();
  await listenToSpeakers(page);
  await openAndPlay(page, cdp);
  assert.equal((await h.state(page)).audio, 'running');
  for (let id = 1; id <= 10; ++id) {
    await h.tap(cdp, 206, 250, id);
    await new Promise((r) => setTimeout(r, 100));
  }
  // The mix aims at about -16 LUFS with peaks near -6 dBFS; silence reads -Infinity.
  const loudest = await loudestDbfs(page, 3);
  assert.ok(loudest > -40, `the speakers got sound: loudest sample ${loudest.toFixed(1)} dBFS`);
  await context.close();
});

test('a wide page keeps the portrait view in the middle; a tap on the bars beside it is no tap', async () => {
  const wide = { width: 960, height: 540, deviceScaleFactor: 1, isMobile: false, hasTouch: true, isLandscape: true };
  const { context, page, errors, cdp } = await freshPhone(wide);
  await page.goto(srv.url);
  await h.waitFirstFrame(page);
  await h.waitFrames(page, 10);
  const s = await h.state(page);
  assert.equal(s.width, 960);
  // The widest view is 3:4: 405 of 960 pixels in the middle.
  const play = await h.uiPoint(page, 'StartPanel/PlayButton');
  assert.ok(play && play.x > 277 && play.x < 683, `the play control is inside the middle view (x ${play && play.x})`);
  const taps = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._ropeteam_state())).taps);
  const before = await taps();
  await h.tap(cdp, 40, 270, 1);
  await h.tap(cdp, 920, 270, 2);
  await h.waitFrames(page, 5);
  assert.equal(await taps(), before, 'the bars take no tap');
  await tapUi(page, cdp, 'StartPanel/PlayButton');
  await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._ropeteam_state())).stage === 1, { timeout: 60000, polling: 100 });
  assert.deepEqual(errors, []);
  await context.close();
});

test('two fingers landing together are two taps', async () => {
  const { context, page, cdp } = await freshPhone();
  await openAndPlay(page, cdp);
  const taps = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._ropeteam_state())).taps);
  await h.waitFrames(page, 5);
  const before = await taps();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 100, y: 250, id: 1 }, { x: 300, y: 250, id: 2 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await h.waitFrames(page, 5);
  assert.equal((await taps()) - before, 2);
  await context.close();
});

// A save the desktop game wrote after one autoplayed attempt (so the purchase buttons show and
// there is money), put where the web build keeps its save: IndexedDB, as emscripten's IDBFS
// stores a file. Done from the bench page, which never writes a save of its own.
async function seedSave(page) {
  const binary = process.env.ROPETEAM_BINARY || path.join(h.repo, 'build/ropeteam');
  assert.ok(fs.existsSync(binary), `the desktop binary ${binary} is built (./test.sh builds it)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ropeteam-web-'));
  const file = path.join(dir, 'prefs.sqlite');
  const run = spawnSync(binary, ['--headless', '--autoplay', '--attempts', '1', '--prefs', file], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const bytes = [...fs.readFileSync(file)];
  fs.rmSync(dir, { recursive: true, force: true });
  await page.goto(`${srv.url}?bench`);
  await page.waitForFunction(() => window.Module && Module.calledRun === true, { timeout: 120000, polling: 100 });
  await page.evaluate((data) => new Promise((resolve, reject) => {
    const folder = Module.ropeteamSaveFolder;
    const open = indexedDB.open(folder, 21);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(data) }, folder + '/prefs.sqlite');
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), bytes);
  return /balance=(\d+)/.exec(run.stdout)[1] | 0;
}

test('a climber bought by touch is kept with level, balance and board across a reload', async () => {
  const { context, page, errors, cdp } = await freshPhone();
  const balance = await seedSave(page);
  await page.goto(srv.url);
  await h.waitFirstFrame(page);
  await h.waitFrames(page, 30);
  const start = await h.state(page);
  assert.equal(start.balance, balance, 'the desktop save reads the same in the browser');
  assert.ok(start.climberPrice > 0 && start.balance >= start.climberPrice, `money for a climber (${start.balance}, price ${start.climberPrice})`);
  await tapUi(page, cdp, 'StartPanel/PurchaseButtons/BuyClimberButton');
  await h.waitFrames(page, 30);
  const bought = await h.state(page);
  const count = (b) => b.filter((l) => l > 0).length;
  assert.equal(count(bought.board), count(start.board) + 1, `a climber joined the board (${start.board} -> ${bought.board})`);
  assert.equal(bought.balance, start.balance - start.climberPrice, 'it was paid for');
  // The copy to IndexedDB goes out within about a second of the write.
  await new Promise((r) => setTimeout(r, 1300));
  await page.reload();
  await h.waitFirstFrame(page);
  await h.waitFrames(page, 30);
  const after = await h.state(page);
  assert.equal(after.level, bought.level);
  assert.equal(after.balance, bought.balance);
  assert.deepEqual(after.board, bought.board);
  assert.equal(after.persistent, true);
  assert.deepEqual(errors, []);
  await context.close();
});

test('hidden, the game and its sound pause and the save is written; shown, it goes on', async () => {
  const { context, page, cdp } = await freshPhone();
  await openAndPlay(page, cdp);  // a touch: the audio runs
  await h.waitFrames(page, 30);
  const syncs = () => page.evaluate(() => Module.ropeteamSync.count);
  const syncsBefore = await syncs();
  const shown = await h.state(page);
  assert.equal(shown.audio, 'running');
  const other = await context.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden');
  await new Promise((r) => setTimeout(r, 1500));
  const hidden = await h.state(page);
  assert.equal(hidden.hidden, true);
  assert.equal(hidden.audio, 'suspended');
  await page.waitForFunction((n) => Module.ropeteamSync.count > n, { timeout: 5000 }, syncsBefore);
  await new Promise((r) => setTimeout(r, 1000));
  const stillHidden = await h.state(page);
  assert.equal(stillHidden.frames, hidden.frames, 'no step while hidden');
  await page.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'visible');
  await h.waitFrames(page, 10);
  const back = await h.state(page);
  assert.equal(back.hidden, false);
  assert.equal(back.audio, 'running');
  // It resumed where it was: the 2.5 s hidden added no game time, only the fixed steps since.
  const gone = back.gameTime - hidden.gameTime;
  assert.ok(Math.abs(gone - (back.frames - hidden.frames) / 60) < 1e-3, `game time ${gone.toFixed(3)} s for ${back.frames - hidden.frames} steps`);
  assert.ok(gone < 2.5, `game time went on by ${gone.toFixed(2)} s`);
  await context.close();
});

test('offline: after the first load, a reload with the network off starts the game', async () => {
  const { context, page, errors } = await freshPhone();
  await page.goto(srv.url);
  await h.waitFirstFrame(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 60000 }).catch(() => {});
  await page.setOfflineMode(true);
  await page.reload();
  await h.waitFirstFrame(page);
  await h.waitFrames(page, 10);
  assert.equal((await h.state(page)).stage, 0);
  assert.deepEqual(errors.filter((e) => !/net::ERR_INTERNET_DISCONNECTED/.test(e)), []);
  await page.setOfflineMode(false);
  await context.close();
});

test('without WebGL 2 the page says so', async () => {
  const { context, page } = await freshPhone();
  await page.evaluateOnNewDocument(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
    };
  });
  await page.goto(srv.url);
  await page.waitForFunction(() => getComputedStyle(document.getElementById('message')).display !== 'none');
  assert.equal(await page.$eval('#message', (e) => e.textContent), 'This browser cannot run the game: it needs WebGL 2');
  await context.close();
});

test('storage refused: the game plays on in memory and says so once on screen', async () => {
  const { context, page, errors } = await freshPhone();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });
  });
  await page.goto(srv.url);
  await h.waitFirstFrame(page);
  await h.waitFrames(page, 10);
  const s = await h.state(page);
  assert.equal(s.persistent, false);
  assert.equal(s.stage, 0, 'the game runs');
  // Said on screen (it fades after a few seconds), once.
  const shown = await page.evaluate(() => window.ropeteamNoticeShown);
  assert.match(shown || '', /progress is not saved/);
  assert.equal(await page.$eval('#notice', (e) => e.textContent), shown);
  assert.deepEqual(errors, []);
  await context.close();
});
