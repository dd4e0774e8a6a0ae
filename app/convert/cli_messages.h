// How zelvar-convert words what it says on standard error: every line names the program,
// and names of files and fonts stand in single quotes.
#pragma once

#include <cstdio>
#include <string>

namespace zelvar {

inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

inline void Report(std::FILE* err, const std::string& message) {
  std::fprintf(err, "zelvar-convert: %s\n", message.c_str());
}

}  // namespace zelvar
