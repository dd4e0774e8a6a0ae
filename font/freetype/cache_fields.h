// The fields of the lines that the command line's caches are written in: words apart by
// single spaces, numbers in full, nothing else tolerated, since a damaged cache is never
// trusted.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace zelvar {

/// The next word of line, up to a space; the line keeps the rest.
inline std::string_view NextWord(std::string_view& line) {
  const std::size_t space = line.find(' ');
  const std::string_view word = line.substr(0, space);
  line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
  return word;
}

/// text as a number when it is one whole and nothing more.
template <typename T>
std::optional<T> WholeNumber(std::string_view text, int base = 10) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace zelvar
