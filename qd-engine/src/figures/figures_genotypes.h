// figures_genotypes.h: how an answer depends on single genes when the
// capability takes genotypes as texts ("AaBb" for the two parents of a
// cross): bars of the answer for every genotype of every gene of the last
// genotype input, and a 3 x 3 heat map over the first gene of the first two.
//
//   figures_genotype_variants('a', 'A')          -> "AA", "aA", "aa"
//   figures_genotype_with_gene({{'A', 'a'}, {'B', 'b'}}, 1, "bb") -> "Aabb"
//   for (FigureDraft& d : figures_genotypes(budget, context)) ...
//
// Genotype texts are ASCII letter pairs only; every re-solve goes through
// the figure budget, the user's own genotypes are taken from the answer.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_records.h"

namespace qd {

// One gene: its two letters as typed.
struct GenePair {
  char32_t first = 0;
  char32_t second = 0;

  friend bool operator==(const GenePair&, const GenePair&) = default;
};

// A request input read as a genotype: the text is exactly its pairs written
// one after the other (1 to 8 of them).
struct GeneInput {
  std::string name;
  std::string text;  // the value's text without surrounding white space
  std::vector<GenePair> genes;

  friend bool operator==(const GeneInput&, const GeneInput&) = default;
};

// The next request input from position `next` on (advanced past it) that
// reads as a genotype: declared "text", 2 to 16 characters once white space
// is trimmed, an even count, all ASCII letters, each pair one letter in
// either case ("Aa", "aA", "AA"). Absent at the end.
std::optional<GeneInput> figures_next_genotype_input(const PlannerContext& context, size_t& next);

// The first letter of every pair, A to Z made lower case: "AaBb" -> "ab".
std::string figures_gene_letters(std::span<const GenePair> genes);

// The three genotypes of a gene: both letters upper case; the pair as
// typed when its letters differ, else upper then lower; both lower case.
std::array<std::string, 3> figures_genotype_variants(char32_t c0, char32_t c1);

// The genotype text with gene i written as g and every other gene as typed.
std::string figures_genotype_with_gene(std::span<const GenePair> genes, size_t i,
                                       std::string_view g);

}  // namespace qd
