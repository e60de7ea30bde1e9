// Types a rich text out one plain character per step. Tags are carried along: an opening tag is
// written with the character it stands before, and its closing tag is appended at once, so every
// step shows well-formed rich text ("ab", "ab<b>c</b>", "ab<b>cd</b>", "ab<b>cd</b>e").
//
// Supported: tags in open/close pairs, each pair around at least one character and not nested.
// Nested tags, two tags in a row and empty pairs are dropped while typing (the characters still
// appear one by one); when the last character is reached the whole text with all its tags shows
// and the effect finishes. A "<" with no ">" after it is a plain character (with a log line).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/ui_text.h"

namespace lk {

class TextMeshWriterEffect : public engine::Behaviour {
 public:
  float charsPerSecond = 0.2f;  // seconds between two steps, despite the name
  float delay = 0;
  bool isActive = false;
  float timer = 0;
  engine::Ref<engine::Text> myText;
  int32_t currentPos = 0;
  std::string fullText;
  std::vector<std::string_view> words;               // the plain characters (views into fullText)
  std::vector<std::string_view> section1, section2;  // per plain index: opening / closing tag before it
  int32_t curLength = 0;
  std::string curText;
  std::function<void()> onFinished;

  const char* TypeName() const override { return "TextMeshWriterEffect"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void Update() override;

  void StartEffect();
  void Finish();
  void Reset();

 private:
  // Builds and shows the text of the current step; true when typing is complete. Each step
  // carries on from the one before (the typed part only grows), so a whole typing costs about
  // the text's length.
  bool BuildStep();
  // Forgets the steps built so far: the next step builds from the start.
  void RestartSteps();
  size_t typedLength_ = 0;    // bytes of curText before the pending closing tag
  size_t nextIndex_ = 0;      // the next plain character to type
  size_t lastIndex_ = 0;      // the last plain character typed
  std::string_view pending_;  // the closing tag of the pair being typed, shown after the text
  size_t pendingAt_ = 0;      // the plain index that closing tag stands before
  size_t shownLength_ = 0;    // the length of the text last shown
};

}  // namespace lk
