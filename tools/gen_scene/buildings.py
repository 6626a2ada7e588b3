"""The buildings under "Map": each with its model per level, lock cover, environment sets, stations,
effects, countdown bubble, build hint, name board and tap collider (layer 8).

A building object stands at the middle of its area; everything below it is placed relative to it.
Children the world code reads by name: "Lock" (children 0 and 1 are the construction masks, the
rest is the building site that stays up until the build completes), "Env/Lv1".."Env/Lv5" (to Lv10 for
the treasury), "VFX" (child k is effect k); the model per level is a ChangeByLevel group, so an
unbuilt building shows only its lock cover.
"""

import math

import layout as L
import visuals as V
from visuals import obj, part, box, cyl, ball, disc, quad, label, sprite

BUILDING_LAYER = 8
CANVAS_SCALE = 0.025  # world units per canvas unit of the countdown bubble


def centre(rect):
    x0, x1, z0, z1 = rect
    return ((x0 + x1) / 2.0, (z0 + z1) / 2.0)


class Site:
    """A building's frame: world coordinates in, local coordinates out."""

    def __init__(self, key, area):
        self.key = key
        self.area = area
        self.cx, self.cz = centre(area)

    def at(self, x, z, y=0.0):
        return (x - self.cx, y, z - self.cz)

    def rect(self, r):
        x0, x1, z0, z1 = r
        return (x0 - self.cx, x1 - self.cx, z0 - self.cz, z1 - self.cz)


def house(name, site, rect, height, level, roof_style=V.GABLE, door_x=None, windows=True, wall=None, roof=None):
    """A block with a pitched roof, windows and a door on its visible faces; richer with the level."""
    if not V.ENABLED:
        return None
    x0, x1, z0, z1 = site.rect(rect)
    w, d = x1 - x0, z1 - z0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    wall = wall or V.WALLS[site.key]
    roof = roof or V.ROOFS[site.key]
    h = height + (0.6 if level >= 3 else 0.0)
    kids = []
    if windows:
        n = max(2, int(w // 2.6))
        for i in range(n):
            wx = x0 + w * (i + 0.5) / n
            if door_x is not None and abs(wx - (door_x - site.cx)) < 1.4:
                continue
            kids.append(part('Window%d' % (i + 1), (wx, h * 0.45, z1 + 0.03),
                             box((1.0, 0.9, 0.06), '#7EC8E3', top='#B3E5FC', outline=True, shadow=False)))
        m = max(1, int(d // 2.6))
        for i in range(m):
            wz = z0 + d * (i + 0.5) / m
            kids.append(part('SideWindow%d' % (i + 1), (x0 - 0.03, h * 0.45, wz),
                             box((0.06, 0.9, 1.0), '#7EC8E3', outline=True, shadow=False)))
    if door_x is not None:
        kids.append(part('Doorway', (door_x - site.cx, 0, z1 + 0.02), box((1.8, 2.3, 0.05), '#5D4037', shadow=False)))
    if level >= 2:
        kids.append(part('Awning', (cx, h * 0.72, z1 + 0.45), box((w * 0.8, 0.12, 0.9), roof, outline=True, shadow=False)))
    if level >= 4:
        kids.append(part('Tower', (x0 + 1.1, 0, z0 + 1.1),
                         box((1.8, h + 1.6, 1.8), wall, roof=V.PYRAMID, roof_h=1.2, roof_color=roof)))
    if level >= 5:
        # a golden name board on the front and lanterns at the corners
        kids.append(part('Board', (cx, h * 0.86, z1 + 0.06), box((min(4.0, w * 0.5), 0.55, 0.08), V.GOLD, top='#FFE082',
                                                               shadow=False)))
        kids.append(part('LanternL', (x0 + 0.3, h * 0.7, z1 + 0.35), cyl(0.2, 0.4, '#FF7043', top='#FFE082', shadow=False)))
        kids.append(part('LanternR', (x1 - 0.3, h * 0.7, z1 + 0.35), cyl(0.2, 0.4, '#FF7043', top='#FFE082', shadow=False)))
    return obj(name, (cx, 0, cz), [box((w, h, d), wall, roof=roof_style, roof_h=1.4 + 0.2 * min(level, 5),
                                       roof_color=roof, overhang=0.35)],
               [dict(k, position=[k['position'][0] - cx, k['position'][1], k['position'][2] - cz])
                if 'position' in k else k for k in kids])


def lock_cover(site, rect, height=1.3, flat=False):
    """The cover of an unbuilt building: two masks (a grey tarp and the lock badge) that go when the
    build starts, and the site (slab, fence, scaffold) that stays until it is complete."""
    x0, x1, z0, z1 = site.rect(rect)
    ax0, ax1, az0, az1 = site.rect(site.area)
    w, d = x1 - x0, z1 - z0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    tarp = obj('Mask1', (cx, 0, cz), [box((w, height, d), V.TARP, top=V.LOCK_GREY, roof=V.FLAT if flat else V.GABLE,
                                          roof_h=0.6, roof_color=V.LOCK_DARK)],
               [part('Stripe', (0, height * 0.45, d / 2 + 0.03), box((w * 0.9, 0.35, 0.05), V.HAZARD, shadow=False))])
    badge = obj('Mask2', ((ax0 + ax1) / 2, height + 1.8, (az0 + az1) / 2), [sprite('lock', 1.6)])
    site_parts = []
    if V.ENABLED:
        site_parts.append(part('Slab', ((ax0 + ax1) / 2, 0.02, (az0 + az1) / 2),
                               quad(ax1 - ax0, az1 - az0, '#B0A89A', corner=0.4, border=0.15, border_color='#8D8579')))
        for i, (px, pz) in enumerate([(x0, z0), (x1, z0), (x0, z1), (x1, z1)]):
            site_parts.append(part('Pole%d' % (i + 1), (px, 0, pz), cyl(0.08, height + 1.2, '#90A4AE', shadow=False)))
        site_parts.append(part('Rail', (cx, height + 1.1, z1), box((w, 0.1, 0.1), '#90A4AE', shadow=False)))
        site_parts.append(part('FenceFront', ((ax0 + ax1) / 2, 0, az1 - 0.2),
                               box((ax1 - ax0 - 0.4, 0.7, 0.12), V.HAZARD, top='#3E3E3E', shadow=False)))
        site_parts.append(part('FenceSide', (ax0 + 0.2, 0, (az0 + az1) / 2),
                               box((0.12, 0.7, az1 - az0 - 0.4), V.HAZARD, top='#3E3E3E', shadow=False)))
        # building material waiting on the slab
        site_parts.append(obj('Bricks', (ax0 + 1.4, 0, az1 - 1.6), [box((1.2, 0.5, 0.9), '#C0603A', top='#D9825B')],
                              [part('Pallet', (0, -0.05, 0), box((1.3, 0.1, 1.0), V.WOOD_DARK, outline=False, shadow=False))]))
        site_parts.append(part('Planks', (ax0 + 3.2, 0, az1 - 1.3), box((2.0, 0.25, 0.6), V.WOOD, top='#E0B07A')))
        site_parts.append(part('Sand', (ax1 - 1.6, 0, az1 - 1.6), cyl(0.8, 0.35, '#D7C08A', cone=0.5, cone_color='#E6D3A0')))
        # The crane stands at the back corner farthest from the garden plaza, its jib over the site:
        # seen from the camera, a crane near the plaza draws its arm across the fountain.
        def from_plaza(corner):
            return math.hypot(corner[0] + site.cx - L.PLAZA[0], corner[1] + site.cz - L.PLAZA[1])
        kx, kz = max([(x1 - 0.6, z0 + 0.6), (x0 + 0.6, z0 + 0.6)], key=from_plaza)
        jib = -1 if kx > cx else 1
        site_parts.append(obj('Crane', (kx, 0, kz), [cyl(0.15, height + 4.5, V.HAZARD, shadow=False)],
                              [part('Jib', (1.6 * jib, height + 4.4, 0), box((4.2, 0.25, 0.25), V.HAZARD, shadow=False)),
                               part('Hook', (3.2 * jib, height + 3.2, 0), box((0.2, 0.6, 0.2), '#455A64', shadow=False))]))
    return obj('Lock', children=[tarp, badge, obj('Site', children=site_parts)])


def envs(site, count, rect, props=None):
    """The level environment sets Env/Lv1..Lv<count>, hidden until the level reaches them."""
    x0, x1, z0, z1 = site.rect(rect)
    sets = []
    for lv in range(1, count + 1):
        kids = props(lv) if props else V.decorations(lv, (x0, x1, z0, z1), sum(map(ord, site.key)) % 7 + lv,
                                                     'beach' if site.key == L.PIER_ID else 'garden')
        sets.append(obj('Lv%d' % lv, active=False, children=kids))
    return obj('Env', children=sets)


def lot_props(site, lines, kerb_z, livery):
    """A car park's decorations stand on the kerb behind the bays, between them, never in a bay."""
    def props(lv):
        if not V.ENABLED:
            return []
        out = []
        at = lambda i: site.at(lines[i], kerb_z)
        if lv == 1:
            out += [V.flower_pot('Plant%d' % (i + 1), at(i), ['#F06292', '#FFB300', '#BA68C8'][i % 3])
                    for i in range(0, len(lines), 2)]
        elif lv == 2:
            out += [V.lantern('Lantern%d' % (i + 1), at(i), V.LANTERN_COLOURS[i % 3]) for i in range(1, len(lines), 2)]
        elif lv == 3:
            out += [V.flag('Flag1', at(0), livery), V.flag('Flag2', at(len(lines) - 1), livery)]
        elif lv == 4:
            out += [V.bush('Bush1', site.at(lines[0] - 1.4, kerb_z), 1.0), V.bush('Bush2', site.at(lines[-1] + 1.4, kerb_z), 1.0)]
        elif lv == 5:
            out.append(V.string_lights('Lights', (lines[0] - site.cx, kerb_z - site.cz), (lines[-1] - site.cx, kerb_z - site.cz),
                                       n=len(lines) + 2, y=2.0))
            out += [V.lamp('Lamp%d' % (i + 1), at(i), 2.2) for i in (1, len(lines) - 2)]
        return out
    return props


def vfx(site, height):
    """Effect 0: the confetti of a completed level; effect 1: a sparkle for an item upgrade."""
    return obj('VFX', (0, 0, 0), children=[
        obj('LevelUp', (0, height + 1.0, 0), [{'type': 'ParticleEffect', 'playOnAwake': False, 'loop': False,
                                                 'duration': 1.5, 'emissionRate': 60, 'lifetime': 1.4,
                                                 'color': V.GOLD, 'style': 'confetti'}]),
        obj('Upgrade', (0, height * 0.6, 0), [{'type': 'ParticleEffect', 'playOnAwake': False, 'loop': False,
                                                'duration': 0.8, 'emissionRate': 40, 'lifetime': 0.8,
                                                'color': '#FFF59D', 'style': 'sparkle'}]),
    ])


def overlays(site, height, car_tips=False, tips_shown=True):
    """The build countdown bubble, the "+" hint and the name board over the building.  The hint of a
    building that stands from the first start (and is no car park) would only ever show a still "+":
    its root starts hidden."""
    bubble = obj('UICdItem', (0, height + 3.6, 0), [{'type': 'UICdItem'}] + V.canvas((240, 90)), [
        obj('Plate', comps=[V.rect((236, 86)), V.image('#FFFFFFE6', corner=20)]),
        obj('Bar', (0, -16, 0), [V.rect((196, 22), (0, -16)), V.image('#37474F', corner=11)],
            children=[obj('Progress', comps=[V.rect(None, stretch=3), V.image('#FFB300', filled=True, corner=8, fill=0)])]),
        obj('Icon', (-92, 16, 0), [V.rect((34, 34), (-92, 16)), V.image('#FFFFFF', 'clock')]),
        obj('Times', (12, 16, 0), [V.rect((180, 36), (12, 16)), V.text('', 28, '#37474F')]),
    ], scale=(CANVAS_SCALE,) * 3)
    tips = obj('BuildTips', (0, height + 2.9, 0), [dict({'type': 'BuildTips'}, **({'IsCarTips': True} if car_tips else {}))],
               [obj('Root', active=tips_shown, children=[obj('Add', comps=[sprite('plus', 1.5), PLUS_COLLIDER],
                                                                     layer=BUILDING_LAYER),
                                      obj('Arrow', (0, -1.5, 0), [sprite('arrow', 1.0)])])])
    name = obj('Name', (0, height + 0.9, 0), [label(site.title, 14, V.WHITE, plate=V.ROOFS[site.key] + 'E6',
                                                    ref_ortho=12)])
    return [bubble, tips, name]


# The "+" is a tap target of its own: it floats above the building, outside the building's box.
PLUS_COLLIDER = {'type': 'BoxCollider', 'center': [0, 0, 0], 'size': [2.4, 2.4, 2.4]}


def building(site, kind_comp, height, model_levels, stations=(), extra=(), env_count=5, env_rect=None,
             lock_rect=None, car_tips=False, comps=(), tips=True, lock_height=1.3, env_props=None):
    x0, x1, z0, z1 = site.rect(site.area)
    collider = {'type': 'BoxCollider', 'center': [0, height / 2.0, 0],
                'size': [round(x1 - x0, 3), round(height + 1.5, 3), round(z1 - z0, 3)]}
    model = obj('Model', comps=[{'type': 'ChangeByLevel'}], children=model_levels)
    kids = [model, lock_cover(site, lock_rect or site.area, lock_height, flat=car_tips),
            envs(site, env_count, env_rect or site.area, env_props)]
    if stations:
        kids.append(obj('Stations', children=list(stations)))
    kids += list(extra)
    kids.append(vfx(site, height))
    kids += overlays(site, height, car_tips, tips)
    return obj(site.key, (site.cx, 0, site.cz), [kind_comp, collider] + list(comps), kids, layer=BUILDING_LAYER)


def station(kind, index, pos, variants, **fields):
    comp = {'type': kind, 'Index': index}
    if index == 1:
        comp['IsUnlock'] = True
    comp.update(fields)
    return obj('%s%d' % (kind, index), pos, [comp], variants)


def person(name, pos, shirt, rot_y=0, comps=(), scale=1.0):
    """A small round figure (staff at the stations)."""
    s = scale
    return obj(name, pos, list(comps), [
        part('Body', (0, 0, 0), cyl(0.26 * s, 0.75 * s, shirt, top=shirt)),
        part('Head', (0, 0.98 * s, 0), ball(0.22 * s, V.SKIN)),
        part('Hair', (0, 1.12 * s, -0.04), ball(0.16 * s, '#4E342E')),
    ], rot=(0, rot_y, 0))


# ---- the lobby ---------------------------------------------------------------------------------

def lobby(title):
    s = Site('前厅', L.LOBBY['area'])
    s.title = title
    lob = L.LOBBY
    h = 4.2
    models = []
    for lv in range(1, 6):
        kids = [house('House', s, lob['house'], h, lv, door_x=lob['door_x']),
                part('Terrace', s.at(-6.75, -0.4, 0.02), quad(15.5, 7.4, V.PAVING, corner=0.5, border=0.12,
                                                               border_color=V.PAVING_DARK)),
                part('Mat', s.at(lob['door_x'], -3.3, 0.03), quad(1.8, 1.0, '#C62828'))]
        if lv >= 2:
            # stanchions with a rope along the queue
            qx0, qz = lob['queue'][0] - 0.6, lob['queue'][1] - 0.7
            for i in range(5):
                kids.append(part('Post%d' % (i + 1), s.at(qx0 + 2.2 * i, qz), cyl(0.07, 0.9, V.GOLD, top='#FFE082', shadow=False)))
            kids.append(part('Rope', s.at(qx0 + 4.4, qz, 0.72), box((8.8, 0.06, 0.06), '#C62828', center=(0, 0, 0),
                                                                    outline=False, shadow=False)))
        if lv >= 3:
            kids.append(V.parasol('Umbrella', s.at(-13.6, 1.6), V.ROOFS['前厅']))
        models.append(obj('Lv%d' % lv, children=kids))
    dx, dz = lob['desk']
    desks = []
    for lv in range(1, 6):
        top = ['#A1887F', '#8D6E63', '#ECEFF1', '#CFD8DC', '#FFE082'][lv - 1]
        desks.append(obj('Lv%d' % lv, children=[
            part('Counter', (0, 0, 0), box((3.0, 1.1, 0.9), V.WOOD, top=top)),
            person('Clerk', (0, 0, -1.0), V.ROOFS['前厅']),
            part('Bell', (0.9, 1.1, 0), ball(0.12, V.GOLD)) if lv >= 2 else None,
            part('Flowers', (-1.1, 1.1, 0), ball(0.2, '#F06292')) if lv >= 4 else None,
        ]))
    st = [station('Vestibule', 1, s.at(dx, dz), desks)]
    doors = obj('Doors', children=[door('FrontDoor', s.at(lob['door_x'], lob['house'][3]), 'Map/前厅/Doors/FrontDoor'),
                                   door('BackDoor', s.at(lob['door_x'], lob['house'][2]), 'Map/前厅/Doors/BackDoor',
                                        seen=False)])
    return building(s, {'type': 'VestibuleRoom'}, h, models, st, [doors], lock_rect=lob['house'], tips=False,
                    env_rect=(-15.0, 1.5, -10.0, 3.5),
                    comps=[{'type': 'Animator', 'clips': [{'name': 'Idle', 'length': 1.0, 'loop': True}],
                            'defaultState': 'Idle'}])


def door(name, pos, path, width=2.2, seen=True):
    """A sliding door: two leaves that slide apart while a guest is in its trigger volume.  A door
    on a face the camera never sees gets no leaves drawn (they would show through the wall)."""
    half = width / 4.0
    leaf = lambda n: obj(n, (0, 0, 0), [box((half * 2, 2.3, 0.12), '#B3E5FC', top='#E1F5FE') if seen else None])
    return obj(name, pos, [{'type': 'Door', 'transDoorL': {'ref': path + '/L/Leaf'}, 'transDoorR': {'ref': path + '/R/Leaf'}},
                           {'type': 'BoxCollider', 'isTrigger': True, 'center': [0, 1.2, 0], 'size': [width + 0.4, 2.4, 2.6]}],
               [obj('L', (-half, 0, 0.08), rot=(0, 180, 0), children=[leaf('Leaf')]),
                obj('R', (half, 0, 0.08), rot=(0, 180, 0), children=[leaf('Leaf')]),
                part('Frame', (0, 2.3, 0.08), box((width + 0.4, 0.25, 0.2), '#ECEFF1', shadow=False)) if seen else None])


# ---- the treasury ------------------------------------------------------------------------------

def treasury(title):
    s = Site('金库', L.TREASURY['area'])
    s.title = title
    t = L.TREASURY
    h = 3.6
    models = []
    for lv in range(1, 11):
        kids = [house('House', s, t['house'], h + 0.15 * lv, min(lv, 5), roof_style=V.PYRAMID),
                part('Steps', s.at(-21.75, -2.6, 0), box((3.0, 0.3, 1.4), V.STONE, shadow=False)),
                part('Coin', s.at(-21.75, -3.45, h + 0.4), cyl(0.7, 0.2, V.GOLD, top='#FFE082')),
                part('Vault', s.at(-21.75, -3.45, 0), box((1.6, 2.0, 0.08), '#8D6E63', shadow=False))]
        for i in range(min(lv, 6)):
            kids.append(part('Bag%d' % (i + 1), s.at(-24.5 + 0.9 * (i % 3), -1.6 + 0.9 * (i // 3), 0),
                             ball(0.38, '#D7A84A', center=(0, 0.35, 0), shadow=True)))
        models.append(obj('Lv%d' % lv, children=kids))
    return building(s, {'type': 'Treasury'}, h, models, env_count=10, lock_rect=t['house'], tips=False,
                    env_rect=(-25.0, -18.5, -10.0, 0.5))


# ---- the shower room ---------------------------------------------------------------------------

def shower_room(title):
    s = Site('淋浴室', L.SHOWER['area'])
    s.title = title
    sh = L.SHOWER
    h = 3.4
    models = []
    for lv in range(1, 6):
        kids = [house('House', s, sh['house'], h, lv),
                part('Floor', s.at(1.0, -19.9, 0.02), quad(18.6, 8.2, '#E3F2FD', corner=0.4, border=0.15,
                                                          border_color='#90CAF9')),
                part('Drain', s.at(1.0, -21.9, 0.03), quad(16.0, 0.25, '#90CAF9'))]
        for k in range(L.STATIONS['淋浴室']):
            # a changing screen beside each changing point
            x = sh['cubicle_x0'] + sh['cubicle_step'] * k
            kids.append(part('Screen%d' % (k + 1), s.at(x + 0.95, sh['change_z'], 0),
                             box((0.08, 1.5, 1.2), ['#FFCC80', '#FFAB91', '#CE93D8', '#80CBC4', '#FFE082'][lv - 1],
                                 shadow=False)))
        models.append(obj('Lv%d' % lv, children=kids))
    cubicles = []
    for k in range(L.STATIONS['淋浴室']):
        x = sh['cubicle_x0'] + sh['cubicle_step'] * k
        variants = []
        for lv in range(1, 6):
            tile = ['#BBDEFB', '#B2EBF2', '#C8E6C9', '#E1BEE7', '#FFF9C4'][lv - 1]
            variants.append(obj('Lv%d' % lv, children=[
                part('Tile', (0, 0.03, 0), quad(2.2, 2.2, tile, corner=0.2)),
                part('WallL', (-1.15, 0, -0.2), box((0.1, 2.0, 1.8), V.WHITE, top='#E0E0E0', shadow=False)),
                part('Back', (0, 0, -1.1), box((2.3, 2.2, 0.1), V.WHITE, top='#E0E0E0', shadow=False)),
                part('Pipe', (0.6, 0, -1.0), cyl(0.05, 2.2, '#B0BEC5', shadow=False)),
                part('Head', (0.6, 2.15, -0.75), cyl(0.18, 0.08, '#CFD8DC')),
                part('Curtain', (0.9, 0, 1.05), box((0.6, 1.6, 0.05), ['#4FC3F7', '#81D4FA', '#A5D6A7', '#CE93D8', '#FFE082'][lv - 1], shadow=False)),
                part('Plant', (-0.8, 0, -0.8), ball(0.2, V.LEAF, center=(0, 0.2, 0))) if lv >= 4 else None,
            ]))
        cubicles.append(station('ShowerRoom', k + 1, s.at(x, sh['cubicle_z']), variants))
    return building(s, {'type': 'ShowerCubicle'}, h, models, cubicles, lock_rect=sh['house'],
                    env_rect=(-8.0, 10.0, -28.0, -15.5))


# ---- the hot spring ----------------------------------------------------------------------------

def steam(name, pos, rate=6):
    return obj(name, pos, [{'type': 'ParticleEffect', 'playOnAwake': True, 'loop': True, 'duration': 2.0,
                            'emissionRate': rate, 'lifetime': 2.5, 'color': '#FFFFFFB0', 'style': 'steam'}])


def pool_model(s, rect, water, rim, lv, key):
    x0, x1, z0, z1 = rect
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    return [part('Rim', s.at(cx, cz, 0.02), quad(x1 - x0 + 1.6, z1 - z0 + 1.6, rim, corner=1.2, border=0.2,
                                                 border_color='#9E9486')),
            part('Water', s.at(cx, cz, 0.05), quad(x1 - x0, z1 - z0, water, corner=1.0, order=2)),
            part('Glint', s.at(cx - 1.5, cz + 1.0, 0.06), disc(1.2, '#FFFFFF40', order=3)),
            steam('Steam1', s.at(cx - 2.0, cz + 1.0, 0.2), 4 + lv),
            steam('Steam2', s.at(cx + 2.0, cz - 1.5, 0.2), 4 + lv)]


def hot_spring(title):
    s = Site('温泉', L.HOT_SPRING['area'])
    s.title = title
    hs = L.HOT_SPRING
    h = 3.2
    models = []
    for lv in range(1, 6):
        kids = [house('House', s, hs['house'], h, lv, roof_style=V.GABLE, windows=True)]
        kids += pool_model(s, hs['pool'], V.WATER, V.STONE, lv, '温泉')
        for i in range(min(lv + 1, 6)):
            kids.append(part('Rock%d' % (i + 1), s.at(hs['pool'][1] + 0.5, hs['pool'][2] + 1.2 + 1.6 * i, 0),
                             ball(0.45, '#9E9E9E', center=(0, 0.25, 0), shadow=True)))
        models.append(obj('Lv%d' % lv, children=kids))
    seats = []
    for k, (x, z) in enumerate(L.HOT_SPRING_SEATS):
        variants = []
        for lv in range(1, 6):
            variants.append(obj('Lv%d' % lv, children=[
                part('Seat', (0, 0.06, 0), disc(0.55, '#4DB6E6', order=4)),
                part('Bucket', (0.0, 0, 0.0), cyl(0.16, 0.2, V.WOOD)) if lv >= 2 else None,
                part('Towel', (0.0, 0.2, 0.0), box((0.35, 0.08, 0.25), V.WHITE, shadow=False)) if lv >= 3 else None,
                part('Duck', (0.4, 0.05, 0.4), ball(0.12, '#FFEB3B')) if lv >= 4 else None,
            ]))
        seats.append(station('HotSpringPool', k + 1, s.at(x, z), variants))
    return building(s, {'type': 'HotSpring'}, h, models, seats, lock_rect=hs['house'])


# ---- the hot-pot spring ------------------------------------------------------------------------

def hotpot_spring(title):
    s = Site('火锅温泉', L.HOTPOT['area'])
    s.title = title
    hp = L.HOTPOT
    h = 3.2
    models = []
    for lv in range(1, 6):
        kids = [house('House', s, hp['house'], h, lv)]
        kids += pool_model(s, hp['pool'], V.BROTH, '#8D2F23', lv, '火锅温泉')
        kids.append(part('Divider', s.at((hp['pool'][0] + hp['pool'][1]) / 2, (hp['pool'][2] + hp['pool'][3]) / 2, 0.07),
                         quad(0.3, hp['pool'][3] - hp['pool'][2] - 1.0, '#FFD54F', order=3)))
        for i in range(lv + 1):
            kids.append(part('Chili%d' % (i + 1), s.at(hp['pool'][0] + 1.5 + (i % 2) * 4.0, hp['pool'][2] + 1.5 + 2.0 * i, 0.1),
                             disc(0.3, '#C62828', order=4)))
        kids.append(part('Track', (0, 0.01, 0), V.band([(x - s.cx, 0, z - s.cz) for x, z in L.HOTPOT_LOOP],
                                                                   1.0, '#FFAB91', closed=True, order=1)))
        models.append(obj('Lv%d' % lv, children=kids))
    loop = obj('RunLoop', children=[obj('P%d' % (i + 1), s.at(x, z)) for i, (x, z) in enumerate(L.HOTPOT_LOOP)])
    run_refs = [{'ref': 'Map/火锅温泉/RunLoop/P%d' % (i + 1)} for i in range(len(L.HOTPOT_LOOP))]
    seats = []
    for k, (x, z) in enumerate(L.HOTPOT_SEATS):
        variants = []
        for lv in range(1, 6):
            variants.append(obj('Lv%d' % lv, children=[
                part('Seat', (0, 0.07, 0), disc(0.5, '#FF8A65', order=4)),
                part('Tofu', (0.45, 0.08, 0.3), box((0.22, 0.1, 0.22), '#FFF8E1', shadow=False)) if lv >= 2 else None,
                part('Mushroom', (0.45, 0.08, -0.3), ball(0.1, '#A1887F')) if lv >= 3 else None,
            ]))
        seats.append(station('HotpotSpringPool', k + 1, s.at(x, z), variants, RunPoints=run_refs))
    return building(s, {'type': 'HotpotSpring'}, h, models, seats, [loop], lock_rect=hp['house'])


# ---- the massage room --------------------------------------------------------------------------

BED_TO_GUEST = (0.374, 1.3)   # from a bed object's origin to where its guest lies (x, z)


def massage_room(title):
    s = Site('按摩室', L.MASSAGE['area'])
    s.title = title
    ms = L.MASSAGE
    h = 3.4
    levels = 4
    models = []
    fx0, fx1, fz0, fz1 = ms['floor']
    for lv in range(1, levels + 1):
        kids = [house('House', s, ms['house'], h, lv, windows=False),
                part('Floor', s.at((fx0 + fx1) / 2, (fz0 + fz1) / 2, 0.03), quad(fx1 - fx0, fz1 - fz0, '#E8DDF5', corner=0.3,
                                                                           border=0.15, border_color='#B39DDB')),
                part('FenceL', s.at(fx0, (fz0 + fz1) / 2), box((0.15, 1.0, fz1 - fz0), '#D1C4E9', shadow=False)),
                part('FrontL', s.at((fx0 + ms['door'][0] - 1.4) / 2, fz1 + 0.45),
                     box((ms['door'][0] - 1.4 - fx0, 1.0, 0.15), '#D1C4E9', shadow=False)),
                part('FrontR', s.at((ms['door'][0] + 1.4 + fx1) / 2, fz1 + 0.45),
                     box((fx1 - ms['door'][0] - 1.4, 1.0, 0.15), '#D1C4E9', shadow=False))]
        for i in range(lv + 1):
            kids.append(part('Candle%d' % (i + 1), s.at(fx1 - 0.4, fz0 + 1.0 + 2.2 * i, 0), cyl(0.1, 0.4, '#FFF3E0', top='#FFB74D')))
        models.append(obj('Lv%d' % lv, children=kids))
    beds = []
    for k, (bx, bz) in enumerate(L.MASSAGE_BEDS):
        ox, oz = bx - BED_TO_GUEST[0], bz - BED_TO_GUEST[1]
        path = 'Map/按摩室/Stations/Bed%d' % (k + 1)
        variants, hammers = [], []
        for lv in range(1, levels + 1):
            sheet = ['#FFFFFF', '#E1F5FE', '#F3E5F5', '#FFF8E1'][lv - 1]
            masseur = person('Masseur', (0, 0.27, 0.33), '#7E57C2', 180,
                             comps=[{'type': 'LegacyAnimation', 'clip': 'Idle', 'playAutomatically': True,
                                     'clips': [{'name': 'Idle', 'length': 1.0, 'loop': True},
                                               {'name': 'chuibei', 'length': 0.6, 'loop': True},
                                               {'name': 'caibei', 'length': 1.2, 'loop': True}]}])
            masseur['children'] = [dict(c, position=[c['position'][0], c['position'][1] - 0.27, c['position'][2]])
                                   if 'position' in c else dict(c, position=[0, -0.27, 0])
                                   for c in masseur.get('children', [])]
            masseur['children'] += [obj('Hammer1', (-0.35, 0.3, 0.25), [cyl(0.07, 0.3, '#8D6E63')], active=False),
                                    obj('Hammer2', (0.35, 0.3, 0.25), [cyl(0.07, 0.3, '#8D6E63')], active=False)]
            hammers += [{'ref': '%s/Lv%d/Masseur/Hammer1' % (path, lv)}, {'ref': '%s/Lv%d/Masseur/Hammer2' % (path, lv)}]
            variants.append(obj('Lv%d' % lv, children=[
                part('Bed', (BED_TO_GUEST[0], 0, BED_TO_GUEST[1]), box((1.0, 0.55, 2.3), V.WOOD_DARK, top=sheet)),
                part('Pillow', (BED_TO_GUEST[0], 0.55, BED_TO_GUEST[1] + 0.85), box((0.7, 0.12, 0.4), V.WHITE, shadow=False)),
                masseur,
                part('Oil', (BED_TO_GUEST[0] + 0.8, 0, BED_TO_GUEST[1] - 0.9), cyl(0.1, 0.3, '#FFB74D')) if lv >= 2 else None,
            ]))
        beds.append(station('Bed', k + 1, s.at(ox, oz), variants, Hammers=hammers))
    doors = obj('Doors', children=[door('FrontDoor', s.at(ms['door'][0], ms['door'][1]), 'Map/按摩室/Doors/FrontDoor', 2.4)])
    return building(s, {'type': 'MassageRoom'}, h, models, beds, [doors], lock_rect=ms['house'],
                    env_rect=(fx0, fx1, ms['house'][2], fz1 + 1.0))


# ---- the parking lots --------------------------------------------------------------------------

def parking_lot(key, title, kind, car_type):
    bays = L.LOT_BAYS[key]
    x0 = min(bays) - L.BAY_W / 2 - 0.5
    x1 = max(bays) + L.BAY_W / 2 + 0.5
    area = (x0, x1, L.BAY_Z[0], L.BAY_Z[1])
    s = Site(key, area)
    s.title = title
    h = 1.0
    models = []
    livery = V.ROOFS[key]
    for lv in range(1, 6):
        kids = [part('Asphalt', s.at(s.cx, s.cz, 0.02), quad(x1 - x0, area[3] - area[2], V.LOT_ASPHALT, corner=0.3,
                                                         border=0.15, border_color='#ECEFF1'))]
        for i in range(len(bays) + 1):
            lx = min(bays) - L.BAY_W / 2 + L.BAY_W * i
            kids.append(part('Line%d' % (i + 1), s.at(lx, 13.9, 0.04), quad(0.18, 7.2, '#FFFFFF', order=2)))
        kids.append(part('Kerb', s.at(s.cx, area[2] + 0.15, 0), box((x1 - x0, 0.18, 0.3), '#CFD8DC', outline=False, shadow=False)))
        kids.append(obj('Booth', s.at(x0 + 0.1, area[2] + 1.0), [], [
            part('Hut', (0, 0, 0), box((1.4, 2.0, 1.4), V.CREAM, roof=V.PYRAMID, roof_h=0.6, roof_color=livery)),
            part('Sign', (0, 2.9, 0), label('P', 16, V.WHITE, plate=livery, ref_ortho=12))]))
        if lv >= 2:
            kids.append(V.lamp('Lamp', s.at(x1 - 0.3, area[2] + 0.5)))
        if lv >= 3:
            kids.append(V.flag('Flag', s.at(x0 + 1.8, area[2] + 0.6), livery))
        if lv >= 4:
            kids.append(V.bush('Hedge1', s.at(x1 - 1.5, area[2] - 0.2), 0.8))
            kids.append(V.bush('Hedge2', s.at(x0 + 3.0, area[2] - 0.2), 0.8))
        if lv >= 5:
            kids.append(part('Charger', s.at(x1 - 0.2, 16.5), box((0.5, 1.4, 0.5), '#43A047', top='#A5D6A7')))
        models.append(obj('Lv%d' % lv, children=kids))
    spaces = []
    for k, bx in enumerate(bays):
        comp = {'type': 'ParkingSpace', 'Index': k + 1, 'IsUnlock': k == 0, 'TurnPos': 'TurnPos', 'CarPos': 'CarPos'}
        spaces.append(obj('ParkingSpace%d' % (k + 1), s.at(bx, L.BAY_CAR_Z), [comp], [
            obj('Lock', active=k > 0, children=[part('Cone1', (-0.9, 0, 3.0), cyl(0.25, 0.7, '#FF7043', cone=0.2, cone_color='#FFFFFF')),
                                  part('Cone2', (0.9, 0, 3.0), cyl(0.25, 0.7, '#FF7043', cone=0.2, cone_color='#FFFFFF')),
                                  part('Bar', (0, 0.55, 3.0), box((1.9, 0.12, 0.12), '#FFFFFF', shadow=False)),
                                  part('Icon', (0, 1.6, 0), sprite('lock', 1.1))]),
            obj('Unlock', active=k == 0, children=[part('Mark', (0, 0.04, 2.6), disc(0.55, livery, order=3)),
                                                   part('MarkRing', (0, 0.045, 2.6), disc(0.55, V.WHITE, ring=0.1, order=4))]),
            obj('TurnPos', (0, 0, L.LANE_Z - L.BAY_CAR_Z)),
            obj('CarPos', (0, 0, 0)),
        ]))
    comp = {'type': kind, 'CarType': car_type}
    lines = [min(bays) - L.BAY_W / 2 + L.BAY_W * i for i in range(len(bays) + 1)]
    return building(s, comp, h, models, spaces, lock_rect=(x0 + 0.5, x1 - 0.5, area[2] + 0.5, area[3] - 0.8), lock_height=0.35,
                    env_props=lot_props(s, lines, area[2] + 0.05, livery),
                    env_rect=(x0, x1, area[2] - 1.0, area[3]), car_tips=True)


# ---- the pier ----------------------------------------------------------------------------------

def pier(title):
    dx0, dx1, dz0, dz1 = L.PIER_DECK
    area = (dx0 - 0.5, 30.5, dz0, dz1)
    s = Site(L.PIER_ID, area)
    s.title = title
    h = 2.4
    kids = [part('Deck', s.at((dx0 + dx1) / 2, (dz0 + dz1) / 2, 0.12), quad(dx1 - dx0, dz1 - dz0, V.WOOD, border=0.12,
                                                                       border_color=V.WOOD_DARK, order=5))]
    for i in range(6):
        z = dz0 + 2.0 + i * (dz1 - dz0 - 2.5) / 5
        kids.append(part('PostL%d' % (i + 1), s.at(dx0, z), cyl(0.16, 0.8, V.WOOD_DARK)))
        kids.append(part('PostR%d' % (i + 1), s.at(dx1, z), cyl(0.16, 0.8, V.WOOD_DARK)))
    kids.append(obj('Hut', s.at(28.3, 27.4), [box((3.2, h, 2.4), V.WHITE, roof=V.GABLE, roof_h=1.0,
                                                  roof_color=V.ROOFS[L.PIER_ID])]))
    kids.append(obj('Lighthouse', s.at(dx0 - 0.3, dz1 - 0.4), [cyl(0.55, 3.6, V.WHITE, cone=0.8, cone_color=V.RED)],
                    [part('Band', (0, 1.5, 0), cyl(0.57, 0.5, V.RED, shadow=False)),
                     part('Light', (0, 3.75, 0), ball(0.3, '#FFF59D'))]))
    kids.append(part('Buoy', s.at(dx1 + 5.0, dz1 + 4.0), cyl(0.35, 0.5, V.RED, top=V.WHITE)))
    models = [obj('Lv1', children=kids)]
    return building(s, {'type': 'TheShipParking', 'ID': L.BUILDING_IDS[L.PIER_ID]}, h, models, tips=False,
                    lock_rect=(26.7, 29.9, 26.2, 28.6), env_rect=(dx0, 30.0, dz0, dz0 + 2.6))


def gate():
    """The barrier across the inbound road: its arm lifts while a vehicle is in the volume."""
    gx = L.GATE_X
    arm_z = L.ROAD_Z - L.ROAD_HALF - 0.4
    return obj('Gate', (gx, 0, L.ROAD_Z), [
        {'type': 'Gate', 'transGate': {'ref': 'Map/Gate/Post/Arm'}},
        {'type': 'BoxCollider', 'isTrigger': True, 'center': [0, 1.5, 0], 'size': [4.0, 3.0, 2 * L.ROAD_HALF]}], [
        obj('Post', (0, 1.0, arm_z - L.ROAD_Z), [cyl(0.3, 1.2, '#ECEFF1', center=(0, -0.4, 0))], [
            obj('Arm', rot=(270, 0, 0), comps=[box((0.22, 6.4, 0.22), '#E53935', center=(0, -3.3, 0), shadow=False)],
                children=[part('Stripe%d' % i, (0, -0.9 - 1.6 * i, 0), box((0.24, 0.7, 0.24), V.WHITE, center=(0, 0, 0),
                                                                          outline=False, shadow=False)) for i in range(4)]),
        ]),
        obj('Booth', (1.5, 0, arm_z - L.ROAD_Z - 1.2), [box((1.6, 2.2, 1.4), V.WHITE, roof=V.FLAT, roof_color=V.RED)],
            [part('Sign', (0, 3.0, 0), label('Welcome', 12, V.WHITE, plate='#E53935E6', ref_ortho=12))]),
    ])
