// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// The dialogue's texts as the tests expect them, each written here once.
#pragma once

#include <string>
#include <vector>

namespace test {

inline const std::string kPromptText = "please write down the ";
inline const std::string kAnswerHeading = "the answer is";
inline const std::string kCreditLine = "Vendrix chu pin";
inline const std::string kLineEnd = "\r\n";

// The prompt line for a cell, and its retry, without the line end.
inline std::string prompt(int cell) { return kPromptText + std::to_string(cell); }
inline std::string retry_prompt(int cell) { return prompt(cell) + " again"; }

// The prompts for cells 1 to last.
inline std::vector<std::string> prompts(int last) {
  std::vector<std::string> texts;
  for (int cell = 1; cell <= last; ++cell) texts.push_back(prompt(cell));
  return texts;
}

// The dialogue's lines, each with its line end.
inline std::string lines(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += text + kLineEnd;
  return joined;
}

// The answer heading, the answer line with the buttons given, and the credit line.
inline std::string answer(const std::string& buttons) { return lines({kAnswerHeading, buttons, kCreditLine}); }

}  // namespace test
