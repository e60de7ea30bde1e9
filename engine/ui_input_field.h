// Single-line text entry. A tap focuses the field; the platform hands typed text and editing keys
// to the focused field; losing focus (or Enter) ends the edit. The shown text goes through the
// field's Text component; the placeholder shows while the text is empty.
#pragma once
#include <string>
#include <string_view>

#include "engine/event.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"

namespace engine {

class InputField : public Selectable {
 public:
  Event<void(const std::string&)> onValueChanged;
  Event<void(const std::string&)> onEndEdit;
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  // Maximum number of characters (code points); 0 means no limit.
  int characterLimit = 0;

  const char* TypeName() const override { return "InputField"; }
  std::unique_ptr<Component> Clone() const override;
  void RemapReferences(const CloneMap& map) override;
  void Awake() override { Show(); }
  void OnDisable() override;
  void OnDestroy() override;

  const std::string& text() const { return text_; }
  // Cut to the character limit; raises onValueChanged when the value changes.
  void SetText(std::string_view t);
  void SetTextWithoutNotify(std::string_view t);

  bool isFocused() const { return Focused() == this; }
  void ActivateInputField();
  void DeactivateInputField();  // ends the edit (onEndEdit) when focused
  // The field that currently takes keyboard input, or nullptr.
  static InputField* Focused();
  // Typed UTF-8 text; characters beyond the limit are dropped. Control characters are ignored.
  void AppendText(std::string_view utf8);
  void Backspace();

  bool HandlesClick() const override { return true; }
  void OnPointerClick(const PointerEventData&) override { ActivateInputField(); }

 private:
  void Apply(std::string value, bool notify);
  void Show();
  std::string text_;
  static inline Ref<InputField> focused_;
};

}  // namespace engine
