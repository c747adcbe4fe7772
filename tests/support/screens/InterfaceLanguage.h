#pragma once

#include "core/data/DemoCatalog.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <algorithm>

namespace zel::test {

// Whether the text holds Arabic script: Persian letters, digits or punctuation (the
// Persian comma counts, though Unicode gives it to no script of its own).
inline bool hasArabicScript(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0xFB50 && u <= 0xFDFF)
            || (u >= 0xFE70 && u <= 0xFEFF);
    });
}

// The names the built-in catalogue gives (titles, artists, albums): the same in both
// languages.
inline const QSet<QString> &catalogueNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> out;
        for (const MediaItem &item : allCatalogItems()) {
            out << item.title() << item.subtitle();
            for (const std::optional<QString> &name : {item.artistName(), item.albumName()})
                if (name)
                    out << *name;
        }
        return out;
    }();
    return names;
}

// Whether a name read to the user is in the interface's language ("en" or "fa"): an
// English name holds no Arabic script; a Persian one holds no English word unless it
// also holds Persian (a catalogue title inside a Persian phrase) or is a name of the
// catalogue standing alone. Technical labels such as "SD - 480p" hold no word.
inline bool readsInLanguage(const QString &name, const QString &languageCode)
{
    if (languageCode != QLatin1String("fa"))
        return !hasArabicScript(name);
    static const QRegularExpression englishWord(QStringLiteral("[A-Za-z][a-z]{2,}"));
    return hasArabicScript(name) || !name.contains(englishWord) || catalogueNames().contains(name);
}

}
