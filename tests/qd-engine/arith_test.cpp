// The arithmetic operators: each ladder row, the int/big-int boundary, the
// sequence cases, division and floor division, negation, and the per-thread
// step counter with its budget.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <thread>
#include <variant>

#include "runtime/py_ops.h"
#include "runtime/pyfrac.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// The range is lopsided: the magnitude of kMin is 2**63, one more than kMax. Negating kMin,
// multiplying it by -1 or floor-dividing it by -1 therefore leaves int64_t, and the tests expect
// the big int 2**63 there.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// same_value compares sets item by item in stored order, so an expected set built here must list
// its items in the order the operator yields them.
PyValue Set(PyValues items) { return PyValue::adopt(PyTag::Set, new PySetObj(std::move(items))); }

// Text for failure messages. The leading kind name matters: an int 4 prints as "int 4" and a float
// 4.0 as "float 4", so a result of the right value but the wrong tag can be told apart. Seventeen
// significant digits are enough to tell any two different finite doubles apart.
std::string describe(const PyValue& v) {
  // One double takes at most 24 characters under %.17g (sign, 17 digits, point, four- or
  // five-character exponent). The complex form adds 11 more around two of them, so at most 59
  // characters and the terminator fit in 64 bytes.
  char buf[64];
  auto items = [](const char* open, const PyValues& xs, const char* close) {
    std::string out = open;
    // The separator goes before each item but the first, so an empty list prints as "[]" and a
    // one-item tuple as "(int 1)", without a trailing comma. Nested containers come out through
    // the recursive call.
    for (size_t i = 0; i < xs.size(); ++i) out += (i ? ", " : "") + describe(xs[i]);
    return out + close;
  };
  switch (v.tag()) {
    case PyTag::None: return "None";
    case PyTag::Bool: return v.as_bool() ? "True" : "False";
    case PyTag::Int: return "int " + std::to_string(v.as_int());
    case PyTag::BigInt: return "bigint " + v.bigint().get_str();
    case PyTag::Float: std::snprintf(buf, sizeof buf, "float %.17g", v.as_float()); return buf;
    case PyTag::Complex:
      std::snprintf(buf, sizeof buf, "complex(%.17g, %.17g)", v.re(), v.im());
      return buf;
    case PyTag::Fraction: return "Fraction " + v.fraction().get_str();
    case PyTag::Str: return "str '" + v.str() + "'";
    case PyTag::List: return items("[", v.list().items, "]");
    case PyTag::Tuple: return items("(", v.tuple().items, ")");
    case PyTag::Set: return items("{", v.set().items, "}");
    // Other kinds show their type name only. same_value has no comparison for them either and
    // reports them as different.
    default: return "<" + std::string(py_type_name(v.tag())) + ">";
  }
}

// NaN is unequal to itself under ==, so it is handled first, and any NaN matches any other
// whatever its sign or payload. The signbit test then separates 0.0 from -0.0, which == calls
// equal; the division and negation tables depend on that.
bool same_double(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  return x == y && std::signbit(x) == std::signbit(y);
}

// Same tag and same value, bit for bit for doubles (the sign of a zero counts).
bool same_value(const PyValue& x, const PyValue& y) {
  // Comparing tags first gives the tables their strictness: int 1 matches neither True nor 1.0,
  // and a small value left in big-int form does not match the plain int. The accessors below also
  // rely on both sides having the same kind.
  if (x.tag() != y.tag()) return false;
  auto same_items = [](const PyValues& a, const PyValues& b) {
    // The lengths must agree before the loop, since it indexes b with positions taken from a.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!same_value(a[i], b[i])) return false;
    }
    return true;
  };
  switch (x.tag()) {
    case PyTag::None: return true;
    // Bool shares the int comparison. The tags are already known to be equal, so True is compared
    // only with another bool here.
    case PyTag::Bool:
    case PyTag::Int: return x.as_int() == y.as_int();
    case PyTag::BigInt: return x.bigint() == y.bigint();
    case PyTag::Float: return same_double(x.as_float(), y.as_float());
    case PyTag::Complex: return same_double(x.re(), y.re()) && same_double(x.im(), y.im());
    case PyTag::Fraction: return x.fraction() == y.fraction();
    case PyTag::Str: return x.str() == y.str();
    case PyTag::List: return same_items(x.list().items, y.list().items);
    case PyTag::Tuple: return same_items(x.tuple().items, y.tuple().items);
    case PyTag::Set: return same_items(x.set().items, y.set().items);
    // An unlisted kind is unequal even to itself, so a case expecting one fails visibly instead of
    // passing unchecked.
    default: return false;
  }
}

using Binary = PyResult<PyValue> (*)(const PyValue&, const PyValue&);
using Expected = std::variant<PyValue, PyError>;

// The operator's spelling becomes part of the expected error. Negation passes "unary -", which
// keeps its error text distinct from the "-" of subtraction.
PyError TypeErr(const char* op) { return py_type_error_new(std::string("unsupported operand for ") + op); }
const PyError kZeroDiv = py_zero_division();
// Expected where a big int, or the quotient of two ints, is too large for a double. Overflow in
// float arithmetic itself is not an error: 1e308 * 10.0 gives inf.
const PyError kOverflow = py_overflow();
// Despite its wording, the tables expect this error only for products that pass a bound of
// 4,194,304 bits. Smaller results beyond 64 bits simply become big ints.
const PyError kTooBig = py_unsupported("an integer beyond 64 bits");

// One row of a table. The operator is a plain function pointer, so one table can mix operators,
// and the wanted outcome is either a value or an error.
struct BinaryCase {
  const char* what;
  Binary op;
  PyValue a, b;
  Expected want;
};

// Compares one result with a wanted value or a wanted error. The ASSERT macros return from this
// function only, so a failing row does not keep the caller from going on to the next one.
void check(const char* what, const PyResult<PyValue>& got, const Expected& want) {
  SCOPED_TRACE(what);
  if (const PyValue* v = std::get_if<PyValue>(&want)) {
    // The streamed text is evaluated only when the assertion fails, so got.error() is read only if
    // there is an error. Likewise *got in the other branch is read only if there is a value. Past
    // this line got is known to hold a value.
    ASSERT_TRUE(got.ok()) << "error " << py_error_debug(got.error());
    EXPECT_TRUE(same_value(*got, *v)) << "got " << describe(*got) << ", want " << describe(*v);
  } else {
    const PyError& e = std::get<PyError>(want);
    ASSERT_FALSE(got.ok()) << "got " << describe(*got);
    EXPECT_EQ(got.error(), e) << py_error_debug(got.error());
  }
}

// The row's label goes along as the trace text, since a failure is reported at a line inside
// check, which is the same for every row.
void run_cases(const std::vector<BinaryCase>& cases) {
  for (const BinaryCase& c : cases) check(c.what, c.op(c.a, c.b), c.want);
}

// A result must be a plain int whenever it fits in 64 bits and a big int otherwise, whichever
// kinds went in. For example, 2**64 - 18446744073709551611 has two big operands but gives the
// plain int 5, while kMax + 1 has two plain operands and gives the big int 2**63.
TEST(ArithLadder, IntegersCrossTheSixtyFourBitBoundaryBothWays) {
  run_cases({
      {"2**62 * 4", py_mul, Pow2(62), I(4), Pow2(64)},
      {"-2**63 * 1 stays int", py_mul, I(kMin), I(1), I(kMin)},
      {"min * -1", py_mul, I(kMin), I(-1), Pow2(63)},
      {"max + 1", py_add, I(kMax), I(1), Pow2(63)},
      {"min - 1", py_sub, I(kMin), I(1), Big("-9223372036854775809")},
      {"2**63 - 1 back to int", py_sub, Pow2(63), I(1), I(kMax)},
      {"big - big lands in int", py_sub, Pow2(64), Big("18446744073709551611"), I(5)},
      {"big + negative int", py_add, Pow2(63), I(-1), I(kMax)},
      {"-(2**63) from big sum", py_add, Big("-9223372036854775809"), I(1), I(kMin)},
      {"big * big", py_mul, Pow2(64), Pow2(64), Pow2(128)},
      {"big * bool", py_mul, Pow2(64), B(true), Pow2(64)},
      {"big * 0 is int 0", py_mul, Pow2(100), I(0), I(0)},
  });
}

// The power 2**n has n + 1 bits, so 2**4194302 * 2 = 2**4194303 just fits the bound. Squaring
// 2**4000000 would need 8,000,001 bits.
TEST(ArithLadder, BigIntegerProductsAreBounded) {
  // 2**4194303 has 4,194,304 bits; doubling it passes the bound by one bit.
  run_cases({
      {"at the bound", py_mul, Pow2(4194302), I(2), Pow2(4194303)},
      {"one bit past", py_mul, Pow2(4194303), I(2), kTooBig},
      {"far past, refused before multiplying", py_mul, Pow2(4000000), Pow2(4000000), kTooBig},
  });
  // Sums are not bounded: one bit more is fine.
  PyResult<PyValue> sum = py_add(Pow2(4194303), Pow2(4194303));
  // The sum is 2**4194304, with 4,194,305 bits: the very value that the multiplication above
  // refuses. A bound shared between the two operators would break this.
  ASSERT_TRUE(sum.ok());
  EXPECT_TRUE(same_value(*sum, Pow2(4194304)));
}

// In arithmetic with numbers True is 1 and False is 0, and two bools give an int. As a repeat
// count a bool is refused, although the int 1 in its place is accepted. This departs from Python,
// where "ab" * True is "ab".
TEST(ArithLadder, BoolsCountAsIntsButDoNotRepeat) {
  run_cases({
      {"True + True", py_add, B(true), B(true), I(2)},
      {"True - False", py_sub, B(true), B(false), I(1)},
      {"True * 3.5", py_mul, B(true), F(3.5), F(3.5)},
      {"False * big", py_mul, B(false), Pow2(70), I(0)},
      {"str * True", py_mul, S("ab"), B(true), TypeErr("*")},
      {"True * list", py_mul, B(true), L({I(1)}), TypeErr("*")},
  });
}

// The wider operand decides the kind of the result: complex before float, float before Fraction,
// Fraction before the ints. A result does not fall back to a narrower kind, so Fraction 1/2 * 2
// stays the Fraction 1 and 1 + 0j stays complex.
TEST(ArithLadder, ComplexFractionAndFloatRows) {
  // Conversion failures depend on the row. 2**1024 is just past the largest double, so adding a
  // float to it overflows, but a complex operand with a huge int gives a type error instead. In
  // "big int + float" the 1.5 vanishes because doubles near 2**64 lie 4096 apart. The Fraction row
  // is (1 - 2**65) / 2, kept exact.
  run_cases({
      {"complex product", py_mul, C(1, 2), C(3, 4), C(-5, 10)},
      {"int + complex stays complex", py_add, I(1), C(0, 0), C(1, 0)},
      {"Fraction - complex", py_sub, Q("1", "2"), C(0, 1), C(0.5, -1)},
      {"complex * str", py_mul, C(1, 1), S("x"), TypeErr("*")},
      {"complex + huge big int drops the conversion error", py_add, C(1, 1),
       Pow2(2000), TypeErr("+")},
      {"Fraction * int stays a Fraction", py_mul, Q("1", "2"), I(2), Q("1", "1")},
      {"Fraction + Fraction", py_add, Q("1", "2"), Q("1", "3"), Q("5", "6")},
      {"Fraction - big int", py_sub, Q("1", "2"), Pow2(64), Q("-36893488147419103231", "2")},
      {"Fraction + float", py_add, Q("1", "2"), F(0.25), F(0.75)},
      {"float * Fraction", py_mul, F(3.0), Q("1", "3"), F(1.0)},
      {"int * float", py_mul, I(3), F(0.5), F(1.5)},
      {"big int + float", py_add, Pow2(64), F(1.5), F(18446744073709551616.0)},
      {"big int beyond double + float", py_add, Pow2(1024), F(1.0), kOverflow},
      {"float + big int beyond double", py_add, F(1.0), Pow2(1024), kOverflow},
      {"float overflow is IEEE inf", py_mul, F(1e308), F(10.0), F(kInf)},
      {"inf - inf", py_sub, F(kInf), F(kInf), F(kNaN)},
      {"None + 1", py_add, PyValue::none(), I(1), TypeErr("+")},
      {"str - str", py_sub, S("a"), S("a"), TypeErr("-")},
  });
}

// Repetition takes a str or a list with a plain int on either side, and a negative count acts as
// zero. Tuples can be joined but not repeated, and joining needs two operands of the same kind. A
// big-int count is a type error, not a memory error.
TEST(ArithSequences, RepetitionAndConcatenation) {
  PyValue one = I(1);
  run_cases({
      {"str * 3", py_mul, S("ab"), I(3), S("ababab")},
      {"str * 1", py_mul, S("abc"), I(1), S("abc")},
      {"str * 5, past a power of two", py_mul, S("xy"), I(5), S("xyxyxyxyxy")},
      {"3 * str", py_mul, I(3), S("ab"), S("ababab")},
      {"str * -1", py_mul, S("ab"), I(-1), S("")},
      {"list * 0", py_mul, L({I(1), I(2)}), I(0), L({})},
      {"2 * list", py_mul, I(2), L({I(0)}), L({I(0), I(0)})},
      {"list * 2 keeps order", py_mul, L({I(1), S("x")}), I(2), L({I(1), S("x"), I(1), S("x")})},
      {"tuple * 2 is not repetition", py_mul, T({I(1)}), I(2), TypeErr("*")},
      {"str * big int", py_mul, S("a"), Pow2(70), TypeErr("*")},
      {"str + str", py_add, S("ab"), S("cé"), S("abcé")},
      {"list + list", py_add, L({I(1)}), L({I(2), I(3)}), L({I(1), I(2), I(3)})},
      {"tuple + tuple", py_add, T({I(1)}), T({I(2)}), T({I(1), I(2)})},
      {"list + tuple", py_add, L({I(1)}), T({I(2)}), TypeErr("+")},
      {"str + int", py_add, S("a"), I(1), TypeErr("+")},
      {"list * list", py_mul, L({}), L({}), TypeErr("*")},
  });
}

TEST(ArithSequences, RepetitionSharesItemsAndLeavesOperandsAlone) {
  // The inner list is held in a variable so that its identity can be checked later; comparing
  // values alone could not tell sharing from copying.
  PyValue inner = L({I(1)});
  PyValue outer = L({inner});
  PyResult<PyValue> r = py_mul(outer, I(3));
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->list().items.size(), 3u);
  // Repetition copies references, not the objects behind them: the last of the three entries is
  // still the same inner list.
  EXPECT_TRUE(r->list().items[2].same_object(inner));
  // The result must be a new list. Extending the left operand in place would give the right value
  // here but would also change outer, which the size check on the next line catches.
  EXPECT_FALSE(r->same_object(outer));
  EXPECT_EQ(outer.list().items.size(), 1u);

  PyValue a = L({I(1)});
  // With the same object on both sides, an append in place would grow a itself from one item to
  // two while it is also being read.
  PyResult<PyValue> cat = py_add(a, a);
  ASSERT_TRUE(cat.ok());
  EXPECT_EQ(cat->list().items.size(), 2u);
  EXPECT_EQ(a.list().items.size(), 1u);
}

// Both operand orders are tried, since the count may stand on either side. The size has to be
// judged before memory is filled, and the failure must come back as an ordinary error result.
TEST(ArithSequences, HugeRepetitionIsAnErrorNotACrash) {
  for (const auto& [what, seq] : std::vector<std::pair<const char*, PyValue>>{
           {"str", S("a")}, {"list", L({I(0)})}}) {
    // A failed ASSERT in this loop leaves the whole test, so a failure for the text also skips the
    // list. The trace label tells which of the two it was.
    SCOPED_TRACE(what);
    PyResult<PyValue> r = py_mul(seq, I(1000000000000000));  // 10**15
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), py_out_of_memory());
    PyResult<PyValue> l = py_mul(I(kMax), seq);
    ASSERT_FALSE(l.ok());
    EXPECT_EQ(l.error(), py_out_of_memory());
  }
  // An empty text repeats to an empty text whatever the count.
  PyResult<PyValue> empty = py_mul(S(""), I(kMax));
  // Zero bytes times any count is still zero bytes, so a limit placed on the count rather than on
  // the resulting size would wrongly refuse this.
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->str(), "");
}

// Subtraction accepts lists and sets in any mix and yields a set; a tuple on either side is a type
// error. Items match by numeric value across kinds, so 1 and 2.0 are removed by 1.0 and 2.
// Survivors keep the place of their first occurrence: 3, 1, 3, 2 becomes 3, 1, 2.
TEST(ArithSequences, SetDifference) {
  run_cases({
      {"list - list", py_sub, L({I(1), I(2), I(2), I(3)}), L({I(2)}), Set({I(1), I(3)})},
      {"duplicates collapse", py_sub, L({I(1), I(1)}), L({}), Set({I(1)})},
      {"equal across kinds", py_sub, L({I(1), F(2.0), S("a")}), Set({F(1.0), I(2)}),
       Set({S("a")})},
      {"first of an equal group kept", py_sub, Set({I(3)}), L({}), Set({I(3)})},
      {"order of the left kept", py_sub, L({I(3), I(1), I(3), I(2)}), L({I(9)}),
       Set({I(3), I(1), I(2)})},
      {"tuple - list", py_sub, T({I(1), I(2)}), L({I(1)}), TypeErr("-")},
      {"list - tuple", py_sub, L({I(1)}), T({I(1)}), TypeErr("-")},
  });
  // The same list serves as both operands, so every item finds itself on the right. The result is
  // an empty set, not an empty list.
  PyValue self = L({I(1), I(2)});
  check("a list minus itself", py_sub(self, self), Set({}));
}

// Two ints give a float even when the division is exact, while a Fraction with an int or Fraction
// stays a Fraction. The order of checks shows in the errors: unsupported kinds come first, so "a"
// / 0 is a type error, and then the zero divisor, so 2**1100 / 0.0 is a zero division although
// 2**1100 fits no double.
TEST(ArithDivision, TrueDivision) {
  // Int quotients are rounded once, from the exact value. 10**400 / 10**399 gives 10.0 although
  // neither operand fits a double, while 10**400 / 3.0 must first convert its left side and
  // overflows. Rounding 2**53 + 1 before dividing by 3 would give 3002399751580330.5 instead of
  // 3002399751580331. The complex row is (1+2j)(3-4j) / 25 = (11+2j) / 25.
  run_cases({
      {"1 / 2", py_truediv, I(1), I(2), F(0.5)},
      {"4 / 2 is a float", py_truediv, I(4), I(2), F(2.0)},
      {"True / 2", py_truediv, B(true), I(2), F(0.5)},
      {"1 / 0", py_truediv, I(1), I(0), kZeroDiv},
      {"1 / False", py_truediv, I(1), B(false), kZeroDiv},
      {"1.0 / -0.0", py_truediv, F(1.0), F(-0.0), kZeroDiv},
      {"nan / 0.0", py_truediv, F(kNaN), F(0.0), kZeroDiv},
      {"str / 0 is a type error", py_truediv, S("a"), I(0), TypeErr("/")},
      {"big beyond double / 0.0: divisor first", py_truediv, Pow2(1100), F(0.0), kZeroDiv},
      {"(1+1j) / 0", py_truediv, C(1, 1), I(0), kZeroDiv},
      {"complex / complex", py_truediv, C(1, 2), C(3, 4), C(0.44, 0.08)},
      {"complex with large imaginary divisor", py_truediv, C(1, 0), C(0, 2), C(0, -0.5)},
      {"complex / nan", py_truediv, C(1, 1), C(kNaN, 0), C(kNaN, kNaN)},
      {"Fraction / 0", py_truediv, Q("1", "3"), I(0), kZeroDiv},
      {"Fraction / 0.0", py_truediv, Q("1", "3"), F(0.0), kZeroDiv},
      {"Fraction / Fraction", py_truediv, Q("1", "2"), Q("1", "4"), Q("2", "1")},
      {"int / Fraction", py_truediv, I(1), Q("-2", "3"), Q("-3", "2")},
      {"10**400 / 1", py_truediv, Big(TenPow(400)), I(1), kOverflow},
      {"10**400 / 10**399", py_truediv, Big(TenPow(400)),
       Big(TenPow(399)), F(10.0)},
      {"10**400 / 3.0", py_truediv, Big(TenPow(400)), F(3.0), kOverflow},
      {"big / 0", py_truediv, Pow2(64), I(0), kZeroDiv},
      {"0 / -10**30 keeps the sign", py_truediv, I(0), Big("-1000000000000000000000000000000"),
       F(-0.0)},
      {"big quotient rounds once", py_truediv, Big("10000000000000000000000000000000000000007"),
       Big("300000000000000000000"), F(3.333333333333333e+19)},
      {"(2**200+1) / 2**147", py_truediv,
       py_int_from_bigint((mpz_class(1) << 200) + 1), Pow2(147), F(9007199254740992.0)},
      {"tiny big quotient underflows to signed zero", py_truediv, I(-1), Pow2(1200), F(-0.0)},
      {"list / 2", py_truediv, L({}), I(2), TypeErr("/")},
      // Two ints: the exact quotient rounded once. 2**53 + 1 is no double,
      // and rounding it first (to 2**53) moves the quotient's last digits.
      {"(2**53 + 1) / 1 rounds once", py_truediv, I(9007199254740993), I(1),
       F(9007199254740992.0)},
      {"(2**53 + 1) / 3 = 3002399751580331 exactly", py_truediv, I(9007199254740993), I(3),
       F(3002399751580331.0)},
      {"-(2**53 + 1) / 3", py_truediv, I(-9007199254740993), I(3), F(-3002399751580331.0)},
      // 1 - 2/(2**53 + 1) lies just above 1 - 2**-52: not 1 - 2**-53.
      {"(2**53 - 1) / (2**53 + 1)", py_truediv, I(9007199254740991), I(9007199254740993),
       F(0.9999999999999998)},
      // Just below 2**-53, where 1 / 2.0**53 is 2**-53 itself.
      {"True / (2**53 + 1)", py_truediv, B(true), I(9007199254740993), F(1.1102230246251564e-16)},
      {"2**53 / -2**53 within the exact range", py_truediv, I(9007199254740992),
       I(-9007199254740992), F(-1.0)},
      {"0 / -(2**53 + 1) keeps the sign", py_truediv, I(0), I(-9007199254740993), F(-0.0)},
      {"min / -1 beyond 64 bits", py_truediv, I(kMin), I(-1), F(9223372036854775808.0)},
  });
}

// Quotients round towards minus infinity, unlike C++ integer division: 7 // -2 is -3.5 and gives
// -4, where truncation would give -3. An exact quotient such as -8 // 2 must not be lowered by
// one.
TEST(ArithDivision, FloorDivision) {
  // The kind of the result follows the operands: Fraction // int gives an int, and any float
  // operand gives a float. A zero float quotient keeps its sign, so 0.0 // -5.0 is -0.0. For
  // -10**30 // 7 the remainder is not zero, so the last digit moves from 7 to 8.
  run_cases({
      {"7 // -2", py_floordiv, I(7), I(-2), I(-4)},
      {"-7 // 2", py_floordiv, I(-7), I(2), I(-4)},
      {"-8 // 2 exact", py_floordiv, I(-8), I(2), I(-4)},
      {"True // True", py_floordiv, B(true), B(true), I(1)},
      {"7 // 0", py_floordiv, I(7), I(0), kZeroDiv},
      {"min // -1", py_floordiv, I(kMin), I(-1), Pow2(63)},
      {"10**30 // 7", py_floordiv, Big("1000000000000000000000000000000"), I(7),
       Big("142857142857142857142857142857")},
      {"-10**30 // 7", py_floordiv, Big("-1000000000000000000000000000000"), I(7),
       Big("-142857142857142857142857142858")},
      {"2**64 // 2**62 is an int", py_floordiv, Pow2(64), Pow2(62), I(4)},
      {"big // 0", py_floordiv, Pow2(64), I(0), kZeroDiv},
      {"Fraction(7, 2) // 1", py_floordiv, Q("7", "2"), I(1), I(3)},
      {"Fraction(-7, 2) // 1", py_floordiv, Q("-7", "2"), I(1), I(-4)},
      {"Fraction // 0", py_floordiv, Q("1", "2"), I(0), kZeroDiv},
      {"Fraction // float", py_floordiv, Q("7", "2"), F(0.5), F(7.0)},
      {"7.0 // -2.0", py_floordiv, F(7.0), F(-2.0), F(-4.0)},
      {"-0.0 // 5.0", py_floordiv, F(-0.0), F(5.0), F(-0.0)},
      {"0.0 // -5.0", py_floordiv, F(0.0), F(-5.0), F(-0.0)},
      {"1.0 // 0.0", py_floordiv, F(1.0), F(0.0), kZeroDiv},
      {"5 // 2.0", py_floordiv, I(5), F(2.0), F(2.0)},
      {"-1.0 // 3.0", py_floordiv, F(-1.0), F(3.0), F(-1.0)},
      {"inf // 1.0", py_floordiv, F(kInf), F(1.0), F(kNaN)},
      {"big beyond double // 1.0", py_floordiv, Pow2(1100), F(1.0), kOverflow},
      {"complex // 1", py_floordiv, C(1, 1), I(1), TypeErr("//")},
      {"str // 1", py_floordiv, S("a"), I(1), TypeErr("//")},
  });
}

// Negation follows the same 64-bit rule as the binary operators, in both directions: -kMin becomes
// a big int and -(2**63) comes back as the plain int kMin. Bools turn into ints, so -False is int
// 0, while floats and both parts of a complex flip even the sign of a zero.
TEST(ArithNeg, EveryNumericKind) {
  struct Case {
    const char* what;
    PyValue a;
    Expected want;
  };
  const std::vector<Case> cases = {
      {"-True", B(true), I(-1)},
      {"-False", B(false), I(0)},
      {"-5", I(5), I(-5)},
      {"-(min)", I(kMin), Pow2(63)},
      {"-(2**63)", Pow2(63), I(kMin)},
      {"-(2**64)", Pow2(64), Big("-18446744073709551616")},
      {"-0.0", F(-0.0), F(0.0)},
      {"-(0.0)", F(0.0), F(-0.0)},
      {"-nan", F(kNaN), F(kNaN)},
      {"-complex", C(1, -0.0), C(-1, 0.0)},
      {"-Fraction", Q("1", "2"), Q("-1", "2")},
      {"-str", S("x"), TypeErr("unary -")},
      {"-None", PyValue::none(), TypeErr("unary -")},
  };
  for (const Case& c : cases) check(c.what, py_neg(c.a), c.want);
}

TEST(ArithHelpers, ExactSubtractionAndFloatFloorDivision) {
  EXPECT_TRUE(same_value(py_int_sub_exact(kMax, -1), Pow2(63)));
  EXPECT_TRUE(same_value(py_int_sub_exact(kMin, 1), Big("-9223372036854775809")));
  // The result fits although negating kMin on its own would not: -1 - kMin is 2**63 - 1, which is
  // kMax. Computing it as -1 + (-kMin) in 64 bits would overflow on the way.
  EXPECT_TRUE(same_value(py_int_sub_exact(-1, kMin), I(kMax)));

  struct Case {
    double x, y, want;
  };
  // The last row is the subtle one: -1.0 / inf is -0.0 in IEEE arithmetic, but the exact quotient
  // lies just below zero, so its floor is -1.0. A quotient past the double range, 1e308 / 1e-308,
  // gives inf and not an error.
  for (const Case& c : std::vector<Case>{{7.5, 2.0, 3.0},
                                         {-7.5, 2.0, -4.0},
                                         {7.5, -2.0, -4.0},
                                         {1e308, 1e-308, kInf},
                                         {0.0, 3.0, 0.0},
                                         {-0.0, 3.0, -0.0},
                                         {kNaN, 1.0, kNaN},
                                         {1.0, kInf, 0.0},
                                         {-1.0, kInf, -1.0}}) {
    PyResult<double> r = py_float_floordiv(c.x, c.y);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(same_double(*r, c.want)) << c.x << " // " << c.y << " gave " << *r;
  }
  // Negative zero is a zero divisor as well, so the result is an error and not -inf.
  PyResult<double> z = py_float_floordiv(1.0, -0.0);
  ASSERT_FALSE(z.ok());
  EXPECT_EQ(z.error(), kZeroDiv);
}

// The step cells are per thread and absolute; every test restores the budget
// so the counter can go on growing.
class StepBudget : public ::testing::Test {
 protected:
  // GoogleTest runs this even after a failed ASSERT, so a test that leaves the budget at 0 cannot
  // make later tests on the same thread fail. The counter is left alone, and UINT64_MAX amounts to
  // no limit.
  void TearDown() override {
    py_step_budget_cell() = UINT64_MAX;
    py_step_exhausted_cell() = false;
  }
  // Measures a difference because the counter keeps its value from earlier tests. Whatever f does
  // is included, so operands built inside a lambda must cost no steps themselves.
  static uint64_t steps_of(const std::function<void()>& f) {
    const uint64_t before = py_step_counter_cell();
    f();
    return py_step_counter_cell() - before;
  }
};

// Calls that fail are counted like those that succeed, for a type error as for a zero divisor.
// Floor division, power and negation count nothing, which the budget test below makes use of.
TEST_F(StepBudget, WhichOperationsCount) {
  struct Case {
    const char* what;
    std::function<void()> run;
    uint64_t steps;
  };
  // The lambdas capture these by reference, so they must outlive the table.
  const PyValue one = I(1), half = F(0.5), third = Q("1", "3");
  const std::vector<Case> cases = {
      {"int + int", [&] { (void)py_add(one, one); }, 1},
      {"float - float", [&] { (void)py_sub(half, half); }, 1},
      {"int * float", [&] { (void)py_mul(one, half); }, 1},
      {"int / int", [&] { (void)py_truediv(one, one); }, 1},
      {"big + int", [&] { (void)py_add(Pow2(70), one); }, 1},
      {"a failing +", [&] { (void)py_add(S("a"), one); }, 1},
      {"a division by zero", [&] { (void)py_truediv(one, I(0)); }, 1},
      {"Fraction + float counts two", [&] { (void)py_add(third, half); }, 2},
      {"float / Fraction counts two", [&] { (void)py_truediv(half, third); }, 2},
      {"Fraction + int counts one", [&] { (void)py_add(third, one); }, 1},
      {"<", [&] { (void)py_lt(one, half); }, 1},
      {"<=", [&] { (void)py_le(one, half); }, 1},
      {"//", [&] { (void)py_floordiv(one, one); }, 0},
      {"** ", [&] { (void)py_pow(one, one); }, 0},
      {"unary -", [&] { (void)py_neg(one); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(steps_of(c.run), c.steps) << c.what;
}

TEST_F(StepBudget, CounterIsAbsoluteAndNeverReset) {
  const uint64_t start = py_step_counter_cell();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(py_add(I(i), I(1)).ok());
  EXPECT_EQ(py_step_counter_cell(), start + 5);
  // Lowering the budget below the counter does not reset anything.
  py_step_budget_cell() = 0;
  EXPECT_FALSE(py_add(I(1), I(1)).ok());
  // The refused call has still moved the counter by one: five additions that worked and one that
  // did not make six.
  EXPECT_EQ(py_step_counter_cell(), start + 6);
}

TEST_F(StepBudget, BudgetIsAnAbsoluteCounterValue) {
  // Exactly three counted steps are left. The multiplication, addition and subtraction below use
  // them up, and the floor division between them takes none. A step is refused once the counter
  // has gone past the budget, not when it reaches it.
  py_step_budget_cell() = py_step_counter_cell() + 3;
  EXPECT_TRUE(py_mul(F(2.0), F(3.0)).ok());
  EXPECT_TRUE(py_add(I(2), I(3)).ok());
  EXPECT_TRUE(py_floordiv(I(2), I(3)).ok());  // not counted
  EXPECT_TRUE(py_sub(I(2), I(3)).ok());
  EXPECT_FALSE(py_step_exhausted_cell());

  // This is the fourth counted step, one past the budget. The exhausted flag was still false
  // before it and is set by the refusal.
  PyResult<PyValue> fourth = py_truediv(I(2), I(3));
  ASSERT_FALSE(fourth.ok());
  EXPECT_EQ(fourth.error(), py_unsupported("work limit"));
  EXPECT_TRUE(py_step_exhausted_cell());

  PyResult<PyValue> fifth = py_add(F(1.0), F(1.0));
  ASSERT_FALSE(fifth.ok());
  EXPECT_EQ(fifth.error(), py_unsupported("work limit"));
  // Uncounted operations go on working.
  EXPECT_TRUE(py_neg(I(1)).ok());

  // Raising the budget again lets work go on; the flag stays until cleared.
  py_step_budget_cell() = py_step_counter_cell() + 1;
  // The flag is still set here and yet the call works, so refusal depends on the counter against
  // the budget and not on the flag. Code that needs to know whether a later run was cut short has
  // to clear the flag itself first.
  EXPECT_TRUE(py_add(I(1), I(1)).ok());
  EXPECT_TRUE(py_step_exhausted_cell());
}

// One remaining step is not enough for a Fraction with a float, which counts two. The first step
// passes, the second goes past the budget, and the whole operation reports the limit with no
// partial result.
TEST_F(StepBudget, FractionFloatStopsOnItsSecondStep) {
  py_step_budget_cell() = py_step_counter_cell() + 1;
  PyResult<PyValue> r = py_add(Q("1", "2"), F(0.25));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), py_unsupported("work limit"));
  EXPECT_TRUE(py_step_exhausted_cell());
}

TEST_F(StepBudget, CellsArePerThread) {
  // This thread is put into the worst state, with no budget and the flag raised. If the cells were
  // shared, the addition in the other thread would fail.
  py_step_budget_cell() = 0;
  py_step_exhausted_cell() = true;
  // Both variables start at values that the final checks reject, so the test cannot pass unless
  // the thread has really written them.
  uint64_t other_start = 1;
  bool other_ok = false;
  std::thread t([&] {
    other_start = py_step_counter_cell();
    other_ok = py_add(I(1), I(1)).ok() && !py_step_exhausted_cell();
  });
  // Joining comes before the results are read, both to wait for them and to make the other
  // thread's writes visible here.
  t.join();
  EXPECT_EQ(other_start, 0u);
  EXPECT_TRUE(other_ok);
}

}}  // namespace
}  // namespace qd
