// What must hold for every reverse conversion: used by the reverse fuzz target and by the
// test that replays the fuzz corpus.
#pragma once

#include <string>

#include "convert_invariants.h"

namespace zelvar::fuzz {

/// Converts the text forward (as the command line would take it in, typed tatweels
/// aside), reads the codes back with the same options, and converts the recovered text
/// again through the command line's UTF-8 decoding: the codes must be the same. Then
/// reads the raw bytes back as glyph codes, whole and in pieces. Returns an empty string
/// when everything holds, else what failed.
std::string CheckReverse(const TFuzzInput& Input);

}  // namespace zelvar::fuzz
