// Crash-safe whole-file writes for the save file and the preference store: the new bytes go to a
// temp file that is synced and renamed over the old one, the previous good file is kept as
// "<path>.bak". A crash at any point leaves the old or the new file, never a torn one.
//
// Writes can also be handed to one writer thread (WriteLater), so the frame never waits for the
// disk. The writer keeps the order in which files were handed over; a newer image of a file that
// arrives while an older one still waits replaces it, so only the newest is written. Reads, removals
// and direct writes of a file first wait for what the writer still holds for it, so this process
// always sees its own writes. Game code never sees the thread: failures come back through
// WriteFailing and FlushWrites and are logged on the calling thread, once per failure streak.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace engine {

namespace DurableFile {
// Writes `bytes` to `path` durably. False (and an error line) when the disk refuses; the last good
// file and its backup are then left as they were and no temp file stays behind.
bool Write(const std::string& path, const std::string& bytes);
// Reads the whole file; nullopt when missing or unreadable.
std::optional<std::string> Read(const std::string& path);
// Loads the first of `path`, `path + ".bak"` that `accept` takes (e.g. parses as JSON).
// Left-over temp files from an interrupted write are ignored. nullopt when neither is usable.
// A `path` that is there but refused is remembered as damaged: before the first write over it, it
// is copied aside once as "<path>.damaged-<ticks>" (the newest few such copies are kept).
std::optional<std::string> ReadFirstGood(const std::string& path,
                                         const std::function<bool(const std::string&)>& accept);
bool Remove(const std::string& path);  // the file and its backup
// Appends `bytes` to `path` (made when missing), for logs that only grow. A write that fails part
// way cuts the file back to `wholeSize` bytes (what it held before), so no half record stays to
// glue itself to the next. `sync` waits until the bytes are on the disk.
bool Append(const std::string& path, const std::string& bytes, size_t wholeSize, bool sync);

// Hands a whole new image of `path` to the writer thread; `before` (optional) runs on that thread
// just before the write. Returns at once.
void WriteLater(std::string path, std::string bytes, std::function<void()> before = {});
// Asks to be told when what was handed over for `path` so far is on the disk: `done(true)` once
// that image (or a newer one that replaced it) is written durably, `done(false)` when the disk
// refused it or the file was removed. `done` runs on the frame, from RunFinished, never on the
// writer; with nothing of `path` waiting it runs at the next RunFinished with the outcome of the
// file's last write. A process killed before the write ends never calls it.
void WhenWritten(const std::string& path, std::function<void(bool ok)> done);
// Runs the `done` calls of WhenWritten whose writes have ended. The host calls it at the start of
// every frame.
void RunFinished();
// Waits until everything handed over has been written or has failed. False when a write failed
// since the last FlushWrites.
bool FlushWrites();
// True when the last finished write of `path` failed (on disk is still the last good file). Logs
// the failures the writer met since the last call, once per streak.
bool WriteFailing(const std::string& path);

// Test hook: called between the steps of Write ("temp-written", "backup-made", "renamed") so a
// test can throw there to simulate a crash. On the writer thread a throw ends that one write as a
// process kill would: nothing more is done for it.
void SetCrashHook(std::function<void(const char* step)> hook);
// Developer hook for scripted runs: told of the same steps with the file written, on whichever
// thread writes (the game's --kill-at-write ends the process at one of them).
void SetStepWatch(std::function<void(const std::string& path, const char* step)> watch);
}  // namespace DurableFile

}  // namespace engine
