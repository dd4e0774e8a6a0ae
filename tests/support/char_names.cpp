/*
 * Turns Windows-1256 bytes into readable descriptions for failing test messages. CharName looks a
 * byte up in a fixed table of names, falls back to one shared name for ASCII letters, and
 * otherwise gives an empty view; DescribeText walks a byte string and joins each byte's hex with
 * its name where CharName knows one.
 */
#include "char_names.h"

#include <array>
#include <cstdio>
#include <utility>

namespace zelvar::testing {

namespace {

// clang-format off
constexpr std::pair<std::uint8_t, std::string_view> kNames[] = {
    {0x09, "TAB"}, {0x0A, "LF"}, {0x0D, "CR"}, {0x20, "SPACE"}, {0x21, "EXCLAMATION MARK"},
    {0x22, "QUOTATION MARK"}, {0x23, "NUMBER SIGN"}, {0x24, "DOLLAR SIGN"},
    {0x25, "PERCENT SIGN"}, {0x26, "AMPERSAND"}, {0x27, "APOSTROPHE"},
    {0x28, "LEFT PARENTHESIS"}, {0x29, "RIGHT PARENTHESIS"}, {0x2A, "ASTERISK"},
    {0x2B, "PLUS SIGN"}, {0x2C, "COMMA"}, {0x2D, "HYPHEN-MINUS"}, {0x2E, "FULL STOP"},
    {0x2F, "SOLIDUS"}, {0x30, "DIGIT ZERO"}, {0x31, "DIGIT ONE"}, {0x32, "DIGIT TWO"},
    {0x33, "DIGIT THREE"}, {0x34, "DIGIT FOUR"}, {0x35, "DIGIT FIVE"}, {0x36, "DIGIT SIX"},
    {0x37, "DIGIT SEVEN"}, {0x38, "DIGIT EIGHT"}, {0x39, "DIGIT NINE"}, {0x3A, "COLON"},
    {0x3B, "SEMICOLON"}, {0x3C, "LESS-THAN SIGN"}, {0x3D, "EQUALS SIGN"},
    {0x3E, "GREATER-THAN SIGN"}, {0x3F, "QUESTION MARK"}, {0x5B, "LEFT SQUARE BRACKET"},
    {0x5C, "REVERSE SOLIDUS"}, {0x5D, "RIGHT SQUARE BRACKET"}, {0x5E, "CIRCUMFLEX ACCENT"},
    {0x5F, "LOW LINE"}, {0x81, "PEH"}, {0x8D, "TCHEH"}, {0x8E, "JEH"}, {0x90, "GAF"},
    {0x98, "KEHEH"}, {0xA1, "ARABIC COMMA"}, {0xBA, "ARABIC SEMICOLON"},
    {0xBF, "ARABIC QUESTION MARK"}, {0xC1, "HAMZA"}, {0xC2, "ALEF WITH MADDA ABOVE"},
    {0xC3, "ALEF WITH HAMZA ABOVE"}, {0xC4, "WAW WITH HAMZA ABOVE"},
    {0xC5, "ALEF WITH HAMZA BELOW"}, {0xC6, "YEH WITH HAMZA ABOVE"}, {0xC7, "ALEF"},
    {0xC8, "BEH"}, {0xC9, "TEH MARBUTA"}, {0xCA, "TEH"}, {0xCB, "THEH"}, {0xCC, "JEEM"},
    {0xCD, "HAH"}, {0xCE, "KHAH"}, {0xCF, "DAL"}, {0xD0, "THAL"}, {0xD1, "REH"},
    {0xD2, "ZAIN"}, {0xD3, "SEEN"}, {0xD4, "SHEEN"}, {0xD5, "SAD"}, {0xD6, "DAD"},
    {0xD8, "TAH"}, {0xD9, "ZAH"}, {0xDA, "AIN"}, {0xDB, "GHAIN"}, {0xDC, "TATWEEL"},
    {0xDD, "FEH"}, {0xDE, "QAF"}, {0xDF, "KAF"}, {0xE1, "LAM"}, {0xE3, "MEEM"},
    {0xE4, "NOON"}, {0xE5, "HEH"}, {0xE6, "WAW"}, {0xEC, "ALEF MAKSURA"}, {0xED, "YEH"},
    {0xF0, "FATHATAN"}, {0xF1, "DAMMATAN"}, {0xF2, "KASRATAN"}, {0xF3, "FATHA"},
    {0xF5, "DAMMA"}, {0xF6, "KASRA"}, {0xF8, "SHADDA"}, {0xFA, "SUKUN"},
};
// clang-format on

}  // namespace

// A linear scan of the table; the first entry whose byte matches gives the name.
std::string_view CharName(std::uint8_t Byte) {
  for (const auto& [byte, name] : kNames) {
    if (byte == Byte) return name;
  }
  // The table lists no ASCII letters, so every one of them reaches this shared fallback name.
  if ((Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z')) return "LATIN LETTER";
  // An empty view means no name is known, which DescribeText takes as "print the hex only".
  return {};
}

std::string DescribeText(std::string_view Text) {
  std::string out;
  for (char c : Text) {
    // The separator goes before every byte but the first, so the result has no trailing comma.
    if (!out.empty()) out += ", ";
    // Hex of a one-byte view gives just that byte's hex code.
    out += Hex(std::string_view(&c, 1));
    const std::string_view name = CharName(static_cast<std::uint8_t>(c));
    if (!name.empty()) {
      out += ' ';
      out += name;
    }
  }
  // An empty input yields "(empty)", so a failure message never shows a blank.
  return out.empty() ? "(empty)" : out;
}

}  // namespace zelvar::testing
