// Which words name a stated number. The windows here are those of
// value_context_words with three limits that keep a value from taking a
// name that is not its own: a bracket ends a window ("at pH 7.0 (pKa 7.2)"),
// the words of a unit name nothing ("45 per second at 20 degC" does not
// read "second" as the second temperature), and a window keeps only the
// naming words nearest to the value.
#include "ask/ask_naming.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <string>
#include <utility>

#include "ask/ask_values.h"
#include "pack/input_facts.h"
#include "pack/units_written.h"
#include "pack/value_words.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// The most tokens a count unit takes: "amino acids per minute" is four,
// "cells / mL" three, "nt s-1" four.
constexpr size_t kMaxCountTokens = 5;

// Whether a count unit may start with this word: a counted name of the
// vocabulary, or the first word of one of its phrases ("amino acids").
bool starts_count_unit(std::string_view word) {
  if (const std::optional<WrittenUnit> w = units_read_written(word); w && w->counted != Counted::none) return true;
  for (const WrittenPhrase& p : units_written_phrases()) {
    if (p.written.size() > word.size() && p.written[word.size()] == ' ' && ascii_iequals(p.written.substr(0, word.size()), word))
      return true;
  }
  return false;
}

// Whether a read unit is a count this reader places: a length in bases or
// residues, either per time, or cells per volume.
bool is_placed_count(const WrittenUnit& w) {
  Dimension per_time;
  per_time[BaseDim::Time] = Exponent{-1, 1};
  Dimension per_volume;
  per_volume[BaseDim::Length] = Exponent{-3, 1};
  switch (w.counted) {
    case Counted::bases:
    case Counted::residues:
      return w.unit.dim.is_none() || w.unit.dim == per_time;
    case Counted::cells:
      return w.unit.dim == per_volume;
    default:
      return false;
  }
}

bool may_continue_count_unit(const QuestionToken& t) {
  switch (t.kind) {
    case TokenKind::word:
      return true;
    case TokenKind::number:
      return !t.space_before;  // the power of "s-1"
    case TokenKind::symbol:
      return t.text == "/" || t.text == "-" || t.text == "^" || t.text == "*" || t.text == "\u00b7" ||
             t.text == "(" || t.text == ")";
    case TokenKind::list:
      return false;
  }
  return false;
}

bool ends_window(const QuestionToken& t) {
  if (t.kind == TokenKind::symbol) {
    return t.text.size() == 1 && std::string_view(".?!;,()[]{}").find(t.text[0]) != std::string_view::npos;
  }
  if (t.kind != TokenKind::word) return true;  // a number or a list
  return value_words_is(t, WordClass::conjunction);
}

// The normalised pieces of a word as value_context_words takes them.
std::vector<std::string> word_pieces(const QuestionToken& t) {
  std::vector<std::string> out;
  size_t from = 0;
  const std::string_view s = t.lower;
  for (;;) {
    const size_t at = s.find('-', from);
    const std::string_view piece = s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    std::string normal = ask_normalize_word(ask_without_apostrophes(piece));
    if (!ask_is_stop_word(normal)) out.push_back(std::move(normal));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

// What the word's pieces name; 0 for a word that names nothing.
uint64_t owners_of(const std::vector<std::string>& pieces, const NamingWords& naming) {
  uint64_t owners = 0;
  for (const std::string& p : pieces) {
    if (const auto it = naming.find(p); it != naming.end()) owners |= it->second;
  }
  return owners;
}

bool is_phrase_glue(std::string_view lower) {
  return value_words_is(lower, WordClass::of_link) || value_words_is(lower, WordClass::article);
}

// One window over tokens in one direction; ends on the window's stops, at
// its word limit, and after the nearest run of naming words.
struct NamingWindow {
  std::vector<ContextWord>& out;
  const NamingWords& naming;
  size_t limit;
  size_t counted = 0;
  bool in_run = false;
  uint64_t run_owners = 0;  // what every naming word of the run names

  template <class WeightOf>
  bool take(const QuestionToken& t, WeightOf weight_of) {
    if (counted >= limit || ends_window(t)) return false;
    if (t.kind == TokenKind::symbol) return true;
    std::vector<std::string> pieces = word_pieces(t);
    const uint64_t owners = owners_of(pieces, naming);
    if (in_run) {
      // "energy of the bath": the small words inside a noun phrase do not
      // end its run of names; any other word does ("transformation |
      // was"), and so does a name of something else ("transformation |
      // plated").
      if (owners == 0 && !is_phrase_glue(t.lower)) return false;
      if (owners != 0) {
        if ((run_owners & owners) == 0) return false;
        run_owners &= owners;
      }
    } else if (owners != 0) {
      in_run = true;
      run_owners = owners;
    }
    const float weight = weight_of(counted);
    ++counted;
    for (std::string& p : pieces) out.push_back(ContextWord{std::move(p), weight});
    return true;
  }
};

}  // namespace

WordSet ask_slot_word_set(std::string_view meaning, std::string_view symbol) {
  WordSet set = input_word_set(meaning, symbol);
  WordSet in_unit, outside;
  bool per = false;
  for (const QuestionToken& t : ask_tokenize(meaning)) {
    if (t.kind != TokenKind::word) {
      per = false;
      continue;
    }
    if (value_words_is(t, WordClass::per)) {
      per = true;
      continue;
    }
    if (per && ask_is_phrase_ending_word(t.lower)) per = false;
    for (std::string& piece : word_pieces(t)) (per ? in_unit : outside).insert(std::move(piece));
  }
  for (const std::string& w : in_unit)
    if (!outside.contains(w) && w != ask_normalize_word(text_lower(symbol))) set.erase(w);
  return set;
}

NamingWords ask_naming_words(const Procedure& procedure) {
  NamingWords out;
  size_t k = 0;
  const auto add = [&](std::string_view meaning, std::string_view symbol) {
    const uint64_t bit = uint64_t{1} << std::min<size_t>(k++, 63);
    for (const std::string& w : ask_slot_word_set(meaning, symbol)) out[w] |= bit;
  };
  for (const ProcInput& in : procedure.inputs) add(in.meaning, in.symbol);
  for (const ProcOutput& o : procedure.outputs) add(o.meaning, o.symbol);
  return out;
}

std::optional<CountUnit> ask_read_count_unit(const std::vector<QuestionToken>& tokens, size_t at) {
  if (!ask_word_at(tokens, at + 1) || !starts_count_unit(tokens[at + 1].text)) return std::nullopt;
  std::optional<CountUnit> best;
  std::string text;
  for (size_t n = 1; n <= kMaxCountTokens && at + n < tokens.size(); ++n) {
    const QuestionToken& t = tokens[at + n];
    if (n > 1 && !may_continue_count_unit(t)) break;
    if (n > 1 && t.space_before) text += ' ';
    text += t.text;
    if (std::optional<WrittenUnit> w = units_read_written(text); w && is_placed_count(*w)) {
      // A count is a whole number of things per unit (1, 1000 for kb):
      // rounded, so that 2.4 kb/min is 2400 per minute to the bit.
      const UnitResult measured = units_parse_unit(w->text);
      const double count_scale = std::round(w->unit.scale / (measured.ok() ? measured->scale : 1.0));
      best = CountUnit{w->counted, w->unit, std::move(w->text), count_scale, n};
    }
  }
  return best;
}

std::optional<double> ask_count_unit_value(const CountUnit& unit, const InputFacts& facts, double written) {
  switch (unit.counted) {
    case Counted::bases:
    case Counted::residues: {
      if (facts.counted != unit.counted || !facts.stated_unit) return std::nullopt;
      const double things = written * unit.count_scale;
      const WrittenUnit& stated = *facts.stated_unit;
      if (unit.unit.dim.is_none()) return stated.unit.dim.is_none() ? std::optional<double>(things) : std::nullopt;
      // A rate: into the time unit the input states ("per second"), never
      // placed as a bare number in another.
      if (stated.unit.dim != unit.unit.dim || !(stated.unit.scale > 0.0)) return std::nullopt;
      return things * (unit.unit.scale / unit.count_scale) / stated.unit.scale;
    }
    case Counted::cells:
      // A count of cells in any volume is the number as written: the
      // inputs that take one compare it with another in the same unit. A
      // bare count of cells ("38 cells") is the number of an input that
      // counts cells, as its box reads it.
      if (facts.any_unit) return written;
      return unit.unit.dim.is_none() && input_facts_count_in(facts, "cells") ? std::optional<double>(written)
                                                                             : std::nullopt;
    default:
      return std::nullopt;
  }
}

bool ask_count_unit_fits(const CountUnit& unit, const InputFacts& facts) {
  return ask_count_unit_value(unit, facts, 1.0).has_value();
}

size_t ask_value_words_end(const std::vector<QuestionToken>& tokens, size_t at, size_t extent) {
  size_t end = at + extent + 1;
  if (extent == 0) {
    if (const std::optional<CountUnit> count = ask_read_count_unit(tokens, at)) return at + count->count + 1;
    // A unit the unit reader does not read, written as a phrase: "45 per
    // second", "2 per min", "200 / mL".
    const bool per = ask_word_at(tokens, at + 1) && value_words_is(tokens[at + 1], WordClass::per);
    const bool slash = at + 1 < tokens.size() && tokens[at + 1].text == "/";
    if ((per || slash) && ask_word_at(tokens, at + 2)) return at + 3;
  }
  return std::min(end, tokens.size());
}

size_t ask_number_words_end(const std::vector<QuestionToken>& tokens, size_t at) {
  size_t extent = 0;
  if (const std::optional<CountUnit> count = ask_read_count_unit(tokens, at)) {
    extent = count->count;
  } else if (at + 1 < tokens.size() && tokens[at + 1].text == "%") {
    extent = 1;
  } else if (const std::optional<UnitReading> unit = ask_read_unit_text(tokens, at)) {
    extent = unit->count;
  }
  return ask_value_words_end(tokens, at, extent);
}

std::vector<ContextWord> ask_stated_context_words(const std::vector<QuestionToken>& tokens, size_t at,
                                                  size_t end, size_t floor, const NamingWords& naming,
                                                  std::span<const uint8_t> stops) {
  const auto stop = [&](size_t i) { return i < stops.size() && stops[i] != 0; };
  std::vector<ContextWord> out;
  NamingWindow back{out, naming, 6};
  for (size_t i = at; i-- > floor;) {
    if (stop(i) || !back.take(tokens[i], [](size_t before) { return before < 2 ? 1.0f : 0.8f; })) break;
  }
  NamingWindow fwd{out, naming, 3};
  for (size_t i = end; i < tokens.size(); ++i) {
    if (stop(i) || !fwd.take(tokens[i], [](size_t before) { return before == 0 ? 1.5f : 0.5f; })) break;
  }
  return out;
}

std::vector<ContextWord> ask_words_after_naming_run(const std::vector<QuestionToken>& tokens, size_t end,
                                                    const NamingWords& naming, std::span<const uint8_t> stops) {
  const auto stop = [&](size_t i) { return i < stops.size() && stops[i] != 0; };
  std::vector<ContextWord> out;
  size_t i = end;
  uint64_t run = 0;
  for (; i < tokens.size() && tokens[i].kind == TokenKind::word && !ends_window(tokens[i]) && !stop(i); ++i) {
    const uint64_t owners = owners_of(word_pieces(tokens[i]), naming);
    if (owners == 0 || (run != 0 && (run & owners) == 0)) break;
    run = run == 0 ? owners : run & owners;
  }
  if (run == 0) return out;
  const NamingWords none;
  NamingWindow rest{out, none, 3};
  for (; i < tokens.size(); ++i) {
    if (stop(i) || !rest.take(tokens[i], [](size_t) { return 1.0f; })) break;
  }
  return out;
}

}  // namespace qd
