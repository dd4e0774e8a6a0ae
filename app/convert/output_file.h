// Writing the converted text to a named file so that a failed run never leaves half a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvar {

/// How a path is written:
/// - "-", /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, and the file standard
///   output or standard error already goes to, are written through that open descriptor,
///   in place, so that a shell's ">>" keeps appending;
/// - a device, pipe, terminal or other non-regular file is opened and written in place;
/// - a new or regular file is written beside the target under a short hidden name and
///   renamed over it on Commit, so a failure leaves no partial file and an earlier one
///   intact. The new file keeps the owner (where permitted) and permissions of the one it
///   replaces, and a symbolic link keeps pointing at it;
/// - a file with more than one name (hard links), or in a folder where no new file can be
///   made, is copied into in place on Commit, from a file staged beside it or in the
///   temporary folder: a failed run leaves it untouched, but a failure while copying
///   leaves it incomplete (and says so);
/// - a file the user may not write, or one that is read-only (no write permission for
///   anyone; root included), is refused.
/// Each call returns the cause on failure; after a failure, or without Commit, the
/// temporary file is removed, also when a signal ends the process (InstallCleanExit).
class TOutputFile {
 public:
  TOutputFile() = default;
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;
  ~TOutputFile();

  std::optional<std::string> Open(const std::string& path);
  std::optional<std::string> Write(std::string_view data);
  std::optional<std::string> Commit();
  /// Whether what is written reaches the target only on Commit (written beside it, or
  /// staged to be copied into it), so that a run that fails leaves no trace of it.
  bool Staged() const { return !temporary_.empty(); }

 private:
  void Abandon();
  int OpenTemporary(const std::string& dir, const std::string& name);  // 0 or errno
  std::optional<std::string> CopyIntoTarget();

  int fd_ = -1;
  std::string target_;     // where the result goes
  std::string temporary_;  // empty when writing in place
  bool copyOnCommit_ = false;
  bool stopAfterWrite_ = false;  // see Write
};

}  // namespace zelvar
