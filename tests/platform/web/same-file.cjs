// The text viewer on the page with a file larger than the PC's memory: the page's PC must count
// the lines that fit, and show them, exactly as the headless machine does for the same file
// (tests/examples/TextViewerSameFileTest.cpp, which holds the same figure): the heap's
// arithmetic is the PC's, whatever the width of the host's addresses.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');

// The file: 30000 distinct lines of 62 characters in an order of their own, 1.9 MB.
const FileLines = 30000;
const sameFileLine = (i) =>
  `${String((i * 7919) % 30011).padStart(5, '0')} the same file gives the same lines on every front ${String(i).padStart(5, '0')}`;
// The lines that fit the 640 KiB PC, as the headless machine counts them.
const SameFileLines = 6262;

// Checks it with the web test's own page and helpers: check(name, body), expect(cond, what),
// row(r) the text of row r of video memory, waitState(state).
async function sameFileCheck({ page, check, expect, row, waitState }) {
  await check('the page counts and shows the lines of a file larger than the memory as the headless machine does', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pc-same-file-'));
    const file = path.join(dir, 'same.txt');
    const lines = [];
    for (let i = 0; i < FileLines; i++) lines.push(sameFileLine(i));
    fs.writeFileSync(file, lines.join('\n') + '\n');
    try {
      const input = await page.$('#file');
      await input.uploadFile(file);
      await page.waitForFunction(() => pcPage.program === 'textviewer' && pcPage.state === 'running', { timeout: 20000 });
      const fit = lines.slice(0, SameFileLines).sort();
      const text = async (r) => (await row(r)).slice(0, 79).trimEnd();
      const until = Date.now() + 10000;
      while ((await text(2)) !== fit[0] && Date.now() < until) await new Promise((r) => setTimeout(r, 20));
      const title = await text(1);
      expect(title === ` same.txt - ${SameFileLines} lines, sorted (the rest did not fit in memory)`, `title "${title}"`);
      for (let r = 2; r <= 24; r++) {
        const got = await text(r);
        expect(got === fit[r - 2], `row ${r} "${got}", wanted "${fit[r - 2]}"`);
      }
      await page.keyboard.press('Escape');
      await waitState('ended');
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

module.exports = { sameFileCheck };
