// The messages of a question that is not answered directly say what
// happened: each value they count unread is quoted whole, as written, and
// the count is the number of texts quoted; the asked quantity is never said
// to be written as a symbol when the word is an input's symbol or a unit's;
// the words before a number are never said to describe a result rather than
// the input they name. The table holds sentences of each shape with the
// texts their message must quote (or the value meant, should a later reader
// place it); the property runs over the documented questions with a phrase
// appended.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "json/json.h"
#include "lib.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

using qd::test::answer_value;

std::string text_of(const qd::JsonValue* v) { return qd::test::answer_text(v); }

std::vector<std::string> texts_of(const qd::JsonValue& out, const char* name) {
  return qd::test::answer_texts(out, name);
}

// The count and the quoted texts of the note "N stated value(s) could not
// be placed: "a", "b"", or nullopt when the message has none.
struct CountNote {
  size_t count = 0;
  std::vector<std::string> quoted;
};

std::optional<CountNote> count_note(const std::string& message) {
  static const std::regex note(R"re((\d+) stated value\(s\) could not be placed((?:[:,] "(?:[^"\\]|\\.)*")*))re");
  std::smatch m;
  if (!std::regex_search(message, m, note)) return std::nullopt;
  CountNote out;
  out.count = std::stoul(m[1].str());
  static const std::regex quoted(R"re("((?:[^"\\]|\\.)*)")re");
  const std::string tail = m[2].str();
  for (auto it = std::sregex_iterator(tail.begin(), tail.end(), quoted); it != std::sregex_iterator(); ++it)
    out.quoted.push_back((*it)[1].str());
  return out;
}

struct QuotedCase {
  const char* question;
  const char* key;
  // The value meant, should the reader place every value: then it must be
  // answered with it.
  const char* output;
  double meant;
  // Texts the message must quote, each whole, when it is not answered.
  std::vector<std::string> quoted;
};

const QuotedCase kQuoted[] = {
    // Values each written with its own unit or words are quoted apart at a
    // bare ","; a run closed by "and" is one list.
    {"PCR: 35 cycles, 1e4 copies, efficiency 0.9. How many copies after 20 cycles?", "cmb_pcr_cycles_needed", "n",
     NAN, {"35 cycles", "1e4 copies", "20 cycles"}},
    {"Michaelis-Menten: Vmax 50 nmol/min, Km 0.2 mM, S 1 mM, 2 mM. v?", "cmb_michaelis_menten_nonlinear_fit", "v",
     NAN, {"1 mM", "2 mM"}},
    // A unit written in pieces with powers is one value's, quoted whole;
    // its "1"s are no values.
    {"Protein concentration from A280: A280 = 0.5, MW = 50000 g/mol, with 43824 M^-1 cm^-1",
     "cmb_protein_concentration_a280", "c_mg_mL", 0.5 / 43824 * 50000, {"43824 M^-1 cm^-1"}},
    {"Protein concentration from A280: A280 = 0.5, 43824 M-1 cm-1, MW = 50000 g/mol", "cmb_protein_concentration_a280",
     "c_mg_mL", 0.5 / 43824 * 50000, {"43824 M-1 cm-1"}},
    {"Protein concentration from A280: A280 = 0.5, MW = 50000 g/mol, extinction 43824 M-1 cm-1",
     "cmb_protein_concentration_a280", "c_mg_mL", 0.5 / 43824 * 50000, {"43824 M-1 cm-1"}},
    {"Protein concentration from A280: A280 = 0.62, MW = 66000 g/mol; 43824 M-1·cm-1",
     "cmb_protein_concentration_a280", "c_mg_mL", 0.62 / 43824 * 66000, {"43824 M-1·cm-1"}},
    {"Kd from kon and koff: koff = 1e-3 /s, kon 2.5e6 M-1 s-1", "cmb_kd_from_rates", "Kd_nM", 0.4,
     {"2.5e6 M-1 s-1"}},
    {"Kd from kon and koff: koff = 1e-3 /s, kon 2.5e6 M^-1 s^-1", "cmb_kd_from_rates", "Kd_nM", 0.4,
     {"2.5e6 M^-1 s^-1"}},
    {"Kd from kon and koff: koff = 0.01 s-1 and kon is 1e5 M-1 s-1", "cmb_kd_from_rates", "Kd_nM", 100.0,
     {"1e5 M-1 s-1"}},
    {"Kd from kon and koff: association 2e6 M-1 s-1, koff = 2e-3 /s", "cmb_kd_from_rates", "Kd_nM", 1.0,
     {"2e6 M-1 s-1"}},
    {"Enzyme assay activity: dA = 0.12, dt = 1 min, l = 1 cm, V_assay = 1 mL, V_enzyme = 20 uL, "
     "protein = 0.5 mg/mL, NADH 6220 M^-1 cm^-1",
     "cmb_enzyme_assay_activity", "units_per_mL", 0.96463, {"6220 M^-1 cm^-1"}},
    {"Enzyme assay activity: dA = 0.12, dt = 1 min, l = 1 cm, V_assay = 1 mL, V_enzyme = 20 uL, "
     "protein = 0.5 mg/mL, with 6220 M-1 cm-1",
     "cmb_enzyme_assay_activity", "units_per_mL", 0.96463, {"6220 M-1 cm-1"}},

    // A number written in words is a stated value: counted, and quoted
    // when no input reads it.
    {"Plate count: seventy-two colonies, dilution = 1e6, V = 0.1 mL", "cmb_plate_count", "cfu_per_mL", 7.2e8,
     {"seventy-two colonies"}},
    {"Plate count: colonies = 72, dilution = 1e6, V = 0.1 mL, after two days", "cmb_plate_count", "cfu_per_mL",
     7.2e8, {"two days"}},
    {"Doubling time from cell counts: N0 = 10000, N = 160000 after two days", "cmb_doubling_time_from_counts",
     "td_h", 12.0, {"two days"}},
    {"Doubling time from cell counts: N0 = 10000, N = 160000, grown for eight hours",
     "cmb_doubling_time_from_counts", "td_h", 2.0, {"eight hours"}},
    {"Exponential cell growth: N0 = 1000, td = 20 min, for three hours", "cmb_exponential_growth", "N", 512000.0,
     {"three hours"}},
    {"Exponential cell growth: N0 = 1000, td = 20 min, t = 2 h, seeded with fifty cells", "cmb_exponential_growth",
     "N", 64000.0, {"fifty cells"}},
    {"PCR amplification: N0 = 100, E = 100%, thirty cycles", "cmb_pcr_amplification", "N", 100 * std::pow(2.0, 30),
     {"thirty cycles"}},
    {"Translation time: n_aa = 300 aa, rate = 6 aa/s, over twenty minutes", "cmb_translation_time", "t", 50.0,
     {"twenty minutes"}},
    {"Transcription time: n = 20000 nt, rate = 40 nt/s, five minutes later", "cmb_transcription_time", "t", 500.0,
     {"five minutes"}},
    {"Nernst potential: z = 1, C_out = 145 mM, C_in = 12 mM, T = 310 K, after ten minutes", "cmb_nernst_potential",
     "E_mV", 66.6, {"ten minutes"}},
    // Whole, with its article or its "and"; a count of a result is a value.
    {"Exponential growth: td = 20 min, t = 1 h, starting from a dozen cells", "cmb_exponential_growth", "N", 96.0,
     {"a dozen cells"}},
    {"Plate count: one hundred and twenty colonies, dilution = 1e6, V = 0.1 mL", "cmb_plate_count", "cfu_per_mL",
     1.2e9, {"one hundred and twenty colonies"}},
    {"Transcription time: n = 5000 nt, rate = 50 nt/s, with two polymerases", "cmb_transcription_time", "t", 100.0,
     {"two polymerases"}},
    {"Transcription time: n = 3000 nt at fifty nt/s", "cmb_transcription_time", "t", 60.0, {"fifty nt/s"}},
    {"Exponential growth: N0 = 1000 cells, td = 20 min, grown for two and a half hours", "cmb_exponential_growth",
     "N", 1000 * std::pow(2.0, 7.5), {"two and a half hours"}},
    {"Exponential growth: N0 = 1000 cells, td = 20 min, t = 2 h, half an hour later", "cmb_exponential_growth", "N",
     64000.0, {"half an hour"}},
    // A bare count is quoted with the plural noun it counts.
    {"Plate count: 150 colonies, dilution = 1e6, V = 0.1 mL, from 3 plates", "cmb_plate_count", "cfu_per_mL", 1.5e9,
     {"3 plates"}},
    // A unit the result is asked in is no result's word, nor its "1".
    {"What is the kcat in s-1 for Vmax = 10 uM/s, Et = 10 nM, Km = 5 uM?", "cmb_kcat_catalytic_efficiency",
     "kcat_per_s", 1000.0, {}},
    {"C1 = 2 M, C2 = 100 mM, V2 = 50 mL. What is V1 in mL?", "cmb_c1v1_dilution", "V1_uL", 2500.0, {}},
};

// Whether the question was answered; where it was, the answer is the
// meant value.
bool answered_as(const qd::JsonValue& out, const char* output, double meant) {
  if (text_of(out.find("outcome")) != "SOLVED") return false;
  const std::optional<double> v = answer_value(out, output);
  EXPECT_TRUE(v.has_value()) << qd::json_write(out);
  if (v) {
    EXPECT_NEAR(*v, meant, std::fabs(meant) * 3e-3) << qd::json_write(out);
  }
  return true;
}

TEST(AskMessages, EachMessageQuotesWhatItLeftUnreadWhole) {
  const qd::Model& model = cmb::bio_model();
  for (const QuotedCase& c : kQuoted) {
    SCOPED_TRACE(c.question);
    const qd::JsonValue out = qd::ask_answer(model, c.question);
    EXPECT_EQ(text_of(out.find("capability")), c.key) << qd::json_write(out);
    if (answered_as(out, c.output, c.meant)) continue;
    const std::string message = text_of(out.find("message"));
    const std::optional<CountNote> note = count_note(message);
    ASSERT_TRUE(note.has_value()) << message;
    EXPECT_EQ(note->count, note->quoted.size()) << message;
    const std::vector<std::string> unread = texts_of(out, "unread");
    EXPECT_EQ(unread, note->quoted) << message;
    for (const std::string& text : c.quoted)
      EXPECT_NE(std::find(note->quoted.begin(), note->quoted.end(), text), note->quoted.end())
          << text << " not quoted in " << message;
    // No piece of a unit is quoted as a value of its own.
    for (const std::string& q : note->quoted) EXPECT_NE(q, "1") << message;
  }
}

// "the asked quantity is written as the symbol '{}'" is said of a word that
// could be a result's symbol; a word that is an input's symbol, a unit or a
// piece of one is none.
TEST(AskMessages, TheSymbolNoteNeverNamesAnInputOrAUnit) {
  const struct {
    const char* question;
    std::vector<std::string> never;  // words the note may not name
  } cases[] = {
      {"At what x g does 12000 rpm spin with r = 8 cm?", {"x", "g"}},
      {"What x g is 12000 rpm at r = 8 cm?", {"x", "g"}},
      {"What C1 is needed for V1 = 1 mL, C2 = 50 mM, V2 = 10 mL?", {"c1"}},
      {"C1V1 dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL. V1 in uL?", {"c1", "ul"}},
      {"What is Km for Vmax = 10 uM/min, S = 5 uM and v = 3 uM/min?", {"km"}},
      {"What is S for Km = 50 uM at 90% of Vmax?", {"s"}},
      {"What is the Kd for kon = 1e6 /M/s and koff = 1e-3 /s in nM?", {"nm"}},
      {"What is the rate in uM/min for Vmax = 100 uM/min, Km = 50 uM, S = 100 uM?", {"um"}},
      {"What mL of stock for C1 = 1 M, C2 = 50 mM, V2 = 10 mL?", {"ml"}},
      {"What is E in mV for z = 1, C_out = 145 mM, C_in = 12 mM, T = 310 K?", {"mv"}},
      {"What is t in h for N0 = 1000, N = 8000 and td = 20 min?", {"h"}},
      {"What is pi in atm for i = 2, c = 150 mM, T = 310 K?", {"atm"}},
  };
  for (const auto& c : cases) {
    const qd::JsonValue out = qd::ask_answer(cmb::bio_model(), c.question);
    const std::string message = text_of(out.find("message"));
    for (const std::string& w : c.never)
      EXPECT_EQ(message.find("written as the symbol '" + w + "'"), std::string::npos) << c.question << "\n" << message;
  }
}

// "the words before {} describe a result, not {}" is never said of a value
// whose words name that input: "rotor radius" is the radius, whatever the
// rotor's speed is called. Each is answered with the value meant, or its
// message has no such note for the input the words name.
TEST(AskMessages, WordsThatNameTheInputAreNeverSaidToDescribeAResult) {
  const struct {
    const char* question;
    const char* input;  // the input the words before its value name
    const char* output;
    double meant;
  } cases[] = {
      {"RCF 3000 x g with rotor radius 10 cm: speed?", "r", "rpm_value", 5179.6},
      {"Rotor speed for 3000 x g at a rotor radius of 10 cm?", "r", "rpm_value", 5179.6},
      {"Centrifuge at 12000 rpm, rotor radius 8 cm: RCF?", "r", "RCF", 12880.0},
      {"Relative centrifugal force at rotor speed 12000 rpm and radius 8 cm?", "rpm", "RCF", 12880.0},
      {"Diffusion time over distance 10 um with diffusion coefficient 1e-8 cm^2/s?", "x", "t", 50.0},
      {"Time to transcribe a gene: gene length 20000 nt, transcription rate 40 nt/s", "rate", "t", 500.0},
      {"Translation time: protein length 300 aa, elongation rate 6 aa/s", "rate", "t", 50.0},
      {"Michaelis-Menten rate: maximum velocity 100 uM/min, Km 50 uM, substrate 100 uM", "Vmax", "v_uM_min", 66.667},
      {"Kd from rates: association rate constant 1e6 /M/s, dissociation rate constant 1e-3 /s", "kon", "Kd_nM",
       1.0},
      {"Osmotic pressure: van 't Hoff factor 2, concentration 150 mM, temperature 310 K", "c", "pi_atm", 7.63},
      {"Channel current: 100 channels, Po = 0.2, gamma = 10 pS, V = -60 mV, E = 0 mV", "N", "I_pA", -12.0},
  };
  const qd::Model& model = cmb::bio_model();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    const qd::JsonValue out = qd::ask_answer(model, c.question);
    if (answered_as(out, c.output, c.meant)) continue;
    const std::string message = text_of(out.find("message"));
    const std::regex note(std::string("the words before [^ ]+ describe a result, not ") + c.input + "[;)]");
    EXPECT_FALSE(std::regex_search(message, note)) << message;
  }
}

// A sign is never named as a thing asked about: a sign written onto a name
// is an ion's charge ("K+", "Ca2+"), and the numbers of a sum ("5 + 3")
// are what stops it, named as written.
TEST(AskMessages, AnIonsChargeAsksNoSum) {
  const struct {
    const char* question;
    const char* named;  // what the message must name, or nullptr
  } cases[] = {
      {"Nernst potential for K+ with 5 mM outside and 140 mM inside at 37 C?", nullptr},
      {"Tm of ACGTACGTACGTAGCTAGCT with 50 mM Na+?", nullptr},
      {"Nernst potential of Ca2+: 2 mM outside, 100 nM inside, z = 2, T = 310 K. E?", nullptr},
      {"What is 5 + 3 for Km?", "\"5\", \"3\""},
  };
  const qd::Model& model = cmb::bio_model();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    const std::string message = text_of(qd::ask_answer(model, c.question).find("message"));
    EXPECT_EQ(message.find("'+'"), std::string::npos) << message;
    if (c.named != nullptr) {
      EXPECT_NE(message.find(c.named), std::string::npos) << message;
    }
  }
  // E = RT/(zF) ln(out/in) = 8.314 x 310 / (2 x 96485) x ln(2e-3 / 1e-7) = 0.1323 V.
  const qd::JsonValue out = qd::ask_answer(model, "Nernst potential of Ca2+: 2 mM outside, 100 nM inside, z = 2, T = 310 K");
  EXPECT_EQ(text_of(out.find("outcome")), "SOLVED") << qd::json_write(out);
  const std::optional<double> e = answer_value(out, "E");
  ASSERT_TRUE(e.has_value()) << qd::json_write(out);
  EXPECT_NEAR(*e, 8.314462618 * 310.0 / (2.0 * 96485.33212) * std::log(2e-3 / 1e-7), 1e-4);
}

// The documented questions that are answered, each with a phrase appended.
// Where the question is then not answered, the count its message gives is
// the number of texts it quotes, and the unread list holds the same texts.
TEST(AskMessages, TheCountIsTheNumberOfTextsQuoted) {
  const qd::Model& model = cmb::bio_model();
  const char* const phrases[] = {
      " Tube #12.",          " Read at 260 nm.",      " Samples were stored at -20 °C.", " Run on 3 March.",
      " Clone 4.",           ", and 17",              " (7 replicates of 3)",            " after two days",
      " with 43824 M-1 cm-1", " kon 2.5e6 M^-1 s^-1", " in 1 mL and 2 mL",
  };
  size_t counted = 0;
  for (const qd::JsonValue& form : model.forms) {
    if (text_of(form.find("outcome")) != "SOLVED") continue;
    const std::string q = text_of(form.find("q"));
    for (const char* phrase : phrases) {
      const std::string question = q + phrase;
      const qd::JsonValue out = qd::ask_answer(model, question);
      const std::string message = text_of(out.find("message"));
      const std::optional<CountNote> note = count_note(message);
      if (!note) continue;
      ++counted;
      EXPECT_EQ(note->count, note->quoted.size()) << question << "\n" << message;
      EXPECT_EQ(texts_of(out, "unread"), note->quoted) << question << "\n" << message;
    }
  }
  EXPECT_GT(counted, 200u);
}

}  // namespace QD_UNITY_ID
}  // namespace
