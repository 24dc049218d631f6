// The page's frame time: the program's page plays the flight in real time, and every
// frame it shows is fenced by a one-pixel read-back (WebGL's glFinish does not wait) and
// timed. Prints the median frame of the 4 s of the flight before the given moment, to
// set beside the desktop benchmark's frame at that moment.
//   node tests/web/page-bench.js BUILD_WEB_DIR headless|headful [SECONDS]
// Run it pinned to the reference cores (see docs/performance.md); headful needs DISPLAY.
'use strict';
const { startServer, launch, openPage } = require('./browser');

const [webDir, mode = 'headless', seconds = '32'] = process.argv.slice(2);
const endMs = Number(seconds) * 1000;

async function main() {
  const server = await startServer(webDir);
  const { browser, close } = await launch({ headful: mode === 'headful' });
  try {
    const { page, problems } = await openPage(browser, server.address + 'halcyra.html', {
      beforeLoad: (page) => page.evaluateOnNewDocument(() => {
        window.HalcyraPageHooks = (Module) => {
          const pixel = new Uint8Array(4);
          Module.frameTimes = [];
          const shown = Module.onFrameShown;
          Module.onFrameShown = () => {
            Module.ctx.readPixels(0, 0, 1, 1, Module.ctx.RGBA, Module.ctx.UNSIGNED_BYTE, pixel);
            Module.frameTimes.push(performance.now());
            shown();
          };
        };
      }),
    });
    const flightTime = () => page.evaluate(() => Module.frameTimes.length
      ? Module.frameTimes[Module.frameTimes.length - 1] - Module.frameTimes[0] : 0);
    const start = Date.now();
    while ((await flightTime()) < endMs && problems.length === 0) {
      if (Date.now() - start > 10 * 60 * 1000) throw new Error('the flight did not get there');
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    if (problems.length) throw new Error(problems.join(' | '));
    const times = await page.evaluate(() => Module.frameTimes);
    const gaps = [];
    for (let i = 1; i < times.length; ++i)
      if (times[i] - times[0] > endMs - 4000 && times[i] - times[0] <= endMs) gaps.push(times[i] - times[i - 1]);
    gaps.sort((a, b) => a - b);
    const renderer = await page.evaluate(() => {
      const gl = Module.ctx;
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
    });
    console.log(JSON.stringify({ mode, renderer, frames: gaps.length, medianMs: gaps[Math.floor(gaps.length / 2)],
      minMs: gaps[0], maxMs: gaps[gaps.length - 1] }));
  } finally {
    await close();
    server.stop();
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
