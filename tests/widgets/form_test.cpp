#include "support/operator.h"
#include "support/support.h"
#include "widgets/application.h"
#include "widgets/edits.h"
#include "widgets/messages.h"
#include "widgets/system_dialog.h"
#include "widgets/theme.h"
#include "widgets/wait_window.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>

using namespace widgets;
using driver::DriverError;

namespace {

struct Sample : Form {
    using Form::bindKey, Form::FocaControle, Form::onClose, Form::onEnter, Form::onExit, Form::onShow;

    template <class Widget>
    Widget* add(const char* name)
    {
        auto* widget = new Widget(this);
        widget->setObjectName(name);
        column->addWidget(widget);
        return widget;
    }

    QVBoxLayout* column = new QVBoxLayout(this);
    QLineEdit* code = add<QLineEdit>("code");
    MoneyEdit* amount = add<MoneyEdit>("amount");
    DateEdit* date = add<DateEdit>("date");
    TCpfCnpj* document = add<TCpfCnpj>("document");
    QPushButton* button = add<QPushButton>("button");
};

/// The system dialog's details, when they are shown.
std::optional<QString> shownDetails(const QWidget* dialog)
{
    const auto* view = dialog->findChild<QPlainTextEdit*>(u"mem_Detalhe"_s);
    return view && view->isVisible() ? std::optional(view->toPlainText()) : std::nullopt;
}

struct Forms : testing::Test {
    Sample form;
    QStringList events;
    support::Operator user;

    Handler note(const QString& event)
    {
        return [this, event] { events += event; };
    }

    void open()
    {
        user.start([&] { form.exec(); });
        user.expectWindow<Sample>();
    }
};

TEST_F(Forms, KeysActOnReleaseAndOnlyWhereTheyWerePressed)
{
    form.bindKey(Qt::Key_F5, form.button, note(u"F5"_s), note(u"F5 refused"_s));
    form.bindKey(Qt::CTRL | Qt::Key_F5, note(u"Ctrl+F5"_s));
    open();
    user.release(Qt::Key_F5);
    user.hold(Qt::Key_F5);
    EXPECT_EQ(events, QStringList());
    user.release(Qt::Key_F5);
    user.press(Qt::CTRL | Qt::Key_F5);
    user.click(u"button"_s);

    form.button->setEnabled(false);
    EXPECT_THROW(user.press(Qt::Key_F5), DriverError);
    EXPECT_THROW(user.click(u"button"_s), DriverError);
    user.pressUnavailable(Qt::Key_F5);
    form.button->hide();
    user.pressUnavailable(Qt::Key_F5);
    EXPECT_EQ(events, (QStringList{u"F5"_s, u"Ctrl+F5"_s, u"F5"_s, u"F5 refused"_s}));
}

TEST_F(Forms, EnterAndEscMoveTheFocusAndDoNothingElse)
{
    form.bindKey(Qt::Key_F5, form.button, note(u"pressed"_s));
    form.onEnter(form.amount, note(u"amount"_s));
    form.date->setEnabled(false);
    open();
    const std::pair<Qt::Key, QString> steps[] = {{Qt::Key_Return, u"amount"_s},
                                                 {Qt::Key_Enter, u"document"_s},
                                                 {Qt::Key_Tab, u"button"_s},
                                                 {Qt::Key_Return, u"code"_s},
                                                 {Qt::Key_Escape, u"button"_s}};
    for (const auto& [key, field] : steps) {
        user.press(key);
        EXPECT_EQ(user.focused(), field);
    }
    EXPECT_EQ(events, QStringList{u"amount"_s});
    EXPECT_FALSE(user.isFinished());
}

TEST_F(Forms, AnExitCheckVetoesKeysAndClicksButIgnoresDialogs)
{
    form.onExit(form.code, [&] {
        events += form.code->text();
        if (form.code->text() != u"ok") {
            Tfrm_AgenteErro::ExibeMensagem(u"Código inválido."_s);
            throw Abort();
        }
    });
    form.bindKey(Qt::Key_F1, [] { showMessage(u"Ajuda"_s); });
    form.bindKey(Qt::Key_F5, form.button, note(u"pressed"_s));
    open();
    user.press(Qt::Key_F1);
    user.expectMessage(u"Ajuda"_s);
    user.enter(u"o"_s);
    EXPECT_THROW(user.type(u"k"_s), DriverError);
    user.expectMessage(u"Código inválido."_s);
    user.click(u"button"_s);
    user.expectMessage(u"Código inválido."_s);
    EXPECT_EQ(user.focused(), u"code"_s);

    user.type(u"k"_s);
    user.click(u"date"_s);
    EXPECT_EQ(user.focused(), u"date"_s);
    EXPECT_EQ(events, (QStringList{u"o"_s, u"o"_s, u"ok"_s}));
}

TEST_F(Forms, AnExitCheckVetoesTurningThePage)
{
    auto* pages = form.add<QTabWidget>("pages");
    pages->tabBar()->setObjectName("tabs");
    pages->addTab(form.date, u"1"_s);
    pages->addTab(new QWidget, u"A tab wide enough to be under the middle"_s);
    open();
    user.fill(u"date"_s, u"99"_s);
    user.click(u"tabs"_s);
    user.expectMessage(u"Data inválida"_s);
    EXPECT_EQ(pages->currentIndex(), 0);
    user.type(u"050327"_s);
    user.click(u"tabs"_s);
    EXPECT_EQ(pages->currentIndex(), 1);
}

TEST_F(Forms, AnExitCheckCanKeepTheFocusForTheNextCodeOfABurst)
{
    form.onExit(form.code, [&] {
        events += form.code->text();
        form.code->clear();
        form.FocaControle(form.code);
    });
    open();
    user.type(u"1\n22\n333\n"_s);
    EXPECT_EQ(events, (QStringList{u"1"_s, u"22"_s, u"333"_s}));
}

TEST_F(Forms, AFailureIsLoggedAndShownAndUnlocksTheInput)
{
    Application& application = Application::instance();
    application.onUnexpectedError = [&](const QString& message) { events += message; };
    const auto restore = qScopeGuard([&] { application.onUnexpectedError = {}; });
    form.bindKey(Qt::Key_F2, [&] {
        application.setInputLocked(true);
        throw platform::Error(u"Disco cheio."_s);
    });
    open();
    user.press(Qt::Key_F2);
    user.expectMessage(u"Disco cheio."_s);
    QMetaObject::invokeMethod(
        &form, [] { throw std::runtime_error("de um timer"); }, Qt::QueuedConnection);
    user.waitUntil([&] { return user.front() != &form; });
    user.expectMessage(u"de um timer"_s);
    EXPECT_EQ(events, (QStringList{u"Disco cheio."_s, u"de um timer"_s}));
}

TEST_F(Forms, ABusyOrLockedFormTakesNoInput)
{
    form.bindKey(Qt::Key_F12, [&] {
        events += u"closing"_s;
        Tfrm_Aguarde wait;
        wait.showMessage(u"Transmitindo..."_s);
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(form.code, new QKeyEvent(type, Qt::Key_F12, {}));
        QCoreApplication::processEvents();
    });
    open();
    user.press(Qt::Key_F12);
    EXPECT_EQ(events, QStringList{u"closing"_s});

    Application::instance().setInputLocked(true);
    user.press(Qt::Key_1);
    user.press(Qt::Key_F12);
    EXPECT_EQ(form.code->text(), QString());
    EXPECT_EQ(events.size(), 1);
}

TEST_F(Forms, TheWaitWindowLeavesTheKeyboardWithTheForm)
{
    QWidget* active = nullptr;
    QWidget* focused = nullptr;
    form.bindKey(Qt::Key_F12, [&] {
        Tfrm_Aguarde wait;
        wait.showMessage(u"Transmitindo..."_s);
        active = QApplication::activeWindow();
        focused = QApplication::focusWidget();
    });
    open();
    user.press(Qt::Key_F12);
    EXPECT_EQ(active, &form);
    EXPECT_EQ(focused, form.code);
}

TEST_F(Forms, ShowingAndClosingRunTheirHandlersOnceAndClosingCanBeRefused)
{
    form.onShow(note(u"shown"_s));
    form.onClose([&] {
        events += u"asked"_s;
        if (!askYesNo(u"Sair?"_s))
            throw Abort();
    });
    form.bindKey(Qt::Key_F8, [&] { form.accept(); });
    open();
    user.start([&] { form.close(); });
    EXPECT_EQ(static_cast<QMessageBox*>(user.front())->button(QMessageBox::No)->text(), u"&Não"_s);
    user.expectQuestion(u"Sair?"_s, false);
    user.press(Qt::Key_F8);
    user.expectQuestion(u"Sair?"_s, true);
    EXPECT_TRUE(user.isFinished());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(events, (QStringList{u"shown"_s, u"asked"_s, u"asked"_s}));
}

TEST_F(Forms, TheSystemDialogClosesOnlyByF8WithEnterUp)
{
    user.start([] { Tfrm_AgenteErro::ExibeMensagem(u"Produto <b>não</b> cadastrado."_s, u"Código 999"_s); });
    user.expectWindow(u"Mensagem do ZOZ-NFC-e-SAT-TEF"_s);
    user.type(u"\n\n\n"_s);
    user.press(Qt::Key_Escape);
    EXPECT_EQ(shownDetails(user.front()), std::nullopt);
    user.snapshot(u"system-dialog"_s);
    user.click(u"btn_Detalhes"_s);
    EXPECT_EQ(shownDetails(user.front()), u"Código 999"_s);
    applySkin(Skin::Dark);
    user.snapshot(u"system-dialog-dark"_s);
    applySkin(Skin::Light);

    user.hold(Qt::Key_Return);
    user.press(Qt::Key_F8);
    user.release(Qt::Key_Return);
    user.expectMessage(u"Tecle F8 para Fechar."_s);
    user.expectMessage(u"Código 999"_s);
    EXPECT_TRUE(user.isFinished());
}

TEST_F(Forms, ATooLongNoticeIsCutOnTheDialogAndWholeInItsDetails)
{
    const QString notice = QString(800, u'x');
    user.start([&] { Tfrm_AgenteErro::ExibeMensagem(notice, u"Código 999"_s); });
    user.expectWindow(u"Mensagem do ZOZ-NFC-e-SAT-TEF"_s);
    EXPECT_EQ(user.text(u"lbl_Aviso"_s), QString(700, u'x') + u'…');
    user.click(u"btn_Detalhes"_s);
    EXPECT_EQ(shownDetails(user.front()), notice + u"\n\nCódigo 999"_s);
    user.press(Qt::Key_F8);
    EXPECT_TRUE(user.isFinished());
}

TEST_F(Forms, MoneyIsTypedWithACommaOrADotAndNothingElse)
{
    open();
    const std::pair<QString, QString> cases[] = {{u"1234,5"_s, u"1.234,50"_s},
                                                 {u"20.999"_s, u"20,99"_s},
                                                 {u"-1a,,2"_s, u"1,20"_s},
                                                 {u","_s, u"0,00"_s},
                                                 {QString(30, u'9'), u"99.999.999.999.999,00"_s}};
    for (const auto& [typed, shown] : cases) {
        user.press(Qt::Key_Return);
        user.type(typed);
        user.press(Qt::Key_Escape);
        EXPECT_EQ(form.amount->text(), shown);
        EXPECT_EQ(form.amount->value(), Currency::parse(shown));
    }
}

TEST_F(Forms, AFieldFocusedAsTheFormShowsIsTypedOverAndOneGivenBackAfterADialogIsTypedOn)
{
    form.code->setText(u"antigo"_s);
    form.amount->setValue(5_brl);
    form.bindKey(Qt::Key_F1, [] { showMessage(u"Ajuda"_s); });
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{form.code, form.amount}) {
        // The window becomes active after its show handler, as an X server makes it.
        form.onShow([&] { form.FocaControle(field); });
        open();
        user.type(u"12"_s);
        user.press(Qt::Key_F1);
        user.expectMessage(u"Ajuda"_s);
        user.type(u"3"_s);
        EXPECT_EQ(field->text(), u"123"_s) << field->objectName().toStdString();
        user.start([&] { form.hide(); });
    }
}

TEST_F(Forms, AWrongDateOrTaxpayerNumberKeepsTheFocus)
{
    form.document->MsgInformation = true;
    form.document->MsgError = u"CPF inválido"_s;
    open();
    user.fill(u"date"_s, u"31022027\n"_s);
    user.expectMessage(u"Data inválida"_s);
    user.enter(u"050327"_s);
    user.press(Qt::Key_Escape);
    EXPECT_EQ(form.date->text(), u"05/03/2027"_s);

    user.fill(u"document"_s, u"52998224726\n"_s);
    user.expectMessage(u"CPF inválido"_s);
    EXPECT_EQ(form.document->property("tone"), u"bad"_s);
    user.snapshot(u"edits"_s);
    form.document->setTypeMask(TTypeMask::tmCNPJ);
    user.fill(u"document"_s, u"00000000000000\n"_s);
    EXPECT_EQ(form.document->text(), u"00.000.000/0000-00"_s);
    EXPECT_EQ(user.focused(), u"button"_s);
}

TEST(Driver, AnswersInputBoxesAndReportsADialogLeftOpen)
{
    QString leftover;
    {
        driver::Driver user([&](const QString& problem) { leftover = problem; });
        user.start([] { showMessage(askText(u"Enviar"_s, u"e-mail:"_s, u"antigo"_s).value()); });
        user.expectInput(u"e-mail"_s, u"João@x"_s);
    }
    EXPECT_THAT(leftover, Has(u"saying \"João@x\""_s));
}

} // namespace
