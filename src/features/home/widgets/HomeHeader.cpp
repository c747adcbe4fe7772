/*
 * Builds the home page's title row and keeps its account button in step with the auth session and
 * the language. The constructor creates the children once, connects the repository's authState and
 * the settings' languageChanged, then calls showSession() itself so that the first state doesn't
 * wait for a signal. A language change goes through showTexts(), which resets the title and reuses
 * showSession() for the button's label.
 */
#include "HomeHeader.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/settings/SettingsService.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QHBoxLayout>
#include <QUrl>

namespace zel {

HomeHeader::HomeHeader(qreal horizontalPadding, QWidget *parent) : QWidget(parent)
{
    using Tokens = HomeHeaderTokens;
    setObjectName(QStringLiteral("home:header-row"));
    auto *row = new QHBoxLayout(this);
    const int padding = qRound(horizontalPadding);
    row->setContentsMargins(padding, Tokens::verticalPadding, padding, Tokens::verticalPadding);
    row->setSpacing(Tokens::gap);
    m_title = new GlassLabel(appLocalizations().homeTitle, Tokens::titleSize, QFont::Bold, this);
    m_title->setObjectName(QStringLiteral("home:title"));
    m_title->setLetterSpacing(Tokens::titleLetterSpacing);
    m_title->setHeading();
    // The stretch gives the title the spare width, which pushes the account section to the far end
    // of the row.
    row->addWidget(m_title, 1);

    auto *section = new QWidget(this);
    auto *sectionLayout = new QHBoxLayout(section);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    m_account = new AppIconButton(GlassGlyph::person, appLocalizations().homeHeaderSignIn, section);
    m_account->setObjectName(QStringLiteral("account"));
    m_account->setSize(AppButtonSize::regular);
    m_account->setOnPressed([] {
        // Only the path is compared, so "/auth?x=1" counts as being there already and the press
        // does nothing.
        if (QUrl(appHistory().currentLocation()).path() != QLatin1String("/auth"))
            goOrReplace(QStringLiteral("/auth"));
    });
    m_avatar = new ArtworkImage(m_account);
    // The avatar lies over the button as its child; letting the mouse through keeps presses on the
    // button.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_avatar->resize(Tokens::avatarSize, Tokens::avatarSize);
    sectionLayout->addWidget(m_account);
    SectionFocusItem::tag(m_account, QStringLiteral("account"));
    SectionFocusScope::attach(section, QStringLiteral("home:header"));
    row->addWidget(section);

    connect(&appAuthRepository(), &AuthRepository::authState, this, &HomeHeader::showSession);
    connect(&appSettings(), &SettingsService::languageChanged, this, &HomeHeader::showTexts);
    showSession();
}

void HomeHeader::showTexts()
{
    m_title->setText(appLocalizations().homeTitle);
    showSession();
}

void HomeHeader::showSession()
{
    const AppLocalizations &l10n = appLocalizations();
    const std::optional<Session> &session = appAuthRepository().currentSession();
    if (!session) {
        m_avatar->hide();
        m_account->setGlyph(GlassGlyph::person);
        m_account->setLabel(l10n.homeHeaderSignIn);
        return;
    }
    m_account->setGlyph(GlassGlyph::none);
    m_account->setLabel(session->displayName + l10n.homeHeaderOpenProfileSuffix);
    m_avatar->setSource(session->avatarUrl, session->artSeed, MediaShape::circle, GlassGlyph::person);
    // The constructor calls this before the layout has run, so the button's actual size can't be
    // relied on and its hint is used. A hint 44 wide puts the 34 wide avatar at x = 5.
    const QSize box = m_account->sizeHint();
    m_avatar->move((box.width() - m_avatar->width()) / 2, (box.height() - m_avatar->height()) / 2);
    m_avatar->show();
}

}
