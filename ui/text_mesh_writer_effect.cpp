/*
 * Types a text out step by step while its markup tags stay whole. StartEffect splits the text into
 * characters and tags, each tag stored under the index of the character it precedes. Update turns
 * elapsed time into steps, BuildStep extends the shown text and reports when the end is reached,
 * and Finish restores the full text and runs onFinished. Positions and lengths carry over between
 * steps, so RestartSteps must reset them together.
 */
#include "ui/text_mesh_writer_effect.h"

#include <exception>

#include "engine/clock.h"
#include "engine/log.h"
#include "framework/game_debug.h"

namespace lk {

namespace {
// Byte length of a UTF-8 character from its first byte: 0xE4 gives 3. A stray continuation byte
// counts as 1, so the scan always advances.
uint32_t CodePointLength(unsigned char lead) {
  return lead < 0x80 ? 1u : lead >= 0xF0 ? 4u : lead >= 0xE0 ? 3u : lead >= 0xC0 ? 2u : 1u;
}
}  // namespace

std::unique_ptr<engine::Component> TextMeshWriterEffect::Clone() const {
  auto c = std::make_unique<TextMeshWriterEffect>();
  c->charsPerSecond = charsPerSecond;
  c->delay = delay;
  c->enabled = enabled;
  return c;
}

void TextMeshWriterEffect::StartEffect() {
  timer = 0;
  isActive = true;
  myText = engine::Ref<engine::Text>(gameObject()->GetComponent<engine::Text>());
  engine::Text* text = myText.get();
  if (!text) {
    isActive = false;
    engine::Log::Error("TextMeshWriterEffect.StartEffect: no text on \"" + gameObject()->name() + "\"");
    return;
  }
  fullText = text->text();
  words.clear();
  section1.clear();
  section2.clear();
  words.reserve(fullText.size());
  section1.reserve(fullText.size());
  section2.reserve(fullText.size());
  curText.clear();
  curText.reserve(fullText.size());
  const std::string_view full(fullText);
  bool opening = true;
  bool unmatched = false;
  for (size_t i = 0; i < full.size();) {
    if (full[i] == '<') {
      const size_t close = full.find('>', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view tag = full.substr(i, close - i + 1);
        const size_t index = words.size();
        if (section1.size() <= index) section1.resize(index + 1);
        if (section2.size() <= index) section2.resize(index + 1);
        if (!section1[index].empty()) {
          // Two tags before the same character: both are left out of the typing.
          section1[index] = {};
        } else if (opening) {
          // Tags are told apart by alternation, not by a slash. "<b>Hi</b>!" gives the characters
          // H, i and !, with "<b>" in section1[0] and "</b>" in section2[2].
          section1[index] = tag;
        } else {
          section2[index] = tag;
        }
        // Flips for dropped tags too. In "<b><i>x</i></b>" both pairs cancel out, x is typed
        // plain, and Finish brings the tags back.
        opening = !opening;
        i = close + 1;
        continue;
      }
      unmatched = true;
    }
    // Capped at the bytes left, so a character cut off at the end of the text cannot push the
    // index past it.
    const uint32_t n =
        std::min<uint32_t>(CodePointLength(static_cast<unsigned char>(full[i])), uint32_t(full.size() - i));
    words.push_back(full.substr(i, n));
    i += n;
  }
  // One slot more than there are characters, for a tag that follows the last one.
  section1.resize(words.size() + 1);
  section2.resize(words.size() + 1);
  if (unmatched)
    engine::Log::Warning("TextMeshWriterEffect.StartEffect: a \"<\" without \">\" is typed as text: " + fullText);
  text->SetText("");
  // Update advances currentPos before it builds, so the first step types characters 0 and 1.
  currentPos = 0;
  RestartSteps();
}

void TextMeshWriterEffect::RestartSteps() {
  curText.clear();
  typedLength_ = 0;
  nextIndex_ = 0;
  lastIndex_ = 0;
  pending_ = {};
  pendingAt_ = 0;
  shownLength_ = 0;
}

bool TextMeshWriterEffect::BuildStep() {
  const size_t limit = fullText.size();
  const size_t plainCount = words.size();
  if (nextIndex_ > size_t(currentPos) + 1) RestartSteps();  // gone back: start over
  // The typed part as the last step left it, without the closing tag shown after it.
  curText.resize(typedLength_);
  // Length of the prefix already on screen. For "<b>Hi</b>!" the first step types "<b>Hi" (5
  // bytes) and shows 9 with the closing tag; the second keeps 5 and rewrites the rest.
  const size_t keep = std::min(typedLength_, shownLength_);
  auto append = [&](std::string_view part) {
    if (curText.size() >= limit) return;
    curText.append(part.substr(0, limit - curText.size()));
  };
  for (size_t i = nextIndex_; i <= size_t(currentPos) && i < plainCount && curText.size() < limit; ++i) {
    if (!pending_.empty() && pendingAt_ == i) {
      append(pending_);
      pending_ = {};
    }
    if (!section1[i].empty()) {
      // Finds the closing tag ahead of time, so it can be shown before typing reaches it.
      for (size_t k = i + 1; k < section2.size(); ++k)
        if (!section2[k].empty()) {
          pending_ = section2[k];
          pendingAt_ = k;
          break;
        }
    }
    if (!section1[i].empty()) append(section1[i]);
    append(words[i]);
    lastIndex_ = i;
    nextIndex_ = i + 1;
  }
  typedLength_ = curText.size();
  // Added after typedLength_ is taken, so the next step cuts this early closing tag off again.
  if (!pending_.empty() && pendingAt_ > lastIndex_) append(pending_);
  curLength = static_cast<int32_t>(curText.size());
  if (engine::Text* text = myText.get()) {
    // Only what changed since the last step is written, unless the text was changed meanwhile.
    if (text->text().size() == shownLength_ && keep <= curText.size())
      text->ReplaceTail(keep, std::string_view(curText).substr(keep));
    else
      text->SetText(curText);
  }
  shownLength_ = curText.size();
  // Every character shown: a text the typing could not follow exactly ends whole as well.
  return curText.size() >= limit || size_t(currentPos) + 1 >= plainCount;
}

void TextMeshWriterEffect::Update() {
  if (!isActive) return;
  engine::Text* text = myText.get();
  // While the text is not fully opaque neither typing nor the delay advances.
  if (!text || text->color.a != 1.0f) return;
  timer += engine::Clock::Get().DeltaTime();
  while (isActive && timer - delay >= charsPerSecond) {
    // Going back to `delay` instead of 0 applies the delay once. charsPerSecond acts as seconds
    // per step: with 0.1 and a delay of 0.5, steps fall due at 0.6 and then every 0.1. Surplus
    // time is dropped, so a positive interval gives at most one step per frame, while 0 types
    // everything in one call.
    timer = delay;
    ++currentPos;
    bool done = false;
    try {
      done = BuildStep();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("TextMeshWriterEffect.Update: typing failed (") + e.what() + "): " + fullText);
      // A failed step ends the effect with the whole text shown instead of failing again each
      // frame.
      done = true;
    }
    if (done) Finish();
  }
}

void TextMeshWriterEffect::Finish() {
  currentPos = 0;
  RestartSteps();
  timer = 0;
  isActive = false;
  if (engine::Text* text = myText.get()) text->SetText(fullText);
  // Called last, once the state is cleared and the full text is back, so the callback can start
  // the effect again.
  SafeCall::Call(onFinished);
}

// Stops without running onFinished and leaves the text blank, where Finish would show it whole.
// The text is looked up here in case the effect has never started.
void TextMeshWriterEffect::Reset() {
  words.clear();
  section1.clear();
  section2.clear();
  currentPos = 0;
  RestartSteps();
  timer = 0;
  isActive = false;
  if (!myText) myText = engine::Ref<engine::Text>(gameObject()->GetComponent<engine::Text>());
  if (engine::Text* text = myText.get()) text->SetText("");
}

}  // namespace lk
