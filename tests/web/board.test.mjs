// The page on a real world board (node --test; run by run.sh when it is given
// the board server): zelvora-board serves the page, a game played there is
// re-played by the server and listed on /board/ at the place the server
// computed, highlighted as the player's own, and its row's "watch" plays it
// in the page to the end score the game reached. ENDLESS, on a CPU slowed
// as a phone's is, and the day's challenge alike; how late each arrived
// after its own clock time is printed, for the board's late margin.
//
// ZELVORA_SITE_URL  the board server's address (it serves the page too)
// ZELVORA_GAME      the desktop game, to verify what the board lists

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { click, launch, openPage, siteUrl, waitForTitle, waitFrames, waitUntil } from './page.mjs';

const kSaveFile = '/player/save/save0.dat';
const kPlacedLine = /^zelvora: on the world board: place (\d+), (\d+) today$/;
const kWatchedLine = /^zelvora: watched to its end: score (-?\d+) chain (\d+)$/;
const kPageWatch = { watching: 2, watched: 3 };

async function withBrowser(body) {
  const profile = mkdtempSync(join(tmpdir(), 'zelvora-chromium-'));
  const browser = await launch(profile);
  try {
    await body(browser);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

async function openOnBoard(browser, query = '') {
  const page = await openPage(browser, { query });
  // The board's answers to handed-in games say how late each came.
  page.lateMs = [];
  page.on('response', (response) => {
    if (response.request().method() === 'POST' && /\/api\/games\/[^/]+$/.test(new URL(response.url()).pathname)) {
      response.json().then((body) => page.lateMs.push(body.lateMs), () => {});
    }
  });
  await waitForTitle(page);
  await page.waitForFunction(() => Module._zelvora_on_world_board() === 1, { timeout: 10000 });
  return page;
}

const placedLines = (page) => page.messages.filter((line) => kPlacedLine.test(line));

// Clicks over the field until the game's replay file is written; missed
// pieces fall and end an ENDLESS game by themselves, a day's challenge ends
// on its clock. Then, with no more clicks (the ranking's rows and buttons do
// things), waits for the board's answer.
async function playUntilPlaced(page, replayFile, limitMs) {
  const before = placedLines(page).length;
  const started = Date.now();
  const box = await (await page.$('#canvas')).boundingBox();
  while (!(await page.evaluate((path) => Module.FS.analyzePath(path).exists, replayFile))) {
    assert.ok(Date.now() - started < limitMs, `the game did not end within ${limitMs / 1000} s`);
    const near = Math.random() < 0.5;
    const x = near ? Math.random() * 200 : Math.random() * 800;
    const y = near ? 40 + Math.random() * 160 : Math.random() * 600;
    await page.mouse.click(box.x + x, box.y + y);
    await waitFrames(page, 1);
  }
  await waitUntil('the board never placed the game', async () => placedLines(page).length > before, 60000);
  const [, place, today] = placedLines(page).at(-1).match(kPlacedLine);
  return { place: Number(place), today: Number(today), seconds: Math.round((Date.now() - started) / 1000) };
}

async function json(path) {
  const answer = await fetch(siteUrl + path);
  assert.equal(answer.status, 200, path);
  return answer.json();
}

// What the desktop game's rules make of a listed replay: its end score.
async function desktopScore(id) {
  const bytes = Buffer.from(await (await fetch(`${siteUrl}/api/replays/${id}.zrp`)).arrayBuffer());
  const folder = mkdtempSync(join(tmpdir(), 'zelvora-listed-'));
  try {
    const file = join(folder, 'listed.zrp');
    writeFileSync(file, bytes);
    const env = { ...process.env };
    delete env.DISPLAY;
    const out = execFileSync(process.env.ZELVORA_GAME, ['--verify-replay', file], { env, encoding: 'utf8' });
    assert.match(out, /^fair: yes$/m);
    return Number(out.match(/^mode \S+ score (-?\d+) /m)[1]);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The board page's tab of `mode` (and `period`): its rows as shown, and the
// "watch" link of the player's own row.
async function boardRows(browser, mode, period) {
  const page = await browser.newPage();
  await page.goto(`${siteUrl}/board/`);
  await page.click(`#modes button[data-mode="${mode}"]`);
  // The day's challenge has one period, its day, and no period tabs.
  if (mode !== 'daily') await page.click(`#periods button[data-period="${period}"]`);
  await page.waitForFunction((m) => document.getElementById('heading').textContent.toLowerCase().includes(m) &&
    document.querySelectorAll('#rows tbody tr').length > 0, { timeout: 10000 }, mode === 'daily' ? 'daily' : mode);
  const rows = await page.$$eval('#rows tbody tr', (trs) => trs.map((tr) => ({
    own: tr.classList.contains('you'),
    cells: [...tr.querySelectorAll('td')].map((td) => td.textContent),
    watch: tr.querySelector('a') ? tr.querySelector('a').getAttribute('href') : null,
  })));
  await page.close();
  return rows;
}

// Follows the row's "watch" link in the game page, fast (F), to the end.
async function watchToEnd(browser, href) {
  const page = await openOnBoard(browser, href.replace(/^\//, ''));
  await page.waitForFunction((watching) => Module._zelvora_page_watch() >= watching, { timeout: 30000 },
    kPageWatch.watching);
  await page.keyboard.press('KeyF');
  await page.waitForFunction((watching) => Module._zelvora_page_watch() > watching, { timeout: 240000, polling: 200 },
    kPageWatch.watching);
  assert.equal(await page.evaluate(() => Module._zelvora_page_watch()), kPageWatch.watched, page.messages.join('\n'));
  const line = page.messages.find((m) => kWatchedLine.test(m));
  assert.ok(line, page.messages.join('\n'));
  await page.close();
  return Number(line.match(kWatchedLine)[1]);
}

async function checkListed(browser, mode, period, placed) {
  const board = await json(`/api/board?mode=${mode}&period=${period}`);
  const entry = board.rows.find((row) => row.place === placed.place);
  assert.ok(entry, `place ${placed.place} is not on the ${mode} board: ${JSON.stringify(board.rows)}`);
  assert.equal(entry.score, await desktopScore(entry.id), 'the listed score is the one the rules reach');

  const rows = await boardRows(browser, mode, period);
  const own = rows.filter((row) => row.own);
  assert.equal(own.length, 1, `one row is the player's own: ${JSON.stringify(rows)}`);
  assert.deepEqual(own[0].cells.slice(0, 3), [String(placed.place), entry.name, String(entry.score)]);
  assert.equal(await watchToEnd(browser, own[0].watch), entry.score, 'the watch ends at the listed score');
}

test('games played on the page are listed on the board at the server\'s place and watched from it to their end', async () => {
  await withBrowser(async (browser) => {
    let page = await openOnBoard(browser);
    // A returning player's save, with ENDLESS open (byte 0x149).
    const kept = await page.evaluate((path) => {
      const save = new Uint8Array(484);
      save[0x149] = 1;
      Module.FS.mkdirTree('/player/save');
      Module.FS.writeFile(path, save);
      return Module.filesKept;
    }, kSaveFile);
    assert.equal(await page.evaluate(() => Module.zelvoraKeepFiles()), 0, 'the page keeps files');
    await page.waitForFunction((before) => Module.filesKept > before, { timeout: 10000 }, kept);
    await page.close();
    page = await openOnBoard(browser);

    const cpu = await page.target().createCDPSession();
    await cpu.send('Emulation.setCPUThrottlingRate', { rate: 3 });
    await click(page, 60, 108);   // ENDLESS-MODE: its page
    await click(page, 690, 520);  // start
    const endless = await playUntilPlaced(page, '/player/save/replays/endless-last.zrp', 300000);
    await cpu.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    console.log(`ENDLESS on a CPU 3 times slower, on the board in ${endless.seconds} s: place ${endless.place}, ` +
                `${endless.today} today, ${page.lateMs.at(-1)} ms after its own clock time`);
    assert.deepEqual([endless.place, endless.today], [1, 1], 'the first game on a new board');
    await checkListed(browser, 'endless', 'day', endless);

    await click(page, 650, 570);  // the ranking's way back to the title
    await click(page, 60, 198);   // DAILY-CHALLENGE: its page
    await click(page, 690, 520);  // start
    const daily = await playUntilPlaced(page, '/player/save/replays/daily.zrp', 400000);
    console.log(`the day's challenge on the board in ${daily.seconds} s: place ${daily.place}, ` +
                `${page.lateMs.at(-1)} ms after its own clock time`);
    assert.equal(daily.place, 1);
    const today = await json('/api/daily');
    assert.ok(today.seed, JSON.stringify(today));
    await checkListed(browser, 'daily', 'day', daily);
    assert.deepEqual(page.problems, [], 'the page threw');
  });
});
