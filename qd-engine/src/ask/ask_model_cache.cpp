// The process-wide cache of reader models: at most kCacheSize, keyed by the
// Model's address and a fingerprint of its content, oldest removed first. A
// model is built outside the lock, so a slow build never holds up a lookup;
// two threads that miss at once both build and both insert, and lookups find
// the first of the two.

#include <cstdint>
#include <deque>
#include <mutex>

#include "ask/ask_model.h"
#include "ask/ask_siphash.h"

namespace qd {
namespace {

constexpr size_t kCacheSize = 64;
constexpr uint8_t kEndOfText = 0xFF;  // never a byte of UTF-8 text

struct CachedModel {
  const Model* model;
  uint64_t fingerprint;
  std::shared_ptr<const ReaderModel> reader;
};

struct ReaderModelCache {
  std::mutex mutex;
  std::deque<CachedModel> entries;  // insertion order, guarded by mutex
};

ReaderModelCache& reader_model_cache() {
  // Built on first use; C++ makes that first use safe across threads.
  static ReaderModelCache cache;
  return cache;
}

void hash_text(SipHash13& h, std::string_view text) {
  h.update(text);
  h.update_byte(kEndOfText);
}

}  // namespace

uint64_t reader_model_fingerprint(const Model& model) {
  SipHash13 h;
  hash_text(h, model.model);
  hash_text(h, model.version);
  h.update_u64_le(model.forms.size());
  for (const Formula& f : model.formulas) hash_text(h, f.key);
  for (const Procedure& p : model.procedures) {
    hash_text(h, p.key);
    hash_text(h, p.name);
    h.update_u64_le(p.templates.size());
    h.update_u64_le(p.inputs.size());
  }
  return h.finish();
}

std::shared_ptr<const ReaderModel> ask_reader_model(const Model& model) {
  const uint64_t fingerprint = reader_model_fingerprint(model);
  ReaderModelCache& cache = reader_model_cache();
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    for (const CachedModel& c : cache.entries) {
      if (c.model == &model && c.fingerprint == fingerprint) return c.reader;
    }
  }
  auto built = std::make_shared<const ReaderModel>(ask_build_model(model));
  // Declared before the lock, so that a removed model that nobody else holds
  // is freed after the lock is released.
  std::shared_ptr<const ReaderModel> removed;
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.entries.size() >= kCacheSize) {
    removed = std::move(cache.entries.front().reader);
    cache.entries.pop_front();
  }
  cache.entries.push_back({&model, fingerprint, built});
  return built;
}

}  // namespace qd
