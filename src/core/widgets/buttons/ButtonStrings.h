#pragma once

#include <QString>

class QWidget;

namespace zel {

struct AppLocalizations;

// The labels the kit's buttons use, in the active language.
struct ButtonStrings {
    QString loading;
    QString delete_;
    QString close;
    QString retry;
    QString back;
    // "1 item", "3 items"; Persian "3 مورد".
    QString badgeCount(qint64 count) const;

    static ButtonStrings of(const QWidget *context);
    static ButtonStrings from(const AppLocalizations &l10n);

private:
    const AppLocalizations *m_l10n = nullptr;
};

}
