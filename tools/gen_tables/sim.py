"""Plays the tables the way a regular player would, to check the pacing.

The model follows the game's formulas (revenue, duration, item bonuses,
treasury cap, requirements, builders, researchers, stored timers) and a
guest flow measured on the map: each built car park sends a bus every B0 x
speed factor seconds, the dispenser releases at most one bus every 4 s, a bus
holds its parking bay for the whole visit of its 3 guests (walking, and their
turns at each building one after another where the stations are fewer than the
guests), and every station serves one guest per (Duration + its extra) s;
guests who find a building's stations and queue full skip it.  Income only
flows while the game is open, less the first moments while the map fills;
build and research timers also run while it is closed.  The player makes the
player bot's choices (`resort autoplay`), so that the two can be compared.
"""

import math

import design as D

DECIDE_EVERY = 4           # seconds between two looks at the shop (a purchase takes a few taps)
SAVE_FROM = 0.3            # share of a goal's price from which the player saves for it


def blocking(arrivals, turn, stations, places):
    """Share of guests (arriving at `arrivals` a second) who find all `places` (stations and queue)
    taken, each station serving one per `turn` seconds: the M/M/c/K queue."""
    a = arrivals * turn
    if a <= 0:
        return 0.0
    p, terms = 1.0, [1.0]
    for n in range(1, places + 1):
        p *= a / min(n, stations)
        terms.append(p)
    return terms[-1] / sum(terms)


def trunc(x):
    return int(math.floor(x + 1e-9)) if x >= 0 else -int(math.floor(-x + 1e-9))


class World:
    def __init__(self, tables, builders=None, researchers=None, tasks=None, log_income=False):
        self.b = {r['ID']: r for r in tables['Building']}
        self.i = {r['ID']: r for r in tables['BuildingItem']}
        self.s = {r['ID']: r for r in tables['StudyItem']}
        self.tasks = tasks
        self.builders = builders            # None: the player takes the free extra builder each time
        self.researchers = researchers
        self.level = {b: 0 for b in self.b}
        for b in D.STARTS_BUILT + [D.PIER]:
            self.level[b] = 1
        self.ilevel = {i: 0 for i in self.i}
        self.studied = set()
        self.price_buff = {b: 0 for b in self.b}
        self.rev_buff = {b: 0 for b in self.b}
        self.building = {}                  # building -> wall second its build ends
        self.studying = {}                  # research -> wall second it ends
        self.money = float(D.START_MONEY)
        self.diamonds = float(D.START_DIAMONDS)
        self.wall = 0.0
        self.active = 0.0
        self.events = []
        self.spent = {'item': 0, 'build': 0, 'rank': 0, 'treasury': 0, 'study': 0}
        self.diamonds_used = 0
        self.diamonds_got = 0
        self.money_lost = 0.0
        self.stage = 1
        self.done_tasks = set()
        self._income = None
        self.income_log = [] if log_income else None
        self.tutorial_skip = True

    # ---- formulas of the building records ----
    def item_buff(self, b, typ):
        total = 0
        row = self.b[b]
        for k in range(1, self.level[b] + 1):
            for iid in row['Items'][k]:
                it = self.i.get(iid)
                if it and it['Type'] == typ:
                    total += it['Value'] * self.ilevel[iid]
        return total

    def revenue(self, b):
        lv = self.level[b]
        buff = (self.item_buff(b, 1) + 10 * lv + self.rev_buff[b] - 10) / 100 + 1
        return trunc(buff * self.b[b]['BaseValue'][2])

    def speed(self, b):
        return 1 - self.item_buff(b, 2) / 100

    def duration(self, b):
        return trunc(self.speed(b) * self.b[b]['BaseValue'][0])

    def stations(self, b):
        if b == '前厅':
            return D.LOBBY_DESKS
        return 1 + sum(self.ilevel[i] for i in self.ilevel if self.i[i]['BuildingID'] == b and self.i[i]['Type'] == 3)

    def capacity(self):
        return self.b[D.TREASURY]['Capacity'][self.level[D.TREASURY] - 1]

    def price(self, b):
        lv = self.level[b]
        return trunc((1 - self.price_buff[b] / 100) * self.b[b]['Price'][min(lv, 9)])

    def item_price(self, iid):
        it = self.i[iid]
        return trunc((1 - self.price_buff[it['BuildingID']] / 100) * it['Price'][self.ilevel[iid]])

    def achieved(self, d):
        t = d['Type']
        if t == 1:
            return d['ID'] in self.studied
        if t == 2:
            return self.level.get(d['ID'], 0) > 0
        if t == 3:
            return self.level.get(d['ID'], 0) >= d['Target']
        return False

    # ---- guest flow ----
    def turn(self, s):
        """Seconds one guest holds a station of s."""
        return self.duration(s) + D.STATION_EXTRA[s]

    def bay_hold(self, lot):
        """Seconds a bus of lot holds its bay: its guests walk and take their turns together, so at a
        building with fewer stations than guests the last one waits for the others' turns."""
        g = D.GUESTS_PER_BUS
        hold = D.BAY_SECONDS[lot]
        spacing = 0.0
        for s in D.SERVICES:
            if self.level[s] == 0:
                continue
            st = self.stations(s)
            hold += D.WALK_SECONDS[s] + self.turn(s)
            if st < g:
                spacing = max(spacing, self.turn(s) * (math.ceil(g / st) - 1) / (g - 1))
        return hold + (g - 1) * spacing

    def income(self):
        if self._income is not None:
            return self._income
        buses = {}
        for lot in D.LOTS:
            if self.level[lot] > 0:
                produce = 60 / (self.b[lot]['BaseValue'][0] * self.speed(lot))
                park = self.stations(lot) * 60 / self.bay_hold(lot)
                buses[lot] = min(produce, park)
        total = sum(buses.values())
        cap = 60 / D.DISPENSER_PERIOD
        if total > cap:
            buses = {k: v * cap / total for k, v in buses.items()}
            total = cap
        guests = total * D.GUESTS_PER_BUS
        rate = {}
        flow = guests
        for s in D.SERVICES:
            if self.level[s] == 0:
                if s == '淋浴室':
                    flow = 0
                continue
            served = min(flow, self.stations(s) * 60 / self.turn(s))
            if s in ('前厅', '淋浴室'):
                flow = served            # nobody goes on without check-in and a shower
            else:
                # Guests who find the stations and the queue (as long as the level) full skip the
                # building: a loss queue, and a bus's guests come together.
                c, k = self.stations(s), self.stations(s) + self.level[s]
                served = flow * (1 - blocking(flow / 60, self.turn(s), c, k)) * min(1.0, k / D.GUESTS_PER_BUS)
            rate[s] = served
        money = sum(rate[s] * self.revenue(s) for s in rate)
        back = rate.get('淋浴室', rate.get('前厅', 0)) / D.GUESTS_PER_BUS
        for lot, n in buses.items():
            money += min(n, back * n / total if total else 0) * self.revenue(lot)
        self._income = money
        return money

    def max_out(self):
        """Every building, item and research at its top: the busiest resort the content allows.
        Returns (income per minute, seconds a bus holds its bay, buses parked per minute)."""
        for b, row in self.b.items():
            self.level[b] = max(1, len(row['BuildTime']) - 1)
        for iid, it in self.i.items():
            self.ilevel[iid] = len(it['Price'])
        for sid, st in self.s.items():
            if sid in self.studied:
                continue
            self.studied.add(sid)
            for b in st['BuildingID']:
                if st['StudyType'] == 3:
                    self.price_buff[b] += st['Value']
                elif st['StudyType'] == 4:
                    self.rev_buff[b] += st['Value']
        self._income = None
        buses = 0.0
        for lot in D.LOTS:
            produce = 60 / (self.b[lot]['BaseValue'][0] * self.speed(lot))
            buses += min(produce, self.stations(lot) * 60 / self.bay_hold(lot))
        return self.income(), self.bay_hold(D.LOTS[0]), min(buses, 60 / D.DISPENSER_PERIOD)

    def add_money(self, v):
        cap = self.capacity()
        if self.money >= cap:
            self.money_lost += v
            return
        if self.money + v > cap:
            self.money_lost += self.money + v - cap
        self.money = min(cap, self.money + v)

    def log(self, kind, what, lv=0):
        self.events.append((self.active, self.wall, kind, what, lv))

    # ---- timers ----
    def complete_due(self):
        for b, end in sorted(self.building.items(), key=lambda kv: kv[1]):
            if end <= self.wall:
                del self.building[b]
                self.level[b] += 1
                self._income = None
                self.log('level', b, self.level[b])
        for s, end in sorted(self.studying.items(), key=lambda kv: kv[1]):
            if end <= self.wall:
                del self.studying[s]
                self.finish_study(s)

    def finish_study(self, s):
        row = self.s[s]
        self.studied.add(s)
        for b in row['BuildingID']:
            if row['StudyType'] == 3:
                self.price_buff[b] += row['Value']
            elif row['StudyType'] == 4:
                self.rev_buff[b] += row['Value']
        self._income = None
        self.log('study', s)

    def skip_cost(self, end):
        left = end - self.wall
        return max(0, math.ceil(left / 60))

    # ---- the player ----
    def candidates(self):
        free_b = self.builders is None or len(self.building) < self.builders
        free_r = self.researchers is None or len(self.studying) < self.researchers
        structural, items = [], []
        for b, row in self.b.items():
            if b == D.PIER:
                continue
            lv = self.level[b]
            if b in self.building or lv >= row['MaxLevel']:
                pass
            elif all(self.ilevel[i] >= len(self.i[i]['Price']) for i in row['Items'][lv]) and \
                    all(self.achieved(d) for d in row['Dependy'][min(lv, 9)]) and free_b:
                structural.append((self.price(b), 'build' if lv == 0 else ('treasury' if b == D.TREASURY else 'rank'), b))
            if lv > 0:
                for iid in row['Items'][lv]:
                    if self.ilevel[iid] < len(self.i[iid]['Price']):
                        items.append((self.item_price(iid), 'item', iid))
        if free_r:
            for sid, row in self.s.items():
                if sid in self.studied or sid in self.studying:
                    continue
                if self.level[row['BuildingID'][0]] > 0 and all(self.achieved(d) for d in row['Dependy']):
                    structural.append((row['Price'], 'study', sid))
        return structural, items

    def buy(self, price, kind, what):
        self.money -= price
        self.spent[kind] += price
        if kind == 'item':
            self.ilevel[what] += 1
            self.item_reward(what)
            self._income = None
            self.log('item', what, self.ilevel[what])
        elif kind == 'study':
            self.studying[what] = self.wall + self.s[what]['BuildTime'] + 1
            self.log('start_study', what)
        else:
            b = what
            self.building[b] = self.wall + self.b[b]['BuildTime'][self.level[b]]
            self.log('start', b, self.level[b] + 1)

    def item_reward(self, iid):
        b = self.i[iid]['BuildingID']
        row = self.b[b]
        ids = row['Items'][self.level[b]]
        if iid not in ids:
            return
        total = sum(len(self.i[i]['Price']) for i in ids)
        p = sum(self.ilevel[i] for i in ids)
        third = total / 3
        rew = row['Reward'][self.level[b]]
        if p == total:
            self.diamonds += rew[2]['Reward']
            self.diamonds_got += rew[2]['Reward']
        elif p >= 2 * third and p - 2 * third <= 1.3:
            self.add_money(rew[1]['Reward'])
        elif p >= third and p - third <= 1.3:
            self.add_money(rew[0]['Reward'])

    def use_diamonds(self):
        for b, end in list(self.building.items()):
            cost = self.skip_cost(end)
            if self.tutorial_skip and b == '淋浴室':
                self.tutorial_skip = False
            elif not (cost <= 2 and self.diamonds >= cost + 5):
                continue
            if self.diamonds >= cost:
                self.diamonds -= cost
                self.diamonds_used += cost
                self.building[b] = self.wall
        self.complete_due()

    def collect_tasks(self):
        if not self.tasks:
            return
        while True:
            stage = [t for t in self.tasks if t['StateID'] == self.stage]
            if not stage:
                return
            for t in stage:
                if t['ID'] in self.done_tasks:
                    continue
                level = self.ilevel[t['TargetID']] if t['Type'] == 3 else self.level[t['TargetID']]
                if level >= t['NeedCount']:
                    self.done_tasks.add(t['ID'])
                    if t['RewardType'] == 1:
                        self.add_money(t['Reward'])
                    else:
                        self.diamonds += t['Reward']
                        self.diamonds_got += t['Reward']
            if all(t['ID'] in self.done_tasks for t in stage):
                self.stage += 1
                self.diamonds += 10
                self.diamonds_got += 10
                self.log('stage', self.stage - 1)
            else:
                return

    def decide(self):
        """One look at the shop, as the player bot plays: the cheapest of the new buildings,
        treasury levels, ranks and research first, saving for one from SAVE_FROM of its price when
        the treasury can hold it; else the cheapest item.  One purchase per look."""
        self.collect_tasks()
        structural, items = self.candidates()
        for price, kind, what in sorted(structural) + sorted(items):
            if kind != 'item' and price <= self.capacity() and self.money < price:
                if self.money >= SAVE_FROM * price:
                    break
                continue
            if self.money >= price:
                self.buy(price, kind, what)
                break
        self.use_diamonds()

    def all_max(self):
        return all(self.level[b] >= self.b[b]['MaxLevel'] for b in self.b) and \
            all(self.ilevel[i] >= len(self.i[i]['Price']) for i in self.i) and \
            len(self.studied) == len(self.s)

    # ---- a week ----
    def sessions(self, days):
        out = []
        for day in range(days):
            plan = D.FIRST_DAY if day == 0 else D.OTHER_DAYS
            for hour, minutes in plan:
                start = day * 86400 + hour * 3600
                out.append((start, start + minutes * 60))
        return out

    def run(self, days=D.DAYS + 3):
        for start, end in self.sessions(days):
            self.wall = float(start)
            self.complete_due()
            t = 0
            while self.wall < end:
                if t % DECIDE_EVERY == 0:
                    self.decide()
                if t >= D.SESSION_WARMUP:
                    self.add_money(self.income() / 60)
                if self.income_log is not None and t % 60 == 0:
                    self.income_log.append((self.active, self.wall, self.income(), self.money, self.capacity()))
                self.wall += 1
                self.active += 1
                t += 1
                self.complete_due()
            if self.all_max():
                self.log('all_max', '')
                return self
        return self


def first(events, kind, what=None, lv=None):
    for e in events:
        if e[2] == kind and (what is None or e[3] == what) and (lv is None or e[4] == lv):
            return e
    return None
