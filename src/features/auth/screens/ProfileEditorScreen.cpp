/*
 * Creates a profile, or edits and deletes an existing one, depending on whether m_id is set. What
 * the user enters lives in members, not in the widgets: rebuild() discards the whole content and
 * draws it again from those members, so anything that must survive a redraw has to be stored there
 * first. bootstrap() fills them, and the save, delete and PIN coroutines change them and redraw.
 * Saving and deleting pass the profile switch gate before the repository is asked to change
 * anything. The coroutines hold a guarded pointer to the page, since it can be closed while they
 * wait.
 */
#include "ProfileEditorScreen.h"

#include "core/account/ProfilePinRepository.h"
#include "core/data/ActiveProfile.h"
#include "core/focus/FocusHandover.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/network/ApiException.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/pin/ProfilePinSheet.h"
#include "core/widgets/sheets/AppDialog.h"
#include "features/auth/controllers/ProfileSwitchGate.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/ProfileLevels.h"
#include "features/auth/data/ProfileRepository.h"
#include "features/auth/widgets/AuthFields.h"
#include "features/auth/widgets/ExitPinSection.h"
#include "features/auth/widgets/ProfileFormWidgets.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/surfaces/GlassDialog.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassTextField.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/glass/ThemeColour.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>

namespace zel {
namespace {

using EditorTokens = ProfileEditorTokens;

// Returns a copy of the first match, so the result stays valid after the list is gone.
std::optional<Profile> profileWithId(const QList<Profile> &profiles, const QString &id)
{
    for (const Profile &profile : profiles) {
        if (profile.id == id)
            return profile;
    }
    return std::nullopt;
}

QString editorTitle(bool editing)
{
    const AppLocalizations &l10n = appLocalizations();
    return editing ? l10n.profileEditorEditTitle : l10n.profileEditorNewTitle;
}

}

ProfileEditorScreen::ProfileEditorScreen(std::optional<QString> id, QWidget *parent)
    : QWidget(parent), m_id(std::move(id))
{
    new PageTitle(this, editorTitle(m_id.has_value()));
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CappedPageScaffold(editorTitle(m_id.has_value()), body,
                                             [] { leaveForm(QStringLiteral("/profiles")); }));
    // Draws once before bootstrap() starts, so that the body has content while the profile list is
    // being fetched.
    rebuild();
    startReportingFailure(bootstrap(), QStringLiteral("profile editor"));
}

// Loads the whole list and picks the profile out of it by id. A new profile needs no request: that
// path reaches ready without waiting, and the form opens on the members' initial values.
QCoro::Task<void> ProfileEditorScreen::bootstrap()
{
    QPointer<ProfileEditorScreen> self(this);
    m_hasPin = hasProfileSwitchPin();
    if (!m_id) {
        m_status = Status::ready;
        rebuild();
        co_return;
    }
    std::optional<QList<Profile>> profiles;
    try {
        auto listing = appProfileRepository().list();
        profiles = co_await std::move(listing);
    } catch (const AppException &) {
    }
    if (!self)
        co_return;
    const std::optional<Profile> found = profiles ? profileWithId(*profiles, *m_id) : std::nullopt;
    // An empty optional means the listing threw, which is an error; a list without the id means
    // notFound. Only a match fills the form members.
    if (!profiles) {
        m_status = Status::error;
    } else if (!found) {
        m_status = Status::notFound;
    } else {
        // Kept beside the editable copies: remove() hands this loaded profile to the gate as the
        // one being left, untouched by edits not yet saved.
        m_loaded = found;
        m_name = found->name;
        m_avatarIndex = found->avatarIndex;
        m_level = knownProfileLevel(found->maturityLevel);
        m_status = Status::ready;
    }
    rebuild();
}

// Replaces the content with what m_status calls for. The focus object is a scope guard: it is
// created before the old widgets go and destroyed after the new ones are in the layout, so it has
// to stay the first statement.
void ProfileEditorScreen::rebuild()
{
    // A toggle or a PIN set redraws the form: the user stays on the control they were on.
    const FocusHandover keepFocus(this);
    const AppLocalizations &l10n = appLocalizations();
    // Often runs inside a handler of the very content being replaced, for instance a level chip's
    // press. Deleting it here would destroy the chip during its own callback, so it is hidden now
    // and deleted from the event loop.
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    switch (m_status) {
    case Status::loading: {
        m_content = new QWidget;
        auto *centre = new QVBoxLayout(m_content);
        centre->addWidget(new GlassActivityIndicator, 0, Qt::AlignCenter);
        break;
    }
    case Status::notFound:
    case Status::error:
        m_content = new ProfileMessageState(
            GlassGlyph::person, m_status == Status::notFound ? QString(l10n.profileUnknown) : QString(l10n.profilesLoadFailed),
            m_status == Status::notFound ? QString(l10n.profileDoesNotExist) : QString(), l10n.profileEditorManage,
            [] { leaveForm(QStringLiteral("/profiles")); });
        break;
    case Status::ready:
        m_content = form();
        break;
    }
    m_body->addWidget(m_content);
}

// Builds a fresh widget tree from the members on each call and returns it without placing it;
// rebuild() adds it to the body.
QWidget *ProfileEditorScreen::form()
{
    const AppLocalizations &l10n = appLocalizations();
    auto *scroll = pageScrollArea(QStringLiteral("profile-editor-scroll"));
    auto *sheet = new QWidget;
    auto *centre = new QHBoxLayout(sheet);
    centre->setContentsMargins(EditorTokens::paddingHorizontal, EditorTokens::paddingTop, EditorTokens::paddingHorizontal,
                               EditorTokens::paddingBottom);
    auto *columnWidget = new QWidget;
    columnWidget->setMaximumWidth(EditorTokens::maxWidth);
    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *preview = new ArtworkImage;
    preview->setObjectName(QStringLiteral("profile-preview"));
    preview->setFixedSize(EditorTokens::previewSize, EditorTokens::previewSize);
    preview->setSource(std::nullopt, profileAvatarSeed(m_avatarIndex), MediaShape::circle, GlassGlyph::person);
    column->addWidget(preview, 0, Qt::AlignHCenter);

    column->addSpacing(EditorTokens::sectionGap);
    column->addWidget(new GlassSectionHeader(l10n.profileEditorName));
    column->addSpacing(EditorTokens::headerGap);
    auto *name = new GlassTextField(l10n.profileEditorName);
    name->setObjectName(QStringLiteral("profile-name"));
    name->setShape(GlassShape::superellipse(GlassTextFieldTokens::radius));
    name->setText(m_name);
    // Mirrors the typing into m_name. Without this, pressing a level chip would redraw the field
    // with the old name. The connection comes after setText(), so filling the field does not
    // trigger it.
    connect(name, &QLineEdit::textChanged, this, [this](const QString &text) { m_name = text; });
    connect(name, &QLineEdit::returnPressed, this, [this] { startReportingFailure(save(), QStringLiteral("profile save")); });
    column->addWidget(name);
    auto *nameError = new AuthFieldError;
    nameError->setObjectName(QStringLiteral("profile-name-error"));
    nameError->setField(name);
    nameError->setMessage(m_nameError.value_or(QString()));
    column->addWidget(nameError);

    column->addSpacing(EditorTokens::sectionGap);
    column->addWidget(new GlassSectionHeader(l10n.profileEditorAvatar));
    column->addSpacing(EditorTokens::pickerGap);
    // An avatar choice updates the preview and the picker in place, with no rebuild. The picker is
    // looked up because this handler is passed to its constructor, before a pointer to it exists.
    // The captured preview sits in the same content as the picker and goes with it.
    column->addWidget(new ProfileAvatarPicker(m_avatarIndex, [this, preview](int index) {
        m_avatarIndex = index;
        preview->setSource(std::nullopt, profileAvatarSeed(index), MediaShape::circle, GlassGlyph::person);
        if (auto *picker = findChild<ProfileAvatarPicker *>())
            picker->setSelected(index);
    }));

    column->addSpacing(EditorTokens::sectionGap);
    column->addWidget(new GlassSectionHeader(l10n.profileEditorLevel));
    column->addSpacing(EditorTokens::headerGap);
    auto *levels = new QWidget;
    levels->setObjectName(QStringLiteral("profile-level"));
    auto *levelRow = new QHBoxLayout(levels);
    levelRow->setContentsMargins(0, 0, 0, 0);
    // Object names are derived from the level, so "adult" gives "profile-level-adult" and the
    // names stay the same across redraws. The handler captures the level by value, as the loop's
    // reference is gone by the time a chip is pressed.
    for (const QString &level : profileLevels()) {
        auto *chip = new AppChip(profileLevelLabel(level, l10n));
        chip->setObjectName(QStringLiteral("profile-level-") + level);
        chip->setSelected(level == m_level);
        chip->setOnPressed([this, level] { setLevel(level); });
        SectionFocusItem::tag(chip, chip->objectName());
        if (level == m_level)
            SectionFocusItem::markChosen(chip);
        levelRow->addWidget(chip);
    }
    levelRow->addStretch();
    // One row of choices: the arrows enter it on the level chosen and pass over it only
    // as a whole.
    SectionFocusScope::attach(levels, QStringLiteral("profile-level"));
    column->addWidget(levels);
    column->addSpacing(EditorTokens::lineGap);
    // "adult" is the one level treated as open. Any other value gets the restricted wording here
    // and the exit PIN section below.
    auto *line = new GlassLabel(m_level != QLatin1String("adult") ? QString(l10n.profileEditorRestrictedLine)
                                                                    : QString(l10n.profileEditorOpenLine),
                                EditorTokens::lineSize);
    line->setLines(GlassLabel::Lines::wrap);
    line->setAlpha(EditorTokens::lineAlpha);
    column->addWidget(line);

    // Follows the level chosen in the form, not the saved one: the section comes and goes with the
    // chips before anything is stored.
    if (m_level != QLatin1String("adult")) {
        column->addSpacing(EditorTokens::sectionGap);
        column->addWidget(new ExitPinSection(
            m_hasPin, [this] { startReportingFailure(setOrChangePin(), QStringLiteral("exit PIN")); },
            [this] { startReportingFailure(removePin(), QStringLiteral("exit PIN removal")); }));
    }
    if (m_saveError) {
        column->addSpacing(EditorTokens::sectionGap);
        auto *failed = new GlassLabel(l10n.profileEditorSaveFailed, EditorTokens::errorSize);
        failed->setObjectName(QStringLiteral("profile-save-error"));
        failed->setLines(GlassLabel::Lines::wrap);
        failed->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        ThemeColour::set(failed, [](const GlassTheme &glass) { return glass.error(); });
        column->addWidget(failed);
    }
    column->addSpacing(EditorTokens::saveGap);
    auto *saveButton = new AppButton(l10n.profileEditorSave);
    saveButton->setObjectName(QStringLiteral("profile-save-action"));
    saveButton->setStyle(AppButtonStyle::primary);
    saveButton->setSize(AppButtonSize::large);
    saveButton->setMinWidth(EditorTokens::buttonWidth);
    saveButton->setLoading(m_busy);
    saveButton->setOnPressed([this] { startReportingFailure(save(), QStringLiteral("profile save")); });
    column->addWidget(saveButton, 0, Qt::AlignHCenter);
    // A profile not yet created has nothing to delete. This condition is also what lets
    // confirmDelete() and remove() dereference m_id without a check.
    if (m_id) {
        column->addSpacing(EditorTokens::deleteGap);
        auto *deleteButton = new AppButton(l10n.profileEditorDelete);
        deleteButton->setObjectName(QStringLiteral("profile-delete-action"));
        deleteButton->setStyle(AppButtonStyle::destructive);
        deleteButton->setLeadingGlyph(GlassGlyph::trash);
        deleteButton->setMinWidth(EditorTokens::buttonWidth);
        // While a save or deletion runs, the button is drawn without a handler, so a press does
        // nothing. The rebuild after a failure gives it back. The save button keeps its handler,
        // because save() itself returns when busy.
        if (!m_busy)
            deleteButton->setOnPressed([this] { startReportingFailure(confirmDelete(), QStringLiteral("profile deletion")); });
        column->addWidget(deleteButton, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    centre->addStretch(1);
    // With stretches of 1, 100 and 1 the column takes nearly the whole width until it reaches
    // maxWidth; from there the surplus goes to the two sides and centres it.
    centre->addWidget(columnWidget, 100);
    centre->addStretch(1);
    setScrollContent(scroll, sheet);
    return scroll;
}

// The level must be stored before the rebuild, which reads m_level for the selected chip, the line
// under the chips and the PIN section.
void ProfileEditorScreen::setLevel(const QString &level)
{
    m_level = level;
    rebuild();
}

// Only updates m_nameError; the caller has to rebuild for it to show. A name of spaces trims to
// nothing and fails like an empty one. The reset comes first so that a corrected name passes.
bool ProfileEditorScreen::validate()
{
    m_nameError.reset();
    if (m_name.trimmed().isEmpty())
        m_nameError = appLocalizations().profileEditorNameRequired;
    return !m_nameError;
}

// The id is empty for a new profile. The last field follows from the level: "kids" sets it,
// "adult" does not.
Profile ProfileEditorScreen::draft() const
{
    return Profile{m_id.value_or(QString()), m_name.trimmed(), m_avatarIndex, m_level, m_level == QLatin1String("kids")};
}

// Checks the name, asks the gate, then creates or updates. On success the page is left for the
// profile list; on failure the form comes back with its values, since they are kept in members.
QCoro::Task<void> ProfileEditorScreen::save()
{
    if (m_busy)
        co_return;
    if (!validate()) {
        rebuild();
        co_return;
    }
    QPointer<ProfileEditorScreen> self(this);
    // Taken before the gate can ask for a PIN, so what gets stored is the form as it stood when
    // saving was requested.
    const Profile wanted = draft();
    // Raising the active restricted profile is a way out of it, and a restricted profile
    // changes no profile without the PIN either.
    auto changing = appProfileSwitchGate().confirmAccountChange(QPointer<QWidget>(this));
    if (!co_await std::move(changing) || !self)
        co_return;
    // Raised only after the gate has agreed: a refusal returns with the form unchanged and no flag
    // to take back.
    m_busy = true;
    m_saveError = false;
    rebuild();
    try {
        // Updating needs the id of the profile; create() is given none.
        if (m_id) {
            auto updating = appProfileRepository().update(wanted.id, wanted.name, wanted.avatarIndex,
                                                          wanted.maturityLevel, wanted.isKids);
            co_await std::move(updating);
        } else {
            auto creating = appProfileRepository().create(wanted.name, wanted.avatarIndex, wanted.maturityLevel,
                                                          wanted.isKids);
            co_await std::move(creating);
        }
    } catch (const AppException &) {
        // Only AppException is turned into the message in the form. Other exceptions leave the
        // coroutine and reach startReportingFailure().
        if (self) {
            self->m_busy = false;
            self->m_saveError = true;
            self->rebuild();
        }
        co_return;
    }
    // m_busy stays set on success, so the form does not become usable again while it is being
    // left.
    if (self)
        leaveForm(QStringLiteral("/profiles"));
}

// Asks for confirmation, then for the PIN where that is due, and leaves the deletion to remove().
// The name in the question is the one now in the field, which may differ from the saved one; a
// blank field gets the unnamed wording.
QCoro::Task<void> ProfileEditorScreen::confirmDelete()
{
    const AppLocalizations &l10n = appLocalizations();
    QPointer<ProfileEditorScreen> self(this);
    const QString name = m_name.trimmed();
    auto asking = AppDialog::show(
        this, l10n.profileEditorDeleteTitle,
        name.isEmpty() ? QString(l10n.profileEditorDeleteBodyUnnamed) : l10n.profileEditorDeleteBody(name),
        {GlassDialogAction{.label = l10n.hubCancel, .value = false},
         GlassDialogAction{.label = l10n.profileEditorDeleteConfirm, .destructive = true, .value = true}});
    const QVariant answer = co_await std::move(asking);
    // An answer without a value converts to false, so it counts as a cancel.
    if (!self || !answer.toBool())
        co_return;
    // Deleting the active profile asks while choosing the one that takes over.
    if (*m_id != activeProfileId().value()) {
        auto changing = appProfileSwitchGate().confirmAccountChange(QPointer<QWidget>(this));
        if (!co_await std::move(changing) || !self)
            co_return;
    }
    auto removing = remove();
    co_await std::move(removing);
}

// Deletes the profile and, if it was the active one, puts another in its place. The order matters:
// choose the successor, have the switch approved, delete, then activate. A refusal therefore comes
// before anything is lost, and a failed deletion leaves the active profile as it was.
QCoro::Task<void> ProfileEditorScreen::remove()
{
    QPointer<ProfileEditorScreen> self(this);
    const QString id = *m_id;
    // Read before the deletion and kept, because the choice made here decides both the approval
    // below and the activation at the end.
    const bool wasActive = id == activeProfileId().value();
    std::optional<Profile> deleted = m_loaded;
    std::optional<QString> next;
    if (wasActive) {
        // The profile that takes over must be allowed before anything is deleted: the
        // exit PIN guards leaving a restricted profile this way too.
        try {
            // The first other profile in list order takes over: with A, B and C, deleting A picks
            // B and deleting C picks A. If the listing fails or holds no other profile, next stays
            // empty.
            auto listing = appProfileRepository().list();
            for (const Profile &profile : co_await std::move(listing)) {
                if (profile.id != id) {
                    next = profile.id;
                    break;
                }
            }
        } catch (const AppException &) {
        }
        if (!self)
            co_return;
        if (!next) {
            // No list to choose the successor from: leaving this profile still needs the
            // PIN a restricted one asks for.
            auto changing = appProfileSwitchGate().confirmAccountChange(QPointer<QWidget>(this));
            if (!co_await std::move(changing) || !self)
                co_return;
        }
        if (next) {
            auto confirming = appProfileSwitchGate().confirmProfileSwitch(QPointer<QWidget>(this), *next, deleted);
            const bool allowed = co_await std::move(confirming);
            // The page closed while the gate was asking. The deletion is abandoned, so an approval
            // given for it must not be left for some later switch.
            if (!self) {
                appProfileSwitchGate().dropGrant();
                co_return;
            }
            if (!allowed)
                co_return;
        }
    }
    m_busy = true;
    m_saveError = false;
    rebuild();
    try {
        auto deleting = appProfileRepository().deleteProfile(id);
        co_await std::move(deleting);
    } catch (const AppException &failure) {
        // The approved switch will not happen now. The grant is dropped before the page is
        // checked, so this also holds when the page is already gone.
        appProfileSwitchGate().dropGrant();
        if (!self)
            co_return;
        self->m_busy = false;
        self->rebuild();
        // The pointer form of dynamic_cast gives null for another type instead of throwing. Either
        // the repository's key or a 422 status means the last profile cannot go: a 422 shows that
        // message, a 500 the general failure.
        const auto *profileFailure = dynamic_cast<const ProfileException *>(&failure);
        const auto *apiFailure = dynamic_cast<const ApiException *>(&failure);
        const bool onlyProfile = (profileFailure && profileFailure->key() == QLatin1String("profile.error.lastProfile"))
                                 || (apiFailure && apiFailure->statusCode() == 422);
        const AppLocalizations &l10n = appLocalizations();
        GlassToast::show(self, onlyProfile ? QString(l10n.profileEditorOnlyProfile) : QString(l10n.profileEditorDeleteFailed),
                         {.kind = GlassToastKind::error});
        co_return;
    }
    // Runs even if the page has closed, since the profile is already deleted and the active one
    // still has to change. It uses only locals of the coroutine, and self.data() passes null where
    // "this" would dangle.
    if (wasActive && next) {
        auto activating = appProfileSwitchGate().activate(QPointer<QWidget>(self.data()), *next, deleted);
        co_await std::move(activating);
    }
    if (self)
        leaveForm(QStringLiteral("/profiles"));
}

// Changing an existing PIN requires entering the old one first; with none set, the setup sheet
// opens directly. A cancelled or failed step returns without a redraw, as nothing has changed.
QCoro::Task<void> ProfileEditorScreen::setOrChangePin()
{
    const AppLocalizations &l10n = appLocalizations();
    QPointer<ProfileEditorScreen> self(this);
    if (m_hasPin) {
        auto verifying = ProfilePinSheet::verify(QPointer<QWidget>(this), QString(l10n.profileEditorConfirmPinTitle),
                                                 QString(l10n.profileEditorConfirmPinChange));
        const bool verified = co_await std::move(verifying);
        if (!verified || !self)
            co_return;
    }
    auto choosing = ProfilePinSheet::setup(QPointer<QWidget>(this));
    const bool stored = co_await std::move(choosing);
    if (stored && self)
        self->refreshPinSection();
}

// Two steps must succeed before the PIN is cleared: entering it, then confirming the removal. The
// page is checked after each wait, because the next step uses it.
QCoro::Task<void> ProfileEditorScreen::removePin()
{
    const AppLocalizations &l10n = appLocalizations();
    QPointer<ProfileEditorScreen> self(this);
    auto verifying = ProfilePinSheet::verify(QPointer<QWidget>(this), QString(l10n.profileEditorConfirmPinTitle),
                                             QString(l10n.profileEditorConfirmPinRemove));
    const bool verified = co_await std::move(verifying);
    if (!verified || !self)
        co_return;
    auto asking = AppDialog::show(
        this, l10n.profileEditorRemovePinTitle, l10n.profileEditorRemovePinBody,
        {GlassDialogAction{.label = l10n.hubCancel, .value = false},
         GlassDialogAction{.label = l10n.profileEditorDeleteConfirm, .destructive = true, .value = true}});
    const QVariant answer = co_await std::move(asking);
    if (!self || !answer.toBool())
        co_return;
    clearProfileSwitchPin();
    self->refreshPinSection();
}

// Reads the PIN's presence again instead of assuming the outcome, then redraws so the section
// matches it. The name, avatar and level still being edited are members and survive the redraw.
void ProfileEditorScreen::refreshPinSection()
{
    m_hasPin = hasProfileSwitchPin();
    rebuild();
}

}
