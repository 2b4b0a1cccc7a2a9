// formula_solve_for.cpp: solving a family for one symbol. Each closed form of
// the target gives at most one candidate: the most exact of its expressions
// is chosen, its value polished by a few Newton steps on the family's
// residual, and candidates that break the target's sign rule, fail the
// residual test or repeat another are dropped. When none survives, the
// reason says why (out of range, cancelled, impossible, complex).

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/num_text.h"
#include "solve/formula.h"

namespace qd {

namespace {

enum class SignRule { Any, Nonnegative, Positive };

SignRule sign_rule(std::string_view sign) {
  if (sign == "nonnegative") return SignRule::Nonnegative;
  if (sign == "positive") return SignRule::Positive;
  return SignRule::Any;
}

bool breaks(SignRule rule, double x) {
  return (rule == SignRule::Nonnegative && x < 0.0) || (rule == SignRule::Positive && x <= 0.0);
}

// What the form terms found besides accepted values. A later write of a
// flag replaces its earlier data.
struct Flags {
  std::optional<double> out_of_range;  // the estimate
  std::optional<std::pair<double, double>> impossible_magnitude;  // sign, estimate
  bool cancellation = false;
};

struct Accepted {
  double value;
  double uncertainty;
};

// The expression of a form term chosen for its value, with that value.
// Its bounded value and trust are kept once asked for: the steps below ask
// again, and both are pure functions of the expression and the values.
struct Chosen {
  const ExprNode* node;
  ExprComplex value;
  std::optional<ExprResult<ExprBounded>> bounded;
  std::optional<bool> trustworthy;

  const ExprResult<ExprBounded>& bounded_at(const ExprValues& values) {
    if (!bounded) bounded.emplace(expr_eval_bounded(*node, values));
    return *bounded;
  }
  bool trustworthy_at(const ExprValues& values) {
    if (!trustworthy) trustworthy = expr_magnitude_trustworthy(*node, values);
    return *trustworthy;
  }
};

// The first trustworthy expression of `form` then the variants.
const ExprNode* trustworthy_magnitude(const FormTerm& term, const ExprValues& values) {
  if (expr_magnitude_trustworthy(term.form, values)) return &term.form;
  for (const ExprNode& v : term.variants) {
    if (expr_magnitude_trustworthy(v, values)) return &v;
  }
  return nullptr;
}

// No expression of the term is finite: only its size can be told.
void magnitude_rule(const FormTerm& term, SignRule rule, const ExprValues& values, Flags& flags) {
  const ExprNode* g = trustworthy_magnitude(term, values);
  if (g == nullptr) {
    if (expr_contains_log1p(term.form)) flags.cancellation = true;
    return;
  }
  std::optional<double> estimate = expr_log10_estimate(*g, values);
  if (!estimate || !(*estimate > 307.0)) return;
  std::optional<double> s = expr_sign(*g, values);
  if (!s) {
    flags.cancellation = true;
  } else if (breaks(rule, *s)) {
    flags.impossible_magnitude = std::make_pair(*s, *estimate);
  } else {
    flags.out_of_range = *estimate;
  }
}

// The form, else its alternative, else the first finite variant; nullopt
// when none is finite (the value itself may still be an error).
std::optional<Chosen> choose_expression(const FormTerm& term, ExprComplex form,
                                       const ExprValues& values) {
  if (expr_finite(form)) return Chosen{&term.form, form, std::nullopt, std::nullopt};
  if (term.alt) {
    ExprResult<ExprComplex> alt = expr_eval(*term.alt, values);
    if (alt.ok() && expr_finite(*alt)) return Chosen{&*term.alt, *alt, std::nullopt, std::nullopt};
  }
  for (const ExprNode& v : term.variants) {
    ExprResult<ExprComplex> x = expr_eval(v, values);
    if (x.ok() && expr_finite(*x)) return Chosen{&v, *x, std::nullopt, std::nullopt};
  }
  return std::nullopt;
}

// A variant with a smaller relative error than the chosen expression takes
// its place.
void least_relative_error(const FormTerm& term, const ExprValues& values, Chosen& r) {
  for (const ExprNode& v : term.variants) {
    ExprResult<ExprBounded> bv = expr_eval_bounded(v, values);
    const ExprResult<ExprBounded>& br = r.bounded_at(values);
    if (!bv.ok() || !br.ok()) continue;
    const double size = expr_modulus(bv->value);
    if (!expr_finite(bv->value) || size == 0.0) continue;
    const double r_size = expr_modulus(br->value);
    const double r_relative = r_size == 0.0 ? kInf : br->bound / r_size;
    if (bv->bound / size < r_relative) {
      const ExprComplex value = bv->value;
      r = Chosen{&v, value, std::move(bv), std::nullopt};
    }
  }
}

// The real sum of the terms and its error bound; nullopt when a term fails,
// is not finite or is not real.
std::optional<FormulaSum> terms_sum(std::span<const ExprNode> terms, const ExprValues& values) {
  FormulaSum out;
  for (const ExprNode& term : terms) {
    ExprResult<ExprBounded> t = expr_eval_bounded(term, values);
    if (!t.ok() || !std::isfinite(t->value.real()) || t->value.imag() != 0.0) return std::nullopt;
    out.sum += t->value.real();
    out.bound += t->bound;
    out.moduli += std::fabs(t->value.real());
  }
  return out;
}

// The residual test's result from the sums of its terms (the complex sum,
// the sum of moduli and the sum of bounds) and the residual_bounded terms.
std::optional<FormulaResidual> finish_residual(const Formula& formula, const ExprValues& values,
                                               double sum_re, double sum_im, double moduli,
                                               double bounds) {
  double bounded_moduli = 0.0;
  for (const ExprNode& term : formula.residual_bounded) {
    ExprResult<ExprComplex> t = expr_eval(term, values);
    if (!t.ok() || !expr_finite(*t)) return std::nullopt;
    bounded_moduli += expr_modulus(*t);
  }
  const double scale = std::isnan(bounded_moduli) ? moduli : std::max(moduli, bounded_moduli);
  if (!(scale > 0.0)) return FormulaResidual{0.0, 0.0};
  return FormulaResidual{std::hypot(sum_re, sum_im) / scale, bounds / scale};
}

struct Polished {
  double m;
  double u;
  // The residual's terms evaluated at m, when polishing did so.
  std::optional<FormulaSum> at_m;
};

// Newton steps on the residual from m. Gives the polished value and its
// uncertainty; the value unpolished with an infinite uncertainty when a
// trial does not evaluate.
Polished polish(const Formula& formula, ExprValues& work, const std::string& target, double m) {
  // The target's entry is found once; each trial only writes its value.
  double& slot = work.insert_or_assign(target, m).first->second;
  auto f = [&](double x) {
    slot = x;
    return terms_sum(formula.residual_terms, work);
  };
  const std::optional<FormulaSum> at = f(m);
  if (!at) return {m, kInf, std::nullopt};
  double v = m, g = at->sum, e = at->bound, d = 0.0;
  FormulaSum at_v = *at;
  for (int step = 0; step < 6; ++step) {
    const double h = std::max(std::fabs(v), 1e-300) * 1e-7;
    std::optional<FormulaSum> up = f(v + h);
    if (!up) return {m, kInf, at};
    std::optional<FormulaSum> down = f(v - h);
    if (!down) return {m, kInf, at};
    d = (up->sum - down->sum) / (2.0 * h);
    if (g == 0.0 || std::fabs(g) <= 2.0 * e || d == 0.0 || !std::isfinite(d)) break;
    const double w = v - g / d;
    if (!std::isfinite(w) || std::fabs(w - v) > std::max(std::fabs(v), 1e-300) * 0.001) break;
    std::optional<FormulaSum> next = f(w);
    if (!next) return {m, kInf, at};
    if (std::fabs(g) <= std::fabs(next->sum)) break;
    v = w;
    g = next->sum;
    e = next->bound;
    at_v = *next;
  }
  if (d == 0.0 || !std::isfinite(d)) return {v, kInf, at_v};
  return {v, (e + std::fabs(g)) / std::fabs(d), at_v};
}

// The residual test at x. The terms, all real, need no second evaluation
// when polishing evaluated them at x already.
bool residual_passes_at(const Formula& formula, ExprValues& work, const std::string& target,
                        double x, const std::optional<FormulaSum>& at_x) {
  work.insert_or_assign(target, x);
  if (!at_x) return formula_residual_passes(formula_residual_check(formula, work));
  return formula_residual_passes(formula_residual_from_sum(formula, work, *at_x));
}

// One form term: a candidate accepted or rejected, a flag, or nothing.
void try_form_term(const Formula& formula, const FormTerm& term, const std::string& target,
                   SignRule rule, ExprValues& work, std::vector<Accepted>& accepted,
                   std::vector<double>& rejected, Flags& flags) {
  ExprResult<ExprComplex> form_value = expr_eval(term.form, work);
  if (!form_value.ok()) return;
  std::optional<Chosen> chosen = choose_expression(term, *form_value, work);
  if (!chosen) {
    magnitude_rule(term, rule, work, flags);
    return;
  }
  Chosen r = *chosen;
  least_relative_error(term, work, r);
  if (!r.trustworthy_at(work)) {
    for (const ExprNode& v : term.variants) {
      if (!expr_magnitude_trustworthy(v, work)) continue;
      ExprResult<ExprComplex> x = expr_eval(v, work);
      if (x.ok() && expr_finite(*x)) {
        r = Chosen{&v, *x, std::nullopt, true};
        break;
      }
    }
  }

  const double re = r.value.real(), im = r.value.imag();
  if (im == 0.0 && re != 0.0 && std::fabs(re) < std::numeric_limits<double>::min()) {
    flags.out_of_range = std::log10(std::fabs(re));
    return;
  }
  if (re == 0.0 && im == 0.0) {
    if (!r.trustworthy_at(work) && expr_contains_log1p(*r.node)) {
      const ExprNode* g = trustworthy_magnitude(term, work);
      std::optional<double> estimate;
      if (g != nullptr && rule == SignRule::Positive) estimate = expr_log10_estimate(*g, work);
      if (estimate && *estimate < -307.0) {
        flags.out_of_range = *estimate;
      } else {
        flags.cancellation = true;
      }
      return;
    }
    if (rule == SignRule::Positive) {
      std::optional<double> estimate = expr_log10_estimate(*r.node, work);
      if (estimate && *estimate < -307.0) {
        flags.out_of_range = *estimate;
        return;
      }
    }
  }
  if (std::fabs(im) > std::max(std::fabs(re), 1.0) * 1e-9) return;  // complex

  const ExprResult<ExprBounded>& rb = r.bounded_at(work);
  const double b = rb.ok() ? rb->bound : kInf;
  double m = re + 0.0;  // a negative zero is +0
  double u = kInf;
  bool polishing = m != 0.0;
  if (rb.ok() && re != 0.0 && !(rb->bound < std::fabs(re))) {
    m = 0.0;  // the value is lost in its own error
    polishing = false;
  }
  std::optional<FormulaSum> at_m;
  if (polishing) {
    Polished p = polish(formula, work, target, m);
    m = p.m;
    u = p.u;
    at_m = p.at_m;
  }

  if (breaks(rule, m)) {
    rejected.push_back(m);
    return;
  }
  if (!residual_passes_at(formula, work, target, m, at_m)) return;
  for (const Accepted& a : accepted) {
    if (std::fabs(m - a.value) <= std::max(std::fabs(a.value), 1.0) * 1e-6) return;
  }
  accepted.push_back({m, std::isnan(u) ? b : std::min(u, b)});
}

}  // namespace

std::optional<FormulaResidual> formula_residual_check(const Formula& formula,
                                                      const ExprValues& values) {
  double sum_re = 0.0, sum_im = 0.0, moduli = 0.0, bounds = 0.0;
  for (const ExprNode& term : formula.residual_terms) {
    ExprResult<ExprBounded> t = expr_eval_bounded(term, values);
    if (!t.ok() || !expr_finite(t->value)) return std::nullopt;
    sum_re += t->value.real();
    sum_im += t->value.imag();
    moduli += expr_modulus(t->value);
    bounds += t->bound;
  }
  return finish_residual(formula, values, sum_re, sum_im, moduli, bounds);
}

std::optional<FormulaResidual> formula_residual_from_sum(const Formula& formula,
                                                         const ExprValues& values,
                                                         const FormulaSum& terms) {
  // Every term was real: the complex sum has an imaginary part of zero.
  return finish_residual(formula, values, terms.sum, 0.0, terms.moduli, terms.bound);
}

bool formula_residual_passes(const std::optional<FormulaResidual>& check) {
  return check && (check->residual <= 1e-9 || check->residual <= 4.0 * check->bound);
}

std::optional<FormulaSum> formula_terms_sum_at(std::span<const ExprNode> terms, ExprValues& values,
                                               const std::string& name, double x) {
  values.insert_or_assign(name, x);
  return terms_sum(terms, values);
}

FormulaOutcome formula_solve_for(const Formula& formula, std::string_view target,
                                 const ExprValues& values) {
  for (const FormulaSymbol& s : formula.symbols) {
    auto it = values.find(s.name);
    if (it != values.end() && breaks(sign_rule(s.sign), it->second)) {
      return FormulaInputOutOfRange{it->second, s.name};
    }
  }
  const FormulaSymbol* symbol = formula_find_symbol(formula, target);
  const SignRule rule = symbol == nullptr ? SignRule::Any : sign_rule(symbol->sign);
  const std::string name(target);
  auto forms = formula.forms.find(target);
  if (forms == formula.forms.end() || forms->second.empty()) return FormulaNoRealValue{name};

  // One working map for every trial value of the target: copying the map
  // for each evaluation would cost more than the evaluation.
  ExprValues work = values;
  std::vector<Accepted> accepted;
  std::vector<double> rejected;
  Flags flags;
  // The trials leave the target's entry at their last value; each form term
  // starts from the caller's values again.
  // A flag and a double rather than an optional: GCC 12 at -O3 warns that
  // the optional's value "may be used uninitialized" behind its own test.
  auto given = values.find(name);
  const bool target_given = given != values.end();
  const double given_target = target_given ? given->second : 0.0;
  for (const FormTerm& term : forms->second) {
    if (target_given) {
      work.insert_or_assign(name, given_target);
    } else {
      work.erase(name);
    }
    try_form_term(formula, term, name, rule, work, accepted, rejected, flags);
  }

  if (accepted.size() == 1) {
    const Accepted& a = accepted.front();
    if (a.uncertainty < std::fabs(a.value) || !std::isfinite(a.uncertainty)) {
      return FormulaSolved{a.value, a.uncertainty};
    }
    // Not told apart from zero.
    if (rule == SignRule::Positive) return FormulaImpossibleValues{name, {0.0}};
    return FormulaSolved{0.0, a.uncertainty};
  }
  if (accepted.size() > 1) {
    std::vector<double> found;
    found.reserve(accepted.size());
    for (const Accepted& a : accepted) found.push_back(a.value);
    return FormulaSeveralValues{name, std::move(found)};
  }
  if (flags.out_of_range) return FormulaBeyondRange{*flags.out_of_range, name};
  if (flags.impossible_magnitude) {
    return FormulaImpossibleMagnitude{flags.impossible_magnitude->first,
                                      flags.impossible_magnitude->second, name};
  }
  if (flags.cancellation) return FormulaCancellation{name};
  if (!rejected.empty()) return FormulaImpossibleValues{name, std::move(rejected)};
  return FormulaNoRealValue{name};
}

}  // namespace qd
