// The game's page in headless chromium, driven through its DevTools
// protocol: the title as the desktop draws it, a key into level 1, the
// level-1 replay to level 2 with the desktop's lines (at the frame cap and
// without it), and a reload that resumes from the checkpoint it saved.
//
// node tests/web/web-test.js SOURCE_DIR WEB_DIR DESKTOP_GAME
// WEB_SHOTS=dir keeps a screenshot of the page in play (dir/web.png; a
// relative dir is taken from the project root); WEB_ONLY=text runs only the
// cases whose names hold the text.
"use strict";
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve } = require("../../web/serve.js");

const [source, webDir, desktopGame] = process.argv.slice(2);
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
// Only against a hang: a busy machine may be slow, never this slow.
const HANG_MS = 120000;

// A 24-bit bottom-up BMP as rows of RGB, as the game's pictures are stored.
function readBmp(file) {
  const bytes = fs.readFileSync(file);
  assert.strictEqual(bytes.toString("latin1", 0, 2), "BM", file + " is no BMP");
  const offset = bytes.readUInt32LE(10);
  const width = bytes.readInt32LE(18);
  const height = bytes.readInt32LE(22);
  assert.strictEqual(bytes.readUInt16LE(28), 24, file + " is not 24 bits a pixel");
  const stride = Math.ceil((width * 3) / 4) * 4;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const row = offset + (height - 1 - y) * stride;
    for (let x = 0; x < width; ++x) {
      const at = (y * width + x) * 3;
      rgb[at] = bytes[row + x * 3 + 2];
      rgb[at + 1] = bytes[row + x * 3 + 1];
      rgb[at + 2] = bytes[row + x * 3];
    }
  }
  return { width, height, rgb };
}

// Where the title's controls button lies, as screens.h places it.
function buttonPlace() {
  const header = fs.readFileSync(path.join(source, "src/screens.h"), "utf8");
  return { x: Number(/BUTTON_X = (\d+)/.exec(header)[1]), y: Number(/BUTTON_Y = (\d+)/.exec(header)[1]) };
}

// The title as the desktop shows it: the picture, the controls button on it
// at the place screens.h gives, its cyan see-through.
function expectedTitle() {
  const title = readBmp(path.join(source, "data/images/splash_complete.bmp"));
  const button = readBmp(path.join(source, "data/images/controlsbutton.bmp"));
  const { x: bx, y: by } = buttonPlace();
  for (let y = 0; y < button.height; ++y) {
    for (let x = 0; x < button.width; ++x) {
      const from = (y * button.width + x) * 3;
      const [r, g, b] = button.rgb.subarray(from, from + 3);
      if (r === 0 && g === 255 && b === 255) {
        continue;
      }
      const to = ((by + y) * title.width + bx + x) * 3;
      title.rgb[to] = r;
      title.rgb[to + 1] = g;
      title.rgb[to + 2] = b;
    }
  }
  return title;
}

// What the desktop game prints for the replay, headless.
function desktopLines(replay) {
  const out = execFileSync(desktopGame, ["--replay", replay], {
    cwd: source,
    env: { ...process.env, SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy" },
    timeout: HANG_MS,
  });
  return out.toString("utf8").split("\n").filter((line) => line !== "");
}

// The browser's SDL reports its own shutdown on standard output; these lines
// are the browser's alone, and the only ones dropped before comparing.
const BROWSER_ONLY = [/^SDL_QuitSubSystem called \(and ignored\)$/, /^SDL_Quit called \(and ignored\)$/];

function gameLines(lines) {
  return lines.filter((line) => !BROWSER_ONLY.some((only) => only.test(line)));
}

async function lines(page) {
  return page.evaluate(() => window.gameLines.slice());
}

async function waitForLine(page, pattern) {
  await page.waitForFunction(
    (source, flags) => window.gameLines.some((line) => new RegExp(source, flags).test(line)),
    { timeout: HANG_MS, polling: 100 },
    pattern.source,
    pattern.flags
  );
}

async function waitForCanvas(page, width, height) {
  await page.waitForFunction(
    (w, h) => {
      const canvas = document.getElementById("canvas");
      return canvas.width === w && canvas.height === h;
    },
    { timeout: HANG_MS, polling: 100 },
    width,
    height
  );
}

// The canvas's pixels as RGB, read back from the page.
async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 4) {
      text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    }
    return btoa(text);
  });
  return Buffer.from(base64, "base64");
}

function firstDifference(got, want, width) {
  let count = 0;
  let first = null;
  for (let i = 0; i < want.length; i += 3) {
    if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) {
      ++count;
      if (first === null) {
        const pixel = i / 3;
        first = `(${pixel % width}, ${Math.floor(pixel / width)}): ${[...got.subarray(i, i + 3)]} for ${[...want.subarray(i, i + 3)]}`;
      }
    }
  }
  return count === 0 ? null : `${count} pixels differ, the first at ${first}`;
}

async function titleThenLevelOne(open) {
  const page = await open("");
  // Room for the title at twice its size, not three times: 1300 less the
  // page's header is under 1800.
  await page.setViewport({ width: 1680, height: 1300 });
  await waitForLine(page, /^SDL Initialized\.$/);
  await waitForCanvas(page, 800, 600);
  const shown = await page.evaluate(() => {
    const box = document.getElementById("canvas").getBoundingClientRect();
    return [box.width, box.height, getComputedStyle(document.getElementById("canvas")).imageRendering];
  });
  assert.deepStrictEqual(shown, [1600, 1200, "pixelated"]);
  const want = expectedTitle();
  // The title is drawn before the page's first turn; read it until it is,
  // or its difference is the failure.
  let difference = "never read";
  for (let tries = 0; tries < 20 && difference !== null; ++tries) {
    difference = firstDifference(await canvasRgb(page), want.rgb, want.width);
    if (difference !== null) {
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
  }
  assert.strictEqual(difference, null, "the title differs from the desktop's picture: " + difference);
  assert.ok(!(await lines(page)).some((line) => /level01/.test(line)), "play began before a key");

  // The controls button, clicked where the scaled canvas shows it, gives
  // the controls picture.
  const box = await (await page.$("#canvas")).boundingBox();
  const scale = box.width / 800;
  const button = buttonPlace();
  await page.mouse.click(box.x + (button.x + 40) * scale, box.y + (button.y + 20) * scale);
  const controls = readBmp(path.join(source, "data/images/controls.bmp"));
  difference = "never read";
  for (let tries = 0; tries < 20 && difference !== null; ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 250));
    difference = firstDifference(await canvasRgb(page), controls.rgb, controls.width);
  }
  assert.strictEqual(difference, null, "the click on the button did not show the controls: " + difference);

  // Browsers hold sound until the player does something, and the first key
  // lets it go. Headless chromium counts the page as used already, so the
  // hold is put in place here.
  await page.evaluate(() => SDL.audioContext.suspend());
  assert.strictEqual(await page.evaluate(() => SDL.audioContext.state), "suspended");
  await page.keyboard.press("Space");
  await page.waitForFunction(() => SDL.audioContext.state === "running", { timeout: HANG_MS, polling: 100 });
  await waitForLine(page, /^Objects loaded\.$/);
  await waitForCanvas(page, 800, 272);
  assert.deepStrictEqual(gameLines(await lines(page)).slice(2, 4), ["Loading data/levels/level01.lvl...", "Width: 800"]);
  // Something of the level is drawn: not one colour all over.
  const level = await canvasRgb(page);
  assert.ok(firstDifference(level, Buffer.alloc(level.length, level[0]), 800) !== null, "level 1 is blank");
  if (process.env.WEB_SHOTS) {
    await page.setViewport({ width: 1680, height: 760 });
    // Over the first ledge, in the air.
    await page.keyboard.down("ArrowRight");
    await page.keyboard.press("Space");
    await new Promise((resolve) => setTimeout(resolve, 450));
    await page.keyboard.up("ArrowRight");
    await page.screenshot({ path: path.join(path.resolve(source, process.env.WEB_SHOTS), "web.png") });
  }
}

// The replay, watched at the game's pace and as fast as the page runs it:
// the same simulation, so the desktop's lines exactly.
const REPLAYS = [
  { name: "level01", query: "?replay=level01" },
  { name: "level01", query: "?replay=level01&fast=1" },
];

async function replayToLevelTwo(open, replay) {
  const want = desktopLines(`tests/replays/${replay.name}.txt`);
  assert.ok(want.includes("Advance to level 2!"), "the desktop's replay never reached level 2");
  const page = await open(replay.query);
  await page.waitForFunction(() => window.gameEnded !== null, { timeout: HANG_MS, polling: 100 });
  const timing = await page.evaluate(() => window.gameTiming);
  assert.strictEqual(await page.evaluate(() => window.gameEnded), 0);
  const got = gameLines(await lines(page));
  assert.deepStrictEqual(got, want);
  const frames = Number(/^Demo played: (\d+) frames/.exec(got[got.length - 1])[1]);
  const seconds = (timing.ended - timing.started) / 1000;
  console.log(`  ${replay.query}: ${frames} frames in ${seconds.toFixed(2)} s, ${(frames / seconds).toFixed(0)} frames a second`);
}

// The skip key (0 with / held) passes a level.
async function skipLevel(page, next) {
  await page.keyboard.down("Slash");
  await page.keyboard.press("Digit0");
  await page.keyboard.up("Slash");
  await waitForLine(page, new RegExp(`^Advance to level ${next}!$`));
}

// A level's size in pixels: the first two lines of its file.
function levelSize(number) {
  const file = path.join(source, `data/levels/level${String(number).padStart(2, "0")}.lvl`);
  return fs.readFileSync(file, "utf8").split("\n").slice(0, 2).map(Number);
}

async function reloadResumes(open) {
  const page = await open("");
  await waitForLine(page, /^SDL Initialized\.$/);
  await page.keyboard.press("Space");
  await waitForLine(page, /^Objects loaded\.$/);
  // Level 6 is the first whose word is saved.
  for (let next = 2; next <= 6; ++next) {
    await skipLevel(page, next);
  }
  await waitForLine(page, /^Checkpoint saved: level 6$/);
  await page.waitForFunction(() => (Module.savesKept || 0) >= 1, { timeout: HANG_MS, polling: 100 });

  await page.reload();
  await waitForLine(page, /^SDL Initialized\.$/);
  await page.keyboard.press("Space");
  await waitForLine(page, /^Loading data\/levels\/level06\.lvl\.\.\.$/);
  const [width, height] = levelSize(6);
  await waitForCanvas(page, width, height);
  assert.ok(!(await lines(page)).includes("CHEATER!"), "the page was not reloaded");
}

async function winningLetterKept(open) {
  const page = await open("");
  await waitForLine(page, /^SDL Initialized\.$/);
  await page.keyboard.press("Space");
  await waitForLine(page, /^Objects loaded\.$/);
  const levels = fs.readdirSync(path.join(source, "data/levels")).filter((name) => /^level\d\d\.lvl$/.test(name)).length;
  for (let next = 2; next <= levels + 1; ++next) {
    await skipLevel(page, next);
  }
  await page.waitForFunction(() => window.gameEnded !== null, { timeout: HANG_MS, polling: 100 });
  assert.strictEqual(await page.evaluate(() => window.gameEnded), 0);
  const letter = await page.evaluate(() => {
    const shown = document.getElementById("letter");
    return getComputedStyle(shown).display === "none" ? null : shown.textContent;
  });
  assert.ok(letter !== null && letter.startsWith("Congratulations!"), "no letter in the page: " + letter);
  // Kept in the browser's storage: there after a reload, word for word.
  // One sync for each checkpoint on the way, one for the letter.
  const saves = (await lines(page)).filter((line) => /^Checkpoint saved/.test(line)).length + 1;
  await page.waitForFunction((count) => (Module.savesKept || 0) >= count, { timeout: HANG_MS, polling: 100 }, saves);
  await page.reload();
  await waitForLine(page, /^SDL Initialized\.$/);
  const kept = await page.evaluate(() => {
    const places = FS.readdir("/saves");
    return places.includes("GameWon.txt") ? FS.readFile("/saves/GameWon.txt", { encoding: "utf8" }) : null;
  });
  assert.strictEqual(kept, letter);
}

// Level 1 is 800 x 272: at 1700 x 560 the page's header leaves room for it
// once, the whole screen twice.
async function fullScreenScales(open) {
  const page = await open("");
  await page.setViewport({ width: 1700, height: 560 });
  await waitForLine(page, /^SDL Initialized\.$/);
  await page.keyboard.press("Space");
  await waitForCanvas(page, 800, 272);
  const box = () => page.evaluate(() => {
    const shown = document.getElementById("canvas").getBoundingClientRect();
    return [shown.x, shown.width, shown.height];
  });
  await page.waitForFunction(() => window.gameScale === 1, { timeout: HANG_MS });
  assert.deepStrictEqual(await box(), [450, 800, 272]);
  await page.click("#fullscreen");
  await page.waitForFunction(() => document.fullscreenElement !== null && window.gameScale === 2, { timeout: HANG_MS });
  assert.deepStrictEqual(await box(), [50, 1600, 544]);
  // As the browser's own Escape leaves it: the button lies under the stage now.
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null && window.gameScale === 1, { timeout: HANG_MS });
}

async function withoutWebAssembly(open) {
  const page = await open("", () => {
    delete window.WebAssembly;
  });
  const shown = (id) => page.evaluate((which) => getComputedStyle(document.getElementById(which)).display !== "none", id);
  await page.waitForFunction(() => getComputedStyle(document.getElementById("no-wasm")).display !== "none", { timeout: HANG_MS });
  assert.ok(!(await shown("stage")), "the game's stage is still shown");
  assert.ok(!(await page.evaluate(() => [...document.scripts].some((script) => /zestrel\.js/.test(script.src)))),
            "the game was loaded all the same");
}

const CASES = [
  ["the title as on the desktop, then a key starts level 1", titleThenLevelOne],
  ...REPLAYS.map((replay) => [`the replay ${replay.query} reaches level 2 with the desktop's lines`, (open) => replayToLevelTwo(open, replay)]),
  ["a reload resumes from the checkpoint kept in the browser's storage", reloadResumes],
  ["winning shows the letter in the page and keeps GameWon.txt in the browser's storage", winningLetterKept],
  ["full screen shows the level at the largest whole scale that fits, centred", fullScreenScales],
  ["a browser without WebAssembly is told so", withoutWebAssembly],
];

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zestrel-chromium-"));
  let port = 0;
  const server = await new Promise((resolve) => {
    const started = serve(webDir, 0, (at) => {
      port = at;
      resolve(started);
    });
  });
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    // Without the background-networking flags chromium's own connections
    // are refused on a closed network, and it waits on them.
    args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  let failed = 0;
  try {
    // WEB_ONLY=text runs the cases whose names hold it.
    for (const [name, run] of CASES.filter(([name]) => name.includes(process.env.WEB_ONLY || ""))) {
      // A context of its own each: storage starts empty.
      const context = await browser.createBrowserContext();
      const problems = [];
      const open = async (query, before) => {
        const page = await context.newPage();
        await page.setViewport({ width: 1680, height: 760 });
        page.on("pageerror", (error) => problems.push(error.message));
        if (before) {
          await page.evaluateOnNewDocument(before);
        }
        await page.goto(`http://127.0.0.1:${port}/${query}`);
        return page;
      };
      try {
        await run(open);
        assert.deepStrictEqual(problems, [], "the page raised errors");
        console.log("ok   " + name);
      } catch (error) {
        ++failed;
        console.log("FAIL " + name + "\n     " + String(error.stack || error).replace(/\n/g, "\n     "));
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
