// solution_biochemistry.cpp: dilutions, buffers, ionic strength, molarity
// and mass, centrifugation and sedimentation.
//
// Every body computes on runtime values through the counted operators, in
// the association its formula is written with ((m / MW) / V, not
// m / (MW V)), so that its floats and its step count match the same body
// run by the Python runtime, and the self-check's second run reproduces the
// first to the last bit. Where a formula uses an intermediate twice, it is
// computed twice, as the formula reads.
#include "solution_biochemistry.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/py_ops.h"
#include "runtime/pymath.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyTag;
using qd::PyValue;
using qd::PyValues;

namespace {

using Pairs = std::vector<std::pair<PyValue, PyValue>>;

PyValue num(double x) { return PyValue::from_float(x); }
PyValue integer(int64_t n) { return PyValue::from_int(n); }

void put(Pairs& pairs, std::string_view key, PyValue value) {
  pairs.emplace_back(qd::py_str_new(std::string(key)), std::move(value));
}

// The result dict in the order its entries were put, every float rounded
// to 12 significant digits. The same as bio_round_result of the dict made
// first, value by value and step by step, without walking a dict that
// nobody else has seen through its items().
PyResult<PyValue> finish(Pairs pairs) {
  for (auto& entry : pairs) {
    QD_TRY(entry.second, bio_round_value(entry.second));
  }
  return qd::py_dict_new(std::move(pairs));
}

struct Named {
  std::string_view key;
  PyValue value;
};

// The result dict of the entries given, in their order; for a body whose
// outputs are all known at the end.
PyResult<PyValue> finish(std::initializer_list<Named> entries) {
  Pairs pairs;
  pairs.reserve(entries.size());
  for (const Named& e : entries) put(pairs, e.key, e.value);
  return finish(std::move(pairs));
}

// A concentration in mol/m^3 given three times: as itself, as mM (the same
// number) and as M.
PyResult<PyValue> put_molar(Pairs& pairs, std::string_view si, std::string_view mM,
                            std::string_view M, const PyValue& c) {
  QD_TRY(PyValue in_M, qd::py_truediv(c, num(1000.0)));
  put(pairs, si, c);
  put(pairs, mM, c);
  put(pairs, M, std::move(in_M));
  return PyValue::none();
}

bool is_text(const PyValue& v, std::string_view text) {
  return v.is(PyTag::Str) && v.str() == text;
}

// --- buffers: Henderson-Hasselbalch both ways ---------------------------------------

// pH = pKa + log10(base / acid); the amounts or concentrations may be in any
// one unit.
PyResult<PyValue> hh_ph(const PyValue& pKa, const PyValue& base, const PyValue& acid) {
  QD_TRY(PyValue q, qd::py_truediv(base, acid));
  QD_TRY(PyValue l, qd::pymath_call("log10", q));
  return qd::py_add(pKa, l);
}

// The base-to-acid ratio at a pH: 10.0 ** (pH - pKa).
PyResult<PyValue> base_acid_ratio(const PyValue& pH, const PyValue& pKa) {
  QD_TRY(PyValue d, qd::py_sub(pH, pKa));
  return qd::py_pow(num(10.0), d);
}

// The base form's share of a total at the ratio r: (total r) / (1.0 + r).
PyResult<PyValue> base_share(const PyValue& total, const PyValue& r) {
  QD_TRY(PyValue top, qd::py_mul(total, r));
  QD_TRY(PyValue bottom, qd::py_add(num(1.0), r));
  return qd::py_truediv(top, bottom);
}

// x / (Ka + h) ** 2, the shape of the buffer's term of the capacity.
PyResult<PyValue> over_squared_sum(const PyValue& x, const PyValue& Ka, const PyValue& h) {
  QD_TRY(PyValue sum, qd::py_add(Ka, h));
  QD_TRY(PyValue square, qd::py_pow(sum, integer(2)));
  return qd::py_truediv(x, square);
}

// --- molarity and mass -----------------------------------------------------------------

// (C V) MW: kg from mol/m^3, m^3 and kg/mol.
PyResult<PyValue> mass_kg(const PyValue& C, const PyValue& V, const PyValue& MW) {
  QD_TRY(PyValue n, qd::py_mul(C, V));
  return qd::py_mul(n, MW);
}

PyResult<PyValue> kg_to_g(const PyValue& kg) { return qd::py_mul(kg, num(1000.0)); }

// --- centrifugation ------------------------------------------------------------------

PyResult<PyValue> rad_per_s_to_rpm(const PyValue& omega) {
  QD_TRY(PyValue per_rpm, bio_rpm_to_rad_per_s());
  return qd::py_truediv(omega, per_rpm);
}

PyResult<PyValue> log_radius_ratio(const PyValue& r_max, const PyValue& r_min) {
  QD_TRY(PyValue q, qd::py_truediv(r_max, r_min));
  return qd::pymath_call("log", q);
}

}  // namespace

// --- dilutions ---------------------------------------------------------------

PyResult<PyValue> proc_c1v1_dilution(const PyValue& C1, const PyValue& C2, const PyValue& V2) {
  QD_CHECK(bio_require_positive("C1, C2 and V2", {C1, C2, V2}));
  QD_TRY(bool not_above, qd::py_le(C2, C1));
  QD_CHECK(bio_require(not_above, "the final concentration cannot exceed the stock concentration"));
  QD_TRY(PyValue C2V2, qd::py_mul(C2, V2));
  QD_TRY(PyValue V1, qd::py_truediv(C2V2, C1));
  QD_TRY(PyValue V1_uL, qd::py_mul(V1, num(1000000000.0)));
  QD_TRY(PyValue V_diluent, qd::py_sub(V2, V1));
  QD_TRY(PyValue factor, qd::py_truediv(C1, C2));
  return finish(
      {{"V1", V1}, {"V1_uL", V1_uL}, {"V_diluent", V_diluent}, {"dilution_factor", factor}});
}

PyResult<PyValue> proc_serial_dilution(const PyValue& C0, const PyValue& f, const PyValue& n,
                                       const PyValue& V) {
  QD_CHECK(bio_require_positive("C0", {C0}));
  QD_TRY(bool f_ok, bio_is_finite_number(f));
  if (f_ok) {
    QD_TRY(f_ok, qd::py_lt(integer(1), f));
  }
  QD_CHECK(bio_require(f_ok, "the dilution factor per step must exceed 1"));
  bool n_ok = n.is_integral();
  if (n_ok) {
    QD_TRY(n_ok, qd::py_le(integer(1), n));
  }
  if (n_ok) {
    QD_TRY(n_ok, qd::py_le(n, integer(30)));
  }
  QD_CHECK(bio_require(n_ok, "the number of steps must be a whole number from 1 to 30"));

  // Each step divides the previous concentration by f, so the k-th entry is
  // C0 / f / f ... (k times), not C0 / f ** k.
  QD_TRY(const int64_t steps, qd::py_to_i64(n));
  PyValues concentrations;
  concentrations.reserve(size_t(steps));
  PyValue c = C0;
  for (int64_t k = 0; k < steps; ++k) {
    QD_TRY(c, qd::py_truediv(c, f));
    concentrations.push_back(c);
  }
  Pairs out;
  put(out, "C_final", concentrations.back());
  QD_TRY(PyValue total, qd::py_pow(f, n));
  put(out, "total_dilution", std::move(total));
  put(out, "concentrations_mM", qd::py_list_new(std::move(concentrations)));

  // The tube volume is optional and checked only once the series is known.
  if (!qd::py_is(V, PyValue::none())) {
    QD_CHECK(bio_require_positive("the tube volume V", {V}));
    QD_TRY(PyValue transfer, qd::py_truediv(V, f));
    put(out, "transfer", std::move(transfer));
    QD_TRY(PyValue carried, qd::py_truediv(V, f));
    QD_TRY(PyValue diluent, qd::py_sub(V, carried));
    put(out, "diluent", std::move(diluent));
  }
  return finish(std::move(out));
}

// --- buffers -----------------------------------------------------------------

PyResult<PyValue> proc_henderson_hasselbalch(const PyValue& pKa, const PyValue& A,
                                             const PyValue& HA) {
  QD_CHECK(bio_require_all_finite({pKa}));
  QD_CHECK(bio_require_positive("the base and acid concentrations", {A, HA}));
  QD_TRY(PyValue pH, hh_ph(pKa, A, HA));
  Pairs out;
  put(out, "pH", std::move(pH));
  QD_TRY(PyValue ratio, qd::py_truediv(A, HA));
  put(out, "ratio", std::move(ratio));
  QD_TRY(PyValue total, qd::py_add(A, HA));
  QD_TRY(PyValue fraction_base, qd::py_truediv(A, total));
  put(out, "fraction_base", std::move(fraction_base));
  return finish(std::move(out));
}

PyResult<PyValue> proc_buffer_preparation(const PyValue& C, const PyValue& V, const PyValue& pH,
                                          const PyValue& pKa, const PyValue& MW_acid,
                                          const PyValue& MW_base) {
  QD_CHECK(bio_require_positive("C and V", {C, V}));
  QD_CHECK(bio_require_all_finite({pH, pKa}));
  QD_TRY(PyValue r, base_acid_ratio(pH, pKa));
  QD_TRY(PyValue C_base, base_share(C, r));
  QD_TRY(PyValue C_acid, qd::py_sub(C, C_base));
  QD_TRY(PyValue n_base, qd::py_mul(C_base, V));
  QD_TRY(PyValue n_acid, qd::py_mul(C_acid, V));
  Pairs out;
  put(out, "C_base", C_base);
  put(out, "C_acid", C_acid);
  put(out, "n_base", std::move(n_base));
  put(out, "n_acid", std::move(n_acid));
  put(out, "ratio", std::move(r));

  // The molar masses are optional and checked after the recipe, so a bad
  // concentration, volume or pH is reported first.
  struct Form {
    const PyValue& MW;
    const PyValue& conc;
    std::string_view names;
    std::string_view key;
  };
  for (const Form& form : {Form{MW_acid, C_acid, "the acid molar mass", "m_acid_g"},
                           Form{MW_base, C_base, "the base molar mass", "m_base_g"}}) {
    if (qd::py_is(form.MW, PyValue::none())) continue;
    QD_CHECK(bio_require_positive(form.names, {form.MW}));
    QD_TRY(PyValue kg, mass_kg(form.conc, V, form.MW));
    QD_TRY(PyValue grams, kg_to_g(kg));
    put(out, form.key, std::move(grams));
  }
  return finish(std::move(out));
}

PyResult<PyValue> proc_buffer_capacity(const PyValue& C, const PyValue& pKa, const PyValue& pH) {
  QD_CHECK(bio_require_positive("C", {C}));
  QD_CHECK(bio_require_all_finite({pKa, pH}));
  // Concentrations in mol/L from here on, as Kw and Ka are.
  QD_TRY(PyValue minus_pH, qd::py_neg(pH));
  QD_TRY(PyValue h, qd::py_pow(num(10.0), minus_pH));
  QD_TRY(PyValue minus_pKa, qd::py_neg(pKa));
  QD_TRY(PyValue Ka, qd::py_pow(num(10.0), minus_pKa));
  const PyValue Kw = num(1e-14);  // water at 25 degC
  QD_TRY(PyValue c, qd::py_mul(C, num(0.001)));
  QD_TRY(PyValue ln10, qd::pymath_call("log", num(10.0)));

  // beta = ln 10 ([H+] + Kw/[H+] + c Ka [H+] / (Ka + [H+])^2)
  QD_TRY(PyValue Kw_over_h, qd::py_truediv(Kw, h));
  QD_TRY(PyValue water, qd::py_add(h, Kw_over_h));
  QD_TRY(PyValue cKa, qd::py_mul(c, Ka));
  QD_TRY(PyValue cKah, qd::py_mul(cKa, h));
  QD_TRY(PyValue buffer, over_squared_sum(cKah, Ka, h));
  QD_TRY(PyValue terms, qd::py_add(water, buffer));
  QD_TRY(PyValue beta_molar, qd::py_mul(ln10, terms));

  // The buffer's own term, multiplied out from ln 10 on: a different
  // association from ln 10 times `buffer`, and so possibly another last bit.
  QD_TRY(PyValue ln10_again, qd::pymath_call("log", num(10.0)));
  QD_TRY(PyValue Lc, qd::py_mul(ln10_again, c));
  QD_TRY(PyValue LcKa, qd::py_mul(Lc, Ka));
  QD_TRY(PyValue LcKah, qd::py_mul(LcKa, h));
  QD_TRY(PyValue own, over_squared_sum(LcKah, Ka, h));

  Pairs out;
  QD_TRY(PyValue beta, qd::py_mul(beta_molar, num(1000.0)));
  put(out, "beta", std::move(beta));
  QD_TRY(PyValue beta_mM, qd::py_mul(beta_molar, num(1000.0)));
  put(out, "beta_mM", std::move(beta_mM));
  QD_TRY(PyValue own_mM, qd::py_mul(own, num(1000.0)));
  put(out, "beta_buffer_mM", std::move(own_mM));
  return finish(std::move(out));
}

PyResult<PyValue> proc_buffer_after_addition(const PyValue& C, const PyValue& V,
                                             const PyValue& pH0, const PyValue& pKa,
                                             const PyValue& n_add, const PyValue& added) {
  QD_CHECK(bio_require_positive("C and V", {C, V}));
  QD_CHECK(bio_require_all_finite({pH0, pKa}));
  QD_CHECK(bio_require_positive("the amount added", {n_add}));
  // Exact text: the solve step has already matched the user's spelling to
  // one of the two choices.
  const bool adds_base = is_text(added, "base");
  QD_CHECK(bio_require(adds_base || is_text(added, "acid"), "added: acid or base (strong)"));

  QD_TRY(PyValue r, base_acid_ratio(pH0, pKa));
  QD_TRY(PyValue CV, qd::py_mul(C, V));
  QD_TRY(PyValue base, base_share(CV, r));
  QD_TRY(PyValue CV_again, qd::py_mul(C, V));
  QD_TRY(PyValue acid, qd::py_sub(CV_again, base));

  // The added amount converts the form it consumes into the other one; it
  // must stay below that form (equal would leave nothing of it).
  PyValue new_base, new_acid;
  if (adds_base) {
    QD_TRY(bool room, qd::py_lt(n_add, acid));
    QD_CHECK(bio_require(room, "the base added exceeds the acid form: the buffer is exhausted"));
    QD_TRY(new_base, qd::py_add(base, n_add));
    QD_TRY(new_acid, qd::py_sub(acid, n_add));
  } else {
    QD_TRY(bool room, qd::py_lt(n_add, base));
    QD_CHECK(bio_require(room, "the acid added exceeds the base form: the buffer is exhausted"));
    QD_TRY(new_base, qd::py_sub(base, n_add));
    QD_TRY(new_acid, qd::py_add(acid, n_add));
  }
  QD_TRY(PyValue pH, hh_ph(pKa, new_base, new_acid));
  QD_TRY(PyValue delta, qd::py_sub(pH, pH0));

  return finish({{"pH", pH}, {"delta_pH", delta}, {"n_base", new_base}, {"n_acid", new_acid}});
}

// --- ionic strength ------------------------------------------------------------

PyResult<PyValue> proc_ionic_strength(const PyValue& c, const PyValue& z) {
  QD_TRY(PyValue n_c, qd::py_len(c));
  QD_TRY(PyValue n_z, qd::py_len(z));
  bool paired = qd::py_eq(n_c, n_z);
  if (paired) {
    QD_TRY(paired, qd::py_le(integer(1), n_c));
  }
  QD_CHECK(bio_require(paired, "give one charge per concentration"));

  // Every concentration is tested before any charge.
  QD_TRY(qd::PyIter cs, qd::py_iter_new(c));
  while (std::optional<PyValue> x = qd::py_iter_next(cs)) {
    QD_TRY(bool ok, bio_is_finite_number(*x));
    if (ok) {
      QD_TRY(ok, qd::py_le(integer(0), *x));
    }
    QD_CHECK(bio_require(ok, "concentrations must be zero or positive"));
  }
  QD_TRY(qd::PyIter zs, qd::py_iter_new(z));
  while (std::optional<PyValue> q = qd::py_iter_next(zs)) {
    QD_TRY(bool ok, bio_is_finite_number(*q));
    if (ok) {
      QD_TRY(PyValue whole, qd::py_int(*q));
      ok = qd::py_eq(*q, whole) && !qd::py_eq(*q, integer(0));
    }
    QD_CHECK(bio_require(ok, "charges must be non-zero whole numbers"));
  }

  // I = 0.5 * sum((c_i z_i) z_i), summed from the first ion to the last.
  QD_TRY(const int64_t ions, qd::py_to_i64(n_c));
  PyValue sum = num(0.0);
  for (int64_t i = 0; i < ions; ++i) {
    const PyValue index = integer(i);
    QD_TRY(PyValue ci, qd::py_getitem(c, index));
    QD_TRY(PyValue zi, qd::py_getitem(z, index));
    QD_TRY(PyValue cz, qd::py_mul(ci, zi));
    QD_TRY(PyValue zi_again, qd::py_getitem(z, index));
    QD_TRY(PyValue term, qd::py_mul(cz, zi_again));
    QD_TRY(sum, qd::py_iadd(sum, term));
  }
  QD_TRY(PyValue I, qd::py_mul(num(0.5), sum));
  Pairs out;
  QD_CHECK(put_molar(out, "I", "I_mM", "I_M", I));
  return finish(std::move(out));
}

// --- molarity and mass -----------------------------------------------------------

PyResult<PyValue> proc_molarity_from_mass(const PyValue& m, const PyValue& MW, const PyValue& V) {
  QD_CHECK(bio_require_positive("m, MW and V", {m, MW, V}));
  QD_TRY(PyValue moles, qd::py_truediv(m, MW));
  QD_TRY(PyValue C, qd::py_truediv(moles, V));
  Pairs out;
  QD_CHECK(put_molar(out, "C", "C_mM", "C_M", C));
  QD_TRY(PyValue n, qd::py_truediv(m, MW));
  put(out, "n", std::move(n));
  return finish(std::move(out));
}

PyResult<PyValue> proc_mass_for_molarity(const PyValue& C, const PyValue& V, const PyValue& MW) {
  QD_CHECK(bio_require_positive("C, V and MW", {C, V, MW}));
  QD_TRY(PyValue m, mass_kg(C, V, MW));
  QD_TRY(PyValue m_g, kg_to_g(m));
  QD_TRY(PyValue m_mg, qd::py_mul(m, num(1000000.0)));
  QD_TRY(PyValue n, qd::py_mul(C, V));
  return finish({{"m", m}, {"m_g", m_g}, {"m_mg", m_mg}, {"n", n}});
}

PyResult<PyValue> proc_percent_wv_to_molarity(const PyValue& p, const PyValue& MW) {
  QD_CHECK(bio_require_fraction("the per cent w/v as a fraction", p, true, true));
  QD_CHECK(bio_require_positive("MW", {MW}));
  // 1 % w/v is 10 g/L, so the fraction times 1000 is kg/m^3 (numerically g/L).
  QD_TRY(PyValue rho, qd::py_mul(p, num(1000.0)));
  QD_TRY(PyValue C, qd::py_truediv(rho, MW));
  Pairs out;
  QD_CHECK(put_molar(out, "C", "C_mM", "C_M", C));
  put(out, "mass_concentration", rho);
  put(out, "g_per_L", std::move(rho));
  return finish(std::move(out));
}

// --- centrifugation and sedimentation ------------------------------------------------

PyResult<PyValue> proc_centrifuge_rcf(const PyValue& rpm, const PyValue& r) {
  QD_CHECK(bio_require_positive("the rotor speed and the radius", {rpm, r}));
  // RCF = omega^2 r / g with omega in rad/s.
  QD_TRY(PyValue w2, qd::py_mul(rpm, rpm));
  QD_TRY(PyValue w2r, qd::py_mul(w2, r));
  QD_TRY(PyValue g, bio_standard_gravity());
  QD_TRY(PyValue RCF, qd::py_truediv(w2r, g));
  QD_TRY(PyValue rpm_value, rad_per_s_to_rpm(rpm));
  return finish({{"RCF", RCF}, {"rpm_value", rpm_value}});
}

PyResult<PyValue> proc_centrifuge_rpm(const PyValue& RCF, const PyValue& r) {
  QD_CHECK(bio_require_positive("the RCF and the radius", {RCF, r}));
  // omega = sqrt(RCF g / r) in rad/s.
  QD_TRY(PyValue g, bio_standard_gravity());
  QD_TRY(PyValue force, qd::py_mul(RCF, g));
  QD_TRY(PyValue w2, qd::py_truediv(force, r));
  QD_TRY(PyValue omega, qd::pymath_call("sqrt", w2));
  QD_TRY(PyValue rpm_value, rad_per_s_to_rpm(omega));
  return finish({{"omega", omega}, {"rpm_value", rpm_value}});
}

PyResult<PyValue> proc_sedimentation_time(const PyValue& s, const PyValue& rpm,
                                          const PyValue& r_min, const PyValue& r_max) {
  QD_CHECK(bio_require_positive("s, the rotor speed and the radii", {s, rpm, r_min, r_max}));
  QD_TRY(bool ordered, qd::py_lt(r_min, r_max));
  QD_CHECK(bio_require(ordered, "r_max must exceed r_min"));
  QD_TRY(PyValue s_SI, qd::py_mul(s, num(1e-13)));  // svedbergs to seconds

  // t = ln(r_max / r_min) / (omega^2 s)
  QD_TRY(PyValue L, log_radius_ratio(r_max, r_min));
  QD_TRY(PyValue w2, qd::py_mul(rpm, rpm));
  QD_TRY(PyValue w2s, qd::py_mul(w2, s_SI));
  QD_TRY(PyValue t, qd::py_truediv(L, w2s));

  // k = ln(r_max / r_min) / omega^2 / 3600 * 1e13: the pelleting time in
  // hours of a particle of one svedberg, from the inputs afresh.
  QD_TRY(PyValue L_again, log_radius_ratio(r_max, r_min));
  QD_TRY(PyValue w2_again, qd::py_mul(rpm, rpm));
  QD_TRY(PyValue k1, qd::py_truediv(L_again, w2_again));
  QD_TRY(PyValue per_hour, bio_seconds_per_hour());
  QD_TRY(PyValue k2, qd::py_truediv(k1, per_hour));
  QD_TRY(PyValue k, qd::py_mul(k2, num(1e13)));

  QD_TRY(PyValue per_hour_again, bio_seconds_per_hour());
  QD_TRY(PyValue t_h, qd::py_truediv(t, per_hour_again));
  return finish({{"t", t}, {"t_h", t_h}, {"k_factor", k}});
}

}  // namespace cmb
