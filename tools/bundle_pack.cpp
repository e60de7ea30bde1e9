// Packs content folders into bundle files, the manifest bundle and the bundle catalogue.
//   bundle_pack --out <dir> [--build <number>] [--manifest <name>] <content root>...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/bundle_build.h"

int main(int argc, char** argv) {
  engine::BundleBuild::Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Returns the value after an option and moves the loop past it: for --out at index 1 it
    // returns argv[2] and leaves i at 2. It captures i by reference for this reason.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "bundle_pack: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    // Arguments that match no option are taken as content roots, so roots and options may be mixed
    // in any order.
    if (a == "--out")
      o.outDir = next();
    else if (a == "--build")
      o.buildNumber = std::atoi(next().c_str());
    else if (a == "--manifest")
      o.manifestName = next();
    else
      o.roots.push_back(a);
  }
  // Exit code 2 means a wrong command line, 1 a failed pack.
  if (o.outDir.empty() || o.roots.empty()) {
    std::fprintf(stderr, "usage: bundle_pack --out <dir> [--build <n>] [--manifest <name>] <content root>...\n");
    return 2;
  }
  auto r = engine::BundleBuild::Pack(o);
  if (!r.ok) {
    std::fprintf(stderr, "bundle_pack: %s\n", r.error.c_str());
    return 1;
  }
  std::printf("bundle_pack: %zu bundles, build %d -> %s\n", r.manifest.entries().size(), o.buildNumber,
              o.outDir.c_str());
  return 0;
}
