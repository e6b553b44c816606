// Measures a phone's first visit as a tester does: Chromium's network emulation at 9 Mbit/s down
// and 150 ms of latency, an empty cache, the page served as `make serve-web` serves it. Prints the
// bytes that came over the wire before the title's first frame, file by file, and the seconds
// from the navigation to that frame. `node first-visit.mjs [RUNS]` (after `make web`).
import { chromium } from 'playwright-core';

import { CHROMIUM, firstVisit, startPageHost } from './support.mjs';

const runs = Number(process.argv[2] || 3);
const host = await startPageHost();
const browser = await chromium.launch({
  executablePath: CHROMIUM,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
});
try {
  for (let run = 1; run <= runs; ++run) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                               hasTouch: true, locale: 'zh-CN' });
    const visit = await firstVisit(await context.newPage(), host.url);
    await context.close();
    if (visit.failure)
      throw new Error(`the page failed: ${visit.failure}`);
    if (run === 1)
      for (const [name, bytes] of Object.entries(visit.byFile))
        console.log(`  ${name}: ${bytes.toLocaleString('en')} bytes`);
    console.log(`first visit ${run}: ${visit.sent.toLocaleString('en')} bytes before the title, drawn ${(visit.firstFrameAt / 1000).toFixed(2)} s after the navigation`);
  }
} finally {
  await browser.close();
  host.stop();
}
