// zelvora_assetgen <data-dir> [--only TEXT] [--package DIR]
// Draws every picture and synthesises every sound and piece of music under
// <data-dir>/resource, and writes <data-dir>/config.txt when it is missing.
// --package also writes what an installed game ships beside its data:
// DIR/icons/NxN.png, the icon for the desktop's menus, and DIR/config.txt,
// the default settings, always fresh (a player's build-folder settings must
// never become everyone's default).
// --only limits the run to the files whose path contains TEXT; the settings
// records are still written.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "audio.h"
#include "images.h"
#include "settings_file.h"
#include "sounds.h"

namespace {

using namespace assetgen;

struct Task {
  std::filesystem::path root;
  std::string path;
  int cost;  // rough, so the slow ones start first
  std::function<void(const std::filesystem::path&)> run;
};

void AddImageTasks(std::vector<Task>& tasks, const std::filesystem::path& root, std::span<const ImageJob> jobs) {
  for (const ImageJob& job : jobs)
    tasks.push_back({root, job.path, job.width * job.height / 10000, [job](const std::filesystem::path& out) {
                       Canvas canvas(job.width, job.height);
                       job.draw(canvas);
                       canvas.SavePng(out);
                     }});
}

// The package's files only when packageDir is given.
std::vector<Task> AllTasks(const std::filesystem::path& dataDir, const std::filesystem::path& packageDir) {
  std::vector<Task> tasks;
  AddImageTasks(tasks, dataDir, ImageJobs());
  if (!packageDir.empty()) AddImageTasks(tasks, packageDir, PackageImageJobs());
  for (const SoundJob& job : SoundJobs())
    tasks.push_back({dataDir, job.path, 1, [job](const std::filesystem::path& out) { WriteWav(out, job.make()); }});
  for (const MusicJob& job : MusicJobs())
    tasks.push_back(
        {dataDir, job.path, 1000, [job](const std::filesystem::path& out) { WriteMp3(out, job.make()); }});
  std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.cost > b.cost; });
  return tasks;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <data-dir> [--only TEXT]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dataDir = argv[1];
  std::string only;
  std::filesystem::path packageDir;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--only") only = argv[i + 1];
    if (std::string(argv[i]) == "--package") packageDir = argv[i + 1];
  }

  const auto start = std::chrono::steady_clock::now();
  std::vector<Task> tasks = AllTasks(dataDir, packageDir);
  std::erase_if(tasks, [&](const Task& t) { return !only.empty() && t.path.find(only) == std::string::npos; });

  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex logLock;
  auto worker = [&] {
    for (size_t i = next++; i < tasks.size() && !failed; i = next++) {
      try {
        tasks[i].run(tasks[i].root / tasks[i].path);
      } catch (const std::exception& e) {
        std::lock_guard lock(logLock);
        std::fprintf(stderr, "assetgen: %s: %s\n", tasks[i].path.c_str(), e.what());
        failed = true;
      }
    }
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  if (failed) return 1;

  try {
    if (WriteDefaultSettings(dataDir)) std::printf("assetgen: wrote default %s\n", (dataDir / "config.txt").c_str());
    if (!packageDir.empty()) WriteDefaultSettingsFile(packageDir / "config.txt");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen: %zu files in %.2f s\n", tasks.size(), seconds);
  return 0;
}
