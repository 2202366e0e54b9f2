#include "update/tally_pipeline.h"

#include "update/date_stripping.h"

namespace tolvane {

void TallyPipeline::Batch::Clear() {
  text.clear();
  ends.clear();
  kinds.clear();
  names.clear();
  name_ends.clear();
}

bool TallyPipeline::Queue::Push(std::unique_ptr<Batch> batch, bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (wait) changed_.wait(lock, [&] { return closed_ || batches_.size() < capacity_; });
  if (closed_ || batches_.size() >= capacity_) return false;
  batches_.push_back(std::move(batch));
  changed_.notify_all();
  return true;
}

std::unique_ptr<TallyPipeline::Batch> TallyPipeline::Queue::TryPop() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (batches_.empty()) return nullptr;
  std::unique_ptr<Batch> batch = std::move(batches_.front());
  batches_.pop_front();
  changed_.notify_all();
  return batch;
}

std::unique_ptr<TallyPipeline::Batch> TallyPipeline::Queue::Pop() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return closed_ || !batches_.empty(); });
  if (batches_.empty()) return nullptr;
  std::unique_ptr<Batch> batch = std::move(batches_.front());
  batches_.pop_front();
  changed_.notify_all();
  return batch;
}

void TallyPipeline::Queue::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

TallyPipeline::TallyPipeline(Tally& tally, size_t batch_lines)
    : tally_(tally), batch_lines_(std::max<size_t>(batch_lines, 1)), filling_(new Batch) {}

TallyPipeline::~TallyPipeline() { Stop(); }

void TallyPipeline::Take(std::string_view line) {
  filling_->text.append(line);
  filling_->ends.push_back(static_cast<uint32_t>(filling_->text.size()));
  if (filling_->ends.size() < batch_lines_) return;
  if (!started_) Start();
  // A thread that has stopped closes the queue; Finish reports why, and
  // the rest is not counted.
  read_.Push(std::move(filling_));
  // A batch the counter is done with, so its memory is used again.
  filling_ = spare_.TryPop();
  if (!filling_) filling_ = std::make_unique<Batch>();
}

void TallyPipeline::Classify(Batch& batch, std::string& scratch) {
  uint32_t start = 0;
  for (uint32_t end : batch.ends) {
    const std::string_view line =
        StripDates(std::string_view(batch.text).substr(start, end - start), scratch);
    start = end;
    if (line.empty()) continue;
    const LineKind kind = ClassifyLine(line);
    batch.kinds.push_back(kind);
    if (kind == LineKind::kNameLine) {
      batch.names.append(line);
      batch.name_ends.push_back(static_cast<uint32_t>(batch.names.size()));
    }
  }
}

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
  started_ = true;
  classifier_ = std::thread([this] { RunClassifier(); });
  counter_ = std::thread([this] { RunCounter(); });
}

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
    while (std::unique_ptr<Batch> batch = read_.Pop()) {
      Classify(*batch, scratch);
      if (!classified_.Push(std::move(batch))) return;
    }
    classified_.Close();
  } catch (...) {
    Failed();
  }
}

void TallyPipeline::RunCounter() {
  try {
    while (std::unique_ptr<Batch> batch = classified_.Pop()) {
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
    std::string scratch;
    Classify(*filling_, scratch);
    Count(*filling_);
    filling_->Clear();
    return;
  }
  if (!filling_->ends.empty()) read_.Push(std::move(filling_));
  filling_.reset(new Batch);
  read_.Close();
  classifier_.join();
  counter_.join();
  started_ = false;
  std::lock_guard<std::mutex> lock(error_mutex_);
  if (error_) std::rethrow_exception(error_);
}

void TallyPipeline::Stop() {
  if (!started_) return;
  read_.Close();
  classified_.Close();
  classifier_.join();
  counter_.join();
  started_ = false;
}

}  // namespace tolvane
