// The outputs a record says repeat another ("repeats": t_min repeats t) are
// shown as that one's line, so they must be it, in their stated unit: over
// every recorded worked example, the twin's number is its output's value in
// the twin's unit. And every pair ("pair": mu against mu_max) names a
// quantity of its record of its own dimension.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "lib.h"
#include "pack/pack.h"
#include "pack/units.h"
#include "pack/units_written.h"
#include "text/unicode_text.h"

namespace { namespace QD_UNITY_ID {

using namespace qd;

const Model& model() { return cmb::bio_model(); }

struct Out {
  double value;
  std::string unit;
};

// "== example <key>" blocks of the recorded worked examples: each output's
// number and unit.
std::map<std::string, std::map<std::string, Out>> recorded_outputs() {
  std::map<std::string, std::map<std::string, Out>> out;
  std::ifstream in(std::filesystem::path(QD_TESTS_DIR) / "cell-molecular-biology" / "data" / "worked_examples.txt");
  std::string line;
  std::map<std::string, Out>* block = nullptr;
  while (std::getline(in, line)) {
    if (line.starts_with("== ")) {
      block = line.starts_with("== example ") ? &out[line.substr(11)] : nullptr;
      continue;
    }
    if (block == nullptr || !line.starts_with("out ")) continue;
    std::istringstream words(line.substr(4));
    std::string name, equals, number, unit;
    if (!(words >> name >> equals >> number) || equals != "=") continue;
    std::getline(words, unit);
    char* end = nullptr;
    const double x = std::strtod(number.c_str(), &end);
    if (*end != '\0') continue;
    (*block)[name] = {x, std::string(trim_white_space(unit))};
  }
  return out;
}

TEST(PackTwins, EachTwinIsItsOutputInItsStatedUnit) {
  const auto recorded = recorded_outputs();
  ASSERT_GE(recorded.size(), 90u);
  size_t checked = 0;
  for (const Procedure& p : model().procedures) {
    const auto example = recorded.find(p.key);
    for (const ProcOutput& twin : p.outputs) {
      if (twin.repeats.empty()) continue;
      SCOPED_TRACE(p.key + " " + twin.symbol);
      ASSERT_FALSE(twin.stated_unit.empty());
      if (example == recorded.end()) continue;
      const auto base = example->second.find(twin.repeats);
      const auto own = example->second.find(twin.symbol);
      if (base == example->second.end() || own == example->second.end()) continue;
      const UnitResult base_unit = units_parse_unit(base->second.unit);
      const std::optional<WrittenUnit> stated = units_read_written(twin.stated_unit);
      ASSERT_TRUE(base_unit.ok() && stated);
      const double base_si = units_to_si(base->second.value, *base_unit, false);
      const double twin_si = units_to_si(own->second.value, stated->unit, false);
      EXPECT_NEAR(twin_si, base_si, 1e-9 * std::fabs(base_si)) << own->second.value << " " << twin.stated_unit;
      ++checked;
    }
  }
  EXPECT_GE(checked, 40u);
}

TEST(PackTwins, EachPairIsOfItsOwnDimension) {
  size_t pairs = 0;
  for (const Procedure& p : model().procedures) {
    for (const ProcOutput& out : p.outputs) {
      if (out.pair.empty()) continue;
      SCOPED_TRACE(p.key + " " + out.symbol);
      // A plain number is of the dimension of the unit its record states.
      auto dim_of_output = [](const ProcOutput& o) -> std::optional<Dimension> {
        if (o.unit && !o.unit->empty()) {
          const UnitResult u = units_parse_unit(*o.unit);
          return u.ok() ? std::optional<Dimension>(u->dim) : std::nullopt;
        }
        const std::optional<WrittenUnit> w = units_read_written(o.stated_unit);
        return w ? std::optional<Dimension>(w->unit.dim) : std::nullopt;
      };
      std::vector<std::string> against{out.pair};
      against.insert(against.end(), out.beside.begin(), out.beside.end());
      for (const std::string& other : against) {
        std::optional<Dimension> pair_dim;
        for (const ProcInput& in : p.inputs) {
          const QuantityKind* kind = model_find_kind(model(), in.kind);
          if (in.symbol == other && kind != nullptr) pair_dim = units_parse_unit(kind->unit)->dim;
        }
        for (const ProcOutput& o : p.outputs) {
          if (o.symbol == other) pair_dim = dim_of_output(o);
        }
        const std::optional<Dimension> own = dim_of_output(out);
        ASSERT_TRUE(pair_dim && own) << other;
        EXPECT_EQ(*own, *pair_dim) << other;
        EXPECT_FALSE(own->is_none());
        ++pairs;
      }
    }
  }
  EXPECT_GE(pairs, 30u);
}

}  // namespace QD_UNITY_ID
}  // namespace
