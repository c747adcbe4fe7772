#pragma once

#include <QString>

class QWidget;

namespace zel {

// The public web address of an in-app path: the build's web origin followed by the
// path alone (query and fragment dropped), with a leading "/" added when missing.
QString canonicalShareUrl(const QString &path);

// "Copy link": there is no share sheet on this platform, so the page's web address goes
// to the clipboard and "Link copied" is shown while the page is still there.
void shareDetailLink(QWidget *context, const QString &path);

}
