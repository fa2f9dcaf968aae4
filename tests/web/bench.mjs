// Figures of the web build, measured on the site ./web.sh built, in Debian's headless chromium on
// 127.0.0.1 (the README's table comes from this: `node tests/web/bench.mjs` after ./web.sh):
// - the site's download size, raw and gzip;
// - navigation to the first drawn frame (cold: a fresh profile; median of several loads);
// - the headless game step (the GameFrameHeadless scene) in the browser against the same code
//   built natively, both run by this script, one after the other;
// - peak WebAssembly memory (its memory only grows, so its size at the end is the peak).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawnSync } from 'node:child_process';
import * as h from './harness.mjs';

const loads = Number(process.env.ROPETEAM_BENCH_LOADS || 5);
const stepFrames = Number(process.env.ROPETEAM_BENCH_FRAMES || 3000);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

h.requireSite();
const files = fs.readdirSync(h.site).filter((f) => fs.statSync(path.join(h.site, f)).isFile());
let raw = 0, gz = 0;
for (const f of files) {
  const body = fs.readFileSync(path.join(h.site, f));
  raw += body.length;
  gz += zlib.gzipSync(body, { level: 9 }).length;
}

const srv = await h.serve();
const browser = await h.launch();
const firstFrames = [];
let gameMemory = 0;
for (let i = 0; i < loads; i++) {
  const context = await browser.createBrowserContext();
  const { page } = await h.phonePage(browser, { context });
  await page.bringToFront();
  await page.goto(srv.url);
  await h.waitFirstFrame(page);
  firstFrames.push(await page.evaluate(() => window.ropeteamFirstFrameMs));
  if (i === 0) {
    // A climb of a few hundred frames with taps, for the memory the game itself reaches.
    const cdp = await page.createCDPSession();
    const play = await h.uiPoint(page, 'StartPanel/PlayButton');
    await h.tap(cdp, play.x, play.y);
    for (let t = 0; t < 60; t++) {
      await h.tap(cdp, 206, 250, t + 1);
      await new Promise((r) => setTimeout(r, 100));
    }
    gameMemory = await page.evaluate(() => Module.HEAP8.length);
  }
  await context.close();
}

const context = await browser.createBrowserContext();
const { page } = await h.phonePage(browser, { context });
await page.bringToFront();
await page.goto(`${srv.url}?bench`);
await page.waitForFunction(() => window.Module && Module.calledRun === true, { timeout: 120000 });
const web = JSON.parse(await page.evaluate((n) => Module.UTF8ToString(Module._ropeteam_step_probe(n)), stepFrames));
const benchMemory = await page.evaluate(() => Module.HEAP8.length);
await context.close();
await browser.close();
await srv.close();

const probe = path.join(h.repo, 'build-web/native/ropeteam-step-probe');
const nativeRun = spawnSync(probe, [String(stepFrames)], { encoding: 'utf8' });
if (nativeRun.status !== 0) throw new Error(`${probe}: ${nativeRun.stderr}`);
const native = JSON.parse(nativeRun.stdout);
if (!web.ok || !native.ok) throw new Error('the step probe did not reach a climbing game');

const mb = (b) => (b / 1048576).toFixed(2);
const figures = {
  siteRawMB: Number(mb(raw)), siteGzipMB: Number(mb(gz)),
  firstFrameMs: Math.round(median(firstFrames)), firstFrameAllMs: firstFrames.map(Math.round),
  stepWebMedianMs: web.medianMs, stepNativeMedianMs: native.medianMs, stepRatio: web.medianMs / native.medianMs,
  peakWasmMB: Number(mb(Math.max(gameMemory, benchMemory))), gameWasmMB: Number(mb(gameMemory)), benchWasmMB: Number(mb(benchMemory)),
};
console.log(`site size:            ${figures.siteRawMB} MB raw, ${figures.siteGzipMB} MB gzip (${files.length} files; goal <= 6 MB gzip)`);
console.log(`navigation -> frame:  ${figures.firstFrameMs} ms median of ${loads} cold loads (${figures.firstFrameAllMs.join(', ')}; goal <= 1500 ms)`);
console.log(`headless game step:   ${web.medianMs.toFixed(3)} ms in the browser, ${native.medianMs.toFixed(3)} ms native, ratio ${figures.stepRatio.toFixed(2)} (median of ${stepFrames} frames; goal <= 2)`);
console.log(`peak wasm memory:     ${figures.peakWasmMB} MB (game ${figures.gameWasmMB} MB, step probe ${figures.benchWasmMB} MB; goal <= 64 MB)`);
fs.mkdirSync(path.join(h.repo, 'build-web'), { recursive: true });
fs.writeFileSync(path.join(h.repo, 'build-web/web-figures.json'), JSON.stringify(figures, null, 2) + '\n');
