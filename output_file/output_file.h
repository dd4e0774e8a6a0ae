// Writing a result to a named file so that a failed run never leaves half a file: the one
// set of rules for existing targets that the command line and the window's Save share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvar {

/// Why a target was not written, for each program to say in its own words.
enum class TOutputFault {
  System,          // a call failed; Errno says why (0: a write that wrote nothing)
  NotPermitted,    // the user may not write the file (Errno); it is as it was
  ReadOnly,        // nobody may write the file, root included; it is as it was
  Device,          // a device node, where only files are taken
  Pipe,            // a named pipe, likewise
  NotAFile,        // a folder, a socket, anything else that is not a regular file
  CannotStage,     // no file could be made in the temporary folder (Errno)
  NoRoomInPlace,   // the whole result would not fit in the file's place (Errno); untouched
  IncompleteCopy,  // copying into the file failed halfway (Errno): it is incomplete
};

struct TOutputFailure {
  TOutputFault Fault = TOutputFault::System;
  int Errno = 0;
};

/// The failure in words, as the command line reports it.
std::string DescribeOutputFailure(const TOutputFailure& failure);

/// What becomes of an existing target that is not a regular file.
enum class TSpecialTargets {
  WrittenInPlace,  // the command line: "-", /dev/stdout, devices, pipes, terminals
  Refused,         // the window: a file dialog names files, and only files are replaced
};

/// How a path is written:
/// - "-", /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, and the file standard
///   output or standard error already goes to, are written through that open descriptor,
///   in place, so that a shell's ">>" keeps appending;
/// - a device, pipe, terminal or other non-regular file is opened and written in place;
///   with TSpecialTargets::Refused, none of these two kinds is: the path is taken as a
///   file's name, and anything but a regular file is refused;
/// - a new or regular file is written beside the target under a short hidden name and
///   renamed over it on Commit, so a failure leaves no partial file and an earlier one
///   intact. The new file keeps the owner (where permitted) and permissions of the one it
///   replaces, and a symbolic link keeps pointing at it;
/// - a file with more than one name (hard links), or in a folder where no new file can be
///   made, is copied into in place on Commit, from a file staged beside it or in the
///   temporary folder. A failed run leaves it untouched; so does a disk without room for
///   the whole result in its place, which is refused before the first byte changes. The
///   ending signals wait until the copy is complete; only a failing disk (an I/O error)
///   can leave it incomplete, and that is said;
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

  std::optional<TOutputFailure> Open(const std::string& path,
                                     TSpecialTargets special = TSpecialTargets::WrittenInPlace);
  std::optional<TOutputFailure> Write(std::string_view data);
  std::optional<TOutputFailure> Commit();

  /// The descriptor the result is written through in place, as it is made; -1 when it
  /// goes to a file of its own first.
  int InPlaceDescriptor() const { return temporary_.empty() ? fd_ : -1; }
  /// Whether what is written reaches the target only on Commit (written beside it, or
  /// staged to be copied into it), so that a run that fails leaves no trace of it.
  bool Staged() const { return !temporary_.empty(); }

 private:
  void Abandon();
  TOutputFailure Abandon(TOutputFailure failure);
  int OpenTemporary(const std::string& dir, const std::string& name);  // 0 or errno
  std::optional<TOutputFailure> CopyIntoTarget();

  int fd_ = -1;
  std::string target_;     // where the result goes
  std::string temporary_;  // empty when writing in place
  bool copyOnCommit_ = false;
  bool stopAfterWrite_ = false;  // see Write
  bool stopInCopy_ = false;      // see CopyIntoTarget
};

}  // namespace zelvar
