// Reads the PNG files Chromium's screenshots are (8 bits a channel, RGB or RGBA, not
// interlaced) into RGBA pixels, for finding what the page shows where.
'use strict';
const zlib = require('zlib');

// Returns { width, height, pixels } (pixels: RGBA bytes, rows from the top).
function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6))
        throw new Error('unsupported PNG (depth ' + depth + ', colour type ' + colour + ')');
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + x] = v & 255;
    }
  }
  const pixels = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    pixels[i * 4] = rows[i * channels];
    pixels[i * 4 + 1] = rows[i * channels + 1];
    pixels[i * 4 + 2] = rows[i * channels + 2];
    pixels[i * 4 + 3] = channels === 4 ? rows[i * channels + 3] : 255;
  }
  return { width, height, pixels };
}

// Returns the centre of the pixels for which `match(r, g, b)` holds inside the box (fractions
// of the picture: x0, y0, x1, y1), in the picture's pixels, or null with fewer than `least`.
function centreOf(image, match, box = [0, 0, 1, 1], least = 50) {
  let sx = 0, sy = 0, n = 0;
  const [x0, y0, x1, y1] = box;
  for (let y = Math.floor(y0 * image.height); y < Math.floor(y1 * image.height); ++y) {
    for (let x = Math.floor(x0 * image.width); x < Math.floor(x1 * image.width); ++x) {
      const i = (y * image.width + x) * 4;
      if (match(image.pixels[i], image.pixels[i + 1], image.pixels[i + 2])) {
        sx += x;
        sy += y;
        ++n;
      }
    }
  }
  return n >= least ? { x: sx / n, y: sy / n, count: n } : null;
}

module.exports = { decodePng, centreOf };
