// The glyphs a kashida may stand before. A constant in a header, so that the justification
// can check at compile time the properties of the points that its counting relies on.
#pragma once

#include <array>
#include <cstdint>

#include "letters.h"

namespace zelvar {

inline constexpr int KashidaPointCount = 44;

// clang-format off
// The Medial and Initial glyphs of the letters that join to the following letter: a
// kashida before one of them lengthens the joint to the next letter. The order is the
// order they are tried in and is not regular (SEEN's Initial comes first, JEEM's Initial
// before its Medial); the result depends on it, so keep it as it stands.
inline constexpr std::array<TBytes, KashidaPointCount> KashidaPoints = {{
    /*  1 */ {0xA1, 0x53},  // D3 SEEN Initial
    /*  2 */ {0xA1, 0x9E},  // D4 SHEEN Medial
    /*  3 */ {0xA1, 0x54},  // D4 SHEEN Initial
    /*  4 */ {0xA1, 0x9F},  // D5 SAD Medial
    /*  5 */ {0xA1, 0x55},  // D5 SAD Initial
    /*  6 */ {0xCA},  // D6 DAD Medial
    /*  7 */ {0xA1, 0x56},  // D6 DAD Initial
    /*  8 */ {0xA3},  // D8 TAH Medial
    /*  9 */ {0x57},  // D8 TAH Initial
    /* 10 */ {0xA6},  // D9 ZAH Medial; the table gives ZAH's Isolated form the same glyph
    /* 11 */ {0x58},  // D9 ZAH Initial
    /* 12 */ {0xB5},  // DF KAF Medial
    /* 13 */ {0x63},  // DF KAF Initial
    /* 14 */ {0x91},  // CD HAH Medial
    /* 15 */ {0x94},  // CE KHAH Medial
    /* 16 */ {0x4D},  // CD HAH Initial
    /* 17 */ {0x4E},  // CE KHAH Initial
    /* 18 */ {0xA1, 0x9D},  // D3 SEEN Medial
    /* 19 */ {0x4C},  // CC JEEM Initial
    /* 20 */ {0x8E},  // CC JEEM Medial
    /* 21 */ {0xC1},  // E5 HEH Medial
    /* 22 */ {0x67},  // E5 HEH Initial
    /* 23 */ {0xBB},  // E3 MEEM Medial
    /* 24 */ {0x65},  // E3 MEEM Initial
    /* 25 */ {0x84},  // C8 BEH Medial
    /* 26 */ {0x48},  // C8 BEH Initial
    /* 27 */ {0x88},  // CA TEH Medial
    /* 28 */ {0x4A},  // CA TEH Initial
    /* 29 */ {0x8B},  // CB THEH Medial
    /* 30 */ {0x4B},  // CB THEH Initial
    /* 31 */ {0xA9},  // DA AIN Medial
    /* 32 */ {0x59},  // DA AIN Initial
    /* 33 */ {0xAC},  // DB GHAIN Medial
    /* 34 */ {0x5A},  // DB GHAIN Initial
    /* 35 */ {0xAF},  // DD FEH Medial
    /* 36 */ {0x61},  // DD FEH Initial
    /* 37 */ {0xB2},  // DE QAF Medial
    /* 38 */ {0x62},  // DE QAF Initial
    /* 39 */ {0xBE},  // E4 NOON Medial
    /* 40 */ {0x66},  // E4 NOON Initial
    /* 41 */ {0xC7},  // ED YEH Medial
    /* 42 */ {0x6A},  // ED YEH Initial
    /* 43 */ {0xB8},  // E1 LAM Medial
    /* 44 */ {0x64},  // E1 LAM Initial
}};
// clang-format on

}  // namespace zelvar
