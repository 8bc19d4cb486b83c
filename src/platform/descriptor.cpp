#include "platform/descriptor.h"

#include "platform/error.h"

namespace platform {

QString systemErrorText(int code)
{
    switch (code) {
    case ENOENT:
        return u"arquivo ou pasta não encontrado"_s;
    case EACCES:
    case EPERM:
        return u"acesso negado"_s;
    case EEXIST:
        return u"o destino já existe"_s;
    case ENOSPC:
    case EDQUOT:
        return u"não há espaço no disco"_s;
    case EROFS:
        return u"o disco é somente para leitura"_s;
    case ENOTDIR:
        return u"o caminho não é uma pasta"_s;
    case EISDIR:
        return u"o caminho é uma pasta"_s;
    case EIO:
        return u"erro de entrada e saída"_s;
    default:
        return qt_error_string(code);
    }
}

} // namespace platform
