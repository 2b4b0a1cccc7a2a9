// Compiling Python patterns with PCRE2, the per-thread compile cache,
// search / match / fullmatch from a character position, successive matches,
// and the re.Pattern and re.Match values.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <new>
#include <unordered_map>

#include "runtime/py_text.h"
#include "runtime/pyre.h"

namespace qd {

// Defined in this translation unit because pyre.h only forward-declares the code type; the deleter
// needs pcre2.h, which is included here with its code-unit width set.
void PyreCodeFree::operator()(pcre2_real_code_8* code) const { pcre2_code_free(code); }

// An unchecked cast of the object pointer: the caller must already know that the value is a
// Pattern, and for match() below that it is a Match.
PyPatternObj& PyValue::pattern() const { return *static_cast<PyPatternObj*>(u_.obj); }
PyMatchObj& PyValue::match() const { return *static_cast<PyMatchObj*>(u_.obj); }

namespace {

// Pathological backtracking stops here with an error instead of running for
// hours; ordinary patterns stay far below it, even on long texts.
constexpr uint32_t kMatchLimit = 10'000'000;
constexpr uint32_t kDepthLimit = 10'000'000;
// PCRE2 takes this limit in KiB, so 256 * 1024 means 256 MiB of backtracking memory for one match.
constexpr uint32_t kHeapLimitKiB = 256 * 1024;

// ---------------------------------------------------------------------------
// PCRE2 results as PyError values: the one place that reads PCRE2's codes.

std::string engine_message(int code) {
  PCRE2_UCHAR buf[256];
  // A negative return means that PCRE2 has no usable text for the code; the number is then
  // reported instead, so the message is never empty.
  if (pcre2_get_error_message(code, buf, sizeof buf) < 0) {
    return "engine error " + std::to_string(code);
  }
  return reinterpret_cast<const char*>(buf);
}

// run_engine sorts out no-match and out-of-memory codes before it calls this, so neither of them
// turns into a re.error.
PyError engine_error(int code) { return py_other_error("re.error: " + engine_message(code)); }

// ---------------------------------------------------------------------------
// Per-thread state: the compile cache, and the match data and match context
// every match of the thread reuses (PCRE2 keeps its backtracking memory in
// the match data, so one per call would allocate on every search).

struct CacheKey {
  std::string text;
  uint32_t flags;
};
// The borrowed form of CacheKey. Looking up with it avoids building a std::string on each cache
// hit; the text only has to live as long as the lookup.
struct CacheKeyView {
  std::string_view text;
  uint32_t flags;
};
struct CacheHash {
  using is_transparent = void;
  size_t operator()(const CacheKeyView& k) const {
    // Flags use only a few low bits, so the multiplication spreads them over the word before they
    // are mixed in. With flags 0 the hash is that of the text alone.
    return std::hash<std::string_view>{}(k.text) ^ (size_t(k.flags) * 0x9E3779B97F4A7C15ull);
  }
  // Goes through the view overload, since a stored key and a borrowed one with equal contents must
  // hash alike or find() would miss existing entries.
  size_t operator()(const CacheKey& k) const { return (*this)(CacheKeyView{k.text, k.flags}); }
};
struct CacheEq {
  using is_transparent = void;
  static CacheKeyView view(const CacheKey& k) { return {k.text, k.flags}; }
  static CacheKeyView view(const CacheKeyView& k) { return k; }
  // Compares any mix of owned and borrowed keys by turning both into views. The flags are compared
  // first because that is cheaper than comparing the texts.
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    const CacheKeyView x = view(a), y = view(b);
    return x.flags == y.flags && x.text == y.text;
  }
};

// Owns the match data and the context as raw pointers, which is why copying is deleted: two owners
// would free them twice.
class ThreadState {
 public:
  ThreadState() {
    context_ = pcre2_match_context_create(nullptr);
    // If the context could not be created it stays null. PCRE2 accepts a null context and then
    // matches with its built-in limits instead of the three set here.
    if (context_ != nullptr) {
      pcre2_set_match_limit(context_, kMatchLimit);
      pcre2_set_depth_limit(context_, kDepthLimit);
      pcre2_set_heap_limit(context_, kHeapLimitKiB);
    }
  }
  ~ThreadState() {
    // The cache is emptied first; left to its own destructor, the map would go only after the
    // match data and the context had been freed. Both PCRE2 free functions accept null.
    cache.clear();
    pcre2_match_data_free(data_);
    pcre2_match_context_free(context_);
  }
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;

  // Match data with room for `pairs` offset pairs, or null when out of memory.
  pcre2_match_data* data(uint32_t pairs) {
    // The block only grows: a request for 3 pairs allocates 16, later requests up to 16 reuse it,
    // and one for 20 replaces it. Replacing frees the old block, so a pointer obtained earlier on
    // this thread must not be used after a call that asks for more pairs.
    if (data_ == nullptr || pairs > pairs_) {
      pcre2_match_data_free(data_);
      pairs_ = std::max<uint32_t>(pairs, 16);
      data_ = pcre2_match_data_create(pairs_, nullptr);
      // Resetting the size keeps it in step with the null pointer, and the next call tries the
      // allocation again.
      if (data_ == nullptr) pairs_ = 0;
    }
    return data_;
  }
  pcre2_match_context* context() const { return context_; }

  std::unordered_map<CacheKey, PyValue, CacheHash, CacheEq> cache;

 private:
  pcre2_match_data* data_ = nullptr;
  uint32_t pairs_ = 0;
  pcre2_match_context* context_ = nullptr;
};

// The state is built on a thread's first use and destroyed when that thread ends. No lock guards
// it, so the reference and what it holds must stay on the calling thread.
ThreadState& thread_state() {
  thread_local ThreadState state;
  return state;
}

// ---------------------------------------------------------------------------
// Compile.

// Compiles one engine pattern. `body` is where the translated pattern starts
// in `text`, so that an error offset can be told in the caller's pattern.
PyResult<PyreCode> pyre_engine_compile(std::string_view text, size_t body,
                                       const PyreTranslation& translation,
                                       std::string_view pattern) {
  pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
  if (cc == nullptr) return py_out_of_memory();
  // Fixes "\n" as the only line ending for "." and the line anchors, whatever default the PCRE2
  // library was built with.
  pcre2_set_newline(cc, PCRE2_NEWLINE_LF);
  int code = 0;
  PCRE2_SIZE offset = 0;
  // ALT_CIRCUMFLEX: a multiline "^" also matches after a final newline, as in Python.
  pcre2_code* compiled =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                    PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_CIRCUMFLEX, &code, &offset, cc);
  pcre2_compile_context_free(cc);
  if (compiled == nullptr) {
    if (code == PCRE2_ERROR_HEAP_FAILED) return py_out_of_memory();
    // PCRE2 counts from the start of the whole text, flag prefix and wrapper included. With the
    // prefix "(?i)" and the opening "\A(?:" the body starts at 9, so an error at 12 is at 3 in the
    // body. An error before the body counts as 0.
    const size_t in_body = offset > body ? offset - body : 0;
    const size_t at = translation.pattern_offset(in_body);
    // Turns the byte offset into a character position by counting the bytes that are not UTF-8
    // continuation bytes. For a pattern beginning with a two-byte letter and "(", byte offset 3 is
    // position 2. The min keeps the end iterator inside the pattern.
    const size_t chars = std::count_if(pattern.begin(), pattern.begin() + std::min(at, pattern.size()),
                                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return py_other_error("re.error: " + engine_message(code) + " at position " +
                          std::to_string(chars));
  }
  // The JIT makes matching several times faster; where it is not available
  // the interpreter serves the same patterns.
  pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
  return PyreCode(compiled);
}

// Reads the name table of a compiled pattern. A pattern without named groups has a count of 0 and
// gives an empty list, which pyre_compile leaves as a null group_names.
PyreGroupNames pyre_group_names(const pcre2_code* code) {
  uint32_t count = 0, entry_size = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &count);
  pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
  pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
  PyreGroupNames names;
  for (uint32_t k = 0; k < count; ++k) {
    const unsigned char* entry = table + size_t(k) * entry_size;
    // Each entry starts with the group number in two bytes, high byte first, followed by the
    // zero-terminated name: bytes 1 and 2 give group 258.
    const uint32_t number = (uint32_t(entry[0]) << 8) | entry[1];
    names.emplace_back(reinterpret_cast<const char*>(entry + 2), number);
  }
  // PCRE2 sorts its table by name; a pattern's names go in group order.
  std::sort(names.begin(), names.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  return names;
}

void pyre_cache_insert(std::string_view pattern, uint32_t flags, const PyValue& compiled) {
  auto& cache = thread_state().cache;
  auto it = cache.find(CacheKeyView{pattern, flags});
  // An entry with the same text and flags is replaced, and the pattern text is copied only when a
  // new key has to be stored.
  if (it != cache.end()) {
    it->second = compiled;
  } else {
    cache.emplace(CacheKey{std::string(pattern), flags}, compiled);
  }
}

// ---------------------------------------------------------------------------
// Positions.

bool is_lead_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Characters before a byte offset (texts are valid UTF-8).
int64_t char_index(std::string_view text, size_t byte) {
  int64_t n = 0;
  // Counts lead bytes, so the cost grows with the offset. `byte` must not exceed the text size,
  // because the loop does not check it.
  for (size_t i = 0; i < byte; ++i) n += is_lead_byte(text[i]);
  return n;
}

// The byte offset of character `pos`, clamped to 0 and to the end.
size_t byte_offset(std::string_view text, int64_t pos) {
  // Each round steps over one lead byte and then its continuation bytes. In a text of "a", a
  // two-byte letter and "b", position 2 gives byte 3. A negative position skips the loop, and one
  // past the end stops at text.size().
  size_t i = 0;
  for (int64_t n = 0; n < pos && i < text.size(); ++n) {
    ++i;
    while (i < text.size() && !is_lead_byte(text[i])) ++i;
  }
  return i;
}

size_t char_length_at(std::string_view text, size_t byte) {
  // At the end of the text there is no character to measure. Returning 1 moves the caller's
  // position past text.size(), which is what ends the match loops after an empty match at the end.
  if (byte >= text.size()) return 1;
  size_t i = byte + 1;
  while (i < text.size() && !is_lead_byte(text[i])) ++i;
  return i - byte;
}

// ---------------------------------------------------------------------------
// Matching.

enum class Found { Yes, No };

// One engine match of `code` over the whole text from byte `start`, seeing
// the text before it; the spans land in the thread's match data.
PyResult<Found> run_engine(const pcre2_code* code, std::string_view text, size_t start,
                           uint32_t options, pcre2_match_data* data) {
  pcre2_match_context* context = thread_state().context();
  // Texts are valid UTF-8 and starts fall on character boundaries; without
  // NO_UTF_CHECK every successive match would check the rest of the text.
  options |= PCRE2_NO_UTF_CHECK;
  // The subject is passed whole with a start offset rather than cut at `start`; look-behind and \b
  // need the earlier text, and the resulting spans count from the beginning of the text.
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start,
                       options, data, context);
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
    // The JIT's stack is small; the interpreter keeps its state on the heap.
    rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start,
                     options | PCRE2_NO_JIT, data, context);
  }
  // No match is an ordinary result and not an error. The remaining negative codes, such as an
  // exceeded match limit, become a re.error.
  if (rc == PCRE2_ERROR_NOMATCH) return Found::No;
  if (rc == PCRE2_ERROR_NOMEMORY) return py_out_of_memory();
  if (rc < 0) return engine_error(rc);
  return Found::Yes;
}

// One pair more than the capturing groups, because pair 0 holds the whole match.
pcre2_match_data* match_data_for(const PyPatternObj& p) { return thread_state().data(p.groups + 1); }

// `out` must have room for groups + 1 spans. Groups that took no part are written as unset rather
// than skipped, so a buffer reused between matches keeps nothing from the previous one.
void copy_spans(pcre2_match_data* data, uint32_t groups, PyreSpan* out) {
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
  // The match data may be larger than this pattern needs, since the thread's patterns share it.
  // The loop is therefore bounded by `groups`, and this count only guards the reads.
  const uint32_t have = pcre2_get_ovector_count(data);
  for (uint32_t g = 0; g <= groups; ++g) {
    if (g < have && ov[2 * g] != PCRE2_UNSET) {
      out[g] = {ov[2 * g], ov[2 * g + 1]};
    } else {
      out[g] = {};
    }
  }
}

// The spans start out unset; the caller fills them in right afterwards, from the match data or
// from a recorded capture.
PyMatchObj* new_match(const PyPatternObj& p, const PyValue& text) {
  auto* m = new PyMatchObj(size_t(p.groups) + 1);
  m->group_names = p.group_names;
  m->text = text;
  m->text_length = text.str().size();
  return m;
}

// ---------------------------------------------------------------------------
// Match values.

std::optional<uint32_t> group_number(const PyMatchObj& m, const PyValue& g) {
  // spans holds one element more than there are groups, so a pattern with 2 groups accepts the
  // numbers 0, 1 and 2. Negative numbers are refused and do not count from the end.
  const size_t groups = m.spans.size() - 1;
  if (g.is(PyTag::Int)) {
    const int64_t v = g.as_int();
    if (v >= 0 && uint64_t(v) <= groups) return static_cast<uint32_t>(v);
    return std::nullopt;
  }
  if (g.is(PyTag::Str) && m.group_names) {
    for (const auto& [name, number] : *m.group_names) {
      if (name == g.str()) return number;
    }
  }
  return std::nullopt;
}

PyValue group_text(const PyMatchObj& m, uint32_t g) {
  const PyreSpan& s = m.spans[g];
  // An unset span has no valid offsets, so this test has to come before substr. A group that
  // matched the empty string is set, and gives an empty str instead of None.
  if (!s.matched()) return PyValue::none();
  return py_str_new(m.subject().substr(s.start, s.end - s.start));
}

PyResult<uint32_t> group_arg(const PyMatchObj& m, std::span<const PyValue> args) {
  // Without an argument the methods mean group 0, the whole match, as in m.start().
  if (args.empty()) return 0u;
  const std::optional<uint32_t> g = group_number(m, args[0]);
  if (!g) return py_index_error();
  return *g;
}

// An integer argument of a Pattern method, read as int() reads an index.
PyResult<int64_t> re_int_arg(const PyValue& v) {
  if (v.is_small_int()) return v.as_int();
  // Integers too large for 64 bits are refused rather than clamped, so a huge position does not
  // silently become some other one.
  if (v.is(PyTag::BigInt)) return py_unsupported("an integer beyond 64 bits");
  return py_type_error_new("an integer is required");
}

}  // namespace

// ---------------------------------------------------------------------------

PyResult<PyValue> pyre_compile(std::string_view pattern, uint32_t flags) {
  auto& cache = thread_state().cache;
  // A hit returns before any translation or compiling. The key includes the flags, so the same
  // text compiled with other flags has an entry of its own.
  if (auto it = cache.find(CacheKeyView{pattern, flags}); it != cache.end()) return it->second;

  constexpr uint32_t kKnown = kPyreIgnoreCase | kPyreMultiline | kPyreDotAll | kPyreVerbose;
  // The known bits add up to 90, so flags 10 (ignore case and multiline) pass and flags 256 are
  // refused. Without this check an unknown bit would be dropped silently, as no letter below
  // stands for it.
  if ((flags & ~kKnown) != 0) return py_unsupported("re flags " + std::to_string(flags));
  try {
    std::string prefix;
    // The flags go in as an inline option group at the front: flags 10 give "(?im)". It stands
    // before the anchors and the wrapping group, so it applies to the whole expression.
    if (flags != 0) {
      prefix = "(?";
      if (flags & kPyreIgnoreCase) prefix += 'i';
      if (flags & kPyreMultiline) prefix += 'm';
      if (flags & kPyreDotAll) prefix += 's';
      if (flags & kPyreVerbose) prefix += 'x';
      prefix += ')';
    }
    // Translated once for all four forms. They differ only in what surrounds the body, which is
    // why one origin table serves the error positions of each.
    QD_TRY(const PyreTranslation t, pyre_translate_mapped(pattern, flags));
    const std::string& body = t.text;
    auto compile = [&](std::string_view open, std::string_view close) {
      const std::string text = prefix + std::string(open) + body + std::string(close);
      return pyre_engine_compile(text, prefix.size() + open.size(), t, pattern);
    };
    // The body is wrapped in a group so that an alternation stays inside the anchors.
    QD_TRY(PyreCode search, compile("", ""));
    // The bare form above has to compile first. A body such as "a)(b" is unbalanced by itself but
    // would balance inside "(?:" and ")", so the wrapped forms alone could accept it.
    QD_TRY(PyreCode match, compile("\\A(?:", ")"));
    // The end anchor is part of the expression, so the engine backtracks to reach it: "a|ab" on
    // "ab" first tries "a", fails at \z and then takes "ab". Checking the end of an ordinary match
    // afterwards would miss that.
    QD_TRY(PyreCode fullmatch, compile("\\A(?:", ")\\z"));
    QD_TRY(PyreCode end_anchored, compile("(?:", ")\\z"));

    auto* p = new PyPatternObj();
    PyValue value = PyValue::adopt(PyTag::Pattern, p);
    uint32_t groups = 0;
    // The added wrappers do not capture, so group numbers are the same in all four forms, and the
    // count and names read from the search form hold for the others.
    pcre2_pattern_info(search.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    PyreGroupNames names = pyre_group_names(search.get());
    if (!names.empty()) p->group_names = std::make_shared<const PyreGroupNames>(std::move(names));
    p->search = std::move(search);
    p->match = std::move(match);
    p->fullmatch = std::move(fullmatch);
    p->end_anchored = std::move(end_anchored);
    p->pattern = std::string(pattern);
    p->flags = flags;
    p->groups = groups;
    // Stored only once all four forms exist. A pattern that fails leaves no entry and is compiled
    // again on its next use.
    pyre_cache_insert(pattern, flags, value);
    return value;
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

size_t pyre_cache_size() { return thread_state().cache.size(); }

PyResult<PyValue> pyre_search(const PyPatternObj& p, std::string_view mode, const PyValue& text,
                              int64_t pos) {
  const std::string& t = text.str();
  // A mode other than "search" and "fullmatch" runs as "match".
  const bool is_search = mode == "search";
  const bool is_full = mode == "fullmatch";
  // The character position becomes a byte offset here. Zero, negative positions and an empty text
  // all give 0 and take the first branch below.
  const size_t start = pos > 0 ? byte_offset(t, pos) : 0;
  const pcre2_code* code;
  uint32_t options = 0;
  if (start == 0) {
    code = is_search ? p.search.get() : is_full ? p.fullmatch.get() : p.match.get();
  } else {
    // From a later position the unanchored forms run over the whole text, so
    // that look-behind and \b see what comes before, while \A never matches
    // there. PCRE2_ANCHORED keeps only a match that starts right at `start`:
    // the leftmost match, taken only when it starts there, is that one.
    code = is_full ? p.end_anchored.get() : p.search.get();
    if (!is_search) options = PCRE2_ANCHORED;
  }
  pcre2_match_data* data = match_data_for(p);
  if (data == nullptr) return py_out_of_memory();
  QD_TRY(const Found found, run_engine(code, t, start, options, data));
  if (found == Found::No) return PyValue::none();
  try {
    PyMatchObj* m = new_match(p, text);
    PyValue value = PyValue::adopt(PyTag::Match, m);
    // The spans are copied out at once because the next match on this thread overwrites the shared
    // match data.
    copy_spans(data, p.groups, m->spans.data());
    return value;
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

PyResult<PyreCaptureList> pyre_collect_captures(const PyPatternObj& p, std::string_view text) {
  pcre2_match_data* data = match_data_for(p);
  if (data == nullptr) return py_out_of_memory();
  try {
    PyreCaptureList list(p.groups);
    std::vector<PyreSpan> capture(size_t(p.groups) + 1);
    size_t pos = 0;
    // Starts as a value that no real offset equals, so an empty match at position 0 is not
    // mistaken for one that follows another match.
    size_t last_end = kPyreUnset;
    while (pos <= text.size()) {
      QD_TRY(const Found found, run_engine(p.search.get(), text, pos, 0, data));
      if (found == Found::No) break;
      copy_spans(data, p.groups, capture.data());
      const PyreSpan whole = capture[0];
      // Traced with "x*" on "axb": the empty match at 0 is kept, then 1 to 2 is kept, the empty
      // one at 2 is dropped because it ends where the last one did, and the empty one at 3 is
      // kept. The position moves on before the `continue`, so a dropped match cannot repeat
      // forever.
      if (whole.end > whole.start) {
        pos = whole.end;
      } else {
        pos = whole.end + char_length_at(text, whole.end);
        if (whole.end == last_end) continue;  // right after the last match
      }
      list.push(capture);
      last_end = whole.end;
    }
    return list;
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

PyResult<PyreCaptureList> pyre_findall_captures(const PyPatternObj& p, std::string_view text,
                                                int64_t pos) {
  const size_t start = pos > 0 ? byte_offset(text, pos) : 0;
  // Position 0 is handed to the shared routine, which drops an empty match right after another
  // one. The loop below differs from it only in keeping such matches.
  if (start == 0) return pyre_collect_captures(p, text);
  pcre2_match_data* data = match_data_for(p);
  if (data == nullptr) return py_out_of_memory();
  try {
    PyreCaptureList list(p.groups);
    std::vector<PyreSpan> capture(size_t(p.groups) + 1);
    size_t at = start;
    while (at <= text.size()) {
      QD_TRY(const Found found, run_engine(p.search.get(), text, at, 0, data));
      if (found == Found::No) break;
      copy_spans(data, p.groups, capture.data());
      const PyreSpan whole = capture[0];
      // "x*" on "axb" from position 1 reports 1 to 2, then the empty matches at 2 and 3. Stepping
      // a whole character after an empty match keeps the start on a UTF-8 boundary, which
      // run_engine relies on when it turns the UTF check off.
      at = whole.end > whole.start ? whole.end : whole.end + char_length_at(text, whole.end);
      list.push(capture);
    }
    return list;
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

PyValue pyre_match_record_new(const PyPatternObj& p, const PyValue& text,
                              std::span<const PyreSpan> capture) {
  PyMatchObj* m = new_match(p, text);
  PyValue value = PyValue::adopt(PyTag::Match, m);
  // The capture must not hold more than groups + 1 spans, the size new_match gave the record, as
  // the copy has no check of its own.
  std::copy(capture.begin(), capture.end(), m->spans.data());
  return value;
}

std::string pyre_pattern_repr(const PyValue& pattern) {
  return "re.compile(" + py_str_repr(pattern.pattern().pattern) + ")";
}

std::string pyre_match_repr(const PyValue& match) {
  const PyMatchObj& m = match.match();
  const std::string& t = m.subject();
  const PyreSpan s = m.spans[0];
  const int64_t start = char_index(t, s.start);
  // Counts only the characters inside the match and adds them to the start, so the text before the
  // match is not scanned a second time.
  const int64_t end = start + char_index(std::string_view(t).substr(s.start), s.end - s.start);
  return "<re.Match object; span=(" + std::to_string(start) + ", " + std::to_string(end) +
         "), match=" + py_str_repr(std::string_view(t).substr(s.start, s.end - s.start)) + ">";
}

PyResult<PyValue> pyre_match_group(const PyValue& match, const PyValue& key) {
  const PyMatchObj& m = match.match();
  const std::optional<uint32_t> g = group_number(m, key);
  if (!g) return py_index_error();
  return group_text(m, *g);
}

PyResult<PyValue> pyre_match_method(const PyValue& match, std::string_view name,
                                    std::span<const PyValue> args) {
  const PyMatchObj& m = match.match();
  if (name == "group") {
    if (args.empty()) return group_text(m, 0);
    // A single argument gives the bare value; only two or more give a tuple. The first key that
    // names no group ends the call with an index error.
    if (args.size() == 1) return pyre_match_group(match, args[0]);
    PyValues items;
    items.reserve(args.size());
    for (const PyValue& a : args) {
      QD_TRY(PyValue item, pyre_match_group(match, a));
      items.push_back(std::move(item));
    }
    return py_tuple_new(std::move(items));
  }
  if (name == "groups") {
    const PyValue fallback = args.empty() ? PyValue::none() : py_value_clone(args[0]);
    PyValues items;
    items.reserve(m.spans.size() - 1);
    // Starts at 1 because the whole match is not one of the groups; a pattern without groups gives
    // an empty tuple. The fallback replaces only groups that took no part, not those that matched
    // an empty string.
    for (uint32_t g = 1; g < m.spans.size(); ++g) {
      items.push_back(m.spans[g].matched() ? group_text(m, g) : fallback);
    }
    return py_tuple_new(std::move(items));
  }
  const bool is_start = name == "start", is_end = name == "end", is_span = name == "span";
  if (is_start || is_end || is_span) {
    QD_TRY(const uint32_t g, group_arg(m, args));
    const PyreSpan s = m.spans[g];
    // A group that took no part reports -1 for both ends. Otherwise the byte offsets become
    // character positions: a digit after a two-byte letter lies at bytes 2 to 3 and is reported as
    // 1 to 2.
    int64_t start = -1, end = -1;
    if (s.matched()) {
      start = char_index(m.subject(), s.start);
      end = start + char_index(std::string_view(m.subject()).substr(s.start), s.end - s.start);
    }
    if (is_start) return PyValue::from_int(start);
    if (is_end) return PyValue::from_int(end);
    return py_tuple_new({PyValue::from_int(start), PyValue::from_int(end)});
  }
  return py_unsupported("Match." + std::string(name));
}

PyResult<PyValue> pyre_pattern_method(const PyValue& pattern, std::string_view name,
                                      std::span<const PyValue> args) {
  const PyPatternObj& p = pattern.pattern();
  const bool is_search = name == "search" || name == "match";
  const bool is_findall = name == "findall", is_split = name == "split", is_sub = name == "sub";
  if (!is_search && !is_findall && !is_split && !is_sub) {
    return py_unsupported("re." + std::string(name));
  }
  // sub takes the replacement before the text, so its text is the second argument, while the other
  // methods have it first.
  const size_t needed = is_sub ? 2 : 1;
  if (args.size() < needed) return py_type_error_new(std::string(name) + "()");
  const PyValue& text = args[needed - 1];
  if (!text.is(PyTag::Str)) return py_type_error_new("a str is required");
  if (is_sub) return pyre_sub(p, args[0], text);
  // The optional integer has two meanings: a start position in characters for search, match and
  // findall, and the maximum number of splits for split. The default of 0 means from the start, or
  // no limit.
  int64_t n = 0;
  if (args.size() > 1) {
    QD_TRY(n, re_int_arg(args[1]));
  }
  if (is_search) return pyre_search(p, name, text, n);
  if (is_findall) return pyre_findall(p, text, n);
  return pyre_split(p, text, n);
}

}  // namespace qd
