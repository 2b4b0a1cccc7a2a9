// input_facts.h: what an input's record says about the values it takes,
// read once by the loader (input_facts_read.h) from the record (its min and max, the physical
// range it declares, its meaning, its procedure's assumptions) into
// ProcInput::facts. The question reader, the form, the figures and the
// answer read these fields; no other layer reads an input's prose for a
// fact.
//
//   "dilution factor of the counted sample (1 for undiluted, 2 for 1:1 trypan blue)"
//       -> dilution_factor, ratios {1:1 -> 2}, lower 1
//   "sampling times in hours"                 -> stated unit h
//   "elongation rate in nucleotides per second" -> stated unit 1/s counting bases
//   "solute concentrations in mM (one per solute)" -> stated unit mmol/L
//   "required relative centrifugal force in multiples of g" -> counting g_force
//   "path length (default 1 cm)"              -> shown in cm
//   "concentration in per cent w/v (written with %, e.g. 0.9%)" -> a per-cent box of a fraction
//   "amplification efficiency per cycle (0 to 1, e.g. 95%)" -> fraction, efficiency, 0 < E <= 1
//   "pKa of the buffer acid", declaring "range": {"min": -10, "max": 20, "why": ...}
//                                             -> -10 <= pKa <= 20, range_declared
//   "molar mass of the protein", declaring "plausible": {"min": 0.1, "max": 50000, ...}
//                                             -> plausibly 0.1 to 50000 kg/mol
//   "stock concentration", a molar_concentration, whose kind declares
//   "plausible": {"max": 60000, ...}          -> plausibly at most 60000 mol/m^3
//
// Pure functions of their arguments; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pack/units_written.h"

namespace qd {

// One side of the range an input's values lie in.
struct InputLimit {
  double value = 0.0;
  bool strict = false;  // the value itself is outside ("> 0")

  friend bool operator==(const InputLimit&, const InputLimit&) = default;
};

// One side of the scale an input's meaning makes plausible, and why: "a
// protein's molar mass runs from about 100 g/mol ...".
struct PlausibleLimit {
  double value = 0.0;
  std::string why;

  friend bool operator==(const PlausibleLimit&, const PlausibleLimit&) = default;
};

// Where a value lies against an input's plausible scale.
enum class ScaleSide : uint8_t { within, below, above };

// A ratio written "a:b" that the input's meaning maps to a value: "2 for
// 1:1 trypan blue", "3 for 3:1".
struct InputRatioForm {
  double a = 0.0;
  double b = 0.0;
  double value = 0.0;

  friend bool operator==(const InputRatioForm&, const InputRatioForm&) = default;
};

// The letters a text input's sequence is written in.
enum class SequenceLetters : uint8_t {
  none,     // not a sequence
  dna,      // A, C, G, T ("DNA sequence")
  nucleic,  // A, C, G, T or U ("DNA or RNA sequence", "mRNA")
  protein,  // amino acids, one letter each
};

// How a per cent is written for a plain-number input.
enum class PerCentBox : uint8_t {
  none,      // not a per cent: "95%" typed is 0.95 where the input reads it at all
  fraction,  // takes a fraction, typed and shown as a per cent with its sign: 0.009 is "0.9%"
  written,   // takes the per cent itself: 20 is "20%", and "20%" is 20
};

struct InputFacts {
  // The range of its values, in the input's own unit (SI for a quantity, the
  // stated unit for a plain number; a share is a fraction). For a list the
  // range holds for each number.
  std::optional<InputLimit> lower;
  std::optional<InputLimit> upper;
  std::vector<double> excluded;  // "dA != 0"
  // Whether the record declares a range (its min and max, or the physical
  // range of its meaning) rather than its prose alone stating one. Where
  // both do, the narrower bound holds; where they leave no number between
  // them, the declared range alone does.
  bool range_declared = false;
  // Why the declared physical range holds, as the record says it ("a pH in
  // water lies from 0 (1 M strong acid) to 14 (1 M strong base)"); "" for
  // none.
  std::string range_why;

  // The widest scale its meaning makes plausible, in the same unit as the
  // range, each side with its why: the input's own ("plausible" in its
  // record: a protein's molar mass from about 100 g/mol) and its kind's (no
  // molar concentration above about 60 mol/L), the narrower side holding.
  // Of two readings of a typed number that its range both takes, the one
  // inside is meant where the other lies outside; it rules out nothing on
  // its own.
  std::optional<PlausibleLimit> plausible_lower;
  std::optional<PlausibleLimit> plausible_upper;

  PerCentBox per_cent = PerCentBox::none;

  // Written forms of its value.
  bool dilution_factor = false;  // "1:10" is 10, "10^-6" is 1e6, "1/20" is 20
  bool per_step = false;         // of each step of a series ("dilution factor per step")
  bool ratio = false;            // a ratio itself: "3:1" is 3
  // The two things of the order a ratio's description names ("insert" and
  // "vector" of "insert:vector molar ratio"), lower case; empty where it
  // names none. Labs write such a ratio either way round ("vector:insert
  // 1:5" for five inserts per vector), so "a:b" alone says no value.
  std::string ratio_first;
  std::string ratio_second;
  std::vector<InputRatioForm> ratios;
  bool fraction = false;    // a fraction from 0 to 1: "90" may be 90%
  bool efficiency = false;  // an amplification efficiency: "1.95" may be a factor per cycle
  bool share = false;       // a share of a whole ("bound fraction"): "20%" reads as 0.2

  // What a plain number counts, and the nouns it counts ("reads",
  // "colonies", "cells", "copies"), lower case, singular.
  Counted counted = Counted::none;
  std::vector<std::string> count_nouns;
  // It counts things (cells, copies, colonies, reads): "k", "M" and "G"
  // after one of its numbers are a thousand, a million and a billion, never
  // a unit ("4.2M" cells is 4.2 million; no count is a molar
  // concentration), unless its meaning also names a molar concentration
  // (`names_molar`), where "M" reads two ways.
  bool counts_things = false;
  bool names_molar = false;
  // The words of its meaning that make a plain number count whole things,
  // as written: "number of cells", "cells counted", "in bp"; "" where some
  // reading of its meaning takes fractions: an alternative that is no count
  // ("cell counts or optical densities"), a unit of the user's own ("(or
  // concentration)", "(copies or ng)"), copies (an average of molecules, as
  // a concentration gives them). An integer input is whole by its type.
  std::string whole_words;
  // A plain number in whatever unit its user counts in ("any one unit",
  // "same unit", "relative units", "(or concentration)", a population): a
  // unit written after it is the user's, and the number is taken as written.
  bool any_unit = false;

  // The unit its name or meaning states. For a plain number, the unit the
  // procedure takes it in ("times in minutes": min; "nucleotides per
  // second": 1/s counting bases; "in mM": mmol/L); for a quantity, a unit
  // its meaning names with a number ("(default 1 cm)": cm).
  std::optional<WrittenUnit> stated_unit;
  std::string stated_unit_text;  // as the meaning writes it: "hours", "nucleotides per second"

  // The unit its box opens in when no example and no question says one, as
  // units_parse_unit reads it: the stated unit; "" where the meaning states
  // none, and the form then opens the box in its kind's usual lab unit.
  std::string shown_unit;

  // The unit the capability's worked question (its first template) writes
  // after the input's value, as written: "mL" for V2 in "C1V1 dilution: C1
  // = 1000 mM, C2 = 50 mM, V2 = 10 mL"; "" where it writes none. The form
  // opens the input's box in it where the example reads cleanly there.
  std::string question_unit;

  // The default its meaning states, as written: "1" for "(default 1)", "1
  // cm" for "(default 1 cm)"; "" where it states none.
  std::string default_text;

  // The words of the lexicon's quantity class that name what it is, from
  // its meaning and its kind's name ("absorbance" of "absorbance at 260
  // nm", "ph", "temperature", "volume", "concentration", "dilution"), lower
  // case: a box reads such a word before its number as its own ("OD 0.38"
  // for an absorbance).
  std::vector<std::string> quantity_words;

  // For a text input: the letters of the sequence it takes.
  SequenceLetters letters = SequenceLetters::none;

  // The value its worked example gives it (the procedure's structured
  // example), in the input's own unit: which of two readings of a typed
  // number ("13.000") a person means is judged against it.
  std::optional<double> example;

  friend bool operator==(const InputFacts&, const InputFacts&) = default;
};

// Whether a number lies in the facts' range; a NaN lies in none.
bool input_facts_admit(const InputFacts& facts, double value);

// Where a number lies against the facts' plausible scale (its bounds
// included); a NaN lies within, since the scale says nothing of it.
ScaleSide input_facts_scale_side(const InputFacts& facts, double value);

// Whether a word typed after a plain number names what the input counts or
// the unit it states: "reads" for "number of reads", "bp" and "b" for
// "genome size in bp", "nt/s" for "in nucleotides per second", "S" for "in
// svedbergs", "x g" for "in multiples of g". An empty word counts.
bool input_facts_count_in(const InputFacts& facts, std::string_view word);

// A noun as one: "colonies" -> "colony", "reads" -> "read"; "glass" stays.
std::string input_facts_singular(std::string word);

// The unit a text of a meaning states ("hours", "mM", "nucleotides per
// second", "multiples of g"), or nullopt. The one place the loader turns a
// written unit into a unit; it reads the few words the model's meanings
// write, and is to forward to units_read_written.
std::optional<WrittenUnit> stated_unit_of(std::string_view text);

}  // namespace qd
