// Names of Windows-1256 characters, so that a failing case reads as text and not only
// as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "byte_text.h"

namespace zelvar::testing {

/// The character's name ("BEH", "DIGIT ONE"), or an empty view where none is known.
std::string_view CharName(std::uint8_t Byte);
/// "C8 BEH, 20 SPACE, 31 DIGIT ONE, ...".
std::string DescribeText(std::string_view Text);

}  // namespace zelvar::testing
