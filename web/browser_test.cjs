// Browser test of the web build: Debian's Chromium, headless, driven by puppeteer-core
// (no browser download). Run by web/run_test.sh, which builds the expected read-outs with
// the native program's headless runs and serves the site.
//   node browser_test.cjs URL EXPECTED_DIR
// EXPECTED_DIR holds, per deep-link case, NAME.query (the link's query), NAME.sweeps (the
// sweep compared), NAME.out and NAME.err (the native headless run's stdout and stderr).
// Prints one line per check and "N passed, N failed"; exit code 1 when any failed.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const BASE = process.argv[2];
const EXPECTED = process.argv[3];
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const VIEW = {width: 1280, height: 800};

// Logical canvases: the launcher's form and a simulation's screen (the program's own sizes).
const FORM = {w: 1262, h: 605};
const SIM = {w: 800, h: 600};
// Where things are, in logical pixels (from the program's layout rules).
const MX = SIM.w - 1, MY = SIM.h - 1;
const SALIR = {x: MX - 42, y: MY - 94};               // " SALIR": mx-69..mx-15, my-100..my-88
const MAS_FILA8 = {x: MX - 127 + 96, y: 60 + 43 * 8 + 21};  // ">>" of the control in row 8
const BOTON_ZARVEL31 = {x: 43 + 128, y: 232 + 12};     // launcher button at 43,232, 256 wide, 25 high
const TITULO = {x: 44, y: 20};                         // inside the launcher's title box (40,16 512x33)
const FONDO_FORM = {x: 700, y: 590};                   // the form's plain background

let passed = 0, failed = 0;
const problems = [];  // page errors and aborts, over the whole run

function check(name, ok, detail) {
  if (ok) {
    ++passed;
    console.log('PASS ' + name);
  } else {
    ++failed;
    console.log('FAIL ' + name + (detail ? ': ' + detail : ''));
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(predicate, timeoutMs, stepMs = 50) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await predicate();
    if (v) return v;
    if (Date.now() > end) return null;
    await sleep(stepMs);
  }
}

// A page on the site with its console lines collected.
async function open(browser, query) {
  const page = await browser.newPage();
  await page.setViewport(VIEW);
  const lines = [];
  page.on('console', (m) => {
    const t = m.text();
    lines.push(t);
    if (m.type() === 'error') problems.push(query + ': console error: ' + t);
  });
  page.on('pageerror', (e) => problems.push(query + ': page error: ' + e.message));
  await page.goto(BASE + 'index.html' + query);
  const first = await until(() => lines.includes('TELVIX: first frame presented'), 15000);
  return {page, lines, first: !!first};
}

// Device geometry of the canvas and the kit's letterbox for a logical canvas.
async function geometry(page, logical) {
  const g = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    return {w: c.width, h: c.height, cssW: r.width, cssH: r.height, left: r.left, top: r.top};
  });
  const s = Math.min(g.w / logical.w, g.h / logical.h);
  return {...g, s, ox: (g.w - logical.w * s) / 2, oy: (g.h - logical.h * s) / 2};
}

async function click(page, logical, p) {
  const g = await geometry(page, logical);
  const dx = g.ox + (p.x + 0.5) * g.s, dy = g.oy + (p.y + 0.5) * g.s;
  await page.mouse.click(g.left + dx * g.cssW / g.w, g.top + dy * g.cssH / g.h);
}

async function pixel(page, logical, p) {
  const g = await geometry(page, logical);
  const x = Math.floor(g.ox + (p.x + 0.5) * g.s), y = Math.floor(g.oy + (p.y + 0.5) * g.s);
  return page.evaluate((x, y) => Array.from(document.getElementById('screen').getContext('2d').getImageData(x, y, 1, 1).data), x, y);
}

// The launcher shows: its title box in the highlight blue, the form's background light grey.
async function launcherShown(page) {
  const t = await pixel(page, FORM, TITULO);
  const f = await pixel(page, FORM, FONDO_FORM);
  return t[2] > 150 && t[0] < 100 && f[0] > 200 && f[0] === f[1] && f[1] === f[2];
}

// The read-out lines logged after "sweep N" (as many as expected), or null.
function sweepBlock(lines, n, count) {
  const i = lines.indexOf('sweep ' + n);
  if (i < 0 || lines.length < i + 1 + count) return null;
  return lines.slice(i + 1, i + 1 + count);
}
// The complete sweeps logged: [{n, values: {label: number}}], in order.
function sweeps(lines) {
  const out = [];
  let cur = null;
  for (const l of lines) {
    if (l.startsWith('sweep ')) {
      if (cur) out.push(cur);
      cur = {n: +l.substring(6), values: {}};
    } else if (cur && l.includes('\t')) {
      const f = l.split('\t');
      cur.values[f[0]] = +f[1];
    }
  }
  return out;
}
function lastSweep(lines) {
  for (let i = lines.length - 1; i >= 0; --i) if (lines[i].startsWith('sweep ')) return +lines[i].substring(6);
  return 0;
}
async function bar(page) {
  return page.evaluate(() => {
    const b = document.getElementById('mensajes');
    return b.style.display === 'block' ? b.firstChild.textContent : '';
  });
}

async function main() {
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true,
                                          args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required']});
  try {
    // ---- the launcher, a key and a click open simulations, leaving returns
    {
      const {page, lines, first} = await open(browser, '?log=1');
      check('launcher: first picture', first);
      check('launcher: the form is shown', first && await until(() => launcherShown(page), 5000));
      // The focus starts on the first button ("Puente de diodos"): Enter opens it.
      await page.keyboard.press('Enter');
      check('a key opens a simulation (Enter on the focused button)', await until(() => lastSweep(lines) >= 1, 15000));
      await click(page, SIM, SALIR);
      check('SALIR returns to the launcher', await until(() => launcherShown(page), 10000));
      const before = lines.length;
      await click(page, FORM, BOTON_ZARVEL31);
      const opened = await until(() => lines.slice(before).some((l) => l.startsWith('Disparo\t')), 15000);
      check('a click opens a simulation (its button in the launcher)', opened);
      // ">>" steps the firing angle; the mean voltage follows cos(alpha) (constant current).
      // Only complete sweeps of this run are read (a sweep's block ends where the next begins).
      const run = () => sweeps(lines.slice(before));
      await until(() => run().length >= 2, 10000);
      const s0 = run()[run().length - 1];
      await click(page, SIM, MAS_FILA8);
      const s1 = await until(() => run().find((s) => s.n > s0.n && s.values.Disparo !== s0.values.Disparo), 10000);
      check('">>" raises the firing angle', s1 && s1.values.Disparo > s0.values.Disparo,
            `from ${s0.values.Disparo} to ${s1 && s1.values.Disparo}`);
      // The sweep after the one in which the angle changed is wholly at the new angle.
      const s2 = s1 && await until(() => run().find((s) => s.n === s1.n + 1), 5000);
      const a0 = s0.values.Disparo, u0 = s0.values.Ud;
      const a1 = s2 ? s2.values.Disparo : NaN, u1 = s2 ? s2.values.Ud : NaN;
      const want = u0 * Math.cos(a1 * Math.PI / 180) / Math.cos(a0 * Math.PI / 180);
      check('the Ud read-out follows the new angle (Ud ~ cos alpha)', Math.abs(u1 - want) <= 0.02 * Math.abs(u0) + 1,
            `Ud ${u0} at ${a0} deg, ${u1} at ${a1} deg, expected ${want.toFixed(1)}`);
      // F1 opens the help (a white page in the middle, the run waits); Escape closes it.
      await page.keyboard.press('F1');
      const centre = {x: SIM.w / 2, y: SIM.h / 2};
      const white = (p) => p[0] > 240 && p[1] > 240 && p[2] > 240;
      check('F1 opens the help', await until(async () => white(await pixel(page, SIM, centre)), 5000));
      const held = lastSweep(lines);
      await sleep(1500);
      check('the run waits while the help is open', lastSweep(lines) <= held + 1, `sweep ${held} -> ${lastSweep(lines)}`);
      await page.keyboard.press('Escape');
      check('Escape closes the help', await until(async () => !white(await pixel(page, SIM, centre)), 5000));
      check('the run goes on after the help', await until(() => lastSweep(lines) > held + 1, 5000));
      // F12: the picture as a PNG download, at the canvas's own size.
      const downloads = fs.mkdtempSync(path.join(require('os').tmpdir(), 'zarvel-web-'));
      const cdp = await browser.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
      await page.keyboard.press('F12');
      const png = await until(() => {
        const f = path.join(downloads, 'telvix-001.png');
        return fs.existsSync(f) && fs.statSync(f).size > 24 ? fs.readFileSync(f) : null;
      }, 10000);
      // The picture is the simulation's screen without the letterbox bars, at the screen's scale.
      const g = await geometry(page, SIM);
      const pw = png ? png.readUInt32BE(16) : 0, ph = png ? png.readUInt32BE(20) : 0;
      check('F12 downloads the picture as telvix-001.png, the screen at its displayed size',
            png && png.readUInt32BE(0) === 0x89504e47 && Math.abs(pw - SIM.w * g.s) <= 1 && Math.abs(ph - SIM.h * g.s) <= 1,
            png ? `PNG ${pw}x${ph}, screen shown at ${(SIM.w * g.s).toFixed(1)}x${(SIM.h * g.s).toFixed(1)}` : 'no file');
      fs.rmSync(downloads, {recursive: true, force: true});
      await click(page, SIM, SALIR);
      check('leaving the simulation returns to the launcher', await until(() => launcherShown(page), 10000));
      await page.close();
    }

    // ---- the canvas follows the page's size and devicePixelRatio; a resize repaints
    {
      const {page} = await open(browser, '');
      await page.setViewport({width: 900, height: 700, deviceScaleFactor: 2});
      const sized = await until(async () => {
        const w = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
        return w[0] === 1800 && w[1] === 1400 ? w : null;
      }, 5000);
      check('at devicePixelRatio 2 the canvas has twice the page\'s pixels (1800x1400 for 900x700)', sized);
      check('after the resize the launcher is drawn again at the new size', await until(() => launcherShown(page), 5000));
      // Letterboxed: the form's width fills the page, bars above and below stay black.
      const bar = await pixel(page, FORM, {x: FORM.w / 2, y: -5});
      check('the bars of the letterbox are black', bar[0] === 0 && bar[1] === 0 && bar[2] === 0, `pixel ${bar}`);
      await page.close();
    }

    // ---- a hidden page (another tab in front) is slowed by the browser, never stuck
    {
      const {page, lines} = await open(browser, '?run=U_ZARVEL31&log=1');
      await until(() => lastSweep(lines) >= 1, 10000);
      const other = await browser.newPage();
      await other.bringToFront();
      const hidden = await until(() => page.evaluate(() => document.hidden), 3000);
      await sleep(3000);
      await page.bringToFront();
      const n = lastSweep(lines);
      check('the page was hidden behind another tab', hidden);
      check('shown again, the hidden page goes on at its pace', await until(() => lastSweep(lines) >= n + 2, 8000),
            `sweep ${n} -> ${lastSweep(lines)}`);
      await other.close();
      await page.close();
    }

    // ---- deep links: the read-outs equal the native headless run's
    const cases = fs.readdirSync(EXPECTED).filter((f) => f.endsWith('.query')).map((f) => f.slice(0, -6)).sort();
    for (const name of cases) {
      const query = fs.readFileSync(path.join(EXPECTED, name + '.query'), 'utf8').trim();
      const sweeps = +fs.readFileSync(path.join(EXPECTED, name + '.sweeps'), 'utf8');
      const want = fs.readFileSync(path.join(EXPECTED, name + '.out'), 'utf8').split('\n').filter((l) => l !== '');
      const warnings = fs.readFileSync(path.join(EXPECTED, name + '.err'), 'utf8').split('\n')
        .filter((l) => l.startsWith('zarvel:')).map((l) => l.substring(7).trim());
      const {page, lines} = await open(browser, query + '&log=1');
      const got = await until(() => sweepBlock(lines, sweeps, want.length), 30000);
      check(`${name}: ${query} logs sweep ${sweeps} as the headless run prints it`,
            got && got.join('\n') === want.join('\n'),
            got ? '\n  web:    ' + got.join(' | ') + '\n  native: ' + want.join(' | ') : 'no such sweep logged');
      if (warnings.length) {
        const shown = await bar(page);
        check(`${name}: the page shows the run's warnings`, warnings.every((w) => shown.includes(w)), `shown: "${shown}"`);
      }
      await page.close();
    }

    // ---- links that cannot be used say so and show the launcher
    const bad = [
      ['?run=U_NADA', "there is no simulation 'U_NADA'"],
      ['?run=U_ZARVEL31&QQQ=1', "this simulation has no parameter 'QQQ'"],
      ['?run=U_ZARVEL31&ALPHA=abc', "--set takes VAR=VALUE with a number, not 'ALPHA=abc'"],
    ];
    for (const [query, text] of bad) {
      const {page} = await open(browser, query);
      const shown = await until(async () => { const b = await bar(page); return b.includes(text) ? b : null; }, 10000);
      check(`${query}: the page says why`, shown, `message bar: "${await bar(page)}"`);
      check(`${query}: the launcher is shown`, await until(() => launcherShown(page), 10000));
      await page.close();
    }
  } finally {
    await browser.close();
  }
  check('no page error, console error or abort', problems.length === 0, problems.join('; '));
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => {
  console.log('FAIL the test itself: ' + (e && e.stack ? e.stack : e));
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
