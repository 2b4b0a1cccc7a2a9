// Named pairs after a title laid in a documented question's order: which
// questions are of that shape, and the tokens they become.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ask/ask_pairs.h"
#include "text/tokens.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

std::string joined(const std::vector<QuestionToken>& tokens) {
  std::string out;
  for (const QuestionToken& t : tokens) out += (out.empty() ? "" : " ") + t.text;
  return out;
}

std::optional<std::string> laid(const char* form, const char* question) {
  const std::vector<QuestionToken> f = ask_tokenize(form);
  const std::vector<QuestionToken> q = ask_tokenize(question);
  const std::optional<std::vector<QuestionToken>> out = ask_pairs_in_form_order(f, q);
  if (!out) return std::nullopt;
  return joined(*out);
}

TEST(AskPairs, PairsAreLaidInTheFormsOrderWithItsSeparators) {
  const char* form = "Fraction bound: L = 10 nM, Kd = 5 nM";
  EXPECT_EQ(laid(form, "Fraction bound: Kd = 8 nM, L = 40 nM"), "Fraction bound : L = 40 nM , Kd = 8 nM");
  EXPECT_EQ(laid(form, "Fraction bound: Kd 8 nM, L: 40 nM"), "Fraction bound : L = 40 nM , Kd = 8 nM");
  EXPECT_EQ(laid("Curve: quantity = [1, 2], Ct = [3, 4]", "Curve: Ct = [5, 6], quantity [7, 8]"),
            "Curve : quantity = [7, 8] , Ct = [5, 6]");
}

TEST(AskPairs, OtherShapesAreNotLaid) {
  const char* form = "Fraction bound: L = 10 nM, Kd = 5 nM";
  const char* cases[] = {
      "Fraction bound: Kd = 8 nM",                  // one pair
      "Fraction bound: Kd = 8 nM, Rt = 40 nM",      // another name
      "Fraction bound: kd = 8 nM, L = 40 nM",       // a name in another case
      "Fraction bound: Kd = 8 nM, Kd = 40 nM",      // a name twice
      "Bound fraction: Kd = 8 nM, L = 40 nM",       // another title
      "Fraction bound Kd = 8 nM, L = 40 nM",        // no title
      "Fraction bound: Kd = 8 nM and L = 40 nM",    // not split by commas
      "Fraction bound: Kd = 8 nM, L = 40 nM,",      // a trailing comma
      "Fraction bound: Kd = ligand, L = 40 nM",     // a value that is no number
  };
  for (const char* q : cases) EXPECT_EQ(laid(form, q), std::nullopt) << q;
  // A documented question without "=" is no form to lay pairs in.
  EXPECT_EQ(laid("Fraction bound: L 10 nM, Kd 5 nM", "Fraction bound: Kd = 8 nM, L = 40 nM"), std::nullopt);
}

}}  // namespace
}  // namespace qd
