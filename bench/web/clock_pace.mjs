// How far the recorded clock of real games in the page advances per 600
// frames (the fair-clock rule, src/engine/fair_clock.h), at the display rate
// headless Chromium gives (60 Hz) and with its frame rate limit lifted, where
// animation frames come as fast as the browser can draw them. In each, a
// NORMAL game is played for its two minutes with a click every 50 ms or so
// and one pause on Space; its replay is taken out of the page's file system
// and verified by the desktop game (ZELVORA_GAME), which prints the clock.
// Run by bench/web/clock_pace.sh.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import { click, displayRate, framesRun, launch, openPage, waitForTitle } from '../../tests/web/page.mjs';

const kReplay = '/player/save/replays/normal-last.zrp';
const displays = {
  'the display\'s own rate': [],
  'the frame rate limit lifted': ['--disable-frame-rate-limit', '--disable-gpu-vsync'],
};

for (const [name, flags] of Object.entries(displays)) {
  const profile = mkdtempSync(join(tmpdir(), 'zelvora-clock-'));
  const browser = await launch(profile, flags);
  const folder = mkdtempSync(join(tmpdir(), 'zelvora-clock-replay-'));
  try {
    const page = await openPage(browser);
    await waitForTitle(page);
    const rate = await displayRate(page);
    await click(page, 60, 68);
    await click(page, 690, 520);
    const box = await (await page.$('#canvas')).boundingBox();
    const started = Date.now();
    const framesBefore = await framesRun(page);
    let paused = false;
    while (!(await page.evaluate((path) => Module.FS.analyzePath(path).exists, kReplay))) {
      if (Date.now() - started > 300000) throw new Error('the NORMAL game did not end in 300 s');
      if (!paused && Date.now() - started > 20000) {
        await page.keyboard.press('Space');
        await new Promise((resolve) => setTimeout(resolve, 4000));
        await page.mouse.click(box.x + 400, box.y + 305);  // resume
        paused = true;
        continue;
      }
      const near = Math.random() < 0.5;
      await page.mouse.click(box.x + (near ? Math.random() * 200 : Math.random() * 800),
        box.y + 40 + (near ? Math.random() * 200 : Math.random() * 560));
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const seconds = (Date.now() - started) / 1000;
    const gameFrames = (await framesRun(page)) - framesBefore;
    const replay = await page.evaluate((path) => Array.from(Module.FS.readFile(path)), kReplay);
    const file = join(folder, 'normal-last.zrp');
    writeFileSync(file, Buffer.from(replay));
    const env = { ...process.env };
    delete env.DISPLAY;
    const out = execFileSync(process.env.ZELVORA_GAME, ['--verify-replay', file], { env, encoding: 'utf8' });
    console.log(`${name}: ${rate.toFixed(0)} animation frames/s, ${(gameFrames / seconds).toFixed(1)} game frames/s ` +
      `over ${seconds.toFixed(0)} s; load ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
    console.log(out.trim().replace(/^/gm, '  '));
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
    rmSync(folder, { recursive: true, force: true });
  }
}
