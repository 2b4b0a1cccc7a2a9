// A synthetic cross of parents given as genotype texts ("AaBb"): the share
// of offspring that is recessive in every gene (lower-case letters are the
// recessive alleles), and that share gene by gene as a list. A third parent
// genotype may join the cross, "fail_on" lists (comma-separated) genotypes
// and whole crosses ("Aa aa") that are refused, and "work" adds runtime
// steps to every solve.
//
//   const Model& m = synthetic_model(kSyntheticGenotypeKinds,
//                                    kSyntheticGenotypeProcedures, synthetic_genotype_run);
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "figures_synthetic.h"
#include "json/json.h"
#include "pack/input_value.h"
#include "pack/pack.h"
#include "runtime/py.h"

namespace qd::test {

// Checks a cross given as genotype texts, then multiplies allele shares gene by gene. The record,
// the run function and the requests are tied together by the input and output symbols, so a
// renamed symbol must change in all three. The run goes in a fixed order: collect the parents,
// check their shape, apply refusals, spend extra steps, compute. The share helper indexes letters
// without bounds checks and relies on the shape checks having passed.
inline constexpr const char* kSyntheticGenotypeKinds = "";

inline constexpr const char* kSyntheticGenotypeProcedures = R"json(
    {
      "key": "syn_genotype_cross", "name": "Recessive offspring of a cross", "native": true,
      "method": "product over genes of the parents' recessive allele shares",
      "primary": "recessive_fraction",
      "inputs": [
        {"symbol": "mother", "kind": "number", "meaning": "genotype of the mother", "type": "text"},
        {"symbol": "father", "kind": "number", "meaning": "genotype of the father", "type": "text"},
        {"symbol": "donor", "kind": "number", "meaning": "genotype of a third parent", "type": "text", "required": false},
        {"symbol": "fail_on", "kind": "number", "meaning": "a genotype refused", "type": "text", "required": false},
        {"symbol": "work", "kind": "number", "meaning": "extra steps per solve", "type": "integer", "required": false}
      ],
      "outputs": [
        {"symbol": "recessive_fraction", "kind": "number", "meaning": "Fraction of offspring recessive in every gene"},
        {"symbol": "per_gene", "kind": "number", "meaning": "recessive fraction gene by gene"}
      ]
    })json";

// The share of recessive (lower-case) letters in a genotype's gene k.
inline double synthetic_genotype_recessive_share(const std::string& g, size_t k) {
  // Needs at least 2k + 2 letters in g. For "AaBb" and k = 1 it reads "Bb" and returns 0.5; the
  // order within the pair makes no difference.
  double lower = 0;
  for (size_t j = 2 * k; j < 2 * k + 2; ++j) lower += (g[j] >= 'a' && g[j] <= 'z');
  return lower / 2;
}

// Bad input ends in RunInvalid with a message, while an unknown key or a step count that reports
// failure ends in RunNothing.
inline RunResult synthetic_genotype_run(std::string_view key, const InputArgs& args) {
  if (key != "syn_genotype_cross") return RunNothing{};
  std::vector<std::string> parents;
  // This order also fixes how a whole cross is spelled for "fail_on". Absent parents are skipped,
  // so any two of the three make a cross.
  for (const char* name : {"mother", "father", "donor"}) {
    const auto it = args.find(name);
    if (it == args.end()) continue;
    if (it->second.as_text() == nullptr) return RunInvalid{"a genotype is a text"};
    std::string_view g = *it->second.as_text();
    while (!g.empty() && g.front() == ' ') g.remove_prefix(1);
    while (!g.empty() && g.back() == ' ') g.remove_suffix(1);
    parents.emplace_back(g);
  }
  if (parents.size() < 2) return RunInvalid{"a cross needs two parents"};
  const size_t length = parents.front().size();
  for (const std::string& p : parents) {
    // An even, shared length gives every parent two letters for each gene. A text of only spaces
    // was trimmed to nothing and stops here too.
    if (p.size() != length || length == 0 || length % 2 != 0)
      return RunInvalid{"the parents' genotypes differ in length"};
    // Only case counts later: nothing compares which letters the parents use, so "Aa" with "Bb"
    // passes.
    for (char c : p) {
      if (!py_count_step().ok()) return RunNothing{};
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
        return RunInvalid{"a genotype is made of letters"};
    }
  }
  if (auto f = args.find("fail_on"); f != args.end() && f->second.as_text() != nullptr) {
    std::string all;
    for (const std::string& p : parents) all += (all.empty() ? "" : " ") + p;
    std::string_view list = *f->second.as_text();
    while (!list.empty()) {
      // Without a further comma, find returns npos and min turns it into the rest of the list.
      // "Aa,aa aa" yields "Aa", then "aa aa", and the second clamp leaves the list empty, ending
      // the loop. Entries are compared exactly, spaces included.
      const size_t comma = std::min(list.find(','), list.size());
      const std::string_view refused = list.substr(0, comma);
      list.remove_prefix(std::min(comma + 1, list.size()));
      if (refused == all) return RunInvalid{"this cross is refused"};
      for (const std::string& p : parents)
        if (refused == p) return RunInvalid{"this genotype is refused"};
    }
  }
  if (auto w = args.find("work"); w != args.end() && w->second.as_int() != nullptr) {
    // Zero or a negative number adds no steps.
    for (int64_t i = 0; i < *w->second.as_int(); ++i)
      if (!py_count_step().ok()) return RunNothing{};
  }

  JsonArray per_gene;
  double all = 1.0;
  for (size_t k = 0; k < length / 2; ++k) {
    double share = 1.0;
    // Two "Aa" parents give 0.5 * 0.5 = 0.25, and a parent without a lower-case letter in the gene
    // makes it 0.
    for (const std::string& p : parents) share *= synthetic_genotype_recessive_share(p, k);
    per_gene.push_back(JsonValue(share));
    // Genes multiply as independent: "AaBb" with "AaBb" gives 0.25 * 0.25 = 0.0625.
    all *= share;
  }
  return RunDone{{{"recessive_fraction", JsonValue(all)}, {"per_gene", JsonValue(per_gene)}}, 0.0};
}

inline std::vector<SyntheticRequest> synthetic_genotype_requests() {
  // Sets just the two parents, so these requests skip the refusal and extra-step branches.
  auto cross = [](std::string name, std::string mother, std::string father) {
    return SyntheticRequest{std::move(name), "syn_genotype_cross",
                            {{"mother", InputValue::from_text(std::move(mother))},
                             {"father", InputValue::from_text(std::move(father))}}};
  };
  return {
      cross("a one-gene cross", "Aa", "aA"),
      cross("a two-gene cross", "AaBb", "AaBb"),
      cross("at its limits", "AaBbCcDdEeFfGgHh", "aAbBcCdDeEfFgGhH"),
  };
}

}  // namespace qd::test
