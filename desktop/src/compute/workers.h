// workers.h: the background workers of the window and the channel through
// which they hand their results to the user-interface thread.
//
//   auto [sender, receiver] = workers_result_channel();
//   ComputeJob job{form, entry, ++sequence, dark, page_id, sender, glfwPostEmptyEvent};
//   workers_start_compute(std::move(job));           // returns at once
//   ...
//   while (auto message = receiver.try_receive()) {  // once per frame, never blocks
//     if (message->sequence == sequence) apply(*message);
//   }
//
// Every worker runs on a thread of its own with a 64 MiB stack (the engine's
// recursion on deep inputs needs more than the default), owns copies of what
// it reads, and is never joined: one still running when the window closes
// ends with the process. Workers never touch the App; the channel is their
// only way back.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"

namespace qd::desktop {

// The stack of every background thread: 64 MiB.
inline constexpr size_t kWorkerStackBytes = size_t{64} << 20;

// A compute's answer with the request text it was computed from and its
// figures (empty when the answer is not solved).
struct ComputedResult {
  ComputedAnswer answer;
  std::string answer_request;
  std::vector<RenderedFigure> figures;
};

// The figures of the open page drawn again for another theme.
struct RerenderedResult {
  std::vector<RenderedFigure> figures;
};

// One message of a worker. `sequence` is the App's request sequence number
// when the work started; `dark` the theme the figures were drawn in;
// `page_id` names the page the work was started for (the App hands out the
// ids, so that a result for a page that has been replaced since is told
// apart even when the sequence number did not move).
struct WorkerResult {
  std::variant<ComputedResult, RerenderedResult> payload;
  uint64_t sequence = 0;
  bool dark = true;
  uint64_t page_id = 0;

  const ComputedResult* computed() const { return std::get_if<ComputedResult>(&payload); }
  ComputedResult* computed() { return std::get_if<ComputedResult>(&payload); }
  const RerenderedResult* rerendered() const { return std::get_if<RerenderedResult>(&payload); }
  RerenderedResult* rerendered() { return std::get_if<RerenderedResult>(&payload); }
};

namespace detail {
// The queue both ends share.
struct ResultQueue {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<WorkerResult> messages;
  bool receiver_alive = true;
};
}  // namespace detail

// A sending end: copy it freely, one per worker. Messages arrive whole and
// in the order they were sent.
class ResultSender {
 public:
  ResultSender() = default;

  // False, dropping the message, when the receiving end is gone (the window
  // closed) or this sender was never connected.
  bool send(WorkerResult message) const;

 private:
  friend std::pair<ResultSender, class ResultReceiver> workers_result_channel();
  explicit ResultSender(std::shared_ptr<detail::ResultQueue> queue) : queue_(std::move(queue)) {}
  std::shared_ptr<detail::ResultQueue> queue_;
};

// The one receiving end. Dropping it makes later sends fail harmlessly.
class ResultReceiver {
 public:
  ResultReceiver() = default;
  ResultReceiver(ResultReceiver&&) noexcept = default;
  ResultReceiver& operator=(ResultReceiver&& other) noexcept;
  ResultReceiver(const ResultReceiver&) = delete;
  ResultReceiver& operator=(const ResultReceiver&) = delete;
  ~ResultReceiver();

  // The oldest waiting message, or nullopt at once when none is waiting.
  std::optional<WorkerResult> try_receive();
  // Waits up to `timeout_ms` for a message (for tests and headless runs).
  std::optional<WorkerResult> receive_for(int timeout_ms);

 private:
  friend std::pair<ResultSender, ResultReceiver> workers_result_channel();
  explicit ResultReceiver(std::shared_ptr<detail::ResultQueue> queue) : queue_(std::move(queue)) {}
  void close();
  std::shared_ptr<detail::ResultQueue> queue_;
};

// A new unbounded channel: any number of senders, one receiver.
std::pair<ResultSender, ResultReceiver> workers_result_channel();

// Asks the window to draw a frame; any thread (the app passes
// glfwPostEmptyEvent). May be empty.
using RepaintRequest = std::function<void()>;

// Runs `body` on a new detached thread with a 64 MiB stack. False when the
// system refuses the thread; `body` is then dropped without running.
bool workers_start_thread(std::function<void()> body);

// What a compute worker owns.
struct ComputeJob {
  InputForm form;
  const ModelEntry* model_entry = nullptr;  // entries live for the whole process
  uint64_t sequence = 0;
  bool dark = true;
  uint64_t page_id = 0;
  ResultSender sender;
  RepaintRequest repaint;
  // The question reader's Answer, taken instead of a solve when the form's
  // request is the one it answered (compute_capability).
  std::shared_ptr<const AskSolved> solved;
};

// What a re-render worker owns: the figures (texts copied, images shared)
// and the theme to draw them in.
struct RerenderJob {
  std::vector<RenderedFigure> figures;
  uint64_t sequence = 0;
  bool dark = true;
  uint64_t page_id = 0;
  ResultSender sender;
  RepaintRequest repaint;
};

// The worker bodies, run on the calling thread (the starters below run them
// on a thread of their own).
//
// Computes the form, draws the figures of a solved answer at scale 2.0 on the
// same thread, in the decimal marks of the form's page
// (compute_figure_convention), sends one ComputedResult and asks for a
// repaint. A compute
// that stops abnormally still sends a result, an INTERNAL_ERROR answer
// without figures, so the page never waits for ever.
void workers_compute(ComputeJob job);
// Draws every figure again in the job's theme at scale 2.0 (no image where
// the SVG cannot be drawn), sends one RerenderedResult, asks for a repaint.
void workers_rerender(RerenderJob job);
// Builds the Model and the question reader's model once for the process by
// ranking the capabilities for "energy"; sends nothing.
void workers_warm_up();
// Runs `build` once and swallows whatever it throws: warm-up only saves
// time, the first search or compute pays the cost when it fails.
void workers_warm_up_with(void (*build)());

// The worker bodies on their own threads; false when the thread could not be
// started (the job is dropped, nothing is reported).
bool workers_start_compute(ComputeJob job);
bool workers_start_rerender(RerenderJob job);
bool workers_start_warm_up();

// The answer a compute worker sends when the compute stopped abnormally.
ComputedAnswer workers_crash_answer();

}  // namespace qd::desktop
