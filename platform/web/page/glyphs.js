// The PC's character set drawn for the canvas: a glyph for each of the 256 codes, in cells
// of 8 x 16 units, each unit Scale device pixels. Lines, boxes, blocks and shades
// (B0h-DFh) and the arrows, triangles and bullets are drawn unit by unit here, so that
// lines join from cell to cell as on the PC; letters and the other symbols come from the
// browser's monospace font, one per cell, centred.
'use strict';

const PcGlyphs = (() => {
  const W = 8;
  const H = 16;

  // Arms of the box characters B3h-DAh: up, down, left, right; 0 none, 1 single, 2 double.
  const Box = {
    0xb3: [1, 1, 0, 0], 0xb4: [1, 1, 1, 0], 0xb5: [1, 1, 2, 0], 0xb6: [2, 2, 1, 0],
    0xb7: [0, 2, 1, 0], 0xb8: [0, 1, 2, 0], 0xb9: [2, 2, 2, 0], 0xba: [2, 2, 0, 0],
    0xbb: [0, 2, 2, 0], 0xbc: [2, 0, 2, 0], 0xbd: [2, 0, 1, 0], 0xbe: [1, 0, 2, 0],
    0xbf: [0, 1, 1, 0], 0xc0: [1, 0, 0, 1], 0xc1: [1, 0, 1, 1], 0xc2: [0, 1, 1, 1],
    0xc3: [1, 1, 0, 1], 0xc4: [0, 0, 1, 1], 0xc5: [1, 1, 1, 1], 0xc6: [1, 1, 0, 2],
    0xc7: [2, 2, 0, 1], 0xc8: [2, 0, 0, 2], 0xc9: [0, 2, 0, 2], 0xca: [2, 0, 2, 2],
    0xcb: [0, 2, 2, 2], 0xcc: [2, 2, 0, 2], 0xcd: [0, 0, 2, 2], 0xce: [2, 2, 2, 2],
    0xcf: [1, 0, 2, 2], 0xd0: [2, 0, 1, 1], 0xd1: [0, 1, 2, 2], 0xd2: [0, 2, 1, 1],
    0xd3: [2, 0, 0, 1], 0xd4: [1, 0, 0, 2], 0xd5: [0, 1, 0, 2], 0xd6: [0, 2, 0, 1],
    0xd7: [2, 2, 1, 1], 0xd8: [1, 1, 2, 2], 0xd9: [1, 0, 1, 0], 0xda: [0, 1, 0, 1],
  };

  // Units of a box character. Single lines run along column 3 and row 7, double ones
  // along columns 2 and 4 and rows 6 and 8. An arm ends where it meets the lines across
  // it, so corners, tees and crosses close as the PC draws them.
  function boxUnits(arms, set) {
    const [up, down, left, right] = arms;
    // The last column a left arm's line on Row reaches (a right arm starts at 6 - it).
    const leftEnd = (row) => {
      if (row === 7) {
        if (up === 2 && down === 2) return 2;
        return up === 2 || down === 2 ? 4 : 3;
      }
      const [near, far] = row < 7 ? [up, down] : [down, up];
      if (near === 2) return 2;
      if (near === 1) return 3;
      if (far === 2) return 4;
      return 3;
    };
    // The last row an up arm's line on Column reaches (a down arm starts at 14 - it).
    const upEnd = (col) => {
      if (col === 3) {
        if (left === 2 && right === 2) return 6;
        return left === 2 || right === 2 ? 8 : 7;
      }
      const [near, far] = col < 3 ? [left, right] : [right, left];
      if (near === 2) return 6;
      if (near === 1) return 7;
      if (far === 2) return 8;
      return 7;
    };
    const rows = (s) => (s === 2 ? [6, 8] : s === 1 ? [7] : []);
    const cols = (s) => (s === 2 ? [2, 4] : s === 1 ? [3] : []);
    for (const r of rows(left)) for (let x = 0; x <= leftEnd(r); x++) set(x, r);
    for (const r of rows(right)) for (let x = 6 - leftEnd(r); x < W; x++) set(x, r);
    for (const c of cols(up)) for (let y = 0; y <= upEnd(c); y++) set(c, y);
    for (const c of cols(down)) for (let y = 14 - upEnd(c); y < H; y++) set(c, y);
  }

  // Symbols drawn unit by unit: a function of (x, y) that says whether the unit is lit.
  const inRange = (v, a, b) => v >= a && v <= b;
  const upHead = (x, y, top) => y >= top && y <= top + 2 && inRange(x, 3 - (y - top), 4 + (y - top));
  const vArrowUp = (x, y) => upHead(x, y, 3) || (inRange(x, 3, 4) && inRange(y, 3, 12));
  const vArrowDown = (x, y) => vArrowUp(x, 15 - y);
  const hArrowRight = (x, y) =>
    (inRange(y, 7, 8) && inRange(x, 0, 7)) || (x >= 4 && inRange(y, 7 - (7 - x), 8 + (7 - x)));
  const hArrowLeft = (x, y) => hArrowRight(7 - x, y);
  const bullet = (x, y) => (inRange(y, 6, 9) && inRange(x, 3, 4)) || (inRange(y, 7, 8) && inRange(x, 2, 5));
  const ring = (x, y) =>
    (inRange(y, 5, 10) && (x === 1 || x === 6) && inRange(y, 6, 9)) ||
    ((y === 5 || y === 10) && inRange(x, 2, 5));
  const Units = {
    0x07: bullet,
    0x08: (x, y) => !bullet(x, y),
    0x09: ring,
    0x0a: (x, y) => !ring(x, y),
    0x10: (x, y) => x <= 6 && inRange(y, 7 - Math.round((6 - x) * 0.8), 8 + Math.round((6 - x) * 0.8)),
    0x11: (x, y) => x >= 1 && inRange(y, 7 - Math.round((x - 1) * 0.8), 8 + Math.round((x - 1) * 0.8)),
    0x12: (x, y) => upHead(x, y, 2) || upHead(x, 15 - y, 2) || (inRange(x, 3, 4) && inRange(y, 2, 13)),
    0x16: (x, y) => inRange(y, 10, 13),
    0x17: (x, y) =>
      upHead(x, y, 1) || upHead(x, 13 - y, 0) || (inRange(x, 3, 4) && inRange(y, 1, 12)) || y === 14,
    0x18: vArrowUp,
    0x19: vArrowDown,
    0x1a: hArrowRight,
    0x1b: hArrowLeft,
    0x1d: (x, y) =>
      (inRange(y, 7, 8)) || (x <= 2 && inRange(y, 7 - (3 - x), 8 + (3 - x))) ||
      (x >= 5 && inRange(y, 7 - (x - 4), 8 + (x - 4))),
    0x1e: (x, y) => inRange(y, 4, 11) && inRange(x, 3 - ((y - 4) >> 1), 4 + ((y - 4) >> 1)),
    0x1f: (x, y) => inRange(y, 4, 11) && inRange(x, 3 - ((11 - y) >> 1), 4 + ((11 - y) >> 1)),
    0xb0: (x, y) => (x + 2 * (y & 1)) % 4 === 0,
    0xb1: (x, y) => (x + y) % 2 === 0,
    0xb2: (x, y) => (x + 2 * (y & 1)) % 4 !== 2,
    0xdb: () => true,
    0xdc: (x, y) => y >= 8,
    0xdd: (x) => x < 4,
    0xde: (x) => x >= 4,
    0xdf: (x, y) => y < 8,
    0xfe: (x, y) => inRange(y, 5, 10) && inRange(x, 1, 6),
  };

  // Whether the code is drawn from units rather than the font.
  const procedural = (code) => code in Box || code in Units;

  // A canvas of 16 x 16 glyph cells, white on transparent, for the scale.
  function mask(scale, codes) {
    const cw = W * scale;
    const ch = H * scale;
    const canvas = document.createElement('canvas');
    canvas.width = 16 * cw;
    canvas.height = 16 * ch;
    const g = canvas.getContext('2d');
    g.fillStyle = '#fff';
    const family = '"DejaVu Sans Mono", "Liberation Mono", "Cousine", monospace';
    // The largest font whose widest letter fits the cell.
    let px = Math.floor(ch * 0.82);
    for (; px > 4; px--) {
      g.font = `${px}px ${family}`;
      if (g.measureText('W').width <= cw * 1.02) break;
    }
    g.font = `${px}px ${family}`;
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    for (let code = 0; code < 256; code++) {
      const ox = (code % 16) * cw;
      const oy = Math.floor(code / 16) * ch;
      const set = (x, y) => g.fillRect(ox + x * scale, oy + y * scale, scale, scale);
      if (code in Box) {
        boxUnits(Box[code], set);
      } else if (code in Units) {
        const lit = Units[code];
        for (let y = 0; y < H; y++) for (let x = 0; x < W; x++) if (lit(x, y)) set(x, y);
      } else {
        const cp = codes[code];
        if (cp === 0x20 || cp === 0xa0 || code === 0 || code === 0xff) continue;
        g.save();
        g.beginPath();
        g.rect(ox, oy, cw, ch);
        g.clip();
        g.fillText(String.fromCodePoint(cp), ox + cw / 2, oy + ch / 2 + scale * 0.5);
        g.restore();
      }
    }
    return canvas;
  }

  return { W, H, Box, mask, procedural, boxUnits };
})();
