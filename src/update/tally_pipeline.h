// Counting a harvest on several threads while the log is read: a first
// run over a backlog of millions of lines spends most of its time on
// them. The reading thread (the caller) hands over the harvested lines as
// they come, one by one or as runs of plain lines read in bulk; they
// travel in batches to a few threads that split the runs into lines,
// strip the dates and tell name lines from actions, and from there, in
// the order they were read, to one thread that counts them with the
// tally. So the tally ends exactly as Tally::Take on each stripped line
// in order leaves it; only the time differs. The first lines, a day's
// harvest, and on one core every line, are counted on the calling thread
// as they come, straight from the reader's buffer, without threads.
//
// Nothing but the counting thread touches the tally (and its poster
// index) between the first Take and Finish.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "update/line_classifier.h"
#include "update/plain_line_kinds.h"
#include "update/tally.h"

namespace tolvane {

class TallyPipeline {
 public:
  static constexpr size_t kBatchLines = 4096;
  static constexpr size_t kBatchBytes = size_t{1} << 17;
  // The calling thread counts this many batches' worth of lines itself
  // before any thread starts.
  static constexpr uint64_t kBatchesBeforeThreads = 8;

  // WORKERS threads beside the calling one: 0, none at all (every line
  // is counted on the calling thread); 1, one that splits, classifies
  // and counts; more, WORKERS - 1 that split and classify and one that
  // counts. BATCH_LINES lines (or BATCH_BYTES bytes of plain lines) make
  // a batch.
  explicit TallyPipeline(Tally& tally, size_t workers = DefaultWorkers(),
                         size_t batch_lines = kBatchLines, size_t batch_bytes = kBatchBytes);
  // Stops the threads, if they run, without waiting for the count.
  ~TallyPipeline();
  TallyPipeline(const TallyPipeline&) = delete;
  TallyPipeline& operator=(const TallyPipeline&) = delete;

  // A harvested line as read, dates and all. While the first lines are
  // counted on the calling thread, it throws what the count throws.
  void Take(std::string_view line);
  // Whole plain lines as read, each ended by CR LF with no CR or LF in
  // it (plain_lines.h), dates and all.
  void TakePlainLines(std::string_view lines);
  // Waits until every line is counted; rethrows what stopped a thread
  // (a run-time error of the index, or memory running out).
  void Finish();

  // One fewer than the cores the run may use (the calling thread reads),
  // at most 4: none on one core.
  static size_t DefaultWorkers();

  // A batch of lines, then the same lines stripped and classified.
  struct Batch {
    uint64_t number = 0;  // in the order read
    bool plain = false;   // TEXT is plain lines, not lines at ENDS
    std::string text;     // the lines as read, back to back
    std::vector<uint32_t> ends;
    std::vector<LineKind> kinds;  // of the lines that are not empty once stripped
    std::string names;            // the stripped name lines, back to back
    std::vector<uint32_t> name_ends;
    void Clear();
  };

 private:
  // Batches between threads, bounded. With ORDERED, a pop hands them out
  // by number, each in turn. Closing it wakes every waiter: a push then
  // fails, a pop returns what is left, then null.
  class Queue {
   public:
    Queue(size_t capacity, bool ordered) : capacity_(capacity), ordered_(ordered) {}
    // Waits for room unless WAIT is false; false when the batch was not taken.
    bool Push(std::unique_ptr<Batch> batch, bool wait = true);
    // Waits for a batch; null once the queue is closed and has none to give.
    std::unique_ptr<Batch> Pop();
    // A batch if one is there, else null at once.
    std::unique_ptr<Batch> TryPop();
    void Close();

   private:
    bool HasRoomFor(const Batch& batch) const;
    bool HasNext() const;
    std::unique_ptr<Batch> TakeNext();  // with the lock held

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<uint64_t, std::unique_ptr<Batch>> batches_;  // by number
    uint64_t next_ = 0;                                   // ordered: the number due
    uint64_t arrivals_ = 0;                               // unordered: for the keys
    size_t capacity_;
    bool ordered_;
    bool closed_ = false;
  };

  static void Classify(Batch& batch, SortedLines& sorted, std::string& scratch);
  void Count(const Batch& batch);
  // Counts the batch being filled on the calling thread.
  void CountHere();
  // Whether the lines that come now are counted on the calling thread as
  // they come: until enough of them came that threads pay off, or
  // always, without workers.
  bool CountsHere() const { return here_; }
  void CountedHere(size_t lines, size_t bytes);
  void Send();
  void Start();
  void Stop();
  void RunClassifier();
  void RunCounter();
  // The one worker: classifies and counts each batch in the order read.
  void RunAlone();
  void Failed();

  Tally& tally_;
  size_t workers_;
  size_t classifiers_;  // threads that classify: WORKERS - 1, or 0
  size_t batch_lines_;
  size_t batch_bytes_;
  std::unique_ptr<Batch> filling_;
  std::string scratch_;  // the calling thread's
  SortedLines sorted_;   // the calling thread's
  bool here_ = true;
  uint64_t lines_here_ = 0;  // counted on the calling thread
  uint64_t bytes_here_ = 0;  // of plain lines counted on the calling thread
  uint64_t sent_ = 0;        // batches handed to the threads
  bool started_ = false;
  Queue read_;
  Queue classified_;
  Queue spare_;  // counted batches, to be filled again
  std::vector<std::thread> threads_;
  std::mutex error_mutex_;
  std::exception_ptr error_;
};

}  // namespace tolvane
