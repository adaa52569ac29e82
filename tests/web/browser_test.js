// The web build in a real browser: Debian's headless Chromium driven by puppeteer-core.
//   node tests/web/browser_test.js --site build/web --desktop build/test/vantrel
//        --resources Resources [--chromium PATH]
// Checks, in order:
//  1. the fixed run (tests/web/compare.script, seed 3) draws the menu and the race as the
//     desktop's headless run of the same script does, within the tolerance below;
//  2. a player's visit: the launch picture in the launch hold, which takes no input; the
//     menu after it (scene, five buttons, music), PLAY
//     tapped with a real mouse click where the letterbox puts it, a devicemotion tilt that
//     moves the car the way it leans, the race paused while the page is hidden, a lost race
//     the vibration motor at each crash, a name typed for the board; a finger's tap counted
//     once;
//  3. the page loaded again right after, with the same profile, the first store of the name
//     in IndexedDB never having finished: the name is in the store, and on the board after
//     the next race;
//  4. with no storage the game starts on its defaults and says once that nothing is saved;
//     a game file that cannot be fetched is reported on the page in words.
// Prints one line per check and the measured figures; exits 1 on the first failure.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { serve } = require('../../web/serve.js');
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
    check(menu.scene === 'menu_screen' && buttons.length === 5,
          'the menu shows five buttons (a tap in the hold did nothing)',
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
    const broken = await browser.newPage();
    await broken.setRequestInterception(true);
    broken.on('request', (r) => (r.url().endsWith('.data') ? r.abort() : r.continue()));
    await broken.goto(`${baseUrl}/index.html`);
    await broken.waitForFunction(() => !document.getElementById('message').hidden,
                                 { timeout: 15000 }).catch(() => {});
    const words = await broken.evaluate(() => document.getElementById('message').hidden
      ? '' : document.getElementById('message').textContent);
    check(words.length > 10, 'a file that cannot be fetched is reported in words', words);
    await broken.close();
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
