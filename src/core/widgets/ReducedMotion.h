#pragma once

namespace zel {

// The desktop asks for no animation: menus do not animate and the style's widget
// animations last no time.
bool platformReducesMotion();

}
