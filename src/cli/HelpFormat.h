#pragma once
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tolvik {

// Help that speaks to people: each option with the name of the value it takes
// ("--timeout SECONDS"), its description wrapped to a terminal's width and its
// default as "(default: 10)", and nothing of the parser's own notation.
void UsePlainHelp(CLI::App& app);

// The closest of `candidates` to `typed` (a misspelt command or option), or empty
// when none is close: one that starts with what was typed, or one a few edits away.
std::string NearestName(const std::string& typed, const std::vector<std::string>& candidates);

}  // namespace tolvik
