// repr and str of runtime values. Every repr is written into one output
// string that the nested items append to, so a container's repr allocates
// once per growth of that string, not once per item.

#include "runtime/py_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "text/num_text.h"
#include "runtime/pympf.h"
#include "runtime/pyre.h"
#include "runtime/py_symbolic.h"

namespace qd {

namespace {

// The most decimal digits bigint_to_text_limited will return; the minus sign is not counted.
constexpr size_t kIntStrDigitLimit = 4300;
// Bit lengths up to this have at most 4300 digits; above kSurelyTooLongBits
// every number has more. Only the four lengths between need the digits
// counted.
constexpr size_t kSurelyShortBits = 14284;
// 10^4300 has 14285 bits, so a number of at most 14284 bits stays below it. Lengths 14285 to 14288
// are settled by converting the number and counting its digits.
constexpr size_t kSurelyTooLongBits = 14288;

// The longest int64_t text, "-9223372036854775808", takes 20 characters, so to_chars cannot run
// out of room and its error code is not checked.
void append_int(std::string& out, int64_t n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, r.ptr);
}

// Writes the digits straight into the tail of `out`, with no digit limit. The string is first
// grown to an upper bound, then cut back at the NUL that mpz_get_str leaves.
void append_mpz(std::string& out, const mpz_class& x) {
  // mpz_sizeinbase may overstate by one; the terminating NUL needs one more.
  const size_t at = out.size();
  // mpz_sizeinbase ignores the sign, so the two extra bytes hold a minus and the NUL: -5 gives 1 +
  // 2 bytes, all of them used.
  out.resize(at + mpz_sizeinbase(x.get_mpz_t(), 10) + 2);
  mpz_get_str(out.data() + at, 10, x.get_mpz_t());
  out.resize(at + std::strlen(out.data() + at));
}

// Bits of the absolute value. Zero is handled apart because mpz_sizeinbase returns 1 for it; in
// base 2 the result is otherwise exact.
size_t text_bit_length(const mpz_class& x) {
  return mpz_sgn(x.get_mpz_t()) == 0 ? 0 : mpz_sizeinbase(x.get_mpz_t(), 2);
}

void append_str_repr(std::string& out, std::string_view text) {
  const bool has_single = text.find('\'') != std::string_view::npos;
  const bool has_double = text.find('"') != std::string_view::npos;
  // Double quotes are used only when they save escaping: it's becomes "it's", while a text with
  // both kinds gets single quotes and \' inside.
  const char quote = (has_single && !has_double) ? '"' : '\'';
  out.reserve(out.size() + text.size() + 2);
  out.push_back(quote);
  size_t run = 0;  // start of the pending run of characters copied as they are
  for (size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    // Bytes from 0x80 belong to characters from U+0080 up: kept unchanged.
    const bool plain = c >= 0x20 && c != 0x7F && c != '\\' && c != static_cast<unsigned char>(quote);
    if (plain) continue;
    // Flushes the plain characters before this one; the new run starts after it, since the switch
    // writes the escaped form.
    out.append(text.data() + run, k - run);
    run = k + 1;
    switch (c) {
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\\': out.append("\\\\"); break;
      default:
        if (c == static_cast<unsigned char>(quote)) {
          out.push_back('\\');
          out.push_back(quote);
        } else {
          static constexpr char kHex[] = "0123456789abcdef";
          // Other control bytes and 0x7F become two lower-case hex digits: byte 0x1B is written
          // \x1b.
          const char esc[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
          out.append(esc, 4);
        }
    }
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back(quote);
}

// A whole number loses its ".0" inside a complex: 2.0 is written 2, and 2.5 stays as it is.
void append_complex_part(std::string& out, double x) {
  std::string t = num_float_repr(x);
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
  out += t;
}

void append_complex(std::string& out, double re, double im) {
  const std::string imag = complex_part_text(im);
  // Only a real part of +0 is dropped, giving 2j. A real part of -0 is kept, in brackets, so that
  // its sign is not lost.
  const bool re_is_plus_zero = re == 0 && !std::signbit(re);
  if (re_is_plus_zero) {
    out += imag;
    out.push_back('j');
    return;
  }
  out.push_back('(');
  append_complex_part(out, re);
  // A negative imaginary text brings its own sign: (1-2j), but (1+2j).
  if (imag[0] != '-') out.push_back('+');
  out += imag;
  out.append("j)");
}

// The containers whose repr is being written, outermost first: a container
// met again inside itself is written as Python does, "[...]", so that a
// self-containing value still gets a finite text.
using ReprStack = std::vector<const PyObj*>;

// Compares addresses, not contents, so an equal but distinct container is still written in full.
// The search is linear in the nesting depth.
bool in_progress(const ReprStack& stack, const PyObj* obj) {
  for (const PyObj* o : stack) {
    if (o == obj) return true;
  }
  return false;
}

// Declared ahead because append_items and append_repr call each other.
void append_repr(std::string& out, const PyValue& v, ReprStack& stack);

void append_items(std::string& out, const PyValues& items, ReprStack& stack) {
  for (size_t k = 0; k < items.size(); ++k) {
    if (k != 0) out.append(", ");
    append_repr(out, items[k], stack);
  }
}

void append_repr(std::string& out, const PyValue& v, ReprStack& stack) {
  switch (v.tag()) {
    case PyTag::None: out.append("None"); return;
    case PyTag::Bool: out.append(v.as_bool() ? "True" : "False"); return;
    case PyTag::Int: append_int(out, v.as_int()); return;
    case PyTag::BigInt: {
      PyResult<std::string> t = bigint_to_text_limited(v.bigint());
      if (t.ok()) {
        out += *t;
      } else {
        // There is no error to return from here, so an integer over the digit limit is described
        // by its bit length instead.
        out.append("<int of ");
        append_int(out, static_cast<int64_t>(text_bit_length(v.bigint())));
        out.append(" bits>");
      }
      return;
    }
    case PyTag::Float: out += num_float_repr(v.as_float()); return;
    case PyTag::Complex: append_complex(out, v.re(), v.im()); return;
    case PyTag::Fraction: {
      const mpq_class& q = v.fraction();
      out.append("Fraction(");
      append_mpz(out, q.get_num());
      out.append(", ");
      append_mpz(out, q.get_den());
      out.push_back(')');
      return;
    }
    case PyTag::Str: append_str_repr(out, v.str()); return;
    case PyTag::List: {
      PyListObj& l = v.list();
      if (in_progress(stack, &l)) {
        out.append("[...]");
        return;
      }
      // Held until this case returns, so it covers the writing of the nested items too.
      PySharedBorrow b(l.borrow);
      stack.push_back(&l);
      out.push_back('[');
      append_items(out, l.items, stack);
      out.push_back(']');
      // The stack holds only open containers, so a list that occurs twice side by side is written
      // out both times: [[1], [1]].
      stack.pop_back();
      return;
    }
    // Tuples are not put on the stack. A cycle through one ends at the list, dict or set it passes
    // through: a list l holding (l,) gives [([...],)].
    case PyTag::Tuple: {
      const PyValues& items = v.tuple().items;
      out.push_back('(');
      append_items(out, items, stack);
      // A single item needs the trailing comma, (1,), to read as a tuple.
      if (items.size() == 1) out.push_back(',');
      out.push_back(')');
      return;
    }
    case PyTag::Dict: {
      PyDictObj& d = v.dict();
      if (in_progress(stack, &d)) {
        out.append("{...}");
        return;
      }
      PySharedBorrow b(d.borrow);
      stack.push_back(&d);
      out.push_back('{');
      for (size_t k = 0; k < d.items().size(); ++k) {
        if (k != 0) out.append(", ");
        append_repr(out, d.items()[k].first, stack);
        out.append(": ");
        append_repr(out, d.items()[k].second, stack);
      }
      out.push_back('}');
      stack.pop_back();
      return;
    }
    case PyTag::Set: {
      PySetObj& s = v.set();
      if (in_progress(stack, &s)) {
        out.append("{...}");
        return;
      }
      PySharedBorrow b(s.borrow);
      // {} would read as an empty dict. This returns before the push, so there is nothing to pop.
      if (s.items.empty()) {
        out.append("set()");
        return;
      }
      stack.push_back(&s);
      out.push_back('{');
      append_items(out, s.items, stack);
      out.push_back('}');
      stack.pop_back();
      return;
    }
    case PyTag::Function: out.append("<function>"); return;
    case PyTag::Pattern: out += pyre_pattern_repr(v); return;
    case PyTag::Match: out += pyre_match_repr(v); return;
    case PyTag::Expr:
    // py_symbolic gives a payload for exactly these two tags, so the pointer is not null here.
    case PyTag::Poly: out += py_symbolic(v)->repr(); return;
    case PyTag::Mpf:
      out.append("mpf('");
      out += num_float_repr(pympf_to_f64(v.mpf().v));
      out.append("')");
      return;
  }
}

}  // namespace

std::string py_repr(const PyValue& v) {
  // The common scalar cases skip the shared writer and its stack.
  switch (v.tag()) {
    case PyTag::Int: return int_to_text(v.as_int());
    case PyTag::Float: return num_float_repr(v.as_float());
    default: break;
  }
  std::string out;
  ReprStack stack;
  append_repr(out, v, stack);
  return out;
}

// Differs from py_repr only for a top-level Str, returned without quotes, and a Fraction, written
// 1/2, or 3 when the denominator is 1. Strings inside a container keep their quotes.
std::string py_str(const PyValue& v) {
  if (v.is(PyTag::Str)) return v.str();
  if (v.is(PyTag::Fraction)) {
    const mpq_class& q = v.fraction();
    std::string out;
    append_mpz(out, q.get_num());
    if (q.get_den() != 1) {
      out.push_back('/');
      append_mpz(out, q.get_den());
    }
    return out;
  }
  return py_repr(v);
}

std::string int_to_text(int64_t n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

// Fails with a ValueError above the digit limit. Numbers that are surely too long are refused on
// bit length alone, before the costly conversion.
PyResult<std::string> bigint_to_text_limited(const mpz_class& x) {
  const size_t bits = text_bit_length(x);
  if (bits <= kSurelyTooLongBits) {
    std::string out;
    append_mpz(out, x);
    if (bits <= kSurelyShortBits) return out;
    // The position of the first character that is not a minus is the sign's length: for "-123", 4
    // - 1 = 3 digits.
    const size_t digits = out.size() - out.find_first_not_of('-');
    if (digits <= kIntStrDigitLimit) return out;
  }
  return py_value_error("Exceeds the limit (" + std::to_string(kIntStrDigitLimit) +
                        " digits) for integer string conversion; use "
                        "sys.set_int_max_str_digits() to increase the limit");
}

std::string complex_part_text(double x) {
  std::string out;
  append_complex_part(out, x);
  return out;
}

std::string py_str_repr(std::string_view text) {
  std::string out;
  append_str_repr(out, text);
  return out;
}

// Each item gets its own py_repr call and so a fresh stack; a container that occurs in several
// items is written in full in each.
std::vector<std::string> py_repr_items(std::span<const PyValue> items) {
  std::vector<std::string> out;
  out.reserve(items.size());
  for (const PyValue& v : items) out.push_back(py_repr(v));
  return out;
}

}  // namespace qd
