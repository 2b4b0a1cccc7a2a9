// The figures of every worked example: each capability's form as the window
// fills it, solved through the desktop's compute step and drawn by the
// figure planner with its clock frozen, so that what is drawn depends on
// runtime steps alone. Which kinds each answer gets follows from the
// planner's order and the capability's inputs and outputs; every document is
// well-formed XML in the figures' own vocabulary, and every figure draws in
// both themes. The documents and their drawings are left under
// <build>/figures/ for a look.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "json/json.h"
#include "lib.h"
#include "solve/request.h"
#include "../support/figure_items.h"
#include "../support/figure_files.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

enum class Kind { Sweep, Choice, Entries, Letters, Prefix, Side };

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::Sweep: return "sweep";
    case Kind::Choice: return "choice bars";
    case Kind::Entries: return "entries";
    case Kind::Letters: return "letter shift";
    case Kind::Prefix: return "prefix sweep";
    case Kind::Side: return "side by side";
  }
  return "?";
}

// A figure's kind, read from the title each kind writes.
std::optional<Kind> kind_of_title(std::string_view title) {
  auto ends_with = [&](std::string_view s) { return title.ends_with(s); };
  auto holds = [&](std::string_view s) { return title.find(s) != std::string_view::npos; };
  if (title == "The computed values side by side") return Kind::Side;
  if (title.starts_with("How far each letter of ")) return Kind::Letters;
  if (holds(" for growing prefixes of ")) return Kind::Prefix;
  if (holds(" for each choice of ")) return Kind::Choice;
  if (ends_with(" varies") || ends_with(" varies (close-up)")) return Kind::Sweep;
  if (title.starts_with("The computed ")) return Kind::Entries;
  return std::nullopt;
}

struct DrawnFigure {
  std::string slug, title, caption, svg;
};

struct WorkedAnswer {
  std::string key;
  std::string request;
  bool solved = false;
  std::vector<DrawnFigure> figures;
};

std::chrono::nanoseconds frozen_clock() { return std::chrono::nanoseconds(0); }

// One capability's worked example through compute_capability and
// figures_for_request on this thread, as a compute worker runs it.
WorkedAnswer work_out(const ModelEntry& entry, std::string_view id) {
  WorkedAnswer worked;
  worked.key = std::string(id);
  std::optional<InputForm> form = form_build(id);
  if (form) {
    auto [answer, request] = compute_capability(entry, *form);
    worked.solved = answer.solved;
    worked.request = request;
    JsonParseResult parsed = json_parse(figures_for_request(entry.model(), request, compute_last_answer(), frozen_clock));
    if (parsed.ok() && parsed->as_array()) {
      for (const JsonValue& f : *parsed->as_array()) {
        auto text = [&](const char* name) {
          const JsonValue* v = f.find(name);
          return v && v->as_string() ? *v->as_string() : std::string();
        };
        worked.figures.push_back({text("slug"), text("title"), text("caption"), text("svg")});
      }
    }
  }
  return worked;
}

// Every capability id of the catalogue, in its order.
std::vector<std::string> catalogue_ids() {
  std::vector<std::string> ids;
  const IndexModel* model = data_catalogue_model(data_model_table().front().id);
  if (model == nullptr) return ids;
  for (const IndexTopic& topic : model->topics) {
    for (const CapabilityTriple& triple : topic.caps) ids.emplace_back(triple.id);
  }
  return ids;
}

// Every capability of the catalogue, in its order, worked out.
const std::vector<WorkedAnswer>& worked_answers() {
  static const std::vector<WorkedAnswer> answers = [] {
    std::vector<WorkedAnswer> out;
    for (const std::string& id : catalogue_ids()) {
      out.push_back(work_out(data_model_table().front(), id));
    }
    return out;
  }();
  return answers;
}

const WorkedAnswer* worked(std::string_view key) {
  for (const WorkedAnswer& w : worked_answers()) {
    if (w.key == key) return &w;
  }
  return nullptr;
}

// What the planner's order gives a capability whose inputs are numbers, two
// or more of which move its answer: the leading sweep, then a further one.
// The others, and why:
const std::map<std::string, std::vector<Kind>, std::less<>>& kinds_not_two_sweeps() {
  using enum Kind;
  static const std::map<std::string, std::vector<Kind>, std::less<>> table = {
      // One input moves the answer (changing one of the fractions breaks
      // their sum of 1; a sphere has one diameter): one sweep leaves a
      // single figure. The fallback then sets the four phase durations,
      // all "in hours", side by side; a sphere's volume beside its twin in
      // femtolitres is one number twice, so nothing stands there.
      {"cmb_cell_cycle_age_corrected", {Sweep, Side}},
      {"cmb_cell_cycle_phase_durations", {Sweep, Side}},
      {"cmb_cell_geometry", {Sweep}},
      // A choice that changes the number: its bars come in the first group,
      // between the two sweeps.
      {"cmb_dna_copy_number", {Sweep, Choice, Sweep}},
      {"cmb_nucleic_acid_a260", {Sweep, Choice, Sweep}},
      {"cmb_ic50_to_ki", {Sweep, Choice, Sweep}},
      {"cmb_buffer_after_addition", {Sweep, Choice, Sweep}},
      // The list answer's entries, in the first group.
      {"cmb_serial_dilution", {Sweep, Entries, Sweep}},
      // A sequence alone holds no number to sweep: its prefixes are swept.
      // Its other outputs (a fraction beside a percent beside a count) share
      // no stated unit, so nothing stands side by side.
      {"cmb_tm_basic", {Prefix}},
      {"cmb_tm_wallace", {Prefix}},
      {"cmb_oligo_extinction_coefficient", {Prefix}},
      {"cmb_gc_content", {Prefix}},
      {"cmb_translate", {Prefix}},
      // A sequence beside one number: one sweep, then the prefixes.
      {"cmb_tm_salt_adjusted", {Sweep, Prefix}},
      // The strands choice doubles the weight; then the prefixes.
      {"cmb_oligo_molecular_weight", {Choice, Prefix}},
      // A text answer of the sequence's letters: the letter shift. The
      // reverse complement has no number to go on with; the transcript's
      // length grows with the prefix (its strand changes no number).
      {"cmb_reverse_complement", {Letters}},
      {"cmb_transcribe", {Letters, Prefix}},
      // min_aa leaves the one open reading frame as it is, or finds none;
      // the prefixes of the sequence hold too few frames to vary; its
      // outputs (a count, lengths, a frame number) have no stated unit to
      // share an axis: no figure says anything true about it.
      {"cmb_orf_finder", {}},
  };
  return table;
}

std::vector<Kind> expected_kinds(std::string_view key) {
  const auto& table = kinds_not_two_sweeps();
  auto it = table.find(key);
  return it == table.end() ? std::vector<Kind>{Kind::Sweep, Kind::Sweep} : it->second;
}

std::string kinds_text(const std::vector<Kind>& kinds) {
  std::string s;
  for (Kind k : kinds) s += (s.empty() ? "" : ", ") + std::string(kind_name(k));
  return s;
}

TEST(FiguresWorked, EveryCapabilityGetsTheKindsItsInputsCallFor) {
  const std::vector<WorkedAnswer>& answers = worked_answers();
  ASSERT_FALSE(answers.empty());
  size_t listed = 0;
  for (const WorkedAnswer& w : answers) {
    SCOPED_TRACE(w.key + " " + w.request);
    ASSERT_TRUE(w.solved);
    listed += kinds_not_two_sweeps().count(w.key);
    std::vector<Kind> got;
    for (const DrawnFigure& f : w.figures) {
      std::optional<Kind> k = kind_of_title(f.title);
      ASSERT_TRUE(k.has_value()) << f.title;
      got.push_back(*k);
    }
    EXPECT_EQ(kinds_text(got), kinds_text(expected_kinds(w.key)));
    for (size_t i = 0; i < w.figures.size(); ++i) {
      EXPECT_EQ(w.figures[i].slug, std::regex_replace(w.key, std::regex("_"), "-") + "-live-" +
                                       std::to_string(i + 1));
    }
  }
  EXPECT_EQ(listed, kinds_not_two_sweeps().size()) << "a key of the table is not in the catalogue";
}

TEST(FiguresWorked, EveryDocumentIsWellFormedInTheFiguresVocabulary) {
  for (const WorkedAnswer& w : worked_answers()) {
    for (const DrawnFigure& f : w.figures) {
      SCOPED_TRACE(f.slug);
      expect_figure_document(f.svg);
    }
  }
}

// The bar value texts of a bar chart, in order.
std::vector<std::string> bar_value_texts(std::string_view svg) {
  std::vector<std::string> values;
  const std::string s(svg);
  const std::regex text(R"(<text class="qdp-bt"[^>]*>([^<]*)</text>)");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), text); it != std::sregex_iterator();
       ++it) {
    values.push_back((*it)[1]);
  }
  return values;
}

TEST(FiguresWorked, TheSequenceFiguresShowWhatTheirAnswersHold) {
  // ATGCGTACCTGA against its reverse complement TCAGGTACGCAT, letter by letter.
  const WorkedAnswer* rc = worked("cmb_reverse_complement");
  ASSERT_NE(rc, nullptr);
  ASSERT_EQ(rc->figures.size(), 1u);
  EXPECT_EQ(rc->figures[0].title, "How far each letter of seq moves");
  EXPECT_EQ(bar_value_texts(rc->figures[0].svg),
            (std::vector<std::string>{"19", "9", "20", "4", "0", "0", "0", "0", "4", "9", "20",
                                      "19"}));

  // 14 letters: 13 prefixes re-solved and the full text read from the answer,
  // all 14 points drawn. The other outputs share no stated unit: no bars.
  const WorkedAnswer* gc = worked("cmb_gc_content");
  ASSERT_NE(gc, nullptr);
  ASSERT_EQ(gc->figures.size(), 1u);
  EXPECT_EQ(gc->figures[0].title, "Fraction of G + C for growing prefixes of seq");
  EXPECT_EQ(count_of(gc->figures[0].svg, R"(<circle class="qdp-d")"), 14u);
  // 8 of 14 letters: the fraction as its line writes it; the per cent
  // beside it no longer fits the note whole, and is counted.
  EXPECT_NE(gc->figures[0].svg.find(">gc_fraction = 0.571429;  (+1 more)<"), std::string::npos)
      << gc->figures[0].svg;

  const WorkedAnswer* dilution = worked("cmb_serial_dilution");
  ASSERT_NE(dilution, nullptr);
  ASSERT_EQ(dilution->figures.size(), 3u);
  EXPECT_EQ(dilution->figures[1].title, "The computed concentration after each step");
}

TEST(FiguresWorked, ATextAnswerShadesTheSweepWithItsBands) {
  const WorkedAnswer* tonicity = worked("cmb_osmolarity_tonicity");
  ASSERT_NE(tonicity, nullptr);
  ASSERT_FALSE(tonicity->figures.empty());
  EXPECT_NE(tonicity->figures[0].svg.find(R"(class="qdp-s)"), std::string::npos);
}

// One case per capability, each worked out on its own, so that ctest -j
// spreads the drawing over the cores.
class FiguresWorkedDraws : public testing::TestWithParam<std::string> {};

TEST_P(FiguresWorkedDraws, EveryFigureInBothThemes) {
  const WorkedAnswer w = work_out(data_model_table().front(), GetParam());
  SCOPED_TRACE(w.key + " " + w.request);
  size_t drawn = 0;
  for (const DrawnFigure& f : w.figures) drawn += save_figure_files(f.slug, f.svg);
  // The ORF finder's outputs (counts, lengths, a frame, a text) share no
  // unit, so no axis may hold them side by side, and its inputs give no
  // sweep: it rightly has no figure.
  EXPECT_EQ(w.figures.empty(), w.key == "cmb_orf_finder");
  EXPECT_EQ(drawn, 2 * w.figures.size());
}

INSTANTIATE_TEST_SUITE_P(Capability, FiguresWorkedDraws, testing::ValuesIn(catalogue_ids()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FiguresWorked, OneDrawingCasePerCapability) {
  EXPECT_EQ(catalogue_ids().size(), cmb::bio_model().procedures.size());
}

}}  // namespace
}  // namespace qd::desktop
