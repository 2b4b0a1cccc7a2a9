// ask_gate.h: the last question a reading answers before it is solved:
// does it explain the whole question? Its numbers are explained by the
// reading's own account (each placed, or given a role, or quoted); this
// gate weighs its words. A word explains itself when it is a word of the
// chosen capability (its title, purpose, descriptions, documented
// questions), of the lexicon's neutral classes (the sample and the bench,
// reagents, buffers, cell lines), or of no capability's title. Two kinds
// of word stop the answer: a word that at most two capabilities' titles
// hold, where such a capability reads the question too (takes its values
// or gives its asked result): "depletion", "Donnan"; and a word naming a
// kind of molecule the chosen capability does not measure: "primer" for a
// protein's concentration, "antibody" for a nucleic acid's. The readings
// are then offered, and the word named as the question writes it.
//
//   std::optional<GateStop> stop = ask_gate(model, rm, tokens, warburg_christian, readings);
//   stop->word     // "Primer"
//   stop->offered  // {"cmb_nucleic_acid_a260"}
//
// Pure; reads its arguments only; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_reading.h"
#include "pack/pack.h"
#include "pack/reading_context.h"
#include "text/tokens.h"

namespace qd {

struct GateStop {
  std::string word;                  // as the question writes it: "Primer", "depletion"
  std::string why;                   // "names a nucleic acid, which ... does not measure"
  std::vector<std::string> offered;  // the capabilities the word points to, best read first
};

// Whether a word of a question explains itself for a capability, whatever
// else the question says: a word of its own texts (or another form of one,
// with the same first seven letters: "centrifuge" of "centrifugal"), or of
// the lexicon's neutral classes ("sample", "culture", "HeLa", "recorded").
// `text` and `lower` are the word as written and lower-cased, `piece` one
// normalised piece of it. The asked-word checks ask this too.
bool ask_gate_explains(const ReaderModel& rm, const Procedure& procedure, std::string_view text,
                       std::string_view lower, const std::string& piece);

// Whether a word is of the lexicon's neutral classes: the sample and the
// bench, reagents, buffers, cell lines, a measurement's verbs.
bool ask_gate_neutral(std::string_view text, std::string_view lower);

// Whether `chosen`, a complete reading, may be solved: nullopt when every
// word of the question is explained, else what stops it. `readings` are
// the readings of the question made so far, ranked; a capability a word
// points to that none of them reads is read here, with the question's
// `evidence`.
std::optional<GateStop> ask_gate(const Model& model, const ReaderModel& rm, const std::vector<QuestionToken>& tokens,
                                 const ReadingContext& evidence, const Reading& chosen,
                                 std::span<const Reading> readings);

}  // namespace qd
