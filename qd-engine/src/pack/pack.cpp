// pack.cpp: the model pack loader and the Model's lookups.
//
// The loader walks the document in a fixed order (kinds, relations,
// procedures, labels, the texts, terms, forms) and stops at the first
// failure, so a broken pack always reports the same fault first.

#include "pack/pack.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

#include "pack/input_facts_read.h"
#include "pack/units_shown.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "runtime/py_text.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

// An absent member reads as JSON null, which the tree reader refuses with
// its own message.
const JsonValue& member_or_null(const JsonValue& object, std::string_view name) {
  // Static because the function returns a reference, which must still be valid after the call.
  static const JsonValue kNull;
  const JsonValue* v = object.find(name);
  return v ? *v : kNull;
}

// An absent member and one that is not an array look the same to the caller. The loader treats
// that as an error for "relations" and as an empty list for procedures and their parts.
const JsonArray* member_array(const JsonValue& object, std::string_view name) {
  const JsonValue* v = object.find(name);
  return v ? v->as_array() : nullptr;
}

// A symbol default's value written as text: trimmed, then a decimal number
// or one of the words inf, infinity and nan (any case, optional sign).
ExprResult<double> read_default_text(std::string_view text) {
  // The words are tried before the decimal reader, so " inf " gives infinity. A returned string
  // literal is the error of the result, a returned double its value.
  std::string_view t = trim_white_space(text);
  if (t.empty()) return "cannot parse float from empty string";
  if (std::optional<double> word = num_read_inf_nan(t)) return *word;
  std::optional<double> v = num_read_double(t);
  if (!v) return "invalid float literal";
  return *v;
}

// The default of a formula symbol; nullopt inside the result when the member
// is not an object.
ExprResult<std::optional<SymbolDefault>> read_symbol_default(const JsonValue& symbol,
                                                             std::string_view family_key) {
  // There are three outcomes: no default object gives an empty optional, a readable value gives a
  // default, and an unreadable one gives an error that stops the load. An object without a number
  // or string under "value" is an error, not a missing default.
  const JsonValue* d = symbol.find("default");
  if (!d || !d->is_object()) return std::optional<SymbolDefault>();
  SymbolDefault out;
  const JsonValue* value = d->find("value");
  if (value && value->is_number()) {
    std::optional<double> x = num_read_double(*value->as_number_text());
    // A JSON number with no finite double, such as 1e400, is stored as 0.0. Infinity and NaN can
    // only come from the string form below.
    out.value = x && std::isfinite(*x) ? *x : 0.0;
  } else if (value && value->is_string()) {
    ExprResult<double> x = read_default_text(*value->as_string());
    if (!x.ok()) return x.error();
    out.value = *x;
  } else {
    return std::string(family_key) + ": bad default";
  }
  out.unit = pack_read_text(*d, "unit");
  if (const JsonValue* a = d->find("assumption"); a && a->is_string()) out.assumption = *a->as_string();
  out.unless = pack_read_text_list(*d, "unless");
  return std::optional<SymbolDefault>(std::move(out));
}

// Fills in "plain" for a missing role and "any" for a missing sign, so later readers need not
// treat an empty text as a case of its own. The family key serves only to name the family in an
// error.
ExprResult<FormulaSymbol> read_formula_symbol(const JsonValue& symbol, std::string name,
                                              std::string_view family_key) {
  FormulaSymbol out;
  out.name = std::move(name);
  ExprResult<std::optional<SymbolDefault>> d = read_symbol_default(symbol, family_key);
  if (!d.ok()) return d.error();
  out.default_value = std::move(*d);
  out.role = pack_read_text(symbol, "role");
  if (out.role.empty()) out.role = "plain";
  out.sign = pack_read_text(symbol, "sign");
  if (out.sign.empty()) out.sign = "any";
  out.kind = pack_read_text(symbol, "kind");
  out.desc = pack_read_text(symbol, "desc");
  return out;
}

// "alt" and "variants" may be left out, and are passed over when they have the wrong type. "form",
// "terms" and "bounded_terms" are compulsory: a missing one is read as null and the refusal ends
// the load.
ExprResult<FormTerm> read_form_term(const JsonValue& term) {
  FormTerm out;
  if (const JsonValue* alt = term.find("alt"); alt && alt->is_object()) {
    ExprResult<ExprNode> e = expr_node_from_json(*alt);
    if (!e.ok()) return e.error();
    out.alt = std::move(*e);
  }
  if (const JsonValue* variants = term.find("variants"); variants && variants->is_array()) {
    ExprResult<std::vector<ExprNode>> v = pack_read_expr_list(*variants);
    if (!v.ok()) return v.error();
    out.variants = std::move(*v);
  }
  ExprResult<ExprNode> form = expr_node_from_json(member_or_null(term, "form"));
  if (!form.ok()) return form.error();
  out.form = std::move(*form);
  ExprResult<std::vector<ExprNode>> terms = pack_read_expr_list(member_or_null(term, "terms"));
  if (!terms.ok()) return terms.error();
  out.terms = std::move(*terms);
  ExprResult<std::vector<ExprNode>> bounded =
      pack_read_expr_list(member_or_null(term, "bounded_terms"));
  if (!bounded.ok()) return bounded.error();
  out.bounded_terms = std::move(*bounded);
  return out;
}

ExprResult<Formula> read_formula(const JsonValue& family) {
  Formula out;
  // The key names the family in messages before its turn to be read comes.
  const std::string key = pack_read_text(family, "key");

  const JsonValue* symbols = family.find("symbols");
  if (!symbols || !symbols->is_object()) return "no symbols";
  // Symbols are stored in the sequence of "order", not in that of the "symbols" object, and a
  // symbol that "order" does not list is not read at all.
  for (std::string& name : pack_read_text_list(family, "order")) {
    const JsonValue* symbol = symbols->find(name);
    // The message uses the name, so this test has to come before the next statement, which moves
    // the name away.
    if (!symbol) return key + ": " + name + " in order is not a symbol";
    ExprResult<FormulaSymbol> s = read_formula_symbol(*symbol, std::move(name), key);
    if (!s.ok()) return s.error();
    out.symbols.push_back(std::move(*s));
  }

  const JsonValue* forms = family.find("forms");
  if (!forms || !forms->is_object()) return "no forms";
  for (const JsonMember& form : forms->as_object()->members) {
    const JsonArray* terms = form.value.as_array();
    // One bad entry fails the whole family: a form is stored only after each of its terms has been
    // read.
    if (!terms) return "bad forms";
    std::vector<FormTerm> read;
    read.reserve(terms->size());
    for (const JsonValue& term : *terms) {
      ExprResult<FormTerm> t = read_form_term(term);
      if (!t.ok()) return t.error();
      read.push_back(std::move(*t));
    }
    out.forms.insert_or_assign(form.name, std::move(read));
  }

  out.key = key;
  out.name = pack_read_text(family, "name");
  out.equation = pack_read_text(family, "equation");
  out.lhs = pack_read_text(family, "lhs");
  out.assumptions = pack_read_text_list(family, "assumptions");
  out.requires_ = pack_read_text_list(family, "requires");
  out.excludes = pack_read_text_list(family, "excludes");
  out.dimensions_consistent = pack_read_flag(family, "dimensions_consistent", false);
  ExprResult<std::vector<ExprNode>> residual =
      pack_read_expr_list(member_or_null(family, "residual_terms"));
  if (!residual.ok()) return residual.error();
  out.residual_terms = std::move(*residual);
  ExprResult<std::vector<ExprNode>> bounded =
      pack_read_expr_list(member_or_null(family, "residual_bounded"));
  if (!bounded.ok()) return bounded.error();
  out.residual_bounded = std::move(*bounded);
  out.family = pack_read_text(family, "family");
  out.examples = pack_read_text_list(family, "examples");
  return out;
}

// Cannot fail: a missing or mistyped member takes its default, so an input without "required" is
// required and one without "type" is a Number. The facts, the per cent reading and the quantity
// are set later by load, once the procedures are all in place.
ProcInput read_input(const JsonValue& input) {
  ProcInput out;
  out.symbol = pack_read_text(input, "symbol");
  out.kind = pack_read_text(input, "kind");
  out.kind_class = kind_class_of(out.kind);
  out.meaning = pack_read_text(input, "meaning");
  out.required = pack_read_flag(input, "required", true);
  out.type_name = pack_read_text(input, "type");
  out.type = input_type_from_name(out.type_name);
  out.choices = pack_read_text_list(input, "choices");
  out.min = pack_read_bound(member_or_null(input, "min"));
  out.max = pack_read_bound(member_or_null(input, "max"));
  out.min_length = pack_read_count(member_or_null(input, "min_length"));
  out.max_length = pack_read_count(member_or_null(input, "max_length"));
  // A malformed range or scale rules nothing out; the asset build names it.
  if (ExprResult<std::optional<InputRange>> range = pack_read_range(member_or_null(input, "range")); range.ok())
    out.range = std::move(*range);
  if (ExprResult<std::optional<InputRange>> scale = pack_read_range(member_or_null(input, "plausible"), "plausible");
      scale.ok())
    out.plausible = std::move(*scale);
  if (ExprResult<std::optional<InputRange>> holds = pack_read_range(member_or_null(input, "holds"), "holds"); holds.ok())
    out.holds = std::move(*holds);
  return out;
}

// `kinds` are the Model's, read before the procedures: a declared display
// unit is checked against its output's kind.
ExprResult<ProcOutput> read_output(const JsonValue& output, const Model& kinds, std::string_view key) {
  ProcOutput out;
  if (const JsonValue* expr = output.find("expr"); expr && !expr->is_null()) {
    ExprResult<ExprNode> e = expr_node_from_json(*expr);
    if (!e.ok()) return e.error();
    out.expr = std::move(*e);
  }
  out.symbol = pack_read_text(output, "symbol");
  out.kind = pack_read_text(output, "kind");
  out.meaning = pack_read_text(output, "meaning");
  // Null for a number, for an integer and for a kind the pack does not declare. The display unit
  // is then still parsed, but its dimension is not checked, and no plausible scale is inherited
  // from the kind.
  const QuantityKind* kind =
      kind_class_of(out.kind) == KindClass::Quantity ? model_find_kind(kinds, out.kind) : nullptr;
  ExprResult<std::optional<std::string>> shown =
      pack_read_display_unit(output, kind != nullptr ? &kind->dim : nullptr);
  // The shared reader knows neither procedure nor output, so both are put in front of its message,
  // as in "key, output Km: display_unit must be a unit text".
  if (!shown.ok()) return std::string(key) + ", output " + out.symbol + ": " + shown.error();
  out.stated_unit = shown->value_or(std::string());
  if (!out.stated_unit.empty()) out.stated_shown = units_shown_written(out.stated_unit);
  // Works from the unit as the pack declares it, not from the respelled stated_unit above.
  if (const JsonValue* declared = output.find("display_unit"); declared != nullptr && declared->as_string())
    out.named_unit = units_shown_name_states(out.symbol, *declared->as_string());
  // "pair": one quantity, or a list whose first decides the unit.
  if (const JsonValue* pair = output.find("pair"); pair != nullptr && pair->is_array()) {
    // For a list a, b, c the pair becomes a, and beside keeps b and c. An empty list leaves both
    // empty.
    out.beside = pack_read_text_list(output, "pair");
    if (!out.beside.empty()) {
      out.pair = out.beside.front();
      out.beside.erase(out.beside.begin());
    }
  } else {
    out.pair = pack_read_text(output, "pair");
  }
  out.repeats = pack_read_text(output, "repeats");
  // A malformed range or scale says nothing; the asset build names it.
  if (ExprResult<std::optional<InputRange>> range = pack_read_range(member_or_null(output, "range")); range.ok())
    out.range = std::move(*range);
  // The kind's scale is taken first and the output's own can only tighten it. With a kind of 0 to
  // 100 and an output of 1 to 1000, the limits become 1 and 100.
  if (kind != nullptr) plausible_take(kind->plausible, out.plausible_lower, out.plausible_upper);
  if (ExprResult<std::optional<InputRange>> scale = pack_read_range(member_or_null(output, "plausible"), "plausible");
      scale.ok())
    plausible_take(*scale, out.plausible_lower, out.plausible_upper);
  return out;
}

// Lists that are absent stay empty, but a condition without "diff" or an equation without either
// side is refused. `kinds` is the model under construction, of which only the kinds are needed
// here.
ExprResult<Procedure> read_procedure(const JsonValue& proc, const Model& kinds) {
  Procedure out;
  if (const JsonArray* inputs = member_array(proc, "inputs")) {
    out.inputs.reserve(inputs->size());
    for (const JsonValue& input : *inputs) {
      ProcInput in = read_input(input);
      // Has to be worked out before the push, while out.inputs holds only the earlier inputs;
      // afterwards the input would match itself. For symbols S, E, S the flags are true, true,
      // false.
      in.first_of_symbol = std::none_of(out.inputs.begin(), out.inputs.end(),
                                        [&](const ProcInput& earlier) { return earlier.symbol == in.symbol; });
      out.inputs.push_back(std::move(in));
    }
  }
  if (const JsonArray* outputs = member_array(proc, "outputs")) {
    const std::string key = pack_read_text(proc, "key");  // for a message
    for (const JsonValue& output : *outputs) {
      ExprResult<ProcOutput> o = read_output(output, kinds, key);
      if (!o.ok()) return o.error();
      // The same rule as for inputs: the comparison is with the outputs already stored, so it
      // precedes the push.
      o->first_of_symbol = std::none_of(out.outputs.begin(), out.outputs.end(),
                                        [&](const ProcOutput& earlier) { return earlier.symbol == o->symbol; });
      out.outputs.push_back(std::move(*o));
    }
  }
  if (const JsonArray* conditions = member_array(proc, "conditions")) {
    for (const JsonValue& condition : *conditions) {
      ProcCondition c;
      c.text = pack_read_text(condition, "text");
      ExprResult<ExprNode> diff = expr_node_from_json(member_or_null(condition, "diff"));
      if (!diff.ok()) return diff.error();
      c.diff = std::move(*diff);
      c.op = pack_read_text(condition, "op");
      out.conditions.push_back(std::move(c));
    }
  }
  if (const JsonArray* equations = member_array(proc, "equations")) {
    for (const JsonValue& equation : *equations) {
      ExprResult<ExprNode> lhs = expr_node_from_json(member_or_null(equation, "lhs"));
      if (!lhs.ok()) return lhs.error();
      ExprResult<ExprNode> rhs = expr_node_from_json(member_or_null(equation, "rhs"));
      if (!rhs.ok()) return rhs.error();
      out.equations.push_back(ProcEquation{std::move(*lhs), std::move(*rhs)});
    }
  }
  out.key = pack_read_text(proc, "key");
  out.name = pack_read_text(proc, "name");
  out.purpose = pack_read_text(proc, "purpose");
  // Any other text, or none, leaves `measures` at its initial value and raises no error.
  if (const std::string measures = pack_read_text(proc, "measures"); measures == "protein")
    out.measures = MoleculeKind::protein;
  else if (measures == "nucleic acid")
    out.measures = MoleculeKind::nucleic_acid;
  out.method = pack_read_text(proc, "method");
  out.primary = pack_read_text(proc, "primary");
  out.primary_name = std::make_shared<const std::string>(out.primary);
  out.assumptions = pack_read_text_list(proc, "assumptions");
  out.structured_example = pack_read_text(proc, "structured_example");
  out.native = pack_read_flag(proc, "native", false);
  out.topic = pack_read_text(proc, "topic");
  out.keywords = pack_read_text_list(proc, "keywords");
  out.templates = pack_read_text_list(proc, "templates");
  out.questions = pack_read_text_list(proc, "questions");
  // Built last because it draws on fields read above: the first output's meaning is the phrase and
  // the method stands in the place of the equation. Without outputs the phrase is empty and is
  // left out of the prepared JSON.
  out.answer_texts = answer_texts_make(out.outputs.empty() ? std::string() : out.outputs.front().meaning,
                                       out.assumptions, out.name, out.method);
  return out;
}

// The index of the records' keys, the first of a repeated key kept.
ProcedureIndex procedure_index(std::span<const Procedure> procedures) {
  ProcedureIndex index;
  // The size is a power of two, so that the mask can replace a modulo, and at least twice the
  // number of records: 5 records give 16 slots. At least half the slots stay empty, which is what
  // ends each probe, here and in model_find_procedure.
  size_t size = 8;
  while (size < 2 * procedures.size()) size *= 2;
  index.slots.resize(size);
  const size_t mask = size - 1;
  for (size_t place = 0; place < procedures.size(); ++place) {
    const std::string& key = procedures[place].key;
    const size_t hash = short_text_hash(key);
    size_t i = hash & mask;
    bool repeated = false;
    // Linear probing: the walk goes on to the first empty slot and wraps at the end of the table.
    // On its way it passes every slot where an equal key could be, so one walk both detects a
    // repeat and finds the free place.
    for (; index.slots[i].place != ProcedureIndex::kEmpty; i = (i + 1) & mask) {
      const ProcedureIndex::Slot& slot = index.slots[i];
      // The stored hash is compared first, so the key texts are compared only when the hashes
      // agree.
      repeated = repeated || (slot.hash == hash && procedures[slot.place].key == key);
    }
    if (!repeated) index.slots[i] = {hash, static_cast<uint32_t>(place)};
  }
  return index;
}

// Kinds are read before procedures because read_output looks them up. What depends on a finished
// procedure is filled in by a second pass, and members are moved out of the document only at the
// end, after the last read of it.
PackLoadResult load(std::string_view text) {
  JsonParseResult parsed = json_parse(text);
  if (!parsed.ok()) return parsed.error();
  JsonValue& doc = *parsed;
  Model model;

  const JsonValue* kinds = doc.find("kinds");
  if (!kinds || !kinds->is_object()) return std::string("no kinds");
  for (const JsonMember& member : kinds->as_object()->members) {
    QuantityKind kind;
    kind.name = member.name;
    const std::vector<std::string> dim = pack_read_text_list(member.value, "dim");
    // The texts of "dim" must form a dimension; a failure here stops the load, unlike a malformed
    // plausible scale, which is simply not stored.
    std::optional<Dimension> d = units_dim_from_texts(dim);
    if (!d) return "bad dimension of " + member.name;
    kind.dim = *d;
    kind.unit = pack_read_text(member.value, "unit");
    kind.difference = pack_read_flag(member.value, "difference", false);
    if (ExprResult<std::optional<InputRange>> scale =
            pack_read_range(member_or_null(member.value, "plausible"), "plausible");
        scale.ok())
      kind.plausible = std::move(*scale);
    model.kinds.insert_or_assign(member.name, std::move(kind));
  }

  const JsonArray* relations = member_array(doc, "relations");
  // Relations are compulsory, though the list may be empty. Procedures and labels may be missing
  // altogether.
  if (!relations) return std::string("no relations");
  model.formulas.reserve(relations->size());
  for (const JsonValue& family : *relations) {
    ExprResult<Formula> f = read_formula(family);
    if (!f.ok()) return f.error();
    model.formulas.push_back(std::move(*f));
  }

  if (const JsonArray* procedures = member_array(doc, "procedures")) {
    model.procedures.reserve(procedures->size());
    for (const JsonValue& proc : *procedures) {
      ExprResult<Procedure> p = read_procedure(proc, model);
      if (!p.ok()) return p.error();
      model.procedures.push_back(std::move(*p));
    }
  }
  // The index stores positions in model.procedures, so it is built when that vector is complete;
  // adding, removing or reordering records later makes it stale.
  model.procedure_at = procedure_index(model.procedures);
  for (size_t i = 0; i < model.procedures.size(); ++i) {
    Procedure& procedure = model.procedures[i];
    for (ProcOutput& output : procedure.outputs) {
      // Only "number" skips the lookup. A kind that the pack does not declare leaves the unit
      // empty, which is not an error.
      const QuantityKind* kind = kind_class_of(output.kind) == KindClass::Number
                                     ? nullptr
                                     : model_find_kind(model, output.kind);
      output.unit = kind == nullptr ? std::string() : kind->unit;
      output.unit_of_input = meaning_unit_of_input(output.meaning);
      output.speaks_of_radius = meaning_speaks_of_radius(output.meaning);
    }
    for (ProcInput& input : procedure.inputs) {
      // Runs after the whole procedure has been read, since the facts are drawn from the model and
      // the procedure as well as from the input. The per cent reading below is derived from these
      // facts and must follow them.
      input.facts = input_facts_read(model, procedure, input);
      input.percent_reading =
          input.facts.per_cent == PerCentBox::written ? PercentReading::Written : PercentReading::Fraction;
      // Numbers and integers have no quantity. For a quantity input, an undeclared kind leaves
      // both fields untouched, and a unit that does not parse leaves only quantity_unit untouched.
      if (input.kind_class != KindClass::Quantity) continue;
      const QuantityKind* kind = model_find_kind(model, input.kind);
      if (kind == nullptr) continue;
      input.quantity = *kind;
      if (UnitResult unit = units_parse_unit(kind->unit); unit.ok()) input.quantity_unit = *unit;
    }
  }

  if (const JsonValue* labels = doc.find("labels"); labels && labels->is_object()) {
    for (const JsonMember& member : labels->as_object()->members) {
      const JsonArray* pair = member.value.as_array();
      // An entry that is not a list of exactly two is skipped without an error. Within a pair, an
      // element that is not a string becomes an empty text, so the label exists with a blank kind
      // or role.
      if (!pair || pair->size() != 2) continue;
      const std::string* kind = (*pair)[0].as_string();
      const std::string* role = (*pair)[1].as_string();
      model.labels.insert_or_assign(member.name,
                                    PackLabel{kind ? *kind : std::string(), role ? *role : std::string()});
    }
  }

  model.model = pack_read_text(doc, "model");
  model.distribution = pack_read_text(doc, "distribution");
  model.version = pack_read_text(doc, "version");
  // The document is ours: the kept members move out of it instead of being
  // copied.
  JsonObject& top = *doc.as_object();
  // The document is known to be an object here, because its "kinds" member was found above. After
  // these moves "terms" and "forms" must not be read from it again.
  if (JsonValue* terms = top.find("terms")) model.terms = std::move(*terms);
  if (JsonValue* forms = top.find("forms"); forms && forms->is_array()) {
    model.forms = std::move(*forms->as_array());
  }
  model.run = nullptr;
  model.plan_figures = nullptr;
  return model;
}

}  // namespace

// Turns running out of memory into an ordinary load error, so the caller has one failure path for
// it and for a broken pack. Other exceptions are not caught. The half-built model is released as
// the stack unwinds.
PackLoadResult pack_load_model(std::string_view text) {
  try {
    return load(text);
  } catch (const std::bad_alloc&) {
    return std::string("out of memory");
  }
}

// Any name but these two counts as a quantity, including an empty or undeclared one. A Quantity
// result therefore does not promise that model_find_kind will find the kind, and callers test for
// null.
KindClass kind_class_of(std::string_view kind_name) {
  if (kind_name == "number") return KindClass::Number;
  if (kind_name == "integer") return KindClass::Integer;
  return KindClass::Quantity;
}

// The empty name stands for Number because pack_read_text gives "" for an absent "type". Matching
// is exact, so "Integer" with a capital is Unknown.
InputType input_type_from_name(std::string_view type_name) {
  static constexpr std::pair<std::string_view, InputType> kNames[] = {
      {"", InputType::Number},          {"number", InputType::Number},
      {"integer", InputType::Integer},  {"boolean", InputType::Boolean},
      {"text", InputType::Text},        {"choice", InputType::Choice},
      {"vector", InputType::Vector},    {"matrix", InputType::Matrix},
      {"edges", InputType::Edges},
  };
  for (const auto& [name, type] : kNames) {
    if (name == type_name) return type;
  }
  return InputType::Unknown;
}

// Writes a fragment, not a whole object: each member opens with its own comma, so the text has to
// follow another member of an object that the caller opens and closes. Phrase "rate" and name "V"
// alone give ,"phrase":"rate","name":"V". Empty parts are left out.
void pack_append_answer_constants(std::string& out, std::string_view phrase,
                                  std::span<const std::string> assumptions, std::string_view name,
                                  std::string_view equation) {
  if (!phrase.empty()) {
    out += R"(,"phrase":)";
    json_append_string(out, phrase);
  }
  if (!assumptions.empty()) {
    out += R"(,"assumptions":[)";
    for (size_t i = 0; i < assumptions.size(); ++i) {
      if (i > 0) out += ',';
      json_append_string(out, assumptions[i]);
    }
    out += ']';
  }
  if (!name.empty()) {
    out += R"(,"name":)";
    json_append_string(out, name);
  }
  if (!equation.empty()) {
    out += R"(,"equation":)";
    json_append_string(out, equation);
  }
}

std::shared_ptr<const AnswerTexts> answer_texts_make(std::string phrase,
                                                     std::vector<std::string> assumptions,
                                                     std::string name, std::string equation) {
  auto texts = std::make_shared<AnswerTexts>();
  // Must come before the moves below, which empty the arguments it writes from.
  pack_append_answer_constants(texts->json, phrase, assumptions, name, equation);
  texts->phrase = std::move(phrase);
  texts->assumptions = std::move(assumptions);
  texts->name = std::move(name);
  texts->equation = std::move(equation);
  return texts;
}

// Searches in order and returns the first match, which is also the record procedure_index keeps
// for a repeated key. The pointer refers into the caller's records and lasts only as long as they
// stay in place.
const Procedure* model_find_by_key(std::span<const Procedure> procedures, std::string_view key) {
  for (const Procedure& p : procedures) {
    if (p.key == key) return &p;
  }
  return nullptr;
}

const Formula* model_find_by_key(std::span<const Formula> formulas, std::string_view key) {
  for (const Formula& f : formulas) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

// Tries the index first and falls back to the search in order, so a key that matches no record
// costs both. An empty slot ends the probe, and the mask relies on the power-of-two size given by
// procedure_index.
const Procedure* model_find_procedure(const Model& model, std::string_view key) {
  const std::vector<ProcedureIndex::Slot>& slots = model.procedure_at.slots;
  if (!slots.empty()) {
    const size_t hash = short_text_hash(key);
    const size_t mask = slots.size() - 1;
    for (size_t i = hash & mask; slots[i].place != ProcedureIndex::kEmpty; i = (i + 1) & mask) {
      const ProcedureIndex::Slot& slot = slots[i];
      // The place is checked against the current size and the key against the current record,
      // because the procedures may have changed since the index was built. A stale slot is passed
      // over instead of giving a wrong record.
      if (slot.hash == hash && slot.place < model.procedures.size() &&
          short_text_equals(model.procedures[slot.place].key, key)) {
        return &model.procedures[slot.place];
      }
    }
  }
  // A Model made by hand has no index, and one changed after its loading
  // may hold records the index does not: its records are searched in order.
  return model_find_by_key(model.procedures, key);
}

// Null for an undeclared name. The pointer refers to the entry inside the model, so it must not
// outlive the model.
const QuantityKind* model_find_kind(const Model& model, std::string_view name) {
  auto it = model.kinds.find(name);
  return it == model.kinds.end() ? nullptr : &it->second;
}

const PackLabel* model_find_label(const Model& model, std::string_view phrase) {
  auto it = model.labels.find(phrase);
  return it == model.labels.end() ? nullptr : &it->second;
}

// Returns the first input with the symbol, the one that read_procedure marks first_of_symbol.
const ProcInput* procedure_find_input(const Procedure& procedure, std::string_view symbol) {
  for (const ProcInput& input : procedure.inputs) {
    if (short_text_equals(input.symbol, symbol)) return &input;
  }
  return nullptr;
}

// An absent member, one that is not a string and an empty string all give "", so a caller that
// must tell them apart has to look at the member itself.
std::string pack_read_text(const JsonValue& object, std::string_view name) {
  const JsonValue* v = object.find(name);
  const std::string* s = v ? v->as_string() : nullptr;
  return s ? *s : std::string();
}

// Items that are not strings are dropped and the rest close up: ["a", 1, "b"] gives a and b.
// Positions in the result therefore need not match those in the document.
std::vector<std::string> pack_read_text_list(const JsonValue& object, std::string_view name) {
  std::vector<std::string> out;
  if (const JsonArray* items = member_array(object, name)) {
    for (const JsonValue& item : *items) {
      if (const std::string* s = item.as_string()) out.push_back(*s);
    }
  }
  return out;
}

// Only a JSON boolean counts; the number 1 or the text "true" gives the fallback, just as an
// absent member does.
bool pack_read_flag(const JsonValue& object, std::string_view name, bool fallback) {
  const JsonValue* v = object.find(name);
  const bool* b = v ? v->as_bool() : nullptr;
  return b ? *b : fallback;
}

ExprResult<std::vector<ExprNode>> pack_read_expr_list(const JsonValue& value) {
  // This refuses the null that member_or_null passes for an absent member, and so makes the
  // expression lists compulsory.
  if (!value.is_array()) return "expected a list";
  return expr_node_list_from_json(value);
}

std::optional<InputBound> pack_read_bound(const JsonValue& value) {
  const std::string* text = value.as_number_text();
  if (!text) return std::nullopt;
  // An integral bound shows as written ("1", "-3"): messages then read like
  // the integers a user types.
  int64_t n = 0;
  const char* const end = text->data() + text->size();
  const auto [stop, ec] = std::from_chars(text->data(), end, n);
  // The whole text must be used up: "1.5" stops at its point and "1e3" at its letter, so both go
  // on to the double reader. So does an integer too large for 64 bits, which from_chars reports as
  // an error.
  if (ec == std::errc() && stop == end) return InputBound{static_cast<double>(n), int_to_text(n)};
  std::optional<double> x = num_read_double(*text);
  if (!x || std::isinf(*x)) return std::nullopt;
  return InputBound{*x, num_float_repr(*x)};
}

// Narrows the limits and never widens them: a higher minimum or a lower maximum wins. On a tie the
// earlier limit stays, together with its reason, as each limit carries the `why` of the scale it
// came from.
void plausible_take(const std::optional<InputRange>& scale, std::optional<PlausibleLimit>& lower,
                    std::optional<PlausibleLimit>& upper) {
  if (!scale) return;
  if (scale->min && (!lower || *scale->min > lower->value)) lower = PlausibleLimit{*scale->min, scale->why};
  if (scale->max && (!upper || *scale->max < upper->value)) upper = PlausibleLimit{*scale->max, scale->why};
}

ExprResult<std::optional<InputRange>> pack_read_range(const JsonValue& value, std::string_view member) {
  // Null, which is also how an absent member arrives, means no range and is not an error. Whatever
  // else is malformed gets a message, and the caller decides whether to report it or drop it.
  if (value.is_null()) return std::optional<InputRange>();
  const std::string name(member);
  const std::string noun = member == "plausible" ? "a plausible scale"
                           : member == "holds"   ? "the range a rule holds for"
                                                 : "a " + name;
  const JsonObject* object = value.as_object();
  if (object == nullptr) return name + " must be an object of min, max and why";
  // Unknown names are refused before the bounds are read, so a misspelt "mx" beside a valid "min"
  // is reported instead of silently leaving the range open on one side.
  for (const JsonMember& m : object->members) {
    if (m.name != "min" && m.name != "max" && m.name != "why")
      return name + "." + m.name + " is not expected: " + noun + " has min, max and why";
  }
  InputRange out;
  for (const char* side : {"min", "max"}) {
    const JsonValue* bound = object->find(side);
    if (bound == nullptr) continue;
    const std::optional<InputBound> read = pack_read_bound(*bound);
    // A side may be left out, but not written as null: the member is then found and fails to read
    // as a bound.
    if (!read) return name + "." + side + " must be a finite number";
    (std::string_view(side) == "min" ? out.min : out.max) = read->value;
  }
  if (!out.min && !out.max) return name + " needs min or max";
  // Equal bounds are refused too, so a range with both sides always has some width.
  if (out.min && out.max && !(*out.min < *out.max)) return name + ".min must be below " + name + ".max";
  const JsonValue* why = object->find("why");
  if (why == nullptr || why->as_string() == nullptr || why->as_string()->empty())
    return name + ".why must say where its numbers come from";
  out.why = *why->as_string();
  return std::optional<InputRange>(std::move(out));
}

ExprResult<std::optional<std::string>> pack_read_display_unit(const JsonValue& output, const Dimension* kind_dim) {
  const JsonValue* member = output.find("display_unit");
  // Absence is allowed and gives an empty optional, while a member that is present but not a
  // string, null included, is an error.
  if (member == nullptr) return std::optional<std::string>();
  const std::string* text = member->as_string();
  if (text == nullptr) return std::string("display_unit must be a unit text");
  const std::optional<WrittenUnit> unit = units_read_written_any_count(*text);
  if (!unit) return "display_unit \"" + *text + "\" does not read as a unit";
  // Without a dimension to compare with, any readable unit passes. With one, a unit that counts
  // something is refused even where its dimension agrees.
  if (kind_dim != nullptr && (unit->counted != Counted::none || unit->unit.dim != *kind_dim)) {
    return "display_unit \"" + *text + "\" is not a unit of the output's kind (" + units_dim_text(*kind_dim) + ")";
  }
  // In the one spelling a screen shows it in: "µm", "mOsm/L", "cells/mL".
  return std::optional<std::string>(units_shown_spelling(*text).value_or(std::string(trim_white_space(*text))));
}

std::optional<uint64_t> pack_read_count(const JsonValue& value) {
  const std::string* text = value.as_number_text();
  if (!text) return std::nullopt;
  std::string_view digits = *text;
  // One leading "+" is dropped before num_read_unsigned sees the text; any other sign is left for
  // that reader to judge.
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  return num_read_unsigned(digits);
}

}  // namespace qd
