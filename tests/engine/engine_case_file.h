// The engine's case tables (data/*.tests) read into cases, for the tests that run them
// forward and the round trip back. The file format is described at the top of
// data/shaping.tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zelvar/break_rule.h"
#include "zelvar/measure.h"

namespace zelvar::testing {

struct TCase {
  std::string File;  // file name within the data folder
  int Line = 0;
  std::string Comment;
  std::string FontSpec;
  TAdvances Advances{};
  std::int32_t Width = 0;
  bool Justify = false;
  TBreakRule Breaks = TBreakRule::BetweenRuns;  // the file's, see data/breaks_at_spaces.tests
  std::string Input;
  std::string Expected;
  std::string Error;  // set when the line could not be read
};

/// Every case of the data folder, files in name order, read once.
const std::vector<TCase>& Cases();

/// A name for the case made of its file and line, usable as a test name.
std::string CaseName(const TCase& c);

}  // namespace zelvar::testing
