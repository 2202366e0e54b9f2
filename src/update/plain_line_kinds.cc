#include "update/plain_line_kinds.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "update/date_stripping.h"

namespace tolvane {

namespace {

// A line that begins with a posting word is a posting action whatever
// dates it holds: a date begins with a blank, which no posting word
// holds, so the stripped line keeps the word. Nearly half the lines of a
// log are told so without a look at the rest of them.
bool BeginsWithPostingWord(std::string_view line) {
  return line.starts_with("posting") || line.starts_with("reply") || line.starts_with("add");
}

// Puts the line that SortLine took into SORTED; a name built in SCRATCH
// is copied, as the next line reuses SCRATCH.
void Put(SortedLines& sorted, std::string_view lines, LineKind kind, std::string_view stripped) {
  const size_t n = sorted.count++;
  sorted.kinds[n] = kind;
  if (kind != LineKind::kNameLine) {
    sorted.names[n] = {};
    return;
  }
  const bool in_lines = stripped.empty() || (stripped.data() >= lines.data() &&
                                             stripped.data() < lines.data() + lines.size());
  if (in_lines) {
    sorted.names[n] = stripped;
    return;
  }
  if (sorted.built.size() < SortedLines::kMost) sorted.built.resize(SortedLines::kMost);
  sorted.built[n].assign(stripped);
  sorted.names[n] = sorted.built[n];
}

// Sorts the plain line at the front of REST, which is within LINES, and
// returns the bytes behind it.
size_t SortOneLine(std::string_view lines, std::string_view rest, SortedLines& sorted,
                   std::string& scratch) {
  // Every plain line ends in CR LF, and neither byte stands anywhere else.
  const auto* lf = static_cast<const char*>(std::memchr(rest.data(), '\n', rest.size()));
  const auto length = static_cast<size_t>(lf - rest.data()) - 1;
  LineKind kind;
  std::string_view stripped;
  if (SortLine(rest.substr(0, length), scratch, &kind, &stripped)) {
    Put(sorted, lines, kind, stripped);
  }
  return length + 2;
}

size_t SortOneByOne(std::string_view lines, SortedLines& sorted, std::string& scratch) {
  size_t at = 0;
  while (at < lines.size() && sorted.count < SortedLines::kMost) {
    at += SortOneLine(lines, lines.substr(at), sorted, scratch);
  }
  return at;
}

#if defined(__x86_64__)

// The first eight bytes of WORD as a little-endian number, and the mask
// of its length: a line that begins with WORD has them in its first word.
constexpr uint64_t WordBits(std::string_view word) {
  uint64_t bits = 0;
  for (size_t i = 0; i < word.size(); ++i)
    bits |= uint64_t{static_cast<uint8_t>(word[i])} << (8 * i);
  return bits;
}
constexpr uint64_t WordMask(std::string_view word) {
  return word.size() >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * word.size())) - 1;
}

constexpr std::string_view kPosting = "posting";
constexpr std::string_view kReply = "reply";
constexpr std::string_view kAdd = "add";
constexpr std::string_view kRead = "read";

uint64_t Load64(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

bool WordAt(const char* p, std::string_view word) {
  return (Load64(p) & WordMask(word)) == WordBits(word);
}

// 1 when FIRST, a line's first eight bytes, begin with WORD, else 0.
unsigned Starts(uint64_t first, std::string_view word) {
  return static_cast<unsigned>((first & WordMask(word)) == WordBits(word));
}

// The bytes a line's look may read from its start: two halves of 32,
// each with loads up to six bytes further on.
constexpr size_t kWindow = 64 + 6;

// The flags of 32 bytes from P: each a bit per byte.
struct HalfBits {
  uint32_t slash;
  uint32_t posting;  // 'a' with 'd' two on, 'r' with 'y' four on, 'p' with 'g' six on
  uint32_t read;     // 'r' with 'd' three on
};

__attribute__((target("avx2"))) uint32_t BitsOf(__m256i v, char c) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(c))));
}

__attribute__((target("avx2"))) __m256i Load(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) __m256i Equal(__m256i v, char c) {
  return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
}

__attribute__((target("avx2"))) HalfBits LookAt(const char* p) {
  const __m256i v0 = Load(p);
  const __m256i r0 = Equal(v0, 'r');
  const __m256i posting =
      _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(Equal(v0, 'a'), Equal(Load(p + 2), 'd')),
                                      _mm256_and_si256(r0, Equal(Load(p + 4), 'y'))),
                      _mm256_and_si256(Equal(v0, 'p'), Equal(Load(p + 6), 'g')));
  const __m256i read = _mm256_and_si256(r0, Equal(Load(p + 3), 'd'));
  return HalfBits{BitsOf(v0, '/'), static_cast<uint32_t>(_mm256_movemask_epi8(posting)),
                  static_cast<uint32_t>(_mm256_movemask_epi8(read))};
}

// Whether a posting word flagged in FLAGS, checked in full, ends at or
// in front of KEPT.
bool PostingWordIn(const char* p, uint64_t flags, size_t kept) {
  for (; flags != 0; flags &= flags - 1) {
    const auto i = static_cast<size_t>(std::countr_zero(flags));
    const char c = p[i];
    const std::string_view word = c == 'a' ? kAdd : c == 'r' ? kReply : kPosting;
    if (i + word.size() <= kept && WordAt(p + i, word)) return true;
  }
  return false;
}

bool ReadIn(const char* p, uint64_t flags, size_t kept) {
  for (; flags != 0; flags &= flags - 1) {
    const auto i = static_cast<size_t>(std::countr_zero(flags));
    if (i + kRead.size() <= kept && WordAt(p + i, kRead)) return true;
  }
  return false;
}

// The kind of the line of LENGTH (1 to 63) at LINE from its flags, once
// no shortcut told it; a name line's stripped text into *NAME.
LineKind KindFromFlags(const char* line, size_t length, uint64_t slash, uint64_t posting,
                       uint64_t read, std::string_view* name) {
  // What the stripping keeps: the line up to its chosen date, which is
  // at character 5 or later, so the deletion of 79 reaches the end of a
  // line this short.
  size_t kept = length;
  if (slash != 0) {
    DateCutFinder cut;
    const std::string_view text(line, length);
    for (; slash != 0; slash &= slash - 1) {
      cut.Slash(text, static_cast<size_t>(std::countr_zero(slash)));
    }
    if (cut.chosen() != DateCutFinder::kNoDate) kept = cut.at();
  }
  if (PostingWordIn(line, posting, kept)) return LineKind::kPostingAction;
  if (ReadIn(line, read, kept)) return LineKind::kReadingAction;
  *name = std::string_view(line, kept);
  return LineKind::kNameLine;
}

// Lines looked at in one go: their ends found first, 64 bytes at a time,
// so that no line's look waits for the one before it to find its end.
constexpr size_t kGroup = 64;

// Sorts lines from the front of LINES while at least kWindow bytes stand
// from a line's start to the end, in groups: the ends of a group's lines
// first; then each line's posting word at its start, or its "read" at
// its start with no posting word anywhere, decided from its flags
// without a branch on its kind; then the lines neither tells, most of
// them names, one after the other. The rest one by one.
__attribute__((target("avx2"))) size_t SortWithAvx2(std::string_view lines, SortedLines& sorted,
                                                    std::string& scratch) {
  const char* const begin = lines.data();
  const size_t size = lines.size();
  size_t p = 0;  // the first line not sorted
  // The CR of each line of the group, and what the second step needs of
  // the lines it leaves to the third.
  uint32_t ends[kGroup + 64];
  struct Open {
    uint32_t at;      // in SORTED
    uint32_t start;   // in LINES
    uint32_t length;  // 1 to 63
    uint64_t slash;
    uint64_t posting;
    uint64_t read;
  };
  Open open[kGroup];
  while (sorted.count < SortedLines::kMost && size - p >= kWindow) {
    const size_t group = std::min(kGroup, SortedLines::kMost - sorted.count);
    // The ends, from the CRs of whole blocks of 64 bytes.
    size_t found = 0;
    for (size_t q = p; found < group && size - q >= 64; q += 64) {
      uint64_t cr = BitsOf(Load(begin + q), '\r') | uint64_t{BitsOf(Load(begin + q + 32), '\r')}
                                                        << 32;
      const auto count = static_cast<size_t>(std::popcount(cr));
      // Four at a time, written whether or not there are so many.
      for (size_t k = 0; k < count; k += 4) {
        for (size_t u = 0; u < 4; ++u) {
          ends[found + k + u] =
              static_cast<uint32_t>(q) + static_cast<uint32_t>(std::countr_zero(cr));
          cr &= cr - 1;
        }
      }
      found += count;
    }
    if (found == 0) {
      // No CR in the blocks: a line of 64 characters or more.
      p += SortOneLine(lines, lines.substr(p), sorted, scratch);
      continue;
    }
    size_t opened = 0;
    size_t line = 0;
    for (; line < std::min(found, group) && size - p >= kWindow; ++line) {
      const size_t start = p;
      const size_t length = ends[line] - start;
      p = ends[line] + 2;
      if (length == 0) continue;
      if (length >= 64) {
        SortOneLine(lines, lines.substr(start), sorted, scratch);
        continue;
      }
      const char* const text = begin + start;
      const uint64_t first = Load64(text);
      // As numbers, so that the tests join without a branch between them.
      const unsigned posting_word =
          Starts(first, kPosting) | Starts(first, kReply) | Starts(first, kAdd);
      const HalfBits low = LookAt(text);
      const HalfBits high = LookAt(text + 32);
      const uint64_t in_line = (uint64_t{1} << length) - 1;
      const uint64_t posting = (low.posting | uint64_t{high.posting} << 32) & in_line;
      const uint64_t read = (low.read | uint64_t{high.read} << 32) & in_line;
      // "read" at the start is kept by any cut (a date starts at
      // character 5 or later), and with no posting word anywhere the
      // line reads.
      const unsigned reads = static_cast<unsigned>(read & 1) & Starts(first, kRead) &
                             static_cast<unsigned>(posting == 0);
      const size_t at = sorted.count++;
      sorted.kinds[at] = posting_word != 0 ? LineKind::kPostingAction
                         : reads != 0      ? LineKind::kReadingAction
                                           : LineKind::kNameLine;
      sorted.names[at] = {};
      open[opened] = Open{static_cast<uint32_t>(at),
                          static_cast<uint32_t>(start),
                          static_cast<uint32_t>(length),
                          (low.slash | uint64_t{high.slash} << 32) & in_line,
                          posting,
                          read};
      opened += 1 - (posting_word | reads);
    }
    for (size_t i = 0; i < opened; ++i) {
      const Open& o = open[i];
      sorted.kinds[o.at] =
          KindFromFlags(begin + o.start, o.length, o.slash, o.posting, o.read, &sorted.names[o.at]);
    }
  }
  return p + SortOneByOne(lines.substr(p), sorted, scratch);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

}  // namespace

bool SortLine(std::string_view line, std::string& scratch, LineKind* kind,
              std::string_view* stripped) {
  if (BeginsWithPostingWord(line)) {
    *kind = LineKind::kPostingAction;
    *stripped = line;
    return true;
  }
  *stripped = StripDatesAndClassify(line, scratch, kind);
  return !stripped->empty();
}

size_t SortPlainLines(std::string_view lines, SortedLines& sorted, LineSorting how) {
  sorted.count = 0;
  std::string scratch;
#if defined(__x86_64__)
  if (how == LineSorting::kFastest && HasAvx2()) return SortWithAvx2(lines, sorted, scratch);
#else
  (void)how;
#endif
  return SortOneByOne(lines, sorted, scratch);
}

}  // namespace tolvane
