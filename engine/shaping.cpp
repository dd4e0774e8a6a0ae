#include "zelvar/shaping.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "zelvar/code_properties.h"

namespace zelvar {

namespace {

// The byte a code stands for when its key is one character, or -1 for the
// multi-character entries, which never match a character of another key.
int SingleKeyByte(TCode code) {
  const TLetter& letter = Letter(code);
  return letter.Key.Size == 1 ? letter.Key[0] : -1;
}

// The multi-character entries by the first byte of their key, each list in index order,
// so that the first match in index order is found without trying all 166 entries.
// Most letter pairs begin no key at all; SecondBytes rules them out before any key is
// compared.
struct LigatureIndex {
  std::array<std::vector<TCode>, 256> ByFirstByte;
  std::array<std::bitset<256>, 256> SecondBytes;
  LigatureIndex() {
    for (TCode c = 1; c <= LetterCount; ++c) {
      const TLetter& letter = Letter(c);
      if (letter.Key.Size >= 2) {
        ByFirstByte[letter.Key[0]].push_back(c);
        SecondBytes[letter.Key[0]].set(letter.Key[1]);
      }
    }
  }
};

const LigatureIndex& Ligatures() {
  static const LigatureIndex index;
  return index;
}

}  // namespace

void TextToCodes(TCodes& Codes, std::string_view Input) {
  Codes.resize(Input.size());
  for (std::size_t p = 0; p < Input.size(); ++p) {
    Codes[p] = CodeOfByte(static_cast<std::uint8_t>(Input[p]));
  }
}

void ApplyLigatures(const TCodes& Src, TCodes& Dst) {
  Dst.clear();
  Dst.reserve(Src.size());
  const std::size_t n = Src.size();
  std::size_t a = 0;
  while (a < n) {
    TCode match = 0;
    const LigatureIndex& ligatures = Ligatures();
    const int first = Src[a] == UnknownCode ? -1 : SingleKeyByte(Src[a]);
    const int second = a + 1 < n && Src[a + 1] != UnknownCode ? SingleKeyByte(Src[a + 1]) : -1;
    if (first >= 0 && second >= 0 &&
        ligatures.SecondBytes[static_cast<std::size_t>(first)][static_cast<std::size_t>(second)]) {
      for (TCode candidate : ligatures.ByFirstByte[static_cast<std::size_t>(first)]) {
        const TBytes& key = Letter(candidate).Key;
        if (key.Size > n - a) continue;
        bool matches = true;
        for (std::size_t k = 0; k < key.Size && matches; ++k) {
          const TCode code = Src[a + k];
          matches = code != UnknownCode && SingleKeyByte(code) == key[k];
        }
        if (matches) {
          match = candidate;
          break;
        }
      }
    }
    if (match == 0) {
      Dst.push_back(Src[a]);
      ++a;
      continue;
    }
    const TLetter& entry = Letter(match);
    const std::size_t len = entry.Key.Size;
    // The conditions look at the neighbours as they stood before any replacement.
    const bool joinedBefore = a > 0 && PropertiesOf(Src[a - 1]).JoinedBefore;
    const bool joinedAfter = a + len < n && PropertiesOf(Src[a + len]).JoinedAfter;
    const bool rejected = LigatureRejected(entry, joinedBefore, joinedAfter);
    // A rejected ligature is not replaced by a shorter one at the same position: the
    // search goes on from the next character, inside the rejected sequence.
    if (rejected) {
      Dst.push_back(Src[a]);
      ++a;
    } else {
      Dst.push_back(match);
      a += len;
    }
  }
}

void ReverseNumbers(TCodes& Codes) {
  const std::size_t n = Codes.size();
  std::size_t i = 0;
  while (i < n) {
    if (!PropertiesOf(Codes[i]).Digit) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < n && PropertiesOf(Codes[j]).InNumber) ++j;
    if (j - i >= 2) {
      std::reverse(Codes.begin() + static_cast<std::ptrdiff_t>(i),
                   Codes.begin() + static_cast<std::ptrdiff_t>(j));
    }
    i = j;
  }
}

void CodesToGlyphs(const TCodes& Codes, TCodesStr& Glyphs) {
  const std::size_t n = Codes.size();
  Glyphs.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (Codes[i] == UnknownCode) {
      Glyphs[i] = Letter(UnknownCode).Isolated.View();
      continue;
    }
    // Only the neighbours' flags decide: an entry that does not join onward carries
    // equal forms in the table, so its own NoJoinNext is never read here.
    const bool joinedPrev = i > 0 && PropertiesOf(Codes[i - 1]).JoinsOnward;
    const bool joinedNext = i + 1 < n && PropertiesOf(Codes[i + 1]).Arabic;
    Glyphs[i] = ContextualForm(Letter(Codes[i]), joinedPrev, joinedNext).View();
  }
}

}  // namespace zelvar
