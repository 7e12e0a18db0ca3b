// zelvora_assetgen <data-dir> --lang CATALOGUES [--only TEXT] [--package DIR]
// Draws every picture and synthesises every sound and piece of music under
// <data-dir>/resource, and writes <data-dir>/config.txt when it is missing.
// --lang names the folder of the compiled catalogues (<code>.mo): the rule
// pages are drawn once for each, the Japanese ones where the game has always
// read them, the others under a folder named by the language's code.
// --package also writes what an installed game ships beside its data:
// DIR/icons/NxN.png, the icon for the desktop's menus, DIR/icons/replay/NxN.png,
// the replay file's icon, and DIR/config.txt, the default settings, always
// fresh (a player's build-folder settings must never become everyone's default).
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
#include "base/language.h"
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
  std::string language;  // the one in use while it runs; empty for a task without words
};

void AddImageTasks(std::vector<Task>& tasks, const std::filesystem::path& root, std::span<const ImageJob> jobs,
                   std::string_view language = {}) {
  for (const ImageJob& job : jobs)
    tasks.push_back({root, language.empty() ? job.path : PagePath(job.path, language),
                     job.width * job.height / 10000,
                     [job](const std::filesystem::path& out) {
                       Canvas canvas(job.width, job.height);
                       job.draw(canvas);
                       canvas.SavePng(out);
                     },
                     std::string(language)});
}

// The package's files only when packageDir is given.
std::vector<Task> AllTasks(const std::filesystem::path& dataDir, const std::filesystem::path& packageDir) {
  std::vector<Task> tasks;
  AddImageTasks(tasks, dataDir, ImageJobs());
  for (const std::string& language : LanguageCodes()) AddImageTasks(tasks, dataDir, PageJobs(), language);
  if (!packageDir.empty()) AddImageTasks(tasks, packageDir, PackageImageJobs());
  for (const SoundJob& job : SoundJobs())
    tasks.push_back(
        {dataDir, job.path, 1, [job](const std::filesystem::path& out) { WriteWav(out, job.make()); }, {}});
  for (const MusicJob& job : MusicJobs())
    tasks.push_back(
        {dataDir, job.path, 1000, [job](const std::filesystem::path& out) { WriteMp3(out, job.make()); }, {}});
  std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.cost > b.cost; });
  return tasks;
}

// Runs the tasks on a few threads; false when one failed (the rest are dropped).
bool RunTasks(const std::vector<Task>& tasks) {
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
  return !failed;
}

// The language in use is one for the whole program, so the tasks run in
// rounds: each other language's pages with it in use, then Japanese's pages
// together with every task that draws no words. No round changes the
// language while a worker reads it.
bool RunInRounds(std::vector<Task> tasks) {
  for (const std::string& language : LanguageCodes()) {
    if (language == kOwnLanguage) continue;
    std::vector<Task> round, rest;
    for (Task& task : tasks) (task.language == language ? round : rest).push_back(std::move(task));
    tasks = std::move(rest);
    UseLanguage(language);
    if (!RunTasks(round)) return false;
  }
  UseLanguage(kOwnLanguage);
  return RunTasks(tasks);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <data-dir> --lang CATALOGUES [--only TEXT] [--package DIR]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dataDir = argv[1];
  std::string only;
  std::filesystem::path packageDir, catalogueDir;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--only") only = argv[i + 1];
    if (std::string(argv[i]) == "--package") packageDir = argv[i + 1];
    if (std::string(argv[i]) == "--lang") catalogueDir = argv[i + 1];
  }
  // Without the Japanese catalogue the game's own pages would come out in msgids.
  if (catalogueDir.empty() || LoadCatalogues(catalogueDir.string()) == 0 || !HasLanguage(kOwnLanguage)) {
    std::fprintf(stderr, "assetgen: no %s.mo in the catalogue folder '%s' (--lang)\n",
                 std::string(kOwnLanguage).c_str(), catalogueDir.c_str());
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  std::vector<Task> tasks = AllTasks(dataDir, packageDir);
  std::erase_if(tasks, [&](const Task& t) { return !only.empty() && t.path.find(only) == std::string::npos; });
  const size_t count = tasks.size();
  if (!RunInRounds(std::move(tasks))) return 1;

  try {
    if (WriteDefaultSettings(dataDir)) std::printf("assetgen: wrote default %s\n", (dataDir / "config.txt").c_str());
    if (!packageDir.empty()) WriteDefaultSettingsFile(packageDir / "config.txt");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen: %zu files in %.2f s\n", count, seconds);
  return 0;
}
