// Texts of any length and any marks, for the properties that no text ends a
// reader: the shapes that once ended one (long runs of digits before two
// decimals or a clock's colon, a doubled sign, digits at underscores), and
// texts drawn from digits and marks at random, from one seed for every run.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace qd::test {

inline std::vector<std::string> any_texts(size_t random_count = 150) {
  std::vector<std::string> texts = {
      "2500000000.00", "9999999999.50 s", "99999999999:30", "at 12345678901234567890:30",
      std::string(400, '9') + ".00", std::string(400, '9') + ":15 pm", "--55 mV", "+-4", "12_400.50",
      "1_2.5_0", "2,500e-3 M", "4.2M", "t [min] = 0, 20", "Week 2", "1:10,000", "[0, 0.5, 1] h^1",
      "1e999", "-1e-999", "0x1F", "\xff\xfe", "9.45 am", "3 March", "2024-05-01", "%", "\xc2\xb1", "1:",
  };
  // Whole characters: digits twice as often as each mark.
  std::vector<std::string> marks;
  for (const char c : std::string("01234567890123456789.,_:;-+eE kMGx%/^()[]")) marks.emplace_back(1, c);
  marks.emplace_back("\xc2\xb1");  // ±
  marks.emplace_back("\xe2\x88\x92");  // the minus sign
  std::mt19937 random(20261217);
  for (size_t n = 0; n < random_count; ++n) {
    const size_t length = 1 + random() % (n % 10 == 0 ? 600 : 24);
    std::string text;
    for (size_t k = 0; k < length; ++k) text += marks[random() % marks.size()];
    texts.push_back(std::move(text));
  }
  return texts;
}

}  // namespace qd::test
