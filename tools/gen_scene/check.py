"""Rules the map must keep for the game code and the tables; each returns a list of problems.

- every node the world code, the vehicles and the trees look up exists, once, under "Points";
- each building has the stations the tables can unlock, the queue places its capacity can reach,
  a model variant per level and its environment sets;
- each graph connects the places its agents travel between, every named point sits on a node of
  its graph, and no walkway or road runs through a solid block except through its doors;
- every object reference in the scene and the templates leads to an object;
- every pool name the game uses has a template, and every preset names one.
"""

import json
import math
import os

import layout as L
import paths as P

POOL_NAMES = (['Customer%d' % k for k in range(1, 11)] + ['RichMan'] + ['Bus%d' % k for k in range(1, 6)] +
              ['Bus2%d' % k for k in range(1, 6)] + ['TheShip', 'SuperCar', 'tx_pr_qian01', 'tx_pr_cp', 'tx_pr_zs',
                                                     'page_levelupitem', 'page_studybuilditem', 'page_taskitem',
                                                     'page_guidetip'])
SERVICES = ['前厅', '淋浴室', '温泉', '按摩室', '火锅温泉']
LOTS = ['停车场1', '停车场2']


def load_tables(content):
    out = {}
    for name in ('Building', 'BuildingItem'):
        path = os.path.join(content, 'JsonData', name + '.json')
        try:
            with open(path, encoding='utf-8') as f:
                out[name] = json.load(f)
        except (OSError, ValueError):
            out[name] = None
    return out


def needs_from_tables(tables):
    """Stations (1 + levels of type-3 items), queue places and levels per building, from the tables."""
    b, items = tables['Building'], tables['BuildingItem']
    if not b or not items:
        return None
    by_id = {i['ID']: i for i in items}
    need = {}
    for row in b:
        levels = {1: 0, 2: 0, 3: 0, 4: 0, 5: 0}
        for rank in row['Items']:
            for iid in rank:
                it = by_id.get(iid)
                if it:
                    levels[it['Type']] = levels.get(it['Type'], 0) + len(it['Price'])
        queue = 3 + levels.get(5, 0) if row['ID'] == '前厅' else row['MaxLevel']
        need[row['ID']] = {'stations': 1 + levels.get(3, 0), 'queue': queue, 'levels': row['MaxLevel'],
                           'belong': row['BelongType']}
    return need


def required_nodes(need):
    names = ['车辆出现点', '车辆消失点', '船出生点', '土豪车生成点', '土豪车离开点', '土豪下车点', '船泊人物下车点']
    names += ['停车场排队队列%d' % k for k in range(1, 6)]
    for lot in LOTS:
        n = max(L.STATIONS[lot], need[lot]['stations'] if need and lot in need else 0)
        names += ['%s停车点%d' % (lot, k) for k in range(1, n + 1)]
        names += ['%s下车点%d' % (lot, k) for k in range(1, n + 1)]
    for b in SERVICES:
        names.append(b + '检测点')
        names += ['%s排队点%d' % (b, k) for k in range(1, L.QUEUES[b] + 1)]
        n = max(L.STATIONS[b], need[b]['stations'] if need and b in need else 0)
        names += ['%s交互点%d' % (b, k) for k in range(1, n + 1)]
    names += ['浴室更衣点%d' % k for k in range(1, L.STATIONS['淋浴室'] + 1)]
    names += list(L.TREE_NODES)
    return names


# ---- scene walking -------------------------------------------------------------------------------

def children(o):
    return o.get('children', [])


def find(o, path):
    for part in path.split('/'):
        nxt = [c for c in children(o) if c.get('name') == part]
        if not nxt:
            return None
        o = nxt[0]
    return o


def walk(o, fn, trail=''):
    here = trail + '/' + o.get('name', '?')
    fn(o, here)
    for c in children(o):
        walk(c, fn, here)


def comps(o, kind=None):
    return [c for c in o.get('components', []) if kind is None or c['type'] == kind]


def refs_in(value):
    if isinstance(value, dict):
        if set(value) == {'ref'}:
            yield value['ref']
        else:
            for v in value.values():
                yield from refs_in(v)
    elif isinstance(value, list):
        for v in value:
            yield from refs_in(v)


def check_refs(scene, templates):
    out = []
    roots = {o['name']: o for o in scene['objects']}

    def scene_ref(path):
        head, _, rest = path.partition('/')
        root = roots.get(head)
        return root if root and not rest else (find(root, rest) if root else None)

    def visit_scene(o, here):
        for c in comps(o):
            for r in refs_in(c):
                if scene_ref(r) is None:
                    out.append('scene %s: %s refers to missing %s' % (here, c['type'], r))
    for o in scene['objects']:
        walk(o, visit_scene)
    for name, t in templates.items():
        def visit(o, here, t=t, name=name):
            for c in comps(o):
                for r in refs_in(c):
                    if r not in ('', '.') and find(t, r) is None:
                        out.append('prefab %s %s: %s refers to missing %s' % (name, here, c['type'], r))
        walk(t, visit)
    return out


# ---- the rules -----------------------------------------------------------------------------------

def check_nodes(scene, need):
    out = []
    points = [o for o in scene['objects'] if o['name'] == 'Points'][0]
    seen = {}

    def visit(o, here):
        if comps(o, 'PointNode'):
            if o.get('active') is False:
                out.append('node %s is hidden (a hidden node is never found)' % o['name'])
            seen[o['name']] = seen.get(o['name'], 0) + 1
    walk(points, visit)
    for n in required_nodes(need):
        if n not in seen:
            out.append('node %s is missing' % n)
    for n, k in seen.items():
        if k > 1:
            out.append('node %s appears %d times' % (n, k))
    return out


def check_buildings(scene, need):
    out = []
    mp = [o for o in scene['objects'] if o['name'] == 'Map'][0]
    kinds = {'停车场1': 'BusParking', '停车场2': 'BusParking2', '前厅': 'VestibuleRoom', '淋浴室': 'ShowerCubicle',
             '温泉': 'HotSpring', '按摩室': 'MassageRoom', '金库': 'Treasury', '火锅温泉': 'HotpotSpring',
             L.PIER_ID: 'TheShipParking'}
    stations = {'Vestibule', 'ShowerRoom', 'HotSpringPool', 'HotpotSpringPool', 'Bed', 'ParkingSpace'}
    for key, kind in kinds.items():
        b = find(mp, key)
        if b is None:
            out.append('building %s is missing under Map' % key)
            continue
        if not comps(b, kind):
            out.append('building %s lacks its %s component' % (key, kind))
        if b.get('layer') != 8 or not comps(b, 'BoxCollider'):
            out.append('building %s needs a collider on layer 8 for taps' % key)
        lock = find(b, 'Lock')
        if lock is None or len(children(lock)) < 2:
            out.append('building %s: "Lock" with two mask children is missing' % key)
        levels = need[key]['levels'] if need and key in need else 5
        envs = 10 if key == '金库' else 5
        for k in range(1, envs + 1):
            if find(b, 'Env/Lv%d' % k) is None:
                out.append('building %s: Env/Lv%d is missing' % (key, k))
        vfx = find(b, 'VFX')
        if vfx is None or not children(vfx):
            out.append('building %s: no "VFX" effects' % key)
        found = {'UICdItem': 0, 'BuildTips': 0, 'ChangeByLevel': 0}
        sts = []

        def visit(o, here):
            for c in comps(o):
                if c['type'] in found:
                    found[c['type']] += 1
                    if c['type'] == 'ChangeByLevel' and len(children(o)) < levels:
                        out.append('building %s: level group %s has %d variants for %d levels' % (key, here, len(children(o)), levels))
                if c['type'] in stations:
                    sts.append((o, c))
        walk(b, visit)
        for k, n in found.items():
            if n == 0:
                out.append('building %s has no %s' % (key, k))
        indices = sorted(c['Index'] for _, c in sts)
        if indices != list(range(1, len(indices) + 1)):
            out.append('building %s: station numbers %s are not 1..n' % (key, indices))
        want = need[key]['stations'] if need and key in need and (key in SERVICES or key in LOTS) else 0
        if len(sts) < want:
            out.append('building %s has %d stations; the tables can unlock %d' % (key, len(sts), want))
        for o, c in sts:
            if c['type'] == 'ParkingSpace':
                for child in ('Lock', 'Unlock', c.get('TurnPos', 'TurnPos'), c.get('CarPos', 'CarPos')):
                    if find(o, child) is None:
                        out.append('%s %s: child %s is missing' % (key, o['name'], child))
            elif len(children(o)) < levels:
                out.append('%s %s: %d model variants for %d levels' % (key, o['name'], len(children(o)), levels))
            if c['Index'] == 1 and c.get('IsUnlock') is not True:
                out.append('%s %s: station 1 must start unlocked' % (key, o['name']))
        if key in SERVICES and need and key in need and L.QUEUES[key] < need[key]['queue']:
            out.append('building %s: %d queue points, capacity reaches %d' % (key, L.QUEUES[key], need[key]['queue']))
    return out


def components_of(graph):
    adj = {n: set() for n in graph.nodes}
    for a, b in graph.edges:
        adj[a].add(b)
        adj[b].add(a)
    comp = {}
    for start in graph.order:
        if start in comp:
            continue
        stack = [start]
        comp[start] = start
        while stack:
            n = stack.pop()
            for m in adj[n]:
                if m not in comp:
                    comp[m] = start
                    stack.append(m)
    return comp


def seg_hits_rect(a, b, rect, margin=0.15):
    """Whether the segment a-b passes through the inside of rect (shrunk by margin)."""
    x0, x1, z0, z1 = rect[0] + margin, rect[1] - margin, rect[2] + margin, rect[3] - margin
    steps = max(2, int(math.hypot(b[0] - a[0], b[1] - a[1]) / 0.1))
    for i in range(steps + 1):
        t = i / steps
        x, z = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        if x0 < x < x1 and z0 < z < z1:
            return True
    return False


def inside(p, rect):
    return rect[0] < p[0] < rect[1] and rect[2] < p[1] < rect[3]


SOLIDS = {'lobby': L.LOBBY['house'], 'treasury': L.TREASURY['house'], 'shower room': L.SHOWER['house'],
          'hot-spring house': L.HOT_SPRING['house'], 'hot-pot house': L.HOTPOT['house'], 'massage house': L.MASSAGE['house'],
          'hot-spring pool': L.HOT_SPRING['pool'], 'hot-pot pool': L.HOTPOT['pool']}


def check_graphs(pts, graphs, need):
    out = []
    must = {
        P.PEOPLE: [n for n in required_nodes(need) if any(s in n for s in ('检测点', '排队点', '更衣点', '出口点'))
                   or ('交互点' in n) or n in ('土豪下车点', '土豪跳舞点', '船泊人物下车点')
                   or '下车点' in n],
        P.VEHICLES: ['车辆出现点', '车辆消失点'] + ['停车场排队队列%d' % k for k in range(1, 6)] +
                    [n for n in required_nodes(need) if '停车点' in n and n.startswith('停车场')],
        P.RICH_CAR: ['土豪车生成点', '土豪车停车点', '土豪车离开点'],
        P.LEAVING: ['停车场排队队列1', '车辆消失点'] + [n for n in required_nodes(need) if '停车点' in n and n.startswith('停车场')],
        P.BASIC_SPRING: ['温泉检测点', '温泉出口点'] + ['温泉排队点%d' % k for k in range(1, 6)] +
                        ['温泉交互点%d' % k for k in range(1, len(L.HOT_SPRING_SEATS) + 1)],
        P.LOBBY_RANGE: ['前厅检测点', '前厅交互点1'] + ['前厅排队点%d' % k for k in range(1, 9)],
    }
    must[P.PEOPLE] = [n for n in must[P.PEOPLE] if not n.startswith('停车场') or '下车点' in n]
    separate = {P.VEHICLES: [('船出生点', '船停靠点')]}
    for r, g in enumerate(graphs):
        if not g.nodes:
            out.append('graph %d (%s) has no nodes' % (r, g.name))
            continue
        comp = components_of(g)
        names = must.get(r, [])
        for n in names:
            if n not in g.nodes:
                out.append('graph %d (%s): %s is not a node of it' % (r, g.name, n))
            elif pts.where.get(n) != g.nodes[n]:
                out.append('graph %d (%s): node %s is not where its point is' % (r, g.name, n))
        there = [n for n in names if n in g.nodes]
        if there:
            first = comp[there[0]]
            for n in there:
                if comp[n] != first:
                    out.append('graph %d (%s): %s cannot be reached from %s' % (r, g.name, n, there[0]))
        for a, b in separate.get(r, []):
            if comp.get(a) is None or comp.get(a) != comp.get(b):
                out.append('graph %d (%s): %s cannot be reached from %s' % (r, g.name, b, a))
        # a walkway or road may enter a solid block only to a point inside it (a door passage, a seat)
        for a, b in g.edges:
            pa, pb = g.nodes[a], g.nodes[b]
            for what, rect in SOLIDS.items():
                if inside(pa, rect) or inside(pb, rect):
                    continue
                if seg_hits_rect(pa, pb, rect):
                    out.append('graph %d (%s): %s - %s runs through the %s' % (r, g.name, a, b, what))
        # nodes of one graph never sit on top of each other (a search would start on the wrong one)
        pos = {}
        for n in g.order:
            key = (round(g.nodes[n][0], 2), round(g.nodes[n][1], 2))
            if key in pos:
                out.append('graph %d (%s): %s and %s share a position' % (r, g.name, pos[key], n))
            pos[key] = n
    return out


def check_pools(scene, templates):
    out = []
    for n in POOL_NAMES:
        if n not in templates:
            out.append('pool %s has no template' % n)
    pm = [o for o in scene['objects'] if o['name'] == 'PoolManager']
    presets = comps(pm[0], 'PoolManager')[0]['m_PoolDatas'] if pm else []
    for p in presets:
        if p['PoolName'] not in templates:
            out.append('preset %s has no template' % p['PoolName'])
    for name, t in templates.items():
        if t.get('name') != name:
            out.append('template %s is named %s' % (name, t.get('name')))
    return out


def run(scene, pts, graphs, templates, content):
    need = needs_from_tables(load_tables(content))
    out = []
    if need is None:
        out.append('tables Building/BuildingItem not readable in %s: station counts unchecked' % content)
    out += check_nodes(scene, need)
    out += check_buildings(scene, need)
    out += check_graphs(pts, graphs, need)
    out += check_refs(scene, templates)
    out += check_pools(scene, templates)
    return out
