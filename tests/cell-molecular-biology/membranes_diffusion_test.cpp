// The fourteen capabilities of "Membranes and diffusion", solved end to end
// through solve with the model's own Model: worked examples to the last
// digit, the edges of each formula, the order in which each body refuses
// its inputs, what input coercion refuses before a body runs (and the body's
// own answer to such values through the dispatcher), and results past the
// double range refused rather than shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "dispatch.h"
#include "runtime/py.h"
#include "../support/capability_cases.h"
#include "../support/py_test_values.h"

namespace { namespace QD_UNITY_ID {

using qd::InputArg;
using qd::InputArgs;
using namespace qd::test;
using namespace cmb::test;

// An integer argument. Its type matters as well as its value: the Nernst body takes z as the
// integer 1 and refuses the float 1.0.
InputArg n(int64_t k) { return InputArg::make_int(k); }
// A boolean argument, for the bodies that differ on it: the dims test takes true as 1 and the
// channel count takes it as one channel, while the Nernst and Donnan charges refuse it.
InputArg truth(bool b) { return InputArg::make_bool(b); }
// A list argument handed over without text parsing, so a test can give a body an empty list or a
// list holding NaN or infinity. The vector is taken by value and moved into the argument.
InputArg floats(std::vector<double> xs) { return InputArg::make_vector(std::move(xs)); }

// Expected where valid inputs lead to an infinite result or to a division by an underflowed zero.
// A logarithm of an underflowed zero is a separate case and is expected as "math domain error".
const char* kNotFinite = "the result is not a finite number for these inputs";

// --- osmosis -------------------------------------------------------------------------

TEST(MembranesDiffusion, OsmoticPressure) {
  // One message serves all three inputs, so a refusal does not tell which of them failed.
  const char* positive = "the van 't Hoff factor i, the concentration c and T must be a positive number";
  // The numbers follow pi = i * c * R * T with c in mol/m^3: 2 * 150 * 8.314462618 * 310.15 =
  // 773619.17 Pa. Dividing by 101325 gives 7.635 atm and dividing by 1000 gives 773.619 kPa.
  const Solved worked{{val("pi", 773619.174306), val("pi_atm", 7.635027627),
                       val("pi_kPa", 773.619174306)}};
  // The typed forms must land on the same SI values as the plain ones: 0.15 mol/L is 150 mol/m^3
  // and 37 degC is 310.15 K. Likewise -300 degC is a well-formed temperature that becomes -26.85
  // K, so it is the body that refuses it.
  expect_all("cmb_osmotic_pressure", {
    {"worked example", {num("i", 2), num("c", 150), num("T", 310.15)}, worked},
    {"molar and Celsius", {num("i", 2), text("c", "0.15 (mol/L)"), text("T", "37 degC")}, worked},
    {"second template", {num("i", 1), text("c", "300 (mmol/L)"), text("T", "298.15 K")},
     Solved{{val("pi", 743687.108881), val("pi_atm", 7.33962110911), val("pi_kPa", 743.687108881)}}},
    {"zero factor", {num("i", 0), num("c", 150), num("T", 310.15)}, Refused{positive}},
    {"negative concentration", {num("i", 2), num("c", -150), num("T", 310.15)}, Refused{positive}},
    {"below absolute zero", {num("i", 2), num("c", 150), text("T", "-300 degC")}, Refused{positive}},
  });
  // NaN compares false with every number, so a test written as "refuse if T <= 0" would let it
  // through. This case holds the body to refusing it with the ordinary message.
  expect_body_refuses("cmb_osmotic_pressure", {{"i", f(2)}, {"c", f(150)}, {"T", f(kNaN)}}, positive);
}

// The total is the sum of c * i over the solutes and the difference is that total minus the cell's
// osmolarity. For [100, 50] with factors [2, 1] against 290: 200 + 50 = 250, and 250 - 290 = -40,
// hypotonic.
TEST(MembranesDiffusion, OsmolarityTonicity) {
  // Also the body's answer to two empty lists, although their lengths agree.
  const char* pairing = "give one van 't Hoff factor per concentration";
  // Builds the expected result from the total, the signed difference and the verdict. The
  // difference is passed in rather than derived here, so each case states its own sign.
  auto solved = [](double total, double difference, const char* verdict) {
    return Solved{{val("osmolarity_mOsm", total), val("difference_mOsm", difference),
                   words("tonicity", verdict)}};
  };
  // The verdict compares the size of the difference with 1 % of osm_cell. A difference of 3 is
  // isotonic against 300, where the band is 3.00, but hypertonic against 297, where it is 2.97.
  // Against 303 the band is 3.03, so -3 is isotonic.
  expect_all("cmb_osmolarity_tonicity", {
    {"worked example", {text("c", "[150]"), text("i", "[2]"), num("osm_cell", 300)},
     solved(300.0, 0.0, "isotonic")},
    {"second template", {text("c", "[100, 50]"), text("i", "[2, 1]"), text("osm_cell", "290 (mmol/L)")},
     solved(250.0, -40.0, "hypotonic")},
    // The 1 % band includes its bound and scales with the cell's osmolarity.
    {"on the upper bound", {text("c", "151.5"), text("i", "2"), num("osm_cell", 300)},
     solved(303.0, 3.0, "isotonic")},
    {"just past the bound", {text("c", "150"), text("i", "2"), num("osm_cell", 297)},
     solved(300.0, 3.0, "hypertonic")},
    {"below, within the bound", {text("c", "150"), text("i", "2"), num("osm_cell", 303)},
     solved(300.0, -3.0, "isotonic")},
    {"zero concentration", {text("c", "0"), text("i", "2"), num("osm_cell", 300)},
     solved(0.0, -300.0, "hypotonic")},
    {"one factor for two", {text("c", "150, 50"), text("i", "2"), num("osm_cell", 300)}, Refused{pairing}},
    // The pairing is tested before any entry.
    {"one factor and a negative concentration", {text("c", "150, -50"), text("i", "2"), num("osm_cell", 300)},
     Refused{pairing}},
    {"negative concentration", {text("c", "150, -50"), text("i", "2, 1"), num("osm_cell", 300)},
     Refused{"concentrations must be zero or positive"}},
    // Concentrations are tested before any factor.
    {"negative concentration and zero factor", {text("c", "-1"), text("i", "0"), num("osm_cell", 300)},
     Refused{"concentrations must be zero or positive"}},
    {"zero factor", {text("c", "150"), text("i", "0"), num("osm_cell", 300)},
     Refused{"van 't Hoff factors must be positive"}},
    {"zero cell osmolarity", {text("c", "150"), text("i", "2"), num("osm_cell", 0)},
     Refused{"the cell's osmolarity must be a positive number"}},
    {"no solutes", {text("c", ""), text("i", ""), num("osm_cell", 300)}, Coercion{"c: needs at least 1 entries, got 0."}},
    {"21 solutes", {text("c", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"), text("i", "1"),
                    num("osm_cell", 300)},
     Coercion{"c: allows at most 20 entries, got 21."}},
  });
  // Input coercion stops an empty list with its own message about the number of entries. Called
  // directly, the body must still refuse it, since a sum over nothing would otherwise give a total
  // of 0 and a verdict of hypotonic.
  expect_body_refuses("cmb_osmolarity_tonicity",
                      {{"c", floats({})}, {"i", floats({})}, {"osm_cell", f(300)}}, pairing);
  // Infinity is greater than zero, so a bare sign test would accept it. The message speaks of
  // sign, but the test behind it covers finiteness too.
  expect_body_refuses("cmb_osmolarity_tonicity",
                      {{"c", floats({kInf})}, {"i", floats({1})}, {"osm_cell", f(300)}},
                      "concentrations must be zero or positive");
  // The concentration is valid here, so the refusal comes from the test of the factors, which must
  // catch NaN as well as zero and negative values.
  expect_body_refuses("cmb_osmolarity_tonicity",
                      {{"c", floats({1})}, {"i", floats({kNaN})}, {"osm_cell", f(300)}},
                      "van 't Hoff factors must be positive");
}

// The ratio is b + (1 - b) * osm0 / osm1 and V is V0 times it. Worked: 0.4 + 0.6 * 300 / 600 =
// 0.7, so 9e-17 m^3 becomes 6.3e-17 m^3, which is 63 fL at 1e-18 m^3 to the femtolitre.
TEST(MembranesDiffusion, CellVolumeOsmotic) {
  const char* positive = "V0, osm0 and osm1 must be a positive number";
  // The range is half open: b = 0 solves, as the ideal osmometer, while b = 1 is refused with this
  // message.
  const char* fraction = "the osmotically inactive fraction b must be a fraction between 0 and 1";
  // With b = 0 the volume follows the osmolarity ratio alone: 300 / 600 halves it to 45 fL. When
  // the new osmolarity is the lower one, the ratio passes 1 and the cell swells: 0.2 + 0.8 * 290 /
  // 150 = 1.7467.
  expect_all("cmb_cell_volume_osmotic", {
    // The unrounded ratio is 0.7000000000000001.
    {"worked example", {num("V0", 9e-17), num("b", 0.4), num("osm0", 300), num("osm1", 600)},
     Solved{{val("V", 6.3e-17), val("V_fL", 63.0), val("ratio", 0.7)}}},
    {"typed units", {text("V0", "90 fL"), num("b", 0.4), text("osm0", "300 (mmol/L)"),
                     text("osm1", "0.6 (mol/L)")},
     Solved{{val("V", 6.3e-17), val("V_fL", 63.0), val("ratio", 0.7)}}},
    {"ideal osmometer", {num("V0", 9e-17), num("b", 0), num("osm0", 300), num("osm1", 600)},
     Solved{{val("V", 4.5e-17), val("V_fL", 45.0), val("ratio", 0.5)}}},
    {"a swelling cell", {num("V0", 2e-15), num("b", 0.2), num("osm0", 290), num("osm1", 150)},
     Solved{{val("V", 3.49333333333e-15), val("V_fL", 3493.33333333), val("ratio", 1.74666666667)}}},
    {"all inactive", {num("V0", 9e-17), num("b", 1), num("osm0", 300), num("osm1", 600)}, Refused{fraction}},
    {"negative fraction", {num("V0", 9e-17), num("b", -0.1), num("osm0", 300), num("osm1", 600)},
     Refused{fraction}},
    {"zero new osmolarity", {num("V0", 9e-17), num("b", 0.4), num("osm0", 300), num("osm1", 0)},
     Refused{positive}},
    // The volume and osmolarities are tested before b.
    {"zero volume and b of 2", {num("V0", 0), num("b", 2), num("osm0", 300), num("osm1", 600)},
     Refused{positive}},
  });
  // A NaN fraction has a message of its own, distinct from the one for a number outside the range.
  // Merging the two tests in the body would break this case.
  expect_body_refuses("cmb_cell_volume_osmotic",
                      {{"V0", f(9e-17)}, {"b", f(kNaN)}, {"osm0", f(300)}, {"osm1", f(600)}},
                      "the osmotically inactive fraction b must be a number");
}

// --- free diffusion ------------------------------------------------------------------------

TEST(MembranesDiffusion, StokesEinstein) {
  // Friction is 6 * pi * eta * r and D is kB * T over it. Worked: 6 * pi * 0.00089 * 2.5e-9 =
  // 4.194e-11, and 1.380649e-23 * 298.15 divided by that is 9.815e-11 m^2/s, or 98.15 um^2/s.
  const char* positive = "T, eta and r must be a positive number";
  const Solved worked{{val("D", 9.81492438178e-11), val("D_um2_s", 98.1492438178),
                       val("friction", 4.19402619254e-11)}};
  // In the last case eta and r are each positive and pass the input test, but their product of
  // 1e-400 is below the smallest double and becomes 0. The refusal therefore has to come from the
  // calculation.
  expect_all("cmb_stokes_einstein", {
    {"worked example", {num("T", 298.15), num("eta", 0.00089), num("r", 2.5e-9)}, worked},
    {"typed units", {text("T", "25 degC"), text("eta", "0.89 mPa*s"), text("r", "2.5 nm")}, worked},
    {"second template", {num("T", 310.15), num("eta", 0.0007), num("r", 5e-8)},
     Solved{{val("D", 6.49061577187e-12), val("D_um2_s", 6.49061577187),
             val("friction", 6.59734457254e-10)}}},
    {"zero temperature", {num("T", 0), num("eta", 0.00089), num("r", 2.5e-9)}, Refused{positive}},
    {"negative radius", {num("T", 298.15), num("eta", 0.00089), num("r", -1e-9)}, Refused{positive}},
    // The friction underflows to zero and the division fails.
    {"friction below the double range", {num("T", 298.15), num("eta", 1e-200), num("r", 1e-200)},
     Refused{kNotFinite}},
  });
  // An infinite viscosity would give a finite D of 0, so no check on the result could catch it.
  // The input test has to refuse it.
  expect_body_refuses("cmb_stokes_einstein", {{"T", f(298.15)}, {"eta", f(kInf)}, {"r", f(1e-9)}},
                      positive);
}

// The mean square displacement is 2 * dims * D * t and rms is its square root. For 1 um^2/s over
// 60 s in two dimensions: 4 * 1e-12 * 60 = 2.4e-10 m^2, whose root is 1.549e-5 m, or 15.49 um.
TEST(MembranesDiffusion, RmsDisplacement) {
  const char* positive = "D and t must be a positive number";
  // The body's own wording, not seen through solve for 0 or 4: there the coercion bounds answer
  // first, with "must be at least 1" or "must be at most 3".
  const char* dims = "dims must be 1, 2 or 3";
  expect_all("cmb_rms_displacement", {
    {"worked example", {num("D", 1e-9), num("t", 1), whole("dims", 3)},
     Solved{{val("rms", 7.74596669241e-05), val("rms_um", 77.4596669241), val("msd", 6e-09)}}},
    {"second template", {text("D", "1 um^2/s"), text("t", "60 s"), text("dims", "2")},
     Solved{{val("rms", 1.54919333848e-05), val("rms_um", 15.4919333848), val("msd", 2.4e-10)}}},
    {"one dimension", {num("D", 1e-9), num("t", 1), whole("dims", 1)},
     Solved{{val("rms", 4.472135955e-05), val("rms_um", 44.72135955), val("msd", 2e-09)}}},
    {"zero time", {num("D", 1e-9), num("t", 0), whole("dims", 3)}, Refused{positive}},
    {"four dimensions", {num("D", 1e-9), num("t", 1), whole("dims", 4)},
     Coercion{"dims: must be at most 3, got 4."}},
    {"no dimension", {num("D", 1e-9), num("t", 1), whole("dims", 0)},
     Coercion{"dims: must be at least 1, got 0."}},
  });
  // The body's own test, for values that coercion refuses first; the
  // positivity test comes before it.
  expect_body_refuses("cmb_rms_displacement", {{"D", f(1e-9)}, {"t", f(1)}, {"dims", n(4)}}, dims);
  expect_body_refuses("cmb_rms_displacement", {{"D", f(1e-9)}, {"t", f(1)}, {"dims", n(-1)}}, dims);
  expect_body_refuses("cmb_rms_displacement", {{"D", f(0)}, {"t", f(1)}, {"dims", n(4)}}, positive);
  // A fractional value is not cut down to 2: it equals none of 1, 2 and 3, so it is refused. A
  // float of 2.0 does pass, as a later test shows.
  expect_body_refuses("cmb_rms_displacement", {{"D", f(1e-9)}, {"t", f(1)}, {"dims", f(2.5)}}, dims);
}

// The time is x^2 / (2 * dims * D), the inverse of the displacement formula. For 1000 um at 500
// um^2/s in one dimension: 1e-6 / (2 * 5e-10) = 1000 s, or 16.67 min.
TEST(MembranesDiffusion, DiffusionTime) {
  const char* positive = "x and D must be a positive number";
  expect_all("cmb_diffusion_time", {
    {"worked example", {num("x", 1e-5), num("D", 1e-9), whole("dims", 3)},
     Solved{{val("t", 0.0166666666667), val("t_min", 0.000277777777778)}}},
    {"second template", {text("x", "1000 um"), text("D", "500 um^2/s"), whole("dims", 1)},
     Solved{{val("t", 1000.0), val("t_min", 16.6666666667)}}},
    {"zero distance", {num("x", 0), num("D", 1e-9), whole("dims", 3)}, Refused{positive}},
  });
  // Since dims stands in the divisor, a zero must be refused before the division.
  expect_body_refuses("cmb_diffusion_time", {{"x", f(1e-5)}, {"D", f(1e-9)}, {"dims", n(0)}},
                      "dims must be 1, 2 or 3");
  // Both inputs are bad, and the answer names D: positivity is tested before dims, in the same
  // order as in the displacement body.
  expect_body_refuses("cmb_diffusion_time", {{"x", f(1e-5)}, {"D", f(0)}, {"dims", n(4)}}, positive);
}

// dims is a membership test by ==: a whole float and True pass as 2 and 1.
TEST(MembranesDiffusion, DimensionsAreTestedByEquality) {
  // Each pair differs in the type of dims and in nothing else, so any difference between the two
  // results comes from how the body treats that type.
  const InputArgs as_float = {{"D", f(1e-9)}, {"t", f(1)}, {"dims", f(2.0)}};
  const InputArgs as_int = {{"D", f(1e-9)}, {"t", f(1)}, {"dims", n(2)}};
  const InputArgs as_true = {{"x", f(1e-5)}, {"D", f(1e-9)}, {"dims", truth(true)}};
  const InputArgs as_one = {{"x", f(1e-5)}, {"D", f(1e-9)}, {"dims", n(1)}};
  // The tuples hold pointers to the named argument lists above, which outlive the loop, so no list
  // is copied. One pair goes to each of the two bodies that take dims.
  for (auto [key, a, b] : {std::tuple{"cmb_rms_displacement", &as_float, &as_int},
                           std::tuple{"cmb_diffusion_time", &as_true, &as_one}}) {
    SCOPED_TRACE(key);
    // The dispatcher is called directly so that the float and the boolean reach the body with the
    // types given here.
    const qd::RunResult ra = cmb::run_capability(key, *a);
    const qd::RunResult rb = cmb::run_capability(key, *b);
    // A refused run holds another alternative of the variant and yields a null pointer. The
    // assertions stop the test there, before the pointers are dereferenced.
    const auto* da = std::get_if<qd::RunDone>(&ra);
    const auto* db = std::get_if<qd::RunDone>(&rb);
    ASSERT_NE(da, nullptr);
    ASSERT_NE(db, nullptr);
    // Compares the full item lists, so the equal-by-value dims must lead to the same results
    // throughout and not just to success.
    EXPECT_EQ(da->items, db->items);
  }
}

// The results hang together as tauD = gamma * t_half and D = w^2 / (4 * tauD). Worked:
// 1.11782907632 * 0.5 = 0.5589 s, and 1e-12 / (4 * 0.5589) = 4.473e-13 m^2/s. Gamma is the same
// number in every solved case, whatever w and t_half are.
TEST(MembranesDiffusion, FrapDiffusion) {
  const char* positive = "the bleach radius w and the half-time t_half must be a positive number";
  // For the half-time of 1e-310, 4 * tauD is about 4.47e-310 and its reciprocal about 2.2e309,
  // past the largest double of about 1.8e308. The opposite end is not refused: a D that underflows
  // to 0 is still a finite result.
  expect_all("cmb_frap_diffusion", {
    {"worked example", {num("w", 1e-6), num("t_half", 0.5)},
     Solved{{val("D", 4.47295575496e-13), val("D_um2_s", 0.447295575496), val("tauD", 0.558914538162),
             val("gamma", 1.11782907632)}}},
    {"second template", {text("w", "2.5 um"), text("t_half", "12 s")},
     Solved{{val("D", 1.16483222785e-13), val("D_um2_s", 0.116483222785), val("tauD", 13.4139489159),
             val("gamma", 1.11782907632)}}},
    {"zero radius", {num("w", 0), num("t_half", 0.5)}, Refused{positive}},
    {"negative half-time", {num("w", 1e-6), num("t_half", -0.5)}, Refused{positive}},
    // D overflows to infinity: refused, not shown as null.
    {"a half-time near zero", {num("w", 1), num("t_half", 1e-310)}, Refused{kNotFinite}},
    // w * w underflows: D is a true 0.0.
    {"a radius near zero", {num("w", 1e-170), num("t_half", 0.5)},
     Solved{{val("D", 0.0), val("D_um2_s", 0.0), val("tauD", 0.558914538162),
             val("gamma", 1.11782907632)}}},
  });
  expect_body_refuses("cmb_frap_diffusion", {{"w", f(kNaN)}, {"t_half", f(0.5)}}, positive);
}

// The root is searched afresh on every run: no value is kept between runs,
// and each run of the body costs the same thousands of counted steps.
TEST(MembranesDiffusion, FrapSearchesItsRootOnEveryRun) {
  // The body takes its arguments by position here, the radius first and then the half-time. Both
  // runs share the same two values, so a result kept from the first run would show as a cheaper
  // second one.
  const qd::PyValue w = qd::PyValue::from_float(1e-6), t = qd::PyValue::from_float(0.5);
  // The counter runs on across calls, so the cost of one run is the difference between two
  // readings. The reading is copied into a plain integer, which later steps cannot change.
  uint64_t before = qd::py_step_counter_cell();
  ASSERT_TRUE(cmb::bio_call("cmb_frap_diffusion", {w, t}).ok());
  const uint64_t first = qd::py_step_counter_cell() - before;
  before = qd::py_step_counter_cell();
  ASSERT_TRUE(cmb::bio_call("cmb_frap_diffusion", {w, t}).ok());
  // Equality is the point of the test: a cached root would make the second run take fewer steps
  // than the first.
  EXPECT_EQ(qd::py_step_counter_cell() - before, first);
  // The bounds leave room for small changes to the body while still catching a search that is
  // skipped or much longer. A deliberate change to the root search may need new bounds.
  EXPECT_GT(first, 10000u);
  EXPECT_LT(first, 13000u);
}

// --- membrane potentials --------------------------------------------------------------------

TEST(MembranesDiffusion, NernstPotential) {
  // Covers zero and also values of the wrong type, such as true and 1.0.
  const char* charge = "the charge number z must be a non-zero whole number";
  const char* positive = "the concentrations and T must be a positive number";
  // E is R * T / (z * F) * ln(C_out / C_in). At 310.15 K the factor is 0.026727 V and ln(5 / 140)
  // is -3.3322, which gives -0.08906 V. The units cancel in the ratio, so both concentrations must
  // reach the body in the same unit.
  const Solved potassium{{val("E", -0.0890586940367), val("E_mV", -89.0586940367)}};
  // A charge of 2 halves the factor: 0.013363 * ln(20000) = 0.1323 V. A charge of -1 turns the
  // sign of the worked example and leaves its size alone.
  expect_all("cmb_nernst_potential", {
    {"worked example", {whole("z", 1), num("C_out", 5), num("C_in", 140), num("T", 310.15)}, potassium},
    {"molar and Celsius", {whole("z", 1), text("C_out", "5 (mmol/L)"), text("C_in", "0.14 (mol/L)"),
                           text("T", "37 degC")},
     potassium},
    {"second template", {whole("z", 2), num("C_out", 2), num("C_in", 0.0001), num("T", 310.15)},
     Solved{{val("E", 0.132343567921), val("E_mV", 132.343567921)}}},
    {"the sign follows z", {whole("z", -1), num("C_out", 5), num("C_in", 140), num("T", 310.15)},
     Solved{{val("E", 0.0890586940367), val("E_mV", 89.0586940367)}}},
    {"equal concentrations", {whole("z", 1), num("C_out", 5), num("C_in", 5), num("T", 310.15)},
     Solved{{val("E", 0.0), val("E_mV", 0.0)}}},
    {"zero charge", {whole("z", 0), num("C_out", 5), num("C_in", 140), num("T", 310)}, Refused{charge}},
    // z is tested before the concentrations.
    {"zero charge and zero concentration", {whole("z", 0), num("C_out", 5), num("C_in", 0), num("T", 310)},
     Refused{charge}},
    {"zero inside", {whole("z", 1), num("C_out", 5), num("C_in", 0), num("T", 310.15)}, Refused{positive}},
    {"negative temperature", {whole("z", 1), num("C_out", 5), num("C_in", 140), num("T", -1)},
     Refused{positive}},
    {"charge beyond 3", {whole("z", 4), num("C_out", 5), num("C_in", 140), num("T", 310.15)},
     Coercion{"z: must be at most 3, got 4."}},
    // The ratio underflows to 0.0 and its logarithm fails.
    {"ratio below the double range", {whole("z", 1), num("C_out", 1e-300), num("C_in", 1e300),
                                      num("T", 310.15)},
     Refused{"math domain error"}},
    // The ratio overflows: E would be infinite.
    {"ratio beyond the double range", {whole("z", 1), num("C_out", 1e300), num("C_in", 1e-300),
                                       num("T", 310.15)},
     Refused{kNotFinite}},
  });
  // A bool and a whole float are not whole numbers here.
  expect_body_refuses("cmb_nernst_potential",
                      {{"z", truth(true)}, {"C_out", f(5)}, {"C_in", f(140)}, {"T", f(310.15)}}, charge);
  // The value 1.0 equals 1 and is refused all the same, because this body tests the type. That is
  // the opposite of the dims test in the diffusion bodies, so the two checks cannot be swapped.
  expect_body_refuses("cmb_nernst_potential",
                      {{"z", f(1.0)}, {"C_out", f(5)}, {"C_in", f(140)}, {"T", f(310.15)}}, charge);
}

// With a = zA * A, K_in is (a + sqrt(a^2 + 4 * c^2)) / 2. Worked: (100 + sqrt(50000)) / 2 =
// 161.803, Cl_in is 161.803 - 100 = 61.803, the ratio is K_in / c = 1.618, and E is R * T / F *
// ln(c / K_in) = -0.01236 V.
TEST(MembranesDiffusion, DonnanEquilibrium) {
  const char* positive =
      "the impermeant anion concentration A, the salt concentration c and T must be a positive number";
  // zA is a magnitude: the sign of the anion's charge is already built into the formula, so a
  // negative zA has no place here.
  const char* valence = "zA is the magnitude of the anion's charge (1, 2, 3)";
  // The excess counts particles, A + K_in + Cl_in - 2 * c, and so uses A and not zA * A. In the
  // second template a is 100 but A is 50: 50 + 208.114 + 108.114 - 300 = 66.228.
  expect_all("cmb_donnan_equilibrium", {
    {"worked example", {num("A", 100), whole("zA", 1), num("c", 100), num("T", 298.15)},
     Solved{{val("K_in", 161.803398875), val("Cl_in", 61.803398875), val("ratio", 1.61803398875),
             val("E", -0.0123635728893), val("E_mV", -12.3635728893), val("excess_mOsm", 123.60679775)}}},
    {"second template", {text("A", "50 (mmol/L)"), whole("zA", 2), text("c", "150 (mmol/L)"),
                         text("T", "310.15 K")},
     Solved{{val("K_in", 208.113883008), val("Cl_in", 108.113883008), val("ratio", 1.38742588672),
             val("E", -0.00875164854174), val("E_mV", -8.75164854174),
             val("excess_mOsm", 66.2277660168)}}},
    // The root is taken as written: a^2 + 4 c^2 rounds to a^2.
    {"anions far above the salt", {num("A", 1e10), whole("zA", 1), num("c", 1), num("T", 298.15)},
     Solved{{val("K_in", 1e10), val("Cl_in", 0.0), val("ratio", 1e10), val("E", -0.591593496848),
             val("E_mV", -591.593496848), val("excess_mOsm", 19999999998.0)}}},
    {"zero anions", {num("A", 0), whole("zA", 1), num("c", 100), num("T", 298.15)}, Refused{positive}},
    {"zero salt", {num("A", 100), whole("zA", 1), num("c", 0), num("T", 298.15)}, Refused{positive}},
    {"charge 4", {num("A", 100), whole("zA", 4), num("c", 100), num("T", 298.15)},
     Coercion{"zA: must be at most 3, got 4."}},
    // a^2 overflows: K_in is infinite, c / K_in is 0.0 and its logarithm fails.
    {"anions beyond the double range", {num("A", 1e200), whole("zA", 3), num("c", 1), num("T", 298.15)},
     Refused{"math domain error"}},
  });
  // The concentrations come before zA, and the body sets no upper bound.
  expect_body_refuses("cmb_donnan_equilibrium",
                      {{"A", f(0)}, {"zA", n(0)}, {"c", f(100)}, {"T", f(298.15)}}, positive);
  // The same zero charge as in the case before, now with a valid A, so the refusal moves on to the
  // valence message. The pair together fixes the order of the tests.
  expect_body_refuses("cmb_donnan_equilibrium",
                      {{"A", f(100)}, {"zA", n(0)}, {"c", f(100)}, {"T", f(298.15)}}, valence);
  // True would count as 1 in arithmetic, but the body does not take it as a charge.
  expect_body_refuses("cmb_donnan_equilibrium",
                      {{"A", f(100)}, {"zA", truth(true)}, {"c", f(100)}, {"T", f(298.15)}}, valence);
  // The limit of 3 belongs to coercion. Given 5 directly, the body computes with it: a = 500, and
  // (500 + sqrt(290000)) / 2 = 519.258.
  const qd::RunResult five =
      cmb::run_capability("cmb_donnan_equilibrium",
                          {{"A", f(100)}, {"zA", n(5)}, {"c", f(100)}, {"T", f(298.15)}});
  const auto* done = std::get_if<qd::RunDone>(&five);
  ASSERT_NE(done, nullptr);
  // Checks the name before the value, since the next line relies on K_in being the first item.
  EXPECT_EQ(done->items.front().name, "K_in");
  EXPECT_EQ(number_of(done->items.front().value), 519.258240357);
}

// --- permeation ---------------------------------------------------------------------------------

TEST(MembranesDiffusion, MembranePermeability) {
  // Zero is refused for the partition coefficient K too, although it would give a harmless-looking
  // permeability of 0. The concentrations have a looser rule and may be zero.
  const char* positive = "D, K and L must be a positive number";
  const char* concentrations = "the concentrations must be zero or positive";
  // P is D * K / L and J is P * (C_out - C_in), positive into the cell. Worked: 1e-10 * 0.01 /
  // 5e-9 = 2e-4 m/s, which is 0.02 cm/s, and 2e-4 * 9 = 0.0018. In the second template 0.025 *
  // (0.5 - 2) = -0.0375, a flux outwards.
  expect_all("cmb_membrane_permeability", {
    // P is 0.00019999999999999998 before it is rounded.
    {"worked example", {num("D", 1e-10), num("K", 0.01), num("L", 5e-9), num("C_out", 10), num("C_in", 1)},
     Solved{{val("P", 0.0002), val("P_cm_s", 0.02), val("J", 0.0018)}}},
    {"typed units", {text("D", "100 um^2/s"), num("K", 0.01), text("L", "5 nm"),
                     text("C_out", "10 (mmol/L)"), text("C_in", "1000 (umol/L)")},
     Solved{{val("P", 0.0002), val("P_cm_s", 0.02), val("J", 0.0018)}}},
    // A flux out of the cell keeps its sign.
    {"second template", {num("D", 5e-11), num("K", 2), num("L", 4e-9), num("C_out", 0.5), num("C_in", 2)},
     Solved{{val("P", 0.025), val("P_cm_s", 2.5), val("J", -0.0375)}}},
    {"no gradient", {num("D", 1e-10), num("K", 0.01), num("L", 5e-9), num("C_out", 3), num("C_in", 3)},
     Solved{{val("P", 0.0002), val("P_cm_s", 0.02), val("J", 0.0)}}},
    {"zero partition", {num("D", 1e-10), num("K", 0), num("L", 5e-9), num("C_out", 10), num("C_in", 1)},
     Refused{positive}},
    {"negative inside", {num("D", 1e-10), num("K", 0.01), num("L", 5e-9), num("C_out", 10), num("C_in", -1)},
     Refused{concentrations}},
    // Positivity comes first.
    {"zero thickness and negative inside",
     {num("D", 1e-10), num("K", 0.01), num("L", 0), num("C_out", 10), num("C_in", -1)}, Refused{positive}},
  });
  // An infinite concentration is refused by the input test of the concentrations, and not later as
  // a result that is not finite.
  expect_body_refuses("cmb_membrane_permeability",
                      {{"D", f(1e-10)}, {"K", f(0.01)}, {"L", f(5e-9)}, {"C_out", f(kInf)}, {"C_in", f(1)}},
                      concentrations);
}

// J is D * (C1 - C2) / dx, positive from side 1 to side 2. Worked: 1e-9 * 8 / 1e-5 = 8e-4
// mol/(m^2*s). In nmol/(cm^2*s) that is 1e9 / 1e4 = 1e5 times as much, 80.
TEST(MembranesDiffusion, FickFlux) {
  const char* positive = "the diffusion coefficient D and the distance dx must be a positive number";
  const char* concentrations = "the concentrations C1 and C2 must be zero or positive";
  expect_all("cmb_fick_flux", {
    {"worked example", {num("D", 1e-9), num("C1", 10), num("C2", 2), num("dx", 1e-5)},
     Solved{{val("J", 0.0008), val("J_nmol_cm2_s", 80.0)}}},
    {"typed units", {text("D", "1e-5 cm^2/s"), text("C1", "10 (mmol/L)"), text("C2", "2 (mmol/L)"),
                     text("dx", "10 um")},
     Solved{{val("J", 0.0008), val("J_nmol_cm2_s", 80.0)}}},
    {"second template", {num("D", 5e-10), num("C1", 0.15), num("C2", 0), num("dx", 2e-6)},
     Solved{{val("J", 3.75e-05), val("J_nmol_cm2_s", 3.75)}}},
    {"against side 1", {num("D", 1e-9), num("C1", 2), num("C2", 10), num("dx", 1e-5)},
     Solved{{val("J", -0.0008), val("J_nmol_cm2_s", -80.0)}}},
    {"zero distance", {num("D", 1e-9), num("C1", 10), num("C2", 2), num("dx", 0)}, Refused{positive}},
    {"negative side 2", {num("D", 1e-9), num("C1", 10), num("C2", -2), num("dx", 1e-5)},
     Refused{concentrations}},
  });
  // Both D and C1 are bad, and the answer is about D: the test of D and dx comes before that of
  // the concentrations, and it catches NaN.
  expect_body_refuses("cmb_fick_flux", {{"D", f(kNaN)}, {"C1", f(-1)}, {"C2", f(2)}, {"dx", f(1e-5)}},
                      positive);
}

// The rate is k = 3 * P / r for a sphere, and C is C_out + (C0 - C_out) * exp(-k * t). Worked:
// 3e-7 / 1e-5 = 0.03 per second, so tau is 33.33 s, t_half is ln 2 / k = 23.10 s, and C after 30 s
// is 10 - 10 * exp(-0.9) = 5.934.
TEST(MembranesDiffusion, CellEquilibration) {
  const char* positive = "r and P must be a positive number";
  // Zero is allowed here: an empty cell and a time of 0 both solve.
  const char* non_negative = "the concentrations and t must be zero or positive";
  // In the last case 3 * 5e-324 / 10 is less than half the smallest double and rounds to 0. Both
  // inputs are positive, so the input test passes and the failure comes at the division by k.
  expect_all("cmb_cell_equilibration", {
    {"worked example", {num("r", 1e-5), num("P", 1e-7), num("C_out", 10), num("C0", 0), num("t", 30)},
     Solved{{val("C", 5.93430340259), val("tau", 33.3333333333), val("t_half", 23.1049060187)}}},
    {"typed units", {text("r", "10 um"), text("P", "1e-5 cm/s"), text("C_out", "10 (mmol/L)"),
                     text("C0", "0 (mmol/L)"), text("t", "0.5 min")},
     Solved{{val("C", 5.93430340259), val("tau", 33.3333333333), val("t_half", 23.1049060187)}}},
    {"falling towards the outside", {num("r", 5e-6), num("P", 2e-8), num("C_out", 1), num("C0", 5), num("t", 60)},
     Solved{{val("C", 2.94700902384), val("tau", 83.3333333333), val("t_half", 57.7622650467)}}},
    // At t = 0, C is C_out + (C0 - C_out) as computed, not C0 itself.
    {"at the start", {num("r", 1e-5), num("P", 1e-7), num("C_out", 10), num("C0", 0.1), num("t", 0)},
     Solved{{val("C", 0.1), val("tau", 33.3333333333), val("t_half", 23.1049060187)}}},
    {"at the start, far apart", {num("r", 1e-5), num("P", 1e-7), num("C_out", 1000), num("C0", 0.001), num("t", 0)},
     Solved{{val("C", 0.000999999999976), val("tau", 33.3333333333), val("t_half", 23.1049060187)}}},
    // The exponential underflows to 0.0: C is C_out exactly.
    {"long after", {num("r", 1e-5), num("P", 1e-7), num("C_out", 10), num("C0", 0), num("t", 1e6)},
     Solved{{val("C", 10.0), val("tau", 33.3333333333), val("t_half", 23.1049060187)}}},
    {"zero radius", {num("r", 0), num("P", 1e-7), num("C_out", 10), num("C0", 0), num("t", 30)},
     Refused{positive}},
    {"negative time", {num("r", 1e-5), num("P", 1e-7), num("C_out", 10), num("C0", 0), num("t", -1)},
     Refused{non_negative}},
    // k underflows to zero: tau's division fails after C was computed.
    {"rate below the double range", {num("r", 10), num("P", 5e-324), num("C_out", 10), num("C0", 0),
                                     num("t", 30)},
     Refused{kNotFinite}},
  });
}

// --- association and channels ---------------------------------------------------------------------

TEST(MembranesDiffusion, DiffusionLimitedRate) {
  // The same message answers for all four inputs, though DA and DB enter the formula only as a
  // sum, as do rA and rB. A negative DA is refused even when DA + DB is positive, as in the last
  // case.
  const char* positive = "the diffusion coefficients and radii must be a positive number";
  // k is 4 * pi * (DA + DB) * (rA + rB) * N_A. Worked: 4 * pi * 1.1e-9 * 2.5e-9 * 6.022e23 =
  // 2.081e7 m^3/(mol*s), and 1000 times that per molar.
  expect_all("cmb_diffusion_limited_rate", {
    {"worked example", {num("DA", 1e-10), num("DB", 1e-9), num("rA", 2e-9), num("rB", 5e-10)},
     Solved{{val("k", 2.08110244875e7), val("k_per_M_s", 2.08110244875e10)}}},
    {"second template", {text("DA", "60 um^2/s"), text("DB", "60 um^2/s"), text("rA", "3 nm"),
                         text("rB", "3 nm")},
     Solved{{val("k", 5.4487045931e6), val("k_per_M_s", 5.4487045931e9)}}},
    {"zero radius", {num("DA", 1e-10), num("DB", 1e-9), num("rA", 2e-9), num("rB", 0)}, Refused{positive}},
    {"negative coefficient", {num("DA", -1e-10), num("DB", 1e-9), num("rA", 2e-9), num("rB", 5e-10)},
     Refused{positive}},
  });
}

TEST(MembranesDiffusion, ChannelCurrent) {
  const char* count = "N must be a whole number of channels, at least 1";
  // Both ends are valid, unlike the fraction b of the cell volume: Po = 0 gives no current and Po
  // = 1 the full one.
  const char* fraction = "the open probability Po must be a fraction between 0 and 1";
  // Takes N as a ready-made argument because the cases below vary its type, while the other four
  // inputs are floats throughout.
  auto args = [](InputArg N, double Po, double gamma, double V, double E) {
    return InputArgs{{"N", std::move(N)}, {"Po", f(Po)}, {"gamma", f(gamma)}, {"V", f(V)}, {"E", f(E)}};
  };
  // V and E may be negative, zero or equal, so they carry no sign test. At V = E the current is 0
  // while G stays at 6e-9, and V below E gives a negative, inward current.
  expect_all("cmb_channel_current", {
    {"worked example", {whole("N", 1000), num("Po", 0.3), num("gamma", 2e-11), num("V", -0.04), num("E", -0.09)},
     Solved{{val("I", 3e-10), val("I_pA", 300.0), val("G", 6e-09), val("i_single", 1e-12)}}},
    {"typed units", {text("N", "1000"), num("Po", 0.3), text("gamma", "0.02 nS"), text("V", "-40 mV"),
                     text("E", "-90 mV")},
     Solved{{val("I", 3e-10), val("I_pA", 300.0), val("G", 6e-09), val("i_single", 1e-12)}}},
    {"inward current", {whole("N", 50), num("Po", 0.8), num("gamma", 1e-10), num("V", 0), num("E", 0.05)},
     Solved{{val("I", -2e-10), val("I_pA", -200.0), val("G", 4e-09), val("i_single", -5e-12)}}},
    {"all closed", {whole("N", 1000), num("Po", 0), num("gamma", 2e-11), num("V", -0.04), num("E", -0.09)},
     Solved{{val("I", 0.0), val("I_pA", 0.0), val("G", 0.0), val("i_single", 1e-12)}}},
    {"all open", {whole("N", 1000), num("Po", 1), num("gamma", 2e-11), num("V", -0.04), num("E", -0.09)},
     Solved{{val("I", 1e-09), val("I_pA", 1000.0), val("G", 2e-08), val("i_single", 1e-12)}}},
    {"at the reversal potential", {whole("N", 1000), num("Po", 0.3), num("gamma", 2e-11), num("V", -0.04),
                                   num("E", -0.04)},
     Solved{{val("I", 0.0), val("I_pA", 0.0), val("G", 6e-09), val("i_single", 0.0)}}},
    {"Po above 1", {whole("N", 1000), num("Po", 1.01), num("gamma", 2e-11), num("V", -0.04), num("E", -0.09)},
     Refused{fraction}},
    {"Po below 0", {whole("N", 1000), num("Po", -0.01), num("gamma", 2e-11), num("V", -0.04), num("E", -0.09)},
     Refused{fraction}},
    {"zero conductance", {whole("N", 1000), num("Po", 0.3), num("gamma", 0), num("V", -0.04), num("E", -0.09)},
     Refused{"the single-channel conductance gamma must be a positive number"}},
    {"no channels", {whole("N", 0), num("Po", 0.3), num("gamma", 2e-11), num("V", -0.04), num("E", -0.09)},
     Coercion{"N: must be at least 1, got 0."}},
  });
  // N is tested before Po; a bool counts as a whole number of channels.
  expect_body_refuses("cmb_channel_current", args(n(0), 2, 0, 0, 0), count);
  // A whole float is refused as a count even though a bool is accepted, so this test of type
  // differs from those for z and zA.
  expect_body_refuses("cmb_channel_current", args(f(1000.0), 0.3, 2e-11, -0.04, -0.09), count);
  // As with the fraction b, NaN is told apart from a number outside the range and has its own
  // message.
  expect_body_refuses("cmb_channel_current", args(n(1000), kNaN, 2e-11, -0.04, -0.09),
                      "the open probability Po must be a number");
  // With no sign rule for V and E, finiteness is the one condition on them, and it has a message
  // of its own.
  expect_body_refuses("cmb_channel_current", args(n(1000), 0.3, 2e-11, kInf, -0.09),
                      "every input must be a finite number");
  // True stands for one channel, so with Po = 1 the total current must equal the single-channel
  // current of 1e-12 A.
  const qd::RunResult one = cmb::run_capability("cmb_channel_current", args(truth(true), 1, 2e-11, -0.04, -0.09));
  const auto* done = std::get_if<qd::RunDone>(&one);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(number_of(done->items.front().value), 1e-12);
}

// --- the topic as a whole --------------------------------------------------------------------------

// Every value a documented question of the topic states reaches its body and
// solves, the question itself and each of its check variants.
TEST(MembranesDiffusion, DocumentedQuestionValuesSolve) {
  // The tally brings back which capabilities were exercised, so that the checks below can tell
  // full coverage from a run that passed because it found few questions.
  const FormTally tally = expect_documented_forms_solve("membranes and diffusion", false);
  // A documented question for every capability of the topic, and no other.
  EXPECT_EQ(tally.keys, topic_ids(cmb::membranes_diffusion_procedures()));
  // Without this, a run that found no check variants would pass while testing nothing but the main
  // questions.
  EXPECT_GT(tally.variants, 0);
}

}}  // namespace
