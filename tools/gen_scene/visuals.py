"""The look: engine/render world primitives as scene components, the palette and small props.

Every visual is a component of one of the renderer's types (BoxRenderer, CylinderRenderer,
SphereRenderer, DiscRenderer, QuadRenderer, PolylineRenderer, LabelRenderer, SpriteRenderer) with
fields named as the renderer's members.  Props are little objects made of them: trees, lanterns,
flags, plants, benches, parasols, lamps.
"""

import math

ENABLED = True   # gen_scene.py --no-visuals writes the map without any renderer component

# ---- palette ---------------------------------------------------------------------------------------

GRASS = '#8BC867'
GRASS_DARK = '#78B457'
SAND = '#F2DFA7'
SEA = '#3FA9E0'
SEA_LIGHT = '#7FD0F2'
ASPHALT = '#5E646C'
LOT_ASPHALT = '#6E747C'
PAVING = '#EADFC8'
PAVING_DARK = '#D8C9A8'
WOOD = '#C8975F'
WOOD_DARK = '#9C6B3C'
WHITE = '#FFFFFF'
CREAM = '#F7ECD6'
STONE = '#BDB5A6'
WATER = '#66C7EA'
BROTH = '#EF7A3A'
LOCK_GREY = '#A4A7AB'
LOCK_DARK = '#7C8085'
TARP = '#C3C6CA'
HAZARD = '#F4C430'
RED = '#E53935'
GOLD = '#F2C14E'
GOLD_DARK = '#C99A2E'
LEAF = '#4CAF50'
LEAF_LIGHT = '#7CCB5B'
TRUNK = '#8D6E63'
SKIN = '#F6CFAE'

ROOFS = {                      # the building colours of the resort
    '前厅': '#26A69A',         # lobby: teal
    '淋浴室': '#3D8BD9',       # shower room: white walls, blue roof
    '温泉': '#8D6E63',         # hot spring: wooden bath house by steaming water
    '火锅温泉': '#D9453B',     # hot-pot spring: red
    '按摩室': '#9C7FD0',       # massage room: lavender
    '金库': '#E8B730',         # treasury: gold
    'None': '#4F8FC0',         # pier house
    '停车场1': '#F39C12',
    '停车场2': '#2E86DE',
}
WALLS = {'前厅': CREAM, '淋浴室': WHITE, '温泉': '#F3E3C6', '火锅温泉': '#FBE3D0', '按摩室': '#F1EAFB',
         '金库': '#FFF3D6', 'None': WHITE, '停车场1': CREAM, '停车场2': CREAM}

FLAG_COLOURS = ['#E53935', '#FDD835', '#1E88E5', '#43A047', '#FB8C00', '#8E24AA']
LANTERN_COLOURS = ['#FF7043', '#FFCA28', '#EF5350']

FLAT, PYRAMID, GABLE = 'Flat', 'Pyramid', 'Gable'


def r(v):
    return round(float(v), 3)


def v3(x, y, z):
    return [r(x), r(y), r(z)]


# ---- components --------------------------------------------------------------------------------

def _c(kind, **fields):
    if not ENABLED:
        return None
    out = {'type': kind}
    for k, v in fields.items():
        if v is None:
            continue
        out[k] = [r(x) for x in v] if isinstance(v, (list, tuple)) and v and isinstance(v[0], (int, float)) else v
    return out


def box(size, color, center=None, top=None, roof=None, roof_h=None, roof_color=None, overhang=None,
        outline=None, shadow=None, order=None):
    return _c('BoxRenderer', size=list(size), color=color,
              center=list(center) if center is not None else [0, size[1] / 2.0, 0],
              topColor=top, roof=roof, roofHeight=roof_h, roofColor=roof_color, roofOverhang=overhang,
              outline=outline, shadow=shadow, sortingOrder=order)


def cyl(radius, height, color, center=None, top=None, cone=None, cone_color=None, segments=None, shadow=None):
    return _c('CylinderRenderer', radius=r(radius), height=r(height), color=color,
              center=list(center) if center is not None else [0, height / 2.0, 0], topColor=top,
              coneHeight=r(cone) if cone else None, coneColor=cone_color, segments=segments, shadow=shadow)


def ball(radius, color, center=(0, 0, 0), shadow=None):
    return _c('SphereRenderer', radius=r(radius), color=color, center=list(center), shadow=shadow)


def disc(radius, color, center=(0, 0, 0), ring=None, ground=True, order=None):
    return _c('DiscRenderer', radius=r(radius), color=color, center=list(center), ringWidth=ring,
              onGround=None if ground else False, sortingOrder=order)


def quad(w, d, color, center=(0, 0, 0), corner=None, border=None, border_color=None, ground=True, order=None):
    return _c('QuadRenderer', size=[r(w), r(d)], color=color, center=list(center), cornerRadius=corner,
              borderWidth=border, borderColor=border_color, onGround=None if ground else False, sortingOrder=order)


def band(points, width, color, edge=None, edge_color=None, dash=None, dash_color=None, closed=None, order=None):
    return _c('PolylineRenderer', points=[v3(*p) for p in points], width=r(width), color=color,
              edgeWidth=edge, edgeColor=edge_color, dashLength=dash, dashColor=dash_color, closed=closed,
              sortingOrder=order)


def label(text, size=15, color=WHITE, offset=(0, 0, 0), plate=None, ref_ortho=None, outline=None):
    return _c('LabelRenderer', text=text, fontSize=size, color=color, offset=list(offset), plateColor=plate,
              referenceOrthoSize=ref_ortho, outline=outline)


def sprite(name, size=1.0, offset=(0, 0, 0), pixel=None, color=None):
    return _c('SpriteRenderer', sprite=name, size=r(size), offset=list(offset), pixelSize=pixel, color=color)


# ---- world canvases (the overlays over agents and buildings) ------------------------------------

def canvas(size):
    """A world-space canvas: one canvas unit is the object's scale in world units."""
    return [_c('Canvas', renderMode='WorldSpace'), _c('RectTransform', sizeDelta=list(size))]


def rect(size, pos=None, stretch=None):
    """An element's rectangle: size and position in canvas units, or stretched over its parent with an inset."""
    if stretch is not None:
        return _c('RectTransform', anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-2 * stretch, -2 * stretch])
    return _c('RectTransform', sizeDelta=list(size), anchoredPosition=list(pos) if pos else None)


def image(color='#FFFFFF', sprite_name=None, filled=False, corner=None, fill=None):
    return _c('Image', color=color, sprite=sprite_name, cornerRadius=corner, imageType='Filled' if filled else None,
              fillMethod='Horizontal' if filled else None, fillOrigin=0 if filled else None, fillAmount=fill,
              raycastTarget=False)


def text(value, size, color, outline=None, outline_color=None):
    return _c('Text', text=value, fontSize=size, color=color, alignment='MiddleCenter', bold=True,
              outlineWidth=outline, outlineColor=outline_color, raycastTarget=False)


def fade_group():
    return _c('CanvasGroup', alpha=1.0, blocksRaycasts=False, interactable=False)


# ---- objects -----------------------------------------------------------------------------------

def obj(name, pos=(0, 0, 0), comps=(), children=(), rot=None, scale=None, active=True, layer=None):
    o = {'name': name}
    if not active:
        o['active'] = False
    if layer is not None:
        o['layer'] = layer
    if any(abs(c) > 1e-9 for c in pos):
        o['position'] = v3(*pos)
    if rot is not None and any(abs(c) > 1e-9 for c in rot):
        o['rotation'] = v3(*rot)
    if scale is not None:
        o['scale'] = v3(*scale)
    comps = [c for c in comps if c is not None]
    if comps:
        o['components'] = comps
    children = [c for c in children if c is not None]
    if children:
        o['children'] = children
    return o


def part(name, pos, *comps, rot=None):
    """A purely visual child; with visuals off it is left out."""
    if not ENABLED:
        return None
    return obj(name, pos, comps, rot=rot)


# ---- props -------------------------------------------------------------------------------------

def tree(name, pos, size=1.0, leaf=LEAF):
    return part(name, pos, cyl(0.18 * size, 1.0 * size, TRUNK, shadow=False),
                cyl(0.95 * size, 0.5 * size, leaf, center=[0, 1.2 * size, 0], cone=1.9 * size, cone_color=leaf))


def palm(name, pos, size=1.0):
    if not ENABLED:
        return None
    return obj(name, pos, [cyl(0.16 * size, 2.6 * size, '#A1887F', shadow=False)],
               [part('Crown', (0, 2.7 * size, 0), ball(0.75 * size, LEAF_LIGHT)),
                part('Nut', (0.2, 2.45 * size, 0.2), ball(0.18 * size, '#795548'))])


def bush(name, pos, size=1.0, color=LEAF_LIGHT):
    return part(name, pos, ball(0.6 * size, color, center=(0, 0.45 * size, 0), shadow=True))


def flower_pot(name, pos, color='#F06292'):
    if not ENABLED:
        return None
    return obj(name, pos, [cyl(0.3, 0.45, '#C0703A')],
               [part('Bloom', (0, 0.7, 0), ball(0.34, color)), part('Leaves', (0, 0.55, 0), ball(0.36, LEAF))])


def lantern(name, pos, color='#FF7043', height=1.8):
    if not ENABLED:
        return None
    return obj(name, pos, [cyl(0.07, height, WOOD_DARK, shadow=False)],
               [part('Light', (0, height + 0.05, 0), cyl(0.22, 0.45, color, top='#FFE082'))])


def lamp(name, pos, height=2.6):
    if not ENABLED:
        return None
    return obj(name, pos, [cyl(0.07, height, '#546E7A', shadow=False)],
               [part('Light', (0, height + 0.15, 0), ball(0.24, '#FFF59D'))])


def flag(name, pos, color, height=3.2):
    if not ENABLED:
        return None
    return obj(name, pos, [cyl(0.06, height, '#ECEFF1', shadow=False)],
               [part('Cloth', (0, height - 0.45, 0.45), box((0.06, 0.6, 0.9), color, outline=False, shadow=False))])


def parasol(name, pos, color):
    if not ENABLED:
        return None
    return obj(name, pos, [cyl(0.05, 2.0, WHITE, shadow=False)],
               [part('Shade', (0, 2.0, 0), cyl(1.1, 0.08, color, cone=0.45, cone_color=color))])


def bench(name, pos, rot_y=0):
    return part(name, pos, box((1.6, 0.45, 0.55), WOOD, outline=True), rot=(0, rot_y, 0))


def statue(name, pos, color=GOLD):
    if not ENABLED:
        return None
    return obj(name, pos, [box((1.0, 0.6, 1.0), STONE)],
               [part('Figure', (0, 0.6, 0), cyl(0.25, 0.9, color)), part('Head', (0, 1.7, 0), ball(0.24, color))])


def fountain(name, pos, radius=2.2):
    if not ENABLED:
        return None
    return obj(name, pos, [cyl(radius, 0.45, STONE, top=WATER, segments=24)],
               [part('Column', (0, 0.45, 0), cyl(0.3, 0.9, STONE, top=WATER)),
                part('Spray', (0, 1.5, 0), ball(0.35, SEA_LIGHT))])


def sign(name, pos, text, color, height=2.2):
    """A name board on two posts."""
    if not ENABLED:
        return None
    return obj(name, pos, [box((2.4, 0.7, 0.12), color, center=[0, height, 0])],
               [part('PostL', (-1.0, 0, 0), cyl(0.06, height, WOOD_DARK, shadow=False)),
                part('PostR', (1.0, 0, 0), cyl(0.06, height, WOOD_DARK, shadow=False))])


def string_lights(name, a, b, n=None, y=2.4):
    """Two posts with a line of coloured bulbs between them."""
    if not ENABLED:
        return None
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    n = n or max(4, int(length / 0.9))
    kids = [part('PostA', (a[0], 0, a[1]), cyl(0.06, y + 0.1, WOOD_DARK, shadow=False)),
            part('PostB', (b[0], 0, b[1]), cyl(0.06, y + 0.1, WOOD_DARK, shadow=False))]
    ang = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
    kids.append(part('Wire', ((a[0] + b[0]) / 2, y, (a[1] + b[1]) / 2),
                     box((0.03, 0.03, length), '#424242', center=(0, 0, 0), outline=False, shadow=False), rot=(0, ang, 0)))
    for i in range(n):
        t = (i + 0.5) / n
        x = a[0] + (b[0] - a[0]) * t
        z = a[1] + (b[1] - a[1]) * t
        kids.append(part('Bulb%d' % (i + 1), (x, y - 0.12, z), ball(0.12, LANTERN_COLOURS[i % 3])))
    return obj(name, (0, 0, 0), [], kids)


def decorations(level, rect, seed, kind='garden'):
    """Props for one level environment set, spread along the visible edges of rect (x0, x1, z0, z1).
    Level 1 has plants, 2 lanterns, 3 flags, 4 trees and parasols, 5 lights and a statue; each set
    adds to the ones below it, so a building looks richer at every level."""
    if not ENABLED:
        return []
    x0, x1, z0, z1 = rect
    out = []
    # the near edges (+z and -x) are the ones the player sees
    near = [(x0 + (x1 - x0) * t, z1 + 0.6) for t in (0.08, 0.92)]
    side = [(x0 - 0.6, z0 + (z1 - z0) * t) for t in (0.2, 0.8)]
    far = [(x0 + (x1 - x0) * t, z0 - 0.6) for t in (0.25, 0.75)]
    if level == 1:
        for i, (x, z) in enumerate(near):
            out.append(flower_pot('Plant%d' % (i + 1), (x, 0, z), ['#F06292', '#FFB300', '#BA68C8'][(seed + i) % 3]))
        out.append(bush('Bush', (side[0][0], 0, side[0][1]), 0.9))
    elif level == 2:
        for i, (x, z) in enumerate(side + [near[0]]):
            out.append(lantern('Lantern%d' % (i + 1), (x, 0, z + (0.9 if i == 2 else 0)), LANTERN_COLOURS[(seed + i) % 3]))
    elif level == 3:
        for i, (x, z) in enumerate(far + [side[1]]):
            out.append(flag('Flag%d' % (i + 1), (x, 0, z), FLAG_COLOURS[(seed + i) % len(FLAG_COLOURS)]))
    elif level == 4:
        out.append(tree('Tree1', (far[0][0] - 1.2, 0, far[0][1] - 0.8), 1.0))
        out.append(tree('Tree2', (side[1][0] - 0.8, 0, side[1][1] + 1.0), 0.9, LEAF_LIGHT))
        if kind == 'beach':
            out.append(parasol('Parasol', (near[1][0], 0, near[1][1] + 1.2), FLAG_COLOURS[seed % 6]))
        else:
            out.append(bush('Hedge', (near[1][0], 0, near[1][1] + 0.5), 1.2, GRASS_DARK))
    elif level == 5:
        out.append(string_lights('Lights', (x0, z1 + 0.3), (x1, z1 + 0.3)))
        out.append(statue('Statue', (side[0][0] - 1.0, 0, side[0][1] - 1.0)))
        out.append(lamp('Lamp', (near[1][0] + 1.0, 0, near[1][1] + 0.8)))
    else:
        # the treasury's upper levels: growing stacks of gold
        n = level - 5
        for i in range(n):
            out.append(part('Gold%d' % (i + 1), (x0 - 1.2 - 0.9 * (i % 3), 0, z0 + 1.0 + 1.6 * (i // 3)),
                            box((0.7, 0.3 + 0.12 * level, 0.7), GOLD, top='#FFE082')))
    return out
