"""Seeded, tileable noise for the road and roadside textures.

Everything here is periodic in both directions with the picture's own size,
so a texture's top row continues its bottom row (and left continues right).
"""

import random


def value_noise(w, h, cells_x, cells_y, seed):
    """Smooth noise in 0..1 on a cells_x x cells_y lattice that wraps around."""
    rnd = random.Random(seed)
    lat = [[rnd.random() for _ in range(cells_x)] for _ in range(cells_y)]
    out = [0.0] * (w * h)
    for y in range(h):
        gy = y * cells_y / h
        iy = int(gy)
        ty = gy - iy
        ty = ty * ty * (3 - 2 * ty)
        r0 = lat[iy % cells_y]
        r1 = lat[(iy + 1) % cells_y]
        for x in range(w):
            gx = x * cells_x / w
            ix = int(gx)
            tx = gx - ix
            tx = tx * tx * (3 - 2 * tx)
            a = r0[ix % cells_x] + (r0[(ix + 1) % cells_x] - r0[ix % cells_x]) * tx
            b = r1[ix % cells_x] + (r1[(ix + 1) % cells_x] - r1[ix % cells_x]) * tx
            out[y * w + x] = a + (b - a) * ty
    return out


def fractal(w, h, octaves, seed):
    """Sum of value-noise octaves; octaves is a list of (cells_x, cells_y, weight)."""
    acc = [0.0] * (w * h)
    total = 0.0
    for k, (cx, cy, wt) in enumerate(octaves):
        n = value_noise(w, h, cx, cy, seed * 101 + k)
        for i in range(w * h):
            acc[i] += n[i] * wt
        total += wt
    return [v / total for v in acc]


def grain(w, h, seed):
    """Per-pixel white noise in -1..1."""
    rnd = random.Random(seed)
    return [rnd.random() * 2 - 1 for _ in range(w * h)]


def shade(base, amount):
    """Brighten (amount>0) or darken (amount<0) an (r,g,b) colour."""
    if amount >= 0:
        return tuple(c + (255 - c) * amount for c in base)
    return tuple(c * (1 + amount) for c in base)


def texture(w, h, base, blotch, blotch_amp, grain_amp, seed, speck_color=None, speck_rate=0.0):
    """Opaque RGBA pixels: base colour varied by blotches and fine grain."""
    smooth = fractal(w, h, blotch, seed)
    g = grain(w, h, seed + 7)
    rnd = random.Random(seed + 13)
    px = []
    for i in range(w * h):
        a = (smooth[i] - 0.5) * 2 * blotch_amp + g[i] * grain_amp
        c = shade(base, a)
        if speck_color is not None and rnd.random() < speck_rate:
            c = speck_color
        px.append(tuple(int(max(0, min(255, round(v)))) for v in c) + (255,))
    return px
