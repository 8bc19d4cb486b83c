/*
 * Checks the launcher's six arguments and turns them into a request, or throws before giving any
 * of them out.
 */
#include "shell/start/launch.h"

#include "platform/text.h"

namespace shell {

Launch Launch::parse(const QStringList& arguments)
{
    // `value()` gives an empty string past the end, so a short list reaches the size check below.
    const qint64 skin = platform::parseInteger(arguments.value(4)).value_or(-1);
    const qint64 screen = platform::parseInteger(arguments.value(5)).value_or(-1);
    if (arguments.size() != 6 || skin < 0 || skin > 2 || screen < 0 || screen > 99) {
        throw platform::Error(u"Parâmetros inválidos. Para abrir uma única tela, informe: token, empresa, "
                              "estabelecimento, usuário, aparência (0, 1 ou 2) e código da tela."_s);
    }
    // Skin 0 becomes no skin, while 1 and 2 pass as they are.
    return {.token = arguments[0],
            .who = {arguments[1], arguments[2], arguments[3]},
            .skin = skin == 0 ? std::nullopt : std::optional<int>(skin),
            .screen = static_cast<station::CodigoTela>(screen)};
}

} // namespace shell
