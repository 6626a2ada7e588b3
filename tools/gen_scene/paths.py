"""Named path points and the six navigation graphs.

Every point an agent walks or drives to is a PointNode under "Points" and, at the same position, a
node of the graph its agents move on, so a search starts and ends exactly on it.  Junction nodes
(ids starting with "j:") shape the walkways and roads between them.  Edges are two-way.
"""

import math

import layout as L

PEOPLE, VEHICLES, RICH_CAR, LEAVING, BASIC_SPRING, LOBBY_RANGE = range(6)
RANGE_NAMES = ['人物路径', '车辆路径', '土豪车路径', '车辆离开路径', '初级温泉', '前厅']


class Graph:
    def __init__(self, name):
        self.name = name
        self.nodes = {}      # id -> (x, z)
        self.order = []
        self.edges = []

    def node(self, nid, p):
        if nid in self.nodes:
            if self.nodes[nid] != p:
                raise ValueError('%s: node %s placed twice at different points' % (self.name, nid))
            return nid
        self.nodes[nid] = p
        self.order.append(nid)
        return nid

    def edge(self, a, b):
        for n in (a, b):
            if n not in self.nodes:
                raise KeyError('%s: edge to unknown node %s' % (self.name, n))
        if a != b and (a, b) not in self.edges and (b, a) not in self.edges:
            self.edges.append((a, b))

    def chain(self, ids):
        for a, b in zip(ids, ids[1:]):
            self.edge(a, b)

    def subgraph(self, name, keep):
        g = Graph(name)
        for n in self.order:
            if n in keep:
                g.node(n, self.nodes[n])
        for a, b in self.edges:
            if a in keep and b in keep:
                g.edge(a, b)
        return g

    def to_json(self, graph_index):
        return {
            'type': 'NavGraph',
            'nodes': [{'id': n, 'pos': [round(self.nodes[n][0], 3), 0, round(self.nodes[n][1], 3)],
                       'graphs': [graph_index]} for n in self.order],
            'edges': [[a, b] for a, b in self.edges],
        }


class Points:
    """Named points in scene order, in groups (the children of "Points")."""

    def __init__(self):
        self.groups = []     # (group name, [(node name, (x, z))])
        self.where = {}

    def group(self, name):
        self.groups.append((name, []))

    def add(self, name, p):
        if name in self.where:
            raise ValueError('point %s defined twice' % name)
        self.groups[-1][1].append((name, p))
        self.where[name] = p
        return name


def queue_line(start, step, n, aisle_offset):
    """Queue places k = 1..n from start along step; aisle nodes beside them, shifted by aisle_offset."""
    places = [(start[0] + step[0] * k, start[1] + step[1] * k) for k in range(n)]
    aisle = [(x + aisle_offset[0], z + aisle_offset[1]) for x, z in places]
    return places, aisle


def build():
    pts = Points()
    g = [Graph(n) for n in RANGE_NAMES]
    walk = g[PEOPLE]

    def j(name, p, graph=walk):
        return graph.node('j:' + name, p)

    def named(name, p, *graphs):
        pts.add(name, p)
        for gr in graphs:
            gr.node(name, p)
        return name

    # ---- vehicles: the coast road, the car queue, the bays' stop points ----------------------------
    road = g[VEHICLES]
    pts.group('Road')
    named('车辆出现点', L.CAR_SPAWN, road)
    gate = j('gate', (L.GATE_X, L.LANE_Z), road)
    queue = [named('停车场排队队列%d' % (k + 1), (x, L.LANE_Z), road) for k, x in enumerate(L.CAR_QUEUE_X)]
    named('车辆消失点', L.CAR_EXIT, road)

    pts.group('Parking')
    stops = []
    drops = []
    for lot, bays in L.LOT_BAYS.items():
        for k, bx in enumerate(bays):
            stops.append(named('%s停车点%d' % (lot, k + 1), (bx - L.STOP_BACK, L.LANE_Z), road))
        for k, bx in enumerate(bays):
            drops.append(named('%s下车点%d' % (lot, k + 1), (bx, L.DROP_Z), walk))
    lane = ['车辆出现点', gate] + list(reversed(queue)) + stops + ['车辆消失点']
    lane.sort(key=lambda n: -road.nodes[n][0])
    road.chain(lane)

    # the ship's sea lane (buses and the ship share the vehicle graph)
    pts.group('Sea')
    named('船出生点', L.SHIP_SPAWN, road)
    sea = [j('sea%d' % (i + 1), p, road) for i, p in enumerate(L.SHIP_LANE)]
    named('船停靠点', L.SHIP_MOOR, road)
    road.chain(['船出生点'] + sea + ['船停靠点'])

    # ---- the rich man's car ----------------------------------------------------------------------
    vip = g[RICH_CAR]
    pts.group('VIP')
    named('土豪车生成点', L.RICH_SPAWN, vip)
    named('土豪车离开点', L.RICH_EXIT, vip)
    t1 = j('turn-in', (L.RICH_TURN_X, L.VIP_LANE_Z), vip)
    t2 = j('corner', (L.RICH_TURN_X, L.RICH_LANE_Z), vip)
    named('土豪车停车点', L.RICH_STOP, vip)
    loop = [j('loop%d' % i, (L.RICH_LOOP + 2.2 * math.cos(a), L.RICH_LANE_Z + 2.2 * math.sin(a)), vip)
            for i, a in enumerate([0.0, math.pi / 2, math.pi, 3 * math.pi / 2])]
    vip.chain(['土豪车生成点', t1, t2, '土豪车停车点', loop[0], loop[1], loop[2], loop[3], loop[0]])
    vip.edge(t1, '土豪车离开点')
    # the rich man gets out beside the stopped car: his point is on both the car's lane and the walkway
    named('土豪下车点', L.RICH_DROP, walk, vip)
    vip.edge('土豪车停车点', '土豪下车点')
    named('土豪跳舞点', L.RICH_DANCE, walk)

    # ---- people: sidewalk, crossing, beach and pier ----------------------------------------------
    pts.group('Pier')
    named('船泊人物下车点', L.SHIP_DROP, walk)
    sw_lobby = j('sidewalk-lobby', (L.LOBBY['check'][0], L.DROP_Z))
    sw_cross = j('sidewalk-crossing', (L.CROSSING_X, L.DROP_Z))
    sw_west = j('sidewalk-west', (L.SIDEWALK_X[0], L.DROP_Z))
    sidewalk = drops + [sw_lobby, sw_cross, sw_west]
    sidewalk.sort(key=lambda n: walk.nodes[n][0])
    walk.chain(sidewalk)
    beach_w = j('beach-crossing', (L.CROSSING_X, L.BEACH_PATH_Z))
    beach_e = j('beach-pier', (L.PIER_X, L.BEACH_PATH_Z))
    deck = j('pier-deck', (L.PIER_X, 30.5))
    walk.chain([sw_cross, beach_w, beach_e, deck, '船泊人物下车点'])

    # ---- lobby -----------------------------------------------------------------------------------
    lob = L.LOBBY
    pts.group('前厅')
    named('前厅检测点', lob['check'], walk)
    named('前厅交互点1', (lob['desk'][0], lob['desk'][1] + 1.5), walk)
    places, aisle = queue_line(lob['queue'], (lob['queue_step'], 0), L.QUEUES['前厅'], (0, 1.6))
    lq = [named('前厅排队点%d' % (k + 1), p, walk) for k, p in enumerate(places)]
    la = [j('lobby-aisle%d' % (k + 1), p) for k, p in enumerate(aisle)]
    walk.edge(sw_lobby, '前厅检测点')
    walk.edge('前厅检测点', '前厅交互点1')
    walk.edge('前厅检测点', la[0])
    walk.chain(la)
    walk.chain(lq)
    for q, a in zip(lq, la):
        walk.edge(q, a)
    walk.edge(lq[0], '前厅交互点1')
    # through the lobby: its front and back doors
    dx = lob['door_x']
    front = j('lobby-front', (dx, lob['house'][3] + 1.0))
    inside = j('lobby-inside', (dx, (lob['house'][2] + lob['house'][3]) / 2))
    back = j('lobby-back', (dx, lob['house'][2] - 1.0))
    behind = j('behind-lobby', (dx, L.END_CHANGE[1]))
    walk.chain(['前厅检测点', front, inside, back, behind])
    pts.group('Exit')
    named('出口更衣点', L.END_CHANGE, walk)
    walk.edge(behind, '出口更衣点')

    # ---- shower room -----------------------------------------------------------------------------
    sh = L.SHOWER
    pts.group('淋浴室')
    named('淋浴室检测点', sh['check'], walk)
    walk.edge(behind, '淋浴室检测点')
    places, aisle = queue_line((sh['queue_x0'], sh['queue_z'] - 0.6), (-1.1, 0), L.QUEUES['淋浴室'], (0, 1.3))
    sq = [named('淋浴室排队点%d' % (k + 1), p, walk) for k, p in enumerate(places)]
    sa = [j('shower-queue-aisle%d' % (k + 1), p) for k, p in enumerate(aisle)]
    walk.edge('淋浴室检测点', sa[0])
    walk.chain(sa)
    walk.chain(sq)
    for q, a in zip(sq, sa):
        walk.edge(q, a)
    walk.edge(sq[0], '淋浴室检测点')
    walk.edge(sa[0], behind)
    xs = [sh['cubicle_x0'] + sh['cubicle_step'] * k for k in range(L.STATIONS['淋浴室'])]
    s_aisle = [j('shower-aisle%d' % (k + 1), (x, sh['aisle_z'])) for k, x in enumerate(xs)]
    walk.edge('淋浴室检测点', s_aisle[0])
    walk.chain(s_aisle)
    for k, x in enumerate(xs):
        named('淋浴室交互点%d' % (k + 1), (x, sh['cubicle_z']), walk)
    for k, x in enumerate(xs):
        named('浴室更衣点%d' % (k + 1), (x, sh['change_z']), walk)
        walk.edge(s_aisle[k], '浴室更衣点%d' % (k + 1))
        walk.edge('浴室更衣点%d' % (k + 1), '淋浴室交互点%d' % (k + 1))
    shower_east = j('shower-east', (L.WALK_X, sh['aisle_z']))
    walk.edge(s_aisle[-1], shower_east)

    # ---- the garden walkway and the plaza round the fountain ---------------------------------------
    px, pz = L.PLAZA
    ring = [j('plaza%d' % i, (px + L.PLAZA_R * math.sin(i * math.pi / 4), pz + L.PLAZA_R * math.cos(i * math.pi / 4)))
            for i in range(8)]        # 0 = north (+z), 2 = +x, 4 = south, 6 = -x
    walk.chain(ring + [ring[0]])
    walk_north = j('walk-north', (L.WALK_X, -6.0))
    vip_path = j('vip-path', (18.0, 0.5))
    walk.chain(['土豪跳舞点', vip_path, walk_north])
    walk.edge('土豪下车点', '土豪跳舞点')

    # ---- hot spring ------------------------------------------------------------------------------
    hs = L.HOT_SPRING
    pts.group('温泉')
    named('温泉检测点', hs['check'], walk)
    places, _ = queue_line((hs['check'][0], hs['check'][1] + 1.3), (0, 1.1), L.QUEUES['温泉'], (0, 0))
    hq = [named('温泉排队点%d' % (k + 1), p, walk) for k, p in enumerate(places)]
    ha = [j('spring-queue-aisle%d' % (k + 1), (L.WALK_X, p[1])) for k, p in enumerate(places)]
    walk.chain(list(reversed(ha)))
    walk.chain(hq)
    for q, a in zip(hq, ha):
        walk.edge(q, a)
    walk.edge(hq[0], '温泉检测点')
    walk_spring = j('walk-spring', (L.WALK_X, hs['check'][1]))
    walk.chain([walk_north, ha[-1]])
    walk.chain([ha[0], walk_spring, shower_east, ring[0]])
    walk.edge(walk_spring, '温泉检测点')
    x0, x1, z0, z1 = hs['pool']
    wd, ed, sd, nd = x0 - 0.9, x1 + 0.9, z0 - 0.9, z1 + 0.9
    seats = L.HOT_SPRING_SEATS
    deck = {
        'nw': j('spring-nw', (wd, nd)), 'w3': j('spring-w3', (wd, seats[2][1])), 'w2': j('spring-w2', (wd, seats[1][1])),
        'w1': j('spring-w1', (wd, seats[0][1])), 'sw': j('spring-sw', (wd, sd)), 's4': j('spring-s4', (seats[3][0], sd)),
        's5': j('spring-s5', (seats[4][0], sd)), 'se': j('spring-se', (ed, sd)), 'e6': j('spring-e6', (ed, seats[5][1])),
        'ne': j('spring-ne', (ed, nd)),
    }
    walk.chain([deck[k] for k in ('nw', 'w3', 'w2', 'w1', 'sw', 's4', 's5', 'se', 'e6', 'ne', 'nw')])
    walk.edge('温泉检测点', deck['nw'])
    for k, p in enumerate(seats):
        named('温泉交互点%d' % (k + 1), p, walk)
    for k, d in enumerate(['w1', 'w2', 'w3', 's4', 's5', 'e6']):
        walk.edge(deck[d], '温泉交互点%d' % (k + 1))
    named('温泉出口点', hs['exit'], walk)
    walk.edge('温泉出口点', deck['nw'])
    walk.edge('温泉出口点', deck['w3'])
    spring_nodes = set(['温泉检测点', '温泉出口点'] + hq + ha + list(deck.values()) +
                       ['温泉交互点%d' % (k + 1) for k in range(len(seats))] + [walk_spring])

    # ---- hot-pot spring --------------------------------------------------------------------------
    hp = L.HOTPOT
    pts.group('火锅温泉')
    named('火锅温泉检测点', hp['check'], walk)
    places, _ = queue_line((hp['check'][0] - 0.9, hp['check'][1] - 1.3), (0, -1.1), L.QUEUES['火锅温泉'], (0, 0))
    pq = [named('火锅温泉排队点%d' % (k + 1), p, walk) for k, p in enumerate(places)]
    pa = [j('hotpot-queue-aisle%d' % (k + 1), (L.WALK_X - 0.9, p[1])) for k, p in enumerate(places)]
    walk.chain([ring[4]] + pa)
    walk.chain(pq)
    for q, a in zip(pq, pa):
        walk.edge(q, a)
    walk.edge(pq[0], '火锅温泉检测点')
    walk.edge(ring[4], '火锅温泉检测点')
    walk.edge(ring[3], '火锅温泉检测点')
    x0, x1, z0, z1 = hp['pool']
    wd, ed, sd, nd = x0 - 1.0, x1 + 1.2, z0 - 1.0, z1 + 1.0
    seats = L.HOTPOT_SEATS
    west = [j('hotpot-w%d' % (k + 1), (wd, s[1])) for k, s in enumerate(seats[:7])]
    nw, sw_, se, ne = j('hotpot-nw', (wd, nd)), j('hotpot-sw', (wd, sd)), j('hotpot-se', (ed, sd)), j('hotpot-ne', (ed, nd))
    e8 = j('hotpot-e8', (ed, seats[7][1]))
    walk.chain([nw] + list(reversed(west)) + [sw_, se, e8, ne, nw])
    walk.edge('火锅温泉检测点', nw)
    for k, p in enumerate(seats):
        named('火锅温泉交互点%d' % (k + 1), p, walk)
    for k in range(7):
        walk.edge(west[k], '火锅温泉交互点%d' % (k + 1))
    walk.edge(e8, '火锅温泉交互点8')
    named('火锅温泉出口点', hp['exit'], walk)
    walk.edge('火锅温泉出口点', nw)
    walk.edge('火锅温泉出口点', west[6])

    # ---- massage room ----------------------------------------------------------------------------
    ms = L.MASSAGE
    pts.group('按摩室')
    named('按摩室检测点', ms['check'], walk)
    cross = j('massage-walk', (ms['check'][0], L.WALK_Z))
    walk.chain([ring[6], cross, '按摩室检测点'])
    places, aisle = queue_line((ms['check'][0] - 1.5, ms['check'][1] + 0.6), (-1.1, 0), L.QUEUES['按摩室'], (0, 1.2))
    mq = [named('按摩室排队点%d' % (k + 1), p, walk) for k, p in enumerate(places)]
    ma = [j('massage-queue-aisle%d' % (k + 1), p) for k, p in enumerate(aisle)]
    walk.edge(cross, ma[0])
    walk.chain(ma)
    walk.chain(mq)
    for q, a in zip(mq, ma):
        walk.edge(q, a)
    walk.edge(mq[0], '按摩室检测点')
    door_in = j('massage-door', (ms['door'][0], ms['door'][1] + 0.9))
    walk.edge('按摩室检测点', door_in)
    front_z = ms['floor'][3] - 1.0
    mid_z = (L.MASSAGE_BEDS[0][1] + L.MASSAGE_BEDS[3][1]) / 2
    cols = sorted(set(b[0] for b in L.MASSAGE_BEDS))
    front = [j('massage-front%d' % (i + 1), (x, front_z)) for i, x in enumerate(cols)]
    middle = [j('massage-middle%d' % (i + 1), (x, mid_z)) for i, x in enumerate(cols)]
    lane_w = [j('massage-west-front', (ms['floor'][0] + 0.8, front_z)), j('massage-west-middle', (ms['floor'][0] + 0.8, mid_z))]
    lane_e = [j('massage-east-front', (ms['floor'][1] - 0.8, front_z)), j('massage-east-middle', (ms['floor'][1] - 0.8, mid_z))]
    walk.chain([lane_w[0]] + front + [lane_e[0]])
    walk.chain([lane_w[1]] + middle + [lane_e[1]])
    walk.edge(lane_w[0], lane_w[1])
    walk.edge(lane_e[0], lane_e[1])
    walk.edge(door_in, front[cols.index(min(cols, key=lambda x: abs(x - ms['door'][0])))])
    for k, (bx, bz) in enumerate(L.MASSAGE_BEDS):
        named('按摩室交互点%d' % (k + 1), (bx, bz), walk)
        walk.edge((front if k < 3 else middle)[cols.index(bx)], '按摩室交互点%d' % (k + 1))

    # ---- the leaving road and the two small local graphs ------------------------------------------
    leave = g[LEAVING]
    for n in [queue[0]] + stops + ['车辆消失点']:
        leave.node(n, road.nodes[n])
    chain = sorted(leave.order, key=lambda n: -leave.nodes[n][0])
    leave.chain(chain)

    lobby_nodes = set(['前厅检测点', '前厅交互点1', sw_lobby] + lq + la)
    g[LOBBY_RANGE] = walk.subgraph(RANGE_NAMES[LOBBY_RANGE], lobby_nodes)
    g[BASIC_SPRING] = walk.subgraph(RANGE_NAMES[BASIC_SPRING], spring_nodes)
    return pts, g
