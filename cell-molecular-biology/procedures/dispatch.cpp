// dispatch.cpp: the registered topics and the dispatcher.
#include "dispatch.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "lib.h"
#include "pack/py_io.h"
#include "text/ascii.h"
#include "shared.h"
#include "topics.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;

namespace {

// One entry per topic whose bodies are written.
const std::span<const BioProcedure> kTopics[] = {
    cell_growth_procedures(),
    dna_rna_procedures(),
    enzyme_kinetics_procedures(),
    enzyme_binding_procedures(),
    membranes_diffusion_procedures(),
    pcr_and_gene_expression_procedures(),
    solution_biochemistry_procedures(),
};

// The record's input names, as the body's are written: "rpm, r".
std::string record_names(std::span<const qd::ProcInput> inputs) {
  std::vector<std::string_view> names;
  for (const qd::ProcInput& in : inputs) names.push_back(in.symbol);
  return qd::text_join(names, ", ");
}

}  // namespace

std::vector<std::string_view> bio_param_names(const BioProcedure& row) {
  std::vector<std::string_view> names;
  std::string_view rest = row.params;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    std::string_view name = rest.substr(0, comma);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    names.push_back(name);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

std::span<const std::span<const BioProcedure>> bio_topics() { return kTopics; }

const BioProcedure* bio_find_procedure(std::string_view id) {
  for (std::span<const BioProcedure> topic : kTopics) {
    for (const BioProcedure& row : topic) {
      if (row.id == id) return &row;
    }
  }
  return nullptr;
}

std::optional<std::string> bio_registration_mismatch(
    std::span<const std::span<const BioProcedure>> topics, const qd::Model& model) {
  for (std::span<const BioProcedure> topic : topics) {
    for (const BioProcedure& row : topic) {
      const std::string id(row.id);
      const qd::Procedure* record = qd::model_find_by_key(model.procedures, row.id);
      if (record == nullptr) return id + ": a body without a record";
      const std::vector<std::string_view> names = bio_param_names(row);
      bool same = names.size() == record->inputs.size();
      for (size_t i = 0; same && i < names.size(); ++i) same = names[i] == record->inputs[i].symbol;
      if (!same) {
        return id + ": the body takes " + qd::text_join(names, ", ") + ", the record lists " +
               record_names(record->inputs);
      }
    }
  }
  return std::nullopt;
}

PyResult<PyValue> bio_call(std::string_view id, std::span<const PyValue> args) {
  const BioProcedure* row = bio_find_procedure(id);
  if (row == nullptr || bio_param_names(*row).size() != args.size()) {
    return qd::py_type_error_new("no body " + std::string(id) + " of " +
                                 std::to_string(args.size()) + " arguments");
  }
  return row->body(args);
}

qd::RunResult bio_run(const BioProcedure& row, std::span<const qd::ProcInput> record,
                      const qd::InputArgs& inputs) {
  std::optional<BioArgs> args = bio_arguments(record, inputs);
  if (!args) return qd::RunNothing{};
  PyResult<PyValue> first = row.body(*args);
  // The second run's arguments are made from these: the numbers and texts
  // shared, any list fetched afresh.
  return bio_check(row.body, record, std::move(first), inputs, std::move(args));
}

namespace {

// Each registered id with its row and its record in bio_model(), built at
// the first call and never changed after: the dispatcher runs on every
// solve, and both lists are otherwise searched from the start.
struct Registered {
  const BioProcedure* row = nullptr;
  const qd::Procedure* record = nullptr;
};

class RegisteredIndex {
 public:
  RegisteredIndex() {
    const qd::Model& model = bio_model();
    for (std::span<const BioProcedure> topic : kTopics) {
      for (const BioProcedure& row : topic) {
        const qd::Procedure* record = qd::model_find_procedure(model, row.id);
        if (record != nullptr) by_text_.try_emplace(row.id, Registered{&row, record});  // the first row wins
      }
    }
    size_t size = 8;
    while (size < 2 * by_text_.size()) size *= 2;
    by_address_.resize(size);
    for (const auto& [id, registered] : by_text_) {
      size_t i = slot_of(registered.record->key.data());
      while (by_address_[i].record != nullptr) i = (i + 1) & (by_address_.size() - 1);
      by_address_[i] = registered;
    }
  }

  // The id solve hands over is its record's key in bio_model(), which
  // never changes or moves: bytes at that address of that length are that
  // key, found by the address alone. Any other id is looked up by its text.
  const Registered* find(std::string_view id) const {
    for (size_t i = slot_of(id.data());; i = (i + 1) & (by_address_.size() - 1)) {
      const Registered& slot = by_address_[i];
      if (slot.record == nullptr) break;
      if (slot.record->key.data() == id.data() && slot.record->key.size() == id.size()) return &slot;
    }
    const auto it = by_text_.find(id);
    return it == by_text_.end() ? nullptr : &it->second;
  }

 private:
  // At most half the slots are taken, so every probe ends at an empty one.
  size_t slot_of(const char* address) const {
    const auto bits = reinterpret_cast<uintptr_t>(address);
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & (by_address_.size() - 1);
  }

  std::unordered_map<std::string_view, Registered, qd::PackNameHash> by_text_;
  std::vector<Registered> by_address_;
};

}  // namespace

qd::RunResult run_capability(std::string_view id, const qd::InputArgs& inputs) {
  static const RegisteredIndex index;
  const Registered* registered = index.find(id);
  if (registered == nullptr) return qd::RunNothing{};
  return bio_run(*registered->row, registered->record->inputs, inputs);
}

}  // namespace cmb
