"""The rules the game code relies on, checked on the generated tables.

Each function returns a list of messages; an empty list means the rule holds.
"""

import design as D
from build import Reach

QUEUE_BASE = 3     # a building's queue is QueueNum = 3 + queue items (lobby) or its level (others)


def ids(rows):
    return {r['ID'] for r in rows}


def check_ids(t, loc_keys):
    out = []
    b, i, s = ids(t['Building']), ids(t['BuildingItem']), ids(t['StudyItem'])
    for table in t.values():
        seen = set()
        for row in table:
            key = row.get('ID', row.get('Key'))
            if key in seen:
                out.append('duplicate row %s' % key)
            seen.add(key)

    def need(d, where):
        if d['Type'] == 1 and d['ID'] not in s:
            out.append('%s: research %s does not exist' % (where, d['ID']))
        if d['Type'] in (2, 3) and d['ID'] not in b:
            out.append('%s: building %s does not exist' % (where, d['ID']))
        if d['Type'] not in (1, 2, 3, 4):
            out.append('%s: requirement type %d is never met' % (where, d['Type']))

    for row in t['Building']:
        for k, lst in enumerate(row['Dependy']):
            for d in lst:
                need(d, 'Building %s Dependy[%d]' % (row['ID'], k))
        for k, lst in enumerate(row['Items']):
            for iid in lst:
                if iid not in i:
                    out.append('Building %s Items[%d]: item %s does not exist' % (row['ID'], k, iid))
                elif next(x for x in t['BuildingItem'] if x['ID'] == iid)['BuildingID'] != row['ID']:
                    out.append('Building %s Items[%d]: item %s belongs to another building' % (row['ID'], k, iid))
        if row['StaffID'] not in ids(t['Staff']):
            out.append('Building %s: staff %s does not exist' % (row['ID'], row['StaffID']))
    for row in t['BuildingItem']:
        if row['BuildingID'] not in b:
            out.append('BuildingItem %s: building %s does not exist' % (row['ID'], row['BuildingID']))
        if not row['Price']:
            out.append('BuildingItem %s: no levels' % row['ID'])
    groups = {g['StudyID'] for g in t['StudyUI']}
    for row in t['StudyItem']:
        for d in row['Dependy']:
            need(d, 'StudyItem %s' % row['ID'])
        if not row['BuildingID'] or any(x not in b for x in row['BuildingID']):
            out.append('StudyItem %s: affected buildings %s' % (row['ID'], row['BuildingID']))
        if row['StudyID'] not in groups:
            out.append('StudyItem %s: group %d has no StudyUI row' % (row['ID'], row['StudyID']))
    for g in t['StudyUI']:
        if g['ID'] not in b:
            out.append('StudyUI %s: no building of that ID' % g['ID'])
        slots = sorted(r['Index'] for r in t['StudyItem'] if r['StudyID'] == g['StudyID'])
        if slots != list(range(len(slots))):
            out.append('StudyUI %s: slots %s are not 0..n-1' % (g['ID'], slots))
    for row in t['Task']:
        target_ok = row['TargetID'] in (i if row['Type'] == 3 else b)
        if not target_ok:
            out.append('Task %s: target %s does not exist' % (row['ID'], row['TargetID']))
        if row['BuildingID'] not in b:
            out.append('Task %s: building %s does not exist' % (row['ID'], row['BuildingID']))
    for key in used_keys(t):
        if key not in loc_keys:
            out.append('localization key %s missing' % key)
    for row in t.get('Localization', []):
        for col in ('English', 'Japan', 'Korean', 'Russia', 'Spain'):
            if not isinstance(row.get(col), str) or not row[col].strip():
                out.append('localization key %s: no %s text' % (row['Key'], col))
    return out


def used_keys(t):
    keys = []
    for name in ('Building', 'BuildingItem', 'StudyItem', 'StudyUI', 'Staff'):
        for row in t[name]:
            keys += [row['Name'], row['Des']]
    keys += [row['Des'] for row in t['Task']]
    # Requirement hints show the localized ID of the missing research or building.
    for row in t['Building']:
        keys.append(row['ID'])
        for lst in row['Dependy']:
            keys += [d['ID'] for d in lst if d['ID']]
    for row in t['StudyItem']:
        keys.append(row['ID'])
        keys += [d['ID'] for d in row['Dependy'] if d['ID']]
    return keys


def check_lengths(t):
    """Every per-level list covers every index the records read up to MaxLevel."""
    out = []
    for row in t['Building']:
        m = row['MaxLevel']
        need = {'Price': min(m, 9) + 1, 'Dependy': min(m, 9) + 1, 'BuildTime': m + 1, 'Reward': m + 1,
                'Items': m + 1, 'Capacity': min(m, 9) + 1}
        for field, n in need.items():
            if len(row[field]) < n:
                out.append('Building %s: %s has %d entries, needs %d' % (row['ID'], field, len(row[field]), n))
        for k, rew in enumerate(row['Reward']):
            if len(rew) < 3:
                out.append('Building %s: Reward[%d] has %d entries, needs 3' % (row['ID'], k, len(rew)))
        if len(row['BaseValue']) < 3:
            out.append('Building %s: BaseValue needs 3 entries' % row['ID'])
        elif row['ID'] != D.TREASURY and row['BaseValue'][0] <= 0:
            out.append('Building %s: BaseValue[0] must be positive' % row['ID'])
    for row in t['Staff']:
        n = len(row['Price'])
        for field in ('RevenueBuff', 'WorkSpeedBuff', 'PriceBuff', 'BuildTimeBuff'):
            if len(row[field]) < n + 1:
                out.append('Staff %s: %s has %d entries, needs %d' % (row['ID'], field, len(row[field]), n + 1))
    return out


def item_buff(t, b, typ, level):
    items = {r['ID']: r for r in t['BuildingItem']}
    row = next(r for r in t['Building'] if r['ID'] == b)
    total = 0
    for k in range(1, level + 1):
        for iid in row['Items'][k]:
            it = items.get(iid)
            if it and it['Type'] == typ:
                total += it['Value'] * len(it['Price'])
    return total


def check_speed_and_queues(t):
    out = []
    for row in t['Building']:
        m = row['MaxLevel']
        speed = 1 - item_buff(t, row['ID'], 2, m) / 100
        if speed <= 0:
            out.append('Building %s: work-speed factor %.2f at level %d' % (row['ID'], speed, m))
        elif row['ID'] != D.TREASURY and int(speed * row['BaseValue'][0]) < 1:
            out.append('Building %s: a service would take 0 s at level %d' % (row['ID'], m))
        if row['ID'] == '前厅':
            q = QUEUE_BASE + item_buff(t, row['ID'], 5, m)
        elif row['ID'] in D.QUEUE_POINTS:
            q = m
        else:
            continue
        if q > D.QUEUE_POINTS[row['ID']]:
            out.append('Building %s: queue of %d places, the scene has %d queue points'
                       % (row['ID'], q, D.QUEUE_POINTS[row['ID']]))
    return out


def check_prices(t):
    """Every price is at most the capacity of the treasury level the player is sure to have."""
    out = []
    reach = Reach(t['Building'], t['StudyItem'])
    cap = next(r for r in t['Building'] if r['ID'] == D.TREASURY)['Capacity']
    items = {r['ID']: r for r in t['BuildingItem']}
    for row in t['Building']:
        b = row['ID']
        for lv in range(row['MaxLevel']):
            tl = reach.of_level(b, lv) if lv > 0 else 1
            tl = max(tl, reach.of_needs(row['Dependy'][min(lv, 9)]))
            if b == D.TREASURY:
                tl = max(tl, lv)
            p = row['Price'][min(lv, 9)]
            if p > cap[tl - 1]:
                out.append('Building %s level %d -> %d costs %d, treasury level %d holds %d'
                           % (b, lv, lv + 1, p, tl, cap[tl - 1]))
        for lv in range(1, row['MaxLevel'] + 1):
            tl = reach.of_level(b, lv)
            for iid in row['Items'][lv]:
                top = max(items[iid]['Price'])
                if top > cap[tl - 1]:
                    out.append('BuildingItem %s costs up to %d at %s level %d, treasury level %d holds %d'
                               % (iid, top, b, lv, tl, cap[tl - 1]))
    for row in t['StudyItem']:
        tl = reach.of_needs(row['Dependy'])
        if row['Price'] > cap[tl - 1]:
            out.append('StudyItem %s costs %d, treasury level %d holds %d' % (row['ID'], row['Price'], tl, cap[tl - 1]))
    return out


def check_direct_treasury(t):
    """The treasury level each price needs is named in the requirement list itself."""
    out = []
    cap = next(r for r in t['Building'] if r['ID'] == D.TREASURY)['Capacity']

    def direct(needs):
        return max([1] + [d['Target'] for d in needs if d['Type'] == 3 and d['ID'] == D.TREASURY])

    items = {r['ID']: r for r in t['BuildingItem']}
    for row in t['Building']:
        if row['ID'] == D.TREASURY:
            continue
        sure = 1
        for lv in range(row['MaxLevel']):
            need = max(sure, direct(row['Dependy'][lv]))
            if row['Price'][lv] > cap[need - 1]:
                out.append('Building %s level %d: price %d needs a direct treasury requirement'
                           % (row['ID'], lv, row['Price'][lv]))
            sure = need
            for iid in row['Items'][lv + 1]:
                if max(items[iid]['Price']) > cap[sure - 1]:
                    out.append('BuildingItem %s: price needs a treasury requirement on %s level %d'
                               % (iid, row['ID'], lv + 1))
    for row in t['StudyItem']:
        if row['Price'] > cap[direct(row['Dependy']) - 1]:
            out.append('StudyItem %s: price %d needs a direct treasury requirement' % (row['ID'], row['Price']))
    return out


def check_tasks(t):
    out = []
    items = {r['ID']: r for r in t['BuildingItem']}
    blds = {r['ID']: r for r in t['Building']}
    stages = sorted({r['StateID'] for r in t['Task']})
    if stages != list(range(1, len(stages) + 1)):
        out.append('task stages are not 1..n: %s' % stages)
    for s in stages:
        n = sum(1 for r in t['Task'] if r['StateID'] == s)
        if not 3 <= n <= 6:
            out.append('stage %d has %d tasks' % (s, n))
    for r in t['Task']:
        if r['Type'] == 3 and r['TargetID'] in items and r['NeedCount'] > len(items[r['TargetID']]['Price']):
            out.append('Task %s: item %s has only %d levels' % (r['ID'], r['TargetID'], len(items[r['TargetID']]['Price'])))
        if r['Type'] in (1, 2) and r['TargetID'] in blds and r['NeedCount'] > blds[r['TargetID']]['MaxLevel']:
            out.append('Task %s: building %s has only %d levels' % (r['ID'], r['TargetID'], blds[r['TargetID']]['MaxLevel']))
    return out


def check_all(t, loc_keys):
    basic = check_ids(t, loc_keys) + check_lengths(t)
    if basic:
        return basic        # the deeper rules index the lists checked here
    return check_speed_and_queues(t) + check_prices(t) + check_direct_treasury(t) + check_tasks(t)
