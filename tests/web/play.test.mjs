// The browser build played as a player would: on a phone held either way, with touch, in Debian's
// chromium, from a real HTTP server on 127.0.0.1. Screenshots are judged by region (is there text
// in the dialogue box, a card on the table), never by exact pixels.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

import {
  CHROMIUM, PAGE_FOLDER, countAnimationFrames, decodePng, firstVisit, lookDifference, measureRest, pageSizes, rawGet, regionLook,
  screenPlacement, startPageHost, startServer, waitForRest,
} from './support.mjs';

// Regions of the 1920x1080 screen, from its top-left corner (game/Layout has them from the
// bottom-left).
const TITLE_TEXT = { x: 720, y: 110, width: 640, height: 200 };
const TITLE_BUTTONS = { x: 860, y: 370, width: 360, height: 520 };
// The stories, settings and quit buttons: the same whether or not continue is offered.
const TITLE_LOWER_BUTTONS = { x: 860, y: 590, width: 360, height: 300 };
const CONTINUE_BUTTON = { x: 880, y: 380, width: 320, height: 64 };
const START_BUTTON = { x: 1040, y: 520 };
const SETTINGS_BUTTON = { x: 1040, y: 736 };
const LANGUAGE_NEXT = { x: 1392, y: 360 };
const LANGUAGE_NAME = { x: 940, y: 316, width: 400, height: 88 };
const SETTINGS_PANEL = { x: 400, y: 200, width: 1120, height: 680 };
const SETTINGS_CLOSE = { x: 1480, y: 240 };
// On a phone held sideways the dialogue box is taller and its buttons stand higher (phone sizes,
// game/Layout/DialogueLayout.cpp); a desktop window keeps the wide arrangement's.
const DIALOGUE_TEXT = { x: 440, y: 680, width: 1300, height: 140 };
const WINDOW_DIALOGUE_TEXT = { x: 480, y: 840, width: 1180, height: 180 };
const DIALOGUE_CENTRE = { x: 1060, y: 930 };
const TABLE = { x: 100, y: 60, width: 1720, height: 560 };
const HISTORY_BUTTON = { x: 1720, y: 560 };
const HISTORY_LIST = { x: 240, y: 220, width: 1440, height: 620 };
// The history panel's margin left of its list: cream paper when the panel is open, wood otherwise.
const HISTORY_MARGIN = { x: 160, y: 300, width: 40, height: 400 };
const HISTORY_BACK_TO_TITLE = { x: 760, y: 936 };
const STORIES_BUTTON = { x: 1040, y: 628 };
// With no progress the story selection lists only the extra story, and its first chapter sits at
// the same place in the chapter list.
const FIRST_LISTED_ROW = { x: 957, y: 330 };
const FIRST_LISTED_ROW_REGION = { x: 520, y: 290, width: 880, height: 80 };

const PHONE_LANDSCAPE = { width: 844, height: 390 };
const PHONE_PORTRAIT = { width: 390, height: 844 };
const PIXEL_RATIO = 3;
const MOST_GZIPPED_BYTES = 6 * 1024 * 1024;
// What a phone's first visit may bring over the wire before the title is drawn: the module, the
// title's part of the content and the title's face of one language. Everything of all four
// stories, with the three whole faces, was 5.74 MB.
const MOST_BYTES_BEFORE_TITLE = 1500000;
// How long a wait for the page to show something lasts before the test takes it as not coming.
// Every wait ends as soon as the thing is shown, so this is spent only on a failure: it is far past
// what a page on two busy cores with software WebGL needs, so that a slow machine is slow, not red.
const PATIENT = 180000;
// Of the main thread's time while nothing moves (the music, mixed on that thread, is most of it):
// twice the 1 % the page keeps to on an idle machine, for a loaded one. A page that steps at rest
// keeps it busy 4 to 5 % of the time.
const MOST_BUSY_SHARE_AT_REST = 0.02;
// Of a core, for the renderer processes at rest: twice the 2 % a page keeps to, for a loaded
// machine; a page that steps at rest spends 10 % and more.
const MOST_RENDERER_SHARE_AT_REST = 0.04;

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
  await context.addInitScript(countAnimationFrames);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  return { context, page, errors, placement: screenPlacement(viewport), pixelRatio: PIXEL_RATIO };
}

async function assertAtRest(phone, what) {
  await waitForRest(phone, what);
  const rest = await measureRest(phone);
  console.log(`${what}: main thread busy ${(rest.busyShare * 100).toFixed(2)} % at rest, renderer processes ` +
              `${(rest.rendererShare * 100).toFixed(2)} % of a core, ${rest.frames} animation frames asked for`);
  assert.ok(rest.rendererShare <= MOST_RENDERER_SHARE_AT_REST,
            `${what}: the renderer processes spent ${(rest.rendererShare * 100).toFixed(2)} % of a core at rest`);
  assert.equal(rest.frames, 0, `${what}: the page asked for ${rest.frames} animation frames at rest`);
  assert.ok(rest.busyShare <= MOST_BUSY_SHARE_AT_REST,
            `${what}: the main thread was busy ${(rest.busyShare * 100).toFixed(2)} % of the time at rest`);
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

// Looks at the region until `done(look)` holds, within the patient bound; the look it held for.
// On a failure the page as it was is kept for the message.
async function waitForLook(phone, region, what, done, timeout = PATIENT) {
  const deadline = Date.now() + timeout;
  let last;
  while (Date.now() < deadline) {
    last = await look(phone, region);
    if (done(last))
      return last;
    await phone.page.waitForTimeout(150);
  }
  const shot = `${tmpdir()}/storyplayer-web-${what.replace(/\W+/g, '-')}.png`;
  await phone.page.screenshot({ path: shot });
  assert.fail(`${what} (spread of the region ${last?.spread.toFixed(1)}; the page as it was: ${shot})`);
}

// Waits until the region looks like something is drawn there (text, a picture), not a plain fill.
async function waitForContent(phone, region, what, spread = 12) {
  return waitForLook(phone, region, `${what} never appeared`, (now) => now.spread > spread);
}

async function waitForChange(phone, region, before, what) {
  return waitForLook(phone, region, `${what}: the region did not change`, (now) => lookDifference(before, now) > 8);
}

// Waits until the region looks as it did in `expected` (within what a redraw changes).
async function waitForSameLook(phone, region, expected, what) {
  return waitForLook(phone, region, what, (now) => lookDifference(expected, now) < 8);
}

// Waits until the region stands still between two looks: a fade or a scroll in it has ended.
async function waitForStill(phone, region, what) {
  let before = await look(phone, region);
  return waitForLook(phone, region, `${what} never stood still`, (now) => {
    const still = lookDifference(before, now) < 2;
    before = now;
    return still;
  });
}

// Taps and waits until the region has changed from how it looked before the tap and stands still,
// as a screen that has opened (and faded in) over it.
async function tapAndWaitForChange(phone, point, region, what) {
  const before = await look(phone, region);
  await tap(phone, point);
  await waitForChange(phone, region, before, what);
  return waitForStill(phone, region, what);
}

async function waitForHistory(phone, what) {
  await waitForLook(phone, HISTORY_MARGIN, `${what}: the history panel is not shown`, (now) => now.mean[2] > 190);
}

async function waitForBlackScreenLifted(phone) {
  let before = await look(phone, TABLE);
  await waitForLook(phone, TABLE, 'the black screen of the story\'s start never lifted', (table) => {
    const lifted = table.mean[0] > 150 && lookDifference(before, table) < 2;
    before = table;
    return lifted;
  });
}

// Returns when the first frame was drawn, in milliseconds since the navigation began, as the page
// itself measured it.
async function loadTitle(phone, url = server.url) {
  await phone.page.goto(url);
  await phone.page.waitForFunction(() => window.storyplayer && (window.storyplayer.firstFrameAt || window.storyplayer.failure),
                                   null, { timeout: PATIENT });
  const { failure, firstFrameAt } = await phone.page.evaluate(() => window.storyplayer);
  assert.equal(failure, null, `the page shows a failure: ${failure}`);
  await waitForContent(phone, TITLE_TEXT, 'the title');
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
    // Every file of the folder and the three font subsets, one a language: what the offline copy
    // keeps besides the packs (a first visit waits only for part of it, below).
    const everything = [...files, ...fonts];
    const total = everything.reduce((sum, file) => sum + file.gzipped, 0);
    const raw = everything.reduce((sum, file) => sum + file.raw, 0);
    console.log(`total transfer: ${(raw / 1048576).toFixed(2)} MB raw, ${(total / 1048576).toFixed(2)} MB gzipped`);
    assert.ok(total <= MOST_GZIPPED_BYTES, `the page sends ${total} bytes gzipped, more than ${MOST_GZIPPED_BYTES}`);
    for (const needed of ['index.html', 'page.js', 'storyplayer.js', 'storyplayer.wasm', 'storyplayer.data',
                          'manifest.webmanifest', 'service-worker.js', 'icon-192.png', 'icon-512.png'])
      assert.ok(files.some((file) => file.name === needed), `${needed} is missing from build-web/`);
  });

  test('its manifest makes it installable: name, icons, either way up, full screen', async () => {
    const response = await fetch(server.url + 'manifest.webmanifest');
    assert.match(response.headers.get('content-type'), /manifest\+json/);
    const manifest = await response.json();
    assert.match(manifest.name, /My Essay Book/);
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'any');
    assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'));
    for (const icon of manifest.icons)
      assert.equal((await fetch(new URL(icon.src, server.url))).status, 200, icon.src);
  });
});

describe('served by make serve-web', () => {
  let host;
  before(async () => { host = await startPageHost(); });
  after(() => host?.stop());

  // What the browser takes, and the copy it gets: Brotli where it takes br, gzip where it takes
  // only that, the file itself otherwise.
  const ENCODINGS = [
    { accepts: 'gzip, deflate, br', sent: 'br', decode: brotliDecompressSync },
    { accepts: 'br;q=1.0, gzip;q=0.5', sent: 'br', decode: brotliDecompressSync },
    { accepts: 'gzip, deflate', sent: 'gzip', decode: gunzipSync },
    { accepts: 'gzip, br;q=0', sent: 'gzip', decode: gunzipSync },
    { accepts: '', sent: undefined, decode: (body) => body },
  ];
  test('each file goes out as its best compressed copy the browser takes, with Content-Encoding', async () => {
    for (const name of ['storyplayer.wasm', 'storyplayer.data', 'index.html', 'fonts/ja.otf', 'fonts/title/ja.otf',
                        'packs/story-1.pack']) {
      const raw = await readFile(`${PAGE_FOLDER}/${name}`);
      for (const row of ENCODINGS) {
        const answer = await rawGet(`${host.url}${name}`, row.accepts ? { 'Accept-Encoding': row.accepts } : {});
        assert.equal(answer.headers['content-encoding'], row.sent, `${name}, ${row.accepts}`);
        assert.ok(row.decode(answer.body).equals(raw), `${name}, ${row.accepts}: the copy is not the file`);
      }
      const brotli = await rawGet(`${host.url}${name}`, { 'Accept-Encoding': 'br' });
      const gzip = await rawGet(`${host.url}${name}`, { 'Accept-Encoding': 'gzip' });
      assert.ok(brotli.body.length <= gzip.body.length, `${name}: ${brotli.body.length} bytes in Brotli, ${gzip.body.length} gzipped`);
    }
  });

  test('a first visit on a phone\'s network (9 Mbit/s, 150 ms): the bytes and the time before the title', async () => {
    const context = await browser.newContext({ viewport: PHONE_LANDSCAPE, deviceScaleFactor: PIXEL_RATIO, isMobile: true,
                                               hasTouch: true, locale: 'zh-CN' });
    try {
      const page = await context.newPage();
      const { failure, firstFrameAt, sent, byFile } = await firstVisit(page, host.url);
      assert.equal(failure, null);
      console.log(`first visit at 9 Mbit/s and 150 ms: ${sent} bytes before the title, drawn ${Math.round(firstFrameAt)} ms after navigation`);
      console.log(`  of them: ${JSON.stringify(byFile)}`);
      assert.ok(sent <= MOST_BYTES_BEFORE_TITLE, `${sent} bytes came before the title, more than ${MOST_BYTES_BEFORE_TITLE}`);
      assert.ok(!Object.keys(byFile).some((name) => name.startsWith('packs/')), 'a story\'s pack came before the title');
    } finally {
      await context.close();
    }
  });
});

describe('on a slow connection', () => {
  test('the page shows its title and a loading bar with the size of the data and the title\'s face', async () => {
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
                                 null, { timeout: PATIENT });
      assert.equal(await page.title(), '我的作文本 · My Essay Book');
      const width = await page.evaluate(() => parseFloat(document.getElementById('progress-bar').style.width));
      assert.ok(width >= 0 && width < 100, `the bar stands at ${width}%`);
      // The browser's language here is English, drawn in the Simplified Chinese face.
      const awaited = [...(await pageSizes()).filter((file) => file.name === 'storyplayer.data'),
                       ...(await pageSizes(`${PAGE_FOLDER}/fonts/title`)).filter((file) => file.name === 'zh-cn.otf')]
        .reduce((sum, file) => sum + file.raw, 0);
      assert.match(await page.textContent('#status-text'), new RegExp(`of ${(awaited / 1048576).toFixed(1)} MB`));
      await navigation;
    } finally {
      await context.close();
    }
  });
});

// Held upright the game's screen is 1080 wide and as tall as the phone: 1080x2338 on a 390x844
// one. Regions of that screen, from its top-left corner.
const UPRIGHT_SCREEN = [1080, 2338];
const UPRIGHT = {
  title: { x: 60, y: 566, width: 960, height: 300 },
  startButton: { x: 540, y: 1132 },
  storiesButton: { x: 540, y: 1292 },
  // The dialogue box across the whole width at the bottom, and its text.
  dialogueBox: { x: 700, y: 1815, width: 300, height: 40 },
  dialogueText: { x: 64, y: 1878, width: 952, height: 400 },
  dialogueCentre: { x: 540, y: 2100 },
  // The table's view above the dialogue, where the cards stand.
  table: { x: 40, y: 300, width: 1000, height: 900 },
  historyButton: { x: 985, y: 1683 },
  historyList: { x: 80, y: 260, width: 900, height: 1600 },
  historySettings: { x: 780, y: 2200 },
  settingsPanel: { x: 80, y: 800, width: 920, height: 700 },
  settingsClose: { x: 948, y: 724 },
};

// How much of the page the game does not draw on: the rows and columns at its edges that are
// plain black (the bars of a screen that does not fill the page).
function barShare(image, viewport, pixelRatio) {
  const black = (x, y) => image.pixel(x * pixelRatio, y * pixelRatio).every((channel) => channel < 8);
  let rows = 0;
  for (const y of [0.5, viewport.height - 0.5]) {
    let allBlack = true;
    for (let x = 0.5; x < viewport.width && allBlack; x += viewport.width / 40)
      allBlack = black(x, y);
    rows += allBlack ? 1 : 0;
  }
  let columns = 0;
  for (const x of [0.5, viewport.width - 0.5]) {
    let allBlack = true;
    for (let y = 0.5; y < viewport.height && allBlack; y += viewport.height / 40)
      allBlack = black(x, y);
    columns += allBlack ? 1 : 0;
  }
  return { rows, columns };
}

describe('on a phone held upright', () => {
  let phone;
  before(async () => {
    phone = await openPhone(PHONE_PORTRAIT);
    phone.placement = screenPlacement(PHONE_PORTRAIT, UPRIGHT_SCREEN);
  });
  after(async () => { await phone?.context.close(); });

  async function screenShape() {
    await phone.page.waitForFunction(() => Array.isArray(window.storyplayer.screen), null, { timeout: PATIENT });
    return phone.page.evaluate(() => window.storyplayer.screen);
  }

  test('the title fills the phone, laid out upright', async () => {
    await phone.page.goto(server.url);
    await phone.page.waitForFunction(() => window.storyplayer && (window.storyplayer.firstFrameAt || window.storyplayer.failure),
                                     null, { timeout: PATIENT });
    assert.equal(await phone.page.evaluate(() => window.storyplayer.failure), null);
    assert.deepEqual(await screenShape(), UPRIGHT_SCREEN, 'the game lays its screen out upright');
    await waitForContent(phone, UPRIGHT.title, 'the title, in the upper middle of the tall screen');
    await waitForContent(phone, { x: 180, y: 1066, width: 720, height: 132 }, 'the start button, full width in the column');
    const bars = barShare(decodePng(await phone.page.screenshot()), PHONE_PORTRAIT, PIXEL_RATIO);
    assert.deepEqual(bars, { rows: 0, columns: 0 }, 'the game fills the phone to its edges');
  });

  test('start, lines, a card\'s panel, the history and the settings, with touch', async () => {
    await tap(phone, UPRIGHT.startButton);
    await waitForContent(phone, UPRIGHT.dialogueText, 'the first line in the dialogue box across the bottom');
    // Once the chapter's black screen has lifted: the box's paper across the whole width.
    await waitForLook(phone, UPRIGHT.dialogueBox, 'the dialogue box across the bottom never showed',
                      (box) => box.mean.every((channel) => channel > 200));
    const emptyTable = await look(phone, UPRIGHT.table);
    // Taps at a player's pace until Xiaoyu's card has entered (the page's button for it says so).
    const deadline = Date.now() + PATIENT;
    let cardIn = false;
    while (!cardIn && Date.now() < deadline) {
      await tap(phone, UPRIGHT.dialogueCentre);
      await phone.page.waitForTimeout(400);
      cardIn = await phone.page.evaluate(() => Boolean(window.storyplayer.controls?.includes('小雨')));
    }
    assert.ok(cardIn, 'Xiaoyu\'s card never entered the table');
    await phone.page.waitForTimeout(1500);
    assert.ok(lookDifference(emptyTable, await look(phone, UPRIGHT.table)) > 8, 'no card is drawn on the table above the dialogue');

    // The card, touched where it is drawn: the page's button for it stands over it.
    const card = await phone.page.getByRole('button', { name: '小雨', exact: true }).boundingBox();
    await phone.page.touchscreen.tap(card.x + card.width / 2, card.y + card.height / 2);
    await waitForLiveRegion(phone, (text) => text.startsWith('小雨 ') && text.length > 10, 'the card\'s panel');

    // Lines enough for the history to be longer than its sheet.
    for (let tapCount = 0; tapCount < 30; ++tapCount) {
      await tap(phone, UPRIGHT.dialogueCentre);
      await phone.page.waitForTimeout(400);
    }
    await tap(phone, UPRIGHT.historyButton);
    await waitForContent(phone, UPRIGHT.historyList, 'the history, a sheet over the whole screen');
    const history = await waitForStill(phone, UPRIGHT.historyList, 'the history');
    await drag(phone, { x: 540, y: 1700 }, { x: 540, y: 600 });
    await waitForChange(phone, UPRIGHT.historyList, history, 'the history scrolled by a drag');

    await tapAndWaitForChange(phone, UPRIGHT.historySettings, UPRIGHT.settingsPanel, 'the settings from the history');
    await tap(phone, UPRIGHT.settingsClose);
    await phone.page.keyboard.press('Escape');
    await phone.page.waitForTimeout(1000);
    assert.deepEqual(phone.errors, []);
  });

  test('turned sideways mid-line and back, the line goes on where it was', async () => {
    await tap(phone, UPRIGHT.dialogueCentre);
    await phone.page.waitForTimeout(300);
    const before = await phone.page.evaluate(() => window.storyplayer.place);
    await phone.page.setViewportSize(PHONE_LANDSCAPE);
    phone.placement = screenPlacement(PHONE_LANDSCAPE);
    await phone.page.waitForFunction(() => window.storyplayer.screen?.[0] === 1920, null, { timeout: PATIENT });
    await waitForContent(phone, DIALOGUE_TEXT, 'the line in the wide arrangement\'s dialogue box');
    await phone.page.setViewportSize(PHONE_PORTRAIT);
    phone.placement = screenPlacement(PHONE_PORTRAIT, UPRIGHT_SCREEN);
    assert.deepEqual(await phone.page.evaluate(() => { return new Promise((resolve) => {
      const wait = () => (window.storyplayer.screen?.[0] === 1080 ? resolve(window.storyplayer.screen) : setTimeout(wait, 100));
      wait();
    }); }), UPRIGHT_SCREEN);
    await waitForContent(phone, UPRIGHT.dialogueText, 'the line upright again');
    assert.deepEqual(await phone.page.evaluate(() => window.storyplayer.place), before, 'the same line, not another');
    const bars = barShare(decodePng(await phone.page.screenshot()), PHONE_PORTRAIT, PIXEL_RATIO);
    assert.deepEqual(bars, { rows: 0, columns: 0 }, 'the game fills the phone again');
    assert.deepEqual(phone.errors, []);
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

  test('at rest on the title the page asks for no frame and its main thread idles', async () => {
    await assertAtRest(phone, 'the title');
  });

  test('the language changes from the settings, and the sound plays once tapped', async () => {
    const before = await look(phone, TITLE_TEXT);
    await tapAndWaitForChange(phone, SETTINGS_BUTTON, SETTINGS_PANEL, 'the settings after a tap on their button');
    // Simplified, then Traditional Chinese (whose title has the same characters), then English.
    await tapAndWaitForChange(phone, LANGUAGE_NEXT, LANGUAGE_NAME, 'the language after a tap on the next one');
    await tapAndWaitForChange(phone, LANGUAGE_NEXT, LANGUAGE_NAME, 'the language after a second tap on the next one');
    await tap(phone, SETTINGS_CLOSE);
    await waitForChange(phone, TITLE_TEXT, before, 'the title in English');
    await waitForStill(phone, TITLE_LOWER_BUTTONS, 'the title');
    await phone.page.waitForFunction(() => document.documentElement.lang === 'en', null, { timeout: PATIENT });
    const audio = await phone.page.evaluate(() => window.Module?.SDL2?.audioContext?.state);
    assert.equal(audio, 'running', 'the sound is not playing after the first taps');
  });

  test('start, lines, a card, the history dragged', async () => {
    await tap(phone, START_BUTTON);
    await waitForContent(phone, DIALOGUE_TEXT, 'the first line in the dialogue box');
    await assertAtRest(phone, 'a fully shown line');
    const emptyTable = await look(phone, TABLE);
    // Taps at a player's pace, forty (lines enough for the history to scroll) and then on until a
    // card has entered, however slowly a loaded machine plays. A tap while a line is typed
    // finishes it, and none advances while a card is entering. Screenshots are few: each one
    // holds up the page's frames, and the game's clock catches up only a little after a held-up
    // frame.
    let cardSeen = false;
    const deadline = Date.now() + PATIENT;
    for (let tapCount = 1; tapCount <= 40 || (!cardSeen && Date.now() < deadline); ++tapCount) {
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
    const history = await waitForStill(phone, HISTORY_LIST, 'the history');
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

  test('a reload mid-chapter comes back at the same line, and a new tab at the title', async () => {
    // Two lines on from where the history was opened: the place is the line, not the chapter.
    await phone.page.keyboard.press('Escape');
    await phone.page.waitForTimeout(1000);
    for (let tapCount = 0; tapCount < 3; ++tapCount) {
      await tap(phone, DIALOGUE_CENTRE);
      await phone.page.waitForTimeout(700);
    }
    const place = await phone.page.evaluate(() => window.storyplayer.place);
    assert.ok(place && place.line > 1, `the tab kept no place past a chapter's start: ${JSON.stringify(place)}`);
    const startedAt = Date.now();
    await phone.page.reload();
    await phone.page.waitForFunction(() => window.storyplayer && (window.storyplayer.firstFrameAt || window.storyplayer.failure),
                                     null, { timeout: PATIENT });
    assert.equal(await phone.page.evaluate(() => window.storyplayer.failure), null);
    assert.deepEqual(await phone.page.evaluate(() => window.storyplayer.resumedFrom), place);
    await waitForContent(phone, DIALOGUE_TEXT, 'the line the reload came back to');
    console.log(`a reload at story ${place.story}, chapter ${place.chapter}, line ${place.line} came back to it in ${Date.now() - startedAt} ms`);
    await phone.page.waitForFunction((kept) => JSON.stringify(window.storyplayer.place) === JSON.stringify(kept), place,
                                     { timeout: PATIENT });

    const other = await phone.context.newPage();
    try {
      await other.goto(server.url);
      await other.waitForFunction(() => window.storyplayer && window.storyplayer.started, null, { timeout: PATIENT });
      assert.equal(await other.evaluate(() => window.storyplayer.resumedFrom), null, 'a new tab took another tab\'s place');
    } finally {
      await other.close();
    }
    // Where the next test begins: the history over the dialogue.
    await tap(phone, HISTORY_BUTTON);
    await waitForHistory(phone, 'the history after the reload');
  });

  test('after a reload the title offers to continue, and offline the game still starts', async () => {
    // Progress worth continuing: the extra story entered from the story selection, which saves
    // at its chapter row.
    // The way back to the title is a black-screen transition; the title is back when its buttons
    // look as they did.
    // The reload before gave the page the browser's language again, so the title is known by
    // leaving the history, then drawing its buttons and standing still.
    const historyLook = await look(phone, TITLE_LOWER_BUTTONS);
    await tap(phone, HISTORY_BACK_TO_TITLE);
    await waitForChange(phone, TITLE_LOWER_BUTTONS, historyLook, 'the history never gave way to the title');
    await waitForContent(phone, TITLE_LOWER_BUTTONS, 'the title never came back from the history');
    await waitForStill(phone, TITLE_LOWER_BUTTONS, 'the title');
    const savesBefore = await phone.page.evaluate(() => window.storyplayer.saves);
    await tapAndWaitForChange(phone, STORIES_BUTTON, FIRST_LISTED_ROW_REGION, 'the story selection after a tap on its button');
    await tapAndWaitForChange(phone, FIRST_LISTED_ROW, FIRST_LISTED_ROW_REGION, 'the chapters after a tap on the story');
    await tap(phone, FIRST_LISTED_ROW);
    await phone.page.waitForFunction((count) => window.storyplayer.saves > count, savesBefore, { timeout: PATIENT });
    await phone.page.evaluate(() => navigator.serviceWorker.ready);
    // The tab closed and a new one opened: the progress is read back from IndexedDB.
    await phone.page.close();
    phone.page = await phone.context.newPage();
    await loadTitle(phone);
    // The continue button is decided a frame after the title is up.
    await waitForLook(phone, CONTINUE_BUTTON, 'the title does not offer to continue after a reload',
                      (now) => lookDifference(firstVisitContinue, now) > 8);
    const offered = await waitForStill(phone, TITLE_BUTTONS, 'the title');

    await phone.context.setOffline(true);
    const before = server.requests.length;
    await loadTitle(phone);
    await waitForSameLook(phone, TITLE_BUTTONS, offered, 'the offline title differs from the online one');
    // The browser's own check for a newer worker may still reach the host (the context's offline
    // switch does not hold it back); on a phone without network it fails and changes nothing.
    const reached = server.requests.slice(before).filter((path) => path !== '/service-worker.js');
    assert.deepEqual(reached, [], 'the offline reload reached the server');
    await phone.context.setOffline(false);
  });
});

describe('on a phone held upright, without a quit button', () => {
  let phone;
  before(async () => {
    phone = await openPhone(PHONE_PORTRAIT);
    phone.placement = screenPlacement(PHONE_PORTRAIT, UPRIGHT_SCREEN);
  });
  after(async () => { await phone?.context.close(); });

  test('the title has no quit button, which would leave a dead page', async () => {
    await phone.page.goto(server.url);
    await waitForContent(phone, UPRIGHT.title, 'the title');
    await waitForRest(phone, 'the title');
    // The column's rows, 160 pixels apart: settings, and under it where quit would stand.
    const settingsArea = { x: 200, y: 1420, width: 680, height: 64 };
    const settings = await look(phone, settingsArea);
    const quit = await look(phone, { ...settingsArea, y: settingsArea.y + 160 });
    assert.ok(lookDifference(settings, quit) > 8, 'a button stands where the quit button would be');
    await tap(phone, { x: 540, y: 1612 });
    await phone.page.waitForTimeout(1000);
    assert.equal(await phone.page.evaluate(() => document.getElementById('status').hidden), true, 'the page shows its status over the game');
    assert.equal(await phone.page.evaluate(() => window.storyplayer.failure), null);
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
      await waitForContent(desktop, WINDOW_DIALOGUE_TEXT, 'the first line in the dialogue box');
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

describe('a story whose files come after the title', () => {
  // The page fetches the stories' packs after the title's first frame; a story started before its
  // pack is there holds the black with a note in the player's language, and goes on by itself.
  test('starts once its pack arrives, after a note that it is loading', async () => {
    const slow = await startServer(undefined, { hold: /^\/packs\/story-1\.pack$/ });
    const phone = await openPhone(PHONE_LANDSCAPE);
    try {
      await loadTitle(phone, slow.url);
      assert.ok(!(await phone.page.evaluate(() => window.storyplayer.packs)).includes('story-1'));
      await tap(phone, START_BUTTON);
      await phone.page.waitForFunction(() => window.storyplayer.storyNote !== null, null, { timeout: PATIENT });
      assert.equal(await phone.page.textContent('#story-note'), '正在加载故事…');
      assert.equal(await phone.page.isVisible('#story-note'), true);
      await phone.page.screenshot({ path: `${tmpdir()}/storyplayer-web-story-loading.png` });
      slow.release();
      await waitForContent(phone, DIALOGUE_TEXT, 'the first line after the story\'s pack came');
      await phone.page.waitForSelector('#story-note', { state: 'hidden', timeout: PATIENT });
      assert.deepEqual(phone.errors, []);
    } finally {
      await phone.context.close();
      await slow.close();
    }
  });

  test('a pack that fails is said with its reason, and a tap on the note fetches it again', async () => {
    const failing = await startServer(undefined, { refuse: /^\/packs\/story-1\.pack$/ });
    const phone = await openPhone(PHONE_LANDSCAPE);
    try {
      await loadTitle(phone, failing.url);
      await tap(phone, START_BUTTON);
      await phone.page.waitForFunction(() => /packs\/story-1\.pack answered 404/.test(window.storyplayer.storyNote || ''), null,
                                       { timeout: PATIENT });
      assert.match(await phone.page.textContent('#story-note'), /^故事无法加载（packs\/story-1\.pack answered 404）。点按此处重试。$/);
      assert.equal(await phone.page.evaluate(() => window.storyplayer.failure), null, 'the game goes on waiting');
      failing.refuse = null;
      await phone.page.click('#story-note');
      await waitForContent(phone, DIALOGUE_TEXT, 'the first line after the pack was fetched again');
      // The note goes once the page has the pack, which may be a frame after the line is drawn.
      await phone.page.waitForSelector('#story-note', { state: 'hidden', timeout: PATIENT });
    } finally {
      await phone.context.close();
      await failing.close();
    }
  });
});

describe('the page\'s own words', () => {
  // Each language as the game chooses it from the browser's language, with the page's `lang`;
  // a host without the fonts brings up one of the page's messages.
  const LANGUAGES = [
    { locale: 'zh-CN', lang: 'zh-CN', loading: /正在加载/, failure: /游戏字体无法加载/ },
    { locale: 'zh-HK', lang: 'zh-TW', loading: /正在載入/, failure: /遊戲字型無法載入/ },
    { locale: 'ja-JP', lang: 'ja', loading: /読み込み中/, failure: /ゲームのフォントを読み込めませんでした/ },
    { locale: 'fr-FR', lang: 'en', loading: /Loading/, failure: /The game's font could not be loaded/ },
  ];
  for (const row of LANGUAGES) {
    test(`in ${row.locale} they are in ${row.lang}`, async () => {
      const failing = await startServer(undefined, { refuse: /^\/fonts\// });
      const context = await browser.newContext({ viewport: PHONE_LANDSCAPE, isMobile: true, hasTouch: true, locale: row.locale });
      try {
        const page = await context.newPage();
        await page.goto(failing.url);
        assert.equal(await page.evaluate(() => document.documentElement.lang), row.lang);
        assert.match(await page.textContent('#status-text'), new RegExp(`${row.loading.source}|${row.failure.source}`));
        await page.waitForFunction(() => window.storyplayer && window.storyplayer.failure, null, { timeout: PATIENT });
        assert.match(await page.textContent('#status-text'), row.failure);
      } finally {
        await context.close();
        await failing.close();
      }
    });
  }
});

describe('when the host fails', () => {
  test('a font the server does not have is named in a clear message, and nothing is drawn', async () => {
    const failing = await startServer(undefined, { refuse: /^\/fonts\// });
    const context = await browser.newContext({ viewport: PHONE_LANDSCAPE, isMobile: true, hasTouch: true });
    try {
      const page = await context.newPage();
      await page.goto(failing.url);
      await page.waitForFunction(() => window.storyplayer && window.storyplayer.failure, null, { timeout: PATIENT });
      const text = await page.textContent('#status-text');
      assert.match(text, /font could not be loaded \(fonts\/title\/zh-cn\.otf answered 404\)/);
      assert.equal(await page.evaluate(() => window.storyplayer.started), false);
    } finally {
      await context.close();
      await failing.close();
    }
  });
});
