// Like quantities share one unit, decided once per answer. A pair or group
// of like quantities (an output and the quantities its record reads it
// against) is shown in one unit: the unit a member's name states, else the
// unit typed for its first input in the form's order, else a declared one,
// else its kind's ladder sized for its largest member. The table below
// gives, for answers retyped in other lab units and scaled, what their
// lines, axes, notes, captions and markers must show; the properties hold
// over every worked example and its retyped and scaled copies: a group's
// members in one unit, each value as its SI value reads in it, and no unit
// spelled two ways (every unit in the vocabulary's display spelling, "Your
// inputs" included).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "json/json.h"
#include "pack/units.h"
#include "pack/units_shown.h"
#include "pack/units_written.h"
#include "solve/request.h"
#include "text/num_text.h"
#include "text/unicode_text.h"
#include "../support/answer_pages.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

using Figure = PageFigure;
using Page = AnswerPage;

std::optional<Page> page_of(std::string label, const InputForm& form) { return answer_page(std::move(label), form); }

std::optional<DrawnFigureParts> parts_of(const std::string& svg) { return figure_parts(svg); }

// A caption without its closing " Your inputs: ...", and that list alone.
std::pair<std::string, std::string> caption_parts(const std::string& caption) {
  const size_t at = caption.find(" Your inputs: ");
  if (at == std::string::npos) return {caption, ""};
  return {caption.substr(0, at), caption.substr(at + 1)};
}

// Everything the page shows but the person's own boxes: each line as
// "symbol = value unit", each figure's title, caption (its "Your inputs:
// ..." on a line of its own) and drawn texts, and each axis title whole.
std::string page_text(const Page& p) {
  std::string text;
  for (const AnswerLine& line : p.lines) text += line.symbol + " = " + line.shown_value + " " + line.unit + "\n";
  for (const Figure& f : p.figures) {
    const auto [said, inputs] = caption_parts(f.caption);
    text += f.title + "\n" + said + "\n" + inputs + "\n";
    const std::optional<DrawnFigureParts> parts = parts_of(f.svg);
    if (!parts) continue;
    text += joined_lines(parts->x_title) + "\n" + joined_lines(parts->y_title) + "\n";
    for (const DrawnText& t : parts->texts) {
      if (t.cls != "qdp-l") text += t.content + "\n";
    }
  }
  return text;
}

// The same without any "Your inputs: ..." list: what the page says in the
// units it chose.
std::string page_text_chosen(const Page& p) {
  std::string text = page_text(p);
  static const std::regex inputs(R"(Your inputs: [^\n]*\n)");
  return std::regex_replace(text, inputs, "\n");
}

using Typed = std::vector<std::tuple<std::string, std::string, std::string>>;

std::optional<Page> worked_with(std::string_view key, const Typed& typed) {
  std::optional<InputForm> form = form_build(key);
  if (!form) return std::nullopt;
  std::string label(key);
  for (const auto& [name, value, unit] : typed) {
    for (InputRow& row : form->rows) {
      if (row.name() != name) continue;
      row.value = value;
      row.unit = unit;
    }
    label += " " + name + " = " + value + " " + unit;
  }
  return page_of(label, *form);
}

// --- the properties -----------------------------------------------------------------------

// The groups of a capability's quantities as its record declares them:
// each output with the quantities its "pair" names, linked through one
// another; an output that repeats another joins none.
std::vector<std::set<std::string>> declared_groups(std::string_view key) {
  std::vector<std::set<std::string>> groups;
  const Procedure* p = model_find_procedure(data_model_table().front().model(), key);
  if (p == nullptr) return groups;
  auto group_of = [&](const std::string& name) -> size_t {
    for (size_t g = 0; g < groups.size(); ++g) {
      if (groups[g].contains(name)) return g;
    }
    groups.push_back({name});
    return groups.size() - 1;
  };
  for (const ProcOutput& o : p->outputs) {
    if (!o.repeats.empty() || o.pair.empty()) continue;
    std::vector<std::string> linked{o.pair};
    linked.insert(linked.end(), o.beside.begin(), o.beside.end());
    for (const std::string& other : linked) {
      const size_t a = group_of(o.symbol), b = group_of(other);
      if (a == b) continue;
      groups[std::min(a, b)].insert(groups[std::max(a, b)].begin(), groups[std::max(a, b)].end());
      groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(std::max(a, b)));
    }
  }
  return groups;
}

// A unit of a dimension that counts nothing, as the vocabulary reads it.
std::optional<Unit> unit_of(const std::string& token) {
  const std::optional<WrittenUnit> w = units_read_written(token);
  if (!w || w->counted != Counted::none || w->unit.dim.is_none()) return std::nullopt;
  return w->unit;
}

bool same_unit(const Unit& a, const Unit& b) {
  return a.dim == b.dim && a.offset == b.offset && std::fabs(a.scale / b.scale - 1.0) < 1e-9;
}

// One value a page shows of a quantity: its number and unit, where.
struct ShownValue {
  std::string quantity;
  std::string where;
  std::string unit_text;
  Unit unit;
  std::optional<double> number;  // none for an axis title
};

// The unit text in an axis title's closing parentheses, its power of ten
// left out; nullopt for a title without one.
std::optional<std::string> axis_unit(const std::string& title) {
  static const std::regex group(R"( \(([^()]*(?:\([^()]*\)[^()]*)*)\)$)");
  static const std::regex power(R"(^10\^-?[0-9]+ ?)");
  std::smatch m;
  if (!std::regex_search(title, m, group)) return std::nullopt;
  return std::regex_replace(m[1].str(), power, "");
}

// Every value of a quantity the page shows in a unit, the person's own
// boxes and the closing "Your inputs" left out: the lines, each "name =
// number unit" and "name runs from a to b unit" of captions, notes and
// marker labels, and each sweep's axes, the x axis as its caption names
// what varies, the y axis as it names the marked value.
std::vector<ShownValue> shown_values(const Page& p) {
  std::vector<ShownValue> out;
  for (const AnswerLine& line : p.lines) {
    const std::optional<Unit> u = unit_of(line.unit);
    if (!u) continue;
    std::optional<double> x = num_read_double(line.full_value);
    for (const std::string& name : [&] {
           std::vector<std::string> names{line.symbol};
           names.insert(names.end(), line.twins.begin(), line.twins.end());
           return names;
         }()) {
      out.push_back({name, "line", line.unit, *u, x});
    }
  }
  static const std::regex named(
      R"((?:^|[\s(;,])([A-Za-z][A-Za-z0-9_]*) = (-?[0-9][0-9.]*(?:e[-+][0-9]+)?) ([^\s,;]+))");
  static const std::regex runs(R"((?:^|\s)([A-Za-z][A-Za-z0-9_]*) runs from \S+ to \S+ ([^\s,;]+))");
  static const std::regex varies(R"(as ([A-Za-z][A-Za-z0-9_]*) runs from )");
  static const std::regex marked(R"(Marked: your \S+ = \S+(?: [^ ]+)? gives ([A-Za-z][A-Za-z0-9_]*) = )");
  auto read_text = [&](const std::string& where, const std::string& text) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator(); ++it) {
      const std::string token = page_unit_token((*it)[3].str());
      if (const std::optional<Unit> u = unit_of(token))
        out.push_back({(*it)[1].str(), where, token, *u, num_read_double((*it)[2].str())});
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), runs); it != std::sregex_iterator(); ++it) {
      const std::string token = page_unit_token((*it)[2].str());
      if (const std::optional<Unit> u = unit_of(token)) out.push_back({(*it)[1].str(), where, token, *u, std::nullopt});
    }
  };
  for (const Figure& f : p.figures) {
    const std::string caption = caption_parts(f.caption).first;
    const std::string where = "\"" + f.title + "\"";
    read_text(where + " caption", caption);
    const std::optional<DrawnFigureParts> parts = parts_of(f.svg);
    if (!parts) continue;
    for (const DrawnText& t : parts->texts) {
      if (t.cls.starts_with("qdp-mt")) read_text(where + " \"" + t.content + "\"", t.content);
    }
    std::smatch m;
    const std::string x_title = joined_lines(parts->x_title), y_title = joined_lines(parts->y_title);
    if (std::regex_search(caption, m, varies)) {
      const std::optional<std::string> text = axis_unit(x_title);
      if (const std::optional<Unit> u = text ? unit_of(*text) : std::nullopt)
        out.push_back({m[1].str(), where + " x axis", *text, *u, std::nullopt});
    }
    if (std::regex_search(caption, m, marked)) {
      const std::optional<std::string> text = axis_unit(y_title);
      if (const std::optional<Unit> u = text ? unit_of(*text) : std::nullopt)
        out.push_back({m[1].str(), where + " y axis", *text, *u, std::nullopt});
    }
  }
  return out;
}

// The value of each quantity in SI: an input's as typed in its box, an
// output's as the engine gave it.
std::map<std::string, double> si_values(const Page& p) {
  std::map<std::string, double> si;
  for (const InputRow& row : p.form.rows) {
    const std::optional<double> x = num_read_double(std::string(trim_white_space(row.value)));
    const std::optional<WrittenUnit> u = units_read_written(row.unit);
    if (x && u && u->counted == Counted::none && !u->unit.dim.is_none())
      si[row.name()] = units_to_si(*x, u->unit, false);
  }
  for (size_t i = 0; i < p.lines.size(); ++i) {
    const AnswerLine& line = p.lines[i];
    const std::string& engine = i < p.lines_in_si.size() ? p.lines_in_si[i] : std::string();
    const size_t blank = engine.find(' ');
    const std::optional<double> x = blank == std::string::npos ? num_read_double(line.full_value)
                                                                 : num_read_double(engine.substr(0, blank));
    const std::optional<Unit> u = unit_of(blank == std::string::npos ? line.unit : engine.substr(blank + 1));
    if (x && u) si[line.symbol] = units_to_si(*x, *u, false);
  }
  return si;
}

// What a page breaks of the properties: a group's members in more than one
// unit; a value that, read in its unit, is not its quantity's (so that two
// of a group would read out of the order of their values); a unit not in
// the vocabulary's one spelling, anywhere on the page, "Your inputs" too.
std::vector<std::string> group_faults(const Page& p) {
  std::vector<std::string> faults;
  const std::vector<ShownValue> shown = shown_values(p);
  const std::map<std::string, double> si = si_values(p);
  for (const std::set<std::string>& group : declared_groups(p.form.key)) {
    const ShownValue* first = nullptr;
    for (const ShownValue& v : shown) {
      if (!group.contains(v.quantity)) continue;
      if (first == nullptr) first = &v;
      if (v.unit.dim == first->unit.dim && !same_unit(v.unit, first->unit)) {
        faults.push_back(p.label + ": " + first->quantity + " in " + first->unit_text + " (" + first->where + "), " +
                         v.quantity + " in " + v.unit_text + " (" + v.where + ")");
        break;
      }
    }
  }
  for (const ShownValue& v : shown) {
    const auto at = si.find(v.quantity);
    if (!v.number || at == si.end() || at->second == 0.0) continue;
    const double read = units_to_si(*v.number, v.unit, false);
    if (std::fabs(read - at->second) > 1e-5 * std::fabs(at->second))
      faults.push_back(p.label + ": " + v.quantity + " = " + std::to_string(*v.number) + " " + v.unit_text + " (" +
                       v.where + ") is not its value, " + std::to_string(at->second) + " in SI");
  }
  // Every unit in its one spelling.
  std::vector<std::pair<std::string, std::string>> spelled;  // (text, where)
  for (const AnswerLine& line : p.lines) spelled.emplace_back(line.unit, "line " + line.symbol);
  for (const ShownValue& v : shown) spelled.emplace_back(v.unit_text, v.where);
  static const std::regex listed(R"(([A-Za-z][A-Za-z0-9_]*) = [-0-9.e+]+(?:, [-0-9.e+]+)* ([^\s,;]+))");
  for (const Figure& f : p.figures) {
    const std::string inputs = caption_parts(f.caption).second;
    for (auto it = std::sregex_iterator(inputs.begin(), inputs.end(), listed); it != std::sregex_iterator(); ++it)
      spelled.emplace_back(page_unit_token((*it)[2].str()), "\"" + f.title + "\" Your inputs");
  }
  for (const auto& [text, where] : spelled) {
    if (text.empty()) continue;
    const std::optional<std::string> one = units_shown_spelling(text);
    if (one && *one != text) faults.push_back(p.label + ": " + text + " (" + where + ") is spelled " + *one);
  }
  return faults;
}

std::string faults_text(const std::vector<std::string>& faults, size_t pages) {
  std::string out = std::to_string(pages) + " answers read, " + std::to_string(faults.size()) + " faults\n";
  for (size_t i = 0; i < faults.size() && i < 24; ++i) out += "    " + faults[i] + "\n";
  return out;
}

TEST(FiguresGroups, WorkedExamplesShowEachGroupInOneUnit) {
  std::vector<std::string> faults;
  size_t pages = 0;
  for (const InputForm& form : worked_forms()) {
    const std::optional<Page> p = page_of(form.key, form);
    if (!p) continue;
    ++pages;
    const std::vector<std::string> f = group_faults(*p);
    faults.insert(faults.end(), f.begin(), f.end());
  }
  EXPECT_GE(pages, 90u);
  EXPECT_TRUE(faults.empty()) << faults_text(faults, pages);
}

// Each input of a group retyped in each other unit of its kind's ladder,
// one at a time, and every worked example with its inputs scaled by a
// thousandth and a thousand.
TEST(FiguresGroups, RetypedAndScaledCopiesShowEachGroupInOneUnit) {
  std::vector<std::string> faults;
  size_t pages = 0;
  auto read = [&](std::string label, const InputForm& form) {
    if (const std::optional<Page> p = page_of(std::move(label), form)) {
      ++pages;
      const std::vector<std::string> f = group_faults(*p);
      faults.insert(faults.end(), f.begin(), f.end());
    }
  };
  for (const InputForm& form : worked_forms()) {
    std::set<std::string> members;
    for (const std::set<std::string>& g : declared_groups(form.key)) members.insert(g.begin(), g.end());
    for (size_t r = 0; r < form.rows.size(); ++r) {
      const InputRow& row = form.rows[r];
      const KindUnits* kind = units_kind_units(row.si_unit());
      const std::optional<double> x = num_read_double(std::string(trim_white_space(row.value)));
      const std::optional<WrittenUnit> from = units_read_written(row.unit);
      if (!members.contains(row.name()) || kind == nullptr || !x || !from) continue;
      for (std::string_view to_text : kind->ladder) {
        const std::optional<WrittenUnit> to = units_read_written(to_text);
        if (!to || same_unit(to->unit, from->unit)) continue;
        InputForm retyped = form;
        char number[32];
        std::snprintf(number, sizeof number, "%.6g", units_from_si(units_to_si(*x, from->unit, false), to->unit));
        retyped.rows[r].value = number;
        retyped.rows[r].unit = std::string(to_text);
        read(form.key + " with " + row.name() + " = " + number + " " + std::string(to_text), retyped);
      }
    }
    for (const double factor : {1e-3, 1e3}) {
      InputForm scaled = form;
      bool any = false;
      for (InputRow& row : scaled.rows) {
        const std::optional<double> x = num_read_double(std::string(trim_white_space(row.value)));
        if (!form_row_has_unit(row) || !x) continue;
        char number[32];
        std::snprintf(number, sizeof number, "%.6g", *x * factor);
        row.value = number;
        any = true;
      }
      if (any) read(form.key + " scaled by " + std::to_string(factor), scaled);
    }
  }
  EXPECT_GE(pages, 200u);
  EXPECT_TRUE(faults.empty()) << faults_text(faults, pages);
}

// The checks find what they look for: a page with a member of a group
// moved into another unit, a value written off its quantity's, and a unit
// spelled as typed.
TEST(FiguresGroups, ThePropertiesFindTheirFaults) {
  std::optional<Page> p = worked_with("cmb_c1v1_dilution", {});
  ASSERT_TRUE(p);
  ASSERT_TRUE(group_faults(*p).empty()) << faults_text(group_faults(*p), 1);
  AnswerLine* v1 = nullptr;
  for (AnswerLine& line : p->lines) {
    if (line.symbol == "V1") v1 = &line;
  }
  ASSERT_NE(v1, nullptr);
  // V1 = 0.5 mL beside V_diluent in mL: 500 uL is V1 too, in another unit.
  Page moved = *p;
  for (AnswerLine& line : moved.lines) {
    if (line.symbol == "V1") {
      line.unit = "\u00b5L";
      line.full_value = "500";
    }
  }
  EXPECT_FALSE(group_faults(moved).empty());
  Page off = *p;
  for (AnswerLine& line : off.lines) {
    if (line.symbol == "V1") line.full_value = "5";
  }
  EXPECT_FALSE(group_faults(off).empty());
  Page spelled = *p;
  for (AnswerLine& line : spelled.lines) {
    if (line.symbol == "V1") line.unit = "ml";
  }
  EXPECT_FALSE(group_faults(spelled).empty());
}

// An answer retyped, with what its page must show (anywhere: lines, axes,
// notes, captions, markers, "Your inputs") and what it must not show in
// the units it chose (outside "Your inputs").
struct Row {
  const char* name;
  const char* key;
  Typed typed;
  std::vector<std::string> shows;
  std::vector<std::string> hides;
};

TEST(FiguresGroups, RetypedAnswersShowTheirGroupsUnit) {
  const Row rows[] = {
      // v = Vmax S / (Km + S) = 1333333.33333 x 100 / 150 = 888888.888887
      // pmol/(L*s), in the unit typed for Vmax, the group's first typed
      // member; both axes of the Vmax sweep in one power of ten.
      {"a rate in the unit typed for its maximum", "cmb_michaelis_menten_rate",
       {{"Vmax", "1333333.33333", "pmol/(L*s)"}, {"Km", "50", "uM"}, {"S", "100", "uM"}},
       {"v = 888889 pmol/(L*s)\n", "Maximum rate (10^6 pmol/(L*s))\n", "Initial rate (10^6 pmol/(L*s))\n",
        "Marked: your Vmax = 1.33333e+06 pmol/(L*s) gives v = 888889 pmol/(L*s).",
        "Your inputs: Vmax = 1.33333e+06 pmol/(L*s), Km = 50 \u00b5mol/L, S = 100 \u00b5mol/L."},
       {"\u00b5mol/(L*min)", "umol/L", "53.3333"}},
      // S = Rt + Lt + Kd = 38 nM, RL = (38 - sqrt(38^2 - 4 x 8 x 20)) / 2 =
      // 4.82255 nM, free ligand 20 - 4.82255 = 15.1774 nM: all in the pmol/L
      // typed for Rt, the first of the group in the form.
      {"the complex and the free ligand in the unit of the first total", "cmb_ligand_depletion_binding",
       {{"Rt", "8000", "pmol/L"}, {"Lt", "20", "nmol/L"}, {"Kd", "10", "nmol/L"}},
       {"RL = 4822.55 pmol/L\n", "free_ligand = 15177.4 pmol/L\n", "Lt = 20000 pmol/L",
        "Your inputs: Rt = 8000 pmol/L, Lt = 20 nmol/L, Kd = 10 nmol/L."},
       {"nmol/L", "4.82255"}},
      // V = V0 (b + (1 - b) osm0 / osm1) = 0.09 x 0.7 = 0.063 pL.
      {"a shrunken cell in the unit typed for its start", "cmb_cell_volume_osmotic", {{"V0", "0.09", "pL"}},
       {"V = 0.063 pL\n", "V0 = 0.09 pL"}, {"fL", "= 63 "}},
      // EC50 = sqrt(EC10 EC90) = sqrt(25 x 3100) nM = 278.388 nM, in the nM
      // typed for EC10; EC90 in it too.
      {"EC50 in the unit typed for EC10", "cmb_hill_coefficient_from_ec",
       {{"EC10", "25", "nM"}, {"EC90", "3.1", "uM"}},
       {"EC50 = 278.388 nmol/L\n", "3100 nmol/L", "Your inputs: EC10 = 25 nmol/L, EC90 = 3.1 \u00b5mol/L."},
       {"\u00b5mol/L", "3.1 "}},
      {"EC50 in the unit typed for EC10, the other way round", "cmb_hill_coefficient_from_ec",
       {{"EC10", "0.025", "uM"}, {"EC90", "3100", "nM"}},
       {"EC50 = 0.278388 \u00b5mol/L\n", "3.1 \u00b5mol/L"}, {"nmol/L", "278.388"}},
      // Phases named in hours: the cycle typed in days is swept in them,
      // 1.25 d = 30 h; "Your inputs" keeps the days.
      {"a cycle typed in days beside phases in hours", "cmb_cell_cycle_age_corrected", {{"Tc", "1.25", "d"}},
       {"G1_h = 11.032 h\n", "Tc = 30 h", "Your inputs: Tc = 1.25 day,"}, {"Tc = 1.25", "e+0"}},
      // 1 ng used, a tenth of it plated: 0.0001 ug as the name says; the
      // DNA used in the same ug; 200 colonies / 0.0001 ug = 2e6 per ug.
      {"DNA used in the ug of the DNA plated", "cmb_transformation_efficiency", {{"m_DNA", "1e-09", "g"}},
       {"DNA_plated_ug = 0.0001 \u00b5g\n", "efficiency = 2e+06 1/\u00b5g\n",
        "Your inputs: colonies = 200, m_DNA = 1e-09 g,"},
       {"m_DNA = 1e-09 g", " pg"}},
      // Km_app = Km (1 + I/Ki) = 0.05 x 3 = 0.15 mM, in the mM typed for Km,
      // and the substrate beside it in mM: 100 uM = 0.1 mM. v = 100 x 0.1 /
      // (0.15 + 0.1) = 40 uM/min, in the unit typed for Vmax.
      {"the substrate beside the apparent Km", "cmb_competitive_inhibition",
       {{"Vmax", "100", "uM/min"}, {"Km", "0.05", "mM"}, {"S", "100", "uM"}, {"I", "20", "uM"}, {"Ki", "10", "uM"}},
       {"Km_app = 0.15 mmol/L\n", "v = 40 \u00b5mol/(L*min)\n", "Vmax_app = 100 \u00b5mol/(L*min)\n"},
       {"S = 100 ", "Km_app = 150"}},
      // Kd_app = Kd (1 + I/Ki) = 5 uM x 3 = 15 uM, in the uM typed for L.
      {"an apparent Kd beside the ligand", "cmb_competitive_occupancy",
       {{"L", "10", "uM"}, {"Kd", "5000", "nM"}, {"I", "20", "uM"}, {"Ki", "10", "uM"}},
       {"Kd_app = 15 \u00b5mol/L\n"}, {"nmol/L", "15000"}},
      // S = S0 - (X - X0) / Y = 10 - 3.9 / 0.5 = 2.2 g/L = 2.2 mg/mL, and Ks
      // beside it in mg/mL.
      {"the remaining substrate beside Ks", "cmb_monod_batch_time",
       {{"S0", "10", "mg/mL"}, {"Ks", "200", "ug/mL"}},
       {"S = 2.2 mg/mL\n"}, {"\u00b5g/mL", "S = 2200"}},
      // tau = r / (3 P) = 1e-5 / 3e-7 = 33.3333 s, t_half = tau ln 2 =
      // 23.1049 s: in the minutes typed for t.
      {"the time constant beside the half-time", "cmb_cell_equilibration", {{"t", "0.5", "min"}},
       {"tau = 0.555556 min\n", "t_half = 0.385082 min\n"}, {"tau = 33", "t_half = 23"}},
      // V1 = C2 V2 / C1 = 50 mM x 10000 uL / 1000 mM = 500 uL, the diluent
      // 9500 uL.
      {"the stock and the diluent in the unit typed for the final volume", "cmb_c1v1_dilution",
       {{"C1", "1", "M"}, {"C2", "50", "mM"}, {"V2", "10000", "uL"}},
       {"V1 = 500 \u00b5L\n", "V_diluent = 9500 \u00b5L\n"}, {" mL\n", "V1 = 0.5"}},
      // 100 mM x 0.1 L = 10 mmol, half of it each form at pH = pKa; 1000
      // umol of base added: 6000 and 4000 umol.
      {"the two forms after an addition in the unit typed for it", "cmb_buffer_after_addition",
       {{"n_add", "1000", "umol"}},
       {"n_base = 6000 \u00b5mol\n", "n_acid = 4000 \u00b5mol\n"}, {" mmol\n"}},
      // The osmole keeps its name: 300 mOsm/L, never 300 mmol/L, which
      // reads as 300 mM of salt; the cell's osmolarity beside it in it.
      {"an osmolarity in mOsm/L", "cmb_osmolarity_tonicity", {},
       {"osmolarity_mOsm = 300 mOsm/L\n", "(mOsm/L)", "osm_cell = 300 mOsm/L", "Your inputs: c = 150, i = 2, osm_cell = 300 mmol/L."},
       {"osmolarity_mOsm = 300 mmol/L", "osm_cell = 300 mmol/L", " mM", "in mM"}},
      {"an excess osmolarity in mOsm/L", "cmb_donnan_equilibrium", {}, {"excess_mOsm = 123.607 mOsm/L\n"},
       {"excess_mOsm = 123.607 mmol/L"}},
      // 150 colonies x 1e6 / 0.1 mL: 1.5e9 colony-forming units a mL.
      {"colonies per volume keep their noun", "cmb_plate_count", {},
       {"cfu_per_mL = 1.5e+09 CFU/mL\n", "CFU/mL)"}, {"1/mL"}},
      // No typed member: ln 2 / 0.012 = 57.7623 s and 1 / 0.012 = 83.3333 s,
      // both in the minutes the larger reads in.
      {"a group on its kind's ladder, sized for its largest member", "cmb_kd_from_rates",
       {{"koff", "0.012", "1/s"}},
       {"half_life = 0.962704 min\n", "residence_time = 1.38889 min\n"}, {"57.7623", "83.3333"}},
      // N = N0 2^(t/td) = 1000 x 2^6 = 64000: its marker as its line.
      {"a marker writes its value as its line", "cmb_exponential_growth", {}, {"N = 64000"},
       {"\u00d7 10^", "0.064"}},
      // Two dimensions typed "2.0": "Your inputs" writes 2, as a line would.
      {"an input by the line's number rule", "cmb_rms_displacement", {{"dims", "2.0", ""}}, {"dims = 2"},
       {"dims = 2.0"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<Page> p = worked_with(row.key, row.typed);
    ASSERT_TRUE(p) << row.key;
    const std::string all = page_text(*p);
    const std::string chosen = page_text_chosen(*p);
    for (const std::string& s : row.shows) EXPECT_NE(all.find(s), std::string::npos) << s << "\n" << all;
    for (const std::string& s : row.hides) EXPECT_EQ(chosen.find(s), std::string::npos) << s << "\n" << all;
    const std::vector<std::string> faults = group_faults(*p);
    EXPECT_TRUE(faults.empty()) << faults_text(faults, 1);
  }
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop
