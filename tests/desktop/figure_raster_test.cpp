// Figure rasterising: the geometry bounds, the dark greys, the image size and
// pixel format, the embedded fonts, and drawing from many threads at once.
#include "platform/figure_raster.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// The tests hand small SVG strings to the rasteriser and check it in two stages: first the text
// functions that format, clamp, clip and recolour, compared string by string, then the finished
// images, read back byte by byte. Documents are built by svg_doc and drawn by
// compute_rasterize_figure, whose optional result has to be checked before its pixels are read.
// The font tests never ask which face was chosen: they draw text, find the ink columns, and either
// compare the measured advance with a face's known one or compare whole images. The thread test
// compares images drawn concurrently with ones drawn afterwards on a single thread.
std::string svg_doc(const std::string& body, const std::string& size = R"(width="100" height="100")") {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" )" + size + ">" + body + "</svg>";
}

// Pixels lie row after row without padding, four bytes each in the order red, green, blue, alpha:
// in an image 20 wide, (15, 2) starts at byte (2 * 20 + 15) * 4 = 220. Nothing checks the range,
// so callers must keep x and y inside the image.
std::array<int, 4> pixel(const FigureImage& img, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (static_cast<std::size_t>(y) * img.width + x) * 4;
  return {img.pixels[at], img.pixels[at + 1], img.pixels[at + 2], img.pixels[at + 3]};
}

// First and last column holding any ink; {-1, -1} for a blank image.
std::pair<int, int> ink_columns(const FigureImage& img) {
  // Columns are never negative, so -1 can stand for "none found yet" and is also what a blank
  // image returns.
  int lo = -1, hi = -1;
  for (std::uint32_t y = 0; y < img.height; ++y) {
    for (std::uint32_t x = 0; x < img.width; ++x) {
      // Any non-zero alpha counts as ink, so the faint pixels of an antialiased edge widen the
      // span. Measurements built on it need a tolerance.
      if (pixel(img, x, y)[3] == 0) continue;
      if (lo < 0 || static_cast<int>(x) < lo) lo = static_cast<int>(x);
      if (static_cast<int>(x) > hi) hi = static_cast<int>(x);
    }
  }
  return {lo, hi};
}

// A figure like the ones the planner writes: axes, ticks with labels, a
// 200-point curve, a legend, the style sheet's greys.
std::string typical_figure() {
  std::string s =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340" viewBox="0 0 520 340" )"
      R"(font-family="system-ui, sans-serif"><style>.qdp-axis{stroke:#85828f;stroke-width:1})"
      R"(.qdp-grid{stroke:#8a879455}.qdp-tick{fill:#7f7c8a;font-size:11px;font-family:ui-monospace, monospace})"
      R"(.qdp-label{font-weight:600;font-size:12px}.qdp-line{fill:none;stroke:#2a6fdb;stroke-width:2}</style>)"
      R"(<line class="qdp-axis" x1="60" y1="290" x2="500" y2="290"/><line class="qdp-axis" x1="60" y1="20" x2="60" y2="290"/>)";
  for (int i = 0; i <= 5; ++i) {
    // Six ticks 88 apart run from 60 to 60 + 5 * 88 = 500, the two ends of the x axis.
    const int x = 60 + i * 88;
    s += R"(<line class="qdp-grid" x1=")" + std::to_string(x) + R"(" y1="20" x2=")" + std::to_string(x) + R"(" y2="290"/>)";
    s += R"(<text class="qdp-tick" x=")" + std::to_string(x) + R"(" y="306" text-anchor="middle">)" +
         std::to_string(i * 20) + "</text>";
  }
  s += R"(<polyline class="qdp-line" points=")";
  for (int i = 0; i < 200; ++i) {
    // Dividing by 160.0 keeps the fractions that an integer division would drop. The last point, i
    // = 199, is x = 497.8 and y = 290 - 39601 / 160 = 42.49, still inside the axes.
    s += std::to_string(60 + i * 2.2) + "," + std::to_string(290 - (i * i) / 160.0) + " ";
  }
  s += R"("/><rect x="380" y="30" width="110" height="40" fill="none" stroke="#85828f"/>)"
       R"(<text class="qdp-label" x="390" y="55">Velocity v</text>)"
       R"(<text class="qdp-label" x="280" y="330" text-anchor="middle">Substrate [S] (mM)</text></svg>)";
  return s;
}

TEST(FigureRasterFormat, TwoDecimalsWithoutTrailingZeros) {
  struct Case {
    double value;
    const char* text;
  };
  // Zeros are dropped only after the decimal point: -4000.004 rounds to -4000.00 and loses point
  // and zeros, while the zeros of 100000 and 4520 belong to the number and stay.
  const std::vector<Case> cases = {
      {12.5, "12.5"},      {3.0, "3"},       {-4000.004, "-4000"}, {1040.456, "1040.46"},
      {100000.0, "100000"}, {4520.0, "4520"}, {0.1, "0.1"},         {-100000.0, "-100000"},
  };
  for (const Case& c : cases) EXPECT_EQ(figure_format_2dp(c.value), c.text) << c.value;
}

TEST(FigureRasterNumbers, ClampsLargeNumbersAndKeepsTheRest) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The bound is 100000 either way and belongs to the range, so 100000 stays and 100000.001 is
  // replaced. A number too large for a double becomes 0, not the bound. Everything that is not an
  // out-of-range number, separators included, comes through as written.
  const std::vector<Case> cases = {
      {"250000", "100000"},
      {"-1e300", "-100000"},
      {"1e400", "0"},  // reads as infinity
      {"-1e400", "0"},
      {"1e-400", "1e-400"},  // reads as zero: within bounds, kept as written
      {"7.25", "7.25"},
      {"abc", "abc"},
      {"100000", "100000"},
      {"100000.001", "100000"},
      {"1E+6", "100000"},
      {"+5e5", "100000"},
      {"10,20 300000,-5", "10,20 100000,-5"},
      // A sign after a digit ends the number and is written as it stands:
      // the next number is read without it.
      {"10-300000", "10-100000"},
      // e with nothing before it is not part of a number; e with nothing
      // after it leaves a token that does not read.
      {"e5", "e5"},
      {"1e", "1e"},
      {"1e5e5", "1e5e5"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(figure_clamp_svg_numbers(c.in), c.out) << c.in;
}

TEST(FigureRasterPaths, ClipsAbsoluteMoveAndLineData) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The expected ends show the rectangle: x from -4000 to 4520, y from -4000 to 4340. Cut points
  // are interpolated and written with two decimals: from (0, -5000) to (10, 10) the line reaches y
  // = -4000 after 1000 / 5010 of its length, at x = 1.996, written as 2. A path with nothing left
  // inside becomes M0,0, whereas empty data stays empty.
  const std::vector<Case> cases = {
      {"M10,20L30,40", "M10,20L30,40"},  // every number within 3000: unchanged
      {"M0,0 L10000,0", "M0,0 L4520,0"},
      {"M-9000,100 L9000,100", "M-4000,100 L4520,100"},
      {"M5000,5000 L6000,6000", "M0,0"},  // entirely outside
      {"M1e4,0", "M0,0"},                  // a lone move outside
      {"M0,0 10000,0", "M0,0 L4520,0"},    // further pairs of M are line-tos
      {"L10,10 L9000,10", "M10,10 L4520,10"},  // L with no previous point moves
      // Leaving and re-entering: a new move where the pen is not the entry.
      {"M0,0 L5000,0 L5000,100 L0,100", "M0,0 L4520,0 M4520,100 L0,100"},
      // Entering where the pen already stands: no move.
      {"M0,0 L4000,0 L9000,0", "M0,0 L4000,0 L4520,0"},
      // A minus starts a new number; the entry lies on the top edge.
      {"M0-5000L10,10", "M2,-4000 L10,10"},
      {"M1e-5,0 L1E+4,0", "M0,0 L4520,0"},
      {"M0,4340 L10000,4340", "M0,4340 L4520,4340"},  // the bounds belong to the rectangle
      {"", ""},
      {"M L", "M L"},  // commands without numbers
  };
  for (const Case& c : cases) {
    const std::optional<std::string> got = figure_clip_path_data(c.in);
    // The assertion must come before the dereference, since reading an empty optional is
    // undefined. It also ends the test at the first refused case.
    ASSERT_TRUE(got.has_value()) << c.in;
    EXPECT_EQ(*got, c.out) << c.in;
  }
}

TEST(FigureRasterPaths, OtherPathDataIsNotAccepted) {
  // An empty result means "not handled here", not an error: relative commands, curves, Z, a
  // missing first command, an odd count of coordinates and malformed numbers are all refused. The
  // prepare test below shows what follows, where a refused path is put through the number clamp
  // instead.
  for (const char* d : {"m0,0 l10000,0", "M10 20 30", "10,20 L30,40", "M1,2 Z", "M0,0 C1,2 3,4 5,6", "M1..2,0",
                        "M0,0 L1e,0"}) {
    EXPECT_FALSE(figure_clip_path_data(d).has_value()) << d;
  }
}

TEST(FigureRasterPaths, SegmentTowardsInfinityIsDropped) {
  // L10000,0 would be cut at 4520, but an end that reads as infinity leaves no finite line to cut,
  // so only the move remains.
  EXPECT_EQ(figure_clip_path_data("M0,0 L1e400,0"), "M0,0");
}

TEST(FigureRasterPrepare, RewritesOnlyGeometryAttributesAfterABlank) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Attributes are found by matching text, not by parsing XML: a blank, the exact name, then ="
  // with no space between. So width is rewritten but stroke-width is not, and a name after a tab,
  // after a newline or at the very start of the string is left alone. Path data is clipped first,
  // and only data the clipper refuses gets the number clamp: l10000 is within 100000 and stays,
  // l300000 becomes l100000.
  const std::vector<Case> cases = {
      {R"(<rect x="250000" y="1" width="1e400" height="abc"/>)", R"(<rect x="100000" y="1" width="0" height="abc"/>)"},
      {R"(<circle cy="-1e300" r="7.25" cx="3e5"/>)", R"(<circle cy="-100000" r="7.25" cx="100000"/>)"},
      {R"(<line x1="-2e5" y1="0" x2="2e5" y2="0" rx="9e9" ry="9e9"/>)",
       R"(<line x1="-100000" y1="0" x2="100000" y2="0" rx="100000" ry="100000"/>)"},
      // The attribute name is the whole hyphenated word.
      {R"(<line stroke-width="999999" font-size="999999" data-x="250000"/>)",
       R"(<line stroke-width="999999" font-size="999999" data-x="250000"/>)"},
      {R"x(<text transform="translate(999999,0)" viewBox="0 0 999999 1">999999</text>)x",
       R"x(<text transform="translate(999999,0)" viewBox="0 0 999999 1">999999</text>)x"},
      // Only a blank before the name counts.
      {"<rect\tx=\"250000\"/>", "<rect\tx=\"250000\"/>"},
      {"<rect\nx=\"250000\"/>", "<rect\nx=\"250000\"/>"},
      {R"(x="250000")", R"(x="250000")"},
      {R"(<polyline points="10,20 300000,-5"/>)", R"(<polyline points="10,20 100000,-5"/>)"},
      {R"(<path d="M0,0 L10000,0"/>)", R"(<path d="M0,0 L4520,0"/>)"},
      {R"(<path d="m0,0 l10000,0"/>)", R"(<path d="m0,0 l10000,0"/>)"},
      {R"(<path d="m0,0 l300000,0"/>)", R"(<path d="m0,0 l100000,0"/>)"},  // falls back to the number rule
      // An unclosed value leaves the rest as it stands.
      {R"(<rect y="3e5"/><rect x="250000)", R"(<rect y="100000"/><rect x="250000)"},
      {R"(<rect width = "250000"/>)", R"(<rect width = "250000"/>)"},
  };
  // The light theme is passed so that any difference from the input comes from the geometry rules
  // alone.
  for (const Case& c : cases) EXPECT_EQ(compute_prepare_figure_svg(c.in, false), c.out) << c.in;
}

TEST(FigureRasterPrepare, DarkThemeSwapsTheGreysCaseSensitively) {
  // The swap also works on the start of a longer colour: #8a879455 becomes #a19eac55, with its
  // last two digits, the alpha, kept. The upper-case #8A8794 guards the case-sensitive match.
  const std::string style = ".a{stroke:#85828f}.b{fill:#7f7c8a}.c{fill:#8a8794}.d{stroke:#8a879455}.e{fill:#8A8794}";
  EXPECT_EQ(compute_prepare_figure_svg(style, false), style);
  EXPECT_EQ(compute_prepare_figure_svg(style, true),
            ".a{stroke:#b4b1bf}.b{fill:#b9b6c4}.c{fill:#a19eac}.d{stroke:#a19eac55}.e{fill:#8A8794}");
  // Also in attribute values.
  EXPECT_EQ(compute_prepare_figure_svg(R"(<rect fill="#85828f"/>)", true), R"(<rect fill="#b4b1bf"/>)");
}

// Runs first in its process when the tests run one per process: the first
// call, which builds the font set-up, is made by eight threads at once.
TEST(FigureRasterThreads, EightThreadsDrawTheSameImage) {
  const std::string svg = typical_figure();
  constexpr int kThreads = 8, kRounds = 3;
  // The outer vector gets its full size before any thread starts, and each thread appends only to
  // its own element, so no lock is needed. Growing it while the threads run would move elements in
  // use.
  std::vector<std::vector<std::optional<FigureImage>>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while threads are running; r and the
    // image list are then private to each thread.
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        // Odd threads draw dark and even ones light, so both themes are in progress at once and a
        // theme leaking between calls would change the pixels.
        results[t].push_back(compute_rasterize_figure(svg, t % 2 == 1, 2.0f));
      }
    });
  }
  // All threads are joined before the first assertion. An ASSERT returns from the test, and
  // destroying a thread that is still joinable would end the process.
  for (std::thread& th : threads) th.join();
  const std::optional<FigureImage> light = compute_rasterize_figure(svg, false, 2.0f);
  const std::optional<FigureImage> dark = compute_rasterize_figure(svg, true, 2.0f);
  ASSERT_TRUE(light && dark);
  // If the two themes drew alike, the comparisons below could not notice a thread that got the
  // wrong one.
  EXPECT_NE(light->pixels, dark->pixels);
  for (int t = 0; t < kThreads; ++t) {
    const FigureImage& want = t % 2 == 1 ? *dark : *light;
    for (const std::optional<FigureImage>& got : results[t]) {
      ASSERT_TRUE(got.has_value()) << "thread " << t;
      EXPECT_EQ(got->width, 1040u);
      EXPECT_EQ(got->height, 680u);
      EXPECT_TRUE(got->pixels == want.pixels) << "thread " << t;
    }
  }
}

TEST(FigureRasterImage, SizeFollowsDocumentAndScale) {
  struct Case {
    const char* size;
    float scale;
    std::uint32_t width, height;
  };
  // Each side is document size times scale, rounded up and kept within 1 to 4096: 10.2 gives 11, a
  // scale of 0 or -1 gives 1, and 5000 gives 4096. At 1e30 the product is far beyond 32 bits, so
  // it has to be limited before it is converted to an integer. Without a usable width and height
  // the viewBox supplies the size: 300 by 200 at 0.5 is 150 by 100.
  const std::vector<Case> cases = {
      {R"(width="520" height="340")", 2.0f, 1040, 680},
      {R"(width="520" height="340")", 1.0f, 520, 340},
      {R"(width="10.2" height="0.5")", 1.0f, 11, 1},
      {R"(width="520" height="340")", 0.0f, 1, 1},
      {R"(width="520" height="340")", -1.0f, 1, 1},
      {R"(width="5000" height="10")", 1.0f, 4096, 10},
      {R"(width="520" height="340")", 1e30f, 4096, 4096},
      {R"(width="1in" height="0.5in")", 1.0f, 96, 48},  // 96 dots per inch
      {R"(viewBox="0 0 300 200")", 1.0f, 300, 200},
      {R"(width="100%" height="100%" viewBox="10 10 300 200")", 0.5f, 150, 100},
  };
  for (const Case& c : cases) {
    const std::optional<FigureImage> img = compute_rasterize_figure(svg_doc("", c.size), false, c.scale);
    ASSERT_TRUE(img.has_value()) << c.size << " @" << c.scale;
    EXPECT_EQ(img->width, c.width) << c.size << " @" << c.scale;
    EXPECT_EQ(img->height, c.height) << c.size << " @" << c.scale;
    EXPECT_EQ(img->pixels.size(), static_cast<std::size_t>(c.width) * c.height * 4);
  }
}

TEST(FigureRasterImage, WideDocumentIsCutAtTheRightEdge) {
  const auto img = compute_rasterize_figure(
      svg_doc(R"(<rect x="0" y="0" width="5000" height="10" fill="#0000ff"/>)", R"(width="5000" height="10")"), false,
      1.0f);
  ASSERT_TRUE(img.has_value());
  ASSERT_EQ(img->width, 4096u);
  // Column 4095 is the last one kept. The rectangle runs on to 5000, so this pixel is fully
  // covered and must be solid blue.
  EXPECT_EQ(pixel(*img, 4095, 5), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(FigureRasterImage, RowsFromTheTopPixelsFromTheLeftStraightAlpha) {
  // Top-left quarter opaque, top-right half-transparent red, bottom empty.
  const auto img = compute_rasterize_figure(
      svg_doc(R"(<rect x="0" y="0" width="5" height="5" fill="#102030"/>)"
              R"(<rect x="5" y="0" width="5" height="5" fill="#ff0000" fill-opacity="0.5"/>)",
              R"(width="10" height="10")"),
      false, 2.0f);
  ASSERT_TRUE(img.has_value());
  ASSERT_EQ(img->width, 20u);
  // At scale 2 each 5-unit square covers 10 pixels, so x = 15 falls in the right one and y = 15
  // below both. The samples keep clear of the edges, where antialiasing would blend. Three
  // different channel values expose a swapped byte order.
  EXPECT_EQ(pixel(*img, 2, 2), (std::array<int, 4>{0x10, 0x20, 0x30, 255}));
  const std::array<int, 4> red = pixel(*img, 15, 2);
  EXPECT_EQ(red[0], 255);  // premultiplied 128 at alpha 128 is full red again
  EXPECT_EQ(red[1], 0);
  EXPECT_EQ(red[2], 0);
  // Half of 255 is 127.5, which may round either way.
  EXPECT_NEAR(red[3], 128, 1);
  EXPECT_EQ(pixel(*img, 2, 15), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(pixel(*img, 15, 15), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(FigureRasterImage, TranslucentGreyKeepsItsColour) {
  const auto img = compute_rasterize_figure(
      svg_doc(R"(<rect x="0" y="0" width="4" height="4" fill="#85828f" fill-opacity="0.3"/>)", R"(width="4" height="4")"),
      false, 1.0f);
  ASSERT_TRUE(img.has_value());
  const std::array<int, 4> p = pixel(*img, 1, 1);
  // Colour passes through a premultiplied form and loses precision at low alpha: 0x85 is 133, 133
  // * 77 / 255 rounds to 40, and 40 * 255 / 77 gives back 132. Hence the tolerance of 2.
  EXPECT_NEAR(p[0], 0x85, 2);
  EXPECT_NEAR(p[1], 0x82, 2);
  EXPECT_NEAR(p[2], 0x8f, 2);
  EXPECT_NEAR(p[3], 77, 1);
}

TEST(FigureRasterImage, DarkThemeDrawsTheLighterGreys) {
  const std::string svg = svg_doc(
      R"(<style>.g{fill:#7f7c8a}</style><rect x="0" y="0" width="2" height="2" fill="#85828f"/>)"
      R"(<rect class="g" x="2" y="0" width="2" height="2"/><rect x="4" y="0" width="2" height="2" fill="#8A8794"/>)",
      R"(width="6" height="2")");
  const auto light = compute_rasterize_figure(svg, false, 1.0f);
  const auto dark = compute_rasterize_figure(svg, true, 1.0f);
  ASSERT_TRUE(light && dark);
  // The squares start on whole pixels, so every sampled pixel is fully covered and the colours can
  // be compared exactly. One grey comes from an attribute, the other from the style sheet.
  EXPECT_EQ(pixel(*light, 0, 0), (std::array<int, 4>{0x85, 0x82, 0x8f, 255}));
  EXPECT_EQ(pixel(*dark, 0, 0), (std::array<int, 4>{0xb4, 0xb1, 0xbf, 255}));
  EXPECT_EQ(pixel(*light, 2, 0), (std::array<int, 4>{0x7f, 0x7c, 0x8a, 255}));
  EXPECT_EQ(pixel(*dark, 2, 0), (std::array<int, 4>{0xb9, 0xb6, 0xc4, 255}));
  EXPECT_EQ(pixel(*dark, 4, 0), (std::array<int, 4>{0x8a, 0x87, 0x94, 255}));  // upper case stays
}

TEST(FigureRasterImage, HugeCoordinatesStillDraw) {
  // Bounded before drawing: the clipped line and the clamped rectangle show.
  const auto img = compute_rasterize_figure(
      svg_doc(R"(<path d="M-1e7,5 L1e7,5" stroke="#000000" stroke-width="2"/>)"
              R"(<rect x="5" y="12" width="1e308" height="2" fill="#00ff00"/>)",
              R"(width="20" height="20")"),
      false, 1.0f);
  ASSERT_TRUE(img.has_value());
  // A stroke of 2 centred on y = 5 covers rows 4 and 5 completely, from the first column to the
  // last. The blank pixel checked at (10, 0) shows that bounding the shapes did not flood the
  // image.
  EXPECT_EQ(pixel(*img, 0, 5), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(pixel(*img, 19, 5), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(pixel(*img, 19, 12), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(pixel(*img, 10, 0)[3], 0);
}

TEST(FigureRasterImage, DocumentsThatDoNotParseGiveNoImage) {
  // A failed parse gives no image at all, unlike a valid document with an empty body, which the
  // size test expects to give a blank one.
  for (const std::string& svg : std::vector<std::string>{
           "",
           "not svg at all",
           R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)",
           R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect></svg>)",
           R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect x="1"/></svg><extra/>)",
           R"(<html xmlns="http://www.w3.org/1999/xhtml"><body/></html>)",  // well-formed, but not SVG
       }) {
    EXPECT_FALSE(compute_rasterize_figure(svg, false, 1.0f).has_value()) << svg;
  }
}

// ---- fonts ----

std::optional<FigureImage> text_image(const std::string& attrs, const std::string& text) {
  // The text goes into the markup unescaped, so callers must not pass & or <. The width of 1200
  // leaves room for the longest string measured: 21 M's at size 50 end near x = 916.
  return compute_rasterize_figure(
      svg_doc("<text x=\"10\" y=\"80\" " + attrs + ">" + text + "</text>", R"(width="1200" height="100")"), false,
      1.0f);
}

int ink_width(const std::string& attrs, const std::string& text) {
  const auto img = text_image(attrs, text);
  // Failure and blank output both give -1, so two such results differ by 0, which is far from any
  // advance the tests expect.
  if (!img) return -1;
  const auto [lo, hi] = ink_columns(*img);
  return lo < 0 ? -1 : hi - lo + 1;
}

// The span of twenty advances of M: the ink of 21 M's less that of one.
double twenty_advances(const std::string& attrs) {
  // The ink of 21 M's is twenty advances plus the ink of one, so the subtraction cancels the
  // starting position and the blank margins beside the glyph.
  return ink_width(attrs, std::string(21, 'M')) - ink_width(attrs, "M");
}

TEST(FigureRasterFonts, FamiliesResolveToTheEmbeddedFaces) {
  // DejaVu Sans M advances 1767/2048 em, DejaVu Sans Mono glyphs 1233/2048 em.
  constexpr double kSansM = 1767.0 / 2048.0, kMonoM = 1233.0 / 2048.0;
  struct Case {
    const char* attrs;
    double em_advance;
  };
  const std::vector<Case> cases = {
      {R"(font-size="50" font-family="DejaVu Sans")", kSansM},
      {R"(font-size="50" font-family="serif")", kSansM},
      {R"(font-size="50" font-family="sans-serif")", kSansM},
      {R"(font-size="50" font-family="system-ui, sans-serif")", kSansM},
      {R"(font-size="50" font-family="Times New Roman")", kSansM},
      {R"(font-size="50" font-family="cursive")", kSansM},
      {R"(font-size="50")", kSansM},
      {R"(font-size="50" font-family="monospace")", kMonoM},
      {R"(font-size="50" font-family="ui-monospace, Menlo, monospace")", kMonoM},
      {R"(font-size="50" font-family="DejaVu Sans Mono")", kMonoM},
  };
  for (const Case& c : cases) EXPECT_NEAR(twenty_advances(c.attrs), 20 * 50 * c.em_advance, 2.0) << c.attrs;
}

TEST(FigureRasterFonts, GenericFamiliesDrawLikeTheirFace) {
  const std::string text = "Substrate [S] 0.25 mM";
  const auto sans = text_image(R"(font-size="30" font-family="DejaVu Sans")", text);
  const auto mono = text_image(R"(font-size="30" font-family="DejaVu Sans Mono")", text);
  const auto bold = text_image(R"(font-size="30" font-family="DejaVu Sans" font-weight="bold")", text);
  ASSERT_TRUE(sans && mono && bold);
  // The three reference images must differ first; otherwise the equalities below would hold even
  // if every family and weight led to one face.
  EXPECT_NE(sans->pixels, mono->pixels);
  EXPECT_NE(sans->pixels, bold->pixels);
  struct Case {
    const char* attrs;
    // The reference points into the optionals above, which must outlive the case list.
    const FigureImage& want;
  };
  const std::vector<Case> cases = {
      {R"(font-size="30" font-family="serif")", *sans},
      {R"(font-size="30" font-family="system-ui, sans-serif")", *sans},
      {R"(font-size="30" font-family="monospace")", *mono},
      {R"(font-size="30" font-family="system-ui, sans-serif" font-weight="600")", *bold},
  };
  for (const Case& c : cases) {
    const auto got = text_image(c.attrs, text);
    ASSERT_TRUE(got.has_value()) << c.attrs;
    EXPECT_TRUE(got->pixels == c.want.pixels) << c.attrs;
  }
}

TEST(FigureRasterFonts, DefaultFontSizeIsTwelve) {
  // Twenty advances at size 12 are about 207.1 pixels; a default of 16 would give about 276.
  EXPECT_NEAR(twenty_advances(""), 20 * 12 * 1767.0 / 2048.0, 2.0);
}

}}  // namespace
}  // namespace qd::desktop
