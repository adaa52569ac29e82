// Daily races and shared runs in a real browser: Debian's headless Chromium driven by
// puppeteer-core.
//   node tests/web/share_test.js --site build/web --desktop build/test/vantrel
//        --resources Resources [--chromium PATH]
// Checks, in order:
//  1. the page's daily race for a date (?today=) has the seed the desktop shows for that date;
//     played to its end (tests/web/share.script), it goes on the day's board, SHARE on its
//     row hands the page a link, index.html#run=..., and the day's race again brings that
//     run's ghost along;
//  2. that link, opened in a new browser profile (nothing stored), plays the run to the same
//     score, then offers to race its ghost, and Race Ghost starts that race with the ghost;
//  3. a run the desktop build recorded, turned into a link, plays in the page to the score the
//     desktop's --verify gives it.
// Prints one line per check; exits 1 on the first failure.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { serve } = require('../../web/static_site.js');
const { option, chromiumPath, launchChromium } = require('./chromium.js');

const site = path.resolve(option('--site', 'build/web'));
const desktop = path.resolve(option('--desktop', 'build/test/vantrel'));
const resources = path.resolve(option('--resources', 'Resources'));
const chromium = chromiumPath();
const here = __dirname;
const DAY = '2027-01-02';
const VIEWPORT = { width: 320, height: 480, deviceScaleFactor: 1 };
// The race's state at its end, field by field: a run played again must end in the same one.
// (Not the tilt's speed: after the end a live race still hears the device, a watched one 0.)
const END_FIELDS = ['score', 'dcount', 'fuleno', 'fulered', 'bulletred', 'levelup', 'locy',
                    'balleater', 'shildthere'];

function endState(state) {
  return JSON.stringify(END_FIELDS.map((name) => state.fields[name]));
}

function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) throw new Error(what);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function dump(page) {
  const text = await page.evaluate(() => window.vantrel && window.vantrel.dump());
  return text ? JSON.parse(text) : null;
}

async function waitForDump(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await dump(page);
    if (last && test(last)) return last;
    await sleep(250);
  }
  check(false, what, `not within ${seconds} s; last scene ${last && last.scene}`);
  return null;
}

function labelTexts(views, out = []) {
  for (const v of views || []) {
    if (v.class === 'UILabel' && typeof v.text === 'string') out.push(v.text);
    labelTexts(v.children, out);
  }
  return out;
}

function alerts(state) {
  const out = [];
  (function walk(views) {
    for (const v of views || []) {
      if (v.class === 'UIAlertView' && v.visible) out.push(v);
      walk(v.children);
    }
  })(state.views);
  return out;
}

async function newProfile() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-share-profile-'));
  const browser = await launchChromium(chromium, dir);
  return { browser, dir };
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(VIEWPORT);
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (/^vantrel/.test(message.text())) console.log(`page ${message.type()}: ${message.text()}`);
  });
  await page.goto(url);
  await page.waitForFunction(() => window.vantrel && window.vantrel.page.firstFrameAt !== null,
                             { timeout: 30000, polling: 50 });
  return page;
}

function readPageJson(page, file) {
  return page.evaluate((name) => {
    const bytes = window.vantrel.readFile(name);
    return bytes ? new TextDecoder().decode(bytes) : null;
  }, file).then((text) => (text ? JSON.parse(text) : null));
}

// Plays the run the page was opened with, at 4x, to its end: the race's last state.
async function watchToTheEnd(page, what, seconds) {
  await waitForDump(page, `${what}: the run plays`, (d) => d.scene === 'HelloWorld', 30);
  await page.focus('canvas');
  await page.keyboard.press('PageUp');
  await page.keyboard.press('PageUp');
  return waitForDump(page, `${what}: the run plays to its end`,
                     (d) => d.scene === 'HelloWorld' && d.fields.balleater === false ||
                            d.fields.fuleno <= 1, seconds);
}

async function main() {
  check(chromium !== null, 'Chromium is installed', 'set --chromium or VANTREL_CHROMIUM');
  const server = await serve(site, 0, { '/tests/': here });
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const profiles = [];
  try {
    // --- 1. the daily race in the page, and its share link --------------------------------
    const desktopSeed = (() => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-share-desktop-'));
      fs.writeFileSync(path.join(dir, 'script.txt'),
                       'at 2.5 tap 278 444\nat 2.8 dump ' + path.join(dir, 'd.json') + '\nat 3 kill\n');
      execFileSync(desktop, ['--headless', '--data-dir', dir, '--resources', resources,
                             '--script', path.join(dir, 'script.txt')],
                   { env: { ...process.env, VANTREL_TODAY: DAY, SDL_AUDIODRIVER: 'dummy' } });
      const state = JSON.parse(fs.readFileSync(path.join(dir, 'd.json'), 'utf8'));
      fs.rmSync(dir, { recursive: true, force: true });
      return labelTexts(state.views)[0];
    })();
    const a = await newProfile();
    profiles.push(a);
    const maker = await openPage(a.browser, `${base}?today=${DAY}&script=tests/share.script`);
    await waitForDump(maker, 'the page plays its daily race, shares it and races it again',
                      (d) => d.frame > 0 && d.time >= 68.2, 240);
    const shared = await readPageJson(maker, '/shared.json');
    const screen = await readPageJson(maker, '/daily-screen.json');
    const pageSeed = screen && labelTexts(screen.views)[0];
    check(pageSeed === desktopSeed && /seed \d+$/.test(pageSeed),
          'the same date gives the same daily seed in the page and on the desktop',
          `${pageSeed} / ${desktopSeed}`);
    const board = await readPageJson(maker, '/daily-board.json');
    const rows = labelTexts(board.views);
    check(board.scene === 'daily_screen' && rows[2] === 'Pat',
          'the daily race is on the day\'s board under its name', rows.join(' | '));
    const score = Number(rows[3]);
    const link = await maker.evaluate(() => window.vantrel.page.lastShared);
    const said = alerts(shared).map((v) => v.message).join(' ');
    check(typeof link === 'string' && link.startsWith(base + '#run=') &&
          /^[A-Za-z0-9_-]+$/.test(link.split('#run=')[1]),
          'SHARE hands the page a URL-safe link that carries the run', `${link}; ${said}`);

    const again = await readPageJson(maker, '/daily-ghost.json');
    const ghost = again && again.nodes.length === 2 ? again.nodes[1] : null;
    check(again && again.scene === 'HelloWorld' && ghost && ghost.image === 'car1.png' &&
          ghost.pos[1] === 60, 'the day\'s race again brings the best run\'s ghost along',
          JSON.stringify(ghost));

    // --- 2. the link in a new profile ------------------------------------------------------
    const b = await newProfile();
    profiles.push(b);
    const viewer = await openPage(b.browser, link);
    const end = await watchToTheEnd(viewer, 'the link in a new profile', 120);
    const madeEnd = await readPageJson(maker, '/daily-end.json');
    check(end.fields.score === score && endState(end) === endState(madeEnd),
          'the link plays to the same score and end in a new profile',
          `${endState(end)} against ${endState(madeEnd)}`);
    const offer = await waitForDump(viewer, 'at the run\'s end the page offers its ghost',
                                    (d) => d.scene === 'HelloWorld' && alerts(d).length > 0, 20);
    check(/Pat scored/.test(alerts(offer)[0].message), 'at its end the run offers to race its ghost',
          alerts(offer)[0].message);
    await sleep(700);  // an alert takes keys after half a second
    await viewer.keyboard.press('Enter');  // shows the ring on the first button, Race Ghost
    await viewer.keyboard.press('Enter');
    const ghostRace = await waitForDump(viewer, 'Race Ghost starts the race on the run\'s seed',
                                        (d) => d.scene === 'HelloWorld' && d.nodes.length === 2 &&
                                               d.nodes[1].kind === 'sprite', 20);
    check(ghostRace.nodes[1].image === 'car1.png', 'the race on the run\'s seed has its ghost',
          JSON.stringify(ghostRace.nodes[1]));

    // --- 3. a desktop run in the page ------------------------------------------------------
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-share-desktop-'));
    fs.writeFileSync(path.join(dir, 'script.txt'),
                     'at 2.5 tap 129.5 104\nat 4 tilt 0.2\nat 9 tilt -0.3\nat 14 tilt 0.1\n' +
                     `at 69 dump ${path.join(dir, 'end.json')}\nat 70 kill\n`);
    execFileSync(desktop, ['--headless', '--data-dir', dir, '--resources', resources, '--seed', '21',
                           '--script', path.join(dir, 'script.txt')],
                 { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
    const runs = fs.readdirSync(path.join(dir, 'runs')).filter((n) => n.endsWith('.run'));
    check(runs.length === 1, 'the desktop race left its run', runs.join(' '));
    const file = path.join(dir, 'runs', runs[0]);
    const verified = execFileSync(desktop, ['--verify', file, '--resources', resources]).toString();
    const desktopScore = Number(/score=(\d+)/.exec(verified)[1]);
    const fromDesktop = `${base}#run=${fs.readFileSync(file).toString('base64url')}`;
    const desktopEnd = JSON.parse(fs.readFileSync(path.join(dir, 'end.json'), 'utf8'));
    fs.rmSync(dir, { recursive: true, force: true });
    const c = await newProfile();
    profiles.push(c);
    const played = await watchToTheEnd(await openPage(c.browser, fromDesktop), 'a desktop run', 120);
    check(played.fields.score === desktopScore && endState(played) === endState(desktopEnd),
          'a desktop run plays in the page to its score and end',
          `${endState(played)} against ${endState(desktopEnd)} (--verify: ${verified.trim()})`);
  } finally {
    for (const p of profiles) {
      await p.browser.close();
      fs.rmSync(p.dir, { recursive: true, force: true });
    }
    server.close();
  }
}

main().then(() => process.exit(0), (error) => {
  console.log(`FAIL ${error.message}`);
  process.exit(1);
});
