// A result asked by its own symbol is asked. For every capability, its
// first documented question that the reader reads whole is asked again with
// each of its outputs named by the symbol alone, in the phrasings a user
// writes: a last short question, a "What is", the symbol after a word of the
// capability's name ("Wallace Tm"), and beside the main result ("Km and
// Vmax"). Read against that capability, each must take that output as its
// target and leave nothing in doubt. Nothing here is written by hand but the
// phrasings, so a new capability or output is covered once the pack has it.
// A few whole questions of the same shapes are answered end to end.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_asked_output.h"
#include "ask/ask_model.h"
#include "ask/ask_read.h"
#include "json/json.h"
#include "lib.h"
#include "text/tokens.h"
#include "text/unicode_text.h"

namespace { namespace QD_UNITY_ID {

std::string text_of(const qd::JsonValue* v) {
  return v != nullptr && v->as_string() != nullptr ? *v->as_string() : std::string();
}

bool complete(const qd::Reading& r) { return r.needs.empty() && r.doubts.empty() && r.unread == 0; }

std::string described(const qd::Reading& r) {
  std::string out = "target " + r.target.value_or("none") + ", unread " + std::to_string(r.unread);
  for (const std::string& n : r.needs) out += "; needs " + n;
  for (const std::string& d : r.doubts) out += "; " + d;
  return out;
}

// A word of the capability's name that is a plain word and says nothing of
// any one result: no symbol of them, no word of their meanings ("Wallace"
// of "Primer melting temperature by the Wallace rule").
std::string plain_name_word(const qd::Procedure& p) {
  std::set<std::string> results;
  for (const qd::ProcOutput& o : p.outputs) {
    results.insert(qd::text_lower(o.symbol));
    for (const qd::QuestionToken& t : qd::ask_tokenize(o.meaning)) results.insert(t.lower);
  }
  for (const qd::QuestionToken& t : qd::ask_tokenize(p.name)) {
    if (t.kind != qd::TokenKind::word || t.text.size() < 4 || results.contains(t.lower)) continue;
    bool plain = true;
    for (size_t i = 0; i < t.text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(t.text[i]);
      plain = plain && std::isalpha(c) != 0 && (i == 0 || std::islower(c) != 0);
    }
    if (plain) return t.text;
  }
  return "";
}

struct Asked {
  const qd::Procedure* procedure;
  std::string question;
  std::string target;
};

std::vector<Asked> asked_by_symbol(const qd::Model& model, const qd::ReaderModel& rm, size_t& unread_bases) {
  std::vector<Asked> out;
  std::set<std::string> done;
  for (const qd::JsonValue& form : model.forms) {
    if (text_of(form.find("outcome")) != "SOLVED") continue;
    const std::string key = text_of(form.find("key"));
    const qd::Procedure* p = qd::model_find_by_key(model.procedures, key);
    if (p == nullptr || done.contains(key)) continue;
    const std::string q = text_of(form.find("q"));
    // A documented question the reading route itself does not read whole
    // says nothing about how the result is asked.
    if (!complete(qd::ask_read_against_capability(model, rm, *p, qd::ask_tokenize(q)))) {
      ++unread_bases;
      continue;
    }
    done.insert(key);
    const std::string name_word = plain_name_word(*p);
    for (const qd::ProcOutput& o : p->outputs) {
      const std::string& s = o.symbol;
      out.push_back({p, q + ". " + s + "?", s});
      out.push_back({p, q + ". What is " + s + "?", s});
      if (!name_word.empty()) out.push_back({p, q + ". " + name_word + " " + s + "?", s});
      // Asked beside the main result, the one written first is asked.
      if (s != p->primary) out.push_back({p, q + ". " + s + " and " + p->primary + "?", s});
    }
  }
  return out;
}

TEST(AskOutputSymbols, EveryOutputAskedByItsSymbolIsTheTarget) {
  const qd::Model& model = cmb::bio_model();
  const std::shared_ptr<const qd::ReaderModel> rm = qd::ask_reader_model(model);
  size_t unread_bases = 0;
  const std::vector<Asked> cases = asked_by_symbol(model, *rm, unread_bases);
  ASSERT_GT(cases.size(), 1000u);
  EXPECT_LT(unread_bases, 10u);
  std::string wrong;
  size_t wrong_count = 0;
  for (const Asked& c : cases) {
    const qd::Reading r = qd::ask_read_against_capability(model, *rm, *c.procedure, qd::ask_tokenize(c.question));
    if (r.target == c.target && complete(r)) continue;
    ++wrong_count;
    wrong += c.question + "\n    " + described(r) + "\n";
  }
  EXPECT_EQ(wrong_count, 0u) << "of " << cases.size() << ":\n" << wrong;
}

// Whole questions of these shapes, answered end to end.
TEST(AskOutputSymbols, AQuestionAskingBySymbolIsAnswered) {
  const struct {
    const char* question;
    const char* key;
    const char* target;
  } cases[] = {
      {"Wallace Tm for ATGCATGCATGCATGCAT?", "cmb_tm_wallace", "Tm"},
      {"Henderson-Hasselbalch: pKa = 4.76, A = 100 mM, HA = 50 mM. pH?", "cmb_henderson_hasselbalch", "pH"},
      {"Nonlinear Michaelis-Menten fit: S = [1, 2, 5, 10, 20, 50], v = [16, 29.5, 49, 68, 79, 92]. Km and Vmax?",
       "cmb_michaelis_menten_nonlinear_fit", "Km"},
      {"Scatchard: B = [16.7, 28.6, 50, 66.7, 80], F = [1, 2, 5, 10, 20]. Kd and Bmax?", "cmb_scatchard_fit",
       "Kd"},
      {"Scatchard: B = [16.7, 28.6, 50, 66.7, 80], F = [1, 2, 5, 10, 20]. Bmax and Kd?", "cmb_scatchard_fit",
       "Bmax"},
      {"Monod: mu_max = 0.72 1/h, S = 50 mg/L, Ks = 10 mg/L. mu?", "cmb_monod_growth_rate", "mu"},
      {"What is mu for mu_max = 0.72 1/h, S = 50 mg/L, Ks = 10 mg/L?", "cmb_monod_growth_rate", "mu"},
      // The case tells the result N from the cycle count n.
      {"PCR amplification: N0 = 100, E = 100%, n = 30 cycles. N?", "cmb_pcr_amplification", "N"},
      // A symbol that reads as a common word, written as the symbol is.
      {"Ion channel current: N = 1000, Po = 30%, gamma = 20 pS, V = -40 mV, E = -90 mV. I?", "cmb_channel_current",
       "I"},
      {"Buffer pH after adding acid or base: C = 100 mM, V = 100 mL, pH0 = 7.21, pKa = 7.21, n_add = 1 mmol, "
       "added = base. delta pH?",
       "cmb_buffer_after_addition", "delta_pH"},
      {"Buffer pH after adding acid or base: C = 100 mM, V = 100 mL, pH0 = 7.21, pKa = 7.21, n_add = 1 mmol, "
       "added = base. pH?",
       "cmb_buffer_after_addition", "pH"},
      // A word of the capability's name beside the symbol; but words that
      // name another result whole ask for that one.
      {"Donnan equilibrium: A = 100 mM, zA = 1, c = 100 mM, T = 298.15 K. Donnan K_in?", "cmb_donnan_equilibrium",
       "K_in"},
      {"Fraction bound: L = 10 nM, Kd = 5 nM. Fraction bound?", "cmb_fraction_bound", "theta"},
      // A piece of its symbol no other result has: rpm_value beside omega.
      {"What rpm gives 3000 x g at r = 10 cm?", "cmb_centrifuge_rpm", "rpm_value"},
      // After a colon as after a stop.
      {"Centrifuge at 12000 rpm, rotor radius 8 cm: RCF?", "cmb_centrifuge_rcf", "RCF"},
      // With no word of the capability's name: the asked symbol, or an
      // input given by its own, tells it from a capability of the same
      // inputs that has neither.
      {"pKa = 6.1, A = 24 mM, HA = 1.2 mM. pH?", "cmb_henderson_hasselbalch", "pH"},
      {"ph? pKa = 4.76, A = 0.1 M, HA = 0.1 M", "cmb_henderson_hasselbalch", "pH"},
      {"E_mV? z = 1, C_out = 5 mM, C_in = 140 mM, T = 37 °C", "cmb_nernst_potential", "E_mV"},
      {"RL? Rt = 10 nM, Lt = 20 nM, Kd = 5 nM", "cmb_ligand_depletion_binding", "RL"},
      {"What is theta for L = 5 nM, Kd = 5 nM?", "cmb_fraction_bound", "theta"},
      {"efficiency? Vmax = 20 uM/s, Et = 10 nM, Km = 50 uM", "cmb_kcat_catalytic_efficiency", "efficiency"},
      // The asked word in two scales of one quantity: the one the
      // capability is for; a symbol alone finds its capability by its pieces.
      {"GC of ATGCGCGATATCGGC?", "cmb_gc_content", "gc_fraction"},
      {"gc_fraction of ATGCGCGATATCGGC?", "cmb_gc_content", "gc_fraction"},
      {"td_h for N0 = 1e5, N = 8e5, t = 6 h?", "cmb_doubling_time_from_counts", "td_h"},
      // A reading that leaves stated values unread stands in the way of
      // none that reads them all, however its words score.
      {"v? Vmax = 10 uM/min, Km = 5 uM, S = 5 uM", "cmb_michaelis_menten_rate", "v"},
      {"What is v at S = 5 uM with Vmax = 10 uM/min and Km = 5 uM?", "cmb_michaelis_menten_rate", "v"},
      {"Kd from kon 2.5e6 M-1 s-1 and koff 1e-3 s-1?", "cmb_kd_from_rates", "Kd"},
      // Asked at a value, the symbol still asks.
      {"RCF at 5000 rpm, r = 8 cm?", "cmb_centrifuge_rcf", "RCF"},
      // After a command closed by its sentence, the last short question asks.
      {"Find the longest ORF: seq = CCATGAAACGCATTAGCACCACCATTACCACCACCATCACCATTACCACAGGTAACGGTGCGGGCTGAGG, "
       "min_aa = 10. Strand?",
       "cmb_orf_finder", "strand"},
  };
  for (const auto& c : cases) {
    const qd::JsonValue out = qd::ask_answer(cmb::bio_model(), c.question);
    EXPECT_EQ(text_of(out.find("outcome")), "SOLVED") << c.question << "\n" << qd::json_write(out);
    EXPECT_EQ(text_of(out.find("capability")), c.key) << c.question;
    EXPECT_EQ(text_of(out.find("target")), c.target) << c.question;
  }
}

// Written as a symbol, the result is named whole; written with words that
// ask more ("the change in pH") or as an input's symbol, it is not.
TEST(AskOutputSymbols, WordsBesideTheSymbolStillDecide) {
  const qd::Model& model = cmb::bio_model();
  const qd::Procedure* buffer = qd::model_find_by_key(model.procedures, "cmb_buffer_after_addition");
  const qd::Procedure* competitive = qd::model_find_by_key(model.procedures, "cmb_competitive_inhibition");
  ASSERT_NE(buffer, nullptr);
  ASSERT_NE(competitive, nullptr);
  const auto written = [](const qd::Procedure& p, const char* q) {
    return qd::ask_output_written_as_symbol(p, qd::ask_tokenize(q));
  };
  EXPECT_EQ(written(*buffer, "What is the change in pH?"), std::nullopt);
  EXPECT_EQ(written(*buffer, "What is the pH change?"), std::nullopt);
  EXPECT_EQ(written(*buffer, "What is delta pH?"), "delta_pH");
  EXPECT_EQ(written(*buffer, "Buffer pH?"), "pH");
  // Km is an input here; its result is Km_app.
  EXPECT_EQ(written(*competitive, "What is Km?"), std::nullopt);
  EXPECT_EQ(written(*competitive, "Km_app and Vmax_app?"), "Km_app");
  // A statement asks for nothing, whatever symbol it holds.
  EXPECT_EQ(written(*competitive, "Verify that v is 4 uM/min."), std::nullopt);
}

}  // namespace QD_UNITY_ID
}  // namespace
