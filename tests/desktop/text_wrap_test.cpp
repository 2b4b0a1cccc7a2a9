// Where captions, messages and notes break into lines: at blanks; inside a
// word wider than the line after "/" or ",", else between characters; never
// inside a number. Widths here count code points (one unit each), so a case
// reads as the lines it gives; the last test wraps the worked examples'
// captions in the interface font.
#include <gtest/gtest.h>

#include <imgui.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_ui.h"
#include "compute/compute.h"
#include "data/data.h"
#include "embedded.h"
#include "platform/fonts.h"
#include "form/form.h"
#include "text/unicode_text.h"
#include "platform/text_wrap.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

float code_points(std::string_view s) {
  float n = 0;
  for (size_t i = 0; i < s.size();) {
    utf8_next(s, i);
    n += 1;
  }
  return n;
}

std::vector<std::string> lines(std::string_view text, float width) {
  std::vector<std::string> out;
  for (std::string_view line : text_wrap_lines(text, width, code_points)) out.emplace_back(line);
  return out;
}

using Lines = std::vector<std::string>;

TEST(TextWrap, BreaksAtBlanksAndCutsOnlyWordsLongerThanTheLine) {
  struct Case {
    const char* text;
    float width;
    Lines want;
  };
  const Case cases[] = {
      // The number moves to the next line whole, where Dear ImGui would
      // have cut it after the point.
      {"pH = 7.386", 7, {"pH =", "7.386"}},
      {"c1 = 0.00025 M, c2 = 0.00025 M", 11, {"c1 =", "0.00025 M,", "c2 =", "0.00025 M"}},
      // A number wider than the line stands alone and overflows.
      {"Vmax = 0.0016666666666666668", 10, {"Vmax =", "0.0016666666666666668"}},
      {"-1.5e-07 and 18,900 x g", 4, {"-1.5e-07", "and", "18,900", "x g"}},
      // A long word breaks after "/" or "," where it can.
      {"https://example.org/quendra/", 12, {"https://", "example.org/", "quendra/"}},
      {"mol/(m^3*s) kg/m^3", 8, {"mol/", "(m^3*s)", "kg/m^3"}},
      {"alpha,beta,gamma", 11, {"alpha,beta,", "gamma"}},
      // Else between characters: a sequence wider than the line.
      {"ATGCGCGATTACGC", 5, {"ATGCG", "CGATT", "ACGC"}},
      // ... but not inside its numbers.
      {"x12345y", 4, {"x", "12345", "y"}},
      // Blanks at a break belong to no line; a line feed always breaks.
      {"one   two", 4, {"one", "two"}},
      {"a\nb c\n\nd", 10, {"a", "b c", "", "d"}},
      {"", 10, {""}},
      {"fits on one line", 80, {"fits on one line"}},
      // Characters of several bytes are one each.
      {"∆G = −5.7 kJ/mol", 8, {"∆G =", "−5.7", "kJ/mol"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines(c.text, c.width), c.want) << c.text << " at " << c.width;
}

// The numbers of a text as byte ranges: digits with their points, digit-group
// commas, fraction slashes and exponents, and a leading sign.
std::vector<std::pair<size_t, size_t>> numbers(const std::string& text) {
  static const std::regex number(R"((?:[-+]|\xE2\x88\x92)?[0-9]+(?:[.,/][0-9]+)*(?:[eE](?:[-+]|\xE2\x88\x92)?[0-9]+)?)");
  std::vector<std::pair<size_t, size_t>> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
    out.emplace_back(size_t(it->position()), size_t(it->position() + it->length()));
  }
  return out;
}

// Where a wrapped text cuts a number: the line ends or starts strictly
// inside one. Empty when it cuts none.
std::string cut_number(const std::string& text, const std::vector<std::string_view>& wrapped) {
  for (auto [from, to] : numbers(text)) {
    for (std::string_view line : wrapped) {
      const size_t begin = size_t(line.data() - text.data());
      const size_t end = begin + line.size();
      if ((begin > from && begin < to) || (end > from && end < to)) return text.substr(from, to - from);
    }
  }
  return "";
}

std::vector<std::string> number_texts(const std::string& text) {
  std::vector<std::string> out;
  for (auto [from, to] : numbers(text)) out.push_back(text.substr(from, to - from));
  return out;
}

TEST(TextWrap, NoWidthCutsANumberAndNothingIsLost) {
  const std::string texts[] = {
      "Relative centrifugal force at r = 0.1 m: RCF = 1006.2 x g for rpm = 3000 (314.159 rad/s)",
      "c1=0.00025,c2=0.00025,Na=50 mM; Tm = 62.48 °C at 1e-07 M and −3.5e+02 J/mol",
      "pH = 7.386 after 1/2 of 18,900 units; the fit 0.99/1.00 holds",
  };
  for (const std::string& text : texts) {
    for (float width = 1; width <= 40; width += 1) {
      const std::vector<std::string_view> wrapped = text_wrap_lines(text, width, code_points);
      EXPECT_EQ(cut_number(text, wrapped), "") << text << " at " << width;
      std::string joined, original;
      for (std::string_view line : wrapped) joined += line;
      for (char c : text) {
        if (c != ' ') original += c;
      }
      std::erase(joined, ' ');
      EXPECT_EQ(joined, original) << width;
    }
  }
}

TEST(TextWrap, APieceOfALongWord) {
  EXPECT_EQ(text_wrap_word_piece("short", 10, code_points), 5u);
  EXPECT_EQ(text_wrap_word_piece("a/b/c/d/e", 5, code_points), 4u);      // "a/b/"
  EXPECT_EQ(text_wrap_word_piece("abcdefgh", 3, code_points), 3u);       // characters
  EXPECT_EQ(text_wrap_word_piece("123456789x", 3, code_points), 9u);     // the number whole
  EXPECT_EQ(text_wrap_word_piece("0.0016666666666666668", 5, code_points), 21u);
}

// The captions of every worked example's figures as the figure card shows
// them: the small interface text, wrapped by the interface's own labels at
// every width a figure card takes in windows from 760 to 1600 wide.
TEST(TextWrap, NoCaptionOfAWorkedExampleBreaksInsideANumber) {
  std::vector<std::string> captions;
  const ModelEntry& entry = data_model_table().front();
  for (const IndexTopic& topic : data_catalogue_model(entry.id)->topics) {
    for (const CapabilityTriple& triple : topic.caps) {
      std::optional<InputForm> form = form_build(triple.id);
      ASSERT_TRUE(form) << triple.id;
      auto [answer, request] = compute_capability(entry, *form);
      for (const RenderedFigure& f : compute_draw_figures(entry.model, request, true, 1.0f)) {
        if (!f.caption.empty()) captions.push_back(f.caption);
      }
    }
  }
  ASSERT_GT(captions.size(), 90u);

  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(1600.0f, 1000.0f);
  io.DeltaTime = 1.0f / 60.0f;
  std::string_view texts[] = {kModelIndexJson};
  fonts_install(context, texts);
  ImGui::NewFrame();
  ImGui::Begin("captions");
  {
    ui::FontScope small(FontFamily::Proportional, ui::kSmallText);
    for (const std::string& caption : captions) {
      for (float width = 180.0f; width <= 600.0f; width += 6.0f) {
        const std::string shown = ui::wrapped(caption, width);
        // The same numbers, each whole, before and after: a cut one would
        // read as two.
        EXPECT_EQ(number_texts(shown), number_texts(caption)) << caption << " at " << width;
      }
    }
  }
  ImGui::End();
  ImGui::Render();
  ImGui::DestroyContext(context);
}

// One line that must fit: cut at the last blank that leaves room for "…";
// a first word too wide alone is cut between characters.
TEST(TextCut, ALineCutAtAWordWithAnEllipsis) {
  struct Case {
    const char* text;
    float width;
    const char* cut;
  };
  const std::string_view title = "Buffer pH by the Henderson-Hasselbalch equation";  // 47
  for (const Case& c : {
           Case{title.data(), 47, title.data()},
           Case{title.data(), 46, "Buffer pH by the Henderson-Hasselbalch\u2026"},
           Case{title.data(), 38, "Buffer pH by the\u2026"},
           Case{title.data(), 17, "Buffer pH by the\u2026"},
           Case{title.data(), 16, "Buffer pH by\u2026"},
           Case{"Buffer   pH by", 11, "Buffer\u2026"},
           Case{"Supercalifragilistic words", 10, "Supercali\u2026"},
           Case{"anything", 0.5f, "\u2026"},
           Case{"", 0, ""},
       }) {
    EXPECT_EQ(text_cut_to_width(c.text, c.width, code_points), c.cut) << c.text << " in " << c.width;
  }
}

}}  // namespace
}  // namespace qd::desktop
