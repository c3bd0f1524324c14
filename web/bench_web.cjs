// Benchmark of the web build in Debian's Chromium (headless, puppeteer-core): frames per
// second and the whole browser's processor time at the default pace, first picture after
// load, and the site's compressed download size. Not a test: it prints figures.
//   node bench_web.cjs URL SITE_DIR [SECONDS]
// The page at 1920x1080 and at 800x600, a simulation at the default pace beside the
// launcher standing still, in one run; processor time is read from /proc (utime + stime of
// every process of the browser) over the same wall time.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const BASE = process.argv[2];
const SITE = process.argv[3];
const SECONDS = +(process.argv[4] || 10);
const TICK = 100;  // clock ticks per second of /proc/PID/stat (USER_HZ)

function descendants(root) {
  const kids = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const st = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = +st.slice(st.lastIndexOf(')') + 2).split(' ')[1];
      if (!kids.has(ppid)) kids.set(ppid, []);
      kids.get(ppid).push(+d);
    } catch (e) {}
  }
  const out = [root];
  for (let i = 0; i < out.length; ++i) out.push(...(kids.get(out[i]) || []));
  return out;
}
function cpuTicks(pids) {
  let t = 0;
  for (const p of pids) {
    try {
      const st = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const f = st.slice(st.lastIndexOf(')') + 2).split(' ');
      t += +f[11] + +f[12];  // utime, stime (fields 14 and 15)
    } catch (e) {}
  }
  return t;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function measure(browser, view, query) {
  const page = await browser.newPage();
  await page.setViewport(view);
  await page.goto(BASE + 'index.html' + query);
  await page.waitForFunction(() => window.Module && Module.zarvelFirstFrame, {timeout: 20000});
  await sleep(3000);  // past the start
  const pids = descendants(browser.process().pid);
  const f0 = await page.evaluate(() => Module.zarvelFrames);
  const c0 = cpuTicks(pids), t0 = Date.now();
  await sleep(SECONDS * 1000);
  const c1 = cpuTicks(pids), t1 = Date.now();
  const f1 = await page.evaluate(() => Module.zarvelFrames);
  await page.close();
  const wall = (t1 - t0) / 1000;
  return {fps: (f1 - f0) / wall, cpu: 100 * (c1 - c0) / TICK / wall};
}

async function firstPicture(browser, query, runs) {
  const ms = [];
  for (let i = 0; i < runs; ++i) {
    const page = await browser.newPage();
    await page.setViewport({width: 1920, height: 1080});
    await page.setCacheEnabled(false);
    await page.goto(BASE + 'index.html' + query);
    await page.waitForFunction(() => window.Module && Module.zarvelFirstFrame, {timeout: 20000});
    ms.push(await page.evaluate(() => Module.zarvelFirstFrame));  // since navigation start
    await page.close();
  }
  ms.sort((a, b) => a - b);
  return {median: ms[Math.floor(ms.length / 2)], max: ms[ms.length - 1]};
}

async function main() {
  const files = fs.readdirSync(SITE).filter((f) => fs.statSync(path.join(SITE, f)).isFile());
  let raw = 0, gz = 0, br = 0;
  console.log('download (bytes): file, as is, gzip -9, brotli');
  for (const f of files.sort()) {
    const data = fs.readFileSync(path.join(SITE, f));
    const g = zlib.gzipSync(data, {level: 9}).length;
    const b = zlib.brotliCompressSync(data, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}}).length;
    raw += data.length; gz += g; br += b;
    console.log(`  ${f}\t${data.length}\t${g}\t${b}`);
  }
  console.log(`  total\t${raw}\t${gz}\t${br}  (goal: at most 1.5 MB compressed)`);

  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                                          args: ['--no-sandbox', '--window-size=1920,1080']});
  try {
    const rows = [
      ['launcher standing still, 1920x1080', {width: 1920, height: 1080}, ''],
      ['U_ZARVEL31 default pace, 1920x1080', {width: 1920, height: 1080}, '?run=U_ZARVEL31'],
      ['U_4_RECTI default pace, 1920x1080', {width: 1920, height: 1080}, '?run=U_4_RECTI'],
      ['U_ZARVEL31 default pace, 800x600', {width: 800, height: 600}, '?run=U_ZARVEL31'],
    ];
    console.log(`frames and processor time over ${SECONDS} s (whole browser; goal: at most 15 % of one core)`);
    for (const [name, view, query] of rows) {
      const r = await measure(browser, view, query);
      console.log(`  ${name}: ${r.fps.toFixed(1)} frames/s, ${r.cpu.toFixed(1)} % of one core`);
    }
    for (const [name, query] of [['launcher', ''], ['U_ZARVEL31 by link', '?run=U_ZARVEL31']]) {
      const r = await firstPicture(browser, query, 5);
      console.log(`first picture after load, ${name} (5 loads, no cache): median ${r.median.toFixed(0)} ms, max ${r.max.toFixed(0)} ms (goal: under 1 s)`);
    }
  } finally {
    await browser.close();
  }
}
main().catch((e) => { console.error(e); process.exit(1); });
