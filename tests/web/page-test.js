// The page's tests: its frames at three moments of the flight against the desktop capture
// tool's, the switches, a clean console, the first frame's time, the browser's memory and
// a missing data file. Run by scripts/test-web, which makes the desktop frames first:
//   node tests/web/page-test.js BUILD_WEB_DIR NATIVE_FRAMES_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { PNG } = require('pngjs');
const { startServer, launch, openPage } = require('./browser');

const [webDir, nativeDir] = process.argv.slice(2);
const failures = [];
function check(name, ok, detail) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + name + (detail ? ': ' + detail : ''));
  if (!ok) failures.push(name);
}

// Mean absolute difference over the colour channels, and the share of pixels where
// some channel is off by more than 8.
function compare(a, b) {
  let sum = 0;
  let far = 0;
  const pixels = a.width * a.height;
  for (let i = 0; i < pixels * 4; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a.data[i + c] - b.data[i + c]);
      sum += d;
      if (d > worst) worst = d;
    }
    if (worst > 8) ++far;
  }
  return { mean: sum / (pixels * 3), farShare: far / pixels };
}

function changedShare(a, b) {
  let changed = 0;
  for (let i = 0; i < a.data.length; i += 4)
    if (Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]) > 24) ++changed;
  return changed / (a.width * a.height);
}

// Resident memory of the browser and every process under it together, in bytes: their
// proportional set sizes, so that pages the processes share are counted once.
function residentBytes(rootPid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch (e) { /* gone meanwhile */ }
  }
  let total = 0;
  const todo = [rootPid];
  while (todo.length) {
    const pid = todo.pop();
    try {
      const m = /Pss:\s+(\d+) kB/.exec(fs.readFileSync('/proc/' + pid + '/smaps_rollup', 'utf8'));
      if (m) total += Number(m[1]) * 1024;
    } catch (e) { /* gone meanwhile */ }
    todo.push(...(children.get(pid) || []));
  }
  return total;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitForAsync(what, test, timeoutMs) {
  const start = Date.now();
  while (!(await test())) {
    if (Date.now() - start > timeoutMs) throw new Error('timed out waiting for ' + what);
    await sleep(250);
  }
}

// A key held long enough for a frame of the slowest renderer to see it.
async function pressKey(page, key) {
  await page.keyboard.down(key);
  await sleep(700);
  await page.keyboard.up(key);
}

async function grab(page) {
  return PNG.sync.read(await page.screenshot({ type: 'png' }));
}

// The page as served, but with one file left out of the data package's list.
async function withoutFile(page, name) {
  const loader = fs.readFileSync(path.join(webDir, 'halcyra-data.js'), 'utf8');
  const entry = new RegExp('\\{"filename": "' + name.replace(/[.]/g, '\\.') + '"[^}]*\\}, ');
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url().endsWith('/halcyra-data.js'))
      request.respond({ status: 200, contentType: 'text/javascript', body: loader.replace(entry, '') });
    else
      request.continue();
  });
}

async function waitFor(what, test, timeoutMs) {
  return waitForAsync(what, async () => test(), timeoutMs);
}

// The capture page with the given arguments; returns its frames by name and its console problems.
async function capture(browser, address, args, count) {
  const url = address + 'halcyra-capture.html?args=' + encodeURIComponent(args + ' --out /out --force');
  const { page, lines, problems } = await openPage(browser, url);
  const written = () => lines.filter((line) => line.startsWith('/out/frame_'));
  await waitFor(count + ' frames of ' + args, () => written().length >= count || problems.length > 0, 20 * 60 * 1000);
  const frames = {};
  for (const file of written()) {
    const base64 = await page.evaluate((name) => {
      const bytes = FS.readFile(name);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    }, file);
    frames[path.basename(file)] = PNG.sync.read(Buffer.from(base64, 'base64'));
  }
  await page.close();
  return { frames, problems };
}

function nativeFrame(name) {
  return PNG.sync.read(fs.readFileSync(path.join(nativeDir, name)));
}

async function main() {
  const server = await startServer(webDir);
  const { browser, close } = await launch();
  const memory = { pid: browser.process().pid, peak: 0 };
  const sampler = setInterval(() => { memory.peak = Math.max(memory.peak, residentBytes(memory.pid)); }, 500);
  try {
    // The flight at three moments, by the stepped clock of the capture tool.
    const flight = await capture(browser, server.address, '--times 10,32,46 --fps 2', 3);
    check('capture page console is clean', flight.problems.length === 0, flight.problems.join(' | '));
    for (const name of ['frame_010.000.png', 'frame_032.000.png', 'frame_046.000.png']) {
      const web = flight.frames[name];
      if (!web) { check(name + ' drawn by the page', false); continue; }
      const { mean, farShare } = compare(web, nativeFrame(name));
      check(name + ' matches the desktop frame', mean <= 1 && farShare <= 0.005,
        'mean ' + mean.toFixed(3) + ' levels, ' + (100 * farShare).toFixed(3) + '% off by more than 8');
    }

    // The shadows and bloom switches change the page's picture as they change the desktop's.
    for (const [setting, suffix] of [['shadows=off', 'shadows-off'], ['bloom=off', 'bloom-off']]) {
      const run = await capture(browser, server.address, '--times 10 --fps 2 --switch ' + setting, 1);
      const name = 'frame_010.000_' + suffix + '.png';
      const web = run.frames[name];
      if (!web || !flight.frames['frame_010.000.png']) { check(name + ' drawn by the page', false); continue; }
      const { mean, farShare } = compare(web, nativeFrame(name));
      const webChange = changedShare(web, flight.frames['frame_010.000.png']);
      const nativeChange = changedShare(nativeFrame(name), nativeFrame('frame_010.000.png'));
      check(setting + ' matches the desktop frame', mean <= 1 && farShare <= 0.005 && run.problems.length === 0,
        'mean ' + mean.toFixed(3) + ', ' + (100 * farShare).toFixed(3) + '% off by more than 8; changes ' +
        (100 * webChange).toFixed(2) + '% of the page\'s pixels, ' + (100 * nativeChange).toFixed(2) + '% natively');
      check(setting + ' changes what it changes natively', nativeChange > 0.001 &&
        Math.abs(webChange - nativeChange) <= 0.1 * nativeChange + 0.002);
    }

    // The program's own page: its first frame, a clean console while it plays, and the
    // keys reaching the program.
    const main = await openPage(browser, server.address + 'halcyra.html');
    const firstFrameAt = () => main.page.evaluate(() => Module.firstFrameAt || 0);
    await waitForAsync('the page\'s first frame', async () => (await firstFrameAt()) > 0 || main.problems.length > 0, 60000);
    const firstFrameMs = await firstFrameAt();
    check('first frame within 10 s of opening the page', firstFrameMs > 0 && firstFrameMs <= 10000,
      (firstFrameMs / 1000).toFixed(2) + ' s');
    // The picture keeps its aspect in a window of another shape: scaled to fit, centred.
    await main.page.setViewport({ width: 1000, height: 900 });
    const box = await main.page.$eval('#canvas', (canvas) => {
      const rect = canvas.getBoundingClientRect();
      return [rect.left, rect.top, rect.width, rect.height].map(Math.round);
    });
    check('the picture is scaled to fit, with bars above and below', box.join() === '0,138,1000,625', box.join(' '));
    await main.page.setViewport({ width: 1280, height: 800 });
    await main.page.click('#cover');
    await sleep(1000);
    // Free mode holds the picture still, so that a switch's change stands alone.
    await pressKey(main.page, 'F1');
    await sleep(1500);
    const still = await grab(main.page);
    await sleep(1000);
    const stillAgain = await grab(main.page);
    const drift = changedShare(still, stillAgain);
    for (const [key, what] of [['F3', 'shadows'], ['F6', 'bloom']]) {
      await pressKey(main.page, key);
      await sleep(1500);
      const switched = await grab(main.page);
      await pressKey(main.page, key);
      await sleep(1500);
      const back = await grab(main.page);
      check(key + ' switches ' + what + ' off and on again', changedShare(still, switched) > drift + 0.001 &&
        changedShare(still, back) <= drift + 0.0005, 'changes ' + (100 * changedShare(still, switched)).toFixed(2) +
        '% of the pixels, ' + (100 * changedShare(still, back)).toFixed(2) + '% after the second press (still picture drifts ' +
        (100 * drift).toFixed(2) + '%)');
    }
    // Mouse look in free mode: the view turns with the mouse and stays where it was left.
    await main.page.mouse.move(640, 400);
    await sleep(1000);
    const before = await grab(main.page);
    await main.page.mouse.move(760, 430, { steps: 8 });
    await sleep(1500);
    const turned = await grab(main.page);
    await sleep(1000);
    const turnedLater = await grab(main.page);
    check('the mouse turns the view in free mode', changedShare(before, turned) > 0.05 &&
      changedShare(turned, turnedLater) <= drift + 0.0005, 'changes ' + (100 * changedShare(before, turned)).toFixed(1) + '% of the pixels');
    // The sound, through emscripten's SDL_mixer on WebAudio: the music plays from the
    // click on; the astronaut camera turns it down and lets the breathing play.
    const mix = () => main.page.evaluate(() => ({
      running: SDL.audioContext.state === 'running',
      music: SDL.music.audio && !SDL.music.audio.paused ? SDL.music.volume : 0,
      breathing: SDL.channels.filter((channel) => channel.audio && !channel.audio.paused).length,
    }));
    const flightMix = await mix();
    await pressKey(main.page, ' ');
    await sleep(1000);
    const astronautMix = await mix();
    await pressKey(main.page, ' ');
    await sleep(1000);
    check('the music plays, turned down with the breathing on the astronaut camera',
      flightMix.running && flightMix.music === 1 && flightMix.breathing === 0 &&
      Math.abs(astronautMix.music - 0.2) < 0.01 && astronautMix.breathing === 1,
      JSON.stringify(flightMix) + ' then ' + JSON.stringify(astronautMix));
    check('page console is clean', main.problems.length === 0, main.problems.join(' | '));
    // Escape ends the program, and the page says so.
    await pressKey(main.page, 'Escape');
    await waitForAsync('the program\'s end', async () => (await main.page.$eval('#start', (e) => e.textContent)) !== 'Click to start', 20000)
      .catch(() => {});
    const ending = await main.page.$eval('#start', (e) => e.textContent);
    check('Escape ends the program', ending === 'Halcyra ended', ending);
    await main.page.close();

    // A data file missing from the package: the program's one line, in the console and on the page.
    const broken = await openPage(browser, server.address + 'halcyra.html', { beforeLoad: (page) => withoutFile(page, '/resources/textures/moon.tga') });
    await waitForAsync('the page\'s message', async () => (await broken.page.$eval('#problem', (e) => e.textContent)) !== '', 60000);
    const message = await broken.page.$eval('#problem', (e) => e.textContent);
    check('a missing file is named in one line on the page and in the console',
      !message.includes('\n') && message.includes('moon.tga') && broken.lines.includes(message), message);
    await broken.page.close();

    check('browser memory at most 2 GiB', memory.peak <= 2 * 1024 ** 3, (memory.peak / 1024 ** 2).toFixed(0) + ' MiB at most');
  } finally {
    clearInterval(sampler);
    await close();
    server.stop();
  }
  if (failures.length) {
    console.log(failures.length + ' check(s) failed');
    process.exit(1);
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
