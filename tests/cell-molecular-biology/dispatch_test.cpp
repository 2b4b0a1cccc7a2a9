// The capability table and the dispatcher: rows, argument lists with the
// values of absent inputs, and what answers nothing.
#include "dispatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "runtime/py_text.h"

namespace cmb {
namespace {

using qd::InputArg;
using qd::InputArgs;
using qd::PyResult;
using qd::PyTag;
using qd::PyValue;
using qd::PyValues;

const BioRow& row_of(std::string_view id) {
  const BioRow* row = bio_find_row(id);
  EXPECT_NE(row, nullptr) << id;
  static const BioRow none{};
  return row ? *row : none;
}

// The repr of each argument the row's body would receive, or "nothing".
std::string arguments_text(std::string_view id, const InputArgs& inputs) {
  std::optional<PyValues> args = bio_row_arguments(row_of(id), inputs);
  if (!args) return "nothing";
  std::string out;
  for (const PyValue& v : *args) out += (out.empty() ? "" : ", ") + qd::py_repr(v);
  return out;
}

InputArg num(double x) { return InputArg::make_float(x); }
InputArg text(std::string s) { return InputArg::make_text(std::move(s)); }

// --- the table ----------------------------------------------------------------------

TEST(BioCapabilityTable, RowsAndInputs) {
  std::span<const BioRow> table = bio_capability_table();
  EXPECT_EQ(table.size(), 94u);
  size_t inputs = 0, optional = 0, inline_checked = 0;
  std::set<std::string_view> ids;
  for (const BioRow& row : table) {
    EXPECT_TRUE(row.id.starts_with("cmb_")) << row.id;
    EXPECT_TRUE(ids.insert(row.id).second) << "twice: " << row.id;
    EXPECT_GE(row.input_count, 1u) << row.id;
    EXPECT_EQ(bio_find_row(row.id), &row);
    inputs += row.input_count;
    for (const BioInput& in : row.inputs()) optional += in.required() ? 0 : 1;
    if (row.inline_check) ++inline_checked;
  }
  EXPECT_EQ(inputs, 301u);
  EXPECT_EQ(optional, 15u);
  EXPECT_EQ(inline_checked, 2u);
  EXPECT_EQ(row_of("cmb_enzyme_assay_activity").input_count, 7u);
}

TEST(BioCapabilityTable, SolutionBiochemistryRowsHaveTheirBodies) {
  for (std::string_view id :
       {"cmb_buffer_after_addition", "cmb_buffer_capacity", "cmb_buffer_preparation",
        "cmb_c1v1_dilution", "cmb_centrifuge_rcf", "cmb_centrifuge_rpm",
        "cmb_henderson_hasselbalch", "cmb_ionic_strength", "cmb_mass_for_molarity",
        "cmb_molarity_from_mass", "cmb_percent_wv_to_molarity", "cmb_sedimentation_time",
        "cmb_serial_dilution"}) {
    EXPECT_NE(row_of(id).body, nullptr) << id;
  }
}

TEST(BioCapabilityTable, OnlyTheTwoSequenceRowsAreCheckedInline) {
  for (std::string_view id : {"cmb_tm_basic", "cmb_oligo_extinction_coefficient"}) {
    const BioRow& row = row_of(id);
    EXPECT_TRUE(row.inline_check) << id;
    std::span<const BioInput> refetch = bio_row_refetch(row);
    ASSERT_EQ(refetch.size(), 1u);
    EXPECT_EQ(refetch[0].name, "seq");
    EXPECT_TRUE(refetch[0].required());
  }
  // Every other row fetches its own inputs again, with the same absent values.
  const BioRow& a260 = row_of("cmb_nucleic_acid_a260");
  EXPECT_FALSE(a260.inline_check);
  EXPECT_EQ(bio_row_refetch(a260).data(), a260.inputs().data());
}

// --- argument lists -----------------------------------------------------------------------

TEST(BioRowArguments, AbsentOptionalInputsTakeTheirValues) {
  struct Case {
    const char* id;
    InputArgs inputs;
    const char* args;
  };
  const std::vector<Case> cases = {
      {"cmb_nucleic_acid_a260",
       {{"A260", num(0.5)}, {"molecule", text("dsDNA")}},
       "0.5, 'dsDNA', 1.0, 0.01, None"},
      {"cmb_nucleic_acid_a260",
       {{"A260", num(0.5)}, {"molecule", text("RNA")}, {"V", num(1e-6)}, {"dilution", num(10.0)}},
       "0.5, 'RNA', 10.0, 0.01, 1e-06"},
      {"cmb_protein_concentration_a280",
       {{"A280", num(0.8)}, {"eps", num(43824.0)}},
       "0.8, 43824.0, None, 0.01"},
      {"cmb_absorbance_ratios", {{"A260", num(0.9)}, {"A280", num(0.5)}}, "0.9, 0.5, None, 0.0"},
      {"cmb_absorbance_ratios",
       {{"A260", num(0.9)}, {"A280", num(0.5)}, {"A320", num(0.05)}},
       "0.9, 0.5, None, 0.05"},
      {"cmb_buffer_preparation",
       {{"C", num(100.0)}, {"V", num(0.001)}, {"pH", num(7.4)}, {"pKa", num(7.2)}},
       "100.0, 0.001, 7.4, 7.2, None, None"},
      {"cmb_enzyme_assay_activity",
       {{"dA", num(0.1)},
        {"dt", num(60.0)},
        {"eps", num(622.0)},
        {"l", num(0.01)},
        {"V_assay", num(1e-6)},
        {"V_enzyme", num(1e-8)}},
       "0.1, 60.0, 622.0, 0.01, 1e-06, 1e-08, None"},
      {"cmb_fraction_bound", {{"L", num(1.0)}, {"Kd", num(2.0)}}, "1.0, 2.0, None"},
      {"cmb_hemocytometer_count",
       {{"counts", InputArg::make_vector({10, 12})}, {"dilution", num(2.0)}},
       "[10.0, 12.0], 2.0, None"},
      {"cmb_serial_dilution",
       {{"C0", num(1.0)}, {"f", num(10.0)}, {"n", InputArg::make_int(3)}},
       "1.0, 10.0, 3, None"},
      {"cmb_transcription_time",
       {{"n", InputArg::make_int(1000)}, {"rate", num(50.0)}},
       "1000, 50.0, None"},
      {"cmb_translation_time",
       {{"n_aa", InputArg::make_int(300)}, {"rate", num(20.0)}},
       "300, 20.0, None"},
  };
  for (const Case& c : cases) EXPECT_EQ(arguments_text(c.id, c.inputs), c.args) << c.id;
}

TEST(BioRowArguments, InputOrderRequiredInputsAndForms) {
  // The row's order, whatever the map holds, and names that are no input are not passed.
  InputArgs fick = {
      {"dx", num(4.0)}, {"C2", num(3.0)}, {"D", num(1.0)}, {"C1", num(2.0)}, {"extra", num(9.0)}};
  EXPECT_EQ(arguments_text("cmb_fick_flux", fick), "1.0, 2.0, 3.0, 4.0");
  fick.erase("dx");
  EXPECT_EQ(arguments_text("cmb_fick_flux", fick), "nothing");
  // A missing required input comes before optional ones and still ends the list.
  EXPECT_EQ(arguments_text("cmb_nucleic_acid_a260", {{"A260", num(0.5)}, {"V", num(1e-6)}}),
            "nothing");
  // Each input keeps the form coercion gave it.
  EXPECT_EQ(arguments_text("cmb_ionic_strength", {{"c", InputArg::make_vector({150.0, 150.0})},
                                                  {"z", InputArg::make_vector({1.0, -1.0})}}),
            "[150.0, 150.0], [1.0, -1.0]");
  EXPECT_EQ(
      arguments_text("cmb_transcribe", {{"seq", text("ATG cc")}, {"strand", text("template")}}),
      "'ATG cc', 'template'");
  EXPECT_EQ(arguments_text("cmb_diffusion_time",
                           {{"x", num(1e-6)}, {"D", num(1e-12)}, {"dims", InputArg::make_int(3)}}),
            "1e-06, 1e-12, 3");
}

// --- what answers nothing -------------------------------------------------------------------

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("QD_DEBUG", "1", 1); }
  void TearDown() override { unsetenv("QD_DEBUG"); }
};

TEST_F(DispatchTest, UnknownIdsAnswerNothingSilently) {
  const InputArgs seq = {{"seq", text("ATGC")}};
  for (std::string_view id : {"CMB_TM_BASIC", "cmb_tm_basic ", " cmb_tm_basic", "", "cmb_",
                              "tm_basic", "cmb_tm_basic\0"}) {
    testing::internal::CaptureStderr();
    qd::RunResult r = run_capability(id, seq);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(std::holds_alternative<qd::RunNothing>(r)) << "'" << id << "'";
  }
  EXPECT_EQ(bio_find_row(std::string_view("cmb_tm_basic\0", 13)), nullptr);
}

TEST_F(DispatchTest, RowsWithoutBodiesAnswerNothing) {
  for (const BioRow& row : bio_capability_table()) {
    if (row.body != nullptr) continue;
    InputArgs all;
    for (const BioInput& in : row.inputs()) all[std::string(in.name)] = num(1.0);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(std::holds_alternative<qd::RunNothing>(run_capability(row.id, all))) << row.id;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

// A body that counts its runs and echoes its first argument.
int g_runs = 0;
PyResult<PyValue> echo(std::span<const PyValue> args) {
  ++g_runs;
  if (args[0].is(PyTag::Str) && args[0].str() == "bad")
    return qd::py_value_error("unusable sequence");
  return qd::py_dict_new({{qd::py_str_new("seq"), args[0]},
                          {qd::py_str_new("n"), PyValue::from_int(int64_t(args.size()))}});
}

BioRow echo_row(bool inline_check) {
  BioRow r{};
  r.id = "cmb_tm_basic";
  r.body = echo;
  r.input_slots[0] = bio_required("seq");
  r.input_count = 1;
  r.inline_check = inline_check;
  return r;
}

TEST_F(DispatchTest, MissingRequiredInputAnswersNothingWithoutRunningTheBody) {
  g_runs = 0;
  testing::internal::CaptureStderr();
  qd::RunResult r = bio_run_row(echo_row(false), {{"other", text("ATGC")}});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(std::holds_alternative<qd::RunNothing>(r));
  EXPECT_EQ(g_runs, 0);
  // So does a real row without one of its three inputs.
  EXPECT_TRUE(std::holds_alternative<qd::RunNothing>(
      run_capability("cmb_c1v1_dilution", {{"C1", num(1000.0)}, {"V2", num(1e-5)}})));
}

TEST_F(DispatchTest, InlineCheckedRowsAnswerAsAnyOtherRow) {
  unsetenv("QD_DEBUG");
  for (bool inline_check : {true, false}) {
    g_runs = 0;
    qd::RunResult done = bio_run_row(echo_row(inline_check), {{"seq", text("ATGC")}});
    ASSERT_TRUE(std::holds_alternative<qd::RunDone>(done)) << inline_check;
    EXPECT_EQ(std::get<qd::RunDone>(done).residual, 0.0);
    ASSERT_EQ(std::get<qd::RunDone>(done).items.size(), 2u);
    EXPECT_EQ(std::get<qd::RunDone>(done).items[0].name, "seq");
    EXPECT_EQ(g_runs, 2) << "the body runs again for the check";

    g_runs = 0;
    qd::RunResult invalid = bio_run_row(echo_row(inline_check), {{"seq", text("bad")}});
    ASSERT_TRUE(std::holds_alternative<qd::RunInvalid>(invalid));
    EXPECT_EQ(std::get<qd::RunInvalid>(invalid).message, "unusable sequence");
    EXPECT_EQ(g_runs, 1);
  }
}

// --- rows with bodies, end to end ---------------------------------------------------------------

TEST_F(DispatchTest, WiredRowsRunTheirBodyAndCheck) {
  unsetenv("QD_DEBUG");
  qd::RunResult r = run_capability("cmb_c1v1_dilution",
                                   {{"C1", num(1000.0)}, {"C2", num(50.0)}, {"V2", num(1e-5)}});
  ASSERT_TRUE(std::holds_alternative<qd::RunDone>(r));
  const qd::RunDone& done = std::get<qd::RunDone>(r);
  EXPECT_EQ(done.residual, 0.0);
  ASSERT_FALSE(done.items.empty());
  EXPECT_EQ(done.items[0].name, "V1");

  qd::RunResult refused = run_capability(
      "cmb_c1v1_dilution", {{"C1", num(50.0)}, {"C2", num(1000.0)}, {"V2", num(1e-5)}});
  ASSERT_TRUE(std::holds_alternative<qd::RunInvalid>(refused));
  EXPECT_EQ(std::get<qd::RunInvalid>(refused).message,
            "the final concentration cannot exceed the stock concentration");

  // The int of an integer input reaches the body as an int: a float count is refused.
  qd::RunResult serial = run_capability(
      "cmb_serial_dilution", {{"C0", num(1000.0)}, {"f", num(10.0)}, {"n", InputArg::make_int(3)}});
  EXPECT_TRUE(std::holds_alternative<qd::RunDone>(serial));
  qd::RunResult float_n = run_capability("cmb_serial_dilution",
                                         {{"C0", num(1000.0)}, {"f", num(10.0)}, {"n", num(3.0)}});
  ASSERT_TRUE(std::holds_alternative<qd::RunInvalid>(float_n));
  EXPECT_EQ(std::get<qd::RunInvalid>(float_n).message,
            "the number of steps must be a whole number from 1 to 30");
}

}  // namespace
}  // namespace cmb
