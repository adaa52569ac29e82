// What the browser test and the browser benchmark share: their command-line options and
// Debian's headless Chromium, started the same way for both.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

/// The value after `name` on the command line, or fallback.
function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

/// --chromium PATH, else $VANTREL_CHROMIUM, else chromium on PATH (null when there is none).
function chromiumPath() {
  const given = option('--chromium', process.env.VANTREL_CHROMIUM);
  if (given) return given;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const file = path.join(dir, 'chromium');
    if (fs.existsSync(file)) return file;
  }
  return null;
}

/// Headless Chromium with a profile of its own in userDataDir. Without the background
/// networking flags it keeps trying hosts a closed network refuses; WebGL runs on its
/// software GL; the sandbox is left out only for root, for whom Chromium will not start.
function launchChromium(executablePath, userDataDir, extraArgs = []) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--enable-unsafe-swiftshader', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath, headless: true, args, userDataDir });
}

module.exports = { option, chromiumPath, launchChromium };
