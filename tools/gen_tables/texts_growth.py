# Texts of the unlock, busy, treasury and research panels.
UI = {
    '钻石不够了': ('Not enough diamonds!', 'ダイヤが足りません！', '다이아가 부족해요!', 'Недостаточно алмазов!',
              '¡No tienes suficientes diamantes!'),
    '选择一项研究': ('Pick a research to see what it does', '研究を選ぶと効果が表示されます', '연구를 고르면 효과가 보입니다',
               'Выберите исследование, чтобы увидеть его эффект', 'Elige una investigación para ver su efecto'),
    '去研究': ('Research', '研究する', '연구하기', 'Изучать', 'Investigar'),
}
