// The browser build's budgets, measured in Debian's headless Chromium (scripts/bench.sh):
//   node bench/web_budgets.js --site build/web --script bench/race.script [--runs N]
// Prints one line: download_mb (every file of the site gzipped as a server would send it),
// load_ms (from navigation to the first menu frame, less the two-second launch hold; the
// median of N fresh loads), the page's own frame figures over 15 s of the race, and on a
// phone's screen (390 x 844 points):
//   slow4g_menu_ms     a first visit over slow 4G (1.6 Mbps down, 150 ms latency) to the first
//                      menu frame, the two-second launch hold included
//   first_visit_kb     what that visit downloaded (as sent, compressed)
//   second_visit_kb    what the next visit downloads (the service worker has the game)
//   fps_rR_tT          frames a second in the race at R pixels a point, the processor
//                      slowed T times (Chromium's CPU throttling)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serve } = require('../web/static_site.js');
const { option, chromiumPath, launchChromium } = require('../tests/web/chromium.js');

const site = path.resolve(option('--site', 'build/web'));
const script = path.resolve(option('--script', 'bench/race.script'));
const runs = Number(option('--runs', '5'));
const chromium = chromiumPath();
const HOLD_MS = 2000;
let baseUrl;

function downloadBytes() {
  let total = 0;
  for (const name of fs.readdirSync(site)) {
    const file = path.join(site, name);
    if (fs.statSync(file).isFile()) {
      total += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
    }
  }
  return total;
}

// Slow 4G, as Chromium's network panel has it.
const SLOW_4G = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
                  uploadThroughput: 750e3 / 8 };
const PHONE = { width: 390, height: 844, hasTouch: true, isMobile: true };

// Bytes the page received over the network (not from its service worker), as sent.
function countBytes(cdp) {
  const fromWorker = new Set();
  const counted = { bytes: 0 };
  cdp.on('Network.responseReceived', (e) => {
    if (e.response.fromServiceWorker) fromWorker.add(e.requestId);
  });
  cdp.on('Network.loadingFinished', (e) => {
    if (!fromWorker.has(e.requestId)) counted.bytes += e.encodedDataLength;
  });
  return counted;
}

const firstFrame = (page) => page.waitForFunction(
  () => window.vantrel && window.vantrel.page.firstFrameAt !== null,
  { timeout: 180000, polling: 50 });

// A first visit over slow 4G, then a second one: time to the menu and the bytes of each.
async function visits(launch) {
  const browser = await launch('visits');
  try {
    const page = await browser.newPage();
    await page.setViewport({ ...PHONE, deviceScaleFactor: 2 });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', SLOW_4G);
    let counted = countBytes(cdp);
    await page.goto(`${baseUrl}/index.html`);
    await firstFrame(page);
    const menuMs = await page.evaluate(() => window.vantrel.page.firstFrameAt);
    // The service worker keeps the files once the game runs.
    await page.waitForFunction(() => navigator.serviceWorker.ready.then(() => true),
                               { timeout: 180000 });
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const first = counted.bytes;
    cdp.removeAllListeners('Network.responseReceived');
    cdp.removeAllListeners('Network.loadingFinished');
    counted = countBytes(cdp);
    await page.reload();
    await firstFrame(page);
    const secondMenuMs = await page.evaluate(() => window.vantrel.page.firstFrameAt);
    await new Promise((resolve) => setTimeout(resolve, 500));
    return { menuMs, secondMenuMs, first, second: counted.bytes };
  } finally {
    await browser.close();
  }
}

// Frames a second over 5 s of the race (the script's own), at a ratio and a CPU throttle.
async function raceFps(launch, ratio, throttle) {
  const browser = await launch(`fps-${ratio}-${throttle}`);
  try {
    const page = await browser.newPage();
    await page.setViewport({ ...PHONE, deviceScaleFactor: ratio });
    const cdp = await page.createCDPSession();
    await page.goto(`${baseUrl}/index.html?seed=1&script=bench/${path.basename(script)}`);
    await page.waitForFunction(() => {
      const dump = window.vantrel && window.vantrel.dump();
      return dump && JSON.parse(dump).time >= 8;
    }, { timeout: 60000, polling: 100 });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    const frames = () => page.evaluate(() => window.vantrel.frameFigures().frames);
    const from = await frames();
    const started = Date.now();
    await new Promise((resolve) => setTimeout(resolve, 5000));
    const to = await frames();
    return (to - from) / ((Date.now() - started) / 1000);
  } finally {
    await browser.close();
  }
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-web-bench-'));
  const server = await serve(site, 0, { '/bench/': path.dirname(script) });
  baseUrl = `http://127.0.0.1:${server.address().port}`;
  const url = `${baseUrl}/index.html`;
  const launch = (profile) => launchChromium(chromium, path.join(work, profile));
  try {
    const loads = [];
    for (let i = 0; i < runs; ++i) {
      const browser = await launch(`load-${i}`);  // a fresh profile: nothing cached
      const page = await browser.newPage();
      await page.setViewport({ width: 320, height: 480 });
      await page.goto(url);
      await page.waitForFunction(() => window.vantrel && window.vantrel.page.firstFrameAt !== null,
                                 { timeout: 30000, polling: 20 });
      loads.push(await page.evaluate(() => window.vantrel.page.firstFrameAt) - HOLD_MS);
      await browser.close();
    }

    const browser = await launch('race');
    const page = await browser.newPage();
    await page.setViewport({ width: 320, height: 480 });
    await page.goto(`${url}?seed=1&script=bench/${path.basename(script)}`);
    const at = async (seconds) => {
      await page.waitForFunction((t) => {
        const dump = window.vantrel && window.vantrel.dump();
        return dump && JSON.parse(dump).time >= t;
      }, { timeout: 60000, polling: 100 }, seconds);
      return page.evaluate(() => window.vantrel.frameFigures());
    };
    const from = await at(8);
    const to = await at(23);
    await browser.close();
    const frames = to.frames - from.frames;
    const mean = (key) => (to[key] * to.frames - from[key] * from.frames) / frames;

    const seen = await visits(launch);
    const fps = [];
    for (const throttle of [1, 4]) {
      for (const ratio of [1, 2, 3]) {
        fps.push(`fps_r${ratio}_t${throttle}=${(await raceFps(launch, ratio, throttle)).toFixed(1)}`);
      }
    }
    console.log(`web download_mb=${(downloadBytes() / 1e6).toFixed(2)} ` +
                `load_ms=${median(loads).toFixed(0)} frames=${frames} ` +
                `update_ms=${mean('update_ms').toFixed(3)} render_ms=${mean('render_ms').toFixed(3)} ` +
                `slow4g_menu_ms=${seen.menuMs.toFixed(0)} ` +
                `slow4g_second_menu_ms=${seen.secondMenuMs.toFixed(0)} ` +
                `first_visit_kb=${(seen.first / 1024).toFixed(0)} ` +
                `second_visit_kb=${(seen.second / 1024).toFixed(1)} ${fps.join(' ')}`);
  } finally {
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`web_budgets: ${error.stack || error}`);
  process.exit(1);
});
