/*
 * Reads the /proc/self/exe link once, in a static initializer, and hands out that string after
 * that.
 */
#include "program_file.h"

#include <filesystem>
#include <system_error>

namespace zelvar {

const std::string& ProgramFile() {
  static const std::string file = [] {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
  }();
  return file;
}

}  // namespace zelvar
