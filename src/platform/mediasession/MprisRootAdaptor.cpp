/*
 * Answers the desktop's questions about the player from the session's identity, and passes Raise
 * to the session, which ignores it while no handler is set.
 */
#include "MprisRootAdaptor.h"

#include "MprisMediaSession.h"

namespace zel {

MprisRootAdaptor::MprisRootAdaptor(MprisMediaSession *session) : QDBusAbstractAdaptor(session), m_session(session) {}

bool MprisRootAdaptor::canRaise() const { return m_session->canRaise(); }

void MprisRootAdaptor::Raise() { m_session->raise(); }

QString MprisRootAdaptor::identity() const { return m_session->identity().appName; }

QString MprisRootAdaptor::desktopEntry() const { return m_session->identity().desktopEntry; }

}
