// Opens every page of one or more converted sites in headless Chromium and
// checks what a reader meets: no script errors, every link lands on a page
// and an anchor that exist, nothing wider than a 390 px phone screen, and a
// filter box that hides members whose names do not match, and no blank band
// between the header, the contents and the footer at either width.
//
//   node check.mjs [--shots DIR] [--shot NAME]... [--unwritten FILE]...
//                  [--search FROM|QUERY|TARGET#ANCHOR[|SITE]]... [--searches-only]
//                  [--links-only SITE]... SITE...
//
// SITE is a folder of pages (searched recursively); a site after
// --links-only gets only the script-error and link checks. --shot names a page
// (file name without folder) to photograph at desktop and phone width into
// --shots. --unwritten names a page file (e.g. Streams.html) whose source the
// run could not convert: the run lists it among its pages before it knows,
// so links to it are counted and shown apart instead of failing. --search
// types QUERY into the search box of the page FROM (file name) of SITE (the
// first site when not given), asks for further pages of the index ("More
// results") until TARGET (file name) at ANCHOR, an id there, is listed, and
// opens it from the keyboard. --searches-only skips every other check (for a
// site too large to walk). Prints one
// line per failure and ends with "N passed, N failed".
import { chromium } from "playwright-core";
import { mkdtempSync, readdirSync, statSync, rmSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, basename } from "node:path";
import { pathToFileURL, fileURLToPath } from "node:url";

const args = process.argv.slice(2);
const sites = [];
const linksOnly = new Set();
const shotNames = new Set();
const unwritten = new Set();
const searches = [];
let shotDir = "";
let searchesOnly = false;
for (let i = 0; i < args.length; ++i) {
  if (args[i] === "--shots") shotDir = resolve(args[++i]);
  else if (args[i] === "--shot") shotNames.add(args[++i]);
  else if (args[i] === "--unwritten") unwritten.add(args[++i]);
  else if (args[i] === "--search") searches.push(args[++i].split("|"));
  else if (args[i] === "--searches-only") searchesOnly = true;
  else if (args[i] === "--links-only") { const site = resolve(args[++i]); sites.push(site); linksOnly.add(site); }
  else sites.push(resolve(args[i]));
}
if (sites.length === 0) {
  console.error("usage: node check.mjs [--shots DIR] [--shot NAME]... SITE...");
  process.exit(2);
}

function pagesBelow(dir) {
  const found = [];
  for (const entry of readdirSync(dir)) {
    const path = join(dir, entry);
    if (statSync(path).isDirectory()) found.push(...pagesBelow(path));
    else if (/\.html?$/.test(entry)) found.push(path);
  }
  return found.sort();
}

let passed = 0;
let failed = 0;
function check(ok, what) {
  if (ok) ++passed;
  else { ++failed; console.log("FAIL " + what); }
}

// The blank space under the header, down to the nearest part of the page
// below it in the same column, and above the footer, up to the nearest part
// above it in the same column (the footer's own top margin is 40 px); null
// on a page without a header and a footer.
const BANDS = () => {
  const head = document.querySelector("body > header"), foot = document.querySelector("body > footer");
  if (!head || !foot) return null;
  const h = head.getBoundingClientRect(), f = foot.getBoundingClientRect();
  const others = Array.from(document.body.children)
    .filter((e) => e !== head && e !== foot && e.getClientRects().length > 0)
    .map((e) => e.getBoundingClientRect());
  const sameColumn = (r, of) => r.left < of.right && r.right > of.left;
  const below = others.filter((r) => sameColumn(r, h) && r.top >= h.bottom - 1).map((r) => r.top - h.bottom);
  const above = others.filter((r) => sameColumn(r, f) && r.bottom <= f.top + 1).map((r) => f.top - r.bottom);
  if (!below.length || !above.length) return null;
  return { above: Math.round(Math.min(...below)), below: Math.round(Math.min(...above)) };
};
const MOST_BAND = 48;
function checkBands(file, bands, width) {
  check(!bands || (bands.above <= MOST_BAND && bands.below <= MOST_BAND),
        `${file}: at ${width} px blank bands of ${bands?.above} px under the header and ` +
        `${bands?.below} px above the footer`);
}

const DESKTOP = { width: 1280, height: 900 };
const PHONE = { width: 390, height: 844 };

const profile = mkdtempSync(join(tmpdir(), "veltrane-chromium-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  viewport: DESKTOP,
});

try {
  const page = context.pages()[0] || await context.newPage();
  let errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });

  // First pass, at desktop width: script errors, the anchors each page has
  // and the links it makes (after its script has built the navigation).
  const anchors = new Map();  // page path -> Set of ids
  const links = [];           // { from, href, url }
  const all = searchesOnly ? [] : sites.flatMap(pagesBelow);
  const full = searchesOnly ? [] : sites.filter((s) => !linksOnly.has(s)).flatMap(pagesBelow);
  for (const file of all) {
    errors = [];
    await page.setViewportSize(DESKTOP);
    await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
    const seen = await page.evaluate(() => ({
      ids: Array.from(document.querySelectorAll("[id]"), (e) => e.id),
      links: Array.from(document.querySelectorAll("a[href]"), (a) => ({ href: a.getAttribute("href"), url: a.href })),
      units: document.querySelectorAll("#run li a").length,
      total: document.querySelector("#run")?.getAttribute("data-total"),
      summary: document.querySelector("#run summary")?.textContent,
    }));
    if (full.includes(file)) checkBands(file, await page.evaluate(BANDS), DESKTOP.width);
    check(errors.length === 0, `${file}: script errors: ${errors.join(" | ")}`);
    // A run beyond the navigation's limit says how many units it has.
    check(!seen.total || seen.summary === `Units (${seen.units} of ${seen.total}, those around this one)`,
          `${file}: navigation of ${seen.units} units out of ${seen.total} reads "${seen.summary}"`);
    anchors.set(file, new Set(seen.ids));
    const dupes = seen.ids.filter((id, i) => seen.ids.indexOf(id) !== i);
    check(dupes.length === 0, `${file}: ids used twice: ${[...new Set(dupes)].slice(0, 5).join(", ")}`);
    for (const l of seen.links) links.push({ from: file, ...l });
  }

  // Every link: a page that exists and, with a fragment, an id on it.
  // Links out of the site (the source-link pattern) are not followed.
  let external = 0;
  const dangling = new Set();
  for (const l of links) {
    const url = new URL(l.url);
    if (url.protocol !== "file:") { ++external; continue; }
    const target = fileURLToPath(url);
    const ids = anchors.get(target);
    if (!ids && unwritten.has(basename(target))) { dangling.add(basename(target)); continue; }
    if (!ids) { check(false, `${l.from}: link to a missing page: ${l.href}`); continue; }
    const fragment = decodeURIComponent(url.hash.slice(1));
    check(fragment === "" || ids.has(fragment), `${l.from}: link to a missing anchor: ${l.href}`);
  }

  // At phone width nothing is wider than the screen.
  await page.setViewportSize(PHONE);
  for (const file of full) {
    await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
    const width = await page.evaluate(() => ({
      doc: document.documentElement.scrollWidth, win: window.innerWidth,
      widest: Array.from(document.querySelectorAll("body *"))
        .filter((e) => e.getBoundingClientRect().right > window.innerWidth + 1)
        .slice(0, 3).map((e) => e.tagName + (e.id ? "#" + e.id : "") + (e.className ? "." + e.className : "")),
    }));
    check(width.doc <= width.win, `${file}: ${width.doc} px wide at ${width.win} px (${width.widest.join(", ")})`);
    checkBands(file, await page.evaluate(BANDS), PHONE.width);
  }

  // The filter box: typing the name of one member hides a member whose
  // name does not match; clearing it shows everything again.
  await page.setViewportSize(DESKTOP);
  let filterPages = 0;
  for (const file of full) {
    await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
    const pick = await page.evaluate(() => {
      const rows = Array.from(document.querySelectorAll("table.members > tbody > tr[id], table.decls > tbody > tr[id]"));
      const name = (e) => (e && e.querySelector(".name") ? e.querySelector(".name").textContent : "").toLowerCase();
      for (const a of rows) {
        const q = name(a);
        if (q.length < 3) continue;
        const b = rows.find((r) => !name(r).includes(q) && !name(r.closest("article.card")).includes(q)
                                  && !name(r.parentNode.closest("article.card")).includes(q));
        if (b) return { query: q, keep: a.id, hide: b.id };
      }
      return null;
    });
    if (!pick) continue;
    ++filterPages;
    const shown = (id) => page.evaluate((i) => { const e = document.getElementById(i); return !!e && e.getClientRects().length > 0; }, id);
    check(await shown(pick.hide), `${file}: ${pick.hide} hidden before any filter`);
    await page.fill("#q", pick.query);
    await page.waitForTimeout(150);
    check(await shown(pick.keep), `${file}: filter "${pick.query}" hides the matching ${pick.keep}`);
    check(!(await shown(pick.hide)), `${file}: filter "${pick.query}" leaves ${pick.hide} shown`);
    await page.fill("#q", "");
    await page.waitForTimeout(150);
    check(await shown(pick.hide), `${file}: ${pick.hide} stays hidden after the filter is cleared`);
  }
  check(searchesOnly || filterPages > 0, "no page had members to filter");

  // The search across the run: a name from another unit, typed into the
  // box, lists its link; the keyboard opens it at its anchor. The time to
  // the first results is printed, not checked.
  for (const [from, query, target, siteDir] of searches) {
    const [targetFile, anchor] = target.split("#");
    const start = pagesBelow(siteDir ? resolve(siteDir) : sites[0]).find((f) => basename(f) === from);
    if (!start) { check(false, `search: no page ${from}`); continue; }
    errors = [];
    await page.goto(pathToFileURL(start).href, { waitUntil: "load" });
    const took = await page.evaluate((q) => new Promise((resolve) => {
      const input = document.querySelector(".search input"), list = document.querySelector(".search ol");
      if (!input) { resolve(-1); return; }
      const t0 = performance.now();
      const seen = new MutationObserver(() => {
        if (list.querySelector("li a")) { seen.disconnect(); resolve(Math.round(performance.now() - t0)); }
      });
      seen.observe(list, { childList: true });
      input.value = q;
      input.dispatchEvent(new Event("input"));
      setTimeout(() => resolve(-1), 5000);
    }), query);
    // A large index comes in pages: "More results" loads the next one.
    let results = [], at = -1, further = 0;
    for (;;) {
      results = await page.$$eval(".search ol li a", (as) => as.map((a) => a.href));
      at = results.findIndex((href) => basename(fileURLToPath(href.split("#")[0])) === targetFile &&
                                       decodeURIComponent(new URL(href).hash.slice(1)) === anchor);
      if (at >= 0 || !(await page.$(".search ol a.more")) || further === 20) break;
      ++further;
      await page.evaluate(() => new Promise((resolve) => {
        const list = document.querySelector(".search ol");
        const seen = new MutationObserver(() => { seen.disconnect(); resolve(); });
        seen.observe(list, { childList: true });
        list.querySelector("a.more").click();
        setTimeout(resolve, 5000);
      }));
    }
    check(at >= 0, `search "${query}" from ${from}: ${target} not among ${results.length} results`);
    console.log(`search "${query}" from ${from}: first results after ${took} ms, ${target} is result ${at + 1}` +
                (further ? `, after ${further} further pages of the index` : ""));
    if (at < 0) continue;
    await page.focus(".search input");
    for (let i = 0; i <= at; ++i) await page.keyboard.press("ArrowDown");
    await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.keyboard.press("Enter")]);
    const landed = await page.evaluate(() => ({ url: location.href, id: decodeURIComponent(location.hash.slice(1)) }));
    const onAnchor = await page.evaluate((id) => !!document.getElementById(id), landed.id);
    check(basename(fileURLToPath(landed.url.split("#")[0])) === targetFile && landed.id === anchor && onAnchor,
          `search "${query}": the keyboard opened ${landed.url}, not ${target}`);
    check(errors.length === 0, `search "${query}": script errors: ${errors.join(" | ")}`);
  }

  // Screenshots for a person to look at.
  if (shotDir && shotNames.size) {
    mkdirSync(shotDir, { recursive: true });
    const shot = new Set();
    for (const file of full.filter((f) => shotNames.has(basename(f).replace(/\.html?$/, "")))) {
      const name = basename(file).replace(/\.html?$/, "");
      if (shot.has(name)) continue;  // the same page from the next site
      shot.add(name);
      for (const [label, size] of [["desktop", DESKTOP], ["phone", PHONE]]) {
        await page.setViewportSize(size);
        await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
        await page.screenshot({ path: join(shotDir, `${name}-${label}.png`) });
        const card = await page.$("article.card");
        if (card) {
          await card.scrollIntoViewIfNeeded();
          await page.screenshot({ path: join(shotDir, `${name}-${label}-card.png`) });
        }
      }
      // Dark mode, and the page as printed (no navigation, no filter box).
      await page.setViewportSize(DESKTOP);
      await page.emulateMedia({ colorScheme: "dark" });
      await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
      await page.screenshot({ path: join(shotDir, `${name}-dark.png`) });
      await page.emulateMedia({ colorScheme: "light", media: "print" });
      await page.screenshot({ path: join(shotDir, `${name}-print.png`) });
      const printed = await page.evaluate(() =>
        ["#run", ".tools", ".toc"].map((s) => document.querySelector(s))
          .filter((e) => e && e.getClientRects().length > 0).length);
      check(printed === 0, `${file}: navigation or filter box shown in print`);
      await page.emulateMedia({ media: "screen" });
    }
  }
  console.log(`browser check: ${all.length} pages, ${links.length} links (${external} out of the site not followed), ` +
              `filter tried on ${filterPages} pages`);
  if (dangling.size) {
    console.log(`links to pages the run listed but could not write (their sources failed): ${[...dangling].join(", ")}`);
  }
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
