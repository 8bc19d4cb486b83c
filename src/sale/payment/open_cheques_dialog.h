// Shows the open cheques of a CPF or CNPJ against the shop's limit.
#pragma once

#include "platform/currency.h"
#include "widgets/form.h"

#include <memory>

namespace station {
class TG;
}

namespace Ui {
class OpenCheques;
}

namespace sale {

class Tfrm_Cheques_Aberto_PorCnpjCpf : public widgets::Form {
public:
    /// Reads the limit, and throws when the back office's database fails.
    explicit Tfrm_Cheques_Aberto_PorCnpjCpf(station::TG& g, QWidget* parent = nullptr);
    ~Tfrm_Cheques_Aberto_PorCnpjCpf() override;

private:
    void ConsultaCheques(const QString& document);

    station::TG& g_;
    const Currency limit_;
    std::unique_ptr<Ui::OpenCheques> ui_;
};

} // namespace sale
