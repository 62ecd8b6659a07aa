// Generates a deterministic folder tree for the benchmarks: realistic file
// and folder names (spaces, hyphens, apostrophes, accents, Chinese, a few
// hidden items and a few names that are not valid UTF-8), sparse files of
// log-uniform sizes (no data is written) and varied last-write times.
//
//   lumenfold_bench_tree ROOT [FILES [FOLDERS [SEED [SHAPE]]]]
//
// SHAPE is "balanced" (the default) or "skewed": nine tenths of the folders
// and of the files below one subfolder of the root, which a scan that
// shares out the work by top-level folder could not spread over its threads.
// ROOT must not exist yet. The same arguments always give the same tree.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) { return items[below(N)]; }

 private:
  std::uint64_t state_;
};

const char* const kWords[] = {
    "report", "photos", "Holiday", "budget", "notes", "draft", "final", "backup", "src", "docs",
    "Music", "invoice", "scan", "Project", "thesis", "data", "export", "archive", "old", "new",
    "meeting", "summary", "Vacation", "family", "work", "personal", "taxes", "letters", "recipes",
    "config", "build", "test", "assets", "images", "videos", "presentation", "contract", "résumé",
    "Übersicht", "Straße", "Größe", "café", "naïve", "été", "niño", "Ærø", "照片", "文档", "项目",
    "报告", "音乐", "数据", "l'été", "don't", "it's", "x-ray", "e-mail", "co-op", "re-do",
    "Q1", "Q2", "v2", "2019", "2020", "2021", "2022", "2023", "alpha", "beta", "release",
    "README", "LICENSE", "index", "main", "utils", "Makefile", "Zeitplan", "Rechnung", "Bilder",
};
const char* const kFileExtensions[] = {".txt", ".pdf", ".jpg", ".JPG", ".png", ".docx", ".xlsx",
                                       ".mp3", ".mp4", ".cc", ".h", ".py", ".js", ".html", ".md",
                                       ".zip", ".tar.gz", ".csv", ".json", ".log", "", ".bak"};
const char* const kSeparators[] = {" ", "_", "-", "", " - ", ".", " "};

std::string Word(Random& r) { return r.pick(kWords); }

std::string folderName(Random& r) {
  std::size_t kind = r.below(100);
  std::string name;
  if (kind < 2) return name.append(".").append(Word(r));  // hidden
  if (kind < 3) return name.append("caf\xe9 ").append(std::to_string(r.below(100)));  // Latin-1, not UTF-8
  name = Word(r);
  if (r.below(3) == 0) name.append(r.pick(kSeparators)).append(Word(r));
  if (r.below(4) == 0) name.append(" ").append(std::to_string(1990 + r.below(36)));
  return name;
}

std::string fileName(Random& r) {
  std::size_t kind = r.below(1000);
  std::string name;
  if (kind < 15) return name.append(".").append(Word(r)).append(r.below(2) ? "rc" : "");  // hidden
  if (kind < 17) return name.append("\xff\xfe").append(Word(r)).append(".dat");      // not UTF-8
  if (kind < 250) {  // camera and scanner style
    // One draw per statement: argument order is not fixed, the tree must be.
    const char* prefix = r.below(2) ? "IMG" : "DSC";
    std::size_t number = r.below(10000);
    const char* extension = r.below(2) ? ".JPG" : ".jpg";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s_%04zu%s", prefix, number, extension);
    return buf;
  }
  name = Word(r);
  std::size_t parts = r.below(3);
  for (std::size_t i = 0; i < parts; ++i) name.append(r.pick(kSeparators)).append(Word(r));
  if (r.below(3) == 0) name.append(" (").append(std::to_string(1 + r.below(20))).append(")");
  return name.append(r.pick(kFileExtensions));
}

// Makes the name unique among its siblings.
std::string unique(std::unordered_set<std::string>& taken, std::string name) {
  if (taken.insert(name).second) return name;
  for (int n = 2;; ++n) {
    std::string candidate = name;
    candidate.append(" ~").append(std::to_string(n));
    if (taken.insert(candidate).second) return candidate;
  }
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "lumenfold_bench_tree: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ROOT [FILES [FOLDERS [SEED [balanced|skewed]]]]\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  const std::size_t files = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
  const std::size_t folders = std::max<std::size_t>(1, argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 100000);
  const std::uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;
  const bool skewed = argc > 5 && std::strcmp(argv[5], "skewed") == 0;
  // Skewed: folders 1 to heavy-1 lie below folder 1, the others elsewhere.
  const std::size_t heavy = skewed ? std::max<std::size_t>(2, folders * 9 / 10) : 0;
  Random r(seed);

  // Folder 0 is the root. Each further folder hangs below an earlier one,
  // early folders more often, which gives a broad tree about six levels deep.
  std::vector<std::string> paths{root};
  std::vector<std::unordered_set<std::string>> names(folders);
  if (mkdir(root.c_str(), 0755) != 0) die("mkdir " + root);
  for (std::size_t i = 1; i < folders; ++i) {
    double u = r.unit();
    auto parent = static_cast<std::size_t>(static_cast<double>(i) * u * u);
    if (skewed && i < heavy) {
      parent = i == 1 ? 0 : 1 + static_cast<std::size_t>(static_cast<double>(i - 1) * u * u);
    } else if (skewed) {
      auto k = static_cast<std::size_t>(static_cast<double>(i - heavy + 1) * u * u);
      parent = k == 0 ? 0 : heavy + k - 1;
    }
    std::string path = paths[parent] + "/" + unique(names[parent], folderName(r));
    if (mkdir(path.c_str(), 0755) != 0) die("mkdir " + path);
    paths.push_back(std::move(path));
  }

  // Most folders hold a few files; one in a hundred holds many.
  const std::int64_t from = 1104537600;  // 2005-01-01
  const std::int64_t span = 20LL * 365 * 24 * 3600;
  std::uint64_t totalBytes = 0;
  for (std::size_t i = 0; i < files; ++i) {
    std::size_t folder = r.below(10) == 0 ? r.below((folders + 99) / 100) * 100 % folders : r.below(folders);
    if (skewed) {
      bool below = r.below(10) != 0;
      folder = below ? 1 + r.below(heavy - 1) : (folders > heavy ? heavy + r.below(folders - heavy) : 0);
    }
    std::string path = paths[folder] + "/" + unique(names[folder], fileName(r));
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) die("create " + path);
    auto size = static_cast<std::int64_t>(std::exp(r.unit() * std::log(4.0e9))) - 1;
    if (size > 0 && ftruncate(fd, size) != 0) die("truncate " + path);
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(from + static_cast<std::int64_t>(r.below(span)));
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(r.below(1000000000));
    if (futimens(fd, times) != 0) die("set time of " + path);
    close(fd);
    totalBytes += static_cast<std::uint64_t>(size);
  }
  std::printf("%zu folders, %zu files, %.1f GB apparent size in %s\n", folders, files,
              static_cast<double>(totalBytes) / 1e9, root.c_str());
  return 0;
}
