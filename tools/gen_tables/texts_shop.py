"""Texts of the diamond shop and the checkout."""

UI = {
    '钻石商店': ('Diamond Shop', 'ダイヤショップ', '다이아 상점', 'Магазин алмазов', 'Tienda de diamantes'),
    '选择支付方式': ('Choose a payment method', 'お支払い方法を選択', '결제 수단 선택', 'Выберите способ оплаты',
                 'Elige un método de pago'),
    '支付': ('Checkout', 'お支払い', '결제', 'Оплата', 'Pago'),
    '正在打开支付页面': ('Opening the checkout…', 'お支払いページを開いています…', '결제 페이지를 여는 중…',
                 'Открываем страницу оплаты…', 'Abriendo la página de pago…'),
}
