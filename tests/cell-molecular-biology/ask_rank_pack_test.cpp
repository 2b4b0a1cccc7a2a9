// The reader model of this model's pack and searches over it: the entries
// and their phrases, word weights, input signatures, and the ranking of a
// few typed queries.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_model.h"
#include "ask/ask_rank.h"
#include "json/json.h"
#include "lib.h"
#include "../support/edit_distance.h"

namespace cmb {
namespace { namespace QD_UNITY_ID {

using qd::InputSignature;
using qd::JsonValue;
using qd::ReaderModel;

// The tests read this reference as it stands; one that needs a changed reader takes a copy first,
// as IndexesChangeNothing does.
const ReaderModel& pack_reader() { return *qd::ask_reader_model(bio_model()); }

// Builds n equal pairs, so repeated("number", "number", 2) is the signature of two plain numbers,
// in the form the reader's signature map uses as its key.
InputSignature repeated(const char* type, const char* kind, size_t n) {
  return InputSignature(n, {type, kind});
}

// A function that returns a value cannot use ASSERT, which returns void, so a text that fails to
// parse is recorded as a failure and the caller goes on with a default JsonValue.
JsonValue rank(std::string_view text, size_t limit = 20) {
  qd::JsonParseResult r = qd::json_parse(qd::ask_rank_capabilities(bio_model(), text, limit));
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? std::move(*r) : JsonValue();
}

// A number comes back as its written text, so comparing two scores through this compares their
// digits. The member must be a string or a number: anything else has no text to dereference.
std::string member(const JsonValue& hit, const char* name) {
  const JsonValue* m = hit.find(name);
  if (!m) return "<absent>";
  return m->as_string() ? *m->as_string() : *m->as_number_text();
}

TEST(AskPackReaderModel, OneEntryPerProcedureWithSevenPhrases) {
  const ReaderModel& rm = pack_reader();
  const auto& procedures = bio_model().procedures;
  // Entry i is checked against procedure i below, so the order must agree as well as the number,
  // and the sizes have to match before indexing.
  ASSERT_EQ(rm.entries.size(), procedures.size());
  for (size_t i = 0; i < rm.entries.size(); ++i) {
    SCOPED_TRACE(procedures[i].key);
    EXPECT_EQ(rm.entries[i].key, procedures[i].key);
    EXPECT_EQ(rm.entries[i].kind, "procedure");
    ASSERT_EQ(rm.entries[i].phrases.size(), 7u);
    EXPECT_TRUE(rm.entries[i].phrases[2].words.empty());  // no procedure has keywords
  }
}

TEST(AskPackReaderModel, WordWeights) {
  const ReaderModel& rm = pack_reader();
  // In every key: ln 2.
  EXPECT_EQ(rm.idf.at("cmb"), 0.693147182f);
  // A word of one entry weighs ln(entries + 1), the most any word weighs
  // here (ask_idf's own values are pinned in ask_model_test).
  float most = 0.0f;
  // The largest weight must equal that of a word held by one entry, so this fails if a word weighs
  // more and also if every word is shared. Both weights tested here fit ln(1 + entries / holders):
  // ln 2 where all hold the word, ln(entries + 1) where one does.
  for (const auto& [word, w] : rm.idf) most = std::max(most, w);
  EXPECT_EQ(most, qd::ask_idf(static_cast<float>(rm.entries.size()), 1.0f));
}

TEST(AskPackReaderModel, SignaturesAndSymbols) {
  const ReaderModel& rm = pack_reader();
  // The closing pair ("*", "all") keeps this signature apart from that of four plain numbers.
  // cmb_absorbance_ratios must be found under this one and under the one of two numbers.
  InputSignature all_four = repeated("number", "number", 4);
  all_four.emplace_back("*", "all");
  ASSERT_TRUE(rm.signatures.contains(repeated("number", "number", 2)));
  ASSERT_TRUE(rm.signatures.contains(all_four));
  const auto& two = rm.signatures.at(repeated("number", "number", 2));
  EXPECT_NE(std::find(two.begin(), two.end(), "cmb_absorbance_ratios"), two.end());
  const auto& four = rm.signatures.at(all_four);
  EXPECT_NE(std::find(four.begin(), four.end(), "cmb_absorbance_ratios"), four.end());

  // The procedures with two required number vectors, in pack order.
  EXPECT_EQ(rm.signatures.at(repeated("vector", "number", 2)),
            (std::vector<std::string>{"cmb_growth_rate_fit", "cmb_michaelis_menten_nonlinear_fit",
                                      "cmb_lineweaver_burk_fit", "cmb_scatchard_fit", "cmb_mrna_half_life_fit",
                                      "cmb_qpcr_standard_curve", "cmb_ionic_strength"}));
  // Only the count is pinned here, while the list above is pinned by name and order. A procedure
  // added to the pack with either signature changes what these lines must expect.
  EXPECT_EQ(rm.signatures.at(repeated("text", "number", 1)).size(), 6u);

  // Symbols are held in lower case, so a symbol as typed has to be lowered before it is looked up:
  // "a260" is found and "A260" is not.
  for (const char* s : {"a260", "km", "ct_ref_control"}) EXPECT_TRUE(rm.symbols.contains(s)) << s;
  EXPECT_FALSE(rm.symbols.contains("A260"));
}

TEST(AskPackRank, TypedQueries) {
  // The key typed with blanks gets 10 more than the same words spaced
  // otherwise.
  const JsonValue key = rank("cmb centrifuge rcf");
  const JsonValue spaced = rank("cmb  centrifuge rcf");
  ASSERT_FALSE(key.as_array()->empty());
  EXPECT_EQ(member(key.as_array()->front(), "key"), "cmb_centrifuge_rcf");
  // Both start at -1, so a capability missing from both lists gives a difference of 0 and fails
  // the check for 10.
  double with = -1, without = -1;
  for (const JsonValue& h : *key.as_array())
    if (member(h, "key") == "cmb_centrifuge_rcf") with = std::stod(member(h, "score"));
  for (const JsonValue& h : *spaced.as_array())
    if (member(h, "key") == "cmb_centrifuge_rcf") without = std::stod(member(h, "score"));
  EXPECT_NEAR(with - without, 10.0, 0.0015);

  // Misspelt twice: both centrifuge capabilities hold "centrifugal" in their
  // names and score alike; the key decides.
  const JsonValue misspelt = rank("centrifgual");
  ASSERT_GE(misspelt.as_array()->size(), 2u);
  const JsonValue& first = (*misspelt.as_array())[0];
  const JsonValue& second = (*misspelt.as_array())[1];
  EXPECT_EQ(member(first, "key"), "cmb_centrifuge_rcf");
  EXPECT_EQ(member(second, "key"), "cmb_centrifuge_rpm");
  EXPECT_EQ(member(first, "score"), member(second, "score"));

  // A query of nothing but "the" ranks nothing, and the result is still valid JSON: an empty
  // array, not an empty text.
  EXPECT_EQ(qd::ask_rank_capabilities(bio_model(), "the ", 20), "[]");
}

// The matching rule read plainly: the full edit distance of the first 40
// characters (ASCII here), nothing skipped early.
std::vector<std::pair<std::string, float>> plain_matches(const std::vector<std::string>& vocabulary,
                                                         const std::string& q, bool open) {
  std::vector<std::pair<std::string, float>> out;
  // The edits allowed grow with the query's length: one below 7 characters, two from 7 on. "buffr"
  // has 5, so "buffer", one insertion away, matches at 0.65.
  const size_t n = q.size(), d = n < 7 ? 1 : 2;
  const float p = open ? 0.85f : 0.7f;
  for (const std::string& v : vocabulary) {
    const bool longer_prefix = v.size() > n && v.compare(0, n, q) == 0;
    if (v == q) {
      out.emplace_back(v, 1.0f);
    } else if (n <= 1) {
    } else if (n <= 3) {
      // Two characters match a longer word only when open, three do either way, and a single
      // character matches nothing but itself. So "co" finds "concentration" only when open, at
      // 0.85, while "con" finds it closed too, at 0.7.
      if (longer_prefix && (n == 3 || open)) out.emplace_back(v, p);
    } else if (longer_prefix) {
      // The prefix is tried before the edit distance, so "rate" against "rates" scores 0.7 or 0.85
      // and not the 0.65 of one edit.
      out.emplace_back(v, p);
    } else {
      const size_t a = std::min<size_t>(n, 40), b = std::min<size_t>(v.size(), 40);
      // Two words whose lengths differ by more than d are more than d edits apart, so this test
      // drops no match.
      if ((a > b ? a - b : b - a) <= d) {
        const size_t e = qd::test::edit_distance(q.substr(0, 40), v.substr(0, 40));
        if (e <= d) out.emplace_back(v, e <= 1 ? 0.65f : 0.5f);
      }
    }
  }
  // Strongest first, then alphabetical. The order must be settled before the cut to 40, or the cut
  // could drop stronger words than it keeps.
  std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) {
    return x.second != y.second ? x.second > y.second : x.first < y.first;
  });
  if (out.size() > 40) out.resize(40);
  return out;
}

TEST(AskPackRank, VocabularyMatchesAgreeWithThePlainRule) {
  const ReaderModel& rm = pack_reader();
  // The plain rule counts bytes, which equal characters only in ASCII; any other word would make
  // its lengths and its cut at 40 mean something else.
  for (const std::string& v : rm.vocabulary) {
    ASSERT_TRUE(std::all_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) << v;
  }
  for (const char* q : {"centrifgual", "absorbence", "temperture", "dilutoin", "michaelsi", "kinetcs", "polymerse",
                        "osmotc", "ph", "dn", "rna", "buffr", "concentraton", "lineweaver-burk", "qpcr", "halflife",
                        "nerst", "fikc", "c", "co", "con", "conc", "growht", "rate", "ratio", "coeficient"}) {
    for (bool open : {false, true}) {
      std::vector<std::pair<std::string, float>> got;
      for (const qd::WordMatch& m : qd::ask_match_vocabulary(rm.vocabulary, q, open)) got.emplace_back(m.word, m.strength);
      EXPECT_EQ(got, plain_matches(rm.vocabulary, q, open)) << q << (open ? " (open)" : "");
    }
  }
}

// Scoring through each word's phrases, and snippets from each text's
// words, against every phrase and text read again.
TEST(AskPackRank, IndexesChangeNothing) {
  const ReaderModel& rm = pack_reader();
  // The copy keeps the entries and the vocabulary but loses both indexes, so its results come from
  // reading phrases and texts again.
  ReaderModel plain = rm;
  plain.places.clear();
  plain.text_words.clear();
  const std::vector<std::vector<std::pair<const char*, bool>>> queries = {
      {{"cmb", false}, {"centrifuge", false}, {"rcf", true}},
      {{"michaelis-menten", false}, {"michaelis", false}, {"menten", false}},
      {{"concentration", false}, {"dna", false}, {"absorbance", false}, {"ratio", true}},
      {{"growht", false}, {"rate", false}, {"fit", true}},
      {{"c", true}},
      {{"de", true}},
      {{"buffer", false}, {"ph", false}, {"pka", false}, {"acid", false}, {"base", false}, {"ratio", false},
       {"volume", false}, {"molarity", false}, {"ionic", false}, {"strength", false}, {"temperature", false},
       {"salt", true}},
  };
  for (const auto& query : queries) {
    std::vector<qd::MatchGroup> groups;
    // Both readers are given the same groups, one per query word, so a difference in the
    // candidates can come only from the scoring.
    for (const auto& [word, open] : query) groups.push_back(qd::ask_match_vocabulary(rm.vocabulary, word, open));
    SCOPED_TRACE(query.front().first);
    const std::vector<qd::RankedCandidate> got = qd::ask_capability_candidates(rm, groups);
    const std::vector<qd::RankedCandidate> want = qd::ask_capability_candidates(plain, groups);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].index, want[i].index) << i;
      // Comparing bits asks for the same rounding, so the indexed route must arrive at exactly the
      // same float. Plain equality would also let 0.0 pass for -0.0.
      EXPECT_EQ(std::bit_cast<uint32_t>(got[i].score), std::bit_cast<uint32_t>(want[i].score)) << i;
    }
  }
  // With the limit at the number of entries no hit is cut off, so the whole written result is
  // compared, down to the last one.
  const size_t all = rm.entries.size();
  for (const char* text : {"dna absorbance", "centrifgual", "buffer ph pka", "michaelis-menten fit", "c", "growth"}) {
    EXPECT_EQ(qd::ask_rank_with_model(rm, text, all), qd::ask_rank_with_model(plain, text, all)) << text;
  }
}

}}  // namespace
}  // namespace cmb
