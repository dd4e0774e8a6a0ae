// zelvar-convert: the conversion as a command, for scripts and batch jobs. It measures
// through FreeType alone, so it starts at once and needs no display.
#include <malloc.h>

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "batch_convert.h"
#include "clean_exit.h"
#include "cli_options.h"
#include "convert_command.h"
#include "reverse_command.h"

namespace {

int Run(int argc, char** argv) {
  // A large text is converted a piece at a time, each piece allocating and freeing the
  // same few hundred kilobytes. Handed back to the system after every piece, they would be
  // faulted in again for the next, which on a virtual machine costs more than converting.
  // Likewise the blocks that threads convert, a few hundred kilobytes each: taken from
  // the heap, not mapped afresh for each (the threshold no longer rises by itself once
  // the trimming is set).
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_ARENA_MAX, 1);
  const zelvar::TCliCommand command =
      zelvar::ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.Action) {
    case zelvar::TCliCommand::TAction::Help:
      std::fputs(zelvar::CliUsage().c_str(), stdout);
      return 0;
    case zelvar::TCliCommand::TAction::Version:
      std::printf("zelvar-convert %s\n", ZELVAR_VERSION);
      return 0;
    case zelvar::TCliCommand::TAction::Error:
      std::fprintf(stderr, "zelvar-convert: %s\nTry 'zelvar-convert --help'.\n",
                   command.Error.c_str());
      return zelvar::kExitFailure;
    case zelvar::TCliCommand::TAction::Convert:
      break;
  }
  zelvar::InstallCleanExit();
  if (command.Options.Reverse) {
    return zelvar::RunReverseCommand(command.Options, stdin, stdout, stderr);
  }
  if (!command.Options.OutputDir.empty()) return zelvar::RunBatchConvert(command.Options, stderr);
  return zelvar::RunConvertCommand(command.Options, stdin, stdout, stderr);
}

}  // namespace

// Whatever ends a run ends it with one line and status 2; the output file, if any, is
// removed as the stack unwinds.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("zelvar-convert: out of memory\n", stderr);
  } catch (const std::length_error& e) {
    // A line that never ends (the engine's TStreamLimits::LongestLine).
    std::fprintf(stderr, "zelvar-convert: %s\n", e.what());
  } catch (const std::system_error& e) {
    // The temporary file that holds a long line: no room, or no place, for it.
    std::fprintf(stderr, "zelvar-convert: %s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvar-convert: unexpected failure: %s\n", e.what());
  } catch (...) {
    std::fputs("zelvar-convert: unexpected failure\n", stderr);
  }
  return zelvar::kExitFailure;
}
