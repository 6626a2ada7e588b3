# Texts of the unlock, busy, treasury and research panels.
UI = {
    '钻石不够了': ('Not enough diamonds!', 'ダイヤが足りません！', '다이아가 부족해요!', 'Недостаточно алмазов!',
              '¡No tienes suficientes diamantes!'),
}
