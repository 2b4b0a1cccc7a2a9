// ask_asked_output.h: which output of a procedure a question asks for, from
// the words of its asking clause ("What is the change in pH?" asks a buffer
// calculation for delta_pH), or none when the question does not single one
// out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/tokens.h"
#include "ask/ask_model.h"
#include "pack/pack.h"
#include "pack/units.h"
#include "pack/units_written.h"

namespace qd {

// The symbol of the asked output, or nullopt. Reads its arguments only.
// `rm`, when given, holds the words of the procedure's texts read once.
std::optional<std::string> ask_asked_output(const Procedure& procedure,
                                            const std::vector<QuestionToken>& tokens,
                                            const ReaderModel* rm = nullptr);

// The output the asked clause writes by its very symbol, in any case, with
// its subscript's "_" written as a hyphen or a blank ("What is kcat?",
// "Kd from kon and koff", "Half-life?", "Wallace Tm for ...?"); of several
// written ("Km and Vmax?"), the first. nullopt when none is written, when
// another asked word is neither a piece of a written symbol nor a word of
// the capability's name ("the new pH"), or when an input has the same
// symbol (then the word may name the input).
std::optional<std::string> ask_output_written_as_symbol(const Procedure& procedure,
                                                        const std::vector<QuestionToken>& tokens);

// What the asked clause writes, whatever procedure reads it, read once per
// question: its bounds; its runs of up to three words joined as a symbol
// joins them ("delta_pH", "K_in"), each with the tokens it spans; its asked
// words (each head word, then the pieces of a hyphenated one).
struct SymbolRun {
  std::string lower, text;  // in lower case, and as written
  size_t from = 0, to = 0;
};
struct AskedWriting {
  size_t clause_start = 0, clause_end = 0;
  std::vector<SymbolRun> runs;
  std::vector<std::string> asked;
  bool no_head_words = true;  // the clause has no head word ("A?", "What is I?")
  // The dimension of the unit the clause asks in and nothing else but
  // question and stop words ("CFU/mL?", "How many CFU/mL?"); nullopt when
  // it asks more, or reads no unit with a dimension.
  std::optional<Dimension> unit_alone;
  std::string unit_alone_text;  // that unit as written, in lower case
};
AskedWriting ask_asked_writing(const std::vector<QuestionToken>& tokens);

// The tokens [from, to) of an asked clause that write a unit alone, after
// its question and stop words ("How many CFU/uL?", "rpm?"), and the unit
// as read: a count per a unit ("CFU/uL") is per that unit. nullopt where
// the clause is more than a unit.
struct AskedUnitRun {
  size_t from = 0;
  size_t to = 0;
  WrittenUnit unit;
};
std::optional<AskedUnitRun> ask_unit_alone_run(const std::vector<QuestionToken>& tokens, size_t from, size_t to);

// Whether the output `target` is a quantity that the capability also takes
// as it stands before a change (the new pH beside the initial pH): the last
// head words of their meanings agree. A word of the time after a change
// ("final", "resulting") then asks this output.
bool ask_result_after_change(const ReaderModel* rm, const Procedure& procedure, std::string_view target);

// A lower-case word that opens with a capital or small delta ("δg" of
// "ΔG"), as symbols spell the delta: "dg"; "" for any other word.
std::string ask_delta_as_d(std::string_view lower);

// ask_output_written_as_symbol(procedure, tokens), given the tokens'
// asked writing; `rm`, when given, holds the words of the procedure's texts.
std::optional<std::string> ask_output_written_as_symbol(const Procedure& procedure,
                                                        const std::vector<QuestionToken>& tokens,
                                                        const AskedWriting& writing,
                                                        const ReaderModel* rm = nullptr);

// ask_asked_output given the tokens' asked writing and, in `written`,
// ask_output_written_as_symbol of the same procedure and tokens.
std::optional<std::string> ask_asked_output(const Procedure& procedure,
                                            const std::vector<QuestionToken>& tokens, const ReaderModel* rm,
                                            const std::optional<std::string>& written,
                                            const AskedWriting& writing);

}  // namespace qd
