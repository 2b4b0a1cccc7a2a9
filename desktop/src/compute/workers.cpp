// workers.cpp: the result channel, background threads with large stacks, and
// the compute, re-render and warm-up workers.
#include "compute/workers.h"

#include <pthread.h>

#include <chrono>
#include <exception>
#include <new>
#include <stdexcept>

#include "ask/ask.h"
#include "platform/figure_raster.h"
#include "lib.h"

namespace qd::desktop {

// --- channel -----------------------------------------------------------------------

bool ResultSender::send(WorkerResult message) const {
  // Returns false when the message will not arrive: there is no queue, the receiver has closed, or
  // memory ran out while queueing.
  if (!queue_) return false;
  {
    std::lock_guard<std::mutex> guard(queue_->lock);
    // Checked under the same lock that close() takes, so no message can slip in after close() has
    // cleared the queue.
    if (!queue_->receiver_alive) return false;
    try {
      queue_->messages.push_back(std::move(message));
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  // Notified after the lock is released, so the woken receiver need not wait for this thread to
  // let go of it.
  queue_->ready.notify_one();
  return true;
}

void ResultReceiver::close() {
  if (!queue_) return;
  std::lock_guard<std::mutex> guard(queue_->lock);
  queue_->receiver_alive = false;
  // Messages still waiting hold figure images; nobody will read them now.
  queue_->messages.clear();
}

ResultReceiver& ResultReceiver::operator=(ResultReceiver&& other) noexcept {
  // A self-move must do nothing; otherwise close() would shut the channel being kept. For any
  // other receiver, the old channel closes first, so its senders get false from then on.
  if (this != &other) {
    close();
    queue_ = std::move(other.queue_);
  }
  return *this;
}

ResultReceiver::~ResultReceiver() { close(); }

std::optional<WorkerResult> ResultReceiver::try_receive() {
  if (!queue_) return std::nullopt;
  std::lock_guard<std::mutex> guard(queue_->lock);
  if (queue_->messages.empty()) return std::nullopt;
  WorkerResult front = std::move(queue_->messages.front());
  queue_->messages.pop_front();
  return front;
}

std::optional<WorkerResult> ResultReceiver::receive_for(int timeout_ms) {
  if (!queue_) return std::nullopt;
  std::unique_lock<std::mutex> guard(queue_->lock);
  // The wait gives up the lock while it sleeps. The predicate makes it return at once if a message
  // is already queued, and sleep on after a spurious wake-up.
  queue_->ready.wait_for(guard, std::chrono::milliseconds(timeout_ms),
                         [&] { return !queue_->messages.empty(); });
  if (queue_->messages.empty()) return std::nullopt;
  WorkerResult front = std::move(queue_->messages.front());
  queue_->messages.pop_front();
  return front;
}

std::pair<ResultSender, ResultReceiver> workers_result_channel() {
  auto queue = std::make_shared<detail::ResultQueue>();
  return {ResultSender(queue), ResultReceiver(queue)};
}

// --- threads -----------------------------------------------------------------------

namespace {

void* run_thread_body(void* arg) {
  // Takes ownership of the heap copy made by workers_start_thread, so it is freed however the body
  // ends.
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
  // A worker body catches its own failures; anything that still escapes ends
  // this thread only, never the process.
  try {
    (*body)();
  } catch (...) {
  }
  return nullptr;
}

}  // namespace

// On false the body has not run and never will. The thread is detached, so nobody can join it;
// results have to come back through a channel.
bool workers_start_thread(std::function<void()> body) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  bool ok = pthread_attr_setstacksize(&attr, kWorkerStackBytes) == 0 &&
            pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0;
  if (ok) {
    // pthread_create passes a single pointer, so the body moves to the heap, where it outlives
    // this call.
    auto* boxed = new (std::nothrow) std::function<void()>(std::move(body));
    if (boxed == nullptr) {
      ok = false;
    } else {
      pthread_t thread;
      if (pthread_create(&thread, &attr, run_thread_body, boxed) != 0) {
        // No thread started, so run_thread_body will not free the body and it is freed here.
        delete boxed;
        ok = false;
      }
    }
  }
  pthread_attr_destroy(&attr);
  return ok;
}

// --- workers -----------------------------------------------------------------------

ComputedAnswer workers_crash_answer() {
  ComputedAnswer answer;
  answer.outcome = "INTERNAL_ERROR";
  answer.message =
      "Internal error: this is a defect in the engine, not a property of your question. "
      "Please report it with the question.";
  answer.solved = false;
  return answer;
}

void workers_compute(ComputeJob job) {
  ComputedResult result;
  try {
    // Thrown into the catch below, so a missing model is answered like any other failure.
    if (job.model_entry == nullptr) throw std::logic_error("compute without a model");
    auto [answer, request] = compute_capability(*job.model_entry, job.form, job.solved.get());
    result.answer = std::move(answer);
    result.answer_request = std::move(request);
    if (result.answer.solved) {
      // Same thread as the compute: the figure step reuses its solved answer.
      result.figures = compute_draw_figures(job.model_entry->model, result.answer_request,
                                            job.dark, kFigureScale, compute_figure_convention(job.form));
    }
  } catch (...) {
    // Starts from an empty result: if drawing the figures throws after a solve, the solved answer
    // already stored is replaced by the crash answer, not sent half complete.
    ComputedResult crashed;
    crashed.answer = workers_crash_answer();
    // Writing the request may itself be what failed; the crash answer then goes out with an empty
    // request.
    try {
      crashed.answer_request = compute_request_text(job.form);
    } catch (...) {
    }
    result = std::move(crashed);
  }
  WorkerResult message{std::move(result), job.sequence, job.dark, job.page_id};
  job.sender.send(std::move(message));
  // Repaint comes after the send, so the window finds the message already queued when it looks.
  if (job.repaint) job.repaint();
}

void workers_rerender(RerenderJob job) {
  for (RenderedFigure& figure : job.figures) {
    std::shared_ptr<const FigureImage> image;
    try {
      if (auto drawn = compute_rasterize_figure(figure.svg, job.dark, kFigureScale)) {
        image = std::make_shared<const FigureImage>(std::move(*drawn));
      }
    } catch (...) {
      image.reset();
    }
    // Swaps the pointer and leaves the old pixels alone, since other copies of the figure may
    // still show them. A failed drawing leaves null, and the remaining figures are still drawn.
    figure.image = std::move(image);
  }
  WorkerResult message{RerenderedResult{std::move(job.figures)}, job.sequence, job.dark,
                       job.page_id};
  job.sender.send(std::move(message));
  if (job.repaint) job.repaint();
}

void workers_warm_up_with(void (*build)()) {
  try {
    build();
  } catch (...) {
    // The first search or compute pays the cost instead.
  }
}

void workers_warm_up() {
  workers_warm_up_with([] {
    const Model& model = cmb::bio_model();
    (void)ask_rank_capabilities(model, "energy", 1);
  });
}

bool workers_start_compute(ComputeJob job) {
  // std::function needs a copyable callable, so the lambda holds the job by shared pointer; the
  // body runs once and moves the job out. If the thread cannot start, the job is dropped with no
  // message and no repaint, so the caller must act on false.
  auto shared = std::make_shared<ComputeJob>(std::move(job));
  return workers_start_thread([shared] { workers_compute(std::move(*shared)); });
}

bool workers_start_rerender(RerenderJob job) {
  auto shared = std::make_shared<RerenderJob>(std::move(job));
  return workers_start_thread([shared] { workers_rerender(std::move(*shared)); });
}

bool workers_start_warm_up() { return workers_start_thread([] { workers_warm_up(); }); }

}  // namespace qd::desktop
