// The README's examples against the program. Its tables of texts typed into
// boxes (page, box, text, what it reads as), of the window's messages (page,
// box, text, the words the window shows) and of questions typed in words
// (question, what the reader places, what it says) are read from README.md
// and run through the form and the question reader as the window runs them:
// a box is read within its page's writing, a message is one the page shows
// for that box, under it or under the answer. A README that says what the
// program does not do fails here, and so does a program that stops doing
// what the README says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "form/form_hints.h"
#include "form/form_reading.h"
#include "form/question.h"
#include "pack/units.h"
#include "pack/units_written.h"
#include "platform/number_convention.h"
#include "text/decimal_mark.h"
#include "text/num_text.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

std::string readme_text() {
  std::ifstream in(std::string(QD_TESTS_DIR) + "/../README.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// The rows of every README table whose header row is `header` (cells
// trimmed; the separator row left out), with the line each starts on.
struct TableRow {
  size_t line = 0;
  std::vector<std::string> cells;
};

std::vector<TableRow> table_rows(const std::string& text, std::string_view header) {
  std::vector<TableRow> rows;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  for (size_t number = 1; std::getline(in, line); ++number) {
    if (!line.starts_with("|")) {
      inside = false;
      continue;
    }
    if (line == header) {
      inside = true;
      continue;
    }
    if (!inside || line.starts_with("| ---")) continue;
    TableRow row{number, {}};
    // A cell's "|" inside a code span ("`1 | 2`") does not occur in these
    // tables; every "|" parts cells.
    size_t start = 1;
    for (size_t bar = line.find('|', start); bar != std::string::npos; bar = line.find('|', start)) {
      row.cells.push_back(trimmed(std::string_view(line).substr(start, bar - start)));
      start = bar + 1;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The code spans of a cell, in order: "`74.551`, with `0.2` in `c`" gives
// "74.551", "0.2", "c".
std::vector<std::string> code_spans(std::string_view cell) {
  std::vector<std::string> spans;
  for (size_t open = cell.find('`'); open != std::string_view::npos; open = cell.find('`', open)) {
    const size_t close = cell.find('`', open + 1);
    if (close == std::string_view::npos) break;
    spans.emplace_back(cell.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return spans;
}

// The texts a cell quotes between typographic quotes, in order.
std::vector<std::string> quoted_texts(std::string_view cell) {
  std::vector<std::string> out;
  static constexpr std::string_view kOpen = "\u201c", kClose = "\u201d";
  for (size_t open = cell.find(kOpen); open != std::string_view::npos; open = cell.find(kOpen, open)) {
    const size_t close = cell.find(kClose, open + kOpen.size());
    if (close == std::string_view::npos) break;
    out.emplace_back(cell.substr(open + kOpen.size(), close - open - kOpen.size()));
    open = close + kClose.size();
  }
  return out;
}

// A page as the typed cell sets it up: the capability's form as it opens,
// the box's text (and unit box, where the cell names one with "in `unit`"),
// the other boxes the person typed ("with `0.2` in `c`"), an emptied
// unit box ("unit box emptied") and the computer's convention ("on a comma
// computer").
struct TypedPage {
  InputForm form;
  size_t at = 0;
};

std::optional<TypedPage> typed_page(const std::string& key, const std::string& box, const std::string& cell) {
  std::optional<InputForm> form = form_build(key);
  if (!form) return std::nullopt;
  const std::vector<std::string> spans = code_spans(cell);
  if (spans.empty()) return std::nullopt;
  TypedPage page{*form, 0};
  const auto row_of = [&](std::string_view name) -> std::optional<size_t> {
    for (size_t i = 0; i < page.form.rows.size(); ++i) {
      if (page.form.rows[i].name() == name) return i;
    }
    return std::nullopt;
  };
  const std::optional<size_t> at = row_of(box);
  if (!at) return std::nullopt;
  page.at = *at;
  page.form.rows[page.at].value = spans[0];
  // The rest of the cell after the box's own text.
  const std::string rest = cell.substr(cell.find('`', cell.find('`') + 1) + 1);
  static const std::regex kUnit(R"(\bin `([^`]*)`)");
  static const std::regex kBeside(R"(with `([^`]*)` in `([^`]*)`)");
  std::smatch m;
  if (std::regex_search(rest, m, kBeside)) {
    const std::optional<size_t> other = row_of(m[2].str());
    if (!other) return std::nullopt;
    page.form.rows[*other].value = m[1].str();
  } else if (std::regex_search(rest, m, kUnit)) {
    page.form.rows[page.at].unit = m[1].str();
  }
  if (rest.find("unit box emptied") != std::string::npos) page.form.rows[page.at].unit.clear();
  if (rest.find("comma computer") != std::string::npos) page.form.number_convention = {',', '.'};
  return page;
}

// What a "reads as" cell says: one value, or two offered ("13 or 13000
// rpm, both offered"), each a number or a list of numbers with the unit
// after the last; "refused" where the box reads nothing.
struct Expected {
  bool refused = false;
  std::vector<std::vector<double>> values;  // one entry per reading, each in the input's own unit
};

std::optional<std::vector<double>> numbers_in(std::string_view text, const InputRow& row, std::string& unit) {
  std::vector<double> out;
  static const std::regex kNumber(R"(^\s*(-?[0-9.e+-]+)\s*,?)");
  std::string rest(text);
  std::smatch m;
  while (std::regex_search(rest, m, kNumber)) {
    const std::optional<double> x = num_read_double(m[1].str());
    if (!x) return std::nullopt;
    out.push_back(*x);
    rest = m.suffix().str();
  }
  unit = trimmed(rest);
  if (out.empty()) return std::nullopt;
  if (unit.empty()) return out;
  const std::optional<WrittenUnit> written = units_read_written(unit);
  if (!written || !row.input->quantity) return std::nullopt;
  for (double& x : out) x = units_to_si(x, written->unit, row.input->quantity->difference);
  return out;
}

std::optional<Expected> expected_of(std::string cell, const InputRow& row) {
  Expected e;
  if (cell == "refused") {
    e.refused = true;
    return e;
  }
  const std::string offered = ", both offered";
  const bool two = cell.ends_with(offered);
  if (two) cell.resize(cell.size() - offered.size());
  std::vector<std::string> parts;
  if (two) {
    const size_t or_at = cell.find(" or ");
    if (or_at == std::string::npos) return std::nullopt;
    parts = {cell.substr(0, or_at), cell.substr(or_at + 4)};
  } else {
    parts = {cell};
  }
  // The unit after the last reading is each one's ("13 or 13000 rpm").
  std::string unit;
  std::vector<std::optional<std::vector<double>>> read;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    std::string own;
    std::optional<std::vector<double>> x = numbers_in(*it, row, own);
    if (x && own.empty() && !unit.empty()) x = numbers_in(*it + " " + unit, row, own);
    if (!x) return std::nullopt;
    if (unit.empty()) unit = own;
    read.insert(read.begin(), x);
  }
  for (auto& x : read) e.values.push_back(*x);
  return e;
}

bool same(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::fabs(a[i] - b[i]) > 1e-9 * std::max(std::fabs(a[i]), std::fabs(b[i]))) return false;
  }
  return true;
}

std::vector<double> as_list(const TypedValue& v) { return v.is_list ? v.list : std::vector<double>{v.value}; }
std::vector<double> as_list(const TypedChoice& c) { return c.list.empty() ? std::vector<double>{c.value} : c.list; }

std::string listed(const std::vector<double>& v) {
  std::string out;
  for (double x : v) out += (out.empty() ? "" : ", ") + num_json_float_text(x);
  return out;
}

// What the reading of a box is, for a failure message.
std::string described(const TypedReading& r) {
  if (r.ok()) return "reads as " + listed(as_list(*r.value)) + " (in the input's own unit)";
  std::string out = "refused: " + r.message;
  for (const TypedChoice& c : r.choices) out += " [offers " + c.text + " = " + listed(as_list(c)) + "]";
  return out;
}

const ModelEntry& entry() { return data_model_table().front(); }

// The words the page shows for the box: under it (a note of how it read, a
// refusal, why no sample has the value) and under the answer after Compute;
// each written with the decimal mark the page writes.
std::vector<std::string> shown_for(const TypedPage& page) {
  const InputRow& row = page.form.rows[page.at];
  const ReadingContext context = form_reading_context(page.form);
  const char mark = written_decimal_mark(context);
  const TypedReading reading = form_row_reading(row, context);
  std::vector<std::string> out;
  if (reading.ok()) out.push_back(form_reading_note(row, reading, context));
  if (std::optional<std::string> said = form_row_refusal(reading)) out.push_back(*said);
  if (std::optional<std::string> said = form_row_sample_note(row, reading.ok() ? &reading : nullptr)) {
    out.push_back(*said);
  }
  out.push_back(compute_capability(entry(), page.form).first.message);
  for (std::string& text : out) text = text_with_decimal_mark(text, mark);
  return out;
}

TEST(Readme, HasEachOfItsTables) {
  const std::string text = readme_text();
  ASSERT_FALSE(text.empty()) << "README.md not found beside tests/";
  EXPECT_FALSE(table_rows(text, "| page | box | typed | reads as |").empty());
  EXPECT_FALSE(table_rows(text, "| page | box | typed | the window says |").empty());
  EXPECT_FALSE(table_rows(text, "| question | places | the reader says |").empty());
}

// Each text typed into a box reads as the README says: one value, both
// readings offered, or refused.
TEST(Readme, TypedTextsReadAsItSays) {
  // A row that fails an assertion ends its own check only.
  const auto check = [](const TableRow& r) {
    SCOPED_TRACE("README.md line " + std::to_string(r.line));
    ASSERT_EQ(r.cells.size(), 4u);
    const std::vector<std::string> key = code_spans(r.cells[0]);
    const std::vector<std::string> box = code_spans(r.cells[1]);
    ASSERT_TRUE(key.size() == 1 && box.size() == 1) << "page and box are each one code span";
    const std::optional<TypedPage> page = typed_page(key[0], box[0], r.cells[2]);
    ASSERT_TRUE(page) << "no such page or box, or no typed text: " << r.cells[2];
    const InputRow& row = page->form.rows[page->at];
    const std::optional<Expected> want = expected_of(r.cells[3], row);
    ASSERT_TRUE(want) << "cannot read the cell: " << r.cells[3];
    const TypedReading got = form_row_reading(row, form_reading_context(page->form));
    if (want->refused) {
      EXPECT_FALSE(got.ok()) << described(got);
    } else if (want->values.size() == 1) {
      ASSERT_TRUE(got.ok()) << described(got);
      EXPECT_TRUE(same(as_list(*got.value), want->values[0])) << described(got);
    } else {
      ASSERT_FALSE(got.ok()) << described(got);
      std::vector<std::vector<double>> offered;
      for (const TypedChoice& c : got.choices) offered.push_back(as_list(c));
      EXPECT_EQ(offered.size(), want->values.size()) << described(got);
      for (const std::vector<double>& v : want->values) {
        EXPECT_TRUE(std::any_of(offered.begin(), offered.end(), [&](const auto& o) { return same(o, v); }))
            << listed(v) << " is not offered: " << described(got);
      }
    }
  };
  for (const TableRow& r : table_rows(readme_text(), "| page | box | typed | reads as |")) check(r);
}

// Each message the README quotes is one the page shows, word for word.
TEST(Readme, MessagesAreQuotedAsTheWindowWritesThem) {
  const auto check = [](const TableRow& r) {
    SCOPED_TRACE("README.md line " + std::to_string(r.line));
    ASSERT_EQ(r.cells.size(), 4u);
    const std::vector<std::string> key = code_spans(r.cells[0]);
    const std::vector<std::string> box = code_spans(r.cells[1]);
    ASSERT_TRUE(key.size() == 1 && box.size() == 1) << "page and box are each one code span";
    const std::optional<TypedPage> page = typed_page(key[0], box[0], r.cells[2]);
    ASSERT_TRUE(page) << "no such page or box, or no typed text: " << r.cells[2];
    const std::vector<std::string> says = quoted_texts(r.cells[3]);
    ASSERT_EQ(says.size(), 1u) << "one quoted message: " << r.cells[3];
    const std::vector<std::string> shown = shown_for(*page);
    std::string all;
    for (const std::string& s : shown) all += "\n  \"" + s + "\"";
    EXPECT_NE(std::find(shown.begin(), shown.end(), says[0]), shown.end())
        << "the page shows none of it; it shows:" << all;
  };
  for (const TableRow& r : table_rows(readme_text(), "| page | box | typed | the window says |")) check(r);
}

// Each question reads as the README says: the values it places ("`td` = `6
// h`") and the words the reader says of it (a quoted text the reading's
// message, an offer's note or its list of unread values holds).
TEST(Readme, QuestionsReadAsItSays) {
  const auto check = [](const TableRow& r) {
    SCOPED_TRACE("README.md line " + std::to_string(r.line));
    ASSERT_EQ(r.cells.size(), 3u);
    const std::vector<std::string> question = code_spans(r.cells[0]);
    ASSERT_EQ(question.size(), 1u);
    const QuestionResult result = question_ask(question[0]);
    const QuestionReading* reading = std::get_if<QuestionReading>(&result);
    ASSERT_NE(reading, nullptr) << "no capability reads " << question[0];
    std::string placed;
    for (const ReadValue& v : reading->inputs) placed += " " + v.name + " = " + v.value + " " + v.unit + ";";
    // "`td` = `6 h`": the value and unit as the form's boxes show them.
    static const std::regex kPlaced("`([^`]*)` = `([^`]*)`");
    const std::string cell = r.cells[1];
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), kPlaced); it != std::sregex_iterator(); ++it) {
      const ReadValue* v = question_read_input(*reading, (*it)[1].str());
      ASSERT_NE(v, nullptr) << (*it)[1] << " is not placed; placed:" << placed;
      EXPECT_EQ(trimmed(v->value + " " + v->unit), (*it)[2].str()) << "placed:" << placed;
    }
    // "`w` offered": the value is offered to the input, not placed.
    static const std::regex kOffered("`([^`]*)` offered");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), kOffered); it != std::sregex_iterator(); ++it) {
      EXPECT_EQ(question_read_input(*reading, (*it)[1].str()), nullptr) << "placed:" << placed;
      EXPECT_TRUE(std::any_of(reading->offers.begin(), reading->offers.end(),
                              [&](const FormOffer& o) { return o.name == (*it)[1].str(); }))
          << (*it)[1] << " is not offered";
    }
    std::string said = reading->message;
    for (const FormOffer& o : reading->offers) said += "\n" + o.note;
    for (const std::string& u : reading->unread) said += "\nunread: " + u;
    for (const std::string& words : quoted_texts(r.cells[2])) {
      EXPECT_NE(said.find(words), std::string::npos) << "the reader says:\n" << said;
    }
  };
  for (const TableRow& r : table_rows(readme_text(), "| question | places | the reader says |")) check(r);
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop
