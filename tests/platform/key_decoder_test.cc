/*
 * Runs raw terminal bytes, each with the time since the byte before, through KeyDecoder and
 * compares the keys that come out. Decode joins what Feed returns for each byte with what the
 * closing Idle returns, so a table row states its whole outcome as one string. The second test
 * calls Feed directly to see when Waiting reports bytes held back.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_source.h"

namespace tolvane {
namespace {

struct Arrival {
  unsigned char byte;
  long long elapsed_ms;  // since the byte before
};

// Feeds the bytes, then lets IDLE_MS pass without input.
std::string Decode(const std::vector<Arrival>& arrivals, long long idle_ms) {
  KeyDecoder decoder;
  std::string keys;
  for (const Arrival& a : arrivals) keys += decoder.Feed(a.byte, a.elapsed_ms);
  // A lone ESC yields nothing from Feed, since more of a sequence may follow. It comes out here,
  // and only if idle_ms has reached the gap.
  keys += decoder.Idle(idle_ms);
  return keys;
}

// Bytes that arrive together, as one burst.
std::vector<Arrival> Burst(const std::string& bytes, long long first_elapsed = 500) {
  std::vector<Arrival> arrivals;
  for (char ch : bytes) {
    // Plain char may be signed, so bytes such as C3 need the cast. Only the first byte gets
    // first_elapsed: ESC [ A becomes 500, 0, 0.
    arrivals.push_back({static_cast<unsigned char>(ch), arrivals.empty() ? first_elapsed : 0});
  }
  return arrivals;
}

TEST(KeyDecoderTest, Cases) {
  struct Case {
    const char* what;
    std::vector<Arrival> arrivals;
    long long idle_ms;
    std::string keys;
  };
  const long long gap = KeyDecoder::kSequenceGapMs;
  const std::string x(1, kExtendedKey);
  // Expected keys are code page bytes: é arrives as C3 A9 and leaves as the single byte 82. One
  // literal is split because the hex escape would take the following "a" as another digit.
  const Case cases[] = {
      {"plain keys", Burst("ab1 "), 0, "ab1 "},
      {"CR is Enter", Burst("\r"), 0, "\r"},
      {"LF is Enter", Burst("\n"), 0, "\r"},
      {"backspace and DEL pass", Burst("\b\x7F"), 0, "\b\x7F"},
      {"Ctrl-C passes as byte 3", Burst("\x03"), 0, "\x03"},
      {"cursor up is one key", Burst("\x1b[A"), 0, x},
      {"keys around an arrow", Burst("a\x1b[Db"), 0, "a" + x + "b"},
      {"Delete is one key", Burst("\x1b[3~"), 0, x},
      {"function key F5 is one key", Burst("\x1b[15~x"), 0, x + "x"},
      {"modified arrow is one key", Burst("\x1b[1;5C"), 0, x},
      {"two arrows in one burst", Burst("\x1b[B\x1b[B"), 0, x + x},
      {"application-mode arrow is one key", Burst("\x1bOAz"), 0, x + "z"},
      {"F1 as SS3 is one key", Burst("\x1bOP"), 0, x},
      {"lone ESC waits for the gap", Burst("\x1b"), gap - 1, ""},
      {"lone ESC after the gap", Burst("\x1b"), gap, "\x1b"},
      {"ESC then a late [ is two keys", {{0x1B, 500}, {'[', gap}}, 0, "\x1b["},
      {"ESC then a late [ and A", {{0x1B, 500}, {'[', gap + 50}, {'A', 0}}, 0, "\x1b[A"},
      {"sequence cut by the gap is a key",
       {{0x1B, 500}, {'[', 0}, {'1', 0}, {'x', gap}},
       0,
       x + "x"},
      {"ESC ESC", Burst("\x1b\x1b"), gap, "\x1b\x1b"},
      {"Alt and a key", Burst("\x1bx"), 0, "\x1bx"},
      {"control byte breaks a sequence", Burst("\x1b[1\r"), 0, "\r"},
      {"UTF-8 é", Burst("\xC3\xA9"), 0, "\x82"},
      {"UTF-8 ═ slowly", {{0xE2, 500}, {0x95, 30}, {0x90, 30}}, 0, "\xCD"},
      {"UTF-8 not in the code page", Burst("\xE2\x82\xAC"), 0, "?"},
      {"cut UTF-8 at the gap", Burst("\xC3"), gap, "?"},
      {"cut UTF-8 then a key",
       Burst("\xC3"
             "a"),
       0, "?a"},
      {"stray continuation byte", Burst("\xA9"), 0, "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.arrivals, c.idle_ms), c.keys) << c.what;
  }
}

TEST(KeyDecoderTest, WaitingShowsBytesHeldBack) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.Waiting());
  decoder.Feed(0x1B, 1000);
  EXPECT_TRUE(decoder.Waiting());
  decoder.Feed('[', 0);
  EXPECT_TRUE(decoder.Waiting());
  EXPECT_EQ(decoder.Feed('B', 0), std::string(1, kExtendedKey));
  EXPECT_FALSE(decoder.Waiting());
  // A runaway sequence is given up on.
  decoder.Feed(0x1B, 1000);
  decoder.Feed('[', 0);
  // The digits never finish the sequence, and with 0 ms between them the gap cannot end it either,
  // so its length alone must.
  for (int i = 0; i < 40; ++i) decoder.Feed('1', 0);
  EXPECT_FALSE(decoder.Waiting());
}

}  // namespace
}  // namespace tolvane
