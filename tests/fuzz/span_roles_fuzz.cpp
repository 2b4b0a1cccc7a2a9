// Fuzz target for the readers of numbers as a person writes them: the table
// of roles (span_roles_read), the evidence of a writing about its decimal
// mark (reading_context_of) and the box reader (typed_value_read) for real
// inputs of the biology model. The bytes are cut at NUL into a box's text,
// its unit box and a writing the box stands in (a question, a form page);
// missing parts are empty. For any bytes:
// - the spans of the roles are in order, none overlapping, none empty, and
//   within the tokens; the roles per token are those of the spans;
// - a context's decimal mark is '.', ',' or none, with an example exactly
//   when it has one, and the system convention it was given; a page of the
//   writing alone, and its tokens (for a writing the tokeniser reads whole),
//   give the same context as the writing; a mark's decision names its evidence
//   exactly when it decides, and a number the writing decides is finite;
// - a box's reading is a value with finite numbers, or a refusal with a
//   code and a sentence; read quietly, it has the same value and code;
// - every choice a refusal offers, typed into the same box (its unit box,
//   within the same writing), reads as the value it offers.
// Only the readers' contracts are checked, so the target holds for any
// reading behind them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lib.h"
#include "pack/pack.h"
#include "pack/reading_context.h"
#include "pack/span_roles.h"
#include "pack/typed_value.h"
#include "text/tokens.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "span_roles_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Boxes of different kinds: a count list, a dilution counted in parts and
// one written as the dilution itself, a molar concentration, a time and a
// time list, a list of counts or densities, a temperature, a pKa, a ratio
// whose order is written either way, a multiple of g, a protein's molar mass
// (a plausible scale), a fraction, a per cent, a whole number, a list of
// signed whole numbers.
constexpr struct {
  const char* key;
  const char* symbol;
} kBoxes[] = {
    {"cmb_hemocytometer_count", "counts"},
    {"cmb_hemocytometer_count", "dilution"},
    {"cmb_plate_count", "dilution"},
    {"cmb_c1v1_dilution", "C1"},
    {"cmb_exponential_growth", "td"},
    {"cmb_mrna_half_life_fit", "t"},
    {"cmb_growth_rate_fit", "N"},
    {"cmb_nernst_potential", "T"},
    {"cmb_henderson_hasselbalch", "pKa"},
    {"cmb_ligation_insert_mass", "ratio"},
    {"cmb_centrifuge_rpm", "RCF"},
    {"cmb_protein_concentration_a280", "MW"},
    {"cmb_substrate_for_fraction_of_vmax", "f"},
    {"cmb_percent_wv_to_molarity", "p"},
    {"cmb_transcription_time", "n"},
    {"cmb_ionic_strength", "z"},
};

std::vector<const qd::ProcInput*> model_boxes() {
  const qd::Model& model = cmb::bio_model();
  std::vector<const qd::ProcInput*> out;
  for (const auto& box : kBoxes) {
    const qd::Procedure* p = qd::model_find_procedure(model, box.key);
    if (p == nullptr) fail("the model has no capability", box.key);
    const qd::ProcInput* found = nullptr;
    for (const qd::ProcInput& in : p->inputs)
      if (in.symbol == box.symbol) found = &in;
    if (found == nullptr) fail("the capability has no input", box.symbol);
    out.push_back(found);
  }
  return out;
}

// The text with its control bytes written as escapes, on one line.
std::string one_line(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

// A choice that does not read back stops the run, as any finding does;
// where SPAN_ROLES_FUZZ_CHOICES_TO names a file, it is appended there
// instead (one line each, the first 10000 of a process), so that one long
// run collects such texts and goes on looking for crashes.
void choice_not_read_back(const std::string& detail) {
  static const char* const path = std::getenv("SPAN_ROLES_FUZZ_CHOICES_TO");
  static size_t written = 0;
  if (path == nullptr) fail("a choice that does not read as the value it offers", detail);
  if (written++ >= 10000) return;
  if (std::FILE* out = std::fopen(path, "a")) {
    std::fprintf(out, "%s\n", one_line(detail).c_str());
    std::fclose(out);
  }
}

// The input bytes as one line for a report: the three parts apart at " | ".
std::string shown(std::string_view box, std::string_view unit, std::string_view writing) {
  return std::string(box) + " | " + std::string(unit) + " | " + std::string(writing);
}

void check_roles(const std::vector<qd::QuestionToken>& tokens, std::string_view text) {
  const std::vector<qd::RoleSpan> spans = qd::span_roles_read(tokens);
  std::vector<qd::SpanRole> expected(tokens.size(), qd::SpanRole::value);
  size_t after = 0;
  for (const qd::RoleSpan& s : spans) {
    if (s.first < after) fail("spans out of order or overlapping", text);
    if (s.first >= s.end) fail("an empty span", text);
    if (s.end > tokens.size()) fail("a span past the tokens", text);
    if (s.role == qd::SpanRole::value) fail("a span that says a value", text);
    if (s.row.empty()) fail("a span with no row", text);
    for (size_t k = s.first; k < s.end; ++k) expected[k] = s.role;
    after = s.end;
  }
  if (qd::span_roles_per_token(tokens) != expected) fail("roles per token that are not the spans'", text);
}

void check_context(const qd::ReadingContext& cx, qd::NumberConvention system, std::string_view text) {
  if (cx.writer_decimal != 0 && cx.writer_decimal != '.' && cx.writer_decimal != ',')
    fail("a decimal mark that is neither", text);
  if ((cx.writer_decimal != 0) != !cx.writer_example.empty()) fail("a decimal mark without its example", text);
  if (!(cx.system == system)) fail("a context with another system's convention", text);
}

bool finite_value(const qd::TypedValue& v) {
  if (!std::isfinite(v.value)) return false;
  for (const double x : v.list)
    if (!std::isfinite(x)) return false;
  return true;
}

// Whether `back`, the reading of a choice's text, is the value it offers.
bool reads_as(const qd::TypedReading& back, const qd::TypedChoice& choice) {
  if (!back.ok()) return false;
  const qd::TypedValue& v = *back.value;
  if (!choice.list.empty()) return v.is_list && v.list == choice.list;
  if (v.is_list) return v.list.size() == 1 && v.list[0] == choice.value;
  return v.value == choice.value;
}

void check_reading(const qd::ProcInput& input, const qd::TypedReading& r, std::string_view box, std::string_view unit,
                   const qd::ReadingContext& cx, std::string_view shown_input) {
  if (r.ok()) {
    if (r.refusal != qd::TypedRefusal::none) fail("a value with a refusal", shown_input);
    if (!finite_value(*r.value)) fail("a value that is not finite", shown_input);
    (void)r.value->engine_value();
    (void)qd::typed_value_note(*r.value);
    return;
  }
  if (r.refusal == qd::TypedRefusal::none) fail("a refusal with no code", shown_input);
  if (r.message.empty()) fail("a refusal with no message", shown_input);
  if (r.meant && !std::isfinite(*r.meant)) fail("a meant value that is not finite", shown_input);
  for (const qd::TypedChoice& choice : r.choices) {
    if (choice.text.empty()) fail("an empty choice", shown_input);
    const qd::TypedReading back = qd::typed_value_read(input, choice.text, unit, cx);
    if (!reads_as(back, choice)) {
      const std::string read_back =
          back.ok() ? "reads as " + (back.value->is_list ? "[" + back.value->number_text + "]" : back.value->number_text)
                    : "is refused (" + std::to_string(static_cast<int>(back.refusal)) + ")";
      choice_not_read_back(input.symbol + ": " + std::string(box) + " -> choice " + choice.text + " " + read_back +
                           " | unit " + std::string(unit) + " | writer's example " + cx.writer_example + " | input " +
                           std::string(shown_input));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<const qd::ProcInput*> boxes = model_boxes();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view parts[3];
  std::string_view rest = bytes;
  for (size_t k = 0; k < 3 && !rest.empty(); ++k) {
    const size_t nul = k < 2 ? rest.find('\0') : std::string_view::npos;
    parts[k] = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1);
  }
  const std::string_view box = parts[0], unit = parts[1], writing = parts[2];
  const std::string shown_input = shown(box, unit, writing);

  const std::vector<qd::QuestionToken> writing_tokens = qd::ask_tokenize(writing);
  check_roles(writing_tokens, writing);
  check_roles(qd::ask_tokenize(box), box);

  constexpr qd::NumberConvention kConventions[] = {{}, {',', '.'}};
  std::vector<qd::ReadingContext> contexts;
  for (const qd::NumberConvention system : kConventions) {
    const qd::ReadingContext of_writing = qd::reading_context_of(writing, system);
    check_context(of_writing, system, writing);
    if (!(qd::reading_context_of_page(writing, {}, system) == of_writing))
      fail("a page of a question alone read otherwise than the question", writing);
    const qd::ReadingContext of_tokens = qd::reading_context_of_tokens(writing_tokens, system);
    check_context(of_tokens, system, writing);
    if (writing.size() <= qd::kAskMaxChars && !(of_tokens == of_writing))
      fail("a writing's tokens read otherwise", writing);
    const std::string_view page[] = {box, unit};
    const qd::ReadingContext of_page = qd::reading_context_of_page(writing, page, system);
    check_context(of_page, system, shown_input);
    check_context(qd::reading_context_within(of_writing, box), system, shown_input);
    for (const char mark : {'.', ','}) {
      const qd::MarkDecision d = qd::reading_context_decide(of_writing, mark, box.substr(0, 3));
      if ((d.reading == qd::MarkReading::undecided) != (d.by == qd::MarkEvidence::none))
        fail("a mark decided by nothing, or undecided by something", shown_input);
    }
    // The boxes are read within the writing on a system of no known
    // convention, and within the whole page on a comma system: each
    // reading costs, and these two with no evidence at all cover the three
    // sources of evidence.
    contexts.push_back(system.decimal == 0 ? of_writing : of_page);
  }

  if (const std::optional<qd::TypedValue> decided = qd::typed_number_decided(box, contexts[0]);
      decided && !finite_value(*decided))
    fail("a decided number that is not finite", box);
  (void)qd::typed_number_two_readings(box);

  for (const qd::ProcInput* input : boxes) {
    for (const qd::ReadingContext& cx : contexts) {
      check_reading(*input, qd::typed_value_read(*input, box, unit, cx), box, unit, cx, shown_input);
    }
    const qd::TypedReading plain = qd::typed_value_read(*input, box, unit);
    check_reading(*input, plain, box, unit, qd::kNoReadingEvidence, shown_input);
    const qd::TypedReading quiet = qd::typed_value_read_quietly(*input, box, unit);
    if (quiet.ok() != plain.ok() || quiet.refusal != plain.refusal) fail("a quiet reading that differs", shown_input);
    if (quiet.ok() && !(quiet.value->value == plain.value->value && quiet.value->list == plain.value->list))
      fail("a quiet reading's value that differs", shown_input);
  }
  return 0;
}
