// The browser build played as a player would: on a phone held either way, with touch, in Debian's
// chromium, from a real HTTP server on 127.0.0.1. Screenshots are judged by region (is there text
// in the dialogue box, a card on the table), never by exact pixels.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { tmpdir } from 'node:os';
import { chromium } from 'playwright-core';

import { CHROMIUM, PAGE_FOLDER, decodePng, lookDifference, pageSizes, regionLook, screenPlacement, startServer } from './support.mjs';

// Regions of the 1920x1080 screen, from its top-left corner (game/Layout has them from the
// bottom-left).
const TITLE_TEXT = { x: 720, y: 110, width: 640, height: 200 };
const TITLE_BUTTONS = { x: 860, y: 370, width: 360, height: 520 };
const CONTINUE_BUTTON = { x: 880, y: 380, width: 320, height: 64 };
const START_BUTTON = { x: 1040, y: 520 };
const SETTINGS_BUTTON = { x: 1040, y: 736 };
const LANGUAGE_NEXT = { x: 1392, y: 360 };
const SETTINGS_CLOSE = { x: 1480, y: 240 };
const DIALOGUE_TEXT = { x: 480, y: 840, width: 1180, height: 180 };
const DIALOGUE_CENTRE = { x: 1060, y: 930 };
const TABLE = { x: 100, y: 60, width: 1720, height: 560 };
const HISTORY_BUTTON = { x: 1720, y: 694 };
const HISTORY_LIST = { x: 240, y: 220, width: 1440, height: 620 };
// The history panel's margin left of its list: cream paper when the panel is open, wood otherwise.
const HISTORY_MARGIN = { x: 160, y: 300, width: 40, height: 400 };
const HISTORY_BACK_TO_TITLE = { x: 760, y: 936 };
const STORIES_BUTTON = { x: 1040, y: 628 };
const QUIT_BUTTON = { x: 1040, y: 844 };
// With no progress the story selection lists only the extra story, and its first chapter sits at
// the same place in the chapter list.
const FIRST_LISTED_ROW = { x: 957, y: 330 };

const PHONE_LANDSCAPE = { width: 844, height: 390 };
const PHONE_PORTRAIT = { width: 390, height: 844 };
const PIXEL_RATIO = 3;
const MOST_GZIPPED_BYTES = 6 * 1024 * 1024;

let server;
let browser;

before(async () => {
  server = await startServer();
  browser = await chromium.launch({
    executablePath: CHROMIUM,
    // Software WebGL: the machine has no GPU, and SDL draws through WebGL.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function openPhone(viewport) {
  const context = await browser.newContext({
    viewport, deviceScaleFactor: PIXEL_RATIO, isMobile: true, hasTouch: true, locale: 'zh-CN',
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  return { context, page, errors, placement: screenPlacement(viewport), pixelRatio: PIXEL_RATIO };
}

async function look(phone, region) {
  const image = decodePng(await phone.page.screenshot());
  return regionLook(image, phone.placement, region, phone.pixelRatio ?? 1);
}

async function tap(phone, point) {
  const at = phone.placement.toPage(point.x, point.y);
  await phone.page.touchscreen.tap(at.x, at.y);
}

// A finger put down, moved in small steps and lifted, as the touch events of a real drag.
async function drag(phone, from, to) {
  const session = await phone.context.newCDPSession(phone.page);
  const start = phone.placement.toPage(from.x, from.y);
  const end = phone.placement.toPage(to.x, to.y);
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...start, id: 1 }] });
  for (let step = 1; step <= 12; ++step) {
    const t = step / 12;
    await session.send('Input.dispatchTouchEvent', {
      type: 'touchMove', touchPoints: [{ x: start.x + (end.x - start.x) * t, y: start.y + (end.y - start.y) * t, id: 1 }],
    });
    await phone.page.waitForTimeout(32);
  }
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
}

// Waits until the region looks like something is drawn there (text, a picture), not a plain fill.
async function waitForContent(phone, region, what, timeout = 15000, spread = 12) {
  const deadline = Date.now() + timeout;
  let last;
  while (Date.now() < deadline) {
    last = await look(phone, region);
    if (last.spread > spread)
      return last;
    await phone.page.waitForTimeout(100);
  }
  assert.fail(`${what} never appeared (spread of the region ${last?.spread.toFixed(1)})`);
}

async function waitForChange(phone, region, before, what, timeout = 15000) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    const now = await look(phone, region);
    if (lookDifference(before, now) > 8)
      return now;
    await phone.page.waitForTimeout(150);
  }
  const shot = `${tmpdir()}/storyplayer-web-${what.replace(/\W+/g, '-')}.png`;
  await phone.page.screenshot({ path: shot });
  assert.fail(`${what}: the region did not change (the page as it was: ${shot})`);
}

async function waitForHistory(phone, what) {
  const deadline = Date.now() + 10000;
  while (Date.now() < deadline) {
    if ((await look(phone, HISTORY_MARGIN)).mean[2] > 190)
      return;
    await phone.page.waitForTimeout(150);
  }
  const shot = `${tmpdir()}/storyplayer-web-${what.replace(/\W+/g, '-')}.png`;
  await phone.page.screenshot({ path: shot });
  assert.fail(`${what}: the history panel is not shown (the page as it was: ${shot})`);
}

async function waitForBlackScreenLifted(phone) {
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline) {
    const table = await look(phone, TABLE);
    if (table.mean[0] > 150 && lookDifference(table, await look(phone, TABLE)) < 2)
      return;
    await phone.page.waitForTimeout(150);
  }
  assert.fail('the black screen of the story\'s start never lifted');
}

// Returns when the first frame was drawn, in milliseconds since the navigation began, as the page
// itself measured it.
async function loadTitle(phone) {
  await phone.page.goto(server.url);
  await phone.page.waitForFunction(() => window.storyplayer && (window.storyplayer.firstFrameAt || window.storyplayer.failure),
                                   null, { timeout: 30000 });
  const { failure, firstFrameAt } = await phone.page.evaluate(() => window.storyplayer);
  assert.equal(failure, null, `the page shows a failure: ${failure}`);
  await waitForContent(phone, TITLE_TEXT, 'the title', 20000);
  return Math.round(firstFrameAt);
}

// The text of the live region as a screen reader finds it: through the browser's accessibility
// tree, the text nodes below the node that is polite live.
async function liveRegionText(phone) {
  const session = await phone.context.newCDPSession(phone.page);
  await session.send('Accessibility.enable');
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const live = nodes.find((node) => (node.properties || []).some((property) => property.name === 'live' && property.value.value === 'polite') &&
                                    !(node.properties || []).some((property) => property.name === 'live' && node.role?.value === 'status'));
  assert.ok(live, 'no polite live region in the accessibility tree');
  const texts = [];
  const visit = (node) => {
    if (node.role?.value === 'StaticText' && node.name?.value)
      texts.push(node.name.value);
    for (const child of node.childIds || [])
      if (byId.has(child))
        visit(byId.get(child));
  };
  visit(live);
  return texts.join('').replace(/\s+/g, ' ').trim();
}

async function waitForLiveRegion(phone, found, what) {
  const deadline = Date.now() + 15000;
  let text;
  while (Date.now() < deadline) {
    text = await liveRegionText(phone);
    if (found(text))
      return text;
    await phone.page.waitForTimeout(150);
  }
  assert.fail(`${what}: the live region reads "${text}"`);
}

// The names of the buttons a screen reader finds, and a press of one by name as the screen
// reader's activation does it (the element's own click, found through the accessibility tree).
async function accessibleButtons(phone) {
  const session = await phone.context.newCDPSession(phone.page);
  await session.send('Accessibility.enable');
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  return { session, buttons: nodes.filter((node) => node.role?.value === 'button' && !node.ignored) };
}

// Waits for the button to be there, and presses it when `press` is set.
async function pressButton(phone, name, press = true) {
  const deadline = Date.now() + 15000;
  let names = [];
  while (Date.now() < deadline) {
    const { session, buttons } = await accessibleButtons(phone);
    const button = buttons.find((node) => node.name?.value === name);
    names = buttons.map((node) => node.name?.value);
    if (button && !press) {
      await session.detach();
      return;
    }
    if (button) {
      const { object } = await session.send('DOM.resolveNode', { backendNodeId: button.backendDOMNodeId });
      await session.send('Runtime.callFunctionOn', { objectId: object.objectId, functionDeclaration: 'function () { this.click(); }' });
      await session.detach();
      return;
    }
    await session.detach();
    await phone.page.waitForTimeout(200);
  }
  assert.fail(`no button "${name}" for a screen reader; there are: ${names.join(', ')}`);
}

describe('the page', () => {
  test('its files fit a phone\'s first visit', async () => {
    const files = await pageSizes();
    const fonts = await pageSizes(`${PAGE_FOLDER}/fonts`);
    for (const file of files)
      console.log(`${file.name}: ${file.raw} bytes, ${file.gzipped} gzipped`);
    for (const file of fonts)
      console.log(`fonts/${file.name}: ${file.raw} bytes, ${file.gzipped} gzipped`);
    assert.deepEqual(fonts.map((file) => file.name), ['ja.otf', 'zh-cn.otf', 'zh-tw.otf']);
    // A first visit downloads every file of the folder and the three font subsets, one a language.
    const everything = [...files, ...fonts];
    const total = everything.reduce((sum, file) => sum + file.gzipped, 0);
    const raw = everything.reduce((sum, file) => sum + file.raw, 0);
    console.log(`total transfer: ${(raw / 1048576).toFixed(2)} MB raw, ${(total / 1048576).toFixed(2)} MB gzipped`);
    assert.ok(total <= MOST_GZIPPED_BYTES, `the page sends ${total} bytes gzipped, more than ${MOST_GZIPPED_BYTES}`);
    for (const needed of ['index.html', 'page.js', 'storyplayer.js', 'storyplayer.wasm', 'storyplayer.data',
                          'manifest.webmanifest', 'service-worker.js', 'icon-192.png', 'icon-512.png'])
      assert.ok(files.some((file) => file.name === needed), `${needed} is missing from build-web/`);
  });

  test('its manifest makes it installable: name, icons, landscape, full screen', async () => {
    const response = await fetch(server.url + 'manifest.webmanifest');
    assert.match(response.headers.get('content-type'), /manifest\+json/);
    const manifest = await response.json();
    assert.match(manifest.name, /My Essay Book/);
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'));
    for (const icon of manifest.icons)
      assert.equal((await fetch(new URL(icon.src, server.url))).status, 200, icon.src);
  });
});

describe('on a slow connection', () => {
  test('the page shows its title and a loading bar with the size of the data and the fonts', async () => {
    const context = await browser.newContext({ viewport: PHONE_PORTRAIT, isMobile: true, hasTouch: true });
    try {
      const page = await context.newPage();
      const network = await context.newCDPSession(page);
      await network.send('Network.enable');
      // About a slow mobile connection: the 4 MB of data and fonts take several seconds.
      await network.send('Network.emulateNetworkConditions',
                         { offline: false, latency: 50, downloadThroughput: 500000, uploadThroughput: 100000 });
      const navigation = page.goto(server.url);
      await page.waitForFunction(() => /Loading [\d.]+ MB of [\d.]+ MB/.test(document.getElementById('status-text').textContent),
                                 null, { timeout: 20000 });
      assert.equal(await page.title(), '我的作文本 · My Essay Book');
      const width = await page.evaluate(() => parseFloat(document.getElementById('progress-bar').style.width));
      assert.ok(width >= 0 && width < 100, `the bar stands at ${width}%`);
      const awaited = [...(await pageSizes()).filter((file) => file.name === 'storyplayer.data'),
                       ...(await pageSizes(`${PAGE_FOLDER}/fonts`))].reduce((sum, file) => sum + file.raw, 0);
      assert.match(await page.textContent('#status-text'), new RegExp(`of ${(awaited / 1048576).toFixed(1)} MB`));
      await navigation;
    } finally {
      await context.close();
    }
  });
});

describe('on a phone held in landscape', () => {
  let phone;
  let firstVisitContinue;
  before(async () => { phone = await openPhone(PHONE_LANDSCAPE); });
  after(async () => { await phone?.context.close(); });

  test('the title is drawn, sharp on a screen of three pixels to the point', async () => {
    const milliseconds = await loadTitle(phone);
    console.log(`title drawn ${milliseconds} ms after navigation (first visit)`);
    firstVisitContinue = await look(phone, CONTINUE_BUTTON);
    const canvas = await phone.page.evaluate(() => {
      const element = document.getElementById('canvas');
      return { width: element.width, height: element.height, cssWidth: element.clientWidth, cssHeight: element.clientHeight };
    });
    assert.deepEqual(canvas, { width: PHONE_LANDSCAPE.width * PIXEL_RATIO, height: PHONE_LANDSCAPE.height * PIXEL_RATIO,
                               cssWidth: PHONE_LANDSCAPE.width, cssHeight: PHONE_LANDSCAPE.height });
  });

  test('the language changes from the settings, and the sound plays once tapped', async () => {
    const before = await look(phone, TITLE_TEXT);
    await tap(phone, SETTINGS_BUTTON);
    await phone.page.waitForTimeout(600);
    // Simplified, then Traditional Chinese (whose title has the same characters), then English.
    await tap(phone, LANGUAGE_NEXT);
    await phone.page.waitForTimeout(300);
    await tap(phone, LANGUAGE_NEXT);
    await phone.page.waitForTimeout(300);
    await tap(phone, SETTINGS_CLOSE);
    await waitForChange(phone, TITLE_TEXT, before, 'the title in English');
    const audio = await phone.page.evaluate(() => window.Module?.SDL2?.audioContext?.state);
    assert.equal(audio, 'running', 'the sound is not playing after the first taps');
  });

  test('start, lines, a card, the history dragged', async () => {
    await tap(phone, START_BUTTON);
    await waitForContent(phone, DIALOGUE_TEXT, 'the first line in the dialogue box', 20000);
    const emptyTable = await look(phone, TABLE);
    // Taps at a player's pace. A tap while a line is typed finishes it, and none advances while a
    // card is entering. Screenshots are few: each one holds up the page's frames, and the game's
    // clock catches up only a little after a held-up frame.
    let cardSeen = false;
    for (let tapCount = 1; tapCount <= 40; ++tapCount) {
      await tap(phone, DIALOGUE_CENTRE);
      await phone.page.waitForTimeout(400);
      if (!cardSeen && tapCount % 10 === 0)
        cardSeen = lookDifference(emptyTable, await look(phone, TABLE)) > 8;
    }
    assert.ok(cardSeen, 'no card entered the table');
    await waitForContent(phone, DIALOGUE_TEXT, 'a line in the dialogue box');

    await tap(phone, HISTORY_BUTTON);
    await waitForHistory(phone, 'a tap on the history button');
    await waitForContent(phone, HISTORY_LIST, 'the history');
    // The history fades in; a drag during the fade is not the player's.
    await phone.page.waitForTimeout(1000);
    const history = await look(phone, HISTORY_LIST);
    await drag(phone, { x: 960, y: 780 }, { x: 960, y: 300 });
    await waitForChange(phone, HISTORY_LIST, history, 'the history scrolled by a drag');
  });

  test('a screen reader finds each line with its speaker in a live region, in the player\'s language', async () => {
    const reader = await openPhone(PHONE_LANDSCAPE);
    try {
      await loadTitle(reader);
      await tap(reader, START_BUTTON);
      const first = await waitForLiveRegion(reader, (text) => text.includes('九月一日，晴。'), 'the first line');
      assert.equal(await reader.page.evaluate(() => document.getElementById('live-line').lang), 'zh-CN');
      assert.ok(first.startsWith('第一章'), `the chapter's heading comes first: "${first}"`);
      const lines = new Set([first]);
      // A long line is typed for seconds, and a card's entry holds the next one back.
      for (let tapCount = 0; tapCount < 40 && lines.size < 4; ++tapCount) {
        await tap(reader, DIALOGUE_CENTRE);
        await reader.page.waitForTimeout(500);
        lines.add(await liveRegionText(reader));
      }
      assert.ok(lines.size >= 4, `the live region followed the lines: ${[...lines].join(' | ')}`);
      const caption = await reader.page.evaluate(() => window.storyplayer.caption);
      assert.equal(await liveRegionText(reader), caption.text.replace(/\s+/g, ' ').trim());
      assert.deepEqual(await reader.page.evaluate(() => window.storyplayer.spoken), [], 'nothing is spoken unless reading aloud is on');
      assert.deepEqual(reader.errors, []);
    } finally {
      await reader.context.close();
    }
  });

  test('a screen reader plays ten lines, a card\'s panel and the history with the page\'s buttons alone', async () => {
    const reader = await openPhone(PHONE_LANDSCAPE);
    try {
      await loadTitle(reader);
      await pressButton(reader, '开始游戏');
      await waitForLiveRegion(reader, (text) => text.includes('九月一日，晴。'), 'the first line');
      const lines = new Set([await liveRegionText(reader)]);
      for (let press = 0; press < 80 && lines.size < 11; ++press) {
        await pressButton(reader, '下一句');
        await reader.page.waitForTimeout(500);
        lines.add(await liveRegionText(reader));
      }
      assert.ok(lines.size >= 11, `ten lines on from the first: ${[...lines].join(' | ')}`);
      // Xiaoyu's card on the table, pressed: her panel is read.
      await pressButton(reader, '小雨');
      await waitForLiveRegion(reader, (text) => text.startsWith('小雨 ') && text.length > 10, 'the card\'s panel');
      await pressButton(reader, '回顾');
      await waitForHistory(reader, 'the history button pressed by the screen reader');
      await pressButton(reader, '关闭');
      // Back on the dialogue screen, its box a button again.
      await pressButton(reader, '下一句', false);
      assert.deepEqual(reader.errors, []);
    } finally {
      await reader.context.close();
    }
  });

  test('read aloud, switched on with the page\'s buttons, hands each line to the browser\'s speech', async () => {
    const reader = await openPhone(PHONE_LANDSCAPE);
    try {
      await loadTitle(reader);
      await pressButton(reader, '设置');
      await pressButton(reader, '朗读');
      await reader.page.waitForFunction(() => window.storyplayer.spoken.length > 0, null, { timeout: 15000 });
      assert.deepEqual(await reader.page.evaluate(() => window.storyplayer.spoken), ['zh-CN\t朗读已打开']);
      await pressButton(reader, '关闭');
      await pressButton(reader, '开始游戏');
      await reader.page.waitForFunction(() => window.storyplayer.spoken.includes('zh-CN\t九月一日，晴。'), null, { timeout: 20000 });
      const spoken = await reader.page.evaluate(() => window.storyplayer.spoken);
      const heading = spoken.indexOf('zh-CN\t第一章 新的作文题');
      assert.ok(heading > 0 && spoken[heading + 1] === 'zh-CN\t九月一日，晴。', `the heading, then the line: ${spoken.join(' | ')}`);
      assert.deepEqual(reader.errors, []);
    } finally {
      await reader.context.close();
    }
  });

  test('the game stands still while the page is in the background', async () => {
    await phone.page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const frozen = await look(phone, HISTORY_LIST);
    await drag(phone, { x: 960, y: 300 }, { x: 960, y: 780 });
    await phone.page.waitForTimeout(500);
    assert.ok(lookDifference(frozen, await look(phone, HISTORY_LIST)) < 4, 'the game moved while hidden');
    await phone.page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
  });

  test('after a reload the title offers to continue, and offline the game still starts', async () => {
    // Progress worth continuing: the extra story entered from the story selection, which saves
    // at its chapter row.
    // Generous waits: the way back to the title is a black-screen transition.
    await tap(phone, HISTORY_BACK_TO_TITLE);
    await phone.page.waitForTimeout(4000);
    const savesBefore = await phone.page.evaluate(() => window.storyplayer.saves);
    await tap(phone, STORIES_BUTTON);
    await phone.page.waitForTimeout(1500);
    await tap(phone, FIRST_LISTED_ROW);
    await phone.page.waitForTimeout(1500);
    await tap(phone, FIRST_LISTED_ROW);
    await phone.page.waitForFunction((count) => window.storyplayer.saves > count, savesBefore, { timeout: 15000 });
    await phone.page.evaluate(() => navigator.serviceWorker.ready);
    // The tab closed and a new one opened: the progress is read back from IndexedDB.
    await phone.page.close();
    phone.page = await phone.context.newPage();
    await loadTitle(phone);
    await phone.page.waitForTimeout(500);
    const offered = await look(phone, TITLE_BUTTONS);
    assert.ok(lookDifference(firstVisitContinue, await look(phone, CONTINUE_BUTTON)) > 8,
              'the title does not offer to continue after a reload');

    await phone.context.setOffline(true);
    const before = server.requests.length;
    await loadTitle(phone);
    await phone.page.waitForTimeout(500);
    // The browser's own check for a newer worker may still reach the host (the context's offline
    // switch does not hold it back); on a phone without network it fails and changes nothing.
    const reached = server.requests.slice(before).filter((path) => path !== '/service-worker.js');
    assert.deepEqual(reached, [], 'the offline reload reached the server');
    const offline = await look(phone, TITLE_BUTTONS);
    assert.ok(lookDifference(offered, offline) < 8, 'the offline title differs from the online one');
    await phone.context.setOffline(false);
  });
});

describe('on a phone held in portrait', () => {
  let phone;
  before(async () => { phone = await openPhone(PHONE_PORTRAIT); });
  after(async () => { await phone?.context.close(); });

  test('the 16:9 screen is letterboxed, not rotated, and a tap starts the game', async () => {
    await loadTitle(phone);
    const image = decodePng(await phone.page.screenshot());
    const bar = image.pixel(PHONE_PORTRAIT.width * PIXEL_RATIO / 2, 10);
    assert.deepEqual(bar, [0, 0, 0], 'there is no bar above the screen');
    await tap(phone, START_BUTTON);
    await waitForContent(phone, DIALOGUE_TEXT, 'the first line in the dialogue box', 20000);
  });

  test('quitting from the title says that the game has ended', async () => {
    await loadTitle(phone);
    await tap(phone, QUIT_BUTTON);
    await phone.page.waitForFunction(() => !document.getElementById('status').hidden, null, { timeout: 10000 });
    assert.match(await phone.page.textContent('#status-text'), /The game has ended/);
  });
});

describe('in a desktop browser', () => {
  test('the mouse clicks, and a forward turn of the wheel opens the history', async () => {
    const viewport = { width: 1280, height: 720 };
    const context = await browser.newContext({ viewport });
    const desktop = { context, page: await context.newPage(), placement: screenPlacement(viewport) };
    try {
      await loadTitle(desktop);
      const start = desktop.placement.toPage(START_BUTTON.x, START_BUTTON.y);
      await desktop.page.mouse.click(start.x, start.y);
      await waitForContent(desktop, DIALOGUE_TEXT, 'the first line in the dialogue box', 20000);
      // The wheel opens no history under the black screen of the story's start, which lifts a
      // second after the first line appears, in game time (which the screenshots hold up).
      await waitForBlackScreenLifted(desktop);
      assert.ok((await look(desktop, HISTORY_MARGIN)).mean[2] < 190, 'the history is open before the wheel turned');
      const middle = desktop.placement.toPage(960, 540);
      await desktop.page.mouse.move(middle.x, middle.y);
      await desktop.page.mouse.wheel(0, -120);
      await waitForHistory(desktop, 'a forward turn of the wheel');
    } finally {
      await context.close();
    }
  });
});

describe('when the host fails', () => {
  test('a font the server does not have is named in a clear message, and nothing is drawn', async () => {
    const failing = await startServer(undefined, { refuse: /^\/fonts\// });
    const context = await browser.newContext({ viewport: PHONE_LANDSCAPE, isMobile: true, hasTouch: true });
    try {
      const page = await context.newPage();
      await page.goto(failing.url);
      await page.waitForFunction(() => window.storyplayer && window.storyplayer.failure, null, { timeout: 20000 });
      const text = await page.textContent('#status-text');
      assert.match(text, /font could not be loaded \(fonts\/zh-cn\.otf answered 404\)/);
      assert.equal(await page.evaluate(() => window.storyplayer.started), false);
    } finally {
      await context.close();
      await failing.close();
    }
  });
});
