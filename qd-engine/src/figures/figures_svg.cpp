// The figure document. It is one line: no whitespace between elements, so
// that the same draft always gives the same bytes.

#include "figures/figures_svg.h"
#include "figures/figures_numbers.h"

#include <algorithm>
#include <string>
#include <utility>

#include "figures/figures_format.h"
#include "text/ascii.h"
#include "text/decimal_mark.h"

namespace qd {

// Colours: #e0306f, #18a874, #7a5cf0 and #8a8794 for the four series (the
// second also marks the user's point, the fourth frames and rings), #85828f
// for tick labels, #7f7c8a for titles, legends and value texts. An eighth
// hex digit pair is alpha: 55 grid, 99 bars, 73 grey bars, 40 bands.
const std::string_view kFiguresStyleSheet =
    ".qdp-g{stroke:#8a879455;stroke-width:1}"
    ".qdp-f{fill:none;stroke:#8a8794}"
    ".qdp-t{fill:#85828f;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px}"
    ".qdp-l{fill:#7f7c8a;font-size:15px;font-weight:600}"
    ".qdp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
    ".qdp-c2,.qdp-c3,.qdp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
    ".qdp-c2{stroke:#18a874}"
    ".qdp-c3{stroke:#7a5cf0}"
    ".qdp-c4{stroke:#8a8794;stroke-width:1.8}"
    ".qdp-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
    ".qdp-mt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600}"
    ".qdp-d{fill:#e0306f}"
    ".qdp-d2{fill:#18a874}"
    ".qdp-d3{fill:#7a5cf0}"
    ".qdp-d4{fill:#8a8794}"
    ".qdp-b{fill:#e0306f99}"
    ".qdp-b2{fill:#18a87499}"
    ".qdp-b3{fill:#7a5cf099}"
    ".qdp-b4{fill:#8a879473}"
    ".qdp-s{fill:#e0306f40}"
    ".qdp-s2{fill:#18a87440}"
    ".qdp-s3{fill:#7a5cf040}"
    ".qdp-s4{fill:#8a879440}"
    ".qdp-bt{fill:#7f7c8a;font-size:13px;font-weight:600}"
    ".qdp-lt{fill:#7f7c8a;font-size:13px}"
    ".qdp-k{fill:none;stroke:#8a8794;stroke-width:2}"
    ".qdp-vt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}"
    ".qdp-hp{fill:#e0306f}"
    ".qdp-hn{fill:#7a5cf0}"
    ".qdp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}";

namespace {

constexpr std::string_view kDocument =
    R"(<svg class="qdp" viewBox="0 0 520 340" role="img" aria-labelledby="{0}-t" )"
    R"(aria-describedby="{0}-d" xmlns="http://www.w3.org/2000/svg" )"
    R"(font-family="system-ui, sans-serif" font-size="12" width="520" height="340">)"
    R"(<style>{1}</style><title id="{0}-t">{2}</title><desc id="{0}-d">{3}</desc>{4}</svg>)";

constexpr std::string_view kClipPlaceholder = "CLIPID";

// True when an attribute value of the body holds a number that is not
// finite ("NaN", "inf"): the writers template numbers into attributes only,
// so a word of a label in element content never counts.
bool has_non_finite_number(std::string_view body) {
  size_t at = 0;
  while ((at = body.find("=\"", at)) != std::string_view::npos) {
    const size_t start = at + 2;
    const size_t close = body.find('"', start);
    if (close == std::string_view::npos) return false;
    size_t name = at;
    while (name > 0 && body[name - 1] != ' ') --name;
    const std::string_view attr = body.substr(name, at - name);
    const std::string_view value = body.substr(start, close - start);
    if (attr != "class" && attr != "id" && attr != "text-anchor" &&
        (value.find("NaN") != std::string_view::npos || value.find("inf") != std::string_view::npos)) {
      return true;
    }
    at = close + 1;
  }
  return false;
}

}  // namespace

void figures_write_svg(std::string_view suffix, std::string_view key, std::vector<Figure>& figures,
                       std::optional<FigureDraft> draft, char decimal) {
  if (!draft || figures.size() >= kFiguresMax) return;
  // A coordinate that is not a number would draw wherever the reader puts
  // it: such a figure is not written at all.
  if (has_non_finite_number(draft->body)) return;
  const size_t n = figures.size() + 1;

  std::string caption = std::move(draft->caption);
  caption.append(suffix);
  const std::string id = figures_template("qdr-{}-{}", {key, n});
  const std::string clip_id = id + "-k";
  std::string body = text_replace_all(draft->body, kClipPlaceholder, clip_id);
  // Texts change only where decimals are written with a comma.
  if (decimal == ',') {
    caption = text_with_decimal_mark(caption, decimal);
    draft->title = text_with_decimal_mark(draft->title, decimal);
    body = figures_body_with_decimal_mark(body, decimal);
  }

  if (std::any_of(figures.begin(), figures.end(), [&](const Figure& f) { return f.title == draft->title; })) {
    draft->title += figures_template(" (figure {})", {n});
  }
  Figure figure;
  figure.slug = figures_template("{}-live-{}", {key, n});
  figure.svg = figures_template(kDocument, {id, kFiguresStyleSheet, figures_xml_escape(draft->title),
                                            figures_xml_escape(caption), body});
  figure.title = std::move(draft->title);
  figure.caption = std::move(caption);
  figures.push_back(std::move(figure));
}

}  // namespace qd
