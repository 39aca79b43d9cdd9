// The web page of the emulated PC in Debian's Chromium, headless, driven through the
// DevTools protocol: the protocol's own mouse and key events go to the page, and every
// check reads the PC's video memory through the page's read-only accessor.
//
//   node tests/platform/web/web-test.cjs URL BUILD_DIR SCREENSHOT [CONSUMER_URL CONSUMER_DIR]
//
// With CONSUMER_URL, the page toolbox_add_program made for the README's own program
// (examples/consumer/program, built by scripts/check-consumer.sh) is opened too: its title,
// a click on a cell read back from video memory, a key ending it.
//
// Prints one line a check and the figures (sizes, start-up, CPU from Chromium's own
// metrics, pointer-to-frame latency measured in the page, each beside its goal), then
// "web: N passed, N failed"; exits 1 when a check failed.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const [url, buildDir, screenshot, consumerUrl, consumerDir] = process.argv.slice(2);
const Chromium = process.env.CHROMIUM || '/usr/bin/chromium';

const results = [];
const figures = [];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Figures are measured and told against their goals, never checked: this machine is shared.
const goal = (met) => (met ? 'met' : 'missed');

async function check(name, body) {
  try {
    await body();
    results.push([name, null]);
    console.log(`ok - ${name}`);
  } catch (e) {
    results.push([name, e]);
    console.log(`not ok - ${name}: ${e && e.message ? e.message : e}`);
  }
}

function expect(cond, what) {
  if (!cond) throw new Error(what);
}

// The numbers and words of a row of video memory.
const words = (text) => text.trim().split(/\s+/).filter(Boolean);

// Moves the mouse through Points, one every 16 ms or so, for 3 s, and answers the share of
// a core the page's renderer spent meanwhile (Chromium's TaskDuration and ScriptDuration).
async function movesCost(page, cdp, points) {
  const metrics = async () =>
    Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((x) => [x.name, x.value]));
  const a = await metrics();
  const until = Date.now() + 3000;
  let n = 0;
  while (Date.now() < until) {
    const p = points[n % points.length];
    await page.mouse.move(p.x, p.y);
    await sleep(16);
    n++;
  }
  const b = await metrics();
  const span = b.Timestamp - a.Timestamp;
  return {
    n,
    span,
    task: (b.TaskDuration - a.TaskDuration) / span,
    script: (b.ScriptDuration - a.ScriptDuration) / span,
  };
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pc-web-test-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--mute-audio', '--hide-scrollbars', '--window-size=1296,900',
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: Chromium,
    ignoreDefaultArgs: true,
    args,
    defaultViewport: { width: 1296, height: 900 },
  });
  try {
    await run(browser);
    if (consumerUrl) await consumer(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function run(browser) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });

  const state = () => page.evaluate(() => pcPage.state);
  const waitState = (s, ms = 10000) =>
    page.waitForFunction((want) => pcPage.state === want, { timeout: ms, polling: 20 }, s);
  const row = (r) => page.evaluate((n) => pcPage.rowText(n), r);
  // The tester's four lines: 12 columns from column 34, rows 12 to 15.
  const lines = async () => {
    const out = [];
    for (let r = 12; r <= 15; r++) out.push(words(await row(r)).join(' '));
    return out;
  };
  const waitLines = async (want, ms = 3000) => {
    const until = Date.now() + ms;
    let got;
    for (;;) {
      got = await lines();
      if (want.every((w, i) => w === null || got[i] === w)) return got;
      if (Date.now() > until) throw new Error(`lines ${JSON.stringify(got)}, wanted ${JSON.stringify(want)}`);
      await sleep(15);
    }
  };
  const cell = (c, r) => page.evaluate((a, b) => pcPage.cellCentre(a, b), c, r);
  const moveTo = async (c, r, steps = 1) => {
    const p = await cell(c, r);
    await page.mouse.move(p.x, p.y, { steps });
  };
  const metrics = async () => {
    const m = (await cdp.send('Performance.getMetrics')).metrics;
    return Object.fromEntries(m.map((x) => [x.name, x.value]));
  };
  const statusText = () => page.$eval('#status', (e) => e.textContent);
  // Where the frame the module composed differs from video memory, as "row,column"; empty
  // when they are the same (no pointer, every change in).
  const frameOffVideo = () => page.evaluate(() => {
    const f = pcPage.frame();
    const v = pcPage.video();
    const off = [];
    for (let i = 0; i < 2000; i++) if (f[i] !== (v[2 * i] | (v[2 * i + 1] << 8))) off.push(`${1 + Math.floor(i / 80)},${1 + (i % 80)}`);
    return off.join(' ');
  });
  // Whether the canvas shows video memory (or, with frame true, the frame composed for it,
  // the pointer in): every cell drawn as every other cell holding the same character and
  // attribute, and printable characters drawn differently. Empty when it does, else the
  // first cells that break it.
  const canvasOffVideo = (frame = false) => page.evaluate((frame) => {
    const words = frame ? pcPage.frame() : [];
    if (!frame) {
      const v = pcPage.video();
      for (let i = 0; i < 2000; i++) words.push(v[2 * i] | (v[2 * i + 1] << 8));
    }
    const canvas = document.getElementById('screen');
    const k = pcPage.screenRect().scale;
    const img = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const cw = 8 * k;
    const ch = 16 * k;
    const look = (i) => {
      let h = 2166136261;
      const x0 = (i % 80) * cw;
      const y0 = Math.floor(i / 80) * ch;
      for (let y = y0; y < y0 + ch; y++) {
        for (let x = x0, p = (y * canvas.width + x0) * 4; x < x0 + cw; x++, p += 4) {
          h = Math.imul(h ^ ((img[p] << 16) | (img[p + 1] << 8) | img[p + 2]), 16777619);
        }
      }
      return h >>> 0;
    };
    const first = new Map(); // word -> [cell, look]
    const byLook = new Map(); // look -> word, printable characters only
    const off = [];
    for (let i = 0; i < 2000 && off.length < 5; i++) {
      const word = words[i];
      const l = look(i);
      const at = `${1 + Math.floor(i / 80)},${1 + (i % 80)}`;
      const seen = first.get(word);
      if (seen && seen[1] !== l) off.push(`${at} is not drawn as ${seen[0]}, which holds the same`);
      if (!seen) first.set(word, [at, l]);
      if ((word & 0xff) > 0x20 && (word & 0xff) < 0x7f) {
        const other = byLook.get(l);
        if (other !== undefined && other !== word) off.push(`${at} is drawn as another character`);
        byLook.set(l, word);
      }
    }
    return off.join('; ');
  }, frame);
  // The brightest channel of the canvas as the browser shows it (a screenshot), and the
  // colour just outside its left edge where the focus ring is, as "r,g,b".
  const shown = async () => {
    const r = await page.evaluate(() => pcPage.screenRect());
    const clip = { x: r.left - 8, y: r.top - 8, width: r.width + 16, height: r.height + 16 };
    const png = await page.screenshot({ clip, encoding: 'base64' });
    return page.evaluate((png) => new Promise((done) => {
      const picture = new Image();
      picture.onload = () => {
        const c = document.createElement('canvas');
        c.width = picture.width;
        c.height = picture.height;
        const g = c.getContext('2d');
        g.drawImage(picture, 0, 0);
        const d = g.getImageData(0, 0, c.width, c.height).data;
        let brightest = 0;
        for (let y = 8; y < c.height - 8; y++) {
          for (let x = 8, p = (y * c.width + 8) * 4; x < c.width - 8; x++, p += 4) {
            brightest = Math.max(brightest, d[p], d[p + 1], d[p + 2]);
          }
        }
        const ring = Array.from(g.getImageData(4, c.height >> 1, 1, 1).data.slice(0, 3)).join(',');
        done({ brightest, ring });
      };
      picture.src = `data:image/png;base64,${png}`;
    }), png);
  };

  // ---- Start-up --------------------------------------------------------------------
  const opened = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await check('the page starts the mouse tester and shows its four lines', async () => {
    await waitState('running');
    await page.waitForFunction(() => pcPage.figures().firstFrameMs !== null, { timeout: 5000 });
    await waitLines([null, '1 1', '1 1', 'FALSE FALSE']);
  });
  const startup = await page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    return { first: pcPage.figures().firstFrameMs, load: nav.loadEventEnd, dcl: nav.domContentLoadedEventEnd };
  });
  figures.push(`first frame ${startup.first.toFixed(0)} ms after opening the page, ` +
    `${(startup.first - startup.load).toFixed(0)} ms after its load event ` +
    `(${Date.now() - opened} ms round trip here); goal under 1 s: ${goal(startup.first - startup.load < 1000)}`);

  // ---- The mouse tester --------------------------------------------------------------
  await check('the pointer line follows the mouse from cell to cell', async () => {
    for (const [c, r] of [[10, 5], [1, 1], [40, 12], [66, 25], [3, 20]]) {
      await moveTo(c, r);
      await waitLines([`${c} ${r}`]);
    }
  });

  await check('the pointer is composed onto its cell with the attribute inverted', async () => {
    await moveTo(5, 3);
    await waitLines(['5 3']);
    const f = await page.evaluate(() => pcPage.frame());
    const v = await page.evaluate(() => pcPage.video());
    const i = 2 * 80 + 4;
    const mem = v[2 * i] | (v[2 * i + 1] << 8);
    expect(f[i] === ((mem & 0x77ff) ^ 0x7700), `frame cell ${f[i].toString(16)}, memory ${mem.toString(16)}`);
    expect(v[2 * i + 1] === 0x07, 'video memory holds the pointer');
  });

  await check('a left click records its cell as the last press and release', async () => {
    await moveTo(20, 7);
    await page.mouse.down({ button: 'left' });
    await waitLines(['20 7', '20 7', null, 'TRUE FALSE']);
    await page.mouse.up({ button: 'left' });
    await waitLines(['20 7', '20 7', '20 7', 'FALSE FALSE']);
  });

  await check('the left button held while the mouse moves, released elsewhere', async () => {
    await moveTo(30, 8);
    await page.mouse.down({ button: 'left' });
    await moveTo(35, 9, 5);
    await waitLines(['35 9', '30 8', '20 7', 'TRUE FALSE']);
    await page.mouse.up({ button: 'left' });
    await waitLines(['35 9', '30 8', '35 9', 'FALSE FALSE']);
  });

  await check('the right button held shows TRUE on the right; the middle one changes no line', async () => {
    await moveTo(12, 4);
    await page.mouse.down({ button: 'right' });
    await waitLines(['12 4', '30 8', '35 9', 'FALSE TRUE']);
    await page.mouse.up({ button: 'right' });
    await waitLines(['12 4', '30 8', '35 9', 'FALSE FALSE']);
    await page.mouse.down({ button: 'middle' });
    await page.mouse.up({ button: 'middle' });
    await sleep(50);
    await waitLines(['12 4', '30 8', '35 9', 'FALSE FALSE']);
    expect(await state() === 'running', 'the tester ended');
  });

  await check('the pointer stops at column 66', async () => {
    await moveTo(75, 10);
    await waitLines(['66 10']);
    await moveTo(80, 25);
    await waitLines(['66 25']);
  });

  await check('leaving the screen leaves the pointer at the edge it crossed', async () => {
    const r = await page.evaluate(() => pcPage.screenRect());
    await moveTo(40, 10);
    await waitLines(['40 10']);
    await page.mouse.move((await cell(40, 10)).x, r.top + r.height + 30, { steps: 4 });
    await waitLines(['40 25']);
    await moveTo(2, 2);
    await page.mouse.move(r.left - 5, r.top + r.height / 3, { steps: 3 });
    await waitLines(['1 9']);
  });

  // ---- Figures while idle and while the mouse moves ------------------------------------
  await moveTo(20, 10);
  await waitLines(['20 10']);
  await sleep(1000);
  {
    const framesBefore = await page.evaluate(() => pcPage.figures().frames);
    const a = await metrics();
    await sleep(5000);
    const b = await metrics();
    const framesIdle = (await page.evaluate(() => pcPage.figures().frames)) - framesBefore;
    await check('an idle tester draws no frame', async () => {
      expect(framesIdle === 0, `${framesIdle} frames drawn in 5 s with nothing changing`);
    });
    const span = b.Timestamp - a.Timestamp;
    const task = (b.TaskDuration - a.TaskDuration) / span;
    const script = (b.ScriptDuration - a.ScriptDuration) / span;
    figures.push(`idle tester: ${(100 * task).toFixed(2)} % of a core busy (script ${(100 * script).toFixed(2)} %) ` +
      `over ${span.toFixed(1)} s; goal under 1 %: ${goal(task < 0.01)}`);
  }
  {
    await page.evaluate(() => pcPage.figures()); // latencies from here on
    const before = (await page.evaluate(() => pcPage.figures().latencies.length));
    const points = [];
    for (let n = 0; n < 400; n++) points.push(await cell(5 + (n % 60), 3 + (Math.floor(n / 60) % 20)));
    const { n, task, script, span } = await movesCost(page, cdp, points);
    figures.push(`mouse moving (${n} moves to a new cell in ${span.toFixed(1)} s): ${(100 * task).toFixed(1)} % of a core (script ${(100 * script).toFixed(1)} %)`);
    // The same moves over an empty page: what the protocol's input and the browser cost alone.
    const blank = await browser.newPage();
    await blank.goto('data:text/html,<body style="margin:0;background:black"></body>');
    const blankCdp = await blank.createCDPSession();
    await blankCdp.send('Performance.enable', { timeDomain: 'timeTicks' });
    const empty = await movesCost(blank, blankCdp, points);
    await blank.close();
    await page.bringToFront();
    figures.push(`the same moves over an empty page: ${(100 * empty.task).toFixed(1)} % of a core (script ${(100 * empty.script).toFixed(1)} %)`);
    const lat = (await page.evaluate(() => pcPage.figures().latencies)).slice(before).sort((x, y) => x - y);
    const own = (await page.evaluate(() => pcPage.figures().handled)).slice(before).sort((x, y) => x - y);
    const frame = await page.evaluate(() => new Promise((done) => {
      const t = [];
      const step = (now) => { t.push(now); if (t.length < 31) requestAnimationFrame(step); else done((t[30] - t[0]) / 30); };
      requestAnimationFrame(step);
    }));
    const q = (p) => lat[Math.min(lat.length - 1, Math.floor(p * lat.length))];
    if (!lat.length) lat.push(NaN);
    figures.push(`pointer move to frame drawn: median ${q(0.5).toFixed(1)} ms, 95th percentile ${q(0.95).toFixed(1)} ms, ` +
      `max ${lat[lat.length - 1].toFixed(1)} ms over ${lat.length} moves; an animation frame is ${frame.toFixed(1)} ms`);
    if (own.length) {
      figures.push(`of which from the page's handler on: median ${own[own.length >> 1].toFixed(1)} ms, ` +
        `95th percentile ${own[Math.floor(0.95 * own.length)].toFixed(1)} ms`);
    }
    // Chromium hands pointer moves to the page at the start of a frame; the page must draw
    // them in that same frame.
    const ownP95 = own.length ? own[Math.floor(0.95 * own.length)] : NaN;
    figures.push(`goal of a move drawn within one animation frame: ${goal(ownP95 < frame && q(0.5) < frame)} ` +
      `(drawn in the frame the browser delivered it in, 95 % of moves; from its time stamp under a frame, median)`);
    await check('every move to another cell reaches a drawn frame', async () => {
      expect(lat.length >= n * 0.9, `only ${lat.length} of ${n} moves were drawn`);
    });
  }

  await check('the screen scales to the window in whole pixels, keeping its aspect, and the pointer with it', async () => {
    for (const [w, h, whole] of [[900, 600, 1], [500, 420, 0], [1296, 900, 2]]) {
      await page.setViewport({ width: w, height: h });
      await sleep(100);
      const r = await page.evaluate(() => pcPage.screenRect());
      expect(Math.abs(r.width / r.height - 1.6) < 0.01, `${r.width} x ${r.height} at ${w} x ${h}`);
      if (whole) expect(r.width === 640 * whole && r.scale === whole, `${r.width} wide, scale ${r.scale} at ${w} x ${h}`);
      else expect(r.width < 640, `${r.width} wide at ${w} x ${h}`);
      for (const [c, rr] of [[7, 3], [50, 20]]) {
        await moveTo(c, rr);
        await waitLines([`${c} ${rr}`]);
      }
    }
  });

  await check('a change of the device pixel ratio alone refits the screen to the new density', async () => {
    const at = (dpr) => cdp.send('Emulation.setDeviceMetricsOverride',
      { width: 1296, height: 900, deviceScaleFactor: dpr, mobile: false });
    const before = await page.evaluate(() => pcPage.screenRect());
    try {
    for (const [dpr, scale] of [[2, 2 * before.scale], [1, before.scale]]) {
      // The emulated change announces itself neither by a resize nor by a media query: the
      // page sees it by the next frame it draws at the latest.
      await at(dpr);
      for (const [c, rr] of [[8, 4], [60, 21]]) {
        await moveTo(c, rr);
        await waitLines([`${c} ${rr}`]);
      }
      const r = await page.evaluate(() => pcPage.screenRect());
      const pixels = await page.evaluate(() => document.getElementById('screen').width);
      expect(r.scale === scale && pixels === 640 * scale,
        `scale ${r.scale}, ${pixels} canvas pixels wide at a ratio of ${dpr}; wanted ${scale}, ${640 * scale}`);
      expect(Math.abs(r.width - before.width) < 0.5, `${r.width} CSS pixels wide at a ratio of ${dpr}, ${before.width} before`);
      // Drawn afresh at the new resolution.
      const off = await canvasOffVideo(true);
      expect(off === '', `the canvas at a ratio of ${dpr}: ${off}`);
    }
    } finally {
      await page.setViewport({ width: 1296, height: 900 });
    }
  });

  await moveTo(24, 6);
  await waitLines(['24 6']);
  if (screenshot) await page.screenshot({ path: screenshot });

  await check('a key ends the tester with exit code 0, the screen kept', async () => {
    await page.keyboard.press('a');
    await waitState('ended');
    expect(await page.evaluate(() => pcPage.exitCode) === 0, 'exit code');
    const got = await lines();
    expect(got[0] === '24 6', `screen after the end: ${JSON.stringify(got)}`);
    const text = await page.$eval('#status', (e) => e.textContent);
    expect(/exit code 0/.test(text), `status "${text}"`);
    const frameOff = await frameOffVideo();
    expect(frameOff === '', `the kept frame differs from video memory (the pointer?) at ${frameOff}`);
    const canvasOff = await canvasOffVideo();
    expect(canvasOff === '', `the canvas after the end: ${canvasOff}`);
  });

  await check('start again runs the tester afresh; both buttons end it, its last screen kept', async () => {
    await page.click('#restart');
    await waitState('running');
    await moveTo(9, 9);
    await waitLines(['9 9', '1 1', '1 1', 'FALSE FALSE']);
    const running = await shown();
    await page.mouse.down({ button: 'left' });
    await page.mouse.down({ button: 'right' });
    await waitState('ended');
    await page.mouse.up({ button: 'right' });
    await page.mouse.up({ button: 'left' });
    expect(await page.evaluate(() => pcPage.exitCode) === 0, 'exit code');
    await sleep(100);
    const got = await lines();
    expect(got[3] === 'TRUE TRUE', `video memory after the end: ${JSON.stringify(got)}`);
    const frameOff = await frameOffVideo();
    expect(frameOff === '', `the kept frame differs from video memory at ${frameOff}`);
    const canvasOff = await canvasOffVideo();
    expect(canvasOff === '', `the canvas after the end: ${canvasOff}`);
    // At rest: shown dimmed, so that nobody types at it.
    const ended = await shown();
    expect(running.brightest >= 0xaa && ended.brightest <= running.brightest * 0.6,
      `brightest channel ${running.brightest} running, ${ended.brightest} ended`);
  });

  await check('the right button and then the left end the tester, its last screen kept', async () => {
    await page.click('#restart');
    await waitState('running');
    await moveTo(11, 13);
    await waitLines(['11 13', '1 1', '1 1', 'FALSE FALSE']);
    await page.mouse.down({ button: 'right' });
    await page.mouse.down({ button: 'left' });
    await waitState('ended');
    await page.mouse.up({ button: 'left' });
    await page.mouse.up({ button: 'right' });
    await sleep(100);
    const got = await lines();
    expect(got[1] === '11 13' && got[3] === 'TRUE TRUE', `video memory after the end: ${JSON.stringify(got)}`);
    const frameOff = await frameOffVideo();
    expect(frameOff === '', `the kept frame differs from video memory at ${frameOff}`);
    const canvasOff = await canvasOffVideo();
    expect(canvasOff === '', `the canvas after the end: ${canvasOff}`);
  });

  await check('the screen shows whether it has the keys, and the status line how to give them back', async () => {
    await page.click('#restart');
    await waitState('running');
    await page.waitForFunction(() => document.activeElement === document.getElementById('screen'), { timeout: 3000 });
    const focused = await shown();
    expect(/A key, or both buttons together, ends it/.test(await statusText()), `status "${await statusText()}"`);
    // A click on the page's background takes the keys from the PC.
    const h = await page.$eval('h1', (e) => { const r = e.getBoundingClientRect(); return { x: r.left + 5, y: r.top + r.height / 2 }; });
    await page.mouse.click(h.x, h.y);
    await page.waitForFunction(() => document.activeElement !== document.getElementById('screen'), { timeout: 3000 });
    const text = await statusText();
    expect(/does not have the keys/.test(text) && /click the screen/.test(text), `status "${text}"`);
    expect(!/ends it/.test(text), `status "${text}" still tells of a key ending it`);
    const blurred = await shown();
    expect(blurred.ring !== focused.ring, `the ring beside the screen is ${focused.ring} with the keys and ${blurred.ring} without`);
    await page.keyboard.press('x');
    await sleep(300);
    expect(await state() === 'running', 'a key reached the PC without the focus');
    // A click on the screen gives them back.
    await moveTo(30, 20);
    await page.mouse.down();
    await page.mouse.up();
    await waitLines(['30 20', '30 20', '30 20', 'FALSE FALSE']);
    expect(/A key, or both buttons together, ends it/.test(await statusText()), `status "${await statusText()}"`);
    expect((await shown()).ring === focused.ring, 'the ring after the click');
    await page.keyboard.press('x');
    await waitState('ended');
  });

  // Whether the single-line frame with corners at cells (X1, Y1) and (X2, Y2) is drawn on
  // the canvas as one unbroken outline of colour Rgb: its lines run along unit column 3 and
  // unit row 7 of the cells' 8 x 16 units. Empty when it is, else where it breaks.
  const outlineUnbroken = (x1, y1, x2, y2, rgb) =>
    page.evaluate((x1, y1, x2, y2, rgb) => {
      const canvas = document.getElementById('screen');
      const k = pcPage.screenRect().scale;
      const g = canvas.getContext('2d');
      const px = (c) => (c - 1) * 8 * k + 3 * k + (k >> 1); // the vertical line's middle
      const py = (r) => (r - 1) * 16 * k + 7 * k + (k >> 1); // the horizontal line's middle
      const lit = (x, y) => {
        const d = g.getImageData(x, y, 1, 1).data;
        return d[0] === rgb[0] && d[1] === rgb[1] && d[2] === rgb[2];
      };
      for (let x = px(x1); x <= px(x2); x++) {
        if (!lit(x, py(y1))) return `top broken at pixel ${x}`;
        if (!lit(x, py(y2))) return `bottom broken at pixel ${x}`;
      }
      for (let y = py(y1); y <= py(y2); y++) {
        if (!lit(px(x1), y)) return `left broken at pixel ${y}`;
        if (!lit(px(x2), y)) return `right broken at pixel ${y}`;
      }
      // Nothing beyond the corners: the lines end where they turn.
      if (lit(px(x1) - k, py(y1)) || lit(px(x1), py(y1) - k)) return 'the top left corner overshoots';
      return '';
    }, x1, y1, x2, y2, rgb);

  // ---- The screen tour -------------------------------------------------------------------
  await check('the screen tour runs through its scenes to its end, its frame drawn with joined lines', async () => {
    await page.click('[data-program=screendemo]');
    await waitState('running');
    let sawEnd = false;
    let frameJoined = 'not looked at';
    const until = Date.now() + 60000;
    // A key once a scene has stopped moving (a key typed during one is kept for after it):
    // the screen unchanged for longer than the longest pause inside a scene (320 ms).
    let scenes = 0;
    let before = null;
    while ((await state()) === 'running') {
      expect(Date.now() < until, 'the tour did not end within a minute');
      await sleep(600);
      const now = JSON.stringify(await page.evaluate(() => pcPage.video()));
      if (now !== before) {
        before = now;
        continue;
      }
      let text = '';
      for (let r = 1; r <= 25; r++) text += await row(r);
      if (text.includes('That was all')) sawEnd = true;
      if (scenes === 0) frameJoined = await outlineUnbroken(10, 4, 71, 16, [0x55, 0xff, 0xff]);
      scenes++;
      await page.keyboard.press('Space');
      before = null;
    }
    figures.push(`screen tour: ended after ${scenes} keys`);
    expect(sawEnd, 'the last scene never showed');
    expect(frameJoined === '', `the first scene's frame: ${frameJoined}`);
    expect(await page.evaluate(() => pcPage.exitCode) === 0, 'exit code');
  });

  // ---- The text viewer -----------------------------------------------------------------
  // The text columns of a row, without the scroll bar in column 80.
  const text = async (r) => (await row(r)).slice(0, 79).trim();
  const viewerTop = () => text(2);
  const waitTop = async (want, ms = 3000) => {
    const until = Date.now() + ms;
    for (;;) {
      const got = await viewerTop();
      if (got === want) return;
      if (Date.now() > until) throw new Error(`top line "${got}", wanted "${want}"`);
      await sleep(15);
    }
  };
  await check('the viewer shows a file handed to it, sorted, and scrolls with its keys and its scroll bar', async () => {
    const file = path.join(os.tmpdir(), `pc-web-test-${process.pid}.txt`);
    // A hundred lines in an order of their own: 37 is prime to 100.
    const lines = [];
    for (let i = 0; i < 100; i++) lines.push(`line ${String((i * 37) % 100).padStart(3, '0')}`);
    fs.writeFileSync(file, lines.join('\n') + '\n');
    try {
      const input = await page.$('#file');
      await input.uploadFile(file);
      await page.waitForFunction(() => pcPage.program === 'textviewer' && pcPage.state === 'running', { timeout: 10000 });
      await waitTop('line 000');
      for (let r = 2; r <= 24; r++) expect((await text(r)) === `line ${String(r - 2).padStart(3, '0')}`, `row ${r}`);
      expect((await row(1)).includes(`${path.basename(file)} - 100 lines, sorted`), `title "${await row(1)}"`);
      // Home and End scroll sideways; with Ctrl they go to the first and last lines.
      for (const [key, top, ctrl] of [['ArrowDown', 'line 001'], ['PageDown', 'line 024'], ['End', 'line 077', true],
        ['ArrowUp', 'line 076'], ['PageUp', 'line 053'], ['Home', 'line 000', true]]) {
        if (ctrl) await page.keyboard.down('Control');
        await page.keyboard.press(key);
        if (ctrl) await page.keyboard.up('Control');
        await waitTop(top);
      }
      // The scroll bar's down arrow, in the last column of row 24, then its up arrow.
      await moveTo(80, 24);
      await page.mouse.down();
      await page.mouse.up();
      await waitTop('line 001');
      await moveTo(80, 2);
      await page.mouse.down();
      await page.mouse.up();
      await waitTop('line 000');
      await page.keyboard.press('Escape');
      await waitState('ended');
      expect(await page.evaluate(() => pcPage.exitCode) === 0, 'exit code');
    } finally {
      fs.rmSync(file, { force: true });
    }
  });

  await check('the viewer takes a file dropped on the page', async () => {
    await page.evaluate(() => {
      const dt = new DataTransfer();
      dt.items.add(new File(['plum\ncherry\n'], 'dropped.txt', { type: 'text/plain' }));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    });
    await page.waitForFunction(() => pcPage.program === 'textviewer' && pcPage.state === 'running', { timeout: 10000 });
    await waitTop('cherry');
    expect((await text(3)) === 'plum', 'the second line');
    expect((await row(1)).includes('dropped.txt - 2 lines'), `title "${await row(1)}"`);
    await page.keyboard.press('Escape');
    await waitState('ended');
  });

  // ---- The same file as on the headless machine (tests/platform/web/same-file.cjs) ---------------
  await require('./same-file.cjs').sameFileCheck({ page, check, expect, row, waitState });
  // ---- End of the same file ------------------------------------------------------------

  await check('no script error on the page', async () => {
    expect(problems.length === 0, problems.join('; '));
  });
}

// The page of a program of its own, made by toolbox_add_program from the installed toolbox.
async function consumer(browser) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  const row = (r) => page.evaluate((n) => pcPage.rowText(n), r);
  const waitRow = async (r, pattern, ms = 5000) => {
    const until = Date.now() + ms;
    for (;;) {
      const got = await row(r);
      if (pattern.test(got)) return got;
      if (Date.now() > until) throw new Error(`row ${r} is '${got.trim()}', wanted ${pattern}`);
      await sleep(15);
    }
  };
  await page.goto(consumerUrl, { waitUntil: 'load' });
  await check("the consumer's page, titled with its program's name, starts it", async () => {
    await page.waitForFunction(() => pcPage.state === 'running' && pcPage.figures().firstFrameMs !== null,
      { timeout: 10000, polling: 20 });
    const title = await page.title();
    expect(title === 'hello', `title '${title}'`);
    await waitRow(10, /Hello from a program of your own\./);
    await waitRow(12, /Click a cell; a key ends it\./);
  });
  const startup = await page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    return { first: pcPage.figures().firstFrameMs, load: nav.loadEventEnd };
  });
  if (startup.first !== null) {
    figures.push(`consumer's page: first frame ${startup.first.toFixed(0)} ms after opening it, ` +
      `${(startup.first - startup.load).toFixed(0)} ms after its load event; goal under 1 s: ` +
      `${goal(startup.first - startup.load < 1000)}`);
  }
  await check("a click on the consumer's screen shows its cell, read from video memory", async () => {
    const p = await page.evaluate(() => pcPage.cellCentre(31, 13));
    await page.mouse.click(p.x, p.y);
    await waitRow(12, /Last click: column 31, row 13/);
  });
  await check("a key ends the consumer's program with exit code 0", async () => {
    await page.keyboard.press('q');
    await page.waitForFunction(() => pcPage.state === 'ended', { timeout: 5000, polling: 20 });
    const code = await page.evaluate(() => pcPage.exitCode);
    expect(code === 0, `exit code ${code}`);
  });
  await check("no script error on the consumer's page", async () => {
    expect(problems.length === 0, problems.join('; '));
  });
  await page.close();
}

// The files under dir, each by its path from dir, in folders too (a program's module).
function filesUnder(dir, within = '') {
  const found = [];
  for (const f of fs.readdirSync(path.join(dir, within), { withFileTypes: true })
    .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0))) {
    const name = within ? `${within}/${f.name}` : f.name;
    if (f.isDirectory()) found.push(...filesUnder(dir, name));
    else found.push(name);
  }
  return found;
}

function sizes(dir = buildDir, label = 'built files') {
  let raw = 0;
  let gz = 0;
  const each = [];
  // What a visit to each program loads: the page's own files and that program's module.
  const shared = { raw: 0, gz: 0 };
  const modules = new Map();
  for (const f of filesUnder(dir)) {
    const b = fs.readFileSync(path.join(dir, f));
    const z = zlib.gzipSync(b, { level: 9 }).length;
    raw += b.length;
    gz += z;
    each.push(`${f} ${b.length} (${z})`);
    const slash = f.indexOf('/');
    if (slash < 0) {
      shared.raw += b.length;
      shared.gz += z;
    } else {
      const m = modules.get(f.slice(0, slash)) ?? { raw: 0, gz: 0 };
      m.raw += b.length;
      m.gz += z;
      modules.set(f.slice(0, slash), m);
    }
  }
  figures.push(`${label}: ${raw} bytes, ${gz} gzip -9 [${each.join(', ')}]; goal under 1 MB compressed: ${goal(gz < 1000000)}`);
  if (modules.size) {
    const visits = [...modules].map(([m, n]) => `${m} ${shared.raw + n.raw} (${shared.gz + n.gz})`);
    figures.push(`${label}, what a visit to one program loads: ${visits.join(', ')} bytes (gzip -9)`);
  }
}

(async () => {
  sizes();
  if (consumerDir) sizes(consumerDir, "consumer's page");
  try {
    await main();
  } catch (e) {
    results.push(['the browser ran', e]);
    console.log(`not ok - the browser ran: ${e.stack || e}`);
  }
  for (const f of figures) console.log(`figure: ${f}`);
  const failed = results.filter((r) => r[1]).length;
  console.log(`web: ${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
