"""Texts of the task panel."""

UI = {
    '打开宝箱领取奖励': ('Every task is done: open the chest!', 'タスク達成！宝箱を開けよう！',
                 '모든 임무 완료! 상자를 여세요!', 'Все задания выполнены: откройте сундук!',
                 '¡Tareas completadas: abre el cofre!'),
    '所有任务已完成': ('You have done every task. Well played!', 'すべてのタスクを達成しました。お見事！',
                '모든 임무를 완료했습니다. 훌륭해요!', 'Вы выполнили все задания. Отлично!',
                'Has completado todas las tareas. ¡Bien hecho!'),
}
