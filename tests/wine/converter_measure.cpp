// The converter's own measure of glyph codes, in the form gdimeasure.exe prints GDI's, so
// that the two can be compared line by line.
//   zelvar_wine_converter_measure jobs FONT_FILE POINTS CODES_FILE [POINTS CODES_FILE...]
//     prints gdimeasure.exe's job for each file of codes that zelvar-convert --size POINTS
//     wrote
//   zelvar_wine_converter_measure describe FONT_FILE
//     prints the font's kind (ansi or symbol), whether it carries a hinting program
//     (hinted or unhinted), and whether the converter clamped its advances (clamped or
//     unclamped)
//   zelvar_wine_converter_measure windows|wine < JOBS
//     reads the jobs and prints, for each, the advances of the 256 bytes ("-" for those the
//     converter never writes) and the width of each line of its glyph codes, as
//     zelvar-convert --target measures them
#include <array>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ft_font.h"
#include "measure_target.h"
#include "screen_units.h"
#include "zelvar/justify.h"
#include "zelvar/letters.h"

namespace {

using namespace zelvar;

// Every glyph code of the letter table's forms, and the kashida: bytes outside it (a tab,
// a no-break space) never reach a target program, and fonts that lack them may measure
// them differently there.
std::array<bool, 256> WrittenBytes() {
  std::array<bool, 256> written{};
  written[KashidaGlyph] = true;
  for (const TLetter& letter : Letters) {
    for (const TBytes& form : {letter.Medial, letter.Final, letter.Initial, letter.Isolated}) {
      for (std::size_t i = 0; i < form.Size; ++i) written[form[i]] = true;
    }
  }
  return written;
}

int Fail(const std::string& message) {
  std::cerr << "converter_measure: " << message << "\n";
  return 1;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

int MeasureJobs(TMeasureTarget target) {
  const std::array<bool, 256> written = WrittenBytes();
  std::string error;
  for (std::string line; std::getline(std::cin, line);) {
    const std::vector<std::string> job = Fields(line);
    if (job.size() != 5) return Fail("not a job: " + line);
    const auto font = FtFont::FromFile(job[0], 0, std::stoi(job[3]), &error, target);
    if (!font) return Fail(job[0] + ": " + error);
    std::ifstream file(job[4], std::ios::binary);
    if (!file.is_open()) return Fail("cannot read " + job[4]);
    const std::string codes{std::istreambuf_iterator<char>(file), {}};
    std::cout << "advances";
    for (int b = 0; b < 256; ++b) {
      std::cout << ' ';
      if (written[static_cast<std::size_t>(b)]) {
        std::cout << font->TextWidth(std::string(1, static_cast<char>(b)));
      } else {
        std::cout << '-';
      }
    }
    std::cout << "\nwidths";
    for (std::size_t start = 0;;) {
      const std::size_t end = codes.find("\r\n", start);
      std::cout << ' ' << font->TextWidth(std::string_view(codes).substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    std::cout << '\n';
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  if (args.size() >= 4 && args.size() % 2 == 0 && args[0] == "jobs") {
    for (std::size_t i = 2; i < args.size(); i += 2) {
      const int pixels = PointsToPixels(std::stoi(args[i]), 96);
      const auto font = FtFont::FromFile(args[1], 0, pixels, &error);
      if (!font) return Fail(args[1] + ": " + error);
      std::cout << args[1] << '\t' << font->familyName() << '\t'
                << (font->encoding() == TFontEncoding::Symbol ? "symbol" : "ansi") << '\t' << pixels
                << '\t' << args[i + 1] << '\n';
    }
    return 0;
  }
  if (args.size() == 2 && args[0] == "describe") {
    const auto font = FtFont::FromFile(args[1], 0, 16, &error);
    if (!font) return Fail(args[1] + ": " + error);
    const TAdvanceClamp& clamp = font->advanceClamp();
    std::cout << (font->encoding() == TFontEncoding::Symbol ? "symbol" : "ansi")
              << (font->hinted() ? " hinted" : " unhinted")
              << (clamp.Negative + clamp.TooWide > 0 ? " clamped" : " unclamped") << '\n';
    return 0;
  }
  const auto target = args.size() == 1 ? MeasureTargetFromName(args[0]) : std::nullopt;
  if (!target) {
    return Fail("usage: jobs FONT_FILE POINTS CODES_FILE... | describe FONT_FILE | windows|wine");
  }
  return MeasureJobs(*target);
}
