// figures_genotypes.cpp: reading genotype inputs, the one-gene bars and the
// two-gene grid. Each figure checks the samples left before its first
// re-solve, so a budget too small to fill it starts nothing.

#include "figures/figures_genotypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "figures/figures_bar_chart.h"
#include "figures/figures_format.h"
#include "figures/figures_heat_map.h"
#include "figures/figures_kinds.h"
#include "figures/figures_prefix.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// Works out how the first tracked quantity changes when single genes in the user's genotype texts
// change. Request inputs are read in order into checked letter pairs; with at least two, all
// naming the same genes in the same order, the last feeds a bar chart and the first two a 3 x 3
// grid. Both charts put variant genotype texts into the request's inputs, solve again through one
// shared sample budget and take the user's own combination from the answer at hand. The bars are
// built first, so the grid has to manage with the samples they leave.
constexpr size_t kMaxGenes = 8;
constexpr size_t kMinBarValues = 2;
constexpr size_t kMinGridCells = 4;
// The grid has 3 x 3 = 9 cells, and the user's own pair of genotypes fills one without a re-solve,
// which leaves 8.
constexpr uint64_t kGridSamples = 8;

bool genotype_letter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Anything but a to z comes back unchanged; 'b' gives 98 - 97 + 65 = 66, which is 'B'.
char32_t genotype_upper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
char32_t genotype_lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

std::string two_letters(char32_t a, char32_t b) {
  std::string out;
  utf8_append(out, a);
  utf8_append(out, b);
  return out;
}

std::string typed(const GenePair& p) { return two_letters(p.first, p.second); }

// The pairs of a genotype text, or absent when it is none. The length is
// counted in code points, so a pair of accented letters is two characters
// (and then fails as not ASCII) rather than four bytes.
std::optional<std::vector<GenePair>> read_genes(std::string_view text) {
  std::vector<char32_t> cps;
  // The loop header has no increment because utf8_next moves i past the character it reads.
  for (size_t i = 0; i < text.size();) {
    cps.push_back(utf8_next(text, i));
    // Stops at the 17th character, so a long text is not decoded to its end.
    if (cps.size() > 2 * kMaxGenes) return std::nullopt;
  }
  // Turns away the empty text, and the even count is what lets the pair loop read cps[k + 1]
  // without a further check.
  if (cps.size() < 2 || cps.size() % 2 != 0) return std::nullopt;
  std::vector<GenePair> genes;
  for (size_t k = 0; k < cps.size(); k += 2) {
    const char32_t a = cps[k], b = cps[k + 1];
    // The letter checks come before the case-blind comparison: "Aa" and "aA" pass, while "AB"
    // makes the whole text no genotype.
    if (!genotype_letter(a) || !genotype_letter(b) || genotype_lower(a) != genotype_lower(b))
      return std::nullopt;
    genes.push_back({a, b});
  }
  return genes;
}

// What every figure of one call shares about the plotted quantity.
struct Quantity {
  ItemRef ref;
  // When absent, the user's own bar or cell has no value either, since it is not solved again.
  std::optional<double> own;  // the user's answer, when a finite number
  std::string label;          // with its unit
  std::string short_label;    // without the trailing parenthesised part
  std::string name;           // "v" or "v[2]"
  std::string value_text;     // 4 significant digits, or empty
};

// Reads tracked.front(), so the caller must have made sure that tracked is not empty.
Quantity quantity_of(const PlannerContext& context) {
  Quantity q;
  q.ref = context.tracked.front();
  q.own = figures_input_number(context.items, q.ref);
  q.label = figures_input_label(context.items, q.ref);
  q.short_label = figures_quantity_name(context.items, q.ref);
  q.name = figures_indexed_name(q.ref);
  if (q.own) q.value_text = num_format_sig_digits(*q.own, 4);
  return q;
}

// The quantity in a re-solve's answer; absent when the re-solve gives none.
std::optional<double> resolve(SampleBudget& budget, std::span<const InputItem> inputs,
                              const ItemRef& ref) {
  // Absent covers two cases, a re-solve without an answer and an answer without a number for ref;
  // the charts treat both as a missing value.
  const std::optional<Answer> answer = figures_solve_sample(budget, inputs);
  if (!answer) return std::nullopt;
  return figures_input_number(figures_answer_values(*answer), ref);
}

std::optional<FigureDraft> one_gene_bars(SampleBudget& budget, const PlannerContext& context,
                                         const Quantity& q, const GeneInput& v) {
  const size_t n = v.genes.size();
  // Each gene has three genotypes and one is the user's own, so it costs two re-solves: "AaBb"
  // draws 6 bars and needs 4 samples.
  if (figures_samples_left(budget) < 2 * n) return std::nullopt;

  std::vector<std::string> labels;
  BarSeries series;
  std::vector<size_t> highlight;
  for (size_t i = 0; i < n; ++i) {
    const std::string own = typed(v.genes[i]);
    for (const std::string& g : figures_genotype_variants(v.genes[i].first, v.genes[i].second)) {
      labels.push_back(g);
      // Exactly one variant matches, because figures_genotype_variants keeps a mixed pair in its
      // typed order: "aA" is found as "aA", not as "Aa".
      if (g == own) {
        // Taken before the push, the size is the index of the bar about to be added. For "AaBB"
        // the bars are AA, Aa, aa, BB, Bb, bb and the highlights 1 and 3.
        highlight.push_back(series.values.size());
        series.values.push_back(q.own);
        continue;
      }
      const std::vector<InputItem> inputs =
          figures_inputs_with_text(context.request, v.name, figures_genotype_with_gene(v.genes, i, g));
      series.values.push_back(resolve(budget, inputs, q.ref));
    }
  }
  // Failed re-solves stay in the series as absent entries, which keeps values in step with labels,
  // so the bars that have a value must be counted apart. This has to happen before series is moved
  // from below.
  const size_t present = static_cast<size_t>(
      std::count_if(series.values.begin(), series.values.end(),
                    [](const std::optional<double>& x) { return x.has_value(); }));
  if (present < kMinBarValues) return std::nullopt;

  const std::vector<BarSeries> all{std::move(series)};
  FigureDraft d;
  d.body = figures_bar_chart(labels, all, highlight,
                             figures_template("Genotype of one gene of {}", {v.name}), q.label,
                             context.note);
  d.title = figures_template(
      "{} for each genotype of each gene of {}",
      {q.short_label, v.name});
  d.caption = figures_template(
      "Each bar: {} with one gene of {} changed to the genotype under it, every other gene and "
      "input as you entered them. Highlighted: your {1} = {}, which gives {} = {}.",
      {figures_lowercase_first(q.short_label), v.name, v.text, q.name, q.value_text});
  return d;
}

std::optional<FigureDraft> two_gene_grid(SampleBudget& budget, const PlannerContext& context,
                                         const Quantity& q, const GeneInput& a,
                                         const GeneInput& b) {
  if (figures_samples_left(budget) < kGridSamples) return std::nullopt;

  // Rows follow the first gene of a and columns the first gene of b; genes[0] exists because
  // read_genes accepts no text without a pair.
  const std::array<std::string, 3> row_types =
      figures_genotype_variants(a.genes[0].first, a.genes[0].second);
  const std::array<std::string, 3> column_types =
      figures_genotype_variants(b.genes[0].first, b.genes[0].second);
  const std::string a_own = typed(a.genes[0]);
  const std::string b_own = typed(b.genes[0]);
  constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

  // Cells start as NaN, and one whose solve fails stays so; the heat map draws it as a plain
  // square without a number and leaves it out of the colour scale.
  std::vector<std::vector<double>> rows(3, std::vector<double>(3, kNoValue));
  size_t finite = 0;
  for (size_t r = 0; r < 3; ++r) {
    for (size_t c = 0; c < 3; ++c) {
      std::optional<double> x;
      // Both genotypes must match: a cell that shares just its row or its column with the user's
      // input still needs a re-solve.
      if (row_types[r] == a_own && column_types[c] == b_own) {
        x = q.own;
      } else {
        std::vector<InputItem> inputs = figures_inputs_with_text(
            context.request, a.name, figures_genotype_with_gene(a.genes, 0, row_types[r]));
        // Builds on the inputs already changed for a, so that both replacements hold in the same
        // solve.
        inputs = figures_inputs_with_text(inputs, b.name,
                                          figures_genotype_with_gene(b.genes, 0, column_types[c]));
        x = resolve(budget, inputs, q.ref);
      }
      if (x) {
        rows[r][c] = *x;
        ++finite;
      }
    }
  }
  if (finite < kMinGridCells) return std::nullopt;

  std::vector<std::string> row_labels, column_labels;
  for (const std::string& g : row_types) row_labels.push_back(a.name + " " + g);
  for (const std::string& g : column_types) column_labels.push_back(b.name + " " + g);
  FigureDraft d;
  d.body = figures_heat_map(rows, row_labels, column_labels, context.note);
  d.title = figures_template(
      "{} for every genotype of the first gene of {} and {}",
      {q.short_label, a.name, b.name});
  d.caption = figures_template(
      "Each cell: {} with the first gene of {} (row) and of {} (column) as labelled, every other "
      "gene and input as you entered them (your {1} = {3}, {2} = {4}; {} = {}).",
      {figures_lowercase_first(q.short_label), a.name, b.name, a.text, b.text, q.name,
       q.value_text});
  return d;
}

}  // namespace

// The caller keeps the position in next, so repeated calls walk the request once and return its
// genotypes in request order.
std::optional<GeneInput> figures_next_genotype_input(const PlannerContext& context, size_t& next) {
  while (next < context.request.size()) {
    // Advances before any check, so an input that is skipped below is not met again and the loop
    // comes to an end.
    const InputItem& input = context.request[next++];
    const auto record = std::find_if(context.inputs.begin(), context.inputs.end(),
                                     [&](const FigureInputRecord& r) { return r.name == input.name; });
    if (record == context.inputs.end()) continue;
    const std::optional<std::string> text = figures_value_text(input.value);
    if (!text || record->type != "text") continue;
    const std::string_view trimmed = trim_white_space(*text);
    std::optional<std::vector<GenePair>> genes = read_genes(trimmed);
    if (!genes) continue;
    // Copies the trimmed text, as the view does not own its characters and text ends with this
    // pass.
    return GeneInput{input.name, std::string(trimmed), std::move(*genes)};
  }
  return std::nullopt;
}

std::string figures_gene_letters(std::span<const GenePair> genes) {
  std::string out;
  // One letter stands for the pair, since read_genes has checked that both are the same letter.
  for (const GenePair& p : genes) utf8_append(out, genotype_lower(p.first));
  return out;
}

// Upper and lower come from c0 alone, so both arguments must be the same letter in either case.
// ('a', 'a') gives "AA", "Aa", "aa".
std::array<std::string, 3> figures_genotype_variants(char32_t c0, char32_t c1) {
  const char32_t upper = genotype_upper(c0);
  const char32_t lower = genotype_lower(c0);
  return {two_letters(upper, upper), c0 != c1 ? two_letters(c0, c1) : two_letters(upper, lower),
          two_letters(lower, lower)};
}

// An i past the last gene replaces nothing and gives the text as typed.
std::string figures_genotype_with_gene(std::span<const GenePair> genes, size_t i,
                                       std::string_view g) {
  std::string out;
  for (size_t k = 0; k < genes.size(); ++k) {
    if (k == i)
      out += g;
    else
      out += typed(genes[k]);
  }
  return out;
}

std::vector<FigureDraft> figures_genotypes(SampleBudget& budget, const PlannerContext& context) {
  std::vector<FigureDraft> out;
  if (context.tracked.empty()) return out;

  std::vector<GeneInput> inputs;
  size_t next = 0;
  while (std::optional<GeneInput> g = figures_next_genotype_input(context, next))
    inputs.push_back(std::move(*g));
  if (inputs.size() < 2) return out;
  const std::string letters = figures_gene_letters(inputs.front().genes);
  // Order counts as well as letters: "AaBb" gives "ab" and "BbAa" gives "ba", so no figure is
  // drawn. One differing input is enough, even one that neither chart would use.
  for (const GeneInput& g : inputs)
    if (figures_gene_letters(g.genes) != letters) return out;

  const Quantity q = quantity_of(context);
  // With three genotype inputs the bars vary the third and the grid the first two; with two, the
  // second serves both. Either chart can be missing without holding back the other.
  if (std::optional<FigureDraft> bars = one_gene_bars(budget, context, q, inputs.back()))
    out.push_back(std::move(*bars));
  if (std::optional<FigureDraft> grid = two_gene_grid(budget, context, q, inputs[0], inputs[1]))
    out.push_back(std::move(*grid));
  return out;
}

}  // namespace qd
