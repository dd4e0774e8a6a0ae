#include "single_pass.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "two_bytes.h"
#include "zelvar/break_rule.h"
#include "zelvar/code_properties.h"
#include "zelvar/contract.h"
#include "zelvar/justify.h"
#include "zelvar/layout.h"
#include "zelvar/letters.h"

namespace zelvar {

namespace {

using Code = std::uint8_t;  // all 166 codes fit in a byte; 0 marks either end of the text
static_assert(LetterCount < 256);
constexpr Code kEnd = 0;

// Per code, in one byte: its properties (PropertiesOf) packed for the inner loops, and in
// the top two bits the kind of run it belongs to.
enum : std::uint8_t {
  kJoinsOnward = 1,   // a following code counts as joined to it
  kArabic = 2,        // a preceding code counts as joined to it
  kJoinedBefore = 4,  // as a ligature's preceding code, it joins
  kJoinedAfter = 8,   // as a ligature's following code, it joins
  kDigit = 16,
  kDigitRun = 32,  // a digit or a full stop: it continues a digit run
};
constexpr int kKindShift = 6;
constexpr unsigned kKindMask = 3u << kKindShift;
constexpr unsigned kLineBreakKind = unsigned{kLineBreak} << kKindShift;
constexpr std::uint8_t kNoRun = 3;  // the kind of kEnd, so that every run stops there
// Where lines break at spaces, a word's run kind (Tables::infoAtSpaces).
constexpr unsigned kWordKind = unsigned{kArabicRun} << kKindShift;

constexpr Code kSpecial = 255;  // no code: the byte needs a closer look
constexpr std::uint64_t kCloserLook = std::uint64_t{1} << 63;  // the same, in Steps::of
static_assert(LetterCount < kSpecial);

// The size of TSinglePass::TGlyph, the step between the forms that Tables::formByBefore
// and formByNext give as byte offsets.
constexpr std::size_t kGlyphSize = 16;

// Everything the conversion asks of a byte or a code, looked up once.
struct Tables {
  std::array<Code, 256> codeOfByte{};
  // The code of a byte by that byte and the next, read together as one 16-bit word (see
  // TwoBytes): its own code, or kSpecial where a ligature may begin with the two or the
  // byte begins a digit run. One load settles most bytes.
  std::array<Code, 65536> plainCode{};
  // The first ligature whose key begins with two bytes (by TwoBytes), or kEnd; the others
  // with the same two bytes follow it in index order through nextLigature.
  std::array<Code, 65536> ligatureOf{};
  std::array<Code, LetterCount + 1> nextLigature{};
  // Per ligature, bit joinedBefore + 2 * joinedAfter tells whether that context rejects it.
  std::array<std::uint8_t, LetterCount + 1> rejectedWhen{};
  // Per byte, as a ligature's context: 1 if it joins as the code before (kJoinedBefore),
  // 2 if it joins as the code after (kJoinedAfter).
  std::array<std::uint8_t, 256> joinsLigature{};
  // The space code joins nothing and counts as an other code, whatever its row says.
  std::array<std::uint8_t, LetterCount + 1> info{};
  // The same where lines break at spaces, its kind that of the code's part then: words
  // in the place of Arabic runs, spaces in that of other runs (see kWordKind).
  std::array<std::uint8_t, LetterCount + 1> infoAtSpaces{};
  // forms[code][joinedPrev + 2 * joinedNext]
  std::array<std::array<TBytes, 4>, LetterCount + 1> forms{};
  // How many bytes of the text a code stands for: its key's, one for the unknown code.
  std::array<std::uint8_t, LetterCount + 1> length{};
  // Where a code's form lies among the glyphs (TSinglePass::TGlyphs), in bytes, as two
  // parts that add up: per code and the one before it, read together as one word
  // (TwoBytes), where the code's four forms begin and the form that the code before gives
  // it; per code after, the form that it gives. Two loads and an addition find a glyph,
  // with nothing carried from code to code.
  std::array<std::uint16_t, 65536> formByBefore{};
  std::array<std::uint8_t, LetterCount + 1> formByNext{};

  constexpr Tables() {
    for (int b = 0; b < 256; ++b) {
      codeOfByte[static_cast<std::size_t>(b)] =
          static_cast<Code>(CodeOfByte(static_cast<std::uint8_t>(b)));
    }
    info[kEnd] = kNoRun << kKindShift;
    infoAtSpaces[kEnd] = info[kEnd];
    for (TCode c = LetterCount; c >= 1; --c) {
      const TLetter& l = Letter(c);
      const auto i = static_cast<std::size_t>(c);
      if (l.Key.Size >= 2) {
        const std::size_t pair = TwoBytes(l.Key[0], l.Key[1]);
        nextLigature[i] = ligatureOf[pair];
        ligatureOf[pair] = static_cast<Code>(c);
        for (unsigned context = 0; context < 4; ++context) {
          const bool rejected = LigatureRejected(l, context & 1, context & 2);
          rejectedWhen[i] |= static_cast<std::uint8_t>(rejected << context);
        }
      }
      const TCodeProperties& p = PropertiesOf(c);
      info[i] = static_cast<std::uint8_t>(
          (p.JoinsOnward ? kJoinsOnward : 0) | (p.Arabic ? kArabic : 0) |
          (p.JoinedBefore ? kJoinedBefore : 0) | (p.JoinedAfter ? kJoinedAfter : 0) |
          (p.Digit ? kDigit : 0) | (p.InNumber ? kDigitRun : 0) | p.RunKind << kKindShift);
      const std::uint8_t atSpaces = PartKindOf(c, TBreakRule::AtSpaces);
      const unsigned kindAtSpaces = atSpaces == kWord     ? unsigned{kArabicRun}
                                    : atSpaces == kSpaces ? unsigned{kOtherRun}
                                                          : unsigned{atSpaces};
      infoAtSpaces[i] =
          static_cast<std::uint8_t>((info[i] & ~kKindMask) | kindAtSpaces << kKindShift);
      forms[i] = {ContextualForm(l, false, false), ContextualForm(l, true, false),
                  ContextualForm(l, false, true), ContextualForm(l, true, true)};
      length[i] = c == UnknownCode ? 1 : static_cast<std::uint8_t>(l.Key.Size);
    }
    for (std::size_t b = 0; b < joinsLigature.size(); ++b) {
      const unsigned i = info[codeOfByte[b]];
      joinsLigature[b] =
          static_cast<std::uint8_t>(((i & kJoinedBefore) ? 1 : 0) | ((i & kJoinedAfter) ? 2 : 0));
    }
    for (std::size_t pair = 0; pair < plainCode.size(); ++pair) {
      const auto first = static_cast<std::uint8_t>(pair >> 8);
      const Code c = codeOfByte[first];
      const std::size_t word = TwoBytes(first, static_cast<std::uint8_t>(pair));
      plainCode[word] = ligatureOf[word] != kEnd || (info[c] & kDigit) ? kSpecial : c;
    }
    // forms[code][joinedPrev + 2 * joinedNext]
    static_assert((4 * LetterCount + 3) * kGlyphSize <= 0xFFFF);
    for (std::size_t code = 0; code <= LetterCount; ++code) {
      formByNext[code] = (info[code] & kArabic) ? 2 * kGlyphSize : 0;
      for (std::size_t before = 0; before <= LetterCount; ++before) {
        const std::size_t form = 4 * code + ((info[before] & kJoinsOnward) ? 1 : 0);
        formByBefore[TwoBytes(static_cast<Code>(before), static_cast<Code>(code))] =
            static_cast<std::uint16_t>(form * kGlyphSize);
      }
    }
  }
};

// Made by the compiler: building the 64 KB indexes at run time took longer than
// converting 100 KB, at every start of the command line.
constexpr Tables kTables;

// How a byte with a byte on either side of it and the next is shaped, by table loads
// alone. Apart from Tables, as the compiler counts the work of making each.
struct Steps {
  // Per pair of bytes (TwoBytes), for each context of the pair (before + after, below) a
  // 16-bit field at that many bits: the code that the first byte gives, and bit 8 set
  // where that code is a ligature, two bytes long. kCloserLook where the pair does not
  // settle it: a longer ligature's key or a digit run.
  std::array<std::uint64_t, 65536> of{};
  // Per byte, as the byte before the pair: 16 if it joins a ligature (kJoinedBefore).
  std::array<std::uint8_t, 256> before{};
  // Per byte, as the byte after the pair: 32 if it joins a ligature (kJoinedAfter).
  std::array<std::uint8_t, 256> after{};

  constexpr explicit Steps(const Tables& t) {
    for (std::size_t b = 0; b < before.size(); ++b) {
      before[b] = (t.joinsLigature[b] & 1) ? 16 : 0;
      after[b] = (t.joinsLigature[b] & 2) ? 32 : 0;
    }
    for (std::size_t pair = 0; pair < of.size(); ++pair) {
      const auto first = static_cast<std::uint8_t>(pair >> 8);
      const std::uint64_t own = t.codeOfByte[first];
      const std::size_t word = TwoBytes(first, static_cast<std::uint8_t>(pair));
      const Code ligature = t.ligatureOf[word];
      if (t.plainCode[word] != kSpecial) {
        of[word] = own * 0x0001'0001'0001'0001u;
      } else if (ligature != kEnd && t.length[ligature] == 2) {
        for (unsigned context = 0; context < 4; ++context) {
          const bool rejected = t.rejectedWhen[ligature] >> context & 1;
          of[word] |= (rejected ? own : (ligature | 0x100u)) << (16 * context);
        }
      } else {
        of[word] = kCloserLook;
      }
    }
  }
};
constexpr Steps kSteps(kTables);

// A ligature that its context rejects leaves its first byte's own code, which the shaping
// then takes as a plain code: it must not begin a digit run.
constexpr bool NoLigatureBeginsADigitRun() {
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TBytes& key = Letter(c).Key;
    if (key.Size >= 2 && (kTables.info[kTables.codeOfByte[key[0]]] & kDigit)) return false;
  }
  return true;
}
static_assert(NoLigatureBeginsADigitRun());

constexpr const Tables& T() { return kTables; }

// The code at position a and the number of bytes it stands for: a ligature where its
// key matches and its context allows it, else the byte's own code. A ligature's key
// bytes all have entries of their own, so comparing its key with the text is comparing
// it with the codes.
struct Shaped {
  Code code;
  std::size_t length;
};
// Whether the context of ligature candidate, whose key matched len bytes at a, rejects it.
inline bool RejectedAt(const Tables& t, const std::uint8_t* in, std::size_t n, std::size_t a,
                       std::size_t len, Code candidate) {
  const unsigned before = a > 0 ? t.joinsLigature[in[a - 1]] & 1u : 0;
  const unsigned after = a + len < n ? t.joinsLigature[in[a + len]] & 2u : 0;
  return t.rejectedWhen[candidate] >> (before | after) & 1;
}

inline Shaped CodeAt(const Tables& t, const std::uint8_t* in, std::size_t n, std::size_t a) {
  if (a + 1 < n) {
    for (Code candidate = t.ligatureOf[TwoBytes(in + a)]; candidate != kEnd;
         candidate = t.nextLigature[candidate]) {
      const TBytes& key = Letter(candidate).Key;
      const std::size_t len = key.Size;
      if (len > n - a) continue;
      std::size_t k = 2;  // the first two bytes matched already
      while (k < len && in[a + k] == key[k]) ++k;
      if (k < len) continue;
      // The first key that matches decides: if its context rejects it, no shorter
      // ligature is tried here.
      if (RejectedAt(t, in, n, a, len, candidate)) break;
      return {candidate, len};
    }
  }
  return {t.codeOfByte[in[a]], 1};
}

// Where ShapePlain stopped: the byte it did not shape, and the code it would have given.
struct TShapedUpTo {
  std::size_t Byte;
  std::size_t Code;
};

// Shapes the bytes from in[a] on, up to end, that a closer look (CodeAt) would not change:
// those that begin neither a ligature nor a digit run are their own codes, and most
// ligatures are two bytes, their key, settled by their context alone. Appends their codes
// to out from out[m] on, and stops before any other byte. With its few values of its own,
// the loop keeps them in registers.
inline TShapedUpTo ShapePlain(const Tables& t, const std::uint8_t* in, std::size_t n, std::size_t a,
                              std::size_t end, Code* out, std::size_t m) {
  const std::size_t plainEnd = std::min(end, n - 1);  // a byte read together with the next
  // Bytes with a byte on either side of their pair take one step each, without a branch
  // but the rare one to a closer look: where ligatures begin is unforeseeable, and a
  // wrong guess at each cost more than the longer step. Every byte is looked up as if a
  // code began there, so that no load waits for the one before; a taken ligature's second
  // byte is passed over by not counting its code, which the next code overwrites.
  const std::size_t fastEnd = std::min(end, n - std::min<std::size_t>(n, 2));
  while (a < plainEnd) {
    if (a > 0) {
      unsigned counted = 1;  // 0 where the byte is a taken ligature's second
      std::size_t b = a;
      for (; b < fastEnd; ++b) {
        const std::uint64_t step = kSteps.of[TwoBytes(in + b)];
        if (step & kCloserLook) break;
        const auto shaped =
            static_cast<unsigned>(step >> (kSteps.before[in[b - 1]] | kSteps.after[in[b + 2]]));
        out[m] = static_cast<Code>(shaped);
        m += counted;
        counted = (shaped >> 8 & counted) ^ 1u;
      }
      a = b + (counted ^ 1u);
      if (a >= plainEnd) break;
    }
    const Code c = t.plainCode[TwoBytes(in + a)];
    if (c != kSpecial) {
      out[m++] = c;
      ++a;
      continue;
    }
    // A two-byte key that is the first candidate for its two bytes matches them whole.
    const Code ligature = t.ligatureOf[TwoBytes(in + a)];
    if (t.length[ligature] != 2) break;
    // Either way without a branch, by a mask: the context rejects a third of them,
    // unforeseeably, and the compiler would branch on a condition.
    const unsigned rejected = RejectedAt(t, in, n, a, 2, ligature);
    const unsigned own = t.codeOfByte[in[a]];
    out[m++] = static_cast<Code>(ligature ^ ((ligature ^ own) & (0u - rejected)));
    a += 2 - rejected;
  }
  return {a, m};
}

// A code can depend on the bytes after its own: a ligature's key of up to three bytes and
// the byte after it. Bytes closer than this to the end of what has arrived wait for more.
constexpr std::size_t kLookahead = TBytes{}.Data.size() + 1;

// Laid in text order and turned around on the line, a digit run must read as the same
// bytes as its codes turned around and then laid: each of its glyphs one byte, in one
// form whatever its neighbours, and joined to none of them.
constexpr bool DigitRunsTurnAsBytes() {
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TCodeProperties& p = PropertiesOf(c);
    if (!p.InNumber) continue;
    const TLetter& l = Letter(c);
    if (l.Key.Size != 1 || p.JoinsOnward || p.Arabic || p.RunKind != kOtherRun) return false;
    for (const TBytes* form : {&l.Medial, &l.Final, &l.Initial}) {
      if (*form != l.Isolated || form->Size != 1) return false;
    }
  }
  return true;
}
static_assert(DigitRunsTurnAsBytes());

// Characters to codes, with the ligatures applied and each digit run turned around,
// appended to codes from in[from] on (in[from - 1], if any, is the byte before). Unless
// last, it stops where bytes still to come could change a code: kLookahead bytes before
// the end, or at the start of a digit run shorter than longRun that may go on. Returns
// where it stopped.
//
// A digit run that reaches the end of what has arrived waits for the rest, to be turned
// around whole, as long as it is short; a longer one is laid as it comes (TDigitRun).
// Waiting, it is shaped again with each piece: the wait costs at most longRun bytes per
// piece, and a run of any length costs time in proportion to it.
std::size_t ShapeCodes(const std::uint8_t* in, std::size_t n, std::size_t from, bool last,
                       std::size_t longRun, TCodeBuffer& codes, TDigitRun& digits,
                       std::size_t& waited) {
  const Tables& t = T();
  const std::size_t end = last ? n : n - std::min(n, kLookahead);
  const std::size_t kept = codes.size();
  codes.resize(kept + (end > from ? end - from : 0));
  Code* out = codes.data();
  std::size_t m = kept;
  std::size_t a = from;
  if (digits.Open) {
    // A long run goes on in text order; it is turned where it is laid.
    for (;;) {
      if (a >= end && !last) {
        codes.resize(m);
        return a;
      }
      if (a >= n) break;
      const Shaped next = CodeAt(t, in, n, a);
      if (!(t.info[next.code] & kDigitRun)) break;
      out[m++] = next.code;
      a += next.length;
      ++digits.Length;
    }
    digits.Open = false;
    digits.EndedAt = m;
    digits.EndedLength = digits.Length;
  }
  while (a < end) {
    const TShapedUpTo plain = ShapePlain(t, in, n, a, end, out, m);
    a = plain.Byte;
    m = plain.Code;
    if (a >= end) break;
    const std::size_t runFrom = a;
    const Shaped first = CodeAt(t, in, n, a);
    a += first.length;
    const std::size_t run = m;
    out[m++] = first.code;
    if (t.info[first.code] & kDigit) {
      // Digits and full stops continue the run; the first other code ends it.
      for (;;) {
        if (a >= end && !last) {
          if (m - run >= longRun) {
            digits.Open = true;
            digits.Length = m - run;
            codes.resize(m);
            return a;
          }
          // The run may go on in bytes still to come: it waits for them whole.
          waited += a - runFrom;
          m = run;
          a = runFrom;
          codes.resize(m);
          return a;
        }
        if (a >= n) break;
        const Shaped next = CodeAt(t, in, n, a);
        if (!(t.info[next.code] & kDigitRun)) break;
        out[m++] = next.code;
        a += next.length;
      }
      std::reverse(out + run, out + m);
    }
  }
  codes.resize(m);
  return a;
}

}  // namespace

// Every form of every code in this font: its bytes, its length and its width. The bytes
// are right-aligned, so that the writer stores two bytes below its position for every
// glyph and steps down by the glyph's length: a one-byte glyph leaves a stray byte below
// the line, which the next glyph overwrites.
struct TSinglePass::TGlyph {
  std::int64_t width;
  std::array<char, 2> bytes;
  std::uint8_t size;
  bool lineBreak;  // shows nothing, and ends its line
};

namespace {

// A line break shows nothing, yet weighs more than any line can hold, so that the layout's
// one test of the width also stops at it; the weight is taken off again right there. A
// text's running width stays far below it: a glyph is at most two advances of 2^31, so
// reaching it would take 2^29 of the widest glyphs (fonts hold advances to a few
// thousand pixels), and a line would need as many to fall that far below its start.
constexpr std::int64_t kLineBreakWeight = std::numeric_limits<std::int64_t>::max() / 4;

}  // namespace

TSinglePass::TSinglePass(const TAdvances& Advances, std::int32_t Width, bool DoJustify,
                         TBreakRule Breaks, TSpill Spill, const TStreamLimits& Limits)
    : advances_(Advances),
      width_(Width),
      doJustify_(DoJustify),
      atSpaces_(Breaks == TBreakRule::AtSpaces),
      spill_(std::move(Spill)),
      limits_(Limits),
      glyph_(std::make_unique<TGlyphs>()),
      codes_{kEnd},
      held_(Limits.LongestLine) {
  static_assert(sizeof(TGlyph) == kGlyphSize &&
                sizeof(TGlyphs) == sizeof(TGlyph[LetterCount + 1][4]));
  const Tables& t = T();
  for (std::size_t c = 1; c <= LetterCount; ++c) {
    for (std::size_t f = 0; f < 4; ++f) {
      const TBytes& g = t.forms[c][f];
      TGlyph& out = (*glyph_)[c][f];
      if ((t.info[c] & kKindMask) == kLineBreakKind) {
        out.lineBreak = true;
        out.width = kLineBreakWeight;
        continue;
      }
      out.size = g.Size;
      out.width =
          (g.Size > 0 ? std::int64_t{Advances[g[0]]} : 0) + (g.Size > 1 ? Advances[g[1]] : 0);
      out.bytes = {static_cast<char>(g.Size > 1 ? g[0] : 0),
                   static_cast<char>(g.Size > 0 ? g[g.Size - 1] : 0)};
    }
  }
  full_ = FullAt(0);
}

TSinglePass::TSinglePass(const TAdvances& Advances, std::int32_t Width, bool DoJustify,
                         TBreakRule Breaks, std::vector<TLineStart>& LineStarts,
                         const std::string& Result, const std::optional<TLineStart>& From,
                         std::string_view Before, std::size_t ResultBase)
    : TSinglePass(Advances, Width, DoJustify, Breaks) {
  lineStarts_ = &LineStarts;
  observedResult_ = &Result;
  resultBase_ = ResultBase;
  if (From) {
    // Taken up where the pass that observed From left off: after the same text, with the
    // lines above the line start in the result already.
    ZELVAR_EXPECT(Before.size() == From->Byte);
    ZELVAR_EXPECT(ResultBase + Result.size() == From->ResultEnd);
    Resume(*From, Before);
  }
}

TSinglePass::~TSinglePass() = default;

// A width equal to the limit already counts as too wide, so that at the lowest Width every
// run ends a line; a line break then still ends the (empty) line that the width break
// began.
std::int64_t TSinglePass::FullAt(std::int64_t lineStart) const {
  return width_ == std::numeric_limits<std::int32_t>::min()
             ? std::numeric_limits<std::int64_t>::min()
             : lineStart + width_;
}

void TSinglePass::Resume(const TLineStart& Start, std::string_view Before) {
  // The state of a line start: nothing of the line laid yet, the code before it there to
  // give the first code its form and to tell whether a run begins, and the byte before it
  // as the context of a ligature. There is such a code and such a byte unless the line
  // starts the text (the width ended an empty first line before the first run).
  ZELVAR_EXPECT(Start.Before <= LetterCount && (Start.Byte == 0) == (Start.Before == kEnd));
  codes_.assign(1, Start.Before);
  pending_.assign(Before.substr(Before.empty() ? 0 : Before.size() - 1));
  context_ = pending_.size();
  bytes_ = Start.Byte;
  runBytes_ = Start.Byte;
  runBefore_ = Start.Before;
  if (Start.ByWidth) {
    // The run that begins the line ended the line above: it was weighed against that
    // line, and is not again against its own. The line can be full only from the next
    // run on, as it could after the break.
    full_ = std::numeric_limits<std::int64_t>::max();
    heldRuns_ = 2;
  }
}

void TSinglePass::Add(std::string_view Text, std::string& Out) {
  ZELVAR_EXPECT(observedResult_ == nullptr || &Out == observedResult_);
  if (Text.empty()) return;
  if (pending_.empty()) {
    // Nothing waits: the text is shaped where it stands, and only its tail is kept.
    const auto* in = reinterpret_cast<const std::uint8_t*>(Text.data());
    const std::size_t shaped =
        ShapeCodes(in, Text.size(), 0, false, limits_.LongDigitRun, codes_, digits_, reshaped_);
    const std::size_t keep = shaped > 0 ? shaped - 1 : 0;
    pending_.assign(Text.substr(keep));
    context_ = shaped > 0 ? 1 : 0;
  } else {
    pending_.append(Text);
    Shape(false);
  }
  Lay(false, Out);
}

void TSinglePass::Finish(std::string& Out) {
  ZELVAR_EXPECT(observedResult_ == nullptr || &Out == observedResult_);
  Shape(true);
  Lay(true, Out);
}

void TSinglePass::Shape(bool last) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(pending_.data());
  const std::size_t shaped = ShapeCodes(in, pending_.size(), context_, last, limits_.LongDigitRun,
                                        codes_, digits_, reshaped_);
  if (shaped > context_) {
    pending_.erase(0, shaped - 1);  // the last byte shaped stays, as the next one's context
    context_ = 1;
  }
}

// Lines are written out as soon as their end is known, so that besides the codes only
// the current line is held: a copy of the text per stage costs more in fresh memory
// than the conversion itself.
//
// A line shows its runs last to first and each run's codes last to first: its codes in
// reverse order, digit runs having been turned around before. So the codes are read in
// order and their glyphs written backwards, from the top of a buffer down, and the
// current line always lies in one piece, below the top, ready to be copied out or
// justified where it stands. A line longer than LineInMemory, with a Spill, lies in two:
// its left part in the buffer, its right part in held_, so that memory stays bounded.
void TSinglePass::Lay(bool last, std::string& Out) {
  // The last code waits for the next, which decides its form and whether its run ends.
  if (last) codes_.push_back(kEnd);
  // A long digit run that ended was laid in text order: it is turned around once its last
  // code is laid, before any code after it can end the line that holds it.
  if (digits_.EndedAt != 0) {
    LayUpTo(digits_.EndedAt - 1, Out);
    TurnDigits(digits_.EndedLength);
    digits_.EndedAt = 0;
  }
  if (codes_.size() >= 2) LayUpTo(codes_.size() - 2, Out);
  if (last) {
    if (lineSize_ > 0) Out.append(buffer_.get() + capacity_ - lineSize_, lineSize_);
    held_.TakeRight(held_.Size(), Out, spill_ ? &spill_ : nullptr);
    codes_.assign(1, kEnd);
    lineSize_ = runSize_ = 0;
    runHeld_ = false;
  }
}

void TSinglePass::LayUpTo(std::size_t count, std::string& Out) {
  if (count == 0) return;
  if (spill_ && lineSize_ > limits_.LineInMemory) Hold();
  if (lineStarts_ != nullptr) {
    LayCodes<true, false>(count, Out);
  } else if (held_.Size() > 0 || runHeld_) {
    LayCodes<false, true>(count, Out);
  } else {
    LayCodes<false, false>(count, Out);
  }
}

// The line in the buffer goes to the right part held, so that the buffer starts afresh.
void TSinglePass::Hold() {
  if (!runHeld_) {
    runHeld_ = true;
    runHeldAt_ = held_.Size() + runSize_;  // runSize_ is what lies right of the run
  }
  held_.PushLeft({buffer_.get() + capacity_ - lineSize_, lineSize_});
  lineSize_ = runSize_ = 0;
}

// The last count bytes laid are a digit run in text order, the line's leftmost bytes.
void TSinglePass::TurnDigits(std::size_t count) {
  if (count > lineSize_) {
    assert(spill_ && "without a Spill the whole line is in the buffer");
    Hold();
    held_.TurnLeft(count);
    return;
  }
  char* const left = buffer_.get() + capacity_ - lineSize_;
  std::reverse(left, left + count);
}

// A line whose right part is held: the part in the buffer from From on, then Held bytes
// of the held part, widened as a line in one piece would be.
void TSinglePass::EmitLine(const char* from, bool justify, std::int64_t lineWidth, std::size_t held,
                           std::string& Out) {
  const std::string_view inBuffer(from, static_cast<std::size_t>(buffer_.get() + capacity_ - from));
  const TSpill* spill = spill_ ? &spill_ : nullptr;
  if (justify && doJustify_ && inBuffer.size() + held <= LongestJustifiedLine) {
    std::string line(inBuffer);
    held_.TakeRight(held, line, nullptr);
    leftShort_ += AppendJustifiedLine(line, lineWidth, advances_, width_, Out, spill) ==
                  TJustified::LeftShort;
  } else {
    // Too long to be justified (LongestJustifiedLine), if it was to be.
    leftShort_ +=
        justify && doJustify_ && ClampToInteger(lineWidth) < width_ && advances_[KashidaGlyph] > 0;
    Out.append(inBuffer);
    held_.TakeRight(held, Out, spill);
  }
  Out.append("\r\n", 2);
}

// Observed, the loop also counts the text's bytes behind the codes, so that each line
// start is known as a place in the text, together with how far past it the text was read
// before the lines above it were settled (TLineStart::Horizon). Held, the line's right
// part may be in held_, and the current run may have begun there.
template <bool Observed, bool Held>
void TSinglePass::LayCodes(std::size_t count, std::string& Out) {
  static_assert(!(Observed && Held), "line starts are observed without a Spill");
  constexpr bool Plain = !Observed && !Held;
  assert(count + 2 <= codes_.size());
  // Room for every glyph as two bytes and the stray byte of the lowest one, left
  // uninitialised: only the top, as long as the longest line, is ever written. Above the
  // top, the few bytes that the justification reads past a line's end.
  if (capacity_ - lineSize_ < 2 * count + 1) {
    const std::size_t capacity = std::max(2 * capacity_, lineSize_ + 2 * count + 1);
    std::unique_ptr<char[]> buffer(new char[capacity + JustifyReadsPastLine]);
    std::memset(buffer.get() + capacity, 0, JustifyReadsPastLine);
    if (lineSize_ > 0) {
      std::memcpy(buffer.get() + capacity - lineSize_, buffer_.get() + capacity_ - lineSize_,
                  lineSize_);
    }
    buffer_ = std::move(buffer);
    capacity_ = capacity;
  }
  char* const top = buffer_.get() + capacity_;
  char* pos = top - lineSize_;  // the current line is [pos, top)
  char* runTop = top - runSize_;
  std::int64_t total = total_;
  std::int64_t lineStart = lineStart_;
  std::int64_t runStart = runStart_;
  std::int64_t full = full_;
  std::size_t bytes = bytes_;
  std::size_t runBytes = runBytes_;
  Code runBefore = runBefore_;
  bool runHeld = runHeld_;
  const bool doJustify = doJustify_;
  const bool atSpaces = atSpaces_;
  const std::int32_t width = width_;

  // Ends every line but the last; a line that the width ended is widened.
  auto emit = [&](const char* from, bool justify, std::int64_t lineWidth) {
    if constexpr (Held) {
      EmitLine(from, justify, lineWidth, held_.Size(), Out);
      return;
    }
    const std::string_view line(from, static_cast<std::size_t>(top - from));
    // Marked unlikely, so that the compiler keeps the plain path straight: both kinds of
    // line then take fewer instructions, as measured.
    if (__builtin_expect(justify && doJustify, 0)) {
      leftShort_ += AppendJustifiedLineInPlace(line, lineWidth, advances_, width, Out,
                                               spill_ ? &spill_ : nullptr) == TJustified::LeftShort;
      return;
    }
    Out.append(line);
    Out.append("\r\n", 2);
  };

  const Tables& t = T();
  const std::array<std::uint8_t, LetterCount + 1>& info = atSpaces ? t.infoAtSpaces : t.info;
  const char* const glyphs = reinterpret_cast<const char*>(glyph_->front().data());
  // The glyph of code *k, in the form its neighbours give it.
  auto glyphOf = [&](const Code* k) -> const TGlyph& {
    const std::size_t at = std::size_t{t.formByBefore[TwoBytes(k - 1)]} + t.formByNext[k[1]];
    return *reinterpret_cast<const TGlyph*>(glyphs + at);
  };

  // One flat loop over the codes: where a run ends depends on the text and would be
  // mispredicted at almost every word as a branch, so run ends are computed, and only
  // the rare events (a line full, a line break) take a branch. Widths are running totals
  // over the whole text; a line's width is the difference of two of them.
  const Code* const end = codes_.data() + 1 + count;
  const Code* const shapedEnd = codes_.data() + codes_.size();
  // A line start after code c, as the text from Byte on converts from there.
  auto observe = [&](const Code* c, std::size_t byte, Code before, bool byWidth) {
    if constexpr (Observed) {
      // What settled the lines above: the codes up to the one after c, and that one's
      // shaping, which a digit run does whole, read up to kLookahead bytes past its end.
      std::size_t read = bytes + t.length[c[1]];
      if (t.info[c[1]] & kDigitRun) {
        for (const Code* k = c + 2; k < shapedEnd && (t.info[*k] & kDigitRun); ++k) {
          read += t.length[*k];
        }
      }
      lineStarts_->push_back({byte, read + kLookahead, resultBase_ + Out.size(), before, byWidth});
    }
  };
  const Code* c = codes_.data() + 1;
  // Plain, where the run that ends with code Last began, found by stepping back over its
  // codes: once a run, not at every code. A run that began before these codes began where
  // runTop and runStart still tell, as no line ended since (lines end only at run ends).
  // Runs of line breaks need no start: they end their line wherever they begin, and
  // nothing of them stays on it (nor their weight, kLineBreakWeight, in the width).
  auto findRunStart = [&](const Code* last) {
    std::size_t size = 0;
    std::int64_t runWidth = 0;
    if ((info[*last] & kKindMask) == kLineBreakKind) {
      runTop = pos;
      runStart = total;
      return;
    }
    for (const Code* k = last;; --k) {
      const TGlyph& kGlyph = glyphOf(k);
      size += kGlyph.size;
      runWidth += kGlyph.width;
      if (((info[*k] ^ info[k[-1]]) & kKindMask) != 0) {
        runTop = pos + size;
        runStart = total - runWidth;
        return;
      }
      if (k == codes_.data() + 1) return;
    }
  };
  while (c != end) {
    // Most codes only lay a glyph: they take this inner loop, whose few values keep
    // their registers. It stops at the end of the codes, or after a code that made the
    // line full or is a line break, for the decisions below.
    const TGlyph* g;
    for (;;) {
      g = &glyphOf(c);
      // Where the current run began, in the line and in the running width: the run that
      // ends a full line begins the next one. Plain, that is worked out only when needed.
      if constexpr (!Plain) {
        const bool runBegins = ((info[*c] ^ info[c[-1]]) & kKindMask) != 0;
        runTop = runBegins ? pos : runTop;
        runStart = runBegins ? total : runStart;
        if constexpr (Held) runHeld = runHeld && !runBegins;
        if constexpr (Observed) {
          if (__builtin_expect(heldRuns_ != 0, 0) && runBegins && --heldRuns_ == 0) {
            full = FullAt(lineStart);
          }
          runBytes = runBegins ? bytes : runBytes;
          runBefore = runBegins ? c[-1] : runBefore;
          bytes += t.length[*c];  // now past c
        }
      }
      std::memcpy(pos - 2, g->bytes.data(), 2);
      pos -= g->size;
      total += g->width;
      // A line fills up inside its last run, whose end is then awaited. Observed, a line
      // may be held from being full (heldRuns_), not from ending at a line break.
      if (__builtin_expect(total >= full || (Observed && g->lineBreak), 0)) break;
      if (++c == end) break;
    }
    if (c == end) break;
    if (g->lineBreak) total -= kLineBreakWeight;
    const unsigned kind = info[*c] & kKindMask;
    // A run ends where the kind changes; each line break is a run of its own.
    if (g->lineBreak || (info[c[1]] & kKindMask) != kind) {
      if (Plain && !g->lineBreak && total >= full) findRunStart(c);
      // At spaces, the width ends a line only before a word that something stands
      // before on the line: spaces hang at its end, a word wider than it stands alone.
      // Held, what stands before it may be in held_, right of the run.
      if (total >= full &&
          (!atSpaces ||
           (kind == kWordKind &&
            (runHeld ? runHeldAt_ > 0 : runTop != top || (Held && held_.Size() > 0))))) {
        const std::int64_t fromWidth = g->lineBreak ? total : runStart;
        if (Held && runHeld && !g->lineBreak) {
          // The run began in the held part: the line is what is held right of it, and
          // all the buffer holds is the run, which begins the next line.
          EmitLine(top, true, fromWidth - lineStart, runHeldAt_, Out);
          runHeld = false;
        } else {
          char* const from = g->lineBreak ? pos : runTop;
          emit(from, true, fromWidth - lineStart);
          const auto size = static_cast<std::size_t>(from - pos);
          std::memmove(top - size, pos, size);
          pos = top - size;
        }
        runTop = top;
        lineStart = fromWidth;
        full = FullAt(lineStart);
        if (!g->lineBreak) observe(c, runBytes, runBefore, true);
      }
      if (g->lineBreak) {
        emit(pos, false, 0);
        pos = top;
        runTop = top;
        lineStart = total;
        full = FullAt(lineStart);
        observe(c, bytes, *c, false);
      }
    }
    ++c;
  }
  if constexpr (Plain) findRunStart(end - 1);
  lineSize_ = static_cast<std::size_t>(top - pos);
  runSize_ = static_cast<std::size_t>(top - runTop);
  total_ = total;
  lineStart_ = lineStart;
  runStart_ = runStart;
  full_ = full;
  bytes_ = bytes;
  runBytes_ = runBytes;
  runBefore_ = runBefore;
  runHeld_ = runHeld;
  // The last code laid stays as the one before; the code after it is still to be laid.
  codes_.erase(codes_.begin(), codes_.begin() + static_cast<std::ptrdiff_t>(count));
}

void ConvertInSinglePass(std::string_view Text, const TAdvances& Advances, std::int32_t Width,
                         bool DoJustify, std::string& Result, TBreakRule Breaks) {
  Result.clear();
  if (Text.empty()) return;
  Result.reserve(Text.size() + Text.size() / 4);
  TSinglePass converter(Advances, Width, DoJustify, Breaks);
  converter.Add(Text, Result);
  converter.Finish(Result);
}

}  // namespace zelvar
