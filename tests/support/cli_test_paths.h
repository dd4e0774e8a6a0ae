// What the tests of zelvar-convert run and feed it: the program, the source tree's
// fixture fonts and the texts of tests/cli/data. For test programs built with
// ZELVAR_CONVERT_PATH and ZELVAR_SOURCE_DIR.
#pragma once

#include <string>

namespace zelvar::testing {

inline const std::string kConvertProgram = ZELVAR_CONVERT_PATH;
inline const std::string kAnsiFont = ZELVAR_SOURCE_DIR "/tests/fonts/QVtFixtureAnsi.ttf";
inline const std::string kSymbolFont = ZELVAR_SOURCE_DIR "/tests/fonts/QVtFixtureSymbol.ttf";

/// A text of tests/cli/data, by its file name.
inline std::string CliData(const std::string& name) {
  return ZELVAR_SOURCE_DIR "/tests/cli/data/" + name;
}

}  // namespace zelvar::testing
