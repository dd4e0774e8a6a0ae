// The running program's own file, which the caches of the command line are keyed on.
#pragma once

#include <string>

namespace zelvar {

/// The path /proc/self/exe names, read once per process (every cache check of a run asks
/// for it, and each reading costs two system calls); empty when it cannot be read.
const std::string& ProgramFile();

}  // namespace zelvar
