#include "DetailShare.h"

#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <BrandConfig.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

namespace zel {

QString canonicalShareUrl(const QString &path)
{
    // Cut by hand rather than parsed as a URL, so a path such as "a:b" is not read as a scheme.
    QString shared = path.left(path.indexOf(QRegularExpression(QStringLiteral("[?#]"))));
    if (!shared.startsWith(QLatin1Char('/')))
        shared.prepend(QLatin1Char('/'));
    return QString::fromLatin1(brand::kPublicWebOrigin) + shared;
}

void shareDetailLink(QWidget *context, const QString &path)
{
    QGuiApplication::clipboard()->setText(canonicalShareUrl(path));
    QPointer<QWidget> page(context);
    if (page)
        GlassToast::show(page, appLocalizations().detailLinkCopied);
}

}
