"""The pacing targets as the player bot measured them on the real game, before and after the
last tuning of design.py.  Recorded by hand from the reports of

    ./build/bin/resort --seed N autoplay --days 7 --sessions 3x30m --check [--no-ads] --report DIR [--baseline OLD]

for seeds 1, 2 and 3 (the milestones.md of each report lists the four figures); gen_tables.py
writes them into BALANCE.md.  Measure again after a change of the design and record it here.
"""

# What changed, and the figures: (seed, ads) -> (first new building after the tutorial, every
# building built, every building at its top rank, longest stretch with nothing affordable).
BEFORE = 'the content tuned against the first balance model (guest flow not yet measured on the map)'
AFTER = ('three times the base revenue of the car parks, the lobby, the shower room and the hot spring, twice '
         'that of the massage room and the hot-pot spring; the hot spring at 2000 coins in 2 min (was 4000 '
         'in 3 min); treasuries three times as deep at the same upgrade and research prices')

RUNS = {
    'before': {
        (1, True): ('1 min 30 s', '46 min 32 s', 'day 7 08:00', '0 min 18 s'),
        (2, True): ('1 min 30 s', '46 min 32 s', 'day 7 08:00', '0 min 18 s'),
        (3, True): ('1 min 30 s', '46 min 32 s', 'day 7 08:00', '0 min 18 s'),
        (1, False): ('22 min 30 s', '3 h 30 min', 'not reached', '1 h 04 min'),
        (2, False): ('22 min 30 s', '3 h 30 min', 'not reached', '51 min 25 s'),
        (3, False): ('22 min 30 s', '3 h 30 min', 'not reached', '49 min 58 s'),
    },
    'after': {
        (1, True): ('0 min 28 s', '46 min 46 s', 'day 7 08:00', '0 min 00 s'),
        (2, True): ('0 min 28 s', '46 min 46 s', 'day 7 08:00', '0 min 00 s'),
        (3, True): ('0 min 28 s', '46 min 42 s', 'day 7 08:00', '0 min 00 s'),
        (1, False): ('2 min 19 s', '1 h 08 min', 'day 7 08:00', '1 min 00 s'),
        (2, False): ('2 min 19 s', '1 h 08 min', 'day 7 08:00', '1 min 00 s'),
        (3, False): ('2 min 19 s', '1 h 08 min', 'day 7 08:00', '1 min 00 s'),
    },
}

# The balance model's guest flow against the real game at four states of the resort (seed 1,
# no ads): the store after the bot's play, 20 minutes of `resort --store COPY sim --minutes 20
# --rich-man-wait -1 --ship-every 0 --csv SIM_CSV` on it (the first 5 minutes left out while the
# map fills) and `python3 tools/gen_tables/compare.py --store STORE SIM_CSV`.
# (state, income per minute in the game, in the model, a bay of lot 1 held in the game, in the model)
CALIBRATION = [
    ('after one 30-minute session', 4388, 4794, 117, 113),
    ('after 3 days (treasury 7)', 24698, 27045, 198, 190),
    ('after 6 days (treasury 10)', 74204, 79144, 160, 160),
    ('everything at its top (`resort sim --preset max`)', 87771, 93774, 154, 156),
]
