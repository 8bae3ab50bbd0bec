/*
 * Splits a command line into tokens with the quotes removed, then reads the first token as the
 * command and the rest as switches, the archive, a destination or include patterns.
 * SplitCommandLine marks a token as a switch only when it did not open with a quote, is longer
 * than one character and starts with '-', so a quoted "-x!" path stays a plain token.
 * ParseCommandLine stops at the first unknown command or switch, and the two extract modes also
 * require a destination.
 */
#include "standins/sevenzip/command_line.h"

namespace sevenzip {

std::vector<std::pair<std::string, bool>> SplitCommandLine(const std::string& text) {
  std::vector<std::pair<std::string, bool>> tokens;  // (text, is a switch)
  std::string cur;
  bool inToken = false, quoted = false, startsQuoted = false;
  for (char c : text) {
    if (c == '"') {
      if (!inToken) startsQuoted = true;
      inToken = true;
      // A quote inside a token only toggles grouping and does not split it, so -p"a b" becomes the
      // single token -pa b, and a bare "" still yields an empty token.
      quoted = !quoted;
    } else if ((c == ' ' || c == '\t' || c == '\r' || c == '\n') && !quoted) {
      if (inToken) tokens.emplace_back(cur, !startsQuoted && cur.size() > 1 && cur[0] == '-');
      cur.clear();
      inToken = startsQuoted = false;
    } else {
      cur += c;
      inToken = true;
    }
  }
  if (inToken) tokens.emplace_back(cur, !startsQuoted && cur.size() > 1 && cur[0] == '-');
  return tokens;
}

std::optional<ParsedCommand> ParseCommandLine(const std::string& text, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  const auto tokens = SplitCommandLine(text);
  if (tokens.empty()) return fail("empty command line");
  ParsedCommand cmd;
  const std::string& verb = tokens[0].first;
  if (verb == "x" || verb == "X") {
    cmd.options.mode = ExtractOptions::Mode::kExtract;
  } else if (verb == "e" || verb == "E") {
    cmd.options.mode = ExtractOptions::Mode::kExtractFlat;
  } else if (verb == "t" || verb == "T") {
    cmd.options.mode = ExtractOptions::Mode::kTest;
  } else {
    return fail("unknown command: " + verb);
  }
  bool haveDestination = false;
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::string& t = tokens[i].first;
    if (tokens[i].second) {
      // These exact switches are accepted and have no effect; the prefix switches below take the
      // rest of the token as their value.
      if (t == "-hide" || t == "-r-" || t == "-bd") {
        continue;
      } else if (t == "-y") {
        cmd.options.overwrite = true;
      } else if (t.compare(0, 3, "-x!") == 0) {
        cmd.options.exclude.push_back(t.substr(3));
      } else if (t.compare(0, 3, "-i!") == 0) {
        cmd.options.include.push_back(t.substr(3));
      } else if (t.compare(0, 2, "-p") == 0) {
        cmd.options.password = t.substr(2);
      } else if (t.compare(0, 2, "-o") == 0) {
        cmd.options.destination = t.substr(2);
        haveDestination = true;
      } else {
        return fail("unknown switch: " + t);
      }
    } else if (cmd.archive.empty()) {
      cmd.archive = t;
    } else if (!haveDestination && !t.empty() && (t.back() == '\\' || t.back() == '/')) {
      cmd.options.destination = t;
      haveDestination = true;
    } else {
      cmd.options.include.push_back(t);
    }
  }
  if (cmd.archive.empty()) return fail("no archive given");
  // Without a destination the files would land in whatever the current folder happens to be.
  if (!haveDestination && cmd.options.mode != ExtractOptions::Mode::kTest)
    return fail("no destination folder (a token ending in a backslash, or -o)");
  return cmd;
}

}  // namespace sevenzip
