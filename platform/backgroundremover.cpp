#include "platform/backgroundremover.h"

#include <utility>

namespace platform {

BackgroundRemover::BackgroundRemover() {
  for (std::size_t n = 0; n < kThreads; ++n) threads_.emplace_back([this] { _run(); });
}

BackgroundRemover::~BackgroundRemover() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void BackgroundRemover::Remove(std::shared_ptr<DirListing> dir, std::string name) {
  std::unique_lock<std::mutex> lock(mutex_);
  progress_.wait(lock, [this] { return notDone_ < kMostPending; });
  asked_.push_back({std::move(dir), std::move(name)});
  ++notDone_;
  lock.unlock();
  work_.notify_one();
}

std::vector<int> BackgroundRemover::TakeDone() {
  std::vector<int> done;
  const std::lock_guard<std::mutex> lock(mutex_);
  while (!asked_.empty() && asked_.front().done) {
    done.push_back(asked_.front().err);
    asked_.pop_front();
    --started_;
  }
  return done;
}

void BackgroundRemover::WaitAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  progress_.wait(lock, [this] { return notDone_ == 0; });
}

void BackgroundRemover::_run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || started_ < asked_.size(); });
    if (started_ == asked_.size()) return;  // stopping, with nothing left to start
    Removal& removal = asked_[started_++];
    lock.unlock();
    const int err = removal.dir->Remove(removal.name);
    removal.dir.reset();  // the directory closes when no one else keeps it
    lock.lock();
    removal.err = err;
    removal.done = true;
    --notDone_;
    progress_.notify_one();  // the caller is the only one who waits for progress
  }
}

}  // namespace platform
