// zelvar-convert: the conversion as a command, for scripts and batch jobs. It measures
// through FreeType alone, so it starts at once and needs no display.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli_options.h"
#include "convert_command.h"

int main(int argc, char** argv) {
  // A large text is converted a piece at a time, each piece allocating and freeing the
  // same few hundred kilobytes. Handed back to the system after every piece, they would be
  // faulted in again for the next, which on a virtual machine costs more than converting.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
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
  return zelvar::RunConvertCommand(command.Options, stdin, stdout, stderr);
}
