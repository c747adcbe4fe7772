/*
 * Builds three modal sheets and turns whatever closed each one into an optional result. Each
 * function is a coroutine that starts a bottom sheet with a builder for its content, then suspends
 * until the sheet closes. A clicked row closes the sheet that encloses it and passes its answer
 * along as a QVariant, which the awaiting function unpacks. An invalid QVariant means that no row
 * answered, and becomes nullopt.
 */
#include "OptionSheets.h"

#include "AppBottomSheet.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "PickerCheckTile.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/controls/GlassSwitch.h"
#include "platform/glass/surfaces/ModalFocus.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zel {

using Tokens = OptionSheetTokens;

// The title and labels are references read by the builder, so a caller must keep them alive until
// it has run; the show template does so by awaiting this call with its own locals.
QCoro::Task<std::optional<int>> SettingsOptionPickerSheet::showIndex(QWidget *context, const QString &title,
                                                                     const QStringList &labels, int currentIndex)
{
    // Started in its own statement: GCC 12 destroys a lambda converted to std::function
    // twice when the conversion happens inside a co_await expression.
    auto sheet = AppBottomSheet::show(context, [&] {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(Tokens::headerGap);
        column->addWidget(new GlassSectionHeader(title));
        auto *section = new GlassGroupedSection;
        // A currentIndex of -1, which indexOf gives in the show template when the current value is
        // not among the options, matches no row: nothing is checked and no tile asks for first
        // focus.
        for (int i = 0; i < labels.size(); ++i) {
            auto *tile = new PickerCheckTile(labels.at(i), i == currentIndex);
            // The choices open on the one in use, as a remote user expects.
            if (i == currentIndex)
                ModalFocus::takeFirstFocus(tile);
            // The index is captured by value because the loop variable is gone by the time of a
            // click.
            QObject::connect(tile, &QAbstractButton::clicked, tile, [tile, i] { GlassOverlayEntry::closeEnclosing(tile, i); });
            section->addRow(tile);
        }
        column->addWidget(section);
        return content;
    });
    const QVariant chosen = co_await sheet;
    // Validity is tested rather than the number, since the first option answers with a valid 0.
    if (!chosen.isValid())
        co_return std::nullopt;
    co_return chosen.toInt();
}

QCoro::Task<std::optional<int>> ListChoiceSheet::show(QWidget *context, QString title, QList<Row> rows,
                                                      QString namePrefix)
{
    auto sheet = AppBottomSheet::show(
        context,
        [&] {
            auto *section = new GlassGroupedSection;
            for (int i = 0; i < rows.size(); ++i) {
                auto *tile = new AppListTile(rows.at(i).title);
                // With the prefix "quality-", the first row is named "quality-0".
                tile->setObjectName(namePrefix + QString::number(i));
                tile->setSubtitle(rows.at(i).subtitle);
                QObject::connect(tile, &QAbstractButton::clicked, tile, [tile, i] { GlassOverlayEntry::closeEnclosing(tile, i); });
                section->addRow(tile);
            }
            return section;
        },
        title);
    const QVariant chosen = co_await sheet;
    if (!chosen.isValid())
        co_return std::nullopt;
    co_return chosen.toInt();
}

QCoro::Task<std::optional<MethodChoiceSheet::Choice>> MethodChoiceSheet::showIndex(
    QWidget *context, const QString &title, const QList<QPair<QString, GlassGlyph>> &options, const QString &rememberLabel)
{
    auto sheet = AppBottomSheet::show(
        context,
        [&] {
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(Tokens::sectionGap);
            // Created before the rows because each row's click handler captures it, though it is
            // laid out below them.
            auto *remember = new GlassSwitch;
            remember->setObjectName(QStringLiteral("method-choice-remember"));
            auto *section = new GlassGroupedSection;
            for (int i = 0; i < options.size(); ++i) {
                auto *tile = new AppListTile(options.at(i).first);
                tile->setLeadingGlyph(options.at(i).second);
                QObject::connect(tile, &QAbstractButton::clicked, tile, [tile, remember, i] {
                    // The switch is read at the click, so its latest position counts: the second
                    // row with the switch on answers Choice{1, true}.
                    GlassOverlayEntry::closeEnclosing(tile, QVariant::fromValue(Choice{i, remember->isChecked()}));
                });
                section->addRow(tile);
            }
            column->addWidget(section);
            auto *row = new QWidget;
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(Tokens::rememberPaddingHorizontal, Tokens::rememberPaddingVertical,
                                          Tokens::rememberPaddingHorizontal, Tokens::rememberPaddingVertical);
            auto *label = new GlassLabel(rememberLabel, Tokens::rememberLabelSize);
            label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
            // The stretch gives the label all the spare width and keeps the switch at the trailing
            // edge.
            rowLayout->addWidget(label, 1);
            rowLayout->addWidget(remember);
            column->addWidget(row);
            return content;
        },
        title);
    const QVariant chosen = co_await sheet;
    if (!chosen.isValid())
        co_return std::nullopt;
    // The type must match the one the row wrapped; value() on another type would give a default
    // Choice, which looks like the first option.
    co_return chosen.value<Choice>();
}

}
