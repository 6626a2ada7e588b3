# Texts a player met in the QA pass with nothing to read.
UI = {
    '暂时无法支付': ('Payment is not available right now. Please try again later.',
                 '現在お支払いできません。しばらくしてからもう一度お試しください。',
                 '지금은 결제할 수 없습니다. 잠시 후 다시 시도해 주세요.',
                 'Оплата сейчас недоступна. Попробуйте позже.',
                 'El pago no está disponible ahora. Inténtalo más tarde.'),
}
