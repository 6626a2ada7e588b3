"""Texts of the settings page: the tips of its links."""

UI = {
    '无法打开浏览器': ('No browser could open the page', 'ブラウザを開けませんでした', '브라우저를 열 수 없습니다',
                 'Не удалось открыть браузер', 'No se pudo abrir el navegador'),
}
