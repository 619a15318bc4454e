// The README's picture of the page: the game in Chromium as a desktop browser shows it, letterboxed,
// a moment into the main menu.   node web/test/page-shot.mjs OUT.png [WIDTH HEIGHT]
import { CLOCK, startBrowser } from './support.mjs';

const [out, width = '900', height = '640'] = process.argv.slice(2);
const world = await startBrowser();
try {
  const page = await world.browser.newPage();
  await page.setViewport({ width: Number(width), height: Number(height), deviceScaleFactor: 1 });
  await page.goto(world.site.url + `?clock=${CLOCK}`);
  await page.waitForFunction(() => window.tumblepaw.stats.firstFrame !== null, { timeout: 30000 });
  await new Promise((done) => setTimeout(done, 1500));
  await page.screenshot({ path: out });
} finally {
  await world.close();
}
