/*
 * Builds log lines in one format and keeps a process-wide list of damage notes. With CloseLog set,
 * Log and DebugTrace return before any formatting, while damage is still noted.
 */
#include "framework/game_debug.h"

#include <algorithm>
#include <charconv>

#include "engine/clock.h"
#include "engine/log.h"

namespace lk {

std::string FloatToText(float value) {
  char buf[32];
  // No terminator is written, so res.ptr marks the end of the text.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::string GameDebug::Format(std::string_view tag, std::string_view message) {
  std::string line;
  // The fixed pieces take 23 characters, leaving 9 for the time before the string must grow.
  line.reserve(32 + tag.size() + message.size());
  line += "<KestrovaApp><";
  line += tag;
  line += ">---[";
  line += FloatToText(static_cast<float>(engine::Clock::Get().Time()));
  line += "]---";
  line += message;
  return line;
}

void GameDebug::Log(std::string_view tag, std::string_view message) {
  if (CloseLog) return;
  engine::Log::Info(Format(tag, message));
}

void GameDebug::DebugTrace(std::string_view tag, std::string_view message) {
  if (CloseLog) return;
  engine::Log::Info(Format(tag, message));
}

void GameDebug::LogError(std::string_view tag, std::string_view message) {
  // Errors are what a player's log is read for: they are written even with the log closed.
  engine::Log::Error(Format(tag, message));
}

std::string PathHelper::GetValidatePath(std::string_view path) { return std::string(path); }

namespace {
std::vector<std::string>& DamageList() {
  static std::vector<std::string> list;
  return list;
}
}  // namespace

void GameDebug::NoteDamage(std::string what) {
  auto& list = DamageList();
  // A repeated note is dropped, and first-seen order is kept.
  if (std::find(list.begin(), list.end(), what) == list.end()) list.push_back(std::move(what));
}

// The reference is to the live list, so later notes and ClearDamage show through it.
const std::vector<std::string>& GameDebug::Damage() { return DamageList(); }

void GameDebug::ClearDamage() { DamageList().clear(); }

}  // namespace lk
