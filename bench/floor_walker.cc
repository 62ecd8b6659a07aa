// The floor for the scan benchmarks: lists every folder and reads the
// details of every item on all threads, relative to open folders, keeping
// nothing but a count. What a scan costs beyond this is the scan's own.
//
//   lumenfold_bench_floor ROOT [THREADS]     (default: one per core)
//
// Prints "seconds=... folders=... items=... bytes=..." for the bench scripts.
//
// It makes its own system calls rather than use the platform's folder
// handles on purpose: the floor must not move when they change, or a cost
// they gain would be measured on both sides and never show.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[1];
};

class Floor {
 public:
  void push(int fd) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stack_.push_back(fd);
    }
    ready_.notify_one();
  }

  void run() {
    std::uint64_t items = 0, bytes = 0, folders = 0;
    alignas(LinuxDirent64) char buffer[32768];
    for (;;) {
      int fd;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return !stack_.empty() || busy_ == 0; });
        if (stack_.empty()) break;
        fd = stack_.back();
        stack_.pop_back();
        ++busy_;
      }
      ++folders;
      for (;;) {
        long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long offset = 0; offset < n;) {
          auto* e = reinterpret_cast<LinuxDirent64*>(buffer + offset);
          offset += e->d_reclen;
          const char* name = e->d_name;
          if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
          struct stat st;
          if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
          ++items;
          if (S_ISDIR(st.st_mode)) {
            int child = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) push(child);
          } else {
            bytes += static_cast<std::uint64_t>(st.st_size);
          }
        }
      }
      close(fd);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        --busy_;
      }
      ready_.notify_all();
    }
    items_ += items;
    bytes_ += bytes;
    folders_ += folders;
  }

  std::atomic<std::uint64_t> items_{0}, bytes_{0}, folders_{0};

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<int> stack_;
  int busy_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ROOT [THREADS]\n", argv[0]);
    return 2;
  }
  unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  auto start = std::chrono::steady_clock::now();
  Floor floor;
  int root = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    std::perror(argv[1]);
    return 1;
  }
  floor.push(root);
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back([&] { floor.run(); });
  for (auto& w : workers) w.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("seconds=%.3f folders=%llu items=%llu bytes=%llu\n", seconds,
              static_cast<unsigned long long>(floor.folders_.load()),
              static_cast<unsigned long long>(floor.items_.load()),
              static_cast<unsigned long long>(floor.bytes_.load()));
  return 0;
}
