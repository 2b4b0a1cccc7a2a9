// A unit as a screen shows it: its one spelling, what it reads as, and a
// value changed into it.
#include "pack/units_shown.h"

#include <array>
#include <cmath>

#include "pack/units_written.h"
#include "text/ascii.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// The names in a unit text: its runs of letters and micro signs.
std::vector<std::string_view> unit_names(std::string_view text) {
  std::vector<std::string_view> names;
  size_t start = std::string_view::npos;
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool letter = i < text.size() && (is_ascii_letter(static_cast<unsigned char>(text[i])) ||
                                            static_cast<unsigned char>(text[i]) >= 0x80);
    if (letter && start == std::string_view::npos) start = i;
    if (!letter && start != std::string_view::npos) {
      names.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
    }
  }
  return names;
}

std::string without_blanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (!is_white_space(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

// The noun a count is written with: the one laboratories write for cells
// and colonies, the typed one for letters ("kb", "nt"), which carries its
// scale.
std::string counted_noun(Counted counted, std::string_view typed) {
  switch (counted) {
    case Counted::cells:
      return "cells";
    case Counted::colonies:
      return "CFU";
    case Counted::g_force:
      return "x g";
    case Counted::svedbergs:
      return "S";
    case Counted::bases:
    case Counted::residues:
    case Counted::none:
      break;
  }
  const std::vector<std::string_view> names = unit_names(typed);
  return names.empty() ? std::string(typed) : std::string(names.front());
}

}  // namespace

std::optional<std::string> units_shown_spelling(std::string_view written) {
  const std::string_view text = trim_white_space(written);
  const std::optional<WrittenUnit> w = units_read_written_any_count(text);
  if (!w) return std::nullopt;
  // The dalton has no strict symbol: "kDa" would read "kg/mol", a unit no
  // laboratory writes for a protein.
  if (text == "Da" || text == "kDa") return std::string(text);
  if (text == "kD") return std::string("kDa");
  // An osmole is read as a mole of particles; written as one it would read
  // as so much salt.
  for (std::string_view name : unit_names(text)) {
    if (name == "Osm" || name == "mOsm") return without_blanks(text);
  }
  std::string measured = w->text.empty() ? std::string() : units_display_text(w->text);
  if (w->counted == Counted::none) return measured;
  // A count and what it is counted per: "cells/mL", "CFU/mL", "kb/min".
  const std::string noun = counted_noun(w->counted, text);
  if (measured.empty()) return noun;
  if (measured.starts_with("1/")) return noun + measured.substr(1);
  return noun + "*" + measured;
}

std::optional<ShownUnit> units_shown_written(std::string_view written) {
  const std::optional<WrittenUnit> w = units_read_written(written);
  if (!w || w->counted != Counted::none || w->unit.dim.is_none() || !(w->unit.scale > 0.0)) return std::nullopt;
  std::optional<std::string> text = units_shown_spelling(written);
  if (!text) return std::nullopt;
  return ShownUnit{w->unit, std::move(*text)};
}

bool units_shown_name_states(std::string_view name, std::string_view declared) {
  const std::string unit = units_folded_text(without_blanks(declared));
  if (unit.empty()) return false;
  // The unit as a name writes it: "g/mol" as "g_mol", "1/h" as "per_h",
  // "cells/mL" as "cells_per_mL"; a concentration by its amount alone
  // ("mOsm" of "mOsm/L"), a rate by what it is per ("per_h" of "cells/h").
  std::vector<std::string> forms{unit};
  const size_t slash = unit.find('/');
  if (slash != std::string::npos) {
    std::string below = unit.substr(slash + 1);
    if (below.size() > 2 && below.front() == '(' && below.back() == ')') below = below.substr(1, below.size() - 2);
    const std::string above = unit.substr(0, slash);
    forms.push_back(above + "_" + below);
    forms.push_back(above + "_per_" + below);
    forms.push_back("per_" + below);
    if (above != "1") forms.push_back(above);
  }
  for (std::string& f : forms) {
    for (char& c : f) {
      if (c == '*' || c == '/') c = '_';
    }
  }
  const std::string symbol = units_folded_text(name);
  for (const std::string& f : forms) {
    if (symbol == f || (symbol.size() > f.size() && symbol.ends_with(f) && symbol[symbol.size() - f.size() - 1] == '_'))
      return true;
  }
  return false;
}

}  // namespace qd
