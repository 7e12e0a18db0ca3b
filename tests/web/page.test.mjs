// The browser build, played in headless Chromium (node --test; run by run.sh).
//
// ZELVORA_SITE_URL    where the page is served
// ZELVORA_TITLE_SHOT  the desktop game's title as a PPM picture (run_game.sh title-shot)
// ZELVORA_GAME        the desktop game, to verify a replay made in the page
// The pinned draws of the game's generator are read from tests/base beside this folder.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import {
  click, framesRun, launch, openPage, paused, picture, pressKey, readPpm, sameShare, waitForTitle,
  waitFrames, waitUntil,
} from './page.mjs';

const kWholePicture = { x: 0, y: 0, width: 800, height: 600 };
const kTitleMenu = { x: 20, y: 45, width: 220, height: 150 };  // NORMAL-MODE ... GAMEEND, drawn as text
const kReplayFile = '/player/save/replays/endless-last.zrp';
const kSaveFile = '/player/save/save0.dat';
const kEndlessRanking = 0x008 + 2 * 80;  // the third ranking block of the save record

// A fresh browser profile for each test, removed afterwards.
async function withBrowser(body) {
  const profile = mkdtempSync(join(tmpdir(), 'zelvora-chromium-'));
  const browser = await launch(profile);
  try {
    await body(browser, profile);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

function assertNoPageErrors(page) {
  assert.deepEqual(page.problems, [], 'the page threw');
}

async function startNormalGame(page) {
  await click(page, 60, 68);    // NORMAL-MODE: the mode's pages
  await click(page, 690, 520);  // start
  const before = await picture(page);
  await waitUntil('the NORMAL game never moved', async () =>
    sameShare(before, await picture(page), kWholePicture, 0) < 0.999);
}

// Waits until every file written so far is in IndexedDB: a copy asked for now
// runs after any copy under way, and the count goes up when the last ends.
async function waitFilesKept(page) {
  const kept = await page.evaluate(() => Module.filesKept);
  assert.equal(await page.evaluate(() => Module.zelvoraKeepFiles()), 0, 'the page keeps files');
  await page.waitForFunction((before) => Module.filesKept > before, { timeout: 10000 }, kept);
}

test('the page loads and its title is the desktop title, pixel for pixel', async () => {
  await withBrowser(async (browser) => {
    const page = await openPage(browser);
    await waitForTitle(page);
    await waitFrames(page, 5);
    const web = await picture(page);
    const desktop = readPpm(process.env.ZELVORA_TITLE_SHOT);
    // The text of the menu is drawn with the page's own font: it must match
    // the desktop's glyph for glyph. Elsewhere the pointer may stand apart.
    assert.ok(sameShare(web, desktop, kTitleMenu, 8) > 0.999, 'the title menu reads as on the desktop');
    assert.ok(sameShare(web, desktop, kWholePicture, 8) > 0.99, 'the title looks as on the desktop');
    assertNoPageErrors(page);
  });
});

// The pinned draws of the game's own generator, which the native test reads too.
function pinnedDraws() {
  const table = readFileSync(new URL('../base/game_random_cases.txt', import.meta.url), 'utf8');
  return table.split('\n').filter((line) => line.trim() && !line.startsWith('#')).map((line) => {
    const [seed, second, launcher, draw, n, value] = line.trim().split(/\s+/);
    return { seed, second: Number(second), launcher: Number(launcher), draw: Number(draw), n: Number(n), value: Number(value) };
  });
}

test('the game\'s own generator draws the pinned numbers in the page too', async () => {
  const cases = pinnedDraws();
  assert.ok(cases.length >= 10, 'the table was read');
  await withBrowser(async (browser) => {
    const page = await openPage(browser);
    await waitForTitle(page);
    const drawn = await page.evaluate((rows) => rows.map((c) => {
      const seed = BigInt(c.seed);
      const high = Number(seed >> 32n), low = Number(seed & 0xFFFFFFFFn);
      return Module._zelvora_keyed_draw(high, low, c.second, c.launcher, c.draw, c.n);
    }), cases);
    assert.deepEqual(drawn, cases.map((c) => c.value));
    assertNoPageErrors(page);
  });
});

test('a NORMAL game starts, takes shots, pauses on Space and goes back to the title', async () => {
  await withBrowser(async (browser) => {
    const page = await openPage(browser);
    await waitForTitle(page);
    const title = await picture(page);
    await startNormalGame(page);
    for (const [x, y] of [[100, 200], [400, 300], [700, 150], [250, 450]]) await click(page, x, y);
    assert.equal(await paused(page), false, 'shots do not pause');
    await pressKey(page, 'Space');
    await waitUntil('Space did not pause the game', () => paused(page));
    await click(page, 400, 240);  // the pause menu's way back to the title, abandoning the game
    await waitUntil('the title did not come back', async () =>
      sameShare(title, await picture(page), kTitleMenu, 8) > 0.999);
    assertNoPageErrors(page);
  });
});

test('losing the focus or hiding the tab pauses a game', async () => {
  const ways = {
    'the window loses the focus': () => window.dispatchEvent(new FocusEvent('blur')),
    'the tab is hidden': () => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    },
  };
  await withBrowser(async (browser) => {
    for (const [what, hide] of Object.entries(ways)) {
      const page = await openPage(browser);
      await waitForTitle(page);
      await startNormalGame(page);
      await page.evaluate(hide);
      await waitUntil(`the game did not pause when ${what}`, () => paused(page));
      assertNoPageErrors(page);
      await page.close();
    }
  });
});

test('F11 takes the game to the full screen and back', async () => {
  // A browser grants the full screen only inside a player's input: the game
  // reads the key in its next frame, and the page goes full screen as the key
  // comes up.
  const holdF11 = async (page) => {
    await page.keyboard.down('F11');
    await waitFrames(page, 2);
    await page.keyboard.up('F11');
  };
  await withBrowser(async (browser) => {
    const page = await openPage(browser);
    await waitForTitle(page);
    await holdF11(page);
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 10000 });
    await holdF11(page);
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 10000 });
    assertNoPageErrors(page);
  });
});

test('Escape ends the game with a page that offers another', async () => {
  await withBrowser(async (browser) => {
    const page = await openPage(browser);
    await waitForTitle(page);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#ended', { visible: true, timeout: 10000 });
    assert.match(await page.$eval('#ended', (e) => e.textContent), /The game has ended\./);
    const stopped = await framesRun(page);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await framesRun(page), stopped, 'no frame runs after the end');
    await Promise.all([page.waitForNavigation(), page.click('#again')]);
    await waitForTitle(page);
    assertNoPageErrors(page);
  });
});

test('an ENDLESS game is kept across a reload and its replay verifies on the desktop', async () => {
  await withBrowser(async (browser) => {
    let page = await openPage(browser);
    await waitForTitle(page);
    // A returning player's save, with ENDLESS open (byte 0x149).
    await page.evaluate((path) => {
      const save = new Uint8Array(484);
      save[0x149] = 1;
      Module.FS.mkdirTree('/player/save');
      Module.FS.writeFile(path, save);
    }, kSaveFile);
    await waitFilesKept(page);
    await page.reload();
    await waitForTitle(page);

    await click(page, 60, 108);   // ENDLESS-MODE: its page
    await click(page, 690, 520);  // start
    // Quick clicks, half of them near the left launcher where pieces come
    // from; missed pieces fall and take the lives, so the game ends by itself.
    const started = Date.now();
    let clicks = 0;
    const box = await (await page.$('#canvas')).boundingBox();
    while (!(await page.evaluate((path) => Module.FS.analyzePath(path).exists, kReplayFile))) {
      assert.ok(Date.now() - started < 300000, 'the ENDLESS game did not end in 300 s');
      const near = Math.random() < 0.5;
      const x = near ? Math.random() * 200 : Math.random() * 800;
      const y = near ? 40 + Math.random() * 160 : Math.random() * 600;
      await page.mouse.click(box.x + x, box.y + y);
      await waitFrames(page, 1);
      clicks += 1;
    }
    await waitFilesKept(page);

    // A reload reads the player's folder back out of IndexedDB.
    await page.reload();
    await waitForTitle(page);
    const replay = await page.evaluate((path) => new Promise((resolve, reject) => {
      const open = indexedDB.open('/player');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
        get.onerror = () => reject(get.error);
        get.onsuccess = () => resolve(get.result ? Array.from(get.result.contents) : null);
      };
    }), kReplayFile);
    assert.ok(replay, 'the replay is in IndexedDB');
    const best = await page.evaluate((path, at) =>
      new DataView(Module.FS.readFile(path).buffer).getInt32(at, true), kSaveFile, kEndlessRanking);

    const folder = mkdtempSync(join(tmpdir(), 'zelvora-replay-'));
    try {
      const file = join(folder, 'endless-last.zrp');
      writeFileSync(file, Buffer.from(replay));
      const env = { ...process.env };
      delete env.DISPLAY;
      // Exit 0: the desktop's rules, fed the page's readings and the game's
      // seed, draw the same numbers and reach the same end; the page's clock
      // is one a person lives through.
      assert.equal(replay[4], 3, 'a replay of format 3, drawn from its seed');
      const out = execFileSync(process.env.ZELVORA_GAME, ['--verify-replay', file], { env, encoding: 'utf8' });
      const played = out.match(/^mode ENDLESS score (-?\d+) /m);
      assert.ok(played, `--verify-replay printed: ${out}`);
      assert.match(out, /^seed [0-9A-F]{16}, drawn by the game$/m);
      assert.match(out, /^fair: yes$/m);
      // Penalties can leave a random game below zero; such a score enters no
      // place, and the empty ranking's first place stays 0.
      assert.equal(Math.max(Number(played[1]), 0), best, 'the replayed score is the ranking\'s first ENDLESS score');
      console.log(`ENDLESS game of ${clicks} clicks in ${Math.round((Date.now() - started) / 1000)} s: ${out.trim()}`);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
    assertNoPageErrors(page);
  });
});

test('a browser that refuses storage still plays and says once that nothing is kept', async () => {
  await withBrowser(async (browser) => {
    const page = await openPage(browser, {
      beforeLoad: () => {
        Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });
      },
    });
    await waitForTitle(page);
    const notice = await page.$eval('#notice', (e) => ({ shown: getComputedStyle(e).display !== 'none', text: e.textContent }));
    assert.ok(notice.shown, 'the notice is shown');
    assert.match(notice.text, /progress will not be kept/);
    await startNormalGame(page);
    await pressKey(page, 'Space');
    await waitUntil('Space did not pause the game', () => paused(page));
    await click(page, 400, 240);
    // Later writes are refused quietly: the player was told once.
    assert.equal(await page.evaluate(() => Module.zelvoraKeepFiles()), -1);
    assert.equal(page.messages.filter((m) => m.includes('keeps no files')).length, 1, 'said once');
    assertNoPageErrors(page);
  });
});

// Answers the page's requests for the paths of `answers` ({status, contentType,
// body}) in the test; every other request goes to the site's server.
function answering(answers) {
  return async (page) => {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const answer = answers[new URL(request.url()).pathname];
      if (answer) request.respond(answer);
      else request.continue();
    });
  };
}

const kPageWatch = { none: 0, fetching: 1, watching: 2, watched: 3, failed: 4 };
const pageWatch = (page) => page.evaluate(() => Module._zelvora_page_watch());

test('?watch=URL fetches that replay and watches it to its end; a URL with no replay is said so', async () => {
  const replay = readFileSync(new URL('../replays/endless.zrp', import.meta.url));
  await withBrowser(async (browser) => {
    const page = await openPage(browser, {
      query: '?watch=/watched/endless.zrp',
      prepare: answering({ '/watched/endless.zrp': { status: 200, contentType: 'application/x-zelvora-replay', body: replay } }),
    });
    await waitForTitle(page);
    await page.waitForFunction((fetching) => Module._zelvora_page_watch() > fetching, { timeout: 30000 },
      kPageWatch.fetching);
    await page.waitForFunction((watching) => Module._zelvora_page_watch() > watching, { timeout: 60000, polling: 100 },
      kPageWatch.watching);
    assert.equal(await pageWatch(page), kPageWatch.watched, 'watched to its end');
    assertNoPageErrors(page);

    const missing = await openPage(browser, { query: '?watch=/watched/none.zrp' });
    await waitForTitle(missing);
    await missing.waitForFunction((fetching) => Module._zelvora_page_watch() > fetching, { timeout: 30000 },
      kPageWatch.fetching);
    assert.equal(await pageWatch(missing), kPageWatch.failed);
    assert.ok(missing.messages.some((line) => line.includes('cannot watch HTTP 404')), missing.messages.join('\n'));
  });
});

test('the page plays on the world board only when its own address answers as one', async () => {
  await withBrowser(async (browser) => {
    const alone = await openPage(browser);
    await waitForTitle(alone);
    await waitFrames(alone, 30);
    assert.equal(await alone.evaluate(() => Module._zelvora_on_world_board()), 0, 'a plain web server is no board');

    const health = { status: 200, contentType: 'application/json', body: JSON.stringify({ ok: true, schema: 1 }) };
    const onBoard = await openPage(browser, { prepare: answering({ '/api/health': health }) });
    await waitForTitle(onBoard);
    await onBoard.waitForFunction(() => Module._zelvora_on_world_board() === 1, { timeout: 10000 });
    assertNoPageErrors(onBoard);
  });
});
