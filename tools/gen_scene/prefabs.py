"""Pool templates (content/Prefabs/<pool name>.json): guests, the rich man, the buses of both lots,
the ship, the rich man's car, the flying coins and diamonds, and the pooled panel rows.

The pool name is the template's name, and a taken object is renamed to it.  Agents carry the
component of their class (Customer, Bus, Bus2, SuperCar, TheShip), a path follower, a body for the
doors and the barrier (Rigidbody + collider) and the head tips; guests their two bodies, towel and
effects under the child names their class reads.
"""

import visuals as V
from visuals import obj, part, box, cyl, ball, disc, sprite

GUEST_SHIRTS = ['#E53935', '#1E88E5', '#43A047', '#8E24AA', '#FB8C00',      # bus passengers 1-5
                '#EC407A', '#00897B', '#FDD835', '#6D4C41', '#00ACC1']      # ship passengers 6-10
GUEST_HAIR = ['#4E342E', '#212121', '#FFB74D', '#6D4C41', '#BF360C', '#3E2723', '#FFE082', '#5D4037', '#212121', '#8D6E63']
LIVERY1 = ['#F39C12', '#E67E22', '#F5B041', '#EB984E', '#F7C548']          # lot 1: warm orange
LIVERY2 = ['#2E86DE', '#3498DB', '#5DADE2', '#2874A6', '#1F9ED1']          # lot 2: blue

HUMAN_CLIPS = [('Walk', 0.8, True), ('Idle', 1.0, True), ('ChangeCloth', 0.65, False), ('Shower', 1.0, True),
               ('HotSpring', 1.5, True), ('Run', 0.6, True), ('Massage', 1.2, True), ('Sleep', 2.0, False),
               ('Dance', 1.2, True), ('Stop', 1.0, False)]
CAR_CLIPS = [('Walk', 1.0, True), ('Idle', 1.0, True), ('Stop', 1.0, False)]


def clips(table):
    return [{'name': n, 'length': t, 'loop': lp} for n, t, lp in table]


def effect(name, pos, style, color, active=True, loop=True, rate=12, life=1.0, awake=None):
    if awake is None:
        awake = active      # hidden effects are played by the code when it shows them
    return obj(name, pos, [{'type': 'ParticleEffect', 'playOnAwake': awake, 'loop': loop, 'duration': 1.0,
                            'emissionRate': rate, 'lifetime': life, 'color': color, 'style': style}], active=active)


CANVAS_SCALE = 0.02   # world units per canvas unit of an overlay (its bar, text and icon are in canvas units)


def head_tips(y):
    """The overlay over an agent: a progress bar, the money pop-up, the coin effect, the state icon.
    Bar, pop-up and icon start hidden; the pop-up's text rests at local y -15."""
    return obj('HeadTips', (0, y, 0), [{'type': 'HeadTips'}] + V.canvas((200, 160)), scale=(CANVAS_SCALE,) * 3, children=[
        obj('Bar', (0, 12, 0), [V.rect((86, 14), (0, 12)), V.image('#263238D0', corner=7)], active=False,
            children=[obj('Progress', comps=[V.rect(None, stretch=2), V.image('#66BB6A', filled=True, corner=5, fill=0)])]),
        obj('Pop', comps=[V.rect((180, 48)), V.fade_group()], active=False,
            children=[obj('Msg', (0, -15, 0), [V.rect((180, 48), (0, -15)), V.text('+0', 30, '#FFD54F', 3, '#6D4C41')],
                          active=False)]),
        effect('Money', (0, 15, 0), 'coins', V.GOLD, loop=False, rate=30, life=0.8, awake=False),
        obj('State', (0, 40, 0), [V.rect((54, 54), (0, 40))], active=False, scale=(0, 0, 0),
            children=[obj('Icon', comps=[V.rect(None, stretch=0), V.image('#FFFFFF', 'img_zy_pdm')])]),
    ])


def figure(shirt, hair, skin_slot=False, hat=None, bathing=False):
    """A small round person: legs, body, head and hair (its feet at the origin)."""
    legs = '#FFFFFF' if bathing else '#37474F'
    kids = [part('Legs', (0, 0, 0), cyl(0.2, 0.35, legs, shadow=False)),
            part('Torso', (0, 0.35, 0), cyl(0.27, 0.5, shirt, top=shirt))]
    if bathing:
        kids.append(part('Band', (0, 0.55, 0), cyl(0.28, 0.1, '#4FC3F7', shadow=False)))
    head = obj('Skin', (0, 1.0, 0), [ball(0.22, V.SKIN)] + ([{'type': 'MaterialSlot', 'looks': [
        {'name': 'Normal_Material', 'tint': '#FFFFFF'}, {'name': 'Burning_Material', 'tint': '#FF5722'}]}]
        if skin_slot else []), [part('Hair', (0, 0.13, -0.05), ball(0.16, hair))])
    kids.append(head)
    if hat:
        kids.append(part('Hat', (0, 1.18, 0), cyl(0.17, 0.3, hat, top=hat)))
        kids.append(part('Brim', (0, 1.17, 0), cyl(0.27, 0.04, hat, shadow=False)))
    return kids


def customer(name, shirt, hair, rich=False):
    dressed = obj('HumanObj', comps=[{'type': 'Animator', 'clips': clips(HUMAN_CLIPS), 'defaultState': 'Idle'}],
                  children=figure(V.GOLD if rich else shirt, hair, hat='#212121' if rich else None))
    towel = obj('BathtowelMod2', (0, 0.9, -0.15), [{'type': 'Animator', 'clips': clips([('Shower', 2.167, True), ('Idle', 1.0, True)])},
                                                   box((0.5, 0.12, 0.3), '#FFFFFF', shadow=False)], active=False)
    bathing = obj('objShowerMod', active=False,
                  comps=[{'type': 'Animator', 'clips': clips(HUMAN_CLIPS), 'defaultState': 'Idle'}],
                  children=figure('#FFFFFF', hair, skin_slot=True, bathing=True) + [towel])
    comp = {'type': 'Customer', 'Rich': rich, 'MoveSpeed': 2.5,
            'HumanObj': {'ref': 'HumanObj'}, 'objShowerMod': {'ref': 'objShowerMod'},
            'BathtowelMod2': {'ref': 'objShowerMod/BathtowelMod2'},
            'p': {'ref': 'p'}, 'p1': {'ref': 'p1'}, 'p2': {'ref': 'p2'}, 'SkinMesh': {'ref': 'objShowerMod/Skin'},
            'Burning_Material': 'Burning_Material', 'Normal_Material': 'Normal_Material'}
    comps = [comp,
             {'type': 'PathFollower', 'maxSpeed': 2.5, 'endReachedDistance': 0.05, 'rotationSpeed': 540},
             {'type': 'CurveMover', 'enabled': False, 'speed': 3.0, 'loop': True, 'smooth': True},
             {'type': 'Rigidbody'},
             {'type': 'SphereCollider', 'radius': 0.3, 'center': [0, 0.6, 0]}]
    if rich:
        comps.append({'type': 'RichClick'})
        comps.append({'type': 'BoxCollider', 'center': [0, 0.8, 0], 'size': [1.2, 1.8, 1.2]})
    kids = [dressed, bathing,
            effect('p', (0, 2.1, 0), 'bubbles', '#81D4FA', active=False, rate=20),
            effect('p1', (0, 1.0, 0), 'steam', '#FFFFFFC0', active=False, rate=10, life=1.5),
            effect('p2', (0, 0.8, 0), 'sparkle', '#FFF59D', active=False, rate=16),
            effect('VFX', (0, 0.6, 0), 'sparkle', '#FF5722', active=False, rate=24, life=0.6),
            head_tips(1.2)]
    return obj(name, comps=comps, children=kids, layer=8 if rich else None)


def wheels(length, width, y=0.35):
    out = []
    for i, (x, z) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)]):
        out.append(part('Wheel%d' % (i + 1), (x * (width / 2 + 0.02), y - 0.35, z * (length / 2 - 1.1)),
                        box((0.25, 0.7, 0.7), '#263238', outline=False, shadow=False)))
    return out


def bus(name, kind, colour, stripe):
    length, width, height = 6.4, 2.4, 2.3
    body = [part('Body', (0, 0.35, 0), box((width, 0.7, length), colour)),
            part('Stripe', (0, 1.05, 0), box((width, 0.3, length), stripe, shadow=False)),
            part('Upper', (0, 1.35, 0), box((width, height - 1.0, length), colour, top='#FAFAFA', shadow=False)),
            part('WindowsL', (-width / 2 - 0.02, 1.75, -0.2), box((0.05, 0.7, length - 1.6), '#37474F', outline=False, shadow=False)),
            part('WindowsR', (width / 2 + 0.02, 1.75, -0.2), box((0.05, 0.7, length - 1.6), '#37474F', outline=False, shadow=False)),
            part('Windscreen', (0, 1.7, length / 2 + 0.02), box((width - 0.3, 0.9, 0.05), '#4FC3F7', outline=False, shadow=False)),
            part('Lights', (0, 0.75, length / 2 + 0.03), box((width - 0.4, 0.2, 0.05), '#FFF59D', outline=False, shadow=False))]
    body += wheels(length, width)
    return obj(name, comps=[
        {'type': kind, 'MoveSpeed': 6.0},
        {'type': 'PathFollower', 'maxSpeed': 6.0, 'endReachedDistance': 0.1, 'rotationSpeed': 240},
        {'type': 'Animator', 'clips': clips(CAR_CLIPS), 'defaultState': 'Idle'},
        {'type': 'Rigidbody'},
        {'type': 'BoxCollider', 'center': [0, 1.5, 0], 'size': [width, 2.8, length]}],
        children=[obj('Model', children=body),
                  effect('VFX', (0, 0.6, -length / 2 - 0.3), 'steam', '#B0BEC5C0', rate=8, life=0.9),
                  head_tips(3.4)])


def super_car():
    length, width = 4.4, 2.0
    body = [part('Body', (0, 0.3, 0), box((width, 0.75, length), V.GOLD, top='#FFE082')),
            part('Cabin', (0, 1.05, -0.3), box((width - 0.4, 0.6, 2.0), '#37474F', top='#263238')),
            part('Lights', (0, 0.55, length / 2 + 0.03), box((width - 0.4, 0.18, 0.05), '#FFF59D', outline=False, shadow=False)),
            part('Spoiler', (0, 1.2, -length / 2 + 0.3), box((width, 0.1, 0.4), V.GOLD_DARK, outline=False, shadow=False))]
    body += wheels(length + 0.8, width, 0.3)
    return obj('SuperCar', comps=[
        {'type': 'SuperCar', 'MoveSpeed': 7.0},
        {'type': 'PathFollower', 'maxSpeed': 7.0, 'endReachedDistance': 0.1, 'rotationSpeed': 300},
        {'type': 'Animator', 'clips': clips(CAR_CLIPS), 'defaultState': 'Idle'},
        {'type': 'Rigidbody'},
        {'type': 'BoxCollider', 'center': [0, 0.8, 0], 'size': [width, 1.6, length]}],
        children=[obj('Model', children=body),
                  effect('VFX', (0, 0.5, -length / 2 - 0.3), 'sparkle', '#FFE082', rate=10, life=0.7),
                  head_tips(2.4)])


def ship():
    length, width = 10.0, 3.4
    # hull, stripe and gunwale stacked (blocks that overlap would show through each other)
    body = [part('Hull', (0, 0, 0), box((width, 0.6, length), V.WHITE)),
            part('Stripe', (0, 0.6, 0), box((width, 0.4, length), V.RED, shadow=False)),
            part('Gunwale', (0, 1.0, 0), box((width, 0.5, length), V.WHITE, top='#ECEFF1', shadow=False)),
            part('Bow', (0, 0, length / 2 + 0.6), box((width * 0.6, 1.4, 1.2), V.WHITE, top='#ECEFF1')),
            part('Cabin', (0, 1.5, -1.0), box((width - 0.8, 1.4, 4.0), V.WHITE, top='#CFD8DC')),
            part('Windows', (-(width - 0.8) / 2 - 0.02, 2.3, -1.0), box((0.05, 0.45, 3.4), '#4FC3F7', outline=False, shadow=False)),
            part('Funnel', (0, 2.9, -2.2), cyl(0.45, 1.2, V.RED, top='#212121')),
            part('Mast', (0, 2.9, 1.4), cyl(0.06, 1.8, '#90A4AE', shadow=False)),
            part('Flag', (0, 4.4, 1.7), box((0.05, 0.4, 0.6), '#1E88E5', outline=False, shadow=False))]
    return obj('TheShip', comps=[
        {'type': 'TheShip', 'MoveSpeed': 5.0},
        {'type': 'PathFollower', 'maxSpeed': 5.0, 'endReachedDistance': 0.1, 'rotationSpeed': 90},
        {'type': 'Animator', 'clips': clips(CAR_CLIPS), 'defaultState': 'Idle'},
        {'type': 'Rigidbody'},
        {'type': 'BoxCollider', 'center': [0, 1.0, 0], 'size': [width, 2.0, length]}],
        children=[obj('Model', children=body),
                  effect('VFX', (0, 0.1, -length / 2 - 0.6), 'bubbles', '#E1F5FE', rate=18, life=1.4),
                  head_tips(4.6)])


def fly_icon(name, kind):
    """A flying coin or diamond (the reward panels move it across the screen)."""
    return obj(name, comps=[{'type': kind}], children=[obj('Icon')])


# Pooled panel rows: the child names their classes look up.  The widgets themselves come with the
# panels' layouts; the templates give each row its pooled root and named parts.
ROWS = {
    'page_levelupitem': ['Image_ItemIcon', 'Text_ItemName', 'Text_ItemDes', 'Text_ItemLevel', 'Image_ItemJindutiao',
                         'Particle_Slider', 'Text_ItemJindutiao', 'Obj_ItemIsUp', 'Text_ItemCostMoney', 'LevelUpBtn_P',
                         'Progress_P', 'Button_LevelUp'],
    'page_studybuilditem': ['Image_ItemIcon', 'Text_ItemName', 'Text_ItemDes', 'Image_StudyProgress', 'Text_Progress',
                            'Image_Tip', 'Image_UnLockToResearch', 'Text_CostMoney', 'Text_CostDiamond',
                            'Text_BuildRemainTime', 'Text_StudyRemainTime'],
    'page_taskitem': [],
    'page_guidetip': ['MyButton'],
}


def row(name, parts):
    return obj(name, comps=[{'type': 'PoolObj'}], children=[obj(p) for p in parts])


def all_prefabs():
    out = {}
    for k in range(10):
        out['Customer%d' % (k + 1)] = customer('Customer%d' % (k + 1), GUEST_SHIRTS[k], GUEST_HAIR[k])
    out['RichMan'] = customer('RichMan', V.GOLD, '#212121', rich=True)
    for k in range(5):
        out['Bus%d' % (k + 1)] = bus('Bus%d' % (k + 1), 'Bus', LIVERY1[k], '#FFF3E0')
        out['Bus2%d' % (k + 1)] = bus('Bus2%d' % (k + 1), 'Bus2', LIVERY2[k], '#FFFFFF')
    out['SuperCar'] = super_car()
    out['TheShip'] = ship()
    out['tx_pr_qian01'] = fly_icon('tx_pr_qian01', 'Cash')
    out['tx_pr_cp'] = fly_icon('tx_pr_cp', 'Cash')
    out['tx_pr_zs'] = fly_icon('tx_pr_zs', 'Diamond')
    for name, parts in ROWS.items():
        out[name] = row(name, parts)
    return out


# Objects made in advance when the pool manager starts (its presets).
POOL_PRESETS = ([('Customer%d' % k, 3) for k in range(1, 6)] + [('Bus%d' % k, 1) for k in range(1, 6)] +
                [('Bus2%d' % k, 1) for k in range(1, 6)] + [('tx_pr_qian01', 13), ('tx_pr_zs', 13), ('tx_pr_cp', 12)])
