/*
 * Supplies the page's fixed skeleton, with nothing filled in on the server. Values have their
 * places marked by id, and the look and the live figures come from /page.css and /page.js, so
 * renaming an id or a class here means checking both.
 */
#include "screen/web_page.h"

namespace printdesk {

// The view refers to a string literal, which lives as long as the program, so it may be kept
// without a copy.
std::string_view page_html() {
  // The raw literal ends at its page delimiter, so quotes and brackets in the markup need no
  // escapes. Each gauge draws one half circle twice, the track and the level over it. pathLength
  // 100 makes the dash lengths percentages: "0 100" shows an empty level, and "25 100" would fill
  // a quarter. The meters' upper ends are plain numbers here, not taken from kPaperCapacity or
  // kInkCapacity. The script is deferred, so it runs once the elements exist; until then the
  // dashes and "connecting" stand in.
  return R"page(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<title>printdesk</title>
<link rel="icon" href="data:,">
<link rel="stylesheet" href="/page.css">
<script src="/page.js" defer></script>
</head>
<body data-status="connecting">
<main>
  <header>
    <h1 id="heading">printdesk</h1>
    <p id="presence" class="presence">connecting&hellip;</p>
    <p id="link" class="link" role="alert" hidden></p>
  </header>
  <section class="gauges" aria-label="Stock">
    <figure class="gauge" id="paper-gauge">
      <figcaption><span class="label">Paper</span> <span class="low" id="paper-low" hidden>low</span></figcaption>
      <svg viewBox="0 0 120 66" role="meter" aria-label="Paper" aria-valuemin="0" aria-valuemax="100" id="paper-meter">
        <path class="track" d="M10 60 A50 50 0 0 1 110 60" pathLength="100"/>
        <path class="level" id="paper-level" d="M10 60 A50 50 0 0 1 110 60" pathLength="100" stroke-dasharray="0 100"/>
      </svg>
      <p class="figures" id="paper-figures"><span class="amount" id="paper-amount">&ndash;</span> <span class="of" id="paper-of"></span></p>
    </figure>
    <figure class="gauge" id="ink-gauge">
      <figcaption><span class="label">Ink</span> <span class="low" id="ink-low" hidden>low</span></figcaption>
      <svg viewBox="0 0 120 66" role="meter" aria-label="Ink" aria-valuemin="0" aria-valuemax="300000" id="ink-meter">
        <path class="track" d="M10 60 A50 50 0 0 1 110 60" pathLength="100"/>
        <path class="level" id="ink-level" d="M10 60 A50 50 0 0 1 110 60" pathLength="100" stroke-dasharray="0 100"/>
      </svg>
      <p class="figures" id="ink-figures"><span class="amount" id="ink-amount">&ndash;</span> <span class="of" id="ink-of"></span> <span class="share" id="ink-share"></span></p>
    </figure>
  </section>
  <section class="facts" aria-label="Queue">
    <div class="fact"><span class="label">State</span> <span class="value" id="state">&ndash;</span></div>
    <div class="fact"><span class="label">Head</span> <span class="value" id="head">&ndash;</span></div>
    <div class="fact"><span class="label">Next</span> <span class="value" id="next">&ndash;</span> <span class="sub" id="next-need"></span></div>
  </section>
  <footer><span id="age"></span> <a href="/status.json">status.json</a></footer>
  <noscript><p class="link">This page fills itself in with its script; <a href="/status.json">/status.json</a> has the same state.</p></noscript>
</main>
</body>
</html>
)page";
}

}  // namespace printdesk
