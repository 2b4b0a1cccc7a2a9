// The result channel and the background workers.
#include "compute/workers.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ask/ask_model.h"
#include "lib.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// A minimal message for the channel tests: an empty redraw for page 0 in the light theme, told
// apart from others only by its sequence.
WorkerResult rerendered(uint64_t sequence) {
  return WorkerResult{RerenderedResult{}, sequence, false, 0};
}

// Each sender puts its own number in page_id and its running count in sequence, so order is
// checked per sender and nothing is assumed about how the senders interleave.
TEST(ResultChannel, ManyProducersOneConsumerGetsEveryMessageWholeAndInOrderPerSender) {
  auto [sender, receiver] = workers_result_channel();
  constexpr int kSenders = 6, kEach = 500;
  std::vector<std::thread> threads;
  for (int s = 0; s < kSenders; ++s) {
    // The loop variable and the sender are captured by value: s changes while the threads run, and
    // each thread needs its own handle on the one channel.
    threads.emplace_back([s, copy = sender] {
      for (int i = 0; i < kEach; ++i) {
        ComputedResult computed;
        computed.answer.outcome = "SOLVED";
        computed.answer_request = std::to_string(s) + ":" + std::to_string(i);
        // The figure count varies with the message, 0, 1, 2, 0 and so on (message 499 carries 499
        // % 3 = 1), so a payload paired with another message's sequence shows up.
        computed.figures.resize(static_cast<size_t>(i % 3));
        ASSERT_TRUE(copy.send(WorkerResult{std::move(computed), static_cast<uint64_t>(i), true,
                                           static_cast<uint64_t>(s)}));
      }
    });
  }
  // With every sender joined before the first read, all 3000 messages are already queued, so an
  // empty try_receive below means drained, not merely early. It also means send must not wait for
  // a reader.
  for (auto& t : threads) t.join();

  std::vector<int> next(kSenders, 0);
  int received = 0;
  while (auto message = receiver.try_receive()) {
    const ComputedResult* computed = message->computed();
    ASSERT_NE(computed, nullptr);
    int s = static_cast<int>(message->page_id);
    int i = static_cast<int>(message->sequence);
    EXPECT_EQ(i, next[s]) << "sender " << s << " out of order";
    // Continues from the number received, not the one expected, so a single gap is reported once
    // instead of failing every later message of that sender.
    next[s] = i + 1;
    EXPECT_EQ(computed->answer_request, std::to_string(s) + ":" + std::to_string(i));
    EXPECT_EQ(computed->figures.size(), static_cast<size_t>(i % 3));
    ++received;
  }
  EXPECT_EQ(received, kSenders * kEach);
  EXPECT_FALSE(receiver.try_receive().has_value());
}

TEST(ResultChannel, SendFailsOnceTheReceiverIsGoneAndAnUnconnectedSenderNeverSends) {
  ResultSender unconnected;
  EXPECT_FALSE(unconnected.send(rerendered(1)));

  auto [sender, receiver] = workers_result_channel();
  EXPECT_TRUE(sender.send(rerendered(1)));
  { ResultReceiver dropped = std::move(receiver); }
  // The moved-to receiver ended with its block, and that closes the channel although the variable
  // receiver is still in scope.
  EXPECT_FALSE(sender.send(rerendered(2)));
}

TEST(ResultChannel, ReceiveForWaitsForALateMessage) {
  auto [sender, receiver] = workers_result_channel();
  EXPECT_FALSE(receiver.receive_for(10).has_value());
  // The delay makes it likely that receive_for is already waiting when the message comes; the 5000
  // ms limit is reached only on failure.
  std::thread late([copy = sender] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    copy.send(rerendered(7));
  });
  auto message = receiver.receive_for(5000);
  // Joined before the assertion, because an ASSERT that returns with a joinable std::thread would
  // terminate the whole test program.
  late.join();
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->sequence, 7u);
  EXPECT_NE(message->rerendered(), nullptr);
}

TEST(BackgroundThread, RunsTheBodyOnA64MiBStack) {
  // The body runs on a thread with no handle to join, so it reports through these atomics and the
  // test polls done.
  std::atomic<size_t> stack_size{0};
  std::atomic<bool> done{false};
  ASSERT_TRUE(workers_start_thread([&] {
    pthread_attr_t attr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &size);
      pthread_attr_destroy(&attr);
    }
    // Use a good part of it, which an 8 MiB default stack would not survive.
    volatile char big[24 << 20];
    // Writing both ends of the 24 MiB array touches the far end of the stack; volatile keeps the
    // stores from being optimised away.
    big[0] = 1;
    big[sizeof(big) - 1] = 1;
    stack_size = size;
    // Set last, so whoever sees done also sees the stored size. A failed attribute query leaves
    // the size 0, which fails the check below.
    done = true;
  }));
  for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(done);
  EXPECT_GE(stack_size.load(), kWorkerStackBytes);
}

const Model& throwing_model() { throw std::runtime_error("engine defect"); }

TEST(ComputeWorker, AComputeThatThrowsStillSendsAnInternalErrorAndAsksForARepaint) {
  auto [sender, receiver] = workers_result_channel();
  // The job keeps only a pointer to the entry and runs on another thread, so the entry is static
  // to outlive it.
  static const ModelEntry broken{"broken", &throwing_model, ""};
  std::atomic<int> repaints{0};
  ComputeJob job;
  job.form.key = "cmb_c1v1_dilution";
  job.model_entry = &broken;
  job.sequence = 41;
  job.dark = false;
  job.page_id = 9;
  job.sender = sender;
  job.repaint = [&] { ++repaints; };
  ASSERT_TRUE(workers_start_compute(std::move(job)));

  auto message = receiver.receive_for(10000);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->sequence, 41u);
  EXPECT_FALSE(message->dark);
  EXPECT_EQ(message->page_id, 9u);
  const ComputedResult* computed = message->computed();
  ASSERT_NE(computed, nullptr);
  EXPECT_EQ(computed->answer.outcome, "INTERNAL_ERROR");
  EXPECT_FALSE(computed->answer.solved);
  EXPECT_TRUE(computed->figures.empty());
  // The message can arrive before the repaint is asked for, so this waits up to 200 x 5 ms for the
  // count to leave 0.
  for (int i = 0; i < 200 && repaints == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(repaints.load(), 1);
}

TEST(ComputeWorker, AWorkedExampleComesBackSolvedWithItsRequest) {
  auto [sender, receiver] = workers_result_channel();
  std::optional<InputForm> form = form_build("cmb_c1v1_dilution");
  ASSERT_TRUE(form.has_value());
  // The last two members are left empty, repaint among them, so this also covers a compute without
  // a callback.
  ComputeJob job{*form, &data_model_table().front(), 3, true, 5, sender, {}, nullptr};
  workers_compute(std::move(job));  // on this thread: same body as the worker's

  auto message = receiver.try_receive();
  ASSERT_TRUE(message.has_value());
  const ComputedResult* computed = message->computed();
  ASSERT_NE(computed, nullptr);
  EXPECT_TRUE(computed->answer.solved) << computed->answer.outcome << " " << computed->answer.message;
  EXPECT_NE(computed->answer_request.find("\"cmb_c1v1_dilution\""), std::string::npos);
  EXPECT_EQ(message->sequence, 3u);
  EXPECT_EQ(message->page_id, 5u);
}

TEST(ComputeWorker, RepaintIsAskedEvenWhenTheWindowIsGone) {
  auto [sender, receiver] = workers_result_channel();
  { ResultReceiver gone = std::move(receiver); }
  int repaints = 0;
  static const ModelEntry broken{"broken", &throwing_model, ""};
  ComputeJob job;
  job.model_entry = &broken;
  job.sender = sender;
  job.repaint = [&] { ++repaints; };
  workers_compute(std::move(job));
  EXPECT_EQ(repaints, 1);
}

TEST(RerenderWorker, RedrawsEachFigureInTheNewThemeAndDropsImagesThatDoNotDraw) {
  auto [sender, receiver] = workers_result_channel();
  RenderedFigure good;
  good.slug = "plot";
  good.svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\" viewBox=\"0 0 20 10\">"
      "<rect x=\"0\" y=\"0\" width=\"20\" height=\"10\" fill=\"#ffffff\"/></svg>";
  // Both figures start with a non-null image, so a new pointer or a null one afterwards must come
  // from the worker.
  good.image = std::make_shared<const FigureImage>();
  RenderedFigure bad;
  bad.slug = "broken";
  bad.svg = "this is not svg";
  bad.image = std::make_shared<const FigureImage>();
  int repaints = 0;
  RerenderJob job{{good, bad}, 12, true, 4, sender, [&] { ++repaints; }};
  workers_rerender(std::move(job));

  auto message = receiver.try_receive();
  ASSERT_TRUE(message.has_value());
  const RerenderedResult* redrawn = message->rerendered();
  ASSERT_NE(redrawn, nullptr);
  // The figure that fails to draw keeps its place, so results still line up by index with the
  // figures sent.
  ASSERT_EQ(redrawn->figures.size(), 2u);
  EXPECT_EQ(redrawn->figures[0].slug, "plot");
  ASSERT_NE(redrawn->figures[0].image, nullptr);
  EXPECT_NE(redrawn->figures[0].image, good.image);  // a new image, not the old one
  EXPECT_EQ(redrawn->figures[0].image->width, 40u);  // scale 2
  EXPECT_EQ(redrawn->figures[1].image, nullptr);
  EXPECT_TRUE(message->dark);
  EXPECT_EQ(message->sequence, 12u);
  EXPECT_EQ(repaints, 1);
}

// Warm-up leaves the Model and its reader model built for the process: a
// later warm-up, on any thread, finds the same ones rather than building.
TEST(WarmUpWorker, BuildsTheModelAndItsReaderModelOnce) {
  std::thread first(workers_warm_up);
  first.join();
  const Model& model = cmb::bio_model();
  // Holding this pointer keeps the first reader model alive, so a rebuilt one could not reuse its
  // address and pass the comparison below.
  const std::shared_ptr<const ReaderModel> built = ask_reader_model(model);
  std::vector<std::thread> again;
  for (int i = 0; i < 3; ++i) again.emplace_back(workers_warm_up);
  for (std::thread& t : again) t.join();
  EXPECT_EQ(&cmb::bio_model(), &model);
  EXPECT_EQ(ask_reader_model(model).get(), built.get());
}

// At namespace scope because the build steps below capture nothing.
std::atomic<int> g_warm_builds{0};

// A failed warm-up is only lost time: what the build step throws, of any
// type, stays on the warm-up thread.
TEST(WarmUpWorker, SwallowsWhatTheBuildThrows) {
  g_warm_builds = 0;
  workers_warm_up_with([] {
    ++g_warm_builds;
    throw std::runtime_error("the pack did not load");
  });
  workers_warm_up_with([] {
    ++g_warm_builds;
    throw std::bad_alloc();
  });
  // An int does not derive from std::exception, so a handler for that type alone would let it
  // through.
  workers_warm_up_with([] {
    ++g_warm_builds;
    throw 7;
  });
  // Shows that each build step really ran; a warm-up that skipped them would let nothing escape
  // either.
  EXPECT_EQ(g_warm_builds, 3);
}

}}  // namespace
}  // namespace qd::desktop
