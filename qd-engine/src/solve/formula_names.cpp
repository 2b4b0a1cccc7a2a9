// formula_names.cpp: which symbol of a family a request's name means. People
// write a symbol's name, its kind ("molar concentration"), a kind and role
// ("speed/initial"), a phrase of the reader's labels ("initial speed") or the
// symbol's description; the first rule that applies decides, and a name that
// could mean two symbols means none.

#include <algorithm>

#include "text/unicode_text.h"
#include "solve/formula.h"

namespace qd {

namespace {

// The one symbol that passes `keep`; nullopt for none or several.
template <class Keep>
std::optional<std::string> only_one(std::span<const FormulaSymbol> symbols, Keep keep) {
  const FormulaSymbol* found = nullptr;
  for (const FormulaSymbol& s : symbols) {
    if (!keep(s)) continue;
    if (found != nullptr) return std::nullopt;
    found = &s;
  }
  if (found == nullptr) return std::nullopt;
  return found->name;
}

bool any_of_kind(std::span<const FormulaSymbol> symbols, std::string_view kind,
                 std::string_view role) {
  return std::any_of(symbols.begin(), symbols.end(),
                     [&](const FormulaSymbol& s) { return s.kind == kind && s.role == role; });
}

}  // namespace

std::optional<std::string> formula_resolve_name(std::span<const FormulaSymbol> symbols,
                                                const Model& model, std::string_view text) {
  for (const FormulaSymbol& s : symbols) {
    if (s.name == text) return s.name;
  }

  std::string phrase = text_lower(trim_white_space(text));
  std::replace(phrase.begin(), phrase.end(), '_', ' ');

  // kind/role, as written; nothing after the "/" is the plain role.
  if (size_t slash = text.find('/'); slash != std::string_view::npos) {
    const std::string_view kind = text.substr(0, slash);
    std::string_view role = text.substr(slash + 1);
    if (role.empty()) role = "plain";
    return only_one(symbols,
                    [&](const FormulaSymbol& s) { return s.kind == kind && s.role == role; });
  }

  std::string as_kind = phrase;
  std::replace(as_kind.begin(), as_kind.end(), ' ', '_');
  if (auto name = only_one(symbols, [&](const FormulaSymbol& s) { return s.kind == as_kind; })) {
    return name;
  }

  if (const PackLabel* label = model_find_label(model, phrase)) {
    if (any_of_kind(symbols, label->kind, label->role)) {
      return only_one(symbols, [&](const FormulaSymbol& s) {
        return s.kind == label->kind && s.role == label->role;
      });
    }
    return only_one(symbols, [&](const FormulaSymbol& s) { return s.kind == label->kind; });
  }

  return only_one(symbols, [&](const FormulaSymbol& s) {
    return !s.desc.empty() && text_lower(s.desc) == phrase;
  });
}

const FormulaSymbol* formula_find_symbol(const Formula& formula, std::string_view name) {
  for (const FormulaSymbol& s : formula.symbols) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

}  // namespace qd
