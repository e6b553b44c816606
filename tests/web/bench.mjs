// The page's figures for `make bench` (bench/run_bench.py reads the JSON line it prints): a first
// visit on an emulated phone's network served as `make serve-web` serves the page, and the main
// thread's busy share at rest on the title and on a fully shown line.
import { chromium } from 'playwright-core';

import { CHROMIUM, countAnimationFrames, firstVisit, measureRest, screenPlacement, startPageHost, waitForRest } from './support.mjs';

const VIEWPORT = { width: 844, height: 390 };
const START_BUTTON = { x: 1040, y: 520 };
const REST_SECONDS = 10;

const host = await startPageHost();
const browser = await chromium.launch({
  executablePath: CHROMIUM,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
});
try {
  const context = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 3, isMobile: true, hasTouch: true, locale: 'zh-CN' });
  await context.addInitScript(countAnimationFrames);
  const page = await context.newPage();
  const visit = await firstVisit(page, host.url);
  if (visit.failure)
    throw new Error(`the page failed: ${visit.failure}`);
  const phone = { context, page };
  await waitForRest(phone, 'the title');
  const title = await measureRest(phone, REST_SECONDS);
  const start = screenPlacement(VIEWPORT).toPage(START_BUTTON.x, START_BUTTON.y);
  await page.touchscreen.tap(start.x, start.y);
  await page.waitForTimeout(4000);
  await waitForRest(phone, 'a fully shown line');
  const line = await measureRest(phone, REST_SECONDS);
  console.log(JSON.stringify({
    bytesBeforeTitle: visit.sent, titleMilliseconds: visit.firstFrameAt,
    title: title, line: line,
  }));
} finally {
  await browser.close();
  host.stop();
}
