/*
 * Packs content folders into bundle files and writes the manifest and catalogue that describe
 * them. Pack maps each bundle name to its folders over the roots, lets PackBundle turn each entry
 * into bytes in memory, and writes those out while gathering hashes, sizes and atlas names. The
 * manifest bundle can only be built once the bundle hashes are known, and old files are removed
 * last, after the writes have succeeded. The first problem ends the run with its message, and
 * bundle files written by then stay in outDir.
 */
#include "engine/bundle_build.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/md5.h"

namespace engine::BundleBuild {
namespace fs = std::filesystem;
namespace {

std::optional<std::string> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return std::move(ss).str();
}

// Looks at each part of the path, so a file inside a dot folder is hidden too. PackBundle passes a
// path relative to the bundle folder, because a dot folder higher up on the disk would otherwise
// hide the whole content.
bool Hidden(const fs::path& rel) {
  for (const auto& part : rel)
    if (!part.empty() && part.string()[0] == '.') return true;
  return false;
}

// Writes only when the bytes differ, so unchanged bundles keep their file times.
bool WriteIfChanged(const fs::path& p, const std::string& bytes) {
  if (auto old = ReadAll(p); old && *old == bytes) return true;
  std::error_code ec;
  // Bundle names hold a slash, so the group folder may not exist yet. The error code is not looked
  // at: if the folder cannot be made, opening the file fails and the return value tells it.
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

std::optional<std::string> PackBundle(const std::string& bundleName, const std::vector<std::string>& folders,
                                      std::string* error, std::vector<std::string>* atlasNames) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = bundleName + ": " + std::move(why);
    return std::nullopt;
  };
  // Asset path -> file; sorted so the bundle (and its hash) never depends on directory order.
  std::map<std::string, fs::path> files;
  std::map<std::string, std::string> originalCase;
  for (const auto& folder : folders) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      const fs::path rel = fs::relative(it->path(), folder);
      if (Hidden(rel)) continue;
      const std::string relText = rel.generic_string();
      const std::string path = ToLowerAscii(bundleName + "/" + relText);
      // Paths must be unique after lower-casing, also across roots: Icon.png in one folder and
      // icon.png in another stop the build instead of one replacing the other.
      if (files.count(path))
        return fail("two files become the asset path " + path + " (" + originalCase[path] + ", " + relText + ")");
      files.emplace(path, it->path());
      originalCase.emplace(path, relText);
    }
    // An iteration error ends the loop just as the last file does; only the code tells them apart.
    // Without this test a half-read folder would pack as a smaller bundle.
    if (ec) return fail("cannot read " + folder + ": " + ec.message());
  }
  // Images that an atlas packs are not loose assets.
  std::set<std::string> atlasTextures;
  std::map<std::string, nlohmann::json> atlasDocs;
  for (const auto& [path, file] : files) {
    if (AssetKindForFile(path) != AssetKind::Atlas) continue;
    auto text = ReadAll(file);
    auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!text || doc.is_discarded() || !doc.is_object() || !doc.contains("texture") || !doc["texture"].is_string())
      return fail("atlas " + file.string() + " needs {\"texture\": \"<png>\", \"sprites\": [...]}");
    // The texture is looked up beside the atlas in the merged file list, so it may come from
    // another root. ui/ui_hud/main.atlas naming Main.png gives ui/ui_hud/main.png.
    const std::string dir = path.substr(0, path.rfind('/'));
    const std::string tex = dir + "/" + ToLowerAscii(doc["texture"].get<std::string>());
    if (!files.count(tex)) return fail("atlas " + file.string() + " names a missing texture " + tex);
    atlasTextures.insert(tex);
    atlasDocs.emplace(path, std::move(doc));
  }
  BundleWriter writer(bundleName);
  std::string why;
  for (const auto& [path, file] : files) {
    if (atlasTextures.count(path)) continue;
    auto bytes = ReadAll(file);
    if (!bytes) return fail("cannot read " + file.string());
    const std::string name = ShortAssetName(originalCase[path]);
    const AssetKind kind = AssetKindForFile(path);
    if (kind == AssetKind::Atlas) {
      const auto& doc = atlasDocs[path];
      const std::string dir = path.substr(0, path.rfind('/'));
      auto png = ReadAll(files[dir + "/" + ToLowerAscii(doc["texture"].get<std::string>())]);
      if (!png) return fail("cannot read the texture of " + file.string());
      // A missing sprite list becomes an empty one. The texture name is left out because the PNG
      // bytes travel with the list.
      nlohmann::json rects = {{"sprites", doc.value("sprites", nlohmann::json::array())}};
      if (doc.contains("pixelsPerUnit")) rects["pixelsPerUnit"] = doc["pixelsPerUnit"];
      if (!writer.AddAtlas(path, name, rects.dump(), std::move(*png), &why)) return fail(why);
      if (atlasNames) atlasNames->push_back(name);
      continue;
    }
    if (kind == AssetKind::Text || kind == AssetKind::Prefab) {
      // Records and templates are read as JSON where their extension says so; refuse a broken
      // one at build time rather than at the player's first load.
      const bool json = path.ends_with(".json") || kind == AssetKind::Prefab;
      if (json && nlohmann::json::parse(*bytes, nullptr, false).is_discarded())
        return fail(file.string() + " is not valid JSON");
    }
    if (!writer.Add(path, name, kind, std::move(*bytes), &why)) return fail(why);
  }
  return writer.Build();
}

Result Pack(const Options& o) {
  Result result;
  auto fail = [&](std::string why) {
    result.ok = false;
    result.error = std::move(why);
    return result;
  };
  // Bundle name -> folders holding it, in root order.
  std::map<std::string, std::vector<std::string>> bundles;
  nlohmann::json settings = nlohmann::json::object();
  for (const auto& root : o.roots) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    if (auto text = ReadAll(fs::path(root) / "bundles.json")) {
      auto doc = nlohmann::json::parse(*text, nullptr, false);
      if (doc.is_discarded() || !doc.is_object()) return fail(root + "/bundles.json is not a JSON object");
      // Roots are read in order and a later one replaces a bundle's whole entry: dependencies [a]
      // from the first root and [b] from the second give [b], not both.
      for (auto& [k, v] : doc.items()) settings[k] = v;
    }
    for (const auto& group : fs::directory_iterator(root, ec)) {
      if (!group.is_directory() || Hidden(group.path().filename())) continue;
      // Built-in resources are copied as plain files, never packed (their subfolders, such as
      // builtin/Language, are folders of resources and not bundles).
      if (group.path().filename() == "builtin") continue;
      for (const auto& b : fs::directory_iterator(group.path(), ec)) {
        if (!b.is_directory() || Hidden(b.path().filename())) continue;
        bundles[group.path().filename().string() + "/" + b.path().filename().string()].push_back(b.path().string());
      }
    }
  }
  result.manifest.buildNumber = o.buildNumber;
  nlohmann::ordered_json catalogue;
  catalogue["Version"] = o.buildNumber;
  catalogue["packagePrefix"] = "";
  catalogue["packageSuffix"] = o.packageSuffix;
  catalogue["Bunldes"] = nlohmann::ordered_json::array();
  std::set<std::string> keep;
  for (const auto& [name, folders] : bundles) {
    std::vector<std::string> deps;
    if (settings.contains(name)) {
      const auto& s = settings[name];
      if (s.is_object() && s.contains("dependencies")) {
        if (!s["dependencies"].is_array()) return fail("bundles.json: dependencies of " + name + " must be a list");
        for (const auto& d : s["dependencies"]) {
          // Checked against the full map, so a bundle may depend on one that is packed later.
          if (!d.is_string() || !bundles.count(d.get<std::string>()))
            return fail("bundles.json: " + name + " depends on an unknown bundle " + d.dump());
          deps.push_back(d.get<std::string>());
        }
      }
    }
    std::string why;
    std::vector<std::string> atlases;
    auto bytes = PackBundle(name, folders, &why, &atlases);
    if (!bytes) return fail(why);
    const std::string file = name + o.packageSuffix;
    if (!WriteIfChanged(fs::path(o.outDir) / file, *bytes)) return fail("cannot write " + file);
    result.written.push_back(file);
    keep.insert(file);
    result.manifest.Set(name, Md5::ToHex(Md5::Of(*bytes)), std::move(deps));
    nlohmann::ordered_json entry;
    entry["name"] = name;
    entry["fileSize"] = bytes->size();
    entry["atlas"] = nlohmann::ordered_json::array();
    for (const auto& a : atlases) entry["atlas"].push_back({{"name", a}});
    entry["local"] = true;
    catalogue["Bunldes"].push_back(std::move(entry));
  }
  // Catches misspelt keys, whose dependencies would otherwise be dropped without a word. It runs
  // before the manifest is written, so a failure here leaves the previous manifest in place.
  for (const auto& [name, unused] : settings.items())
    if (!bundles.count(name)) return fail("bundles.json names a bundle without a folder: " + name);

  BundleWriter manifestBundle(o.manifestName);
  std::string why;
  if (!manifestBundle.Add("assetbundlemanifest", "AssetBundleManifest", AssetKind::Manifest, result.manifest.ToJson(),
                          &why))
    return fail(why);
  if (!WriteIfChanged(fs::path(o.outDir) / o.manifestName, manifestBundle.Build()))
    return fail("cannot write " + o.manifestName);
  result.written.push_back(o.manifestName);
  if (!WriteIfChanged(fs::path(o.outDir) / "BundleStructure.json", catalogue.dump(1, '\t')))
    return fail("cannot write BundleStructure.json");
  result.written.push_back("BundleStructure.json");

  // Bundles removed from the content must not linger in the built folder.
  std::error_code ec;
  // Collected first and deleted after the walk, since changing a directory while iterating over it
  // leaves open which entries are seen.
  std::vector<fs::path> stale;
  for (fs::recursive_directory_iterator it(o.outDir, ec), end; !ec && it != end; it.increment(ec)) {
    // With an empty suffix each file name would match and the sweep could not tell bundles from
    // other files, so it removes nothing.
    if (!it->is_regular_file() || o.packageSuffix.empty()) continue;
    // Forward slashes on each platform, to match the form ui/ui_hud.bundle stored in keep.
    const std::string rel = fs::relative(it->path(), o.outDir).generic_string();
    if (rel.ends_with(o.packageSuffix) && !keep.count(rel)) stale.push_back(it->path());
  }
  for (const auto& p : stale) fs::remove(p, ec);
  result.ok = true;
  return result;
}

}  // namespace engine::BundleBuild
