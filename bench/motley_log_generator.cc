// motley_log_generator: writes a realistic MOTLEY.LOG for the benchmarks.
//
// The log is what the title door writes over months: a visit is a line
// naming the caller with the date and time ("JOHN Q DOE 12/25/1996
// 10:15pm"), followed by one to eight action lines ("posting a message",
// "reply to", "add a file", "read ... messages", each with a date).
// Callers come back with a Zipf-like popularity (the k-th most active
// caller visits about 1/k as often as the first), names are in upper case
// with a few CP437 letters, lines end in CR LF. An optional harvested part
// stands in front of the marker line (the byte 0xAF, CR, LF); the new
// part follows it.
//
//   motley_log_generator --new-lines N --callers C [--harvested H]
//                        [--unmarked] [--random-start S] [--out FILE]
//
// The same arguments always give the same bytes: the random generator is
// our own and starts from --random-start (default 1997).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/split_mix.h"

namespace {

// The logs do not depend on the standard library's distributions.
using Random = tolvane::SplitMix64;

// Names hold no lower-case letters, so no name reads as an action line.
const char* const kFirst[] = {
    "JOHN",      "MARY",      "ROBERT",   "LINDA",   "MICHAEL",     "BARBARA",     "WILLIAM",
    "SUSAN",     "DAVID",     "KAREN",    "RICHARD", "NANCY",       "JOSEPH",      "BETTY",
    "THOMAS",    "HELEN",     "CHARLES",  "SANDRA",  "DONALD",      "DONNA",       "MARK",
    "CAROL",     "PAUL",      "RUTH",     "STEVEN",  "SHARON",      "KENNETH",     "MICHELLE",
    "GEORGE",    "LAURA",     "BRIAN",    "SARAH",   "EDWARD",      "KIMBERLY",    "RONALD",
    "DEBORAH",   "ANTHONY",   "JESSICA",  "KEVIN",   "SHIRLEY",     "JASON",       "CYNTHIA",
    "JEFF",      "ANGELA",    "GARY",     "MELISSA", "TIM",         "BRENDA",      "JOSE",
    "AMY",       "LARRY",     "ANNA",     "FRANK",   "REBECCA",     "SCOTT",       "VIRGINIA",
    "ERIC",      "KATHLEEN",  "STEPHEN",  "PAMELA",  "ANDREW",      "MARTHA",      "RAYMOND",
    "DEBRA",     "GREG",      "AMANDA",   "JOSHUA",  "STEPHANIE",   "JERRY",       "CAROLYN",
    "DENNIS",    "CHRISTINE", "WALTER",   "MARIE",   "PATRICK",     "JANET",       "PETER",
    "CATHERINE", "HAROLD",    "FRANCES",  "DOUGLAS", "ANN",         "HENRY",       "JOYCE",
    "CARL",      "DIANE",     "ARTHUR",   "ALICE",   "RYAN",        "JULIE",       "ROGER",
    "HEATHER",   "J\x9aRGEN", "BJ\x99RN", "REN\x82", "S\x9aLEYMAN", "FRAN\x87OIS", "ZO\x89"};
const char* const kLast[] = {"SMITH",
                             "JOHNSON",
                             "WILLIAMS",
                             "BROWN",
                             "JONES",
                             "MILLER",
                             "DAVIS",
                             "GARCIA",
                             "WILSON",
                             "ANDERSON",
                             "TAYLOR",
                             "THOMAS",
                             "MOORE",
                             "MARTIN",
                             "JACKSON",
                             "THOMPSON",
                             "WHITE",
                             "LOPEZ",
                             "LEE",
                             "GONZALEZ",
                             "HARRIS",
                             "CLARK",
                             "LEWIS",
                             "ROBINSON",
                             "WALKER",
                             "PEREZ",
                             "HALL",
                             "YOUNG",
                             "ALLEN",
                             "SANCHEZ",
                             "WRIGHT",
                             "KING",
                             "SCOTT",
                             "GREEN",
                             "BAKER",
                             "ADAMS",
                             "NELSON",
                             "HILL",
                             "RAMIREZ",
                             "CAMPBELL",
                             "MITCHELL",
                             "ROBERTS",
                             "CARTER",
                             "PHILLIPS",
                             "EVANS",
                             "TURNER",
                             "TORRES",
                             "PARKER",
                             "COLLINS",
                             "EDWARDS",
                             "STEWART",
                             "FLORES",
                             "MORRIS",
                             "NGUYEN",
                             "MURPHY",
                             "RIVERA",
                             "COOK",
                             "ROGERS",
                             "MORGAN",
                             "PETERSON",
                             "COOPER",
                             "REED",
                             "BAILEY",
                             "BELL",
                             "GOMEZ",
                             "KELLY",
                             "HOWARD",
                             "WARD",
                             "COX",
                             "DIAZ",
                             "RICHARDSON",
                             "WOOD",
                             "WATSON",
                             "BROOKS",
                             "BENNETT",
                             "GRAY",
                             "JAMES",
                             "REYES",
                             "CRUZ",
                             "HUGHES",
                             "PRICE",
                             "MYERS",
                             "LONG",
                             "FOSTER",
                             "SANDERS",
                             "ROSS",
                             "MORALES",
                             "POWELL",
                             "SULLIVAN",
                             "RUSSELL",
                             "ORTIZ",
                             "JENKINS",
                             "M\x9aLLER",
                             "SCHR\x99"
                             "DER",
                             "GARC\xA1"
                             "A",
                             "PE\xA4"
                             "A",
                             "L\x94WE",
                             "J\x84GER"};
constexpr size_t kFirstCount = sizeof(kFirst) / sizeof(kFirst[0]);
constexpr size_t kLastCount = sizeof(kLast) / sizeof(kLast[0]);

// The name of caller number I (0-based); distinct for every I. The
// numbers are spread over the whole space of first names, initials and
// last names (a multiplication modulo its size, by a prime that does not
// divide it), so that a hundred callers do not all share one last name.
std::string CallerName(uint64_t i) {
  const uint64_t space = kFirstCount * 27 * kLastCount;
  const uint64_t round = i / space;
  uint64_t id = (i % space) * 104729 % space;
  std::string name = kFirst[id % kFirstCount];
  id /= kFirstCount;
  const uint64_t initial = id % 27;
  id /= 27;
  if (initial != 0) {
    name.push_back(' ');
    name.push_back(static_cast<char>('A' + initial - 1));
  }
  name.push_back(' ');
  name.append(kLast[id % kLastCount]);
  if (round != 0) {
    name.push_back(' ');
    name.append(std::to_string(round + 1));
  }
  return name;
}

const char* const kAreas[] = {"MAIN BOARD", "SYSOP",   "GAMES",     "PROGRAMMING",
                              "FOR SALE",   "FIDONET", "HAM RADIO", "OS/2 USERS"};
const char* const kFiles[] = {"PKZ204G.EXE", "DOOM19S.ZIP", "TOLVANE.ZIP",
                              "QMODEM.ZIP",  "ANSIART.ZIP", "FD-DOC.ZIP"};

// The clock of the log: minutes since 1/1/1996 0:00.
class LogClock {
 public:
  void Advance(Random& random) { minutes_ += 3 + random.Below(40); }
  std::string Date() const {
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    long day = minutes_ / (24 * 60);
    int year = 1996;
    for (;;) {
      int length = year % 4 == 0 ? 366 : 365;
      if (day < length) break;
      day -= length;
      ++year;
    }
    int month = 0;
    for (;; ++month) {
      int length = kDays[month] - (month == 1 && year % 4 != 0 ? 1 : 0);
      if (day < length) break;
      day -= length;
    }
    return std::to_string(month + 1) + "/" + std::to_string(day + 1) + "/" + std::to_string(year);
  }
  std::string Time() const {
    long minute = minutes_ % (24 * 60);
    long hour = minute / 60;
    char text[16];
    std::snprintf(text, sizeof text, "%ld:%02ld%s", hour % 12 == 0 ? 12 : hour % 12, minute % 60,
                  hour < 12 ? "am" : "pm");
    return text;
  }

 private:
  long minutes_ = 0;
};

class Generator {
 public:
  Generator(uint64_t callers, uint64_t start) : random_(start) {
    // Zipf-like popularity: weight 1/k for the k-th caller.
    cumulative_.reserve(callers);
    double sum = 0;
    for (uint64_t k = 1; k <= callers; ++k) {
      sum += 1.0 / static_cast<double>(k);
      cumulative_.push_back(sum);
    }
    // The popularity order is a shuffle of the name order, so that the
    // busiest callers are not simply the first names of the list.
    order_.resize(callers);
    for (uint64_t i = 0; i < callers; ++i) order_[i] = i;
    for (uint64_t i = callers; i > 1; --i) std::swap(order_[i - 1], order_[random_.Next() % i]);
  }

  // Writes visits until LINES lines are out; the last visit may be cut.
  void Write(std::FILE* out, uint64_t lines) {
    while (lines > 0) {
      clock_.Advance(random_);
      Emit(out, CallerName(order_[PickCaller()]) + " " + clock_.Date() + " " + clock_.Time(),
           lines);
      uint32_t actions = 1 + random_.Below(8);
      for (uint32_t a = 0; a < actions && lines > 0; ++a) Emit(out, Action(), lines);
    }
  }

 private:
  uint64_t PickCaller() {
    double u = random_.Unit() * cumulative_.back();
    return static_cast<uint64_t>(std::lower_bound(cumulative_.begin(), cumulative_.end(), u) -
                                 cumulative_.begin());
  }

  std::string Action() {
    std::string date = clock_.Date();
    uint32_t kind = random_.Below(100);
    if (kind < 45) {
      return "read " + std::to_string(1 + random_.Below(60)) + " messages in " +
             kAreas[random_.Below(8)] + " " + date;
    }
    if (kind < 70)
      return std::string("posting a message in ") + kAreas[random_.Below(8)] + " " + date;
    if (kind < 92) return "reply to message #" + std::to_string(random_.Below(9000)) + " " + date;
    return std::string("add a file ") + kFiles[random_.Below(6)] + " " + date;
  }

  static void Emit(std::FILE* out, const std::string& line, uint64_t& lines) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fwrite("\r\n", 1, 2, out);
    --lines;
  }

  Random random_;
  LogClock clock_;
  std::vector<double> cumulative_;
  std::vector<uint64_t> order_;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: motley_log_generator --new-lines N --callers C [--harvested H] [--unmarked]"
               " [--random-start S] [--out FILE]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t new_lines = 0, callers = 0, harvested = 0, start = 1997;
  bool unmarked = false;
  const char* out_name = nullptr;
  for (int i = 1; i < argc; ++i) {
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--new-lines")) {
      new_lines = std::strtoull(value(), nullptr, 10);
    } else if (!std::strcmp(argv[i], "--callers")) {
      callers = std::strtoull(value(), nullptr, 10);
    } else if (!std::strcmp(argv[i], "--harvested")) {
      harvested = std::strtoull(value(), nullptr, 10);
    } else if (!std::strcmp(argv[i], "--random-start")) {
      start = std::strtoull(value(), nullptr, 10);
    } else if (!std::strcmp(argv[i], "--out")) {
      out_name = value();
    } else if (!std::strcmp(argv[i], "--unmarked")) {
      unmarked = true;
    } else {
      Usage();
    }
  }
  if (callers == 0) Usage();
  std::FILE* out = out_name ? std::fopen(out_name, "wb") : stdout;
  if (!out) {
    std::perror(out_name);
    return 1;
  }
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  Generator generator(callers, start);
  generator.Write(out, harvested);
  if (!unmarked) std::fwrite("\xAF\r\n", 1, 3, out);
  generator.Write(out, new_lines);
  if (std::fclose(out) != 0) {
    std::perror("writing the log");
    return 1;
  }
  return 0;
}
