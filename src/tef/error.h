// The failures of the card layer. Each carries its Portuguese text; callers decide by type.
#pragma once

#include "platform/error.h"

namespace tef {

class EPdvTEFErro : public platform::Error {
    using Error::Error;
};

/// A key file that cannot be read, written or removed.
class EPdvTEFArquivo : public EPdvTEFErro {
    using EPdvTEFErro::EPdvTEFErro;
};

/// A failure of a handler or of the component.
class EPdvTEFDErro : public EPdvTEFErro {
    using EPdvTEFErro::EPdvTEFErro;
};

class EPdvTEFDGPNaoInicializado : public EPdvTEFDErro {
    using EPdvTEFDErro::EPdvTEFDErro;
};

/// A step of the virtual fiscal printer failed. Only this failure makes the printing loops offer a retry.
class EPdvTEFDECF : public EPdvTEFDErro {
    using EPdvTEFDErro::EPdvTEFDErro;
};

} // namespace tef
