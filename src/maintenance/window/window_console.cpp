#include "maintenance/window/window_console.h"

#include "ui_maintenance_window.h"
#include "widgets/messages.h"
#include "widgets/theme.h"

#include <QScopeGuard>
#include <QThread>

#include <future>

namespace maintenance {

Tfrm_Compactacao::Tfrm_Compactacao(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus)
{
    setWindowTitle(u"Copiando, aguarde..."_s);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QLabel* header = widgets::newLabel(u"title"_s, u"Aguarde. Compactando backup."_s);
    auto* progress = new QProgressBar;
    progress->setMaximum(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(progress);
}

WindowConsole::WindowConsole(QWidget& window, Ui::MaintenanceWindow& ui)
    : window_(window), ui_(ui), compressing_(new Tfrm_Compactacao(&window))
{
}

void WindowConsole::perform(const std::function<void()>& work)
{
    QWidget* const focused = window_.focusWidget();
    setWorking(true);
    bool ended = false;
    auto outcome = std::async(std::launch::async, [&] {
        const auto wake = qScopeGuard([&] { post([&] { ended = true; }); });
        work();
    });
    // Not a QEventLoop: a request to quit would end that one and leave the operation waiting for an answer.
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    setWorking(false);
    if (focused && focused->isVisible())
        focused->setFocus();
    outcome.get();
}

void WindowConsole::setWorking(bool working)
{
    working_ = working;
    for (int i = 0; i < ui_.pgc_Opcoes->count(); ++i)
        if (QWidget* page = ui_.pgc_Opcoes->widget(i); page != ui_.tbs_Log)
            page->setEnabled(!working);
    ui_.prg_Operacao->setVisible(working);
    ui_.lbl_Teclas->setVisible(!working);
    window_.setCursor(working ? Qt::WaitCursor : Qt::ArrowCursor);
}

void WindowConsole::post(std::function<void()> action)
{
    {
        const std::scoped_lock lock(postedMutex_);
        posted_.push_back(std::move(action));
    }
    QMetaObject::invokeMethod(
        &window_, [this] { runPosted(); }, Qt::QueuedConnection);
}

void WindowConsole::postAndWait(const std::function<void()>& action)
{
    if (QThread::currentThread() == window_.thread())
        return action();
    std::promise<void> done;
    post([&] {
        const auto tellDone = qScopeGuard([&] { done.set_value(); });
        action();
    });
    done.get_future().wait();
}

void WindowConsole::runPosted()
{
    // Each wake runs what has come so far; the wakes of the actions that it ran find nothing left.
    for (;;) {
        std::function<void()> action;
        {
            const std::scoped_lock lock(postedMutex_);
            if (posted_.empty())
                return;
            action = std::move(posted_.front());
            posted_.pop_front();
        }
        action();
    }
}

void WindowConsole::openLog()
{
    post([this] {
        ui_.pgc_Opcoes->setCurrentWidget(ui_.tbs_Log);
        ui_.mmo_Log->clear();
    });
}

void WindowConsole::log(const QString& line)
{
    post([this, line] {
        // Unlike appendPlainText, this keeps following the end when lines arrive before the page is laid out.
        ui_.mmo_Log->moveCursor(QTextCursor::End);
        ui_.mmo_Log->insertPlainText(line + u'\n');
    });
}

void WindowConsole::showStatus(const QString& text)
{
    post([this, text] { ui_.sbr_Geral->setText(text); });
}

void WindowConsole::showCompressing(bool shown)
{
    post([this, shown] { compressing_->setVisible(shown); });
}

void WindowConsole::tell(const QString& message)
{
    postAndWait([&] {
        ui_.prg_Operacao->hide();
        widgets::showMessage(message);
        ui_.prg_Operacao->show();
    });
}

bool WindowConsole::confirm(const QString& question)
{
    bool yes = false;
    postAndWait([&] { yes = widgets::askYesNo(question, u"Confirmação"_s); });
    return yes;
}

} // namespace maintenance
