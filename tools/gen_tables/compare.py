#!/usr/bin/env python3
"""Puts the balance model's income next to what the real game earned.

    python3 tools/gen_tables/compare.py REPORT_DIR      # a report of `resort autoplay ... --no-ads --report REPORT_DIR`
    python3 tools/gen_tables/compare.py --store STORE SIM_CSV

The second form checks the guest flow alone, at one state of the resort: STORE is a store the
game played (e.g. `resort --store STORE autoplay ...`), SIM_CSV what `resort --store COPY sim
--minutes 20 --rich-man-wait -1 --ship-every 0 --csv SIM_CSV` earned on a copy of it; the model
computes the income of the same levels, items and research.  The first minutes, while the map
fills, are left out of the game's figure.

For each treasury level, the income per minute over the 20 minutes of play after the model's
player and the bot reached it (the same stage of the game), then by play time.  Minutes when the
bot's treasury was full or the map was still filling after a start are left out: the model gives
the flow of the guests, not what a full treasury kept.  Compare a report played with the
sessions the model plays (design.py FIRST_DAY, OTHER_DAYS: three of 30 minutes a day) and
without ads (the model takes no offers).
"""

import csv
import os
import sqlite3
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import design as D  # noqa: E402
import gen_tables  # noqa: E402
import sim  # noqa: E402


def play_minutes(text):
    """'1 h 05 min' or '3 min 20 s' to minutes; None for anything else."""
    p = text.split()
    if len(p) != 4 or not (p[0].isdigit() and p[2].isdigit()):
        return None
    if (p[1], p[3]) == ('h', 'min'):
        return int(p[0]) * 60 + int(p[2])
    if (p[1], p[3]) == ('min', 's'):
        return int(p[0]) + int(p[2]) / 60
    return None


def read_report(folder):
    rows = list(csv.DictReader(open(os.path.join(folder, 'pacing.csv'), encoding='utf-8')))
    reached = {}
    for line in open(os.path.join(folder, 'milestones.md'), encoding='utf-8'):
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) >= 3 and play_minutes(cells[1]) is not None:
            reached.setdefault(cells[0], play_minutes(cells[1]))
    return rows, reached


def bot_income(rows, start, end):
    warm = D.SESSION_WARMUP / 60 + 0.5
    win = [float(r['income_per_minute']) for r in rows
           if start < float(r['play_minutes']) <= end and float(r['play_minutes']) % 30 > warm
           and float(r['money']) < 0.97 * float(r['capacity'])]
    return sum(win) / len(win) if win else None


def model_income(world, start, end):
    win = [e[2] for e in world.income_log if start < e[0] / 60 <= end]
    return sum(win) / len(win) if win else None


def line(label, bot, model):
    if bot is None or model is None:
        return '%-22s %10s %10s' % (label, '-' if bot is None else '%.0f' % bot, '-' if model is None else '%.0f' % model)
    return '%-22s %10.0f %10.0f %+7.0f %%' % (label, bot, model, (model / bot - 1) * 100)


def at_store(store, sim_csv):
    """The model's income for the resort in store against the steady income of a sim run on it."""
    t = gen_tables.make()
    world = sim.World(t)
    kv = {k: v for k, _, v in sqlite3.connect('file:%s?mode=ro' % store, uri=True).execute('select * from kv')}
    for b in world.level:
        world.level[b] = int(kv.get('BuildingLv' + b, world.level[b]))
    for i in world.ilevel:
        world.ilevel[i] = int(kv.get('BuildingItemLv' + i, 0))
    for b in world.b:
        world.rev_buff[b] = int(kv.get('RevenueBuffByStudy' + b, 0))
    world._income = None
    totals = [float(r['income_total']) for r in csv.DictReader(open(sim_csv, encoding='utf-8'))]
    if len(totals) < 10:
        print('compare.py: %s holds %d minutes; give the sim 10 or more' % (sim_csv, len(totals)), file=sys.stderr)
        return 2
    steady = (totals[-1] - totals[4]) / (len(totals) - 5)
    print('levels: ' + ', '.join('%s %d' % (b, world.level[b]) for b in D.BUILDINGS))
    print('bays held (model): ' + ', '.join('%s %.0f s' % (lot, world.bay_hold(lot)) for lot in D.LOTS if world.level[lot]))
    print(line('income / min', steady, world.income()))
    return 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == '--store':
        return at_store(sys.argv[2], sys.argv[3])
    if len(sys.argv) != 2 or sys.argv[1].startswith('-'):
        print(__doc__.strip())
        return 2
    folder = sys.argv[1]
    if not os.path.exists(os.path.join(folder, 'pacing.csv')) or not os.path.exists(os.path.join(folder, 'milestones.md')):
        print('compare.py: %s holds no report (pacing.csv and milestones.md)' % folder, file=sys.stderr)
        return 2
    rows, reached = read_report(folder)
    t = gen_tables.make()
    world = sim.World(t, builders=gen_tables.REGULAR_BUILDERS, researchers=gen_tables.REGULAR_BUILDERS,
                      tasks=t['Task'], log_income=True).run(days=D.DAYS + 3)
    print('income / min            real game      model  model vs real')
    print('at the same stage (the 20 min after it)')
    for lv in range(2, D.TREASURY_MAX + 1):
        name = '金库 level %d' % lv
        e = sim.first(world.events, 'level', D.TREASURY, lv)
        if name in reached and e:
            print(line(name, bot_income(rows, reached[name], reached[name] + 20), model_income(world, e[0] / 60, e[0] / 60 + 20)))
    print('at the same play time (20 min around it)')
    for m in (10, 30, 60, 120, 180, 240, 300, 360, 420, 480, 540):
        print(line('%d min' % m, bot_income(rows, m - 10, m + 10), model_income(world, m - 10, m + 10)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
