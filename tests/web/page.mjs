// Drives the browser build in Debian's Chromium, as a player would: opens the
// page, waits for the game's frames, clicks and presses keys on the canvas,
// and reads the canvas's pixels from screenshots.
//
// ZELVORA_NODE_MODULES names the folder puppeteer-core was installed in
// (tests/web/run.sh installs it outside the clone).

import { createRequire } from 'node:module';
import { inflateSync } from 'node:zlib';
import { readFileSync } from 'node:fs';

const require = createRequire(`${process.env.ZELVORA_NODE_MODULES}/`);
const puppeteer = require('puppeteer-core');

export const siteUrl = process.env.ZELVORA_SITE_URL;

// Flags Chromium needs on a machine with a closed network and no GPU: WebGL
// runs on SwiftShader, sound plays without a click first.
const chromiumFlags = [
  '--no-sandbox', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required',
  // A browser that prefers English: the page speaks it, as the desktop game
  // does under an English locale (run.sh takes its title so).
  '--lang=en-US',
];

// A browser with a fresh profile of its own (userDataDir: keep one to reload
// the page as the same player after a restart); extraFlags go to Chromium too.
export async function launch(userDataDir, extraFlags = []) {
  return puppeteer.launch({
    executablePath: process.env.ZELVORA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir,
    args: [...chromiumFlags, ...extraFlags],
  });
}

// Animation frames the page gets per second, measured over `ms`.
export async function displayRate(page, ms = 2000) {
  return page.evaluate((span) => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const step = (now) => {
      frames += 1;
      if (now - start < span) requestAnimationFrame(step);
      else resolve(frames / ((now - start) / 1000));
    };
    requestAnimationFrame(step);
  }), ms);
}

// `query` follows index.html (as '?watch=...'); `prepare` runs on the page
// before it loads (to answer its requests in the test, say).
export async function openPage(browser, { beforeLoad, query = '', prepare } = {}) {
  const page = await browser.newPage();
  page.problems = [];
  page.messages = [];
  page.on('pageerror', (error) => page.problems.push(error.message));
  page.on('console', (message) => page.messages.push(message.text()));
  await page.setViewport({ width: 1000, height: 900 });
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  if (prepare) await prepare(page);
  await page.goto(`${siteUrl}/index.html${query}`);
  return page;
}

// Game frames run so far; 0 while the page still loads.
export async function framesRun(page) {
  return page.evaluate(() =>
    typeof Module !== 'undefined' && Module.calledRun && Module._zelvora_frames_run ? Module._zelvora_frames_run() : 0);
}

// Waits until the game has run `count` more frames than `from`.
export async function waitFrames(page, count, from = null, timeout = 30000) {
  const start = from ?? (await framesRun(page));
  await page.waitForFunction(
    (target) => typeof Module !== 'undefined' && Module.calledRun && Module._zelvora_frames_run() >= target,
    { timeout, polling: 20 }, start + count);
}

// The title is up: the game has drawn a few frames.
export async function waitForTitle(page, timeout = 30000) {
  await waitFrames(page, 3, 0, timeout);
}

async function canvasBox(page) {
  const box = await (await page.$('#canvas')).boundingBox();
  return { x: Math.round(box.x), y: Math.round(box.y) };
}

// A press and release at (x, y) of the game's 800 x 600 picture, each seen by a frame.
export async function click(page, x, y, button = 'left') {
  const box = await canvasBox(page);
  await page.mouse.move(box.x + x, box.y + y);
  await waitFrames(page, 1);
  await page.mouse.down({ button });
  await waitFrames(page, 1);
  await page.mouse.up({ button });
  await waitFrames(page, 1);
}

export async function pressKey(page, key) {
  await page.keyboard.press(key);
  await waitFrames(page, 2);
}

// The canvas as { width, height, rgb(x, y) }.
export async function picture(page) {
  const box = await canvasBox(page);
  const png = await page.screenshot({ clip: { x: box.x, y: box.y, width: 800, height: 600 } });
  return decodePng(png);
}

export async function pixel(page, x, y) {
  return (await picture(page)).rgb(x, y);
}

// The pause menu is up: its TITLE button, bright blue, covers (360, 240),
// where the running field is dark blue (as the desktop tests read it).
export async function paused(page) {
  const [, g, b] = await pixel(page, 360, 240);
  return g > 100 && b > 200;
}

export async function waitUntil(what, check, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) throw new Error(`${what}, within ${timeout / 1000} s`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// 8-bit RGB or RGBA PNG pictures, as Chromium writes its screenshots.
export function decodePng(bytes) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) throw new Error('unexpected PNG kind');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) line.copy(out, (y * width + x) * 3, x * channels, x * channels + 3);
    previous = line;
  }
  return pictureOf(width, height, out);
}

// A binary PPM (P6) picture, as tests/e2e/run_game.sh title-shot writes it.
export function readPpm(path) {
  const bytes = readFileSync(path);
  const header = bytes.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error(`${path} is not a P6 picture`);
  return pictureOf(Number(header[1]), Number(header[2]), bytes.subarray(header[0].length));
}

function pictureOf(width, height, rgb) {
  return {
    width, height, bytes: rgb,
    rgb: (x, y) => [...rgb.subarray((y * width + x) * 3, (y * width + x) * 3 + 3)],
  };
}

// The share of the pixels in a box whose three channels are each within
// `tolerance` of the other picture's.
export function sameShare(a, b, box, tolerance) {
  let same = 0, all = 0;
  for (let y = box.y; y < box.y + box.height; ++y) {
    for (let x = box.x; x < box.x + box.width; ++x) {
      const i = (y * a.width + x) * 3, j = (y * b.width + x) * 3;
      all += 1;
      if (Math.abs(a.bytes[i] - b.bytes[j]) <= tolerance && Math.abs(a.bytes[i + 1] - b.bytes[j + 1]) <= tolerance &&
          Math.abs(a.bytes[i + 2] - b.bytes[j + 2]) <= tolerance) same += 1;
    }
  }
  return same / all;
}
