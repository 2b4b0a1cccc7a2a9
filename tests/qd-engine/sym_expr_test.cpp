// The expression core: the total order, the coefficient split, canonical
// sums, products, powers and function applications, and their printed text.
// Every result goes through the invariant checker (text_of).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/sym_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace symtest;

// Builds expressions with the canonical constructors and compares them mainly by printed text,
// through TextCase rows given to expect_texts. Where text is not enough, tests look at the stored
// arguments, at sym_cmp or sym_eq, or at the helpers that split coefficients, extract roots and
// reduce multiples of pi. Stored order and printed order differ, so a matching text does not by
// itself settle how a tree is arranged.
struct TextCase {
  const char* what;
  Expr e;
  const char* text;
};

// The label is needed because e is already simplified when the row is built: x - x is stored as 0,
// and printing it would not show what was tried. EXPECT lets the remaining rows run after a
// mismatch.
void expect_texts(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) EXPECT_EQ(text_of(c.e), c.text) << c.what;
}

// --- order and split ---------------------------------------------------------

TEST(SymOrder, TotalOrderOfVariantsAndPayloads) {
  // want is the exact result, not just a sign to test against, so sym_cmp has to return -1, 0 or
  // 1.
  struct Case {
    Expr a, b;
    int want;
  };
  // Together the rows run from numbers through pi, E and symbols to compound forms, with zoo and
  // nan last. nan compares equal to itself, unlike a floating-point NaN; without that the order
  // would not be total and could not be used for sorting.
  const std::vector<Case> cases = {
      {R(1, 3), R(1, 2), -1},
      {N(5), pi, -1},
      {pi, E, -1},
      {E, x, -1},
      {zoo, nan, -1},
      {nan, nan, 0},
      {x, Sym("x1"), -1},
      {Sym("X"), x, -1},  // byte order: upper case first
      {x, y, -1},
      {x + y, x + y + z, -1},  // a prefix sorts first
      {sin(y), cos(x), -1},    // the kind decides before the argument
      {pow(x, N(2)), pow(x, N(3)), -1},
      {N(2) * x, y, 1},        // a product sorts after every symbol
      {x, pow(x, N(2)), -1},
      {sin(x), zoo, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sym_cmp(c.a, c.b), c.want) << sym_to_text(c.a) << " vs " << sym_to_text(c.b);
    // The swapped call must give the opposite sign. An order that disagreed with itself would let
    // the same terms sort in two ways.
    EXPECT_EQ(sym_cmp(c.b, c.a), -c.want) << sym_to_text(c.b) << " vs " << sym_to_text(c.a);
  }
}

// The coefficient times the rest gives back the expression. A plain number is all coefficient with
// rest 1, and this includes 0; an expression without a leading number has coefficient 1.
// Collecting like terms relies on such a split: x*y and 2*x*y share the rest x*y and add to 3*x*y.
TEST(SymOrder, SplitCoefficient) {
  struct Case {
    Expr e;
    mpq_class coeff;
    const char* rest;
  };
  const std::vector<Case> cases = {
      {N(3) * x * y, 3, "x*y"},
      {-x, -1, "x"},
      {x / N(2), mpq_class(1, 2), "x"},
      {x * y, 1, "x*y"},
      {N(7), 7, "1"},
      {N(0), 0, "1"},
      {pi, 1, "pi"},
      {N(-2) * x * y, -2, "x*y"},
  };
  for (const Case& c : cases) {
    auto [coeff, rest] = sym_split_coeff(c.e);
    EXPECT_EQ(coeff, c.coeff) << sym_to_text(c.e);
    EXPECT_EQ(text_of(rest), c.rest) << sym_to_text(c.e);
  }
  // The rest of a three-factor product is a two-factor product.
  EXPECT_EQ(sym_split_coeff(N(-2) * x * y).second.args().size(), 2u);
}

// The sign is carried into a sum term by term, so no product of -1 and a sum remains. zoo has no
// sign, and nan stays nan.
TEST(SymOrder, Negation) {
  expect_texts({
      {"-(x + y)", -(x + y), "-x - y"},
      {"-(2x)", -(N(2) * x), "-2*x"},
      {"-(-x)", -(-x), "x"},
      {"-0", -N(0), "0"},
      {"-zoo", -zoo, "zoo"},
      {"-nan", -nan, "nan"},
      {"-(x - y)", -(x - y), "y - x"},
  });
}

// --- sums and products -------------------------------------------------------

TEST(SymSum, CollectsLikeTerms) {
  // zoo absorbs finite terms, but two of them give nan, and nan absorbs everything it is added to.
  // Numbers add exactly, 1/2 + 1/3 = 5/6, and a sum left with one term is that term, not a sum of
  // one.
  expect_texts({
      {"empty", sym_sum({}), "0"},
      {"one term", sym_sum({x}), "x"},
      {"one number", sym_sum({N(2)}), "2"},
      {"numbers", sym_sum({R(1, 2), R(1, 3)}), "5/6"},
      {"x + x", x + x, "2*x"},
      {"x - x", x - x, "0"},
      {"2x + 3x", N(2) * x + N(3) * x, "5*x"},
      {"xy + 2xy", x * y + N(2) * x * y, "3*x*y"},
      {"(x + 1) + (x - 1)", (x + N(1)) + (x - N(1)), "2*x"},
      {"y + 2x", y + N(2) * x, "y + 2*x"},
      {"zoo + x", zoo + x, "zoo"},
      {"zoo + zoo", zoo + zoo, "nan"},
      {"x + nan", x + nan, "nan"},
      {"zoo + nan", zoo + nan, "nan"},
  });
  // Canonical order is not print order: y stays before 2*x, the 1 leads.
  const Expr s = y + N(2) * x;
  // A symbol sorts before a product, so y comes first whatever its coefficient-free partner is.
  EXPECT_EQ(sym_to_text(s.args()[0]), "y");
  // A number is stored first in a sum although it is printed last, so code reading args() can look
  // for the constant at index 0.
  EXPECT_TRUE((x + N(1)).args()[0].is_one());
}

// Exponents of equal bases add: x**2 * sqrt(x) has 2 + 1/2 = 5/2. exp(x) counts as a power of E,
// so E * exp(x) becomes exp(x + 1). A number is multiplied into a sum only when those two are the
// whole product: 2*(x + 1) opens, but with a further factor y the sum stays closed. Zero times zoo
// is nan, not 0.
TEST(SymProduct, MergesBasesAndFoldsNumbers) {
  expect_texts({
      {"empty", sym_product({}), "1"},
      {"one factor", sym_product({x}), "x"},
      {"2x3", sym_product({N(2), x, N(3)}), "6*x"},
      {"0x", N(0) * x, "0"},
      {"0 zoo", N(0) * zoo, "nan"},
      {"x zoo", x * zoo, "zoo"},
      {"nan 0", nan * N(0), "nan"},
      {"x x", x * x, "x**2"},
      {"x / x", x * pow(x, N(-1)), "1"},
      {"x**2 sqrt(x)", pow(x, N(2)) * sqrt(x), "x**(5/2)"},
      {"exp(x) exp(-x)", exp(x) * exp(-x), "1"},
      {"exp(x) exp(y)", exp(x) * exp(y), "exp(x + y)"},
      {"E exp(x)", E * exp(x), "exp(x + 1)"},
      {"sqrt2 sqrt2", sqrt(N(2)) * sqrt(N(2)), "2"},
      {"sqrt2 sqrt3", sqrt(N(2)) * sqrt(N(3)), "sqrt(2)*sqrt(3)"},
      {"2 sqrt2", N(2) * sqrt(N(2)), "2*sqrt(2)"},
      {"2 (x + 1)", N(2) * (x + N(1)), "2*x + 2"},
      {"2 (x + 1) y", sym_product({N(2), x + N(1), y}), "2*y*(x + 1)"},
      {"(x + 1) y", (x + N(1)) * y, "y*(x + 1)"},
      {"x**zoo x**zoo y", sym_product({pow(x, zoo), pow(x, zoo), y}), "nan"},
      {"a / 0", x / N(0), "zoo"},
      {"0 / 0", N(0) / N(0), "nan"},
      {"nan / 0", nan / N(0), "nan"},
  });
  // The merged power (x*y)**1 hands in x and y, and x merges again.
  const Expr r = sym_product({x, sqrt(x * y), sqrt(x * y)});
  EXPECT_EQ(text_of(r), "y*x**2");
  // Two factors, y and x**2, show that the x released by the merged power joined the x already
  // there. A single merging pass would leave x twice.
  EXPECT_EQ(r.args().size(), 2u);
}

// A merged power that comes out under another base (Abs(y)**2 is y**2) is
// merged with the factors of that base; expanding such a product twice gives
// the same tree, so equal expressions compare equal.
TEST(SymProduct, StaysCanonicalWhenAMergedPowerChangesBase) {
  // Take Abs(y)*Abs(y)/y: the first merge gives Abs(y)**2, which turns into y**2, and this must
  // still meet y**(-1) to end as y.
  expect_texts({
      {"y Abs(y)**2", y * pow(Abs(y), N(2)), "y**3"},
      {"Abs(y)**2 y", pow(Abs(y), N(2)) * y, "y**3"},
      {"sqrt(y**2)**2 y", pow(sqrt(pow(y, N(2))), N(2)) * y, "y**3"},
      {"y sqrt(y**2) sqrt(y**2)", sym_product({y, sqrt(pow(y, N(2))), sqrt(pow(y, N(2)))}), "y**3"},
      {"Abs(y) Abs(y) / y", sym_product({Abs(y), Abs(y), pow(y, N(-1))}), "y"},
      {"3 Abs(y)**2 y**-2 x", sym_product({N(3), pow(Abs(y), N(2)), pow(y, N(-2)), x}), "3*x"},
  });
  // Higher powers mix more factors of y and Abs(y), giving more chances for a merged power to
  // change base.
  for (long k = 3; k <= 8; ++k) {
    const Expr once = sym_expand(pow(y + Abs(y), N(k)));
    const Expr twice = sym_expand(once);
    EXPECT_EQ(text_of(once), text_of(twice)) << "k = " << k;
    // Texts can agree while trees differ, since the printer arranges terms itself, so the trees
    // are compared too.
    EXPECT_TRUE(sym_eq(once, twice)) << "k = " << k;
  }
  // The cube gives y**3 + 3*y**2*Abs(y) + 3*y*Abs(y)**2 + Abs(y)**3. With Abs(y)**2 = y**2 the
  // third term joins the first and the fourth joins the second, so both coefficients are 1 + 3 =
  // 4.
  EXPECT_EQ(text_of(sym_expand(pow(y + Abs(y), N(3)))), "4*y**3 + 4*y**2*Abs(y)");
  // The checker refuses a product built with two factors of one base.
  EXPECT_TRUE(sym_invariant_violation(Expr::make_mul({y, pow(y, N(2))})).has_value());
  // E and exp(x) look different but share the base E, so the checker has to treat exp as a power.
  EXPECT_TRUE(sym_invariant_violation(Expr::make_mul({E, exp(x)})).has_value());
}

// --- powers --------------------------------------------------------------------

TEST(SymPow, RulesInOrder) {
  // The order of the rules shows where they overlap: nan wins over a zero exponent, so nan**0 is
  // nan, while zoo**0 and 1**zoo are both 1. A square root of an even power of a symbol halves the
  // exponent and needs Abs only when the half is odd: x**6 gives Abs(x)**3, x**4 gives x**2. The
  // constant pi gets no such treatment, and 0**x stays because the sign of x is unknown.
  expect_texts({
      {"zoo**2", pow(zoo, N(2)), "zoo"},
      {"zoo**-1", pow(zoo, N(-1)), "0"},
      {"zoo**x", pow(zoo, x), "nan"},
      {"zoo**0", pow(zoo, N(0)), "1"},
      {"1**zoo", pow(N(1), zoo), "1"},
      {"nan**0", pow(nan, N(0)), "nan"},
      {"0**0", pow(N(0), N(0)), "1"},
      {"0**3", pow(N(0), N(3)), "0"},
      {"0**-1", pow(N(0), N(-1)), "zoo"},
      {"0**(1/2)", pow(N(0), R(1, 2)), "0"},
      {"0**(-1/2)", pow(N(0), R(-1, 2)), "zoo"},
      {"0**x", pow(N(0), x), "0**x"},
      {"2**10", pow(N(2), N(10)), "1024"},
      {"(2/3)**-2", pow(R(2, 3), N(-2)), "9/4"},
      {"2**x", pow(N(2), x), "2**x"},
      {"2**(1/2)", pow(N(2), R(1, 2)), "sqrt(2)"},
      {"E**x", pow(E, x), "exp(x)"},
      {"E**1", pow(E, N(1)), "E"},
      {"E**log(y)", pow(E, log(y)), "y"},
      {"exp(x)**2", pow(exp(x), N(2)), "exp(2*x)"},
      {"sqrt(x)**2", pow(sqrt(x), N(2)), "x"},
      {"(xy)**2", pow(x * y, N(2)), "x**2*y**2"},
      {"(x + 1)**2", pow(x + N(1), N(2)), "(x + 1)**2"},
      {"(x**2)**(1/2)", sqrt(pow(x, N(2))), "Abs(x)"},
      {"(x**4)**(1/2)", sqrt(pow(x, N(4))), "x**2"},
      {"(x**6)**(1/2)", sqrt(pow(x, N(6))), "Abs(x)**3"},
      {"(pi**2)**(1/2)", sqrt(pow(pi, N(2))), "sqrt(pi**2)"},
      {"Abs(x)**2", pow(Abs(x), N(2)), "x**2"},
      {"Abs(x)**-2", pow(Abs(x), N(-2)), "x**(-2)"},
      {"Abs(x)**3", pow(Abs(x), N(3)), "Abs(x)**3"},
      {"(-8)**(1/3)", pow(N(-8), R(1, 3)), "(-8)**(1/3)"},
  });
}

// Full powers are taken out of the radical: 12 = 2**2 * 3 gives 2*sqrt(3). For (9/8)**(3/2) the
// numerator is 27 and the denominator 8*sqrt(8) = 16*sqrt(2). Numerator and denominator are rooted
// separately, so 2**(-1/2) and (1/2)**(1/2) print differently although their values are equal.
TEST(SymPow, ExactRootsKeepTheirRadicalsUnsorted) {
  expect_texts({
      {"4**(1/2)", pow(N(4), R(1, 2)), "2"},
      {"8**(2/3)", pow(N(8), R(2, 3)), "4"},
      {"27**(2/3)", pow(N(27), R(2, 3)), "9"},
      {"12**(1/2)", pow(N(12), R(1, 2)), "2*sqrt(3)"},
      {"8**(1/2)", pow(N(8), R(1, 2)), "2*sqrt(2)"},
      {"2**(-1/2)", pow(N(2), R(-1, 2)), "sqrt(2)/2"},
      {"(1/2)**(1/2)", pow(R(1, 2), R(1, 2)), "1/sqrt(2)"},
      {"(3/2)**(1/2)", pow(R(3, 2), R(1, 2)), "sqrt(3)/sqrt(2)"},
      {"(8/27)**(1/3)", pow(R(8, 27), R(1, 3)), "2/3"},
      {"(9/8)**(3/2)", pow(R(9, 8), R(3, 2)), "27/(16*sqrt(2))"},
      {"72**(1/2)", pow(N(72), R(1, 2)), "6*sqrt(2)"},
  });
  // One value built two ways may differ: the root extraction's product is
  // not the sorted product of the same radicals.
  const Expr built = pow(R(3, 2), R(1, 2));
  const Expr sorted = sqrt(N(3)) * pow(N(2), R(-1, 2));
  // A nonzero comparison therefore means different trees, not different values, and callers must
  // not take it as proof of inequality.
  EXPECT_NE(sym_cmp(built, sorted), 0);
}

// Writes n as k**q * m: 72 with q = 2 is 6**2 * 2, and 64 with q = 3 is 4**3 * 1. When nothing can
// be taken out, k is 1 and m is n.
TEST(SymPow, IntPowerSplit) {
  struct Case {
    const char* n;
    // The degree of the root, so 2 extracts squares and 3 extracts cubes.
    unsigned long q;
    const char* k;
    const char* m;
  };
  const std::vector<Case> cases = {
      {"12", 2, "2", "3"},
      {"72", 2, "6", "2"},
      {"1", 2, "1", "1"},
      {"7", 3, "1", "7"},
      {"64", 3, "4", "1"},
      // 100003 is prime: its square is found by the exact root test.
      {"10000600009", 2, "100003", "1"},
      // p1**2 * p2 with both primes above 100000 keeps the square inside m.
      {"1000060000900019", 2, "1", "1000060000900019"},
  };
  for (const Case& c : cases) {
    auto [k, m] = int_power_split(mpz_class(c.n), c.q);
    EXPECT_EQ(k.get_str(), c.k) << c.n;
    EXPECT_EQ(m.get_str(), c.m) << c.n;
  }
}

// The size of the result decides, not the size of the exponent alone. The exponent 10**15 + 1 is
// odd, so for base -1 the answer is simply -1, while base 2 with nearly the same exponent is left
// as a power.
TEST(SymPow, PowersPastTheSizeBoundStayUnevaluated) {
  // 2**(10**15) would take 10**15 bits: kept as a power, at once.
  const Expr big = pow(N(2), Expr::num(mpq_class(mpz_class("1000000000000000"))));
  ASSERT_TRUE(big.is(SymKind::Pow));
  EXPECT_EQ(text_of(big), "2**1000000000000000");
  // (-1) to a huge power is still exact: it does not grow.
  EXPECT_EQ(text_of(pow(N(-1), Expr::num(mpq_class(mpz_class("1000000000000001"))))), "-1");
  // An exponent past 64 bits is declined by the exact power.
  EXPECT_TRUE(pow(N(3), Expr::num(mpq_class(mpz_class("100000000000000000000")))).is(SymKind::Pow));
}

// --- functions -----------------------------------------------------------------

TEST(SymFunc, SpecialValuesAndSymmetry) {
  // Odd functions such as sin and sinh move a minus sign outside and even ones such as cos and
  // cosh drop it; acos is neither, so acos(-x) stays. Abs removes the sign but keeps the
  // coefficient inside, giving Abs(3*x). Poles yield zoo, as in tan(pi/2) and log(0), whereas sin
  // and exp of zoo yield nan. An angle with no listed exact value, such as pi/5, stays
  // unevaluated.
  expect_texts({
      {"sin(0)", sin(N(0)), "0"},
      {"cos(0)", cos(N(0)), "1"},
      {"sin(pi/6)", sin(pi / N(6)), "1/2"},
      {"cos(pi/4)", cos(pi / N(4)), "sqrt(2)/2"},
      {"sin(2pi/3)", sin(N(2) * pi / N(3)), "sqrt(3)/2"},
      {"cos(pi/3)", cos(pi / N(3)), "1/2"},
      {"sin(-pi/2)", sin(-(pi / N(2))), "-1"},
      {"sin(pi)", sin(pi), "0"},
      {"cos(pi)", cos(pi), "-1"},
      {"tan(pi/4)", tan(pi / N(4)), "1"},
      {"tan(pi/2)", tan(pi / N(2)), "zoo"},
      {"cot(0)", F(FuncKind::Cot, N(0)), "zoo"},
      {"sec(pi/2)", F(FuncKind::Sec, pi / N(2)), "zoo"},
      {"csc(pi)", F(FuncKind::Csc, pi), "zoo"},
      {"sin(pi/5)", sin(pi / N(5)), "sin(pi/5)"},
      {"sin(7pi/6)", sin(N(7) * pi / N(6)), "-1/2"},
      {"asin(1)", F(FuncKind::Asin, N(1)), "pi/2"},
      {"asin(-1)", F(FuncKind::Asin, N(-1)), "-pi/2"},
      {"atan(-1)", F(FuncKind::Atan, N(-1)), "-pi/4"},
      {"acos(-1)", F(FuncKind::Acos, N(-1)), "pi"},
      {"acos(1)", F(FuncKind::Acos, N(1)), "0"},
      {"acos(0)", F(FuncKind::Acos, N(0)), "pi/2"},
      {"acos(-x)", F(FuncKind::Acos, -x), "acos(-x)"},
      {"exp(0)", exp(N(0)), "1"},
      {"exp(1)", exp(N(1)), "E"},
      {"log(1)", log(N(1)), "0"},
      {"log(0)", log(N(0)), "zoo"},
      {"log(E)", log(E), "1"},
      {"log(exp(x))", log(exp(x)), "x"},
      {"exp(log(x))", exp(log(x)), "x"},
      {"exp(zoo)", exp(zoo), "nan"},
      {"log(zoo)", log(zoo), "zoo"},
      {"Abs(zoo)", Abs(zoo), "zoo"},
      {"sin(zoo)", sin(zoo), "nan"},
      {"sin(nan)", sin(nan), "nan"},
      {"Abs(-1/2)", Abs(R(-1, 2)), "1/2"},
      {"Abs(-x)", Abs(-x), "Abs(x)"},
      {"Abs(-3x)", Abs(N(-3) * x), "Abs(3*x)"},
      {"Abs(x**-2)", Abs(pow(x, N(-2))), "x**(-2)"},
      {"Abs(Abs(x))", Abs(Abs(x)), "Abs(x)"},
      {"Abs(pi)", Abs(pi), "Abs(pi)"},
      {"cosh(-x)", F(FuncKind::Cosh, -x), "cosh(x)"},
      {"sinh(-x)", F(FuncKind::Sinh, -x), "-sinh(x)"},
      {"tanh(0)", F(FuncKind::Tanh, N(0)), "0"},
      {"sin(-x)", sin(-x), "-sin(x)"},
      {"cos(-x)", cos(-x), "cos(x)"},
      {"sin(2 - x)", sin(N(2) - x), "-sin(x - 2)"},
      {"sin(3y - 2x)", sin(N(3) * y - N(2) * x), "-sin(-3*y + 2*x)"},
      {"sin(2x - 3y)", sin(N(2) * x - N(3) * y), "sin(-3*y + 2*x)"},
  });
  // Of a sum and its negation that both look negative, the one that sorts
  // first stays the argument: both forms end at the same application.
  const Expr moved = sin(N(3) * y - N(2) * x);
  // In stored order 3*y - 2*x begins with -2*x and its negation with -3*y, so a rule that flipped
  // every negative-looking argument would flip back and forth between them.
  ASSERT_TRUE(moved.is(SymKind::Mul));
  // Index 1 is the function, since the factor -1 is stored first.
  EXPECT_TRUE(sym_eq(moved.args()[1], sin(N(2) * x - N(3) * y)));
}

// Both helpers read the same sign: extraction gives a value exactly where the expression looks
// negative in these rows.
TEST(SymFunc, LooksNegativeAndExtractMinus) {
  EXPECT_TRUE(sym_looks_negative(-x));
  EXPECT_TRUE(sym_looks_negative(N(2) - x));  // the first non-number term decides
  // The number is passed over even though it is stored first and is negative; x has coefficient 1.
  EXPECT_FALSE(sym_looks_negative(x - N(2)));
  EXPECT_FALSE(sym_looks_negative(pi));
  EXPECT_FALSE(sym_extract_minus(x).has_value());
  ASSERT_TRUE(sym_extract_minus(N(-3) * x).has_value());
  // The result is the negated expression, not the sign taken off.
  EXPECT_EQ(text_of(*sym_extract_minus(N(-3) * x)), "3*x");
}

// r counts multiples of pi, and whole turns of 2 are removed first: 13/2 is 6 + 1/2 and gives 1,
// 7/4 is 2 - 1/4 and gives -sqrt(2)/2. By symmetry 5/6 has the value of 1/6.
TEST(SymFunc, SinOfPiMultiple) {
  struct Case {
    mpq_class r;
    const char* text;  // nullptr: no exact value
  };
  const std::vector<Case> cases = {
      {0, "0"},     {mpq_class(1, 6), "1/2"},        {mpq_class(1, 4), "sqrt(2)/2"},
      {mpq_class(1, 3), "sqrt(3)/2"},                {mpq_class(1, 2), "1"},
      {mpq_class(5, 6), "1/2"},                      {mpq_class(-1, 6), "-1/2"},
      {mpq_class(7, 4), "-sqrt(2)/2"},               {mpq_class(13, 2), "1"},
      {mpq_class(1, 5), nullptr},                    {mpq_class(1, 12), nullptr},
  };
  for (const Case& c : cases) {
    std::optional<Expr> v = sin_of_pi_multiple(c.r);
    // The null text is tested before anything reads it, since comparing with it or printing it
    // would dereference a null pointer.
    if (!c.text) {
      EXPECT_FALSE(v.has_value()) << c.r.get_str();
      continue;
    }
    ASSERT_TRUE(v.has_value()) << c.r.get_str();
    EXPECT_EQ(text_of(*v), c.text) << c.r.get_str();
  }
}

// --- printing -------------------------------------------------------------------

TEST(SymPrint, TextOfEachForm) {
  // Terms go by falling degree, so 1/x with degree -1 follows the number in 2 + 1/x but comes last
  // after x as well. Negative powers in a product move below the fraction bar, as in x/y**2, while
  // a lone x**(-2) keeps its exponent. A denominator of several factors gets brackets, because
  // x/2*y would mean something else.
  expect_texts({
      {"3/4", R(3, 4), "3/4"},
      {"-1/2", R(-1, 2), "-1/2"},
      {"10**30", pow(N(10), N(30)), "1000000000000000000000000000000"},
      {"x + 1", x + N(1), "x + 1"},
      {"x - 1", x - N(1), "x - 1"},
      {"2 - x", N(2) - x, "-x + 2"},
      {"x + pi", x + pi, "x + pi"},
      {"pi + 1", pi + N(1), "pi + 1"},
      {"3x**2 + 2x + 1", N(3) * pow(x, N(2)) + N(2) * x + N(1), "3*x**2 + 2*x + 1"},
      {"x + 1/x", x + pow(x, N(-1)), "x + 1/x"},
      {"2 + 1/x", N(2) + pow(x, N(-1)), "2 + 1/x"},
      {"x + sqrt(x)", x + sqrt(x), "x + sqrt(x)"},
      {"x + sin(x)", x + sin(x), "x + sin(x)"},
      {"xy + x**2 + y**2", x * y + pow(x, N(2)) + pow(y, N(2)), "x*y + x**2 + y**2"},
      {"y - x", y - x, "y - x"},
      {"-x - y", -x - y, "-x - y"},
      {"2x", N(2) * x, "2*x"},
      {"-x", N(-1) * x, "-x"},
      {"x/2", R(1, 2) * x, "x/2"},
      {"-x/2", R(-1, 2) * x, "-x/2"},
      {"2x/3", R(2, 3) * x, "2*x/3"},
      {"-3x/2", R(-3, 2) * x, "-3*x/2"},
      {"2/x", N(2) * pow(x, N(-1)), "2/x"},
      {"-1/x", N(-1) * pow(x, N(-1)), "-1/x"},
      {"x/(2y)", R(1, 2) * x * pow(y, N(-1)), "x/(2*y)"},
      {"1/(2x)", R(1, 2) * pow(x, N(-1)), "1/(2*x)"},
      {"x/y**2", x * pow(y, N(-2)), "x/y**2"},
      {"x/(x + 1)", x * pow(x + N(1), N(-1)), "x/(x + 1)"},
      {"x/(y(x + 1))", x * pow(y, N(-1)) * pow(x + N(1), N(-1)), "x/(y*(x + 1))"},
      {"y x**2", y * pow(x, N(2)), "y*x**2"},
      {"pi x", pi * x, "pi*x"},
      {"y (x + 1)", y * (x + N(1)), "y*(x + 1)"},
      {"sin(x) exp(x)", sin(x) * exp(x), "sin(x)*exp(x)"},
      {"sqrt(x + 1)", sqrt(x + N(1)), "sqrt(x + 1)"},
      {"1/x", pow(x, N(-1)), "1/x"},
      {"1/(x + 1)", pow(x + N(1), N(-1)), "1/(x + 1)"},
      {"1/sqrt(x)", pow(x, R(-1, 2)), "1/sqrt(x)"},
      {"x**-2", pow(x, N(-2)), "x**(-2)"},
      {"(2x)**(1/3)", pow(N(2) * x, R(1, 3)), "(2*x)**(1/3)"},
      {"(1/2)**x", pow(R(1, 2), x), "(1/2)**x"},
      {"x**(y + 1)", pow(x, y + N(1)), "x**(y + 1)"},
      {"x**pi", pow(x, pi), "x**pi"},
      {"x**(2y)", pow(x, N(2) * y), "x**(2*y)"},
      {"(x**y)**(1/2)", sqrt(pow(x, y)), "sqrt(x**y)"},
      {"pi/2", pi / N(2), "pi/2"},
      {"-pi/4", R(-1, 4) * pi, "-pi/4"},
      {"E", exp(N(1)), "E"},
      {"1/(x y)", pow(x, N(-1)) * pow(y, N(-1)), "1/(x*y)"},
  });
}

// The degree adds the numeric exponents of symbols, so 3*x**2*y has 2 + 1 = 3. A power of a sum or
// one with a symbolic exponent counts as 0.
TEST(SymPrint, DegreeOrdersTermsOnly) {
  EXPECT_EQ(print_degree(N(3) * pow(x, N(2)) * y), 3);
  EXPECT_EQ(print_degree(pow(x, R(1, 2))), mpq_class(1, 2));
  EXPECT_EQ(print_degree(pow(x + N(1), N(2))), 0);
  EXPECT_EQ(print_degree(pow(x, y)), 0);
  EXPECT_TRUE(print_term_before(x, N(1)));
  EXPECT_TRUE(print_term_before(pi, N(1)));  // equal degree: the number last
  EXPECT_FALSE(print_term_before(N(1), pi));
  EXPECT_FALSE(print_term_before(x * y, pow(x, N(2))));
  // With the line above, this shows a tie: neither term precedes the other, so the stored order
  // decides and x*y is printed before x**2.
  EXPECT_FALSE(print_term_before(pow(x, N(2)), x * y));
}

}}  // namespace
}  // namespace qd
