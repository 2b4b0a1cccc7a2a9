// pyre.h: regular expressions with Python `re` behaviour on PCRE2.
// Compiled patterns are cached per thread by pattern text; positions shown to
// procedures count characters, positions inside count bytes.
//
//   PyResult<PyValue> p = pyre_compile(R"((\d+)\s*(mM|uM))");
//   PyResult<PyValue> m = pyre_search(p->pattern(), "search", py_str_new("25 mM"), 0);
//   // *m is a re.Match (or None); pyre_match_method(*m, "group", args) ...
//
// Failures are Other errors whose messages begin "re.error: ", except the
// argument checks of the Pattern and Match methods (Type, Index, Unsupported).
#pragma once

#include <memory>
#include <utility>

#include "runtime/py.h"

// PCRE2's compiled pattern, kept opaque here so that callers need not include
// pcre2.h with its code-unit width macro.
struct pcre2_real_code_8;

namespace qd {

// The flag bits a pattern may be compiled with (Python's values).
inline constexpr uint32_t kPyreIgnoreCase = 2;
inline constexpr uint32_t kPyreMultiline = 8;
inline constexpr uint32_t kPyreDotAll = 16;
inline constexpr uint32_t kPyreVerbose = 64;

// Byte offsets of one group in the subject; both kPyreUnset when the group
// did not take part in the match.
inline constexpr size_t kPyreUnset = ~size_t(0);
struct PyreSpan {
  size_t start = kPyreUnset;
  size_t end = kPyreUnset;
  bool matched() const { return start != kPyreUnset; }
};

// (name, group number) of each named group, in group order.
using PyreGroupNames = std::vector<std::pair<std::string, uint32_t>>;

struct PyreCodeFree {
  void operator()(pcre2_real_code_8* code) const;
};
using PyreCode = std::unique_ptr<pcre2_real_code_8, PyreCodeFree>;

// The payload of a re.Pattern value; never changed after pyre_compile makes it.
struct PyPatternObj : PyObj {
  PyreCode search;        // P T
  PyreCode match;         // P \A(?:T)
  PyreCode fullmatch;     // P \A(?:T)\z
  PyreCode end_anchored;  // P (?:T)\z, for a full match from a position after 0
  // Shared with every Match of this pattern, never changed.
  std::shared_ptr<const PyreGroupNames> group_names;
  std::string pattern;  // as the caller wrote it
  uint32_t flags = 0;
  uint32_t groups = 0;  // capturing groups, not counting the whole match
};

// A fixed number of spans, held inline up to a few groups so that a Match
// costs one allocation.
class PyreSpanArray {
 public:
  explicit PyreSpanArray(size_t n) : size_(n) {
    if (n > kInline) heap_ = std::make_unique<PyreSpan[]>(n);
  }
  size_t size() const { return size_; }
  PyreSpan* data() { return heap_ ? heap_.get() : inline_; }
  const PyreSpan* data() const { return heap_ ? heap_.get() : inline_; }
  PyreSpan& operator[](size_t i) { return data()[i]; }
  const PyreSpan& operator[](size_t i) const { return data()[i]; }

 private:
  static constexpr size_t kInline = 4;
  size_t size_;
  PyreSpan inline_[kInline];
  std::unique_ptr<PyreSpan[]> heap_;
};

// The payload of a re.Match value: spans of groups 0..groups in bytes, and
// the subject shared, not copied.
struct PyMatchObj : PyObj {
  explicit PyMatchObj(size_t span_count) : spans(span_count) {}
  PyreSpanArray spans;
  std::shared_ptr<const PyreGroupNames> group_names;
  PyValue text;  // the subject str
  size_t text_length = 0;

  const std::string& subject() const { return text.str(); }
};

// The spans of every successive match, groups + 1 spans per match.
class PyreCaptureList {
 public:
  explicit PyreCaptureList(uint32_t groups) : stride_(groups + 1) {}
  size_t size() const { return spans_.size() / stride_; }
  bool empty() const { return spans_.empty(); }
  std::span<const PyreSpan> operator[](size_t i) const {
    return {spans_.data() + i * stride_, stride_};
  }
  void push(std::span<const PyreSpan> capture) {
    spans_.insert(spans_.end(), capture.begin(), capture.end());
  }

 private:
  size_t stride_;
  std::vector<PyreSpan> spans_;
};

// --- compile (pyre.cpp) -----------------------------------------------------

// The re.Pattern for a pattern in Python syntax, from this thread's cache
// when it was compiled before. Flags other than the four above are the
// Unsupported error "re flags {}".
PyResult<PyValue> pyre_compile(std::string_view pattern, uint32_t flags = 0);
// Python pattern syntax rewritten for PCRE2, or the re.error of a construct
// that Python refuses (pyre_translate.cpp).
PyResult<std::string> pyre_translate(std::string_view pattern, uint32_t flags);
// A translation with, for each step of it, (offset in the text, byte offset
// in the pattern read), so that an engine error can name a place the writer
// of the pattern knows.
struct PyreTranslation {
  std::string text;
  std::vector<std::pair<size_t, size_t>> origins;
  // The pattern byte offset behind an offset of the translated text.
  size_t pattern_offset(size_t offset) const;
};
PyResult<PyreTranslation> pyre_translate_mapped(std::string_view pattern, uint32_t flags);
// Number of entries in this thread's compile cache.
size_t pyre_cache_size();

// --- matching (pyre.cpp) ----------------------------------------------------

// mode is "search", "match" or "fullmatch"; pos counts characters (clamped
// to the text). Result: a re.Match, None, or the re.error of the engine.
PyResult<PyValue> pyre_search(const PyPatternObj& pattern, std::string_view mode,
                              const PyValue& text, int64_t pos);
// Every successive match over the whole text: an empty match moves one
// character on, and one that ends where the last reported match ended is
// not reported.
PyResult<PyreCaptureList> pyre_collect_captures(const PyPatternObj& pattern,
                                                std::string_view text);
// findall's matches: from character `pos` when it is above 0, where an empty
// match right after the last one is reported too; else as above.
PyResult<PyreCaptureList> pyre_findall_captures(const PyPatternObj& pattern,
                                                std::string_view text, int64_t pos);
// A new re.Match value for one capture (groups + 1 spans) of `text`.
PyValue pyre_match_record_new(const PyPatternObj& pattern, const PyValue& text,
                              std::span<const PyreSpan> capture);

// "re.compile('...')" with the pattern text as given.
std::string pyre_pattern_repr(const PyValue& pattern);
// "<re.Match object; span=(s, e), match='...'>", span in characters.
std::string pyre_match_repr(const PyValue& match);
// m[key]: the group by index or name.
PyResult<PyValue> pyre_match_group(const PyValue& match, const PyValue& key);

// --- split, findall and sub (pyre_sub.cpp) ----------------------------------

// maxsplit 0 or below splits at every match.
PyResult<PyValue> pyre_split(const PyPatternObj& pattern, const PyValue& text,
                             int64_t maxsplit);
PyResult<PyValue> pyre_findall(const PyPatternObj& pattern, const PyValue& text,
                               int64_t pos);
// Every match replaced by repl: a str template or a function of the Match.
PyResult<PyValue> pyre_sub(const PyPatternObj& pattern, const PyValue& repl,
                           const PyValue& text);

// Method calls on a re.Pattern or re.Match receiver (the method dispatcher
// forwards them here); positional arguments only.
PyResult<PyValue> pyre_pattern_method(const PyValue& pattern, std::string_view name,
                                      std::span<const PyValue> args);
PyResult<PyValue> pyre_match_method(const PyValue& match, std::string_view name,
                                    std::span<const PyValue> args);

}  // namespace qd
