#pragma once

#include "platform/glass/painting/GlassGlyph.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QMetaType>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace zel {

struct OptionSheetTokens {
    static constexpr int headerGap = 8;
    static constexpr int rememberPaddingHorizontal = 16;
    static constexpr int rememberPaddingVertical = 12;
    static constexpr qreal rememberLabelSize = 15;
    static constexpr int sectionGap = 12;
};

// A titled list of options, the current one checked; choosing one closes the sheet.
struct SettingsOptionPickerSheet {
    // Completes with the chosen option's index, or none when dismissed.
    static QCoro::Task<std::optional<int>> showIndex(QWidget *context, const QString &title, const QStringList &labels,
                                                     int currentIndex);

    template<typename T>
    static QCoro::Task<std::optional<T>> show(QWidget *context, QString title, QList<T> options, T current,
                                              std::function<QString(const T &)> label,
                                              std::function<void(const T &)> onSelected = nullptr)
    {
        QStringList labels;
        for (const T &option : options)
            labels << label(option);
        const auto index = co_await showIndex(context, title, labels, int(options.indexOf(current)));
        if (!index)
            co_return std::nullopt;
        const T chosen = options.at(*index);
        if (onSelected)
            onSelected(chosen);
        co_return chosen;
    }
};

// A titled grouped list of plain rows, each a title over an optional second line;
// choosing a row closes the sheet. Rows are named "<namePrefix><index>".
struct ListChoiceSheet {
    struct Row {
        QString title;
        QString subtitle;
    };
    // The chosen row's index, or none when dismissed.
    static QCoro::Task<std::optional<int>> show(QWidget *context, QString title, QList<Row> rows,
                                                QString namePrefix = QStringLiteral("choice-"));
};

template<typename T>
struct MethodChoiceOption {
    T value;
    QString label;
    GlassGlyph glyph = GlassGlyph::none;
};

template<typename T>
struct MethodChoiceResult {
    T value;
    bool remember = false;
};

// Asks how to do something (play with, download with) and whether to remember it.
struct MethodChoiceSheet {
    struct Choice {
        int index = 0;
        bool remember = false;
    };
    static QCoro::Task<std::optional<Choice>> showIndex(QWidget *context, const QString &title,
                                                        const QList<QPair<QString, GlassGlyph>> &options,
                                                        const QString &rememberLabel);

    template<typename T>
    static QCoro::Task<std::optional<MethodChoiceResult<T>>> show(QWidget *context, QString title,
                                                                 QList<MethodChoiceOption<T>> options,
                                                                 QString rememberLabel)
    {
        QList<QPair<QString, GlassGlyph>> rows;
        for (const auto &option : options)
            rows.append({option.label, option.glyph});
        const auto choice = co_await showIndex(context, title, rows, rememberLabel);
        if (!choice)
            co_return std::nullopt;
        co_return MethodChoiceResult<T>{options.at(choice->index).value, choice->remember};
    }
};

}

Q_DECLARE_METATYPE(zel::MethodChoiceSheet::Choice)
