// The failures of fiscal documents and of their exchange with the tax authority.
#pragma once

#include "platform/error.h"

namespace nfe {

class EPdvDFeException : public platform::Error {
    using Error::Error;
};

class EPdvNFeException : public EPdvDFeException {
    using EPdvDFeException::EPdvDFeException;
};

} // namespace nfe
