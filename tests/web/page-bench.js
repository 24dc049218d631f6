// The page's frame time: the capture page plays the flight at its fixed step up to the
// given moment, and every frame it shows is fenced by a one-pixel read-back (WebGL's
// glFinish does not wait) and timed. Prints the median of the last eight frames, those of
// the last 4 s before the moment, beside the frame at the moment of the desktop benchmark.
//   node tests/web/page-bench.js BUILD_WEB_DIR headless|headful [SECONDS]
// Run it pinned to the reference cores (see docs/performance.md); headful needs DISPLAY.
'use strict';
const { startServer, launch, openPage } = require('./browser');

const [webDir, mode = 'headless', seconds = '32'] = process.argv.slice(2);

async function main() {
  const server = await startServer(webDir);
  const { browser, close } = await launch({ headful: mode === 'headful' });
  try {
    const args = '--times ' + seconds + ' --fps 2 --out /out --force';
    const { page, lines, problems } = await openPage(browser,
      server.address + 'halcyra-capture.html?args=' + encodeURIComponent(args), {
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
    const start = Date.now();
    while (!lines.some((line) => line.startsWith('/out/frame_')) && problems.length === 0) {
      if (Date.now() - start > 20 * 60 * 1000) throw new Error('the capture did not end');
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    if (problems.length) throw new Error(problems.join(' | '));
    const times = await page.evaluate(() => Module.frameTimes);
    const gaps = times.slice(-8).map((t, i) => t - times[times.length - 9 + i]).sort((a, b) => a - b);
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
