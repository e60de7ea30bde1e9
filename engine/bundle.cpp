/*
 * Packs game assets into one binary bundle and reads them back by name. BundleWriter collects
 * entries and lays them out as header, index and data; AssetBundle::Parse accepts only that layout
 * and fills the lookup table that Find uses, and most loads then go from Find to Bytes, which
 * points into the shared data_ buffer. Atlases and JSON are prepared on workers: a Prepare call
 * starts a job, and a later Load or Take call collects it on the calling side. BundleManifest
 * lists bundles with hashes and dependencies, while BundleOperation carries an asynchronous load
 * to one completion. Unload empties the buffer and index, which ends every view and entry pointer
 * taken from them.
 */
#include "engine/bundle.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/builtin_resources.h"
#include "engine/frame_notes.h"
#include "engine/image_decode.h"
#include "engine/log.h"
#include "engine/md5.h"
#include "engine/prefab.h"
#include "engine/worker.h"

namespace engine {
namespace {
std::string Md5Hex(std::string_view bytes) { return Md5::ToHex(Md5::Of(bytes)); }
}  // namespace
namespace {

// Exactly eight characters with no terminator, so sizeof kMagic is the length that Build writes
// and Parse compares.
constexpr char kMagic[8] = {'L', 'K', 'B', 'U', 'N', 'D', 'L', 'E'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kMaxText = 4096;  // longest path or name a bundle may hold

// Writes the lowest byte first by shifting, so the output does not depend on the host's byte
// order: 0x01020304 becomes 04 03 02 01. Reader::U32 reverses it.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// A text is its length and then its bytes, with no terminator: "ab" becomes 02 00 00 00 61 62.
void PutText(std::string& out, std::string_view s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out.append(s);
}

// Bounds-checked reading of the header; every read fails once the data runs out.
class Reader {
 public:
  explicit Reader(std::string_view d) : d_(d) {}
  bool U8(uint8_t& v) {
    if (d_.size() - pos_ < 1) return false;
    v = static_cast<uint8_t>(d_[pos_++]);
    return true;
  }
  bool U32(uint32_t& v) {
    if (d_.size() - pos_ < 4) return false;
    v = 0;
    // The cast to uint8_t comes before the widening because char may be signed; a byte of 0xff
    // would otherwise extend into all the higher bits.
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(d_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool U64(uint64_t& v) {
    if (d_.size() - pos_ < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(static_cast<uint8_t>(d_[pos_ + i])) << (8 * i);
    pos_ += 8;
    return true;
  }
  bool Text(std::string& s) {
    uint32_t n;
    // The checks rely on their order: n is looked at only once U32 has filled it. A failure after
    // that leaves the four length bytes consumed, so a caller has to give up, as Parse does, and
    // not retry.
    if (!U32(n) || n > kMaxText || d_.size() - pos_ < n) return false;
    s.assign(d_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  // Hands out a view into the reader's data, not a copy, so it lasts only as long as that data.
  bool Raw(size_t n, std::string_view& out) {
    if (d_.size() - pos_ < n) return false;
    out = d_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  size_t pos() const { return pos_; }
  size_t left() const { return d_.size() - pos_; }

 private:
  std::string_view d_;
  // Never exceeds d_.size(), because each read checks the remainder before it advances. The
  // unsigned subtractions above depend on this to not wrap.
  size_t pos_ = 0;
};

// Find lower-cases the name it is given, so a stored path with a capital could never be matched;
// such paths are refused on both writing and reading. Only A to Z count as capitals, and other
// bytes pass.
bool IsLowerPath(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.back() == '/') return false;
  return std::none_of(p.begin(), p.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string FileNameOf(std::string_view path) {
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A dot before the last slash belongs to a folder and is kept: "v1.2/readme" stays whole, while
// "ui/a.tar.gz" loses only ".gz".
std::string StripExtension(std::string_view path) {
  auto dot = path.rfind('.');
  auto slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(path);
  return std::string(path.substr(0, dot));
}

// The atlas asset's bytes: u32 length of the rectangle JSON, the JSON, then the PNG.
bool SplitAtlas(std::span<const uint8_t> bytes, std::string_view& json, std::span<const uint8_t>& png) {
  if (bytes.size() < 4) return false;
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= uint32_t(bytes[i]) << (8 * i);
  // The first check guarantees four bytes, so the subtraction cannot wrap. With 10 bytes in all, a
  // JSON length of 6 passes and leaves an empty png, and 7 fails.
  if (bytes.size() - 4 < n) return false;
  json = std::string_view(reinterpret_cast<const char*>(bytes.data() + 4), n);
  png = bytes.subspan(4 + n);
  return true;
}

}  // namespace

const char* AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Bytes:
      return "bytes";
    case AssetKind::Text:
      return "text";
    case AssetKind::Prefab:
      return "prefab";
    case AssetKind::Texture:
      return "texture";
    case AssetKind::Atlas:
      return "atlas";
    case AssetKind::AtlasSprite:
      return "atlas sprite";
    case AssetKind::Audio:
      return "audio";
    case AssetKind::Manifest:
      return "manifest";
  }
  // Reached only by a value that is none of the listed kinds.
  return "unknown";
}

// Changes A to Z only and ignores the locale, so multi-byte characters survive and the length
// stays the same.
std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Drops the folders and the last extension but keeps the case: "ui/Gold.png" gives "Gold".
std::string ShortAssetName(std::string_view path) { return StripExtension(FileNameOf(path)); }

// Goes by the extension alone, in any case, and falls back to Bytes. It never returns AtlasSprite
// or Manifest, which is why KindFitsName has to allow for those two separately.
AssetKind AssetKindForFile(std::string_view fileName) {
  const std::string lower = ToLowerAscii(fileName);
  auto ends = [&](std::string_view ext) {
    // The length test comes first, as the subtraction would wrap for a name shorter than the
    // extension.
    return lower.size() >= ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0;
  };
  if (ends(".json") || ends(".txt") || ends(".csv")) return AssetKind::Text;
  if (ends(".prefab")) return AssetKind::Prefab;
  if (ends(".png")) return AssetKind::Texture;
  if (ends(".atlas")) return AssetKind::Atlas;
  if (ends(".wav") || ends(".ogg") || ends(".mp3")) return AssetKind::Audio;
  return AssetKind::Bytes;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool BundleWriter::Add(std::string path, std::string name, AssetKind kind, std::string bytes, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!IsLowerPath(path)) return fail("asset path must be non-empty lower case: " + path);
  if (path.size() > kMaxText || name.size() > kMaxText) return fail("asset path too long: " + path);
  if (index_.count(path)) return fail("asset path appears twice: " + path);
  // Records the position the entry is about to take and copies the path as the key. This has to
  // happen before the next line, which moves path away.
  index_.emplace(path, entries_.size());
  entries_.push_back({std::move(path), std::move(name), kind, std::move(bytes)});
  return true;
}

// Stores the atlas as one asset and adds a small JSON reference for each sprite, so that sprites
// can be looked up like separate images. For "ui/icons.atlas", a sprite "Gold" becomes
// "ui/icons/gold.png", which names the atlas and the sprite. Entries added before a failing sprite
// stay in the writer, so after false it may hold part of the atlas.
bool BundleWriter::AddAtlas(std::string path, std::string name, const std::string& rectsJson, std::string png,
                            std::string* error) {
  // The last argument turns exceptions off; bad JSON comes back as a discarded value, which the
  // next line tests.
  auto doc = nlohmann::json::parse(rectsJson, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array()) {
    if (error) *error = "atlas " + path + ": rectangle list is not {\"sprites\": [...]}";
    return false;
  }
  std::string bytes;
  PutU32(bytes, static_cast<uint32_t>(rectsJson.size()));
  bytes += rectsJson;
  bytes += png;
  const std::string base = StripExtension(path);
  if (!Add(path, name, AssetKind::Atlas, std::move(bytes), error)) return false;
  for (const auto& s : doc["sprites"]) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      if (error) *error = "atlas " + path + ": a sprite has no name";
      return false;
    }
    const std::string spriteName = s["name"].get<std::string>();
    nlohmann::json ref = {{"atlas", path}, {"sprite", spriteName}};
    // The ".png" ending is what lets Parse accept the AtlasSprite kind for this path. Two sprites
    // whose names differ only in case give the same path, and the second Add then fails.
    if (!Add(base + "/" + ToLowerAscii(spriteName) + ".png", spriteName, AssetKind::AtlasSprite, ref.dump(), error))
      return false;
  }
  return true;
}

// Writes the magic, version, bundle name and entry count, then path, name, kind byte, offset and
// size for each entry, then all the data in the same order. Offsets count from the start of the
// data, so the index need not know its own length: sizes 10, 0 and 5 get offsets 0, 10 and 10.
// Parse reads the fields in exactly this order.
std::string BundleWriter::Build() const {
  std::string head(kMagic, sizeof kMagic);
  PutU32(head, kVersion);
  PutText(head, bundleName_);
  PutU32(head, static_cast<uint32_t>(entries_.size()));
  uint64_t offset = 0;
  for (const auto& e : entries_) {
    PutText(head, e.path);
    PutText(head, e.name);
    head.push_back(static_cast<char>(e.kind));
    PutU64(head, offset);
    PutU64(head, e.bytes.size());
    offset += e.bytes.size();
  }
  head.reserve(head.size() + offset);
  for (const auto& e : entries_) head += e.bytes;
  return head;
}

// ---------------------------------------------------------------------------------------------
// Sprite atlas

SpritePtr SpriteAtlas::GetSprite(std::string_view spriteName) const {
  const Sprite* found = nullptr;
  // An exact name wins. Only when there is none does a scan ignoring case run, and it takes the
  // first match in atlas order.
  if (auto it = byName_.find(std::string(spriteName)); it != byName_.end()) {
    found = sprites_[it->second].get();
  } else {
    const std::string lower = ToLowerAscii(spriteName);
    for (const auto& s : sprites_)
      if (ToLowerAscii(s->name) == lower) {
        found = s.get();
        break;
      }
  }
  if (!found) return nullptr;
  // Each call makes a new copy, so two calls for one name give different pointers.
  // AssetBundle::LoadSprite caches its result and so keeps returning the same one.
  return std::make_shared<const Sprite>(*found);
}

// ---------------------------------------------------------------------------------------------
// Manifest

std::optional<BundleManifest> BundleManifest::Parse(std::string_view json) {
  // Ordered: the manifest lists bundles in build order.
  auto doc = nlohmann::ordered_json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_object()) {
    Log::Error("BundleManifest: not a manifest");
    return std::nullopt;
  }
  BundleManifest m;
  if (doc.contains("build") && doc["build"].is_number_integer()) m.buildNumber = doc["build"].get<int>();
  // An entry without a usable hash is logged and left out, and the others still load. Dependencies
  // that are not strings are dropped without a message.
  for (auto& [name, v] : doc["bundles"].items()) {
    if (!v.is_object() || !v.contains("hash") || !v["hash"].is_string()) {
      Log::Error("BundleManifest: entry " + name + " has no hash, skipped");
      continue;
    }
    std::vector<std::string> deps;
    if (v.contains("dependencies") && v["dependencies"].is_array())
      for (auto& d : v["dependencies"])
        if (d.is_string()) deps.push_back(d.get<std::string>());
    m.Set(name, v["hash"].get<std::string>(), std::move(deps));
  }
  return m;
}

std::string BundleManifest::ToJson() const {
  nlohmann::ordered_json doc;
  doc["build"] = buildNumber;
  // Set before the loop so that a manifest with no entries still has a "bundles" object, without
  // which Parse would reject it.
  doc["bundles"] = nlohmann::ordered_json::object();
  for (const auto& e : entries_) doc["bundles"][e.name] = {{"hash", e.hash}, {"dependencies", e.dependencies}};
  return doc.dump(1, '\t');
}

// Overwrites a known bundle where it stands, so it keeps its place in the build order; a new one
// goes to the end.
void BundleManifest::Set(std::string bundle, std::string hash, std::vector<std::string> dependencies) {
  for (auto& e : entries_)
    if (e.name == bundle) {
      e.hash = std::move(hash);
      e.dependencies = std::move(dependencies);
      return;
    }
  entries_.push_back({std::move(bundle), std::move(hash), std::move(dependencies)});
}

// The pointer leads into entries_, so a later Set that appends may invalidate it.
const BundleManifest::Entry* BundleManifest::Find(std::string_view bundle) const {
  for (const auto& e : entries_)
    if (e.name == bundle) return &e;
  return nullptr;
}

std::vector<std::string> BundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.name);
  return out;
}

std::string BundleManifest::GetAssetBundleHash(std::string_view bundle) const {
  const Entry* e = Find(bundle);
  return e ? e->hash : std::string();
}

// Gives only what the entry itself lists and does not follow those bundles further. An unknown
// bundle and one without dependencies both give an empty list.
std::vector<std::string> BundleManifest::GetDirectDependencies(std::string_view bundle) const {
  const Entry* e = Find(bundle);
  return e ? e->dependencies : std::vector<std::string>{};
}

// ---------------------------------------------------------------------------------------------
// Reading

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, std::string_view expectedHash,
                                                         const std::string& source) {
  // Taken before the next line moves the bytes away.
  const std::string digest = Md5Hex(bytes);
  return LoadDigested(std::move(bytes), digest, expectedHash, source);
}

// Takes the digest as given and does not hash the bytes again, so the caller must pass the one
// that belongs to them. The comparison ignores case, and an empty expectedHash skips it. A
// mismatch or a failed Parse gives null.
std::shared_ptr<AssetBundle> AssetBundle::LoadDigested(std::string bytes, std::string_view digest,
                                                       std::string_view expectedHash, const std::string& source) {
  std::shared_ptr<AssetBundle> b(new AssetBundle());
  b->hash_ = ToLowerAscii(digest);
  b->fileSize_ = bytes.size();
  if (!expectedHash.empty() && ToLowerAscii(expectedHash) != b->hash_) {
    Log::Error("AssetBundle " + source + ": content hash " + b->hash_ + " differs from the expected " +
               std::string(expectedHash));
    return nullptr;
  }
  // Parse reads from data_, and the entries' offsets refer to it, so the bytes must be in place
  // first.
  b->data_ = std::move(bytes);
  if (!b->Parse(source)) return nullptr;
  FrameNotes::Add("bundle", b->name_);
  return b;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string_view expectedHash) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("AssetBundle " + path + ": cannot open the file");
    return nullptr;
  }
  std::ostringstream ss;
  // An empty file does not set the bad state of in, so it passes the test below and is refused by
  // Parse as not being a bundle.
  ss << in.rdbuf();
  if (in.bad()) {
    Log::Error("AssetBundle " + path + ": cannot read the file");
    return nullptr;
  }
  return LoadFromMemory(std::move(ss).str(), expectedHash, path);
}

namespace {
// The kinds an asset of this path may have in a built bundle: the one its file name gives, the
// atlas sprites listed as images, and the manifest, which has no extension.
bool KindFitsName(AssetKind kind, std::string_view path) {
  const AssetKind byName = AssetKindForFile(FileNameOf(path));
  if (kind == byName) return true;
  if (kind == AssetKind::AtlasSprite) return byName == AssetKind::Texture;
  if (kind == AssetKind::Manifest) return byName == AssetKind::Bytes;
  return false;
}
}  // namespace

// Reads data_ into name_, entries_, dataStart_ and lookup_, and sets loaded_ only after every
// check has passed; until then Find returns null. Any failure empties data_, so the object cannot
// be parsed again, and LoadDigested drops it.
bool AssetBundle::Parse(const std::string& source) {
  auto fail = [&](const std::string& why) {
    Log::Error("AssetBundle " + source + ": " + why);
    data_.clear();
    return false;
  };
  Reader r(data_);
  std::string_view magic;
  // A short file makes Raw fail first, so memcmp never reads past the end.
  if (!r.Raw(sizeof kMagic, magic) || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0)
    return fail("not a bundle file");
  uint32_t version = 0, count = 0;
  if (!r.U32(version)) return fail("truncated header");
  if (version != kVersion) return fail("unsupported bundle version " + std::to_string(version));
  if (!r.Text(name_) || !r.U32(count)) return fail("truncated header");
  // Each entry takes at least 25 bytes, which bounds a damaged count before anything is reserved.
  if (count > r.left() / 25) return fail("truncated index");
  // The bound of 25 is two empty texts at 4 bytes each, the kind byte and two 8-byte numbers. With
  // 100 bytes left, a count above 4 is refused.
  entries_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    Entry e;
    uint8_t kind = 0;
    if (!r.Text(e.path) || !r.Text(e.name) || !r.U8(kind) || !r.U64(e.offset) || !r.U64(e.size))
      return fail("truncated index");
    // Has to come before the cast below. It relies on Manifest having the highest value, so a kind
    // added after it would be refused here until this test changes.
    if (kind > static_cast<uint8_t>(AssetKind::Manifest)) return fail("unknown asset kind in " + e.path);
    if (!IsLowerPath(e.path)) return fail("bad asset path " + e.path);
    e.kind = static_cast<AssetKind>(kind);
    entries_.push_back(std::move(e));
  }
  dataStart_ = r.pos();
  const uint64_t dataSize = data_.size() - dataStart_;
  // The offset is tested first and the size then against what remains, so offset + size is never
  // computed and cannot wrap on huge values.
  for (const auto& e : entries_)
    if (e.offset > dataSize || e.size > dataSize - e.offset) return fail("truncated data at " + e.path);
  // The content build lays the assets out one after another and gives each the kind its file name
  // has: a gap, an overlap or a kind its name cannot have is an index that no longer describes the
  // data, and every asset read through it would be cut or misread.
  std::vector<const Entry*> byOffset;
  byOffset.reserve(entries_.size());
  for (const auto& e : entries_) byOffset.push_back(&e);
  // An empty asset shares its offset with the one after it and must sort first. Offsets 10 with
  // sizes 0 and 5 take next from 10 to 10 to 15; the other way round, the empty one would be met
  // when next is already 15 and be refused.
  std::stable_sort(byOffset.begin(), byOffset.end(), [](const Entry* a, const Entry* b) {
    return a->offset != b->offset ? a->offset < b->offset : a->size < b->size;
  });
  uint64_t next = 0;
  for (const Entry* e : byOffset) {
    if (e->offset != next) return fail("broken index at " + e->path);
    next += e->size;
  }
  // The ranges were checked above, so next cannot be larger than dataSize here and the difference
  // is the number of bytes left at the end.
  if (next != dataSize)
    return fail("broken index: " + std::to_string(dataSize - next) + " bytes of data belong to no asset");
  for (const auto& e : entries_)
    if (!KindFitsName(e.kind, e.path))
      return fail(e.path + " is listed as " + AssetKindName(e.kind) + ", which its name cannot be");
  // Lookups by full path take precedence over file names, and those over short names.
  lookup_.reserve(entries_.size() * 3);
  // try_emplace keeps the key that is already there, so the order of the three loops sets the
  // precedence, and within a loop the earlier entry wins. With "a/icon.png" and "b/icon.png", both
  // "icon.png" and "icon" lead to the first. The values are positions in entries_, which therefore
  // must not be reordered afterwards.
  for (size_t i = 0; i < entries_.size(); ++i) lookup_.try_emplace(entries_[i].path, i);
  for (size_t i = 0; i < entries_.size(); ++i) lookup_.try_emplace(FileNameOf(entries_[i].path), i);
  for (size_t i = 0; i < entries_.size(); ++i) lookup_.try_emplace(ShortAssetName(entries_[i].path), i);
  loaded_ = true;
  return true;
}

// Accepts a full path, a file name or a short name, in any case. The returned pointer leads into
// entries_ and is valid until Unload.
const AssetBundle::Entry* AssetBundle::Find(std::string_view name) const {
  if (!loaded_ || name.empty()) return nullptr;
  // Lower-case names (the usual case) are looked up without a copy.
  const bool lower = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  auto it = lower ? lookup_.find(name) : lookup_.find(ToLowerAscii(name));
  return it == lookup_.end() ? nullptr : &entries_[it->second];
}

// A view into data_ without a copy, valid until Unload. Parse has already checked the range, so
// nothing is tested here.
std::span<const uint8_t> AssetBundle::Bytes(const Entry& e) const {
  return {reinterpret_cast<const uint8_t*>(data_.data()) + dataStart_ + e.offset, static_cast<size_t>(e.size)};
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  if (!loaded_) return out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.path);
  return out;
}

bool AssetBundle::Contains(std::string_view name) const { return Find(name) != nullptr; }

std::optional<AssetKind> AssetBundle::KindOf(std::string_view name) const {
  const Entry* e = Find(name);
  if (!e) return std::nullopt;
  return e->kind;
}

// Returns the name given to the writer, which may hold capitals, unlike the lower-case path.
std::optional<std::string> AssetBundle::DisplayName(std::string_view name) const {
  const Entry* e = Find(name);
  if (!e) return std::nullopt;
  return e->name;
}

std::optional<std::string> AssetBundle::LoadText(std::string_view name) const {
  const Entry* e = Find(name);
  if (!e) return std::nullopt;
  if (e->kind != AssetKind::Text && e->kind != AssetKind::Bytes && e->kind != AssetKind::Prefab &&
      e->kind != AssetKind::Manifest)
    return std::nullopt;
  auto b = Bytes(*e);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// Works for all kinds and gives the stored form: for an atlas sprite that is the JSON reference,
// and for an atlas the length, JSON and PNG together.
std::optional<std::span<const uint8_t>> AssetBundle::LoadBytes(std::string_view name) const {
  const Entry* e = Find(name);
  if (!e) return std::nullopt;
  return Bytes(*e);
}

std::optional<std::span<const uint8_t>> AssetBundle::LoadAudioBytes(std::string_view name) const {
  const Entry* e = Find(name);
  if (!e || e->kind != AssetKind::Audio) return std::nullopt;
  return Bytes(*e);
}

SpritePtr AssetBundle::LoadSprite(std::string_view name) {
  const Entry* e = Find(name);
  if (!e) return nullptr;
  // The cache is keyed by full path, so all the names that lead to one asset share one sprite.
  // Failures are not stored, so the next call tries again and logs again.
  if (auto it = sprites_.find(e->path); it != sprites_.end()) return it->second;
  SpritePtr sprite;
  if (e->kind == AssetKind::Texture) {
    // Decoded on a worker, waited for here: the bytes stay put while this waits.
    const auto bytes = Bytes(*e);
    auto job = Worker::Run([bytes, path = e->path] {
      std::string why;
      auto t = DecodeImage(bytes, path, &why);
      return std::make_pair(std::move(t), std::move(why));
    });
    auto [tex, why] = job.get();
    if (!tex) {
      Log::Error(why);
      return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = e->name;
    s->rect = Rect{0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
    s->texture = std::move(tex);
    sprite = std::move(s);
  } else if (e->kind == AssetKind::AtlasSprite) {
    auto b = Bytes(*e);
    auto ref = nlohmann::json::parse(b.begin(), b.end(), nullptr, false);
    if (ref.is_discarded() || !ref.is_object() || !ref.contains("atlas") || !ref["atlas"].is_string() ||
        !ref.contains("sprite") || !ref["sprite"].is_string()) {
      Log::Error("AssetBundle " + name_ + ": damaged sprite entry " + e->path);
      return nullptr;
    }
    const std::string spriteName = ref["sprite"].get<std::string>();
    // The first sprite of an atlas decodes the whole atlas here; later ones find it in atlases_.
    auto atlas = LoadAtlas(ref["atlas"].get<std::string>());
    if (!atlas) return nullptr;
    sprite = atlas->GetSprite(spriteName);
    if (!sprite) {
      Log::Error("AssetBundle " + name_ + ": atlas has no sprite " + spriteName);
      return nullptr;
    }
  } else {
    return nullptr;
  }
  sprites_.emplace(e->path, sprite);
  return sprite;
}

// Runs on a worker, so it takes its input by value and touches no bundle state. Messages are
// gathered in out.log, with true for an error and false for a warning, and LoadAtlas prints them
// when it collects the result. A null atlas means failure; one bad sprite only loses that sprite.
AssetBundle::AtlasBuild AssetBundle::BuildAtlas(std::string bytes, std::string path, std::string name,
                                                std::string bundle) {
  AtlasBuild out;
  auto error = [&](std::string line) { out.log.emplace_back(true, std::move(line)); };
  // Moves the result out together with the lines gathered so far, so out must not be used after
  // this.
  auto fail = [&](const std::string& why) {
    error("AssetBundle " + bundle + ": atlas " + path + " " + why);
    return std::move(out);
  };
  const std::span<const uint8_t> all(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::string_view json;
  std::span<const uint8_t> png;
  if (!SplitAtlas(all, json, png)) return fail("is truncated");
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array())
    return fail("has no sprite list");
  std::string why;
  std::shared_ptr<const TextureData> tex = DecodeImage(png, path, &why);
  if (!tex) {
    error(why);
    return fail("has no readable image");
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  atlas->name_ = name;
  atlas->texture_ = tex;
  // Texture pixels per world unit of the atlas's sprites (world objects scaled up draw their
  // sprites at a higher density); one when not given.
  float pixelsPerUnit = 1;
  if (doc.contains("pixelsPerUnit") && doc["pixelsPerUnit"].is_number() && doc["pixelsPerUnit"].get<float>() > 0)
    pixelsPerUnit = doc["pixelsPerUnit"].get<float>();
  for (const auto& s : doc["sprites"]) {
    const bool ok = s.is_object() && s.contains("name") && s["name"].is_string() && s.contains("rect") &&
                    s["rect"].is_array() && s["rect"].size() == 4 &&
                    std::all_of(s["rect"].begin(), s["rect"].end(), [](auto& v) { return v.is_number(); });
    if (!ok) {
      error("AssetBundle " + bundle + ": atlas " + path + " has a malformed sprite, skipped");
      continue;
    }
    Rect r{s["rect"][0].get<float>(), s["rect"][1].get<float>(), s["rect"][2].get<float>(), s["rect"][3].get<float>()};
    // A rectangle may touch the far edge but not pass it: in a texture 64 wide, x 48 with width 16
    // ends at 64 and is kept, while x 49 ends at 65 and is skipped.
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > tex->width ||
        r.y + r.height > tex->height) {
      error("AssetBundle " + bundle + ": sprite " + s["name"].get<std::string>() + " lies outside its atlas, skipped");
      continue;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = s["name"].get<std::string>();
    sprite->texture = tex;
    sprite->rect = r;
    sprite->pixelsPerUnit = pixelsPerUnit;
    // A missing or malformed pivot leaves the default of Sprite in place, without a message.
    if (s.contains("pivot") && s["pivot"].is_array() && s["pivot"].size() == 2 && s["pivot"][0].is_number() &&
        s["pivot"][1].is_number())
      sprite->pivot = Vector2{s["pivot"][0].get<float>(), s["pivot"][1].get<float>()};
    // Nine-slice borders in pixels: left, bottom, right, top.
    if (const auto bd = s.find("border"); bd != s.end()) {
      const bool ok = bd->is_array() && bd->size() == 4 &&
                      std::all_of(bd->begin(), bd->end(),
                                  [](const nlohmann::json& v) { return v.is_number() && v.get<float>() >= 0; });
      if (ok)
        sprite->border = {(*bd)[0].get<float>(), (*bd)[1].get<float>(), (*bd)[2].get<float>(), (*bd)[3].get<float>()};
      else
        out.log.emplace_back(
            false, "AssetBundle " + bundle + ": sprite " + sprite->name + " has a malformed border, drawn unsliced");
    }
    // The size before the push is the index the sprite will get. When a name repeats, the first
    // sprite stays and the later one is dropped, so byName_ and sprites_ keep matching.
    if (atlas->byName_.try_emplace(sprite->name, atlas->sprites_.size()).second)
      atlas->sprites_.push_back(std::move(sprite));
  }
  out.atlas = std::move(atlas);
  return out;
}

// Starts the build and returns at once. It does nothing for an unknown name, another kind, or an
// atlas already built or under way, so calling it repeatedly is harmless.
void AssetBundle::PrepareAtlas(std::string_view name) {
  const Entry* e = Find(name);
  if (!e || e->kind != AssetKind::Atlas || atlases_.count(e->path) || atlasJobs_.count(e->path)) return;
  // The job gets its own copy of the bytes: the bundle may be unloaded while it runs.
  auto b = Bytes(*e);
  // The lambda is mutable so that it can move its captured copies into BuildAtlas and not copy the
  // bytes a second time.
  atlasJobs_.emplace(e->path, Worker::Run([bytes = std::string(reinterpret_cast<const char*>(b.data()), b.size()),
                                           path = e->path, display = e->name, bundle = name_]() mutable {
                       return BuildAtlas(std::move(bytes), std::move(path), std::move(display), std::move(bundle));
                     }));
}

// An unknown name or another kind counts as ready, since LoadAtlas would return null without
// waiting. An atlas for which no job was started stays false, so polling needs PrepareAtlas first.
bool AssetBundle::AtlasReady(std::string_view name) const {
  const Entry* e = Find(name);
  if (!e || e->kind != AssetKind::Atlas) return true;
  if (atlases_.count(e->path)) return true;
  auto job = atlasJobs_.find(e->path);
  return job != atlasJobs_.end() && Worker::IsReady(job->second);
}

SpriteAtlasPtr AssetBundle::LoadAtlas(std::string_view name) {
  const Entry* e = Find(name);
  if (!e || e->kind != AssetKind::Atlas) return nullptr;
  if (auto it = atlases_.find(e->path); it != atlases_.end()) return it->second;
  // Starts a job unless one exists, so the find on the next line cannot miss: the name is known to
  // be an atlas that is not yet in atlases_.
  PrepareAtlas(name);
  auto job = atlasJobs_.find(e->path);
  if (FrameNotes::Enabled() && !Worker::IsReady(job->second)) FrameNotes::Add("wait", e->name);
  // Waits here if the worker has not finished. The job is then erased whatever the outcome, so a
  // failed atlas is built afresh on the next call.
  AtlasBuild built = job->second.get();
  atlasJobs_.erase(job);
  for (const auto& [isError, line] : built.log) {
    if (isError)
      Log::Error(line);
    else
      Log::Warning(line);
  }
  if (!built.atlas) return nullptr;
  FrameNotes::Add("atlas", e->name);
  atlases_.emplace(e->path, built.atlas);
  return built.atlas;
}

// Keeps at most one job for a path; its result waits in parseJobs_ until TakeParsed or Unload
// removes it. Malformed text gives a null document and not an exception.
void AssetBundle::StartParse(const Entry& e) {
  if (parseJobs_.count(e.path)) return;
  auto b = Bytes(e);
  // The job gets its own copy of the text: the bundle may be unloaded while it runs.
  parseJobs_.emplace(e.path, Worker::Run([text = std::string(reinterpret_cast<const char*>(b.data()), b.size())] {
                       auto doc = std::make_shared<nlohmann::json>(nlohmann::json::parse(text, nullptr, false));
                       return doc->is_discarded() ? nullptr : std::shared_ptr<const nlohmann::json>(std::move(doc));
                     }));
}

// Uses up the job, so a second call for the same entry finds nothing. A null result has two
// meanings: with *malformed set, the text was parsed and is bad; otherwise no answer was
// available, and the caller has to parse the text itself.
std::shared_ptr<const nlohmann::json> AssetBundle::TakeParsed(const Entry& e, bool* malformed) {
  auto job = parseJobs_.find(e.path);
  if (job == parseJobs_.end()) return nullptr;
  const bool ready = Worker::IsReady(job->second);
  if (!ready && !Worker::LateAnswersWait()) {
    // Wanted before the loading step that waits for it: the reader parses the text itself rather
    // than the frame waiting for the worker (which finishes into nothing; it owns its copy).
    parseJobs_.erase(job);
    return nullptr;
  }
  if (FrameNotes::Enabled() && !ready) FrameNotes::Add("wait", e.name);
  std::shared_ptr<const nlohmann::json> parsed = job->second.get();
  parseJobs_.erase(job);
  if (!parsed && malformed) *malformed = true;
  return parsed;
}

// Covers prefabs and texts but not atlas jobs, and is true when no parse is pending.
bool AssetBundle::ParsesReady() const {
  return std::all_of(parseJobs_.begin(), parseJobs_.end(), [](const auto& job) { return Worker::IsReady(job.second); });
}

void AssetBundle::PrepareTemplates(size_t minBytes) {
  for (const auto& e : entries_) {
    if (e.kind != AssetKind::Prefab || e.size < minBytes) continue;
    // A cached template whose reference has become null counts as not loaded and is parsed again;
    // LoadPrefab treats it the same way.
    if (auto it = prefabs_.find(e.path); it != prefabs_.end() && it->second.get()) continue;
    StartParse(e);
  }
}

std::shared_ptr<const nlohmann::json> AssetBundle::TakeParsedTemplate(std::string_view name, bool* malformed) {
  // Cleared first, so that a true value afterwards can only come from this call.
  if (malformed) *malformed = false;
  const Entry* e = Find(name);
  if (!e || e->kind != AssetKind::Prefab) return nullptr;
  return TakeParsed(*e, malformed);
}

// Names that are unknown or of another kind are passed over without a message.
void AssetBundle::PrepareTexts(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (const Entry* e = Find(name); e && (e->kind == AssetKind::Text || e->kind == AssetKind::Bytes)) StartParse(*e);
}

std::shared_ptr<const nlohmann::json> AssetBundle::TakeParsedText(std::string_view name, bool* malformed) {
  if (malformed) *malformed = false;
  const Entry* e = Find(name);
  if (!e || (e->kind != AssetKind::Text && e->kind != AssetKind::Bytes)) return nullptr;
  return TakeParsed(*e, malformed);
}

GameObject* AssetBundle::LoadPrefab(std::string_view name) {
  const Entry* e = Find(name);
  if (!e || e->kind != AssetKind::Prefab) return nullptr;
  if (auto it = prefabs_.find(e->path); it != prefabs_.end()) {
    if (GameObject* t = it->second.get()) return t;
    prefabs_.erase(it);
  }
  // Sprites of the bundle's own atlases first, as the template was authored against them.
  const SpriteLookup previous = Prefab::GetSpriteLookup();
  // A name goes on to the previous lookup when this bundle lacks it or cannot load it as a sprite.
  // The lambda holds this, so it must not stay installed after the call.
  Prefab::SetSpriteLookup([this, previous](const std::string& sprite) -> SpritePtr {
    if (Find(sprite))
      if (SpritePtr s = LoadSprite(sprite)) return s;
    return previous ? previous(sprite) : nullptr;
  });
  // Puts the earlier lookup back on every way out, including an exception. It is declared after
  // previous and so destroyed before it, while the lookup it refers to still exists.
  struct Restore {
    const SpriteLookup& f;
    ~Restore() { Prefab::SetSpriteLookup(f); }
  } restore{previous};
  GameObject* t = nullptr;
  bool malformed = false;
  // Follows the outcomes of TakeParsed: use the worker's document, report bad JSON, or, when no
  // answer was available, build from the raw text now.
  if (auto parsed = TakeParsedTemplate(e->path, &malformed)) {
    t = Prefab::LoadJson(e->name, *parsed);
  } else if (malformed) {
    Log::Error("Prefab " + e->name + ": malformed JSON");
  } else {
    auto b = Bytes(*e);
    t = Prefab::Load(e->name, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  }
  // Only a template that was built is cached, so a failed one is tried again on the next call.
  if (t) prefabs_.emplace(e->path, Ref<GameObject>(t));
  FrameNotes::Add("template", e->name);
  return t;
}

// Searches by kind, not by name, and uses the first manifest entry even if its content then fails
// to parse.
std::optional<BundleManifest> AssetBundle::LoadManifest() const {
  if (!loaded_) return std::nullopt;
  for (const auto& e : entries_) {
    if (e.kind != AssetKind::Manifest) continue;
    auto b = Bytes(e);
    return BundleManifest::Parse(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  }
  return std::nullopt;
}

std::vector<std::string> AssetBundle::GetAtlasNames() const {
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (e.kind == AssetKind::Atlas) out.push_back(e.name);
  return out;
}

// Templates are unloaded while prefabs_ still lists them; then the caches, jobs and index go.
// Views from LoadBytes and LoadAudioBytes end here, while a sprite held elsewhere keeps its own
// share of its texture. Afterwards Find returns null for all names.
void AssetBundle::Unload() {
  for (auto& [path, ref] : prefabs_)
    if (GameObject* t = ref.get()) Prefab::Unload(t);
  prefabs_.clear();
  loaded_ = false;
  sprites_.clear();
  atlases_.clear();
  atlasJobs_.clear();
  parseJobs_.clear();
  lookup_.clear();
  entries_.clear();
  // Swapping with a temporary releases the buffer; clear() alone could keep its capacity.
  std::string().swap(data_);
}

// ---------------------------------------------------------------------------------------------
// Operations

uint64_t BundleOperation::downloadedBytes() const { return web_ ? web_->downloadedBytes() : bytesDone_; }

// Reaches 1 on any ending, failures included. An operation without a web request, such as a file
// load, stays at 0 until then.
float BundleOperation::progress() const {
  if (done_) return 1.0f;
  return web_ ? web_->downloadProgress() : 0.0f;
}

// Only the first call counts; later ones return at once. The request's figures are copied before
// it is released, because downloadedBytes reads bytesDone_ from then on, and the results are
// stored before the handler runs, so it sees a finished operation.
void BundleOperation::Finish(WebResult result, std::string error, std::shared_ptr<AssetBundle> bundle) {
  if (done_) return;
  if (web_) {
    responseCode_ = web_->responseCode();
    bytesDone_ = web_->downloadedBytes();
    web_.reset();
  }
  done_ = true;
  result_ = result;
  error_ = std::move(error);
  bundle_ = std::move(bundle);
  if (bundle_) bytesDone_ = std::max<uint64_t>(bytesDone_, bundle_->fileSize());
  if (completed_ && !completedRun_) {
    completedRun_ = true;
    // Moved out and cleared before the call, so the handler may itself call SetCompleted without
    // replacing the function that is running.
    auto handler = std::move(completed_);
    completed_ = nullptr;
    handler(*this);
  }
}

// Replaces any earlier handler. If the operation is already done, the new one runs on the next
// poll and not inside this call, and self keeps the operation alive until then. The operation must
// be owned by a shared_ptr for this.
void BundleOperation::SetCompleted(std::function<void(BundleOperation&)> handler) {
  completed_ = std::move(handler);
  completedRun_ = false;
  if (done_) {
    auto self = shared_from_this();
    web::RunOnNextPoll([self] {
      // Two calls before one poll queue this lambda twice: the first run takes the latest handler,
      // and the second finds completedRun_ set and stops.
      if (self->completedRun_ || !self->completed_) return;
      self->completedRun_ = true;
      auto h = std::move(self->completed_);
      self->completed_ = nullptr;
      h(*self);
    });
  }
}

// Without a web request the completion handler runs inside this call; with one it runs later.
// After the end it does nothing.
void BundleOperation::Abort() {
  if (done_) return;
  if (web_)
    web_->Abort();  // its handler finishes this operation on the next poll
  else
    Finish(WebResult::ConnectionError, "Request aborted", nullptr);
}

std::shared_ptr<BundleOperation> AssetBundle::LoadFromFileAsync(std::string path, std::string expectedHash) {
  auto op = std::make_shared<BundleOperation>();
  // One slice as big as any file: the load ends on the next poll, as a file read always did here.
  auto load = FileLoad::Start(path, std::numeric_limits<size_t>::max(), true);
  load->SetCompleted([op, path, expectedHash = std::move(expectedHash)](FileLoad& l) {
    // An abort may have finished the operation while the file was loading; the bytes are then
    // dropped without being parsed.
    if (op->done_) return;
    std::shared_ptr<AssetBundle> bundle;
    // Uses the digest that came with the load, so the bytes are not hashed here. A failed read, a
    // hash mismatch and a bad bundle all leave bundle null and end in the same
    // DataProcessingError.
    if (l.ok()) bundle = LoadDigested(l.TakeBytes(), l.digest(), expectedHash, path);
    if (bundle)
      op->Finish(WebResult::Success, "", std::move(bundle));
    else
      op->Finish(WebResult::DataProcessingError, "Cannot load bundle file " + path, nullptr);
  });
  return op;
}

}  // namespace engine
