// Writing the converted text to a named file so that a failed run never leaves half a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvar {

/// A regular (or new) file is written beside the target and renamed over it on Commit, so
/// a failure leaves no partial file and an earlier one intact; the new file keeps the
/// permissions of the one it replaces, and a link keeps pointing at it. A device, pipe or
/// other non-regular file is written in place. Each call returns the cause on failure;
/// after a failure, or without Commit, the temporary file is removed.
class TOutputFile {
 public:
  TOutputFile() = default;
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;
  ~TOutputFile();

  std::optional<std::string> Open(const std::string& path);
  std::optional<std::string> Write(std::string_view data);
  std::optional<std::string> Commit();

 private:
  void Abandon();

  int fd_ = -1;
  std::string target_;     // where the result goes
  std::string temporary_;  // empty when writing in place
};

}  // namespace zelvar
