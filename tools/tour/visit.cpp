/*
 * Starts the program inside a Guide, which types, takes pictures and checks texts, and lets a
 * Visit compare what the program printed and stored. Every check goes through require, whose
 * exception ends the tour; on its way out the Guide pictures the window at which it happened.
 */
#include "tour/visit.h"

#include "cashier/cashier.h"
#include "paper/paper.h"
#include "platform/paths.h"
#include "tour/album.h"
#include "widgets/application.h"

#include <QDirIterator>

#include <iostream>

namespace tour {

// Flushed with each line, so the last step shown is the one that was running.
void say(const QString& text)
{
    std::cout << text.toStdString() << std::endl;
}

void require(bool holds, const QString& expectation)
{
    if (!holds)
        throw platform::Error(u"expected "_s + expectation);
}

// Each visit ends by waiting for its program to finish, which a dialog left open would not let it.
Guide::Guide(Album& album) : Driver(say), album_(album) {}

Guide::~Guide()
{
    // Only a failure leaves a picture, and only if a window is still open.
    if (!std::uncaught_exceptions() || !front())
        return;
    // An exception that left this destructor during unwinding would end the process and hide the
    // first error.
    try {
        album_.addScreen(u"failure"_s, *front());
    } catch (const platform::Error& error) {
        say(error.message());
    }
}

void Guide::look(const QString& name)
{
    require(front(), u"a window"_s);
    // Nothing else gives the focus back to a window whose dialog has closed.
    start([this] { QApplication::setActiveWindow(front()); });
    album_.addScreen(name, *front());
}

void Guide::requireText(const QString& name, const QString& part) const
{
    require(text(name).contains(part), u"\"%1\" in %2, which shows \"%3\""_s.arg(part, name, text(name)));
}

Visit::Visit(Album& album) : album_(album), keys(album)
{
    keys.start([this] { status_ = program.run(); });
}

QString Visit::takeReceipt(const QString& name, const QStringList& parts)
{
    const QString text = paper::toText(world.printer.take(), program.g.config.PosPrinterColunas);
    // Stored before the parts are checked, so a receipt that fails is kept too. The check runs on
    // simplified text, where line breaks and padding shrink to single spaces.
    album_.addReceipt(name, text);
    for (const QString& part : parts)
        require(text.simplified().contains(part), u"\"%1\" on the receipt:\n%2"_s.arg(part, text));
    return text;
}

void Visit::requireXml(const QString& key) const
{
    // A note's file and a SAT coupon's are named differently; either will do.
    requireFile({u"*"_s + key + u"-nfe.xml"_s, u"AD"_s + key + u".xml"_s});
}

void Visit::requireFile(const QStringList& patterns) const
{
    QDirIterator files(platform::besideProgram(), patterns, QDir::Files, QDirIterator::Subdirectories);
    require(files.hasNext(), u"a file named "_s + patterns.join(u" or "_s));
    say(u"   "_s + QDir(album_.path()).relativeFilePath(files.next()));
}

void Visit::leave()
{
    cashier::leaveProgram(keys);
    require(status_ == EXIT_SUCCESS, u"a clean exit"_s);
}

} // namespace tour
