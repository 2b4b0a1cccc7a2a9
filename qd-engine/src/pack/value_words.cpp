// The one lexicon: each row a class and its words. The time words are read
// from the unit vocabulary once, not listed here.
#include "pack/value_words.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "pack/units.h"
#include "pack/units_written.h"
#include "text/tokens.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

constexpr std::array<MultiplierWord, 4> kMultipliers = {{
    {"thousand", 1e3},
    {"million", 1e6},
    {"billion", 1e9},
    {"bn", 1e9},
}};

// How a row's words are compared.
enum class Match : uint8_t {
  word,   // the lower-cased word equals one
  stem,   // the lower-cased word starts with one ("stori" of "storing")
  cased,  // the word as written equals one ("May", not the verb "may")
  ending, // the lower-cased word ends with one after a stem ("-ate" of "acetate")
};

// A row of the lexicon: a class and its words, apart by blanks.
struct LexiconRow {
  WordClass cls{};
  std::string_view words;
  Match match = Match::word;
};

// The reader's common words, which never count as content words.
constexpr std::string_view kStopWords =
    "a an the of in on at to for and or is are was were be been by with from as that this these those it its "
    "what which who whom find compute calculate determine given give using use how does do if when where there "
    "then than into per has have had will would can could should must we you your our i me my they their he she "
    "his her them so such each any all some about after before over under between through during out up down "
    "off not no only also very just please evaluate obtain get whats what's let suppose assume consider value "
    "result answer";

constexpr LexiconRow kLexicon[] = {
    {WordClass::stop, kStopWords},
    // Dates: the months as dates write them.
    {WordClass::month, "january february march april"},
    {WordClass::month, "May", Match::cased},
    {WordClass::month, "june july august september october november december jan feb mar apr jun jul aug sep sept "
                       "oct nov dec"},
    {WordClass::ordinal, "st nd rd th"},
    // Names: a number after an identifier's mark is a name's.
    {WordClass::id_mark, "# id no"},
    // A point in time before its number.
    {WordClass::time_point, "cycle generation"},
    // Keeping a sample, in any of its forms: store, stores, stored, storing,
    // storage; keep, keeps, keeping, kept; freeze, freezes, freezing,
    // froze, frozen, freezer; thaw, thaws, thawed, thawing; ship, ships,
    // shipped, shipping, shipment.
    {WordClass::keeping, "store stori stora keep kept freez froze thaw", Match::stem},
    {WordClass::keeping, "ship ships"},
    {WordClass::keeping, "shipp shipment", Match::stem},
    // Handled so, a temperature is often the measurement's own.
    {WordClass::handling, "overnight ice"},
    // The measurement itself: its verbs and nouns.
    {WordClass::measuring, "measured measuring measurement measurements assay assays assayed recorded recording "
                           "recordings determined performed conducted experiment experiments reaction reactions "
                           "titration titrated run runs done read reading readings"},
    // Diluting a sample, in any of its forms.
    {WordClass::diluting, "dilut", Match::stem},
    // What a sample is diluted or stained with, and a portion of it.
    {WordClass::reagent, "trypan dye stain water buffer diluent diluents saline pbs medium media soc lb broth agar "
                         "ethanol te aliquot aliquots"},
    // Vessels named by their size: "a 50 mL tube", "a 10 cm dish".
    {WordClass::vessel, "tube tubes flask flasks bottle beaker falcon dish dishes vial cuvette"},
    // The light's path and its wavelength, and what a photometer reads.
    {WordClass::path, "path pathlength cuvette cuvettes"},
    {WordClass::diameter, "diameter diameters diam"},
    {WordClass::radius, "radius radii"},
    {WordClass::wavelength, "wavelength wavelengths lambda \xCE\xBB"},
    {WordClass::absorbance, "absorbance", Match::stem},
    {WordClass::absorbance, "od optical"},
    {WordClass::absorbance_part, "abs density"},
    {WordClass::nanometre, "nm nanometer nanometers nanometre nanometres"},
    // After a number and a hyphen, a quantity, no name: "a 10-fold
    // dilution", "a 20-mer", "two-times".
    {WordClass::hyphen_quantity, "fold mer times x"},
    {WordClass::fold, "fold"},
    // A number after these names a part of a text or a version.
    {WordClass::reference, "section sec \u00a7 chapter fig figure table panel appendix eq equation rev revision "
                           "version ver release page"},
    // A text the writer follows: a number or a version after it is its own.
    {WordClass::reference, "sop protocol manual datasheet handbook"},
    // A time of day.
    {WordClass::day_half, "am pm"},
    {WordClass::time_linker, "at until till by from on since before to"},
    // Named things of the bench: buffers, reagents, cell lines, enzymes,
    // and the nouns their names stand before ("HEK293T cells", "Pfu
    // polymerase"). A number of theirs is their name's, where no input
    // reads it.
    {WordClass::buffer_name, "hepes tris tris-hcl pbs tbs tae tbe mops mes pipes bicine tricine ssc dpbs hbss"},
    // Culture media, solutions as buffers are; "LB" only as written, "lb"
    // being a pound.
    {WordClass::buffer_name, "dmem rpmi imdm opti-mem ypd"},
    {WordClass::buffer_name, "LB SOC", Match::cased},
    {WordClass::reagent_name, "triton tween sds np-40 bsa dmso glycerol edta dtt fbs paraformaldehyde pfa nacl kcl "
                              "agarose"},
    {WordClass::cell_line, "hek293 hek293t hela cho jurkat nih3t3 mcf-7 mcf7 a549 hepg2 u2os k562 vero cos-7 cos7 "
                           "sf9 dh5alpha bl21"},
    {WordClass::enzyme_name, "pfu taq phusion q5 t4 t7 ecori hindiii bamhi noti xhoi ndei dpni kpni sali"},
    {WordClass::name_head, "cells cell line polymerase ligase buffer enzyme detergent medium broth"},
    // A writer correcting a value: "20 mM, sorry, 200 mM", "5 h, I mean 6
    // h", "0.2, correction: 0.3", "5 h, no wait, 6 h", "5 h, or rather 6 h".
    {WordClass::withdrawing, "sorry correction mean oops wait rather no actually"},
    // A code after these, with its hyphens, points and letters, names an
    // order, a catalogue entry, a lot or a clone: "Order no. 11-0032", "lot
    // 7.2", "Cat. No. 12.345.678".
    {WordClass::identifier, "order cat catalogue catalog lot clone accession sku ref kit part compound construct "
                            "strain"},
    // The sample and the bench: words a lab writes around its values that
    // say nothing of which capability reads them.
    {WordClass::lab_noun, "sample samples stock stocks prep preps culture cultures buffer tube tubes aliquot lysate "
                          "extract well wells plate flask dish vial replicate batch morning afternoon evening "
                          "overnight today fresh bench lab experiment ice thanks solution reaction run measured "
                          "assay data readout triplicate"},
    // Kinds of molecule: a capability that measures one kind does not
    // measure the other.
    {WordClass::nucleic_acid, "dna rna mrna cdna gdna dsdna ssdna sirna shrna mirna trna rrna primer primers oligo "
                              "oligos oligonucleotide oligonucleotides plasmid plasmids amplicon amplicons nucleic"},
    {WordClass::protein, "protein proteins peptide peptides antibody antibodies igg albumin lysozyme bsa hemoglobin "
                         "haemoglobin"},
    // A number after these states that quantity.
    {WordClass::quantity, "dilution ph od od600 od260 od280 absorbance temperature temp volume concentration conc"},
    // A stock, and the words of a description that name where a dilution
    // or a series starts: a stock's concentration is that amount's.
    {WordClass::stock, "stock stocks"},
    {WordClass::first_amount, "stock starting initial original first"},
    // Making a solution: "to make 250 mL of 150 mM" names the volume and
    // the concentration it ends with.
    {WordClass::making, "make makes making made prepare prepares preparing"},
    // "five steps from 10 mM", "grown from a 1000 cells": where a series starts.
    {WordClass::series_start, "from"},
    {WordClass::last_amount, "final end ending"},
    // A value of another time than the one asked about: "td was 5 h
    // earlier", "previously 5 h".
    {WordClass::another_time, "earlier previously formerly yesterday previous"},
    // A result as it stands after the change the question tells of ("Final
    // pH?", "pH afterwards?"): of a capability that takes the same quantity
    // before the change, no other thing is asked.
    {WordClass::after_change, "final new resulting afterwards afterward"},
    // Strong acids and bases as labs name them when adding them to a buffer.
    {WordClass::strong_acid, "hcl h2so4 hno3 hclo4 hbr"},
    {WordClass::strong_base, "naoh koh lioh"},
    // An acid and its conjugate base named by one stem: "acetic acid" and
    // "acetate", "citric acid" and "citrate", "phosphoric acid" and
    // "phosphate".
    {WordClass::acid_noun, "acid"},
    {WordClass::acid_ending, "ic", Match::ending},
    {WordClass::salt_ending, "ate", Match::ending},
    // The time in which half of something decays, which a rate of first-
    // order decay is ln 2 over.
    {WordClass::half_life, "half-life half-lives halflife halflives t1/2 t\u00bd"},
    {WordClass::half_life_tail, "life lives"},
    // Nouns in -ing and -ly that no verb or adverb is.
    {WordClass::not_a_verb, "seedling seedlings sibling siblings sapling yearling duckling string family assembly "
                            "supply butterfly jelly anomaly"},
    // Verbs of getting or seeing a count, in the forms that no suffix marks:
    // "we got 112 colonies" counts colonies, it names no "got 112".
    {WordClass::verb_form, "got gotten get gets saw seen see sees found find finds grew grown took spun ran kept "
                           "lost"},
    // A count or an amount changing from one value to another: "5e4 cells
    // grew to 8e5", "rose from 0.1 to 0.8", "reached 1e6 cells from 1e5".
    // The value before the change is the first amount, the one after "to"
    // (or after "reached") the last.
    {WordClass::changing, "grew grown increased expanded rose went climbed multiplied proliferated decreased "
                          "declined dropped fell"},
    {WordClass::reaching, "reached reaches reaching attained"},
    // A time after these has passed ("after 3 days", "in 48 h", "for 2
    // h", "within a day"): the time elapsed, where one input is that.
    {WordClass::elapsing, "after in for within over"},
    {WordClass::elapsed, "elapsed"},
    // The parts words play in a question's sentences. Passed over before the
    // head of an asked phrase: articles, forms of "be" and the adjectives
    // that dress a quantity ("the expected total ...").
    {WordClass::leading, "a is an be are was the its new were this that will much many their these would value "
                         "exact total values needed required expected resulting numerical approximate "
                         "corresponding"},
    // A head phrase or a complement stops at these: prepositions,
    // conjunctions and verbs that open the rest of the sentence.
    {WordClass::phrase_ending, "given with when if where using that which whose assuming for from of in at to by on "
                               "after before under between while as than and or is are was were be will does do "
                               "would should can could must has have had about around over across among within "
                               "per versus vs into onto through"},
    // After a head phrase, these open its complement ("mass *of* glucose");
    // a complement passes over the others without ending or counting.
    {WordClass::complement_opener, "of in for about around"},
    {WordClass::complement_skip, "a an of the its for this each these their"},
    {WordClass::question_word, "how what find give which state obtain compute express predict estimate evaluate "
                               "calculate determine"},
    // The first words of a text that states or checks something rather than
    // asking for a quantity.
    {WordClass::statement_opener, "verify check show prove decide test confirm is are does do can will would should "
                                  "could if given suppose assume consider let use using with for in a an there we "
                                  "i you they it here this that these those imagine assess tell say on at after "
                                  "when two three"},
    // Nouns that name a collection or a value in general, never what the
    // value is of ("the following data", "each sample").
    {WordClass::list_noun, "set data list item value given score point these those above below entry group sample "
                           "number series result figure record dataset reading following collection observation "
                           "measurement"},
    // Words that turn a question's meaning in a way no reading follows.
    {WordClass::meaning_changing, "no not nor cant dont isnt wont omit never arent except ignore rather cannot "
                                  "doesnt without neither instead neglect ignoring shouldnt omitting excluding "
                                  "clockwise neglecting anticlockwise counterclockwise"},
    // Before an imperative, these open its clause ("..., then find Kd").
    {WordClass::clause_opener, "and then please also now to so"},
    // After a value, what it gave or showed, in the irregular forms lab notes
    // use (past forms in -ed are read by their ending).
    {WordClass::result_verb, "gave give gives yield yields show shows fell rose took made respectively remain remains"},
    // The small words of a value's phrase: a run of values ("lanes 1 to 4"),
    // the count a label is one of ("replicate 3 of 3"), a wavelength's
    // phrase ("read at a wavelength of 260 nm") and what a value is taken at.
    {WordClass::run_joiner, "and or to"},
    {WordClass::of_link, "of"},
    {WordClass::reading_verb, "read"},
    {WordClass::wavelength_joiner, "at of a is the"},
    {WordClass::condition_linker, "at"},
    // The small words the readers of values and names go by.
    {WordClass::article, "a an the"},
    {WordClass::indefinite_article, "a an"},
    {WordClass::conjunction, "and"},
    {WordClass::alternative, "or"},
    {WordClass::list_joiner, "and or"},
    {WordClass::value_link, "= : of is"},
    {WordClass::past_be, "was were"},
    {WordClass::in_link, "in"},
    {WordClass::ratio_in, "in to"},
    {WordClass::per, "per"},
    {WordClass::to_link, "to"},
    {WordClass::destination, "to into"},
    {WordClass::particle_up, "up"},
    {WordClass::between, "between"},
    {WordClass::wh_word, "what which how"},
    {WordClass::how, "how"},
    {WordClass::delta, "delta \u03b4 \u0394"},
    // Numbers in words, and the signs written with them.
    {WordClass::one, "one"},
    {WordClass::half, "half"},
    {WordClass::number_plural, "hundreds thousands"},
    {WordClass::number_scale, "dozen hundred thousand million"},
    {WordClass::factor, "factor"},
    {WordClass::times_word, "times fold"},
    {WordClass::times_sign, "x"},
    {WordClass::times_ten, "x10"},
    {WordClass::digit_letter, "O o l", Match::cased},
    {WordClass::percent_word, "percent pc"},
    {WordClass::cent, "cent"},
    // Dilutions, series, lists of names and values.
    {WordClass::adding_joiner, "with plus + and"},
    {WordClass::then_word, "then followed again"},
    {WordClass::next_step, "and then or followed"},
    {WordClass::stock_joiner, "of at is was = : a the concentration"},
    {WordClass::serial, "serial"},
    {WordClass::successive, "successive consecutive"},
    {WordClass::dilution_step, "step steps dilution dilutions"},
    {WordClass::respectively, "respectively"},
    {WordClass::order_noun, "order"},
    {WordClass::demonstrative, "that this"},
    {WordClass::names_to_values, "are were of at = :"},
    {WordClass::values_to_names, "for as are were at of"},
    {WordClass::naming_for, "for as"},
    {WordClass::value_giver, "for as in per"},
    {WordClass::list_link, "= : of are were"},
    {WordClass::withdraw_opener, "i or"},
    {WordClass::name_ending, "without"},
    {WordClass::source_verb, "made built taken grown drawn"},
    // Beside a choice's word: an amount keeps it the choice ("strong
    // base", "excess acid"); a compound's tail, an enzyme's name or a
    // hyphened modifier makes it part of another name ("acid form", "RNA
    // polymerase", "RNA-free"). Words of change in -ase are no enzymes.
    {WordClass::amount_word, "strong added adding add adds excess extra more some concentrated dilute pure"},
    {WordClass::compound_tail, "form forms salt salts dissociation"},
    {WordClass::not_an_enzyme, "increase decrease release purchase disease phrase"},
    {WordClass::hyphen_modifier, "free binding bound dependent specific based like depleted directed derived "
                                 "coated treated seq"},
    {WordClass::apparent, "app"},
    {WordClass::well, "well wells"},
    {WordClass::plate, "plate plates"},
    {WordClass::across, "across wide"},
    {WordClass::label_joiner, "of for ,"},
    {WordClass::number_short, "no"},
    {WordClass::reagent_skip, "of the"},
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

bool word_matches(Match match, std::string_view word, std::string_view text, std::string_view lower) {
  switch (match) {
    case Match::word: return word == lower;
    case Match::stem: return lower.starts_with(word);
    case Match::cased: return word == text;
    case Match::ending: return lower.size() > word.size() && lower.ends_with(word);
  }
  return false;
}

// Calls f with each word of a row.
template <class F>
constexpr void for_each_word(std::string_view words, F&& f) {
  while (!words.empty()) {
    const size_t blank = words.find(' ');
    f(words.substr(0, blank));
    if (blank == std::string_view::npos) break;
    words.remove_prefix(blank + 1);
  }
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

static_assert(static_cast<size_t>(WordClass::kLast) < 192, "a WordClasses holds 192 classes");

constexpr WordClasses kEveryClass = [] {
  WordClasses out;
  for (size_t c = 0; c <= static_cast<size_t>(WordClass::kLast); ++c) out.add(static_cast<WordClass>(c));
  return out;
}();

// The lexicon's word rows as one look-up, built once: an open-addressed
// table of each lower-cased word with the classes it is of, and per first
// byte and per length the classes some word row has, so that most words
// asked of a class, none of its words, are told so with two loads. The
// stem, ending and cased rows, few as they are, apart by class.
class LexiconIndex {
 public:
  LexiconIndex() {
    for (const LexiconRow& row : kLexicon) {
      for_each_word(row.words, [&](std::string_view word) {
        if (row.match != Match::word) {
          others_[static_cast<size_t>(row.cls)].push_back({word, row.match});
          if (!other_classes_.has(row.cls)) other_list_.push_back(row.cls);
          other_classes_.add(row.cls);
          return;
        }
        Slot& slot = find_slot(word);
        slot.word = word;
        slot.classes.add(row.cls);
        by_first_[static_cast<unsigned char>(word[0])].add(row.cls);
        by_length_[std::min<size_t>(word.size(), kLongest)].add(row.cls);
      });
    }
  }

  // The classes of a word of the word rows that are among `wanted`.
  WordClasses exact(std::string_view lower, const WordClasses& wanted) const {
    if (lower.empty() || !by_first_[static_cast<unsigned char>(lower[0])].meets(wanted) ||
        !by_length_[std::min<size_t>(lower.size(), kLongest)].meets(wanted))
      return {};
    return exact(lower);
  }

  // Whether the word is one of a word row of the class: the first byte and
  // the length tell most words apart before the word is hashed.
  bool exact_is(std::string_view lower, WordClass cls) const {
    return !lower.empty() && by_first_[static_cast<unsigned char>(lower[0])].has(cls) &&
           by_length_[std::min<size_t>(lower.size(), kLongest)].has(cls) && exact(lower).has(cls);
  }

  // Whether the word matches a stem, ending or cased row of the class.
  bool other(std::string_view text, std::string_view lower, WordClass cls) const {
    if (!other_classes_.has(cls)) return false;
    for (const Other& row : others_[static_cast<size_t>(cls)])
      if (word_matches(row.match, row.word, text, lower)) return true;
    return false;
  }

  // The classes of the stem, ending and cased rows that the word matches.
  WordClasses others(std::string_view text, std::string_view lower) const {
    WordClasses out;
    for (const WordClass cls : other_list_)
      if (other(text, lower, cls)) out.add(cls);
    return out;
  }

  // The stem before an ending of the class's ending rows, or nullopt.
  std::optional<std::string_view> stem(std::string_view lower, WordClass cls) const {
    if (!other_classes_.has(cls)) return std::nullopt;
    for (const Other& row : others_[static_cast<size_t>(cls)])
      if (row.match == Match::ending && word_matches(Match::ending, row.word, lower, lower))
        return lower.substr(0, lower.size() - row.word.size());
    return std::nullopt;
  }

 private:
  struct Slot {
    std::string_view word;
    WordClasses classes;
  };
  struct Other {
    std::string_view word;
    Match match;
  };
  // Four slots a word at least: a probe meets few others.
  static constexpr size_t kSlots = 4096;
  static constexpr size_t kMask = kSlots - 1;
  static constexpr size_t kLongest = 31;  // longer words share the last length
  static constexpr size_t kClasses = static_cast<size_t>(WordClass::kLast) + 1;

  // The classes of a word of the word rows, none for any other word.
  WordClasses exact(std::string_view lower) const {
    for (size_t at = hash(lower) & kMask;; at = (at + 1) & kMask) {
      const Slot& slot = slots_[at];
      if (slot.word.empty()) return {};
      if (slot.word == lower) return slot.classes;
    }
  }

  static size_t hash(std::string_view w) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (const char c : w) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
  }
  Slot& find_slot(std::string_view word) {
    size_t at = hash(word) & kMask;
    while (!slots_[at].word.empty() && slots_[at].word != word) at = (at + 1) & kMask;
    return slots_[at];
  }

  std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
  std::array<WordClasses, 256> by_first_{};
  std::array<WordClasses, kLongest + 1> by_length_{};
  std::array<std::vector<Other>, kClasses> others_{};
  WordClasses other_classes_;
  std::vector<WordClass> other_list_;  // the classes with such rows
};

const LexiconIndex& lexicon_index() {
  static const LexiconIndex index;
  return index;
}

}  // namespace

WordClasses value_words_classes(std::string_view text, std::string_view lower) {
  const LexiconIndex& index = lexicon_index();
  WordClasses out = index.exact(lower, kEveryClass);
  out |= index.others(text, lower);
  return out;
}

bool value_words_is(std::string_view text, std::string_view lower, WordClass cls) {
  if (cls == WordClass::number) return value_words_number(lower).has_value();
  if (cls == WordClass::stop) return ask_is_stop_word(lower);
  const LexiconIndex& index = lexicon_index();
  return index.exact_is(lower, cls) || index.other(text, lower, cls);
}

std::optional<std::string_view> value_words_stem(std::string_view lower, WordClass cls) {
  return lexicon_index().stem(lower, cls);
}

std::string_view value_words_choice_named(std::string_view lower) {
  if (value_words_is(lower, WordClass::strong_acid)) return "acid";
  if (value_words_is(lower, WordClass::strong_base)) return "base";
  return {};
}

bool value_words_is_any(std::string_view text, std::string_view lower, std::initializer_list<WordClass> classes) {
  const LexiconIndex& index = lexicon_index();
  WordClasses wanted;
  for (const WordClass cls : classes) {
    if (cls == WordClass::number ? value_words_number(lower).has_value() : index.other(text, lower, cls)) return true;
    if (cls != WordClass::number) wanted.add(cls);
  }
  return index.exact(lower, wanted).meets(wanted);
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

namespace {

constexpr size_t kStopWordCount = [] {
  size_t n = 0;
  for_each_word(kStopWords, [&](std::string_view) { ++n; });
  return n;
}();

}  // namespace

constexpr std::array<std::string_view, 110> stop_words = [] {
  static_assert(kStopWordCount == 110);
  std::array<std::string_view, 110> out{};
  size_t k = 0;
  for_each_word(kStopWords, [&](std::string_view w) { out[k++] = w; });
  return out;
}();

namespace {

// For each first byte, the lengths (bit n for length n, up to 15) of the
// stop words that begin with it: most words are told apart by these alone.
// The reader asks of every word of every phrase it reads.
constexpr std::array<uint16_t, 256> kStopWordShapes = [] {
  std::array<uint16_t, 256> shapes{};
  for (std::string_view w : stop_words) shapes[static_cast<unsigned char>(w[0])] |= static_cast<uint16_t>(1u << w.size());
  return shapes;
}();

// The stop words in byte order, and for each first byte where its words
// begin there: a word is compared with the few that share its first letter.
constexpr std::array<std::string_view, stop_words.size()> kStopWordsSorted = [] {
  std::array<std::string_view, stop_words.size()> sorted = stop_words;
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}();

constexpr std::array<uint8_t, 257> kStopWordsFrom = [] {
  std::array<uint8_t, 257> from{};
  size_t i = 0;
  for (size_t b = 0; b < 256; ++b) {
    from[b] = static_cast<uint8_t>(i);
    while (i < kStopWordsSorted.size() && static_cast<unsigned char>(kStopWordsSorted[i][0]) == b) ++i;
  }
  from[256] = static_cast<uint8_t>(i);
  return from;
}();

}  // namespace

bool ask_is_stop_word(std::string_view word) {
  if (word.empty() || word.size() > 15) return false;
  const auto first = static_cast<unsigned char>(word[0]);
  if ((kStopWordShapes[first] & (1u << word.size())) == 0) return false;
  for (size_t i = kStopWordsFrom[first]; i < kStopWordsFrom[first + 1]; ++i)
    if (kStopWordsSorted[i].size() == word.size() && kStopWordsSorted[i] == word) return true;
  return false;
}

bool ask_is_verb_or_adverb_form(std::string_view lower) {
  const size_t chars = utf8_char_count(lower);
  // "speed" and "breed" are no past forms; "seedling" and "assembly" no
  // verb's or adverb's.
  const bool past = lower.ends_with("ed") && !lower.ends_with("eed");
  return chars > 4 && (past || lower.ends_with("ing") || lower.ends_with("ly")) &&
         !value_words_is(lower, WordClass::not_a_verb);
}

std::vector<std::string> ask_normalized_words(std::string_view text) {
  std::vector<std::string> out;
  for (const QuestionToken& token : ask_tokenize(text)) {
    if (token.kind != TokenKind::word) continue;
    const std::string w = ask_without_apostrophes(token.lower);
    std::string normal = ask_normalize_word(w);
    if (!ask_is_stop_word(w) && !ask_is_stop_word(normal)) out.push_back(std::move(normal));
    // A hyphenated word also counts as its pieces, so that "Michaelis-Menten"
    // meets a text that says "Michaelis constant".
    if (w.find('-') == std::string::npos) continue;
    for (size_t from = 0; from <= w.size();) {
      const size_t dash = std::min(w.find('-', from), w.size());
      const std::string_view piece = std::string_view(w).substr(from, dash - from);
      if (!piece.empty() && !ask_is_stop_word(piece)) out.push_back(ask_normalize_word(piece));
      from = dash + 1;
    }
  }
  return out;
}

}  // namespace qd
