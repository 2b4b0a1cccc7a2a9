// solve on the sequence jobs a biologist would otherwise hand to Biopython
// (melting temperatures, mass, GC fraction, reverse complement, translation,
// a six-frame ORF search), at the worked example's sequence and at 100, 200,
// 1,000 and 2,000 nt: seq/<job>/<length>. bench/python/biopython_side_by_side.py
// runs these beside Biopython on the same sequences.
//
// The sequences beyond the worked examples come from the generator the
// Python side repeats: x = (1103515245 x + 12345) mod 2^31 from x = 2026,
// each base "ACGT"[(x >> 16) & 3].
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib.h"
#include "pack/input_value.h"
#include "solve/engine.h"

namespace {

using qd::InputItem;
using qd::InputValue;

std::string bases(size_t n) {
  std::string s;
  uint64_t x = 2026;
  for (size_t i = 0; i < n; ++i) {
    x = (1103515245 * x + 12345) % (uint64_t(1) << 31);
    s.push_back("ACGT"[(x >> 16) & 3]);
  }
  return s;
}

struct Job {
  const char* name;
  const char* key;
  const char* worked;  // the worked example's sequence
  std::vector<InputItem> (*inputs)(const std::string& seq, bool worked);
};

InputItem text(const char* name, const std::string& t) { return {name, InputValue::from_text(t)}; }
InputItem num(const char* name, double x) { return {name, InputValue::from_float(x)}; }

const std::vector<Job>& jobs() {
  static const std::vector<Job> all = {
      {"tm_nn", "cmb_tm_nearest_neighbor", "CGTTCCAAAGATGTGGGCATGAGCTTAC",
       [](const std::string& s, bool) {
         return std::vector<InputItem>{text("seq", s), num("Na", 50), num("c1", 0.00025),
                                       num("c2", 0.00025)};
       }},
      {"tm_wallace", "cmb_tm_wallace", "ACGTTGCAATGCCGTA",
       [](const std::string& s, bool) { return std::vector<InputItem>{text("seq", s)}; }},
      {"tm_gc", "cmb_tm_salt_adjusted", "AGCGGATAACAATTTCACACAGGA",
       [](const std::string& s, bool) { return std::vector<InputItem>{text("seq", s), num("Na", 50)}; }},
      {"molecular_weight", "cmb_oligo_molecular_weight", "ATGCATGCAT",
       [](const std::string& s, bool) {
         return std::vector<InputItem>{text("seq", s), text("strands", "single")};
       }},
      {"gc_fraction", "cmb_gc_content", "ATGCGCGATTACGC",
       [](const std::string& s, bool) { return std::vector<InputItem>{text("seq", s)}; }},
      {"reverse_complement", "cmb_reverse_complement", "ATGCGTACCTGA",
       [](const std::string& s, bool) { return std::vector<InputItem>{text("seq", s)}; }},
      {"translate", "cmb_translate", "AUGGCCAUUGUAAUGGGCCGCUGAAAGGGUGCCCGAUAG",
       [](const std::string& s, bool) { return std::vector<InputItem>{text("seq", s)}; }},
      {"orf_six_frames", "cmb_orf_finder",
       "CCATGAAACGCATTAGCACCACCATTACCACCACCATCACCATTACCACAGGTAACGGTGCGGGCTGAGG",
       // The worked example's 10 codons; 3 on the generated sequences, which
       // hold few long frames.
       [](const std::string& s, bool worked) {
         return std::vector<InputItem>{text("seq", s), {"min_aa", InputValue::from_int(worked ? 10 : 3)}};
       }},
  };
  return all;
}

void BM_Solve(benchmark::State& state, const char* key, std::vector<InputItem> inputs) {
  const qd::Model& model = cmb::bio_model();
  const qd::Answer first = qd::solve(model, key, inputs);
  if (first.outcome != qd::kOutcomeSolved) {
    state.SkipWithError(first.message.c_str());
    return;
  }
  for (auto _ : state) {
    qd::Answer answer = qd::solve(model, key, inputs);
    benchmark::DoNotOptimize(answer);
  }
}

const bool registered = [] {
  for (const Job& job : jobs()) {
    const std::string worked = job.worked;
    benchmark::RegisterBenchmark(("seq/" + std::string(job.name) + "/worked").c_str(), BM_Solve,
                                 job.key, job.inputs(worked, true));
    for (size_t n : {100, 200, 1000, 2000}) {
      benchmark::RegisterBenchmark(("seq/" + std::string(job.name) + "/" + std::to_string(n)).c_str(),
                                   BM_Solve, job.key, job.inputs(bases(n), false));
    }
  }
  return true;
}();

}  // namespace
