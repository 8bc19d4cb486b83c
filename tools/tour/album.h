// The tour's folder: its stations, and the screenshots and receipts that it brings back.
#pragma once

#include <QDir>

class QWidget;

namespace tour {

class Album {
public:
    /// Clears what an earlier tour left there. A folder that holds anything else is refused.
    explicit Album(const QString& folder);

    /// Makes "stations/<name>" the root that the programs use from now on.
    void enterStation(const QString& name) const;

    /// Saves "screens/<number>-<name>.png": the window over those that it was opened from, as the cashier sees it.
    void addScreen(const QString& name, QWidget& window);
    /// Saves "receipts/<number>-<name>.txt".
    void addReceipt(const QString& name, const QString& text);

    QString path() const { return folder_.path(); }

private:
    QDir folder_;
    int screens_ = 0;
    int receipts_ = 0;
};

} // namespace tour
