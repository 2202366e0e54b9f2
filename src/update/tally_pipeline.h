// Counting a harvest on three threads while the log is read: a first
// run over a backlog of millions of lines spends most of its time on
// them. The reading thread (the caller) hands over each harvested line as
// it comes; the lines travel in batches to a thread that strips their
// dates and tells name lines from actions, and from there, in the order
// they were read, to a thread that counts them with the tally. So the
// tally ends exactly as Tally::Take on each stripped line in order leaves
// it; only the time differs. A harvest that fits in one batch is counted
// on the calling thread when it is finished, without threads.
//
// Nothing but the counting thread touches the tally (and its poster
// index) between the first Take and Finish.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "update/line_classifier.h"
#include "update/tally.h"

namespace tolvane {

class TallyPipeline {
 public:
  static constexpr size_t kBatchLines = 4096;

  explicit TallyPipeline(Tally& tally, size_t batch_lines = kBatchLines);
  // Stops the threads, if they run, without waiting for the count.
  ~TallyPipeline();
  TallyPipeline(const TallyPipeline&) = delete;
  TallyPipeline& operator=(const TallyPipeline&) = delete;

  // A harvested line as read, dates and all.
  void Take(std::string_view line);
  // Waits until every line is counted; rethrows what stopped a thread
  // (a run-time error of the index, or memory running out).
  void Finish();

  // A batch of lines, then the same lines stripped and classified.
  struct Batch {
    std::string text;  // the lines as read, back to back
    std::vector<uint32_t> ends;
    std::vector<LineKind> kinds;  // of the lines that are not empty once stripped
    std::string names;            // the stripped name lines, back to back
    std::vector<uint32_t> name_ends;
    void Clear();
  };

 private:
  // A bounded queue of batches between two threads. Closing it wakes
  // every waiter: a push then fails, a pop returns what is left, then null.
  class Queue {
   public:
    explicit Queue(size_t capacity) : capacity_(capacity) {}
    // Waits for room unless WAIT is false; false when the batch was not taken.
    bool Push(std::unique_ptr<Batch> batch, bool wait = true);
    // Waits for a batch; null once the queue is closed and empty.
    std::unique_ptr<Batch> Pop();
    // A batch if one is there, else null at once.
    std::unique_ptr<Batch> TryPop();
    void Close();

   private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Batch>> batches_;
    size_t capacity_;
    bool closed_ = false;
  };

  static void Classify(Batch& batch, std::string& scratch);
  void Count(const Batch& batch);
  void Start();
  void Stop();
  void RunClassifier();
  void RunCounter();
  void Failed();

  Tally& tally_;
  size_t batch_lines_;
  std::unique_ptr<Batch> filling_;
  bool started_ = false;
  Queue read_{4};
  Queue classified_{4};
  Queue spare_{8};  // counted batches, to be filled again
  std::thread classifier_;
  std::thread counter_;
  std::mutex error_mutex_;
  std::exception_ptr error_;
};

}  // namespace tolvane
