// The page around the emulated PC: starts a program in a fresh WebAssembly module, draws
// the frames the module composes, hands it the pointer and the keys, and shows how the
// program ended. window.pcPage is its face for scripts (the browser test): it reads
// video memory and the figures, and changes nothing on the PC. A page names its programs in
// a script element of type application/json with the id "programs": {"programs": [...],
// "titles": {...}, "endings": {...}, "modules": {...}}. A page of one program (as
// toolbox_add_program makes it) loads its module (pc.js, pc.wasm) beside it; "modules" names
// for each program the folder of a module of its own, which the page loads when the
// program is first chosen.
'use strict';

(() => {
  const Columns = 80;
  const Rows = 25;
  const Given = JSON.parse(document.getElementById('programs')?.textContent || 'null');
  const Programs = Given?.programs ?? ['mousetest', 'screendemo', 'textviewer'];
  const Titles = Given?.titles ??
    { mousetest: 'Mouse tester', screendemo: 'Screen tour', textviewer: 'Text viewer' };
  // What the status line says ends a program; 'Escape ends it.' where it names none.
  const Endings = Given?.endings ?? { mousetest: 'A key, or both buttons together, ends it.' };
  // Each program's folder of its own module, where the page has them; else one module beside
  // the page (its pc.js loaded by the page itself) holds them.
  const Modules = Given?.modules ?? null;
  // The program that shows a file picked or dropped on the page, where the page has one.
  const Viewer = Programs.includes('textviewer') ? 'textviewer' : null;
  // The colour adapter's sixteen colours.
  const Palette = [
    '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
    '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
  ];
  // Characters blink, and the cursor, with the PC's rhythm: about 267 ms on, 267 off.
  const BlinkPeriod = 267;

  const canvas = document.getElementById('screen');
  const status = document.getElementById('status');
  const ctx = canvas.getContext('2d', { alpha: false });

  // Where a program's module is: its folder, with the slash, or '' for the page's own.
  const folder = (program) => (Modules ? `${Modules[program]}/` : '');
  // A module compiled once for every run of its program; each run instantiates it afresh.
  const compiled = new Map();
  const compile = (program) => {
    const wasm = `${folder(program)}pc.wasm`;
    if (!compiled.has(wasm)) {
      compiled.set(wasm, WebAssembly.compileStreaming
        ? WebAssembly.compileStreaming(fetch(wasm))
        : fetch(wasm).then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));
    }
    return compiled.get(wasm);
  };
  // The function that makes a run's module (pc.js's createPc), its script loaded once. Every
  // module's script names its function createPc, so each is taken as soon as its script has
  // run, before another can.
  const factories = new Map();
  const factory = (program) => {
    const dir = folder(program);
    if (!dir) return Promise.resolve(createPc);
    if (!factories.has(dir)) {
      factories.set(dir, new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = `${dir}pc.js`;
        script.onload = () => resolve(window.createPc);
        script.onerror = () => reject(new Error(`${dir}pc.js could not be loaded`));
        document.head.appendChild(script);
      }));
    }
    return factories.get(dir);
  };

  // ---- Drawing ---------------------------------------------------------------------

  const view = {
    ratio: 1, // the device pixel ratio the canvas was fitted at
    scale: 1, // device pixels to a unit of the 8 x 16 cell
    cw: 8,
    ch: 16,
    mask: null,
    tinted: new Array(16).fill(null),
    codes: null, // the code page in Unicode, from the module
    drawn: new Int32Array(Columns * Rows).fill(-1),
    cursor: null, // [row, column] drawn
    blinkOn: true,
    blinkTimer: 0,
    blinkChanged: false,
  };

  // The largest whole scale at which 640 x 400 units fit the room the window gives.
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    view.ratio = dpr;
    const room = document.getElementById('room');
    const pad = parseFloat(getComputedStyle(room).paddingLeft) + parseFloat(getComputedStyle(room).paddingRight);
    const w = Math.max(1, room.clientWidth - pad);
    const h = Math.max(1, window.innerHeight - room.getBoundingClientRect().top - 8);
    const whole = Math.floor(Math.min((w * dpr) / 640, (h * dpr) / 400));
    const scale = Math.max(1, whole);
    // Below a whole scale the canvas is drawn at 1 and shrunk, keeping the aspect.
    const css = whole >= 1 ? scale / dpr : Math.min(w / 640, h / 400);
    canvas.style.width = `${640 * css}px`;
    canvas.style.height = `${400 * css}px`;
    if (scale !== view.scale || canvas.width !== 640 * scale) {
      view.scale = scale;
      view.cw = 8 * scale;
      view.ch = 16 * scale;
      canvas.width = 640 * scale;
      canvas.height = 400 * scale;
      view.mask = null;
      view.tinted.fill(null);
      view.drawn.fill(-1);
      view.cursor = null;
    }
  }

  function tinted(fg) {
    if (!view.mask) view.mask = PcGlyphs.mask(view.scale, view.codes);
    if (!view.tinted[fg]) {
      const c = document.createElement('canvas');
      c.width = view.mask.width;
      c.height = view.mask.height;
      const g = c.getContext('2d');
      g.drawImage(view.mask, 0, 0);
      g.globalCompositeOperation = 'source-in';
      g.fillStyle = Palette[fg];
      g.fillRect(0, 0, c.width, c.height);
      view.tinted[fg] = c;
    }
    return view.tinted[fg];
  }

  function drawCell(i, word) {
    const { cw, ch } = view;
    const x = (i % Columns) * cw;
    const y = Math.floor(i / Columns) * ch;
    const code = word & 0xff;
    const attr = word >> 8;
    const bg = (attr >> 4) & 7;
    const fg = attr & 15;
    ctx.fillStyle = Palette[bg];
    ctx.fillRect(x, y, cw, ch);
    const hidden = attr & 0x80 && !view.blinkOn;
    if (!hidden && fg !== bg && code !== 0 && code !== 0x20 && code !== 0xff) {
      ctx.drawImage(tinted(fg), (code % 16) * cw, Math.floor(code / 16) * ch, cw, ch, x, y, cw, ch);
    }
  }

  // The cursor's scan lines, from the CGA's 8 a cell to this cell's 16 units.
  function drawCursor(row, col, shape, word) {
    const start = (shape >> 8) & 0x1f;
    const end = shape & 0x1f;
    if (start > end || start > 7) return;
    const { cw, ch, scale } = view;
    ctx.fillStyle = Palette[(word >> 8) & 15];
    ctx.fillRect(col * cw, row * ch + start * 2 * scale, cw, (Math.min(end, 7) - start + 1) * 2 * scale);
  }

  // ---- One run of a program --------------------------------------------------------

  let run = null; // the current Run
  let lastChoice = { program: Programs[0], file: null };
  // The figures: when the first frame was drawn; per pointer move that changed the screen,
  // the time from its event (as the browser stamped it) and from its handler to the end of
  // drawing the frame that shows it; frames drawn.
  const figures = { firstFrameMs: null, latencies: [], handled: [], frames: 0, marks: {} };
  // The first time each step of starting was reached, for the start-up figure.
  const mark = (name) => { figures.marks[name] ??= performance.now(); };
  // [input serial, event's time stamp, time its handler ran] of moves awaiting their frame.
  const pending = [];

  class Run {
    constructor(program, file) {
      this.program = program;
      this.file = file;
      this.dead = false;
      this.resume = null;
      this.timer = 0;
      this.framePtr = 0;
      this.videoPtr = 0;
      this.drawPending = false;
      this.state = 'loading';
      this.exitCode = null;
      this.errors = [];
      this.channel = new MessageChannel();
      this.channel.port1.onmessage = () => this.wakeUp();
      this.osc = null;
    }

    async start() {
      const [module, createModule] = await Promise.all([compile(this.program), factory(this.program)]);
      mark('compiled');
      if (this.dead) return;
      const self = this;
      this.module = await createModule({
        pc: this,
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
          return {};
        },
        print: (t) => console.log(t),
        printErr: (t) => {
          self.errors.push(t);
          console.warn(t);
        },
        // exit() and a run-time error's _Exit end the program here.
        quit: (code, toThrow) => {
          self.exited(code);
          throw toThrow;
        },
      });
      mark('instantiated');
      if (this.dead) return;
      const M = this.module;
      let path = '';
      let name = '';
      if (this.file) {
        name = this.file.name;
        path = '/files/' + name.replace(/[\/\0]/g, '_');
        M.FS.mkdir('/files');
        M.FS.writeFile(path, this.file.bytes);
      }
      const arg = (s) => {
        const n = new TextEncoder().encode(s).length + 1;
        const p = M._malloc(n);
        M.stringToUTF8(s, p, n);
        return p;
      };
      this.state = 'running';
      showStatus();
      try {
        M._web_run(Programs.indexOf(this.program), arg(path), arg(name));
      } catch (e) {
        if (!isExit(e)) throw e;
      }
    }

    // ---- Called by the module --------------------------------------------------
    started(framePtr, videoPtr, codesPtr) {
      this.framePtr = framePtr;
      this.videoPtr = videoPtr;
      view.codes = Array.from(this.module.HEAPU32.subarray(codesPtr >> 2, (codesPtr >> 2) + 256));
      view.drawn.fill(-1);
    }

    present() {
      mark('present');
      if (this.drawPending || this.dead) return;
      this.drawPending = true;
      requestAnimationFrame(() => this.draw());
    }

    wait(ms) {
      if (this.dead) return new Promise(() => {});
      return new Promise((resolve) => {
        this.resume = resolve;
        if (ms <= 0) this.channel.port2.postMessage(0);
        else this.timer = setTimeout(() => this.wakeUp(), ms);
      });
    }

    exited(code) {
      if (this.state === 'ended') return;
      this.state = 'ended';
      this.exitCode = code;
      this.tone(0);
      // The screen stays as the program left it, drawn once more.
      this.present();
      showStatus();
    }

    problem(text) {
      this.errors.push(text);
    }

    tone(hz) {
      if (this.osc) {
        this.osc.stop();
        this.osc = null;
      }
      if (hz <= 0 || this.dead) return;
      try {
        audio ??= new AudioContext();
        const osc = audio.createOscillator();
        const gain = audio.createGain();
        osc.type = 'square';
        osc.frequency.value = hz;
        gain.gain.value = 0.04;
        osc.connect(gain).connect(audio.destination);
        osc.start();
        this.osc = osc;
      } catch (e) {
        // No sound where the page may not play any.
      }
    }

    // ---- The page's side -------------------------------------------------------
    wakeUp() {
      clearTimeout(this.timer);
      const r = this.resume;
      this.resume = null;
      if (r) r();
    }

    kill() {
      this.dead = true;
      this.tone(0);
      clearTimeout(this.timer);
      this.resume = null; // the module stays suspended and goes with its last reference
    }

    frameView() {
      const M = this.module;
      const p = this.framePtr;
      const ints = M.HEAP32.subarray((p + 4000) >> 2, ((p + 4000) >> 2) + 7);
      return {
        cells: M.HEAPU16.subarray(p >> 1, (p >> 1) + Columns * Rows),
        cursorVisible: ints[0] !== 0,
        cursorRow: ints[1],
        cursorColumn: ints[2],
        cursorShape: ints[3],
        inputSerial: ints[4] >>> 0,
        serial: ints[5] >>> 0,
        delivered: ints[6] >>> 0,
      };
    }

    delivered() {
      return this.framePtr ? this.frameView().delivered : 0;
    }

    draw() {
      mark('draw');
      this.drawPending = false;
      if (this.dead || !this.framePtr) return;
      // A ratio that changed unannounced (no resize, no media query change) is seen here.
      if ((window.devicePixelRatio || 1) !== view.ratio) {
        fit();
        watchRatio();
      }
      // An ended program's screen is at rest: blinking characters shown, not blinking.
      if (this.state !== 'running' && !view.blinkOn) {
        view.blinkOn = true;
        view.blinkChanged = true;
      }
      const f = this.frameView();
      let blinking = false;
      for (let i = 0; i < f.cells.length; i++) {
        const w = f.cells[i];
        if (w & 0x8000) blinking = true;
        if (w !== view.drawn[i] || (w & 0x8000 && view.blinkChanged)) {
          drawCell(i, w);
          view.drawn[i] = w;
        }
      }
      // The cursor: off the cell it was on, onto its own when visible and in its phase.
      if (view.cursor) {
        const [r, c] = view.cursor;
        drawCell(r * Columns + c, f.cells[r * Columns + c]);
        view.cursor = null;
      }
      const cursorShown = f.cursorVisible && this.state === 'running';
      if (cursorShown && view.blinkOn) {
        const i = f.cursorRow * Columns + f.cursorColumn;
        drawCursor(f.cursorRow, f.cursorColumn, f.cursorShape, f.cells[i]);
        view.cursor = [f.cursorRow, f.cursorColumn];
        view.drawn[i] = -1;
      }
      view.blinkChanged = false;
      setBlinking(this.state === 'running' && (blinking || cursorShown));
      const now = performance.now();
      figures.frames++;
      if (figures.firstFrameMs === null) figures.firstFrameMs = now;
      mark('drawn');
      while (pending.length && pending[0][0] <= f.inputSerial) {
        const [, stamp, handled] = pending.shift();
        figures.latencies.push(now - stamp);
        figures.handled.push(now - handled);
      }
    }
  }

  let audio = null;

  // A program's end by exit() or a run-time error unwinds its module with this; quit has
  // told the page already.
  const isExit = (e) => e && e.name === 'ExitStatus';
  window.addEventListener('unhandledrejection', (e) => {
    if (isExit(e.reason)) e.preventDefault();
  });

  // The blink timer runs only while something on the screen blinks.
  function setBlinking(on) {
    if (on && !view.blinkTimer) {
      view.blinkTimer = setInterval(() => {
        view.blinkOn = !view.blinkOn;
        view.blinkChanged = true;
        if (run) run.present();
      }, BlinkPeriod);
    } else if (!on && view.blinkTimer) {
      clearInterval(view.blinkTimer);
      view.blinkTimer = 0;
      view.blinkOn = true;
    }
  }

  const keysReachPc = () => document.activeElement === canvas && document.hasFocus();

  function showStatus() {
    if (!run) return;
    const title = Titles[run.program] + (run.file ? ` (${run.file.name})` : '');
    if (run.state === 'ended') {
      const err = run.errors.length ? ` ${run.errors.join(' ')}.` : '';
      status.textContent = `${title} ended with exit code ${run.exitCode}.${err}`;
      document.body.dataset.state = 'ended';
    } else if (run.state === 'running' && !keysReachPc()) {
      status.textContent = `${title} is running, but its screen does not have the keys: ` +
        'click the screen to give them back.';
      document.body.dataset.state = run.state;
    } else {
      status.textContent = `${title} is running. ${Endings[run.program] ?? 'Escape ends it.'}`;
      document.body.dataset.state = run.state;
    }
    document.getElementById('restart').disabled = run.state !== 'ended';
  }

  function start(program, file) {
    if (program === Viewer && !file) {
      document.getElementById('file').click();
      return;
    }
    if (run) run.kill();
    lastChoice = { program, file };
    figures.latencies.length = 0;
    figures.handled.length = 0;
    pending.length = 0;
    run = new Run(program, file);
    showStatus();
    run.start().catch((e) => {
      run.errors.push(String(e));
      run.state = 'ended';
      showStatus();
    });
    canvas.focus();
  }

  async function startViewer(f) {
    if (!f || !Viewer) return;
    const bytes = new Uint8Array(await f.arrayBuffer());
    start(Viewer, { name: f.name, bytes });
  }

  // ---- Input -----------------------------------------------------------------------

  const Kind = { move: 0, down: 1, up: 2, leave: 3, cancel: 4 };
  function pointer(kind, e) {
    if (!run || run.state !== 'running' || !run.module) return;
    const r = canvas.getBoundingClientRect();
    const before = run.delivered();
    run.module._web_pointer(kind, e ? e.button : 0, e ? e.buttons : 0,
      e ? e.clientX - r.left : 0, e ? e.clientY - r.top : 0, r.width, r.height);
    const after = run.delivered();
    if (after !== before && e) pending.push([after, e.timeStamp, performance.now()]);
    run.wakeUp();
  }
  canvas.addEventListener('pointermove', (e) => pointer(Kind.move, e));
  canvas.addEventListener('pointerdown', (e) => {
    canvas.setPointerCapture(e.pointerId);
    canvas.focus();
    e.preventDefault(); // no middle-button scrolling, no text selection
    pointer(Kind.down, e);
  });
  canvas.addEventListener('pointerup', (e) => pointer(Kind.up, e));
  canvas.addEventListener('pointerleave', (e) => pointer(Kind.leave, e));
  canvas.addEventListener('pointercancel', () => pointer(Kind.cancel, null));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('blur', () => pointer(Kind.cancel, null));

  // Keys go to the PC while its screen has the focus (it takes it when a program starts and
  // when it is clicked); elsewhere on the page they are the browser's. The status line says
  // when they do not, and how to give them back.
  canvas.addEventListener('focus', showStatus);
  canvas.addEventListener('blur', showStatus);
  window.addEventListener('focus', showStatus);
  window.addEventListener('blur', showStatus);
  canvas.addEventListener('keydown', (e) => {
    if (!run || run.state !== 'running' || !run.module || e.metaKey) return;
    const M = run.module;
    M.stringToUTF8(e.key || '', M._web_text(), 64);
    const held = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
    if (M._web_key(held)) {
      e.preventDefault();
      run.wakeUp();
    }
  });

  // ---- The page's controls -----------------------------------------------------------

  for (const b of document.querySelectorAll('[data-program]')) {
    b.addEventListener('click', () => start(b.dataset.program, null));
  }
  document.getElementById('restart').addEventListener('click', () =>
    start(lastChoice.program, lastChoice.file));
  document.getElementById('file')?.addEventListener('change', (e) => startViewer(e.target.files[0]));
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    startViewer(e.dataTransfer.files[0]);
  });
  const refit = () => {
    fit();
    if (run) run.present();
  };
  window.addEventListener('resize', refit);
  // A change of the device pixel ratio alone (the window moved to a screen of another
  // density) is no resize: a query for the ratio of the moment says when it stops holding,
  // and is asked afresh for the new one. A frame drawn looks at the ratio too.
  let ratio = null;
  const watchRatio = () => {
    ratio?.removeEventListener('change', onRatio);
    ratio = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    ratio.addEventListener('change', onRatio);
  };
  const onRatio = () => {
    refit();
    watchRatio();
  };
  watchRatio();

  // ---- For scripts: read-only -------------------------------------------------------

  window.pcPage = {
    get state() { return run ? run.state : 'none'; },
    get program() { return run ? run.program : null; },
    get exitCode() { return run ? run.exitCode : null; },
    get errors() { return run ? run.errors.slice() : []; },
    // The 4000 bytes of video memory, character and attribute, row after row.
    video() {
      if (!run || !run.videoPtr) return null;
      return Array.from(run.module.HEAPU8.subarray(run.videoPtr, run.videoPtr + 4000));
    },
    // A row of video memory (1-based) as text, each byte one character.
    rowText(row) {
      const v = this.video();
      if (!v) return '';
      let s = '';
      for (let c = 0; c < Columns; c++) s += String.fromCharCode(v[((row - 1) * Columns + c) * 2]);
      return s;
    },
    // The frame as drawn (pointer composed): cell words, row after row.
    frame() { return run && run.framePtr ? Array.from(run.frameView().cells) : null; },
    // The centre of a 1-based cell in the window's CSS pixels.
    cellCentre(column, row) {
      const r = canvas.getBoundingClientRect();
      return { x: r.left + ((column - 0.5) * r.width) / Columns, y: r.top + ((row - 0.5) * r.height) / Rows };
    },
    screenRect() {
      const r = canvas.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, scale: view.scale };
    },
    figures() {
      return { firstFrameMs: figures.firstFrameMs, latencies: figures.latencies.slice(),
        handled: figures.handled.slice(), frames: figures.frames,
        marks: { ...figures.marks } };
    },
  };

  fit();
  const wanted = new URLSearchParams(location.search).get('program');
  start(Programs.includes(wanted) && wanted !== Viewer ? wanted : Programs[0], null);
})();
