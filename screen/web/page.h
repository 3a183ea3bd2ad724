// The status page itself: one HTML document, its style and its script
// (page.html, page.css and page.js beside this header, embedded into the
// program when it is built), served as they are. The script builds nothing
// from markup: every figure and name goes in as text (textContent), from
// /events (and shows when that stream is lost); the style follows the
// reader's light or dark preference and fits a phone as well as a wall
// screen. No third-party script or font. No lock.
#pragma once

#include <string_view>

namespace printdesk {

std::string_view page_html();
std::string_view page_style();
std::string_view page_script();

}  // namespace printdesk
