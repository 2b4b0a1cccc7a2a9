// units_written.h: units as people write them, the one vocabulary that the
// form, the question reader, the figures and the answer lines share. The
// strict reader (units.h) reads the unit texts the model itself writes
// ("mol/m^3", "umol/(L*min)"); this one reads what a person types or a paper
// prints, and says what it means in the strict reader's terms:
//
//   units_read_written("mM")               -> mmol/L
//   units_read_written("uM/min")           -> umol/(L*min)
//   units_read_written("M-1 cm-1")         -> L/(mol*cm)
//   units_read_written("minutes")          -> min
//   units_read_written("per hour")         -> 1/h
//   units_read_written("deg C")            -> degC
//   units_read_written("mOsm/L")           -> mmol/L
//   units_read_written("kDa")              -> kg/mol
//   units_read_written("kb/min")           -> 1/min, counting 1000 bases a unit
//   units_read_written("nucleotides per second") -> 1/s, counting bases
//   units_read_written("x g")              -> no dimension, counting multiples of g
//
// Besides the vocabulary, for each kind of quantity (by its SI unit text) the
// ladder of lab units a value is shown in, and the conversion out of SI.
//
// Pure functions of their arguments; the tables are constant data; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pack/units.h"

namespace qd {

// What a unit counts besides its dimension, for the things a plain number
// counts: letters of a sequence, cells, multiples of g, svedbergs. "kb" is
// 1000 bases, "nt/s" bases per second, "cells/mL" cells per millilitre,
// "CFU/mL" colony-forming units per millilitre.
enum class Counted : uint8_t {
  none,
  bases,      // nt, b, bases, bp, base pairs, kb, kbp, Mb, nucleotides
  residues,   // aa, amino acids, residues, codons
  cells,      // cells, cell
  g_force,    // x g, xg, × g, "times g"
  svedbergs,  // S, svedberg(s)
  colonies,   // CFU: colony-forming units, the viable cells a plate counts
};

// A written unit: what it measures and in what scale.
struct WrittenUnit {
  // The dimension and the SI value of one unit of the measurable part,
  // times the count's own scale: "kb/min" has the dimension 1/time and
  // scale 1000/60; "bp" no dimension and scale 1; "mM" mol/m^3, 1.
  Unit unit;
  Counted counted = Counted::none;
  // The measurable part as units_parse_unit reads it, the count left out,
  // written so that "number text" reads as the number in this unit. A text
  // units_parse_unit reads is kept as written ("mol/m^3", "(umol/L)/min",
  // "%"); any other is written "above/(below)": "mmol/L" for "mM",
  // "umol/(L*min)" for "uM/min", "L/(mol*cm)" for "M-1 cm-1", "1/min" for
  // "kb/min" and for "per minute", "" for "bp" (a count alone).
  std::string text;

  friend bool operator==(const WrittenUnit&, const WrittenUnit&) = default;
};

// Reads a unit as people write it. In order: what units_parse_unit reads
// (so every unit text of the model reads as before); molar and osmolar
// shorthands (M, mM, uM, µM, μM, nM, pM, fM; Osm, mOsm) and the dalton (Da,
// kDa, kD), alone or inside a compound unit ("uM/min", "1/(M*s)",
// "(umol/L)/min"); names in words, plural, abbreviated or in another case
// ("seconds", "sec", "mins", "minutes", "hrs", "hours", "days", "ml", "ul",
// "micron", "RPM", "cP" for mPa*s, "oC"); exponents without "^" and
// negative exponents ("um2/s", "M-1 cm-1", "h-1", "s⁻¹"); factors apart at a
// blank or a middle dot ("mPa s", "L mol-1 cm-1"); "per" and a leading "/"
// ("per minute", "/h", "nucleotides per second"); "deg C", "° C", "°C";
// and the counted units of Counted. nullopt for a text that means no unit.
// Case matters where it tells units apart: "mM" is millimolar, "mm"
// millimetre, "S" siemens unless counted ("70 S" is read as svedbergs only by
// an input that counts in them: the caller decides, see units_counted_as).
std::optional<WrittenUnit> units_read_written(std::string_view text);

// The same text read as a count of `counted` where the vocabulary has such
// a reading ("S" as svedbergs, "g" as multiples of g, "CFU/mL" as colonies
// per mL), else as units_read_written reads it.
std::optional<WrittenUnit> units_read_written_as(std::string_view text, Counted counted);

// A unit text as units_read_written reads it, else as a count that only a
// caller's asking reads ("CFU/mL"): how a record's declared unit is read,
// whatever it counts.
std::optional<WrittenUnit> units_read_written_any_count(std::string_view text);

// A value in SI as a value in `unit` (the inverse of units_to_si).
double units_from_si(double si, const Unit& unit, bool difference = false);

// A unit text as a person reads it on a screen: "u" for micro as "µ",
// molar rates as "µmol/(L*min)"; the text itself when nothing changes. The
// result reads with units_parse_unit to the same unit.
std::string units_display_text(std::string_view unit);

// The lab units of a kind of quantity, by the SI unit text of the kind.
struct KindUnits {
  std::string_view si_unit;  // "mol/m^3"
  std::string_view usual;    // what a box of the kind opens in when nothing else says: "mmol/L"
  // Units a value may be shown in, the largest first; a value is shown in
  // the first in which it is at least 1. `usual` is among them.
  std::span<const std::string_view> ladder;
  // Units laboratories write for the kind besides the ladder, though no
  // value is shown in them: the kelvin beside degrees Celsius, the dalton
  // beside g/mol.
  std::span<const std::string_view> also = {};
};

// The kind's lab units, or nullptr for a kind without them.
const KindUnits* units_kind_units(std::string_view si_unit);

// The kind's ladder for a hover text: the usual unit first, then those
// below it and those above it, nearest first, "(= SI)" after the one equal
// to the SI unit: "mmol/L (= mol/m^3), µmol/L, nmol/L, pmol/L or mol/L".
std::string units_kind_examples(const KindUnits& kind);

// A unit text with its letters in lower case and each micro sign as "u":
// "µL", "uL" and "UL" fold alike, as do "DNA_plated_ug" and "µg".
std::string units_folded_text(std::string_view text);

// The lab unit of a kind (its ladder and `also`) that a text names in a
// case no laboratory writes: the one unit that some other case of the
// text's letters reads as ("ps" for pS, "NM" for nM, "UL" for µL, "k" for
// K, "MM" for mm in a box of lengths and for mM in one of concentrations),
// or "C" or "°" for degrees Celsius in a box of temperatures. It is written
// as the ladder writes it where the letters are the ladder's ("µL"), else
// as the case reads ("nM"). nullopt where the text reads as a lab unit of
// the kind itself, where no other case names one ("KL": no prefix is "K",
// and the kilolitre is no lab unit), or where two cases name two.
std::optional<std::string> units_kind_unit_miscased(std::string_view text, std::string_view si_unit);

// The symbol of a unit written out in words that the vocabulary does not
// read as a unit ("Kelvin": "K", "Celsius": "degC", "millilitres": "mL"),
// in any case; nullopt for any other text.
std::optional<std::string_view> units_written_out(std::string_view text);

// Every other case of a unit text's ASCII letters ("kB", "Kb", "kb" for
// "KB"), in a fixed order; none for a text of no letter or of more than
// eight.
std::vector<std::string> units_other_cases(std::string_view text);

// A unit text of the kind's dimension that no laboratory writes for the
// kind, though a reader took it for one: a text the vocabulary reads as a
// unit outside the kind's lab units while another case of its letters
// names one ("ML", megalitres, for a volume: mL; "Ms", megaseconds, for a
// time: ms), or a text the vocabulary does not read at all, which a reader
// took as a count multiplier run into a unit's letters ("KL" as a
// thousand litres, "Kg": kilo is "k"). `lab` is what
// units_kind_unit_miscased names for it. nullopt for a text written as
// laboratories write it, and for one set apart by a blank ("5 thousand
// mL" is a multiplier and a unit).
struct UnusualUnit {
  std::optional<std::string> lab;
};
std::optional<UnusualUnit> units_kind_unit_unusual(std::string_view text, std::string_view si_unit);

// Every kind with lab units, for tests that walk them.
std::span<const KindUnits> units_kind_table();

// One name of the vocabulary, beyond the names units_parse_unit reads: what
// it stands for in the strict reader's names ("mmol/L" for "mM", "" for a
// count alone) and what it counts, so many to one unit ("kb": 1000 bases).
// A word ("minutes", "cells") reads in any case; a symbol only in its own.
struct WrittenName {
  std::string_view written;
  std::string_view text;
  Counted counted;
  double count_scale;
  bool any_case;
};

// A phrase of words read as one name: "amino acids" as "aa", "deg C" as "degC".
struct WrittenPhrase {
  std::string_view written;
  std::string_view name;
};

// The vocabulary's tables, for tests that walk them.
std::span<const WrittenName> units_written_names();
std::span<const WrittenPhrase> units_written_phrases();

}  // namespace qd
