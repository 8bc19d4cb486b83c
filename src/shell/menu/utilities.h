// The utilities screen, which hands the database over to Custodio.
#pragma once

#include "widgets/form.h"

namespace station {
class TG;
}

namespace shell {

class Tfrm_Utilitarios : public widgets::Form {
public:
    explicit Tfrm_Utilitarios(station::TG& g);
};

} // namespace shell
