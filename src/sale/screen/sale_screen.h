// The checkout's main window, in both fiscal modes. It connects keys, fields and devices to the rules of a sale.
#pragma once

#include "data/presale.h"
#include "sale/checkout.h"
#include "sale/devices/barcode_reader.h"
#include "sale/devices/scale.h"
#include "widgets/screen_form.h"

#include <QTimer>

#include <span>

namespace Ui {
class SaleScreen;
}

namespace sale {

/// `Tfrm_Venda(g, parent).exec()`, once the user's right and the operator are settled. It records no screen code.
class Tfrm_Venda : public widgets::ScreenForm, private SaleView {
public:
    explicit Tfrm_Venda(station::TG& g, QWidget* parent = nullptr);
    ~Tfrm_Venda() override;

private:
    // sale_screen.cpp: the window's life and its keys.
    void adaptToSettings();
    void bindKeys();
    void bindSaleKey(Qt::Key key, QAbstractButton* button, const widgets::Handler& action);
    void bindDialogKey(Qt::Key key, QAbstractButton* button, const widgets::Handler& action);
    void perform(const widgets::Handler& action);
    [[noreturn]] void refuseKey(Qt::Key key, const QString& reason = {});
    void prepare();
    void checkClose();
    void tick();
    void pay();
    // sale_screen_presale.cpp: F6.
    /// Asks whether the establishment keeps pre-sales centrally, or takes comandas, and enables F6 by the answer.
    /// While that cannot be told, F6 stays enabled and asks again, since the database may be back by then. A failure
    /// of the central database is told, and throws `Abort`.
    void checkPreSales();
    void importPreSale();
    void showGroup(const std::vector<data::AgruparComanda>& group);

    // sale_screen_entry.cpp: the fields, the scale and the reader.
    void bindFields();
    void connectDevices();
    /// Shows, and logs, a notice of the reader: see `ReaderWatch::report`.
    void reportReader(const std::optional<QString>& notice);
    void watchReader();
    void withoutReader(const widgets::Handler& action);
    void leaveCode();
    bool sellTypedCode();
    void sell(const QString& code);
    void pickProduct();
    void leaveQuantity();
    void resetQuantity();
    void focusCode();
    void SelecionaFocoVenda();
    void showEntryMode(bool isBarcode);
    void DefineTipoCodigo();
    void takeScans();
    void showWeight(const Weighing& weighing);
    void monitorScale();
    std::optional<Currency> weigh() override;

    // sale_screen_display.cpp: what the screen shows.
    void refresh();
    void enableKeys();
    void showItem(const QString& title, const QString& quantity = {}, const QString& total = {});
    void showPicture(const QString& product = {});
    void showPanel();
    void showCashLimit();
    void showLamp();
    void RegistraLogVenda(const QString& step) override;
    void AtualizaListaItens(const std::vector<ListedItem>& items) override;
    void showSold(const ListedItem& item, const QString& title, const QString& quantityText) override;
    void showCancelled(const QString& orderNumber) override;
    void clearItem() override;
    void showSatStatus(const QStringList& lines) override;
    std::optional<QString> chooseProduct(const std::vector<data::Produto>& products) override;
    std::optional<data::ItemTipoGrade> chooseGrid(const QString& kind,
                                                  const std::vector<data::ItemTipoGrade>& entries) override;
    Currency askPrice() override;
    QString askOrderNumber() override;

    // sale_screen_sat.cpp: the menu of the SAT device.
    /// A caption and its action.
    using MenuEntry = std::pair<QString, widgets::Handler>;
    void buildSatMenu();
    void addContextMenu(std::span<const MenuEntry> entries);
    void showSatLog();
    void openSatLog();
    void showSatText(bool shown);
    QString chooseCFeFile();

    station::TG& g_;
    Checkout checkout_;
    data::PreSaleStore preSales_;
    std::unique_ptr<Ui::SaleScreen> ui_;
    QTimer timer_;
    qint64 ticks_ = 0;
    std::optional<Scale> scale_;
    std::optional<BarcodeReader> reader_;
    ReaderWatch readerWatch_;
    bool isReaderOff_ = false;
    /// The quantity came from the scale, and cannot be typed over.
    bool isWeighed_ = false;
    ScaleWatch scaleWatch_;
    /// The entry mode, where barcodes may be as short as product codes.
    bool readsBarcode_ = false;
    bool hasPicture_ = false;
    /// Whether F6 has anything to bring; nothing until the databases could tell.
    std::optional<bool> offersPreSales_;
    /// Of the last sale, shown in place of the total until the next one opens.
    Currency change_;
    /// Shown in the footer in place of its line, until the next key.
    QString notice_;
};

} // namespace sale
