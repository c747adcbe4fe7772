#include "MutableRemoteCatalog.h"

namespace zel {

MutableRemoteCatalog &demoRemoteCatalog()
{
    static MutableRemoteCatalog catalog;
    return catalog;
}

}
