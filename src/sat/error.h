// What the SAT layer throws. An error code of the device is not thrown: it is part of the answer.
#pragma once

#include "platform/error.h"

namespace sat {

class EPdvSATErro : public platform::Error {
    using Error::Error;
};

} // namespace sat
