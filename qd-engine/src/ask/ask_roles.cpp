// What each span of a question is for one reading: the table of roles
// walked with what this reading knows of its numbers and its capability.
#include "ask/ask_roles.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "pack/value_words.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

bool letters_only(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '-';
  });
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

// Whether a word (normalised) is a word of an input's description.
bool describes_an_input(const std::string& normal, const Procedure& procedure) {
  for (const ProcInput& in : procedure.inputs)
    for (const std::string& m : ask_normalized_words(in.meaning))
      if (m == normal) return true;
  return false;
}

// The reader of one reading: its stated numbers and its capability's words.
class ReadingSpans final : public SpanReader {
 public:
  ReadingSpans(const Procedure& procedure, const WordSet& symbols, const StatedNumberAt& stated)
      : procedure_(procedure), symbols_(symbols), stated_(stated) {}

  NumberWritten number(size_t t) const override {
    const StatedNumber& n = stated_(t);
    NumberWritten out;
    out.bare = !n.unit && !n.percent && !n.count && n.magnitude == 1.0 && !n.unknown_unit && !n.ratio && !n.numerator;
    out.percent = n.percent;
    out.counted = n.count.has_value();
    if (n.unit) {
      out.unit = true;
      out.dim = n.unit->unit.dim;
      out.unit_text = n.unit->text;
      out.unit_tokens = n.unit->count;
    }
    return out;
  }
  bool names_a_thing(const QuestionToken& noun) const override {
    return qd::names_a_thing(noun, procedure_, symbols_, quantity_nouns_);
  }
  bool describes_an_input(const std::string& normal) const override {
    return qd::describes_an_input(normal, procedure_);
  }
  bool reads_absorbance() const override {
    return std::any_of(procedure_.inputs.begin(), procedure_.inputs.end(),
                       [](const ProcInput& in) { return in.meaning.find("absorbance") != std::string::npos; });
  }
  bool is_input_symbol(const QuestionToken& word) const override {
    return std::any_of(procedure_.inputs.begin(), procedure_.inputs.end(),
                       [&](const ProcInput& in) { return ask_word_is_symbol(word, in); });
  }
  bool is_any_symbol(const std::string& lower) const override { return symbols_.contains(lower); }

 private:
  const Procedure& procedure_;
  const WordSet& symbols_;
  const StatedNumberAt& stated_;
  mutable std::optional<WordSet> quantity_nouns_;  // read at the first noun asked of
};

}  // namespace

RoleReading ask_read_roles(const std::vector<QuestionToken>& tokens, std::span<const SpanRole> written,
                           const Procedure& procedure, const WordSet& symbols, const StatedNumberAt& stated) {
  return span_roles_read(tokens, written, ReadingSpans(procedure, symbols, stated));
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
             value_words_is(lower, WordClass::name_ending);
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

}  // namespace qd
