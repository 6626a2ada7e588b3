"""Texts of the first-run tutorial's dialogue panel (the lines themselves are GUIDE in texts.py)."""

UI = {
    '引导主持人': ('Yumi', 'ユミ', '유미', 'Юми', 'Yumi'),
    '引导继续': ('Next ›', '次へ ›', '다음 ›', 'Далее ›', 'Seguir ›'),
}
