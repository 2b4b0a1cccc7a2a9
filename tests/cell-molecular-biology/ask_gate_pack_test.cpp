// A question is answered only when its reading explains every word and every
// number of it: a word that names a neighbouring capability the question's
// values also fit ("depletion", "Donnan", "competitive"), a kind of molecule
// the capability does not measure ("primer" to a protein assay), or a number
// that is no input's value, no name, date, clock time, wavelength, kept
// temperature, tolerance or withdrawn value, stops the answer and is named as
// typed; names, lab nouns, tolerances and corrections change nothing.
//
// The table data/gate_sentences.txt holds lab sentences of six families of
// neighbouring capabilities with what each must come to (its head tells how
// a row is written; its values come from the capabilities' formulas, checked
// by data/gate_values.py, never from a run of the reader). The properties
// below insert one thing into each documented question that solves. The
// file asks about 1000 questions in all (about a second in the normal build).
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_model.h"
#include "ask/ask_read.h"
#include "embedded.h"
#include "json/json.h"
#include "lib.h"
#include "pack/pack.h"
#include "pack/value_words.h"
#include "text/tokens.h"
#include "text/unicode_text.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

using qd::JsonValue;
using qd::test::answer_text;
using qd::test::answer_value;

const std::filesystem::path kSentences =
    std::filesystem::path(QD_TESTS_DIR) / "cell-molecular-biology" / "data" / "gate_sentences.txt";

struct OutputValue {
  std::string name;
  double value = 0.0;
};

struct GateRow {
  int line = 0;
  std::string family;
  std::string question;
  bool solved = false;
  std::string key;                  // SOLVED: the capability that answers
  std::vector<OutputValue> values;  // SOLVED: outputs and their values
  std::optional<std::string> names; // not SOLVED: the text the message names
  std::vector<std::string> offers;  // not SOLVED: keys offered
};

std::string trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

std::optional<double> number_read(std::string_view text) {
  const std::string t = trimmed(text);
  double x = 0.0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), x);
  if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
  return x;
}

// "SOLVED KEY OUT = V, OUT = V"
bool read_solved(std::string_view rest, GateRow& row) {
  std::istringstream in{std::string(rest)};
  in >> row.key;
  std::string pairs;
  std::getline(in, pairs);
  if (row.key.empty() || trimmed(pairs).empty()) return false;
  std::istringstream list(pairs);
  std::string pair;
  while (std::getline(list, pair, ',')) {
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = trimmed(pair.substr(0, eq));
    const std::optional<double> value = number_read(pair.substr(eq + 1));
    if (name.empty() || name.find(' ') != std::string::npos || !value) return false;
    row.values.push_back({name, *value});
  }
  return !row.values.empty();
}

// "not SOLVED [names "TEXT"] [offers KEY ...]"
bool read_not_solved(std::string_view rest, GateRow& row) {
  std::string s = trimmed(rest);
  if (s.starts_with("names \"")) {
    const size_t close = s.find('"', 7);
    if (close == std::string::npos || close == 7) return false;
    row.names = s.substr(7, close - 7);
    s = trimmed(std::string_view(s).substr(close + 1));
  }
  if (s.empty()) return true;
  std::istringstream in(s);
  std::string word;
  in >> word;
  if (word != "offers") return false;
  while (in >> word) row.offers.push_back(word);
  return !row.offers.empty();
}

// The rows of the table; a line that does not read is returned in `bad`.
std::vector<GateRow> read_sentences(std::string& bad) {
  std::vector<GateRow> rows;
  std::ifstream in(kSentences);
  if (!in.good()) {
    bad += "cannot open " + kSentences.string() + "\n";
    return rows;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string t = trimmed(line);
    if (t.empty() || t.front() == '#') continue;
    const size_t note = line.find(" #");
    const std::string body = note == std::string::npos ? line : line.substr(0, note);
    const size_t bar1 = body.find('|');
    const size_t bar2 = bar1 == std::string::npos ? bar1 : body.find('|', bar1 + 1);
    GateRow row;
    row.line = number;
    bool ok = bar2 != std::string::npos && body.find('|', bar2 + 1) == std::string::npos;
    if (ok) {
      row.family = trimmed(body.substr(0, bar1));
      row.question = trimmed(body.substr(bar1 + 1, bar2 - bar1 - 1));
      const std::string expected = trimmed(body.substr(bar2 + 1));
      if (expected.starts_with("SOLVED ")) {
        row.solved = true;
        ok = read_solved(std::string_view(expected).substr(7), row);
      } else if (expected.starts_with("not SOLVED")) {
        ok = read_not_solved(std::string_view(expected).substr(10), row);
      } else {
        ok = false;
      }
      ok = ok && !row.family.empty() && !row.question.empty();
    }
    if (!ok) {
      bad += "line " + std::to_string(number) + " does not read: " + line + "\n";
      continue;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The outcome, its capability and the start of its message, for a failure.
std::string outcome_gist(const JsonValue& out) {
  return answer_text(out.find("outcome")) + " " + answer_text(out.find("capability")) + ": " +
         answer_text(out.find("message")).substr(0, 240);
}

bool offers_key(const JsonValue& out, const std::string& key) {
  if (answer_text(out.find("capability")) == key) return true;
  const JsonValue* list = out.find("alternatives");
  if (list == nullptr || !list->is_array()) return false;
  for (const JsonValue& a : *list->as_array())
    if (answer_text(a.find("capability")) == key) return true;
  return false;
}

bool close_to(double got, double want, double relative) {
  if (want == 0.0) return std::fabs(got) <= relative;
  return std::fabs(got - want) <= relative * std::fabs(want);
}

// A sign or a unit's slash quoted as if the question asked about it.
std::optional<std::string> names_a_sign(const std::string& message) {
  for (const char* sign : {"'/'", "'+'", "'*'", "'|'", "\"/\"", "\"+\""})
    if (message.find(sign) != std::string::npos) return std::string(sign);
  return std::nullopt;
}

// Why the outcome is not what the row expects; nothing when it is.
std::optional<std::string> row_mismatch(const qd::Model& model, const GateRow& row, const JsonValue& out) {
  const bool solved = answer_text(out.find("outcome")) == qd::kOutcomeSolved;
  const std::string capability = answer_text(out.find("capability"));
  const std::string message = answer_text(out.find("message"));
  if (row.solved) {
    const qd::Procedure* p = qd::model_find_procedure(model, row.key);
    if (p == nullptr) return "the table names no capability " + row.key;
    for (const OutputValue& v : row.values)
      if (std::none_of(p->outputs.begin(), p->outputs.end(), [&](const qd::ProcOutput& o) { return o.symbol == v.name; }))
        return "the table names no output " + v.name + " of " + row.key;
    if (!solved) return "not solved";
    if (capability != row.key) return "solved by " + capability;
    for (const OutputValue& v : row.values) {
      const std::optional<double> got = answer_value(out, v.name);
      if (!got) return "no value of " + v.name;
      if (!close_to(*got, v.value, 1e-6)) {
        std::ostringstream said;
        said.precision(12);
        said << v.name << " = " << *got << ", meant " << v.value;
        return said.str();
      }
    }
    return std::nullopt;
  }
  for (const std::string& key : row.offers)
    if (qd::model_find_procedure(model, key) == nullptr) return "the table names no capability " + key;
  if (solved) return "solved by " + capability;
  if (row.names && message.find(*row.names) == std::string::npos) return "the message does not name \"" + *row.names + "\"";
  for (const std::string& key : row.offers)
    if (!offers_key(out, key)) return "does not offer " + key;
  if (const std::optional<std::string> sign = names_a_sign(message)) return "the message names the sign " + *sign;
  return std::nullopt;
}

TEST(AskGateSentences, EachSentenceIsAnsweredOrStoppedAsItMeans) {
  const qd::Model& model = cmb::bio_model();
  std::string failures;
  const std::vector<GateRow> rows = read_sentences(failures);
  std::map<std::string, size_t> per_family;
  size_t failing = 0;
  for (const GateRow& row : rows) {
    ++per_family[row.family];
    const JsonValue out = qd::ask_answer(model, row.question);
    const std::optional<std::string> why = row_mismatch(model, row, out);
    if (!why) continue;
    ++failing;
    failures += "line " + std::to_string(row.line) + " [" + row.family + "] " + row.question + "\n  " + *why +
                "\n  " + outcome_gist(out) + "\n  -> " + qd::json_write(out).substr(0, 300) + "\n";
  }
  // Six families, each with questions of every shape.
  EXPECT_EQ(per_family.size(), 6u);
  for (const auto& [family, count] : per_family) EXPECT_GE(count, 10u) << family;
  EXPECT_TRUE(failures.empty()) << failing << " of " << rows.size() << " rows fail:\n" << failures;
}

// --- properties over the documented questions ---------------------------------------

struct Documented {
  std::string q;
  std::string key;
  const JsonValue* inputs = nullptr;
};

// The documented questions that solve, in pack order.
std::vector<Documented> documented_solved(const qd::Model& model) {
  std::vector<Documented> out;
  for (const JsonValue& form : model.forms) {
    if (answer_text(form.find("outcome")) != qd::kOutcomeSolved) continue;
    const JsonValue* inputs = form.find("inputs");
    if (inputs == nullptr || inputs->as_object() == nullptr) continue;
    out.push_back({answer_text(form.find("q")), answer_text(form.find("key")), inputs});
  }
  return out;
}

// The question with `words` written into its title (before its first
// colon; at its start where it has none).
std::string into_title(const std::string& q, const std::string& words) {
  const size_t colon = q.find(':');
  if (colon == std::string::npos) return words + " " + q;
  return q.substr(0, colon) + " " + words + q.substr(colon);
}

// The question's body and its end mark ("." where it has none).
std::pair<std::string, std::string> body_and_end(const std::string& q) {
  if (q.ends_with("?") || q.ends_with(".")) return {q.substr(0, q.size() - 1), q.substr(q.size() - 1)};
  return {q, "."};
}

std::set<std::string> words_of(std::string_view text) {
  const std::vector<std::string> w = qd::ask_normalized_words(text);
  return {w.begin(), w.end()};
}

// Every word a capability's own texts hold: its title, topic, keywords,
// purpose, the meanings and choices of its inputs, the meanings of its
// outputs and its documented questions. A word of these never stops its
// answer.
std::set<std::string> own_words(const qd::Procedure& p, const JsonValue& index_caps) {
  std::string all = p.name + " " + p.topic;
  for (const std::string& k : p.keywords) all += " " + k;
  if (const JsonValue* cap = index_caps.find(p.key)) all += " " + answer_text(cap->find("purpose"));
  for (const qd::ProcInput& in : p.inputs) {
    all += " " + in.symbol + " " + in.meaning;
    for (const std::string& c : in.choices) all += " " + c;
  }
  for (const qd::ProcOutput& o : p.outputs) all += " " + o.symbol + " " + o.meaning;
  for (const std::string& q : p.questions) all += " " + q;
  return words_of(all);
}

const JsonValue& index_caps() {
  static const JsonValue caps = [] {
    qd::JsonParseResult parsed = qd::json_parse(kModelIndexJson);
    if (!parsed.ok()) return JsonValue();
    const JsonValue* c = parsed->find("caps");
    return c != nullptr ? *c : JsonValue();
  }();
  return caps;
}

// A word the lexicon knows as something a question may say beside its
// values (a reagent, a vessel, a cell line, a name's head, ...), or one of
// the lab nouns that never stop an answer.
bool neutral_word(const std::string& w) {
  static const std::set<std::string> kLabNouns = {"sample", "stock", "prep", "culture", "buffer", "tube", "batch"};
  // The classes of what is said beside a value come before the parts words
  // play in a sentence (stop words, question words, ...), which say nothing
  // beside a value.
  const qd::WordClasses classes = qd::value_words_classes(w, w);
  bool beside_a_value = false;
  for (int c = 0; c < static_cast<int>(qd::WordClass::stop); ++c)
    beside_a_value = beside_a_value || classes.has(static_cast<qd::WordClass>(c));
  return kLabNouns.contains(w) || beside_a_value || qd::value_words_number(w).has_value();
}

std::vector<std::string> split_at_hyphens(std::string_view text) {
  std::vector<std::string> pieces;
  for (size_t from = 0;;) {
    const size_t dash = text.find('-', from);
    pieces.emplace_back(text.substr(from, dash == std::string_view::npos ? dash : dash - from));
    if (dash == std::string_view::npos) return pieces;
    from = dash + 1;
  }
}

// (a) A word of a rival capability's title that at most two titles hold,
// written into a documented question's title, never lets the question's own
// capability answer it. A rival is another capability with an input of the
// same symbol, kind and type as one the question states (a list input takes
// no single value) whose own reading of the question places a value: it
// takes the question's values. Its title words that the
// question's capability holds in any of its own texts, that the question
// already says, or that the lexicon knows as neutral, are left out. One
// word per documented question, the rival words taken in turn: about 190
// asks.
TEST(AskGateProperties, ARivalsTitleWordStopsTheNeighboursAnswer) {
  const qd::Model& model = cmb::bio_model();
  ASSERT_TRUE(index_caps().is_object()) << "the model index has no capabilities";
  std::map<std::string, size_t> title_count;
  std::map<std::string, std::set<std::string>> title_words;
  // A capability's titles: its name and the openings of its documented
  // questions ("Buffer preparation:"), the words before their first colon;
  // a compound whole ("half-life"), with the names it joins, written with a
  // capital ("Cheng-Prusoff": "cheng", "prusoff").
  const auto title_of = [](std::string_view text) {
    std::set<std::string> words;
    for (const qd::QuestionToken& t : qd::ask_tokenize(text)) {
      if (t.kind != qd::TokenKind::word || qd::ask_is_stop_word(t.lower)) continue;
      words.insert(qd::ask_normalize_word(qd::ask_without_apostrophes(t.lower)));
      if (t.text.find('-') == std::string::npos) continue;
      for (const std::string& piece : split_at_hyphens(t.text))
        if (!piece.empty() && piece[0] >= 'A' && piece[0] <= 'Z') words.insert(qd::ask_normalize_word(qd::text_lower(piece)));
    }
    return words;
  };
  for (const qd::Procedure& p : model.procedures) {
    title_words[p.key] = title_of(p.name);
    for (const std::vector<std::string>* texts : {&p.templates, &p.questions})
      for (const std::string& q : *texts)
        if (const size_t colon = q.find(':'); colon != std::string::npos)
          for (const std::string& w : title_of(q.substr(0, colon))) title_words[p.key].insert(w);
    for (const std::string& w : title_words[p.key]) ++title_count[w];
  }
  size_t asked = 0, n = 0;
  std::string failures;
  for (const Documented& d : documented_solved(model)) {
    const qd::Procedure* own = qd::model_find_procedure(model, d.key);
    ASSERT_NE(own, nullptr) << d.key;
    const std::set<std::string> mine = own_words(*own, index_caps());
    const std::set<std::string> said = words_of(d.q);
    std::set<std::string> candidates;
    for (const qd::Procedure& rival : model.procedures) {
      if (rival.key == own->key) continue;
      const bool shares = std::any_of(own->inputs.begin(), own->inputs.end(), [&](const qd::ProcInput& a) {
        return d.inputs->find(a.symbol) != nullptr &&
               std::any_of(rival.inputs.begin(), rival.inputs.end(), [&](const qd::ProcInput& b) {
                 return a.symbol == b.symbol && a.kind == b.kind && a.type == b.type;
               });
      });
      if (!shares) continue;
      const qd::Reading read = qd::ask_read_against_capability(model, *qd::ask_reader_model(model), rival,
                                                               qd::ask_tokenize(d.q), qd::ReadingContext{});
      if (read.values.empty()) continue;
      for (const std::string& w : title_words[rival.key]) {
        if (title_count[w] > 2 || w.size() < 3 || w.find('-') != std::string::npos) continue;
        // A word of the capability's own in another form ("centrifugal"
        // of "centrifuge": the same first seven letters) is its own too.
        const bool own_form = w.size() >= 7 && std::any_of(mine.begin(), mine.end(), [&](const std::string& m) {
          return m.starts_with(std::string_view(w).substr(0, 7));
        });
        if (mine.contains(w) || own_form || said.contains(w) || neutral_word(w)) continue;
        candidates.insert(w);
      }
    }
    if (candidates.empty()) continue;
    const std::string word = *std::next(candidates.begin(), static_cast<long>(n++ % candidates.size()));
    const std::string q = into_title(d.q, "(" + word + ")");
    const JsonValue out = qd::ask_answer(model, q);
    ++asked;
    if (answer_text(out.find("outcome")) == qd::kOutcomeSolved && answer_text(out.find("capability")) == d.key)
      failures += q + "\n  -> " + outcome_gist(out) + "\n";
  }
  EXPECT_GT(asked, 100u);
  EXPECT_TRUE(failures.empty()) << failures;
  RecordProperty("asked", static_cast<int>(asked));
}

// (b) A kind of molecule a capability does not measure, named in its
// documented question's title: a nucleic acid to a protein assay, a protein
// to a nucleic-acid one. Each word in each documented question of these
// capabilities: about 70 asks.
TEST(AskGateProperties, AMoleculeTheCapabilityDoesNotMeasureStopsItsAnswer) {
  const qd::Model& model = cmb::bio_model();
  const std::vector<std::string> nucleic = {"primer", "cDNA", "plasmid"};
  const std::vector<std::string> protein = {"BSA", "antibody", "lysozyme"};
  const auto words_for = [&](const std::string& key) -> const std::vector<std::string>* {
    if (key == "cmb_protein_concentration_a280" || key == "cmb_warburg_christian") return &nucleic;
    if (key == "cmb_nucleic_acid_a260" || key == "cmb_gc_content" || key.starts_with("cmb_oligo_") ||
        key.starts_with("cmb_tm_"))
      return &protein;
    return nullptr;
  };
  size_t asked = 0;
  std::set<std::string> reached;
  std::string failures;
  for (const Documented& d : documented_solved(model)) {
    const std::vector<std::string>* words = words_for(d.key);
    if (words == nullptr) continue;
    reached.insert(d.key);
    for (const std::string& word : *words) {
      const std::string q = into_title(d.q, "of the " + word);
      const JsonValue out = qd::ask_answer(model, q);
      ++asked;
      if (answer_text(out.find("outcome")) == qd::kOutcomeSolved && answer_text(out.find("capability")) == d.key)
        failures += q + "\n  -> " + outcome_gist(out) + "\n";
    }
  }
  // Both protein assays and the nucleic-acid ones: A260, the two oligo
  // capabilities, the four melting temperatures and the GC content.
  EXPECT_EQ(reached.size(), 10u);
  EXPECT_TRUE(failures.empty()) << failures;
  RecordProperty("asked", static_cast<int>(asked));
}

// (c) A number that no role explains, after the last value: ", 17" or
// "and 42 more", in turn. A question whose capability has an input left
// unstated that a bare number could fill (a plain number, a count, a list
// or a quantity) is passed over: there the number may be that input's.
// About 210 asks.
TEST(AskGateProperties, ANumberNoRoleExplainsStopsTheAnswer) {
  const qd::Model& model = cmb::bio_model();
  size_t asked = 0, n = 0;
  std::string failures;
  for (const Documented& d : documented_solved(model)) {
    const qd::Procedure* p = qd::model_find_procedure(model, d.key);
    ASSERT_NE(p, nullptr) << d.key;
    const bool open_input = std::any_of(p->inputs.begin(), p->inputs.end(), [&](const qd::ProcInput& in) {
      return d.inputs->find(in.symbol) == nullptr &&
             (in.type == qd::InputType::Number || in.type == qd::InputType::Integer ||
              in.type == qd::InputType::Vector);
    });
    if (open_input) continue;
    const auto [body, end] = body_and_end(d.q);
    const std::string q = body + (n++ % 2 == 0 ? ", 17" : " and 42 more") + end;
    const JsonValue out = qd::ask_answer(model, q);
    ++asked;
    if (answer_text(out.find("outcome")) == qd::kOutcomeSolved)
      failures += q + "\n  -> " + outcome_gist(out) + "\n";
  }
  EXPECT_GT(asked, 100u);
  EXPECT_TRUE(failures.empty()) << failures;
  RecordProperty("asked", static_cast<int>(asked));
}

bool same_values(const JsonValue& a, const JsonValue& b) {
  const JsonValue* va = a.find("answer") != nullptr ? a.find("answer")->find("values") : nullptr;
  const JsonValue* vb = b.find("answer") != nullptr ? b.find("answer")->find("values") : nullptr;
  if (va == nullptr || vb == nullptr || !va->is_array() || !vb->is_array()) return va == vb;
  if (va->as_array()->size() != vb->as_array()->size()) return false;
  for (size_t i = 0; i < va->as_array()->size(); ++i) {
    const qd::JsonArray* x = (*va->as_array())[i].as_array();
    const qd::JsonArray* y = (*vb->as_array())[i].as_array();
    if (x == nullptr || y == nullptr || x->size() < 2 || y->size() < 2) return false;
    if (qd::json_write((*x)[0]) != qd::json_write((*y)[0])) return false;
    const std::optional<double> gx = (*x)[1].finite_number();
    const std::optional<double> gy = (*y)[1].finite_number();
    if (gx && gy) {
      if (!close_to(*gx, *gy, 1e-9)) return false;
    } else if (qd::json_write((*x)[1]) != qd::json_write((*y)[1])) {
      return false;
    }
  }
  return true;
}

// (d) A lab noun, a reagent or a neutral phrase changes nothing: where the
// documented question with " Thanks." after it is answered (read word by
// word, as any changed wording is), the question with the phrase is answered
// by the same capability with the same values. One phrase per documented
// question, in turn: about 450 asks (with the baselines).
TEST(AskGateProperties, ALabNounOrANeutralPhraseChangesNoAnswer) {
  const qd::Model& model = cmb::bio_model();
  size_t compared = 0, n = 0;
  std::string failures;
  for (const Documented& d : documented_solved(model)) {
    const auto [body, end] = body_and_end(d.q);
    const JsonValue base = qd::ask_answer(model, body + end + " Thanks.");
    if (answer_text(base.find("outcome")) != qd::kOutcomeSolved) continue;
    std::string q;
    switch (n++ % 4) {
      case 0: q = "Sample 3 prep: " + d.q; break;
      case 1: q = into_title(d.q, "in PBS"); break;
      case 2: q = into_title(d.q, "from the morning culture"); break;
      default: q = body + " (stock kept on ice)" + end; break;
    }
    const JsonValue out = qd::ask_answer(model, q);
    ++compared;
    const bool solved = answer_text(out.find("outcome")) == qd::kOutcomeSolved;
    const bool same_capability = answer_text(out.find("capability")) == answer_text(base.find("capability"));
    if (!solved || !same_capability)
      failures += q + "\n  -> " + outcome_gist(out) + "\n";
    else if (!same_values(base, out))
      failures += q + "\n  -> other values: " + qd::json_write(*out.find("answer")).substr(0, 300) + "\n";
  }
  EXPECT_GT(compared, 150u);
  EXPECT_TRUE(failures.empty()) << failures;
  RecordProperty("compared", static_cast<int>(compared));
}

}  // namespace QD_UNITY_ID
}  // namespace
