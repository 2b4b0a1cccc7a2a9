// What the words beside a stated number say it is. Each rule reads the
// roles of the words next to the number (a noun before it, a verb that
// stored or read it, a month), never which input it could fill: that is
// the placing steps' question, asked only of what is left.
#include "ask/ask_value_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "ask/ask_stated_number.h"
#include "pack/value_words.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

bool digits_only(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool letters_only(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '-';
  });
}

// Whether a stated number is written with nothing that makes it a quantity:
// no unit, "%", count, scale or ratio.
bool bare_number(const StatedNumber& number) {
  return !number.unit && !number.percent && !number.count && number.magnitude == 1.0 && !number.unknown_unit &&
         !number.ratio && !number.numerator;
}

// Whether the tokens at t and t + 1 are written together, no blank between.
bool joined(const std::vector<QuestionToken>& tokens, size_t t) {
  return t + 1 < tokens.size() && !tokens[t + 1].space_before;
}

// The end of a run of numbers written together with "-" or "/" from the
// number at t ("2024-117", "2024-05-01", "15/01/2025"), with the numbers'
// count; {t + 1, 1} for a number alone.
std::pair<size_t, size_t> joined_run(const std::vector<QuestionToken>& tokens, size_t t) {
  size_t end = t + 1, count = 1;
  while (end + 1 < tokens.size() && joined(tokens, end - 1) && joined(tokens, end) &&
         (tokens[end].text == "-" || tokens[end].text == "/") && tokens[end + 1].kind == TokenKind::number &&
         digits_only(tokens[end + 1].text)) {
    end += 2;
    ++count;
  }
  return {end, count};
}

// A word of time, before a number a point in time rather than a name:
// "day 3", "week 2", "cycle 20".
bool is_time_point_word(std::string_view lower) {
  return ask_is_time_unit_word(lower) || value_words_is(lower, WordClass::time_point);
}

// A word written as a symbol is: with a digit, a capital after its first
// letter ("pH", "RCF"), or of two letters at most.
bool written_as_symbol(std::string_view text) {
  if (utf8_char_count(text) <= 2) return true;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isdigit(c) != 0 || (i > 0 && std::isupper(c) != 0)) return true;
  }
  return false;
}

// Whether the noun right before a bare whole number names a thing, so the
// number is part of its name: "tube 9", "protein 8", "sample 14".
bool names_a_thing(const QuestionToken& word, const Procedure& procedure, const WordSet& symbols,
                   std::optional<WordSet>& quantity_nouns);

// A word the notations joined ("96-well plate") names by its last noun.
bool names_a_thing_by_last(const QuestionToken& word, const Procedure& procedure, const WordSet& symbols,
                           std::optional<WordSet>& quantity_nouns) {
  const size_t blank = word.lower.rfind(' ');
  if (blank == std::string::npos) return names_a_thing(word, procedure, symbols, quantity_nouns);
  QuestionToken last = word;
  last.text = word.text.substr(word.text.rfind(' ') + 1);
  last.lower = word.lower.substr(blank + 1);
  return names_a_thing(last, procedure, symbols, quantity_nouns);
}

bool names_a_thing(const QuestionToken& word, const Procedure& procedure, const WordSet& symbols,
                   std::optional<WordSet>& quantity_nouns) {
  const std::string& w = word.lower;
  if (!letters_only(w) || utf8_char_count(w) < 3) return false;
  if (ask_is_stop_word(w) || ask_is_phrase_ending_word(w) || ask_is_leading_word(w) || ask_is_question_word(w) ||
      ask_is_statement_opener(w))
    return false;
  if (ask_is_verb_or_adverb_form(w) || ask_is_verb_after_value(w) || value_words_is(w, WordClass::verb_form))
    return false;
  // "dilution 25", "pH 7.4", "OD 0.6": a quantity's value, never a name.
  if (value_words_is(w, WordClass::quantity)) return false;
  // A plural counts what the number is: "colonies 150", "cycles 28".
  const std::string normal = ask_normalize_word(w);
  if (normal != w && w.back() == 's') return false;
  // An input's symbol: this capability's ("dilution 50"), or one written
  // as a symbol is ("pH 7", "Q10 2") of another; "protein", a symbol
  // elsewhere, is a word here.
  for (const ProcInput& in : procedure.inputs)
    if (ask_word_is_symbol(word, in)) return false;
  for (const ProcOutput& out : procedure.outputs)
    if (text_lower(out.symbol) == w) return false;
  if (symbols.contains(w) && written_as_symbol(word.text)) return false;
  // A unit written before its number ("min 5") is no thing's name.
  if (ask_parse_unit(word.text).has_value()) return false;
  if (!quantity_nouns) quantity_nouns = ask_quantity_nouns(procedure);
  return !quantity_nouns->contains(normal);
}

// Whether a lower-case word is a piece of an input's symbol after its
// first '_': "insert" of L_insert, "target" of Ct_target_sample.
bool subscript_of_a_symbol(std::string_view lower, const Procedure& procedure) {
  for (const ProcInput& in : procedure.inputs) {
    const std::string_view sym = in.symbol;
    for (size_t at = sym.find('_'); at != std::string_view::npos;) {
      const size_t next = sym.find('_', at + 1);
      const std::string_view piece = sym.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
      if (piece.size() == lower.size() &&
          std::equal(piece.begin(), piece.end(), lower.begin(), [](char a, char b) {
            return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
          }))
        return true;
      at = next;
    }
  }
  return false;
}

// Whether the bare number at t is a fold ("3-fold"), whatever word stands
// before it: "five 3-fold steps" counts five steps, "serial 3-fold
// dilutions" are dilutions; neither names a "five 3" or a "serial 3".
bool fold_counted_in_words(const std::vector<QuestionToken>& tokens, size_t t) {
  return t > 0 && t + 2 < tokens.size() && tokens[t + 1].text == "-" && !tokens[t + 1].space_before &&
         tokens[t + 2].lower == "fold";
}

// Whether the number is one of a run of values ("square 52, 47, 50",
// "free 1, 2, 4 nM", "lanes 1 to 4"): a list's, not a name's.
bool in_a_run(const std::vector<QuestionToken>& tokens, size_t t) {
  const auto joins = [](const QuestionToken& j) {
    return j.text == "," || j.text == "-" || j.lower == "and" || j.lower == "or" || j.lower == "to";
  };
  if (t + 2 < tokens.size() && joins(tokens[t + 1]) && tokens[t + 2].kind == TokenKind::number) return true;
  return t >= 2 && joins(tokens[t - 1]) && tokens[t - 2].kind == TokenKind::number;
}

// Whether a word (normalised) is a word of an input's description.
bool describes_an_input(const std::string& normal, const Procedure& procedure) {
  for (const ProcInput& in : procedure.inputs)
    for (const std::string& m : ask_normalized_words(in.meaning))
      if (m == normal) return true;
  return false;
}

// Whether the number counts the plural noun after it that an input's
// description counts: "template 1000 copies" is 1000 copies of template.
// After a noun no description holds it is that thing's name: "passage 12
// cells" are cells at the twelfth passage.
bool counts_a_noun(const std::vector<QuestionToken>& tokens, size_t t, const Procedure& procedure) {
  if (!ask_word_at(tokens, t + 1)) return false;
  const std::string& w = tokens[t + 1].lower;
  const std::string normal = ask_normalize_word(w);
  if (normal == w || w.back() != 's' || !describes_an_input(normal, procedure)) return false;
  return !ask_word_at(tokens, t - 1) || describes_an_input(ask_normalize_word(tokens[t - 1].lower), procedure);
}

// Whether the question measures an absorbance: it writes one ("A260",
// "OD600", "absorbance") or the capability reads one.
bool measures_absorbance(const std::vector<QuestionToken>& tokens, const Procedure& procedure) {
  for (const QuestionToken& t : tokens) {
    if (t.kind != TokenKind::word) continue;
    const std::string& w = t.lower;
    if (value_words_is(w, WordClass::absorbance)) return true;
    const size_t letters = w.starts_with("od") ? 2 : w.starts_with("a") ? 1 : 0;
    if (letters > 0 && w.size() == letters + 3 && digits_only(std::string_view(w).substr(letters))) return true;
  }
  return std::any_of(procedure.inputs.begin(), procedure.inputs.end(),
                     [](const ProcInput& in) { return in.meaning.find("absorbance") != std::string::npos; });
}

bool is_nanometres(std::string_view unit) { return value_words_is(unit, WordClass::nanometre); }

bool is_wavelength_word(std::string_view lower) { return value_words_is(lower, WordClass::wavelength); }

bool is_path_word(std::string_view lower) { return value_words_is(lower, WordClass::path); }

// Where the words before a length in nm begin its wavelength's phrase, or
// nullopt where they make it no wavelength. Beside an absorbance a length
// in nm is the light's ("at 340 nm", "λ = 260 nm", "(280 nm)", "read at a
// wavelength of 260 nm", a bare "260 nm"): no cuvette is nanometres long.
// Only words that name the path ("path length 500 nm") or an input's own
// symbol assigned it ("l = 500 nm") make it a length of the sample.
std::optional<size_t> wavelength_phrase(const std::vector<QuestionToken>& tokens, size_t t, const Procedure& procedure) {
  if (t >= 2 && (tokens[t - 1].text == "=" || tokens[t - 1].text == ":") && tokens[t - 2].kind == TokenKind::word)
    for (const ProcInput& in : procedure.inputs)
      if (ask_word_is_symbol(tokens[t - 2], in)) return std::nullopt;
  for (size_t k = t, n = 0; k-- > 0 && n < 4 && tokens[k].kind != TokenKind::number; ++n)
    if (is_path_word(tokens[k].lower)) return std::nullopt;
  // The words of its phrase back to the verb that read it ("read at",
  // "measured at a wavelength of"), at most six.
  size_t from = t;
  for (size_t k = t, n = 0; k-- > 0 && n < 6; ++n) {
    const QuestionToken& w = tokens[k];
    const bool joins = w.text == "=" || w.text == ":" || w.text == "(";
    if (w.kind != TokenKind::word && !joins) break;
    if (joins || is_wavelength_word(w.lower) || w.lower == "at" || w.lower == "of" || w.lower == "a" ||
        w.lower == "is" || w.lower == "the") {
      from = k;
      continue;
    }
    if (k + 1 < tokens.size() && tokens[k + 1].lower == "at" &&
        (w.lower == "read" || ask_is_verb_or_adverb_form(w.lower)))
      from = k;
    break;
  }
  while (from < t && tokens[from].kind != TokenKind::word) ++from;
  // The absorbance read there, named before its verb: "OD measured at 260
  // nm", "optical density read at 600 nm"; without a verb ("absorbance at
  // 280 nm = 0.9") the name is the value's after it.
  const bool after_verb = from < t && tokens[from].lower != "at" && tokens[from].kind == TokenKind::word &&
                          (tokens[from].lower == "read" || ask_is_verb_or_adverb_form(tokens[from].lower));
  for (size_t n = 0; after_verb && n < 2 && from > 0 && tokens[from - 1].kind == TokenKind::word; ++n) {
    const std::string& w = tokens[from - 1].lower;
    if (!value_words_is(w, WordClass::absorbance) && !value_words_is(w, WordClass::absorbance_part)) break;
    --from;
  }
  return from;
}

// A word of keeping a sample, in any of its forms (the lexicon's stems:
// "after thawing from -20 °C").
bool names_storage(std::string_view lower) { return value_words_is(lower, WordClass::keeping); }

// What the words before a temperature say of it: kept, stored or shipped
// at it, it is no temperature of the sample measured; overnight or on ice,
// it is often the measurement's own, and is offered.
// Measured at it ("measured at 25 °C", "the assay at 30 °C"), it is the
// measurement's own, whatever was stored at another.
// With it, the token of the word that says so.
std::pair<ValueSaid, size_t> temperature_said(const std::vector<QuestionToken>& tokens, size_t t) {
  // The nearest words before it in its own clause, at most four.
  ValueSaid said = ValueSaid::nothing;
  for (size_t k = t, n = 0; k-- > 0 && n < 4 && tokens[k].kind == TokenKind::word; ++n) {
    if (ask_names_the_measurement(tokens[k].lower)) return {ValueSaid::measured, k};
    if (names_storage(tokens[k].lower)) return {ValueSaid::other, k};
    if (value_words_is(tokens[k].lower, WordClass::handling)) said = ValueSaid::offered;
  }
  return {said, t};
}

// "td was 5 h earlier", "previously the doubling time was 5 h": a value of
// another time than the one asked about, said right after its unit or a
// few words before it in its clause.
bool of_another_time(const std::vector<QuestionToken>& tokens, size_t at, size_t end) {
  if (end < tokens.size() && tokens[end].kind == TokenKind::word &&
      value_words_is(tokens[end].lower, WordClass::another_time))
    return true;
  for (size_t k = at, n = 0; k-- > 0 && n < 5 && tokens[k].kind == TokenKind::word; ++n)
    if (value_words_is(tokens[k].lower, WordClass::another_time)) return true;
  return false;
}

}  // namespace

bool ask_names_the_measurement(std::string_view lower) { return value_words_is(lower, WordClass::measuring); }

bool ask_is_verb_or_adverb_form(std::string_view lower) {
  const size_t chars = utf8_char_count(lower);
  // "speed" and "breed" are no past forms; "seedling" and "assembly" no
  // verb's or adverb's.
  const bool past = lower.ends_with("ed") && !lower.ends_with("eed");
  return chars > 4 && (past || lower.ends_with("ing") || lower.ends_with("ly")) &&
         !value_words_is(lower, WordClass::not_a_verb);
}

WordSet ask_quantity_nouns(const Procedure& procedure) {
  WordSet out;
  for (const ProcInput& in : procedure.inputs) {
    // The description without its brackets: "gene (transcript) length".
    std::string meaning;
    int depth = 0;
    for (const char c : in.meaning) {
      if (c == '(' || c == '[') ++depth;
      if (depth == 0) meaning += c;
      if ((c == ')' || c == ']') && depth > 0) --depth;
    }
    // "van 't Hoff factor": an apostrophe does not end the phrase.
    std::vector<QuestionToken> words = ask_tokenize(ask_without_apostrophes(meaning));
    // "insert:vector molar ratio", "membrane/water partition coefficient":
    // two things in an order, written together before further words, name
    // what the quantity is of; its noun is the word after them.
    for (size_t k = 1; k + 2 < words.size(); ++k)
      if ((words[k].text == ":" || words[k].text == "/") && words[k - 1].kind == TokenKind::word &&
          words[k + 1].kind == TokenKind::word && !words[k].space_before && !words[k + 1].space_before &&
          words[k + 2].kind == TokenKind::word && words[k + 2].space_before)
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
    const ContentWords content = ask_content_words(words, 0, words.size());
    const std::string symbol = text_lower(in.symbol);
    // The head ends at a word that joins another phrase to it: in "maximum
    // rate without inhibitor" the quantity is the rate.
    auto head_end = std::find_if(content.head.begin(), content.head.end(), [](const std::string& w) {
      const std::string lower = text_lower(w);
      if (utf8_char_count(lower) < 2) return false;  // "van 't Hoff factor"
      return ask_is_stop_word(lower) || ask_is_complement_opener(lower) || ask_is_phrase_ending_word(lower) ||
             lower == "without";
    });
    for (auto it = std::make_reverse_iterator(head_end); it != content.head.rend(); ++it) {
      const std::string w = text_lower(*it);
      if (w == symbol || !letters_only(w) || utf8_char_count(w) < 3) continue;
      // "target Ct in the control": a piece of a symbol's subscript says
      // whose quantity it is, and names no quantity; before a number it
      // is a label's noun ("insert 8", "target 3").
      if (subscript_of_a_symbol(w, procedure)) continue;
      // "colonies counted": the verb's noun names the quantity too.
      if (ask_is_verb_or_adverb_form(w)) {
        if (w.ends_with("ed")) out.insert(w.substr(0, w.size() - 2));
        continue;
      }
      // A list noun names no quantity: in "charge number" the charge does.
      if (ask_is_list_noun(ask_normalize_word(w))) continue;
      out.insert(ask_normalize_word(w));
      break;
    }
  }
  return out;
}

bool ask_names_a_first_amount(const ProcInput& input) {
  for (const std::string& w : phrase_word_list(input.meaning))
    if (value_words_is(w, WordClass::first_amount)) return true;
  return false;
}

bool ask_names_a_last_amount(const ProcInput& input) {
  for (const std::string& w : phrase_word_list(input.meaning))
    if (value_words_is(w, WordClass::last_amount)) return true;
  return false;
}

std::vector<ValueSaid> ask_value_words(const std::vector<QuestionToken>& tokens, std::span<const SpanRole> roles,
                                       const Procedure& procedure, const WordSet& symbols,
                                       const StatedNumberAt& stated) {
  std::vector<ValueSaid> said(tokens.size(), ValueSaid::nothing);
  // The spans the table of roles reads as no value: names, dates, times of
  // day, labels.
  for (size_t k = 0; k < tokens.size() && k < roles.size(); ++k)
    if (span_role_no_value(roles[k])) said[k] = ValueSaid::name;
  std::optional<WordSet> quantity_nouns;
  // The noun a name, a date or a label stands after ("batch 2024-03-07",
  // "SOP v1.3") is that name's, where it names a thing: no word the
  // question asks about.
  for (size_t k = 1; k < tokens.size() && k < roles.size(); ++k)
    if (span_role_no_value(roles[k]) && !span_role_no_value(roles[k - 1]) && tokens[k].kind != TokenKind::symbol &&
        tokens[k - 1].kind == TokenKind::word && said[k - 1] == ValueSaid::nothing &&
        !(k >= 2 && (tokens[k - 2].text == "=" || tokens[k - 2].text == ":")) &&  // an assigned value ("seq = ...")
        !symbols.contains(tokens[k - 1].lower) &&
        names_a_thing(tokens[k - 1], procedure, symbols, quantity_nouns))
      said[k - 1] = ValueSaid::name;
  std::optional<bool> absorbance;
  for (size_t t = 0; t < tokens.size(); ++t) {
    // "well B7", "buffer B2": a well's name after a thing's noun; an
    // input's symbol ("stock C1") is none.
    if (said[t] == ValueSaid::nothing && ask_is_well_name(tokens, t) && !symbols.contains(tokens[t].lower) &&
        names_a_thing(tokens[t - 1], procedure, symbols, quantity_nouns)) {
      said[t] = said[t - 1] = ValueSaid::name;
      continue;
    }
    if (tokens[t].kind != TokenKind::number || said[t] != ValueSaid::nothing) continue;
    if (t > 0 && tokens[t - 1].text == "^") continue;
    const StatedNumber& number = stated(t);
    // "clone 3B": capitals written onto a number after a thing's noun,
    // whatever unit they could be.
    if (const size_t end = ask_label_end(tokens, t);
        end == t + 2 && ask_word_at(tokens, t - 1) && names_a_thing(tokens[t - 1], procedure, symbols, quantity_nouns)) {
      for (size_t k = t - 1; k < end; ++k) said[k] = ValueSaid::name;
      continue;
    }
    if (bare_number(number)) {
      if (!digits_only(tokens[t].text)) continue;
      if (!ask_word_at(tokens, t - 1) || t == 0 || counts_a_noun(tokens, t, procedure)) continue;
      // "lot 2024-117", "lane 2-4": numbers written together are one name.
      const auto [end, count] = joined_run(tokens, t);
      if (count == 1 && in_a_run(tokens, t)) continue;
      // "ligand 2-4 uM" is a range of values in the unit after it.
      if (count > 1 && !bare_number(stated(end - 1))) continue;
      const QuestionToken& word = tokens[t - 1];
      if (is_time_point_word(word.lower)) {
        if (count == 1) said[t] = ValueSaid::time_point;
      } else if (names_a_thing_by_last(word, procedure, symbols, quantity_nouns) && !fold_counted_in_words(tokens, t)) {
        for (size_t k = t - 1; k < end; ++k) said[k] = ValueSaid::name;
        // "primer pair 3", "flow cell 2": the nouns before its noun that no
        // description holds are the name's too, at most two.
        // A word assigned to a name ("seq = ATGC Vial 4") is a value, no
        // noun of this name.
        for (size_t k = t - 1; k-- > 0 && k + 3 >= t && ask_word_at(tokens, k) &&
                               !(k > 0 && (tokens[k - 1].text == "=" || tokens[k - 1].text == ":")) &&
                               names_a_thing(tokens[k], procedure, symbols, quantity_nouns) &&
                               !describes_an_input(ask_normalize_word(tokens[k].lower), procedure);)
          said[k] = ValueSaid::name;
        // "replicate 3 of 3", "lane 2 of 12": the count is the name's too.
        if (count == 1 && end + 1 < tokens.size() && tokens[end].lower == "of" &&
            tokens[end + 1].kind == TokenKind::number && digits_only(tokens[end + 1].text) &&
            !stated(end + 1).unit && !stated(end + 1).count && !counts_a_noun(tokens, end + 1, procedure))
          said[end] = said[end + 1] = ValueSaid::name;
      }
      continue;
    }
    if (!number.unit || number.percent) continue;
    const Dimension& dim = number.unit->unit.dim;
    const size_t end = t + 1 + number.unit->count;
    // A time of another time than the one asked about ("td was 5 h
    // earlier") is no input's.
    Dimension time;
    time[BaseDim::Time] = Exponent{1, 1};
    if (dim == time && of_another_time(tokens, t, end)) {
      for (size_t k = t; k < end && k < tokens.size(); ++k) said[k] = ValueSaid::other;
      continue;
    }
    Dimension length, temperature;
    length[BaseDim::Length] = Exponent{1, 1};
    temperature[BaseDim::Temperature] = Exponent{1, 1};
    ValueSaid what = ValueSaid::nothing;
    size_t from = t;
    if (dim == length && is_nanometres(number.unit->text)) {
      if (!absorbance) absorbance = measures_absorbance(tokens, procedure);
      if (*absorbance) {
        if (const std::optional<size_t> phrase = wavelength_phrase(tokens, t, procedure)) {
          what = ValueSaid::other;
          from = *phrase;
        }
      }
    } else if (dim == temperature) {
      const auto [said_of, verb] = temperature_said(tokens, t);
      what = said_of;
      if (what == ValueSaid::other || what == ValueSaid::measured) from = verb;
    }
    // "read in a 1 cm cuvette": the verb of the measurement is read with
    // its value, of any kind.
    if (what == ValueSaid::nothing)
      for (size_t k = t, n = 0; k-- > 0 && n < 4 && tokens[k].kind == TokenKind::word; ++n)
        if (ask_names_the_measurement(tokens[k].lower)) {
          what = ValueSaid::measured;
          from = k;
          break;
        }
    if (what == ValueSaid::nothing) continue;
    // The measurement's own: its words are read with it, and its kind
    // places it.
    if (what == ValueSaid::measured) {
      for (size_t k = from; k < t; ++k)
        if (tokens[k].kind == TokenKind::word) said[k] = what;
      continue;
    }
    // The words that say what it is are read with it: "read at", "λ =",
    // "stored at"; the small words between are nobody's.
    for (size_t k = from; k < end && k < tokens.size(); ++k)
      if (k >= t || tokens[k].kind == TokenKind::word) said[k] = what;
  }
  return said;
}

}  // namespace qd
