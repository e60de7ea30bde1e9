// Generates the game's placeholder sounds at build time: short tones written as 16-bit mono WAV
// files that bundle_pack then puts into their bundles.
//   gen_tones <tones.json> <out dir>
// Writes <out dir>/<bundle>/<name>.wav for every tone of the description:
//   {"tones": [{"bundle": "audio/game_sound", "name": "sound_button1", "notes": [880, 1320],
//               "duration": 0.08, "volume": 0.5, "shape": "sine" | "square" | "triangle"}]}
// The notes play one after another, each for `duration` seconds, with a short fade at both ends
// so the tones do not click.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Samples per second for both the synthesis and the WAV header, so pitch and playing time stay
// right if it changes.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Phase counts cycles, not radians, and only its fractional part matters. The triangle starts at
// -1, reaches 1 at x = 0.5 and is back to 0 at x = 0.75. A shape that matches neither name gets
// the sine.
double Wave(const std::string& shape, double phase) {
  const double x = phase - std::floor(phase);
  if (shape == "square") return x < 0.5 ? 1.0 : -1.0;
  if (shape == "triangle") return x < 0.5 ? 4 * x - 1 : 3 - 4 * x;
  return std::sin(2 * kPi * x);
}

// Low byte first, as WAV requires, whatever the byte order of the build machine.
void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The header takes 44 bytes. The RIFF size leaves out its own first 8, hence 36 plus the data:
// 1764 samples give 3528 data bytes and a RIFF size of 3564.
std::string Wav(const std::vector<int16_t>& samples) {
  std::string out = "RIFF";
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kRate);
  // Bytes per second, then bytes per sample frame, then bits per sample; all three must agree with
  // the 16-bit mono data.
  Put32(out, kRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_tones <tones.json> <out dir>\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  // With exceptions off, a file that is missing or malformed yields a discarded value, which the
  // next check catches.
  json desc = json::parse(in, nullptr, false);
  if (desc.is_discarded() || !desc.contains("tones") || !desc["tones"].is_array()) {
    std::fprintf(stderr, "gen_tones: %s is not a tone description\n", argv[1]);
    return 1;
  }
  int written = 0;
  // Files are written as the loop goes, so an error in a later tone leaves the earlier ones on
  // disk.
  for (const json& t : desc["tones"]) {
    const std::string bundle = t.value("bundle", "");
    const std::string name = t.value("name", "");
    // A bundle may contain slashes because it becomes a directory path; the name must be a single
    // file name.
    if (bundle.empty() || name.empty() || name.find('/') != std::string::npos ||
        bundle.find("..") != std::string::npos) {
      std::fprintf(stderr, "gen_tones: a tone needs a bundle and a plain name\n");
      return 1;
    }
    const double duration = t.value("duration", 0.1);
    const double volume = t.value("volume", 0.5);
    const std::string shape = t.value("shape", "sine");
    std::vector<double> notes;
    if (t.contains("notes"))
      for (const json& n : t["notes"]) notes.push_back(n.get<double>());
    if (notes.empty() || duration <= 0 || duration > 30) {
      std::fprintf(stderr, "gen_tones: tone %s has no notes or a bad duration\n", name.c_str());
      return 1;
    }
    const int perNote = static_cast<int>(duration * kRate);
    // About 5 ms, capped at a quarter of the note so the two ramps never overlap. A duration of
    // 0.08 gives 1764 samples and a fade of 110. If the fade comes out as 0, neither branch below
    // runs, so nothing divides by zero.
    const int fade = std::min(perNote / 4, kRate / 200);
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(perNote) * notes.size());
    for (double freq : notes) {
      for (int i = 0; i < perNote; ++i) {
        double env = 1.0;
        if (i < fade)
          env = static_cast<double>(i) / fade;
        else if (i > perNote - fade)
          env = static_cast<double>(perNote - i) / fade;
        const double v = Wave(shape, freq * i / kRate) * volume * env;
        // Clamping first makes a volume above 1 clip instead of overflowing; the peak of 32000
        // fits in int16_t.
        samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32000)));
      }
    }
    fs::path dir = fs::path(argv[2]) / bundle;
    fs::create_directories(dir);
    std::ofstream out(dir / (name + ".wav"), std::ios::binary);
    const std::string bytes = Wav(samples);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "gen_tones: cannot write %s\n", (dir / (name + ".wav")).string().c_str());
      return 1;
    }
    ++written;
  }
  std::printf("gen_tones: %d tones -> %s\n", written, argv[2]);
  return 0;
}
