// solve on the worked example of each capability of "DNA and RNA", with the
// model's own Model, through the worked-example loop of the topic
// benchmarks (worked_example_bench.h). bench/python/dna_rna.py times CPython
// running the same bodies and their checks' second runs, and the
// nearest-neighbour melting temperature of Biopython's Tm_NN on the same
// duplex, for comparison.

#include <vector>

#include "worked_example_bench.h"

namespace {

using namespace worked_example_bench;

// The worked examples, in SI units, as the model index gives them.
const std::vector<Example>& examples() {
  static const std::vector<Example> all = {
      {"cmb_absorbance_ratios", {num("A260", 0.9), num("A280", 0.5), num("A230", 0.42)}},
      {"cmb_tm_basic", {text("seq", "AGCGGATAACAATTTCACACAGGA")}},
      {"cmb_dna_copy_number", {num("m", 1e-12), whole("n", 3000), text("molecule", "dsDNA")}},
      {"cmb_oligo_extinction_coefficient", {text("seq", "ATGCATGCAT")}},
      {"cmb_gc_content", {text("seq", "ATGCGCGATTACGC")}},
      {"cmb_ligation_insert_mass",
       {num("m_vector", 5e-11), whole("L_vector", 3000), whole("L_insert", 1000), num("ratio", 3)}},
      {"cmb_orf_finder",
       {text("seq", "CCATGAAACGCATTAGCACCACCATTACCACCACCATCACCATTACCACAGGTAACGGTGCGGGCTGAGG"),
        whole("min_aa", 10)}},
      {"cmb_oligo_molecular_weight", {text("seq", "ATGCATGCAT"), text("strands", "single")}},
      {"cmb_mutation_rate_p0", {whole("n0", 11), whole("n", 20), num("Nt", 2e8)}},
      {"cmb_tm_nearest_neighbor",
       {text("seq", "CGTTCCAAAGATGTGGGCATGAGCTTAC"), num("Na", 50), num("c1", 0.00025),
        num("c2", 0.00025)}},
      {"cmb_nucleic_acid_a260", {num("A260", 0.5), text("molecule", "dsDNA"), num("dilution", 10)}},
      {"cmb_library_size", {num("G", 3e9), num("I", 40000), num("P", 0.99)}},
      {"cmb_tm_wallace", {text("seq", "ACGTTGCAATGCCGTA")}},
      {"cmb_warburg_christian", {num("A280", 0.8), num("A260", 0.5)}},
      {"cmb_protein_concentration_a280", {num("A280", 0.75), num("eps", 4357), num("MW", 66.43)}},
      {"cmb_reverse_complement", {text("seq", "ATGCGTACCTGA")}},
      {"cmb_tm_salt_adjusted", {text("seq", "AGCGGATAACAATTTCACACAGGA"), num("Na", 50)}},
      {"cmb_genome_coverage", {whole("L", 150), whole("N", 2000000), num("G", 5e6)}},
      {"cmb_transcribe", {text("seq", "ATGGCCTTTAAG"), text("strand", "coding")}},
      {"cmb_translate", {text("seq", "AUGGCCAUUGUAAUGGGCCGCUGAAAGGGUGCCCGAUAG")}},
  };
  return all;
}

const bool registered = register_worked_examples(examples());

}  // namespace
