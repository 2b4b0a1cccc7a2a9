// expr_log10.cpp: the decimal order of magnitude of an expression's value,
// also when the value itself overflows or underflows a double.
#include <algorithm>
#include <cmath>
#include <limits>

#include "pack/expr.h"

namespace qd {

namespace {

constexpr double kLnOf10 = 2.302585092994046;

// The finite real part of a value that must be real (imaginary part exactly
// zero), else nullopt.
std::optional<double> finite_real(const ExprNode& node, const ExprValues& values) {
  ExprResult<ExprComplex> v = expr_eval(node, values);
  if (!v.ok() || v->imag() != 0.0 || !std::isfinite(v->real())) return std::nullopt;
  return v->real();
}

std::optional<double> estimate(const ExprNode& node, const ExprValues& values);

// A sum out of range has the size of its largest term only when that term
// stands alone and so far above the rest (more than the 17 significant
// digits of a double) that nothing else can cancel it.
std::optional<double> estimate_sum(const ExprNode& node, const ExprValues& values) {
  if (std::optional<double> direct = expr_log10_direct(node, values)) return direct;
  const std::vector<ExprRef>& terms = node.as<ExprNode::Sum>()->terms;
  if (terms.empty()) return std::nullopt;
  std::vector<double> estimates;
  estimates.reserve(terms.size());
  for (const ExprRef& term : terms) {
    std::optional<double> e = estimate(*term, values);
    if (!e) return std::nullopt;
    estimates.push_back(*e);
  }
  double largest = -std::numeric_limits<double>::infinity();
  for (double e : estimates) largest = std::max(largest, e);
  double second = -std::numeric_limits<double>::infinity();
  int at_largest = 0;
  for (double e : estimates) {
    if (e == largest) {
      ++at_largest;
    } else if (e > second) {
      second = e;
    }
  }
  if (largest - second > 17.0 && at_largest == 1) return largest;
  return std::nullopt;
}

std::optional<double> estimate_node(const ExprNode& node, const ExprValues& values) {
  switch (node.kind()) {
    case ExprKind::Sum:
      return estimate_sum(node, values);
    case ExprKind::Product: {
      double total = 0.0;
      for (const ExprRef& factor : node.as<ExprNode::Product>()->factors) {
        std::optional<double> e = estimate(*factor, values);
        if (!e) return std::nullopt;
        total += *e;
      }
      return total;
    }
    case ExprKind::Power: {
      const ExprNode::Power& p = *node.as<ExprNode::Power>();
      std::optional<double> w = finite_real(*p.exponent, values);
      if (!w) return std::nullopt;
      std::optional<double> b = estimate(*p.base, values);
      if (!b) return std::nullopt;
      return *w * *b;
    }
    case ExprKind::Call: {
      const ExprNode::Call& call = *node.as<ExprNode::Call>();
      if (call.function == ExprFunction::Exp && !call.args.empty()) {
        std::optional<double> a = finite_real(*call.args.front(), values);
        if (!a) return std::nullopt;
        return *a / kLnOf10;
      }
      return expr_log10_direct(node, values);
    }
    default:
      return expr_log10_direct(node, values);
  }
}

// Estimates are finite or infinite, never NaN: an infinite exponent estimate
// meeting a zero one (inf + -inf in a product) says nothing about the size.
std::optional<double> estimate(const ExprNode& node, const ExprValues& values) {
  std::optional<double> e = estimate_node(node, values);
  if (e && std::isnan(*e)) return std::nullopt;
  return e;
}

}  // namespace

std::optional<double> expr_log10_direct(const ExprNode& node, const ExprValues& values) {
  ExprResult<ExprComplex> v = expr_eval(node, values);
  if (!v.ok() || !std::isfinite(v->real()) || !std::isfinite(v->imag())) return std::nullopt;
  // hypot scales, so neither a huge nor a subnormal part is lost in squaring.
  double magnitude = std::hypot(v->real(), v->imag());
  if (!(magnitude > 0.0)) return std::nullopt;
  // Two parts near the largest double have a modulus beyond it.
  if (std::isinf(magnitude)) {
    return std::log10(std::hypot(v->real() / 2.0, v->imag() / 2.0)) + std::log10(2.0);
  }
  return std::log10(magnitude);
}

std::optional<double> expr_log10_estimate(const ExprNode& node, const ExprValues& values) {
  return estimate(node, values);
}

}  // namespace qd
