// A symbol's notation and numbers inside names, rewritten as the words the
// later steps read: the symbol itself, or one word holding the name.
#include "ask/ask_notations.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "ask/ask_stated_number.h"
#include "ask/ask_values.h"
#include "pack/typed_value.h"
#include "pack/value_words.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// A vessel is named by a volume or a length ("a 50 mL tube", "a 10 cm
// dish"); "15 min" before "Vial 4" is a time, no vessel's size.
bool vessel_size(const Dimension& dim) {
  Dimension volume, length;
  volume[BaseDim::Length] = Exponent{3, 1};
  length[BaseDim::Length] = Exponent{1, 1};
  return dim == volume || dim == length;
}

QuestionToken word_token(std::string text, bool space_before) {
  QuestionToken t;
  t.lower = text_lower(text);
  t.text = std::move(text);
  t.value = std::nan("");
  t.space_before = space_before;
  t.kind = TokenKind::word;
  return t;
}

// The input a written name is the symbol of: as written or in any case for
// a symbol longer than a letter, or with its subscript on the line.
const ProcInput* symbol_input(const Procedure& procedure, std::string_view text, std::string_view lower) {
  for (const ProcInput& in : procedure.inputs) {
    if (in.symbol == text) return &in;
    if (utf8_char_count(in.symbol) > 1 && ask_symbol_written_as(lower, in)) return &in;
  }
  return nullptr;
}

const ProcInput* symbol_input(const Procedure& procedure, std::string_view text) {
  return symbol_input(procedure, text, text_lower(text));
}

// The input whose description writes `notation` as a word of its own
// ("ligand concentration for half saturation (K0.5)").
const ProcInput* notation_input(const Procedure& procedure, std::string_view notation) {
  const std::string lower = text_lower(notation);
  for (const ProcInput& in : procedure.inputs) {
    const std::string meaning = text_lower(in.meaning);
    for (size_t at = meaning.find(lower); at != std::string::npos; at = meaning.find(lower, at + 1)) {
      const auto letter = [&](size_t k) {
        const unsigned char c = static_cast<unsigned char>(meaning[k]);
        return std::isalnum(c) != 0 || c == '.' || c == '_';
      };
      const size_t end = at + lower.size();
      if ((at == 0 || !letter(at - 1)) && (end >= meaning.size() || !letter(end) ||
                                           (meaning[end] == '.' && (end + 1 >= meaning.size() || !letter(end + 1)))))
        return &in;
    }
  }
  return nullptr;
}

const ProcInput* plural_symbol_input(const Procedure& procedure, std::string_view text) {
  if (text.size() <= 2 || text.back() != 's' || symbol_input(procedure, text) != nullptr) return nullptr;
  const std::string_view stem = text.substr(0, text.size() - 1);
  for (const ProcInput& in : procedure.inputs)
    if (utf8_char_count(in.symbol) > 1 && in.symbol == stem) return &in;
  return nullptr;
}

bool is_whole_number(const QuestionToken& t) {
  return t.kind == TokenKind::number && num_is_whole(t.value) &&
         t.text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether a number input of the procedure reads the written value as one
// of its own ("5 mm" for a path length).
bool some_input_takes(const Procedure& procedure, const std::string& written) {
  for (const ProcInput& input : procedure.inputs)
    if (ask_is_number_input_type(input.type_name) && typed_value_read(input, written, {}).ok()) return true;
  return false;
}

}  // namespace

std::vector<QuestionToken> ask_read_notations(const std::vector<QuestionToken>& t, const Procedure& procedure,
                                              const UnitTextAt& unit_at) {
  std::vector<QuestionToken> out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    const QuestionToken& token = t[i];
    if (token.kind == TokenKind::word) {
      // "K0.5": a word ending in a digit and a number glued to it that
      // starts with its point, together a notation of the description.
      if (ask_glued_at(t, i + 1) && t[i + 1].kind == TokenKind::number && t[i + 1].text.starts_with(".")) {
        if (const ProcInput* in = notation_input(procedure, token.text + t[i + 1].text)) {
          out.push_back(word_token(in->symbol, token.space_before));
          ++i;
          continue;
        }
      }
      // "K(0.5)": the same notation with its subscript in brackets.
      if (ask_glued_at(t, i + 1) && ask_glued_at(t, i + 2) && ask_glued_at(t, i + 3) && t[i + 1].text == "(" &&
          t[i + 2].kind == TokenKind::number && t[i + 3].text == ")") {
        if (const ProcInput* in = notation_input(procedure, token.text + t[i + 2].text)) {
          out.push_back(word_token(in->symbol, token.space_before));
          i += 3;
          continue;
        }
      }
      // "Km,app", "Kd(app)": the apparent value of the symbol's quantity.
      if (const ProcInput* in = symbol_input(procedure, token.text, token.lower)) {
        if (ask_glued_at(t, i + 1) && ask_glued_at(t, i + 2) && t[i + 1].text == "," &&
            value_words_is(t[i + 2], WordClass::apparent)) {
          out.push_back(word_token(in->symbol, token.space_before));
          i += 2;
          continue;
        }
        if (ask_glued_at(t, i + 1) && ask_glued_at(t, i + 2) && ask_glued_at(t, i + 3) && t[i + 1].text == "(" &&
            value_words_is(t[i + 2], WordClass::apparent) &&
            t[i + 3].text == ")") {
          out.push_back(word_token(in->symbol, token.space_before));
          i += 3;
          continue;
        }
      }
      // "Cts" for Ct: a plural of a symbol of two or more letters that no
      // input has as its own.
      if (const ProcInput* in = plural_symbol_input(procedure, token.text)) {
        out.push_back(word_token(in->symbol, token.space_before));
        continue;
      }
      // "K-12", "E-64": a name with a number in it.
      if (ask_glued_at(t, i + 1) && ask_glued_at(t, i + 2) && t[i + 1].text == "-" && is_whole_number(t[i + 2]) &&
          (!ask_glued_at(t, i + 3) || t[i + 3].kind == TokenKind::symbol)) {
        out.push_back(word_token(token.text + "-" + t[i + 2].text, token.space_before));
        i += 2;
        continue;
      }
    }
    // "[S]": the symbol's concentration in brackets.
    if (token.kind == TokenKind::list && token.text.size() > 2 && token.text.front() == '[' &&
        token.text.back() == ']') {
      const std::string inside = token.text.substr(1, token.text.size() - 2);
      if (const ProcInput* in = symbol_input(procedure, inside)) {
        out.push_back(word_token(in->symbol, token.space_before));
        continue;
      }
    }
    // "a 96-well plate": a plate named by its wells.
    if (is_whole_number(token) && ask_glued_at(t, i + 1) && ask_glued_at(t, i + 2) && t[i + 1].text == "-" &&
        value_words_is(t[i + 2], WordClass::well)) {
      std::string text = token.text + "-" + t[i + 2].text;
      i += 2;
      // The plate with it: "in a 6-well plate" names one thing.
      if (value_words_at(t, i + 1, WordClass::plate)) text += " " + t[++i].text;
      out.push_back(word_token(std::move(text), token.space_before));
      continue;
    }
    // "a 50 mL tube": a vessel named by its size; a cuvette's size is the
    // light's path, a value wherever an input takes it ("a 5 mm cuvette").
    // An assignment's value is a value: "V = 1 mL Vial 4" names no vessel.
    const bool assigned = i > 0 && (t[i - 1].text == "=" || t[i - 1].text == ":");
    if (token.kind == TokenKind::number && !assigned) {
      if (const std::optional<UnitReading> unit = unit_at(i); unit && vessel_size(unit->unit.dim)) {
        const size_t noun = i + 1 + unit->count;
        if (noun < t.size() && t[noun].kind == TokenKind::word && value_words_is(t[noun].lower, WordClass::vessel) &&
            !(t[noun].lower.starts_with("cuvette") && some_input_takes(procedure, token.text + " " + unit->text))) {
          // "a 50 mL Falcon tube": two vessel words are one vessel.
          const size_t last = noun + 1 < t.size() && value_words_is(t[noun + 1].lower, WordClass::vessel) ? noun + 1 : noun;
          std::string text = token.text;
          for (size_t k = i + 1; k <= last; ++k) text += (t[k].space_before ? " " : "") + t[k].text;
          out.push_back(word_token(std::move(text), token.space_before));
          i = last;
          continue;
        }
      }
    }
    out.push_back(token);
  }
  return out;
}

}  // namespace qd
