// ask.h: the question reader's two entries: ranking the capabilities of a
// Model for a few words (the search box), and answering a question typed in
// words with its outcome object. Both read the Model's reader model, built
// on first use and cached (ask_model.h).
//
//   std::string hits = ask_rank_capabilities(model, "osmotic", 60);
//       // [{"key":"cmb_osmotic_pressure","name":"Osmotic pressure ...",
//       //   "kind":"procedure","topic":"...","score":1.0,"snippet":"..."}]
//   JsonValue out = ask_answer(model, "C1V1 dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL");
//       // {"capability":"cmb_c1v1_dilution","name":...,"outcome":"SOLVED",...,"answer":{...}}
//
// The Model is the caller's once-built Model; both entries only read it, may
// run on any thread, and never fail.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"
#include "pack/pack.h"
#include "pack/reading_context.h"
#include "solve/engine.h"

namespace qd {

// The JSON text of an array of at most `limit` hit objects, best first, each
// with "key", "name", "kind", "topic", "score" (rounded to 3 decimals; null
// when not finite) and "snippet". No match gives "[]".
std::string ask_rank_capabilities(const Model& model, std::string_view text, size_t limit);

// The outcome object of a question (already trimmed by the caller). A
// question that a capability reads has "capability" (its key), "name",
// "kind", "inputs", "target", "request" ({"key","inputs","target"}),
// "reading", then, once every input is read, "outcome", "message" and
// "answer" (the solve's Answer whatever its outcome; removed again when the
// question is ambiguous), else "outcome", "needs" and "message"; one that no
// capability reads has "outcome", "capability" null, "inputs" {}, "target"
// null and "message". `system` is how the system the question was typed on
// writes numbers (its decimal mark), where the caller knows it: with the
// question's own numbers it decides how "2,500" or "13.000" reads.
JsonValue ask_answer(const Model& model, std::string_view question, NumberConvention system = {});

// The solved Answer of a question, for a caller that shows it without
// solving it again: keyed by the outcome's "request" (request_cache_key), with
// the operator steps and the time (milliseconds) of its solve.
struct AskSolved {
  LastAnswer last;
  double elapsed_ms = 0.0;
};

// The same outcome object; `solved` then holds the Answer when the outcome is
// SOLVED and the request reads back as the very inputs solved, and is empty
// otherwise.
JsonValue ask_answer(const Model& model, std::string_view question,
                     std::optional<AskSolved>& solved, NumberConvention system = {});

}  // namespace qd
