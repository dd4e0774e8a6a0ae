#include "utf8_arabic_avx2.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace zelvar {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// For each set of kept bytes among eight, the places they move from, in order: a shuffle
// that packs them to the front.
constexpr std::array<std::uint64_t, 256> MakePackShuffles() {
  std::array<std::uint64_t, 256> shuffles{};
  for (std::uint32_t kept = 0; kept < 256; ++kept) {
    int to = 0;
    for (int from = 0; from < 8; ++from) {
      if (kept >> from & 1u) shuffles[kept] |= std::uint64_t(from) << 8 * to++;
    }
  }
  return shuffles;
}

constexpr std::array<std::uint64_t, 256> kPackShuffles = MakePackShuffles();

#define ZELVAR_AVX2 __attribute__((target("avx2,popcnt,bmi")))

ZELVAR_AVX2 std::uint32_t Mask(__m256i bytes) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
}

ZELVAR_AVX2 __m256i Bytes(int byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }

// Whether each byte is a continuation byte, 10xxxxxx.
ZELVAR_AVX2 std::uint32_t Continuations(__m256i bytes) {
  return Mask(_mm256_cmpeq_epi8(_mm256_and_si256(bytes, Bytes(0xC0)), Bytes(0x80)));
}

// The 256 bytes of the Arabic block as sixteen tables of sixteen, each given as its
// difference (XOR) from the table before within its half (the first of a half as it is), so
// that the tables from the first of a half up to any one, XORed together, give that one.
struct TArabicTables {
  __m256i Differences[16];
};

ZELVAR_AVX2 TArabicTables MakeArabicTables(const std::uint8_t* arabic) {
  TArabicTables tables;
  const auto* table = reinterpret_cast<const __m128i*>(arabic);
  for (int k = 0; k < 16; ++k) {
    const __m128i difference =
        k % 8 == 0 ? _mm_load_si128(table + k)
                   : _mm_xor_si128(_mm_load_si128(table + k), _mm_load_si128(table + k - 1));
    tables.Differences[k] = _mm256_broadcastsi128_si256(difference);
  }
  return tables;
}

// The Arabic block's byte of every position, as if a lead D8 to DB stood there and the next
// byte were its continuation. The code point's low eight bits, counted down by 16 a step,
// pick from each table of their half by their low four bits while they are not below 0 (a
// shuffle gives 0 for an index with its top bit set, and the count saturates at -128): the
// XOR of what the tables up to the code's own give is that table's byte. The upper half
// (DA, DB) is the same with the top bit flipped, which puts the lower half below 0.
ZELVAR_AVX2 __m256i ArabicBytes(__m256i lead, __m256i next, const TArabicTables& tables) {
  const __m256i code = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(lead, 6), Bytes(0xC0)),
                                       _mm256_and_si256(next, Bytes(0x3F)));
  __m256i lower = code;
  __m256i upper = _mm256_xor_si256(code, Bytes(0x80));
  __m256i bytes = _mm256_setzero_si256();
  for (int k = 0; k < 8; ++k) {
    bytes = _mm256_xor_si256(bytes, _mm256_shuffle_epi8(tables.Differences[k], lower));
    bytes = _mm256_xor_si256(bytes, _mm256_shuffle_epi8(tables.Differences[8 + k], upper));
    lower = _mm256_subs_epi8(lower, Bytes(16));
    upper = _mm256_subs_epi8(upper, Bytes(16));
  }
  return bytes;
}

// Writes the bytes whose bit is set in kept, in order, to out (with up to 32 bytes of
// room), and returns their number: each eight packed by a shuffle, then stored whole.
ZELVAR_AVX2 std::size_t PutKept(__m256i bytes, std::uint32_t kept, char* out) {
  const auto group = [kept](int g) { return kept >> 8 * g & 0xFFu; };
  constexpr std::int64_t kSecondEight = 0x0808080808080808;
  const __m256i shuffle =
      _mm256_setr_epi64x(static_cast<std::int64_t>(kPackShuffles[group(0)]),
                         static_cast<std::int64_t>(kPackShuffles[group(1)]) + kSecondEight,
                         static_cast<std::int64_t>(kPackShuffles[group(2)]),
                         static_cast<std::int64_t>(kPackShuffles[group(3)]) + kSecondEight);
  const __m256i packed = _mm256_shuffle_epi8(bytes, shuffle);
  std::size_t written = 0;
  const std::int64_t eights[4] = {_mm256_extract_epi64(packed, 0), _mm256_extract_epi64(packed, 1),
                                  _mm256_extract_epi64(packed, 2), _mm256_extract_epi64(packed, 3)};
  for (int g = 0; g < 4; ++g) {
    std::memcpy(out + written, &eights[g], 8);
    written += static_cast<std::size_t>(__builtin_popcount(group(g)));
  }
  return written;
}

}  // namespace

bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                           __builtin_cpu_supports("bmi");
  return have;
}

// Every position of a block is decoded at once as if a character started there, ASCII or
// Arabic; the top bits of the bytes then tell where characters start, and only those are
// kept. The block ends before the first character that is neither, or whose byte is 0.
ZELVAR_AVX2 TArabicRun PutArabicRunAvx2(const std::uint8_t* at, std::size_t size, char* out,
                                        const std::uint8_t* arabic, std::uint8_t unknown,
                                        std::uint8_t dropped) {
  TArabicRun run;
  const TArabicTables tables = MakeArabicTables(arabic);
  // A block reads 32 bytes and the one after, for a character that ends past it.
  while (run.Read + 33 <= size) {
    const std::uint8_t* const block = at + run.Read;
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 1));
    const std::uint32_t ascii = ~Mask(here);
    const std::uint32_t continuation = Continuations(here);
    const std::uint32_t nextContinuation = Continuations(next);
    const std::uint32_t arabicLead =
        Mask(_mm256_cmpeq_epi8(_mm256_and_si256(here, Bytes(0xFC)), Bytes(0xD8)));
    const __m256i leftToCaller = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(here, Bytes(0)), _mm256_cmpeq_epi8(here, Bytes('\n'))),
        _mm256_or_si256(_mm256_cmpeq_epi8(here, Bytes('\r')),
                        _mm256_cmpeq_epi8(here, Bytes(0x1A))));
    // ASCII where the top bit is clear, else the Arabic byte.
    const __m256i bytes = _mm256_andnot_si256(
        leftToCaller, _mm256_blendv_epi8(here, ArabicBytes(here, next, tables), here));
    const std::uint32_t zero = Mask(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256()));
    const std::uint32_t goodStart = (ascii | (arabicLead & nextContinuation)) & ~zero;
    const std::uint32_t goodContinuation = continuation & arabicLead << 1;
    const std::uint32_t other = ~(goodStart | goodContinuation);
    const int stop = other != 0 ? __builtin_ctz(other) : 32;
    const std::uint32_t taken = ~continuation & (stop < 32 ? (1u << stop) - 1 : ~0u);
    const std::uint32_t left = Mask(_mm256_cmpeq_epi8(bytes, Bytes(dropped))) & taken;
    const std::uint32_t kept = taken & ~left;
    run.Unknown += static_cast<std::size_t>(
        __builtin_popcount(Mask(_mm256_cmpeq_epi8(bytes, Bytes(unknown))) & kept));
    run.Dropped += static_cast<std::size_t>(__builtin_popcount(left));
    run.Written += PutKept(bytes, kept, out + run.Written);
    if (stop < 32) {
      run.Read += static_cast<std::size_t>(stop);
      break;
    }
    run.Read += 32 + (arabicLead >> 31);  // a last lead's continuation is the next byte
  }
  return run;
}

// A step is whole characters of one or two bytes when every byte is ASCII, a two-byte lead
// (C2 to DF) or a continuation, and the continuations are exactly the bytes after the
// leads (the one after a lead that ended the step before included).
ZELVAR_AVX2 std::size_t ShortCharactersAvx2(const std::uint8_t* at, std::size_t size) {
  std::size_t i = 0;
  std::uint32_t carried = 0;  // the step before ended on a lead
  for (; i + 32 <= size; i += 32) {
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + i));
    const std::uint32_t ascii = ~Mask(here);
    const std::uint32_t continuation = Continuations(here);
    // As signed bytes, C2 to DF are -62 to -33.
    const std::uint32_t lead = Mask(_mm256_and_si256(_mm256_cmpgt_epi8(here, Bytes(0xC1)),
                                                     _mm256_cmpgt_epi8(Bytes(0xE0), here)));
    if ((ascii | continuation | lead) != ~std::uint32_t{0} ||
        continuation != ((lead << 1) | carried)) {
      break;
    }
    carried = lead >> 31;
  }
  return i - carried;
}

#else

bool HaveAvx2() { return false; }

TArabicRun PutArabicRunAvx2(const std::uint8_t*, std::size_t, char*, const std::uint8_t*,
                            std::uint8_t, std::uint8_t) {
  return {};
}

std::size_t ShortCharactersAvx2(const std::uint8_t*, std::size_t) { return 0; }

#endif

}  // namespace zelvar
