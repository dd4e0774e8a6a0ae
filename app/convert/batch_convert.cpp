/*
 * Converts many input files into one output folder with threads that share one loaded font,
 * printing each file's messages as it ends. RunBatchConvert checks the folder and loads the font.
 * It then starts worker threads on TBatch::Work and blocks in TBatch::Follow on its own thread
 * until every file is counted, joining the workers only after that. Work takes indices from an
 * atomic counter and converts each with its messages captured in memory, then queues the index
 * under a mutex. Follow drains that queue and prints. Targets fixes every output path in the
 * constructor, before any thread starts, so clashes between inputs are found up front.
 */
#include "batch_convert.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "batch_progress.h"
#include "clean_exit.h"
#include "cli_messages.h"
#include "convert_command.h"
#include "parallel_stream.h"

namespace zelvar {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "zelvar-convert: ";
// Often enough to look alive, seldom enough to cost nothing.
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

// A run's messages, "zelvar-convert: cause", as "zelvar-convert: FILE: cause", so that
// the messages of files converted side by side are told apart.
std::string NamedLines(const std::string& file, std::string_view messages) {
  std::string named;
  while (!messages.empty()) {
    // With no newline left, end is the last byte, so an unterminated final line is taken whole:
    // "a\nb" gives the pieces "a\n" and "b", and the loop stops once the view is empty.
    const std::size_t end = std::min(messages.find('\n'), messages.size() - 1);
    std::string_view line = messages.substr(0, end + 1);
    messages.remove_prefix(end + 1);
    // A line that already carries the program name loses it, so the name is not written twice;
    // other lines just get the prefix in front.
    if (line.starts_with(kPrefix)) line.remove_prefix(kPrefix.size());
    named.append(kPrefix).append(file).append(": ").append(line);
    if (!named.ends_with('\n')) named += '\n';
  }
  return named;
}

// Where each input's result goes, or why it has nowhere to go: a name that is a folder's,
// or the same result name as an earlier input's, whose result it would replace.
struct TTarget {
  std::string Path;
  std::string Failure;
};

std::vector<TTarget> Targets(const std::vector<std::string>& files, const fs::path& dir) {
  std::vector<TTarget> targets(files.size());
  std::map<std::string, std::size_t> taken;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path name = fs::path(files[i]).filename();
    // A path ending in a slash has an empty filename, as a root has; "." and ".." name folders, so
    // none of these gives a name for the result.
    if (name.empty() || name == "." || name == "..") {
      targets[i].Failure = "it names no file whose name the result could take";
      continue;
    }
    const std::string path = (dir / name).string();
    // The first input to claim a path keeps it and later ones fail naming it: "a/x.txt" then
    // "b/x.txt" into "out" leaves the second without a target.
    const auto [first, isNew] = taken.emplace(path, i);
    if (!isNew) {
      targets[i].Failure = "its result would replace that of " + Quoted(files[first->second]) +
                           " in " + Quoted(path);
      continue;
    }
    targets[i].Path = path;
  }
  return targets;
}

struct TFileResult {
  bool Failed = false;
  std::string Messages;  // named, ready to print
  std::uint64_t Bytes = 0;
};

class TBatch {
 public:
  TBatch(const FtFont& font, const TCliOptions& options)
      : font_(font),
        options_(options),
        targets_(Targets(options.InputFiles, options.OutputDir)),
        results_(options.InputFiles.size()) {}

  // Takes the next file until none is left.
  void Work() {
    // Each thread works on its own copy of the options, cleared of the batch fields so every
    // conversion runs as a single-file one; Convert only sets InputFile and OutputFile on it.
    TCliOptions one = options_;
    one.InputFiles.clear();
    one.OutputDir.clear();
    // The atomic increment hands each index to exactly one thread; once it passes the end the
    // thread leaves.
    for (std::size_t i; (i = next_++) < results_.size();) {
      TFileResult result = Convert(one, i);
      const std::lock_guard lock(mutex_);
      results_[i] = std::move(result);
      // The result is stored before its index is queued, under the same mutex, which is what lets
      // Follow read results_[i] after unlocking.
      finished_.push_back(i);
      changed_.notify_one();
    }
  }

  // Prints each file's messages as it finishes, and the progress on a terminal, until
  // every file is done. Returns the results.
  const std::vector<TFileResult>& Follow(std::FILE* err, bool showProgress) {
    const auto start = std::chrono::steady_clock::now();
    // Starting one interval back makes the first progress line appear at once.
    auto shown = start - kProgressInterval;
    bool lineShown = false;
    TBatchProgress progress;
    progress.Files = results_.size();
    std::unique_lock lock(mutex_);
    while (progress.FilesDone < progress.Files) {
      // The timeout wakes the loop every interval even when no file finished, so the elapsed time
      // and rate keep moving.
      changed_.wait_for(lock, kProgressInterval, [&] { return !finished_.empty(); });
      std::vector<std::size_t> finished;
      // Taking the whole queue and unlocking before printing keeps slow writes to err from holding
      // up workers that finish meanwhile.
      finished.swap(finished_);
      lock.unlock();
      for (const std::size_t i : finished) {
        const TFileResult& result = results_[i];
        ++progress.FilesDone;
        progress.Failed += result.Failed;
        progress.Bytes += result.Bytes;
        if (result.Messages.empty()) continue;
        // A shown progress line is cleared (carriage return, erase to end of line) so the messages
        // start on a clean line, and the next progress line follows them.
        if (lineShown) std::fputs("\r\033[K", err);
        lineShown = false;
        std::fputs(result.Messages.c_str(), err);
      }
      const auto now = std::chrono::steady_clock::now();
      const bool last = progress.FilesDone == progress.Files;
      // The final count is printed even when the interval has not passed.
      if (showProgress && (now - shown >= kProgressInterval || last)) {
        progress.Seconds = std::chrono::duration<double>(now - start).count();
        std::fprintf(err, "\r%.*s%s\033[K", static_cast<int>(kPrefix.size()), kPrefix.data(),
                     FormatProgress(progress).c_str());
        shown = now;
        lineShown = true;
      }
      std::fflush(err);
      lock.lock();
    }
    if (lineShown) std::fputs("\n", err);
    return results_;
  }

 private:
  TFileResult Convert(TCliOptions& one, std::size_t i) {
    const std::string& file = options_.InputFiles[i];
    const TTarget& target = targets_[i];
    const auto failed = [&](const std::string& cause) {
      return TFileResult{true, NamedLines(file, cause + "\n"), 0};
    };
    if (!target.Failure.empty()) return failed(target.Failure);
    struct stat input {
    }, output{};
    // An input that cannot be stat'ed still goes to the conversion; only the same-file check
    // cannot apply to it.
    const bool readable = ::stat(file.c_str(), &input) == 0;
    // Same device and inode means the result path is the input itself, for example an output
    // folder that is the input's own, so converting would overwrite it.
    if (readable && ::stat(target.Path.c_str(), &output) == 0 && input.st_dev == output.st_dev &&
        input.st_ino == output.st_ino) {
      return failed("its result would replace it in " + Quoted(target.Path));
    }
    one.InputFile = file;
    one.OutputFile = target.Path;
    char* buffer = nullptr;
    std::size_t size = 0;
    // Collecting messages in memory keeps those of parallel conversions from interleaving and lets
    // them be named per file.
    std::FILE* err = ::open_memstream(&buffer, &size);
    if (!err) throw std::bad_alloc();
    // Stays at failure when the conversion throws, so an exception fails that file instead of
    // ending the batch.
    int status = kExitFailure;
    try {
      status = ConvertWithFont(font_, one, stdin, stdout, err);
    } catch (const std::bad_alloc&) {
      std::fputs("out of memory\n", err);
    } catch (const std::exception& e) {
      std::fprintf(err, "unexpected failure: %s\n", e.what());
    }
    // The buffer and size are only final once the stream is closed.
    std::fclose(err);
    TFileResult result{status != 0, NamedLines(file, std::string_view(buffer, size)), 0};
    std::free(buffer);
    if (!result.Failed && readable) result.Bytes = static_cast<std::uint64_t>(input.st_size);
    return result;
  }

  const FtFont& font_;
  const TCliOptions& options_;
  const std::vector<TTarget> targets_;
  std::atomic<std::size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<TFileResult> results_;   // each written once, by the thread that converted it
  std::vector<std::size_t> finished_;  // not yet reported
};

}  // namespace

int RunBatchConvert(const TCliOptions& options, std::FILE* err) {
  struct stat dir {};
  const bool exists = ::stat(options.OutputDir.c_str(), &dir) == 0;
  if (!exists || !S_ISDIR(dir.st_mode)) {
    const std::string cause = exists ? "not a folder" : std::strerror(errno);
    std::fprintf(err, "%.*scannot write into output folder %s: %s\n",
                 static_cast<int>(kPrefix.size()), kPrefix.data(),
                 Quoted(options.OutputDir).c_str(), cause.c_str());
    return kExitFailure;
  }
  const std::optional<FtFont> font = LoadConvertFont(options, err);
  if (!font) return kExitFailure;

  const std::size_t files = options.InputFiles.size();
  // No more threads than files: 3 files without --jobs on 8 usable processors start 3 threads.
  const std::size_t jobs =
      std::min(files, static_cast<std::size_t>(
                          options.Jobs > 0 ? options.Jobs : static_cast<int>(UsableProcessors())));
  WatchEndingSignalsInAThread();
  TBatch batch(*font, options);
  std::vector<std::thread> threads;
  try {
    for (std::size_t j = 0; j < jobs; ++j) threads.emplace_back([&batch] { batch.Work(); });
  } catch (const std::system_error&) {
    // Fewer threads do the same work, only more slowly.
    if (threads.empty()) throw;
  }
  const std::vector<TFileResult>& results = batch.Follow(err, ::isatty(::fileno(err)) == 1);
  // Follow returns only after every file is counted, so these joins wait only for threads to leave
  // Work.
  for (std::thread& t : threads) t.join();

  const auto failed =
      std::count_if(results.begin(), results.end(), [](const TFileResult& r) { return r.Failed; });
  if (failed == 0) return 0;
  // Failures were printed as they happened; this lists them again together, in input order.
  std::fprintf(err, "%.*s%ld of %zu files failed:\n", static_cast<int>(kPrefix.size()),
               kPrefix.data(), static_cast<long>(failed), files);
  for (std::size_t i = 0; i < files; ++i) {
    if (results[i].Failed) std::fprintf(err, "  %s\n", options.InputFiles[i].c_str());
  }
  return kExitFailure;
}

}  // namespace zelvar
