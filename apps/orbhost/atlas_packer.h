// The atlas step of the content pipeline, behind `orbhost pack --atlas NAME SPRITES -o DIR`: a
// folder of sprite PNG files (a file's name without ".png" is its sprite's name) packed into one
// texture and an atlas template beside it, as built-in resources: DIR/NAME.png and
// DIR/NAME.prefab.json, an object named after NAME's last part carrying a ui.Atlas whose texture
// is the resource NAME and whose sprite list gives each sprite's rectangle, borders and paddings.
// Borders come from the folder's optional "sprites.json" ({"button": {"borderLeft": 16, …}}, the
// kit's sprite members); a sprite without borders has its transparent margins trimmed into
// paddings. The packing is deterministic (rows of sprites by height, then name, two texels apart
// in a power-of-two width), so the same sources give the same bytes. Everything is read and
// checked before anything is written; each file is replaced whole. Main thread (textures).
#pragma once

#include <string>
#include <vector>

#include "bundles/pack/written.h"

namespace orbhost {

struct AtlasOptions {
  std::string name;        // the texture's resource name, "Atlases/loading"
  std::string spritesDir;  // the sprite PNG files
  std::string outDir;      // the built-in resources folder
};

// The largest atlas side.
inline constexpr int kMaxAtlasSide = 4096;

// Fails with a HostError saying which file or name is wrong, or that the sprites do not fit.
std::vector<pack::Written> PackAtlas(const AtlasOptions& options);

}  // namespace orbhost
