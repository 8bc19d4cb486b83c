/*
 * Edits a copy of the sale's header and writes it back only at the end of `confirm`. The fields
 * hold what is typed and `header_` holds the rest; loading a customer or a city goes through
 * `edit`, which gathers the fields into `header_`, changes it and shows it again. Checks run as a
 * field is left, and a failed one ends in `stopAt`, which puts the focus back and throws `Abort`,
 * so nothing after it runs. `checkedCode_` tells `confirm` whether the code on the screen has been
 * through `leaveCode`.
 */
#include "sale/customer/customer_dialog.h"

#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "platform/text.h"
#include "sale/customer/address.h"
#include "sale/customer/dependant_dialog.h"
#include "sale/customer/rules.h"
#include "station/access.h"
#include "station/tg.h"
#include "ui_customer_dialog.h"

#include <QGuiApplication>
#include <QRegularExpressionValidator>

namespace sale {

using platform::isBlank;
using station::refuse;

namespace {

// A CPF has 11 digits, so the length alone tells which of the two a document is.
constexpr qsizetype cnpjDigits = 14;

} // namespace

// Members are built in the order of their declaration, and `checkedCode_` reads `header_`, which
// must therefore stay declared before it. Starting from the sale's own code lets F8 confirm an
// unchanged customer without loading it again.
Tfrm_InformaCliente::Tfrm_InformaCliente(station::TG& g, QWidget* parent)
    : Form(parent), g_(g), screen_(g, station::CodigoTela::Cliente), ui_(std::make_unique<Ui::CustomerDialog>()),
      header_(g.DMXML.vendaAtual.header()), checkedCode_(header_[VEN_CODIGO_CLIENTE]), cities_(citiesOfState(g))
{
    ui_->setupUi(this);
    // Without accents in the key, a name that begins with "Á" sorts among the A's and not after Z.
    std::ranges::sort(cities_, {}, [](const data::Cidade& city) { return platform::removeAccents(city[CII_NOME]); });
    for (const data::Cidade& city : cities_)
        ui_->cb_Cidade->addItem(city[CII_NOME], city[CII_CODIGO_CIDADE]);
    bindFields();
    bindChecks();
    bindKey(Qt::Key_F2, ui_->btn_Consultar, [this] { lookUpCustomer(); });
    // Most customers give nothing but their document, which is the last field.
    bindKey(Qt::ALT | Qt::Key_C, [this] {
        // The check runs before the focus moves, so one that throws keeps the operator from
        // jumping ahead.
        checkFocusedField();
        FocaControle(ui_->edt_CpfCnpj);
    });
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] { confirm(); });

    // Must precede `keepsDocument_` below, or the marker for no document would count as one given
    // at the opening and lock the field.
    if (header_[VEN_CNPJ_CIC] == data::noDocument)
        header_.clear(VEN_CNPJ_CIC);
    showHeader();
    // Gives a sale that has no named city one from the start, without waiting for the field to be
    // left.
    leaveCity();
    keepsDocument_ = g.config.InformaCpfCnpjAbertura && !isBlank(header_[VEN_CNPJ_CIC]);
    ui_->edt_CpfCnpj->setEnabled(!keepsDocument_);
    ui_->edt_Codigo->setFocus();
    ui_->edt_Codigo->selectAll();
}

Tfrm_InformaCliente::~Tfrm_InformaCliente() = default;

// The code, discount, kilometres and document are not added here; `showHeader` and `typedHeader`
// handle them one by one. The code and the discount are shown but not read back: in this dialog
// they change only as `leaveCode` takes a customer.
void Tfrm_InformaCliente::bindFields()
{
    ui_->edt_Codigo->setMaxLength(VEN_CODIGO_CLIENTE.info().size);
    fields_.add(ui_->edt_Nome, VEN_NOME_CLIENTE);
    fields_.add(ui_->edt_Endereco, VEN_ENDERECO_CLIENTE);
    fields_.add(ui_->edt_Numero, VEN_ENDERECO_NUMERO, 6);
    fields_.add(ui_->edt_Bairro, VEN_ENDERECO_BAIRRO);
    fields_.add(ui_->edt_CEP, VEN_ENDERECO_CEP);
    fields_.add(ui_->edt_CodigoCidade, VEN_ENDERECO_CODIGO_MUNICIPIO);
    fields_.add(ui_->edt_UF, VEN_ENDERECO_UF);
    fields_.add(ui_->edt_Fone, VEN_ENDERECO_FONE, 14);
    fields_.add(ui_->edt_Referencia, VEN_ENDERECO_REFERENCIA);
    fields_.add(ui_->edt_Email, VEN_EMAIL_CLIENTE, 0, HeaderFields::Case::AsTyped);
    fields_.add(ui_->edt_Placa, VEN_PLACA);
    fields_.add(ui_->edt_Comanda, VEN_NR_COMANDA);
    fields_.add(ui_->edt_Dependente, VEN_NOME_DEPENDENTE);
    fields_.add(ui_->edt_Inscricao, VEN_INSC_RG, 14);
    ui_->edt_Km->setValidator(new QRegularExpressionValidator(QRegularExpression(uR"(\d*)"_s), this));
    ui_->edt_UF->setEnabled(false);

    // `textChanged` also fires for `setText`, so the fields follow a code that the program puts
    // there.
    connect(ui_->edt_Codigo, &QLineEdit::textChanged, this, [this] { enableFieldsForCode(); });
    connect(ui_->rb_CNPJ, &QRadioButton::toggled, this, [this](bool isCnpj) {
        ui_->edt_CpfCnpj->setTypeMask(isCnpj ? widgets::TTypeMask::tmCNPJ : widgets::TTypeMask::tmCPF);
    });
    // `activated` fires only for the operator's choice. A signal that also fired for
    // `setCurrentIndex` would come back here from `showHeader`. The code is set first because
    // `leaveCity` reads it.
    connect(ui_->cb_Cidade, &QComboBox::activated, this, [this] {
        ui_->edt_CodigoCidade->setText(ui_->cb_Cidade->currentData().toString());
        leaveCity();
    });
}

void Tfrm_InformaCliente::bindChecks()
{
    onExit(ui_->edt_Codigo, [this] { leaveCode(); });
    onExit(ui_->edt_Nome, [this] {
        if (const auto refusal = customerFieldRefusal(CustomerField::Name, ui_->edt_Nome->text(), {}))
            refuse(g_.prompts, *refusal);
    });
    // All three look at the address, so leaving the reference or the e-mail also returns the
    // operator to an address that is still blank.
    for (QLineEdit* field : {ui_->edt_Endereco, ui_->edt_Referencia, ui_->edt_Email})
        onExit(field, [this] { requireFilled(ui_->edt_Endereco, CustomerField::Address); });
    onExit(ui_->edt_Bairro, [this] { requireFilled(ui_->edt_Bairro, CustomerField::District); });
    onExit(ui_->edt_CEP, [this] { requireFilled(ui_->edt_CEP, CustomerField::Cep); });
    onExit(ui_->edt_CodigoCidade, [this] { leaveCity(); });
    onExit(ui_->cb_Cidade, [this] { leaveCity(); });
    onExit(ui_->edt_Placa, [this] { checkPlate(typedCustomer()); });
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{ui_->edt_Inscricao, ui_->edt_CpfCnpj}) {
        onExit(field, [field] {
            // Shift held while leaving empties the field, as when going back with Shift+Tab.
            if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
                field->clear();
        });
    }
    ui_->edt_CpfCnpj->MsgInformation = true;
    ui_->edt_CpfCnpj->OnMsgError = [this] {
        g_.prompts.ExibeMensagem(u"CPF/CNPJ inválido."_s);
        ui_->edt_CpfCnpj->clear();
    };
}

void Tfrm_InformaCliente::showHeader()
{
    const QString document = platform::SomenteNumeros(header_[VEN_CNPJ_CIC]);
    fields_.show(header_);
    ui_->edt_Codigo->setText(header_[VEN_CODIGO_CLIENTE]);
    ui_->edt_Desconto->setValue(header_[VEN_PERC_DESCONTO]);
    ui_->edt_Km->setText(header_.isNull(VEN_KM) ? QString() : QString::number(header_[VEN_KM]));
    // The button comes before the text because its toggle sets the mask that the digits are laid
    // into. An empty document leaves the choice as it was.
    if (!document.isEmpty())
        (document.size() == cnpjDigits ? ui_->rb_CNPJ : ui_->rb_CPF)->setChecked(true);
    ui_->edt_CpfCnpj->setText(document);
    ui_->cb_Cidade->setPlaceholderText(header_[VEN_CIDADE_CLIENTE]);
    // A city of another state is not in the list, so `findData` gives -1 and the box shows the
    // placeholder, which is why the name is put there.
    ui_->cb_Cidade->setCurrentIndex(ui_->cb_Cidade->findData(header_[VEN_ENDERECO_CODIGO_MUNICIPIO]));

    const auto customer = g_.DMXML.CDS_CLIENTERESUMIDO.find(CLR_CODIGO == header_[VEN_CODIGO_CLIENTE]);
    ui_->lbl_Mensagem->setText(customer.value_or(data::Cliente())[CLR_MENSAGEM]);
    ui_->lbl_Mensagem->setVisible(!isBlank(ui_->lbl_Mensagem->text()));
}

// Starts from `header_`, so that columns without a field, such as the city's name and the cost
// centre, are carried along. Kilometres that do not parse become null, which differs from 0.
data::Venda Tfrm_InformaCliente::typedHeader() const
{
    data::Venda header = fields_.read(header_).set(VEN_CNPJ_CIC, ui_->edt_CpfCnpj->digits());
    const auto km = platform::parseInteger(ui_->edt_Km->text());
    return km ? header.set(VEN_KM, *km) : header.clear(VEN_KM);
}

void Tfrm_InformaCliente::edit(const std::function<void(data::Venda&)>& change)
{
    // Without this read, `showHeader` would overwrite whatever was typed since the last change.
    header_ = typedHeader();
    change(header_);
    showHeader();
}

void Tfrm_InformaCliente::enableFieldsForCode()
{
    for (QLineEdit* field : {ui_->edt_Nome, ui_->edt_CEP})
        field->setEnabled(ui_->edt_Codigo->text() == data::finalConsumerCode);
}

data::Cliente Tfrm_InformaCliente::typedCustomer()
{
    const auto customer = LocalizaCliente(g_, ui_->edt_Codigo->text());
    // `LocalizaCliente` has already told the operator what is wrong. `stopAt` does not return, so
    // the customer exists below.
    if (!customer)
        stopAt(ui_->edt_Codigo);
    return *customer;
}

void Tfrm_InformaCliente::leaveCode()
{
    // Noted before the field is filled, since it becomes `startsAfresh`: emptying the code asks
    // for a fresh final consumer, while typing that code keeps the data already there.
    const bool isEmpty = isBlank(ui_->edt_Codigo->text());
    if (isEmpty)
        ui_->edt_Codigo->setText(data::finalConsumerCode);
    const data::Cliente customer = typedCustomer();
    // If a later question is given up, the code stays unchecked and F8 goes through `leaveCode`
    // again.
    checkedCode_.clear();
    if (!isFinalConsumer(customer))
        return takeCustomer(customer);

    edit([&](data::Venda& header) { takeFinalConsumer(header, g_.config.Estabelecimento, isEmpty); });
    checkedCode_ = customer[CLR_CODIGO];
    FocaControle(ui_->edt_Nome);
}

void Tfrm_InformaCliente::takeCustomer(const data::Cliente& customer)
{
    const QString code = customer[CLR_CODIGO];
    edit([&](data::Venda& header) { takeRegisteredCustomer(header, customer, keepsDocument_); });
    if (auto dependants = g_.DMXML.CDS_DEPENDENTE.select(DEP_CODIGO_CLIENTE == code, {DEP_NOME}); !dependants.empty()) {
        const auto name = Tfrm_ConDependente(std::move(dependants), this).choose();
        if (!name)
            stopAt(ui_->edt_Codigo);
        // Goes to the field and not to `header_`, because `typedHeader` takes the name from the
        // field.
        ui_->edt_Dependente->setText(*name);
    }
    // Nothing means that no cost centre was asked for; an empty text means it was asked for and
    // not given, which stops here. It has no field, so the answer goes straight into `header_`.
    if (const auto costCentre = askCostCentre(g_, code)) {
        if (costCentre->isEmpty())
            stopAt(ui_->edt_Codigo);
        header_.set(VEN_CENTRO_CUSTO_TERCEIRO, *costCentre);
    }
    checkedCode_ = code;
    FocaControle(ui_->edt_Endereco);
}

void Tfrm_InformaCliente::requireFilled(QLineEdit* field, CustomerField kind)
{
    if (const auto refusal = customerFieldRefusal(kind, field->text(), header_[VEN_CODIGO_CLIENTE])) {
        g_.prompts.ExibeMensagem(*refusal);
        stopAt(field);
    }
}

void Tfrm_InformaCliente::checkPlate(const data::Cliente& customer)
{
    const auto plate = checkedPlate(g_, customer, ui_->edt_Placa->text());
    if (!plate)
        stopAt(ui_->edt_Placa);
    // A verified plate replaces the typed text with the registered spelling.
    if (plate->isVerified)
        ui_->edt_Placa->setText(plate->plate);
}

void Tfrm_InformaCliente::leaveCity()
{
    const City own{g_.config.Estabelecimento.CodigoMunicipio,
                   g_.DMXML.establishment().value_or(data::Estabelecimento())[ESR_CIDADE]};
    if (const auto city = cityFor(header_, ui_->edt_CodigoCidade->text(), cities_, own)) {
        edit([&](data::Venda& header) {
            header.set(VEN_ENDERECO_CODIGO_MUNICIPIO, city->code).set(VEN_CIDADE_CLIENTE, city->name);
        });
    }
}

void Tfrm_InformaCliente::lookUpCustomer()
{
    station::requireRight(g_, station::programa::consultaClientes);
    if (const auto picked = g_.prompts.lookUp(station::Lookup::Cliente, u"Procurar Clientes"_s)) {
        ui_->edt_Codigo->setText(picked->Codigo);
        // Setting the text does not run the exit check, so it is called here.
        leaveCode();
    }
}

void Tfrm_InformaCliente::confirm()
{
    // F8 can arrive while the focus is still in a field whose check has not run. The code field is
    // left out because its check would ask for dependant and cost centre again, and the plate
    // because it is checked below.
    if (ui_->edt_Codigo->text() != checkedCode_)
        leaveCode();
    else if (const QWidget* field = focusWidget(); field != ui_->edt_Codigo && field != ui_->edt_Placa)
        checkFocusedField();
    const data::Cliente customer = typedCustomer();
    // `checkPlate` lets a blank plate pass, so one that is required has to be caught first.
    if (const auto refusal = plateRefusal(customer, ui_->edt_Placa->text())) {
        g_.prompts.ExibeMensagem(*refusal);
        stopAt(ui_->edt_Placa);
    }
    checkPlate(customer);

    // Read after `checkPlate`, which may have rewritten the plate.
    data::Venda header = typedHeader();
    if (const auto fault = completeClosingAddress(header, customer, g_.config.Estabelecimento)) {
        g_.prompts.ExibeMensagemSimples(fault->message);
        QLineEdit* field = fault->isInCep ? ui_->edt_CEP : ui_->edt_UF;
        // The UF is disabled from the start and the CEP for registered customers, and a disabled
        // field cannot take the focus.
        field->setEnabled(true);
        stopAt(field);
    }
    // Comes last because it may call for the manager's password, which is pointless while other
    // data is still wrong.
    if (!VerificaClienteBloqueado(g_, customer))
        stopAt(ui_->edt_Codigo);
    g_.DMXML.vendaAtual.saveHeader(header);
    accept();
}

void Tfrm_InformaCliente::stopAt(QLineEdit* field)
{
    FocaControle(field);
    field->selectAll();
    throw Abort();
}

} // namespace sale
