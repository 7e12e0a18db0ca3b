// The page's size and speed in headless Chromium (software GL, this machine):
//   size        every file of the site, uncompressed (goal: 12 MB at most)
//   first title from navigation to the first game frame, fresh profile (goal: 3 s)
//   reload      the same on a reload, the browser's cache warm (goal: 1 s)
//   ENDLESS     game frames per second in a busy ENDLESS game: clicks all the
//               time, pieces in the air (goal: 58 or more)
// Run by bench/web/run.sh; figures are the median of ZELVORA_BENCH_RUNS runs
// (default 5), with the lowest and highest beside it.

import { mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { click, launch, openPage, waitForTitle } from '../../tests/web/page.mjs';

const runs = Number(process.env.ZELVORA_BENCH_RUNS || 5);
const site = process.env.ZELVORA_SITE_DIR;

// Milliseconds from navigation to the frame that first drew the title.
async function firstTitleMs(page) {
  return page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun &&
    Module._zelvora_frames_run() >= 1 && performance.now(), { polling: 'raf', timeout: 60000 })
    .then((handle) => handle.jsonValue());
}

async function endlessFps(page) {
  await page.evaluate(() => {
    const save = new Uint8Array(484);
    save[0x149] = 1;  // ENDLESS open
    Module.FS.mkdirTree('/player/save');
    Module.FS.writeFile('/player/save/save0.dat', save);
  });
  await page.reload();
  await waitForTitle(page);
  await click(page, 60, 108);
  await click(page, 690, 520);
  const box = await (await page.$('#canvas')).boundingBox();
  // Clicks near the launchers keep chains and effects going; ten seconds of play.
  const clicking = (async () => {
    const end = Date.now() + 10000;
    while (Date.now() < end) {
      await page.mouse.click(box.x + Math.random() * 800, box.y + 40 + Math.random() * 400);
      await new Promise((resolve) => setTimeout(resolve, 40));
    }
  })();
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const a = await page.evaluate(() => [Module._zelvora_frames_run(), performance.now()]);
  await new Promise((resolve) => setTimeout(resolve, 6000));
  const b = await page.evaluate(() => [Module._zelvora_frames_run(), performance.now()]);
  await clicking;
  return (b[0] - a[0]) / ((b[1] - a[1]) / 1000);
}

function siteBytes(folder) {
  return readdirSync(folder).reduce((sum, name) => sum + statSync(join(folder, name)).size, 0);
}

function summary(values, unit, digits = 0) {
  const sorted = [...values].sort((x, y) => x - y);
  const f = (v) => v.toFixed(digits);
  return `${f(sorted[Math.floor(sorted.length / 2)])} ${unit} (${f(sorted[0])}..${f(sorted[sorted.length - 1])})`;
}

const fresh = [], reload = [], fps = [];
for (let i = 0; i < runs; ++i) {
  const profile = mkdtempSync(join(tmpdir(), 'zelvora-bench-'));
  const browser = await launch(profile);
  try {
    const page = await openPage(browser);
    fresh.push(await firstTitleMs(page));
    await page.reload();
    reload.push(await firstTitleMs(page));
    fps.push(await endlessFps(page));
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}
console.log(`page size:           ${(siteBytes(site) / 1e6).toFixed(2)} MB`);
console.log(`first title (fresh): ${summary(fresh, 'ms')}`);
console.log(`first title (reload): ${summary(reload, 'ms')}`);
console.log(`busy ENDLESS game:   ${summary(fps, 'frames/s', 1)}`);
