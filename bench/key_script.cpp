#include "key_script.h"

#include <fstream>
#include <stdexcept>

namespace mireltha::bench {
namespace {

KeyText NamedKey(const std::string& name) {
  if (name == "ENTER") return CharKey(ascii::kEnter);
  if (name == "ESC") return CharKey(ascii::kEscape);
  if (name == "SPACE") return CharKey(' ');
  if (name.size() == 1) return CharKey(static_cast<unsigned char>(name[0]));
  throw std::runtime_error("unknown key name: " + name);
}

}  // namespace

std::vector<KeyText> ReadKeyScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<KeyText> keys;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t blank = line.find(' ');
    const std::string verb = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (verb == "key") {
      keys.push_back(NamedKey(rest));
    } else if (verb == "reply") {
      for (char c : rest) keys.push_back(CharKey(static_cast<unsigned char>(c)));
      keys.push_back(CharKey(ascii::kEnter));
    } else {
      throw std::runtime_error(path + ":" + std::to_string(number) + ": cannot read \"" + line +
                               "\"");
    }
  }
  return keys;
}

}  // namespace mireltha::bench
