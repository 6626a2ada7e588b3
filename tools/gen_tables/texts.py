"""Every text the player reads, in the five columns of the localization table.

Columns: English (also read by Chinese players), Japan, Korean, Russia, Spain.
Table rows name their texts by key; panels use Chinese keys that double as
readable fallbacks.  "**" and "*" are placeholders the panels fill in.
"""

import glob
import importlib
import os

import design as D
from build import item_ids, item_kind, STAFF_IDS

LANGS = ['English', 'Japan', 'Korean', 'Russia', 'Spain']

BUILDING = {
    '停车场1': ('Parking Lot 1', '駐車場1', '주차장 1', 'Парковка 1', 'Aparcamiento 1'),
    '停车场2': ('Parking Lot 2', '駐車場2', '주차장 2', 'Парковка 2', 'Aparcamiento 2'),
    '前厅': ('Lobby', 'ロビー', '로비', 'Лобби', 'Recepción'),
    '淋浴室': ('Shower Room', 'シャワールーム', '샤워실', 'Душевая', 'Duchas'),
    '温泉': ('Hot Spring', '温泉', '온천', 'Горячий источник', 'Aguas termales'),
    '按摩室': ('Massage Room', 'マッサージルーム', '마사지실', 'Массажный зал', 'Sala de masajes'),
    '金库': ('Treasury', '金庫', '금고', 'Казна', 'Tesorería'),
    '火锅温泉': ('Hot-Pot Spring', '火鍋温泉', '훠궈 온천', 'Хого-источник', 'Termas hot pot'),
    'None': ('Pier', '桟橋', '부두', 'Причал', 'Muelle'),
}
# English names that read with "the".
THE = {'前厅', '淋浴室', '温泉', '按摩室', '金库', '火锅温泉'}

BUILDING_DES = {
    '停车场1': ('Buses bring guests here. More bays and more buses mean more guests.',
               'バスがお客様を運んできます。駐車スペースとバスを増やすほどお客様が増えます。',
               '버스가 손님을 데려옵니다. 주차 공간과 버스가 많을수록 손님이 늘어납니다.',
               'Сюда автобусы привозят гостей. Больше мест и автобусов — больше гостей.',
               'Los autobuses traen a los huéspedes. Más plazas y más autobuses, más huéspedes.'),
    '停车场2': ('A second car park for the tour buses, with bigger groups paying more.',
               'ツアーバス用の第二駐車場。団体客ほどたくさん払ってくれます。',
               '관광버스를 위한 두 번째 주차장입니다. 단체 손님이 더 많이 냅니다.',
               'Вторая парковка для туристических автобусов: большие группы платят больше.',
               'Un segundo aparcamiento para autocares: los grupos grandes pagan más.'),
    '前厅': ('Every guest checks in here first. A fast front desk keeps the queue short.',
            'お客様はまずここでチェックインします。受付が速いほど行列が短くなります。',
            '모든 손님은 먼저 이곳에서 체크인합니다. 접수가 빠르면 줄이 짧아집니다.',
            'Каждый гость сначала регистрируется здесь. Быстрая стойка — короткая очередь.',
            'Todos los huéspedes se registran aquí primero. Una recepción rápida acorta la cola.'),
    '淋浴室': ('Guests change and shower here before they bathe. No shower, no bath!',
             'お客様は入浴前にここで着替えてシャワーを浴びます。シャワーなしでは入浴できません！',
             '손님은 목욕 전에 이곳에서 옷을 갈아입고 샤워합니다. 샤워 없이는 목욕도 없어요!',
             'Перед купанием гости переодеваются и принимают душ. Без душа нет купания!',
             'Los huéspedes se cambian y se duchan antes del baño. ¡Sin ducha no hay baño!'),
    '温泉': ('The heart of the resort: a steaming natural spring that guests love.',
           'リゾートの心臓部。湯けむり立つ天然温泉はお客様に大人気です。',
           '리조트의 중심, 김이 모락모락 나는 천연 온천은 손님들에게 인기 만점입니다.',
           'Сердце курорта: горячий природный источник, который обожают гости.',
           'El corazón del resort: unas termas naturales humeantes que encantan a todos.'),
    '按摩室': ('Tired guests relax on the massage beds. A treat that pays well.',
            '疲れたお客様がマッサージベッドでくつろぎます。ご褒美は高く売れます。',
            '지친 손님들이 마사지 침대에서 휴식합니다. 보상도 두둑합니다.',
            'Уставшие гости отдыхают на массажных столах. Удовольствие, которое хорошо оплачивается.',
            'Los huéspedes cansados se relajan en las camillas. Un capricho que se paga bien.'),
    '金库': ("Holds the resort's money. Income stops when it is full, so raise its capacity.",
           'リゾートのお金を保管します。満杯になると収入が止まるので容量を増やしましょう。',
           '리조트의 돈을 보관합니다. 가득 차면 수입이 멈추니 용량을 늘리세요.',
           'Хранит деньги курорта. Когда казна полна, доход не поступает — увеличивайте её вместимость.',
           'Guarda el dinero del resort. Cuando se llena, no entran más ingresos: amplía su capacidad.'),
    '火锅温泉': ('A spicy bath just like a hot pot! Guests soak, then run a lap to cool down.',
             '火鍋のようなピリ辛風呂！お客様は浸かったあと、ひと走りしてクールダウンします。',
             '훠궈 같은 매운 목욕! 손님들은 몸을 담근 뒤 한 바퀴 달리며 열을 식힙니다.',
             'Острая ванна, как котёл хого! Гости парятся, а потом бегут круг, чтобы остыть.',
             '¡Un baño picante como un hot pot! Los huéspedes se remojan y luego corren una vuelta para refrescarse.'),
    'None': ('Ships full of guests moor here.', 'お客様を乗せた船がここに停泊します。', '손님을 태운 배가 이곳에 정박합니다.',
             'Здесь швартуются корабли с гостями.', 'Aquí atracan los barcos llenos de huéspedes.'),
}

# Item names by building and kind; the item's number follows the name.
KIND = {
    ('前厅', '单价'): ('Check-in Fee', '受付料金', '체크인 요금', 'Плата за заселение', 'Tarifa de registro'),
    ('前厅', '效率'): ('Front Desk Speed', '受付スピード', '접수 속도', 'Скорость стойки', 'Rapidez de recepción'),
    ('前厅', '排队队列'): ('Waiting Area', '待合スペース', '대기 공간', 'Зона ожидания', 'Zona de espera'),
    ('停车场', '单价'): ('Parking Fee', '駐車料金', '주차 요금', 'Плата за парковку', 'Tarifa de aparcamiento'),
    ('停车场', '效率'): ('Bus Schedule', 'バスの本数', '버스 배차', 'Расписание автобусов', 'Horario de autobuses'),
    ('停车场', '停车位'): ('Parking Bay', '駐車スペース', '주차 공간', 'Парковочное место', 'Plaza de aparcamiento'),
    ('停车场', '服务'): ('Valet Service', 'バレーサービス', '발레 서비스', 'Услуги парковщика', 'Servicio de aparcacoches'),
    ('淋浴室', '单价'): ('Shower Fee', 'シャワー料金', '샤워 요금', 'Плата за душ', 'Tarifa de ducha'),
    ('淋浴室', '效率'): ('Water Pressure', '水圧', '수압', 'Напор воды', 'Presión del agua'),
    ('淋浴室', '淋浴间'): ('Shower Cubicle', 'シャワーブース', '샤워 부스', 'Душевая кабина', 'Cabina de ducha'),
    ('温泉', '单价'): ('Bath Fee', '入浴料金', '입욕 요금', 'Плата за купание', 'Tarifa de baño'),
    ('温泉', '效率'): ('Spring Flow', '湯量', '온천수 유량', 'Поток источника', 'Caudal termal'),
    ('温泉', '位置'): ('Pool Seat', '湯船の席', '탕 자리', 'Место в купели', 'Plaza en la poza'),
    ('按摩室', '单价'): ('Massage Fee', 'マッサージ料金', '마사지 요금', 'Плата за массаж', 'Tarifa de masaje'),
    ('按摩室', '效率'): ('Therapist Training', '施術研修', '마사지 교육', 'Обучение массажистов', 'Formación de masajistas'),
    ('按摩室', '按摩床'): ('Massage Bed', 'マッサージベッド', '마사지 침대', 'Массажный стол', 'Camilla de masaje'),
    ('火锅温泉', '单价'): ('Hot-Pot Fee', '火鍋風呂料金', '훠궈탕 요금', 'Плата за хого-ванну', 'Tarifa hot pot'),
    ('火锅温泉', '效率'): ('Broth Heater', 'スープの火力', '육수 화력', 'Нагрев бульона', 'Calentador de caldo'),
    ('火锅温泉', '位置'): ('Hot-Pot Seat', '火鍋の席', '훠궈 자리', 'Место в котле', 'Plaza en la olla'),
}
ROMAN = ['I', 'II', 'III', 'IV', 'V']

# Item descriptions; "**" is replaced by the building's bonus in percent.
PRICE_DES = ('Guests pay more here. Income bonus: +**%', 'ここの料金がアップ。収入ボーナス：+**%',
             '이곳의 요금이 오릅니다. 수입 보너스: +**%', 'Гости платят больше. Бонус к доходу: +**%',
             'Los huéspedes pagan más aquí. Bonificación de ingresos: +**%')
SPEED_DES = ('Guests are served faster. Speed bonus: **%', 'お客様をより速く案内します。速度ボーナス：**%',
             '손님을 더 빨리 응대합니다. 속도 보너스: **%', 'Гостей обслуживают быстрее. Бонус к скорости: **%',
             'Los huéspedes son atendidos más rápido. Bonificación de rapidez: **%')
LOT_PRICE_DES = ('Each bus pays more for parking. Income bonus: +**%', 'バスの駐車料金がアップ。収入ボーナス：+**%',
                 '버스 주차 요금이 오릅니다. 수입 보너스: +**%', 'Каждый автобус платит больше. Бонус к доходу: +**%',
                 'Cada autobús paga más por aparcar. Bonificación de ingresos: +**%')
LOT_SPEED_DES = ('Buses arrive more often. Speed bonus: **%', 'バスがより頻繁に到着します。速度ボーナス：**%',
                 '버스가 더 자주 도착합니다. 속도 보너스: **%', 'Автобусы приезжают чаще. Бонус к скорости: **%',
                 'Los autobuses llegan más a menudo. Bonificación de rapidez: **%')
SERVICE_DES = ('Friendly valets make every bus pay more. Income bonus: +**%',
               '親切なバレー係でバスの料金がアップ。収入ボーナス：+**%',
               '친절한 발레 직원 덕분에 버스 요금이 오릅니다. 수입 보너스: +**%',
               'Вежливые парковщики — и каждый автобус платит больше. Бонус к доходу: +**%',
               'Aparcacoches amables: cada autobús paga más. Bonificación de ingresos: +**%')
STATION_DES = {
    '排队队列': ('One more waiting place in the lobby queue.', 'ロビーの待ち列が1人分増えます。', '로비 대기열이 한 자리 늘어납니다.',
             'Ещё одно место в очереди лобби.', 'Un puesto más en la cola de la recepción.'),
    '停车位': ('Opens this parking bay for one more bus.', 'この駐車スペースを開放し、バスがもう1台停められます。',
            '이 주차 공간을 열어 버스를 한 대 더 세울 수 있습니다.', 'Открывает это место ещё для одного автобуса.',
            'Abre esta plaza para un autobús más.'),
    '淋浴间': ('Opens one more shower cubicle.', 'シャワーブースが1つ増えます。', '샤워 부스가 하나 늘어납니다.',
            'Открывает ещё одну душевую кабину.', 'Abre una cabina de ducha más.'),
    '位置': ('Opens one more seat in the pool.', '湯船の席が1つ増えます。', '탕 자리가 하나 늘어납니다.',
           'Открывает ещё одно место в купели.', 'Abre una plaza más en la poza.'),
    '按摩床': ('Adds one more massage bed.', 'マッサージベッドが1台増えます。', '마사지 침대가 하나 늘어납니다.',
            'Добавляет ещё один массажный стол.', 'Añade una camilla de masaje más.'),
}

STUDY = {
    '前厅Ⅰ': ('Friendly Welcome', '笑顔のおもてなし', '친절한 환영', 'Радушный приём', 'Bienvenida cordial'),
    '前厅Ⅱ': ('Welcome Drinks', 'ウェルカムドリンク', '웰컴 드링크', 'Приветственный напиток', 'Bebida de bienvenida'),
    '前厅Ⅲ': ('VIP Reception', 'VIP受付', 'VIP 접수', 'VIP-приём', 'Recepción VIP'),
    '前厅效率': ('Express Check-in', 'スピードチェックイン', '빠른 체크인', 'Экспресс-регистрация', 'Registro exprés'),
    '金库Ⅰ': ('Bookkeeping', '帳簿管理', '장부 관리', 'Бухгалтерия', 'Contabilidad'),
    '金库Ⅱ': ('Strongroom', '頑丈な金庫室', '튼튼한 금고실', 'Хранилище', 'Cámara acorazada'),
    '金库Ⅲ': ('Smart Investing', '賢い投資', '현명한 투자', 'Разумные вложения', 'Inversión inteligente'),
    '金库Ⅳ': ('Golden Vault', '黄金の金庫', '황금 금고', 'Золотое хранилище', 'Bóveda dorada'),
    '停车场2Ⅰ': ('Tour Bus Deals', 'ツアーバス提携', '관광버스 제휴', 'Договоры с турбюро', 'Acuerdos con autocares'),
    '保安2': ('Coach Security', 'バス駐車場の警備', '버스 주차장 경비', 'Охрана автостоянки', 'Seguridad de autocares'),
    '停车场2Ⅱ': ('Covered Parking', '屋根付き駐車場', '지붕 있는 주차장', 'Крытая парковка', 'Aparcamiento cubierto'),
    '停车场2Ⅲ': ('Coach Terminal', 'バスターミナル', '버스 터미널', 'Автовокзал', 'Terminal de autocares'),
    '停车场1Ⅰ': ('Clear Signposts', 'わかりやすい案内板', '알기 쉬운 안내판', 'Понятные указатели', 'Señales claras'),
    '保安1': ('Security Guard', '警備員', '경비원', 'Охранник', 'Guardia de seguridad'),
    '停车场1Ⅱ': ('Shuttle Timetable', 'シャトル時刻表', '셔틀 시간표', 'Расписание шаттлов', 'Horario de lanzaderas'),
    '停车场1Ⅲ': ('Premium Parking', 'プレミアム駐車場', '프리미엄 주차장', 'Премиум-парковка', 'Aparcamiento prémium'),
    '淋浴室Ⅰ': ('Hot Water Boiler', '給湯ボイラー', '온수 보일러', 'Водонагреватель', 'Caldera de agua caliente'),
    '淋浴室Ⅱ': ('Rain Showers', 'レインシャワー', '레인 샤워', 'Тропический душ', 'Duchas de lluvia'),
    '淋浴室Ⅲ': ('Luxury Toiletries', '高級アメニティ', '고급 어메니티', 'Люксовая косметика', 'Artículos de aseo de lujo'),
    '古皂': ('Old-Fashioned Soap', '昔ながらの石けん', '전통 비누', 'Старинное мыло', 'Jabón artesanal'),
    '按摩室Ⅰ': ('Aroma Oils', 'アロマオイル', '아로마 오일', 'Ароматические масла', 'Aceites aromáticos'),
    '按摩室Ⅱ': ('Hot Stones', 'ホットストーン', '핫스톤', 'Горячие камни', 'Piedras calientes'),
    '按摩室Ⅲ': ('Master Therapists', '熟練セラピスト', '숙련 테라피스트', 'Мастера массажа', 'Terapeutas expertos'),
    '美容按摩': ('Beauty Massage', '美容マッサージ', '뷰티 마사지', 'Косметический массаж', 'Masaje de belleza'),
    '温泉Ⅰ': ('Mineral Water', 'ミネラル温泉水', '미네랄 온천수', 'Минеральная вода', 'Agua mineral'),
    '温泉Ⅱ': ('Stone Garden', '石庭', '돌 정원', 'Каменный сад', 'Jardín de piedra'),
    '温泉Ⅲ': ('Open-Air Bath', '露天風呂', '노천탕', 'Купальня под открытым небом', 'Baño al aire libre'),
    '清凉饮品': ('Cool Drinks', '冷たいドリンク', '시원한 음료', 'Прохладные напитки', 'Bebidas frías'),
    '轻音乐': ('Soft Music', 'やさしい音楽', '잔잔한 음악', 'Спокойная музыка', 'Música suave'),
    '合适温度': ('Perfect Temperature', 'ちょうどいい湯加減', '딱 좋은 온도', 'Идеальная температура', 'Temperatura perfecta'),
    '高雅环境': ('Elegant Surroundings', '上品な雰囲気', '우아한 분위기', 'Изысканная обстановка', 'Ambiente elegante'),
    '扑克牌': ('Playing Cards', 'トランプ', '카드 게임', 'Игральные карты', 'Naipes'),
    '火锅温泉Ⅰ': ('Secret Broth', '秘伝のスープ', '비법 육수', 'Секретный бульон', 'Caldo secreto'),
    '火锅温泉Ⅱ': ('Chili Bath', '唐辛子風呂', '고추 목욕', 'Перцовая ванна', 'Baño de chile'),
    '火锅温泉Ⅲ': ('Grand Hot Pot', '特大火鍋', '초대형 훠궈', 'Большой котёл', 'Gran olla'),
    '仿真蔬菜': ('Toy Vegetables', '野菜のオブジェ', '채소 모형', 'Игрушечные овощи', 'Verduras de juguete'),
}
DISCOUNT_NAME = ('{b} Discount', '{b}割引', '{b} 할인', 'Скидка: {b}', 'Descuento: {b}')
REVENUE_DES = ('Income +{v}%: {list}', '収入+{v}%：{list}', '수입 +{v}%: {list}', 'Доход +{v}%: {list}',
               'Ingresos +{v} %: {list}')
DISCOUNT_DES = ('Upgrade costs -{v}%: {list}', '強化費用-{v}%：{list}', '업그레이드 비용 -{v}%: {list}',
                'Стоимость улучшений -{v}%: {list}', 'Coste de las mejoras -{v} %: {list}')
LIST_SEP = (', ', '、', ', ', ', ', ', ')

STUDY_GROUP_NAME = ('{b} Research', '{b}の研究', '{b} 연구', 'Исследования: {b}', 'Investigación: {b}')
STUDY_GROUP_DES = ('Research that makes the {b} better for good.', '{b}を永久に強化する研究です。',
                   '{b}을(를) 영구히 강화하는 연구입니다.', 'Исследования, навсегда улучшающие объект «{b}».',
                   'Investigaciones que mejoran {b} para siempre.')

STAFF = {
    '吉普车停车场员工': ('Valet', 'バレー係', '발레 파킹 직원', 'Парковщик', 'Aparcacoches'),
    '装甲车停车场员工': ('Night Guard', '夜間警備員', '야간 경비원', 'Ночной сторож', 'Vigilante nocturno'),
    '坦克停车场员工': ('Shuttle Driver', '送迎ドライバー', '셔틀 기사', 'Водитель шаттла', 'Conductor de lanzadera'),
    '军用卡车停车场员工': ('Porter', 'ポーター', '포터', 'Носильщик', 'Mozo de equipajes'),
    '医院员工': ('Massage Therapist', 'マッサージ師', '마사지사', 'Массажист', 'Masajista'),
    '武器店员工': ('Cashier', '会計係', '회계 담당', 'Кассир', 'Cajero'),
    '餐厅员工': ('Hot-Pot Chef', '火鍋シェフ', '훠궈 셰프', 'Повар хого', 'Chef de hot pot'),
    '浴室员工': ('Bath Attendant', '浴場係', '목욕탕 직원', 'Банщик', 'Asistente de baño'),
    '训练靶场员工': ('Lifeguard', 'ライフガード', '안전 요원', 'Спасатель', 'Socorrista'),
    '维修车间员工': ('Handyman', '修理係', '수리공', 'Мастер на все руки', 'Técnico de mantenimiento'),
    '改装车间员工': ('Decorator', '内装デザイナー', '인테리어 디자이너', 'Декоратор', 'Decorador'),
    '弹药补给车间员工': ('Supply Manager', '備品係', '비품 담당', 'Завхоз', 'Encargado de suministros'),
    '直升机停车场员工': ('Harbour Master', '港長', '항만 관리자', 'Начальник причала', 'Capitán de puerto'),
    '前厅员工': ('Receptionist', '受付係', '접수원', 'Администратор', 'Recepcionista'),
    '初级温泉员工': ('Spring Keeper', '湯守', '온천 관리인', 'Смотритель источника', 'Guarda de las termas'),
    '停车场员工': ('Parking Attendant', '駐車場係', '주차 요원', 'Сотрудник парковки', 'Encargado del aparcamiento'),
}
STAFF_DES = ('Train this staff member with diamonds to raise their bonus.',
             'ダイヤでスタッフを育成して、ボーナスを上げましょう。', '다이아로 직원을 훈련해 보너스를 올리세요.',
             'Обучайте сотрудника за алмазы, чтобы повысить его бонус.',
             'Entrena a este empleado con diamantes para aumentar su bonificación.')

TASK_BUILD = ('Build {the}{b}', '{b}を建設しよう', '{b} 건설하기', 'Постройте: {b}', 'Construye: {b}')
TASK_RANK = ('Raise {the}{b} to rank {n}', '{b}をランク{n}に上げよう', '{b} 랭크 {n} 달성하기',
             '{b}: достигните ранга {n}', '{b}: alcanza el rango {n}')
TASK_LEVEL = ('Raise {the}{b} to level {n}', '{b}をレベル{n}に上げよう', '{b} 레벨 {n} 달성하기',
              '{b}: достигните уровня {n}', '{b}: alcanza el nivel {n}')
TASK_ITEM = ('{b}: upgrade {i} to level {n}', '{b}：「{i}」をレベル{n}にしよう', '{b}: {i} 레벨 {n} 달성하기',
             '{b}: улучшите «{i}» до уровня {n}', '{b}: mejora «{i}» hasta el nivel {n}')
TASK_UNLOCK = ('{b}: unlock {i}', '{b}：「{i}」を解放しよう', '{b}: {i} 해금하기', '{b}: откройте «{i}»',
               '{b}: desbloquea «{i}»')

# Texts the panels and tips look up by key, then the labels the layouts bind.
UI = {
    '钱不够了': ('Not enough money!', 'お金が足りません！', '돈이 부족해요!', 'Недостаточно денег!', '¡No tienes suficiente dinero!'),
    '无网络': ('No network connection', 'ネットワークに接続されていません', '네트워크에 연결되어 있지 않습니다',
            'Нет подключения к сети', 'Sin conexión a la red'),
    '注册成功': ('Signed up successfully!', '登録が完了しました！', '가입이 완료되었습니다!', 'Регистрация прошла успешно!',
             '¡Registro completado!'),
    '满级': ('Max level', '最大レベル', '최대 레벨', 'Макс. уровень', 'Nivel máximo'),
    '你需要': ('You need: **', '必要：**', '필요: **', 'Требуется: **', 'Necesitas: **'),
    '增加**利润10%': ('** profit +10%', '**の利益+10%', '** 수익 +10%', 'Прибыль: ** +10%', 'Beneficio de ** +10 %'),
    '建造**来解锁相关研究': ('Build ** to unlock its research', '**を建設すると研究が解放されます', '** 건설 시 관련 연구 해금',
                   'Постройте «**», чтобы открыть исследования', 'Construye ** para desbloquear sus investigaciones'),
    '剩余': ('Spins left: *', '残り：*回', '남은 횟수: *', 'Осталось вращений: *', 'Giros restantes: *'),
    '土豪投资': ("Tycoon's Investment", '大富豪の投資', '큰손의 투자', 'Инвестиции магната', 'Inversión del magnate'),
    '钻石大亨想投资你的生意': ('A diamond tycoon wants to invest in your business!', 'ダイヤ王があなたのビジネスに投資したいそうです！',
                    '다이아몬드 부호가 당신의 사업에 투자하고 싶어 합니다!', 'Алмазный магнат хочет вложиться в ваш бизнес!',
                    '¡Un magnate de los diamantes quiere invertir en tu negocio!'),
    '获得': ('Get', '受け取る', '받기', 'Получить', 'Obtener'),
    '旅行社合作': ('Travel Agency Deal', '旅行会社との提携', '여행사 제휴', 'Сделка с турагентством', 'Acuerdo con una agencia de viajes'),
    '与旅行社签订合作协议，招揽更多客人入住': (
        'Sign a deal with a travel agency and welcome a ship full of guests!',
        '旅行会社と提携して、船いっぱいのお客様を迎えましょう！', '여행사와 제휴를 맺고 배 한가득 손님을 맞이하세요!',
        'Заключите договор с турагентством и встретьте корабль, полный гостей!',
        '¡Firma un acuerdo con una agencia de viajes y recibe un barco lleno de huéspedes!'),
    '钻石奖励': ('Diamond Reward', 'ダイヤ報酬', '다이아 보상', 'Награда алмазами', 'Recompensa de diamantes'),
    '所有的研究员现在都很忙，你可以通过雇佣更多的研究员或使用宝石来加速这一过程。': (
        'All researchers are busy. Hire another researcher, or use diamonds to finish sooner.',
        '研究員は全員作業中です。研究員を増やすか、ダイヤを使って早く終わらせましょう。',
        '모든 연구원이 바쁩니다. 연구원을 더 고용하거나 다이아로 더 빨리 끝내세요.',
        'Все исследователи заняты. Наймите ещё одного или ускорьте работу алмазами.',
        'Todos los investigadores están ocupados. Contrata a otro o usa diamantes para terminar antes.'),
    '所有的建筑工现在都很忙，你可以通过雇佣更多的建筑工或使用宝石来加速这一过程。': (
        'All builders are busy. Hire another builder, or use diamonds to finish sooner.',
        '職人は全員作業中です。職人を増やすか、ダイヤを使って早く終わらせましょう。',
        '모든 건설 인부가 바쁩니다. 인부를 더 고용하거나 다이아로 더 빨리 끝내세요.',
        'Все строители заняты. Наймите ещё одного или ускорьте работу алмазами.',
        'Todos los constructores están ocupados. Contrata a otro o usa diamantes para terminar antes.'),
    'Pay Successful!': ('Pay Successful!', '支払いが完了しました！', '결제가 완료되었습니다!', 'Оплата прошла успешно!', '¡Pago realizado!'),
    'Pay Failed!': ('Pay Failed!', '支払いに失敗しました', '결제에 실패했습니다', 'Оплата не прошла', 'El pago ha fallado'),
    '等待协议返回': ('Waiting for the payment service…', '決済サービスの応答を待っています…', '결제 서비스 응답을 기다리는 중…',
               'Ожидаем ответа платёжного сервиса…', 'Esperando al servicio de pago…'),
    # Labels for the layouts (LocalizationText keys).
    '建筑工都在忙': ('Builders are busy', '職人が作業中', '인부가 작업 중', 'Строители заняты', 'Constructores ocupados'),
    '研究员都在忙': ('Researchers are busy', '研究員が作業中', '연구원이 작업 중', 'Исследователи заняты', 'Investigadores ocupados'),
    '雇佣更多': ('Hire one more', 'もう1人雇う', '한 명 더 고용', 'Нанять ещё одного', 'Contratar uno más'),
    '升级': ('Upgrade', '強化', '업그레이드', 'Улучшить', 'Mejorar'),
    '建造': ('Build', '建設', '건설', 'Построить', 'Construir'),
    '研究': ('Research', '研究', '연구', 'Исследования', 'Investigar'),
    '任务': ('Tasks', 'タスク', '임무', 'Задания', 'Tareas'),
    '商店': ('Shop', 'ショップ', '상점', 'Магазин', 'Tienda'),
    '设置': ('Settings', '設定', '설정', 'Настройки', 'Ajustes'),
    '幸运转盘': ('Lucky Spin', 'ラッキールーレット', '행운의 룰렛', 'Колесо удачи', 'Ruleta de la suerte'),
    '明天再来': ('Come back tomorrow!', 'また明日来てね！', '내일 다시 오세요!', 'Возвращайтесь завтра!', '¡Vuelve mañana!'),
    '转动': ('Spin', '回す', '돌리기', 'Крутить', 'Girar'),
    '立即完成': ('Finish now', '今すぐ完了', '즉시 완료', 'Завершить сейчас', 'Terminar ya'),
    '前往': ('Go', '行く', '이동', 'Перейти', 'Ir'),
    '领取': ('Collect', '受け取る', '받기', 'Забрать', 'Recoger'),
    '已完成': ('Done', '完了', '완료', 'Готово', 'Hecho'),
    '开始研究': ('Start research', '研究開始', '연구 시작', 'Начать исследование', 'Empezar a investigar'),
    '研究中': ('Researching…', '研究中…', '연구 중…', 'Идёт исследование…', 'Investigando…'),
    '已研究': ('Researched', '研究済み', '연구 완료', 'Изучено', 'Investigado'),
    '建造中': ('Under construction…', '建設中…', '건설 중…', 'Идёт стройка…', 'En construcción…'),
    '音乐': ('Music', '音楽', '음악', 'Музыка', 'Música'),
    '音效': ('Sound', '効果音', '효과음', 'Звуки', 'Sonido'),
    '用户协议': ('Terms of Use', '利用規約', '이용 약관', 'Условия использования', 'Condiciones de uso'),
    '隐私政策': ('Privacy Policy', 'プライバシーポリシー', '개인정보 처리방침', 'Политика конфиденциальности', 'Política de privacidad'),
    '注册': ('Sign up', '登録', '가입하기', 'Регистрация', 'Registrarse'),
    '确认': ('Confirm', '確認', '확인', 'Подтвердить', 'Confirmar'),
    '关闭': ('Close', '閉じる', '닫기', 'Закрыть', 'Cerrar'),
    '邮箱': ('E-mail', 'メールアドレス', '이메일', 'Эл. почта', 'Correo electrónico'),
    '密码': ('Password', 'パスワード', '비밀번호', 'Пароль', 'Contraseña'),
    '确认密码': ('Confirm password', 'パスワード（確認）', '비밀번호 확인', 'Повторите пароль', 'Confirmar contraseña'),
    '手机号(选填)': ('Phone (optional)', '電話番号（任意）', '전화번호 (선택)', 'Телефон (необязательно)', 'Teléfono (opcional)'),
    '请输入以.com结尾的邮箱': ('*Please enter an e-mail ending in .com', '*「.com」で終わるメールアドレスを入力してください',
                      '*.com으로 끝나는 이메일을 입력하세요', '*Введите адрес, оканчивающийся на .com',
                      '*Introduce un correo que termine en .com'),
    '密码至少8位': ('*Please enter at least 8 characters', '*8文字以上で入力してください', '*8자 이상 입력하세요',
               '*Введите не менее 8 символов', '*Introduce al menos 8 caracteres'),
    '手机号至少7位': ('*Please enter at least 7 digits', '*7桁以上で入力してください', '*7자리 이상 입력하세요',
                '*Введите не менее 7 цифр', '*Introduce al menos 7 dígitos'),
    '容量': ('Capacity', '容量', '용량', 'Вместимость', 'Capacidad'),
    '下一级容量': ('Next level', '次のレベル', '다음 레벨', 'Следующий уровень', 'Siguiente nivel'),
    '每分钟收入': ('Income per minute', '毎分の収入', '분당 수입', 'Доход в минуту', 'Ingresos por minuto'),
    '每分钟服务': ('Services per minute', '毎分のサービス', '분당 서비스', 'Услуг в минуту', 'Servicios por minuto'),
    '接待人数': ('Guests at once', '同時接客数', '동시 손님 수', 'Гостей одновременно', 'Huéspedes a la vez'),
    '员工': ('Staff', 'スタッフ', '직원', 'Персонал', 'Personal'),
    '设施': ('Facilities', '設備', '시설', 'Оснащение', 'Instalaciones'),
    '阶级': ('Rank', 'ランク', '랭크', 'Ранг', 'Rango'),
    '等级': ('Level', 'レベル', '레벨', 'Уровень', 'Nivel'),
    '阶段奖励': ('Stage reward', 'ステージ報酬', '단계 보상', 'Награда этапа', 'Recompensa de la etapa'),
    '完成所有任务打开宝箱': ('Finish every task to open the chest', 'すべてのタスクを終えると宝箱が開きます',
                   '모든 임무를 끝내면 상자가 열립니다', 'Выполните все задания, чтобы открыть сундук',
                   'Completa todas las tareas para abrir el cofre'),
    '加载中': ('Loading…', '読み込み中…', '불러오는 중…', 'Загрузка…', 'Cargando…'),
    '双倍收益': ('Double income', '収入2倍', '수입 2배', 'Двойной доход', 'Ingresos dobles'),
    '观看广告': ('Watch an ad', '広告を見る', '광고 보기', 'Смотреть рекламу', 'Ver un anuncio'),
    '用钻石购买': ('Buy with diamonds', 'ダイヤで購入', '다이아로 구매', 'Купить за алмазы', 'Comprar con diamantes'),
    '未解锁区域': ('Not built yet', '未建設', '미건설', 'Ещё не построено', 'Sin construir'),
    '已解锁区域': ('Built', '建設済み', '건설 완료', 'Построено', 'Construido'),
    '建造时间': ('Build time', '建設時間', '건설 시간', 'Время стройки', 'Tiempo de construcción'),
    '研究时间': ('Research time', '研究時間', '연구 시간', 'Время исследования', 'Tiempo de investigación'),
    '剩余时间': ('Time left', '残り時間', '남은 시간', 'Осталось', 'Tiempo restante'),
}

# Dialogue of the first-run tutorial (keys for the tree's talk steps).
GUIDE = [
    ('Welcome to your very own hot-spring resort! I am Yumi, and I will show you around.',
     'あなただけの温泉リゾートへようこそ！案内役のユミです。', '당신만의 온천 리조트에 오신 걸 환영해요! 안내를 맡은 유미예요.',
     'Добро пожаловать на ваш собственный курорт с горячими источниками! Я Юми, ваш гид.',
     '¡Bienvenido a tu propio resort de aguas termales! Soy Yumi y te lo enseñaré todo.'),
    ('Here comes our very first bus. Let us watch the guests arrive.', '最初のバスが来ましたよ。お客様の到着を見てみましょう。',
     '첫 번째 버스가 도착했어요. 손님들이 오는 걸 지켜봐요.', 'Вот и наш первый автобус. Посмотрим, как приезжают гости.',
     'Ahí llega nuestro primer autobús. Veamos cómo llegan los huéspedes.'),
    ('Every guest checks in at the lobby first, and every service they use earns us money.',
     'お客様はまずロビーでチェックインします。サービスを受けるたびにお金が入ります。',
     '손님은 먼저 로비에서 체크인해요. 서비스를 이용할 때마다 돈을 벌어요.',
     'Сначала гости регистрируются в лобби, и каждая услуга приносит нам деньги.',
     'Todos se registran primero en la recepción, y cada servicio que usan nos da dinero.'),
    ('Next the guests want a shower, but we have no shower room yet. Tap it to build one!',
     '次はシャワーですが、まだシャワールームがありません。タップして建設しましょう！',
     '다음은 샤워인데 아직 샤워실이 없어요. 눌러서 지어 볼까요!',
     'Теперь гости хотят в душ, но душевой ещё нет. Нажмите на неё, чтобы построить!',
     'Ahora quieren ducharse, pero aún no hay duchas. ¡Tócalas para construirlas!'),
    ('Building takes a little while. A diamond finishes it right away.', '建設には少し時間がかかります。ダイヤを使えばすぐに完成します。',
     '건설에는 시간이 조금 걸려요. 다이아를 쓰면 바로 끝나요.', 'Стройка занимает время. Алмаз завершит её сразу.',
     'Construir lleva un rato. Un diamante lo termina al instante.'),
    ('Wonderful! Now tap the lobby to make it earn more.', 'すばらしい！ロビーをタップして、もっと稼げるようにしましょう。',
     '훌륭해요! 로비를 눌러 수입을 늘려 봐요.', 'Чудесно! Теперь нажмите на лобби, чтобы оно приносило больше.',
     '¡Estupendo! Ahora toca la recepción para que gane más.'),
    ('Raise an upgrade item: every level makes each guest pay more.', '強化アイテムを上げましょう。レベルが上がるほどお客様の支払いが増えます。',
     '업그레이드 항목을 올려 보세요. 레벨이 오를수록 손님이 더 많이 내요.',
     'Улучшите пункт: с каждым уровнем гости платят больше.', 'Mejora un elemento: cada nivel hace que cada huésped pague más.'),
    ('Tasks give you rewards. Tap the task button.', 'タスクを達成すると報酬がもらえます。タスクボタンをタップしましょう。',
     '임무를 완료하면 보상을 받아요. 임무 버튼을 눌러 보세요.', 'За задания дают награды. Нажмите кнопку заданий.',
     'Las tareas dan recompensas. Toca el botón de tareas.'),
    ('You already built the shower room, so collect your reward!', 'シャワールームはもう建てましたね。報酬を受け取りましょう！',
     '샤워실은 이미 지었으니 보상을 받으세요!', 'Душевая уже построена, так что заберите награду!',
     'Ya construiste las duchas, ¡recoge tu recompensa!'),
    ('Money is kept in the treasury. When it is full, income stops, so upgrade it in time.',
     'お金は金庫に貯まります。満杯になると収入が止まるので、早めに強化しましょう。',
     '돈은 금고에 쌓여요. 가득 차면 수입이 멈추니 제때 업그레이드하세요.',
     'Деньги хранятся в казне. Когда она полна, доход останавливается, так что улучшайте её вовремя.',
     'El dinero se guarda en la tesorería. Si se llena, dejas de ganar: amplíala a tiempo.'),
    ('Research gives lasting bonuses. You will find it here.', '研究で永続的なボーナスが得られます。ここから研究できます。',
     '연구로 영구 보너스를 얻을 수 있어요. 여기에서 할 수 있어요.', 'Исследования дают постоянные бонусы. Они здесь.',
     'La investigación da bonificaciones permanentes. La encontrarás aquí.'),
    ('That is everything! Build, upgrade and make our resort the finest in the land.',
     'これで全部です！建てて、強化して、最高のリゾートにしましょう。', '이게 전부예요! 짓고, 업그레이드해서 최고의 리조트를 만들어요.',
     'Вот и всё! Стройте, улучшайте и сделайте наш курорт лучшим в стране.',
     '¡Eso es todo! Construye, mejora y haz de nuestro resort el mejor del país.'),
]
GUIDE_KEY = '引导对话%d'


def bname(b, lang):
    return BUILDING[b][lang]


def the(b):
    return 'the ' if b in THE else ''


def item_name(iid, lang):
    b = next(x for x in D.BUILDINGS if iid.startswith(x))
    kind = item_kind(iid, b)
    key = ('停车场' if b in D.LOTS else b, kind)
    base = KIND[key][lang]
    if kind == '服务':
        return base
    num = int(iid[len(b) + len(kind):])
    if kind == '停车位':
        return '%s %d' % (base, num)
    return '%s %s' % (base, ROMAN[num - 1])


def item_des(b, kind):
    if kind == '单价':
        return LOT_PRICE_DES if b in D.LOTS else PRICE_DES
    if kind == '效率':
        return LOT_SPEED_DES if b in D.LOTS else SPEED_DES
    if kind == '服务':
        return SERVICE_DES
    return STATION_DES[kind]


def study_name(row, lang):
    sid = row['ID']
    if sid.endswith('折扣'):
        return DISCOUNT_NAME[lang].format(b=bname(row['BuildingID'][0], lang))
    return STUDY[sid][lang]


def study_des(row, lang):
    names = LIST_SEP[lang].join(bname(b, lang) for b in row['BuildingID'])
    tpl = DISCOUNT_DES if row['StudyType'] == 3 else REVENUE_DES
    return tpl[lang].format(v=row['Value'], list=names)


def task_text(row, lang, items):
    typ, target, n = row['Type'], row['TargetID'], row['NeedCount']
    if typ == 1:
        return TASK_BUILD[lang].format(b=bname(target, lang), the=the(target) if lang == 0 else '')
    if typ == 2:
        tpl = TASK_LEVEL if target == D.TREASURY else TASK_RANK
        return tpl[lang].format(b=bname(target, lang), n=n, the=the(target) if lang == 0 else '')
    b = items[target]['BuildingID']
    tpl = TASK_UNLOCK if len(items[target]['Price']) == 1 else TASK_ITEM
    return tpl[lang].format(b=bname(b, lang), i=item_name(target, lang), n=n)


def area_texts():
    """Panel texts kept beside this file, one module per area (texts_<area>.py, a dict UI)."""
    here = os.path.dirname(os.path.abspath(__file__))
    out = {}
    for path in sorted(glob.glob(os.path.join(here, 'texts_*.py'))):
        mod = importlib.import_module(os.path.basename(path)[:-3])
        for key, texts in mod.UI.items():
            if len(texts) != len(LANGS):
                raise SystemExit('%s: key %s needs %d texts' % (os.path.basename(path), key, len(LANGS)))
            if key in out and out[key] != tuple(texts):
                raise SystemExit('two texts for key %s' % key)
            out[key] = tuple(texts)
    return out


def localization(t):
    """All rows of the localization table, in a stable order."""
    rows = {}

    def put(key, texts):
        if key in rows and rows[key] != tuple(texts):
            raise SystemExit('two texts for key %s' % key)
        rows[key] = tuple(texts)

    for b in BUILDING:
        put(b, BUILDING[b])
        put(b + '描述', BUILDING_DES[b])
    items = {r['ID']: r for r in t['BuildingItem']}
    for b in D.BUILDINGS:
        if b == D.TREASURY:
            continue
        for iid in item_ids(b):
            put(iid, [item_name(iid, k) for k in range(5)])
            kind = item_kind(iid, b)
            put(b + kind + '说明', item_des(b, kind))
    for row in t['StudyItem']:
        put(row['ID'], [study_name(row, k) for k in range(5)])
        put(row['Des'], [study_des(row, k) for k in range(5)])
    for row in t['StudyUI']:
        put(row['Name'], [STUDY_GROUP_NAME[k].format(b=bname(row['ID'], k)) for k in range(5)])
        put(row['Des'], [STUDY_GROUP_DES[k].format(b=bname(row['ID'], k)) for k in range(5)])
    for sid in STAFF_IDS:
        put(sid, STAFF[sid])
    put('员工描述', STAFF_DES)
    for row in t['Task']:
        put(row['Des'], [task_text(row, k, items) for k in range(5)])
    for key, texts in UI.items():
        put(key, texts)
    for key, texts in area_texts().items():
        put(key, texts)
    for n, texts in enumerate(GUIDE, 1):
        put(GUIDE_KEY % n, texts)
    out = []
    for key, texts in rows.items():
        row = {'Key': key}
        for lang, text in zip(LANGS, texts):
            row[lang] = text
        out.append(row)
    return out
