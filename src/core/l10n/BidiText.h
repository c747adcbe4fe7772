#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <Qt>

namespace zel {

struct AppLocalizations;

// A piece of one direction inside a line of the other (a Latin title, an e-mail, a
// version in a Persian line), set apart as a first-strong isolate: it keeps its own
// order, and neither pulls the digits and marks beside it into its run nor lets them in.
QString isolateDirection(const QString &piece);

// What stands between the facts of a line ("2022 · Drama"): a middle dot in English; in
// Persian a comma, as a middle dot beside Persian digits reads as the Persian zero.
QString factSeparator(const AppLocalizations &l10n);

// The non-empty pieces, each isolated, joined by the separator (factSeparator).
QString joinIsolated(const QStringList &pieces, QStringView separator);

// The direction of a text's first letter: left to right for a Latin one, right to left
// for a Persian one; the fallback for a text without letters. Text from the service (a
// title, a synopsis) is laid out in it, whatever the app's language.
Qt::LayoutDirection directionOfText(const QString &text, Qt::LayoutDirection fallback);

}
