// A small PNG reader for the browser tests: non-interlaced pictures of 8-bit RGB or RGBA, or of
// a palette of 1 to 8 bits a pixel (what ansrender and a canvas write), as RGBA pixels.
'use strict';
const zlib = require('node:zlib');

// The Paeth predictor of the PNG filters.
function paeth(left, up, upLeft) {
  const p = left + up - upLeft;
  const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
  return pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
}

// Undoes the filter of each row; the rows' bytes without their filter bytes.
function unfilter(data, rowBytes, height, step) {
  const out = Buffer.alloc(rowBytes * height);
  for (let y = 0; y < height; y++) {
    const type = data[y * (rowBytes + 1)];
    const row = data.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1));
    for (let x = 0; x < rowBytes; x++) {
      const left = x >= step ? out[y * rowBytes + x - step] : 0;
      const up = y > 0 ? out[(y - 1) * rowBytes + x] : 0;
      const upLeft = x >= step && y > 0 ? out[(y - 1) * rowBytes + x - step] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][type];
      if (predictor === undefined) throw new Error('bad PNG filter ' + type);
      out[y * rowBytes + x] = (row[x] + predictor) & 0xff;
    }
  }
  return out;
}

// Reads a PNG file's bytes: { width, height, pixels } with four bytes (RGBA) a pixel.
function decodePng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, depth = 0, colour = 0, palette = null;
  const compressed = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      depth = body[8]; colour = body[9];
      if (body[12] !== 0) throw new Error('interlaced PNGs are not read here');
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const channels = { 2: 3, 3: 1, 6: 4 }[colour];
  if (!channels || (colour !== 3 && depth !== 8)) {
    throw new Error(`PNG colour type ${colour} of depth ${depth} is not read here`);
  }
  const bitsPerPixel = channels * depth;
  const rowBytes = Math.ceil(width * bitsPerPixel / 8);
  const rows = unfilter(zlib.inflateSync(Buffer.concat(compressed)), rowBytes, height,
                        Math.max(1, bitsPerPixel >> 3));
  const pixels = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const out = (y * width + x) * 4;
      if (colour === 3) {
        const bit = x * depth;
        const byte = rows[y * rowBytes + (bit >> 3)];
        const index = (byte >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        palette.copy(pixels, out, index * 3, index * 3 + 3);
        pixels[out + 3] = 255;
      } else {
        const inAt = y * rowBytes + x * channels;
        rows.copy(pixels, out, inAt, inAt + 3);
        pixels[out + 3] = colour === 6 ? rows[inAt + 3] : 255;
      }
    }
  }
  return { width, height, pixels };
}

module.exports = { decodePng };
