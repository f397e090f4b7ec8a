// Drawing a label: its text wrapped and cut as the kit measures it (text_layout.h), each line
// aligned in the widget's rectangle by the pivot (left, centre or right; the block at the top,
// middle or bottom), glyphs placed at the kit's advances, kerning and spacing and drawn as
// anti-aliased coverage (glyphs.h). Colour markup is honoured when the label reads markup:
// [rrggbb] and [rrggbbaa] change the colour (the 8-digit form also the alpha) until the
// matching [-]; other tags print nothing and change nothing in the picture. On a screen scaled
// from the design size, glyphs are rasterised at the scaled size. Main thread only.
#pragma once

#include "render/canvas.h"
#include "render/draw_list.h"
#include "uikit/label.h"

namespace render {

void DrawLabel(Canvas& canvas, const DrawItem& item, const ui::Label& label);

// Where the label's printed text lies, in pixels: the printed size placed in its rectangle
// by its pivot.
PixelRect PrintedRect(const DrawItem& item, const ui::Label& label);

}  // namespace render
