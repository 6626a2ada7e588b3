"""Turns the numbers of design.py into the rows of the data tables."""

import design as D


def nice(x):
    """Round a price to two significant digits (whole coins below 100)."""
    x = float(x)
    if x < 100:
        return max(1, int(round(x)))
    digits = len(str(int(x))) - 2
    step = 10 ** digits
    return int(round(x / step) * step)


def dep(t, i, target=0):
    return {'Type': t, 'ID': i, 'Target': target}


def deps(lst):
    return [dep(*d) for d in lst]


# ---- upgrade items -------------------------------------------------------

def item_ids(b):
    """The fifteen item IDs of a building block, in enumeration order."""
    ids = [b + '单价%d' % n for n in range(1, 6)] + [b + '效率%d' % n for n in range(1, 6)]
    if b == '前厅':
        ids += [b + '排队队列%d' % n for n in range(1, 6)]
    elif b in D.LOTS:
        ids += [b + '停车位%d' % n for n in range(2, 6)] + [b + '服务']
    elif b == '淋浴室':
        ids += [b + '淋浴间%d' % n for n in range(1, 6)]
    elif b == '按摩室':
        ids += [b + '按摩床%d' % n for n in range(1, 6)]
    else:
        ids += [b + '位置%d' % n for n in range(1, 6)]
    return ids


def rank_block(b, r):
    """The item block of rank r (1..5): unit price r, efficiency r, and the block's third item."""
    third = item_ids(b)[10 + r - 1]
    return [b + '单价%d' % r, b + '效率%d' % r, third]


def rank_items(b, r):
    """Items offered at rank r; the top rank also takes the blocks beyond it."""
    top = D.RANKS[b]
    if r < top:
        return rank_block(b, r)
    return [i for k in range(r, D.MAX_RANK + 1) for i in rank_block(b, k)]


def item_kind(item_id, b):
    rest = item_id[len(b):]
    for kind in ('单价', '效率', '排队队列', '停车位', '服务', '淋浴间', '按摩床', '位置'):
        if rest.startswith(kind):
            return kind
    raise ValueError(item_id)


def phase(b, r):
    """Where rank r of building b sits in the week, from its start phase to 5 at its top rank."""
    start, top = D.START_PHASE[b], D.RANKS[b]
    return start + (min(r, top) - 1) * (5 - start) / (top - 1)


def item_rows():
    rows = []
    for b in D.BUILDINGS:
        if b == D.TREASURY:
            continue
        scale = D.BASE[b][2]
        for r in range(1, D.MAX_RANK + 1):
            first = scale * D.RANK_GROWTH ** (phase(b, r) - 1)
            for iid in rank_block(b, r):
                kind = item_kind(iid, b)
                if kind == '单价':
                    typ, val, n = 1, D.PRICE_VALUE[r - 1], D.PRICE_LEVELS[r - 1]
                    prices = [nice(first * D.LEVEL_GROWTH ** k) for k in range(n)]
                elif kind == '效率':
                    typ, n = 2, D.SPEED_LEVELS[r - 1]
                    val = (D.LOBBY_SPEED_VALUE if b == '前厅' else D.SPEED_VALUE)[r - 1]
                    prices = [nice(D.SPEED_PRICE * first * D.LEVEL_GROWTH ** k) for k in range(n)]
                elif kind == '服务':
                    typ, val, n = 1, D.SERVICE_VALUE, D.SERVICE_LEVELS
                    prices = [nice(1.5 * first * D.LEVEL_GROWTH ** k) for k in range(n)]
                elif kind == '排队队列':
                    typ, val = 5, D.QUEUE_VALUE
                    prices = [nice(D.STATION_PRICE * first)]
                else:
                    typ, val = 3, 1
                    n = D.HOTPOT_SEAT_LEVELS[r - 1] if b == '火锅温泉' else 1
                    prices = [nice(D.STATION_PRICE * first * (1.5 ** k)) for k in range(n)]
                rows.append({'ID': iid, 'Name': iid, 'Des': b + kind + '说明', 'IconName': icon_item(b, kind),
                             'Type': typ, 'Value': val, 'Price': prices, 'BuildingID': b})
    order = {iid: k for k, iid in enumerate(i for b in D.BUILDINGS if b != D.TREASURY for i in item_ids(b))}
    rows.sort(key=lambda row: order[row['ID']])
    return rows


SLUG = {'停车场1': 'parking1', '停车场2': 'parking2', '前厅': 'lobby', '淋浴室': 'shower', '温泉': 'hotspring',
        '按摩室': 'massage', '金库': 'treasury', '火锅温泉': 'hotpot', 'None': 'pier'}
KIND_SLUG = {'单价': 'price', '效率': 'speed', '排队队列': 'queue', '停车位': 'bay', '服务': 'service',
             '淋浴间': 'cubicle', '按摩床': 'bed', '位置': 'seat'}


def icon_item(b, kind):
    return 'item_%s_%s' % (SLUG[b], KIND_SLUG[kind])


# ---- buildings -------------------------------------------------------------

def rank_needs(b, r):
    """Requirements of the rank upgrade r -> r+1 (research first, the treasury last)."""
    out = []
    study = D.RANK_STUDY.get(b, [None] * 4)[r - 1]
    if study:
        out.append((1, study, 0))
    t = D.RANK_TREASURY[b][r - 1]
    if t > 1:
        out.append((3, D.TREASURY, t))
    return out


def building_rows(items_by_id):
    rows = []
    for b in D.BUILDINGS:
        if b == D.TREASURY:
            rows.append(treasury_row())
            continue
        b0, b2, _ = D.BASE[b]
        price, time, needs, reward, items = [], [], [], [], [[]]
        if b in D.BUILD:
            price.append(D.BUILD[b][0])
            time.append(D.BUILD[b][1])
            needs.append(deps(D.BUILD_NEEDS[b]))
        else:
            price.append(0)
            time.append(0)
            needs.append([])
        reward.append(zero_reward())
        top = D.RANKS[b]
        for r in range(1, top + 1):
            ids = rank_items(b, r)
            items.append(ids)
            spend = sum(sum(items_by_id[i]['Price']) for i in ids)
            reward.append([{'Type': 1, 'Reward': nice(spend * D.REWARD_MONEY_SHARE[0])},
                           {'Type': 1, 'Reward': nice(spend * D.REWARD_MONEY_SHARE[1])},
                           {'Type': 2, 'Reward': D.REWARD_DIAMONDS[r - 1]}])
            if r < top:
                price.append(nice(spend * D.RANK_PRICE_FACTOR[r - 1]))
                time.append(D.RANK_TIME[r - 1])
                needs.append(deps(rank_needs(b, r)))
            else:
                price.append(0)
                time.append(0)
                needs.append([dep(4, MAX_GUARD, 1)] if top < D.MAX_RANK else [])
        slug = SLUG[b]
        rows.append({
            'ID': b, 'Name': b, 'Des': b + '描述', 'IconName': 'icon_' + slug, 'TimeIconName': 'time_' + slug,
            'InfoIconName': 'info_' + slug, 'PreviewPictureName': 'preview_' + slug,
            'Property': [b0, b2], 'Capacity': [0.0] * (top + 1), 'BaseValue': [b0, 1, b2],
            'MaxLevel': top, 'BelongType': 2 if b in D.LOTS else 1,
            'Dependy': needs, 'Price': price, 'BuildTime': time, 'Reward': reward, 'Items': items,
            'StaffID': D.BUILDING_STAFF[b]})
    rows.append(pier_row())
    return rows


# A building below rank 5 at its top level: the building panel only stops
# offering rank upgrades at rank 5, so the top level carries a map-level
# requirement that is never met (nothing raises the map level).  Its hint
# shows the localized "满级" (max level).
MAX_GUARD = '满级'


def zero_reward():
    return [{'Type': 1, 'Reward': 0}, {'Type': 1, 'Reward': 0}, {'Type': 2, 'Reward': 0}]


def treasury_row():
    n = D.TREASURY_MAX
    cap = [float(c) for c in D.CAPACITY] + [float(D.CAPACITY[-1])]   # entry n is never read
    price = [0] + [nice(D.CAPACITY[l - 1] * D.TREASURY_PRICE_SHARE[l - 1]) for l in range(1, n)] + [0]
    time = [0] + list(D.TREASURY_TIME) + [0]
    needs = [[]] + [deps(d) for d in D.TREASURY_NEEDS] + [[]]
    return {
        'ID': D.TREASURY, 'Name': D.TREASURY, 'Des': D.TREASURY + '描述', 'IconName': 'icon_treasury',
        'TimeIconName': 'time_treasury', 'InfoIconName': 'info_treasury', 'PreviewPictureName': 'preview_treasury',
        'Property': [], 'Capacity': cap, 'BaseValue': [1, 0, 0], 'MaxLevel': n, 'BelongType': 0,
        'Dependy': needs, 'Price': price, 'BuildTime': time, 'Reward': [zero_reward() for _ in range(n + 1)],
        'Items': [[] for _ in range(n + 1)], 'StaffID': D.BUILDING_STAFF[D.TREASURY]}


def pier_row():
    # The ship's pier: raised to level 1 by the world and never upgraded.
    return {
        'ID': D.PIER, 'Name': D.PIER, 'Des': D.PIER + '描述', 'IconName': 'icon_pier', 'TimeIconName': 'time_pier',
        'InfoIconName': 'info_pier', 'PreviewPictureName': 'preview_pier', 'Property': [],
        'Capacity': [0.0, 0.0], 'BaseValue': [1, 0, 0], 'MaxLevel': 1, 'BelongType': 0,
        'Dependy': [[], [dep(4, MAX_GUARD, 1)]], 'Price': [0, 0], 'BuildTime': [0, 0],
        'Reward': [zero_reward(), zero_reward()], 'Items': [[], []], 'StaffID': D.BUILDING_STAFF[D.PIER]}


# ---- guaranteed treasury level ---------------------------------------------

class Reach:
    """The treasury level a player is sure to have when a requirement list is met.

    Income is capped by the treasury, so a price above the capacity of that
    level could never be paid; the check and the research prices use it.
    """

    def __init__(self, buildings, studies):
        self.b = {row['ID']: row for row in buildings}
        self.s = {row['ID']: row for row in studies}
        self.memo = {}

    def of_needs(self, needs, seen=()):
        t = 1
        for d in needs:
            if d['Type'] == 1 and d['ID'] in self.s:
                t = max(t, self.of_study(d['ID'], seen))
            elif d['Type'] == 2 and d['ID'] in self.b:
                t = max(t, self.of_level(d['ID'], 1, seen))
            elif d['Type'] == 3 and d['ID'] in self.b:
                t = max(t, self.of_level(d['ID'], d['Target'], seen))
        return t

    def of_study(self, sid, seen=()):
        if sid in seen:
            return 1
        return self.of_needs(self.s[sid]['Dependy'], seen + (sid,))

    def of_level(self, bid, level, seen=()):
        """Treasury level sure to exist once building bid has reached level."""
        key = (bid, level)
        if key in self.memo:
            return self.memo[key]
        if key in seen:
            return 1
        row = self.b[bid]
        t = level if bid == D.TREASURY else 1
        for k in range(min(level, len(row['Dependy']))):
            t = max(t, self.of_needs(row['Dependy'][k], seen + (key,)))
        self.memo[key] = t
        return t


# ---- research ----------------------------------------------------------------

def study_rows(buildings):
    rows = []
    order = []
    for g in D.STUDY_GROUPS:
        for sid, effect, value, affected, slot, needs, time in D.STUDY[g]:
            order.append(sid)
            rows.append({'ID': sid, 'StudyID': D.STUDY_ID[g], 'Name': sid, 'Des': sid + '描述',
                         'IconName': 'study_%s_%d' % (SLUG[g], slot + 1), 'BuildingName': g, 'Price': 0,
                         'BuildTime': time, 'Index': slot, 'Dependy': deps(needs), 'StudyType': effect,
                         'BuildingID': list(affected), 'Value': value})
    reach = Reach(buildings, rows)
    cap = D.CAPACITY
    for row in rows:
        t = reach.of_needs(row['Dependy'])
        row['Price'] = nice(cap[t - 1] * D.STUDY_PRICE_SHARE)
        if t > 1 and not any(d['Type'] == 3 and d['ID'] == D.TREASURY and d['Target'] >= t for d in row['Dependy']):
            row['Dependy'].append(dep(3, D.TREASURY, t))
    enum = study_enum()
    rows.sort(key=lambda r: enum.index(r['ID']))
    return rows


def study_enum():
    return ['前厅Ⅰ', '前厅Ⅱ', '前厅Ⅲ', '前厅折扣', '前厅效率', '金库Ⅰ', '金库Ⅱ', '金库Ⅲ', '金库Ⅳ', '停车场2Ⅰ', '保安2',
            '停车场2折扣', '停车场2Ⅱ', '停车场2Ⅲ', '停车场1Ⅰ', '保安1', '停车场1折扣', '停车场1Ⅱ', '停车场1Ⅲ', '淋浴室Ⅰ',
            '淋浴室Ⅱ', '淋浴室Ⅲ', '古皂', '淋浴室折扣', '按摩室Ⅰ', '按摩室Ⅱ', '按摩室Ⅲ', '美容按摩', '按摩室折扣', '温泉Ⅰ',
            '温泉Ⅱ', '温泉Ⅲ', '清凉饮品', '温泉折扣', '轻音乐', '合适温度', '高雅环境', '扑克牌', '火锅温泉Ⅰ', '火锅温泉Ⅱ',
            '火锅温泉Ⅲ', '仿真蔬菜', '火锅温泉折扣']


def study_ui_rows():
    return [{'ID': g, 'StudyID': D.STUDY_ID[g], 'Name': g + '研究', 'Des': g + '研究描述',
             'IconName': 'study_group_' + SLUG[g]} for g in D.STUDY_GROUPS]


def tables_without_tasks():
    items = item_rows()
    by_id = {r['ID']: r for r in items}
    buildings = building_rows(by_id)
    studies = study_rows(buildings)
    return {'Building': buildings, 'BuildingItem': items, 'StudyItem': studies, 'StudyUI': study_ui_rows()}


# ---- staff and diamond packs ----------------------------------------------------

STAFF_IDS = ['吉普车停车场员工', '装甲车停车场员工', '坦克停车场员工', '军用卡车停车场员工', '医院员工', '武器店员工',
             '餐厅员工', '浴室员工', '训练靶场员工', '维修车间员工', '改装车间员工', '弹药补给车间员工', '直升机停车场员工',
             '前厅员工', '初级温泉员工', '停车场员工']


def staff_rows():
    k = D.STAFF_SKILLS
    return [{'ID': sid, 'Name': sid, 'Des': '员工描述', 'IconName': 'staff_%02d' % (n + 1),
             'RevenueBuff': list(k['revenue']), 'WorkSpeedBuff': list(k['speed']), 'PriceBuff': list(k['price']),
             'BuildTimeBuff': list(k['time']), 'Price': list(D.STAFF_PRICE)} for n, sid in enumerate(STAFF_IDS)]


def kivpay_rows():
    return [{'ID': pid, 'Price': price, 'Index': str(n + 1), 'Diamond': int(pid[2:])}
            for n, (pid, price) in enumerate(D.KIVPAY)]


# ---- tasks ------------------------------------------------------------------------

TASK_ITEMS_EXTRA = ['前厅效率1', '停车场1效率1', '淋浴室效率1', '温泉效率1', '按摩室效率1']


def milestones(events, tables):
    """Goals in the order the simulated player reaches them: (time, type, target, count, kind)."""
    items = {r['ID']: r for r in tables['BuildingItem']}
    out = []
    for active, _wall, kind, what, lv in events:
        if kind == 'level' and what in D.BUILD and lv == 1:
            out.append((active, 1, what, 1, 'build'))
        elif kind == 'level' and what == D.TREASURY:
            out.append((active, 2, what, lv, 'treasury'))
        elif kind == 'level' and what != D.PIER and lv >= 2:
            out.append((active, 2, what, lv, 'rank'))
        elif kind == 'item' and lv == len(items[what]['Price']):
            b = items[what]['BuildingID']
            k = item_kind(what, b)
            if k != '效率' or what in TASK_ITEMS_EXTRA:
                out.append((active, 3, what, lv, 'item'))
    first = [m for m in out if m[2] == '淋浴室' and m[1] == 1]
    rest = [m for m in out if m not in first]
    return first + rest


def stage_sizes(n):
    """Short stages while the goals come quickly, then six stages of 5 and the rest of 6."""
    sizes = list(D.STAGE_SIZES_EARLY)
    left = n - sum(sizes)
    fives = 6
    sizes += [5] * fives
    left -= 5 * fives
    sizes += [6] * (left // 6)
    if left % 6:
        sizes.append(left % 6)
    return sizes


def task_rows(events, income_at, cap_at, tables):
    goals = milestones(events, tables)[:D.TASK_COUNT]
    if len(goals) < D.TASK_COUNT:
        raise SystemExit('the simulated week reaches only %d task goals' % len(goals))
    items = {r['ID']: r for r in tables['BuildingItem']}
    rows, n, stage = [], 0, 1
    for size in stage_sizes(len(goals)):
        for g in goals[n:n + size]:
            t, typ, target, count, kind = g
            n += 1
            if kind == 'item':
                reward_type = 1
                # Minutes of income, but never more than the item itself cost, so
                # the first tasks do not buy the next building for the player.
                money = min(D.TASK_MONEY_MINUTES * income_at(t), sum(items[target]['Price']), 0.5 * cap_at(t))
                reward = nice(money)
                building = items[target]['BuildingID']
            else:
                reward_type, reward, building = 2, D.TASK_DIAMONDS[kind], target
            rows.append({'ID': 'task_%d' % n, 'Des': task_key(typ, target, count, items), 'Type': typ, 'TargetID': target,
                         'NeedCount': count, 'BuildingID': building, 'RewardType': reward_type, 'Reward': reward,
                         'StateID': stage})
        stage += 1
    return rows


def task_key(typ, target, count, items):
    if typ == 1:
        return '建造' + target
    if typ == 2:
        return '将%s升到%d%s' % (target, count, '级' if target == D.TREASURY else '阶')
    if len(items[target]['Price']) == 1:
        return '解锁' + target
    return '将%s升到%d级' % (target, count)
