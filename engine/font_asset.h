// Font assets and their materials, by name. Texts name a font asset ("Font_Normal", "Font_CH")
// and may carry a material made for it (outline or glow variants, "Font_Normal_Outline"). The
// assets are shared: every text naming one holds the same object. The renderer draws all of them
// with the TrueType file the font asset points at, or the platform's font when it names none.
//
// The table is the built-in resource "FontAssets":
//   {"fonts": [{"name": "Font_Normal", "file": "/usr/share/fonts/.../DejaVuSans.ttf"}],
//    "materials": [{"name": "Font_Normal_Outline", "font": "Font_Normal"}]}
// read on first lookup; tests register their own entries.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct FontAsset {
  std::string name;
  std::string file;  // TrueType file; empty for the platform's font
};
using FontAssetPtr = std::shared_ptr<const FontAsset>;

struct FontMaterial {
  std::string name;
  std::string font;  // the font asset the material was made for
};
using FontMaterialPtr = std::shared_ptr<const FontMaterial>;

class FontLibrary {
 public:
  static FontLibrary& Get();
  // Exact names; nullptr when there is none (the text then has no font asset).
  FontAssetPtr Find(std::string_view name);
  FontMaterialPtr FindMaterial(std::string_view name);
  void Register(std::string name, std::string file);
  void RegisterMaterial(std::string name, std::string font);
  // Reads a table text (format above), adding to what is registered; false with a log line when
  // it is not such a table.
  bool LoadTable(std::string_view jsonText);
  // Forgets everything; the built-in table is read again on the next lookup unless `loadBuiltin`
  // is false (tests that want an empty library).
  void Clear(bool loadBuiltin = true);

 private:
  void EnsureLoaded();
  bool loaded_ = false;
  std::map<std::string, FontAssetPtr, std::less<>> fonts_;
  std::map<std::string, FontMaterialPtr, std::less<>> materials_;
};

}  // namespace engine
