// Which words name a stated number. The windows here are those of
// value_context_words with three limits that keep a value from taking a
// name that is not its own: a bracket ends a window ("at pH 7.0 (pKa 7.2)"),
// the words of a unit name nothing ("45 per second at 20 degC" does not
// read "second" as the second temperature), and a window keeps only the
// naming words nearest to the value.
#include "ask/ask_naming.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "ask/ask_values.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

struct CountWord {
  std::string_view word;
  bool residues;
  double scale;
};

// Lengths written as their abbreviations. "Mb" and "Gb" are megabases and
// gigabases here, never bits: nothing in a cell counts in bits.
constexpr std::array<CountWord, 10> kCountWords = {{{"bp", false, 1.0},
                                                   {"nt", false, 1.0},
                                                   {"kb", false, 1e3},
                                                   {"kbp", false, 1e3},
                                                   {"mb", false, 1e6},
                                                   {"mbp", false, 1e6},
                                                   {"gb", false, 1e9},
                                                   {"gbp", false, 1e9},
                                                   {"aa", true, 1.0},
                                                   {"kaa", true, 1e3}}};

const CountWord* count_word(std::string_view lower) {
  for (const CountWord& c : kCountWords) {
    if (c.word == lower) return &c;
  }
  return nullptr;
}

bool is_word(const std::vector<QuestionToken>& tokens, size_t i) {
  return i < tokens.size() && tokens[i].kind == TokenKind::word;
}

// A "/" written against the word before it: "cells/mL", "nt/s".
bool glued_slash(const std::vector<QuestionToken>& tokens, size_t i) {
  return i < tokens.size() && tokens[i].text == "/" && !tokens[i].space_before;
}

bool is_volume_word(std::string_view lower) {
  return lower == "ml" || lower == "ul" || lower == "µl" || lower == "μl" || lower == "l" || lower == "nl";
}

bool is_second_word(std::string_view lower) {
  return lower == "s" || lower == "sec" || lower == "second";
}

// The denominator after a count word at i: "/mL", "per mL", "/s", "per
// second". Returns the tokens it takes (0 when there is none).
template <class Is>
size_t denominator_after(const std::vector<QuestionToken>& tokens, size_t i, Is is_denominator) {
  const bool slash = glued_slash(tokens, i + 1);
  const bool per = is_word(tokens, i + 1) && tokens[i + 1].lower == "per";
  if ((slash || per) && is_word(tokens, i + 2) && is_denominator(tokens[i + 2].lower)) return 2;
  return 0;
}

bool ends_window(const QuestionToken& t) {
  if (t.kind == TokenKind::symbol) {
    return t.text.size() == 1 && std::string_view(".?!;,()[]{}").find(t.text[0]) != std::string_view::npos;
  }
  if (t.kind != TokenKind::word) return true;  // a number or a list
  return t.lower == "and";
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
  return lower == "of" || lower == "the" || lower == "a" || lower == "an";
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

bool has_word(const std::vector<std::string>& words, std::string_view w) {
  return std::find(words.begin(), words.end(), w) != words.end();
}

bool has_pair(const std::vector<std::string>& words, std::string_view a, std::string_view b) {
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == a && words[i + 1] == b) return true;
  }
  return false;
}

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
    if (t.lower == "per") {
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
  if (!is_word(tokens, at + 1)) return std::nullopt;
  const std::string& lower = tokens[at + 1].lower;
  if (const CountWord* c = count_word(lower)) {
    if (const size_t per = denominator_after(tokens, at + 1, is_second_word); per > 0 && c->scale == 1.0) {
      return CountUnit{c->residues ? CountFamily::residues_per_second : CountFamily::bases_per_second, 1.0,
                       1 + per};
    }
    // "10 kb/min" is a rate this reader cannot write in the input's unit.
    if (glued_slash(tokens, at + 2)) return std::nullopt;
    return CountUnit{c->residues ? CountFamily::residues : CountFamily::bases, c->scale, 1};
  }
  if (lower == "cells" || lower == "cell") {
    if (const size_t per = denominator_after(tokens, at + 1, is_volume_word); per > 0)
      return CountUnit{CountFamily::cells_per_volume, 1.0, 1 + per};
  }
  return std::nullopt;
}

bool ask_count_unit_fits(const CountUnit& unit, std::string_view meaning) {
  const std::vector<std::string> words = phrase_word_list(meaning);
  const bool per_second = has_pair(words, "per", "second");
  const bool per = has_word(words, "per");
  const bool bases = has_word(words, "bp") || has_word(words, "bases") || has_word(words, "nucleotides") ||
                     has_pair(words, "base", "pairs");
  const bool residues = has_pair(words, "amino", "acids") || has_word(words, "residues");
  switch (unit.family) {
    case CountFamily::bases:
      return bases && !per;
    case CountFamily::residues:
      return residues && !per;
    case CountFamily::bases_per_second:
      return bases && per_second;
    case CountFamily::residues_per_second:
      return residues && per_second;
    case CountFamily::cells_per_volume: {
      const bool cells = has_word(words, "cell") || has_word(words, "cells");
      return (cells && has_word(words, "concentration")) || has_word(words, "population") ||
             has_word(words, "capacity") || has_pair(words, "same", "unit");
    }
  }
  return false;
}

size_t ask_value_words_end(const std::vector<QuestionToken>& tokens, size_t at, size_t extent) {
  size_t end = at + extent + 1;
  if (extent == 0) {
    if (const std::optional<CountUnit> count = ask_read_count_unit(tokens, at)) return at + count->count + 1;
    // A unit the unit reader does not read, written as a phrase: "45 per
    // second", "2 per min", "200 / mL".
    const bool per = is_word(tokens, at + 1) && tokens[at + 1].lower == "per";
    const bool slash = at + 1 < tokens.size() && tokens[at + 1].text == "/";
    if ((per || slash) && is_word(tokens, at + 2)) return at + 3;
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
