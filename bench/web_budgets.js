// The browser build's budgets, measured in Debian's headless Chromium (scripts/bench.sh):
//   node bench/web_budgets.js --site build/web --script bench/race.script [--runs N]
// Prints one line: download_mb (every file of the site gzipped as a server would send it),
// load_ms (from navigation to the first menu frame, less the two-second launch hold; the
// median of N fresh loads) and the page's own frame figures over 15 s of the race.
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

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-web-bench-'));
  const server = await serve(site, 0, { '/bench/': path.dirname(script) });
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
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
    console.log(`web download_mb=${(downloadBytes() / 1e6).toFixed(2)} ` +
                `load_ms=${median(loads).toFixed(0)} frames=${frames} ` +
                `update_ms=${mean('update_ms').toFixed(3)} render_ms=${mean('render_ms').toFixed(3)}`);
  } finally {
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`web_budgets: ${error.stack || error}`);
  process.exit(1);
});
