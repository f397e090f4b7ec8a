/*
 * Registers the `pack` subcommand and turns its options into one of three jobs: writing a key
 * pair, packing sprites into an atlas, or packing a content folder into bundles. CLI11 fills
 * heap-held values while parsing; the callback then tries the jobs in that order, checks the
 * options against each other and prints a line per written file. Written files and next steps go
 * to standard output, progress and errors to standard error. The exit code is 0 on success, 2 for
 * options that do not fit together and 1 for an exception.
 */
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "apps/orbhost/atlas_packer.h"
#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/commands.h"
#include "apps/orbhost/shipped_folders.h"
#include "boot/game_build_settings.h"
#include "bundles/pack/packer.h"

namespace orbhost {
namespace {

// Where the public key goes: clients check manifests against the key of their build settings.
std::string KeyGenNextSteps(const std::string& key) {
  std::string settings = std::string(GameBuildSettings::kResource) + ".prefab.json";
  std::string where;
  // The key pair is already on disk when this text is built, so a failed lookup of the shipped
  // resources must not become an error exit: the hint then names the settings file without its
  // full path.
  try {
    where = "  " + (ShippedResources() / settings).string() +
            "\n(this installation's built-in resources; or that file in the folder --resources names)";
  } catch (const InstallationError&) {
    where = "  " + settings + " of the client's built-in resources (the folder --resources names)";
  }
  return "public key: put the text of " + key + ".pub as \"manifestPublicKey\" of the GameBuildSettings component in\n" +
         where + ";\nclients then take only manifests signed with it: orbhost pack ... --sign " + key +
         "\nkeep " + key + " secret (clients do not need it)\n";
}

// The hash column appears only for entries that carry one. The cast makes the size match %llu
// whatever integer type it has.
void Print(const std::vector<pack::Written>& files) {
  for (const auto& f : files) {
    if (f.hash.empty())
      std::printf("wrote %s  %llu bytes\n", f.path.c_str(), static_cast<unsigned long long>(f.size));
    else
      std::printf("wrote %s  %llu bytes  %s\n", f.path.c_str(), static_cast<unsigned long long>(f.size), f.hash.c_str());
  }
}

}  // namespace

void AddPackCommand(CLI::App& app, const Choose& choose) {
  auto* cmd = app.add_subcommand("pack", "Build a content folder into bundles, manifest and hash table");
  cmd->footer(
      "The content folder holds one sub-folder per bundle (its name is the bundle name), or a\n"
      "bundles.json layout: {\"manifest\": \"Bundles\", \"bundles\": [{\"name\": \"ui/main.hd\", \"folder\": \"ui_hd\"}],\n"
      "\"packaged\": [\"ui/main.hd\"]}. Writes every bundle and the manifest bundle into OUT, replacing an\n"
      "earlier pack's output there whole (OUT must be new, empty or an output of the same group: one\n"
      "folder per group); with --resources, the packaged-hash table DIR/Build/assetsHash.txt; with\n"
      "--streaming, the packaged copies. Everything is checked before anything is written.\n"
      "A signed manifest names its group and a sequence number that clients require to rise: each pack\n"
      "signs one above the last packed for the group with that key (kept in KEY.sequences); after a key\n"
      "change, give --sequence above the last one clients accepted.\n"
      "With --atlas NAME the content folder holds sprite PNGs instead, packed into the texture and atlas\n"
      "template NAME.png and NAME.prefab.json in OUT, a built-in resources folder (borders from the\n"
      "folder's sprites.json: {\"button\": {\"borderLeft\": 16, \"borderRight\": 16}}).\n"
      "Examples:\n"
      "  orbhost pack --atlas Atlases/loading content/art/loading -o content/builtin\n"
      "  orbhost pack --keygen keys/content.key\n"
      "  orbhost pack content/demo/bundles -o build/cdn --resources res --streaming packaged --sign keys/content.key");
  // The options are bound by reference and read again in the callback, which runs after this
  // function has returned. The copies of the shared pointers in the lambda keep them alive; plain
  // locals would dangle.
  auto opts = std::make_shared<pack::Options>();
  auto keygen = std::make_shared<std::string>();
  auto signKey = std::make_shared<std::string>();
  auto sequence = std::make_shared<std::uint64_t>(0);
  // Neither the folder nor --out is marked required, because --keygen works without them; the
  // callback asks for them once key generation is ruled out.
  cmd->add_option("content", opts->contentDir, "Content folder")->check(CLI::ExistingDirectory);
  cmd->add_option("-o,--out", opts->outDir, "Folder to write the bundles and the manifest bundle into");
  cmd->add_option("--manifest", opts->manifestName, "Manifest (group) name (default: the layout's, else Bundles)");
  cmd->add_option("--resources", opts->resourcesDir, "Built-in resources folder for Build/assetsHash");
  cmd->add_option("--streaming", opts->streamingDir, "Packaged assets folder to copy the packaged bundles into");
  // The option pointers are kept so that count() can tell an option left out from one given with
  // an empty value. The command owns them.
  auto* sign = cmd->add_option("--sign", *signKey, "Sign the manifest with this secret key file (Ed25519)");
  // PositiveNumber refuses 0 while parsing, and the value is copied into the pack options only
  // when the option was given, so the initial 0 is not passed on as a sequence.
  auto* seq = cmd->add_option("--sequence", *sequence, "The signed manifest's sequence number (default: one above the last)")
                  ->check(CLI::PositiveNumber);
  cmd->add_option("--level", opts->level, "zstd level per asset (0 stores)")->check(CLI::Range(0, 22));
  cmd->add_option("--keygen", *keygen, "Write a new key pair to FILE and FILE.pub, then stop");
  auto atlas = std::make_shared<std::string>();
  cmd->add_option("--atlas", *atlas, "Pack the content folder's sprite PNGs into the atlas NAME (a resource path) in OUT");
  cmd->callback(choose([opts, keygen, signKey, sequence, sign, seq, atlas]() -> int {
    try {
      // Key generation returns from here, so a content folder or other options given beside
      // --keygen are parsed but have no effect.
      if (!keygen->empty()) {
        Print(pack::KeyGen(*keygen));
        std::printf("%s", KeyGenNextSteps(*keygen).c_str());
        return 0;
      }
      if (opts->contentDir.empty() || opts->outDir.empty()) {
        std::fprintf(stderr, "orbhost pack: give a content folder and -o OUT (or --keygen FILE); see --help\n");
        return 2;
      }
      if (!atlas->empty()) {
        // PackAtlas receives only the name and the two folders, so options it could not honour are
        // refused instead of being dropped silently.
        if (sign->count() > 0 || seq->count() > 0 || !opts->resourcesDir.empty() || !opts->streamingDir.empty()) {
          std::fprintf(stderr, "orbhost pack: --atlas packs sprites only: leave out --sign, --sequence, --resources and --streaming\n");
          return 2;
        }
        Print(PackAtlas({*atlas, opts->contentDir, opts->outDir}));
        return 0;
      }
      // An empty value, such as an unset shell variable in --sign "$KEY", would otherwise hand
      // Pack an empty key path although a signature was asked for.
      if (sign->count() > 0 && signKey->empty()) {
        std::fprintf(stderr, "orbhost pack: --sign needs the path of a secret key file (orbhost pack --keygen FILE makes one)\n");
        return 2;
      }
      if (seq->count() > 0 && sign->count() == 0) {
        std::fprintf(stderr, "orbhost pack: --sequence applies to signed manifests only: add --sign KEY\n");
        return 2;
      }
      if (sign->count() > 0) opts->signKeyPath = *signKey;
      if (seq->count() > 0) opts->sequence = *sequence;
      // Progress goes to standard error, so standard output holds just the list of written files.
      opts->progress = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
      Print(pack::Pack(*opts));
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "orbhost pack: %s\n", e.what());
      return 1;
    }
  }));
}

}  // namespace orbhost
