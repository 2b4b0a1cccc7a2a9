// One quantity, one unit on a screen: over every worked example, the worked
// inputs retyped in other lab units, the worked inputs scaled by powers of
// a thousand, and every example question put into the form as the window
// puts it, everything one answer shows (its result lines, and the axis
// titles, answer note, marker labels, titles and captions of its figures)
// gives each quantity in one unit wherever it appears, an input of no group
// in the unit typed for it (a group's members share the group's unit,
// which figures_groups_test reads); two quantities of one dimension may
// show in two units (C0 = 1 mmol/L beside C_final = 10 nmol/L). An axis
// beside a marker is in the marker's units; no axis is in an SI unit its
// kind's ladder leaves out; every numeric axis has two distinct whole tick
// labels; no marker label names a quantity by a symbol that reads as a
// unit of its own kind; each output alone reads between 0.01 and 10000 in
// its unit wherever its kind's ladder has a unit in which it would. And
// every curve stays in its frame: one "drawn flat" spans under 2 units, one
// that leaves the plot is said in the caption. No tick or label writes a
// number in e-notation beside its axis's power of ten, and a sweep's marked
// point stands in its frame where its axis reads its line's value, or is
// not marked and its caption says why.
//
// The caption's closing " Your inputs: ..." repeats what was typed, in the
// unit typed, and is not read here.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "form/question.h"
#include "json/json.h"
#include "pack/units.h"
#include "pack/units_shown.h"
#include "pack/units_written.h"
#include "solve/request.h"
#include "text/num_text.h"
#include "../support/answer_pages.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

using DrawnFigure = PageFigure;
using ShownAnswer = AnswerPage;

std::optional<ShownAnswer> shown_answer(std::string label, const InputForm& form) {
  return answer_page(std::move(label), form);
}

// A unit as the guard reads one shown after a number or in an axis title:
// one the vocabulary reads, of a dimension, counting nothing.
std::optional<Unit> shown_unit(std::string token) {
  token = page_unit_token(std::move(token));
  static const std::set<std::string, std::less<>> words = {"at", "in", "and", "of", "is", "are", "for", "to",
                                                           "from", "or", "as", "a", "an", "by", "on", "each",
                                                           "when", "with", "than", "per"};
  if (token.empty() || words.contains(token)) return std::nullopt;
  const std::optional<WrittenUnit> w = units_read_written(token);
  if (!w || w->counted != Counted::none || w->unit.dim.is_none()) return std::nullopt;
  return w->unit;
}

bool same_unit(const Unit& a, const Unit& b) {
  return a.dim == b.dim && std::fabs(a.scale / b.scale - 1.0) < 1e-9 && a.offset == b.offset;
}

// A unit shown for a quantity, and where.
struct Shown {
  std::string quantity;  // the input's or output's name ("c1", "v" for "v[2]")
  std::string where;
  std::string text;
  Unit unit;
};

// "name = number unit" and "name runs from a to b unit" in a text: the
// unit each named quantity is shown in there.
void named_units(const std::string& where, const std::string& text, std::vector<Shown>& out) {
  static const std::regex named(
      R"((?:^|[\s(;,])([A-Za-z][A-Za-z0-9_]*)(?:\[[0-9]+\])? = \[?(?:-|\+|\u2212)?[0-9][0-9.]*(?:e[-+]?[0-9]+)?(?:, [^\]]*)?\]? ([^\s,;]+))");
  static const std::regex runs(
      R"((?:^|\s)([A-Za-z][A-Za-z0-9_]*)(?:\[[0-9]+\])? runs from \S+ to (?:-|\u2212)?[0-9][0-9.e+-]* ([^\s,;]+))");
  for (const std::regex* re : {&named, &runs}) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), *re); it != std::sregex_iterator(); ++it) {
      if (const std::optional<Unit> u = shown_unit((*it)[2].str())) out.push_back({(*it)[1].str(), where, (*it)[2].str(), *u});
    }
  }
}

enum class Fault { pair,
                   mixed, not_typed, axis_off, si_axis, ticks, unit_symbol, identifier, size, flat,
                   out_of_frame, marker_cut, close_up, note_off_line, marked_off_line, caption_cut, e_notation,
                   axes_powers, e_beside_power, marker_off_axis };
constexpr std::string_view kFaultNames[] = {"an output and its pair in units that reverse their order",
                                            "one quantity in two units", "an input in a unit other than the typed one",
                                            "an axis in another unit than its marker",
                                            "an axis in SI where its kind's ladder has none",
                                            "an axis without two distinct whole tick labels",
                                            "a marker label whose symbol is a unit",
                                            "a legend entry or bar name that is an identifier",
                                            "an output outside 0.01 to 10000 where its kind's ladder has a unit for it",
                                            "a \"drawn flat\" caption over a curve spanning 2 units or more",
                                            "a curve out of its frame, its caption silent on where and why",
                                            "a marker label cut",
                                            "a sweep magnified ten times or more, its title silent",
                                            "a note whose value or unit is not its line's",
                                            "a marked value that, read on its axis, is not its line's",
                                            "a caption with an ellipsis right after a digit",
                                            "a plain number in e-notation where its line writes it plainly",
                                            "a quantity against its pair on axes of two powers of ten",
                                            "a label or tick in e-notation beside its axis's power of ten",
                                            "a marked value off its axis, its caption silent"};

using Faults = std::vector<std::pair<Fault, std::string>>;

// The unit text of an axis title, its power of ten left out.
std::optional<std::string> title_unit_text(const std::string& title) {
  static const std::regex group(R"( \(([^()]*(?:\([^()]*\)[^()]*)*)\)$)");
  static const std::regex power(R"(^10\^-?[0-9]+ ?)");
  std::smatch m;
  if (!std::regex_search(title, m, group)) return std::nullopt;
  return std::regex_replace(m[1].str(), power, "");
}

Faults unit_faults(const ShownAnswer& a) {
  Faults faults;
  auto fault = [&](Fault f, const std::string& what) { faults.emplace_back(f, a.label + ": " + what); };

  // The unit typed for each input; an input an output is read against is
  // a member of a group, shown in the group's one unit (Tc beside G1_h in
  // hours, EC90 beside EC10 in the unit typed for EC10), which
  // figures_groups_test checks.
  std::set<std::string> in_named_unit;
  if (const Procedure* p = model_find_procedure(data_model_table().front().model(), a.form.key)) {
    for (const ProcOutput& o : p->outputs) {
      if (!o.repeats.empty()) continue;
      if (!o.pair.empty()) in_named_unit.insert(o.pair);
      in_named_unit.insert(o.beside.begin(), o.beside.end());
    }
  }
  std::map<std::string, Unit> typed;
  std::set<std::string> typed_dims;
  for (const InputRow& row : a.form.rows) {
    if (!form_row_has_unit(row) || row.value.empty() || (a.form.target && *a.form.target == row.name())) continue;
    if (in_named_unit.contains(row.name())) continue;
    std::string unit = row.unit;
    if (unit.size() > 2 && unit.front() == '(' && unit.back() == ')') unit = unit.substr(1, unit.size() - 2);
    if (const std::optional<Unit> u = shown_unit(unit)) {
      typed[row.name()] = *u;
      typed_dims.insert(units_dim_text(u->dim));
    }
  }

  std::vector<Shown> shown;
  for (const AnswerLine& line : a.lines) {
    if (const std::optional<Unit> u = shown_unit(line.unit))
      shown.push_back({line.symbol, "line " + line.symbol, line.unit, *u});
  }
  for (const DrawnFigure& f : a.figures) {
    const std::optional<DrawnFigureParts> read = figure_parts(f.svg);
    if (!read) continue;
    const DrawnFigureParts& parts = *read;
    const std::string where = "\"" + f.title + "\"";

    const size_t inputs = f.caption.find(" Your inputs: ");
    named_units(where + " caption", f.caption.substr(0, inputs), shown);
    const std::string x_title = joined_lines(parts.x_title);
    const std::string y_title = joined_lines(parts.y_title);
    std::optional<Unit> x_axis, y_axis;
    for (const std::string* title : {&x_title, &y_title}) {
      const std::optional<std::string> text = title_unit_text(*title);
      if (!text) continue;
      const std::optional<Unit> u = shown_unit(*text);
      if (!u) continue;
      (title == &x_title ? x_axis : y_axis) = u;
      const KindUnits* kind = units_kind_units(*text);
      if (kind != nullptr && !kind->ladder.empty() && units_display_text(*text) == units_display_text(kind->si_unit) &&
          std::find(kind->ladder.begin(), kind->ladder.end(), units_display_text(*text)) == kind->ladder.end() &&
          !typed_dims.contains(units_dim_text(u->dim))) {
        fault(Fault::si_axis, where + " axis \"" + *title + "\"");
      }
    }
    for (const DrawnText& t : parts.texts) {
      // Legend entries (qdp-lt) and the names under bars (qdp-t, where
      // tick labels are numbers) name quantities; an underscore-joined
      // symbol ("C_base", "Vmax_app, entry 2") is code, not a name.
      static const std::regex identifier(R"((^|\s)[A-Za-z][A-Za-z0-9]*_[A-Za-z0-9_]*(\s|,|\.|$))");
      if ((t.cls == "qdp-lt" || t.cls == "qdp-t") && std::regex_search(t.content, identifier))
        fault(Fault::identifier, where + " \"" + t.content + "\"");
      if (t.cls == "qdp-l" || t.cls == "qdp-t") continue;
      named_units(where + " \"" + t.content + "\"", t.content, shown);
      // "y = v unit at name = w unit", or "... at w unit": the name of what varies.
      static const std::regex marker(R"(^(.+?) = (\S+)(.*?) at (.+?) = (\S+)(?: (.+))?$)");
      std::smatch m;
      if (!std::regex_match(t.content, m, marker)) continue;
      const std::string symbol = m[4].str();
      for (const InputRow& row : a.form.rows) {
        if (row.name() != symbol || !form_row_has_unit(row)) continue;
        const std::optional<WrittenUnit> as_unit = units_read_written(symbol);
        const UnitResult kind = units_parse_unit(row.si_unit());
        if (as_unit && kind.ok() && as_unit->unit.dim == kind->dim)
          fault(Fault::unit_symbol, where + " \"" + t.content + "\"");
      }
      // The axes in the units of the values marked on them.
      const std::string y_unit = std::string(trim_white_space(m[3].str()));
      const std::optional<Unit> marked_y = shown_unit(y_unit);
      const std::optional<Unit> marked_x = m[6].matched ? shown_unit(m[6].str()) : std::nullopt;
      if (y_axis && marked_y && !same_unit(*y_axis, *marked_y))
        fault(Fault::axis_off, where + " \"" + y_title + "\" beside \"" + t.content + "\"");
      if (x_axis && marked_x && !same_unit(*x_axis, *marked_x))
        fault(Fault::axis_off, where + " \"" + x_title + "\" beside \"" + t.content + "\"");
    }
    for (const auto* ticks : {&parts.x_ticks, &parts.y_ticks}) {
      if (ticks->empty()) continue;
      const std::set<std::string> distinct(ticks->begin(), ticks->end());
      bool cut = false;
      for (const std::string& t : *ticks) cut = cut || t.find("...") != std::string::npos ||
                                                 t.find("\u2026") != std::string::npos;
      if (distinct.size() < 2 || cut)
        fault(Fault::ticks, where + (ticks == &parts.x_ticks ? " x" : " y") + " ticks " + *ticks->begin());
    }
  }
  // The tick labels the collector reads are numbers only; a cut one ends in
  // an ellipsis and is not read as one.
  for (const DrawnFigure& f : a.figures) {
    static const std::regex cut_tick(R"(<text class="qdp-t"[^>]*>[-+0-9.e]*(\.\.\.|\u2026)</text>)");
    if (std::regex_search(f.svg, cut_tick)) fault(Fault::ticks, "\"" + f.title + "\" a tick label cut");
  }

  std::map<std::string, std::vector<const Shown*>> by_quantity;
  for (const Shown& s : shown) by_quantity[s.quantity].push_back(&s);
  for (const auto& [quantity, list] : by_quantity) {
    const Shown* first = list.front();
    for (const Shown* s : list) {
      if (!same_unit(s->unit, first->unit) && s->unit.dim == first->unit.dim) {
        fault(Fault::mixed, quantity + ": " + first->where + " in " + first->text + ", " + s->where + " in " + s->text);
        break;
      }
    }
    const auto t = typed.find(quantity);
    if (t == typed.end()) continue;
    for (const Shown* s : list) {
      if (s->unit.dim == t->second.dim && !same_unit(s->unit, t->second)) {
        fault(Fault::not_typed, s->where + " in " + s->text);
        break;
      }
    }
  }
  return faults;
}

// Counts by kind of fault, and the first few of each, as the failure says them.
std::string summary(const Faults& faults, size_t answers) {
  std::map<Fault, size_t> counts;
  std::map<Fault, std::vector<std::string>> first;
  for (const auto& [f, what] : faults) {
    ++counts[f];
    if (first[f].size() < 8) first[f].push_back(what);
  }
  std::string out = std::to_string(answers) + " answers read\n";
  for (const auto& [f, n] : counts) {
    out += std::string(kFaultNames[static_cast<size_t>(f)]) + ": " + std::to_string(n) + "\n";
    for (const std::string& w : first[f]) out += "    " + w + "\n";
  }
  return out;
}

// A question read and put into its capability's form as the window puts
// it, then computed from the form.
std::optional<ShownAnswer> question_answer(const std::string& question) {
  const QuestionResult result = question_ask(question);
  const QuestionReading* reading = std::get_if<QuestionReading>(&result);
  if (reading == nullptr || !reading->answered) return std::nullopt;
  std::optional<InputForm> form = form_build(reading->hit.key);
  if (!form) return std::nullopt;
  if (form->choose_target && reading->target) form->target = *reading->target;
  for (InputRow& row : form->rows) {
    const ReadValue* read = nullptr;
    for (const ReadValue& v : reading->inputs) {
      if (v.name == row.name()) read = &v;
    }
    if (read == nullptr) {
      row.value.clear();
      continue;
    }
    row.value = read->value;
    if (form_row_has_unit(row)) row.unit = read->unit.empty() ? row.si_unit() : read->unit;
  }
  return shown_answer(question, *form);
}

std::optional<double> row_number(const InputRow& row) {
  const std::string_view text = trim_white_space(row.value);
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const std::string s(text);
  const double x = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(x)) return std::nullopt;
  return x;
}

std::string number_text(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", x);
  return buf;
}

// The largest size among a line's numbers; nullopt for none.
std::optional<double> line_size(const AnswerLine& line) {
  JsonParseResult parsed = json_parse(line.full_value);
  if (!parsed.ok()) return std::nullopt;
  std::optional<double> largest;
  auto take = [&](const JsonValue& v) {
    if (const std::optional<double> x = v.finite_number(); x && (!largest || std::fabs(*x) > *largest))
      largest = std::fabs(*x);
  };
  if (const JsonArray* list = parsed->as_array()) {
    for (const JsonValue& v : *list) take(v);
  } else {
    take(*parsed);
  }
  return largest;
}

// The unit its pair (the quantity it is read against) is shown in, with
// the pair's shown number: an input's typed value, or an output's line.
struct PairShown {
  double number;
  Unit unit;
  std::string text;
  bool typed = false;  // an input's box, as typed
};
std::optional<PairShown> pair_shown(const ShownAnswer& a, std::string_view pair) {
  for (const InputRow& row : a.form.rows) {
    if (row.name() != pair || (a.form.target && *a.form.target == row.name()) || !form_row_has_unit(row)) continue;
    const std::optional<double> x = row_number(row);
    std::string unit = row.unit;
    if (unit.size() > 2 && unit.front() == '(' && unit.back() == ')') unit = unit.substr(1, unit.size() - 2);
    const std::optional<Unit> u = shown_unit(unit);
    if (x && u) return PairShown{*x, *u, unit, true};
  }
  for (const AnswerLine& line : a.lines) {
    if (line.symbol != pair) continue;
    JsonParseResult parsed = json_parse(line.full_value);
    const std::optional<Unit> u = shown_unit(line.unit);
    if (parsed.ok() && u) {
      if (const std::optional<double> x = parsed->finite_number()) return PairShown{*x, *u, line.unit};
    }
  }
  return std::nullopt;
}

const ProcOutput* output_of(const ShownAnswer& a, std::string_view symbol) {
  const Procedure* p = model_find_procedure(data_model_table().front().model(), a.form.key);
  if (p == nullptr) return nullptr;
  for (const ProcOutput& o : p->outputs) {
    if (o.symbol == symbol) return &o;
  }
  return nullptr;
}

// No output and its pair in units whose numbers reverse the order of their
// values (mu = 0.96 1/h beside mu_max = 0.02 1/min, where mu is 80 % of
// it): the shown numbers, read back in SI, against the numbers themselves.
void pair_faults(const ShownAnswer& a, Faults& faults) {
  for (const AnswerLine& line : a.lines) {
    const ProcOutput* out = output_of(a, line.symbol);
    if (out == nullptr || out->pair.empty()) continue;
    JsonParseResult parsed = json_parse(line.full_value);
    const std::optional<Unit> unit = shown_unit(line.unit);
    const std::optional<double> x = parsed.ok() ? parsed->finite_number() : std::nullopt;
    if (!unit || !x) continue;
    // Its pair first, then every other quantity it is read beside. An
    // input read against an output whose name states its unit is written
    // in that unit on the figures, and reads in order there.
    if (!out->stated_unit.empty() && out->repeats.empty()) continue;
    std::vector<std::string> against{out->pair};
    against.insert(against.end(), out->beside.begin(), out->beside.end());
    // Where the quantities it is read against were typed in units that
    // reverse their own order (EC10 = 1000 nmol/L, EC90 = 81 µmol/L), no
    // unit puts it in order with both.
    bool typed_reversed = false;
    for (size_t i = 0; i < against.size(); ++i) {
      for (size_t j = i + 1; j < against.size(); ++j) {
        const std::optional<PairShown> p = pair_shown(a, against[i]);
        const std::optional<PairShown> q = pair_shown(a, against[j]);
        if (!p || !q || p->unit.dim != q->unit.dim) continue;
        const double p_si = units_to_si(p->number, p->unit, false), q_si = units_to_si(q->number, q->unit, false);
        if ((p_si < q_si) != (p->number < q->number)) typed_reversed = true;
      }
    }
    if (typed_reversed) continue;
    for (const std::string& other : against) {
      const std::optional<PairShown> pair = pair_shown(a, other);
      if (!pair || unit->dim != pair->unit.dim) continue;
      // An input typed in another unit than its group's keeps its own text
      // in its box; the page shows it in the group's unit, which
      // figures_groups_test reads.
      if (pair->typed && !same_unit(pair->unit, *unit)) continue;
      const double x_si = units_to_si(*x, *unit, false);
      const double pair_si = units_to_si(pair->number, pair->unit, false);
      // Within the six digits a line shows, the two are equal.
      if (std::fabs(x_si - pair_si) <= 1e-5 * std::max(std::fabs(x_si), std::fabs(pair_si))) continue;
      if ((x_si < pair_si) != (*x < pair->number) || *x == pair->number)
        faults.emplace_back(Fault::pair, a.label + ": " + line.symbol + " = " + line.shown_value + " " + line.unit +
                                             " beside " + other + " = " + number_text(pair->number) + " " + pair->text);
    }
  }
}

// Each output alone (no group's, no declared unit's) reads between 0.01
// and 10000 in its unit, where its kind's ladder has a unit in which it
// would read between 0.1 and 1000. A group's unit is sized for its
// largest member, or is one a member's name states or one typed: its
// other members read in it whatever their size.
constexpr double kSizedLow = 0.01;
constexpr double kSizedHigh = 10000.0;
void size_faults(const ShownAnswer& a, Faults& faults) {
  for (const AnswerLine& line : a.lines) {
    const ProcOutput* out = output_of(a, line.symbol);
    if (out == nullptr || !out->unit_of_input.empty() || !out->pair.empty()) continue;
    // A list keeps the unit its record declares, and so does an output
    // whose name states it ("td_h", whatever its size); one another is
    // read against is a group's member.
    if (!out->stated_unit.empty() && (line.full_value.starts_with("[") || out->repeats.empty())) continue;
    if (const Procedure* p = model_find_procedure(data_model_table().front().model(), a.form.key);
        p != nullptr && std::any_of(p->outputs.begin(), p->outputs.end(), [&](const ProcOutput& o) {
          return o.repeats.empty() && (o.pair == line.symbol ||
                                       std::find(o.beside.begin(), o.beside.end(), line.symbol) != o.beside.end());
        }))
      continue;
    const UnitResult shown = units_parse_unit(line.unit);
    const std::optional<double> size = line_size(line);
    if (!shown.ok() || shown->dim.is_none() || shown->offset != 0.0 || !size || *size == 0.0) continue;
    if (*size >= kSizedLow && *size <= kSizedHigh) continue;
    // A unit of a quantity it is read against is kept, for the order of
    // the two.
    std::vector<std::string> against{out->pair};
    against.insert(against.end(), out->beside.begin(), out->beside.end());
    if (std::any_of(against.begin(), against.end(), [&](const std::string& other) {
          const std::optional<PairShown> pair = other.empty() ? std::nullopt : pair_shown(a, other);
          return pair && same_unit(pair->unit, *shown);
        }))
      continue;
    const KindUnits* kind = nullptr;
    for (const KindUnits& k : units_kind_table()) {
      const UnitResult si = units_parse_unit(k.si_unit);
      if (kind == nullptr && si.ok() && si->dim == shown->dim && si->offset == 0.0) kind = &k;
    }
    if (kind == nullptr) continue;
    const double si = *size * shown->scale;
    for (std::string_view step : kind->ladder) {
      const UnitResult u = units_parse_unit(step);
      if (!u.ok() || u->dim != shown->dim || u->offset != 0.0) continue;
      const double in_step = si / u->scale;
      if (in_step >= 0.1 && in_step <= 1000.0) {
        faults.emplace_back(Fault::size, a.label + ": " + line.symbol + " = " + line.shown_value + " " + line.unit +
                                             " (" + number_text(in_step) + " " + std::string(step) + ")");
        break;
      }
    }
  }
}

// A y axis as its tick labels give it: the value at a canvas y, on a
// linear or a logarithmic scale, in the power of ten its title gives.
struct AxisReading {
  std::vector<std::pair<double, double>> at;  // (canvas y of a tick, its value), top first
  bool log = false;
  double value(double y) const {
    const auto [y1, v1] = at.front();
    const auto [y2, v2] = at.back();
    if (!log) return v1 + (y - y1) * (v2 - v1) / (y2 - y1);
    return std::pow(10.0, std::log10(v1) + (y - y1) * (std::log10(v2) - std::log10(v1)) / (y2 - y1));
  }
  // The canvas y of a value; NaN where the axis cannot place it.
  double place(double v) const {
    const auto [y1, v1] = at.front();
    const auto [y2, v2] = at.back();
    if (!log) return y1 + (v - v1) * (y2 - y1) / (v2 - v1);
    if (!(v > 0.0)) return std::nan("");
    return y1 + (std::log10(v) - std::log10(v1)) * (y2 - y1) / (std::log10(v2) - std::log10(v1));
  }
};

// The y axis of a figure read from its tick labels (their baselines 5 below
// their ticks) and the power of ten of its title; nullopt where fewer than
// two ticks, or two positive ones that a linear and a logarithmic axis
// would both place, leave it unread.
std::optional<AxisReading> read_y_axis(const std::string& svg, const std::string& y_title) {
  static const std::regex tick(R"re(<text class="qdp-t" x="90" y="([-0-9.]+)" text-anchor="end">([-+0-9.e]+)</text>)re");
  static const std::regex power(R"(\(10\^(-?[0-9]+)[ )])");
  std::smatch m;
  const double scale = std::regex_search(y_title, m, power) ? std::pow(10.0, std::stod(m[1].str())) : 1.0;
  AxisReading axis;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tick); it != std::sregex_iterator(); ++it)
    axis.at.emplace_back(std::stod((*it)[1].str()) - 5.0, std::stod((*it)[2].str()) * scale);
  if (axis.at.size() < 2 || axis.at.front().first == axis.at.back().first) return std::nullopt;
  const bool positive = std::all_of(axis.at.begin(), axis.at.end(), [](const auto& t) { return t.second > 0.0; });
  if (!positive) return axis;
  if (axis.at.size() == 2) return std::nullopt;
  // The scale on which the middle ticks stand where the end ticks put them.
  auto misfit = [&](bool log) {
    AxisReading a = axis;
    a.log = log;
    double worst = 0.0;
    for (const auto& [y, v] : axis.at) worst = std::max(worst, std::fabs(a.place(v) - y));
    return worst;
  };
  axis.log = misfit(true) < misfit(false);
  return axis;
}

// What a figure's curves do in its frame: a curve drawn flat under the
// caption that says so spans less than 2 units (2 pixels at the self-test's
// scale) from its lowest point to its highest; a curve leaves the plot only
// where the caption says where and why it is cut ("Cut at the frame so
// that the rest shows: ..."); a marker label is never cut; a sweep whose
// axis magnifies its line ten times or more says it is a close-up.
void frame_faults(const ShownAnswer& a, Faults& faults) {
  for (const DrawnFigure& f : a.figures) {
    const std::optional<DrawnFigureParts> read = figure_parts(f.svg);
    if (!read) continue;
    const DrawnFigureParts& parts = *read;
    const std::string where = a.label + ": \"" + f.title + "\"";
    // A marker label (anchored, unlike the answer note) is whole: cut, it
    // ends inside a number or a unit.
    for (const DrawnText& t : parts.texts) {
      if (t.anchored && t.cls.starts_with("qdp-mt") &&
          (t.content.ends_with("\u2026") || t.content.ends_with("...")))
        faults.emplace_back(Fault::marker_cut, where + " \"" + t.content + "\"");
    }
    if (parts.lines.empty()) continue;
    double low = parts.lines.front().ay, high = low;
    double out = 0.0;  // the farthest a vertex lies outside the clip
    for (const FigureSegment& g : parts.lines) {
      for (const auto& [x, y] : {std::pair{g.ax, g.ay}, std::pair{g.bx, g.by}}) {
        low = std::min(low, y);
        high = std::max(high, y);
        if (!parts.clip) continue;
        const FigureBox& c = *parts.clip;
        out = std::max({out, c.x0 - x, x - c.x1, c.y0 - y, y - c.y1});
      }
    }
    if (f.caption.find("drawn flat") != std::string::npos && high - low >= 2.0)
      faults.emplace_back(Fault::flat, where + " spans " + number_text(high - low) + " units");
    if (out > 0.5 && f.caption.find("Cut at the frame") == std::string::npos)
      faults.emplace_back(Fault::out_of_frame, where + " runs " + number_text(out) + " units out");
    // A sweep's y axis, read from its first and last tick labels (their
    // baselines 5 below their ticks), magnifies its line against an axis
    // from 0 to its values; ten times or more (11, for the tick labels'
    // rounding) is a close-up, and its title says so.
    // A logarithmic axis magnifies nothing.
    const std::optional<AxisReading> y_axis = read_y_axis(f.svg, "");
    if (f.title.find(" varies") == std::string::npos || !y_axis || y_axis->log ||
        f.caption.find("drawn flat") != std::string::npos)
      continue;
    const double axis = std::fabs(y_axis->value(278.0) - y_axis->value(44.0));
    const double lowest = y_axis->value(high), highest = y_axis->value(low);
    const double sized = std::max(highest, 0.0) - std::min(lowest, 0.0);
    if (axis > 0.0 && sized / axis >= 11.0 && !f.title.ends_with(" (close-up)"))
      faults.emplace_back(Fault::close_up, where + " magnified " + number_text(sized / axis) + " times");
  }
}

// The line that shows the quantity `name`: its own, or the one it is a
// twin of; null for none.
const AnswerLine* line_named(const ShownAnswer& a, std::string_view name) {
  for (const AnswerLine& line : a.lines) {
    if (line.symbol == name || std::find(line.twins.begin(), line.twins.end(), name) != line.twins.end()) return &line;
  }
  return nullptr;
}

std::optional<double> number_of(const std::string& text) {
  const std::optional<double> x = num_read_double(text);
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// Two numbers that a line's six digits cannot tell apart.
bool same_to_line_digits(double a, double b) {
  return std::fabs(a - b) <= 5e-6 * std::max(std::fabs(a), std::fabs(b)) + 1e-300;
}

// What the figures write of the answer's values, read against its lines:
// every note writes a value as its line does, with its line's unit; a
// marked value read on its axis (with the axis's power of ten) is its
// line's value in its line's unit; no caption has an ellipsis right after
// a digit; numbers in notes and captions are in e-notation only where a
// line writes them so (below 1e-4, from 1e6 on); a sweep of a quantity's
// pair against it, in one unit, writes both axes in one power of ten.
void line_faults(const ShownAnswer& a, Faults& faults) {
  static const std::regex segment(R"(^([A-Za-z][A-Za-z0-9_]*) = (-?[0-9][0-9.]*(?:e[-+][0-9]+)?)(?: (.*))?$)");
  static const std::regex marker(
      R"(^([A-Za-z][A-Za-z0-9_]*) = (-?[0-9][0-9.]*(?:e[-+][0-9]+)?)(?: × 10\^(-?[0-9]+))?(?: (.*?))? at (.+)$)");
  static const std::regex e_number(R"((?:^|[^0-9A-Za-z_.])([0-9](?:\.[0-9]+)?)e([-+][0-9]+))");
  static const std::regex cut(R"([0-9](\.\.\.|…))");
  auto e_faults = [&](const std::string& where, const std::string& text) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), e_number); it != std::sregex_iterator(); ++it) {
      const int exponent = std::stoi((*it)[2].str());
      if (exponent >= -4 && exponent < 6) faults.emplace_back(Fault::e_notation, where + " \"" + text + "\"");
    }
  };
  for (const DrawnFigure& f : a.figures) {
    const std::string where = a.label + ": \"" + f.title + "\"";
    const std::string caption = f.caption.substr(0, f.caption.find(" Your inputs: "));
    if (std::regex_search(f.caption, cut)) faults.emplace_back(Fault::caption_cut, where + " \"" + f.caption + "\"");
    e_faults(where + " caption", caption);
    const std::optional<DrawnFigureParts> read = figure_parts(f.svg);
    if (!read) continue;
    const DrawnFigureParts& parts = *read;
    for (const DrawnText& t : parts.texts) {
      if (!t.cls.starts_with("qdp-mt")) continue;
      e_faults(where + " label", t.content);
      std::smatch m;
      if (!t.anchored) {
        // The answer note: "name = value unit" items apart by ";  ".
        std::string note = t.content;
        for (size_t from = 0; from <= note.size();) {
          const size_t at = note.find(";  ", from);
          const std::string item = note.substr(from, at == std::string::npos ? std::string::npos : at - from);
          from = at == std::string::npos ? note.size() + 1 : at + 3;
          if (!std::regex_match(item, m, segment)) continue;
          const AnswerLine* line = line_named(a, m[1].str());
          if (line == nullptr || line->full_value.starts_with("[")) continue;
          const std::string unit = m[3].matched ? m[3].str() : std::string();
          if (m[2].str() != line->shown_value || unit != line->unit)
            faults.emplace_back(Fault::note_off_line, where + " \"" + item + "\" beside the line " + line->symbol +
                                                          " = " + line->shown_value + " " + line->unit);
        }
        continue;
      }
      // A marker label: "y = Y[ × 10^p] unit at x = X unit".
      if (!std::regex_match(t.content, m, marker)) continue;
      const AnswerLine* line = line_named(a, m[1].str());
      const std::optional<double> shown = number_of(m[2].str());
      const std::optional<double> value = line != nullptr ? number_of(line->full_value) : std::nullopt;
      if (line == nullptr || !shown || !value) continue;
      const double read = *shown * (m[3].matched ? std::pow(10.0, std::stod(m[3].str())) : 1.0);
      const std::string unit = m[4].matched ? m[4].str() : std::string();
      if (!same_to_line_digits(read, *value) || unit != line->unit)
        faults.emplace_back(Fault::marked_off_line, where + " \"" + t.content + "\" beside the line " + line->symbol +
                                                         " = " + line->shown_value + " " + line->unit);
    }
    // Like quantities on both axes, in one unit: one power of ten.
    const std::optional<std::string> x_unit = title_unit_text(joined_lines(parts.x_title));
    const std::optional<std::string> y_unit = title_unit_text(joined_lines(parts.y_title));
    if (x_unit && y_unit && !x_unit->empty() && *x_unit == *y_unit) {
      static const std::regex power(R"(\((10\^-?[0-9]+) )");
      std::smatch px, py;
      const std::string xt = joined_lines(parts.x_title), yt = joined_lines(parts.y_title);
      const std::string x_power = std::regex_search(xt, px, power) ? px[1].str() : "";
      const std::string y_power = std::regex_search(yt, py, power) ? py[1].str() : "";
      if (x_power != y_power)
        faults.emplace_back(Fault::axes_powers, where + " \"" + xt + "\" against \"" + yt + "\"");
    }
  }
}

// No number written in e-notation beside its axis's power of ten: a tick
// label on an axis whose title carries one, or a marker label "1.5e-187 ×
// 10^-114" (read on an axis in 10^-114, 187 decades below its frame).
void power_faults(const ShownAnswer& a, Faults& faults) {
  static const std::regex power(R"(\(10\^-?[0-9]+[ )])");
  static const std::regex e_times(R"([0-9]e[-+][0-9]+ × 10\^)");
  for (const DrawnFigure& f : a.figures) {
    const std::optional<DrawnFigureParts> read = figure_parts(f.svg);
    if (!read) continue;
    const DrawnFigureParts& parts = *read;
    const std::string where = a.label + ": \"" + f.title + "\"";
    for (const auto& [ticks, title] : {std::pair{&parts.x_ticks, &parts.x_title}, std::pair{&parts.y_ticks, &parts.y_title}}) {
      const std::string t = joined_lines(*title);
      if (!std::regex_search(t, power)) continue;
      for (const std::string& tick : *ticks) {
        if (tick.find('e') != std::string::npos) faults.emplace_back(Fault::e_beside_power, where + " tick " + tick + " on \"" + t + "\"");
      }
    }
    for (const DrawnText& t : parts.texts) {
      if (std::regex_search(t.content, e_times)) faults.emplace_back(Fault::e_beside_power, where + " \"" + t.content + "\"");
    }
  }
}

// A sweep's marked value, read on its y axis, stands where its line's value
// does (within 2.5 units, the texts' and the drawing's rounding), inside
// the frame; where the figure cannot show it (0 on a logarithmic axis) it
// draws no marker and its caption does not say "Marked:".
void marker_axis_faults(const ShownAnswer& a, Faults& faults) {
  static const std::regex marked(R"(Marked: your .+? gives ([A-Za-z][A-Za-z0-9_]*) = )");
  for (const DrawnFigure& f : a.figures) {
    if (f.title.find(" varies") == std::string::npos) continue;
    const std::optional<DrawnFigureParts> read = figure_parts(f.svg);
    if (!read) continue;
    const DrawnFigureParts& parts = *read;
    const std::string where = a.label + ": \"" + f.title + "\"";
    std::smatch m;
    const std::string caption = f.caption.substr(0, f.caption.find(" Your inputs: "));
    const bool says_marked = std::regex_search(caption, m, marked);
    if (says_marked && parts.markers.empty()) {
      faults.emplace_back(Fault::marker_off_axis, where + " marks no point where its caption says \"Marked:\"");
      continue;
    }
    if (parts.markers.size() != 1 || !says_marked) continue;
    const FigureDot& dot = parts.markers.front();
    if (dot.x < kPlotLeft - 0.5 || dot.x > kPlotRight + 0.5 || dot.y < kPlotTop - 0.5 || dot.y > kPlotBottom + 0.5) {
      faults.emplace_back(Fault::marker_off_axis, where + " marks a point outside its frame");
      continue;
    }
    const AnswerLine* line = line_named(a, m[1].str());
    const std::optional<double> value = line != nullptr ? number_of(line->full_value) : std::nullopt;
    const std::string y_title = joined_lines(parts.y_title);
    const std::optional<std::string> axis_unit = title_unit_text(y_title);
    if (!value || line->unit != axis_unit.value_or("")) continue;
    const std::optional<AxisReading> axis = read_y_axis(f.svg, y_title);
    if (!axis) continue;
    const double at = axis->place(*value);
    if (!(std::fabs(at - dot.y) <= 2.5)) {
      faults.emplace_back(Fault::marker_off_axis, where + " marks " + line->symbol + " = " + line->shown_value + " " +
                                                      line->unit + " at y " + number_text(dot.y) + ", which \"" +
                                                      y_title + "\" reads as " + number_text(axis->value(dot.y)));
    }
  }
}

void check(const std::vector<ShownAnswer>& answers) {
  Faults all;
  for (const ShownAnswer& a : answers) {
    Faults f = unit_faults(a);
    size_faults(a, f);
    pair_faults(a, f);
    frame_faults(a, f);
    line_faults(a, f);
    power_faults(a, f);
    marker_axis_faults(a, f);
    all.insert(all.end(), f.begin(), f.end());
  }
  EXPECT_TRUE(all.empty()) << summary(all, answers.size());
}

TEST(FiguresOneUnit, WorkedExamples) {
  std::vector<ShownAnswer> answers;
  for (const InputForm& form : worked_forms()) {
    if (std::optional<ShownAnswer> a = shown_answer(form.key, form)) answers.push_back(std::move(*a));
  }
  EXPECT_GE(answers.size(), 90u);
  check(answers);
}

// Each input of a kind with lab units retyped, one at a time, in another
// of its kind's lab units: six inputs a kind, or as many as the worked
// examples have.
TEST(FiguresOneUnit, WorkedInputsRetyped) {
  std::vector<ShownAnswer> answers;
  std::map<std::string, size_t> per_kind;
  for (const InputForm& form : worked_forms()) {
    for (size_t r = 0; r < form.rows.size(); ++r) {
      const InputRow& row = form.rows[r];
      const KindUnits* kind = units_kind_units(row.si_unit());
      const std::optional<double> x = row_number(row);
      const std::optional<WrittenUnit> from = units_read_written(row.unit);
      if (kind == nullptr || !x || !from || per_kind[std::string(kind->si_unit)] >= 6) continue;
      for (size_t k = 0; k < kind->ladder.size(); ++k) {
        const std::string_view to_text = kind->ladder[(k + per_kind[std::string(kind->si_unit)]) % kind->ladder.size()];
        const std::optional<WrittenUnit> to = units_read_written(to_text);
        if (!to || same_unit(to->unit, from->unit)) continue;
        InputForm retyped = form;
        retyped.rows[r].value = number_text(units_from_si(units_to_si(*x, from->unit, false), to->unit));
        retyped.rows[r].unit = std::string(to_text);
        if (std::optional<ShownAnswer> a =
                shown_answer(form.key + " with " + row.name() + " = " + retyped.rows[r].value + " " +
                                 retyped.rows[r].unit, retyped)) {
          answers.push_back(std::move(*a));
          ++per_kind[std::string(kind->si_unit)];
        }
        break;
      }
    }
  }
  EXPECT_GE(answers.size(), 60u);
  check(answers);
}

// Every input with a unit scaled by one factor from 1e-9 to 1e9.
// The form with every number of an input with a unit scaled by `factor`;
// nothing where no input has one.
std::optional<InputForm> inputs_scaled(const InputForm& form, double factor) {
  InputForm scaled = form;
  bool any = false;
  for (InputRow& row : scaled.rows) {
    const std::optional<double> x = row_number(row);
    if (!form_row_has_unit(row) || !x) continue;
    row.value = number_text(*x * factor);
    any = true;
  }
  if (!any) return std::nullopt;
  return scaled;
}

TEST(FiguresOneUnit, WorkedInputsScaled) {
  constexpr double kFactors[] = {1e-9, 1e-6, 1e-3, 1e3, 1e6, 1e9};
  std::vector<ShownAnswer> answers;
  size_t n = 0;
  for (const InputForm& form : worked_forms()) {
    const double factor = kFactors[n++ % std::size(kFactors)];
    const std::optional<InputForm> scaled = inputs_scaled(form, factor);
    if (!scaled) continue;
    if (std::optional<ShownAnswer> a = shown_answer(form.key + " scaled by " + number_text(factor), *scaled))
      answers.push_back(std::move(*a));
  }
  EXPECT_GE(answers.size(), 30u);
  check(answers);
}

// Every worked example scaled by each factor, and each of its inputs of a
// kind with lab units retyped in each other unit of its kind's ladder: no
// output beside its pair in units that reverse their order.
TEST(FiguresOneUnit, PairsKeepTheirOrderRetypedAndScaled) {
  constexpr double kFactors[] = {1e-9, 1e-6, 1e-3, 1e3, 1e6, 1e9, 0.02, 37};
  size_t answers = 0;
  Faults faults;
  auto read = [&](std::string label, const InputForm& form) {
    if (const std::optional<ShownAnswer> a = shown_answer(std::move(label), form)) {
      ++answers;
      pair_faults(*a, faults);
      line_faults(*a, faults);
      power_faults(*a, faults);
      marker_axis_faults(*a, faults);
    }
  };
  for (const InputForm& form : worked_forms()) {
    for (double factor : kFactors) {
      if (const std::optional<InputForm> scaled = inputs_scaled(form, factor))
        read(form.key + " scaled by " + number_text(factor), *scaled);
    }
    for (size_t r = 0; r < form.rows.size(); ++r) {
      const InputRow& row = form.rows[r];
      const KindUnits* kind = units_kind_units(row.si_unit());
      const std::optional<double> x = row_number(row);
      const std::optional<WrittenUnit> from = units_read_written(row.unit);
      if (kind == nullptr || !x || !from) continue;
      for (std::string_view to_text : kind->ladder) {
        const std::optional<WrittenUnit> to = units_read_written(to_text);
        if (!to || same_unit(to->unit, from->unit)) continue;
        InputForm retyped = form;
        retyped.rows[r].value = number_text(units_from_si(units_to_si(*x, from->unit, false), to->unit));
        retyped.rows[r].unit = std::string(to_text);
        read(form.key + " with " + row.name() + " = " + retyped.rows[r].value + " " + retyped.rows[r].unit, retyped);
      }
    }
  }
  EXPECT_GE(answers, 1000u);
  EXPECT_TRUE(faults.empty()) << summary(faults, answers);
}

// Every input with a unit scaled by a factor that is no power of ten, each
// worked example once by each: the figures' ranges off the round values.
TEST(FiguresOneUnit, WorkedInputsScaledByOtherFactors) {
  std::vector<ShownAnswer> answers;
  for (const double factor : {0.02, 37.0}) {
    for (const InputForm& form : worked_forms()) {
      const std::optional<InputForm> scaled = inputs_scaled(form, factor);
      if (!scaled) continue;
      if (std::optional<ShownAnswer> a = shown_answer(form.key + " scaled by " + number_text(factor), *scaled))
        answers.push_back(std::move(*a));
    }
  }
  EXPECT_GE(answers.size(), 100u);
  check(answers);
}

// Each example question read and put into its capability's form as the
// window puts it, then computed from the form.
TEST(FiguresOneUnit, ExampleQuestions) {
  const Model& model = data_model_table().front().model();
  std::vector<ShownAnswer> answers;
  for (const Procedure& p : model.procedures) {
    for (const std::string& question : p.questions) {
      if (std::optional<ShownAnswer> a = question_answer(question)) answers.push_back(std::move(*a));
    }
  }
  EXPECT_GE(answers.size(), 150u);
  check(answers);
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// Everything an answer shows, as text: its lines, and its figures' titles,
// captions and drawn texts.
std::string page_text(const ShownAnswer& a) {
  std::string text;
  for (const AnswerLine& line : a.lines) text += line.symbol + " = " + line.shown_value + " " + line.unit + "\n";
  for (const DrawnFigure& f : a.figures) {
    text += f.title + "\n" + f.caption + "\n";
    const std::optional<DrawnFigureParts> read = figure_parts(f.svg);
    if (!read) continue;
    const DrawnFigureParts& parts = *read;
    for (const DrawnText& t : parts.texts) text += t.content + "\n";
  }
  return text;
}

// The worked example with some inputs retyped.
std::optional<ShownAnswer> worked_with(std::string_view key,
                                       const std::vector<std::tuple<std::string, std::string, std::string>>& typed) {
  std::optional<InputForm> form = form_build(key);
  if (!form) return std::nullopt;
  for (const auto& [name, value, unit] : typed) {
    for (InputRow& row : form->rows) {
      if (row.name() != name) continue;
      row.value = value;
      row.unit = unit;
    }
  }
  return shown_answer(std::string(key), *form);
}

// A worked example with some inputs retyped, and the texts its page must
// show and must not.
struct PageCase {
  const char* name;
  const char* key;
  std::vector<std::tuple<std::string, std::string, std::string>> typed;
  std::vector<std::string> shows;
  std::vector<std::string> hides;
};

// The case's answer, checked against its texts; null where it has none.
std::optional<ShownAnswer> page_checked(const PageCase& c) {
  std::optional<ShownAnswer> a = worked_with(c.key, c.typed);
  EXPECT_TRUE(a) << c.name;
  if (!a) return a;
  const std::string text = page_text(*a);
  for (const std::string& s : c.shows) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  for (const std::string& s : c.hides) EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
  return a;
}

// The faults the issue's reports found, each with what its answer must
// show and must not.
TEST(FiguresOneUnit, Reproducers) {
  const PageCase cases[] = {
      {"the answer lines in the mL typed for V2, as the figure", "cmb_c1v1_dilution", {},
       {"V1 = 0.5 mL\n", "V1 = 0.5 mL"}, {"m^3"}},
      {"the answer's inhibited Km in the umol/L typed for Km", "cmb_competitive_inhibition",
       {{"Km", "50", "umol/L"}},
       {"Km_app = 150 \u00b5mol/L\n"}, {"mol/m^3", "Km_app = 0.15"}},
      {"one molecule in the nmol/L typed for the concentration", "cmb_molecules_per_cell",
       {{"c", "100", "nmol/L"}},
       {" nmol/L\n"}, {"mol/m^3"}},
      {"a rate typed in uM/min stays in it", "cmb_competitive_inhibition",
       {{"Vmax", "6", "uM/min"}, {"Km", "50", "uM"}, {"S", "100", "uM"}, {"I", "20", "uM"}, {"Ki", "10", "uM"}},
       {"\u00b5mol/(L*min)"}, {"mol/(m^3*s)", "mmol/(L*s)"}},
      {"a unit the size of SI's is a unit typed", "cmb_c1v1_dilution",
       {{"C1", "1000", "mmol/L"}, {"C2", "50", "mmol/L"}},
       {"(mmol/L)"}, {"mol/m^3", "pmol/L"}},
      {"a speed typed in rad/s is no rpm", "cmb_centrifuge_rcf", {{"rpm", "314.2", "rad/s"}},
       {"314.2 rad/s"}, {"at rpm ="}},
      // A quantity in the unit typed for the one it is read against.
      {"a growth rate in the unit typed for its maximum", "cmb_monod_growth_rate", {{"mu_max", "0.02", "1/min"}},
       {" 1/min\n"}, {"1/h\n", "mu = 0.96"}},
      {"a shrunken cell in its starting volume's unit", "cmb_cell_volume_osmotic", {{"V0", "0.09", "pL"}},
       {"V = 0.0", " pL\n"}, {" fL\n"}},
      // Every unit written; a declared one that does not fit gives way.
      {"a melting temperature with its unit", "cmb_tm_wallace", {}, {"Tm = "}, {"Tm = 32\n"}},
      {"a 29-second phase in the hours its name states", "cmb_cell_cycle_phase_durations", {{"Tc", "64", "s"}},
       {"G1_h = 0.008 h\n"}, {"G1_h = 28.8 s"}},
      // A twin shown once, as the line it repeats.
      {"a diffusion time and its twin in minutes", "cmb_diffusion_time", {}, {"t = 16.6667 ms\n"}, {"t_min"}},
      // A float residue as 0 in its siblings' unit.
      {"no diluent between equal concentrations", "cmb_c1v1_dilution", {{"C1", "50", "mM"}, {"C2", "50", "mM"}},
       {"V_diluent = 0 mL\n"}, {"fL", "e-"}},
      // A nucleic acid in the µg/mL its twin states (= ng/µL), never mg/L.
      {"a mass concentration in the unit its twin states", "cmb_nucleic_acid_a260", {},
       {"c = 250 \u00b5g/mL", "(\u00b5g/mL)"}, {"kg/m^3", "mg/L"}},
      {"an absorptivity in L/(mol*cm)", "cmb_oligo_extinction_coefficient", {},
       {"L/(mol*cm)"}, {"m^2/mol"}},
      {"a second-order constant in L/(mol*s)", "cmb_diffusion_limited_rate", {},
       {"L/(mol*s)"}, {"m^3/(mol*s)"}},
      // Each output in a unit sized for its value, not its kind's one usual
      // unit, and its twin's unit labels the twin alone.
      {"the mass to weigh in grams", "cmb_mass_for_molarity", {},
       {"m = 4.383 g\n", "m = 4.383 g;", "Mass to weigh (g)", "gives m = 4.383 g."}, {"\u00b5g", "e+06"}},
      {"a cell's volume in femtolitres", "cmb_cell_geometry", {},
       {"V = 523.599 fL\n", "gives V = 523.599 fL", "Cell volume (fL)"}, {" mL", "10^-9", "523.6 fL"}},
      {"an rms displacement in micrometres", "cmb_rms_displacement", {},
       {"rms = 77.4597 \u00b5m\n", "gives rms = 77.4597 \u00b5m", "displacement (\u00b5m)"}, {" cm", "77.46 "}},
      // A swept input in the unit typed for it, whatever a like input was
      // typed in.
      {"a strand concentration swept in its typed nmol/L", "cmb_tm_nearest_neighbor", {},
       {"strand (nmol/L)", "your c1 = 250 nmol/L", "c1 runs from 129.464 to 437.5 nmol/L"}, {"10^-6", "0.00025"}},
      // Two quantities of one dimension in two units; the note beside bars
      // in mM in the unit the axis names.
      {"a serial dilution's final concentration beside its steps in mM", "cmb_serial_dilution",
       {{"C0", "1", "M"}, {"f", "2", ""}, {"n", "8", ""}},
       {"C_final = 3.90625 mmol/L", "your n = 8 gives C_final = 3.90625 mmol/L"}, {"0.003906", "3.906 "}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    page_checked(c);
  }
}

// Answers retyped, scaled and pushed to the ends of their ranges, each with
// what its lines, notes, axes and captions must say: each value as its line
// writes it, with its line's unit; like quantities in the order of their
// values; the unit a name states; a lab's unit at every size; lists cut
// between entries; a value 0 only as the residue of a difference.
TEST(FiguresOneUnit, AnswersSayWhatTheirLinesSay) {
  const PageCase cases[] = {
      // 0.1 ng of the 1 ng used is plated: 0.0001 ug, as the name says;
      // the DNA used in the same ug on the figures; 200 colonies / 0.0001 ug.
      {"DNA plated in the ug its name states, the DNA used beside it", "cmb_transformation_efficiency", {},
       {"DNA_plated_ug = 0.0001 \u00b5g\n", "efficiency = 2e+06 1/\u00b5g"},
       {" pg", "efficiency = 2e+06\n", "efficiency = 2e+06;"}},
      // A cycle of 86400 s: G1 = 0.45 of it, 10.8 h; the cycle swept in the
      // hours of its phases, never in e-notation.
      {"the phases and their cycle in hours", "cmb_cell_cycle_phase_durations", {},
       {"G1_h = 10.8 h\n", "S_h = 8.4 h\n", "Tc runs from ", " h, every other input"},
       {"e+04", "e+05", "G1_h = 10.8\n"}},
      // Five counts typed: the caption keeps four whole and counts the fifth.
      {"a list cut between its entries", "cmb_growth_rate_fit", {},
       {"N = 1000, 1980, 4100, 7900 and 1 more"}, {"7900, 1...", "7900, 1\u2026"}},
      // 150 colonies at 10^-6 from 0.1 mL: 1.5e9 per mL, its unit, with its
      // noun, on the axis.
      {"a count per volume with its unit on its axis", "cmb_plate_count", {},
       {"cfu_per_mL = 1.5e+09 CFU/mL\n", "CFU/mL)"}, {"(10^9)", "1/mL"}},
      // A mean of 50 cells a square, diluted 2-fold: 1e6 cells per mL.
      {"cells per mL in every note", "cmb_hemocytometer_count", {},
       {"cells_per_mL = 1e+06 cells/mL\n", "cells/mL)"}, {"cells_per_mL = 1e+06;", "cells_per_mL = 1e+06\n"}},
      // 10 cm at 10000 rpm: r w^2 / g = 11182.4 x g, plain as its line.
      {"a force plain where its line is plain", "cmb_centrifuge_rcf", {{"rpm", "10000", "rpm"}},
       {"RCF = 11182.4 x g"}, {"e+04"}},
      // Ki = IC50 / (1 + S/Km) = 10 uM / 4000001 = 2.5 pM: a value, though
      // S is 200 M; in the umol/L typed for IC50, the quantity it is read
      // against.
      {"a small constant beside a huge substrate is no residue", "cmb_ic50_to_ki",
       {{"IC50", "10", "umol/L"}, {"S", "200", "mol/L"}, {"Km", "0.05", "mmol/L"}},
       {"Ki = 2.5e-06 \u00b5mol/L\n"}, {"Ki = 0 "}},
      // 1 pM in 1 mL is 1e-15 mol: 1 fmol.
      {"an amount in fmol", "cmb_mass_for_molarity", {{"C", "1", "pmol/L"}, {"V", "1", "mL"}, {"MW", "58.44", "g/mol"}},
       {"n = 1 fmol\n"}, {"e-06 nmol", "e-09"}},
      // 3300 bp of dsDNA weigh about 2 MDa: in kDa, as a lab writes it.
      {"a large molar mass in kDa", "cmb_dna_copy_number", {{"n", "3300", ""}}, {" kDa\n"}, {"kg/mol", "e+06 g/mol"}},
      // mu = 1/s x 0.05 / (0.01 + 0.05) = 0.833333/s; ln 2 / mu = 0.831777 s,
      // 0.000231049 h as its name says.
      {"a doubling time in the hours its name states", "cmb_monod_growth_rate", {{"mu_max", "1", "1/s"}},
       {"td_h = 0.000231049 h\n"}, {"td_h = 0.831777 s"}},
      // Both amounts in the fmol their names state, never nmol.
      {"insert and vector in fmol", "cmb_ligation_insert_mass", {}, {"vector_fmol = ", " fmol\n"}, {" nmol\n"}},
      // S = Rt + Lt + Kd = 38 nM; RL = (38 - sqrt(38^2 - 4 8 20)) / 2 =
      // 4.82255 nM, the free ligand 20 - 4.82255 = 15.1774 nM: both in the
      // pmol/L typed for Rt, their group's first, and Lt beside them in it,
      // so that all read in the order of their values.
      {"bound and free ligand in the order of their values", "cmb_ligand_depletion_binding",
       {{"Rt", "8000", "pmol/L"}, {"Lt", "20", "nmol/L"}, {"Kd", "10", "nmol/L"}},
       {"RL = 4822.55 pmol/L\n", "free_ligand = 15177.4 pmol/L\n", "Lt = 20000 pmol/L"},
       {"RL = 4.82255 nmol/L"}},
      // Equal concentrations: no diluent, to the digits kept.
      {"a difference that cancels is 0", "cmb_c1v1_dilution", {{"C1", "50", "mM"}, {"C2", "50", "mM"}},
       {"V_diluent = 0 mL\n"}, {"e-1"}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ShownAnswer> a = page_checked(c);
    if (!a) continue;
    Faults faults;
    pair_faults(*a, faults);
    line_faults(*a, faults);
    EXPECT_TRUE(faults.empty()) << summary(faults, 1);
  }
}

// Answers long past an exponential's underflow, and values so small beside
// what they are read against that they are 0 to the digits kept: each
// figure reads on its axes what its lines say, never in a close-up whose
// power of ten lies hundreds of decades above the marked value.
TEST(FiguresOneUnit, ValuesPastAnUnderflow) {
  const PageCase cases[] = {
      // dN/dt = r N f / (1 + f), f = (K - N0)/N0 e^(-rt) = 9999 e^(-720) =
      // 2.03e-309: 2e-4/s x 1e8 x 2.03e-309 = 4.06e-305 cells/s, 1.46e-301
      // cells/h. e^(-rt) is 0 in doubles from rt = 745.1 on: r from 0.747 of
      // the samples 0.18 + 0.027 k 1/h, t from 1053.57 of 250 + 53.57 k h.
      // Over 230 decades: a logarithmic axis, the zeros said.
      {"logistic growth 1000 h past its start", "cmb_logistic_growth",
       {{"r", "0.72", "1/h"}, {"t", "1000", "h"}},
       {"dNdt = 4.06406e-305 cells/s\n", "Growth rate at time t as intrinsic growth rate varies\n",
        "Growth rate at time t as elapsed time varies\n", "Growth rate at time t (cells/h)\n",
        "Marked: your r = 0.72 1/h gives dNdt_per_h = 1.46306e-301 cells/h.",
        "A logarithmic axis has no 0: dNdt_per_h is left out where it is 0 to the digits kept, for r from 0.747 to "
        "1.26 1/h.",
        "for t from 1053.57 to 1750 h."},
       {"close-up", "\u00d7 10^", "(10^", "Cut at the frame"}},
      // At 1100 h, rt = 792: the answer itself is 0, which a logarithmic
      // axis cannot mark; the zeros begin at r = 745.1 / 1100 h = 0.677.
      {"logistic growth whose answer underflows", "cmb_logistic_growth", {{"r", "0.72", "1/h"}, {"t", "1100", "h"}},
       {"dNdt = 0 cells/s\n",
        "Your r = 0.72 1/h gives dNdt_per_h = 0 cells/h, 0 to the digits kept, which this logarithmic axis cannot "
        "show.",
        "for r from 0.693 to 1.26 1/h."},
       {"Marked: your r", "close-up", "\u00d7 10^"}},
      // r = 720/h: rt = 7200 at 10 h, the rate 0; a 0 stays 0 in any power.
      {"a rate of 0 beside an axis in a power of ten", "cmb_logistic_growth", {{"r", "720", "1/h"}},
       {"dNdt_per_h = 0 cells/h at t = 10 h"}, {"= 0 \u00d7 10^"}},
      // A buffer of pKa 72.1 at pH 7.21 adds 2.303 C Ka/[H+] = 3e-63 mM to
      // a capacity of 0.000515 mM (the water's): below the twelve digits
      // kept of it, 0 on the line and at every C.
      {"a buffer far from its pKa adds nothing to the digits kept", "cmb_buffer_capacity", {{"pKa", "72.1", ""}},
       {"beta_buffer_mM = 0 mmol/L\n",
        "beta_buffer_mM is 0 over this range, to the digits kept, and is drawn flat at 0."},
       {"e-63", "close-up"}},
      // 10^((247 - 38) / -3.32) = 10^-62.95 = 1.12e-63 copies, and from
      // 10^-7 to 10^-119 as Ct runs: every value positive, on a
      // logarithmic axis.
      {"a quantity 60 decades below one copy", "cmb_qpcr_quantify", {{"Ct", "247", ""}},
       {"quantity = 1.11736e-63\n", "gives quantity = 1.11736e-63."}, {"close-up", "(10^"}},
  };
  std::vector<ShownAnswer> answers;
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::optional<ShownAnswer> a = page_checked(c)) answers.push_back(std::move(*a));
  }
  check(answers);
}

// Every time and every first-order rate of the worked examples, one at a
// time, a hundred and ten thousand times larger: cultures, decays and
// equilibrations long past their end, whose answers fall hundreds of
// decades or underflow. Each figure reads as its lines do.
TEST(FiguresOneUnit, TimesAndRatesScaledFarUp) {
  std::vector<ShownAnswer> answers;
  for (const InputForm& form : worked_forms()) {
    for (size_t r = 0; r < form.rows.size(); ++r) {
      const InputRow& row = form.rows[r];
      const std::optional<double> x = row_number(row);
      if (!x || (row.si_unit() != "s" && row.si_unit() != "1/s")) continue;
      for (const double factor : {1e2, 1e4}) {
        InputForm scaled = form;
        scaled.rows[r].value = number_text(*x * factor);
        if (std::optional<ShownAnswer> a =
                shown_answer(form.key + " with " + row.name() + " x " + number_text(factor), scaled))
          answers.push_back(std::move(*a));
      }
    }
  }
  EXPECT_GE(answers.size(), 20u);
  check(answers);
}

// The checks of a marked value and of numbers beside a power of ten find
// their faults in a worked figure made wrong: its marker moved off the
// value its line gives, or left out under a caption that marks it; a label
// and a tick in e-notation beside an axis's power of ten.
TEST(FiguresOneUnit, TheMarkerAndPowerChecksFindTheirFaults) {
  // v = Vmax S / (Km + S) = 100 x 100 / 150 = 66.6667 umol/(L*min), marked
  // at the middle of the Vmax sweep.
  const std::optional<ShownAnswer> worked = worked_with("cmb_michaelis_menten_rate", {});
  ASSERT_TRUE(worked);
  ASSERT_FALSE(worked->figures.empty());
  const std::string& svg = worked->figures.front().svg;
  const std::string marker = R"(<circle class="qdp-m" cx="300.0" cy="161.0" r="6"/>)";
  const std::string title = "Initial rate (\u00b5mol/(L*min))";
  ASSERT_NE(svg.find(marker), std::string::npos) << svg;
  ASSERT_NE(svg.find(title), std::string::npos) << svg;
  auto faults_of = [&](std::string changed) {
    ShownAnswer a = *worked;
    a.figures = {a.figures.front()};
    a.figures.front().svg = std::move(changed);
    Faults faults;
    power_faults(a, faults);
    marker_axis_faults(a, faults);
    std::set<Fault> kinds;
    for (const auto& [f, what] : faults) kinds.insert(f);
    return kinds;
  };
  auto replaced = [&](const std::string& what, const std::string& by) {
    std::string out = svg;
    out.replace(out.find(what), what.size(), by);
    return out;
  };
  EXPECT_TRUE(faults_of(svg).empty());
  EXPECT_EQ(faults_of(replaced(marker, R"(<circle class="qdp-m" cx="300.0" cy="200.0" r="6"/>)")),
            std::set<Fault>{Fault::marker_off_axis});
  EXPECT_EQ(faults_of(replaced(marker, "")), std::set<Fault>{Fault::marker_off_axis});
  const std::string label = R"(<text class="qdp-mt" x="320" y="150" text-anchor="start">v = 6.7e-187 × 10^-114</text>)";
  EXPECT_EQ(faults_of(replaced(marker, marker + label)), std::set<Fault>{Fault::e_beside_power});
  // A tick "2e+04" on an axis in 10^3: in e-notation beside its power.
  std::string powered = replaced(title, "Initial rate (10^3 \u00b5mol/(L*min))");
  powered.replace(powered.find(">20</text>"), 10, ">2e+04</text>");
  EXPECT_TRUE(faults_of(powered).contains(Fault::e_beside_power));
}

// On a system that writes decimals with a comma, the figures' texts do too,
// and their lists stand apart by semicolons; the drawing's coordinates keep
// their points, and the document still reads.
TEST(FiguresOneUnit, DecimalsWithTheSystemsMark) {
  const ModelEntry& entry = data_model_table().front();
  std::optional<InputForm> form = form_build("cmb_c1v1_dilution");
  ASSERT_TRUE(form);
  const std::string request = compute_capability(entry, *form).second;
  JsonParseResult parsed = json_parse(figures_for_request(entry.model(), request, compute_last_answer(),
                                                          [] { return std::chrono::nanoseconds(0); },
                                                          NumberConvention{',', '.'}));
  ASSERT_TRUE(parsed.ok() && parsed->as_array() && !parsed->as_array()->empty());
  std::string texts;
  for (const JsonValue& f : *parsed->as_array()) {
    const std::string svg = *f.find("svg")->as_string();
    const std::optional<DrawnFigureParts> read = figure_parts(svg);
    ASSERT_TRUE(read) << svg;
    const DrawnFigureParts& parts = *read;
    for (const DrawnText& t : parts.texts) texts += t.content + "\n";
    texts += *f.find("caption")->as_string() + "\n";
    // The drawing's coordinates keep their points.
    static const std::regex coordinate(R"(d="M[0-9]+\.[0-9],[0-9]+\.[0-9])");
    if (svg.find("<path") != std::string::npos) {
      EXPECT_TRUE(std::regex_search(svg, coordinate)) << svg;
    }
  }
  // V1 = C2 V2 / C1 = 50 mM x 10 mL / 1000 mM = 0.5 mL.
  EXPECT_NE(texts.find("V1 = 0,5 mL"), std::string::npos) << texts;
  EXPECT_EQ(texts.find("0.5 mL"), std::string::npos) << texts;
  static const std::regex point_decimal(R"([0-9]\.[0-9])");
  EXPECT_FALSE(std::regex_search(texts, point_decimal)) << texts;
}

// A Km typed in umol/L is swept in it, beside an enzyme typed in nmol/L.
TEST(FiguresOneUnit, EachSweptInputInItsTypedUnit) {
  const std::optional<ShownAnswer> a = question_answer("kcat and catalytic efficiency: Vmax = 60 uM/min, Et = 10 nM, Km = 25 uM");
  ASSERT_TRUE(a);
  const std::string text = page_text(*a);
  // Et in nmol/L and Km in umol/L, each as typed: neither takes the other's.
  EXPECT_NE(text.find("your Et = 10 nmol/L"), std::string::npos) << text;
  EXPECT_NE(text.find("Total enzyme concentration (nmol/L)"), std::string::npos) << text;
  EXPECT_NE(text.find("Km = 25 \u00b5mol/L"), std::string::npos) << text;
  EXPECT_EQ(text.find("10^3 nmol/L"), std::string::npos) << text;
  EXPECT_EQ(text.find("10^-3 \u00b5mol/L"), std::string::npos) << text;
}

// Bars of a list whose meaning names its unit in words ("in mM") carry no
// note of a like quantity in another unit (C_final = 100 umol/L above bars
// in mmol/L ending at 0.1 would read a thousand times off), and write that
// unit in one spelling.
TEST(FiguresOneUnit, ANoteBesideAnAxisThatNamesItsUnitInWords) {
  const std::optional<ShownAnswer> a = worked_with("cmb_serial_dilution", {{"C0", "1", "M"}});
  ASSERT_TRUE(a);
  const DrawnFigure* bars = nullptr;
  for (const DrawnFigure& f : a->figures) {
    if (f.title.ends_with("after each step")) bars = &f;
  }
  ASSERT_NE(bars, nullptr);
  // One spelling of the unit in the figure: its axis's and its note's.
  std::string spelled = bars->svg;
  for (size_t at = spelled.find("concentrations_mM"); at != std::string::npos; at = spelled.find("concentrations_mM"))
    spelled.erase(at, std::string_view("concentrations_mM").size());
  EXPECT_EQ(spelled.find("mM"), std::string::npos) << bars->svg;
  EXPECT_EQ(bars->svg.find("C_final"), std::string::npos) << bars->svg;
  EXPECT_NE(bars->svg.find("concentrations_mM = [100, 10, 1, 0.1] mmol/L"), std::string::npos) << bars->svg;
  // The other figures keep the answer's note, C_final in its one unit.
  EXPECT_NE(page_text(*a).find("C_final = 100 \u00b5mol/L"), std::string::npos);
}

// Copy copies the value as the line shows it, with the engine's digits and
// no noise of the change of unit.
TEST(FiguresOneUnit, CopyGivesTheShownValue) {
  const std::optional<ShownAnswer> a = worked_with("cmb_mass_for_molarity", {});
  ASSERT_TRUE(a);
  ASSERT_FALSE(a->lines.empty());
  EXPECT_EQ(a->lines[0].symbol, "m");
  EXPECT_EQ(app_copy_text(a->lines[0]), "4.383 g");
}

// 16.7 ms, where the time ladder has milliseconds: not 0.000277778 min (as
// its twin "in minutes" would have it) nor 0.0166667 s.
TEST(FiguresOneUnit, ADiffusionTimeInMilliseconds) {
  const KindUnits* time = units_kind_units("s");
  ASSERT_NE(time, nullptr);
  if (std::find(time->ladder.begin(), time->ladder.end(), "ms") == time->ladder.end())
    GTEST_SKIP() << "the time ladder has no ms yet";
  const std::optional<ShownAnswer> a = worked_with("cmb_diffusion_time", {});
  ASSERT_TRUE(a);
  const std::string text = page_text(*a);
  EXPECT_NE(text.find("t = 16.6667 ms\n"), std::string::npos) << text;
  EXPECT_NE(text.find("gives t = 16.6667 ms"), std::string::npos) << text;
  EXPECT_EQ(text.find(" min"), std::string::npos) << text;
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// Which inputs are swept, and over which range, does not depend on the
// scale a temperature was typed in: the same values typed in degC and in K
// give figures of the same titles, and captions that differ only in the
// temperature's scale.
TEST(FiguresOneUnit, TheSweptInputsDoNotDependOnATemperaturesScale) {
  const struct {
    const char* key;
    std::vector<std::tuple<std::string, std::string, std::string>> celsius, kelvin;
  } cases[] = {
      {"cmb_nernst_potential", {{"T", "37", "degC"}}, {{"T", "310.15", "K"}}},
      {"cmb_q10_temperature", {{"T1", "25", "degC"}, {"T2", "35", "degC"}},
       {{"T1", "298.15", "K"}, {"T2", "308.15", "K"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const std::optional<ShownAnswer> a = worked_with(c.key, c.celsius);
    const std::optional<ShownAnswer> b = worked_with(c.key, c.kelvin);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->figures.size(), b->figures.size());
    for (size_t i = 0; i < a->figures.size(); ++i) EXPECT_EQ(a->figures[i].title, b->figures[i].title);
  }
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// A sequence's figure keeps its kind up to the 2,000 letters a sequence may
// have: the prefixes are sampled, not each drawn. Every capability that
// takes a sequence draws, at each longer length, every figure it draws for
// 100 letters (the same titles: the same kinds of the same quantities), and
// the same ones at 480 to 2,000 letters.
TEST(FiguresOneUnit, LongSequencesKeepTheirFigures) {
  // A repeat with a stop in its tenth codon: a protein that settles early.
  const std::string repeat = "ATGCGTACCGTTAGCA";
  // The ORF finder's worked sequence, whose open frames pass its 10 codons.
  const std::string frames = "CCATGAAACGCATTAGCACCACCATTACCACCACCATCACCATTACCACAGGTAACGGTGCGGGCTGAGG";
  const struct {
    const char* key;
    const std::string& unit;  // repeated to 2,000 letters
  } cases[] = {
      {"cmb_gc_content", repeat},         {"cmb_oligo_extinction_coefficient", repeat},
      {"cmb_oligo_molecular_weight", repeat}, {"cmb_orf_finder", frames},
      {"cmb_reverse_complement", repeat}, {"cmb_tm_basic", repeat},
      {"cmb_tm_nearest_neighbor", repeat}, {"cmb_tm_salt_adjusted", repeat},
      {"cmb_tm_wallace", repeat},         {"cmb_transcribe", repeat},
      {"cmb_translate", repeat},
  };
  for (const auto& [key, unit] : cases) {
    std::string seq;
    while (seq.size() < 2000) seq += unit;
    std::optional<InputForm> form = form_build(key);
    ASSERT_TRUE(form) << key;
    std::string name;
    for (const InputRow& row : form->rows) {
      if (row.type() == "text") name = row.name();
    }
    ASSERT_FALSE(name.empty()) << key;
    std::vector<std::string> short_titles, long_titles;
    for (size_t n : {100u, 480u, 600u, 1000u, 2000u}) {
      SCOPED_TRACE(std::string(key) + " " + std::to_string(n));
      const std::optional<ShownAnswer> a = worked_with(key, {{name, seq.substr(0, n), ""}});
      ASSERT_TRUE(a);
      // A figure that is a close-up at one length may be drawn flat at
      // another: the same kind of the same quantities.
      std::vector<std::string> titles;
      for (const DrawnFigure& f : a->figures) {
        std::string t = f.title;
        if (t.ends_with(" (close-up)")) t.resize(t.size() - std::string_view(" (close-up)").size());
        titles.push_back(t);
      }
      if (n == 100) {
        short_titles = titles;
        continue;
      }
      EXPECT_FALSE(titles.empty());
      for (const std::string& t : short_titles) EXPECT_NE(std::find(titles.begin(), titles.end(), t), titles.end()) << t;
      // The ORF finder's frames of 100 letters all have the one longest
      // ORF (a flat answer draws nothing); the longer texts then agree.
      if (long_titles.empty()) long_titles = titles;
      EXPECT_EQ(titles, long_titles);
    }
  }
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop


namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// Inputs scaled one at a time, that once gave a line "drawn flat" across
// much of its plot, a line running out of its frame unsaid or a marker
// label cut: each curve now flat only when flat, in its frame, its marker
// label whole. Hill's theta with K a
// thousand times smaller stays within 0.8 % of 1 as n varies: flat on an
// axis from 0, where before it ran six frame heights below a plot that
// ended at 0.9991.
TEST(FiguresOneUnit, FlatOnlyWhenFlatAndInFrame) {
  const struct {
    const char* key;
    const char* input;
    double factor;
  } cases[] = {
      {"cmb_hill_equation", "K", 1e-3},           {"cmb_hill_equation", "L", 1e3},
      {"cmb_michaelis_menten_rate", "Km", 1e-3},  {"cmb_monod_growth_rate", "Ks", 1e-3},
      {"cmb_monod_batch_time", "S0", 1e3},
      // Marker labels that were cut inside their unit ("at S = 100 ×
      // 10^3 µm…"): the answer's value stands whole instead.
      {"cmb_michaelis_menten_rate", "S", 1e3},    {"cmb_mixed_inhibition", "Ki", 1e3},
      {"cmb_mixed_inhibition", "Kii", 1e3},
  };
  std::vector<ShownAnswer> answers;
  for (const auto& c : cases) {
    std::optional<InputForm> form = form_build(c.key);
    ASSERT_TRUE(form) << c.key;
    for (InputRow& row : form->rows) {
      const std::optional<double> x = row_number(row);
      if (row.name() == c.input && x) row.value = number_text(*x * c.factor);
    }
    std::optional<ShownAnswer> a =
        shown_answer(std::string(c.key) + " with " + c.input + " x " + number_text(c.factor), *form);
    ASSERT_TRUE(a) << c.key;
    ASSERT_FALSE(a->figures.empty()) << c.key;
    answers.push_back(std::move(*a));
  }
  Faults faults;
  for (const ShownAnswer& a : answers) frame_faults(a, faults);
  EXPECT_TRUE(faults.empty()) << summary(faults, answers.size());
  // The Hill coefficient's sweep, drawn flat from 0 to 1, says so.
  const DrawnFigure& hill = answers[0].figures.front();
  EXPECT_NE(hill.caption.find("theta changes by only "), std::string::npos) << hill.caption;
  EXPECT_NE(hill.caption.find("drawn flat, on an axis from 0."), std::string::npos) << hill.caption;
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop
