"""The ground the resort stands on: grass, beach and sea, the coast road with its crossing, the
sidewalk and garden walkways, the VIP drive, the plaza with its fountain, trees and palms."""

import math

import layout as L
import visuals as V
from visuals import obj, part, box, cyl, disc, quad, band

# Walkways drawn on the ground (world x, z), following the people's graph.
WALKWAYS = [
    [(L.SIDEWALK_X[0], L.SIDEWALK_Z), (L.SIDEWALK_X[1], L.SIDEWALK_Z)],
    [(L.LOBBY['check'][0], L.SIDEWALK_Z), (L.LOBBY['check'][0], L.LOBBY['check'][1] - 0.6)],
    [(L.LOBBY['door_x'], L.LOBBY['house'][2]), (L.LOBBY['door_x'], L.END_CHANGE[1]), (L.SHOWER['check'][0], L.SHOWER['check'][1])],
    [(L.END_CHANGE[0] - 0.8, L.END_CHANGE[1]), (L.LOBBY['door_x'], L.END_CHANGE[1])],
    [(L.SHOWER['area'][1], L.SHOWER['aisle_z']), (L.WALK_X, L.SHOWER['aisle_z'])],
    [(L.WALK_X, -6.0), (L.WALK_X, L.PLAZA[1] + L.PLAZA_R)],
    [(L.WALK_X, L.PLAZA[1] - L.PLAZA_R), (L.WALK_X, -41.0)],
    [(L.MASSAGE['check'][0] - 5.0, L.WALK_Z), (L.PLAZA[0] - L.PLAZA_R, L.WALK_Z)],
    [(L.MASSAGE['check'][0], L.WALK_Z), (L.MASSAGE['door'][0], L.MASSAGE['door'][1] + 0.4)],
    [(L.WALK_X, -6.0), (18.0, 0.5), L.RICH_DANCE, L.RICH_DROP],
    [(L.WALK_X, L.HOT_SPRING['check'][1]), L.HOT_SPRING['check']],
    [(L.PLAZA[0] + 2.0, L.HOTPOT['check'][1]), L.HOTPOT['check']],
]

# Areas kept free of trees: building areas, roads and their verges, lanes, the plaza.
def keep_out():
    areas = [L.LOBBY['area'], L.TREASURY['area'], L.SHOWER['area'], L.HOT_SPRING['area'], L.HOTPOT['area'],
             L.MASSAGE['area'], (-44.5, 4.5, 7.0, 18.5), (-120, 120, 17.0, 40.0),
             (L.RICH_TURN_X - 3.5, L.RICH_TURN_X + 3.5, -5.0, 26.0), (22.0, L.RICH_TURN_X, -5.5, 1.5),
             (17.0, 33.0, -2.0, 6.0), (L.PLAZA[0] - 6, L.PLAZA[0] + 6, L.PLAZA[1] - 6, L.PLAZA[1] + 6),
             (L.WALK_X - 2.0, L.WALK_X + 2.0, -54, -4), (-16.5, 14.0, -14.8, -10.5), (-9.0, 12.0, -33.2, -29.0),
             (L.GATE_X - 3, L.GATE_X + 4, 14, 26), (8.0, 20.0, -6.5, 3.0), (-17.0, 10.0, 3.0, 8.0)]
    for w in WALKWAYS:
        for (x0, z0), (x1, z1) in zip(w, w[1:]):
            areas.append((min(x0, x1) - 1.8, max(x0, x1) + 1.8, min(z0, z1) - 1.8, max(z0, z1) + 1.8))
    return areas


def inside(p, rect):
    return rect[0] <= p[0] <= rect[1] and rect[2] <= p[1] <= rect[3]


def rng(seed):
    """A small deterministic generator (the scene must come out the same every run)."""
    state = [seed & 0xFFFFFFFF]

    def next_float():
        state[0] = (1103515245 * state[0] + 12345) & 0x7FFFFFFF
        return state[0] / float(0x7FFFFFFF)
    return next_float


def trees():
    rnd = rng(20240601)
    blocked = keep_out()
    kids = []
    n = 0
    x = -70.0
    while x <= 80.0:
        z = -78.0
        while z <= 16.0:
            px = x + (rnd() - 0.5) * 4.0
            pz = z + (rnd() - 0.5) * 4.0
            keep = rnd()
            if not any(inside((px, pz), a) for a in blocked):
                # thicker woods towards the map's edges, a few trees near the resort
                edge = max(abs(px - 5.0) / 60.0, abs(pz + 30.0) / 45.0)
                if keep < 0.25 + 0.6 * min(1.0, edge):
                    n += 1
                    size = 0.8 + 0.5 * rnd()
                    leaf = [V.LEAF, V.LEAF_LIGHT, '#43A047', '#66BB6A'][n % 4]
                    if rnd() < 0.25:
                        kids.append(V.bush('Bush%d' % n, (px, 0, pz), size, leaf))
                    else:
                        kids.append(V.tree('Tree%d' % n, (px, 0, pz), size, leaf))
            z += 5.5
        x += 5.5
    # palms along the beach, away from the pier and the crossing
    for i, bx in enumerate(range(-80, 90, 9)):
        if abs(bx - L.PIER_X) < 9 or abs(bx - L.CROSSING_X) < 4:
            continue
        kids.append(V.palm('Palm%d' % (i + 1), (bx + 1.5 * math.sin(i), 0, 27.8 + 0.6 * math.cos(i * 1.7)), 1.0))
    return obj('Trees', children=kids)


def beach():
    """Parasols and towels on the sand, away from the pier and the crossing."""
    kids = []
    colours = ['#E53935', '#1E88E5', '#FDD835', '#43A047', '#FB8C00', '#8E24AA']
    for i, x in enumerate([-70, -52, -31, -12, 14, 38, 52, 74]):
        if abs(x - L.PIER_X) < 8 or abs(x - L.CROSSING_X) < 4:
            continue
        kids.append(V.parasol('Parasol%d' % (i + 1), (x, 0, 27.6), colours[i % 6]))
        kids.append(part('Towel%d' % (i + 1), (x + 1.3, 0.03, 27.4), quad(0.8, 1.6, colours[(i + 2) % 6], corner=0.15, order=-5)))
    return obj('Beach', children=kids)


def waves():
    """Light ripples on the sea."""
    rnd = rng(77)
    kids = []
    for i in range(60):
        x = -90 + 180 * rnd()
        z = 33 + 60 * rnd()
        if abs(x - L.PIER_X) < 6 and z < 44:
            continue
        kids.append(part('Wave%d' % (i + 1), (x, 0.02, z), quad(1.6 + 1.5 * rnd(), 0.18, '#FFFFFF70', corner=0.09, order=-15)))
    return obj('Waves', children=kids)


def ground():
    if not V.ENABLED:
        return obj('World')
    kids = [
        part('Grass', (0, 0, -30.0), quad(240.0, 150.0, V.GRASS, order=-20)),
        part('Beach', (0, 0.005, 28.0), quad(240.0, 6.0, V.SAND, order=-19)),
        part('Sea', (0, 0, 95.0), quad(300.0, 132.0, V.SEA, order=-18)),
        part('Shore', (0, 0.01, 29.6), quad(240.0, 1.2, V.SEA_LIGHT, order=-17)),
        part('Road', (0, 0.02, 0), band([(L.ROAD_X[0], 0, L.ROAD_Z), (L.ROAD_X[1], 0, L.ROAD_Z)], 2 * L.ROAD_HALF, V.ASPHALT,
                                         edge=0.25, edge_color='#F5F5F5', dash=2.0, dash_color='#FFFFFFE0', order=-10)),
        part('VipDrive', (0, 0.02, 0), band([(L.RICH_TURN_X, 0, L.ROAD_Z - L.ROAD_HALF), (L.RICH_TURN_X, 0, L.RICH_LANE_Z),
                                             (L.RICH_STOP[0], 0, L.RICH_LANE_Z)], 4.6, '#7A6A55', edge=0.3,
                                            edge_color=V.GOLD, order=-9)),
        part('VipCircle', (L.RICH_LOOP, 0.03, L.RICH_LANE_Z), disc(3.6, '#7A6A55', order=-9)),
        part('VipRing', (L.RICH_LOOP, 0.035, L.RICH_LANE_Z), disc(3.6, V.GOLD, ring=0.3, order=-8)),
        part('VipIsland', (L.RICH_LOOP, 0.04, L.RICH_LANE_Z), disc(1.2, V.GRASS_DARK, order=-7)),
        part('Carpet', (L.RICH_DANCE[0], 0.04, L.RICH_DANCE[1]), disc(1.6, '#C62828', order=-6)),
        part('CarpetRing', (L.RICH_DANCE[0], 0.045, L.RICH_DANCE[1]), disc(1.6, V.GOLD, ring=0.2, order=-5)),
        part('Plaza', (L.PLAZA[0], 0.03, L.PLAZA[1]), disc(5.5, V.PAVING, order=-8)),
        part('PlazaRing', (L.PLAZA[0], 0.035, L.PLAZA[1]), disc(5.5, V.PAVING_DARK, ring=0.3, order=-7)),
        V.fountain('Fountain', (L.PLAZA[0], 0, L.PLAZA[1]), 2.2),
        part('Boardwalk', (0, 0.03, 0), band([(L.CROSSING_X, 0, L.ROAD_Z + L.ROAD_HALF), (L.CROSSING_X, 0, L.BEACH_PATH_Z),
                                              (L.PIER_X - 1.5, 0, L.BEACH_PATH_Z)], 1.8, V.WOOD, order=-6)),
    ]
    for i in range(8):   # the zebra crossing
        z = L.ROAD_Z - L.ROAD_HALF + 0.45 + i * 0.87
        kids.append(part('Zebra%d' % (i + 1), (L.CROSSING_X, 0.04, z), quad(2.2, 0.45, '#FFFFFF', order=-4)))
    for i, w in enumerate(WALKWAYS):
        kids.append(part('Walk%d' % (i + 1), (0, 0.025, 0), band([(x, 0, z) for x, z in w], 2.0, V.PAVING,
                                                                 edge=0.12, edge_color=V.PAVING_DARK, order=-7)))
    # flower beds and benches round the plaza
    for i in range(4):
        a = math.pi / 4 + i * math.pi / 2
        kids.append(V.flower_pot('PlazaFlowers%d' % (i + 1), (L.PLAZA[0] + 4.6 * math.cos(a), 0, L.PLAZA[1] + 4.6 * math.sin(a)),
                                 ['#F06292', '#FFB300', '#BA68C8', '#4FC3F7'][i]))
    kids.append(V.bench('PlazaBench1', (L.PLAZA[0] - 4.8, 0, L.PLAZA[1] - 2.4), 90))
    kids.append(V.bench('PlazaBench2', (L.PLAZA[0] + 4.8, 0, L.PLAZA[1] + 2.4), 90))
    kids.append(V.statue('VipStatue', (L.RICH_DANCE[0] - 3.0, 0, L.RICH_DANCE[1] + 1.8)))
    for i, x in enumerate([-40.0, -20.0, 0.0, 36.0, 60.0, 85.0]):
        kids.append(V.lamp('RoadLamp%d' % (i + 1), (x, 0, L.ROAD_Z + L.ROAD_HALF + 0.5)))
    kids.append(waves())
    kids.append(beach())
    kids.append(trees())
    return obj('World', children=kids)
