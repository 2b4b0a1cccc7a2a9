// The table of typed texts in data/typed_readings.txt: what a person types
// into a box, a list box, a paste or a "NAME = text" question for each
// number, integer and list input of the model, and the value they mean, or
// that the text is refused because it may mean two values. Each box row is
// read as the form reads it (typed_value_read with the input's worked
// example); each question row is answered whole (ask_answer) and the value
// placed on the input compared. The expectations come from each input's
// meaning, never from a run of the reader: a row that fails is a text read
// as a value other than the one it means.
//
// The data file's head tells how a row is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_model.h"
#include "ask/ask_read.h"
#include "ask/ask_values.h"
#include "pack/input_facts.h"
#include "text/tokens.h"
#include "text/unicode_text.h"
#include "json/json.h"
#include "lib.h"
#include "pack/pack.h"
#include "pack/typed_value.h"

namespace { namespace QD_UNITY_ID {

using namespace qd;

const std::filesystem::path kTable =
    std::filesystem::path(QD_TESTS_DIR) / "cell-molecular-biology" / "data" / "typed_readings.txt";

// What a row expects.
struct Expected {
  bool refused = false;
  bool exact = false;             // "==": this very double
  bool is_list = false;
  std::vector<double> values;     // one number, or the list
  std::optional<TypedRefusal> code;
  std::vector<double> choices;    // the readings offered, any order
  std::vector<std::vector<double>> list_choices;  // a list's readings offered, any order
  std::optional<double> meant;    // the one value the refusal offers as meant
  std::optional<std::string> entry;
  std::optional<std::string> read_as;
  std::optional<std::string> says;  // what a refusal's message names
  // The writing the text is read within (the other boxes of the page, or
  // the rest of a paste), and the system's number convention.
  std::string within;
  NumberConvention system;
};

struct Row {
  int line = 0;
  std::string source;  // the row as written, for a failure's trace
  bool question = false;
  std::string key;
  std::string symbol;
  std::string text;
  std::string unit;
  Expected expected;
};

std::string trim(std::string_view s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The escapes a cell of the table may hold: \n \r \t \\ and \uXXXX.
std::optional<std::string> unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 'n') out += '\n';
    else if (c == 'r') out += '\r';
    else if (c == 't') out += '\t';
    else if (c == '\\') out += '\\';
    else if (c == 'u') {
      if (i + 4 >= s.size()) return std::nullopt;
      const std::string hex(s.substr(i + 1, 4));
      char* end = nullptr;
      const unsigned long cp = std::strtoul(hex.c_str(), &end, 16);
      if (end != hex.c_str() + 4) return std::nullopt;
      append_utf8(out, static_cast<unsigned>(cp));
      i += 4;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

const std::map<std::string_view, TypedRefusal>& refusal_names() {
  static const std::map<std::string_view, TypedRefusal> kNames = {
      {"empty", TypedRefusal::empty},
      {"not_a_number", TypedRefusal::not_a_number},
      {"not_one_number", TypedRefusal::not_one_number},
      {"unit_unknown", TypedRefusal::unit_unknown},
      {"unit_other_kind", TypedRefusal::unit_other_kind},
      {"unit_missing", TypedRefusal::unit_missing},
      {"per_cent_sign", TypedRefusal::per_cent_sign},
      {"per_cent_not_taken", TypedRefusal::per_cent_not_taken},
      {"thousands_point", TypedRefusal::thousands_point},
      {"thousands_comma", TypedRefusal::thousands_comma},
      {"list_two_readings", TypedRefusal::list_two_readings},
      {"parts_ratio", TypedRefusal::parts_ratio},
      {"range_written", TypedRefusal::range_written},
      {"kelvin_in_celsius", TypedRefusal::kelvin_in_celsius},
      {"share_above_one", TypedRefusal::share_above_one},
      {"not_whole", TypedRefusal::not_whole},
      {"too_large", TypedRefusal::too_large},
      {"list_entry", TypedRefusal::list_entry},
  };
  return kNames;
}

std::optional<TypedRefusal> refusal_named(std::string_view name) {
  const auto it = refusal_names().find(name);
  if (it == refusal_names().end()) return std::nullopt;
  return it->second;
}

std::string refusal_name(TypedRefusal code) {
  for (const auto& [name, c] : refusal_names())
    if (c == code) return std::string(name);
  return "none";
}

std::optional<double> number_of(std::string_view text) {
  const std::string t(text);
  char* end = nullptr;
  const double x = std::strtod(t.c_str(), &end);
  if (t.empty() || end != t.c_str() + t.size()) return std::nullopt;
  return x;
}

// "[1, 2.5, -3]" or "1, 2.5" as numbers.
std::optional<std::vector<double>> numbers_of(std::string_view text) {
  std::string t = trim(text);
  if (!t.empty() && t.front() == '[') t.erase(0, 1);
  if (!t.empty() && t.back() == ']') t.pop_back();
  std::vector<double> out;
  if (trim(t).empty()) return out;
  std::stringstream ss(t);
  std::string part;
  while (std::getline(ss, part, ',')) {
    const std::optional<double> x = number_of(trim(part));
    if (!x) return std::nullopt;
    out.push_back(*x);
  }
  return out;
}

// The expectation cell: "= 40", "= [1, 2]", "== 0.009", "refused CODE
// choices A B entry "1,250"", "refused CODE meant 0.9", any of them
// followed by read_as "factor 2".
std::optional<Expected> parse_expected(std::string_view cell) {
  Expected e;
  std::string s = trim(cell);
  // A trailing clause `NAME "text"`, taken off the cell.
  const auto clause = [&](std::string_view name) -> std::optional<std::string> {
    const size_t at = s.find(std::string(name) + " \"");
    if (at == std::string::npos) return std::nullopt;
    const size_t open = at + name.size() + 2;
    const size_t close = s.find('"', open);
    if (close == std::string::npos) return std::nullopt;
    std::string text = s.substr(open, close - open);
    s = trim(s.substr(0, at) + s.substr(close + 1));
    return text;
  };
  if (const std::optional<std::string> within = clause("within")) e.within = *within;
  if (const std::optional<std::string> says = clause("says")) e.says = *says;
  if (const std::optional<std::string> system = clause("system")) {
    // "," or ".": the decimal mark; the other mark groups thousands.
    if (*system != "," && *system != ".") return std::nullopt;
    e.system = NumberConvention{(*system)[0], *system == "," ? '.' : ','};
  }
  const size_t read_as = s.find("read_as \"");
  if (read_as != std::string::npos) {
    const size_t close = s.find('"', read_as + 9);
    if (close == std::string::npos) return std::nullopt;
    e.read_as = s.substr(read_as + 9, close - read_as - 9);
    s = trim(s.substr(0, read_as));
  }
  if (s.rfind("refused", 0) == 0) {
    e.refused = true;
    std::string rest = s.substr(7);
    const size_t entry = rest.find("entry \"");
    if (entry != std::string::npos) {
      const size_t close = rest.find('"', entry + 7);
      if (close == std::string::npos) return std::nullopt;
      e.entry = rest.substr(entry + 7, close - entry - 7);
      rest = rest.substr(0, entry) + rest.substr(close + 1);
    }
    // A list's readings: "choices [0.21, 3.14] [0.21, 3140]".
    for (size_t open = rest.find('['); open != std::string::npos; open = rest.find('[')) {
      const size_t close = rest.find(']', open);
      if (close == std::string::npos) return std::nullopt;
      const std::optional<std::vector<double>> xs = numbers_of(rest.substr(open, close - open + 1));
      if (!xs) return std::nullopt;
      e.list_choices.push_back(*xs);
      rest.erase(open, close - open + 1);
    }
    std::stringstream ss(rest);
    std::string word;
    bool in_choices = false;
    while (ss >> word) {
      if (word == "choices") {
        in_choices = true;
      } else if (word == "meant") {
        std::string number;
        ss >> number;
        e.meant = number_of(number);
        if (!e.meant) return std::nullopt;
      } else if (in_choices) {
        const std::optional<double> x = number_of(word);
        if (!x) return std::nullopt;
        e.choices.push_back(*x);
      } else {
        e.code = refusal_named(word);
        if (!e.code) return std::nullopt;
      }
    }
    return e;
  }
  if (s.rfind("==", 0) == 0) {
    e.exact = true;
    s = trim(s.substr(2));
  } else if (s.rfind('=', 0) == 0) {
    s = trim(s.substr(1));
  } else {
    return std::nullopt;
  }
  if (!s.empty() && s.front() == '[') {
    e.is_list = true;
    const auto xs = numbers_of(s);
    if (!xs) return std::nullopt;
    e.values = *xs;
    return e;
  }
  const std::optional<double> x = number_of(s);
  if (!x) return std::nullopt;
  e.values = {*x};
  return e;
}

// Every row of the table; a row that does not parse fails the test that
// reads the table, naming its line.
std::vector<Row> read_table() {
  std::vector<Row> rows;
  std::ifstream in(kTable);
  EXPECT_TRUE(in.good()) << kTable;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (trim(line).empty() || trim(line).front() == '#') continue;
    Row row;
    row.line = number;
    row.source = line;
    // A note after the expectation: " # ..." (no cell holds a '#').
    const size_t note = line.find(" #");
    const std::string body = note == std::string::npos ? line : line.substr(0, note);
    std::vector<std::string> cells;
    size_t from = 0;
    for (size_t bar = body.find('|'); bar != std::string::npos; bar = body.find('|', from)) {
      cells.push_back(body.substr(from, bar - from));
      from = bar + 1;
    }
    cells.push_back(body.substr(from));
    if (cells.size() != 4) {
      ADD_FAILURE() << "line " << number << " has " << cells.size() << " cells: " << line;
      continue;
    }
    std::stringstream head(cells[0]);
    std::string first;
    head >> first;
    if (first == "ask") {
      row.question = true;
      head >> row.key;
    } else {
      row.key = first;
    }
    head >> row.symbol;
    // Only the outer blanks of a cell are the table's; a text keeps its own.
    const std::optional<std::string> text = unescape(trim(cells[1]));
    const std::optional<std::string> unit = unescape(trim(cells[2]));
    const std::optional<Expected> expected = parse_expected(cells[3]);
    if (row.key.empty() || row.symbol.empty() || !text || !unit || !expected) {
      ADD_FAILURE() << "line " << number << " does not read: " << line;
      continue;
    }
    row.text = *text;
    row.unit = *unit;
    row.expected = *expected;
    rows.push_back(std::move(row));
  }
  return rows;
}

const ProcInput* find_input(const Model& model, std::string_view key, std::string_view symbol) {
  const Procedure* p = model_find_procedure(model, key);
  if (p == nullptr) return nullptr;
  for (const ProcInput& in : p->inputs)
    if (in.symbol == symbol) return &in;
  return nullptr;
}

bool same(double got, double want, bool exact) {
  if (exact || want == 0.0) return got == want;
  return std::fabs(got - want) <= 1e-12 * std::fabs(want);
}

std::string list_text(const std::vector<double>& xs) {
  std::ostringstream out;
  out.precision(17);
  out << '[';
  for (size_t i = 0; i < xs.size(); ++i) out << (i ? ", " : "") << xs[i];
  out << ']';
  return out.str();
}

std::string reading_text(const TypedReading& r) {
  std::ostringstream out;
  out.precision(17);
  if (r.ok()) {
    out << "read as " << (r.value->is_list ? list_text(r.value->list) : list_text({r.value->value}));
    if (!r.value->read_as.empty()) out << " (" << r.value->read_as << ")";
  } else {
    out << "refused " << refusal_name(r.refusal) << ": " << r.message;
    if (r.meant) out << " meant " << *r.meant;
    if (!r.choices.empty()) {
      out << " choices:";
      for (const TypedChoice& c : r.choices) {
        out << " " << c.text << "=" << (c.list.empty() ? list_text({c.value}) : list_text(c.list));
      }
    }
    if (!r.entry.empty()) out << " entry \"" << r.entry << "\"";
  }
  return out.str();
}

// Whether the reading is the one the row expects; the reason when not.
std::optional<std::string> mismatch(const TypedReading& r, const Expected& e) {
  if (e.refused) {
    if (r.ok()) return "not refused";
    if (e.code && r.refusal != *e.code) return "another refusal code";
    if (e.says && r.message.find(*e.says) == std::string::npos) return "a message that names another fault";
    if (e.entry && r.entry != *e.entry) return "another entry";
    if (e.meant && !(r.meant && same(*r.meant, *e.meant, false))) return "another value meant";
    if (!e.list_choices.empty()) {
      if (r.meant) return "a value taken as meant beside the choices";
      std::vector<std::vector<double>> got;
      for (const TypedChoice& c : r.choices) got.push_back(c.list);
      if (got.size() != e.list_choices.size()) return "another number of choices";
      for (const std::vector<double>& want : e.list_choices) {
        const auto it = std::find_if(got.begin(), got.end(), [&](const std::vector<double>& g) {
          return g.size() == want.size() && std::equal(g.begin(), g.end(), want.begin(),
                                                        [](double a, double b) { return same(a, b, false); });
        });
        if (it == got.end()) return "other choices";
        got.erase(it);
      }
    }
    if (!e.choices.empty()) {
      // Each reading offered is a one-click choice; none is taken as meant.
      if (r.meant) return "a value taken as meant beside the choices";
      std::vector<double> got;
      for (const TypedChoice& c : r.choices) got.push_back(c.value);
      std::vector<double> want = e.choices;
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      if (got.size() != want.size()) return "another number of choices";
      for (size_t i = 0; i < got.size(); ++i)
        if (!same(got[i], want[i], false)) return "other choices";
    }
    return std::nullopt;
  }
  if (!r.ok()) return "refused";
  const TypedValue& v = *r.value;
  if (e.is_list != v.is_list) return e.is_list ? "not a list" : "a list";
  const std::vector<double> got = v.is_list ? v.list : std::vector<double>{v.value};
  if (got.size() != e.values.size()) return "another number of values";
  for (size_t i = 0; i < got.size(); ++i)
    if (!same(got[i], e.values[i], e.exact)) return "another value";
  if (e.read_as && v.read_as != *e.read_as) return "read as another form";
  return std::nullopt;
}

// The value a question's outcome placed on an input, as numbers: a number,
// a number's text ("1200"), a list's text ("[0, 30, 60]") or array, or a
// quantity's text with its unit ("74.551 g/mol"), in the input's own unit.
std::optional<std::vector<double>> placed_numbers(const JsonValue& v, const ProcInput& input) {
  if (const JsonArray* a = v.as_array()) {
    std::vector<double> out;
    for (const JsonValue& x : *a) {
      const std::optional<double> d = x.finite_number();
      if (!d) return std::nullopt;
      out.push_back(*d);
    }
    return out;
  }
  if (const std::string* t = v.as_number_text()) {
    const std::optional<double> d = number_of(*t);
    if (!d) return std::nullopt;
    return std::vector<double>{*d};
  }
  if (const std::string* s = v.as_string()) {
    if (std::optional<std::vector<double>> numbers = numbers_of(*s)) return numbers;
    const TypedReading r = typed_value_read(input, *s, "");
    if (r.ok() && !r.value->is_list) return std::vector<double>{r.value->value};
  }
  return std::nullopt;
}

std::string string_of(const JsonValue* v) {
  return v != nullptr && v->as_string() != nullptr ? *v->as_string() : std::string();
}

// The page a box row is read on: the other box it names ("within"), on the
// row's system.
ReadingContext page_of(const Expected& e) {
  const std::string_view boxes[] = {e.within};
  return reading_context_of_page({}, e.within.empty() ? std::span<const std::string_view>() : boxes, e.system);
}

TEST(TypedReadingsTable, EachTypedTextReadsAsItMeansOrIsRefused) {
  const Model& model = cmb::bio_model();
  const std::vector<Row> rows = read_table();
  size_t read = 0;
  for (const Row& row : rows) {
    if (row.question) continue;
    SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.source);
    const ProcInput* input = find_input(model, row.key, row.symbol);
    if (input == nullptr) {
      ADD_FAILURE() << "no input " << row.key << " " << row.symbol;
      continue;
    }
    const TypedReading r =
        typed_value_read(*input, row.text, row.unit, page_of(row.expected));
    const std::optional<std::string> wrong = mismatch(r, row.expected);
    EXPECT_FALSE(wrong.has_value()) << *wrong << ": " << reading_text(r);
    ++read;
  }
  EXPECT_GT(read, 0u);
}

// The quiet reading, which leaves out what a refusal says, reads every
// text of the table as the full one does, against every input of the
// row's capability (most of them refuse it, many by its unit's kind): the
// same value, or the same refusal code.
TEST(TypedReadingsTable, TheQuietReadingReadsAsTheFullOne) {
  const Model& model = cmb::bio_model();
  size_t refused_by_kind = 0;
  for (const Row& row : read_table()) {
    if (row.question) continue;
    const Procedure* procedure = model_find_procedure(model, row.key);
    if (procedure == nullptr) continue;
    for (const ProcInput& input : procedure->inputs) {
      SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.source + " against " + input.symbol);
      const TypedReading full = typed_value_read(input, row.text, row.unit);
      const TypedReading quiet = typed_value_read_quietly(input, row.text, row.unit);
      ASSERT_EQ(quiet.ok(), full.ok()) << reading_text(full);
      EXPECT_EQ(refusal_name(quiet.refusal), refusal_name(full.refusal));
      if (full.refusal == TypedRefusal::unit_other_kind) ++refused_by_kind;
      if (!full.ok()) continue;
      EXPECT_EQ(reading_text(quiet), reading_text(full));
    }
  }
  EXPECT_GT(refused_by_kind, 20u);
}

// Every choice a refusal offers is a reading of what was typed: its text,
// typed in the same box, reads as the value it offers; a list's reads as
// exactly the list it offers, every entry, with the entry the refusal
// names among them.
TEST(TypedReadingsTable, EachChoiceReadsAsTheValueItOffers) {
  const Model& model = cmb::bio_model();
  size_t choices = 0;
  for (const Row& row : read_table()) {
    if (row.question) continue;
    const ProcInput* input = find_input(model, row.key, row.symbol);
    if (input == nullptr) continue;
    const ReadingContext context = page_of(row.expected);
    const TypedReading r = typed_value_read(*input, row.text, row.unit, context);
    for (const TypedChoice& c : r.choices) {
      SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.source + " -> choice " + c.text);
      ++choices;
      const TypedReading again = typed_value_read(*input, c.text, row.unit, context);
      ASSERT_TRUE(again.ok()) << reading_text(again);
      if (input->type == InputType::Vector) {
        ASSERT_TRUE(again.value->is_list);
        EXPECT_EQ(again.value->list, c.list) << reading_text(again);
        EXPECT_TRUE(std::find(c.list.begin(), c.list.end(), c.value) != c.list.end());
        continue;
      }
      EXPECT_TRUE(c.list.empty());
      EXPECT_TRUE(same(again.value->value, c.value, false)) << reading_text(again);
    }
  }
  EXPECT_GT(choices, 40u);
}

// Whether every entry a refusal of `typed` names, as its entry or in its
// message ("the entry 2k: ..."), was typed.
bool names_only_what_was_typed(const TypedReading& r, std::string_view typed) {
  if (!r.entry.empty() && typed.find(r.entry) == std::string_view::npos) return false;
  for (size_t at = r.message.find("the entry "); at != std::string::npos; at = r.message.find("the entry ", at + 1)) {
    const size_t from = at + 10;
    const size_t to = r.message.find(": ", from);
    if (to == std::string::npos || typed.find(r.message.substr(from, to - from)) == std::string_view::npos) return false;
  }
  return true;
}

// Lists as people type and paste them, generated: three entries of the
// shapes a writer's marks, groups, multipliers and exponents take, set
// apart each way, with a unit after them or none. Each refusal names only
// entries that were typed, and each choice it offers, typed back in the
// box, reads as exactly the list it offers.
TEST(TypedReadingsTable, EveryListChoiceTypedBackReadsAsItsList) {
  const Model& model = cmb::bio_model();
  const std::vector<std::string> shapes = {"45",   "1,250", "2.500", "13.000",    "0.210",     "3,140",
                                           "0,5",  "7.5",   "29,5",  "1 342",     "2k",        "1e3",
                                           "1,000,000", "5.000.000", "\u22122", "3 x 10^3"};
  const std::vector<std::string> separators = {", ", ",", "; ", "\n", " ", "/"};
  const std::vector<std::string> units = {"", " h", " cells", " mM"};
  const std::vector<std::pair<const char*, const char*>> inputs = {
      {"cmb_hemocytometer_count", "counts"}, {"cmb_growth_rate_fit", "N"},     {"cmb_growth_rate_fit", "t"},
      {"cmb_mrna_half_life_fit", "t"},       {"cmb_osmolarity_tonicity", "c"}, {"cmb_qpcr_standard_curve", "Ct"},
      {"cmb_lineweaver_burk_fit", "v"}};
  size_t refused = 0, offered = 0;
  for (const auto& [key, symbol] : inputs) {
    const ProcInput* input = find_input(model, key, symbol);
    ASSERT_NE(input, nullptr) << key << " " << symbol;
    for (size_t a = 0; a < shapes.size(); ++a) {
      for (size_t b = 0; b < shapes.size(); ++b) {
        // Three entries: two shapes and a third in turn, so that every pair
        // of shapes stands in one list.
        const std::string& third = shapes[(a + b) % shapes.size()];
        for (const std::string& sep : separators) {
          for (const std::string& unit : units) {
            const std::string text = shapes[a] + sep + shapes[b] + sep + third + unit;
            SCOPED_TRACE(std::string(key) + " " + symbol + " [" + text + "]");
            const TypedReading r = typed_value_read(*input, text, "");
            if (r.ok()) continue;
            ++refused;
            EXPECT_TRUE(names_only_what_was_typed(r, text)) << reading_text(r);
            for (const TypedChoice& c : r.choices) {
              ++offered;
              const TypedReading again = typed_value_read(*input, c.text, "");
              EXPECT_TRUE(again.ok() && again.value->list == c.list)
                  << "choice " << c.text << " " << list_text(c.list) << ": " << reading_text(again);
            }
          }
        }
      }
    }
  }
  EXPECT_GT(refused, 1000u);
  EXPECT_GT(offered, 1000u);
}

// The texts offered for the shapes a person is most often misled by: each
// is what was typed with the doubtful numbers or separators rewritten, all
// alike, and nothing else.
TEST(TypedReadingsTable, ChoicesRewriteOnlyWhatIsInDoubt) {
  const Model& model = cmb::bio_model();
  struct Case {
    const char* key;
    const char* symbol;
    const char* text;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {"cmb_michaelis_menten_nonlinear_fit", "v", "16, 29,5, 49", {"16, 29, 5, 49", "16, 29.5, 49"}},
      {"cmb_hemocytometer_count", "counts", "145,5", {"145, 5"}},
      {"cmb_percent_wv_to_molarity", "p", "0.02", {"0.02%", "2%"}},
      {"cmb_hemocytometer_count", "counts", "1 342 1 298 1 311", {"1, 342, 1, 298, 1, 311", "1342, 1298, 1311"}},
      {"cmb_hemocytometer_count", "counts", "47 53 1 262", {"47, 53, 1, 262", "47, 53, 1262"}},
      {"cmb_michaelis_menten_nonlinear_fit", "S", "5 10 20 50 100 200", {"5, 10, 20, 50, 100, 200"}},
      // Every entry in the same doubt is rewritten alike.
      {"cmb_lineweaver_burk_fit", "v", "2,1, 3,4, 5,1", {"2, 1, 3, 4, 5, 1", "2.1, 3.4, 5.1"}},
      {"cmb_growth_rate_fit", "N", "1,180; 2,390; 4,870", {"1.18; 2.39; 4.87", "1180; 2390; 4870"}},
      {"cmb_growth_rate_fit", "t", "[1,250; 2,500; 4,750] h", {"[1.25; 2.5; 4.75] h", "[1250; 2500; 4750] h"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ProcInput* input = find_input(model, c.key, c.symbol);
    ASSERT_NE(input, nullptr);
    const TypedReading r = typed_value_read(*input, c.text, "");
    std::vector<std::string> offered;
    for (const TypedChoice& choice : r.choices) offered.push_back(choice.text);
    EXPECT_EQ(offered, c.offered) << reading_text(r);
  }
}

TEST(TypedReadingsTable, EachQuestionPlacesTheValueMeantOrNone) {
  const Model& model = cmb::bio_model();
  const std::vector<Row> rows = read_table();
  for (const Row& row : rows) {
    if (!row.question) continue;
    SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.source);
    const ProcInput* input = find_input(model, row.key, row.symbol);
    if (input == nullptr) {
      ADD_FAILURE() << "no input " << row.key << " " << row.symbol;
      continue;
    }
    const JsonValue out = ask_answer(model, row.text, row.expected.system);
    const JsonValue* inputs = out.find("inputs");
    const JsonValue* placed = inputs != nullptr ? inputs->find(row.symbol) : nullptr;
    const bool solved = string_of(out.find("outcome")) == kOutcomeSolved;
    const bool read_by_key = string_of(out.find("capability")) == row.key;
    if (row.expected.refused) {
      // Refused: the question is left unsolved, with nothing on the input.
      EXPECT_FALSE(solved && read_by_key) << json_write(out);
      EXPECT_FALSE(read_by_key && placed != nullptr) << "placed " << json_write(*placed);
      continue;
    }
    EXPECT_TRUE(read_by_key) << json_write(out);
    if (placed == nullptr) {
      ADD_FAILURE() << "nothing placed on " << row.symbol << ": " << json_write(out);
      continue;
    }
    const std::optional<std::vector<double>> got = placed_numbers(*placed, *input);
    if (!got) {
      ADD_FAILURE() << "placed no numbers: " << json_write(*placed);
      continue;
    }
    bool match = got->size() == row.expected.values.size();
    for (size_t i = 0; match && i < got->size(); ++i)
      match = same((*got)[i], row.expected.values[i], row.expected.exact);
    EXPECT_TRUE(match) << "placed " << json_write(*placed) << " in " << json_write(out);
  }
}

// Every value a question places is its text whole, as the box reads that
// text: a number split at an underscore or read with a sign dropped would
// be placed as one value and quoted as another.
TEST(TypedReadingsTable, EveryValueAQuestionPlacesIsItsTextAsTheBoxReadsIt) {
  const Model& model = cmb::bio_model();
  size_t compared = 0;
  std::string failures;
  for (const Row& row : read_table()) {
    if (!row.question) continue;
    const JsonValue out = ask_answer(model, row.text, row.expected.system);
    const JsonValue* readings = out.find("readings");
    const Procedure* procedure = model_find_procedure(model, string_of(out.find("capability")));
    if (readings == nullptr || !readings->is_array() || procedure == nullptr) continue;
    const ReadingContext evidence = reading_context_of(row.text, row.expected.system);
    for (const JsonValue& r : *readings->as_array()) {
      const ProcInput* input = find_input(model, procedure->key, string_of(r.find("input")));
      const JsonValue* value = r.find("value");
      if (input == nullptr || value == nullptr) continue;
      // A reading no writer's mark decided was read without them: the
      // question's unplaced values are no evidence.
      const bool by_writer = string_of(r.find("decided_by")) == "writer";
      ReadingContext without_writer_marks;
      without_writer_marks.system = evidence.system;
      const TypedReading box = typed_value_read(*input, string_of(r.find("text")), "",
                                                by_writer ? evidence : without_writer_marks);
      if (!box.ok()) continue;  // running words the box does not take ("2400 nucleotides per minute")
      const std::optional<std::vector<double>> placed = placed_numbers(*value, *input);
      const std::vector<double> boxed = box.value->is_list ? box.value->list : std::vector<double>{box.value->value};
      ++compared;
      bool agree = placed && placed->size() == boxed.size();
      for (size_t i = 0; agree && i < boxed.size(); ++i) agree = same((*placed)[i], boxed[i], false);
      if (!agree)
        failures += "line " + std::to_string(row.line) + ": " + input->symbol + " placed " + json_write(*value) +
                    " from \"" + string_of(r.find("text")) + "\", which its box reads as " + reading_text(box) + "\n";
    }
  }
  EXPECT_GT(compared, 100u);
  EXPECT_TRUE(failures.empty()) << failures;
}

// The table reaches every number, integer and list input of the model; each
// such input has a row of a well-formed value read as it means, and each
// quantity input one with its unit written after the number and one with
// its unit in the unit box.
TEST(TypedReadingsTable, EveryNumberIntegerAndListInputHasItsRows) {
  const Model& model = cmb::bio_model();
  const std::vector<Row> rows = read_table();
  std::set<std::string> plain;
  std::set<std::string> unit_after;
  std::set<std::string> unit_box;
  for (const Row& row : rows) {
    if (row.question || row.expected.refused) continue;
    const std::string name = row.key + " " + row.symbol;
    plain.insert(name);
    if (row.unit.empty()) unit_after.insert(name);
    else unit_box.insert(name);
  }
  size_t inputs = 0;
  for (const Procedure& p : model.procedures) {
    for (const ProcInput& in : p.inputs) {
      if (in.type != InputType::Number && in.type != InputType::Integer && in.type != InputType::Vector) continue;
      ++inputs;
      const std::string name = p.key + " " + in.symbol;
      EXPECT_TRUE(plain.contains(name)) << name << " has no row read as a value";
      if (in.quantity) {
        EXPECT_TRUE(unit_after.contains(name)) << name << " has no row with its unit written after the number";
        EXPECT_TRUE(unit_box.contains(name)) << name << " has no row with its unit in the unit box";
      }
    }
  }
  EXPECT_EQ(inputs, 284u);
}


// One reading for every text: what a box reads from a text, the question
// reader places from the same text written after its input's symbol, with
// "=" or in running words ("pKa 7,21"); what a box refuses, the question
// places nowhere and quotes whole among what it could not read.
TEST(TypedReadingsTable, EachTextReadsInAQuestionAsInABox) {
  const Model& model = cmb::bio_model();
  const std::shared_ptr<const ReaderModel> rm = ask_reader_model(model);
  size_t compared = 0;
  std::vector<std::string> disagreements;
  for (const Row& row : read_table()) {
    if (row.question || !row.expected.within.empty()) continue;
    const ProcInput* input = find_input(model, row.key, row.symbol);
    const Procedure* procedure = model_find_procedure(model, row.key);
    if (input == nullptr || procedure == nullptr || input->type == InputType::Vector) continue;
    if (row.text.find_first_of("\n\t") != std::string::npos) continue;  // a question is one line
    const std::string written = row.unit.empty() ? row.text : row.text + " " + row.unit;
    std::vector<std::string> questions = {row.symbol + " = " + written};
    // In running words a symbol of one letter is read as a word ("A 100 mM
    // buffer"), not as a name.
    if (utf8_char_count(row.symbol) > 1) questions.push_back(row.symbol + " " + written);
    for (const std::string& question : questions) {
      const ReadingContext evidence = reading_context_of(question, row.expected.system);
      const TypedReading box = typed_value_read(*input, row.text, row.unit, evidence);
      const bool box_reads = box.ok() && input_facts_admit(input->facts, box.value->value);
      const Reading r = ask_read_against_capability(model, *rm, *procedure, ask_tokenize(question), evidence);
      std::optional<double> placed;
      for (const InputItem& item : r.values) {
        if (item.name != input->symbol) continue;
        const JsonValue json = input_value_to_json(item.value);
        if (const std::optional<std::vector<double>> xs = placed_numbers(json, *input); xs && xs->size() == 1)
          placed = xs->front();
      }
      ++compared;
      const std::string said = "line " + std::to_string(row.line) + " \"" + question + "\": box " +
                               (box_reads ? reading_text(box) : "refuses") + ", question " +
                               (placed ? "places " + std::to_string(*placed) : "places nothing");
      // Two values where a box takes one ("5 mM, 6 mM", "5 mL ±2", "2 5") are
      // in a question its first value and the rest, unread: the question
      // stays unread in part, and is never solved so.
      const bool more_than_one =
          !box.ok() && (box.refusal == TypedRefusal::not_one_number || box.refusal == TypedRefusal::unit_unknown) &&
          row.text.find_first_of("0123456789", row.text.find_first_not_of("0123456789.-+")) != std::string::npos &&
          !reading_complete(r) && !r.unread_texts.empty();
      if ((box_reads != placed.has_value() && !more_than_one) || (placed && box_reads && !same(*placed, box.value->value, false))) {
        disagreements.push_back(said);
        continue;
      }
      // A text the box refuses is named whole where the question tells
      // what it could not read.
      if (!box.ok() && box.refusal != TypedRefusal::unit_other_kind && box.refusal != TypedRefusal::unit_missing) {
        const bool quoted = std::any_of(r.unread_texts.begin(), r.unread_texts.end(), [&](const std::string& t) {
          return t.find(row.text) != std::string::npos;
        });
        if (!quoted && reading_complete(r)) disagreements.push_back(said + ", and reads completely");
      }
    }
  }
  EXPECT_GT(compared, 500u);
  std::string some;
  for (size_t k = 0; k < disagreements.size() && k < 200; ++k) some += disagreements[k] + "\n";
  EXPECT_TRUE(disagreements.empty()) << disagreements.size() << " of " << compared << " disagree:\n" << some;
}

}  // namespace QD_UNITY_ID
}  // namespace
