// What every stop of the tour works with: a keyboard, a camera, and for ZOZ a running station.
#pragma once

#include "demo/stand_ins.h"
#include "driver/driver.h"
#include "shell/program.h"

namespace tour {

class Album;

void say(const QString& text);
/// Fails the step unless `holds`.
void require(bool holds, const QString& expectation);

/// A driver that takes pictures, and a last one of the window at which a step has failed.
class Guide : public driver::Driver {
public:
    explicit Guide(Album&);
    ~Guide();

    void look(const QString& name);
    /// The front window's control of that object name must show `part`.
    void requireText(const QString& name, const QString& part) const;

private:
    Album& album_;
};

/// ZOZ, started in the shop of the current root, with that shop's stand-ins around it.
class Visit {
public:
    explicit Visit(Album&);

    /// Tears off what was printed since the last call, which must show every one of `parts`, and keeps it.
    QString takeReceipt(const QString& name, const QStringList& parts);
    /// Tells where the program has stored the XML of the document with that access key.
    void requireXml(const QString& key) const;
    /// Tells where the program has stored a file whose name matches one of `patterns`.
    void requireFile(const QStringList& patterns) const;
    /// From the main menu to the program's end, which must be a clean one.
    void leave();

    demo::StandIns world;
    shell::Program program;

private:
    Album& album_;
    int status_ = EXIT_FAILURE;

public:
    Guide keys;
};

} // namespace tour
