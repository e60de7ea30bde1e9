// Asset bundles: one file per bundle holding the records, templates, images, atlases and sounds
// of one content folder. A bundle's version is the MD5 of its file (32 lower-case hex digits); the
// build manifest lists that hash and the direct dependencies of every bundle.
//
// File layout (integers little-endian):
//   "LKBUNDLE"  u32 version (1)  u32 name length, bundle name  u32 asset count
//   per asset:  u32 path length, path (lower case)  u32 name length, name (original case)
//               u8 kind  u64 offset  u64 size        (offset counts from the start of the data)
//   data
// Paths are the bundle name + "/" + the file's path inside the content folder, in lower case;
// the name is the file name without extension as the author wrote it.
#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/web.h"

namespace engine {

enum class AssetKind : uint8_t {
  Bytes = 0,        // opaque data (.bytes and unknown extensions)
  Text = 1,         // records and tables (.json, .txt, .csv)
  Prefab = 2,       // a template object as JSON text (.prefab)
  Texture = 3,      // a PNG image, loadable as a whole-texture sprite
  Atlas = 4,        // a sprite atlas: its JSON rectangle list and its PNG
  AtlasSprite = 5,  // a sprite that lives in an atlas of the same bundle
  Audio = 6,        // encoded sound (.wav, .ogg, .mp3), decoded by the audio backend
  Manifest = 7,     // the build manifest
};
const char* AssetKindName(AssetKind kind);

// The kind a content file gets from its extension (".atlas" files are described below).
AssetKind AssetKindForFile(std::string_view fileName);
// Lower-case ASCII copy.
std::string ToLowerAscii(std::string_view s);
// The part of `path` after the last "/" and before the last ".".
std::string ShortAssetName(std::string_view path);

// Builds bundle files; used by the content build and by tests.
class BundleWriter {
 public:
  explicit BundleWriter(std::string bundleName) : bundleName_(std::move(bundleName)) {}
  // False with `error` when the path is empty, not lower case or already present.
  bool Add(std::string path, std::string name, AssetKind kind, std::string bytes, std::string* error = nullptr);
  // An atlas asset from its rectangle list (JSON: {"sprites": [{"name", "rect": [x, y, w, h],
  // "pivot": [px, py]}]}, rect origin top-left) and its PNG; also adds one AtlasSprite entry per
  // sprite at `<atlasPath minus extension>/<sprite name lower case>.png`, so that every sprite
  // of the atlas is listed by name like a loose image.
  bool AddAtlas(std::string path, std::string name, const std::string& rectsJson, std::string png,
                std::string* error = nullptr);
  std::string Build() const;
  size_t size() const { return entries_.size(); }

 private:
  struct Item {
    std::string path, name;
    AssetKind kind;
    std::string bytes;
  };
  std::string bundleName_;
  std::vector<Item> entries_;
  std::unordered_map<std::string, size_t> index_;
};

// Named sprites cut from one texture.
class SpriteAtlas {
 public:
  const std::string& name() const { return name_; }
  int spriteCount() const { return static_cast<int>(sprites_.size()); }
  const std::shared_ptr<const TextureData>& texture() const { return texture_; }
  // A copy of the named sprite (exact name first, then any letter case); nullptr when absent.
  SpritePtr GetSprite(std::string_view spriteName) const;
  // The atlas's own sprites, in list order.
  const std::vector<SpritePtr>& sprites() const { return sprites_; }

 private:
  friend class AssetBundle;
  std::string name_;
  std::shared_ptr<const TextureData> texture_;
  std::vector<SpritePtr> sprites_;
  std::unordered_map<std::string, size_t> byName_;
};
using SpriteAtlasPtr = std::shared_ptr<const SpriteAtlas>;

// The build manifest: hash and direct dependencies per bundle, and the build number.
class BundleManifest {
 public:
  struct Entry {
    std::string name, hash;
    std::vector<std::string> dependencies;
  };
  // nullopt (and an error line) when the text is not a manifest.
  static std::optional<BundleManifest> Parse(std::string_view json);
  std::string ToJson() const;

  int buildNumber = 0;
  void Set(std::string bundle, std::string hash, std::vector<std::string> dependencies);
  // Bundle names in build order.
  std::vector<std::string> GetAllAssetBundles() const;
  // "" when the manifest does not list the bundle.
  std::string GetAssetBundleHash(std::string_view bundle) const;
  std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  const Entry* Find(std::string_view bundle) const;
  std::vector<Entry> entries_;
};

class BundleOperation;

class AssetBundle {
 public:
  // nullptr with an error line naming the source for a damaged or truncated file, or when
  // `expectedHash` is given and the file's MD5 differs.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, std::string_view expectedHash = {},
                                                     const std::string& source = "memory");
  // As LoadFromMemory, for bytes whose MD5 (`digest`, hex) was taken where they were read, off the
  // frame.
  static std::shared_ptr<AssetBundle> LoadDigested(std::string bytes, std::string_view digest,
                                                   std::string_view expectedHash, const std::string& source);
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::string_view expectedHash = {});
  // The same, finished on the next web::Poll() so callers treat it like a download; the file is
  // read and digested by a worker (the poll waits for it when it is late).
  static std::shared_ptr<BundleOperation> LoadFromFileAsync(std::string path, std::string expectedHash = {});

  const std::string& name() const { return name_; }
  const std::string& hash() const { return hash_; }
  size_t fileSize() const { return fileSize_; }
  bool isLoaded() const { return loaded_; }

  // Full asset paths, in file order.
  std::vector<std::string> GetAllAssetNames() const;
  // `name` is a full path, a file name or a short name, in any letter case.
  bool Contains(std::string_view name) const;
  std::optional<AssetKind> KindOf(std::string_view name) const;
  // The asset's name as authored ("UIDemo" for "ui/ui_demo/uidemo.prefab").
  std::optional<std::string> DisplayName(std::string_view name) const;

  // Text of a Text, Bytes, Prefab or Manifest asset; nullopt for other kinds or when absent.
  std::optional<std::string> LoadText(std::string_view name) const;
  // Raw bytes of any asset; valid until Unload. nullopt when absent.
  std::optional<std::span<const uint8_t>> LoadBytes(std::string_view name) const;
  // A Texture asset as one sprite, or an AtlasSprite from its atlas. Cached per bundle.
  SpritePtr LoadSprite(std::string_view name);
  // An Atlas asset, decoded once per bundle. The decode runs on a worker (started here when
  // PrepareAtlas did not start it already); this waits for it. Whoever must not wait asks
  // AtlasReady first and calls this on a later frame.
  SpriteAtlasPtr LoadAtlas(std::string_view name);
  // Starts decoding an Atlas asset on a worker, for a LoadAtlas to come; nothing when it is
  // decoded or being decoded already, or is no atlas.
  void PrepareAtlas(std::string_view name);
  // Whether LoadAtlas(name) would answer without waiting for a worker.
  bool AtlasReady(std::string_view name) const;
  // Encoded bytes of an Audio asset.
  std::optional<std::span<const uint8_t>> LoadAudioBytes(std::string_view name) const;
  // Starts parsing the text of every Prefab asset of at least `minBytes` on a worker, so whoever
  // builds one later only builds it (the parsed text goes once taken, or with the bundle).
  void PrepareTemplates(size_t minBytes);
  // The parsed text of a Prefab asset PrepareTemplates started on, handed over once; nullptr when
  // none was started, or when the text is not JSON (then `malformed` is set). When the worker is
  // late, a run on fixed frames waits for it; a real-time run drops the job and answers nullptr
  // (Worker::LateAnswersWait), so the reader parses the text itself.
  std::shared_ptr<const nlohmann::json> TakeParsedTemplate(std::string_view name, bool* malformed = nullptr);
  // Whether every parse PrepareTemplates and PrepareTexts started is done (a take would not wait).
  bool ParsesReady() const;
  // Starts parsing the text of each Text or Bytes asset `names` names (as Find takes them) on a
  // worker, for a reader to come; names the bundle does not hold are skipped.
  void PrepareTexts(const std::vector<std::string>& names);
  // As TakeParsedTemplate, for a text PrepareTexts started on.
  std::shared_ptr<const nlohmann::json> TakeParsedText(std::string_view name, bool* malformed = nullptr);
  // A Prefab asset as a template (engine/prefab.h), built once per bundle and named like the
  // asset ("UIDemo"). Sprite names in it resolve in this bundle first, then through the
  // installed Prefab sprite lookup. nullptr (with the loader's log line) when it does not build.
  GameObject* LoadPrefab(std::string_view name);
  // The first Manifest asset of the bundle.
  std::optional<BundleManifest> LoadManifest() const;
  // Names of the bundle's atlases (their display names), in file order.
  std::vector<std::string> GetAtlasNames() const;

  // Drops the file's bytes and everything decoded from it, templates included (their live
  // copies stay); later loads answer none.
  void Unload();

 private:
  struct Entry {
    std::string path, name;
    AssetKind kind;
    uint64_t offset, size;
  };
  AssetBundle() = default;
  bool Parse(const std::string& source);
  const Entry* Find(std::string_view name) const;
  std::span<const uint8_t> Bytes(const Entry& e) const;
  // What an atlas decode hands back: the atlas (none when it failed) and the lines to log.
  struct AtlasBuild {
    SpriteAtlasPtr atlas;
    std::vector<std::pair<bool, std::string>> log;  // (is an error, line); warnings otherwise
  };
  static AtlasBuild BuildAtlas(std::string bytes, std::string path, std::string name, std::string bundle);
  void StartParse(const Entry& e);
  std::shared_ptr<const nlohmann::json> TakeParsed(const Entry& e, bool* malformed);
  std::string name_, hash_;
  size_t fileSize_ = 0;
  bool loaded_ = false;
  std::string data_;
  size_t dataStart_ = 0;
  std::vector<Entry> entries_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> lookup_;
  std::unordered_map<std::string, SpritePtr> sprites_;
  std::unordered_map<std::string, SpriteAtlasPtr> atlases_;
  std::unordered_map<std::string, std::shared_future<AtlasBuild>> atlasJobs_;  // by path
  // A template's or text's JSON as a worker parsed it, by path; null when it is not JSON.
  std::unordered_map<std::string, std::shared_future<std::shared_ptr<const nlohmann::json>>> parseJobs_;
  std::unordered_map<std::string, Ref<GameObject>> prefabs_;
};

// A bundle obtained over time: a file read or a cached web download. Polled by web::Poll().
class BundleOperation : public AsyncOperation, public std::enable_shared_from_this<BundleOperation> {
 public:
  bool IsDone() const override { return done_; }
  bool isDone() const { return done_; }
  WebResult result() const { return result_; }
  const std::string& error() const { return error_; }
  // HTTP status of a download, 0 for file and cache reads.
  long responseCode() const { return web_ ? web_->responseCode() : responseCode_; }
  // True when the bytes come from the network (not the cache or a file).
  bool isDownloading() const { return downloading_; }
  uint64_t downloadedBytes() const;
  float progress() const;
  // The loaded bundle; nullptr until done and on error.
  const std::shared_ptr<AssetBundle>& bundle() const { return bundle_; }
  // Runs once on the main thread from web::Poll() when the operation ends (on the next poll
  // when it has ended already).
  void SetCompleted(std::function<void(BundleOperation&)> handler);
  void Abort();

 private:
  friend class AssetBundle;
  friend struct BundleOperationAccess;
  void Finish(WebResult result, std::string error, std::shared_ptr<AssetBundle> bundle);
  bool done_ = false, downloading_ = false, completedRun_ = false;
  WebResult result_ = WebResult::InProgress;
  long responseCode_ = 0;
  uint64_t bytesDone_ = 0;
  std::string error_;
  std::shared_ptr<AssetBundle> bundle_;
  std::shared_ptr<WebRequest> web_;
  std::function<void(BundleOperation&)> completed_;
};

}  // namespace engine
