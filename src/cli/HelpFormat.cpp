/*
 * Installs a help formatter that prints each option with its value's type name and a wrapped
 * description carrying its default, and lists positional arguments under their own heading. It
 * also finds the nearest name for a misspelt command or option. NearestName prefers a candidate
 * that alone starts with what was typed. Otherwise it takes the first candidate with the fewest
 * edits, within a limit that grows with the typed length.
 */
#include "cli/HelpFormat.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <vector>

namespace tolvik {

namespace {

constexpr size_t kNameColumns = 30;
constexpr size_t kDescriptionColumns = 48;

// Breaks `text` at blanks into lines of at most `width` characters.
std::string Wrap(const std::string& text, size_t width) {
  std::string wrapped;
  size_t lineLength = 0;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // A word is never split, so a word longer than `width` sits alone on an over-long line. At
    // width 10, "abc defgh ij" gives "abc defgh" (9 characters) and then "ij" on a new line, since
    // 9 + 1 + 2 > 10.
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      wrapped += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      wrapped += ' ';
      ++lineLength;
    }
    wrapped += word;
    lineLength += word.size();
  }
  return wrapped;
}

class PlainFormatter final : public CLI::Formatter {
 public:
  PlainFormatter() { column_width(kNameColumns); }

  std::string make_option_opts(const CLI::Option* option) const override {
    // A flag takes no value, so nothing follows its name.
    if (option->get_expected_min() == 0) return {};
    return " " + option->get_type_name();
  }

  std::string make_option_desc(const CLI::Option* option) const override {
    std::string text = option->get_description();
    if (!option->get_default_str().empty()) text += " (default: " + option->get_default_str() + ")";
    return Wrap(text, kDescriptionColumns);
  }

  std::string make_positionals(const CLI::App* app) const override {
    std::vector<const CLI::Option*> positionals =
        app->get_options([](const CLI::Option* option) { return option->get_positional(); });
    if (positionals.empty()) return {};
    std::string text = "\nArguments:\n";
    for (const CLI::Option* option : positionals) {
      std::ostringstream line;
      CLI::detail::format_help(line, option->get_name(), make_option_desc(option),
                               get_column_width());
      text += line.str();
    }
    return text;
  }
};

// Levenshtein distance kept in one row, where `diagonal` carries the previous row's value at j -
// 1. "ab" against "b" gives 1.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

void UsePlainHelp(CLI::App& app) { app.formatter(std::make_shared<PlainFormatter>()); }

std::string NearestName(const std::string& typed, const std::vector<std::string>& candidates) {
  // A beginning that fits one name alone: "--var" for "--variant".
  std::vector<std::string> starting;
  for (const std::string& candidate : candidates) {
    // rfind from position 0 is a prefix test. A single typed character never matches this way.
    if (typed.size() >= 2 && candidate.rfind(typed, 0) == 0) starting.push_back(candidate);
  }
  if (starting.size() == 1) return starting.front();
  std::string nearest;
  // The limit is max(2, typed length / 3) edits. Eight typed characters allow 2, so "--verbos"
  // reaches "--verbose" at 1. The strict comparison keeps the first of equally near candidates.
  size_t best = std::max<size_t>(2, typed.size() / 3) + 1;
  for (const std::string& candidate : candidates) {
    const size_t distance = EditDistance(typed, candidate);
    if (distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

}  // namespace tolvik
