#!/usr/bin/env node
// Holds our drawing against a real HTML canvas: every scene (or those named) is drawn by Debian's
// chromium in headless mode and by canvas-replay, and the per-pixel difference is reported.
// Run on demand, never in CI:
//   node tests/art/scenes/compare-chromium.mjs BUILD/tests/canvas-replay [OUT_DIR] [SCENE.json ...]
// Needs the `chromium` package. Pictures land in OUT_DIR (default /tmp/canvas-compare):
// NAME.ours.png and NAME.chromium.png.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [replay, outDir = '/tmp/canvas-compare', ...named] = process.argv.slice(2);
if (!replay) {
  console.error('usage: compare-chromium.mjs CANVAS_REPLAY [OUT_DIR] [SCENE.json ...]');
  process.exit(2);
}
const scenes = named.length ? named : readdirSync(here).filter((f) => f.endsWith('.json')).map((f) => join(here, f));
mkdirSync(outDir, { recursive: true });

// The same replay as canvas-replay, on the page's own canvas.
const PAGE_SCRIPT = `
function render(scene) {
  const canvas = document.createElement('canvas');
  canvas.width = scene.width;
  canvas.height = scene.height;
  const ctx = canvas.getContext('2d');
  const gradients = {}, patterns = {}, paths = {};
  const styleOf = (v) => typeof v === 'string' ? v : v.gradient !== undefined ? gradients[v.gradient] : patterns[v.pattern];
  for (const [name, ...args] of scene.ops) {
    switch (name) {
      case 'createLinearGradient': gradients[args[0]] = ctx.createLinearGradient(...args.slice(1)); break;
      case 'createRadialGradient': gradients[args[0]] = ctx.createRadialGradient(...args.slice(1)); break;
      case 'addColorStop': gradients[args[0]].addColorStop(args[1], args[2]); break;
      case 'createPattern': patterns[args[0]] = ctx.createPattern(render(args[1]), args[2] ?? 'repeat'); break;
      case 'setPatternTransform': patterns[args[0]].setTransform(new DOMMatrix(args.slice(1))); break;
      case 'drawImage': ctx.drawImage(render(args[0]), ...args.slice(1)); break;
      case 'fillStyle': case 'strokeStyle': ctx[name] = styleOf(args[0]); break;
      case 'path2d':
        paths[args[0]] = new Path2D();
        for (const [command, ...a] of args[1]) paths[args[0]][command](...a);
        break;
      case 'fillPath2D': ctx.fill(paths[args[0]], ...args.slice(1)); break;
      case 'strokePath2D': ctx.stroke(paths[args[0]]); break;
      case 'clipPath2D': ctx.clip(paths[args[0]], ...args.slice(1)); break;
      default:
        if (typeof ctx[name] === 'function') ctx[name](...args);
        else ctx[name] = args[0];
    }
  }
  return canvas;
}
const out = document.createElement('pre');
out.id = 'result';
out.textContent = render(SCENE).toDataURL('image/png');
document.body.appendChild(out);
`;

for (const scenePath of scenes) {
  const name = basename(scenePath, '.json');
  const scene = readFileSync(scenePath, 'utf8');
  const page = join(outDir, `${name}.html`);
  writeFileSync(page, `<!doctype html><html><body><script>const SCENE = ${scene};\n${PAGE_SCRIPT}</script></body></html>`);
  const dom = execFileSync('chromium', ['--headless', '--no-sandbox', '--disable-gpu', '--dump-dom', `file://${resolve(page)}`],
                           { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const match = dom.match(/data:image\/png;base64,([A-Za-z0-9+/=]+)/);
  if (!match) {
    console.log(`${name}: chromium drew nothing`);
    continue;
  }
  const theirs = join(outDir, `${name}.chromium.png`);
  writeFileSync(theirs, Buffer.from(match[1], 'base64'));
  let report;
  try {
    report = execFileSync(replay, [scenePath, '-o', join(outDir, `${name}.ours.png`), '--diff', theirs],
                          { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (e) {
    report = e.stdout;  // failed probes still print the difference
  }
  console.log(`${name}: ${report.trim()}`);
}
