/*
 * Supplies the stylesheet that the server sends for /page.css. Colours are custom properties on
 * :root, and the dark scheme overrides just those, so the rules below them serve both schemes. The
 * script switches the changing looks through hooks it sets on elements: is-low on a gauge, a
 * state- class on the state's value, data-status and stale on the body, and the warning classes on
 * the two top lines.
 */
#include "screen/web_page.h"

namespace printdesk {

// The view points into a literal with static storage, so it stays valid for the whole run and
// nobody frees it.
std::string_view page_style() {
  // Class names and data-status values must match those the script sets; a renamed one fails
  // silently, since a selector that matches nothing is no error. The root font size follows the
  // window, 1000 px giving 11 + 12 = 23 px, and lengths in rem scale with it. The idle dot's grey
  // must stay below the shared ::before rule, which has equal specificity and would otherwise win.
  // A display property on an element that the script hides through its hidden attribute would keep
  // it visible.
  return R"page(:root {
  --page: #f4f5f7; --card: #ffffff; --ink: #1b1f24; --muted: #59636e; --line: #d5d9de;
  --level: #0969da; --busy: #1a7f37; --stopping: #9a6700; --warning: #cf222e;
  color-scheme: light dark;
}
@media (prefers-color-scheme: dark) {
  :root {
    --page: #0d1117; --card: #161b22; --ink: #e6edf3; --muted: #9198a1; --line: #30363d;
    --level: #4493f8; --busy: #3fb950; --stopping: #d29922; --warning: #f85149;
  }
}
* { box-sizing: border-box; }
html { font-size: clamp(16px, 1.1vw + 12px, 40px); }
body {
  margin: 0; background: var(--page); color: var(--ink);
  font-family: system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", sans-serif;
  line-height: 1.35;
}
main { max-width: 64rem; margin: 0 auto; padding: 1.2rem 1rem 2rem; }
h1 { font-size: 1.5rem; margin: 0 0 .3rem; overflow-wrap: anywhere; font-weight: 650; }
p { margin: 0; }
.presence { color: var(--muted); }
.presence.warning, .heading-warning { color: var(--warning); font-weight: 600; }
.link {
  margin-top: .8rem; padding: .6rem .8rem; border-radius: .5rem;
  background: var(--warning); color: #fff; font-weight: 600;
}
.gauges, .facts { display: grid; gap: 1rem; margin-top: 1.2rem; }
.gauges { grid-template-columns: repeat(auto-fit, minmax(15rem, 1fr)); }
.facts { grid-template-columns: repeat(auto-fit, minmax(11rem, 1fr)); }
.gauge, .fact {
  margin: 0; background: var(--card); border: 1px solid var(--line); border-radius: .8rem;
  padding: 1rem 1.2rem;
}
.label { color: var(--muted); text-transform: uppercase; letter-spacing: .06em; font-size: .8rem; }
.low {
  background: var(--warning); color: #fff; border-radius: 1rem; padding: 0 .55rem;
  font-size: .8rem; font-weight: 700; margin-left: .4rem;
}
.gauge svg { display: block; width: 100%; max-width: 18rem; margin: .4rem auto 0; }
.gauge path { fill: none; stroke-width: 10; stroke-linecap: round; }
.track { stroke: var(--line); }
.level { stroke: var(--level); }
.is-low .level { stroke: var(--warning); }
.is-low .amount { color: var(--warning); }
.figures { text-align: center; margin-top: -.6rem; }
.amount { font-size: 2.4rem; font-weight: 700; font-variant-numeric: tabular-nums; }
.of, .share, .sub { color: var(--muted); font-variant-numeric: tabular-nums; }
.share { margin-left: .5em; font-weight: 600; }
.sub { font-size: 1rem; }
.fact { display: flex; flex-direction: column; gap: .2rem; min-width: 0; }
.value { font-size: 1.5rem; font-weight: 650; overflow-wrap: anywhere; }
.state-printing { color: var(--busy); }
.state-stopping { color: var(--stopping); }
.state-printing::before, .state-stopping::before, .state-idle::before {
  content: ""; display: inline-block; width: .7em; height: .7em; border-radius: 50%;
  margin-right: .4em; background: currentColor; vertical-align: .05em;
}
.state-idle::before { background: var(--line); }
footer { margin-top: 1.2rem; color: var(--muted); font-size: .9rem; display: flex;
  justify-content: space-between; gap: 1rem; flex-wrap: wrap; }
a { color: var(--level); }
body[data-status="missing"] .gauges, body[data-status="unreadable"] .gauges,
body[data-status="missing"] .facts, body[data-status="unreadable"] .facts,
body.stale .gauges, body.stale .facts { opacity: .45; }
)page";
}

}  // namespace printdesk
