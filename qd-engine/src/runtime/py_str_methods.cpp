// The methods of str values. Texts are UTF-8 and every position, length and
// width a method reads or returns counts characters, not bytes; case mappings
// and character properties come from ICU, with fast paths for ASCII text,
// which is nearly all the text procedures see (sequences, unit names).
//
// Deliberate departures from CPython, kept because procedures rely on them:
// isdigit accepts ASCII digits only; title capitalises only after a space;
// an empty separator or pattern matches at every character boundary; an empty
// fill is a space; U+001C..U+001F are not white space.
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/ascii.h"
#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

// --- UTF-8 positions -------------------------------------------------------
// The texts are valid UTF-8, so a character is a byte that is not a
// continuation byte; counting those is much cheaper than decoding.

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

size_t count_chars(std::string_view s) {
  size_t n = 0;
  for (unsigned char b : s) n += is_continuation(b) ? 0 : 1;
  return n;
}

// The byte offset of character `chars`, or the text's size past the end.
size_t byte_of_char(std::string_view s, size_t chars) {
  size_t i = 0;
  for (; i < s.size(); ++i) {
    if (!is_continuation(static_cast<unsigned char>(s[i]))) {
      if (chars == 0) return i;
      --chars;
    }
  }
  return s.size();
}

bool is_ascii(std::string_view s) {
  unsigned char acc = 0;
  for (unsigned char b : s) acc |= b;
  return acc < 0x80;
}

// The byte length of the character starting at s[i].
size_t char_len_at(std::string_view s, size_t i) {
  size_t j = i + 1;
  while (j < s.size() && is_continuation(static_cast<unsigned char>(s[j]))) ++j;
  return j - i;
}

// First occurrence of `needle` at or after byte `from`; npos when none.
// Linear in the text: memchr for one byte, glibc's memmem (Two-Way when its
// quick loop goes badly) for longer needles. A short remainder is scanned
// directly, since memmem first clears a 256-entry shift table, which costs
// more than the whole scan of a short text; that scan is bounded by the
// remainder's length squared, which the cut-off bounds.
size_t find_bytes(std::string_view hay, std::string_view needle, size_t from) {
  if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
  if (from >= hay.size() || needle.size() > hay.size() - from) return std::string_view::npos;
  const char* const base = hay.data();
  const char* p = base + from;
  const size_t rest = hay.size() - from;
  if (rest <= 64) {
    const size_t m = needle.size();
    for (size_t i = from; i + m <= hay.size(); ++i) {
      if (base[i] != needle[0]) continue;
      size_t k = 1;
      while (k < m && base[i + k] == needle[k]) ++k;
      if (k == m) return i;
    }
    return std::string_view::npos;
  }
  if (needle.size() == 1) {
    const void* hit = memchr(p, needle[0], rest);
    return hit == nullptr ? std::string_view::npos
                          : static_cast<size_t>(static_cast<const char*>(hit) - base);
  }
  const void* hit = memmem(p, rest, needle.data(), needle.size());
  if (hit == nullptr) return std::string_view::npos;
  return static_cast<size_t>(static_cast<const char*>(hit) - base);
}

// Number of non-overlapping occurrences of a non-empty needle.
size_t count_occurrences(std::string_view hay, std::string_view needle) {
  size_t n = 0;
  if (needle.size() == 1) {
    const char c = needle[0];
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a compare, each byte's matches summed in a byte lane for
    // up to 255 blocks at a time: a text of thousands of bases is counted
    // in a few hundred steps.
    const __m128i want = _mm_set1_epi8(c);
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= hay.size()) {
      const size_t blocks = std::min<size_t>((hay.size() - i) / 16, 255);
      __m128i lanes = zero;
      for (size_t k = 0; k < blocks; ++k, i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay.data() + i));
        lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, want));  // a match is -1
      }
      const __m128i sums = _mm_sad_epu8(lanes, zero);
      n += size_t(_mm_cvtsi128_si64(sums)) + size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < hay.size(); ++i) n += hay[i] == c ? 1 : 0;
    return n;
  }
  for (size_t h = find_bytes(hay, needle, 0); h != std::string_view::npos;
       h = find_bytes(hay, needle, h + needle.size()))
    ++n;
  return n;
}

// A str value that takes over `text`.
PyValue adopt_str(std::string text) {
  return PyValue::adopt(PyTag::Str, new PyStrObj(std::move(text)));
}

// A new str holding a copy of `s`.
[[gnu::always_inline]] inline PyValue new_str(std::string_view s) {
  return PyValue::adopt(PyTag::Str, new PyStrObj(s));
}

PyError too_large() { return py_out_of_memory(); }

// --- ICU --------------------------------------------------------------------

using IcuCaseFn = int32_t (*)(const char*, uint32_t, const char*, int32_t, char*, int32_t,
                              icu::Edits*, UErrorCode&);
const IcuCaseFn kIcuLower = &icu::CaseMap::utf8ToLower;

// The one place where an ICU status becomes a value: a full case mapping of
// UTF-8 text in the root locale, growing the buffer once when ICU asks for
// more room.
PyResult<std::string> icu_case_map(IcuCaseFn fn, std::string_view src) {
  // A full mapping makes at most three bytes of one; keep ICU's int32 lengths
  // from overflowing.
  if (src.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 3)) return too_large();
  std::string out(src.size() + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = fn("", 0, src.data(), static_cast<int32_t>(src.size()), out.data(),
                 static_cast<int32_t>(out.size()), nullptr, status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<size_t>(n), '\0');
    status = U_ZERO_ERROR;
    n = fn("", 0, src.data(), static_cast<int32_t>(src.size()), out.data(),
           static_cast<int32_t>(out.size()), nullptr, status);
  }
  if (U_FAILURE(status)) return py_other_error(std::string("case mapping failed: ") + u_errorName(status));
  out.resize(static_cast<size_t>(n));
  return out;
}

// ASCII case changes without branches, so that the loops vectorise.
char ascii_upper(char c) {
  return static_cast<char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 32 : 0));
}
char ascii_lower(char c) {
  return static_cast<char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
}

// Writes the ASCII case mapping of `src` over `dst` (of the same size);
// false, with `dst` only partly right, when some byte is not ASCII.
bool ascii_case_copy(std::string_view src, char* dst, bool upper) {
  unsigned char acc = 0;
  const size_t n = src.size();
  if (upper) {
    for (size_t i = 0; i < n; ++i) {
      acc |= static_cast<unsigned char>(src[i]);
      dst[i] = ascii_upper(src[i]);
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      acc |= static_cast<unsigned char>(src[i]);
      dst[i] = ascii_lower(src[i]);
    }
  }
  return acc < 0x80;
}

// Writes the full case mapping of `s` over `out`: ASCII in one vectorised
// pass, other text upper-cased character by character and lower-cased by ICU
// (final sigma needs the context).
PyStatus case_map_into(std::string& out, std::string_view s, bool upper) {
  if (upper && !is_ascii(s)) {
    // A full mapping makes at most three bytes of one.
    if (s.size() > kPyMaxContainerSize / 3) return too_large();
    out.clear();
    utf8_append_upper(out, s);
    return PyOk{};
  }
  out.resize(s.size());
  if (ascii_case_copy(s, out.data(), upper)) return PyOk{};
  QD_TRY(out, icu_case_map(kIcuLower, s));
  return PyOk{};
}

PyResult<std::string> case_mapped(std::string_view s, bool upper) {
  std::string out;
  QD_CHECK(case_map_into(out, s, upper));
  return out;
}

// One word of title(): the first character upper-cased, the rest lower-cased.
// The whole word is lower-cased in one go so that the final-sigma rule sees
// the first character as context; the first character's own lower form (which
// has no context to depend on) is then swapped for its upper form.
PyStatus append_title_word(std::string& out, std::string_view word) {
  if (word.empty()) return PyOk{};
  if (is_ascii(word)) {
    out.push_back(ascii_upper(word[0]));
    for (size_t i = 1; i < word.size(); ++i) out.push_back(ascii_lower(word[i]));
    return PyOk{};
  }
  const std::string_view first = word.substr(0, char_len_at(word, 0));
  QD_TRY(std::string first_upper, case_mapped(first, true));
  QD_TRY(std::string first_lower, case_mapped(first, false));
  QD_TRY(std::string lowered, case_mapped(word, false));
  out.append(first_upper);
  out.append(std::string_view(lowered).substr(std::min(first_lower.size(), lowered.size())));
  return PyOk{};
}

bool has_property(char32_t cp, UProperty which) {
  return u_hasBinaryProperty(static_cast<UChar32>(cp), which) != 0;
}

bool is_alphabetic(char32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
  return has_property(cp, UCHAR_ALPHABETIC);
}
bool is_uppercase(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z';
  return has_property(cp, UCHAR_UPPERCASE);
}
bool is_lowercase(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z';
  return has_property(cp, UCHAR_LOWERCASE);
}

// --- arguments ----------------------------------------------------------------

// The integer rule for widths and starts, that of py_to_i64.
PyResult<int64_t> int_arg(const PyValue& v) { return py_to_i64(v); }

// The start of find, index and count as a byte offset; nullopt when the start
// lies past the end, which leaves nothing to search.
PyResult<std::optional<size_t>> start_arg(std::string_view text, std::span<const PyValue> args) {
  if (args.size() < 2 || args[1].is(PyTag::None)) return std::optional<size_t>(0);
  QD_TRY(int64_t start, int_arg(args[1]));
  const int64_t n = static_cast<int64_t>(count_chars(text));
  if (start < 0) start = std::max<int64_t>(start + n, 0);
  if (start > n) return std::optional<size_t>();
  return std::optional<size_t>(byte_of_char(text, static_cast<size_t>(start)));
}

// --- the methods ----------------------------------------------------------------

PyResult<PyValue> str_case(std::string_view text, bool upper) {
  // Written straight into the new str's own buffer.
  PyStrObj* obj = new PyStrObj(std::string());
  PyValue out = PyValue::adopt(PyTag::Str, obj);
  QD_CHECK(case_map_into(obj->text, text, upper));
  return out;
}

PyResult<PyValue> str_title(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t begin = 0;
  while (true) {
    const size_t space = text.find(' ', begin);
    const size_t end = space == std::string_view::npos ? text.size() : space;
    QD_CHECK(append_title_word(out, text.substr(begin, end - begin)));
    if (space == std::string_view::npos) break;
    out.push_back(' ');
    begin = space + 1;
  }
  return adopt_str(std::move(out));
}

enum class Side : uint8_t { Left = 1, Right = 2, Both = 3 };

// A removable-character test: White_Space, or membership in a set of
// characters given as text.
class StripSet {
 public:
  explicit StripSet(std::optional<std::string_view> chars) {
    if (!chars) return;
    explicit_ = true;
    for (size_t i = 0; i < chars->size();) set_.push_back(utf8_next(*chars, i));
  }
  bool removable(char32_t cp) const {
    if (!explicit_) return is_white_space(cp);
    for (char32_t c : set_) {
      if (c == cp) return true;
    }
    return false;
  }

 private:
  bool explicit_ = false;
  std::u32string set_;
};

std::string_view strip_view(std::string_view text, const StripSet& set, Side side) {
  size_t begin = 0, end = text.size();
  if (static_cast<uint8_t>(side) & static_cast<uint8_t>(Side::Left)) {
    while (begin < end) {
      size_t next = begin;
      if (!set.removable(utf8_next(text, next))) break;
      begin = next;
    }
  }
  if (static_cast<uint8_t>(side) & static_cast<uint8_t>(Side::Right)) {
    while (end > begin) {
      size_t start = end - 1;
      while (start > begin && is_continuation(static_cast<unsigned char>(text[start]))) --start;
      size_t next = start;
      if (!set.removable(utf8_next(text, next))) break;
      end = start;
    }
  }
  return text.substr(begin, end - begin);
}

PyResult<PyValue> str_strip(std::string_view text, std::span<const PyValue> args, Side side) {
  std::optional<std::string_view> chars;
  if (!args.empty()) {
    QD_TRY(chars, py_str_arg(args, 0));
  }
  return new_str(strip_view(text, StripSet(chars), side));
}

// White_Space, answered inline for ASCII bytes; `i` moves past the character.
bool white_space_at(std::string_view text, size_t& i) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    ++i;
    return b == ' ' || (b >= 0x09 && b <= 0x0D);
  }
  return is_white_space(utf8_next(text, i));
}

// Calls piece(start, end) for each run of characters between white space.
template <typename Piece>
void for_each_word(std::string_view text, Piece piece) {
  size_t i = 0;
  while (i < text.size()) {
    size_t next = i;
    if (white_space_at(text, next)) {
      i = next;
      continue;
    }
    const size_t start = i;
    i = next;
    while (i < text.size()) {
      next = i;
      if (white_space_at(text, next)) break;
      i = next;
    }
    piece(start, i);
  }
}

PyResult<PyValue> str_split(std::string_view text, std::span<const PyValue> args) {
  PyValues parts;
  if (args.empty()) {
    // Counted first, so that the list is allocated once.
    size_t words = 0;
    for_each_word(text, [&](size_t, size_t) { ++words; });
    parts.reserve(words);
    for_each_word(text, [&](size_t start, size_t end) {
      parts.push_back(new_str(text.substr(start, end - start)));
    });
    return py_list_new(std::move(parts));
  }
  QD_TRY(std::string_view sep, py_str_arg(args, 0));
  if (sep.empty()) {
    // A match at every character boundary: '', each character, ''.
    parts.reserve(count_chars(text) + 2);
    parts.push_back(new_str({}));
    for (size_t i = 0; i < text.size();) {
      const size_t len = char_len_at(text, i);
      parts.push_back(new_str(text.substr(i, len)));
      i += len;
    }
    parts.push_back(new_str({}));
    return py_list_new(std::move(parts));
  }
  parts.reserve(count_occurrences(text, sep) + 1);
  size_t begin = 0;
  while (true) {
    const size_t hit = find_bytes(text, sep, begin);
    if (hit == std::string_view::npos) break;
    parts.push_back(new_str(text.substr(begin, hit - begin)));
    begin = hit + sep.size();
  }
  parts.push_back(new_str(text.substr(begin)));
  return py_list_new(std::move(parts));
}

PyResult<PyValue> str_join(std::string_view text, std::span<const PyValue> args) {
  if (args.empty()) return py_type_error_new("join");
  QD_TRY(PyValues items, py_iterate(args[0]));
  uint64_t total = 0;
  for (const PyValue& item : items) {
    if (!item.is(PyTag::Str)) return py_type_error_new("a str is required");
    total += item.str().size() + text.size();
  }
  if (total > kPyMaxContainerSize) return too_large();
  std::string out;
  out.reserve(static_cast<size_t>(total));
  for (size_t k = 0; k < items.size(); ++k) {
    if (k != 0) out.append(text);
    out.append(items[k].str());
  }
  return adopt_str(std::move(out));
}

PyResult<PyValue> str_replace(std::string_view text, std::span<const PyValue> args) {
  QD_TRY(std::string_view old_text, py_str_arg(args, 0));
  QD_TRY(std::string_view new_text, py_str_arg(args, 1));
  // The result is built in the new str's own buffer.
  PyStrObj* obj = new PyStrObj(std::string());
  PyValue result = PyValue::adopt(PyTag::Str, obj);
  std::string& out = obj->text;
  if (old_text.empty()) {
    // new before every character and once more at the end.
    const uint64_t n = count_chars(text);
    if ((n + 1) * new_text.size() + text.size() > kPyMaxContainerSize) return too_large();
    out.reserve(static_cast<size_t>((n + 1) * new_text.size() + text.size()));
    for (size_t i = 0; i < text.size();) {
      const size_t len = char_len_at(text, i);
      out.append(new_text);
      out.append(text.substr(i, len));
      i += len;
    }
    out.append(new_text);
    return result;
  }
  if (old_text.size() == 1 && new_text.size() == 1) {
    // One ASCII character for another (T for U): a single pass.
    const char from = old_text[0], to = new_text[0];
    out.resize(text.size());
    char* p = out.data();
    for (size_t i = 0; i < text.size(); ++i) p[i] = text[i] == from ? to : text[i];
    return result;
  }
  if (old_text.size() == new_text.size()) {
    // Same length: copy once and overwrite each match in place.
    out.assign(text);
    for (size_t h = find_bytes(text, old_text, 0); h != std::string_view::npos;
         h = find_bytes(text, old_text, h + old_text.size()))
      memcpy(out.data() + h, new_text.data(), new_text.size());
    return result;
  }
  const size_t hits = count_occurrences(text, old_text);
  const uint64_t size = uint64_t(text.size()) - uint64_t(hits) * old_text.size() +
                        uint64_t(hits) * new_text.size();
  if (size > kPyMaxContainerSize) return too_large();
  out.reserve(static_cast<size_t>(size));
  size_t begin = 0;
  for (size_t h = find_bytes(text, old_text, 0); h != std::string_view::npos;
       h = find_bytes(text, old_text, begin)) {
    out.append(text.substr(begin, h - begin));
    out.append(new_text);
    begin = h + old_text.size();
  }
  out.append(text.substr(begin));
  return result;
}

enum class FindMode : uint8_t { Find, Index };

PyResult<PyValue> str_find(std::string_view text, std::span<const PyValue> args, FindMode mode) {
  QD_TRY(std::string_view sub, py_str_arg(args, 0));
  QD_TRY(std::optional<size_t> from, start_arg(text, args));
  size_t hit = from ? find_bytes(text, sub, *from) : std::string_view::npos;
  if (hit == std::string_view::npos) {
    if (mode == FindMode::Index) return py_value_error("substring not found");
    return PyValue::from_int(-1);
  }
  return PyValue::from_int(static_cast<int64_t>(count_chars(text.substr(0, hit))));
}

PyResult<PyValue> str_count(std::string_view text, std::span<const PyValue> args) {
  QD_TRY(std::string_view sub, py_str_arg(args, 0));
  QD_TRY(std::optional<size_t> from, start_arg(text, args));
  if (!from) return PyValue::from_int(0);
  const std::string_view part = text.substr(*from);
  if (sub.empty()) return PyValue::from_int(static_cast<int64_t>(count_chars(part)) + 1);
  return PyValue::from_int(static_cast<int64_t>(count_occurrences(part, sub)));
}

enum class Justify : uint8_t { Left, Right, Center };

PyResult<PyValue> str_justify(std::string_view text, std::span<const PyValue> args, Justify how) {
  if (args.empty()) return py_type_error_new("width");
  QD_TRY(int64_t width, int_arg(args[0]));
  std::string_view fill = " ";
  if (args.size() >= 2) {
    QD_TRY(std::string_view f, py_str_arg(args, 1));
    if (!f.empty()) fill = f.substr(0, char_len_at(f, 0));
  }
  const int64_t n = static_cast<int64_t>(count_chars(text));
  if (width <= n) return new_str(text);
  const uint64_t pad = static_cast<uint64_t>(width - n);
  if (pad > kPyMaxContainerSize / fill.size() ||
      pad * fill.size() + text.size() > kPyMaxContainerSize)
    return too_large();
  uint64_t left = 0;
  switch (how) {
    case Justify::Left: left = 0; break;
    case Justify::Right: left = pad; break;
    case Justify::Center: left = pad / 2 + ((pad & 1) && (width & 1) ? 1 : 0); break;
  }
  std::string out;
  out.reserve(static_cast<size_t>(pad * fill.size() + text.size()));
  for (uint64_t k = 0; k < left; ++k) out.append(fill);
  out.append(text);
  for (uint64_t k = left; k < pad; ++k) out.append(fill);
  return adopt_str(std::move(out));
}

PyResult<PyValue> str_zfill(std::string_view text, std::span<const PyValue> args) {
  if (args.empty()) return py_type_error_new("zfill");
  QD_TRY(int64_t width, py_to_i64(args[0]));
  const int64_t n = static_cast<int64_t>(count_chars(text));
  if (width <= n) return new_str(text);
  const uint64_t pad = static_cast<uint64_t>(width - n);
  if (pad + text.size() > kPyMaxContainerSize) return too_large();
  const size_t sign = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  std::string out;
  out.reserve(static_cast<size_t>(pad + text.size()));
  out.append(text.substr(0, sign));
  out.append(static_cast<size_t>(pad), '0');
  out.append(text.substr(sign));
  return adopt_str(std::move(out));
}

// All characters pass `test`; false for the empty text.
template <class Test>
bool all_chars(std::string_view text, Test test) {
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size();) {
    if (!test(utf8_next(text, i))) return false;
  }
  return true;
}

// Some character is Alphabetic and none has the `forbidden` case.
template <class Forbidden>
bool cased_without(std::string_view text, Forbidden forbidden) {
  bool alpha = false;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = utf8_next(text, i);
    if (forbidden(cp)) return false;
    alpha = alpha || is_alphabetic(cp);
  }
  return alpha;
}

}  // namespace

PyResult<std::string_view> py_str_arg(std::span<const PyValue> args, size_t index) {
  if (index >= args.size()) return py_type_error_new("missing argument");
  if (!args[index].is(PyTag::Str)) return py_type_error_new("a str is required");
  return std::string_view(args[index].str());
}

PyResult<PyValue> py_str_method(std::string_view text, std::string_view name,
                                std::span<const PyValue> args) {
  // The name is matched here and each method gets (text, args) in registers:
  // a call costs a few tens of nanoseconds, so the hand-offs count.
  try {
    // Grouped by length so that a call compares the name with few candidates.
    switch (name.size()) {
      case 4:
        if (name == "find") return str_find(text, args, FindMode::Find);
        if (name == "join") return str_join(text, args);
        break;
      case 5:
        if (name == "upper") return str_case(text, true);
        if (name == "lower") return str_case(text, false);
        if (name == "count") return str_count(text, args);
        if (name == "split") return str_split(text, args);
        if (name == "strip") return str_strip(text, args, Side::Both);
        if (name == "index") return str_find(text, args, FindMode::Index);
        if (name == "title") return str_title(text);
        if (name == "ljust") return str_justify(text, args, Justify::Left);
        if (name == "rjust") return str_justify(text, args, Justify::Right);
        if (name == "zfill") return str_zfill(text, args);
        break;
      case 6:
        if (name == "lstrip") return str_strip(text, args, Side::Left);
        if (name == "rstrip") return str_strip(text, args, Side::Right);
        if (name == "center") return str_justify(text, args, Justify::Center);
        break;
      case 7:
        if (name == "replace") return str_replace(text, args);
        if (name == "isdigit") return PyValue::from_bool(is_ascii_digits(text));
        if (name == "isascii") return PyValue::from_bool(is_ascii(text));
        if (name == "isalpha") return PyValue::from_bool(all_chars(text, is_alphabetic));
        if (name == "isupper") return PyValue::from_bool(cased_without(text, is_lowercase));
        if (name == "islower") return PyValue::from_bool(cased_without(text, is_uppercase));
        if (name == "isspace") return PyValue::from_bool(all_chars(text, is_white_space));
        break;
      default: break;
    }
    return py_unsupported("str." + std::string(name));
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

}  // namespace qd
