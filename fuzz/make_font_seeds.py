#!/usr/bin/env python3
"""Writes the font seeds of fuzz/corpus/font/: one small working TrueType font and damaged
copies of it, each with one fault of the kind a hostile bundle could carry (offsets far past
their table, loops between glyphs, counts that promise more than the file holds). The render
tests load every seed as Fonts/DejaVuSans.ttf and Fonts/Fallback.ttf of the built-in resources.
    fuzz/make_font_seeds.py [folder]     (default: fuzz/corpus/font next to this script)
"""
import os
import struct
import sys

UNITS = 1000  # units per em; ascent 800, descent -200: a pixel size is exactly one em


def simple_glyph(points, end_points, flags=None):
    """A simple glyph with on-curve points given in absolute units (x and y as words)."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    head = struct.pack(">hhhhh", len(end_points), min(xs), min(ys), max(xs), max(ys))
    body = b"".join(struct.pack(">H", e) for e in end_points) + struct.pack(">H", 0)
    body += bytes(flags if flags is not None else [0x01] * len(points))  # on curve, word deltas
    prev = 0
    for x in xs:
        body += struct.pack(">h", x - prev)
        prev = x
    prev = 0
    for y in ys:
        body += struct.pack(">h", y - prev)
        prev = y
    return head + body


def composite_glyph(components):
    """A composite glyph of (glyph index, dx, dy) parts."""
    out = struct.pack(">hhhhh", -1, 0, 0, 600, 700)
    for i, (glyph, dx, dy) in enumerate(components):
        more = 0x0020 if i + 1 < len(components) else 0
        out += struct.pack(">HHhh", 0x0001 | 0x0002 | more, glyph, dx, dy)  # word offsets as x,y
    return out


def pad4(b):
    return b + b"\0" * (-len(b) % 4)


def cmap_format4(mapping):
    """A format 4 subtable: one segment per code point plus the final 0xFFFF segment."""
    cps = sorted(mapping)
    seg = len(cps) + 1
    ends = cps + [0xFFFF]
    starts = cps + [0xFFFF]
    deltas = [(mapping[c] - c) & 0xFFFF for c in cps] + [1]
    body = b"".join(struct.pack(">H", e) for e in ends) + b"\0\0"
    body += b"".join(struct.pack(">H", s) for s in starts)
    body += b"".join(struct.pack(">H", d) for d in deltas)
    body += b"\0\0" * seg  # idRangeOffset
    search = 2 ** (seg.bit_length() - 1)
    header = struct.pack(">HHHHHHH", 4, 14 + len(body), 0, seg * 2, search * 2, (seg.bit_length() - 1), seg * 2 - search * 2)
    return header + body


def font(glyphs=None, mapping=None, cmap=None, loca=None, long_loca=True, head=None, hhea=None,
         maxp_glyphs=None, hmetrics=None, hmtx=None, kern=None, signature=0x00010000, extra=None):
    glyphs = glyphs if glyphs is not None else default_glyphs()
    mapping = mapping if mapping is not None else default_mapping()
    count = len(glyphs)
    glyf = b""
    offsets = []
    for g in glyphs:
        offsets.append(len(glyf))
        glyf += pad4(g)
    offsets.append(len(glyf))
    if loca is None:
        loca = b"".join(struct.pack(">I" if long_loca else ">H", o if long_loca else o // 2) for o in offsets)
    if cmap is None:
        sub = cmap_format4(mapping)
        cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    if head is None:
        head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UNITS,
                           0, 0, -50, -200, 1000, 800, 0, 8, 2, 1 if long_loca else 0, 0)
    nh = count if hmetrics is None else hmetrics
    if hhea is None:
        hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 90, 700, 0, 0, 700, 0, 1, 0, 0, 0, 0, 0, 0, nh)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, count if maxp_glyphs is None else maxp_glyphs,
                       64, 4, 64, 4, 2, 0, 0, 0, 0, 0, 0, 2, 5)
    if hmtx is None:
        hmtx = b"".join(struct.pack(">Hh", 600, 0) for _ in range(min(nh, count)))
    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"loca": loca, b"maxp": maxp}
    if kern is not None:
        tables[b"kern"] = kern
    tables.update(extra or {})
    return sfnt(tables, signature)


def sfnt(tables, signature=0x00010000, count=None):
    n = len(tables) if count is None else count
    search = 2 ** (max(len(tables), 1).bit_length() - 1)
    out = struct.pack(">IHHHH", signature, n, search * 16, search.bit_length() - 1, len(tables) * 16 - search * 16)
    offset = 12 + 16 * len(tables)
    directory = b""
    data = b""
    for tag in sorted(tables):
        body = tables[tag]
        directory += tag + struct.pack(">III", 0, offset + len(data), len(body))
        data += pad4(body)
    return out + directory + data


def default_glyphs():
    box = simple_glyph([(50, 0), (50, 700), (550, 700), (550, 0)], [3])       # 0: .notdef
    tri = simple_glyph([(0, 0), (300, 700), (600, 0)], [2])                   # 1: A..Z
    comp = composite_glyph([(1, 0, 0), (0, 0, 0)])                             # 2: a..z
    return [box, tri, comp, b""]                                                # 3: space


def default_mapping():
    m = {0x20: 3, 0x540D: 1}  # the CJK one lets the font stand as a fallback
    m.update({c: 1 for c in range(ord("A"), ord("Z") + 1)})
    m.update({c: 2 for c in range(ord("a"), ord("z") + 1)})
    return m


def kern_table(pairs, count=None):
    n = len(pairs) if count is None else count
    sub = struct.pack(">HHHHHHH", 0, 14 + 6 * len(pairs), 0x0001, n, 6, 0, 0)
    sub += b"".join(struct.pack(">HHh", l, r, v) for l, r, v in pairs)
    return struct.pack(">HH", 0, 1) + sub


def seeds():
    g = default_glyphs()
    out = {}
    out["valid"] = font(kern=kern_table([(1, 1, -80)]))
    # The three that crashed the old reader.
    sub = cmap_format4(default_mapping())
    out["cmap_offset_7ffffff0"] = font(cmap=struct.pack(">HHHHI", 0, 1, 3, 1, 0x7FFFFFF0) + sub)
    glyf_len = sum(len(pad4(x)) for x in g)
    out["loca_2gb_into_glyf"] = font(loca=struct.pack(">IIIII", 0, 0x7FFF0000, 0x7FFF0100, 0x7FFF0200, glyf_len))
    self_ref = [g[0], g[1], composite_glyph([(2, 10, 0)]), g[3]]
    out["composite_names_itself"] = font(glyphs=self_ref)
    # More of the same kind.
    out["composite_cycle"] = font(glyphs=[g[0], composite_glyph([(2, 0, 0)]), composite_glyph([(1, 5, 5)]), g[3]])
    out["composite_past_glyph_count"] = font(glyphs=[g[0], g[1], composite_glyph([(0xFFFE, 0, 0)]), g[3]])
    huge = simple_glyph([(-16000, -16000), (-16000, 16000), (16000, 16000), (16000, -16000)], [3])
    out["glyph_box_32000_units"] = font(glyphs=[g[0], huge, g[2], g[3]])
    lying = struct.pack(">hhhhh", 0x7FFF, 0, 0, 600, 700) + struct.pack(">H", 0xFFFF) * 4
    out["glyph_contours_past_its_end"] = font(glyphs=[g[0], lying, g[2], g[3]])
    descending = struct.pack(">IIIII", 0, glyf_len, 8, 4, glyf_len)
    out["loca_descending"] = font(loca=descending)
    out["loca_short_table"] = font(loca=b"\0\0\0\0")
    out["hmetrics_65535_of_4"] = font(hmetrics=0xFFFF, hmtx=struct.pack(">Hh", 600, 0))
    out["maxp_no_glyphs"] = font(maxp_glyphs=0)
    out["maxp_65535_glyphs"] = font(maxp_glyphs=0xFFFF)
    out["hhea_no_height"] = font(hhea=struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 0, 0, 0, 700, 0, 0, 700, 0, 1, 0, 0, 0, 0, 0, 0, 4))
    head_zero = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, 0,
                            0, 0, -50, -200, 1000, 800, 0, 8, 2, 1, 0)
    out["head_zero_units_per_em"] = font(head=head_zero)
    f12 = struct.pack(">HHIII", 12, 0, 16 + 12, 0, 0x10000000) + struct.pack(">III", 0x41, 0x5A, 1)
    out["cmap12_groups_0x10000000"] = font(cmap=struct.pack(">HHHHI", 0, 1, 3, 10, 12) + f12)
    f4 = bytearray(sub)
    f4[6:8] = struct.pack(">H", 0xFFFE)
    out["cmap4_segments_past_end"] = font(cmap=struct.pack(">HHHHI", 0, 1, 3, 1, 12) + bytes(f4))
    out["cmap_65535_records"] = font(cmap=struct.pack(">HHHHI", 0, 0xFFFF, 3, 1, 12) + sub)
    out["kern_pairs_0x7fff"] = font(kern=kern_table([(1, 1, -80)], count=0x7FFF))
    valid = out["valid"]
    out["table_directory_65535_tables"] = valid[:4] + struct.pack(">H", 0xFFFF) + valid[6:]
    past = bytearray(valid)
    past[12 + 8:12 + 12] = struct.pack(">I", 0x7FFFFFF0)  # the first table's offset
    out["table_offset_past_end"] = bytes(past)
    out["cut_in_half"] = valid[: len(valid) // 2]
    out["cff_signature_garbage"] = font(signature=0x4F54544F, extra={b"CFF ": b"\x01\x00\x04\x04" + b"\xff" * 60})
    out["collection_signature"] = b"ttcf" + valid[4:]
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "font")
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds().items():
        with open(os.path.join(folder, name + ".ttf"), "wb") as f:
            f.write(data)
    print(f"wrote {len(seeds())} font seeds to {folder}")


if __name__ == "__main__":
    main()
