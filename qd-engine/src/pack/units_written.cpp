// units_written.cpp: the vocabulary of units as people write them, read
// into the strict reader's terms; the display form of a unit text; the lab
// units of each kind.
//
// A written unit is read in two steps. A text that units_parse_unit reads
// is taken as it is. Any other is read here, leniently, into a list of
// factors, each a name the strict reader knows with an exact exponent (a
// shorthand like "mM" stands for its factors mmol and L^-1), plus at most one
// counted name; the factors are written back as "numerator/(denominator)",
// and the strict reader reads that text, so the Unit is always the one the
// text means.

#include "pack/units_written.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/ascii.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

// --- the vocabulary -----------------------------------------------------------

// Each row's text is a product or one quotient of strict names ("mmol/L",
// "mPa*s"), which the reader splits into factors.
// The molar shorthands are mol/L with the SI prefixes; the osmole is a mole
// of osmotically active particles, read as an amount; the dalton is 1 g/mol
// (SI Brochure, 9th edition, table 8). A centipoise is 1 mPa*s (NIST SP 811,
// appendix B). Count scales are the SI prefixes k, M and G on a base.
constexpr WrittenName kWrittenNames[] = {
    // molar and osmolar shorthands
    {"M", "mol/L", Counted::none, 1.0, false},
    {"mM", "mmol/L", Counted::none, 1.0, false},
    {"uM", "umol/L", Counted::none, 1.0, false},
    {"\u00b5M", "umol/L", Counted::none, 1.0, false},  // µ MICRO SIGN
    {"\u03bcM", "umol/L", Counted::none, 1.0, false},  // μ GREEK SMALL LETTER MU
    {"nM", "nmol/L", Counted::none, 1.0, false},
    {"pM", "pmol/L", Counted::none, 1.0, false},
    {"fM", "fmol/L", Counted::none, 1.0, false},
    {"Osm", "mol", Counted::none, 1.0, false},
    {"mOsm", "mmol", Counted::none, 1.0, false},
    // the dalton
    {"Da", "g/mol", Counted::none, 1.0, false},
    {"kDa", "kg/mol", Counted::none, 1.0, false},
    {"kD", "kg/mol", Counted::none, 1.0, false},
    // time in words
    {"sec", "s", Counted::none, 1.0, true},
    {"secs", "s", Counted::none, 1.0, true},
    {"second", "s", Counted::none, 1.0, true},
    {"seconds", "s", Counted::none, 1.0, true},
    {"mins", "min", Counted::none, 1.0, true},
    {"minute", "min", Counted::none, 1.0, true},
    {"minutes", "min", Counted::none, 1.0, true},
    {"hrs", "h", Counted::none, 1.0, true},
    {"hour", "h", Counted::none, 1.0, true},
    {"hours", "h", Counted::none, 1.0, true},
    {"days", "day", Counted::none, 1.0, true},
    {"d", "day", Counted::none, 1.0, false},
    {"week", "wk", Counted::none, 1.0, true},
    {"weeks", "wk", Counted::none, 1.0, true},
    {"wks", "wk", Counted::none, 1.0, false},
    // litres in lower case
    {"l", "L", Counted::none, 1.0, false},
    {"ml", "mL", Counted::none, 1.0, false},
    {"ul", "uL", Counted::none, 1.0, false},
    {"\u00b5l", "uL", Counted::none, 1.0, false},
    {"\u03bcl", "uL", Counted::none, 1.0, false},
    {"nl", "nL", Counted::none, 1.0, false},
    {"pl", "pL", Counted::none, 1.0, false},
    {"fl", "fL", Counted::none, 1.0, false},
    // other names and cases
    {"micron", "um", Counted::none, 1.0, true},
    {"microns", "um", Counted::none, 1.0, true},
    {"mcg", "ug", Counted::none, 1.0, false},
    {"cP", "mPa*s", Counted::none, 1.0, false},
    {"cp", "mPa*s", Counted::none, 1.0, false},
    {"RPM", "rpm", Counted::none, 1.0, false},
    {"Rpm", "rpm", Counted::none, 1.0, false},
    {"oC", "degC", Counted::none, 1.0, false},
    {"\u2103", "degC", Counted::none, 1.0, false},  // ℃ DEGREE CELSIUS
    // letters of a sequence
    {"nt", "", Counted::bases, 1.0, false},
    {"b", "", Counted::bases, 1.0, false},
    {"base", "", Counted::bases, 1.0, true},
    {"bases", "", Counted::bases, 1.0, true},
    {"nucleotide", "", Counted::bases, 1.0, true},
    {"nucleotides", "", Counted::bases, 1.0, true},
    {"bp", "", Counted::bases, 1.0, false},
    {"kb", "", Counted::bases, 1e3, false},
    {"kbp", "", Counted::bases, 1e3, false},
    {"Mb", "", Counted::bases, 1e6, false},
    {"Mbp", "", Counted::bases, 1e6, false},
    {"Gb", "", Counted::bases, 1e9, false},
    {"Gbp", "", Counted::bases, 1e9, false},
    {"aa", "", Counted::residues, 1.0, false},
    {"kaa", "", Counted::residues, 1e3, false},
    {"residue", "", Counted::residues, 1.0, true},
    {"residues", "", Counted::residues, 1.0, true},
    {"codon", "", Counted::residues, 1.0, true},  // one codon, one residue
    {"codons", "", Counted::residues, 1.0, true},
    // cells, multiples of g, svedbergs
    {"cell", "", Counted::cells, 1.0, true},
    {"cells", "", Counted::cells, 1.0, true},
    {"xg", "", Counted::g_force, 1.0, false},
    {"\u00d7g", "", Counted::g_force, 1.0, false},  // × MULTIPLICATION SIGN
    {"svedberg", "", Counted::svedbergs, 1.0, true},
    {"svedbergs", "", Counted::svedbergs, 1.0, true},
};

// Phrases of several words that name one unit, read as the name after them.
constexpr WrittenPhrase kWrittenPhrases[] = {
    {"degrees Celsius", "degC"},
    {"degree Celsius", "degC"},
    {"degrees C", "degC"},
    {"degree C", "degC"},
    {"deg. C", "degC"},
    {"deg C", "degC"},
    {"\u00b0 C", "degC"},
    {"x g", "xg"},
    {"\u00d7 g", "xg"},
    {"times g", "xg"},
    {"amino acids", "aa"},
    {"amino acid", "aa"},
    {"base pairs", "bp"},
    {"base pair", "bp"},
};
// Each phrase has a blank: a text without one is read as it stands.
static_assert(std::all_of(std::begin(kWrittenPhrases), std::end(kWrittenPhrases),
                          [](const WrittenPhrase& p) { return p.written.find(' ') != std::string_view::npos; }));

// The names that a caller's input counts in, read only when it asks: "S"
// is the siemens, "g" the gram, unless the input counts svedbergs or
// multiples of g.
struct CountedName {
  std::string_view written;
  Counted counted;
};
constexpr CountedName kCountedOnlyNames[] = {
    {"S", Counted::svedbergs},
    {"g", Counted::g_force},
};

// Counts read alone only when a caller asks for them, and otherwise only
// per something ("CFU/mL"): a question's "2 million CFU" is a number of
// cells the reader weighs by its words, not a unit.
constexpr WrittenName kAskedNames[] = {
    {"CFU", "", Counted::colonies, 1.0, false},
    {"cfu", "", Counted::colonies, 1.0, false},
};

// Per length in bytes, the first bytes (ASCII letters in lower case) that
// some row's written name has: most words a question holds are no row's,
// and are told so without a walk through the rows.
constexpr unsigned char lower_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}
constexpr size_t kWrittenLongest = [] {
  size_t n = 0;
  for (const WrittenName& w : kWrittenNames) n = std::max(n, w.written.size());
  return n;
}();
constexpr auto kWrittenStarts = [] {
  std::array<std::array<bool, 256>, kWrittenLongest + 1> starts{};
  for (const WrittenName& w : kWrittenNames)
    if (!w.written.empty()) starts[w.written.size()][lower_byte(w.written[0])] = true;
  return starts;
}();

// Whether some row's name may be the text, in any case.
bool may_be_written_name(std::string_view name) {
  return !name.empty() && name.size() <= kWrittenLongest && kWrittenStarts[name.size()][lower_byte(name[0])];
}

// The row written exactly as the text, or nullptr: the first such row,
// looked up by its name. Built once.
const WrittenName* exact_written_name(std::string_view name) {
  if (!may_be_written_name(name)) return nullptr;
  static const std::unordered_map<std::string_view, const WrittenName*> kByName = [] {
    std::unordered_map<std::string_view, const WrittenName*> by_name;
    for (const WrittenName& w : kWrittenNames) by_name.emplace(w.written, &w);  // the first row keeps its name
    return by_name;
  }();
  const auto at = kByName.find(name);
  return at == kByName.end() ? nullptr : at->second;
}

const WrittenName* find_written_name(std::string_view name) {
  if (const WrittenName* exact = exact_written_name(name)) return exact;
  if (!may_be_written_name(name)) return nullptr;
  for (const WrittenName& w : kWrittenNames) {
    if (w.any_case && ascii_iequals(w.written, name)) return &w;
  }
  return nullptr;
}

// --- the lenient reader -------------------------------------------------------

struct Factor {
  std::string name;  // a name units_lookup_name knows
  Exponent exp;
};

// A factor's text: "m", "m^2", "s^-1", "m^(1/2)".
std::string factor_text(const std::string& name, Exponent e) {
  if (e == Exponent{1, 1}) return name;
  if (e.den == 1) return name + "^" + exponent_text(e);
  return name + "^(" + exponent_text(e) + ")";
}

// "a*b/(c*d)": the factors above, "1" when none, then those below.
std::string factors_text(const std::vector<Factor>& factors) {
  std::string above;
  std::string below;
  size_t below_count = 0;
  for (const Factor& f : factors) {
    if (f.exp.is_zero()) continue;
    const bool up = f.exp.num > 0;
    std::string& side = up ? above : below;
    if (!side.empty()) side += '*';
    side += factor_text(f.name, up ? f.exp : Exponent{-f.exp.num, f.exp.den});
    below_count += up ? 0 : 1;
  }
  if (above.empty() && below_count == 0) return {};
  std::string out = above.empty() ? "1" : above;
  if (below_count == 1) out += "/" + below;
  if (below_count > 1) out += "/(" + below + ")";
  return out;
}

bool is_written_name_char(char32_t c) {
  return is_ascii_letter(c) || c == U'\u00b0' || c == U'\u00b5' || c == U'\u03a9' || c == U'\u03bc' ||
         c == U'\u2103' || c == U'\u00d7';
}

// The value of a superscript digit, or -1.
int superscript_digit(char32_t c) {
  switch (c) {
    case U'\u2070':
      return 0;
    case U'\u00b9':
      return 1;
    case U'\u00b2':
      return 2;
    case U'\u00b3':
      return 3;
    default:
      return c >= U'\u2074' && c <= U'\u2079' ? static_cast<int>(c - U'\u2070') : -1;
  }
}

// Rewrites the phrases of kWrittenPhrases (each where it stands as whole
// words) as their one name; the minus sign as "-".
std::string with_phrases_as_names(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const bool word_start = out.empty() || !is_ascii_letter(static_cast<unsigned char>(out.back()));
    bool replaced = false;
    if (word_start) {
      for (const WrittenPhrase& p : kWrittenPhrases) {
        const std::string_view at = text.substr(i, p.written.size());
        if (at.size() != p.written.size() || !ascii_iequals(at, p.written)) continue;
        const size_t end = i + p.written.size();
        if (end < text.size() && is_ascii_letter(static_cast<unsigned char>(text[end]))) continue;
        out += p.name;
        i = end;
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    const size_t start = i;
    if (utf8_next(text, i) == U'\u2212') {
      out += '-';
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

class WrittenReader {
 public:
  // `asked`: the count whose names kAskedNames reads too.
  explicit WrittenReader(std::string_view text, Counted asked = Counted::none) : s_(text), asked_(asked) {}

  // The factors of the whole text; false when it does not read.
  bool read() {
    if (!term(1, 0)) return false;
    skip_blanks();
    return i_ == s_.size();
  }

  std::vector<Factor> factors;
  const WrittenName* counted = nullptr;

 private:
  enum class Op { times, over, implicit };

  static constexpr int kMaxDepth = 8;

  char32_t peek(size_t* next = nullptr) const {
    size_t j = i_;
    const char32_t c = j < s_.size() ? utf8_next(s_, j) : 0;
    if (next != nullptr) *next = j;
    return c;
  }

  bool skip_blanks() {
    const size_t from = i_;
    while (i_ < s_.size() && is_white_space(static_cast<unsigned char>(s_[i_]))) ++i_;
    return i_ != from;
  }

  // The word at i_ when it is "per" in any case, with its length.
  size_t per_at() const {
    if (s_.size() - i_ < 3 || !ascii_iequals(s_.substr(i_, 3), "per")) return 0;
    if (i_ + 3 < s_.size() && is_ascii_letter(static_cast<unsigned char>(s_[i_ + 3]))) return 0;
    return 3;
  }

  // An operator between factors, or nullopt at the end of the term.
  std::optional<Op> separator() {
    const bool blank = skip_blanks();
    if (i_ == s_.size() || s_[i_] == ')') return std::nullopt;
    size_t next = 0;
    const char32_t c = peek(&next);
    if (c == U'*' || c == U'.' || c == U'\u00b7' || c == U'\u22c5') {
      i_ = next;
      return Op::times;
    }
    if (c == U'/') {
      i_ = next;
      return Op::over;
    }
    if (const size_t per = per_at(); per > 0 && blank) {
      i_ += per;
      return Op::over;
    }
    // "M^-1cm^-1": a power ends its factor, and a name may follow at once.
    if (blank || (after_power_ && is_written_name_char(c))) return Op::implicit;
    return std::nullopt;
  }

  // term = ["/" | "per"] factor {separator factor}; `sign` is -1 inside a
  // divisor.
  bool term(int sign, int depth) {
    if (depth > kMaxDepth) return false;
    skip_blanks();
    Op op = Op::times;
    if (i_ < s_.size() && s_[i_] == '/') {
      ++i_;
      op = Op::over;
    } else if (const size_t per = per_at(); per > 0) {
      i_ += per;
      op = Op::over;
    }
    bool divided = op == Op::over;
    while (true) {
      const size_t first = factors.size();
      if (!factor(op == Op::over ? -sign : sign, depth)) return false;
      // "J/mol K": a blank after a "/" may divide or multiply; a factor
      // with a negative power ("g/L min-1") says which.
      if (op == Op::implicit && divided) {
        for (size_t k = first; k < factors.size(); ++k) {
          if ((factors[k].exp.num > 0) == (sign > 0)) return false;
        }
      }
      const std::optional<Op> next = separator();
      if (!next) return true;
      op = *next;
      divided = divided || op == Op::over;
    }
  }

  bool factor(int sign, int depth) {
    skip_blanks();
    const size_t first = factors.size();
    const WrittenName* counted_before = counted;
    size_t next = 0;
    const char32_t c = peek(&next);
    if (c == U'(') {
      i_ = next;
      if (!term(sign, depth + 1)) return false;
      skip_blanks();
      if (i_ >= s_.size() || s_[i_] != ')') return false;
      ++i_;
    } else if (c == U'1' && (next == s_.size() || !is_ascii_digit(static_cast<unsigned char>(s_[next])))) {
      i_ = next;
      after_power_ = false;
      return true;  // "1/h": no factor, and no power
    } else if (c == U'%') {
      i_ = next;
      factors.push_back({"%", Exponent{sign, 1}});
    } else if (!name(sign)) {
      return false;
    }
    const size_t before_power = i_;
    const std::optional<Exponent> power = exponent();
    if (!power) return false;
    after_power_ = i_ != before_power;
    if (*power == Exponent{1, 1}) return true;
    if (counted != counted_before) return false;  // a count has no power
    for (size_t k = first; k < factors.size(); ++k) {
      const std::optional<Exponent> e = exponent_mul(factors[k].exp, power->num, power->den);
      if (!e) return false;
      factors[k].exp = *e;
    }
    return true;
  }

  bool name(int sign) {
    const size_t start = i_;
    while (i_ < s_.size()) {
      size_t next = i_;
      if (!is_written_name_char(utf8_next(s_, next))) break;
      i_ = next;
    }
    if (i_ == start) return false;
    const std::string_view n = s_.substr(start, i_ - start);
    if (units_lookup_name(n)) {
      factors.push_back({std::string(n), Exponent{sign, 1}});
      return true;
    }
    const WrittenName* w = find_written_name(n);
    for (const WrittenName& a : kAskedNames) {
      if (w == nullptr && asked_ != Counted::none && a.counted == asked_ && a.written == n) w = &a;
    }
    if (w == nullptr) return false;
    if (w->counted != Counted::none) {
      // One count, above the line: "nt/s", "cells/mL"; not "pg/cell".
      if (counted != nullptr || sign < 0) return false;
      counted = w;
    }
    return expand(w->text, sign);
  }

  // The factors of a row's text: names joined by "*", at most one "/".
  bool expand(std::string_view text, int sign) {
    int side = sign;
    size_t from = 0;
    while (from < text.size()) {
      const size_t end = std::min(text.find_first_of("*/", from), text.size());
      factors.push_back({std::string(text.substr(from, end - from)), Exponent{side, 1}});
      if (end < text.size() && text[end] == '/') side = -sign;
      from = end + 1;
    }
    return true;
  }

  // A power after a factor: "^2", "^-1", "^(1/2)", "^1.5"; without "^" one
  // digit, maybe negative ("um2", "M-1"); superscripts ("s⁻¹", "m²").
  // {1, 1} when none is written, nullopt when one is written badly.
  std::optional<Exponent> exponent() {
    if (i_ < s_.size() && s_[i_] == '^') {
      ++i_;
      const size_t start = i_;
      if (i_ < s_.size() && s_[i_] == '(') {
        const size_t close = s_.find(')', i_);
        if (close == std::string_view::npos) return std::nullopt;
        i_ = close + 1;
        return units_parse_exponent(s_.substr(start + 1, close - start - 1));
      }
      if (i_ < s_.size() && (s_[i_] == '-' || s_[i_] == '+')) ++i_;
      while (i_ < s_.size() && (is_ascii_digit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.')) ++i_;
      return units_parse_exponent(s_.substr(start, i_ - start));
    }
    bool negative = false;
    size_t j = i_;
    if (j < s_.size() && s_[j] == '-') {
      negative = true;
      ++j;
    }
    if (j < s_.size() && is_ascii_digit(static_cast<unsigned char>(s_[j]))) {
      const int d = s_[j] - '0';
      const bool more = j + 1 < s_.size() && is_ascii_digit(static_cast<unsigned char>(s_[j + 1]));
      if (d == 0 || d > 4 || more) return std::nullopt;
      i_ = j + 1;
      return Exponent{negative ? -d : d, 1};
    }
    if (negative) return std::nullopt;
    j = i_;
    char32_t c = j < s_.size() ? utf8_next(s_, j) : 0;
    if (c == U'\u207b') {  // ⁻ SUPERSCRIPT MINUS
      negative = true;
      c = j < s_.size() ? utf8_next(s_, j) : 0;
    }
    const int d = superscript_digit(c);
    if (d <= 0) {
      if (negative) return std::nullopt;
      return Exponent{1, 1};
    }
    i_ = j;
    if (superscript_digit(peek()) >= 0) return std::nullopt;
    return Exponent{negative ? -d : d, 1};
  }

  std::string_view s_;
  Counted asked_;
  size_t i_ = 0;
  bool after_power_ = false;
};
// Whether with_phrases_as_names leaves the text as it is: every phrase has
// a blank, and only a non-ASCII minus sign is rewritten.
bool without_phrases(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && !is_white_space(static_cast<unsigned char>(c));
  });
}

std::optional<WrittenUnit> read_leniently(std::string_view trimmed, Counted asked = Counted::none) {
  const std::string rewritten = without_phrases(trimmed) ? std::string() : with_phrases_as_names(trimmed);
  const std::string_view text = rewritten.empty() ? trimmed : std::string_view(rewritten);
  WrittenReader reader(text, asked);
  if (!reader.read()) return std::nullopt;
  WrittenUnit out;
  out.text = factors_text(reader.factors);
  if (!out.text.empty()) {
    const UnitResult u = units_parse_unit(out.text);
    if (!u.ok()) return std::nullopt;
    out.unit = *u;
  } else if (reader.counted == nullptr) {
    return std::nullopt;  // "1" alone reads strictly; nothing else means no unit
  }
  if (reader.counted != nullptr) {
    out.counted = reader.counted->counted;
    out.unit.scale *= reader.counted->count_scale;
  }
  return out;
}

// --- the lab units of each kind ------------------------------------------------

constexpr std::string_view kConcentration[] = {"mol/L", "mmol/L", "\u00b5mol/L", "nmol/L", "pmol/L"};
// A nucleic acid or a protein in mg/mL, µg/mL (= ng/µL) or ng/mL, as
// laboratories write them; never mg/L.
constexpr std::string_view kMassConcentration[] = {"mg/mL", "\u00b5g/mL", "ng/mL"};
constexpr std::string_view kMolarMass[] = {"g/mol"};  // an oligo's 3107 g/mol, not 3.107 kg/mol
constexpr std::string_view kDaltons[] = {"Da", "kDa"};  // a protein's 66 kDa
constexpr std::string_view kMolarRate[] = {"mmol/(L*s)", "\u00b5mol/(L*s)", "\u00b5mol/(L*min)", "nmol/(L*s)"};
constexpr std::string_view kSecondOrder[] = {"L/(mol*s)"};
constexpr std::string_view kAbsorptivity[] = {"L/(mol*cm)"};
constexpr std::string_view kVolumeUnits[] = {"L", "mL", "\u00b5L", "nL", "pL", "fL"};
constexpr std::string_view kLengthUnits[] = {"m", "cm", "mm", "\u00b5m", "nm"};
constexpr std::string_view kTimeUnits[] = {"h", "min", "s", "ms"};
constexpr std::string_view kCelsius[] = {"degC"};
constexpr std::string_view kKelvin[] = {"K"};  // 298 K, as thermodynamics writes it
constexpr std::string_view kDiffusivity[] = {"cm^2/s", "\u00b5m^2/s"};
constexpr std::string_view kPerTime[] = {"1/s", "1/min", "1/h"};
constexpr std::string_view kSpin[] = {"rpm"};
constexpr std::string_view kMassUnits[] = {"kg", "g", "mg", "\u00b5g", "ng", "pg"};
constexpr std::string_view kAmountUnits[] = {"mol", "mmol", "\u00b5mol", "nmol", "pmol", "fmol"};
constexpr std::string_view kVoltageUnits[] = {"V", "mV"};
constexpr std::string_view kSpeedUnits[] = {"m/s", "cm/s", "\u00b5m/s"};
constexpr std::string_view kConductanceUnits[] = {"S", "nS", "pS"};
constexpr std::string_view kViscosity[] = {"Pa*s", "mPa*s"};
constexpr std::string_view kPressureUnits[] = {"MPa", "kPa", "Pa"};
constexpr std::string_view kArea[] = {"m^2", "cm^2", "mm^2", "\u00b5m^2", "nm^2"};
constexpr std::string_view kMolarEnergy[] = {"kJ/mol", "J/mol"};
constexpr std::string_view kMolarFlux[] = {"mol/(m^2*s)", "\u00b5mol/(cm^2*s)", "nmol/(cm^2*s)", "pmol/(cm^2*s)"};
constexpr std::string_view kCurrentUnits[] = {"A", "mA", "\u00b5A", "nA", "pA"};
constexpr std::string_view kForceUnits[] = {"N", "mN", "\u00b5N", "nN", "pN"};
constexpr std::string_view kAcceleration[] = {"m/s^2"};
constexpr std::string_view kAngleUnits[] = {"\u00b0"};  // lab angles are in degrees
constexpr std::string_view kFlowRate[] = {"L/min", "mL/min", "\u00b5L/min", "nL/min"};

constexpr KindUnits kKindUnits[] = {
    {"mol/m^3", "mmol/L", kConcentration},
    {"kg/m^3", "mg/mL", kMassConcentration},
    {"kg/mol", "g/mol", kMolarMass, kDaltons},
    {"mol/(m^3*s)", "\u00b5mol/(L*min)", kMolarRate},
    {"m^3/(mol*s)", "L/(mol*s)", kSecondOrder},
    {"m^2/mol", "L/(mol*cm)", kAbsorptivity},
    {"m^3", "mL", kVolumeUnits},
    {"m", "cm", kLengthUnits},
    {"s", "s", kTimeUnits},
    {"K", "degC", kCelsius, kKelvin},
    {"m^2/s", "\u00b5m^2/s", kDiffusivity},
    {"1/s", "1/s", kPerTime},
    {"Hz", "1/s", kPerTime},
    {"rad/s", "rpm", kSpin},
    {"kg", "\u00b5g", kMassUnits},
    {"mol", "mmol", kAmountUnits},
    {"V", "mV", kVoltageUnits},
    {"m/s", "cm/s", kSpeedUnits},
    {"S", "pS", kConductanceUnits},
    {"Pa*s", "mPa*s", kViscosity},
    {"Pa", "kPa", kPressureUnits},
    {"m^2", "\u00b5m^2", kArea},
    {"J/mol", "kJ/mol", kMolarEnergy},
    {"mol/(m^2*s)", "nmol/(cm^2*s)", kMolarFlux},
    {"A", "pA", kCurrentUnits},
    {"N", "pN", kForceUnits},
    {"m/s^2", "m/s^2", kAcceleration},
    {"rad", "\u00b0", kAngleUnits},
    {"m^3/s", "mL/min", kFlowRate},
};

}  // namespace

namespace {

// Whether the strict reader would refuse the text without reading it: the
// text is ASCII names joined by "*", "/" or blanks ("mM", "uM/s",
// "substrate", "What is"), and one of the names is none the strict reader
// knows, or two names stand side by side. The strict reader takes each
// name whole and reads it alone, and has no product without an operator,
// so either fails the whole text. Most words a question holds are of this
// shape, and the strict reader's general path would tokenize each and
// word its failure only to have it dropped.
bool strict_refuses_at_once(std::string_view text) {
  bool refused = false;
  size_t i = 0;
  const auto skip_blanks = [&] {
    const size_t from = i;
    while (i < text.size() && text[i] == ' ') ++i;
    return i != from;
  };
  while (true) {
    const size_t from = i;
    while (i < text.size() && is_ascii_letter(static_cast<unsigned char>(text[i]))) ++i;
    if (i == from) return false;
    if (!refused && !units_lookup_name(text.substr(from, i - from))) refused = true;
    const bool blank = skip_blanks();
    if (i == text.size()) return refused;
    if (text[i] == '*' || text[i] == '/') {
      ++i;
      skip_blanks();
    } else if (blank) {
      refused = true;  // two names side by side
    } else {
      return false;
    }
  }
}

// The reading of a trimmed text: strictly where the strict reader reads
// it, else leniently.
std::optional<WrittenUnit> read_trimmed(std::string_view trimmed) {
  if (strict_refuses_at_once(trimmed)) return read_leniently(trimmed);
  if (const UnitResult strict = units_parse_unit(trimmed); strict.ok()) {
    return WrittenUnit{*strict, Counted::none, std::string(trimmed)};
  }
  return read_leniently(trimmed);
}

// The reading of a text that is exactly a row's written name ("mM", "uM",
// "bp"), or nullptr: the shorthands are the units questions write most,
// and each reads through two readers. Each row's reading is read_trimmed
// of its name, read once.
const std::optional<WrittenUnit>* row_reading(std::string_view text) {
  const WrittenName* row = exact_written_name(text);
  if (row == nullptr) return nullptr;
  static const std::vector<std::optional<WrittenUnit>> kRead = [] {
    std::vector<std::optional<WrittenUnit>> read;
    for (const WrittenName& w : kWrittenNames) read.push_back(read_trimmed(w.written));
    return read;
  }();
  return &kRead[static_cast<size_t>(row - std::begin(kWrittenNames))];
}

}  // namespace

std::optional<WrittenUnit> units_read_written(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty() || utf8_char_count(trimmed) > kUnitMaxChars) return std::nullopt;
  if (const std::optional<WrittenUnit>* row = row_reading(trimmed)) return *row;
  if (std::optional<WrittenUnit> read = read_trimmed(trimmed)) return read;
  // Colonies counted per something ("CFU/mL") are a unit; "CFU" alone is
  // read only where asked for.
  if (trimmed.find("CFU") == std::string_view::npos && trimmed.find("cfu") == std::string_view::npos)
    return std::nullopt;
  std::optional<WrittenUnit> per = read_leniently(trimmed, Counted::colonies);
  if (per && !per->unit.dim.is_none()) return per;
  return std::nullopt;
}

std::optional<WrittenUnit> units_read_written_as(std::string_view text, Counted counted) {
  const std::string_view trimmed = trim_white_space(text);
  for (const CountedName& c : kCountedOnlyNames) {
    if (c.counted == counted && trimmed == c.written) return WrittenUnit{Unit{}, counted, std::string()};
  }
  if (std::optional<WrittenUnit> read = units_read_written(text)) return read;
  const bool asked = std::any_of(std::begin(kAskedNames), std::end(kAskedNames),
                                 [&](const WrittenName& a) { return a.counted == counted; });
  if (!asked || trimmed.empty() || utf8_char_count(trimmed) > kUnitMaxChars) return std::nullopt;
  return read_leniently(trimmed, counted);
}

std::optional<WrittenUnit> units_read_written_any_count(std::string_view text) {
  if (std::optional<WrittenUnit> read = units_read_written(text)) return read;
  for (const WrittenName& a : kAskedNames) {
    if (std::optional<WrittenUnit> read = units_read_written_as(text, a.counted)) return read;
  }
  return std::nullopt;
}

double units_from_si(double si, const Unit& unit, bool difference) {
  return (si - (difference ? 0.0 : unit.offset)) / unit.scale;
}

std::string units_display_text(std::string_view unit) {
  const std::string_view trimmed = trim_white_space(unit);
  const UnitResult strict = units_parse_unit(trimmed);
  if (!strict.ok()) return std::string(unit);
  WrittenReader reader(trimmed);
  if (!reader.read() || reader.counted != nullptr) return std::string(unit);
  // "u" for micro as "µ", where the name is a prefixed symbol and not a
  // symbol of its own; the Greek mu as the micro sign.
  for (Factor& f : reader.factors) {
    std::string_view rest;
    if (f.name.size() > 1 && f.name[0] == 'u') rest = std::string_view(f.name).substr(1);
    if (f.name.starts_with("\u03bc")) rest = std::string_view(f.name).substr(2);
    const UnitSymbol* symbol = rest.empty() ? nullptr : units_lookup_symbol(rest);
    if (symbol != nullptr && symbol->prefixable && units_lookup_symbol(f.name) == nullptr) {
      f.name = "\u00b5" + std::string(rest);
    }
  }
  std::string out = factors_text(reader.factors);
  if (out.empty()) return std::string(trimmed);
  // Written otherwise only where it reads as the same unit.
  const UnitResult shown = units_parse_unit(out);
  if (!shown.ok() || shown->dim != strict->dim || shown->offset != strict->offset ||
      std::fabs(shown->scale - strict->scale) > 1e-12 * std::fabs(strict->scale)) {
    return std::string(trimmed);
  }
  return out;
}

const KindUnits* units_kind_units(std::string_view si_unit) {
  for (const KindUnits& k : kKindUnits) {
    if (k.si_unit == si_unit) return &k;
  }
  return nullptr;
}

namespace {

std::string kind_examples_of(const KindUnits& kind) {
  const UnitResult si = units_parse_unit(kind.si_unit);
  std::vector<std::string_view> order{kind.usual};
  // The units below the usual one, then those above it, nearest first.
  const auto usual = std::find(kind.ladder.begin(), kind.ladder.end(), kind.usual);
  if (usual != kind.ladder.end()) order.insert(order.end(), usual + 1, kind.ladder.end());
  for (auto it = usual; it != kind.ladder.begin();) order.push_back(*--it);
  std::string out;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0) out += i + 1 == order.size() ? " or " : ", ";
    out += order[i];
    const UnitResult u = units_parse_unit(order[i]);
    if (si.ok() && u.ok() && order[i] != kind.si_unit && u->dim == si->dim && u->offset == si->offset &&
        std::fabs(u->scale - si->scale) <= 1e-12 * si->scale) {
      out += " (= " + std::string(kind.si_unit) + ")";
    }
  }
  return out;
}

}  // namespace

std::string units_kind_examples(const KindUnits& kind) {
  // The table is fixed: each kind's examples are written once, the first
  // time any is asked (a refused value's message writes them, and the
  // question reader reads a value against many inputs).
  static const std::vector<std::string> written = [] {
    std::vector<std::string> out;
    for (const KindUnits& k : kKindUnits) out.push_back(kind_examples_of(k));
    return out;
  }();
  const std::less<const KindUnits*> before;
  if (!before(&kind, std::begin(kKindUnits)) && before(&kind, std::end(kKindUnits)))
    return written[static_cast<size_t>(&kind - std::begin(kKindUnits))];
  return kind_examples_of(kind);
}

namespace {

// A lab unit of a kind: its text as the table writes it, and its unit.
struct LabUnit {
  std::string_view text;
  Unit unit;
};

// Each kind's lab units, the ladder and then `also`, each read as written:
// read once, as every typed value of a kind asks for them.
const std::vector<LabUnit>& lab_units(const KindUnits& kind) {
  static const std::vector<std::vector<LabUnit>> kRead = [] {
    std::vector<std::vector<LabUnit>> read;
    for (const KindUnits& k : kKindUnits) {
      std::vector<LabUnit>& units = read.emplace_back();
      for (const std::span<const std::string_view> list : {k.ladder, k.also}) {
        for (std::string_view lab : list) {
          if (const std::optional<WrittenUnit> w = units_read_written(lab)) units.push_back({lab, w->unit});
        }
      }
    }
    return read;
  }();
  return kRead[static_cast<size_t>(&kind - std::begin(kKindUnits))];
}

bool same_unit(const Unit& a, const Unit& b) {
  return a.dim == b.dim && a.offset == b.offset && std::fabs(a.scale - b.scale) <= 1e-12 * std::fabs(b.scale);
}

// The kind's lab unit that a reading is, or nullptr.
const LabUnit* lab_unit_of(const KindUnits& kind, const std::optional<WrittenUnit>& w) {
  if (!w || w->counted != Counted::none) return nullptr;
  for (const LabUnit& lab : lab_units(kind)) {
    if (same_unit(w->unit, lab.unit)) return &lab;
  }
  return nullptr;
}

constexpr char upper_byte(char c) {
  return is_ascii_lower(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'a' + 'A') : c;
}


// The most letters whose cases are tried: 256 texts.
constexpr size_t kMostCasedLetters = 8;

}  // namespace

std::string units_folded_text(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    const char32_t c = utf8_next(text, i);
    if (c == U'\u00b5' || c == U'\u03bc') {
      out += 'u';
    } else if (c < 0x80) {
      out += static_cast<char>(lower_byte(static_cast<char>(c)));
    } else {
      out.append(text.substr(at, i - at));
    }
  }
  return out;
}

// Units written out in words, which no lab writes in a box, with the
// symbol a box reads ("Kelvin" for K). Compared in lower case.
constexpr std::pair<std::string_view, std::string_view> kWrittenOut[] = {
    {"kelvin", "K"},         {"kelvins", "K"},          {"degrees kelvin", "K"}, {"celsius", "degC"},
    {"centigrade", "degC"},  {"litre", "L"},            {"litres", "L"},         {"liter", "L"},
    {"liters", "L"},         {"millilitre", "mL"},      {"millilitres", "mL"},   {"milliliter", "mL"},
    {"milliliters", "mL"},   {"microlitre", "uL"},      {"microlitres", "uL"},   {"microliter", "uL"},
    {"microliters", "uL"},   {"molar", "M"},            {"millimolar", "mM"},    {"micromolar", "uM"},
    {"nanomolar", "nM"},     {"picomolar", "pM"},       {"gram", "g"},           {"grams", "g"},
    {"milligram", "mg"},     {"milligrams", "mg"},      {"microgram", "ug"},     {"micrograms", "ug"},
    {"nanogram", "ng"},      {"nanograms", "ng"},       {"metre", "m"},          {"metres", "m"},
    {"meter", "m"},          {"meters", "m"},           {"centimetre", "cm"},    {"centimetres", "cm"},
    {"centimeter", "cm"},    {"centimeters", "cm"},     {"millimetre", "mm"},    {"millimetres", "mm"},
    {"millimeter", "mm"},    {"millimeters", "mm"},     {"micrometre", "um"},    {"micrometres", "um"},
    {"micrometer", "um"},    {"micrometers", "um"},     {"nanometre", "nm"},     {"nanometres", "nm"},
    {"nanometer", "nm"},     {"nanometers", "nm"},      {"dalton", "Da"},        {"daltons", "Da"},
    {"kilodalton", "kDa"},   {"kilodaltons", "kDa"},
};

std::optional<std::string_view> units_written_out(std::string_view text) {
  const std::string lower = text_lower(trim_white_space(text));
  for (const auto& [words, symbol] : kWrittenOut)
    if (lower == words) return symbol;
  return std::nullopt;
}

std::vector<std::string> units_other_cases(std::string_view text) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < text.size(); ++i) {
    if (is_ascii_letter(static_cast<unsigned char>(text[i]))) letters.push_back(i);
  }
  std::vector<std::string> out;
  if (letters.empty() || letters.size() > kMostCasedLetters) return out;
  for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
    std::string variant(text);
    for (size_t k = 0; k < letters.size(); ++k) {
      char& c = variant[letters[k]];
      c = (mask >> k) & 1u ? upper_byte(c) : static_cast<char>(lower_byte(c));
    }
    if (variant != text) out.push_back(std::move(variant));
  }
  return out;
}

std::optional<std::string> units_kind_unit_miscased(std::string_view text, std::string_view si_unit) {
  const KindUnits* kind = units_kind_units(si_unit);
  text = trim_white_space(text);
  if (kind == nullptr || text.empty()) return std::nullopt;
  if (kind->usual == "degC" && (text == "C" || text == "\u00b0")) return std::string(kind->usual);
  if (lab_unit_of(*kind, units_read_written(text)) != nullptr) return std::nullopt;
  // Every other case of the letters. They must name one lab unit, however
  // many of them read as it ("ul" and "uL" both read as µL).
  const LabUnit* named = nullptr;
  std::string written;
  for (const std::string& variant : units_other_cases(text)) {
    const LabUnit* lab = lab_unit_of(*kind, units_read_written(variant));
    if (lab == nullptr) continue;
    if (named != nullptr && !same_unit(named->unit, lab->unit)) return std::nullopt;
    if (named == nullptr) written = variant;
    named = lab;
    if (units_folded_text(variant) == units_folded_text(lab->text)) written = lab->text;
  }
  if (named == nullptr) return std::nullopt;
  return written;
}

std::optional<UnusualUnit> units_kind_unit_unusual(std::string_view text, std::string_view si_unit) {
  const KindUnits* kind = units_kind_units(si_unit);
  text = trim_white_space(text);
  if (kind == nullptr || text.empty()) return std::nullopt;
  const std::optional<WrittenUnit> w = units_read_written(text);
  if (!w) {
    // Taken for a unit by the caller, though no unit reader reads it: a
    // multiplier run into a unit's letters ("KL"). A multiplier set apart
    // by a blank is written as meant ("5 k mL", "5 thousand mL").
    const bool apart = std::any_of(text.begin(), text.end(),
                                   [](char c) { return is_white_space(static_cast<unsigned char>(c)); });
    if (apart) return std::nullopt;
    return UnusualUnit{units_kind_unit_miscased(text, si_unit)};
  }
  if (lab_unit_of(*kind, w) != nullptr) return std::nullopt;
  std::optional<std::string> lab = units_kind_unit_miscased(text, si_unit);
  if (!lab) return std::nullopt;
  return UnusualUnit{std::move(lab)};
}

std::span<const KindUnits> units_kind_table() { return kKindUnits; }

std::span<const WrittenName> units_written_names() { return kWrittenNames; }

std::span<const WrittenPhrase> units_written_phrases() { return kWrittenPhrases; }

}  // namespace qd
