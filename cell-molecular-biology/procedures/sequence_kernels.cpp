// sequence_kernels.cpp: the sequence bodies' per-base loops on bytes, beside
// their general loops (sequence.cpp, nucleic_tables.cpp, dna_rna.cpp). A
// table is read once per kind of base, as the general loop would read it
// for that base; the steps are counted together, only when all of them fit
// in the budget, before any result is handed back.
#include "sequence_kernels.h"

#include <cstdint>
#include <utility>

#include "nucleic_tables.h"
#include "runtime/py_dict_text.h"
#include "runtime/py_steps.h"
#include "sequence.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;

namespace {

// table[c] for each ASCII byte c of `s` that the kernel needs, each looked
// up once; `take` turns a value into what the kernel keeps, or declines it.
template <class T, class Take>
bool read_table(std::string_view s, const PyValue& table, std::array<std::optional<T>, 128>& known,
                Take take) {
  for (const char c : s) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x80) return false;
    if (known[b]) continue;
    const PyResult<PyValue> v = qd::py_dict_get_text(table, std::string_view(&c, 1));
    if (!v.ok()) return false;
    std::optional<T> kept = take(*v);
    if (!kept) return false;
    known[b] = kept;
  }
  return true;
}

std::optional<char> one_ascii_char(const PyValue& v) {
  if (!v.is(qd::PyTag::Str) || v.str().size() != 1) return std::nullopt;
  const char c = v.str()[0];
  if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  return c;
}

std::optional<double> a_float(const PyValue& v) {
  if (!v.is(qd::PyTag::Float)) return std::nullopt;
  return v.as_float();
}

}  // namespace

namespace {

// Each base's partner, for the bases of `s`; none where one is missing.
std::optional<std::array<char, 128>> partners_of(std::string_view s, const PyValue& pairs) {
  if (!bio_sequence_kernels_on() || !pairs.is(qd::PyTag::Dict) ||
      s.size() > qd::kPyMaxContainerSize) {
    return std::nullopt;
  }
  std::array<std::optional<char>, 128> partner;
  if (!read_table(s, pairs, partner, one_ascii_char)) return std::nullopt;
  std::array<char, 128> to{};
  for (size_t b = 0; b < partner.size(); ++b) {
    if (partner[b]) to[b] = *partner[b];
  }
  return to;
}

std::string paired(std::string_view s, const std::array<char, 128>& to, bool reversed) {
  const size_t n = s.size();
  std::string out(n, '\0');
  if (reversed) {
    for (size_t i = 0; i < n; ++i) out[i] = to[static_cast<unsigned char>(s[n - 1 - i])];
  } else {
    for (size_t i = 0; i < n; ++i) out[i] = to[static_cast<unsigned char>(s[i])];
  }
  return out;
}

}  // namespace

bool& bio_sequence_kernels_on() {
  thread_local bool on = true;
  return on;
}

namespace {

// The cleaner's view of a byte: the upper-case letter for a base in either
// case, a space for the plain space, 0 for anything else.
constexpr std::array<char, 256> kCleanByte = [] {
  std::array<char, 256> m{};
  for (const char c : std::string_view("ACGTU")) {
    m[static_cast<unsigned char>(c)] = c;
    m[static_cast<unsigned char>(c - 'A' + 'a')] = c;
  }
  m[' '] = ' ';
  return m;
}();

}  // namespace

std::optional<PyValue> bio_clean_sequence_in_bytes(const PyValue& seq, const PyValue& allow_rna,
                                                   const PyValue& allow_dna) {
  if (!bio_sequence_kernels_on() || !seq.is(qd::PyTag::Str)) return std::nullopt;
  const std::string_view in = seq.str();
  std::string cleaned(in.size(), '\0');
  size_t n = 0;
  bool has_t = false, has_u = false;
  for (const char c : in) {
    const char b = kCleanByte[static_cast<unsigned char>(c)];
    if (b == 0) return std::nullopt;  // refused, or a character upper() might change
    if (b == ' ') continue;
    has_t |= b == 'T';
    has_u |= b == 'U';
    cleaned[n++] = b;
  }
  if (n == 0 || (has_t && has_u) || (has_u && !qd::py_truthy(allow_rna)) ||
      (has_t && !qd::py_truthy(allow_dna))) {
    return std::nullopt;
  }
  // A str addition a letter, then 1 <= len(s).
  if (!qd::py_count_steps_if_within(n + 1)) return std::nullopt;
  cleaned.resize(n);
  return qd::py_tuple_new({qd::py_str_new(std::move(cleaned)), PyValue::from_bool(has_u)});
}

std::optional<std::string> bio_pair_bases_in_bytes(std::string_view s, const PyValue& pairs,
                                                   bool reversed) {
  const std::optional<std::array<char, 128>> to = partners_of(s, pairs);
  if (!to || !qd::py_count_steps_if_within(s.size())) return std::nullopt;
  return paired(s, *to, reversed);
}

std::optional<PyValue> bio_reverse_complement_in_bytes(const PyValue& seq, const PyValue& is_rna) {
  if (!seq.is(qd::PyTag::Str)) return std::nullopt;
  const PyResult<PyValue> table =
      qd::py_truthy(is_rna) ? bio_rna_complement_table() : bio_dna_complement_table();
  if (!table.ok()) return std::nullopt;
  const std::string_view s = seq.str();
  const std::optional<std::array<char, 128>> to = partners_of(s, *table);
  if (!to || !qd::py_count_steps_if_within(s.size() + 1)) return std::nullopt;
  return qd::py_str_new(paired(s, *to, true));
}

std::optional<std::string> bio_reverse_in_bytes(std::string_view s) {
  if (!bio_sequence_kernels_on() || s.size() > qd::kPyMaxContainerSize ||
      !qd::py_count_steps_if_within(s.size() + 1)) {
    return std::nullopt;
  }
  return std::string(s.rbegin(), s.rend());
}

std::optional<PyValue> bio_oligo_mass_in_floats(const PyValue& seq, const PyValue& is_rna) {
  if (!bio_sequence_kernels_on() || !seq.is(qd::PyTag::Str)) return std::nullopt;
  const PyResult<PyValue> table = qd::py_truthy(is_rna) ? bio_rna_nucleotide_mass_table()
                                                         : bio_dna_nucleotide_mass_table();
  const PyResult<PyValue> water = bio_water_mass();
  if (!table.ok() || !table->is(qd::PyTag::Dict) || !water.ok() ||
      !water->is(qd::PyTag::Float)) {
    return std::nullopt;
  }
  const std::string_view s = seq.str();
  std::array<std::optional<double>, 128> mass;
  if (!read_table(s, *table, mass, a_float)) return std::nullopt;
  std::array<double, 128> of{};
  for (size_t b = 0; b < mass.size(); ++b) {
    if (mass[b]) of[b] = *mass[b];
  }
  // total += table[b] in order, from the float 0.0: the runtime's float sum
  // is the IEEE sum. The masses are finite and positive, so no NaN arises.
  double total = 0.0;
  for (const char c : s) total += of[static_cast<unsigned char>(c)];
  // (len - 1) * water: an int below 2^53 becomes its own double.
  const int64_t bonds = int64_t(s.size()) - 1;
  const double bond_water = double(bonds) * water->as_float();
  const double result = total - bond_water;
  if (result != result) return std::nullopt;  // a NaN's sign follows the runtime's order
  if (!qd::py_count_steps_if_within(s.size() + 3)) return std::nullopt;
  return PyValue::from_float(result);
}

std::optional<std::array<int64_t, 256>> bio_byte_counts(std::string_view s) {
  if (!bio_sequence_kernels_on()) return std::nullopt;
  std::array<int64_t, 256> counts{};
  for (const char c : s) ++counts[static_cast<unsigned char>(c)];
  return counts;
}

}  // namespace cmb
