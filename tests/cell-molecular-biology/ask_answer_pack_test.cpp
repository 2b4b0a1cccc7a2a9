// Every documented question of the pack, typed as written, is answered as
// documented: the same outcome, read through its form, and when solved the
// documented capability with its documented inputs, in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_values.h"
#include "json/json.h"
#include "lib.h"
#include "pack/input_value.h"
#include "text/num_text.h"
#include "solve/engine.h"

namespace { namespace QD_UNITY_ID {

using qd::JsonValue;

std::string text_of(const JsonValue* v) {
  return v != nullptr && v->as_string() ? *v->as_string() : std::string();
}

// A documented number and a read one: texts by text, numbers by the 1e-9
// rule (the reader divides a percentage by 100 where the pack writes the
// product: 41% reads 0.41, documented 0.41000000000000003).
bool same_input(const JsonValue& documented, const JsonValue& read) {
  if (documented.as_number_text() && read.as_number_text()) {
    const double a = qd::num_read_double(*documented.as_number_text()).value_or(NAN);
    const double b = qd::num_read_double(*read.as_number_text()).value_or(NAN);
    return qd::close(a, b);
  }
  return qd::json_write(documented) == qd::json_write(read);
}

TEST(AskAnswerPack, EveryDocumentedQuestionIsAnsweredAsDocumented) {
  const qd::Model& model = cmb::bio_model();
  std::set<std::string> answered;  // the capabilities a documented question solves
  for (const JsonValue& form : model.forms) {
    const std::string q = text_of(form.find("q"));
    const std::string outcome = text_of(form.find("outcome"));
    SCOPED_TRACE(q);
    const JsonValue out = qd::ask_answer(model, q);
    EXPECT_EQ(text_of(out.find("outcome")), outcome);
    EXPECT_EQ(text_of(out.find("reading")), "form");
    if (outcome != qd::kOutcomeSolved) {
      EXPECT_EQ(text_of(out.find("message")),
                "This documented question is not answered by the package: see the "
                "capability's guide for what it computes.");
      ASSERT_NE(out.find("capability"), nullptr);
      EXPECT_TRUE(out.find("capability")->is_null());
      continue;
    }
    answered.insert(text_of(form.find("key")));
    EXPECT_EQ(text_of(out.find("capability")), text_of(form.find("key")));
    const JsonValue* answer = out.find("answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(text_of(answer->find("outcome")), qd::kOutcomeSolved);

    const JsonValue* documented = form.find("inputs");
    const JsonValue* read = out.find("inputs");
    ASSERT_TRUE(documented && documented->as_object() && read && read->as_object());
    const auto& want = documented->as_object()->members;
    const auto& got = read->as_object()->members;
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].name, want[i].name);
      EXPECT_TRUE(same_input(want[i].value, got[i].value))
          << want[i].name << ": " << qd::json_write(want[i].value) << " read as "
          << qd::json_write(got[i].value);
    }
  }
  // Every capability documents a question that solves.
  std::set<std::string> keys;
  for (const qd::Procedure& p : model.procedures) keys.insert(p.key);
  EXPECT_EQ(answered, keys);
}

// Every check of the pack (a documented wording with one value changed, as a
// user edits the numbers of an example) is solved with the check's own
// inputs, whichever route reads it. A check reported as needing a value it
// states is a wrong result. A few checks change a value into one that the
// engine itself refuses (a buffer the addition exhausts, a rate unit "2/s"):
// those are counted apart, and must not come back solved.
TEST(AskAnswerPack, EveryCheckIsSolvedWithItsOwnInputs) {
  const qd::Model& model = cmb::bio_model();
  size_t checks = 0, solved = 0, refused_by_engine = 0;
  std::string failures;
  for (const JsonValue& form : model.forms) {
    const JsonValue* list = form.find("checks");
    if (list == nullptr || !list->is_array()) continue;
    const std::string key = text_of(form.find("key"));
    for (const JsonValue& check : *list->as_array()) {
      const std::string q = text_of(check.find("q"));
      const JsonValue* documented = check.find("inputs");
      ASSERT_TRUE(documented != nullptr && documented->as_object() != nullptr) << q;
      ++checks;
      const JsonValue out = qd::ask_answer(model, q);
      qd::InputItems items;
      for (const auto& m : documented->as_object()->members)
        items.push_back({m.name, qd::input_value_from_json(m.value)});
      if (qd::solve(model, key, items, std::nullopt).outcome != qd::kOutcomeSolved) {
        ++refused_by_engine;
        EXPECT_NE(text_of(out.find("outcome")), qd::kOutcomeSolved) << q;
        continue;
      }
      const JsonValue* read = out.find("inputs");
      bool same = text_of(out.find("outcome")) == qd::kOutcomeSolved && text_of(out.find("capability")) == key &&
                  read && read->as_object() && read->as_object()->size() == documented->as_object()->size();
      for (size_t i = 0; same && i < documented->as_object()->size(); ++i) {
        const auto& want = documented->as_object()->members[i];
        const auto& got = read->as_object()->members[i];
        same = got.name == want.name && same_input(want.value, got.value);
      }
      if (same) {
        ++solved;
      } else {
        failures += q + "\n  -> " + text_of(out.find("outcome")) + " " +
                    qd::json_write(read ? *read : JsonValue()) + " " + text_of(out.find("message")) + "\n";
      }
    }
  }
  EXPECT_GT(checks, model.procedures.size());  // checks were found
  EXPECT_EQ(refused_by_engine, 9u);
  EXPECT_EQ(solved, checks - refused_by_engine) << failures;
}

// Whether an answer is the documented one: solved for the capability, with
// the same primary value and the same inputs in SI, to 1e-9.
bool answers_as(const JsonValue& out, const std::string& key, const qd::Answer& documented) {
  if (text_of(out.find("outcome")) != qd::kOutcomeSolved || text_of(out.find("capability")) != key) return false;
  const JsonValue* answer = out.find("answer");
  if (answer == nullptr) return false;
  const JsonValue* value = answer->find("value");
  if (documented.value && (value == nullptr || !value->finite_number() || !qd::close(*value->finite_number(), *documented.value)))
    return false;
  const JsonValue* si = answer->find("si");
  const qd::JsonArray* pairs = si != nullptr ? si->as_array() : nullptr;
  if (pairs == nullptr || pairs->size() != documented.si.size()) return documented.si.empty() && pairs == nullptr;
  // The inputs in SI come in the order the request names them.
  for (const JsonValue& item : *pairs) {
    const qd::JsonArray* pair = item.as_array();
    if (pair == nullptr || pair->size() != 2 || !(*pair)[1].finite_number()) return false;
    const std::string name = text_of(&(*pair)[0]);
    const auto want = std::find_if(documented.si.begin(), documented.si.end(),
                                   [&](const qd::SiValue& v) { return v.name == name; });
    if (want == documented.si.end() || !qd::close(*(*pair)[1].finite_number(), want->value)) return false;
  }
  return true;
}

// A number written elsewhere in a text with a point before one or two
// digits, or after a lone 0 ("0.2", "58.44", "0.150"): the writer's point
// is their decimal point.
bool shows_decimal_mark(const std::string& text, char mark) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != mark || i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))) continue;
    size_t lead = i;
    while (lead > 0 && std::isdigit(static_cast<unsigned char>(text[lead - 1]))) --lead;
    size_t end = i + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    const size_t digits = end - i - 1;
    if (lead > 0 && (text[lead - 1] == '.' || text[lead - 1] == ',')) continue;
    if (end < text.size() && (text[end] == '.' || text[end] == ',') && end + 1 < text.size() &&
        std::isdigit(static_cast<unsigned char>(text[end + 1])))
      continue;
    if (digits >= 1 && (digits != 3 || text.compare(lead, i - lead, "0") == 0)) return true;
  }
  return false;
}

// Each check rewritten with one stated number given three decimals, as a
// person pads a value ("V = 150.000 mL", "MW = 58.440 g/mol"), first with a
// point and then, every point of the question turned into a comma, with a
// comma. Where another number of the question shows the writer's decimal
// mark, the padded number is read as documented; with none, a point before
// digits other than 000 is the decimal point and reads as documented too,
// while "150.000" and "150,000" read two ways: refused, unless the input
// rules the thousands out, and never solved with another value.
TEST(AskAnswerPack, ChecksWithAPaddedNumberReadByTheWritersMarks) {
  const qd::Model& model = cmb::bio_model();
  const std::regex pair(R"(\b([A-Za-z][A-Za-z0-9_]*) = (\d{1,3}(?:\.\d{1,2})?)(?=[ ,%]|$))");
  size_t variants = 0, decided = 0, refused = 0;
  std::string failures;
  for (const JsonValue& form : model.forms) {
    const JsonValue* list = form.find("checks");
    if (list == nullptr || !list->is_array()) continue;
    const std::string key = text_of(form.find("key"));
    for (const JsonValue& check : *list->as_array()) {
      const std::string q = text_of(check.find("q"));
      if (q.find_first_of("[(;") != std::string::npos) continue;  // lists read their commas apart
      qd::InputItems items;
      for (const auto& m : check.find("inputs")->as_object()->members)
        items.push_back({m.name, qd::input_value_from_json(m.value)});
      const qd::Answer documented = qd::solve(model, key, items, std::nullopt);
      if (documented.outcome != qd::kOutcomeSolved) continue;
      std::string with_commas = q;
      for (size_t i = 1; i + 1 < with_commas.size(); ++i)
        if (with_commas[i] == '.' && std::isdigit(static_cast<unsigned char>(with_commas[i - 1])) &&
            std::isdigit(static_cast<unsigned char>(with_commas[i + 1])))
          with_commas[i] = ',';
      // The checks whose decimal commas the reader reads as their points.
      const bool commas_read = answers_as(qd::ask_answer(model, with_commas), key, documented);
      for (auto it = std::sregex_iterator(q.begin(), q.end(), pair); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (check.find("inputs")->find(m[1].str()) == nullptr) continue;
        const std::string number = m[2].str();
        const size_t point = number.find('.');
        const std::string whole = number.substr(0, point);
        std::string decimals = point == std::string::npos ? "" : number.substr(point + 1);
        decimals.resize(3, '0');
        const size_t at = static_cast<size_t>(m.position(2));
        for (const char mark : {'.', ','}) {
          if (mark == ',' && !commas_read) continue;
          const std::string& base = mark == '.' ? q : with_commas;
          const std::string asked = base.substr(0, at) + whole + mark + decimals + base.substr(at + number.size());
          const std::string others = base.substr(0, at) + base.substr(at + number.size());
          const bool two_ways = whole != "0" && (decimals == "000" || mark == ',');
          // A point writer's own points never decide "10.000": many who
          // write "0.5" write "10.000" for ten thousand.
          const bool deciding_mark = shows_decimal_mark(others, mark) && !(mark == '.' && decimals == "000");
          const JsonValue out = qd::ask_answer(model, asked);
          const bool as_documented = answers_as(out, key, documented);
          ++variants;
          if (!two_ways || deciding_mark) {
            ++decided;
            if (!as_documented) failures += asked + "\n  -> " + qd::json_write(out).substr(0, 300) + "\n";
          } else if (text_of(out.find("outcome")) == qd::kOutcomeSolved && !as_documented) {
            failures += asked + " (reads two ways)\n  -> " + qd::json_write(out).substr(0, 300) + "\n";
          } else if (!as_documented) {
            ++refused;
          }
        }
      }
    }
  }
  EXPECT_GT(variants, 200u);
  EXPECT_GT(decided, variants / 3);
  EXPECT_GT(refused, 10u) << "numbers that read two ways with nothing to decide are refused";
  EXPECT_TRUE(failures.empty()) << failures;
}

// Each documented question and check, one of its decimal numbers rewritten
// with a decimal comma, as a person on a comma computer writes it, in
// running words or after "=": before one or two digits the comma is the
// decimal mark whatever else the question writes ("8,4 cm" beside "0.5"),
// and the question answers as documented. Before three digits ("74,551")
// it reads as the question's other numbers decide, or, where nothing
// decides, the question is not solved and quotes the number whole.
TEST(AskAnswerPack, EachDecimalRewrittenWithACommaReadsAsTheWritingDecides) {
  const qd::Model& model = cmb::bio_model();
  // A decimal of its own: not inside a list's brackets, not a name's
  // digits ("pET3.2"), not written onto an exponent or a letter.
  const std::regex decimal(R"((^|[^\w.,\[])(\d+)\.(\d+)(?![\w.,]))");
  size_t rewritten = 0, three = 0;
  std::string failures;
  // A number that reads two ways elsewhere in the question ("m = 4.100 g")
  // is decided by the rewritten comma too: such questions read otherwise.
  const std::regex two_ways_elsewhere(R"((^|[^\w.,])[1-9]\d{0,2}\.\d{3}(?![\d.,]))");
  const auto each_question = [&](const std::string& key, const std::string& q, const JsonValue& inputs) {
    if (key.empty() || q.find('[') != std::string::npos) return;
    qd::InputItems items;
    for (const auto& m : inputs.as_object()->members) items.push_back({m.name, qd::input_value_from_json(m.value)});
    const qd::Answer documented = qd::solve(model, key, items, std::nullopt);
    if (documented.outcome != qd::kOutcomeSolved) return;
    for (auto it = std::sregex_iterator(q.begin(), q.end(), decimal); it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      const std::string decimals = m[3].str();
      if (decimals.size() > 3) continue;
      const size_t at = static_cast<size_t>(m.position(2));
      const std::string number = m[2].str() + "." + decimals;
      const std::string with_comma = m[2].str() + "," + decimals;
      const std::string asked = q.substr(0, at) + with_comma + q.substr(at + number.size());
      const std::string others = q.substr(0, at) + q.substr(at + number.size());
      if (std::regex_search(others, two_ways_elsewhere)) continue;
      const JsonValue out = qd::ask_answer(model, asked);
      ++rewritten;
      const bool as_documented = answers_as(out, key, documented);
      const bool two_ways = decimals.size() == 3 && m[2].str() != "0" && m[2].str().size() <= 3;
      if (!two_ways) {
        if (!as_documented) failures += asked + "\n  -> " + qd::json_write(out).substr(0, 400) + "\n";
        continue;
      }
      ++three;
      if (as_documented) continue;
      // The thousands reading, where the question's other numbers show
      // decimal points; else not solved, the number quoted whole.
      const bool solved = text_of(out.find("outcome")) == qd::kOutcomeSolved;
      if (solved && shows_decimal_mark(others, '.')) continue;
      const std::string said = qd::json_write(out);
      if (!solved && said.find(with_comma) != std::string::npos) continue;
      failures += asked + " (reads two ways)\n  -> " + said.substr(0, 400) + "\n";
    }
  };
  for (const JsonValue& form : model.forms) {
    const JsonValue* inputs = form.find("inputs");
    if (inputs != nullptr && inputs->as_object() != nullptr)
      each_question(text_of(form.find("key")), text_of(form.find("q")), *inputs);
    const JsonValue* list = form.find("checks");
    if (list == nullptr || !list->is_array()) continue;
    for (const JsonValue& check : *list->as_array()) {
      const JsonValue* check_inputs = check.find("inputs");
      if (check_inputs != nullptr && check_inputs->as_object() != nullptr)
        each_question(text_of(form.find("key")), text_of(check.find("q")), *check_inputs);
    }
  }
  EXPECT_GT(rewritten, 400u);
  EXPECT_GT(three, 10u);
  EXPECT_TRUE(failures.empty()) << failures;
}

// Names never stop an answer: a phrase that holds only names and their
// digits (a plasmid, a chemical name's locants, a version, a time of day, a
// figure, a vial, a date, a cell line, an enzyme, a buffer), written into a
// documented question as its own sentence, right after its last value,
// after a comma or in a parenthesis, stops it no more often than " Thanks."
// does, and changes no value it reads.
TEST(AskAnswerPack, APhraseOfNamesStopsNoAnswerAndChangesNoValue) {
  const qd::Model& model = cmb::bio_model();
  const std::vector<std::string> names = {
      "pET3.2", "1,3-bisphosphoglycerate", "rev. 4.1", "at 9.45 am", "see Fig. 2", "Vial 4",
      "run on 5 June", "in HEK293T cells", "using Pfu polymerase", "in 1x TAE", "wells 2,3 and 6",
      "batch 2024-03-07", "per SOP v1.3", "started 08:15", "with 0.1% Tween-20", "in 0.5x TBE", "in K562 cells",
      "per protocol v2", "lot 4471", "clone #4", "in 10% FBS", "at 14:30", "in HeLa cells", "cut with EcoRI",
      "in Tris-HCl pH 8.0", "see section 2.3", "on 12 May 2025", "from plate 3, wells 4,5 and 9", "Cy5.5-labelled",
      "2,4-dinitrophenol", "rotor TLA-100.3", "Tween 20 added", "kit v3.1", "CHO-K1 cells", "(replicate 2 of 3)",
      "in 96-well plate 2", "in DMEM + 10% FBS", "(ATCC CRL-1573)", "in BL21(DE3) cells", "at 2 pm", "in LB medium",
      "in MCF-7 cells", "in SH-SY5Y cells", "week 2 samples", "day 12 of the screen",
  };
  // An odd count of names, so that the turn of places below gives each
  // name every place over the questions.
  ASSERT_EQ(names.size() % 2, 1u);
  size_t tried = 0;
  std::string failures;
  size_t n = 0;
  for (const JsonValue& form : model.forms) {
    const std::string key = text_of(form.find("key"));
    const std::string q = text_of(form.find("q"));
    const JsonValue* inputs = form.find("inputs");
    if (key.empty() || inputs == nullptr || inputs->as_object() == nullptr) continue;
    qd::InputItems items;
    for (const auto& m : inputs->as_object()->members) items.push_back({m.name, qd::input_value_from_json(m.value)});
    const qd::Answer documented = qd::solve(model, key, items, std::nullopt);
    if (documented.outcome != qd::kOutcomeSolved) continue;
    const std::string body = q.ends_with(".") || q.ends_with("?") ? q.substr(0, q.size() - 1) : q;
    const std::string end = q.ends_with("?") ? "?" : ".";
    const bool thanks_answers = answers_as(qd::ask_answer(model, body + end + " Thanks."), key, documented);
    for (const std::string& name : names) {
      // Its own sentence, right after the last value, after a comma, or in
      // a parenthesis after the last clause: in turn, so that each name
      // meets every place over the questions.
      const std::string asked = n % 4 == 0   ? body + end + " " + name + "."
                                : n % 4 == 1 ? body + " " + name + end
                                : n % 4 == 2 ? body + ", " + name + end
                                             : body + " (" + name + ")" + end;
      ++n;
      const JsonValue out = qd::ask_answer(model, asked);
      ++tried;
      const bool solved = text_of(out.find("outcome")) == qd::kOutcomeSolved;
      const bool as_documented = answers_as(out, key, documented);
      if ((thanks_answers && !as_documented) || (solved && !as_documented))
        failures += asked + "\n  -> " + qd::json_write(out).substr(0, 300) + "\n";
    }
  }
  EXPECT_GT(tried, 1000u);
  EXPECT_TRUE(failures.empty()) << failures;
}

// The pairs "name = value" after a documented question's title, split at the
// commas outside brackets; empty when the question is not of that shape or a
// value is not a number or a list.
std::vector<std::string> named_pairs(const std::string& rest) {
  std::vector<std::string> pairs;
  int depth = 0;
  size_t from = 0;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && (rest[i] == '[' || rest[i] == '(')) ++depth;
    if (i < rest.size() && (rest[i] == ']' || rest[i] == ')')) --depth;
    if (i == rest.size() || (depth == 0 && rest.compare(i, 2, ", ") == 0)) {
      pairs.push_back(rest.substr(from, i - from));
      from = i + 2;
    }
  }
  for (const std::string& p : pairs) {
    const size_t eq = p.find(" = ");
    if (eq == std::string::npos || eq == 0 || p.find(' ') < eq || eq + 3 >= p.size()) return {};
    const char c = p[eq + 3];
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '[' || c == '(')) return {};
  }
  return pairs.size() >= 2 ? pairs : std::vector<std::string>{};
}

// A documented question that states every input as "name = value" after its
// title states the same in any order of its pairs, and with the "=" left
// out: it is answered with the documented inputs.
TEST(AskAnswerPack, NamedPairsInAnyOrderAreAnsweredAsDocumented) {
  const qd::Model& model = cmb::bio_model();
  size_t asked = 0;
  std::string failures;
  for (const JsonValue& form : model.forms) {
    if (text_of(form.find("outcome")) != qd::kOutcomeSolved) continue;
    const std::string q = text_of(form.find("q"));
    const size_t colon = q.find(": ");
    if (colon == std::string::npos) continue;
    std::vector<std::string> pairs = named_pairs(q.substr(colon + 2));
    if (pairs.empty()) continue;
    std::reverse(pairs.begin(), pairs.end());
    std::string swapped = q.substr(0, colon + 2), unmarked = swapped;
    for (size_t i = 0; i < pairs.size(); ++i) {
      const std::string sep = i == 0 ? "" : ", ";
      std::string bare = pairs[i];
      bare.replace(bare.find(" = "), 3, " ");
      swapped += sep + pairs[i];
      unmarked += sep + bare;
    }
    const JsonValue* documented = form.find("inputs");
    for (const std::string& variant : {swapped, unmarked}) {
      ++asked;
      const JsonValue out = qd::ask_answer(model, variant);
      const JsonValue* read = out.find("inputs");
      bool same = text_of(out.find("outcome")) == qd::kOutcomeSolved &&
                  text_of(out.find("capability")) == text_of(form.find("key")) && read && read->as_object() &&
                  read->as_object()->size() == documented->as_object()->size();
      for (size_t i = 0; same && i < documented->as_object()->size(); ++i) {
        const auto& want = documented->as_object()->members[i];
        const JsonValue* got = read->find(want.name);
        same = got != nullptr && same_input(want.value, *got);
      }
      if (!same)
        failures += variant + "\n  -> " + text_of(out.find("outcome")) + " " + text_of(out.find("message")) + "\n";
    }
  }
  EXPECT_GT(asked, 100u);
  EXPECT_EQ(failures, "");
}

// A documented question with other numbers in its value positions, written
// more loosely, reads through its form and asks for the output it names.
TEST(AskAnswerPack, OtherValuesInADocumentedWording) {
  const JsonValue out = qd::ask_answer(
      cmb::bio_model(), "what is relative centrifugal force: rpm=4000 rpm, r=12 cm?");
  EXPECT_EQ(text_of(out.find("capability")), "cmb_centrifuge_rcf");
  EXPECT_EQ(text_of(out.find("reading")), "form");
  EXPECT_EQ(text_of(out.find("outcome")), "SOLVED");
  EXPECT_EQ(qd::json_write(*out.find("inputs")), R"({"rpm":"4000 rpm","r":"12 cm"})");
  EXPECT_EQ(text_of(out.find("target")), "RCF");
  EXPECT_TRUE(out.find("request")->find("target")->is_null());
}

}}  // namespace

namespace { namespace QD_UNITY_ID {

// Questions that match no documented question, read against the
// capabilities of the pack.
TEST(AskAnswerPack, QuestionsReadAgainstTheCapabilities) {
  const qd::Model& model = cmb::bio_model();
  const JsonValue out = qd::ask_answer(model, "Relative centrifugal force with r = 10 cm, rpm = 5000 rpm");
  EXPECT_EQ(text_of(out.find("capability")), "cmb_centrifuge_rcf");
  EXPECT_EQ(text_of(out.find("reading")), "reader");
  EXPECT_EQ(qd::json_write(*out.find("inputs")), R"({"rpm":"5000 rpm","r":"10 cm"})");
  EXPECT_EQ(text_of(out.find("outcome")), "SOLVED");
  const qd::Answer direct =
      qd::solve(model, "cmb_centrifuge_rcf",
                qd::InputItems{{"rpm", qd::InputValue::from_text("5000 rpm")},
                               {"r", qd::InputValue::from_text("10 cm")}},
                std::nullopt);
  ASSERT_NE(out.find("answer"), nullptr);
  EXPECT_EQ(qd::json_write(*out.find("answer")), qd::json_write(qd::answer_to_json(direct)));

  const JsonValue needs = qd::ask_answer(model, "Relative centrifugal force: r = 12 cm");
  EXPECT_EQ(text_of(needs.find("outcome")), "NEEDS_INPUT");
  EXPECT_EQ(qd::json_write(*needs.find("needs")), R"(["rpm"])");
  EXPECT_EQ(text_of(needs.find("message")),
            "This looks like Relative centrifugal force from rotor speed, but the question could "
            "not be read completely (it needs: rpm). Check the inputs and solve it from the form.");

  for (const auto& [tail, word] : std::vector<std::pair<std::string, std::string>>{
           {" without braking", "without"}, {" anti-clockwise", "clockwise"}}) {
    const JsonValue turned = qd::ask_answer(
        model, "Relative centrifugal force with r = 10 cm, rpm = 5000 rpm" + tail);
    EXPECT_EQ(text_of(turned.find("outcome")), "NEEDS_INPUT") << tail;
    EXPECT_NE(text_of(turned.find("message"))
                  .find("the word '" + word + "' changes the meaning in a way this reader does not read"),
              std::string::npos)
        << text_of(turned.find("message"));
  }
}

// The Answer kept for a caller that shows it without solving again is the
// outcome's own: kept exactly when the outcome is SOLVED, written as its
// "answer", keyed by its "request"; the outcome object is the same either way.
TEST(AskAnswerPack, TheKeptAnswerIsTheOutcomesOwn) {
  const qd::Model& model = cmb::bio_model();
  std::vector<std::string> questions;
  for (const JsonValue& form : model.forms) questions.push_back(text_of(form.find("q")));
  for (const qd::Procedure& p : model.procedures) questions.insert(questions.end(), p.questions.begin(), p.questions.end());
  questions.push_back("C1V1 dilution: C1 = 1000 mM, C2 = 50 mM");  // needs V2
  questions.push_back("What is the airspeed of an unladen swallow?");
  size_t kept = 0;
  for (const std::string& q : questions) {
    SCOPED_TRACE(q);
    std::optional<qd::AskSolved> solved;
    const JsonValue out = qd::ask_answer(model, q, solved);
    EXPECT_EQ(qd::json_write(out), qd::json_write(qd::ask_answer(model, q)));
    const bool answered = text_of(out.find("outcome")) == qd::kOutcomeSolved;
    ASSERT_EQ(solved.has_value(), answered);
    if (!solved) continue;
    ++kept;
    ASSERT_NE(out.find("answer"), nullptr);
    ASSERT_NE(out.find("request"), nullptr);
    EXPECT_EQ(qd::json_write(qd::answer_to_json(solved->last.answer)), qd::json_write(*out.find("answer")));
    EXPECT_TRUE(solved->last.key == qd::request_cache_key(*out.find("request")));
    EXPECT_GE(solved->elapsed_ms, 0.0);
  }
  EXPECT_GT(kept, 150u);
}

}}  // namespace
