/*
 * Runs Port against a simulated device at the far end of a pseudo-terminal and of a TCP link, then
 * against targets that cannot be opened, a plain file and a print queue. In the Wire cases the
 * device names its own port and the test opens that name, so one body serves both links. The
 * closing case parses serial settings without opening anything.
 */
#include "platform/files.h"
#include "platform/port.h"
#include "servers/devices.h"
#include "support/operator.h"
#include "support/support.h"

#include <QAbstractEventDispatcher>

using namespace platform;
using namespace std::chrono_literals;
using servers::Device;

namespace {

// An upper limit for steps that should finish; the cases that expect a timeout pass 50ms or 100ms
// instead.
constexpr auto patient = 20s;

struct Wire : testing::TestWithParam<Device::Link> {};

TEST_P(Wire, EveryByteCrossesBothWays)
{
    // All 256 values, because a terminal left in text mode would translate or swallow carriage
    // returns and flow-control bytes.
    QByteArray bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    Device echo(GetParam(), [](const QByteArray& piece) { return piece; });
    const auto port = Port::open(echo.portName(), patient);

    port->write(bytes + "peso\r\nresto", patient);
    EXPECT_EQ(port->read(256, patient), bytes);
    EXPECT_EQ(port->read(6, patient), "peso\r\n"_ba);
    // Of the 267 echoed bytes, 256 + 6 are read, so only five remain. The failed read must leave
    // them for the next one.
    EXPECT_THROW(port->read(6, 50ms), PortTimeout);
    EXPECT_EQ(port->read(5, patient), "resto"_ba);
    EXPECT_EQ(port->readAvailable(10ms), QByteArray());
}

TEST_P(Wire, InputIsAnnouncedThroughTheEventLoop)
{
    Device reader(GetParam());
    const auto port = Port::open(reader.portName(), patient);
    QByteArray code;
    // Input may arrive in several pieces, so each call appends whatever is there without waiting.
    port->onInput([&] { code += port->readAvailable(0ms); });
    reader.send("789\r");
    support::Operator().waitUntil([&] { return code == "789\r"; });
}

TEST_P(Wire, AnUnpluggedDeviceIsAnErrorAndLeavesTheEventLoopAtRest)
{
    std::optional<Device> reader(GetParam());
    const auto port = Port::open(reader->portName(), patient);
    reader.reset();
    // processEvents returns false once nothing was pending; a notifier that kept firing on the
    // dead link would never let that happen.
    support::Operator().waitUntil([] { return !QAbstractEventDispatcher::instance()->processEvents({}); }, patient);
    EXPECT_THAT(support::thrownMessage([&] { port->read(1, patient); }), Has(u"desconectado"_s));
    EXPECT_THROW(port->write("x", patient), PortError);
}

TEST_P(Wire, AStalledDeviceTimesOut)
{
    Device printer(GetParam());
    printer.setStalled(true);
    EXPECT_THROW(Port::open(printer.portName(), patient)->write(QByteArray(64 << 20, 'x'), 100ms), PortTimeout);
}

INSTANTIATE_TEST_SUITE_P(Port, Wire, testing::Values(Device::Link::PseudoTerminal, Device::Link::Tcp));

TEST(Port, WhatCannotBeOpenedSaysWhy)
{
    const servers::HeldPort refusing;
    const std::pair<QString, QString> cases[] = {
        {u" "_s, u"Porta não definida"_s},      {u"COM250"_s, u"COM250: a porta não existe"_s},
        {refusing.portName(), u"não atende"_s}, {u"TCP:127.0.0.1:x"_s, u"TCP:endereço:porta"_s},
        {u"USB:99"_s, u"não encontrado"_s},     {u"DLL:MARCA"_s, u"não são suportadas"_s},
    };
    for (const auto& c : cases)
        EXPECT_THAT(support::thrownMessage<PortError>([&] { Port::open(c.first, patient); }), Has(c.second));
}

TEST(Port, AFileIsAppendedToAndAQueueGetsARawJob)
{
    const support::TemporaryRoot root;
    // Each pass opens the file anew, so "umdois" shows that opening does not truncate.
    for (const char* bytes : {"um", "dois"})
        Port::open(uR"(C:\Saida\cupom.txt)"_s, patient)->write(bytes, patient);
    EXPECT_EQ(readFile(root.path(u"Saida/cupom.txt"_s)), "umdois"_ba);

    // A fake lp that records its arguments on the first line and its input after them.
    writeFile(root.path(u"lp"_s), "#!/bin/sh\n{ echo \"$*\"; cat; } > \"$ZOZ_ROOT/job\"\n");
    QFile::setPermissions(root.path(u"lp"_s), QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", root.path().toUtf8() + ':' + path);
    Port::open(u"RAW:Caixa 1"_s, patient)->write("\x1b@", patient);
    qputenv("PATH", path);
    EXPECT_EQ(readFile(root.path(u"job"_s)), "-s -o raw -d Caixa 1\n\x1b@"_ba);
}

TEST(Port, SerialSettingsKeepTheirDefaultsForWhatIsNotUnderstood)
{
    using S = SerialSettings;
    // The unknown word and data=99 are passed over, so the data bits stay at 8.
    const auto settings = S::parse(u"stop=2  baud=115200 parity=e HARDFLOW data=99 x"_s);
    EXPECT_EQ(settings, (S{115200, 8, S::Parity::Even, S::StopBits::Two, S::Handshake::RtsCts}));
    EXPECT_EQ(S::parse(settings.toText()), settings);
}

} // namespace
