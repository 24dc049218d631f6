// Starts Debian's Chromium through puppeteer-core and the page's own server, for the
// page's tests and its benchmark.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '..', '..');

// The page's folder served by web/serve.py on a free port of 127.0.0.1.
async function startServer(folder) {
  const server = spawn('python3', [path.join(ROOT, 'web', 'serve.py'), folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (match) resolve(match[0]);
    });
    server.on('exit', (code) => reject(new Error('the page server ended with status ' + code)));
  });
  return { address, stop: () => server.kill() };
}

// Headless on SwiftShader (WebGL2 on the CPU), or headful under the X server in DISPLAY
// with ANGLE on the desktop GL (Mesa's llvmpipe here).
async function launch({ headful = false } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'halcyra-chromium-'));
  const args = [
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--autoplay-policy=no-user-gesture-required', '--window-size=1280,800', '--user-data-dir=' + profile,
  ];
  if (headful) args.push('--use-gl=angle', '--use-angle=gl', '--ignore-gpu-blocklist');
  else args.push('--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader');
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: false, args, defaultViewport: { width: 1280, height: 800 },
    protocolTimeout: 600000,
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A page whose console lines are kept, with every error and GL warning among them.
async function openPage(browser, url, { beforeLoad } = {}) {
  const page = await browser.newPage();
  const lines = [];
  const problems = [];
  page.on('console', (message) => {
    const text = message.text();
    lines.push(text);
    if (message.type() === 'error' || /WebGL|GL_INVALID|GL ERROR/i.test(text)) problems.push(message.type() + ': ' + text);
  });
  page.on('pageerror', (error) => {
    // The program's end unwinds as an ExitStatus; the page itself says how it ended.
    if (!String(error.message).startsWith('ExitStatus')) problems.push('page error: ' + error.message);
  });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  return { page, lines, problems };
}

module.exports = { ROOT, startServer, launch, openPage };
