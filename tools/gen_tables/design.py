"""Balance numbers of the resort: the one place to edit.

Everything the tables contain is derived from the constants below by
build.py; sim.py plays the result and check.py proves the rules the game
code relies on.  Money is in coins, times in seconds, bonuses in percent.
"""

START_MONEY = 2000          # fresh store
START_DIAMONDS = 10
DISPENSER_PERIOD = 4.0      # at most one bus every 4 s from both lots together
GUESTS_PER_BUS = 3

# The building enumeration in table order, and the pier row for the ship's
# pier object (its scene ID is the enumeration's None member).
BUILDINGS = ['停车场1', '停车场2', '前厅', '淋浴室', '温泉', '按摩室', '金库', '火锅温泉']
PIER = 'None'
SERVICES = ['前厅', '淋浴室', '温泉', '按摩室', '火锅温泉']   # guest services, visit order
LOTS = ['停车场1', '停车场2']
TREASURY = '金库'
STARTS_BUILT = ['停车场1', '前厅', '金库']                    # raised to level 1 by the world
MAX_RANK = 5
# The massage room has 4 queue points and a non-lobby queue is as long as the
# building's level, so it stops at rank 4; its fifth-rank items join rank 4.
RANKS = {'停车场1': 5, '停车场2': 5, '前厅': 5, '淋浴室': 5, '温泉': 5, '按摩室': 4, '火锅温泉': 5}
TREASURY_MAX = 10

# Queue points and stations of the scene (stations = first one + type 3 item levels).
QUEUE_POINTS = {'前厅': 8, '淋浴室': 5, '温泉': 5, '按摩室': 4, '火锅温泉': 5}
LOBBY_DESKS = 1             # the lobby has no station items: desks are what the scene unlocks

# Per building: base service time B0 (s; for a car park: seconds between two
# buses), base revenue B2 (per service; for a car park: per bus leaving), and
# the money scale of its upgrade items at rank 1.  The revenues are set against the guest flow
# measured on the map: the early buildings pay enough for the first purchases to come within
# minutes; the late ones less, as the build and research times pace the end of the week.
BASE = {
    #            B0   B2   item scale
    '停车场1':  (24, 120,   10),
    '停车场2':  (20, 270,   25),
    '前厅':     (6,   60,   12),
    '淋浴室':   (10,  90,   18),
    '温泉':     (20, 270,   50),
    '按摩室':   (30, 360,   80),
    '火锅温泉': (24, 600,  150),
}

# Upgrade items per rank (index 0 = rank 1).  Levels and percent per level.
PRICE_LEVELS = [5, 8, 10, 12, 15]
PRICE_VALUE = [4, 5, 6, 8, 10]            # +366 % revenue at the top
SPEED_LEVELS = [3, 5, 6, 8, 10]
SPEED_VALUE = [3, 2, 2, 2, 2]             # -67 % service time at the top
LOBBY_SPEED_VALUE = [4, 3, 2, 2, 2]       # -75 %: the single desk must keep up
SERVICE_LEVELS = 5                         # car park "service": 5 levels of +10 % (rank 5)
SERVICE_VALUE = 10
HOTPOT_SEAT_LEVELS = [1, 1, 2, 2, 1]       # the hot-pot spring seats 8
QUEUE_VALUE = 1                            # one more lobby queue place per queue item

# Item prices: first level of the price item at rank r is scale * RANK_GROWTH^(phase-1),
# where the phase runs from the building's START_PHASE at rank 1 to 5 at its top
# rank (buildings built later catch up with the others by the end of the week);
# every further level costs LEVEL_GROWTH times the one before.
RANK_GROWTH = 4.0
START_PHASE = {'停车场1': 1.0, '前厅': 1.0, '淋浴室': 1.0, '温泉': 1.3, '停车场2': 1.8, '按摩室': 2.0, '火锅温泉': 2.3}
LEVEL_GROWTH = 1.16
SPEED_PRICE = 1.6       # efficiency item relative to the price item of the same rank
STATION_PRICE = 6.0     # station / queue item relative to the price item's first level

# Rank upgrades (r -> r+1, index 0 = 1 -> 2): price relative to the rank's
# total item spend, and build time.
RANK_PRICE_FACTOR = [0.6, 0.6, 0.6, 0.6]
RANK_TIME = [3 * 60, 40 * 60, 150 * 60, 5 * 3600]
# Build of the buildings that start unbuilt: price, time, requirements.
BUILD = {
    '淋浴室':   (1000, 60),          # the tutorial builds it and skips the wait with a diamond
    '温泉':     (2000, 2 * 60),      # the first building of the player's own, within minutes
    '停车场2':  (12000, 6 * 60),
    '按摩室':   (20000, 10 * 60),
    '火锅温泉': (45000, 10 * 60),
}
BUILD_NEEDS = {                   # (type, id, target) as in the tables
    '淋浴室':   [],
    '温泉':     [(3, '淋浴室', 1)],
    '停车场2':  [(3, '前厅', 2), (3, '金库', 3)],
    '按摩室':   [(3, '温泉', 2), (3, '金库', 4)],
    '火锅温泉': [(3, '按摩室', 1), (3, '温泉', 2), (3, '金库', 4)],
}

# Treasury: capacity by level and the upgrade L -> L+1 (index 0 = 1 -> 2).
# Three times the prices of the level: the player can save while the builders are busy instead
# of watching a full treasury.
CAPACITY = [15000, 45000, 120000, 300000, 750000, 1500000, 3000000, 6000000, 12000000, 24000000]
TREASURY_PRICE_SHARE = [0.25] * 7 + [0.2, 0.5 / 3]    # of the current capacity, by level 1..9
TREASURY_TIME = [2 * 60, 5 * 60, 15 * 60, 40 * 60, 90 * 60, 3 * 3600, 4 * 3600, 5 * 3600, 6 * 3600]
# What each treasury level asks for (L -> L+1, index 0 = 1 -> 2).
TREASURY_NEEDS = [
    [(3, '前厅', 2)],
    [(2, '温泉', 0)],
    [(3, '淋浴室', 2), (3, '停车场1', 2)],
    [(3, '温泉', 3), (2, '停车场2', 0)],
    [(1, '金库Ⅰ', 0), (3, '按摩室', 2)],
    [(3, '火锅温泉', 2)],
    [(1, '金库Ⅱ', 0), (3, '前厅', 4)],
    [(1, '金库Ⅲ', 0), (3, '温泉', 4)],
    [(1, '金库Ⅳ', 0), (3, '火锅温泉', 4)],
]
# Treasury level each building rank needs (rank r -> r+1, index 0 = 1 -> 2),
# chosen so that every price of the rank fits the capacity (checked).
RANK_TREASURY = {
    '停车场1':  [1, 4, 6, 8],
    '停车场2':  [4, 5, 7, 9],
    '前厅':     [1, 3, 5, 8],
    '淋浴室':   [2, 3, 6, 8],
    '温泉':     [3, 4, 7, 9],
    '按摩室':   [4, 6, 8, 9],
    '火锅温泉': [5, 7, 8, 9],
}

# Rank rewards: money at one and two thirds of the rank's items (share of the
# rank's item spend), diamonds when all items are maxed.
REWARD_MONEY_SHARE = (0.08, 0.12)
REWARD_DIAMONDS = [3, 5, 8, 12, 20]

# Research groups: item -> (effect, value, affected buildings, slot, needs, price share, time).
# effect 4 = revenue percent, 3 = price discount percent.  Needs: research IDs
# and building levels; price share is of the home building's rank price at
# that stage; the group's home building is the first affected one.
STUDY_GROUPS = ['前厅', '淋浴室', '停车场1', '按摩室', '温泉', '停车场2', '金库', '火锅温泉']
STUDY_ID = {g: i + 1 for i, g in enumerate(STUDY_GROUPS)}


def _std(b, special, special_effect, special_value, special_buildings):
    """The five research items most groups have: I, II, III, a discount and one special."""
    return [
        (b + 'Ⅰ', 4, 10, [b], 0, [(3, b, 2)], 10 * 60),
        (b + '折扣', 3, 15, [b], 1, [(1, b + 'Ⅰ', 0), (3, b, 2)], 20 * 60),
        (b + 'Ⅱ', 4, 15, [b], 2, [(1, b + 'Ⅰ', 0), (3, b, 3)], 60 * 60),
        (special, special_effect, special_value, special_buildings, 3, [(1, b + 'Ⅱ', 0), (3, b, 4)], 2 * 3600),
        (b + 'Ⅲ', 4, 20, [b], 4, [(1, b + 'Ⅱ', 0), (3, b, 4)], 3 * 3600),
    ]


STUDY = {
    '前厅': _std('前厅', '前厅效率', 4, 10, ['前厅', '停车场1', '停车场2']),
    '淋浴室': _std('淋浴室', '古皂', 4, 15, ['淋浴室', '温泉']),
    '停车场1': _std('停车场1', '保安1', 4, 15, ['停车场1', '前厅']),
    '停车场2': _std('停车场2', '保安2', 4, 15, ['停车场2', '前厅']),
    '按摩室': _std('按摩室', '美容按摩', 4, 20, ['按摩室']),
    '火锅温泉': _std('火锅温泉', '仿真蔬菜', 4, 20, ['火锅温泉']),
    '温泉': _std('温泉', '清凉饮品', 4, 10, ['温泉', '火锅温泉']) + [
        ('轻音乐', 4, 5, ['温泉', '按摩室', '淋浴室'], 5, [(1, '温泉Ⅰ', 0), (3, '温泉', 3)], 40 * 60),
        ('合适温度', 4, 10, ['温泉', '火锅温泉'], 6, [(1, '轻音乐', 0), (3, '温泉', 3)], 90 * 60),
        ('高雅环境', 4, 5, ['温泉', '前厅', '淋浴室', '按摩室', '火锅温泉'], 7, [(1, '合适温度', 0), (3, '温泉', 4)], 3 * 3600),
        ('扑克牌', 4, 10, ['温泉', '前厅'], 8, [(1, '高雅环境', 0), (3, '温泉', 5)], 4 * 3600),
    ],
    '金库': [
        ('金库Ⅰ', 3, 5, ['金库'], 0, [(3, '金库', 4)], 30 * 60),
        ('金库Ⅱ', 3, 5, ['金库'], 1, [(1, '金库Ⅰ', 0), (3, '金库', 6)], 90 * 60),
        ('金库Ⅲ', 3, 10, ['金库'], 2, [(1, '金库Ⅱ', 0), (3, '金库', 7)], 3 * 3600),
        ('金库Ⅳ', 3, 10, ['金库'], 3, [(1, '金库Ⅲ', 0), (3, '金库', 8)], 4 * 3600),
    ],
}
STUDY_PRICE_SHARE = 0.2 / 3     # of the capacity at the treasury level the item is sure to have

# Building ranks that wait for research (rank r -> r+1, index 0 = 1 -> 2).
RANK_STUDY = {
    b: [None, b + 'Ⅰ', b + 'Ⅱ', b + 'Ⅲ'] for b in ['前厅', '淋浴室', '停车场1', '停车场2', '按摩室', '火锅温泉', '温泉']
}

# Staff: diamond price of levels 1..5 and the percents shown per level 0..5.
STAFF_PRICE = [5, 10, 20, 40, 80]
STAFF_SKILLS = {            # revenue, price, speed, build time (percent per level 0..5)
    'revenue': [0, 5, 10, 15, 20, 30],
    'price': [0, 2, 4, 6, 8, 10],
    'speed': [0, 3, 6, 9, 12, 15],
    'time': [0, 5, 10, 15, 20, 25],
}
BUILDING_STAFF = {
    '停车场1': '停车场员工', '停车场2': '吉普车停车场员工', '前厅': '前厅员工', '淋浴室': '浴室员工',
    '温泉': '初级温泉员工', '按摩室': '医院员工', '金库': '武器店员工', '火锅温泉': '餐厅员工',
    'None': '直升机停车场员工',
}

# Diamond packs: ID -> price in dollars.
KIVPAY = [('钻石5', 0.99), ('钻石10', 1.99), ('钻石15', 2.99), ('钻石25', 4.99), ('钻石30', 5.99),
          ('钻石35', 6.99), ('钻石50', 9.99), ('钻石100', 19.99), ('钻石150', 29.99), ('钻石200', 39.99),
          ('钻石300', 59.99), ('钻石500', 99.99)]

# Tasks: 116 goals in stages of 3 to 6, ordered by when the simulated player reaches them.
TASK_COUNT = 116
STAGE_SIZES_EARLY = [3, 3, 4, 4]           # then 5 and 6 as the goals get longer
TASK_MONEY_MINUTES = 1.5                    # a money task pays this many minutes of income
TASK_DIAMONDS = {'build': 10, 'rank': 8, 'treasury': 6, 'item': 3}

# Regular play used by the pacing simulation: (start hour, minutes) per day.
FIRST_DAY = [(8, 30), (14, 30), (20, 30)]        # as the player bot checks the pacing targets
OTHER_DAYS = [(8, 30), (14, 30), (20, 30)]
DAYS = 7
# The guest flow on the map, measured with `resort sim` ("Time a station is held", new game and
# --preset max): a bus holds its bay for BAY_SECONDS (reversing in, letting its guests out, their
# walk to the first and from the last building, driving out) plus, per built service, the walk to
# it and its guests' turns at its stations; a turn is the service time plus STATION_EXTRA (walking
# to the station, changing clothes).
BAY_SECONDS = {'停车场1': 25, '停车场2': 43}
WALK_SECONDS = {'前厅': 10, '淋浴室': 10, '温泉': 22, '按摩室': 23, '火锅温泉': 22}
STATION_EXTRA = {'前厅': 1.5, '淋浴室': 5.0, '温泉': 0.5, '按摩室': 5.0, '火锅温泉': 0.5}
SESSION_WARMUP = 90         # income lost at each start while the empty map fills (first buses, first turns)


# Pacing targets, checked by the player bot (`resort autoplay --check`): written to
# content/Configs/PacingTargets.json and listed in BALANCE.md.
PACING_TARGETS = {
    'FirstBuildingAfterTutorialMinutes': 5,    # a new building within this many minutes of the tutorial's end
    'EveryBuildingBuiltMinutes': 120,          # every building built within this much play
    'EveryBuildingTopRankDays': 7,             # every building at its top rank by this day (3 x 30 min a day)
    'LongestDryStretchMinutes': 10,            # never longer without anything affordable the strategy wants
}
