// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#ifndef CERCHI_TESTS_TIMELINE_H
#define CERCHI_TESTS_TIMELINE_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace timeline {

// `text` quoted, its control characters escaped, at most `limit` of its
// characters shown.
inline std::string quoted(const std::string& text, std::size_t limit = 160) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += "\"";
  if (text.size() > limit) {
    out += " … (" + std::to_string(text.size()) + " bytes)";
  }
  return out;
}

// What a test sent to the program, read from it and saw it do, each with
// its time since the test began. A test that fails prints it, so that the
// failure shows what happened in order; a passing one prints nothing.
class Timeline {
 public:
  using Clock = std::chrono::steady_clock;

  void start() {
    events_.clear();
    origin_ = Clock::now();
  }

  // `what` is "sent fd 4", "read fd 7", "ended" and the like; long texts
  // are cut.
  void add(const std::string& what, const std::string& text) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::now() - origin_);
    events_.emplace_back(ms.count(),
                         text.empty() ? what : what + " " + quoted(text));
  }

  void print(std::ostream& out) const {
    out << "timeline (ms since the test began):\n";
    for (const auto& [ms, text] : events_) {
      out << "  " << ms << "\t" << text << "\n";
    }
  }

 private:
  Clock::time_point origin_ = Clock::now();
  std::vector<std::pair<long long, std::string>> events_;
};

inline Timeline& current() {
  static Timeline the_timeline;
  return the_timeline;
}

// Starts the timeline with each test and prints it after a failed one.
class PrintOnFailure : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& /*info*/) override {
    current().start();
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (info.result() != nullptr && info.result()->Failed()) {
      current().print(std::cout);
    }
  }
};

}  // namespace timeline

#endif  // CERCHI_TESTS_TIMELINE_H
