/*
 * Posts auth events to the repository's event loop; destroying it first drops them.
 */
#include "AuthRepository.h"

namespace zel {

void AuthRepository::emitAuthEvent(AuthEvent event)
{
    QMetaObject::invokeMethod(this, [this, event] { emit authState(event); }, Qt::QueuedConnection);
}

}
