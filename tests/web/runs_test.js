// Runs across the desktop and the browser build: the same race gives the same bits in both.
//   node tests/web/runs_test.js --site build/web --desktop build/test/vantrel
//        --resources Resources [--chromium PATH]
// Checks, in order:
//  1. a scripted race (tests/web/runs.script, seed 1) played headless on the desktop and in
//     the page writes byte-identical state dumps, and leaves the same run;
//  2. the desktop's run, watched in the page (?replay=), ends with the outcome and the
//     final-state hash that vantrel --verify gives on the desktop;
//  3. the page's run (window.vantrel.run()) checks on the desktop: --verify exits 0 with the
//     same line.
// Prints one line per check; exits 1 on the first failure.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');
const { serve } = require('../../web/static_site.js');
const { option, chromiumPath, launchChromium } = require('./chromium.js');

const site = path.resolve(option('--site', 'build/web'));
const desktop = path.resolve(option('--desktop', 'build/test/vantrel'));
const resources = path.resolve(option('--resources', 'Resources'));
const chromium = chromiumPath();
const SCRIPT = path.join(__dirname, 'runs.script');
const DUMPS = ['race-1.json', 'race-2.json', 'race-3.json', 'race-4.json'];

function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) throw new Error(what);
}

/// vantrel --verify FILE: { status, line, err }.
function verify(file) {
  const run = spawnSync(desktop, ['--resources', resources, '--verify', file],
                        { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy' } });
  return { status: run.status, line: run.stdout.trim(), err: run.stderr.trim() };
}

function parseLine(line) {
  const m = /^score=(-?\d+) steps=(\d+) hash=([0-9a-f]{16})$/.exec(line);
  return m ? { score: Number(m[1]), steps: Number(m[2]), hash: m[3] } : null;
}

function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; ++i) {
    if (a[i] !== b[i]) return `at byte ${i}: ...${a.slice(Math.max(0, i - 60), i + 40)}... ` +
                              `against ...${b.slice(Math.max(0, i - 60), i + 40)}...`;
  }
  return a.length === b.length ? null : `lengths ${a.length} and ${b.length}`;
}

async function openPage(browser, baseUrl, query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 320, height: 480 });
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (/^vantrel/.test(message.text())) console.log(`page ${message.type()}: ${message.text()}`);
  });
  await page.goto(`${baseUrl}/index.html${query}`);
  await page.waitForFunction(() => window.vantrel && window.vantrel.page.firstFrameAt !== null,
                             { timeout: 30000, polling: 50 });
  return page;
}

async function main() {
  check(!!chromium && fs.existsSync(chromium), 'Chromium is installed', chromium || 'not on PATH');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-runs-'));
  const files = path.join(work, 'files');
  fs.mkdirSync(files);
  fs.copyFileSync(SCRIPT, path.join(files, 'runs.script'));

  // The desktop's race, headless.
  const desktopDir = path.join(work, 'desktop');
  fs.mkdirSync(desktopDir);
  execFileSync(desktop, ['--headless', '--seed', '1', '--data-dir', path.join(desktopDir, 'data'),
                         '--resources', resources, '--script', SCRIPT],
               { cwd: desktopDir, env: { ...process.env, SDL_VIDEODRIVER: 'dummy',
                                         SDL_AUDIODRIVER: 'dummy' } });
  const runs = fs.readdirSync(path.join(desktopDir, 'data', 'runs'));
  check(runs.length === 1, 'the desktop race left its run', runs.join(', '));
  const desktopRunFile = path.join(desktopDir, 'data', 'runs', runs[0]);
  fs.copyFileSync(desktopRunFile, path.join(files, 'desktop.run'));
  const desktopCheck = verify(desktopRunFile);
  const expected = parseLine(desktopCheck.line);
  check(desktopCheck.status === 0 && !!expected, 'the desktop run checks on the desktop',
        `${desktopCheck.status} ${desktopCheck.line} ${desktopCheck.err}`);

  const server = await serve(site, 0, { '/runs-test/': files });
  const baseUrl = `http://127.0.0.1:${server.address().port}`;
  const browser = await launchChromium(chromium, path.join(work, 'profile'));
  try {
    // 1. The same race in the page: the same dumps, byte for byte.
    const page = await openPage(browser, baseUrl, '?seed=1&script=runs-test/runs.script');
    await page.waitForFunction(() => window.vantrel.page.gameOver, { timeout: 120000 });
    for (const dump of DUMPS) {
      const inPage = await page.evaluate((file) => {
        const bytes = window.vantrel.readFile('/' + file);
        return bytes ? new TextDecoder().decode(bytes) : null;
      }, dump);
      const onDesktop = fs.readFileSync(path.join(desktopDir, dump), 'utf8');
      const difference = inPage === null ? 'the page wrote none' : firstDifference(inPage, onDesktop);
      check(difference === null, `${dump} is the same in the page as on the desktop`, difference);
    }
    const pageRun = await page.evaluate(() => window.vantrel.run());
    check(!!pageRun, 'the page kept its run');
    const pageRunFile = path.join(work, 'page.run');
    fs.writeFileSync(pageRunFile, Buffer.from(pageRun, 'base64'));
    await page.close();

    // 2. The desktop's run watched in the page.
    const watch = await openPage(browser, baseUrl, '?replay=runs-test/desktop.run');
    await watch.waitForFunction(() => {
      const r = window.vantrel.replayResult();
      return r && r.finished;
    }, { timeout: 180000, polling: 200 });
    const result = await watch.evaluate(() => window.vantrel.replayResult());
    check(result.matches && result.score === expected.score && result.steps === expected.steps &&
          result.hash === expected.hash,
          'the desktop run plays in the page to the same outcome and final state',
          `page ${JSON.stringify(result)}, desktop ${desktopCheck.line}`);
    await watch.close();

    // 3. The page's run checked on the desktop.
    const pageCheck = verify(pageRunFile);
    check(pageCheck.status === 0 && pageCheck.line === desktopCheck.line,
          'the page run checks on the desktop to the same outcome and final state',
          `${pageCheck.status} ${pageCheck.line} ${pageCheck.err}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => process.exit(0), (error) => {
  console.log(`FAIL ${error.message}`);
  process.exit(1);
});
