// Runs a program in the demo shop: makes the shop once, keeps its stand-ins going and shows what its printer prints.
#include "demo/shop.h"
#include "demo/stand_ins.h"
#include "paper/paper.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "station/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <iostream>

namespace {

// `std::endl` flushes, which keeps this text in order with what the child program writes straight
// to the same output.
void say(const QString& text)
{
    std::cout << text.toStdString() << std::endl;
}

// Reads the station's root and settings, so ZOZ_ROOT must be set and the shop made before this is
// called.
void introduce(const demo::StandIns& standIns)
{
    using namespace demo;
    say(u"Loja de demonstração em %1\n"_s.arg(platform::stationRoot()));
    say(u"Empresa %1, estabelecimento %2, operador %3"_s.arg(QString::number(empresa), estabelecimento,
                                                             funcionario::operador.code));
    for (const User& user : {usuario::gerente, usuario::caixa})
        say(u"  usuário %1, senha %2"_s.arg(user.code, user.password));
    say(u"\nProdutos:"_s);
    for (const Product& product : {produto::arroz, produto::cafe, produto::refrigerante, produto::sabonete})
        say(u"  %1  %2  R$ %3"_s.arg(product.barcode, product.description, platform::formatDecimal(product.price)));
    say(u"  %1  %2, etiqueta de 1,5 kg\n"_s.arg(produto::etiquetaQueijo, produto::queijo.description));
    say(u"F6 na venda traz as pré-vendas 123 e 124 e o DAV 200, do dia em que a loja foi criada."_s);
    if (station::loadSettings().settings.TefDLL)
        say(u"F1 no pagamento abre a tela do cartão TEF; nela, F6 cobra o cartão pela rede de cartões simulada."_s);
    say({});
    if (standIns.authority.options().schemaFolder == authority::reducedSchemas().folder)
        say(u"Sem os schemas oficiais (ZOZ_FISCAL_DATA), as notas são validadas por schemas reduzidos.\n"_s);
    say(u"Os cupons impressos aparecem aqui.\n"_s);
}

// `command` must not be empty: its first entry is the program and the rest are its arguments.
// Returns only when the program has ended, polling the printer meanwhile.
int run(const QStringList& command, servers::Device& printer)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(command.front(), command.mid(1));
    if (!program.waitForStarted())
        throw platform::Error(u"Não foi possível iniciar %1: %2"_s.arg(command.front(), program.errorString()));

    // A receipt is shown once the printer has gone quiet, so that no command of it is cut in two.
    QByteArray receipt;
    for (bool isRunning = true; isRunning;) {
        // `waitForFinished` returns false on a timeout and also when the program has already
        // ended, so the state tells the two apart. The rest of the body still runs after the end,
        // which picks up what was printed last.
        isRunning = !program.waitForFinished(200) && program.state() != QProcess::NotRunning;
        const QByteArray more = printer.take();
        receipt += more;
        // Bytes are gathered until a turn brings none. If turns bring 300, 120 and 0 bytes, the
        // third shows all 420 as one receipt, and `std::exchange` leaves the buffer empty for the
        // next.
        if (!receipt.isEmpty() && (more.isEmpty() || !isRunning))
            say(paper::toText(std::exchange(receipt, {}), station::ConfiguracaoPDV().PosPrinterColunas));
    }
    // After a crash the exit code means nothing, so failure is returned instead.
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : EXIT_FAILURE;
}

int runDemo(const QCoreApplication& application)
{
    const QCommandLineOption sat(u"sat"_s, u"Uma loja nova emite CF-e pelo SAT."_s);
    const QCommandLineOption large(u"large"_s, u"Uma loja nova tem 200.000 produtos e 50.000 clientes."_s);
    const QCommandLineOption makeTemplate(u"template"_s, u"Só cria o modelo de que as lojas são copiadas."_s);
    const QCommandLineOption example(u"example-settings"_s, u"Só mostra um ZOZ.INI comentado."_s);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({sat, large, makeTemplate, example});
    parser.addPositionalArgument(u"raiz"_s, u"Pasta da loja, criada na primeira vez."_s);
    // Without the `--`, options meant for the command would be read as options of this program,
    // and an unknown one ends it.
    parser.addPositionalArgument(u"comando"_s, u"Programa a executar nela."_s, u"[-- comando…]"_s);
    parser.process(application);

    // Comes before the check of the arguments because it needs no folder.
    if (parser.isSet(example)) {
        std::cout << station::exampleSettings().toStdString();
        return EXIT_SUCCESS;
    }
    QStringList arguments = parser.positionalArguments();
    // `showHelp` ends the process, so `takeFirst` below always has an entry to take.
    if (arguments.isEmpty())
        parser.showHelp(EXIT_FAILURE);
    // Set before any call that creates or opens the shop, and inherited by the program started
    // later. The path is made absolute so that it holds in any working directory. What is left in
    // `arguments` is the command.
    qputenv("ZOZ_ROOT", QFile::encodeName(QFileInfo(arguments.takeFirst()).absoluteFilePath()));
    if (parser.isSet(makeTemplate)) {
        demo::createTemplate();
        return EXIT_SUCCESS;
    }
    // The options shape only a new shop. With a folder that already holds one, `--sat` and
    // `--large` change nothing.
    if (!demo::isDemoRoot()) {
        demo::ShopOptions options = parser.isSet(large) ? demo::largeShop : demo::ShopOptions();
        options.sat = parser.isSet(sat);
        options.cardLibrary = true;
        demo::createShop(options);
    }
    if (arguments.isEmpty())
        return EXIT_SUCCESS;
    // Must outlive the program, which it does: `run` returns before this object is destroyed.
    demo::StandIns standIns;
    // The network asks for the kind of card and its digits, as a real one would.
    standIns.network.set({.payments = {card_library::dialogue()}});
    introduce(standIns);
    return run(arguments, standIns.printer);
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    try {
        return runDemo(application);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
