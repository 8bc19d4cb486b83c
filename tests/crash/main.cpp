// Usage: full_disk_station sell | full_disk_station start
// sell: a lane whose root is made under TMPDIR, a small file system of its own. The authority is out of reach; the
// cashier scans rice, the disk is filled, then beans and coffee, and presses F12 and F2. A second process starts on
// the same root while the disk is still full. Then the disk has room again, the station comes up again as after a
// crash, and the cashier takes over the sale and closes it.
// start: the station's start on the root that ZOZ_ROOT names.
// Each prints what it met, a line each: "ROOT path", "LOCK path device-of-the-root device-of-the-folder", "TOLD text",
// "LISTED n", "SELLING 0|1", "KEY key", "WINDOW title", "START text", "START ended n", "NOTES n", "ITEMS n".
#include "data/schema/sale_header.h"
#include "data/schema/sale_rows.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "issuing/fiscal_modes.h"
#include "lane/lane.h"
#include "platform/firebird/address.h"
#include "platform/paths.h"
#include "sale/payment/payment_screen.h"
#include "station/start.h"
#include "widgets/application.h"

#include <QProcess>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace {

void say(const QString& line)
{
    std::cout << line.simplified().toStdString() << std::endl;
}

qulonglong deviceOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_dev : 0;
}

void sayWhereTheLockIs()
{
    const QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
    say(u"ROOT "_s + platform::stationRoot());
    say(u"LOCK %1 %2 %3"_s.arg(lock).arg(deviceOf(platform::stationRoot())).arg(deviceOf(lock)));
}

/// Writes until the file system has no room left.
void fill(const QString& path)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
    static const std::string block(64 * 1024, 'x');
    while (file && std::fwrite(block.data(), 1, block.size(), file) == block.size() && std::fflush(file) == 0) {
    }
    // What the C library held back, a byte at a time.
    while (file && std::fputc('x', file) != EOF && std::fflush(file) == 0) {
    }
    if (file)
        std::fclose(file);
}

/// Closes each message that shows, and whatever asks to go on, and tells them.
void readMessages(lane::Lane& lane)
{
    for (int shown = 0; shown < 20 && lane.cashier.message(); ++shown)
        say(u"TOLD "_s + lane.cashier.expectMessage({}));
}

void press(lane::Lane& lane, Qt::Key key)
{
    say(u"KEY "_s + QKeySequence(key).toString());
    lane.cashier.press(key);
    readMessages(lane);
    if (dynamic_cast<sale::Tfrm_FormaPagamento*>(lane.cashier.front())) {
        lane.cashier.expectWindow<sale::Tfrm_FormaPagamento>();
        lane.cashier.type(u"100"_s);
        lane.cashier.press(Qt::Key_F12);
        readMessages(lane);
        // Back to the sale.
        if (dynamic_cast<sale::Tfrm_FormaPagamento*>(lane.cashier.front())) {
            lane.cashier.press(Qt::Key_F3);
            readMessages(lane);
        }
    }
    // A lookup, closed as it came.
    if (!dynamic_cast<sale::Tfrm_Venda*>(lane.cashier.front())) {
        const QString title = lane.cashier.front()->windowTitle();
        say(u"WINDOW "_s + title);
        lane.cashier.expectWindow(title);
        lane.cashier.press(Qt::Key_Escape);
        readMessages(lane);
    }
}

void sayTheSale(lane::Lane& lane)
{
    say(u"SELLING %1"_s.arg(lane.isSelling() ? 1 : 0));
    say(u"LISTED %1"_s.arg(lane.listed().size()));
}

void startAnother()
{
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedChannels);
    start.start(QCoreApplication::applicationFilePath(), {u"start"_s});
    if (!start.waitForFinished(120'000))
        return say(u"START hangs"_s);
    say(start.exitStatus() == QProcess::CrashExit ? u"START died"_s : u"START ended %1"_s.arg(start.exitCode()));
}

void sell()
{
    lane::Lane lane;
    sayWhereTheLockIs();
    lane.authority.stop();
    lane.startSale();
    lane.scan(demo::produto::arroz);
    const QString filler = QDir::tempPath() + u"/filler"_s;
    fill(filler);
    for (const demo::Product& product : {demo::produto::feijao, demo::produto::cafe}) {
        lane.scan(product);
        readMessages(lane);
    }
    sayTheSale(lane);
    press(lane, Qt::Key_F12);
    sayTheSale(lane);
    press(lane, Qt::Key_F2);
    sayTheSale(lane);
    startAnother();

    QFile::remove(filler);
    lane.crashAndReopen();
    lane.startSale();
    readMessages(lane);
    sayTheSale(lane);
    press(lane, Qt::Key_F12);
    sayTheSale(lane);
    // An off-line copy names the first attempt that it replaced, which is no sale of its own.
    const auto kept = lane.g.DM.read().select(VEN_VENDA_ENCERRADA == u"S"_s && VEN_NR_CCF == QString());
    say(u"NOTES %1"_s.arg(kept.size()));
    for (const data::Venda& note : kept)
        say(u"ITEMS %1"_s.arg(
            lane.g.DM.read().select(ITV_NUMERO_CUPOM == note[VEN_NUMERO] && ITV_CANCELADO != u"S"_s).size()));
}

int start()
{
    shop::ScriptedPrompts prompts;
    prompts.allowMessage({});
    station::TG g(prompts, platform::systemClock(), platform::systemRandom());
    issuing::installFiscalModes(g);
    const bool started = station::IniciaEstacao(g) && station::RecuperaVenda(g);
    sayWhereTheLockIs();
    for (const QString& message : prompts.messages)
        say(u"START "_s + message);
    return started ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const widgets::Application application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        if (arguments == QStringList{u"sell"_s}) {
            sell();
            platform::firebird::removeMemoryLockFolder();
            std::_Exit(EXIT_SUCCESS);
        }
        if (arguments == QStringList{u"start"_s})
            std::_Exit(start());
    } catch (const std::exception& error) {
        say(u"FAILED "_s + QString::fromUtf8(error.what()));
        std::_Exit(EXIT_FAILURE);
    }
    std::cerr << "usage: full_disk_station sell | full_disk_station start\n";
    return 2;
}
