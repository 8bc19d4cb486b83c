// Asks who is starting the station. Accepted once someone is logged in.
#pragma once

#include "widgets/form.h"

#include <memory>

namespace station {
class TG;
}

namespace Ui {
class Login;
}

namespace shell {

class Tfrm_Login : public widgets::Form {
public:
    explicit Tfrm_Login(station::TG& g);
    ~Tfrm_Login() override;

private:
    void suggestEstablishment();
    void logIn();

    station::TG& g_;
    std::unique_ptr<Ui::Login> ui_;
};

} // namespace shell
