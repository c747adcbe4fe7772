#include "PendingIntent.h"

namespace zel {

PendingIntent &demoPendingIntent()
{
    static PendingIntent intent;
    return intent;
}

}
