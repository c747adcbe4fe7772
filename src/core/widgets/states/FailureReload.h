#pragma once

#include <exception>
#include <functional>

class QWidget;

namespace zel {

// Loads a failed page again by itself once that can succeed, while its failure state
// shows: at once when the failure ended the session (the page then loads as the
// signed-out user), or when the connection comes back after a failure of the
// connection. Runs `reload` at most once, after the handler that caused it has returned.
void reloadWhenItCanSucceed(QWidget *failureState, std::function<void()> reload, std::exception_ptr failure);

}
