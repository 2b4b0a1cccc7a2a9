// topics.h: the registered rows of each topic, one function per topic file,
// each defined after that file's bodies (the registration table closes the
// file). The dispatcher lists them in bio_topics().
//
//   for (const BioProcedure& row : dna_rna_procedures()) ...;
#pragma once

#include <span>

#include "dispatch.h"

namespace cmb {

std::span<const BioProcedure> cell_growth_procedures();
std::span<const BioProcedure> dna_rna_procedures();
std::span<const BioProcedure> enzyme_binding_procedures();
std::span<const BioProcedure> enzyme_kinetics_procedures();
std::span<const BioProcedure> membranes_diffusion_procedures();
std::span<const BioProcedure> pcr_and_gene_expression_procedures();
std::span<const BioProcedure> solution_biochemistry_procedures();

}  // namespace cmb
