// What the browser tests share: a static server for build-web/ on 127.0.0.1, Debian's chromium
// driven by playwright-core, screenshots decoded to pixels, and the game's screen coordinates
// mapped onto the page.
import { createServer } from 'node:http';
import { readFile, readdir, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync, inflateSync } from 'node:zlib';

export const PAGE_FOLDER = resolve(new URL('../../build-web', import.meta.url).pathname);
export const CHROMIUM = process.env.STORYPLAYER_CHROMIUM || '/usr/bin/chromium';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the folder as a static host would, gzipped when the browser asks for it. Requests are
// counted, so a test can tell that a page came from the service worker's copy.
// `refuse` names paths the server answers with 404, as a host missing some files would.
export async function startServer(folder = PAGE_FOLDER, { refuse = null } = {}) {
  const requests = [];
  // Compressed once per file, as a static host keeps its gzipped copies.
  const compressed = new Map();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(folder, path.endsWith('/') ? path + 'index.html' : path));
    requests.push(path);
    if (refuse && refuse.test(path)) {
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
  for (const sub of ['', 'fonts']) {
    let names = [];
    try { names = await readdir(join(folder, sub)); } catch { continue; }
    for (const name of names) {
      const file = join(folder, sub, name);
      if ((await stat(file)).isFile() && !name.endsWith('.gz'))
        compressed.set(file, gzipSync(await readFile(file)));
    }
  }
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(done); }),
  };
}

// The size of every file of the page, raw and gzipped, as a static host sends them.
export async function pageSizes(folder = PAGE_FOLDER) {
  const files = [];
  for (const name of (await readdir(folder)).sort()) {
    const path = join(folder, name);
    // A file's gzipped copy (FILE.gz) is what a host sends in its place, not a file of its own.
    if (!(await stat(path)).isFile() || name.endsWith('.gz'))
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

// Where the game's 1920x1080 screen lies on a page of this size: scaled to fit and centred, with
// bars on the sides that are left over.
export function screenPlacement(viewport) {
  const scale = Math.min(viewport.width / 1920, viewport.height / 1080);
  return {
    scale,
    left: (viewport.width - 1920 * scale) / 2,
    top: (viewport.height - 1080 * scale) / 2,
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
