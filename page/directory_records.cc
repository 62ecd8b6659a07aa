/*
 * Encodes folders as script records on worker threads and hands the text to the writer in list
 * order. writeDirectoryRecords first works out the subfolder IDs, then takes the encoded chunks by
 * rising index and regroups their records into larger pieces. Each chunk taken queues the next one
 * not yet queued, which bounds how far the workers run ahead of a slow writer. Workers read the
 * folders and IDs without a lock; finished chunks and the first exception pass through members
 * guarded by one mutex.
 */
#include "page/directory_records.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page/clean_js_string.h"
#include "platform/number_text.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "snapshot/byte_sum.h"
#include "snapshot/subfolder_ids.h"
#include "snapshot/worker_pool.h"

namespace {

// A threshold, not a maximum: a piece is written once it has passed this size, so it can be longer
// by up to one record.
constexpr std::size_t kPieceSize = 65536;

// An absent time and one that could not be read both leave the field empty. Times before 1970 are
// written as negative numbers.
void appendModified(std::string& out, const ModifiedTime& t) {
  switch (t.state()) {
    case ModifiedTime::State::Absent:
    case ModifiedTime::State::ReadFailed: return;
    case ModifiedTime::State::Seconds: appendNumber(out, t.seconds()); return;
  }
}

void appendRecord(std::string& out, const FolderRecord& folder, std::span<const int> subfolders) {
  out += "D.p([\"";
  appendCleanJsString(out, platform::slashSeparated(folder.fullPath()));
  out += "*0*";
  appendModified(out, folder.modified());
  out += '"';
  ByteSum folderSize;  // exact: a folder's files may add up past 2^63
  for (const FileRecord& file : folder.files) {
    out += ",\"";
    appendCleanJsString(out, file.name);
    out += '*';
    // An unknown size leaves its field empty and adds nothing to the sum, whereas a known size of
    // zero is written as 0.
    if (file.hasSize()) {
      appendNumber(out, file.size());
      folderSize += file.size();
    }
    out += '*';
    appendModified(out, file.modified());
    out += '"';
  }
  out += ',';
  folderSize.appendText(out);
  out += ",\"";
  for (std::size_t k = 0; k < subfolders.size(); ++k) {
    if (k > 0) out += '*';
    appendNumber(out, subfolders[k]);
  }
  out += "\"])\n";
}

// Records are encoded in chunks on worker threads while this thread writes
// the finished chunks in order; only a few chunks ahead are held at a time.
class ChunkedEncoder {
 public:
  // The chunk count rounds up: 256 folders make one chunk, 257 make two. With one chunk or none
  // the pool has no threads, and take does the encoding itself. Otherwise two chunks per thread
  // are queued at the start, so 3000 folders (12 chunks) on 4 threads begin with 8.
  ChunkedEncoder(const std::vector<FolderRecord>& content, const SubfolderIds& subfolders)
      : content_(content),
        subfolders_(subfolders),
        chunks_((content.size() + kRecordsPerChunk - 1) / kRecordsPerChunk),
        pool_(chunks_.size() > 1 ? std::clamp(platform::usableCores(), 1u, 8u) : 0) {
    const std::size_t ahead = std::min(chunks_.size(), std::size_t{2} * std::max(1u, pool_.threadCount()));
    for (std::size_t i = ahead; i-- > 0;) queue(i);  // the first chunk comes off the stack first
    queued_ = ahead;
  }

  // After a cancel or a failed write, tasks may still be under way; they use the members below, so
  // the pool stops before those go.
  ~ChunkedEncoder() { pool_.stop(); }

  std::size_t chunkCount() const { return chunks_.size(); }

  // Waits for chunk i, queues the next one and hands it over.
  struct Chunk {
    std::string text;
    std::vector<std::size_t> ends;  // where each record ends in text
    bool done = false;
  };
  // Call with 0, 1, 2 and so on, once each: the text is moved out, and a chunk is queued only by
  // an earlier call or the constructor. With 8 ahead, taking chunk 0 queues chunk 8.
  Chunk take(std::size_t i) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      while (!chunks_[i].done) {
        if (failure_) break;
        // Without threads the task runs right here. It locks mutex_ itself, so the lock must be
        // given up first or this would deadlock.
        if (pool_.threadCount() == 0) {
          lock.unlock();
          pool_.runOne();
          lock.lock();
          continue;
        }
        ready_.wait(lock);
      }
      // A failure in any chunk ends the run at the next call, even if chunk i itself is done.
      if (failure_) std::rethrow_exception(failure_);
    }
    if (queued_ < chunks_.size()) queue(queued_++);
    // No lock is needed: done was seen under the mutex, and no task writes to this slot again.
    return std::move(chunks_[i]);
  }

 private:
  static constexpr std::size_t kRecordsPerChunk = 256;

  void queue(std::size_t i) {
    pool_.push([this, i] {
      Chunk chunk;
      try {
        // The last chunk may be short: of 3000 folders, chunk 11 holds 2816 to 2999.
        const std::size_t end = std::min(content_.size(), (i + 1) * kRecordsPerChunk);
        for (std::size_t k = i * kRecordsPerChunk; k < end; ++k) {
          appendRecord(chunk.text, content_[k], subfolders_.of(k));
          chunk.ends.push_back(chunk.text.size());
        }
        chunk.done = true;
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // After an exception done is still false, so a half-encoded chunk is never handed out.
        if (chunk.done) chunks_[i] = std::move(chunk);
      }
      ready_.notify_all();
    });
  }

  const std::vector<FolderRecord>& content_;
  const SubfolderIds& subfolders_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Chunk> chunks_;  // guarded by mutex_ while a worker fills one
  std::exception_ptr failure_;
  std::size_t queued_ = 0;
  // The thread count is computed from chunks_.size(), so chunks_ must also be declared before the
  // pool.
  WorkerPool pool_;  // last: its threads go first
};

}  // namespace

RecordsOutcome writeDirectoryRecords(const std::vector<FolderRecord>& content, int startIndex,
                                     TextSink& writer, const JobProgress& progress) {
  // Declared before the encoder, which keeps a reference to it, so that it outlives the worker
  // threads on every return.
  const SubfolderIds subfolders(content, startIndex);
  std::string pending;
  pending.reserve(2 * kPieceSize);
  ChunkedEncoder encoder(content, subfolders);
  for (std::size_t c = 0; c < encoder.chunkCount(); ++c) {
    ChunkedEncoder::Chunk chunk = encoder.take(c);
    std::size_t start = 0;
    for (std::size_t end : chunk.ends) {
      // Pieces end at record boundaries, as soon as they exceed the piece size.
      pending.append(chunk.text, start, end - start);
      start = end;
      if (pending.size() > kPieceSize) {
        if (!writer.write(pending)) return RecordsOutcome::WriteFailed;
        pending.clear();
      }
      if (progress.isCancelled()) return RecordsOutcome::Cancelled;
    }
  }
  // The rest may be shorter than a piece. An empty folder list writes nothing and still counts as
  // complete.
  if (!pending.empty() && !writer.write(pending)) return RecordsOutcome::WriteFailed;
  return RecordsOutcome::Complete;
}
