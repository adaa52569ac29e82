// The world board in the page, on the real binaries: vantrel-server on SQLite in a temporary
// folder, serving the web build from its own origin, and two browser profiles.
//   node tests/web/world_test.js --site build/web --server build/test/server/vantrel-server
//        --resources Resources [--chromium PATH]
// Checks, in order:
//  1. the page serves from the server's origin and, with the world board turned on at the
//     score board, sends its score (the server's own score is the game's) and shows the world
//     board with the player's rank;
//  2. a second profile, whose world board is off, sees the first one's score on the world
//     board and races its ghost from its row.
// Prints one line per check; exits 1 on the first failure.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const { spawn } = require('child_process');
const { option, chromiumPath, launchChromium } = require('./chromium.js');

const site = path.resolve(option('--site', 'build/web'));
const serverBinary = path.resolve(option('--server', 'build/test/server/vantrel-server'));
const resources = path.resolve(option('--resources', 'Resources'));
const chromium = chromiumPath();

// Held level the car meets the tyres: three crashes by about 11 s, the score question, a
// name, OK: the score board, whose world board setting is at (24, 346) and its WORLD / LOCAL
// switch at (2, 190), beside the table (rows of 52 points from y 186).
function raceAndName(name) {
  return `at 2.5 tap 120 104\nat 14 alert-button 0\nat 14.5 text ${name}\nat 15 alert-button 0\n`;
}
const SCRIPT_A = raceAndName('Ann') + 'at 15.6 tap 40 362\nat 15.8 tap 39 203\n';
// The other profile leaves the setting off; its first world row opens Ann's run: Race Ghost.
const SCRIPT_B = raceAndName('Bob') + 'at 15.6 tap 39 203\nat 18 tap 190 212\nat 18.5 alert-button 1\n';

function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) throw new Error(what);
}

/// The server on a free port; resolves with its URL once it says where it listens.
function startServer(data, siteCopy) {
  const child = spawn(serverBinary, ['--port', '0', '--data-dir', data, '--resources', resources,
                                     '--site', siteCopy, '--workers', '2'],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => { errors += chunk; });
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`the server did not start: ${errors}`)),
                             20000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ child, url: `http://127.0.0.1:${m[1]}`, errors: () => errors });
      }
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${errors}`)));
  });
}

function getJson(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      let body = '';
      res.on('data', (chunk) => { body += chunk; });
      res.on('end', () => resolve({ status: res.statusCode, body: JSON.parse(body || 'null') }));
    }).on('error', reject);
  });
}

async function dump(page) {
  const text = await page.evaluate(() => window.vantrel.dump());
  return text ? JSON.parse(text) : null;
}

async function waitForDump(page, what, test, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await dump(page);
    if (last && test(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  check(false, what, `the last state: scene ${last && last.scene}, fields ${
    last && JSON.stringify(last.fields)}`);
  return null;
}

function viewTexts(views, out = []) {
  for (const v of views || []) {
    if (typeof v.text === 'string') out.push(v.text);
    viewTexts(v.children, out);
  }
  return out;
}

function tableRows(state) {
  const root = state.views && state.views[0];
  const table = root && (root.children || []).find((v) => v.class === 'UITableView');
  return table ? table.rows : [];
}

async function openProfile(work, name, url, script) {
  const browser = await launchChromium(chromium, path.join(work, name));
  const page = await browser.newPage();
  await page.setViewport({ width: 320, height: 480 });
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.goto(`${url}/index.html?seed=${name === 'profile-a' ? 1 : 2}&script=${script}`);
  return { browser, page };
}

async function main() {
  check(!!chromium && fs.existsSync(chromium), 'Chromium is installed', chromium || 'not on PATH');
  check(fs.existsSync(serverBinary), 'vantrel-server is built', serverBinary);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-world-'));
  // The site with the two scripts beside the page: the server serves one folder.
  const siteCopy = path.join(work, 'site');
  fs.cpSync(site, siteCopy, { recursive: true });
  fs.writeFileSync(path.join(siteCopy, 'world-a.script'), SCRIPT_A);
  fs.writeFileSync(path.join(siteCopy, 'world-b.script'), SCRIPT_B);
  const server = await startServer(path.join(work, 'data'), siteCopy);
  const opened = [];
  try {
    // 1. Ann's page, from the server's origin: the score goes and comes back on the board.
    const a = await openProfile(work, 'profile-a', server.url, 'world-a.script');
    opened.push(a.browser);
    const shown = await waitForDump(a.page, 'the first page shows its score on the world board',
                                    (d) => d.scene === 'score_screen' && d.fields.bworld &&
                                           tableRows(d).length > 0, 90);
    const rows = tableRows(shown);
    check(rows.length === 1 && rows[0][0] === 'Ann' && rows[0][1] === shown.store.arrScore[0],
          'its world row is its own name and score, the server\'s score the game\'s',
          JSON.stringify(rows));
    const ranked = await waitForDump(a.page, 'the first page shows its world rank',
                                     (d) => viewTexts(d.views).includes('#1'), 10);
    check(!!ranked, 'the player\'s world rank is #1');
    const board = await getJson(`${server.url}/api/v1/boards/all`);
    check(board.status === 200 && board.body.entries.length === 1 &&
          board.body.entries[0].name === 'Ann',
          'the server holds the page\'s run', JSON.stringify(board.body));

    // 2. Bob's page, another profile: Ann's score on the world board, and her ghost.
    const b = await openProfile(work, 'profile-b', server.url, 'world-b.script');
    opened.push(b.browser);
    const seen = await waitForDump(b.page, 'the second profile sees the first one\'s score',
                                   (d) => d.scene === 'score_screen' && d.fields.bworld &&
                                          tableRows(d).some((row) => row[0] === 'Ann'), 90);
    check(tableRows(seen).length === 1, 'the second profile\'s own score was not sent (off)',
          JSON.stringify(tableRows(seen)));
    const racing = await waitForDump(b.page, 'the second profile races the first one\'s ghost',
                                     (d) => d.scene === 'HelloWorld' && d.nodes.length === 2,
                                     30);
    check(racing.nodes[1].kind === 'sprite', 'the ghost\'s car drives beside the race',
          JSON.stringify(racing.nodes[1]).slice(0, 120));
  } finally {
    for (const browser of opened) await browser.close();
    server.child.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => process.exit(0), (error) => {
  console.log(`FAIL ${error.message}`);
  process.exit(1);
});
