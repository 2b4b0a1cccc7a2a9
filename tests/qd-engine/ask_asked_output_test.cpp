// Which output of a procedure a question asks for: the key word that must
// name it, the asked words that break ties between the outputs it names, the
// capability's name as the last resort, and the clause words of a question
// that asks for no quantity.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ask/ask_asked_output.h"
#include "text/tokens.h"
#include "pack/pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

struct Out {
  const char* symbol;
  const char* meaning;
};

Procedure procedure(const char* name, const char* primary, const std::vector<Out>& outputs) {
  Procedure p;
  p.key = "t_proc";
  p.name = name;
  p.primary = primary;
  for (const Out& o : outputs) {
    ProcOutput out;
    out.symbol = o.symbol;
    out.meaning = o.meaning;
    p.outputs.push_back(std::move(out));
  }
  return p;
}

// A buffer that takes up added base: four outputs, two of which mention pH.
const std::vector<Out> kBufferOutputs = {
    {"pH", "new pH"},
    {"delta_pH", "change in pH"},
    {"n_base", "base form after the addition"},
    {"n_acid", "acid form after the addition"},
};

std::optional<std::string> asked(const Procedure& p, const char* question) {
  return ask_asked_output(p, ask_tokenize(question));
}

struct Case {
  const char* question;
  std::optional<std::string> want;
};

void check(const Procedure& p, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(asked(p, c.question), c.want) << p.name << " / " << c.question;
  }
}

TEST(AskAskedOutput, KeyWordNamesTheOutput) {
  const Procedure buffer = procedure("Buffer response to added base", "pH", kBufferOutputs);
  check(buffer, {
      // "change" heads delta_pH's meaning and names nothing else.
      {"What is the change in pH?", "delta_pH"},
      // "pH" ("new" is a leading word) is pH's own symbol written whole;
      // delta_pH holds it only as a piece, and is written "delta pH".
      {"What is the new pH?", "pH"},
      {"What is the pH?", "pH"},
      {"What is delta pH?", "delta_pH"},
      // A symbol piece names an output.
      {"What is the delta?", "delta_pH"},
      {"Find the acid.", "n_acid"},
      // "pH change": the key word is the last one, and both words count.
      {"What is the pH change?", "delta_pH"},
      // A one-letter word is never the key word when there are others.
      {"What is the change n?", "delta_pH"},
      // ... but the only asked word is, whatever its length: "n" names both
      // amounts, which tie.
      {"What is n?", std::nullopt},
      // A hyphenated head word asks for its pieces too.
      {"What is the pH-change?", "delta_pH"},
      // No output is named by "addition", so all count; the one holding
      // more asked words wins.
      {"What is the base addition?", "n_base"},
      // Two outputs hold "addition" once each.
      {"What is the addition?", std::nullopt},
      // "form" heads both amounts' meanings; a repeated asked word counts
      // each time: 3 ("base" twice, "form") against 2.
      {"What is the base base acid form?", "n_base"},
      // The last question word starts the asked clause.
      {"Find the delta. What is the acid?", "n_acid"},
  });
  // Only the outputs the key word names compete: the speed holds more of
  // the asked words, but "flow" names the flow.
  check(procedure("Pipe", "q", {{"q", "flow"}, {"v", "speed of the steady flow"}}),
        {{"What is the steady flow?", "q"}});
}

TEST(AskAskedOutput, CapabilityNameAsLastResort) {
  // The only output's words do not hold "count"; the name ends in it.
  const std::vector<Out> one = {{"n_runs", "cycles run"}};
  check(procedure("Buffer response to added base", "pH", kBufferOutputs),
        {
            // The name's head phrase ends in the key word: the primary output.
            {"What is the buffer response?", "pH"},
            // A word of the name that is not the last of its head phrase.
            {"What is the buffer?", std::nullopt},
            {"What is the temperature?", std::nullopt},
        });
  // The primary is no output, and there are several: none.
  check(procedure("Buffer response to added base", "missing", kBufferOutputs),
        {{"What is the buffer response?", std::nullopt}});
  // The primary is no output, but there is only one.
  check(procedure("Cycle count", "missing", one), {{"What is the count?", "n_runs"}});
  check(procedure("Cycle count", "n_runs", one),
        {
            {"What is the count?", "n_runs"},
            // A single output still needs the question to point at it.
            {"What is the temperature?", std::nullopt},
            {"Verify that the buffer holds.", std::nullopt},
        });
  check(procedure("Cycle count", "count", {}), {{"What is the count?", std::nullopt}});
}

TEST(AskAskedOutput, ClauseWordsWithoutKeyWord) {
  const Procedure buffer = procedure("Buffer response to added base", "pH", kBufferOutputs);
  check(buffer, {
      // A statement opener: no asked words, and no output shares a clause word.
      {"Verify that the buffer holds.", std::nullopt},
      // The clause words point at one output.
      {"Verify the change.", "delta_pH"},
      {"Check the acid form.", "n_acid"},
      // Each distinct word counts once: "base" twice does not outweigh
      // "acid", and the two amounts tie at two words each.
      {"Check the base base acid form.", std::nullopt},
      // Two outputs share the only telling word.
      {"Check the pH.", std::nullopt},
      // The clause ends at the first "." after its start: the later words
      // do not count.
      {"Check it. The change is large", std::nullopt},
      // Without a question word nothing after the question mark counts.
      {"5 mL of base? change", "n_base"},
      {"", std::nullopt},
  });
  // Without outputs there is nothing to point at.
  check(procedure("Empty", "x", {}), {{"Verify the change.", std::nullopt}});
}

}}  // namespace
}  // namespace qd
