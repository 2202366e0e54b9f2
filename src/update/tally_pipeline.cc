/*
 * Moves harvested lines in batches from the calling thread through Classify, which turns text into
 * kinds and names, to Count, which feeds them to the tally. Each batch has one owner at a time and
 * passes through read_, classified_ and spare_, so the threads need locks only for the queues and
 * the error. The first lines bypass all this. Finish comes after the last line and closes the
 * queues stage by stage; a failing thread closes both working queues at once.
 */
#include "update/tally_pipeline.h"

#include <algorithm>

#include "platform/usable_cores.h"

namespace tolvane {

// Emptied for reuse through spare_; number stays as it was, since Send sets it anew.
void TallyPipeline::Batch::Clear() {
  plain = false;
  text.clear();
  ends.clear();
  kinds.clear();
  names.clear();
  name_ends.clear();
}

bool TallyPipeline::Queue::HasRoomFor(const Batch& batch) const {
  // The batch that is due always fits, so the threads never wait for
  // each other in a circle.
  if (ordered_) return batch.number < next_ + capacity_;
  return batches_.size() < capacity_;
}

bool TallyPipeline::Queue::HasNext() const {
  if (batches_.empty()) return false;
  // When ordered, a gap holds up all later batches: with next_ at 5 and batches 6 and 7 here,
  // nothing is handed out until 5 arrives.
  return !ordered_ || batches_.begin()->first == next_;
}

bool TallyPipeline::Queue::Push(std::unique_ptr<Batch> batch, bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (wait) changed_.wait(lock, [&] { return closed_ || HasRoomFor(*batch); });
  // The wait also ends on closing, and without WAIT nothing has been checked yet. A refused batch
  // is destroyed with the parameter.
  if (closed_ || !HasRoomFor(*batch)) return false;
  const uint64_t key = ordered_ ? batch->number : arrivals_++;
  batches_.emplace(key, std::move(batch));
  // Pushers and poppers share changed_, so waking just one could reach a thread that still cannot
  // go on.
  changed_.notify_all();
  return true;
}

std::unique_ptr<TallyPipeline::Batch> TallyPipeline::Queue::TakeNext() {
  if (!HasNext()) return nullptr;
  std::unique_ptr<Batch> batch = std::move(batches_.begin()->second);
  batches_.erase(batches_.begin());
  ++next_;
  changed_.notify_all();
  return batch;
}

std::unique_ptr<TallyPipeline::Batch> TallyPipeline::Queue::Pop() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return closed_ || HasNext(); });
  return TakeNext();
}

std::unique_ptr<TallyPipeline::Batch> TallyPipeline::Queue::TryPop() {
  std::lock_guard<std::mutex> lock(mutex_);
  return TakeNext();
}

void TallyPipeline::Queue::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

size_t TallyPipeline::DefaultWorkers() {
  // More threads than cores would only take turns with the reading one.
  return std::min<size_t>(UsableCores() - 1, 4);
}

// The queues' capacities come from classifiers_, which must stay declared ahead of them: 4 workers
// give 3 classifiers and room for 4, 5 and 9 batches. Only classified_ is ordered, since
// classifiers can finish out of turn.
TallyPipeline::TallyPipeline(Tally& tally, size_t workers, size_t batch_lines, size_t batch_bytes)
    : tally_(tally),
      workers_(workers),
      classifiers_(workers > 1 ? workers - 1 : 0),
      batch_lines_(std::max<size_t>(batch_lines, 1)),
      batch_bytes_(std::max<size_t>(batch_bytes, 1)),
      filling_(new Batch),
      read_(classifiers_ + 1, false),
      classified_(classifiers_ + 2, true),
      spare_(2 * classifiers_ + 3, false) {}

TallyPipeline::~TallyPipeline() { Stop(); }

void TallyPipeline::Take(std::string_view line) {
  if (CountsHere()) {
    LineKind kind;
    std::string_view stripped;
    if (SortLine(line, scratch_, &kind, &stripped)) tally_.Take(kind, stripped);
    CountedHere(1, 0);
    return;
  }
  // A batch holds one form of lines, so a change of form sends what came before and keeps the read
  // order.
  if (filling_->plain) Send();
  filling_->text.append(line);
  filling_->ends.push_back(static_cast<uint32_t>(filling_->text.size()));
  if (filling_->ends.size() >= batch_lines_) Send();
}

void TallyPipeline::TakePlainLines(std::string_view lines) {
  if (CountsHere()) {
    // Straight from the reader's buffer: no copy of the lines.
    for (std::string_view rest = lines; !rest.empty();) {
      const size_t sorted = SortPlainLines(rest, sorted_);
      for (size_t i = 0; i < sorted_.count; ++i) tally_.Take(sorted_.kinds[i], sorted_.names[i]);
      rest.remove_prefix(sorted);
    }
    CountedHere(0, lines.size());
    return;
  }
  if (!filling_->plain && !filling_->ends.empty()) Send();
  filling_->plain = true;
  filling_->text.append(lines);
  // Checked after the whole run is appended, so a batch may exceed batch_bytes_.
  if (filling_->text.size() >= batch_bytes_) Send();
}

// Lines and bytes are weighed apart: by default 8 * 4096 = 32768 single lines or 8 * 131072 =
// 1048576 plain bytes end the counting here. here_ never turns true again, so later lines cannot
// overtake batches already sent.
void TallyPipeline::CountedHere(size_t lines, size_t bytes) {
  lines_here_ += lines;
  bytes_here_ += bytes;
  // Threads pay off only for a harvest bigger than a day's.
  if (workers_ > 0 && (lines_here_ >= kBatchesBeforeThreads * batch_lines_ ||
                       bytes_here_ >= kBatchesBeforeThreads * batch_bytes_)) {
    here_ = false;
  }
}

void TallyPipeline::Send() {
  if (!started_) Start();
  filling_->number = sent_++;
  // A thread that has stopped closes the queue; Finish reports why, and
  // the rest is not counted.
  read_.Push(std::move(filling_));
  // A batch the counter is done with, so its memory is used again.
  filling_ = spare_.TryPop();
  if (!filling_) filling_ = std::make_unique<Batch>();
}

void TallyPipeline::CountHere() {
  Classify(*filling_, sorted_, scratch_);
  Count(*filling_);
  filling_->Clear();
}

// Adds one name_ends entry per kNameLine and none for actions; Count relies on that.
void TallyPipeline::Classify(Batch& batch, SortedLines& sorted, std::string& scratch) {
  auto take = [&](LineKind kind, std::string_view name) {
    batch.kinds.push_back(kind);
    if (kind == LineKind::kNameLine) {
      batch.names.append(name);
      batch.name_ends.push_back(static_cast<uint32_t>(batch.names.size()));
    }
  };
  const std::string_view text = batch.text;
  if (batch.plain) {
    for (std::string_view rest = text; !rest.empty();) {
      const size_t used = SortPlainLines(rest, sorted);
      for (size_t i = 0; i < sorted.count; ++i) take(sorted.kinds[i], sorted.names[i]);
      rest.remove_prefix(used);
    }
    return;
  }
  uint32_t start = 0;
  for (uint32_t end : batch.ends) {
    LineKind kind;
    std::string_view stripped;
    if (SortLine(text.substr(start, end - start), scratch, &kind, &stripped)) take(kind, stripped);
    start = end;
  }
}

// With names "ANNBOB" and name_ends 3 and 6, the first name line gets bytes 0 to 2, the second 3
// to 5.
void TallyPipeline::Count(const Batch& batch) {
  uint32_t name_start = 0;
  size_t name = 0;
  for (LineKind kind : batch.kinds) {
    if (kind == LineKind::kNameLine) {
      const uint32_t name_end = batch.name_ends[name++];
      tally_.Take(kind, std::string_view(batch.names).substr(name_start, name_end - name_start));
      name_start = name_end;
    } else {
      tally_.Take(kind, {});
    }
  }
}

void TallyPipeline::Start() {
  // Set first: should creating a thread throw, Stop still joins those already running, as
  // destroying a joinable std::thread ends the program.
  started_ = true;
  if (workers_ == 1) {
    threads_.emplace_back([this] { RunAlone(); });
    return;
  }
  for (size_t i = 0; i < classifiers_; ++i) threads_.emplace_back([this] { RunClassifier(); });
  threads_.emplace_back([this] { RunCounter(); });
}

// Must be called from a catch block, as it takes the exception in flight; the first one is kept.
// Closing both queues wakes the threads and the reading caller, which might otherwise wait
// forever.
void TallyPipeline::Failed() {
  {
    std::lock_guard<std::mutex> lock(error_mutex_);
    if (!error_) error_ = std::current_exception();
  }
  read_.Close();
  classified_.Close();
}

void TallyPipeline::RunClassifier() {
  try {
    std::string scratch;
    auto sorted = std::make_unique<SortedLines>();
    while (std::unique_ptr<Batch> batch = read_.Pop()) {
      Classify(*batch, *sorted, scratch);
      if (!classified_.Push(std::move(batch))) return;
    }
  } catch (...) {
    Failed();
  }
}

void TallyPipeline::RunCounter() {
  try {
    while (std::unique_ptr<Batch> batch = classified_.Pop()) {
      Count(*batch);
      batch->Clear();
      // Does not wait: when spare_ is full the batch is freed, so the counter never depends on the
      // reader.
      spare_.Push(std::move(batch), false);
    }
  } catch (...) {
    Failed();
  }
}

void TallyPipeline::RunAlone() {
  try {
    std::string scratch;
    auto sorted = std::make_unique<SortedLines>();
    // One thread takes the read batches: they come in the order sent.
    while (std::unique_ptr<Batch> batch = read_.Pop()) {
      Classify(*batch, *sorted, scratch);
      Count(*batch);
      batch->Clear();
      spare_.Push(std::move(batch), false);
    }
  } catch (...) {
    Failed();
  }
}

void TallyPipeline::Finish() {
  if (!started_) {
    // Lines that came once the count stopped being done here, too few for
    // a batch.
    CountHere();
    return;
  }
  if (!filling_->text.empty()) Send();
  // The classifiers end when the read batches run out; the counter when
  // every batch sent has come through, or a thread failed.
  read_.Close();
  for (size_t i = 0; i < classifiers_; ++i) threads_[i].join();
  // Closed only after the classifiers have ended; sooner, their pushes would fail and lose
  // batches.
  classified_.Close();
  // Start adds the counter last; with one worker this is the thread of RunAlone.
  threads_.back().join();
  threads_.clear();
  started_ = false;
  std::lock_guard<std::mutex> lock(error_mutex_);
  if (error_) std::rethrow_exception(error_);
}

// Closes both queues at once, unlike Finish: a classifier ends at its next push, even with read
// batches left.
void TallyPipeline::Stop() {
  if (!started_) return;
  read_.Close();
  classified_.Close();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  started_ = false;
}

}  // namespace tolvane
