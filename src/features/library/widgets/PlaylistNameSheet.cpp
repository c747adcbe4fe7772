/*
 * Asks for a playlist name in a bottom sheet and hands the answer back through a coroutine. The
 * form builder creates the heading, field and Save button, and both the button and the Return key
 * end in the same submit step. That step closes the sheet with a QVariant, which the waiting
 * coroutine turns into an optional string. An invalid QVariant is the one sign for "no name"
 * between the two halves.
 */
#include "PlaylistNameSheet.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/controls/GlassTextField.h"

#include <QVBoxLayout>

namespace zel {
namespace {

using Tokens = PlaylistNameSheetTokens;

// Returns the form without a parent, for the sheet that calls the builder to take in. The closures
// capture only child widgets, which live as long as the form.
QWidget *buildNameForm(const QString &title, const QString &initialName)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *heading = new GlassLabel(title, Tokens::titleSize, QFont::Normal);
    heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    column->addWidget(heading);
    column->addSpacing(Tokens::titleGap);

    auto *field = new GlassTextField(l10n.libraryPlaylistNamePlaceholder);
    field->setObjectName(QLatin1String(PlaylistNameSheet::fieldName));
    field->setText(initialName);
    column->addWidget(field);
    column->addSpacing(Tokens::saveGap);

    auto *save = new AppButton(l10n.libraryPlaylistNameSave);
    save->setObjectName(QLatin1String(PlaylistNameSheet::saveName));
    save->setStyle(AppButtonStyle::primary);
    save->setSize(AppButtonSize::regular);
    save->setFixedWidth(Tokens::saveWidth);
    column->addWidget(save, 0, Qt::AlignLeading);

    // An empty answer is no answer: the sheet closes with nothing.
    auto submit = [field] {
        const QString name = field->text().trimmed();
        // Submit checks for emptiness itself because Return reaches it even while Save is
        // disabled. "  Mix " closes with "Mix"; "   " closes with an invalid QVariant.
        GlassOverlayEntry::closeEnclosing(field, name.isEmpty() ? QVariant() : QVariant(name));
    };
    const auto followText = [save](const QString &text) { save->setEnabled(!text.trimmed().isEmpty()); };
    // Runs once by hand: the initial text was set before the signal was connected, so Save would
    // otherwise start enabled for an empty name.
    followText(initialName);
    QObject::connect(field, &QLineEdit::textChanged, save, followText);
    QObject::connect(field, &QLineEdit::returnPressed, field, submit);
    QObject::connect(save, &QAbstractButton::clicked, field, submit);
    return form;
}

}

QCoro::Task<std::optional<QString>> PlaylistNameSheet::show(QWidget *context, QString title, QString initialName)
{
    // The builder captures copies of both strings, so it does not depend on the caller's strings.
    auto sheet = AppBottomSheet::show(context, [title, initialName] { return buildNameForm(title, initialName); });
    const QVariant name = co_await std::move(sheet);
    if (!name.isValid())
        co_return std::nullopt;
    co_return name.toString();
}

}
