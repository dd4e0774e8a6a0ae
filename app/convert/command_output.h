// Where a command's result goes as it is made: standard output, or a file that takes the
// name asked for only once it is complete (the rules of output_file/).
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "cli_messages.h"
#include "cli_options.h"
#include "output_file.h"

namespace zelvar {

struct TFailure {
  std::string Message;
};

// The first failure is kept and ends all writing: nothing more reaches the output.
class TCommandOutput {
 public:
  TCommandOutput(const TCliOptions& options, std::FILE* out) : options_(options), out_(out) {}

  std::optional<TFailure> Open() {
    if (!options_.OutputFile.empty()) Fail(Described(file_.Open(options_.OutputFile)));
    pending_.reserve(kBlockSize + kBlockSize / 2);
    return failure_;
  }

  // The results of the pieces go out in blocks: a write for every piece would be a
  // system call every few kilobytes.
  void Write(std::string_view data) {
    // A result of a block or more goes out as it is, not copied into fresh memory.
    if (data.size() >= kBlockSize) {
      Flush();
      Put(data);
      return;
    }
    pending_.append(data);
    if (pending_.size() >= kBlockSize) Flush();
  }

  bool Staged() const { return !options_.OutputFile.empty() && file_.Staged(); }

  std::optional<TFailure> Finish() {
    Flush();
    if (failure_) return failure_;
    if (!options_.OutputFile.empty()) {
      Fail(Described(file_.Commit()));
    } else if (std::fflush(out_) != 0) {
      Fail(std::strerror(errno));
    }
    return failure_;
  }

  /// Whether a write has failed: nothing more reaches the output, so reading on would
  /// only spend time (a reader that went away with SIGPIPE ignored, a full disk).
  bool Failed() const { return failure_.has_value(); }

  /// Where the result is written as it is made, or -1.
  int InPlaceDescriptor() const {
    return options_.OutputFile.empty() ? ::fileno(out_) : file_.InPlaceDescriptor();
  }

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  void Flush() {
    Put(pending_);
    pending_.clear();
  }

  void Put(std::string_view data) {
    if (failure_ || data.empty()) return;
    if (!options_.OutputFile.empty()) {
      Fail(Described(file_.Write(data)));
    } else if (std::fwrite(data.data(), 1, data.size(), out_) != data.size()) {
      Fail(std::strerror(errno));
    }
  }

  static std::optional<std::string> Described(const std::optional<TOutputFailure>& failure) {
    if (!failure) return std::nullopt;
    return DescribeOutputFailure(*failure);
  }

  void Fail(const std::optional<std::string>& cause) {
    if (!cause || failure_) return;
    failure_ =
        TFailure{options_.OutputFile.empty()
                     ? "cannot write standard output: " + *cause
                     : "cannot write output file " + Quoted(options_.OutputFile) + ": " + *cause};
  }

  const TCliOptions& options_;
  std::FILE* out_;
  TOutputFile file_;
  std::string pending_;
  std::optional<TFailure> failure_;
};

}  // namespace zelvar
