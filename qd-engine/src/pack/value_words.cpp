// The one lexicon: each row a word and its class. The time words are read
// from the unit vocabulary once, not listed here.
#include "pack/value_words.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "pack/units.h"
#include "pack/units_written.h"

namespace qd {
namespace {

constexpr std::array<MultiplierWord, 4> kMultipliers = {{
    {"thousand", 1e3},
    {"million", 1e6},
    {"billion", 1e9},
    {"bn", 1e9},
}};

// How a row's word is compared.
enum class Match : uint8_t {
  word,   // the lower-cased word equals it
  stem,   // the lower-cased word starts with it ("stori" of "storing")
  cased,  // the word as written equals it ("May", not the verb "may")
  ending, // the lower-cased word ends with it after a stem ("-ate" of "acetate")
};

struct LexiconRow {
  std::string_view word;
  WordClass cls{};
  Match match = Match::word;
};

constexpr LexiconRow kLexicon[] = {
    // Dates: the months as dates write them.
    {"january", WordClass::month}, {"february", WordClass::month}, {"march", WordClass::month},
    {"april", WordClass::month}, {"May", WordClass::month, Match::cased}, {"june", WordClass::month},
    {"july", WordClass::month}, {"august", WordClass::month}, {"september", WordClass::month},
    {"october", WordClass::month}, {"november", WordClass::month}, {"december", WordClass::month},
    {"jan", WordClass::month}, {"feb", WordClass::month}, {"mar", WordClass::month}, {"apr", WordClass::month},
    {"jun", WordClass::month}, {"jul", WordClass::month}, {"aug", WordClass::month}, {"sep", WordClass::month},
    {"sept", WordClass::month}, {"oct", WordClass::month}, {"nov", WordClass::month}, {"dec", WordClass::month},
    {"st", WordClass::ordinal}, {"nd", WordClass::ordinal}, {"rd", WordClass::ordinal}, {"th", WordClass::ordinal},
    // Names: a number after an identifier's mark is a name's.
    {"#", WordClass::id_mark}, {"id", WordClass::id_mark}, {"no", WordClass::id_mark},
    // A point in time before its number.
    {"cycle", WordClass::time_point}, {"generation", WordClass::time_point},
    // Keeping a sample, in any of its forms: store, stores, stored, storing,
    // storage; keep, keeps, keeping, kept; freeze, freezes, freezing,
    // froze, frozen, freezer; thaw, thaws, thawed, thawing; ship, ships,
    // shipped, shipping, shipment.
    {"store", WordClass::keeping, Match::stem}, {"stori", WordClass::keeping, Match::stem},
    {"stora", WordClass::keeping, Match::stem}, {"keep", WordClass::keeping, Match::stem},
    {"kept", WordClass::keeping, Match::stem}, {"freez", WordClass::keeping, Match::stem},
    {"froze", WordClass::keeping, Match::stem}, {"thaw", WordClass::keeping, Match::stem},
    {"ship", WordClass::keeping}, {"ships", WordClass::keeping}, {"shipp", WordClass::keeping, Match::stem},
    {"shipment", WordClass::keeping, Match::stem},
    // Handled so, a temperature is often the measurement's own.
    {"overnight", WordClass::handling}, {"ice", WordClass::handling},
    // The measurement itself: its verbs and nouns.
    {"measured", WordClass::measuring}, {"measuring", WordClass::measuring}, {"measurement", WordClass::measuring},
    {"measurements", WordClass::measuring}, {"assay", WordClass::measuring}, {"assays", WordClass::measuring},
    {"assayed", WordClass::measuring}, {"recorded", WordClass::measuring}, {"recording", WordClass::measuring},
    {"recordings", WordClass::measuring}, {"determined", WordClass::measuring}, {"performed", WordClass::measuring},
    {"conducted", WordClass::measuring}, {"experiment", WordClass::measuring},
    {"experiments", WordClass::measuring}, {"reaction", WordClass::measuring}, {"reactions", WordClass::measuring},
    {"titration", WordClass::measuring}, {"titrated", WordClass::measuring}, {"run", WordClass::measuring},
    {"runs", WordClass::measuring}, {"done", WordClass::measuring}, {"read", WordClass::measuring},
    {"reading", WordClass::measuring}, {"readings", WordClass::measuring},
    // Diluting a sample, in any of its forms.
    {"dilut", WordClass::diluting, Match::stem},
    // What a sample is diluted or stained with, and a portion of it.
    {"trypan", WordClass::reagent}, {"dye", WordClass::reagent}, {"stain", WordClass::reagent},
    {"water", WordClass::reagent}, {"buffer", WordClass::reagent}, {"diluent", WordClass::reagent},
    {"diluents", WordClass::reagent}, {"saline", WordClass::reagent}, {"pbs", WordClass::reagent},
    {"medium", WordClass::reagent}, {"media", WordClass::reagent}, {"soc", WordClass::reagent},
    {"lb", WordClass::reagent}, {"broth", WordClass::reagent}, {"agar", WordClass::reagent},
    {"ethanol", WordClass::reagent}, {"te", WordClass::reagent}, {"aliquot", WordClass::reagent},
    {"aliquots", WordClass::reagent},
    // Vessels named by their size: "a 50 mL tube", "a 10 cm dish".
    {"tube", WordClass::vessel}, {"tubes", WordClass::vessel}, {"flask", WordClass::vessel},
    {"flasks", WordClass::vessel}, {"bottle", WordClass::vessel}, {"beaker", WordClass::vessel},
    {"falcon", WordClass::vessel}, {"dish", WordClass::vessel}, {"dishes", WordClass::vessel},
    {"vial", WordClass::vessel}, {"cuvette", WordClass::vessel},
    // The light's path and its wavelength, and what a photometer reads.
    {"path", WordClass::path}, {"pathlength", WordClass::path}, {"cuvette", WordClass::path},
    {"cuvettes", WordClass::path},
    {"diameter", WordClass::diameter}, {"diameters", WordClass::diameter}, {"diam", WordClass::diameter},
    {"radius", WordClass::radius}, {"radii", WordClass::radius},
    {"wavelength", WordClass::wavelength}, {"wavelengths", WordClass::wavelength},
    {"lambda", WordClass::wavelength}, {"\xCE\xBB", WordClass::wavelength},
    {"absorbance", WordClass::absorbance, Match::stem}, {"od", WordClass::absorbance},
    {"optical", WordClass::absorbance}, {"abs", WordClass::absorbance_part}, {"density", WordClass::absorbance_part},
    {"nm", WordClass::nanometre}, {"nanometer", WordClass::nanometre}, {"nanometers", WordClass::nanometre},
    {"nanometre", WordClass::nanometre}, {"nanometres", WordClass::nanometre},
    // After a number and a hyphen, a quantity, no name: "a 10-fold
    // dilution", "a 20-mer", "two-times".
    {"fold", WordClass::hyphen_quantity}, {"mer", WordClass::hyphen_quantity},
    {"times", WordClass::hyphen_quantity}, {"x", WordClass::hyphen_quantity},
    {"fold", WordClass::fold},
    // A number after these names a part of a text or a version.
    {"section", WordClass::reference}, {"sec", WordClass::reference}, {"\u00a7", WordClass::reference},
    {"chapter", WordClass::reference}, {"fig", WordClass::reference}, {"figure", WordClass::reference},
    {"table", WordClass::reference}, {"panel", WordClass::reference}, {"appendix", WordClass::reference},
    {"eq", WordClass::reference}, {"equation", WordClass::reference}, {"rev", WordClass::reference},
    {"revision", WordClass::reference}, {"version", WordClass::reference}, {"ver", WordClass::reference},
    {"release", WordClass::reference}, {"page", WordClass::reference},
    // A text the writer follows: a number or a version after it is its own.
    {"sop", WordClass::reference}, {"protocol", WordClass::reference}, {"manual", WordClass::reference},
    {"datasheet", WordClass::reference}, {"handbook", WordClass::reference},
    // A time of day.
    {"am", WordClass::day_half}, {"pm", WordClass::day_half},
    {"at", WordClass::time_linker}, {"until", WordClass::time_linker}, {"till", WordClass::time_linker},
    {"by", WordClass::time_linker}, {"from", WordClass::time_linker}, {"on", WordClass::time_linker},
    {"since", WordClass::time_linker}, {"before", WordClass::time_linker}, {"to", WordClass::time_linker},
    // Named things of the bench: buffers, reagents, cell lines, enzymes,
    // and the nouns their names stand before ("HEK293T cells", "Pfu
    // polymerase"). A number of theirs is their name's, where no input
    // reads it.
    {"hepes", WordClass::buffer_name}, {"tris", WordClass::buffer_name}, {"tris-hcl", WordClass::buffer_name},
    {"pbs", WordClass::buffer_name}, {"tbs", WordClass::buffer_name}, {"tae", WordClass::buffer_name},
    {"tbe", WordClass::buffer_name}, {"mops", WordClass::buffer_name}, {"mes", WordClass::buffer_name},
    {"pipes", WordClass::buffer_name}, {"bicine", WordClass::buffer_name}, {"tricine", WordClass::buffer_name},
    {"ssc", WordClass::buffer_name}, {"dpbs", WordClass::buffer_name}, {"hbss", WordClass::buffer_name},
    // Culture media, solutions as buffers are; "LB" only as written, "lb"
    // being a pound.
    {"dmem", WordClass::buffer_name}, {"rpmi", WordClass::buffer_name}, {"imdm", WordClass::buffer_name},
    {"opti-mem", WordClass::buffer_name}, {"ypd", WordClass::buffer_name}, {"LB", WordClass::buffer_name, Match::cased},
    {"SOC", WordClass::buffer_name, Match::cased},
    {"triton", WordClass::reagent_name}, {"tween", WordClass::reagent_name}, {"sds", WordClass::reagent_name},
    {"np-40", WordClass::reagent_name}, {"bsa", WordClass::reagent_name}, {"dmso", WordClass::reagent_name},
    {"glycerol", WordClass::reagent_name}, {"edta", WordClass::reagent_name}, {"dtt", WordClass::reagent_name},
    {"fbs", WordClass::reagent_name}, {"paraformaldehyde", WordClass::reagent_name}, {"pfa", WordClass::reagent_name},
    {"nacl", WordClass::reagent_name}, {"kcl", WordClass::reagent_name}, {"agarose", WordClass::reagent_name},
    {"hek293", WordClass::cell_line}, {"hek293t", WordClass::cell_line}, {"hela", WordClass::cell_line},
    {"cho", WordClass::cell_line}, {"jurkat", WordClass::cell_line}, {"nih3t3", WordClass::cell_line},
    {"mcf-7", WordClass::cell_line}, {"mcf7", WordClass::cell_line}, {"a549", WordClass::cell_line},
    {"hepg2", WordClass::cell_line}, {"u2os", WordClass::cell_line}, {"k562", WordClass::cell_line},
    {"vero", WordClass::cell_line}, {"cos-7", WordClass::cell_line}, {"cos7", WordClass::cell_line},
    {"sf9", WordClass::cell_line}, {"dh5alpha", WordClass::cell_line}, {"bl21", WordClass::cell_line},
    {"pfu", WordClass::enzyme_name}, {"taq", WordClass::enzyme_name}, {"phusion", WordClass::enzyme_name},
    {"q5", WordClass::enzyme_name}, {"t4", WordClass::enzyme_name}, {"t7", WordClass::enzyme_name},
    {"ecori", WordClass::enzyme_name}, {"hindiii", WordClass::enzyme_name}, {"bamhi", WordClass::enzyme_name},
    {"noti", WordClass::enzyme_name}, {"xhoi", WordClass::enzyme_name}, {"ndei", WordClass::enzyme_name},
    {"dpni", WordClass::enzyme_name}, {"kpni", WordClass::enzyme_name}, {"sali", WordClass::enzyme_name},
    {"cells", WordClass::name_head}, {"cell", WordClass::name_head}, {"line", WordClass::name_head},
    {"polymerase", WordClass::name_head}, {"ligase", WordClass::name_head}, {"buffer", WordClass::name_head},
    {"enzyme", WordClass::name_head}, {"detergent", WordClass::name_head}, {"medium", WordClass::name_head},
    {"broth", WordClass::name_head},
    // A writer correcting a value: "20 mM, sorry, 200 mM", "5 h, I mean 6
    // h", "0.2, correction: 0.3", "5 h, no wait, 6 h", "5 h, or rather 6 h".
    {"sorry", WordClass::withdrawing}, {"correction", WordClass::withdrawing}, {"mean", WordClass::withdrawing},
    {"oops", WordClass::withdrawing}, {"wait", WordClass::withdrawing}, {"rather", WordClass::withdrawing},
    {"no", WordClass::withdrawing}, {"actually", WordClass::withdrawing},
    // A code after these, with its hyphens, points and letters, names an
    // order, a catalogue entry, a lot or a clone: "Order no. 11-0032", "lot
    // 7.2", "Cat. No. 12.345.678".
    {"order", WordClass::identifier}, {"cat", WordClass::identifier}, {"catalogue", WordClass::identifier},
    {"catalog", WordClass::identifier}, {"lot", WordClass::identifier}, {"clone", WordClass::identifier},
    {"accession", WordClass::identifier}, {"sku", WordClass::identifier},
    {"ref", WordClass::identifier}, {"kit", WordClass::identifier}, {"part", WordClass::identifier},
    {"compound", WordClass::identifier}, {"construct", WordClass::identifier}, {"strain", WordClass::identifier},
    // The sample and the bench: words a lab writes around its values that
    // say nothing of which capability reads them.
    {"sample", WordClass::lab_noun}, {"samples", WordClass::lab_noun}, {"stock", WordClass::lab_noun},
    {"stocks", WordClass::lab_noun}, {"prep", WordClass::lab_noun}, {"preps", WordClass::lab_noun},
    {"culture", WordClass::lab_noun}, {"cultures", WordClass::lab_noun},
    {"buffer", WordClass::lab_noun}, {"tube", WordClass::lab_noun}, {"tubes", WordClass::lab_noun},
    {"aliquot", WordClass::lab_noun}, {"lysate", WordClass::lab_noun}, {"extract", WordClass::lab_noun},
    {"well", WordClass::lab_noun}, {"wells", WordClass::lab_noun}, {"plate", WordClass::lab_noun},
    {"flask", WordClass::lab_noun}, {"dish", WordClass::lab_noun}, {"vial", WordClass::lab_noun},
    {"replicate", WordClass::lab_noun}, {"batch", WordClass::lab_noun}, {"morning", WordClass::lab_noun},
    {"afternoon", WordClass::lab_noun}, {"evening", WordClass::lab_noun}, {"overnight", WordClass::lab_noun},
    {"today", WordClass::lab_noun}, {"fresh", WordClass::lab_noun}, {"bench", WordClass::lab_noun},
    {"lab", WordClass::lab_noun}, {"experiment", WordClass::lab_noun}, {"ice", WordClass::lab_noun},
    {"thanks", WordClass::lab_noun}, {"solution", WordClass::lab_noun}, {"reaction", WordClass::lab_noun},
    {"run", WordClass::lab_noun}, {"measured", WordClass::lab_noun}, {"assay", WordClass::lab_noun},
    {"data", WordClass::lab_noun}, {"readout", WordClass::lab_noun}, {"triplicate", WordClass::lab_noun},
    // Kinds of molecule: a capability that measures one kind does not
    // measure the other.
    {"dna", WordClass::nucleic_acid}, {"rna", WordClass::nucleic_acid}, {"mrna", WordClass::nucleic_acid},
    {"cdna", WordClass::nucleic_acid}, {"gdna", WordClass::nucleic_acid}, {"dsdna", WordClass::nucleic_acid},
    {"ssdna", WordClass::nucleic_acid}, {"sirna", WordClass::nucleic_acid}, {"shrna", WordClass::nucleic_acid},
    {"mirna", WordClass::nucleic_acid}, {"trna", WordClass::nucleic_acid}, {"rrna", WordClass::nucleic_acid},
    {"primer", WordClass::nucleic_acid}, {"primers", WordClass::nucleic_acid}, {"oligo", WordClass::nucleic_acid},
    {"oligos", WordClass::nucleic_acid}, {"oligonucleotide", WordClass::nucleic_acid},
    {"oligonucleotides", WordClass::nucleic_acid}, {"plasmid", WordClass::nucleic_acid},
    {"plasmids", WordClass::nucleic_acid}, {"amplicon", WordClass::nucleic_acid},
    {"amplicons", WordClass::nucleic_acid}, {"nucleic", WordClass::nucleic_acid},
    {"protein", WordClass::protein}, {"proteins", WordClass::protein}, {"peptide", WordClass::protein},
    {"peptides", WordClass::protein}, {"antibody", WordClass::protein}, {"antibodies", WordClass::protein},
    {"igg", WordClass::protein}, {"albumin", WordClass::protein}, {"lysozyme", WordClass::protein},
    {"bsa", WordClass::protein},
    {"hemoglobin", WordClass::protein}, {"haemoglobin", WordClass::protein},
    // A number after these states that quantity.
    {"dilution", WordClass::quantity}, {"ph", WordClass::quantity}, {"od", WordClass::quantity},
    {"od600", WordClass::quantity}, {"od260", WordClass::quantity}, {"od280", WordClass::quantity},
    {"absorbance", WordClass::quantity}, {"temperature", WordClass::quantity}, {"temp", WordClass::quantity},
    {"volume", WordClass::quantity}, {"concentration", WordClass::quantity}, {"conc", WordClass::quantity},
    // A stock, and the words of a description that name where a dilution
    // or a series starts: a stock's concentration is that amount's.
    {"stock", WordClass::stock}, {"stocks", WordClass::stock},
    {"stock", WordClass::first_amount}, {"starting", WordClass::first_amount},
    {"initial", WordClass::first_amount}, {"original", WordClass::first_amount},
    {"first", WordClass::first_amount},
    // Making a solution: "to make 250 mL of 150 mM" names the volume and
    // the concentration it ends with.
    {"make", WordClass::making}, {"makes", WordClass::making}, {"making", WordClass::making},
    {"made", WordClass::making}, {"prepare", WordClass::making}, {"prepares", WordClass::making},
    {"preparing", WordClass::making},
    // "five steps from 10 mM", "grown from a 1000 cells": where a series starts.
    {"from", WordClass::series_start},
    {"final", WordClass::last_amount}, {"end", WordClass::last_amount}, {"ending", WordClass::last_amount},
    // A value of another time than the one asked about: "td was 5 h
    // earlier", "previously 5 h".
    {"earlier", WordClass::another_time}, {"previously", WordClass::another_time},
    {"formerly", WordClass::another_time}, {"yesterday", WordClass::another_time},
    {"previous", WordClass::another_time},
    // A result as it stands after the change the question tells of ("Final
    // pH?", "pH afterwards?"): of a capability that takes the same quantity
    // before the change, no other thing is asked.
    {"final", WordClass::after_change}, {"new", WordClass::after_change},
    {"resulting", WordClass::after_change}, {"afterwards", WordClass::after_change},
    {"afterward", WordClass::after_change},
    // Strong acids and bases as labs name them when adding them to a buffer.
    {"hcl", WordClass::strong_acid}, {"h2so4", WordClass::strong_acid}, {"hno3", WordClass::strong_acid},
    {"hclo4", WordClass::strong_acid}, {"hbr", WordClass::strong_acid},
    {"naoh", WordClass::strong_base}, {"koh", WordClass::strong_base}, {"lioh", WordClass::strong_base},
    // An acid and its conjugate base named by one stem: "acetic acid" and
    // "acetate", "citric acid" and "citrate", "phosphoric acid" and
    // "phosphate".
    {"acid", WordClass::acid_noun}, {"ic", WordClass::acid_ending, Match::ending},
    {"ate", WordClass::salt_ending, Match::ending},
    // The time in which half of something decays, which a rate of first-
    // order decay is ln 2 over.
    {"half-life", WordClass::half_life}, {"half-lives", WordClass::half_life}, {"halflife", WordClass::half_life},
    {"halflives", WordClass::half_life}, {"t1/2", WordClass::half_life}, {"t\u00bd", WordClass::half_life},
    {"life", WordClass::half_life_tail}, {"lives", WordClass::half_life_tail},
    // Nouns in -ing and -ly that no verb or adverb is.
    {"seedling", WordClass::not_a_verb}, {"seedlings", WordClass::not_a_verb}, {"sibling", WordClass::not_a_verb},
    {"siblings", WordClass::not_a_verb}, {"sapling", WordClass::not_a_verb}, {"yearling", WordClass::not_a_verb},
    {"duckling", WordClass::not_a_verb}, {"string", WordClass::not_a_verb}, {"family", WordClass::not_a_verb},
    {"assembly", WordClass::not_a_verb}, {"supply", WordClass::not_a_verb}, {"butterfly", WordClass::not_a_verb},
    {"jelly", WordClass::not_a_verb}, {"anomaly", WordClass::not_a_verb},
    // Verbs of getting or seeing a count, in the forms that no suffix marks:
    // "we got 112 colonies" counts colonies, it names no "got 112".
    {"got", WordClass::verb_form}, {"gotten", WordClass::verb_form}, {"get", WordClass::verb_form},
    {"gets", WordClass::verb_form}, {"saw", WordClass::verb_form}, {"seen", WordClass::verb_form},
    {"see", WordClass::verb_form}, {"sees", WordClass::verb_form}, {"found", WordClass::verb_form},
    {"find", WordClass::verb_form}, {"finds", WordClass::verb_form}, {"grew", WordClass::verb_form},
    {"grown", WordClass::verb_form},
    {"took", WordClass::verb_form}, {"spun", WordClass::verb_form},
    {"ran", WordClass::verb_form}, {"kept", WordClass::verb_form}, {"lost", WordClass::verb_form},
    // A count or an amount changing from one value to another: "5e4 cells
    // grew to 8e5", "rose from 0.1 to 0.8", "reached 1e6 cells from 1e5".
    // The value before the change is the first amount, the one after "to"
    // (or after "reached") the last.
    {"grew", WordClass::changing}, {"grown", WordClass::changing}, {"increased", WordClass::changing},
    {"expanded", WordClass::changing}, {"rose", WordClass::changing}, {"went", WordClass::changing},
    {"climbed", WordClass::changing}, {"multiplied", WordClass::changing}, {"proliferated", WordClass::changing},
    {"decreased", WordClass::changing}, {"declined", WordClass::changing}, {"dropped", WordClass::changing},
    {"fell", WordClass::changing},
    {"reached", WordClass::reaching}, {"reaches", WordClass::reaching}, {"reaching", WordClass::reaching},
    {"attained", WordClass::reaching},
    // A time after these has passed ("after 3 days", "in 48 h", "for 2
    // h", "within a day"): the time elapsed, where one input is that.
    {"after", WordClass::elapsing}, {"in", WordClass::elapsing}, {"for", WordClass::elapsing},
    {"within", WordClass::elapsing}, {"over", WordClass::elapsing},
    {"elapsed", WordClass::elapsed},
};

// The numbers written in words, with their values.
struct NumberWord {
  std::string_view word;
  double value;
};

constexpr NumberWord kNumbers[] = {
    {"one", 1},         {"two", 2},         {"three", 3},      {"four", 4},         {"five", 5},
    {"six", 6},         {"seven", 7},       {"eight", 8},      {"nine", 9},         {"ten", 10},
    {"eleven", 11},     {"twelve", 12},     {"thirteen", 13},  {"fourteen", 14},    {"fifteen", 15},
    {"sixteen", 16},    {"seventeen", 17},  {"eighteen", 18},  {"nineteen", 19},    {"twenty", 20},
    {"thirty", 30},     {"forty", 40},      {"fifty", 50},     {"sixty", 60},       {"seventy", 70},
    {"eighty", 80},     {"ninety", 90},     {"hundred", 100},  {"thousand", 1000},  {"million", 1e6},
    {"billion", 1e9},   {"hundreds", 100},  {"thousands", 1000}, {"dozen", 12},     {"half", 0.5},
};

// The first letters of the number words, a bit per letter: most words of
// a question start with none of them, or are too long or short to be one.
constexpr uint32_t kNumberFirstLetters = [] {
  uint32_t bits = 0;
  for (const NumberWord& n : kNumbers) bits |= uint32_t{1} << (n.word[0] - 'a');
  return bits;
}();

std::optional<double> single_number_word(std::string_view lower) {
  if (lower.size() < 3 || lower.size() > 9 || lower[0] < 'a' || lower[0] > 'z' ||
      (kNumberFirstLetters & (uint32_t{1} << (lower[0] - 'a'))) == 0)
    return std::nullopt;
  for (const NumberWord& n : kNumbers)
    if (n.word == lower) return n.value;
  return std::nullopt;
}

bool row_matches(const LexiconRow& row, std::string_view text, std::string_view lower) {
  switch (row.match) {
    case Match::word: return row.word == lower;
    case Match::stem: return lower.starts_with(row.word);
    case Match::cased: return row.word == text;
    case Match::ending: return lower.size() > row.word.size() && lower.ends_with(row.word);
  }
  return false;
}

// A time word of the unit vocabulary, and whether it is a letter that
// reads as time only after a number.
struct TimeWord {
  std::string word;
  bool letter;
};

bool is_time_dimension(const Dimension& dim) {
  Dimension time;
  time[BaseDim::Time] = Exponent{1, 1};
  return dim == time;
}

// The vocabulary's time units: the strict symbols of time ("s", "min",
// "h", "day", "wk") and the names read as them ("minutes", "hrs", "d",
// "weeks"). Read once.
const std::vector<TimeWord>& time_words() {
  static const std::vector<TimeWord> words = [] {
    std::vector<TimeWord> out;
    const auto add = [&](std::string_view written) {
      std::string lower;
      for (const char c : written) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (std::none_of(out.begin(), out.end(), [&](const TimeWord& w) { return w.word == lower; }))
        out.push_back({lower, lower.size() == 1});
    };
    for (const UnitSymbol& s : units_symbol_table())
      if (is_time_dimension(s.dimension())) add(s.name);
    for (const WrittenName& n : units_written_names()) {
      if (n.counted != Counted::none || n.text.empty()) continue;
      const UnitResult u = units_parse_unit(n.text);
      if (u.ok() && u->offset == 0.0 && is_time_dimension(u->dim)) add(n.written);
    }
    return out;
  }();
  return words;
}

}  // namespace

std::span<const MultiplierWord> value_words_multipliers() { return kMultipliers; }

std::optional<double> value_words_multiplier(std::string_view lower) {
  for (const MultiplierWord& m : kMultipliers)
    if (m.word == lower) return m.factor;
  return std::nullopt;
}

namespace {

// The lexicon's exact rows as one look-up: each lower-cased word with the
// classes it is of (a bit per class); its stem and cased rows apart, few
// as they are, with the classes that have any. Built once.
struct LexiconIndex {
  std::unordered_map<std::string_view, uint64_t> words;
  // Per length in bytes (the longest counted as kLongest), whether some
  // exact row starts with the byte: most words of a question are no row's,
  // and are told so without a hash.
  static constexpr size_t kLongest = 32;
  std::array<std::array<bool, 256>, kLongest + 1> starts{};
  // The rows a case decides ("May", "LB"), by the word as written.
  std::unordered_map<std::string_view, uint64_t> cased;
  uint64_t cased_classes = 0;
  std::vector<const LexiconRow*> others;  // the stems and endings
  uint64_t other_classes = 0;
};

uint64_t class_bit(WordClass cls) { return uint64_t{1} << static_cast<unsigned>(cls); }

const LexiconIndex& lexicon_index() {
  static const LexiconIndex index = [] {
    LexiconIndex out;
    for (const LexiconRow& row : kLexicon) {
      if (row.match == Match::cased) {
        out.cased[row.word] |= class_bit(row.cls);
        out.cased_classes |= class_bit(row.cls);
        continue;
      }
      if (row.match != Match::word) {
        out.others.push_back(&row);
        out.other_classes |= class_bit(row.cls);
        continue;
      }
      out.words[row.word] |= class_bit(row.cls);
      if (!row.word.empty())
        out.starts[std::min(row.word.size(), LexiconIndex::kLongest)][static_cast<unsigned char>(row.word[0])] = true;
    }
    return out;
  }();
  return index;
}

}  // namespace

namespace {

// Whether a word is of a class of the mask (no number words).
bool lexicon_has(std::string_view text, std::string_view lower, uint64_t mask) {
  const LexiconIndex& index = lexicon_index();
  if (!lower.empty() && index.starts[std::min(lower.size(), LexiconIndex::kLongest)][static_cast<unsigned char>(lower[0])])
    if (const auto at = index.words.find(lower); at != index.words.end() && (at->second & mask) != 0) return true;
  if ((index.cased_classes & mask) != 0)
    if (const auto at = index.cased.find(text); at != index.cased.end() && (at->second & mask) != 0) return true;
  if ((index.other_classes & mask) == 0) return false;
  for (const LexiconRow* row : index.others)
    if ((class_bit(row->cls) & mask) != 0 && row_matches(*row, text, lower)) return true;
  return false;
}

}  // namespace

uint64_t value_words_classes(std::string_view text, std::string_view lower) {
  const LexiconIndex& index = lexicon_index();
  uint64_t mask = 0;
  if (!lower.empty() && index.starts[std::min(lower.size(), LexiconIndex::kLongest)][static_cast<unsigned char>(lower[0])])
    if (const auto at = index.words.find(lower); at != index.words.end()) mask |= at->second;
  if (const auto at = index.cased.find(text); at != index.cased.end()) mask |= at->second;
  for (const LexiconRow* row : index.others)
    if ((mask & class_bit(row->cls)) == 0 && row_matches(*row, text, lower)) mask |= class_bit(row->cls);
  return mask;
}

bool value_words_is(std::string_view text, std::string_view lower, WordClass cls) {
  if (cls == WordClass::number) return value_words_number(lower).has_value();
  return lexicon_has(text, lower, class_bit(cls));
}

namespace {

// The lexicon's ending rows, picked out once at compile time: the few that
// value_words_stem walks, without the index the look-ups of words share.
constexpr size_t kEndingRows = [] {
  size_t n = 0;
  for (const LexiconRow& row : kLexicon) n += row.match == Match::ending ? 1 : 0;
  return n;
}();
constexpr std::array<LexiconRow, kEndingRows> kEndings = [] {
  std::array<LexiconRow, kEndingRows> out{};
  size_t k = 0;
  for (const LexiconRow& row : kLexicon)
    if (row.match == Match::ending) out[k++] = row;
  return out;
}();

}  // namespace

std::optional<std::string_view> value_words_stem(std::string_view lower, WordClass cls) {
  for (const LexiconRow& row : kEndings)
    if (row.cls == cls && row_matches(row, lower, lower)) return lower.substr(0, lower.size() - row.word.size());
  return std::nullopt;
}

std::string_view value_words_choice_named(std::string_view lower) {
  if (value_words_is(lower, WordClass::strong_acid)) return "acid";
  if (value_words_is(lower, WordClass::strong_base)) return "base";
  return {};
}

bool value_words_is_any(std::string_view text, std::string_view lower, std::initializer_list<WordClass> classes) {
  uint64_t mask = 0;
  for (const WordClass cls : classes) {
    if (cls == WordClass::number && value_words_number(lower)) return true;
    if (cls != WordClass::number) mask |= class_bit(cls);
  }
  return mask != 0 && lexicon_has(text, lower, mask);
}

std::optional<double> value_words_number(std::string_view lower) {
  // "thirtyfold", "thirty-fold": the number a fold is written onto.
  if (lower.ends_with("fold") && lower.size() > 4) {
    std::string_view stem = lower.substr(0, lower.size() - 4);
    if (stem.ends_with("-")) stem.remove_suffix(1);
    return value_words_number(stem);
  }
  if (const std::optional<double> one = single_number_word(lower)) return one;
  // "seventy-two": tens and a unit.
  if (const size_t hyphen = lower.find('-'); hyphen != std::string_view::npos) {
    const std::optional<double> tens = single_number_word(lower.substr(0, hyphen));
    const std::optional<double> unit = single_number_word(lower.substr(hyphen + 1));
    if (tens && unit && *tens >= 20 && *tens <= 90 && *unit >= 1 && *unit <= 9) return *tens + *unit;
  }
  return std::nullopt;
}

bool value_words_is_fold(std::string_view lower) {
  return lower.size() > 4 && lower.ends_with("fold") && value_words_number(lower).has_value();
}

bool value_words_is_time(std::string_view lower, bool letters) {
  for (const TimeWord& w : time_words())
    if (w.word == lower && (letters || !w.letter)) return true;
  return false;
}

}  // namespace qd
