// The scripted-input steps are documented where a maintainer looks for them: the README, the
// engine's notes and the binary's --help each name every step the gesture parser takes, so a step
// used by the tests (or added to the parser) is never known only to the code.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/gesture_steps.h"
#include "engine/input.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string HelpText() {
  const auto binary = std::filesystem::path(LK_BUILD_DIR) / "app" / "larkespire";
  if (!std::filesystem::exists(binary)) return "";
  std::string out;
  if (FILE* p = ::popen((binary.string() + " --help 2>&1").c_str(), "r")) {
    std::array<char, 4096> buf{};
    size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    ::pclose(p);
  }
  // CLI11 wraps long descriptions: one blank between words, whatever it broke.
  std::string flat;
  for (char c : out) {
    const char s = c == '\n' ? ' ' : c;
    if (s == ' ' && !flat.empty() && flat.back() == ' ') continue;
    flat += s;
  }
  return flat;
}

TEST(GestureDocs, EveryStepIsListedInTheReadmeTheEngineNotesAndTheHelp) {
  // Each step of the parser, one line of it that parses.
  for (std::string_view verb : engine::kGestureSteps) {
    const std::string line = std::string(verb) + (verb == "text"                    ? " 1 hello"
                                                  : verb == "drag"                  ? " 1 0 0 10 10 0.5"
                                                  : verb == "back" || verb == "tab" ? " 1"
                                                                                    : " 1 5 5");
    engine::ScriptedInput in;
    std::string error;
    EXPECT_TRUE(engine::ScriptedInput::Parse(line, in, error)) << line << ": " << error;
  }
  const std::string readme = ReadFile(std::filesystem::path(LK_SOURCE_DIR) / "README.md");
  const std::string engineNotes = ReadFile(std::filesystem::path(LK_SOURCE_DIR) / "docs" / "engine.md");
  const std::string help = HelpText();
  ASSERT_FALSE(readme.empty());
  ASSERT_FALSE(engineNotes.empty());
  if (help.empty()) GTEST_SKIP() << "the game binary is not built";
  for (std::string_view verb : engine::kGestureSteps) {
    // As a step is written: the verb, then its time.
    const std::string shown = std::string(verb) + " T";
    EXPECT_NE(readme.find("`" + shown), std::string::npos) << "README.md does not list `" << shown << "`";
    EXPECT_NE(engineNotes.find("`" + shown), std::string::npos) << "docs/engine.md does not list `" << shown << "`";
    EXPECT_NE(help.find(" " + shown + " "), std::string::npos) << "--help does not list " << shown;
  }
}

}  // namespace
