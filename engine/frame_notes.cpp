/*
 * Gathers notes into one string that Take hands over and leaves empty; switching off drops
 * whatever was not yet taken.
 */
#include "engine/frame_notes.h"

namespace engine::FrameNotes {

namespace {
bool g_enabled = false;
std::string& Notes() {
  static std::string notes;
  return notes;
}
}  // namespace

void SetEnabled(bool on) {
  g_enabled = on;
  if (!on) Notes().clear();
}

bool Enabled() { return g_enabled; }

void Add(std::string_view kind, std::string_view what) {
  if (!g_enabled) return;
  std::string& n = Notes();
  if (!n.empty()) n += ' ';
  n += kind;
  n += ':';
  // Newlines and tabs are replaced too, so whitespace in `what` cannot pass for a separator.
  for (char c : what) n += (c == ' ' || c == '\n' || c == '\t') ? '_' : c;
}

std::string Take() {
  std::string out;
  out.swap(Notes());
  return out;
}

}  // namespace engine::FrameNotes
