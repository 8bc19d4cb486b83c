// A lane whose cashier has rung up a sale and now pays it.
#pragma once

#include "cashier/cashier.h"
#include "lane/lane.h"
#include "sale/payment/payment_screen.h"
#include "widgets/theme.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

class PayingLane : public lane::Lane {
public:
    using Lane::Lane;

    /// Sells that many `arroz`, of 10,00 each, and opens the payment.
    void ringUp(int units = 10)
    {
        startSale();
        typeQuantity(QString::number(units));
        scan(demo::produto::arroz);
        openPayment();
    }

    /// A sale of one `arroz`, paid with 10,00 in cash, closed and released.
    void sellOneInCash()
    {
        ringUp(1);
        cashier.type(u"10"_s);
        cashier.press(Qt::Key_F12);
        cashier.expectWindow<sale::Tfrm_Venda>();
        released();
    }

    /// Until the closed sale has left the local files, on a thread of its own.
    void released()
    {
        cashier.waitUntil([this] { return !g.DMXML.isReleasing(); });
    }

    void openPayment()
    {
        identifier_ = header()[VEN_IDENTIFICADOR];
        cashier::openPayment(cashier);
    }

    void name(const demo::Customer& customer)
    {
        cashier.press(Qt::Key_F4);
        cashier.expectWindow(u"Cliente"_s);
        cashier.fill(u"edt_Codigo"_s, customer.code + u'\n');
        cashier.press(Qt::Key_F8);
    }

    /// Types an amount into the field "dbedt_<name>", and leaves it.
    void put(const QString& name, const QString& amount) { cashier.fill(u"dbedt_"_s + name, amount + u'\n'); }

    /// In the instalments dialog, up to the question whether to generate them.
    void typeDays(const QString& days)
    {
        cashier.expectWindow(u"Crediário"_s);
        cashier.type(days + u"\n\n"_s);
        cashier.expectQuestion(u"Gerar Parcelas ?"_s, true);
    }

    /// In the several-cards dialog. An empty value takes what remains.
    void addCard(int positionInList, const QString& value, const QString& instalments = {})
    {
        for (int step = 0; step < positionInList; ++step)
            cashier.press(Qt::Key_Down);
        cashier.press(Qt::Key_Return);
        cashier.expectQuestion(u"Confirma a Inclusão do Registro"_s, true);
        cashier.type(value + u"\n4711\n"_s + instalments + u'\n');
    }

    /// The XML of each document that stands, in the station's mode.
    QStringList documents()
    {
        QStringList texts;
        for (const auto& document : authority.liveDocuments())
            texts << QString::fromUtf8(document.xml);
        for (const auto& coupon : device.liveCoupons())
            texts << QString::fromUtf8(coupon.xml);
        return texts;
    }

    /// The sale that was last paid, as the database has it.
    data::RegistroVenda paidSale()
    {
        data::Transaction database = g.DM.read();
        return data::Seleciona_Venda(database, database.find(VEN_IDENTIFICADOR == identifier_).value());
    }

    /// What the printer got up to the sale's end, as `expectClosed` took it.
    QString printedAtClose;

    /// The sale has ended with one document, is printed and released, and has put `cash` into the cash control.
    data::RegistroVenda expectClosed(Currency cash)
    {
        cashier.expectWindow<sale::Tfrm_Venda>();
        // The database takes the sale on a thread of its own.
        g.DMXML.finishRelease();
        EXPECT_FALSE(isSelling());
        EXPECT_EQ(documents().size(), 1);
        printedAtClose = takePrinted();
        EXPECT_THAT(printedAtClose, Has(demo::produto::arroz.code));
        EXPECT_EQ(g.DMXML.moveCash(), cash);
        const data::RegistroVenda sale = paidSale();
        EXPECT_EQ(sale.header[VEN_VENDA_ENCERRADA], u"S"_s);
        EXPECT_EQ(sale.header[VEN_LIBERADA], u"S"_s);
        return sale;
    }

    /// A card screen's grid has room for a few cards without scrolling, and no visible key or field of the front
    /// window is shorter than it asks.
    void expectRoomForCards()
    {
        const auto& grid = cashier.find<QTableWidget>(u"grd_TEF"_s);
        EXPECT_GE(grid.viewport()->height(), 3 * grid.verticalHeader()->defaultSectionSize())
            << "room for a few cards without scrolling";
        for (const QWidget* control : cashier.front()->findChildren<QWidget*>()) {
            if (control->isVisible() &&
                (qobject_cast<const QPushButton*>(control) || qobject_cast<const QLineEdit*>(control))) {
                EXPECT_GE(control->height(), control->sizeHint().height())
                    << qPrintable(control->objectName()) << " squeezed";
            }
        }
    }

    /// The front window in both skins, where screenshots are asked for.
    void snapshots(const QString& name, QSize size = {})
    {
        if (!qEnvironmentVariableIsSet("ZOZ_SCREENSHOTS"))
            return;
        widgets::applySkin(widgets::Skin::Dark);
        cashier.snapshot(name + u"-dark"_s, size);
        widgets::applySkin(widgets::Skin::Light);
        cashier.snapshot(name, size);
    }

private:
    QString identifier_;
};
