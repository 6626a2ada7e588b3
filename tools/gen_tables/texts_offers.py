"""Texts of the lucky spin, the offers and the developer panel."""

UI = {
    '转': ('SPIN', '回す', '돌리기', 'Крутить', 'Girar'),
    '每次转动都会赢得一个新奖品': ('Every spin wins a prize you have not won yet', '毎回まだ当たっていない賞品が当たります',
                      '돌릴 때마다 아직 받지 않은 상품을 받아요', 'Каждое вращение — новый приз',
                      'Cada giro gana un premio nuevo'),
    '好的': ('OK', 'OK', '확인', 'ОК', 'Vale'),
    # The developer panel (a tool for the team; short labels).
    '开发者面板': ('Developer panel', '開発者パネル', '개발자 패널', 'Панель разработчика', 'Panel de desarrollo'),
    '设置钞票': ('Set money', 'お金を設定', '돈 설정', 'Задать деньги', 'Fijar dinero'),
    '设置钻石': ('Set diamonds', 'ダイヤを設定', '다이아 설정', 'Задать алмазы', 'Fijar diamantes'),
    '清除数据': ('Wipe all data', '全データを消去', '모든 데이터 삭제', 'Стереть все данные', 'Borrar todos los datos'),
    '再点一次清除所有数据': ('Tap again to wipe every stored value', 'もう一度押すと全データを消去します',
                    '한 번 더 누르면 모든 데이터가 삭제됩니다', 'Нажмите ещё раз, чтобы стереть все данные',
                    'Pulsa otra vez para borrar todos los datos'),
    '不是有效的数字': ('Not a number: ', '数値ではありません：', '숫자가 아닙니다: ', 'Это не число: ', 'No es un número: '),
    '数据已清除': ('All data wiped: a new game starts', '全データを消去しました：新しいゲームを始めます',
              '모든 데이터를 삭제했습니다: 새 게임을 시작합니다', 'Данные стёрты: начинается новая игра',
              'Datos borrados: empieza una partida nueva'),
}
