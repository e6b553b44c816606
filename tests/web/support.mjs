// What the browser tests share: a static server for build-web/ on 127.0.0.1, Debian's chromium
// driven by playwright-core, screenshots decoded to pixels, and the game's screen coordinates
// mapped onto the page.
import { spawn } from 'node:child_process';
import { createServer, get } from 'node:http';
import { createServer as createNetServer } from 'node:net';
import { readFile, readdir, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync, inflateSync } from 'node:zlib';

// Another build's page folder can be measured or played with STORYPLAYER_PAGE_FOLDER.
export const PAGE_FOLDER = resolve(process.env.STORYPLAYER_PAGE_FOLDER || new URL('../../build-web', import.meta.url).pathname);
export const CHROMIUM = process.env.STORYPLAYER_CHROMIUM || '/usr/bin/chromium';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

// Serves the folder as a static host would, gzipped when the browser asks for it. Requests are
// counted, so a test can tell that a page came from the service worker's copy.
// `refuse` names paths the server answers with 404, as a host missing some files would; it may be
// changed while the server runs (server.refuse = ...). `hold` names paths whose answers wait until
// server.release() is called, as a slow connection's would.
export async function startServer(folder = PAGE_FOLDER, { refuse = null, hold = null } = {}) {
  const requests = [];
  const control = { refuse, hold, held: [] };
  // Compressed once per file, as a static host keeps its gzipped copies.
  const compressed = new Map();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(folder, path.endsWith('/') ? path + 'index.html' : path));
    requests.push(path);
    if (control.hold && control.hold.test(path))
      await new Promise((release) => control.held.push(release));
    if (control.refuse && control.refuse.test(path)) {
      response.writeHead(404).end();
      return;
    }
    if (file !== folder && !file.startsWith(folder + sep)) {
      response.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      if (!compressed.has(file))
        compressed.set(file, gzipSync(body));
      body = compressed.get(file);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers).end(body);
  });
  for (const sub of ['', 'fonts', 'fonts/title']) {
    let names = [];
    try { names = await readdir(join(folder, sub)); } catch { continue; }
    for (const name of names) {
      const file = join(folder, sub, name);
      if ((await stat(file)).isFile() && !/\.(gz|br)$/.test(name))
        compressed.set(file, gzipSync(await readFile(file)));
    }
  }
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    set refuse(pattern) { control.refuse = pattern; },
    // Lets every held answer go, and answers the later ones at once.
    release() { control.hold = null; for (const release of control.held.splice(0)) release(); },
    close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(done); }),
  };
}

// The size of every file of the page, raw and gzipped, as a static host sends them.
export async function pageSizes(folder = PAGE_FOLDER) {
  const files = [];
  for (const name of (await readdir(folder)).sort()) {
    const path = join(folder, name);
    // A file's compressed copies (FILE.gz, FILE.br) are what a host sends in its place, not files of their own.
    if (!(await stat(path)).isFile() || /\.(gz|br)$/.test(name))
      continue;
    const bytes = await readFile(path);
    files.push({ name, raw: bytes.length, gzipped: gzipSync(bytes, { level: 9 }).length });
  }
  return files;
}

// A PNG from a screenshot, as { width, height, pixel(x, y) -> [r, g, b] }. Chromium writes
// 8-bit RGB or RGBA without interlacing, which is all this reads.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const chunk = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      const colourType = chunk[9];
      if (chunk[8] !== 8 || chunk[12] !== 0 || (colourType !== 2 && colourType !== 6))
        throw new Error('decodePng reads only 8-bit RGB or RGBA PNG files without interlacing');
      channels = colourType === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(chunk);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const estimate = left + up - upLeft;
        const toLeft = Math.abs(estimate - left), toUp = Math.abs(estimate - up), toUpLeft = Math.abs(estimate - upLeft);
        value += toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
      }
      pixels[y * stride + x] = value & 0xff;
    }
  }
  return {
    width,
    height,
    pixel: (x, y) => {
      const at = (Math.min(height - 1, Math.max(0, Math.floor(y))) * width + Math.min(width - 1, Math.max(0, Math.floor(x)))) * channels;
      return [pixels[at], pixels[at + 1], pixels[at + 2]];
    },
  };
}

// Where the game's screen (1920x1080 on a wide page; 1080 wide and taller on a tall one) lies on
// a page of this size: scaled to fit and centred, with bars on the sides that are left over.
export function screenPlacement(viewport, screen = [1920, 1080]) {
  const [width, height] = screen;
  const scale = Math.min(viewport.width / width, viewport.height / height);
  return {
    scale,
    left: (viewport.width - width * scale) / 2,
    top: (viewport.height - height * scale) / 2,
    // A point of the game's screen (from its top-left corner) on the page.
    toPage(x, y) { return { x: this.left + x * scale, y: this.top + y * scale }; },
  };
}

// What a region of the game's screen looks like in a screenshot: the mean colour and how much
// the pixels differ from it (text and pictures vary, a plain panel or a black bar does not).
export function regionLook(image, placement, region, pixelRatio = 1) {
  const samples = [];
  const steps = 24;
  for (let row = 0; row < steps; ++row)
    for (let column = 0; column < steps; ++column) {
      const point = placement.toPage(region.x + (region.width * (column + 0.5)) / steps,
                                     region.y + (region.height * (row + 0.5)) / steps);
      samples.push(image.pixel(point.x * pixelRatio, point.y * pixelRatio));
    }
  const mean = [0, 1, 2].map((c) => samples.reduce((sum, s) => sum + s[c], 0) / samples.length);
  const spread = Math.sqrt(samples.reduce((sum, s) => sum + [0, 1, 2].reduce((d, c) => d + (s[c] - mean[c]) ** 2, 0), 0) / samples.length);
  return { mean, spread, samples };
}

// How different two looks of the same region are (0: the same picture).
export function lookDifference(first, second) {
  let total = 0;
  for (let i = 0; i < first.samples.length; ++i)
    total += [0, 1, 2].reduce((d, c) => d + Math.abs(first.samples[i][c] - second.samples[i][c]), 0);
  return total / first.samples.length;
}

// platform/web/serve.py, as `make serve-web` runs it, on a free port of 127.0.0.1.
export async function startPageHost() {
  const port = await new Promise((done) => {
    const probe = createNetServer().listen(0, '127.0.0.1', () => { const { port: free } = probe.address(); probe.close(() => done(free)); });
  });
  const child = spawn('/usr/bin/python3', [new URL('../../platform/web/serve.py', import.meta.url).pathname, PAGE_FOLDER, String(port)],
                      { stdio: ['ignore', 'pipe', 'ignore'] });
  await new Promise((done, fail) => {
    child.stdout.on('data', (chunk) => { if (/serving/.test(String(chunk))) done(); });
    child.on('exit', (code) => fail(new Error(`serve.py ended with ${code}`)));
  });
  return { url: `http://127.0.0.1:${port}/`, stop: () => child.kill() };
}

// A GET whose body is left as the server sent it (fetch would decode it).
export function rawGet(url, headers) {
  return new Promise((done, fail) => {
    get(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({ headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', fail);
  });
}

// Counts the page's requests for an animation frame, from before its own scripts run.
export function countAnimationFrames() {
  window.animationFramesAsked = 0;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => { window.animationFramesAsked += 1; return request(callback); };
}

// Waits until the page has asked for no animation frame for longer than the game's longest wait
// after a line (auto-play's readiness, 2 s): the game is at rest with nothing scheduled.
export async function waitForRest(phone, what, timeout = 20000) {
  const deadline = Date.now() + timeout;
  let asked = await phone.page.evaluate(() => window.animationFramesAsked);
  while (Date.now() < deadline) {
    await phone.page.waitForTimeout(2500);
    const now = await phone.page.evaluate(() => window.animationFramesAsked);
    if (now === asked)
      return;
    asked = now;
  }
  throw new Error(`${what}: the page still asks for animation frames after ${timeout} ms`);
}

// Over a few seconds at rest: the animation frames asked for, the share of the time the page's
// main thread was busy (Chromium's own TaskDuration), and the share of a core the renderer
// processes spent (their CPU time, as Chromium's process list gives it; every renderer of the
// browser counts, so the figure is the page's at most).
export async function measureRest(phone, seconds = 3) {
  const session = await phone.context.newCDPSession(phone.page);
  await session.send('Performance.enable');
  const browserSession = await phone.context.browser().newBrowserCDPSession();
  const busy = async () => (await session.send('Performance.getMetrics')).metrics.find((metric) => metric.name === 'TaskDuration').value;
  const rendererSeconds = async () => (await browserSession.send('SystemInfo.getProcessInfo')).processInfo
    .filter((process) => process.type === 'renderer').reduce((sum, process) => sum + process.cpuTime, 0);
  const startBusy = await busy();
  const startRenderer = await rendererSeconds();
  const startFrames = await phone.page.evaluate(() => window.animationFramesAsked);
  const started = Date.now();
  await phone.page.waitForTimeout(seconds * 1000);
  const busySeconds = (await busy()) - startBusy;
  const renderer = (await rendererSeconds()) - startRenderer;
  const frames = (await phone.page.evaluate(() => window.animationFramesAsked)) - startFrames;
  const wall = (Date.now() - started) / 1000;
  await session.detach();
  await browserSession.detach();
  return { frames, busyShare: busySeconds / wall, rendererShare: renderer / wall };
}

// A first visit to url on an emulated phone's network, 9 Mbit/s down with 150 ms of latency: the
// bytes the page received (as they came over the wire) up to its title's first frame, each file's
// share of them, and when that frame was drawn after the navigation began.
export async function firstVisit(page, url, { latency = 150, bitsPerSecond = 9e6 } = {}) {
  const network = await page.context().newCDPSession(page);
  await network.send('Network.enable');
  await network.send('Network.emulateNetworkConditions',
                     { offline: false, latency, downloadThroughput: bitsPerSecond / 8, uploadThroughput: bitsPerSecond / 24 });
  // By request: the bytes seen so far (headers and body chunks), then, once it has finished, the
  // total Chromium gives for it, which also holds what no chunk event told (the page's own HTML).
  const names = new Map();
  const seen = new Map();
  const add = (requestId, bytes) => seen.set(requestId, (seen.get(requestId) || 0) + bytes);
  network.on('Network.requestWillBeSent', (event) => {
    names.set(event.requestId, new URL(event.request.url).pathname.replace(/^\//, '') || 'index.html');
  });
  network.on('Network.dataReceived', (event) => add(event.requestId, event.encodedDataLength));
  network.on('Network.responseReceived', (event) => add(event.requestId, event.response.encodedDataLength || 0));
  network.on('Network.loadingFinished', (event) => seen.set(event.requestId, Math.max(seen.get(event.requestId) || 0, event.encodedDataLength)));
  await page.goto(url);
  await page.waitForFunction(() => window.storyplayer && (window.storyplayer.firstFrameAt || window.storyplayer.failure),
                             null, { timeout: 60000, polling: 'raf' });
  const files = new Map();
  for (const [requestId, bytes] of seen) {
    const name = names.get(requestId) || '?';
    files.set(name, (files.get(name) || 0) + bytes);
  }
  const sent = [...files.values()].reduce((sum, bytes) => sum + bytes, 0);
  const byFile = Object.fromEntries([...files].sort((a, b) => b[1] - a[1]));
  const { failure, firstFrameAt } = await page.evaluate(() => window.storyplayer);
  await network.detach();
  return { failure, firstFrameAt, sent, byFile };
}
