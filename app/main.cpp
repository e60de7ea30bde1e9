// The larkespire binary: parses the command line, opens the platform (a window, or headless) and
// runs the game loop.
#include <CLI/CLI.hpp>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "app/boot.h"
#include "engine/clock.h"
#include "engine/durable_file.h"
#include "engine/launch.h"
#include "engine/local_notifications.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/play_games.h"
#include "engine/random.h"
#include "engine/url_opener.h"
#include "engine/web_limits.h"
#include "framework/run_language.h"
#include "services/purchase_manager.h"

namespace {

using StepWatch = std::function<void(const std::string& path, const char* step)>;

// Kills the process, as a user or the system would, at one step of one write: what the disk then
// holds is what the next start must cope with.
bool KillAtWrite(const std::string& point, StepWatch& watch) {
  // Splits NAME:STEP[:N] at its first two colons. In "save.dat:renamed:3" they stand at 8 and 16,
  // so the step is the 16 - 8 - 1 = 7 characters from position 9, "renamed", and N is 3. A missing
  // or empty name is refused.
  const size_t a = point.find(':');
  if (a == std::string::npos || a == 0) return false;
  const size_t b = point.find(':', a + 1);
  std::string name = point.substr(0, a),
              step = point.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  // Without a second colon N stays 1, the first matching write. A second colon with no number
  // after it is refused.
  int nth = 1;
  if (b != std::string::npos && std::sscanf(point.c_str() + b + 1, "%d", &nth) != 1) return false;
  // Unknown step names are refused here, because the watch would otherwise never match and the run
  // would go on as if no kill had been asked for.
  if (nth < 1 || (step != "temp-written" && step != "backup-made" && step != "renamed")) return false;
  // The watch is stored and copied as a std::function, and an atomic cannot be copied. The shared
  // pointer makes all copies count with one counter, and the atomic keeps the count right if
  // writes are reported from different threads.
  auto seen = std::make_shared<std::atomic<int>>(0);
  watch = [name, step, nth, seen](const std::string& path, const char* at) {
    // The order matters: the counter goes up only when both step and file name match, so N counts
    // writes of this file reaching this step and no others. Only the last part of the path is
    // compared, so the folder plays no part.
    if (at != step || std::filesystem::path(path).filename() != name || ++*seen != nth) return;
    // SIGKILL ends the process with no exit handlers, so the message has to be out before the
    // signal is sent.
    std::fprintf(stderr, "larkespire: killed at %s of write %d of %s\n", at, nth, name.c_str());
    std::fflush(stderr);
    ::kill(::getpid(), SIGKILL);
  };
  return true;
}

// A slow disk: every data file written waits this long before it replaces the old one, so what
// the game does meanwhile happens before its write is on the disk (saves are written beside the
// frame, which goes on).
StepWatch SlowDisk(double seconds) {
  const auto wait = std::chrono::duration<double>(seconds);
  // Waits only at "temp-written", when the new data is in the temporary file and the old file has
  // not been replaced. Sleeping at the other steps too would add the delay several times per
  // write.
  return [wait](const std::string&, const char* at) {
    if (std::string_view(at) == "temp-written") std::this_thread::sleep_for(wait);
  };
}

// A server option names an http or https address with a host: anything else would either be
// guessed at by the transfer library or quietly never answer.
std::string ServerAddress(const std::string& url) {
  // CLI11 takes an empty string from a check as acceptance and any other text as the error to
  // show.
  return engine::web::IsServerAddress(url) ? std::string()
                                           : "not an http or https address: " + (url.empty() ? "(empty)" : url);
}

}  // namespace

// Works in three stages: read all options, apply those that set global engine state, then create
// the platform and run. A value refused after parsing returns 2, a missing platform returns 1, and
// otherwise the result of Launch is the exit code.
int main(int argc, char** argv) {
  CLI::App cli{"Larkespire, a merge-puzzle game"};
  // CLI11 keeps references to the variables bound below and fills them during the parse, so each
  // must stay alive until then and holds its default if the option is not given.
  engine::PlatformConfig config;
  engine::LaunchOptions options;
  app::GameOptions game;
  std::string dataDir, contentDir;
  cli.add_flag("--headless", config.headless, "run without a window or sound");
  cli.add_option("--frames", options.frames, "stop after N frames (0: run until closed)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--screenshot", options.screenshot, "write the last frame to FILE.png");
  cli.add_option("--data-dir", dataDir, "folder for the save file, preferences and caches");
  cli.add_option("--content", contentDir, "folder of the built game content");
  cli.add_option("--fixed-dt", options.fixedDt, "every frame lasts SECONDS of game time")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--font", config.fontPath, "TrueType font for all text");
  cli.add_option("--gestures", options.gestures,
                 "file of scripted input, one step a line, times in seconds, points in design pixels (y up): tap T X Y "
                 "[HOLD], drag T X0 Y0 X1 Y1 DURATION [STEPS], down T X Y, move T X Y, up T X Y, back T (the back "
                 "key), tab T (the Tab key), text T CHARACTERS (typed into the focused input field); # starts a "
                 "comment");
  cli.add_option("--frame-times", options.frameTimes,
                 "write each frame's work in milliseconds and its image decodes to FILE");
  cli.add_option("--sample-frames", options.sampleEvery,
                 "developer option for tests: write every Nth frame to the --sample-dir folder as frame_NNNNNN.png, "
                 "and the texts it shows to frame_NNNNNN.txt")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--sample-dir", options.sampleDir, "folder of the frame samples");
  std::string openedFrom;
  cli.add_option("--opened-from", openedFrom, "open tag of the local notification the game was opened from");
  std::string language;
  cli.add_option("--language", language,
                 "the language of this run (fr, en, ... or French, English, ...) over the device's and the saved "
                 "choice; the save keeps the player's own")
      ->check([](const std::string& name) {
        // Accepts whatever LanguageFromName can resolve, so the conversion after the parse uses
        // the same rule as this check.
        return lk::LanguageFromName(name) ? std::string() : "not a language: " + name + " (fr, en, de, ...)";
      });
  cli.add_flag("--enter-board", game.enterBoard, "enter the main board once the map has loaded");
  cli.add_flag("--skip-intro", game.skipIntro, "start without the first launch's intro video");
  cli.add_flag("--skip-tutorial", game.skipTutorial, "start with no tutorial (developer option for scripted runs)");
  cli.add_option("--cloud-url", game.cloudUrl, "base URL of a compatible cloud server (replaces the site's)")
      ->check(ServerAddress);
  cli.add_option("--cloud-app-id", game.cloudAppId, "application id on the cloud server");
  std::string socialId, socialName;
  cli.add_option("--social-id", socialId, "the Play Games player this desktop signs in as (none: the sign-in fails)");
  cli.add_option("--social-name", socialName, "that player's display name");
  std::string contentServer;
  cli.add_option("--content-server", contentServer,
                 "base URL of the one content server for bundles, content upgrades and network checks (replaces the "
                 "project's servers and ping sites)")
      ->check(ServerAddress);
  std::string startTime;
  cli.add_option("--start-time", startTime,
                 "developer option for scripted runs: the calendar starts at this UTC time (YYYY-MM-DDTHH:MM:SS, local "
                 "time = UTC) and moves with the frames");
  uint32_t randomSeed = 0;
  // The option itself is kept because the value cannot tell a given seed of 0 from no seed at all.
  auto* seedOption =
      cli.add_option("--random-seed", randomSeed,
                     "developer option for scripted runs: the game's random draws start from this seed, so a "
                     "run repeats them");
  std::string killAtWrite;
  cli.add_option("--kill-at-write", killAtWrite,
                 "developer option for kill tests: NAME:STEP[:N] kills the process when the N-th write (1 unless "
                 "given) of the data file NAME reaches STEP (temp-written, backup-made or renamed)");
  double slowDisk = 0;
  cli.add_option("--slow-disk", slowDisk,
                 "developer option for kill tests: every data file written waits SECONDS before it replaces the old "
                 "one, as on a slow disk")
      ->check(CLI::Range(0.0, 60.0));
  // Starts from the engine's present limits, since the whole structure is written back later and
  // fields no option touches must keep their values.
  engine::web::TransferLimits limits = engine::web::GetTransferLimits();
  auto* stallOption =
      cli.add_option("--stall-timeout", limits.stallSeconds,
                     "developer option for tests: a transfer that moves no byte for SECONDS, or reaches no server in "
                     "as long, ends as a refused one (the game's limits are 20 s without data and 10 s to connect)")
          ->check(CLI::Range(0.05, 600.0));
  std::string storeAnswer = "pay";
  cli.add_option("--store-answer", storeAnswer,
                 "developer option for scripted runs: the local store answers every purchase with pay, cancel (the "
                 "player cancels at the store) or decline (the payment is declined)")
      ->check(CLI::IsMember({"pay", "cancel", "decline"}));
  // Returns from main on a parse error, a failed check or a help request, so nothing below runs
  // with half-read options.
  CLI11_PARSE(cli, argc, argv);
  if (stallOption->count() > 0) {
    // One option sets both limits: with --stall-timeout 0.5 a connection attempt and a silent
    // transfer each end after half a second.
    limits.connectSeconds = limits.stallSeconds;
    engine::web::SetTransferLimits(limits);
  }
  // The membership check has already limited the text to three words, so the last branch is
  // reached only for "pay". "decline" maps to the answer named Fail.
  lk::LocalStore::startAnswer = storeAnswer == "cancel"    ? lk::LocalStore::Answer::Cancel
                                : storeAnswer == "decline" ? lk::LocalStore::Answer::Fail
                                                           : lk::LocalStore::Answer::Pay;
  if (!language.empty()) lk::SetRunLanguage(lk::LanguageFromName(language));
  // An empty function means the option was not given; the tests below rely on that.
  StepWatch kill, slow;
  if (!killAtWrite.empty() && !KillAtWrite(killAtWrite, kill)) {
    std::fprintf(stderr, "larkespire: --kill-at-write wants NAME:STEP[:N]\n");
    return 2;
  }
  if (slowDisk > 0) slow = SlowDisk(slowDisk);
  // Both options share one watch, which is set only if at least one of them is in use. The
  // functions are captured by value, so the watch does not depend on these locals.
  if (kill || slow)
    engine::DurableFile::SetStepWatch([kill, slow](const std::string& path, const char* step) {
      // The wait comes before the kill. With --slow-disk 2 and --kill-at-write
      // save.dat:temp-written, the first write of that file sits for two seconds with its old
      // version still in place, and then the process dies.
      if (slow) slow(path, step);
      if (kill) kill(path, step);
    });
  if (!startTime.empty()) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    // All six fields must be read, so a date without a time is refused. The result 6 also
    // guarantees that no variable still holds its initial 0 by accident.
    if (std::sscanf(startTime.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &se) != 6 || y < 1 || mo < 1 ||
        mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 59) {
      std::fprintf(stderr, "larkespire: --start-time wants YYYY-MM-DDTHH:MM:SS\n");
      return 2;
    }
    // Marked as UTC because the option's time is a UTC time; the calendar then moves with the
    // frames.
    engine::Clock::Get().StartCalendarAt(engine::DateTime(y, mo, d, h, mi, se, 0, engine::DateTimeKind::Utc));
  }

  // Tests whether the option was given, so --random-seed 0 is a valid repeatable run, and without
  // the option the generator is left alone.
  if (seedOption->count() > 0) engine::Random::InitState(randomSeed);
  if (!contentServer.empty()) app::UseContentServer(contentServer);
  engine::PlayGames::SetStandInIdentity(socialId, socialName);
  // The data and content folders are changed only when named, and before the platform and the game
  // are created, so code that asks for a path during start-up gets the chosen folder.
  if (!dataDir.empty()) engine::Paths::SetDataDir(dataDir);
  if (!contentDir.empty()) engine::Paths::SetContentDir(contentDir);
  engine::LocalNotifications::Get().SetOpenedFromTag(openedFrom);

  // A headless run opens no browser or mail program: it writes each link it would open to the log.
  if (config.headless)
    engine::Url::SetRecorder([](const std::string& link) { engine::Log::Info("Url: headless, not opened: " + link); });

  // Nothing has been drawn or booted at this point, so a failure can simply return.
  auto platform = engine::Platform::Create(config);
  if (!platform) {
    std::fprintf(stderr, "larkespire: no platform could be created\n");
    return 1;
  }
  // The run ends before the process does: everything it made goes while the engine is still whole.
  app::Game run(std::move(game));
  // Locals are destroyed in reverse order, so `run` goes before `platform`; declaring them the
  // other way round would tear the platform down under a living game. The lambda may hold `run` by
  // reference because it outlives the Launch call.
  return engine::Launch(*platform, options, [&run] { run.Boot(); });
}
