// The thirteen capabilities of "Solution biochemistry", solved end to end
// through solve with the model's own Model: worked examples to the last
// digit, the edges of each formula, the order in which each body refuses
// its inputs, and what input coercion refuses or converts before a body
// runs (checked again at the body through the dispatcher).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dispatch.h"
#include "../support/capability_cases.h"

namespace { namespace QD_UNITY_ID {

using namespace cmb::test;
using namespace qd::test;

// --- dilutions ---------------------------------------------------------------------

TEST(SolutionBiochemistry, C1V1Dilution) {
  // One message answers a bad value in any of the three inputs, so the zero stock and the negative
  // volume below are both matched against this text.
  const char* positive = "C1, C2 and V2 must be a positive number";
  // The stock volume is C2 * V2 / C1: 50 * 1e-5 / 1000 = 5e-07 m3, which is 500 uL. The diluent is
  // the rest of V2, 1e-5 - 5e-07 = 9.5e-06, and the factor is 1000 / 50 = 20. The typed row
  // reaches the same digits because 1 mol/L is 1000 mol/m3 and 10 mL is 1e-5 m3. Equal
  // concentrations are accepted and leave a diluent of zero.
  expect_all("cmb_c1v1_dilution", {
    {"worked example", {num("C1", 1000), num("C2", 50), num("V2", 1e-5)},
     Solved{{val("V1", 5e-07), val("V1_uL", 500.0), val("V_diluent", 9.5e-06),
             val("dilution_factor", 20.0)}}},
    {"typed units", {text("C1", "1 (mol/L)"), text("C2", "50 (mmol/L)"), text("V2", "10 mL")},
     Solved{{val("V1", 5e-07), val("V1_uL", 500.0), val("V_diluent", 9.5e-06),
             val("dilution_factor", 20.0)}}},
    {"no dilution", {num("C1", 1000), num("C2", 1000), num("V2", 1e-5)},
     Solved{{val("V1", 1e-05), val("V1_uL", 10000.0), val("V_diluent", 0.0),
             val("dilution_factor", 1.0)}}},
    {"final above stock", {num("C1", 50), num("C2", 1000), num("V2", 1e-5)},
     Refused{"the final concentration cannot exceed the stock concentration"}},
    {"zero stock", {num("C1", 0), num("C2", 50), num("V2", 1e-5)}, Refused{positive}},
    // Positivity comes before the comparison of the concentrations.
    {"negative volume and final above stock", {num("C1", 50), num("C2", 1000), num("V2", -1e-5)},
     Refused{positive}},
  });
}

// Tube k holds C0 / f^k, counted from the first diluted tube, so the list has n entries, leaves
// out C0 itself and ends on C_final. The transfer and diluent volumes are expected only where a
// tube volume is given.
TEST(SolutionBiochemistry, SerialDilution) {
  const char* factor = "the dilution factor per step must exceed 1";
  // This is the body's own wording for a bad step count. Through solve the same 0 and 31 are
  // stopped earlier by coercion with a different text, so this message is reached only by the
  // direct calls after the table.
  const char* steps = "the number of steps must be a whole number from 1 to 30";
  // 10 / 10^4 = 0.001 after a total dilution of 10^4. It is shared by the integer 4 and the float
  // 4.0 rows, which must give identical results.
  const Solved worked{{val("C_final", 0.001), val("total_dilution", 10000.0),
                       list("concentrations_mM", {1.0, 0.1, 0.01, 0.001})}};
  // With a tube volume of 1e-7 and a factor of 2, the transfer is 1e-7 / 2 = 5e-08 and the diluent
  // makes up the other 5e-08. The factor just above 1 shows that the limit is strict but has no
  // margin. Thirty steps is the largest count accepted, with 2^30 = 1073741824 as the total
  // dilution.
  expect_all("cmb_serial_dilution", {
    {"worked example", {num("C0", 10), num("f", 10), whole("n", 4)}, worked},
    {"with the tube volume", {num("C0", 1), num("f", 2), whole("n", 6), num("V", 1e-7)},
     Solved{{val("C_final", 0.015625), val("total_dilution", 64.0),
             list("concentrations_mM", {0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625}),
             val("transfer", 5e-08), val("diluent", 5e-08)}}},
    {"a factor just above 1", {num("C0", 10), num("f", 1.0000001), whole("n", 4)},
     Solved{{val("C_final", 9.999996), val("total_dilution", 1.0000004),
             list("concentrations_mM", {9.999999, 9.999998, 9.999997, 9.999996})}}},
    {"a factor of 1", {num("C0", 10), num("f", 1), whole("n", 4)}, Refused{factor}},
    {"thirty steps", {num("C0", 1), num("f", 2), whole("n", 30)},
     Solved{{val("C_final", 9.31322574615e-10), val("total_dilution", 1073741824.0),
             list("concentrations_mM",
                  {0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625, 0.0078125, 0.00390625,
                   0.001953125, 0.0009765625, 0.00048828125, 0.000244140625, 0.0001220703125,
                   6.103515625e-05, 3.0517578125e-05, 1.52587890625e-05, 7.62939453125e-06,
                   3.81469726562e-06, 1.90734863281e-06, 9.53674316406e-07, 4.76837158203e-07,
                   2.38418579102e-07, 1.19209289551e-07, 5.96046447754e-08, 2.98023223877e-08,
                   1.49011611938e-08, 7.45058059692e-09, 3.72529029846e-09, 1.86264514923e-09,
                   9.31322574615e-10})}}},
    // Coercion reads n first: a whole float is the int, bounds are its own.
    {"n given as 4.0", {num("C0", 10), num("f", 10), num("n", 4.0)}, worked},
    {"n of 0", {num("C0", 10), num("f", 10), whole("n", 0)},
     Coercion{"n: must be at least 1, got 0."}},
    {"n of 31", {num("C0", 10), num("f", 10), whole("n", 31)},
     Coercion{"n: must be at most 30, got 31."}},
    {"zero tube volume", {num("C0", 10), num("f", 10), whole("n", 4), num("V", 0)},
     Refused{"the tube volume V must be a positive number"}},
    // The first failing test names the error.
    {"bad C0 and factor", {num("C0", 0), num("f", 1), whole("n", 4)},
     Refused{"C0 must be a positive number"}},
    {"bad factor and tube volume", {num("C0", 10), num("f", 0.5), whole("n", 4), num("V", 0)},
     Refused{factor}},
    // f ** n passes the largest double after the series is computed: the
    // user's values, not a defect.
    {"total dilution overflows", {num("C0", 10), num("f", 1e11), whole("n", 30)}, Refused{"the result is not a finite number for these inputs"}},
    {"a factor of 1e308", {num("C0", 10), num("f", 1e308), whole("n", 4)}, Refused{"the result is not a finite number for these inputs"}},
  });
  // What coercion refuses or converts, the body refuses on its own.
  for (const InputArg& n : {InputArg::make_int(0), InputArg::make_int(31), f(4.0)}) {
    // The float 4.0 is refused here although solve accepts it: the conversion to an integer
    // belongs to coercion, and the body insists on receiving the integer itself.
    expect_body_refuses("cmb_serial_dilution", {{"C0", f(10)}, {"f", f(10)}, {"n", n}}, steps);
  }
  // Both the factor and the step count are bad, and the factor's message wins, so the body tests
  // the factor first. It also shows that NaN fails the test for exceeding 1 instead of slipping
  // through a comparison.
  expect_body_refuses("cmb_serial_dilution",
                      {{"C0", f(10)}, {"f", f(kNaN)}, {"n", InputArg::make_int(0)}}, factor);
}

// --- buffers --------------------------------------------------------------------------

TEST(SolutionBiochemistry, HendersonHasselbalch) {
  // A zero or negative concentration in either form gives this text, and so does an infinite one
  // when the body is called directly.
  const char* positive = "the base and acid concentrations must be a positive number";
  // pH is pKa + log10(A / HA): 60 / 40 = 1.5 and log10(1.5) = 0.17609, so 7.21 becomes 7.38609.
  // The base fraction is 60 / (60 + 40) = 0.6. In the underflow row both concentrations are valid
  // on their own, but 1e-200 / 1e200 lies below the smallest double.
  expect_all("cmb_henderson_hasselbalch", {
    {"worked example", {num("pKa", 7.21), num("A", 60), num("HA", 40)},
     Solved{{val("pH", 7.38609125906), val("ratio", 1.5), val("fraction_base", 0.6)}}},
    {"acid excess", {num("pKa", 4.76), num("A", 10), num("HA", 100)},
     Solved{{val("pH", 3.76), val("ratio", 0.1), val("fraction_base", 0.0909090909091)}}},
    {"equal forms", {num("pKa", 7.21), num("A", 50), num("HA", 50)},
     Solved{{val("pH", 7.21), val("ratio", 1.0), val("fraction_base", 0.5)}}},
    {"no base", {num("pKa", 7.21), num("A", 0), num("HA", 40)}, Refused{positive}},
    {"negative acid", {num("pKa", 7.21), num("A", 60), num("HA", -40)}, Refused{positive}},
    // The ratio underflows to 0.0 and log10 refuses it.
    {"ratio underflows", {num("pKa", 7.21), num("A", 1e-200), num("HA", 1e200)},
     Refused{"math domain error"}},
  });
  // pKa is tested before the concentrations.
  expect_body_refuses("cmb_henderson_hasselbalch", {{"pKa", f(kNaN)}, {"A", f(0)}, {"HA", f(40)}},
                      "every input must be a finite number");
  // An infinite concentration is reported as not positive, while a NaN pKa gets the finite number
  // message: the concentrations and the pKa go through different checks with different texts.
  expect_body_refuses("cmb_henderson_hasselbalch", {{"pKa", f(7.21)}, {"A", f(kInf)}, {"HA", f(40)}},
                      positive);
}

// The ratio is 10^(pH - pKa) = 10^0.19 = 1.5488, and the base takes ratio / (1 + ratio) of C,
// 60.766 of 100. Amounts are concentration times volume, and a mass in grams is amount * molar
// mass * 1000: 0.0607661 * 0.14196 * 1000 = 8.626 g.
TEST(SolutionBiochemistry, BufferPreparation) {
  const std::vector<InputItem> recipe = {num("C", 100), num("V", 0.001), num("pH", 7.4),
                                         num("pKa", 7.21)};
  // Builds a row's inputs from a fresh copy of the recipe, so an added molar mass in one row can't
  // leak into the next.
  auto with = [&](std::vector<InputItem> more) {
    std::vector<InputItem> items = recipe;
    items.insert(items.end(), more.begin(), more.end());
    return items;
  };
  // These five outputs do not depend on the molar masses, so rows that supply one, both or neither
  // expect the same values here.
  const std::vector<Out> main_five = {val("C_base", 60.7661064127), val("C_acid", 39.2338935873),
                                      val("n_base", 0.0607661064127),
                                      val("n_acid", 0.0392338935873), val("ratio", 1.54881661891)};
  // Appends the masses a row expects to a copy of the five shared outputs. A mass appears only for
  // the form whose molar mass was given, which the row with the base molar mass alone pins down.
  auto plus = [&](std::vector<Out> more) {
    std::vector<Out> outs = main_five;
    outs.insert(outs.end(), more.begin(), more.end());
    return Solved{outs};
  };
  // The two ends of the exponent behave differently: an underflowing ratio is a valid answer of
  // all acid, whereas pH 400 asks for about 10^393, past the largest double, and is refused. The
  // rows with two faults fix the order: C and V, then the ratio, then the molar masses.
  expect_all("cmb_buffer_preparation", {
    {"worked example", with({num("MW_acid", 0.13799), num("MW_base", 0.14196)}),
     plus({val("m_acid_g", 5.41388497611), val("m_base_g", 8.62635646634)})},
    {"without molar masses", recipe, Solved{main_five}},
    {"base molar mass alone", with({num("MW_base", 0.14196)}),
     plus({val("m_base_g", 8.62635646634)})},
    {"pH at the pKa", {num("C", 100), num("V", 0.001), num("pH", 7.21), num("pKa", 7.21)},
     Solved{{val("C_base", 50.0), val("C_acid", 50.0), val("n_base", 0.05), val("n_acid", 0.05),
             val("ratio", 1.0)}}},
    // 10 ** -330 underflows to 0.0 without an error: all acid.
    {"ratio underflows", {num("C", 100), num("V", 0.001), num("pH", 0), num("pKa", 330)},
     Solved{{val("C_base", 0.0), val("C_acid", 100.0), val("n_base", 0.0), val("n_acid", 0.1),
             val("ratio", 0.0)}}},
    {"ratio overflows", {num("C", 100), num("V", 0.001), num("pH", 400), num("pKa", 7.21)},
     Refused{"the result is not a finite number for these inputs"}},
    // The overflow comes before the check of a molar mass given after it.
    {"ratio overflows and zero acid mass",
     {num("C", 100), num("V", 0.001), num("pH", 400), num("pKa", 7.21), num("MW_acid", 0)}, Refused{"the result is not a finite number for these inputs"}},
    {"zero volume", {num("C", 100), num("V", 0), num("pH", 7.4), num("pKa", 7.21)},
     Refused{"C and V must be a positive number"}},
    // The molar masses are checked after the recipe.
    {"zero C and zero acid mass",
     {num("C", 0), num("V", 0.001), num("pH", 7.4), num("pKa", 7.21), num("MW_acid", 0)},
     Refused{"C and V must be a positive number"}},
    {"zero acid mass", with({num("MW_acid", 0)}),
     Refused{"the acid molar mass must be a positive number"}},
    {"negative base mass", with({num("MW_acid", 0.13799), num("MW_base", -0.14196)}),
     Refused{"the base molar mass must be a positive number"}},
  });
  // The NaN pH is reported ahead of the zero acid molar mass, so the finiteness check also comes
  // before the optional inputs are looked at.
  expect_body_refuses("cmb_buffer_preparation",
                      {{"C", f(100)}, {"V", f(0.001)}, {"pH", f(kNaN)}, {"pKa", f(7.21)},
                       {"MW_acid", f(0)}},
                      "every input must be a finite number");
}

// The buffer's term is ln(10) * C * ratio / (1 + ratio)^2, which at pH = pKa is 2.302585 * 100 / 4
// = 57.5646. The full beta adds ln(10) * ([H+] + Kw / [H+]) for water, here about 0.0005. beta and
// beta_mM are equal because 1 mol/m3 is 1 mM.
TEST(SolutionBiochemistry, BufferCapacity) {
  // The two far rows lie 2.768 pH units from the pKa on opposite sides, so their buffer terms
  // match at 0.3915. Water adds about 0.2189 at pH 9.978 but only 0.0005 at pH 7.21, so a body
  // that dropped water's term would fail the first of them clearly.
  expect_all("cmb_buffer_capacity", {
    {"worked example", {num("C", 100), num("pKa", 7.21), num("pH", 7.21)},
     Solved{{val("beta", 57.5651427367), val("beta_mM", 57.5651427367),
             val("beta_buffer_mM", 57.5646273249)}}},
    {"above the pKa", {num("C", 20), num("pKa", 4.76), num("pH", 5.5)},
     Solved{{val("beta", 6.00565127571), val("beta_mM", 6.00565127571),
             val("beta_buffer_mM", 5.9983625809)}}},
    // Far from the pKa water's term is a large share of beta.
    {"far above the pKa", {num("C", 100), num("pKa", 7.21), num("pH", 9.978)},
     Solved{{val("beta", 0.61038806036), val("beta_mM", 0.61038806036),
             val("beta_buffer_mM", 0.391502975416)}}},
    {"far below the pKa", {num("C", 100), num("pKa", 9.978), num("pH", 7.21)},
     Solved{{val("beta", 0.392018387238), val("beta_mM", 0.392018387238),
             val("beta_buffer_mM", 0.391502975416)}}},
    {"no buffer", {num("C", 0), num("pKa", 7.21), num("pH", 7.21)},
     Refused{"C must be a positive number"}},
    // [H+] underflows to 0.0 and Kw / [H+] divides by zero.
    {"pH 400", {num("C", 100), num("pKa", 7.21), num("pH", 400)}, Refused{"the result is not a finite number for these inputs"}},
    // 10 ** 400 overflows.
    {"pH -400", {num("C", 100), num("pKa", 7.21), num("pH", -400)}, Refused{"the result is not a finite number for these inputs"}},
  });
  // C is negative and pH is NaN, and the message is about C: its positivity is tested before the
  // finiteness of the other two.
  expect_body_refuses("cmb_buffer_capacity", {{"C", f(-1)}, {"pKa", f(7.21)}, {"pH", f(kNaN)}},
                      "C must be a positive number");
  // With C valid, an infinite pKa is refused up front instead of being carried into the powers of
  // ten.
  expect_body_refuses("cmb_buffer_capacity", {{"C", f(100)}, {"pKa", f(kInf)}, {"pH", f(7)}},
                      "every input must be a finite number");
}

// The buffer holds C * V moles, split between the forms by 10^(pH0 - pKa). Strong base turns acid
// form into base form mole for mole, strong acid does the reverse, and the new pH follows from the
// new ratio.
TEST(SolutionBiochemistry, BufferAfterAddition) {
  // The defaults put pH0 at the pKa, so 100 * 0.0001 = 0.01 mol splits into 0.005 of each form.
  // Rows pass pH0 or pKa only when they need an uneven split.
  auto buffer = [](double n_add, const char* added, double pH0 = 7.21, double pKa = 7.21) {
    return std::vector<InputItem>{num("C", 100),  num("V", 0.0001),     num("pH0", pH0),
                                  num("pKa", pKa), num("n_add", n_add), text("added", added)};
  };
  // 0.005 + 0.001 = 0.006 mol of base against 0.004 mol of acid is a ratio of 1.5, which raises
  // the pH by log10(1.5) = 0.17609.
  const Solved worked{{val("pH", 7.38609125906), val("delta_pH", 0.176091259056),
                       val("n_base", 0.006), val("n_acid", 0.004)}};
  // Expected both at exact equality and when the acid form is far too small. At pH0 9.978 only
  // about 0.000017 mol of acid form exists, well short of the 0.001 mol added.
  const char* base_exhausted = "the base added exceeds the acid form: the buffer is exhausted";
  // A second buffer of 50 * 0.0005 = 0.025 mol, 0.0125 in each form. Adding 0.002 mol of acid
  // leaves 0.0105 base and 0.0145 acid, so the pH falls by 0.14018.
  auto acid_buffer = [](double n_add) {
    return std::vector<InputItem>{num("C", 50),    num("V", 0.0005),     num("pH0", 4.76),
                                  num("pKa", 4.76), num("n_add", n_add), text("added", "acid")};
  };
  // An addition equal to the opposing form has to be refused, since it would leave zero of that
  // form and no finite pH. Just below the limit, 0.0049 mol leaves 0.0001 against 0.0099, a ratio
  // of 99 and a shift of 1.9956.
  expect_all("cmb_buffer_after_addition", {
    {"worked example", buffer(0.001, "base"), worked},
    {"acid added", acid_buffer(0.002),
     Solved{{val("pH", 4.61982129683), val("delta_pH", -0.140178703165), val("n_base", 0.0105),
             val("n_acid", 0.0145)}}},
    // 0.009500000000000001 before rounding.
    {"more acid", acid_buffer(0.003),
     Solved{{val("pH", 4.54739190712), val("delta_pH", -0.212608092881), val("n_base", 0.0095),
             val("n_acid", 0.0155)}}},
    // Both forms hold exactly 0.005 mol: an equal addition exhausts the buffer.
    {"base equal to the acid form", buffer(0.005, "base"), Refused{base_exhausted}},
    {"acid equal to the base form", buffer(0.005, "acid"),
     Refused{"the acid added exceeds the base form: the buffer is exhausted"}},
    {"base just below the acid form", buffer(0.0049, "base"),
     Solved{{val("pH", 9.2056351946), val("delta_pH", 1.9956351946), val("n_base", 0.0099),
             val("n_acid", 0.0001)}}},
    {"little acid form left", buffer(0.001, "base", 9.978), Refused{base_exhausted}},
    {"mostly acid form", buffer(0.001, "base", 7.21, 9.978),
     Solved{{val("pH", 9.03191465413), val("delta_pH", 1.82191465413),
             val("n_base", 0.00101703176629), val("n_acid", 0.00898296823371)}}},
    // Coercion matches the choice without regard to case and hands over "base".
    {"Base", buffer(0.001, "Base"), worked},
    {"strong base", buffer(0.001, "strong base"),
     Coercion{"added: one of acid, base; got 'strong base'."}},
    {"zero volume",
     {num("C", 100), num("V", 0), num("pH0", 7.21), num("pKa", 7.21), num("n_add", 0.001),
      text("added", "base")},
     Refused{"C and V must be a positive number"}},
    {"nothing added", buffer(0, "base"), Refused{"the amount added must be a positive number"}},
  });
  // Arguments for calling the body directly, with V and pKa held valid. A call can then spoil
  // several of the other inputs at once, and the message shows which test ran first.
  auto args = [](double C, double pH0, double n_add, const char* added) {
    return InputArgs{{"C", f(C)},      {"V", f(0.0001)},      {"pH0", f(pH0)},
                     {"pKa", f(7.21)}, {"n_add", f(n_add)}, {"added", InputArg::make_text(added)}};
  };
  // The body itself compares the text exactly.
  expect_body_refuses("cmb_buffer_after_addition", args(100, 7.21, 0.001, "Base"),
                      "added: acid or base (strong)");
  // The tests in their order: C and V, pH0 and pKa, the amount, the text.
  expect_body_refuses("cmb_buffer_after_addition", args(0, kNaN, 0, "salt"),
                      "C and V must be a positive number");
  // C is now valid while pH0, the amount and the text are still bad, so the pH0 and pKa check is
  // the next to answer.
  expect_body_refuses("cmb_buffer_after_addition", args(100, kNaN, 0, "salt"),
                      "every input must be a finite number");
  // With only the amount and the text bad, the amount is named, which leaves the text as the last
  // thing tested.
  expect_body_refuses("cmb_buffer_after_addition", args(100, 7.21, 0, "salt"),
                      "the amount added must be a positive number");
}

// --- ionic strength -----------------------------------------------------------------

TEST(SolutionBiochemistry, IonicStrength) {
  // A fractional, a zero and an infinite charge share this message. The sign is free, and a whole
  // value written as -2.0 is accepted.
  const char* charges = "charges must be non-zero whole numbers";
  // The ionic strength is half the sum of c * z^2: (150 * 1 + 150 * 1) / 2 = 150. Squaring removes
  // the sign, so the row with the charges swapped expects the same result.
  const Solved saline{{val("I", 150.0), val("I_mM", 150.0), val("I_M", 0.15)}};
  // For three ions the sum is (10 * 4 + 20 * 1 + 5 * 1) / 2 = 32.5. A zero concentration is
  // allowed and contributes nothing, so even two zeros give a valid 0. The 31 ions come with a
  // single charge, and the entry limit on c is reported before the pairing can be.
  expect_all("cmb_ionic_strength", {
    {"worked example", {text("c", "150, 150"), text("z", "1, -1")}, saline},
    {"signs of the charges", {text("c", "[150, 150]"), text("z", "[-1, 1]")}, saline},
    {"three ions", {text("c", "10, 20, 5"), text("z", "2, -1, 1")},
     Solved{{val("I", 32.5), val("I_mM", 32.5), val("I_M", 0.0325)}}},
    {"one ion", {text("c", "100"), text("z", "2")},
     Solved{{val("I", 200.0), val("I_mM", 200.0), val("I_M", 0.2)}}},
    {"a whole charge written as a float", {text("c", "10"), text("z", "-2.0")},
     Solved{{val("I", 20.0), val("I_mM", 20.0), val("I_M", 0.02)}}},
    {"a zero concentration", {text("c", "0, 10"), text("z", "1, 1")},
     Solved{{val("I", 5.0), val("I_mM", 5.0), val("I_M", 0.005)}}},
    {"all zero", {text("c", "0, 0"), text("z", "1, -1")},
     Solved{{val("I", 0.0), val("I_mM", 0.0), val("I_M", 0.0)}}},
    {"one charge missing", {text("c", "150, 150"), text("z", "1")},
     Refused{"give one charge per concentration"}},
    // The pairing is tested before any entry.
    {"one charge missing and a negative concentration", {text("c", "-1, 10"), text("z", "1")},
     Refused{"give one charge per concentration"}},
    // Concentrations are tested before any charge.
    {"negative concentration and a half charge", {text("c", "-1, 10"), text("z", "1.5, 1")},
     Refused{"concentrations must be zero or positive"}},
    {"half charge", {text("c", "10, 10"), text("z", "1.5, 1")}, Refused{charges}},
    {"zero charge", {text("c", "10, 10"), text("z", "1, 0")}, Refused{charges}},
    {"no ions", {text("c", ""), text("z", "")}, Coercion{"c: needs at least 1 entries, got 0."}},
    {"31 ions",
     {text("c", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"), text("z", "1")},
     Coercion{"c: allows at most 30 entries, got 31."}},
  });
  // Hands the body ready made vectors, which gets past the entry limits of coercion and allows NaN
  // and infinity as entries.
  auto lists = [](std::vector<double> c, std::vector<double> z) {
    return InputArgs{{"c", InputArg::make_vector(std::move(c))},
                     {"z", InputArg::make_vector(std::move(z))}};
  };
  // Two empty lists do have equal lengths, yet the body still refuses them, so an ionic strength
  // of zero is never reported for no ions at all.
  expect_body_refuses("cmb_ionic_strength", lists({}, {}), "give one charge per concentration");
  expect_body_refuses("cmb_ionic_strength", lists({1, kNaN}, {1, 1}),
                      "concentrations must be zero or positive");
  // Infinity is no whole number to the body: it gets the message for charges, not an infinite
  // result.
  expect_body_refuses("cmb_ionic_strength", lists({1, 1}, {1, kInf}), charges);
}

// --- molarity and mass ---------------------------------------------------------------

TEST(SolutionBiochemistry, MolarityFromMass) {
  const char* positive = "m, MW and V must be a positive number";
  // The amount is m / MW = 0.00292 / 0.05844 = 0.049966 mol, and dividing by V = 0.0005 m3 gives
  // 99.93 mol/m3, the same number in mM.
  const Solved worked{{val("C", 99.9315537303), val("C_mM", 99.9315537303),
                       val("C_M", 0.0999315537303), val("n", 0.0499657768652)}};
  // Plain numbers are in kg, kg/mol and m3. The typed row writes the same quantities as 2920 mg,
  // 58.44 g/mol and 500 mL, so it must agree to the last digit.
  expect_all("cmb_molarity_from_mass", {
    {"worked example", {num("m", 0.00292), num("MW", 0.05844), num("V", 0.0005)}, worked},
    {"typed units", {text("m", "2920 mg"), text("MW", "58.44 g/mol"), text("V", "500 mL")}, worked},
    {"zero mass", {num("m", 0), num("MW", 0.05844), num("V", 0.0005)}, Refused{positive}},
    {"negative molar mass", {num("m", 0.00292), num("MW", -1), num("V", 0.0005)}, Refused{positive}},
    {"zero volume", {num("m", 0.00292), num("MW", 0.05844), num("V", 0)}, Refused{positive}},
  });
  // Infinity is greater than zero, so a bare sign test would let it pass and return a
  // concentration of zero. The body has to reject it under the same message.
  expect_body_refuses("cmb_molarity_from_mass", {{"m", f(1)}, {"MW", f(1)}, {"V", f(kInf)}},
                      positive);
}

TEST(SolutionBiochemistry, MassForMolarity) {
  const char* positive = "C, V and MW must be a positive number";
  // 150 * 0.0005 = 0.075 mol, times 0.05844 gives 0.004383 kg, shown also as 4.383 g and 4383 mg.
  // In the last row each input is valid alone, so the refusal can come only from checking the
  // result.
  expect_all("cmb_mass_for_molarity", {
    {"worked example", {num("C", 150), num("V", 0.0005), num("MW", 0.05844)},
     Solved{{val("m", 0.004383), val("m_g", 4.383), val("m_mg", 4383.0), val("n", 0.075)}}},
    {"zero concentration", {num("C", 0), num("V", 0.0005), num("MW", 0.05844)}, Refused{positive}},
    {"negative volume", {num("C", 150), num("V", -0.0005), num("MW", 0.05844)}, Refused{positive}},
    // The product passes the largest double: refused rather than shown as null.
    {"mass beyond the double range", {num("C", 1e200), num("V", 1e200), num("MW", 1)},
     Refused{"the result is not a finite number for these inputs"}},
  });
  expect_body_refuses("cmb_mass_for_molarity", {{"C", f(kNaN)}, {"V", f(1)}, {"MW", f(1)}},
                      positive);
}

// A fraction p stands for p * 1000 kg/m3, the same number in g/L: 0.009 gives 9, and 9 / 0.05844 =
// 154.004 mol/m3.
TEST(SolutionBiochemistry, PercentWvToMolarity) {
  // The interval is open at both ends: exactly 0 and exactly 1 are refused with the same text as
  // values outside it.
  const char* fraction = "the per cent w/v as a fraction must be a fraction between 0 and 1";
  expect_all("cmb_percent_wv_to_molarity", {
    {"worked example", {num("p", 0.009), num("MW", 0.05844)},
     Solved{{val("C", 154.004106776), val("C_mM", 154.004106776), val("C_M", 0.154004106776),
             val("mass_concentration", 9.0), val("g_per_L", 9.0)}}},
    {"5 % glucose", {num("p", 0.05), num("MW", 0.18016)},
     Solved{{val("C", 277.531083481), val("C_mM", 277.531083481), val("C_M", 0.277531083481),
             val("mass_concentration", 50.0), val("g_per_L", 50.0)}}},
    {"0 %", {num("p", 0), num("MW", 0.05844)}, Refused{fraction}},
    {"100 %", {num("p", 1), num("MW", 0.05844)}, Refused{fraction}},
    {"negative", {num("p", -0.01), num("MW", 0.05844)}, Refused{fraction}},
    {"above 100 %", {num("p", 1.5), num("MW", 0.05844)}, Refused{fraction}},
    {"zero molar mass", {num("p", 0.009), num("MW", 0)}, Refused{"MW must be a positive number"}},
    // p is tested first.
    {"both out of range", {num("p", 2), num("MW", -1)}, Refused{fraction}},
  });
  // NaN gets its own message, separate from the range message, and it is still reported before the
  // negative molar mass.
  expect_body_refuses("cmb_percent_wv_to_molarity", {{"p", f(kNaN)}, {"MW", f(-1)}},
                      "the per cent w/v as a fraction must be a number");
}

// --- centrifugation and sedimentation ------------------------------------------------

TEST(SolutionBiochemistry, CentrifugeRcf) {
  const char* positive = "the rotor speed and the radius must be a positive number";
  // The unrounded speed back in rpm is 3000.0000000000005.
  const Solved worked{{val("RCF", 1006.41956235), val("rpm_value", 3000.0)}};
  // The input called rpm is an angular speed in rad/s: 3000 rpm is 3000 * 2 pi / 60 = 314.159. RCF
  // is omega^2 * r / g = 98696 * 0.1 / 9.80665 = 1006.42. Typing "3000 rpm" and "10 cm" converts
  // to the same values before the body runs.
  expect_all("cmb_centrifuge_rcf", {
    {"worked example", {num("rpm", 314.1592653589793), num("r", 0.1)}, worked},
    {"typed in rpm and cm", {text("rpm", "3000 rpm"), text("r", "10 cm")}, worked},
    {"stopped rotor", {num("rpm", 0), num("r", 0.1)}, Refused{positive}},
    {"negative radius", {num("rpm", 314.159), num("r", -0.1)}, Refused{positive}},
  });
  expect_body_refuses("cmb_centrifuge_rcf", {{"rpm", f(kNaN)}, {"r", f(0.1)}}, positive);
}

// The inverse of the RCF calculation: omega = sqrt(RCF * g / r) = sqrt(1000 * 9.80665 / 0.1) =
// 313.156 rad/s, and times 60 / (2 pi) this is 2990.4 rpm.
TEST(SolutionBiochemistry, CentrifugeRpm) {
  expect_all("cmb_centrifuge_rpm", {
    {"worked example", {num("RCF", 1000), num("r", 0.1)},
     Solved{{val("omega", 313.155712067), val("rpm_value", 2990.41677197)}}},
    {"typed radius", {num("RCF", 16000), text("r", "8.4 cm")},
     Solved{{val("omega", 1366.72357605), val("rpm_value", 13051.2487781)}}},
    {"no force", {num("RCF", 0), num("r", 0.1)},
     Refused{"the RCF and the radius must be a positive number"}},
  });
}

// The time is ln(r_max / r_min) / (omega^2 * s), with a coefficient of 70 counting as 70e-13 s:
// 0.693147 / (4188.79^2 * 7e-12) = 5643.5 s. The k factor is the time in hours times the
// coefficient as typed, 1.56764 * 70 = 109.735.
TEST(SolutionBiochemistry, SedimentationTime) {
  const char* positive = "s, the rotor speed and the radii must be a positive number";
  const Solved worked{{val("t", 5643.52174066), val("t_h", 1.56764492796),
                       val("k_factor", 109.735144957)}};
  // Equal radii are refused along with swapped ones, since the logarithm would be zero or
  // negative. Both barely turning speeds are still above zero and pass the positivity test: 1e-160
  // squared survives as a subnormal number until the coefficient multiplies it, while 1e-320
  // squared is already zero.
  expect_all("cmb_sedimentation_time", {
    {"worked example", {num("s", 70), num("rpm", 4188.790204786391), num("r_min", 0.05),
                        num("r_max", 0.1)}, worked},
    {"typed units", {num("s", 70), text("rpm", "40000 rpm"), text("r_min", "5 cm"),
                     text("r_max", "10 cm")}, worked},
    {"small particle", {num("s", 4.4), text("rpm", "60000 rpm"), text("r_min", "6 cm"),
                        text("r_max", "8.5 cm")},
     Solved{{val("t", 20051.6173488), val("t_h", 5.56989370799), val("k_factor", 24.5075323151)}}},
    {"equal radii", {num("s", 70), num("rpm", 4188.79), num("r_min", 0.1), num("r_max", 0.1)},
     Refused{"r_max must exceed r_min"}},
    {"radii swapped", {num("s", 70), num("rpm", 4188.79), num("r_min", 0.1), num("r_max", 0.05)},
     Refused{"r_max must exceed r_min"}},
    // Positivity comes before the order of the radii.
    {"no coefficient and radii swapped",
     {num("s", 0), num("rpm", 4188.79), num("r_min", 0.1), num("r_max", 0.05)}, Refused{positive}},
    // omega^2 s underflows to zero, and the time divides by it.
    {"rotor barely turning", {num("s", 70), num("rpm", 1e-160), num("r_min", 0.05),
                              num("r_max", 0.1)}, Refused{"the result is not a finite number for these inputs"}},
    {"rotor at 1e-320 rad/s", {num("s", 70), num("rpm", 1e-320), num("r_min", 0.05),
                               num("r_max", 0.1)}, Refused{"the result is not a finite number for these inputs"}},
  });
  // An infinite speed would otherwise make the time zero, so it is refused with the positivity
  // message.
  expect_body_refuses("cmb_sedimentation_time",
                      {{"s", f(70)}, {"rpm", f(kInf)}, {"r_min", f(0.05)}, {"r_max", f(0.1)}},
                      positive);
}

// --- the documented questions' values ----------------------------------------------------

// Every value a documented question of the topic states solves through
// the body: the pack's records, its units and the bodies agree. A variant
// may land outside what the body accepts (little acid form left for the
// base added), but its values must still read and reach the body.
TEST(SolutionBiochemistry, DocumentedQuestionValuesReachTheBodies) {
  const FormTally tally = expect_documented_forms_solve("solution biochemistry", true);
  // A documented question for every capability of the topic, and no other.
  EXPECT_EQ(tally.keys, topic_ids(cmb::solution_biochemistry_procedures()));
  // A topic whose questions had no variants would otherwise pass without a single variant being
  // tried.
  EXPECT_GT(tally.variants, 0);
}

// The bodies compute through the counted operators: a work budget that ends
// one step short of a run stops the body with the runtime's "work limit".
TEST(SolutionBiochemistry, BodiesCountTheirOperations) {
  // The worked example of the sedimentation time again, passed by position as runtime values: the
  // coefficient, the speed, then the inner and outer radius.
  const qd::PyValue s = qd::PyValue::from_float(70), w = qd::PyValue::from_float(4188.790204786391),
                    a = qd::PyValue::from_float(0.05), b = qd::PyValue::from_float(0.1);
  // The counter keeps running across calls, so the cost of one run is the difference between two
  // readings, not the reading itself.
  const uint64_t before = qd::py_step_counter_cell();
  ASSERT_TRUE(cmb::bio_call("cmb_sedimentation_time", {s, w, a, b}).ok());
  const uint64_t steps = qd::py_step_counter_cell() - before;
  // A body that bypassed the counted operators would add few or no steps. The budget below also
  // takes one away from this count, so it needs a real cost to work with.
  EXPECT_GT(steps, 10u);

  // The budget is compared as a reading of the running counter, not as an allowance for one call.
  // If the counter stood at 500 and a run cost 40, it would be set to 539. The same inputs must
  // cost the same number of steps for this to stop exactly one short.
  qd::py_step_budget_cell() = qd::py_step_counter_cell() + steps - 1;
  const auto stopped = cmb::bio_call("cmb_sedimentation_time", {s, w, a, b});
  // The budget and the exhausted flag are put back before any assertion on the result. A failing
  // ASSERT leaves the test at once, and the tight budget would then stay in force for whatever ran
  // next in this process.
  qd::py_step_budget_cell() = UINT64_MAX;
  qd::py_step_exhausted_cell() = false;
  // A fatal check, because the error is read on the next line and exists only if the call failed.
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), qd::py_unsupported("work limit"));
}

}}  // namespace
