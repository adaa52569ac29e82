// The web build in a real browser: Debian's headless Chromium driven by puppeteer-core.
//   node tests/web/browser_test.js --site build/web --desktop build/test/vantrel
//        --resources Resources [--chromium PATH]
// Checks, in order:
//  1. the fixed run (tests/web/compare.script, seed 3) draws the menu and the race as the
//     desktop's headless run of the same script does, within the tolerance below;
//  2. a player's visit: the launch picture in the launch hold, which takes no input; the
//     menu after it (scene, five buttons and the daily race's, music), PLAY
//     tapped with a real mouse click where the letterbox puts it, a devicemotion tilt that
//     moves the car the way it leans, the race paused while the page is hidden, a lost race
//     the vibration motor at each crash, a name typed for the board; a finger's tap counted
//     once;
//  3. the page loaded again right after, with the same profile, the first store of the name
//     in IndexedDB never having finished: the name is in the store, and on the board after
//     the next race;
//  4. with no storage the game starts on its defaults and says once that nothing is saved;
//     a game file that cannot be fetched is reported on the page in words;
//  5. a phone (touch, three pixels a point, a private profile of its own): the installability
//     check (in the browser's own profile), the download's progress, the canvas capped at x2,
//     fire taps through the score question's first moments, the empty name and back to the
//     question, the name typed as a phone keyboard sends it (Input.insertText) into the input
//     over the field, two tabs each posting a score and a third, offline, showing both and
//     recording one more, the wake lock in the race, sideways and upright, and damaged saved
//     copies in localStorage and IndexedDB, said once in a notice that takes no taps.
// Prints one line per check and the measured figures; exits 1 on the first failure.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { serve } = require('../../web/static_site.js');
const { option, chromiumPath, launchChromium } = require('./chromium.js');

// Two pictures are "the same" when, matching each pixel with the closest one within a pixel
// of its place, the mean difference over every channel is at most MEAN_TOLERANCE (of 255)
// and at most DIFFERENT_TOLERANCE of the pixels differ by more than 48 in some channel
// (WebGL and SDL's software renderer round half points, blending and filtering a little
// differently).
const MEAN_TOLERANCE = 3;
const DIFFERENT_TOLERANCE = 0.04;
// Letterboxed: 400 x 600 points with 50-point bars, on a screen of two pixels a point.
const VIEWPORT = { width: 400, height: 700, deviceScaleFactor: 2 };

const site = path.resolve(option('--site', 'build/web'));
const desktop = path.resolve(option('--desktop', 'build/test/vantrel'));
const resources = path.resolve(option('--resources', 'Resources'));
const chromium = chromiumPath();
const here = __dirname;

let failed = false;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) {
    failed = true;
    throw new Error(what);
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function dump(page) {
  const text = await page.evaluate(() => window.vantrel.dump());
  return text ? JSON.parse(text) : null;
}

function allViews(views, out = []) {
  for (const v of views || []) {
    out.push(v);
    allViews(v.children, out);
  }
  return out;
}

function allNodes(nodes, out = []) {
  for (const n of nodes || []) {
    out.push(n);
    allNodes(n.children, out);
  }
  return out;
}

async function waitForDump(page, what, test, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await dump(page);
    if (last && test(last)) return last;
    await sleep(100);
  }
  check(false, what, `not within ${seconds} s (scene ${last && last.scene})`);
  return null;
}

// Where a point of the game's 320 x 480 screen is on the page: the canvas fills the
// viewport and the screen is letterboxed inside it.
function pagePoint(x, y) {
  const scale = Math.min(VIEWPORT.width / 320, VIEWPORT.height / 480);
  const left = (VIEWPORT.width - 320 * scale) / 2;
  const top = (VIEWPORT.height - 480 * scale) / 2;
  return { x: left + x * scale, y: top + y * scale };
}

async function tapView(page, view) {
  const [x, y, w, h] = view.frame;
  const p = pagePoint(x + w / 2, y + h / 2);
  await page.mouse.click(p.x, p.y);
}

// A motion reading as a phone held upright gives it, leaning by `g` (in g) to the right.
async function lean(page, g) {
  await page.evaluate((lean) => {
    const gravity = 9.80665;
    window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: {
        x: -lean * gravity, y: Math.sqrt(Math.max(0, 1 - lean * lean)) * gravity, z: 0,
      },
      interval: 16,
    }));
  }, g);
}

async function compare(page, a, b) {
  return page.evaluate(async (first, second) => {
    async function pixels(base64) {
      const blob = await (await fetch('data:image/png;base64,' + base64)).blob();
      const bitmap = await createImageBitmap(blob);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    }
    const [x, y] = [await pixels(first), await pixels(second)];
    if (x.width !== y.width || x.height !== y.height) {
      return { sizes: `${x.width}x${x.height} against ${y.width}x${y.height}` };
    }
    // Each pixel against the closest of the other picture's pixels within one pixel of its
    // place: an edge at a half point may land on either neighbour.
    const w = x.width;
    const h = x.height;
    let sum = 0;
    let different = 0;
    for (let py = 0; py < h; ++py) {
      for (let px = 0; px < w; ++px) {
        const i = (py * w + px) * 4;
        let best = Infinity;
        let bestMost = Infinity;
        for (let dy = -1; dy <= 1; ++dy) {
          for (let dx = -1; dx <= 1; ++dx) {
            const qx = px + dx;
            const qy = py + dy;
            if (qx < 0 || qy < 0 || qx >= w || qy >= h) continue;
            const j = (qy * w + qx) * 4;
            let total = 0;
            let most = 0;
            for (let c = 0; c < 3; ++c) {
              const d = Math.abs(x.data[i + c] - y.data[j + c]);
              total += d;
              most = Math.max(most, d);
            }
            if (total < best) {
              best = total;
              bestMost = most;
            }
          }
        }
        sum += best;
        if (bestMost > 48) ++different;
      }
    }
    const count = w * h;
    return { mean: sum / (count * 3), different: different / count };
  }, a.toString('base64'), b.toString('base64'));
}

function sameWithin(result) {
  return result.mean !== undefined && result.mean <= MEAN_TOLERANCE &&
         result.different <= DIFFERENT_TOLERANCE;
}

function describe(result) {
  if (result.sizes) return result.sizes;
  return `mean difference ${result.mean.toFixed(2)}/255, ` +
         `${(result.different * 100).toFixed(2)}% of pixels differ (tolerance ` +
         `${MEAN_TOLERANCE}/255, ${DIFFERENT_TOLERANCE * 100}%)`;
}

async function openPage(browser, query, viewport, duringHold = null) {
  const page = await browser.newPage();
  // The vibration motor, as the page reaches it.
  await page.evaluateOnNewDocument(() => {
    window.vibrations = [];
    navigator.vibrate = (ms) => { window.vibrations.push(ms); return true; };
  });
  await page.setViewport(viewport);
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  page.on('console', (message) => {
    // The game's own lines, and errors other than the software GL's chatter.
    const text = message.text();
    if (/^vantrel/.test(text) || (message.type() === 'error' && !/GL Driver/.test(text))) {
      console.log(`page ${message.type()}: ${text}`);
    }
  });
  return visit(page, query, duringHold);
}

// Loads the page (again) in the same tab and waits for the game's first frame; duringHold
// runs once the game has launched, in its launch hold.
async function visit(page, query, duringHold = null) {
  await page.goto(`${baseUrl}/index.html${query}`);
  if (duringHold) {
    await page.waitForFunction(() => window.vantrel && window.vantrel.page.launchedAt !== null,
                               { timeout: 30000, polling: 20 });
    await duringHold(page);
  }
  await page.waitForFunction(() => window.vantrel && window.vantrel.page.firstFrameAt !== null,
                             { timeout: 30000, polling: 50 });
  // The full-screen button sits over the corner of the game; pictures are of the game.
  await page.addStyleTag({ content: '#fullscreen { display: none !important; }' });
  return page;
}

// Loses the race under way: leaning hard left, the car crashes into the roadside. With
// storeNeverFinishes, IndexedDB never answers from the moment the name is given (as when the
// tab is closed before it does).
async function loseRace(page, name, storeNeverFinishes = false) {
  await waitForDump(page, 'the race starts', (d) => d.scene === 'HelloWorld' && d.time > 0);
  await lean(page, -0.8);
  await waitForDump(page, 'the lost race asks to record the score', (d) =>
    allViews(d.views).some((v) => v.class === 'UIAlertView' && v.visible && v.title === 'Score'),
    60);
  // A new dialogue takes keys after a moment (a key meant for what came before is no answer).
  await sleep(700);
  await page.keyboard.press('ArrowLeft');  // from NO, the dialogue's key button, to YES
  await page.keyboard.press('Enter');
  await waitForDump(page, 'the name dialogue', (d) =>
    allViews(d.views).some((v) => v.class === 'UITextField' && v.firstResponder));
  await sleep(700);
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');  // done typing
  if (storeNeverFinishes) await page.evaluate(() => { Module.FS.syncfs = () => {}; });
  await page.keyboard.press('Enter');  // OK
  return waitForDump(page, 'the score board', (d) => d.scene === 'score_screen');
}

let baseUrl;

// --- the phone ----------------------------------------------------------------------------
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

function pointOn(viewport, x, y) {
  const scale = Math.min(viewport.width / 320, viewport.height / 480);
  return { x: (viewport.width - 320 * scale) / 2 + x * scale,
           y: (viewport.height - 480 * scale) / 2 + y * scale };
}

async function touch(page, x, y) {
  const p = pointOn(page.viewport(), x, y);
  await page.touchscreen.tap(p.x, p.y);
}

async function touchView(page, view) {
  const [x, y, w, h] = view.frame;
  await touch(page, x + w / 2, y + h / 2);
}

const alertsOf = (d) => d.alerts || [];
const topAlert = (d) => alertsOf(d)[alertsOf(d).length - 1] || null;

// The name dialogue is moved 70 points down the screen (the dump gives frames before that).
const alertShift = (alert) => (alert.tag === 2 ? 70 : 0);

// The centre of button i of the top alert, in the game's points (as the alert lays it out:
// two buttons side by side, one across the whole panel).
function alertButton(alert, i) {
  const [x, y0, w, h] = alert.frame;
  const y = y0 + alertShift(alert);
  const buttons = alert.buttons.length;
  if (buttons === 2) return { x: x + w / 4 + (i * w) / 2, y: y + h - 22 };
  return { x: x + w / 2, y: y + h - 22 - 44 * (buttons - 1 - i) };
}

// A phone tab with a wake lock that counts what is asked of it.
async function phoneTab(context, query = '') {
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    // What the progress bar said as the game downloaded.
    window.progressSeen = [];
    document.addEventListener('DOMContentLoaded', () => {
      const label = document.querySelector('#progress .label');
      if (!label) return;  // a page of the test's own, not the game's
      new MutationObserver(() => window.progressSeen.push(label.textContent))
        .observe(label, { childList: true, characterData: true, subtree: true });
    });
    window.wakeLocks = { requested: 0, released: 0, held: 0 };
    Object.defineProperty(navigator, 'wakeLock', {
      configurable: true,
      value: {
        request: () => {
          window.wakeLocks.requested++;
          window.wakeLocks.held++;
          let released = false;
          return Promise.resolve({
            release: () => {
              if (!released) {
                released = true;
                window.wakeLocks.released++;
                window.wakeLocks.held--;
              }
              return Promise.resolve();
            },
            addEventListener: () => {},
          });
        },
      },
    });
  });
  await page.setViewport(PHONE);
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  return visit(page, query);
}

const wakeLocks = (page) => page.evaluate(() => ({ ...window.wakeLocks }));

// From the menu: PLAY, and the race until the car leans off the road and it is lost; fire
// taps go on through the race's end and the first moments of the score question.
async function phoneRaceToQuestion(page, fireTaps) {
  const menu = await dump(page);
  await touchView(page, allViews(menu.views).find((v) => v.image === 'play_button.png'));
  await waitForDump(page, 'PLAY opens the race on the phone',
                    (d) => d.scene === 'HelloWorld' && d.time > 0);
  const started = await waitForDump(page, 'the race starts', (d) => d.touchEnabled, 15);
  await lean(page, -0.8);
  if (!fireTaps) {
    return waitForDump(page, 'the lost race asks', (d) => topAlert(d) && topAlert(d).tag === 1, 60);
  }
  await waitForDump(page, 'the race is lost', (d) => !d.touchEnabled && d.time > started.time, 60);
  // Taps every 150 ms where NO and YES will be, until the question has been seen for 0.3 s
  // (it came up to a dump's round trip before it was seen: still within its 0.6 s).
  let seenAt = null;
  let question = null;
  for (let i = 0; i < 200; ++i) {
    const d = await dump(page);
    const alert = topAlert(d);
    if (alert && seenAt === null) {
      seenAt = d.time;
      question = alert;
    }
    if (seenAt !== null && d.time - seenAt > 0.3) break;
    const at = question ? alertButton(question, i % 2) : { x: 160, y: 281 };
    await touch(page, at.x, at.y);
    await sleep(150);
  }
  return { seenAt, question, state: await dump(page) };
}

// Installing is for a profile of one's own (not a private one): the browser's own.
async function installChecks(browser) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  await visit(page, '');
  await page.waitForFunction(() => navigator.serviceWorker.ready.then(() => true),
                             { timeout: 15000 });
  const cdp = await page.createCDPSession();
  const installable = await cdp.send('Page.getInstallabilityErrors');
  const manifest = await cdp.send('Page.getAppManifest');
  const parsed = JSON.parse(manifest.data || '{}');
  const sizes = (parsed.icons || []).map((i) => i.sizes);
  check(installable.installabilityErrors.length === 0 && parsed.display === 'fullscreen' &&
        parsed.orientation === 'portrait' && sizes.includes('192x192') && sizes.includes('512x512'),
        'the manifest is complete and Chromium finds the game installable',
        JSON.stringify(installable.installabilityErrors.map((e) => e.errorId)));
  await page.close();
}

async function phoneChecks(browser) {
  await installChecks(browser);
  const context = await browser.createBrowserContext();
  const client = async (page) => page.createCDPSession();
  // Tab B opens first, and stays on the menu while tab A plays and saves.
  const tabB = await phoneTab(context, '?seed=8');
  const tabA = await phoneTab(context, '?seed=7');
  await tabA.bringToFront();

  const steps = await tabB.evaluate(() => window.progressSeen);
  const percents = steps.map((t) => (/^Loading (\d+)%$/.exec(t) || [])[1]).filter(Boolean).map(Number);
  check(percents.length >= 3 && percents.some((p) => p > 0 && p < 100) &&
        percents[percents.length - 1] === 100, 'the first visit shows the download in per cent',
        `${percents.length} steps, ${percents.slice(0, 3).join(' ')} ... ${percents.slice(-2).join(' ')}`);

  const canvasSize = await tabA.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.width, c.height, c.clientWidth, c.clientHeight];
  });
  check(canvasSize[0] === 2 * canvasSize[2] && canvasSize[1] === 2 * canvasSize[3],
        'at three pixels a point the canvas has two (the art has no more)',
        canvasSize.join(' x '));
  check((await wakeLocks(tabA)).held === 0, 'no wake lock in the menu');

  const race = await phoneRaceToQuestion(tabA, true);
  check(race.seenAt !== null && race.state.scene === 'HelloWorld' &&
        topAlert(race.state) && topAlert(race.state).title === 'Score',
        'fire taps through the score question\'s first moments answer nothing',
        `${race.state.scene}, ${alertsOf(race.state).map((a) => a.title).join(', ')}`);
  await sleep(200);
  const yes = alertButton(topAlert(await dump(tabA)), 0);
  await touch(tabA, yes.x, yes.y);
  const asked = await waitForDump(tabA, 'a tap after them answers: the name dialogue',
                                  (d) => topAlert(d) && topAlert(d).tag === 2);
  check(true, 'a tap after them answers: the name dialogue');

  // OK with no name: the notice, then the question again, so the prompt can be left.
  await sleep(700);
  let ok = alertButton(topAlert(asked), 0);
  await touch(tabA, ok.x, ok.y);
  const sorry = await waitForDump(tabA, 'OK with no name says so', (d) => topAlert(d) &&
                                  topAlert(d).tag === 3 && topAlert(d).message === 'Give Your Name');
  await sleep(700);
  ok = alertButton(topAlert(sorry), 0);
  await touch(tabA, ok.x, ok.y);
  const again = await waitForDump(tabA, 'after "Give Your Name" the question comes again',
                                  (d) => topAlert(d) && topAlert(d).tag === 1);
  check(topAlert(again).buttons.includes('NO'), 'the prompt can be left: the question again, with NO');
  await sleep(700);
  const yesAgain = alertButton(topAlert(again), 0);
  await touch(tabA, yesAgain.x, yesAgain.y);
  const named = await waitForDump(tabA, 'YES brings the name dialogue back',
                                  (d) => topAlert(d) && topAlert(d).tag === 2 && d.views.length > 0);
  // The page's input lies over the game's name field, focused, and takes the phone's text.
  const field = await tabA.waitForFunction(() => {
    const input = document.getElementById('text');
    return !input.hidden && document.activeElement === input &&
      (({ left, top, width, height }) => [left, top, width, height])(input.getBoundingClientRect());
  }, { timeout: 5000 }).then((h) => h.jsonValue());
  const shown = allViews([topAlert(named)]).find((v) => v.class === 'UITextField');
  const alertFrame = topAlert(named).frame;
  const fieldAt = pointOn(PHONE, alertFrame[0] + shown.frame[0],
                          alertFrame[1] + alertShift(topAlert(named)) + shown.frame[1]);
  check(Math.abs(field[0] - fieldAt.x) < 2 && Math.abs(field[1] - fieldAt.y) < 2 &&
        (await tabA.evaluate(() => window.scrollY)) === 0,
        'a focused input lies over the name field, and nothing scrolled',
        `${field.map(Math.round).join(',')} against ${Math.round(fieldAt.x)},${Math.round(fieldAt.y)}`);
  const cdp = await client(tabA);
  await cdp.send('Input.insertText', { text: 'Zoë Ann' });
  const typed = await waitForDump(tabA, 'the phone keyboard\'s text reaches the field', (d) =>
    allViews(alertsOf(d)).some((v) => v.class === 'UITextField' && v.text === 'Zoë Ann'), 5);
  await sleep(700);  // the dialogue's first moments take no taps
  ok = alertButton(topAlert(typed), 0);
  await touch(tabA, ok.x, ok.y);
  const boardA = await waitForDump(tabA, 'OK records the name', (d) => d.scene === 'score_screen');
  check(boardA.store.arrPlayerName.includes('Zoë Ann'), 'the name typed on the phone is recorded',
        JSON.stringify(boardA.store.arrPlayerName));
  await tabA.evaluate(() => window.vantrel.persist());

  // Tab B, opened before A saved, posts its own score: both stay.
  await tabB.bringToFront();
  await phoneRaceToQuestion(tabB, false);
  await sleep(700);
  const boardB = await (async () => {
    await tabB.keyboard.press('ArrowLeft');
    await tabB.keyboard.press('Enter');
    await waitForDump(tabB, 'tab B\'s name dialogue', (d) => topAlert(d) && topAlert(d).tag === 2);
    await sleep(700);
    await tabB.keyboard.type('Bo');
    await tabB.keyboard.press('Enter');
    await tabB.keyboard.press('Enter');
    return waitForDump(tabB, 'tab B\'s board', (d) => d.scene === 'score_screen');
  })();
  await tabB.evaluate(() => window.vantrel.persist());
  check(boardB.store.arrPlayerName.includes('Zoë Ann') && boardB.store.arrPlayerName.includes('Bo'),
        'a tab opened earlier keeps the other tab\'s score when it saves its own',
        JSON.stringify(boardB.store.arrPlayerName));

  await tabA.bringToFront();
  await tabA.waitForFunction(() => navigator.serviceWorker.ready.then(() => true), { timeout: 15000 });

  // A third tab, with the network off: it starts from the kept files, shows both scores,
  // and records one more.
  const tabC = await context.newPage();
  await tabC.setViewport(PHONE);
  await tabC.goto(`${baseUrl}/index.html?seed=9`);  // online once: under the worker's control
  await tabC.waitForFunction(() => window.vantrel && window.vantrel.page.firstFrameAt !== null,
                             { timeout: 30000 });
  await tabC.setOfflineMode(true);
  await visit(tabC, '?seed=9');
  const offline = await dump(tabC);
  check(offline.scene === 'menu_screen' && offline.store.arrPlayerName.includes('Zoë Ann') &&
        offline.store.arrPlayerName.includes('Bo'),
        'offline, a third tab reaches the menu with both tabs\' scores',
        `${offline.scene} ${JSON.stringify(offline.store.arrPlayerName)}`);
  await phoneRaceToQuestion(tabC, false);
  // In the race (before it was lost) the screen was kept on; see below for the lock itself.
  await sleep(700);
  await tabC.keyboard.press('ArrowLeft');
  await tabC.keyboard.press('Enter');
  await waitForDump(tabC, 'the offline name dialogue', (d) => topAlert(d) && topAlert(d).tag === 2);
  await sleep(700);
  await (await client(tabC)).send('Input.insertText', { text: 'Cy' });
  await sleep(300);
  await tabC.keyboard.press('Enter');
  await tabC.keyboard.press('Enter');
  const boardC = await waitForDump(tabC, 'the offline board', (d) => d.scene === 'score_screen');
  check(boardC.store.arrPlayerName.includes('Cy'), 'offline, a score is recorded',
        JSON.stringify(boardC.store.arrPlayerName));
  await tabC.setOfflineMode(false);
  await tabC.close();

  // The screen stays on in a race: held there, let go when hidden and in the menu, and when
  // the phone turns sideways, where the race pauses under the picture until it is upright.
  const tabW = await phoneTab(context, '?seed=10');
  const menuW = await dump(tabW);
  await touchView(tabW, allViews(menuW.views).find((v) => v.image === 'play_button.png'));
  await waitForDump(tabW, 'the race for the wake lock', (d) => d.scene === 'HelloWorld' &&
                    d.time > 0 && !d.paused && alertsOf(d).length === 0);
  await sleep(400);
  const inRace = await wakeLocks(tabW);
  const setHidden = (hidden) => tabW.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(400);
  const whenHidden = await wakeLocks(tabW);
  await setHidden(false);
  await sleep(400);
  const back = await wakeLocks(tabW);
  check(inRace.held === 1 && whenHidden.held === 0 && back.held === 1 && back.requested === 2,
        'the wake lock is held in a race, let go when hidden and taken again on return',
        JSON.stringify([inRace, whenHidden, back]));
  await tabW.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width });
  await sleep(400);
  const turned = await dump(tabW);
  const hint = await tabW.evaluate(() => !document.getElementById('upright').hidden);
  const turnedLocks = await wakeLocks(tabW);
  await sleep(500);
  const stillTurned = await dump(tabW);
  await tabW.setViewport(PHONE);
  await sleep(400);
  const uprightAgain = await dump(tabW);
  const hintGone = await tabW.evaluate(() => document.getElementById('upright').hidden);
  check(hint && turned.paused && stillTurned.paused && turnedLocks.held === 0 && hintGone &&
        !uprightAgain.paused,
        'sideways the hint shows and the race pauses; upright it goes on',
        `hint ${hint}, paused ${turned.paused}, then ${uprightAgain.paused}, lock ${turnedLocks.held}`);
  // The player's own pause (P), which holds only once the start lights are over: the lock
  // goes with it, and comes back when P goes on.
  await waitForDump(tabW, 'the race under way', (d) => d.touchEnabled, 15);
  await tabW.keyboard.press('p');
  await sleep(400);
  const paused = await dump(tabW);
  const pausedLocks = await wakeLocks(tabW);
  await tabW.keyboard.press('p');
  await sleep(400);
  const resumed = await dump(tabW);
  const resumedLocks = await wakeLocks(tabW);
  check(paused.scene === 'HelloWorld' && paused.paused && pausedLocks.held === 0 &&
        !resumed.paused && resumedLocks.held === 1 &&
        resumedLocks.requested === pausedLocks.requested + 1,
        'a paused race holds no wake lock, and takes it again when it goes on',
        JSON.stringify([paused.scene, paused.paused, pausedLocks, resumed.paused, resumedLocks]));
  await tabW.close();

  // Damaged saves: in each stored copy in turn, the game plays, says so once in its own
  // notice, which takes no taps, and a good IndexedDB copy beats a damaged journal.
  await garbageChecks(tabA, tabB);
  await context.close();
}

async function garbageChecks(page, other) {
  await other.close();
  const cases = [
    { why: 'a journal that is not a save at all', keeps: true, damage: () => {
      localStorage.setItem('vantrel-journal:/vantrel/Documents', '{not json');
    } },
    { why: 'a newer journal holding garbage', keeps: true, damage: () => {
      localStorage.setItem('vantrel-journal:/vantrel/Documents', JSON.stringify({
        time: Date.now() + 1e7, files: { 'SelectedColor.txt': btoa('garbage, not a plist') },
      }));
    } },
    { why: 'garbage in the IndexedDB file', keeps: false, damage: () => new Promise((done) => {
      const open = indexedDB.open('/vantrel');
      open.onsuccess = () => {
        const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206,
          contents: new TextEncoder().encode('garbage') }, '/vantrel/Documents/SelectedColor.txt');
        tx.oncomplete = () => { open.result.close(); done(); };
      };
    }) },
    { why: 'an IndexedDB record of the wrong shape', keeps: false, damage: () => new Promise((done) => {
      const open = indexedDB.open('/vantrel');
      open.onsuccess = () => {
        const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
        tx.objectStore('FILE_DATA').put({ contents: 'scores' }, '/vantrel/Documents/SelectedColor.txt');
        tx.oncomplete = () => { open.result.close(); done(); };
      };
    }) },
  ];
  for (const c of cases) {
    // Damaged from a page of the site without the game (which saves as it closes), so the
    // damage is what the next start finds.
    await page.goto(`${baseUrl}/site.json`);
    await sleep(500);  // a store the game began as it closed is over by now
    // Each copy on its own: the journal of the last save goes for the IndexedDB cases.
    if (!c.keeps) await page.evaluate(() => localStorage.removeItem('vantrel-journal:/vantrel/Documents'));
    await page.evaluate(c.damage);
    await visit(page, '?seed=11');
    await sleep(600);
    const state = await dump(page);
    const said = await page.evaluate(() => {
      const box = document.getElementById('notice');
      const r = box.getBoundingClientRect();
      const under = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return { shown: window.vantrel.page.noticesShown, visible: !box.hidden,
               under: under && under.id };
    });
    const texts = said.shown.map((n) => n.title + ': ' + n.text);
    check(state.scene === 'menu_screen' && said.shown.length === 1 && said.visible &&
          !/\//.test(texts[0]) && said.under === 'canvas' &&
          (!c.keeps || state.store.arrPlayerName.includes('Cy')),
          `${c.why}: the game starts, says so once, and keeps what it can`,
          `${texts.join(' | ')}; under the notice: ${said.under}; ` +
          JSON.stringify(state.store.arrPlayerName));
    await touchView(page, allViews(state.views).find((v) => v.image === 'settings.png'));
    await waitForDump(page, `${c.why}: a tap reaches the game`, (d) => d.scene === 'setscreen');
    const hidden = await page.evaluate(() => document.getElementById('notice').hidden);
    check(hidden, `${c.why}: the tap reached the game and put the notice away`);
  }
  // A full localStorage: said once, and IndexedDB still takes the save.
  const full = await page.evaluate(async () => {
    Storage.prototype.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    };
    const stored = [window.vantrel.page.storeNow(), window.vantrel.page.storeNow()];
    const persisted = await window.vantrel.persist();
    await new Promise((resolve) => setTimeout(resolve, 400));
    const said = window.vantrel.page.noticesShown.filter((n) => n.title === 'Storage full');
    return { stored, persisted, said: said.length };
  });
  check(full.stored.every(Boolean) && full.persisted && full.said === 1,
        'a full localStorage is said once, and IndexedDB still saves',
        JSON.stringify(full));
}

async function main() {
  check(!!chromium && fs.existsSync(chromium), 'Chromium is installed', chromium || 'not on PATH');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vantrel-web-'));
  const server = await serve(site, 0, { '/tests/': here });
  baseUrl = `http://127.0.0.1:${server.address().port}`;
  const browser = await launchChromium(chromium, path.join(work, 'profile'));
  try {
    // 1. The fixed run against the desktop's.
    const desktopRun = path.join(work, 'desktop');
    fs.mkdirSync(desktopRun);
    execFileSync(desktop, ['--headless', '--seed', '3', '--data-dir', path.join(desktopRun, 'data'),
                           '--resources', resources, '--script', path.join(here, 'compare.script')],
                 { cwd: desktopRun, stdio: 'inherit' });
    const fixed = await openPage(browser, '?seed=3&script=tests/compare.script',
                                 { width: 320, height: 480 });
    await fixed.waitForFunction(() => window.vantrel.page.gameOver, { timeout: 30000 });
    for (const picture of ['menu.png', 'race.png']) {
      const inPage = await fixed.evaluate((file) => {
        const bytes = window.vantrel.readFile('/' + file);
        return bytes ? Array.from(bytes) : null;
      }, picture);
      check(!!inPage, `the page wrote ${picture}`);
      const result = await compare(fixed, Buffer.from(inPage),
                                   fs.readFileSync(path.join(desktopRun, picture)));
      check(sameWithin(result), `${picture} matches the desktop's`, describe(result));
    }
    await fixed.close();

    // 2. A player's visit.
    const started = Date.now();
    // In the hold the launch picture shows, and a tap where PLAY will be does nothing.
    let shownInHold = null;
    const page = await openPage(browser, '?seed=5', VIEWPORT, async (p) => {
      shownInHold = await p.evaluate(() => {
        const picture = document.querySelector('#launch img');
        return !!picture && picture.complete && picture.naturalWidth > 0;
      });
      const point = pagePoint(129, 104);
      await p.mouse.click(point.x, point.y);
    });
    check(shownInHold, 'the launch picture shows during the hold');
    const timing = await page.evaluate(() => window.vantrel.page);
    // Counted from the loop's start, which comes a little after the hold began.
    check(timing.firstFrameAt - timing.launchedAt >= 1900,
          'the launch hold lasts two seconds before the first frame',
          `${Math.round(timing.firstFrameAt - timing.launchedAt)} ms`);
    await sleep(300);
    const menu = await dump(page);
    const buttons = allViews(menu.views).filter((v) => v.class === 'UIButton');
    check(menu.scene === 'menu_screen' && buttons.length === 6,
          'the menu shows five buttons and the daily race\'s (a tap in the hold did nothing)',
          `${menu.scene}, ${buttons.map((b) => b.image).join(' ')}`);
    check(menu.audio.music === 'game+menu.mp3' && menu.audio.musicPlaying,
          'the menu music plays', JSON.stringify(menu.audio));
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height, c.clientWidth, c.clientHeight, window.scrollY];
    });
    check(canvas[0] === 2 * canvas[2] && canvas[1] === 2 * canvas[3],
          'the canvas has a pixel for every screen pixel', canvas.slice(0, 4).join(' x '));
    const play = buttons.find((b) => b.image === 'play_button.png');
    await tapView(page, play);
    const race = await waitForDump(page, 'PLAY opens the race', (d) => d.scene === 'HelloWorld');
    const sound = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                            Module.SDL2.audioContext.state);
    check(sound === 'running', 'the sound runs after the first tap', sound);
    await waitForDump(page, 'the race starts', (d) => d.time > race.time + 4.5, 15);
    const carX = (d) => {
      const car = allNodes(d.nodes).find((n) => n.image === d.fields.mainCar);
      return car ? car.pos[0] : NaN;
    };
    // The car leaves the middle of the road only once it has been steered right.
    await lean(page, 0.32);
    await sleep(1000);
    await lean(page, 0);
    await sleep(300);
    const steered = [carX(await dump(page))];
    for (const g of [0.25, -0.25]) {
      await lean(page, g);
      await sleep(300);
      await lean(page, 0);
      steered.push(carX(await dump(page)));
    }
    check(steered[1] > steered[0] + 5 && steered[2] < steered[1] - 5,
          'leaning the phone right moves the car right, left moves it left',
          `x ${steered.map((x) => x.toFixed(1)).join(' -> ')}`);
    // Hidden, the race freezes; shown again, it goes on.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', {
        value: h ? 'hidden' : 'visible', configurable: true,
      });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const hidden = await dump(page);
    await sleep(300);
    const stillHidden = await dump(page);
    await setHidden(false);
    await sleep(300);
    const shown = await dump(page);
    check(hidden.paused && stillHidden.paused && !shown.paused,
          'a hidden page pauses the race and a shown one resumes it',
          `paused ${hidden.paused}, ${stillHidden.paused}, then ${shown.paused}`);
    await lean(page, -0.8);
    await loseRace(page, 'Ann', true);
    const board = await dump(page);
    const buzzes = await page.evaluate(() => window.vibrations);
    check(board.vibrations > 0 && buzzes.length === board.vibrations,
          'every crash runs the vibration motor', `${buzzes.length} of ${board.vibrations}`);
    check(board.store.arrPlayerName.includes('Ann'), 'the name is in the store',
          JSON.stringify(board.store.arrPlayerName));
    const figures = await page.evaluate(() => window.vantrel.frameFigures());

    // 3. The page loaded again at once, with the same profile.
    const again = await visit(page, '?seed=6');
    const back = await dump(again);
    check(back.store.arrPlayerName.includes('Ann'),
          'after a reload the store has the name, though IndexedDB never took it',
          JSON.stringify(back.store.arrPlayerName));
    await tapView(again, allViews(back.views).find((b) => b.image === 'play_button.png'));
    const secondBoard = await loseRace(again, 'Bo');
    const rows = JSON.stringify(allViews(secondBoard.views).map((v) => v.rows || v.text || ''));
    check(rows.includes('Ann') && rows.includes('Bo'),
          'the board after the next race lists the earlier name too', rows.slice(0, 200));
    await again.close();

    // A finger, where a browser also makes mouse events of it: the sound switch flips once.
    const phone = await openPage(browser, '', { ...VIEWPORT, hasTouch: true, isMobile: true });
    const touchAt = async (view) => {
      const [x, y, w, h] = view.frame;
      const p = pagePoint(x + w / 2, y + h / 2);
      await phone.touchscreen.tap(p.x, p.y);
    };
    const home = await dump(phone);
    await touchAt(allViews(home.views).find((v) => v.image === 'settings.png'));
    const settings = await waitForDump(phone, 'a touch on SETTINGS opens the settings',
                                       (d) => d.scene === 'setscreen');
    const soundBefore = settings.store.sswitch;
    // The sound switch is the upper of the two on/off switches.
    const switches = allViews(settings.views).filter((v) => /^(on|off)_icon/.test(v.image || ''));
    await touchAt(switches.sort((a, b) => a.frame[1] - b.frame[1])[0]);
    await sleep(300);
    const soundAfter = (await dump(phone)).store.sswitch;
    check(soundBefore !== soundAfter, 'one touch flips the sound switch once',
          `${soundBefore} -> ${soundAfter}`);
    await phone.close();

    // 4. Faults: no storage at all (private browsing, refused), and a file that never comes.
    const noStorage = await browser.newPage();
    const warnings = [];
    noStorage.on('console', (m) => { if (/^warn/.test(m.type())) warnings.push(m.text()); });
    await noStorage.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { value: undefined });
    });
    await visit(noStorage, '');
    const fresh = await dump(noStorage);
    const said = warnings.filter((w) => /nothing will be saved/.test(w));
    check(fresh.scene === 'menu_screen' && fresh.store.arrPlayerName.length === 0 &&
          said.length === 1, 'without storage the game starts with the defaults and says so once',
          `${fresh.scene}, ${said.length} warning(s)`);
    await noStorage.close();
    // A fresh profile (no copy kept for offline play): the data file never comes.
    const brokenContext = await browser.createBrowserContext();
    const broken = await brokenContext.newPage();
    await broken.setRequestInterception(true);
    broken.on('request', (r) => (r.url().endsWith('.data') ? r.abort() : r.continue()));
    await broken.goto(`${baseUrl}/index.html`);
    await broken.waitForFunction(() => document.querySelector('#progress.failed'),
                                 { timeout: 15000 }).catch(() => {});
    const words = await broken.evaluate(() => {
      const box = document.querySelector('#progress.failed');
      return box && !box.hidden ? box.textContent : '';
    });

    check(/could not be downloaded/.test(words) && /Try again/.test(words),
          'a file that cannot be fetched is reported in words, with a way to try again', words);
    await brokenContext.close();

    // 5. The phone: touch, three pixels a point.
    await phoneChecks(browser);
    console.log(`figures: page frames=${figures.frames} update_ms=${figures.update_ms.toFixed(3)} ` +
                `render_ms=${figures.render_ms.toFixed(3)}; visit ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => {
  console.log('web: all browser checks passed');
}, (error) => {
  if (!failed) console.log(`FAIL ${error.stack || error}`);
  process.exit(1);
});
