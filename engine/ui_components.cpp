/*
 * Carries out the work behind the UI components: copying them, parsing and laying out text,
 * keeping toggle and input state, and sizing canvases. Clone copies settings while object
 * references still point at the source's objects, so RemapReferences has to follow, and a toggle
 * must be remapped before Awake registers it with its group. Text parses lazily, when its plain
 * text or runs are read. Toggles and their group change each other's state, and input edits share
 * one path that cuts, stores, shows and notifies. Canvas and group queries walk the parents afresh
 * on each call, so nothing here needs invalidating when the hierarchy changes.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/camera.h"
#include "engine/screen.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_input_field.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Graphic, Image

bool Graphic::HitTestLocal(Vector2 local) const {
  // Without a transform there is no rectangle, so nothing is hit. The point must be in the same
  // local space as that rectangle.
  const Transform* t = transform();
  if (!t) return false;
  Rect r = t->GetLocalRect();
  return r.Contains(local);
}

std::unique_ptr<Component> Image::Clone() const {
  auto c = std::make_unique<Image>();
  c->CopyImage(*this);
  return c;
}

void Image::CopyImage(const Image& o) {
  CopyGraphic(o);
  sprite = o.sprite;
  type = o.type;
  preserveAspect = o.preserveAspect;
  fillMethod = o.fillMethod;
  fillOrigin = o.fillOrigin;
  fillClockwise = o.fillClockwise;
  fillCenter = o.fillCenter;
  fillAmount_ = o.fillAmount_;
  material = o.material;
}

// One sprite pixel becomes one unit of size delta, so a 64 by 32 sprite gives {64, 32}. Without a
// sprite the size stays as it was.
void Image::SetNativeSize() {
  if (!sprite || !transform()) return;
  transform()->SetSizeDelta({sprite->rect.width, sprite->rect.height});
}

std::unique_ptr<Component> RawImage::Clone() const {
  auto c = std::make_unique<RawImage>();
  c->CopyGraphic(*this);
  c->texture = texture;
  c->uvRect = uvRect;
  return c;
}

// ---------------------------------------------------------------------------------------------
// Rich text

namespace {

// Gives 0 to 15, or -1 for any other character, which callers must test before combining digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Compares byte by byte without regard to case. The casts matter because std::tolower is undefined
// for negative char values, which UTF-8 bytes can be where char is signed.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool StartsWithI(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && IEquals(s.substr(0, prefix.size()), prefix);
}

struct NamedColor {
  const char* name;
  Color c;
};
// Channels run from 0 to 1. As in CSS, "green" is the half-bright one and "lime" is full green.
constexpr NamedColor kNamed[] = {
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"orange", {1, 0.647f, 0, 1}},
    {"purple", {0.5f, 0, 0.5f, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}},
    {"lime", {0, 1, 0, 1}},
    {"clear", {0, 0, 0, 0}},
};

}  // namespace

// Accepts a colour name or # with hex digits, in optional matching quotes. `out` is written only
// on success, so a failed parse leaves the caller's colour alone. "#FF8000" gives red 1, green
// 128/255 (about 0.5), blue 0 and alpha 1.
bool ParseHtmlColor(std::string_view s, Color& out) {
  if (!s.empty() && (s.front() == '"' || s.front() == '\'') && s.size() >= 2 && s.back() == s.front())
    s = s.substr(1, s.size() - 2);
  if (!s.empty() && s[0] == '#') {
    std::string_view h = s.substr(1);
    // Short forms such as "#FFF" are refused. The even length also keeps h[i + 1] in range below.
    if (h.size() != 6 && h.size() != 8) return false;
    // Six digits fill just the first three channels, so alpha has to start opaque.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < h.size(); i += 2) {
      int hi = HexDigit(h[i]), lo = HexDigit(h[i + 1]);
      if (hi < 0 || lo < 0) return false;
      ch[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  for (auto& n : kNamed)
    if (IEquals(s, n.name)) {
      out = n.c;
      return true;
    }
  return false;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), which gives code points for valid
// UTF-8: "é" is C3 A9 and counts once.
size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Strips the recognised tags into `plain` and describes its colours as byte ranges.
// "a<color=red>b</color>c" gives "abc" and three runs of length 1 at 0, 1 and 2. `text` must not
// view into `plain`, which is cleared before reading starts.
void ParseRichText(std::string_view text, Color base, std::string& plain, std::vector<TextRun>& runs) {
  plain.clear();
  runs.clear();
  // Colour stack; small fixed depth, deeper nesting keeps the innermost colour it can hold.
  constexpr int kMaxDepth = 16;
  Color stack[kMaxDepth];
  int depth = 0;
  auto current = [&]() { return depth ? stack[depth - 1] : base; };
  // Appends a piece in the current colour. A piece that continues the last run in the same colour
  // extends it, so a bold tag in the middle of a word does not split the run.
  auto emit = [&](std::string_view s) {
    if (s.empty()) return;
    Color c = current();
    uint32_t begin = static_cast<uint32_t>(plain.size());
    plain.append(s);
    if (!runs.empty() && runs.back().color == c && runs.back().begin + runs.back().length == begin)
      runs.back().length += static_cast<uint32_t>(s.size());
    else
      runs.push_back({begin, static_cast<uint32_t>(s.size()), c});
  };
  size_t i = 0, textStart = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    size_t close = text.find('>', i);
    // With no '>' left no tag can follow, so the rest goes out as literal text after the loop.
    if (close == std::string_view::npos) break;
    std::string_view tag = text.substr(i + 1, close - i - 1);
    bool handled = true;
    if (StartsWithI(tag, "color=")) {
      Color c;
      if (ParseHtmlColor(tag.substr(6), c)) {
        // The text before the tag has to go out before the push, because emit takes whatever
        // colour is on top of the stack.
        emit(text.substr(textStart, i - textStart));
        // Tag colours keep the component's fade: a base alpha of 0.5 and a tag alpha of 0.5 give
        // 0.25.
        c.a *= base.a;
        if (depth < kMaxDepth)
          stack[depth++] = c;
        else
          stack[kMaxDepth - 1] = c;
      } else {
        handled = false;
      }
    } else if (IEquals(tag, "/color")) {
      emit(text.substr(textStart, i - textStart));
      // A stray closing tag is still removed from the text but pops nothing.
      if (depth > 0) --depth;
    } else if (IEquals(tag, "b") || IEquals(tag, "/b") || IEquals(tag, "i") || IEquals(tag, "/i") ||
               IEquals(tag, "/size") || StartsWithI(tag, "size=")) {
      emit(text.substr(textStart, i - textStart));
    } else {
      handled = false;
    }
    if (handled) {
      i = close + 1;
      textStart = i;
    } else {
      // Skips just the '<' and leaves textStart alone, so the unknown tag stays visible and a tag
      // starting inside it is still found: "<<b>x" becomes "<x".
      ++i;
    }
  }
  emit(text.substr(textStart));
}

// The parse cache is left out, since Refresh can rebuild it from the fields copied here.
std::unique_ptr<Component> Text::Clone() const {
  auto c = std::make_unique<Text>();
  c->CopyGraphic(*this);
  c->text_ = text_;
  c->fontSize = fontSize;
  c->alignment = alignment;
  c->fontStyle = fontStyle;
  c->richText = richText;
  c->lineSpacing = lineSpacing;
  c->wrap = wrap;
  c->font = font;
  return c;
}

// Emits four vertices per code point, from bottom left counter-clockwise, with charBegin and
// charLength giving its bytes in the plain text. Widths are estimates, 0.6 of the font size for
// ASCII and the full size otherwise, and lines break at '\n'. The component must have a transform.
void Text::GenerateMesh(TextMeshInfo& out) const {
  out.vertices.clear();
  out.charBegin.clear();
  out.charLength.clear();
  const std::string& plain = plainText();
  const float size = float(fontSize);
  const float lineH = size * lineSpacing;
  const Rect r = transform()->GetLocalRect();
  // The alignment value is read as a cell of a 3 by 3 grid, left to right and top to bottom: 5
  // gives column 2 and row 1, which is right and middle.
  const int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // Line widths first, for the horizontal alignment.
  auto advanceOf = [size](unsigned char lead) { return lead < 0x80 ? size * 0.6f : size; };
  // Reads the sequence length from the first byte. A stray continuation byte counts as one, so the
  // loops below always advance.
  auto cpLen = [](unsigned char lead) {
    return lead < 0x80 ? 1u : lead >= 0xF0 ? 4u : lead >= 0xE0 ? 3u : lead >= 0xC0 ? 2u : 1u;
  };
  int lines = 1;
  for (char c : plain) lines += c == '\n';
  // y grows upwards and `top` is the upper edge of the first line. With r.y = -50, height 100 and
  // a block of 40, it starts at 50 for the top row, 20 for the middle and -10 for the bottom.
  const float blockH = lineH * float(lines);
  float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + blockH) * 0.5f : r.y + blockH;
  size_t i = 0;
  while (i <= plain.size()) {
    size_t end = plain.find('\n', i);
    if (end == std::string::npos) end = plain.size();
    float width = 0;
    for (size_t k = i; k < end; k += cpLen(static_cast<unsigned char>(plain[k])))
      width += advanceOf(static_cast<unsigned char>(plain[k]));
    // Centring halves the spare width: a 120 wide line in a 200 wide rectangle starts 40 in. A
    // line wider than the rectangle sticks out on both sides.
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - width) * 0.5f : r.x + r.width - width;
    // Quads are one font size high while lines step by lineH, so lineSpacing moves lines apart
    // without stretching characters.
    const float y0 = top - size, y1 = top;
    for (size_t k = i; k < end;) {
      // Clamped to the line end, so a sequence cut short cannot claim the newline or bytes past
      // the string.
      const uint32_t n =
          std::min<uint32_t>(cpLen(static_cast<unsigned char>(plain[k])), static_cast<uint32_t>(end - k));
      const float w = advanceOf(static_cast<unsigned char>(plain[k]));
      out.vertices.push_back({x, y0, 0});
      out.vertices.push_back({x + w, y0, 0});
      out.vertices.push_back({x + w, y1, 0});
      out.vertices.push_back({x, y1, 0});
      out.charBegin.push_back(static_cast<uint32_t>(k));
      out.charLength.push_back(n);
      x += w;
      k += n;
    }
    top -= lineH;
    if (end == plain.size()) break;
    i = end + 1;
  }
}

void Text::SetText(std::string_view t) {
  if (t == text_) return;
  text_.assign(t.data(), t.size());
}

// `keep` counts bytes, so it should fall on a character boundary. It is clamped because a larger
// resize would pad with zero bytes. "hello" with keep 2 and tail "y" becomes "hey".
void Text::ReplaceTail(size_t keep, std::string_view tail) {
  text_.resize(std::min(keep, text_.size()));
  text_.append(tail.data(), tail.size());
}

// Compares the inputs of the last parse instead of relying on a dirty flag, so direct writes to
// `color` or `richText` are noticed too. It writes the cache from const methods, so threads must
// not read one Text at the same time.
void Text::Refresh() const {
  if (parsedOnce_ && parsedColor_ == color && parsedRich_ == richText && parsedFrom_ == text_) return;
  parsedOnce_ = true;
  parsedColor_ = color;
  parsedRich_ = richText;
  parsedFrom_ = text_;
  if (richText) {
    ParseRichText(text_, color, plain_, runs_);
  } else {
    plain_ = text_;
    runs_.clear();
    // Empty text gets no run, the same as ParseRichText gives.
    if (!plain_.empty()) runs_.push_back({0, static_cast<uint32_t>(plain_.size()), color});
  }
}

// The reference points into the cache, so its content changes when a later read parses again.
const std::string& Text::plainText() const {
  Refresh();
  return plain_;
}

const std::vector<TextRun>& Text::runs() const {
  Refresh();
  return runs_;
}

// ---------------------------------------------------------------------------------------------
// Selectable, Button

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::EffectiveInteractable(gameObject()); }

// The downcast relies on Map returning the same kind of component as it was given.
void Selectable::RemapReferences(const CloneMap& map) {
  targetGraphic = Ref<Graphic>(static_cast<Graphic*>(map.Map(targetGraphic.get())));
}

std::unique_ptr<Component> Button::Clone() const {
  auto c = std::make_unique<Button>();
  c->CopySelectable(*this);
  return c;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
  // PointerUp has already asked AcceptsPointer, but a direct call arrives unchecked.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---------------------------------------------------------------------------------------------
// Toggle, ToggleGroup

std::unique_ptr<Component> Toggle::Clone() const {
  auto c = std::make_unique<Toggle>();
  c->CopySelectable(*this);
  c->graphic = graphic;
  c->isOn_ = isOn_;
  // Copied without registering. Until RemapReferences runs this is still the source's group, and
  // an Awake before that would join it.
  c->group_ = group_;
  return c;
}

void Toggle::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  graphic = Ref<Graphic>(static_cast<Graphic*>(map.Map(graphic.get())));
  group_ = Ref<ToggleGroup>(static_cast<ToggleGroup*>(map.Map(group_.get())));
}

void Toggle::Awake() {
  if (ToggleGroup* g = group_.get()) g->Register(this);
  ShowGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

// Leaves the old group before joining the new one. A toggle that is on when it joins turns the new
// group's other toggles off and notifies them; null just leaves.
void Toggle::SetGroup(ToggleGroup* g) {
  if (g == group_.get()) return;
  if (ToggleGroup* old = group_.get()) old->Unregister(this);
  group_ = Ref<ToggleGroup>(g);
  if (g) {
    g->Register(this);
    if (isOn_) g->NotifyOn(this, true);
  }
}

void Toggle::ShowGraphic() {
  if (Graphic* gr = graphic.get()) gr->SetEnabled(isOn_);
}

// State and graphic change first, then the group turns the others off, then this toggle's own
// event fires. Its handlers therefore already see the rest of the group off.
void Toggle::Set(bool v, bool notify) {
  if (v == isOn_) return;
  ToggleGroup* g = group_.get();
  // A group that forbids all-off keeps its last toggle on.
  if (!v && g && !g->allowSwitchOff && isActiveAndEnabled()) {
    // If this is the last toggle on, the call returns with nothing changed and no event. An
    // inactive or disabled toggle skips this check.
    bool otherOn = false;
    for (auto& r : g->toggles_)
      if (Toggle* t = r.get(); t && t != this && t->isOn_) otherOn = true;
    if (!otherOn) return;
  }
  isOn_ = v;
  ShowGraphic();
  if (v && g) g->NotifyOn(this, notify);
  // Passes the stored state, not `v`, because a handler run from NotifyOn may have changed it
  // meanwhile.
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

std::unique_ptr<Component> ToggleGroup::Clone() const {
  auto c = std::make_unique<ToggleGroup>();
  c->allowSwitchOff = allowSwitchOff;
  c->enabled = enabled;
  return c;  // toggles register themselves when they wake
}

// Duplicates are ignored, since both SetGroup and Awake may register the same toggle.
void ToggleGroup::Register(Toggle* t) {
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.push_back(Ref<Toggle>(t));
}

// Also sweeps out references to toggles that no longer exist; the other loops merely skip them.
void ToggleGroup::Unregister(Toggle* t) {
  toggles_.erase(
      std::remove_if(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
      toggles_.end());
}

// Writes isOn_ directly, so the group's rules are not applied again for each toggle. It loops by
// index and rereads the size because a handler may add or remove toggles, which would invalidate
// iterators.
void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
  for (size_t i = 0; i < toggles_.size(); ++i) {
    Toggle* t = toggles_[i].get();
    if (!t || t == on || !t->isOn_) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (auto& r : toggles_)
    if (Toggle* t = r.get(); t && t->isOn_) return true;
  return false;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool old = allowSwitchOff;
  // Lifts the guard in Set, which would otherwise keep the last toggle on. Handlers called during
  // the loop see this temporary value.
  allowSwitchOff = true;
  for (size_t i = 0; i < toggles_.size(); ++i)
    if (Toggle* t = toggles_[i].get()) t->Set(false, notify);
  allowSwitchOff = old;
}

// ---------------------------------------------------------------------------------------------
// InputField

namespace {
// Cuts to at most `limit` code points (0 = no limit) without splitting a character.
std::string CutToLimit(std::string s, int limit) {
  if (limit <= 0) return s;
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Tested at the first byte of the next character, so the cut falls between characters. "aéb"
      // with limit 2 stops at byte 3 and keeps "aé".
      if (count == static_cast<size_t>(limit)) {
        s.resize(i);
        break;
      }
      ++count;
    }
  }
  return s;
}
}  // namespace

std::unique_ptr<Component> InputField::Clone() const {
  auto c = std::make_unique<InputField>();
  c->CopySelectable(*this);
  c->textComponent = textComponent;
  c->placeholder = placeholder;
  c->characterLimit = characterLimit;
  c->text_ = text_;
  return c;
}

void InputField::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  textComponent = Ref<Text>(static_cast<Text*>(map.Map(textComponent.get())));
  placeholder = Ref<Graphic>(static_cast<Graphic*>(map.Map(placeholder.get())));
}

// text_ is the real value; the text component merely displays it and is overwritten on each
// change.
void InputField::Show() {
  if (Text* t = textComponent.get()) t->SetText(text_);
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

// Compares after the cut, so typing into a full field changes nothing and raises no event: with
// limit 3, "abc" plus "d" is cut back to "abc".
void InputField::Apply(std::string value, bool notify) {
  value = CutToLimit(std::move(value), characterLimit);
  if (value == text_) return;
  text_ = std::move(value);
  Show();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view t) { Apply(std::string(t), true); }
void InputField::SetTextWithoutNotify(std::string_view t) { Apply(std::string(t), false); }

InputField* InputField::Focused() { return focused_.get(); }

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // The previous field ends its edit, with its onEndEdit, before this one takes the focus.
  if (InputField* f = focused_.get(); f && f != this) f->DeactivateInputField();
  focused_ = Ref<InputField>(this);
}

void InputField::DeactivateInputField() {
  if (focused_.get() != this) return;
  // Cleared before the event, so handlers find no focused field and a repeated call returns
  // without a second onEndEdit.
  focused_ = nullptr;
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() { DeactivateInputField(); }

// Drops the focus silently, unlike OnDisable, which ends the edit with onEndEdit.
void InputField::OnDestroy() {
  if (focused_.get() == this) focused_ = nullptr;
}

void InputField::AppendText(std::string_view utf8) {
  std::string add;
  add.reserve(utf8.size());
  for (char c : utf8) {
    unsigned char u = static_cast<unsigned char>(c);
    // Testing single bytes is enough, as every byte of a multi-byte UTF-8 character is 0x80 or
    // above.
    if (u < 0x20 || u == 0x7F) continue;  // no control characters in a single-line field
    add.push_back(c);
  }
  if (add.empty()) return;
  Apply(text_ + add, true);
}

// Steps back over continuation bytes to remove one whole code point: "aé" is 61 C3 A9, so the
// index goes from 2 to 1 and "a" remains.
void InputField::Backspace() {
  if (text_.empty()) return;
  size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  Apply(text_.substr(0, i), true);
}

// ---------------------------------------------------------------------------------------------
// Canvas, CanvasScaler, CanvasGroup, RectMask2D

std::unique_ptr<Component> Canvas::Clone() const {
  auto c = std::make_unique<Canvas>();
  c->sortingOrder = sortingOrder;
  c->overrideSorting = overrideSorting;
  // A plain pointer that is not owned; the clone uses the same camera.
  c->worldCamera = worldCamera;
  c->enabled = enabled;
  return c;
}

void Canvas::OnEnable() { UpdateRootLayout(Camera::Main()); }

// Disabled canvases above do not count, so disabling the outer one can make a nested canvas a
// root.
bool Canvas::isRootCanvas() const {
  const Transform* t = transform();
  if (!t) return true;
  for (const Transform* p = t->parent(); p; p = p->parent())
    if (Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled) return false;
  return true;
}

// Does not stop at the first canvas found, so the topmost enabled one wins.
Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Transform* p = transform() ? transform()->parent() : nullptr; p; p = p->parent())
    if (Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled) root = c;
  return root;
}

// Looks for a scaler on this object alone. Without one the factor is 1 and canvas units are screen
// pixels.
float Canvas::scaleFactor() const {
  const GameObject* g = gameObject();
  if (!g) return 1;
  if (auto* s = g->GetComponent<CanvasScaler>(); s && s->enabled)
    return s->ScaleFactorFor(Screen::width(), Screen::height());
  return 1;
}

void Canvas::UpdateRootLayout(const Camera& camera) {
  Transform* t = transform();
  if (!t || !isRootCanvas()) return;
  float f = scaleFactor();
  if (f <= 0) f = 1;
  Vector2 canvasSize{Screen::width() / f, Screen::height() / f};
  // Fits the canvas height to the camera's view height. A 540 by 1200 screen at factor 0.5 is 1080
  // by 2400 units, and a view 12 high gives 0.005 world units each.
  float worldPerUnit = camera.ViewSize().y / canvasSize.y;
  if (!t->isRect()) t->SetIsRect(true);
  // With both anchors at one point the size delta is the full size, and the centred pivot lets the
  // canvas sit on the camera position.
  t->SetAnchorMin({0.5f, 0.5f});
  t->SetAnchorMax({0.5f, 0.5f});
  t->SetPivot({0.5f, 0.5f});
  t->SetSizeDelta(canvasSize);
  t->SetLocalScale({worldPerUnit, worldPerUnit, 1});
  t->SetLocalEulerAngles({0, 0, 0});
  t->SetPosition({camera.position.x, camera.position.y, 0});
}

std::unique_ptr<Component> CanvasScaler::Clone() const {
  auto c = std::make_unique<CanvasScaler>();
  c->referenceResolution = referenceResolution;
  c->screenMatchMode = screenMatchMode;
  c->matchWidthOrHeight = matchWidthOrHeight;
  c->enabled = enabled;
  return c;
}

// For a 2160 by 2400 screen and a 1080 by 2400 reference the logs are 1 and 0: Expand gives 1,
// Shrink gives 2 and a match of 0.5 gives about 1.41. Sizes of zero or less return 1, since they
// have no usable logarithm.
float CanvasScaler::ScaleFactorFor(int w, int h) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  // Blend in log space so matching halfway treats shrinking and growing alike.
  float logW = std::log2(float(w) / referenceResolution.x);
  float logH = std::log2(float(h) / referenceResolution.y);
  if (screenMatchMode == ScreenMatchMode::Expand) return std::pow(2.0f, std::min(logW, logH));
  if (screenMatchMode == ScreenMatchMode::Shrink) return std::pow(2.0f, std::max(logW, logH));
  float m = Clamp01(matchWidthOrHeight);
  return std::pow(2.0f, Lerp(logW, logH, m));
}

std::unique_ptr<Component> CanvasGroup::Clone() const {
  auto c = std::make_unique<CanvasGroup>();
  c->alpha = alpha;
  c->interactable = interactable;
  c->blocksRaycasts = blocksRaycasts;
  c->ignoreParentGroups = ignoreParentGroups;
  c->enabled = enabled;
  return c;
}

namespace {
// Visits enabled groups from the object upwards until `f` returns false or a group ignores its
// parents. That flag is tested after `f`, so the group carrying it still counts. A null object
// visits nothing.
template <typename F>
void ForGroupsUp(const GameObject* obj, F&& f) {
  for (const Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent()) {
    for (auto& c : t->gameObject()->components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c.get());
      if (!g || !g->enabled) continue;
      if (!f(*g)) return;
      if (g->ignoreParentGroups) return;
    }
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* obj) {
  float a = 1;
  ForGroupsUp(obj, [&](const CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

// One group that is off decides the result, so the walk ends there; a group further up cannot
// switch it back on.
bool CanvasGroup::EffectiveInteractable(const GameObject* obj) {
  bool on = true;
  ForGroupsUp(obj, [&](const CanvasGroup& g) {
    if (!g.interactable) on = false;
    return on;
  });
  return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject* obj) {
  bool on = true;
  ForGroupsUp(obj, [&](const CanvasGroup& g) {
    if (!g.blocksRaycasts) on = false;
    return on;
  });
  return on;
}

std::unique_ptr<Component> RectMask2D::Clone() const {
  auto c = std::make_unique<RectMask2D>();
  c->showMaskGraphic = showMaskGraphic;
  c->enabled = enabled;
  return c;
}

}  // namespace engine
