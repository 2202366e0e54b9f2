#include "update/plain_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/read_buffer.h"
#include "platform/text_file.h"
#include "update/log_line_reader.h"
#include "update/run_in_parallel.h"

namespace tolvane {

namespace {

// Logs are hundreds of megabytes in front of the marker, so the pass looks
// at 64 bytes at a time: one bit per byte for each kind of byte that can
// make a line other than plain.
constexpr size_t kBlock = 64;

struct BlockBits {
  uint64_t cr;
  uint64_t lf;
  uint64_t end_of_file;
  uint64_t marker;
};

// The portable way to sort the bytes of a block, for machines without the
// vector instructions below.
struct ByteByByte {
  static BlockBits Classify(const char* p) {
    BlockBits bits{0, 0, 0, 0};
    for (size_t i = 0; i < kBlock; ++i) {
      const uint64_t bit = uint64_t{1} << i;
      if (p[i] == '\r') bits.cr |= bit;
      if (p[i] == '\n') bits.lf |= bit;
      if (p[i] == kEndOfFileByte) bits.end_of_file |= bit;
      if (p[i] == kMarkerCharacter) bits.marker |= bit;
    }
    return bits;
  }
};

#if defined(__x86_64__)
// SSE2 is part of every x86-64 processor; AVX2 of most made since 2013,
// and is used when the processor has it.
struct Sse2 {
  static uint64_t BitsOf(const __m128i (&v)[4], char c) {
    const __m128i wanted = _mm_set1_epi8(c);
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      const auto lane = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], wanted)));
      bits |= uint64_t{lane} << (16 * i);
    }
    return bits;
  }

  static BlockBits Classify(const char* p) {
    __m128i v[4];
    for (int i = 0; i < 4; ++i) {
      v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    }
    BlockBits bits{BitsOf(v, '\r'), BitsOf(v, '\n'), 0, 0};
    // 0x1A and the marker character are rare; one test covers both.
    const __m128i end_of_file = _mm_set1_epi8(kEndOfFileByte);
    const __m128i marker = _mm_set1_epi8(kMarkerCharacter);
    __m128i rare = _mm_setzero_si128();
    for (const __m128i& lane : v) {
      rare = _mm_or_si128(
          rare, _mm_or_si128(_mm_cmpeq_epi8(lane, end_of_file), _mm_cmpeq_epi8(lane, marker)));
    }
    if (_mm_movemask_epi8(rare) != 0) {
      bits.end_of_file = BitsOf(v, kEndOfFileByte);
      bits.marker = BitsOf(v, kMarkerCharacter);
    }
    return bits;
  }
};

struct Avx2 {
  __attribute__((target("avx2"))) static uint64_t BitsOf(__m256i low, __m256i high, char c) {
    const __m256i wanted = _mm256_set1_epi8(c);
    const auto low_bits =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted)));
    const auto high_bits =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)));
    return uint64_t{low_bits} | (uint64_t{high_bits} << 32);
  }

  __attribute__((target("avx2"))) static BlockBits Classify(const char* p) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    BlockBits bits{BitsOf(low, high, '\r'), BitsOf(low, high, '\n'), 0, 0};
    const __m256i end_of_file = _mm256_set1_epi8(kEndOfFileByte);
    const __m256i marker = _mm256_set1_epi8(kMarkerCharacter);
    const __m256i rare = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(low, end_of_file), _mm256_cmpeq_epi8(low, marker)),
        _mm256_or_si256(_mm256_cmpeq_epi8(high, end_of_file), _mm256_cmpeq_epi8(high, marker)));
    if (_mm256_movemask_epi8(rare) != 0) {
      bits.end_of_file = BitsOf(low, high, kEndOfFileByte);
      bits.marker = BitsOf(low, high, kMarkerCharacter);
    }
    return bits;
  }
};
#endif

// Steps over whole blocks of plain lines from LINE, a line's start, and
// returns the start of the line where a block fails a test or the blocks
// run out. Every line in front of the returned start is plain; the tests
// are exact, so a failed block holds, or ends in, a line that is not.
template <typename Bytes>
const char* SkipPlainBlocks(const char* line, const char* end) {
  const char* p = line;
  uint64_t cr_carry = 0;    // the previous block ended in a CR
  uint64_t line_carry = 1;  // a line begins at this block's first byte
  while (static_cast<size_t>(end - p) >= kBlock) {
    const BlockBits bits = Bytes::Classify(p);
    // Every LF right behind a CR and every CR right in front of an LF.
    if (((bits.cr << 1) | cr_carry) != bits.lf) break;
    if (bits.end_of_file != 0) break;
    if ((bits.marker & ((bits.lf << 1) | line_carry)) != 0) break;
    if (bits.lf == 0) {
      // No line end: the line would be too long once the block is in it.
      if (static_cast<size_t>(p + kBlock - line) > kMaxLineLength + 1) break;
    } else {
      // The characters and the CR of the line that ends first; the others
      // lie wholly in the block and are short enough.
      const auto first_lf = static_cast<size_t>(std::countr_zero(bits.lf));
      if (static_cast<size_t>(p - line) + first_lf > kMaxLineLength + 1) break;
      line = p + (kBlock - static_cast<size_t>(std::countl_zero(bits.lf)));
    }
    cr_carry = bits.cr >> 63;
    line_carry = bits.lf >> 63;
    p += kBlock;
  }
  return line;
}

using BlockPass = const char* (*)(const char* line, const char* end);

#if defined(__x86_64__)
// Flattened, so the vector code is compiled into the loop.
__attribute__((target("avx2"), flatten)) const char* SkipPlainBlocksAvx2(const char* line,
                                                                         const char* end) {
  return SkipPlainBlocks<Avx2>(line, end);
}
#endif

BlockPass BlockPassFor(PlainLinePass::Bytes bytes) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (bytes == PlainLinePass::Bytes::kFastest) {
    return avx2 ? SkipPlainBlocksAvx2 : SkipPlainBlocks<Sse2>;
  }
  if (bytes == PlainLinePass::Bytes::kSse2) return SkipPlainBlocks<Sse2>;
#else
  (void)bytes;
#endif
  return SkipPlainBlocks<ByteByByte>;
}

// Behind the line at P when it is plain and ends in front of END. P when
// it is not plain (with *NOT_PLAIN set) or has no LF in front of END. The
// block pass stops at every line that begins with the marker character;
// here it is told whether the line is a marker or a caller's "»SHADOW«".
const char* StepOverPlainLine(const char* p, const char* end, bool* not_plain) {
  const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
  if (!lf) return p;
  const size_t length = static_cast<size_t>(lf - p);  // the CR included
  const bool plain = length >= 1 && lf[-1] == '\r' && length - 1 <= kMaxLineLength &&
                     !IsMarkerLine(std::string_view(p, length - 1)) &&
                     !std::memchr(p, '\r', length - 1) &&
                     !std::memchr(p, kEndOfFileByte, length - 1);
  if (!plain) {
    *not_plain = true;
    return p;
  }
  return lf + 1;
}

}  // namespace

bool PlainLinePassRuns([[maybe_unused]] PlainLinePass::Bytes bytes) {
#if defined(__x86_64__)
  return true;
#else
  return bytes == PlainLinePass::Bytes::kFastest || bytes == PlainLinePass::Bytes::kByteByByte;
#endif
}

namespace {

// The pass from START, a line's start, until the first line that is not
// plain or the first line that starts at or behind LIMIT; returns where
// it stopped, which may lie a read's length behind LIMIT.
uint64_t SkipPlainLinesUpTo(File& file, uint64_t start, uint64_t limit,
                            const std::function<void(std::string_view)>& use,
                            const PlainLinePass& pass) {
  const BlockPass blocks = BlockPassFor(pass.bytes);
  // A full read without an LF must hold a line too long to be plain.
  const size_t chunk = std::max(pass.chunk, size_t{512});
  ReadBuffer buffer(chunk);
  uint64_t line_start = start;
  for (;;) {
    const size_t got = file.ReadAt(line_start, buffer.data(), chunk);
    const char* const base = buffer.data();
    const char* const end = base + got;
    bool found = false;
    const char* p = base;
    // In blocks while they pass, over a line on its own where one fails.
    for (;;) {
      p = blocks(p, end);
      const char* next = StepOverPlainLine(p, end, &found);
      if (next == p) break;
      p = next;
    }
    if (use && p > base) use(std::string_view(base, static_cast<size_t>(p - base)));
    line_start += static_cast<uint64_t>(p - base);
    // A read that was not full ends the file.
    if (found || got < chunk || p == base || line_start >= limit) return line_start;
  }
}

// The start of the first line that begins at AT or behind it, when the
// line through AT - 1 is short enough to be plain; nullopt otherwise.
std::optional<uint64_t> LineStartFrom(File& file, uint64_t at) {
  char bytes[kMaxLineLength + 3];
  const size_t got = file.ReadAt(at - 1, bytes, sizeof bytes);
  const auto* lf = static_cast<const char*>(std::memchr(bytes, '\n', got));
  if (!lf) return std::nullopt;
  return at + static_cast<uint64_t>(lf - bytes);
}

}  // namespace

uint64_t SkipPlainLines(File& file, uint64_t start, const PlainLinePass& pass) {
  const size_t threads = pass.threads != 0 ? pass.threads : ReadingThreads();
  const uint64_t size = file.Size();
  if (threads < 2 || size <= start || (size - start) / threads < pass.bytes_per_thread) {
    return SkipPlainLinesUpTo(file, start, UINT64_MAX, {}, pass);
  }
  // Hundreds of megabytes in front of the marker: the copying out of the
  // page cache goes faster on a few threads. Each takes the lines that
  // begin in its part of the file; the parts join where the line through
  // a seam ends, which both sides find alike as long as that line is
  // plain. Whatever does not join so is passed again by one thread.
  std::vector<uint64_t> bounds(threads + 1);
  for (size_t t = 0; t < threads; ++t) bounds[t] = start + (size - start) / threads * t;
  bounds[threads] = UINT64_MAX;
  std::vector<std::optional<uint64_t>> starts(threads);
  std::vector<uint64_t> ends(threads);
  const std::vector<std::exception_ptr> errors = RunInParallel(threads, [&](size_t t) {
    starts[t] = t == 0 ? std::optional<uint64_t>(start) : LineStartFrom(file, bounds[t]);
    if (starts[t]) ends[t] = SkipPlainLinesUpTo(file, *starts[t], bounds[t + 1], {}, pass);
  });
  // A part's error counts only where the pass one after the other would
  // have read it.
  uint64_t reached = start;  // every line in front of it is plain
  for (size_t t = 0; t < threads; ++t) {
    if (errors[t]) std::rethrow_exception(errors[t]);
    if (!starts[t] || *starts[t] > reached) break;
    if (ends[t] < bounds[t + 1]) return ends[t];  // not plain, or the end
    reached = std::max(reached, ends[t]);
  }
  return SkipPlainLinesUpTo(file, reached, UINT64_MAX, {}, pass);
}

uint64_t SkipPlainLines(File& file, uint64_t start,
                        const std::function<void(std::string_view)>& use,
                        const PlainLinePass& pass) {
  return SkipPlainLinesUpTo(file, start, UINT64_MAX, use, pass);
}

}  // namespace tolvane
