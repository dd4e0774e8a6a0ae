/*
 * Reads every .tests file of the case folder, in sorted name order, line by line into cases. A
 * blank line ends a comment's reach, a '!' line sets the break rule for the rest of its file, a
 * '#' line becomes the comment of the cases below it, and any other line is one case of five
 * ';'-separated fields. A bad line does not stop loading: it becomes a case whose Error names the
 * fault, with its file and line, for the running test to report. Cases() loads once, and CaseName
 * turns file and line into a test name.
 */
#include "engine_case_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "test_fonts.h"

namespace zelvar::testing {

namespace fs = std::filesystem;

namespace {

// The test font of every case file: each glyph 10 px, the space 4, the kashida 3, the
// vowel marks 0. A case's font column overrides single glyphs.
TAdvances BaseAdvances() { return MakeAdvances(10, 4, 3, 0); }

// Carriage returns are stripped too, so files with CRLF line ends read like LF ones; a line of
// only blanks gives an empty string.
std::string Trim(std::string_view s) {
  const auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  const auto end = s.find_last_not_of(" \t\r");
  return std::string(s.substr(begin, end - begin + 1));
}

// Always gives at least one field: an empty input yields one empty field, and "a;;b" yields three
// with an empty middle.
std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    fields.push_back(Trim(s.substr(start, at == std::string_view::npos ? at : at - start)));
    if (at == std::string_view::npos) return fields;
    start = at + 1;
  }
}

// The whole string must be consumed, so "12x" or an empty string fails, as does a value beyond
// int32.
bool ParseInt(const std::string& s, std::int32_t& value, int base = 10) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, value, base);
  return !s.empty() && ec == std::errc() && ptr == end;
}

// Tokens are two hex digits separated by blanks, e.g. "86 20" gives bytes 0x86, 0x20; an empty
// field is accepted as no bytes.
bool ParseHex(const std::string& field, std::string& bytes) {
  std::istringstream in(field);
  std::string token;
  while (in >> token) {
    std::int32_t value = 0;
    if (token.size() != 2 || !ParseInt(token, value, 16)) return false;
    bytes.push_back(static_cast<char>(value));
  }
  return true;
}

// "-" or a list of glyph=advance overrides such as "86=45,20=5".
bool ParseFont(const std::string& column, TAdvances& advances) {
  // Reset first, so "-" and every override list start from the same base widths.
  advances = BaseAdvances();
  if (column == "-") return true;
  for (const std::string& item : Split(column, ',')) {
    const std::vector<std::string> pair = Split(item, '=');
    std::int32_t glyph = 0, advance = 0;
    if (pair.size() != 2 || pair[0].size() != 2 || !ParseInt(pair[0], glyph, 16) ||
        !ParseInt(pair[1], advance)) {
      return false;
    }
    // "86=45" sets glyph 0x86 to 45 px; later items override earlier ones for the same glyph.
    advances[static_cast<std::size_t>(glyph)] = advance;
  }
  return true;
}

TCase ParseCase(const std::string& file, int lineNo, const std::string& comment,
                const std::string& line, TBreakRule breaks) {
  TCase c;
  c.Breaks = breaks;
  c.File = file;
  c.Line = lineNo;
  c.Comment = comment;
  const std::vector<std::string> f = Split(line, ';');
  if (f.size() != 5) {
    c.Error = "expected 5 fields separated by ';'";
    return c;
  }
  c.FontSpec = f[0];
  // The chain stops at the first bad field, so Error names only that one.
  if (!ParseFont(f[0], c.Advances))
    c.Error = "bad font column";
  else if (!ParseInt(f[1], c.Width))
    c.Error = "bad width";
  else if (f[2] != "0" && f[2] != "1")
    c.Error = "justify must be 0 or 1";
  else if (!ParseHex(f[3], c.Input))
    c.Error = "bad input hex";
  else if (!ParseHex(f[4], c.Expected))
    c.Error = "bad expected hex";
  // Justify is set even on an error, from whatever the third field held.
  c.Justify = f[2] == "1";
  // The comment rule is checked last, so a malformed field is reported in its place.
  if (c.Error.empty() && comment.empty()) c.Error = "a case needs a '#' comment above it";
  return c;
}

std::vector<TCase> LoadCases() {
  std::vector<TCase> cases;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(ZELVAR_ENGINE_CASE_DIR)) {
    if (entry.path().extension() == ".tests") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    std::ifstream in(path);
    std::string line, comment;
    int lineNo = 0;
    // Each file starts again from breaking between runs; a setting never carries into the next
    // file.
    TBreakRule breaks = TBreakRule::BetweenRuns;
    while (std::getline(in, line)) {
      ++lineNo;
      const std::string text = Trim(line);
      if (text.empty()) {
        comment.clear();
      } else if (text[0] == '!') {
        // A setting of every case of the file, below it.
        if (text == "!break-at-spaces") {
          breaks = TBreakRule::AtSpaces;
        } else {
          // The empty line makes ParseCase set a field-count error, which the next line replaces.
          TCase bad = ParseCase(path.filename().string(), lineNo, "setting", "", breaks);
          bad.Error = "unknown setting " + text;
          cases.push_back(bad);
        }
      } else if (text[0] == '#') {
        comment = Trim(std::string_view(text).substr(1));
      } else {
        // A comment covers the cases below it up to the next blank line.
        cases.push_back(ParseCase(path.filename().string(), lineNo, comment, text, breaks));
      }
    }
  }
  return cases;
}

}  // namespace

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = LoadCases();
  return cases;
}

std::string CaseName(const TCase& c) {
  std::string name = fs::path(c.File).stem().string() + "_" + std::to_string(c.Line);
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

}  // namespace zelvar::testing
