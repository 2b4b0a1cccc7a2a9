// The dispatcher: registered rows, argument lists in the record's order with
// None for absent optional inputs, and what answers nothing.
#include "dispatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "lib.h"
#include "runtime/py_text.h"

namespace cmb {
namespace { namespace QD_UNITY_ID {

using qd::InputArg;
using qd::InputArgs;
using qd::PyResult;
using qd::PyTag;
using qd::PyValue;
using qd::PyValues;

std::span<const qd::ProcInput> record_of(std::string_view id) {
  const qd::Procedure* p = qd::model_find_by_key(bio_model().procedures, id);
  EXPECT_NE(p, nullptr) << id;
  return p ? std::span<const qd::ProcInput>(p->inputs) : std::span<const qd::ProcInput>();
}

// The repr of each argument the body of `id` would receive, or "nothing".
std::string arguments_text(std::string_view id, const InputArgs& inputs) {
  std::optional<BioArgs> args = bio_arguments(record_of(id), inputs);
  if (!args) return "nothing";
  std::string out;
  for (const PyValue& v : *args) out += (out.empty() ? "" : ", ") + qd::py_repr(v);
  return out;
}

InputArg num(double x) { return InputArg::make_float(x); }
InputArg text(std::string s) { return InputArg::make_text(std::move(s)); }

// --- registration ---------------------------------------------------------------------

TEST(BioRegistration, EachIdOnceAndFoundByItsExactBytes) {
  std::set<std::string_view> ids;
  for (std::span<const BioProcedure> topic : bio_topics()) {
    for (const BioProcedure& row : topic) {
      EXPECT_TRUE(ids.insert(row.id).second) << "twice: " << row.id;
      EXPECT_EQ(bio_find_procedure(row.id), &row);
    }
  }
  EXPECT_TRUE(ids.contains("cmb_c1v1_dilution"));
  for (std::string_view id : {"CMB_C1V1_DILUTION", "cmb_c1v1_dilution ", "", "cmb_"}) {
    EXPECT_EQ(bio_find_procedure(id), nullptr) << "'" << id << "'";
  }
  EXPECT_EQ(bio_find_procedure(std::string_view("cmb_c1v1_dilution\0", 18)), nullptr);
}

TEST(BioRegistration, ParameterNamesWithoutBlanks) {
  const BioProcedure row{"x", nullptr, "C0,  f ,n, V"};
  EXPECT_EQ(bio_param_names(row), (std::vector<std::string_view>{"C0", "f", "n", "V"}));
  EXPECT_TRUE(bio_param_names(BioProcedure{"x", nullptr, ""}).empty());
}

// --- argument lists -----------------------------------------------------------------------

TEST(BioArguments, RecordOrderNoneForAbsentOptionalInputsAndTheFormCoercionGave) {
  struct Case {
    const char* id;
    InputArgs inputs;
    const char* args;
  };
  const std::vector<Case> cases = {
      // The map's order is not the body's; names that are no input are not passed.
      {"cmb_sedimentation_time",
       {{"r_max", num(0.1)}, {"s", num(70.0)}, {"r_min", num(0.05)}, {"rpm", num(4188.79)},
        {"extra", num(9.0)}},
       "70.0, 4188.79, 0.05, 0.1"},
      {"cmb_buffer_preparation",
       {{"C", num(100.0)}, {"V", num(0.001)}, {"pH", num(7.4)}, {"pKa", num(7.2)}},
       "100.0, 0.001, 7.4, 7.2, None, None"},
      {"cmb_buffer_preparation",
       {{"C", num(100.0)}, {"V", num(0.001)}, {"pH", num(7.4)}, {"pKa", num(7.2)},
        {"MW_base", num(0.14196)}},
       "100.0, 0.001, 7.4, 7.2, None, 0.14196"},
      {"cmb_serial_dilution",
       {{"C0", num(1.0)}, {"f", num(10.0)}, {"n", InputArg::make_int(3)}},
       "1.0, 10.0, 3, None"},
      {"cmb_ionic_strength",
       {{"c", InputArg::make_vector({150.0, 150.0})}, {"z", InputArg::make_vector({1.0, -1.0})}},
       "[150.0, 150.0], [1.0, -1.0]"},
      {"cmb_buffer_after_addition",
       {{"C", num(100.0)}, {"V", num(1e-4)}, {"pH0", num(7.21)}, {"pKa", num(7.21)},
        {"n_add", num(0.001)}, {"added", text("base")}},
       "100.0, 0.0001, 7.21, 7.21, 0.001, 'base'"},
      // A required input missing ends the list, optional ones given or not.
      {"cmb_serial_dilution", {{"C0", num(1.0)}, {"n", InputArg::make_int(3)}, {"V", num(1e-6)}},
       "nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(arguments_text(c.id, c.inputs), c.args) << c.id;
}

// --- what answers nothing -------------------------------------------------------------------

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("QD_DEBUG", "1", 1); }
  void TearDown() override { unsetenv("QD_DEBUG"); }
};

// An id of the family without a body answers as an id nobody knows.
TEST_F(DispatchTest, UnknownAndUnwrittenIdsAnswerNothingSilently) {
  const InputArgs seq = {{"seq", text("ATGC")}};
  for (std::string_view id : {"CMB_C1V1_DILUTION", " cmb_c1v1_dilution", "", "cmb_"}) {
    testing::internal::CaptureStderr();
    qd::RunResult r = run_capability(id, seq);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(std::holds_alternative<qd::RunNothing>(r)) << "'" << id << "'";
  }
}

// The dispatcher finds a record's own key by its address: a part of that
// key at the same address is another id, and a copy of the key elsewhere
// is the same one.
TEST_F(DispatchTest, ARecordsOwnKeyAndItsCopyAreOneIdAndItsPrefixNone) {
  unsetenv("QD_DEBUG");
  const qd::InputArgs inputs = {{"C1", num(1000.0)}, {"C2", num(50.0)}, {"V2", num(1e-5)}};
  const qd::Procedure* record = qd::model_find_procedure(bio_model(), "cmb_c1v1_dilution");
  ASSERT_NE(record, nullptr);
  const std::string copy = record->key;
  for (std::string_view id : {std::string_view(record->key), std::string_view(copy)}) {
    const qd::RunResult r = run_capability(id, inputs);
    ASSERT_TRUE(std::holds_alternative<qd::RunDone>(r)) << id;
    EXPECT_EQ(std::get<qd::RunDone>(r).items.front().name, "V1");
  }
  for (const qd::Procedure& p : bio_model().procedures) {
    const std::string_view prefix(p.key.data(), p.key.size() - 1);
    if (qd::model_find_procedure(bio_model(), prefix) != nullptr) continue;  // the text of another key
    EXPECT_TRUE(std::holds_alternative<qd::RunNothing>(run_capability(prefix, inputs))) << prefix;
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

constexpr BioProcedure kEcho{"cmb_echo", echo, "seq"};

std::vector<qd::ProcInput> echo_record() {
  qd::ProcInput seq;
  seq.symbol = "seq";
  return {seq};
}

TEST_F(DispatchTest, MissingRequiredInputAnswersNothingWithoutRunningTheBody) {
  g_runs = 0;
  testing::internal::CaptureStderr();
  qd::RunResult r = bio_run(kEcho, echo_record(), {{"other", text("ATGC")}});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(std::holds_alternative<qd::RunNothing>(r));
  EXPECT_EQ(g_runs, 0);
  // So does a real capability without one of its three inputs.
  EXPECT_TRUE(std::holds_alternative<qd::RunNothing>(
      run_capability("cmb_c1v1_dilution", {{"C1", num(1000.0)}, {"V2", num(1e-5)}})));
}

TEST_F(DispatchTest, TheBodyRunsThenItsCheckRunsItAgain) {
  unsetenv("QD_DEBUG");
  g_runs = 0;
  qd::RunResult done = bio_run(kEcho, echo_record(), {{"seq", text("ATGC")}});
  ASSERT_TRUE(std::holds_alternative<qd::RunDone>(done));
  EXPECT_EQ(std::get<qd::RunDone>(done).residual, 0.0);
  ASSERT_EQ(std::get<qd::RunDone>(done).items.size(), 2u);
  EXPECT_EQ(std::get<qd::RunDone>(done).items[0].name, "seq");
  EXPECT_EQ(g_runs, 2);

  g_runs = 0;
  qd::RunResult invalid = bio_run(kEcho, echo_record(), {{"seq", text("bad")}});
  ASSERT_TRUE(std::holds_alternative<qd::RunInvalid>(invalid));
  EXPECT_EQ(std::get<qd::RunInvalid>(invalid).message, "unusable sequence");
  EXPECT_EQ(g_runs, 1);
}

// --- registered bodies, end to end ---------------------------------------------------------------

TEST_F(DispatchTest, RegisteredBodiesRunWithTheirCheck) {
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
  EXPECT_EQ(std::get<qd::RunInvalid>(refused).refusal, nullptr);  // a check of the body's own words

  // A shared check's code and inputs reach the result beside its message.
  qd::RunResult negative = run_capability(
      "cmb_c1v1_dilution", {{"C1", num(50.0)}, {"C2", num(-1.0)}, {"V2", num(1e-5)}});
  ASSERT_TRUE(std::holds_alternative<qd::RunInvalid>(negative));
  const qd::RunInvalid& not_positive = std::get<qd::RunInvalid>(negative);
  EXPECT_EQ(not_positive.message, "C1, C2 and V2 must be a positive number");
  ASSERT_NE(not_positive.refusal, nullptr);
  EXPECT_EQ(*not_positive.refusal, (qd::Refusal{qd::RefusalCode::NotPositive, {"C1", "C2", "V2"}}));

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

}}  // namespace
}  // namespace cmb
