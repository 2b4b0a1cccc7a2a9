// pympf.h: the arbitrary-precision float tower on MPFR. Its per-thread
// precision is 53 bits and nothing changes it, so every result comes back as
// a plain float; the tower is complete for any precision nonetheless.
//
//   auto r = pympf_binop(a, b, "*");   // nullopt: not handled, try the ladder
#pragma once

#include <mpfr.h>

#include <optional>
#include <string_view>

#include "runtime/py.h"
#include "runtime/py_ops.h"

namespace qd {

// An owned MPFR number.
class BigFloat {
 public:
  explicit BigFloat(mpfr_prec_t prec) { mpfr_init2(v_, prec); }
  BigFloat(const BigFloat& o) {
    mpfr_init2(v_, mpfr_get_prec(o.v_));
    mpfr_set(v_, o.v_, MPFR_RNDN);
  }
  BigFloat(BigFloat&& o) noexcept {
    mpfr_init2(v_, MPFR_PREC_MIN);
    mpfr_swap(v_, o.v_);
  }
  BigFloat& operator=(const BigFloat&) = delete;
  ~BigFloat() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

struct PyMpfObj : PyObj {
  BigFloat v;
  explicit PyMpfObj(BigFloat x) : v(std::move(x)) {}
};
inline PyMpfObj& PyValue::mpf() const { return *static_cast<PyMpfObj*>(u_.obj); }

uint64_t& pympf_precision_cell();
std::optional<BigFloat> pympf_from_value(const PyValue& v);
// nullopt is "not handled".
std::optional<PyResult<PyValue>> pympf_binop(const PyValue& a, const PyValue& b,
                                             std::string_view op);
PyValue pympf_result_value(BigFloat r);
BigFloat pympf_round(const BigFloat& r, uint64_t bits);
double pympf_to_f64(const BigFloat& r);
BigFloat pympf_parse_decimal(std::string_view text, uint64_t bits);
// Less, Equal, Greater, or Unordered when an operand does not convert or is NaN.
PyOrder pympf_compare(const PyValue& a, const PyValue& b);
// A new mpf value holding r.
PyValue py_mpf_new(BigFloat r);
// Frees MPFR's caches of the calling thread; called when a thread ends.
void pympf_free_thread_caches();

}  // namespace qd
