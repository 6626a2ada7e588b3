"""Where everything stands on the resort map.

World coordinates: y is up, the ground is y = 0.  The camera looks from (x - 60.8, 90, z + 61.1)
towards (x, 0, z), so on screen +x runs up-left, -z up-right, and a block's -x and +z faces are the
ones the player sees.  The map reads from the bottom of the screen to the top: sea and pier, the
road, the two parking lots, the lobby with the treasury beside it, the shower room, then the garden
plaza with the hot spring, the hot-pot spring and the massage room.

Every number a building, a node or a graph needs lives here; gen_scene.py only assembles.
"""

# ---- the road and the vehicles -------------------------------------------------------------------

ROAD_Z = 22.0            # centre line of the coast road
ROAD_HALF = 3.5          # the road runs from z 18.5 to 25.5
LANE_Z = 21.0            # the inland lane: buses drive, queue and stop here (towards -x)
VIP_LANE_Z = 23.8        # the sea-side lane the rich man's car uses on the coast road
ROAD_X = (-110.0, 110.0)

CAR_SPAWN = (100.0, LANE_Z)          # "车辆出现点"
CAR_EXIT = (-100.0, LANE_Z)          # "车辆消失点"
GATE_X = 50.0                        # the barrier across the inbound road
CAR_QUEUE_X = [12.0 + 7.0 * k for k in range(5)]   # "停车场排队队列1" (front) ... 5

BAY_W = 4.0              # parking bays side by side along x
BAY_CAR_Z = 14.0         # where a parked bus stands (CarPos)
BAY_Z = (10.0, 18.5)     # a bay runs from the sidewalk to the road
STOP_BACK = 5.0          # a bus stops this far past its bay before reversing in
DROP_Z = 8.7             # passengers get out behind the bus, on the sidewalk
LOT_BAYS = {
    '停车场1': [2.0 - BAY_W * k for k in range(5)],      # near the road's entry
    '停车场2': [-24.0 - BAY_W * k for k in range(5)],    # beside it
}

SIDEWALK_Z = 8.7
SIDEWALK_X = (-44.0, 8.0)
CROSSING_X = 6.5          # zebra crossing from the sidewalk to the beach and the pier

# ---- the coast, the pier and the ship ----------------------------------------------------------

BEACH_Z = (25.5, 29.0)
SEA_Z = 29.0
PIER_X = 24.0
PIER_DECK = (22.5, 25.5, 26.0, 40.5)      # x0, x1, z0, z1
BEACH_PATH_Z = 27.3
SHIP_DROP = (PIER_X, 35.5)                # "船泊人物下车点", on the deck beside the moored ship
SHIP_MOOR = (27.6, 35.0)                  # "船停靠点": where the ship lies at the pier
SHIP_SPAWN = (62.0, 96.0)                 # "船出生点", far out at sea
SHIP_LANE = [(46.0, 70.0), (33.0, 50.0)]  # from the spawn to the mooring

# ---- the rich man's lane and VIP spot -------------------------------------------------------------

RICH_SPAWN = (100.0, VIP_LANE_Z)          # "土豪车生成点"
RICH_EXIT = (100.0, 24.8)                 # "土豪车离开点": back the way it came
RICH_TURN_X = 64.0                        # where the VIP lane leaves the coast road
RICH_LANE_Z = -2.0                        # the VIP lane runs west along here
RICH_STOP = (30.0, RICH_LANE_Z)           # "土豪车停车点"
RICH_LOOP = 27.0                          # the turning circle at the lane's end (x)
RICH_DROP = (28.5, 0.6)                   # "土豪下车点"
RICH_DANCE = (24.0, 3.0)                  # "土豪跳舞点": the VIP podium

# ---- buildings: footprints (x0, x1, z0, z1) -------------------------------------------------------

LOBBY = dict(house=(-14.0, 0.0, -10.0, -4.0), area=(-15.0, 1.5, -10.5, 3.5), desk=(-8.0, -2.4),
             check=(-8.0, 5.4), queue=(-6.3, 1.3), queue_step=1.1, door_x=-12.3)
TREASURY = dict(house=(-25.0, -18.5, -10.0, -3.5), area=(-26.5, -17.0, -11.0, 2.0))

SHOWER = dict(house=(-8.0, 10.0, -28.0, -24.0), area=(-9.0, 10.5, -28.5, -15.0),
              cubicle_z=-21.9, cubicle_x0=-5.6, cubicle_step=2.6, change_z=-18.4, aisle_z=-16.7,
              check=(-9.6, -15.4), queue_z=-15.4, queue_x0=-11.0)
HOT_SPRING = dict(house=(26.5, 30.5, -27.0, -13.5), area=(13.0, 31.0, -27.5, -12.5),
                  pool=(15.5, 25.0, -25.5, -15.5), check=(13.6, -13.6), exit=(14.0, -17.0))
HOTPOT = dict(house=(26.5, 30.5, -51.0, -36.0), area=(13.0, 31.0, -52.5, -34.0),
              pool=(16.0, 24.0, -50.0, -37.0), check=(13.6, -34.6), exit=(14.0, -38.5))
MASSAGE = dict(house=(-7.0, 8.0, -52.0, -49.0), area=(-8.0, 9.0, -52.5, -35.5),
               floor=(-7.0, 8.0, -49.0, -37.5), door=(0.5, -37.0), check=(0.5, -34.2))
PLAZA = (11.5, -31.0)           # the garden plaza with its fountain
PLAZA_R = 3.6                   # walkers go round the fountain at this radius
WALK_X = 11.5                   # the garden walkway from the shower room down to the hot-pot spring
WALK_Z = -31.0                  # the cross walkway from the massage room to the hot spring side
END_CHANGE = (-14.6, -13.4)     # "出口更衣点": guests dress here on their way back

# Hot-spring seats: 1-3 on the west edge facing +x, 4-5 on the north edge facing +z, 6 on the
# east edge facing -x (the directions the bathing guests turn to).
HOT_SPRING_SEATS = [(16.5, -23.0), (16.5, -20.5), (16.5, -18.0), (19.0, -24.5), (21.8, -24.5), (24.0, -20.5)]
# Hot-pot seats: 1-7 on the west edge facing +x, 8 on the east edge facing -x.
HOTPOT_SEATS = [(17.0, -48.6 + 1.7 * k) for k in range(7)] + [(23.0, -43.5)]
HOTPOT_LOOP = [(14.6, -36.0), (14.6, -51.2), (25.4, -51.2), (25.4, -36.0)]
# Massage beds: two rows of three, heads towards +z; the point is where the guest lies.
MASSAGE_BEDS = [(-4.0, -40.8), (0.5, -40.8), (5.0, -40.8), (-4.0, -46.2), (0.5, -46.2), (5.0, -46.2)]

# ---- the camera ----------------------------------------------------------------------------------

VIEW_OFFSET = (-60.8, 90.0, 61.1)          # from the framed ground point to the camera
VIEW_EULER = (46.2366, 135.141, 0.0)       # the rotation that looks along -VIEW_OFFSET
START_FRAME = (-5.0, 5.0)                  # the lobby and the first car park at the first start
START_ZOOM = 16.0
PAN_BOUNDS = ((-44.0, -50.0), (60.0, 38.0))  # the framed point stays inside (x, z)
ZOOM_RANGE = (6.0, 26.0)

# ---- counts the tables need (checked against content/JsonData by check.py) -------------------------

STATIONS = {'前厅': 1, '淋浴室': 6, '温泉': 6, '按摩室': 6, '火锅温泉': 8, '停车场1': 5, '停车场2': 5}
QUEUES = {'前厅': 8, '淋浴室': 5, '温泉': 5, '按摩室': 4, '火锅温泉': 5}

BUILDING_IDS = {'None': 10000, '停车场1': 10001, '停车场2': 10002, '前厅': 10003, '淋浴室': 10004,
                '温泉': 10005, '按摩室': 10006, '金库': 10007, '火锅温泉': 10008}
# The pier takes the ID "None" (10000): its table row has MaxLevel 1, BelongType 0 (neither a guest
# service nor a car park) and no stations, so every lookup it causes succeeds and it adds nothing to
# the income rate.
PIER_ID = 'None'

# Nodes the behaviour trees walk to (their posName / exitPoint settings).  The world and the vehicles
# look up the other names themselves; these are the resort's choice for the rest.
TREE_NODES = {
    '船停靠点': 'the ship moors here (theshiptree: SetPosCar)',
    '土豪车停车点': 'the rich man\'s car stops here (土豪车: SetPosCar)',
    '土豪跳舞点': 'the rich man walks here and dances (土豪: SetPos)',
    '温泉出口点': 'a guest is put here after the hot-spring bath (exitPoint)',
    '火锅温泉出口点': 'a guest is put here after the hot-pot bath (exitPoint)',
    '出口更衣点': 'guests dress here before going back (Go2ChangeClothPosEnd posName)',
}
